/*
 * Converts integers, floats, booleans and register bytes to text and back. The parse functions
 * trim surrounding blanks, must use up the whole remaining text and return nullopt for malformed
 * input, which leaves the error message to the caller. Integer text shows its own form, so
 * parseInteger needs no representation to read the forms that formatInteger writes.
 */
#include "internal/ValueText.h"

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <vector>

namespace GenApi::detail {

namespace {

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> split(const std::string& text, char separator)
{
    // Starting with one empty part keeps empty fields: "1..2" splits into "1", an empty part and
    // "2". The address parsers can then reject a missing field instead of closing the gap.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Accepts digits only: from_chars takes neither a sign nor a 0x prefix for an unsigned type, and
// the end check refuses trailing characters as in "12x".
std::optional<uint64_t> parseUnsigned(const std::string& text, int base, uint64_t max)
{
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::string formatInteger(int64_t value, ERepresentation representation)
{
    char buffer[64];
    // The shifts and the hexadecimal output work on the unsigned bit pattern, so -1 prints as
    // 0xffffffffffffffff.
    const auto u = static_cast<uint64_t>(value);
    switch (representation) {
    case HexNumber:
        std::snprintf(buffer, sizeof buffer, "0x%" PRIx64, u);
        break;
    // Uses the low 32 bits, highest byte first: 0x01020304 prints as 1.2.3.4. Higher bits are not
    // shown.
    case IPV4Address:
        std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", unsigned(u >> 24 & 0xff), unsigned(u >> 16 & 0xff),
                      unsigned(u >> 8 & 0xff), unsigned(u & 0xff));
        break;
    case MACAddress:
        std::snprintf(buffer, sizeof buffer, "%02x:%02x:%02x:%02x:%02x:%02x", unsigned(u >> 40 & 0xff),
                      unsigned(u >> 32 & 0xff), unsigned(u >> 24 & 0xff), unsigned(u >> 16 & 0xff),
                      unsigned(u >> 8 & 0xff), unsigned(u & 0xff));
        break;
    default:
        std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
        break;
    }
    return buffer;
}

std::optional<int64_t> parseInteger(const std::string& raw)
{
    const std::string text = trim(raw);
    if (text.empty())
        return std::nullopt;
    // A bare "0x" does not enter this branch; the decimal parser below then stops at the x and
    // rejects it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        auto v = parseUnsigned(text.substr(2), 16, UINT64_MAX);
        if (!v)
            return std::nullopt;
        // The full 64-bit pattern is allowed, so 0xffffffffffffffff comes back as -1, matching the
        // hexadecimal output for negative values.
        return static_cast<int64_t>(*v);
    }
    if (text.find('.') != std::string::npos) {
        const auto parts = split(text, '.');
        if (parts.size() != 4)
            return std::nullopt;
        uint64_t v = 0;
        for (const auto& part : parts) {
            auto b = parseUnsigned(part, 10, 255);
            if (!b)
                return std::nullopt;
            v = v << 8 | *b;
        }
        return static_cast<int64_t>(v);
    }
    if (text.find(':') != std::string::npos) {
        const auto parts = split(text, ':');
        if (parts.size() != 6)
            return std::nullopt;
        uint64_t v = 0;
        for (const auto& part : parts) {
            // Needed because the numeric limit alone would let "001" through as 1. A single digit
            // is accepted.
            if (part.size() > 2)
                return std::nullopt;
            auto b = parseUnsigned(part, 16, 255);
            if (!b)
                return std::nullopt;
            v = v << 8 | *b;
        }
        return static_cast<int64_t>(v);
    }
    int64_t value = 0;
    const char* begin = text.data();
    // from_chars understands a leading minus but not a plus. A lone "+" leaves an empty range and
    // is rejected.
    if (*begin == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value, 10);
    // Overflow is an error here: decimal 9223372036854775808 is refused, although the same bits
    // are accepted as 0x8000000000000000.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string formatFloat(double value, EDisplayNotation notation, int64_t precision)
{
    char buffer[128];
    // A negative precision becomes 6 and anything above 30 becomes 30, so the conversion to int
    // cannot overflow.
    const int digits = precision < 0 ? 6 : precision > 30 ? 30 : static_cast<int>(precision);
    switch (notation) {
    case fnFixed:
        std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
        return buffer;
    case fnScientific:
        std::snprintf(buffer, sizeof buffer, "%.*e", digits, value);
        return buffer;
    default: {
        // Shortest text that reads back as the same value.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        // to_chars writes no terminating null, so the string is built from the range it filled.
        return std::string(buffer, ec == std::errc() ? end : buffer);
    }
    }
}

std::optional<double> parseFloat(const std::string& raw)
{
    const std::string text = trim(raw);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const char* begin = text.data();
    if (*begin == '+')
        ++begin;
    // Independent of the locale: the decimal separator is a point. It also accepts "inf" and
    // "nan", which FloatNode::SetValue refuses when verify is set.
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> parseBoolean(const std::string& raw)
{
    std::string text = trim(raw);
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "1" || text == "true")
        return true;
    if (text == "0" || text == "false")
        return false;
    return std::nullopt;
}

std::string formatBytes(const uint8_t* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x";
    text.reserve(2 + size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0xf];
    }
    return text;
}

// Returns raw bytes in text order, zeros included, in a std::string: "0x0a00" gives the two bytes
// 0x0a and 0x00. The prefix is optional, and empty text or a bare "0x" gives an empty string, not
// nullopt.
std::optional<std::string> parseBytes(const std::string& raw, size_t maxBytes)
{
    std::string text = trim(raw);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = text.substr(2);
    // An odd number of digits is refused, since "abc" does not say which byte is the short one.
    if (text.size() % 2 != 0 || text.size() / 2 > maxBytes)
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        auto b = parseUnsigned(text.substr(i, 2), 16, 255);
        if (!b)
            return std::nullopt;
        bytes += static_cast<char>(*b);
    }
    return bytes;
}

} // namespace GenApi::detail

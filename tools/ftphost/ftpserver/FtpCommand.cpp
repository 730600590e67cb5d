/*
 * Turns the text a client sends on the control connection into values a session can act on, and
 * refuses whatever does not fit the expected form. A line is split into verb and argument first;
 * the argument of PORT or EPRT then goes through a parser of its own, which yields an address and
 * port for the data connection. The functions share no state and report a refusal only through
 * their result. The two address parsers may already have written to their output references when
 * they refuse, so a caller must use those only after success.
 */
#include "FtpCommand.h"

#include <qelplatform/Adapters.h>

#include <arpa/inet.h>

namespace ftpserver {

std::optional<FtpCommand> parseFtpCommand(std::string_view line)
{
    for (char c : line) {
        if (c == '\0' || c == '\r' || c == '\n')
            return std::nullopt;
    }
    // Stops at the first space or at the end of the line, so a line with a leading space gets a
    // verb of length 0 and is refused below.
    size_t end = 0;
    while (end < line.size() && line[end] != ' ')
        ++end;
    if (end < 3 || end > 4)
        return std::nullopt;
    FtpCommand command;
    for (size_t i = 0; i < end; ++i) {
        char c = line[i];
        // Plain range checks do not depend on the locale, and a byte above 127 fails the A to Z
        // test whatever the sign of char.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            return std::nullopt;
        command.verb += c;
    }
    // Drops exactly one space: "STOR  a" keeps " a" as its argument. For "LIST " end is 4 and the
    // size 5, so substr(5) is still in range and gives an empty argument.
    if (end < line.size())
        command.argument = std::string(line.substr(end + 1));
    return command;
}

// Decodes each sequence to its code point and then judges the value: e2 82 ac gives 2, then 0x82,
// then 0x20ac, which is at least 0x800 and so accepted. Empty text is valid.
bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length;
        uint32_t value;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            length = 2;
            value = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            value = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            value = c & 0x07;
        } else {
            return false;
        }
        // Must come before the loop, which reads up to text[i + length - 1].
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and values beyond the last code point are no UTF-8.
        static const uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes c0 af would decode to 0x2f, a '/'; as that is below 0x80 the two-byte form is
        // refused, so no separator gets through in disguise.
        if (value < smallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

std::string upperAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool parsePortArgument(const std::string& text, uint32_t& ip, uint16_t& port)
{
    unsigned values[6];
    size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        size_t start = pos;
        unsigned value = 0;
        // Three digits at most keep the value below 1000, so it cannot overflow; a fourth digit
        // then fails the comma or end check.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3)
            value = value * 10 + static_cast<unsigned>(text[pos++] - '0');
        if (pos == start || value > 255)
            return false;
        values[i] = value;
        if (i < 5) {
            if (pos >= text.size() || text[pos] != ',')
                return false;
            ++pos;
        }
    }
    if (pos != text.size())
        return false;
    // Assembled in host order, then converted. For the port, "4,1" gives 4 * 256 + 1 = 1025.
    ip = htonl((values[0] << 24) | (values[1] << 16) | (values[2] << 8) | values[3]);
    port = static_cast<uint16_t>((values[4] << 8) | values[5]);
    return port != 0;
}

EprtResult parseEprtArgument(const std::string& text, uint32_t& ip, uint16_t& port)
{
    // Seven characters is the shortest possible form: four delimiters around three fields of one
    // character each.
    if (text.size() < 7 || text[0] < 33 || text[0] > 126)
        return EprtResult::Syntax;
    const char d = text[0];
    // A delimiter that is not found carries npos on to the later ones, so testing c alone covers
    // all three.
    size_t a = text.find(d, 1), b = a == std::string::npos ? a : text.find(d, a + 1),
           c = b == std::string::npos ? b : text.find(d, b + 1);
    if (c == std::string::npos || c + 1 != text.size())
        return EprtResult::Syntax;
    // Judged before the address, so that another protocol gets its own answer instead of a syntax
    // error over an address that is no IPv4.
    if (text.substr(1, a - 1) != "1")
        return EprtResult::Protocol;
    const std::string address = text.substr(a + 1, b - a - 1), portText = text.substr(b + 1, c - b - 1);
    // Five digits at most keep the value below 100000, well inside the type, before the range
    // check.
    if (!qelplatform::parseIpv4(address.c_str(), ip) || portText.empty() || portText.size() > 5)
        return EprtResult::Syntax;
    unsigned long value = 0;
    for (char ch : portText) {
        if (ch < '0' || ch > '9')
            return EprtResult::Syntax;
        value = value * 10 + static_cast<unsigned long>(ch - '0');
    }
    if (value == 0 || value > 65535)
        return EprtResult::Syntax;
    port = static_cast<uint16_t>(value);
    return EprtResult::Ok;
}

} // namespace ftpserver

/*
 * Checks before parsing that the bytes of a GenICam description fit an encoding the runtime's
 * reader handles. checkXmlEncoding steps over a UTF-8 mark, finds the declared encoding, maps its
 * name to one of the supported kinds and scans the bytes for the first one that does not fit. It
 * converts nothing: it either returns quietly or throws through refuse.
 */
#include "internal/XmlEncoding.h"

#include <genapi/GCBase.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace GenApi::detail {

namespace {

enum class Encoding { Utf8, Ascii, Latin1, Other };

[[noreturn]] void refuse(const std::string& message)
{
    throw GenICam::RuntimeException(message.c_str(), "XmlEncoding", __LINE__);
}

// Folds only the letters A to Z, so the result does not depend on the locale.
std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding named by the XML declaration that opens the text; empty when there is none, or it names none.
std::string declaredEncoding(const char* text, size_t size)
{
    // The blank after "<?xml" keeps other instructions such as "<?xml-stylesheet" from being taken
    // for the declaration.
    if (size < 6 || std::memcmp(text, "<?xml", 5) != 0 || !isBlank(text[5]))
        return {};
    const char* end = static_cast<const char*>(std::memchr(text, '>', size));
    // Cutting at the first '>' keeps the search out of the document body, where the word
    // "encoding" may also occur.
    const std::string declaration(text, end ? static_cast<size_t>(end - text) : size);
    size_t at = declaration.find("encoding");
    if (at == std::string::npos)
        return {};
    at += 8;
    while (at < declaration.size() && isBlank(declaration[at]))
        ++at;
    if (at >= declaration.size() || declaration[at] != '=')
        return {};
    ++at;
    while (at < declaration.size() && isBlank(declaration[at]))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    // The value ends at the same kind of quote that opened it.
    const size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string::npos)
        return {};
    return declaration.substr(at + 1, close - at - 1);
}

Encoding encodingNamed(const std::string& name)
{
    const std::string n = lower(name);
    // A missing name means UTF-8, the default of XML.
    if (n.empty() || n == "utf-8" || n == "utf8")
        return Encoding::Utf8;
    if (n == "us-ascii" || n == "ascii")
        return Encoding::Ascii;
    // The two names under which the runtime's reader takes ISO-8859-1 (under any other it would read UTF-8).
    if (n == "iso-8859-1" || n == "latin1")
        return Encoding::Latin1;
    return Encoding::Other;
}

// The offset of the first byte that does not belong to well-formed UTF-8 (no overlong forms, surrogates or code
// points beyond U+10FFFF), or `size` when there is none.
size_t firstBadUtf8(const unsigned char* text, size_t size)
{
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = text[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Bytes 0x80 to 0xbf only continue a sequence, 0xc0 and 0xc1 could only start overlong
        // forms, and those from 0xf5 up would lie beyond U+10FFFF; all get length 0.
        const size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                              : lead >= 0xe0 && lead <= 0xef ? 3
                              : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                             : 0;
        if (length == 0 || i + length > size)
            return i;
        // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for 2, 3 or 4
        // bytes. For e2 82 ac the code grows from 0x2 to 0x82 to 0x20ac.
        uint32_t code = lead & (0xff >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            if ((text[i + k] & 0xc0) != 0x80)
                return i;
            code = (code << 6) | (text[i + k] & 0x3f);
        }
        // A code below the smallest one for its length is an overlong form: e0 80 80 decodes to 0,
        // below 0x800.
        const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return i;
        i += length;
    }
    return size;
}

} // namespace

void checkXmlEncoding(const char* text, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    bool utf8Mark = false;
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf) {
        utf8Mark = true;
        // The mark is skipped so that the declaration is found at the very start of the text.
        bytes += 3;
        size -= 3;
    } else if (size >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe))) {
        refuse("GenICam description is in UTF-16 or UTF-32, which this runtime does not read");
    }
    const std::string name = declaredEncoding(reinterpret_cast<const char*>(bytes), size);
    const Encoding encoding = encodingNamed(name);
    // A UTF-8 mark contradicts a Latin-1 declaration, but it may stand before ASCII, which is a
    // subset of UTF-8.
    if (encoding == Encoding::Other || (utf8Mark && encoding == Encoding::Latin1))
        refuse("GenICam description declares the encoding " + name + ", which this runtime does not read");
    // Stays at size for Latin-1, where no byte value is invalid.
    size_t bad = size;
    if (encoding == Encoding::Utf8) {
        bad = firstBadUtf8(bytes, size);
    } else if (encoding == Encoding::Ascii) {
        bad = 0;
        while (bad < size && bytes[bad] < 0x80)
            ++bad;
    }
    // The offset counts from the start of the text as passed in, so the three bytes of a skipped
    // mark are added back: 10 is reported as 13.
    if (bad < size)
        refuse("GenICam description holds a byte that is not " + std::string(name.empty() ? "UTF-8" : name) +
               " at offset " + std::to_string(bad + (utf8Mark ? 3 : 0)));
}

} // namespace GenApi::detail

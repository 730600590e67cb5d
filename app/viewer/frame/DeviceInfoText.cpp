/*
 * Turns the fixed-size byte fields and the packed address of a device-info record into display
 * text. A name is first bounded by strnlen, then measured character by character in
 * utf8PrefixLength, and only the resulting prefix is decoded to a QString. The tab text joins the
 * dotted address and the display name. No state is kept between calls.
 */
#include "frame/DeviceInfoText.h"

#include <cstring>

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed sequence starting at bytes[i] (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF), or 0 when none starts there.
std::size_t sequenceLength(const unsigned char* bytes, std::size_t size, std::size_t i)
{
    const unsigned char lead = bytes[i];
    if (lead < 0x80)
        return 1;
    std::size_t length;
    // Four lead bytes narrow this range: E0 and F0 raise the lower end to shut out overlong forms,
    // ED lowers the upper end to shut out surrogates, and F4 lowers it to stay within U+10FFFF.
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Has to precede the reads below, which go up to bytes[i + length - 1]. The subtraction cannot
    // wrap, because the callers pass i < size.
    if (size - i < length)
        return 0;
    if (bytes[i + 1] < low || bytes[i + 1] > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!isContinuation(bytes[i + k]))
            return 0;
    return length;
}

// A well-formed start of a sequence that the end of the text cuts short (a field filled to its last byte).
bool truncatedAtEnd(const unsigned char* bytes, std::size_t size, std::size_t i)
{
    const unsigned char lead = bytes[i];
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || size - i >= length)
        return false;
    for (std::size_t k = i + 1; k < size; ++k)
        if (!isContinuation(bytes[k]))
            return false;
    return true;
}

} // namespace

std::size_t utf8PrefixLength(const char* text, std::size_t size, std::size_t maxBytes)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < size) {
        std::size_t length = sequenceLength(bytes, size, i);
        if (length == 0 && truncatedAtEnd(bytes, size, i))
            break;
        // A stray byte still advances by one, so the loop ends on malformed input too.
        if (length == 0)
            length = 1;
        // With two ASCII letters, then a three-byte character, and maxBytes 4, i is 2 here and 2 +
        // 3 exceeds 4, so the result is 2.
        if (i + length > maxBytes)
            break;
        i += length;
    }
    return i;
}

QString boundedFieldText(const char* field, std::size_t fieldSize, std::size_t maxBytes)
{
    const std::size_t size = strnlen(field, fieldSize);
    return QString::fromUtf8(field, static_cast<int>(utf8PrefixLength(field, size, maxBytes)));
}

QString dottedIpv4(std::uint32_t value)
{
    // The lowest byte comes first: 0x1401A8C0 gives C0, A8, 01, 14, that is 192.168.1.20.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 24) & 0xFF);
}

QString deviceDisplayName(const _QEL_DEVICE_INFO_& info)
{
    const _QEL_GIGE_DEVICE_INFO_& gige = info.transport.gige;
    if (strnlen(gige.userDefinedName, sizeof gige.userDefinedName) > 0)
        return boundedFieldText(gige.userDefinedName, 16);
    return boundedFieldText(gige.modelName, 32);
}

QString deviceTabText(const _QEL_DEVICE_INFO_& info)
{
    return dottedIpv4(info.transport.gige.currentIp) + QLatin1Char('(') + deviceDisplayName(info) + QLatin1Char(')');
}

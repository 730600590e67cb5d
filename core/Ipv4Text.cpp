/*
 * Parses strict dotted IPv4 text into a number with the first part in the highest byte, or gives
 * nullopt.
 */
#include "lxviewercore/Ipv4Text.h"

namespace LxViewer {

std::optional<uint32_t> parseDottedIpv4(const QString& text)
{
    uint32_t address = 0;
    int parts = 0;
    int digits = 0;
    uint32_t part = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            // "0" passes, but a second digit after it, as in "01", is refused.
            if (digits == 1 && part == 0) // a leading zero
                return std::nullopt;
            part = part * 10 + (u - u'0');
            if (++digits > 3 || part > 255)
                return std::nullopt;
        } else if (u == u'.') {
            if (digits == 0 || ++parts > 3)
                return std::nullopt;
            address = (address << 8) | part;
            part = 0;
            digits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || parts != 3)
        return std::nullopt;
    return (address << 8) | part;
}

} // namespace LxViewer

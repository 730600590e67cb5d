#include "FtpCommand.h"

#include <cstdint>

namespace ftpserver {

std::optional<FtpCommand> parseFtpCommand(std::string_view line)
{
    for (char c : line) {
        if (c == '\0' || c == '\r' || c == '\n')
            return std::nullopt;
    }
    size_t end = 0;
    while (end < line.size() && line[end] != ' ')
        ++end;
    if (end < 3 || end > 4)
        return std::nullopt;
    FtpCommand command;
    for (size_t i = 0; i < end; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            return std::nullopt;
        command.verb += c;
    }
    if (end < line.size())
        command.argument = std::string(line.substr(end + 1));
    return command;
}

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
        if (value < smallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

} // namespace ftpserver

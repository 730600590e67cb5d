#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ftpserver {

// One command line of the control connection, its line end already removed.
struct FtpCommand {
    std::string verb;     // upper case, 3 or 4 letters
    std::string argument; // the text after the first space, as sent
};

// Splits a command line. Empty when the line is no command: no verb of 3 or 4 letters, a verb not followed by a
// space or the end, or a NUL or CR inside (a bare CR would let a name carry a line break into a listing).
std::optional<FtpCommand> parseFtpCommand(std::string_view line);

// Whether the text is well-formed UTF-8 (names are UTF-8 on this server).
bool isValidUtf8(std::string_view text);

// The text with ASCII letters in upper case (arguments such as "i" of TYPE are compared in upper case).
std::string upperAscii(std::string text);

// "h1,h2,h3,h4,p1,p2" of PORT: the address (network order) and a port other than 0.
bool parsePortArgument(const std::string& text, uint32_t& ip, uint16_t& port);

// "|1|h.h.h.h|port|" of EPRT (any printable delimiter); only IPv4 is served here.
enum class EprtResult { Ok, Syntax, Protocol };
EprtResult parseEprtArgument(const std::string& text, uint32_t& ip, uint16_t& port);

} // namespace ftpserver

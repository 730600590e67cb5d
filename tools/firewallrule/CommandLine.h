#pragma once

#include <string>
#include <vector>

namespace fwrule {

// The part table holds this many parts; a longer command line is counted whole but keeps only the first ten.
inline constexpr std::size_t kMaxParts = 10;

struct CommandParts {
    std::vector<std::string> parts; // at most kMaxParts, none empty
    std::size_t count = 0;          // every non-empty part of the line, also those beyond the table
};

// Splits at every "&"; empty parts are skipped, so runs of "&" count as one and outer ones vanish.
CommandParts splitCommandLine(const std::string& commandLine);

enum class CommandAction { None, Add, Remove };

// Traces "num:%d" with the count of parts, then "p[%d]:%s\n" for each part the table holds.
void traceParts(const CommandParts& parts);

// path&name adds, path&name&remove (exactly so) removes, anything else does nothing.
CommandAction commandAction(const CommandParts& parts);

// The arguments after the program's name joined by blanks: the text the program reads as its command line.
std::string joinArguments(int argc, const char* const* argv);

} // namespace fwrule

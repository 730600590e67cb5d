/*
 * Joins the program's arguments into one line, cuts that line at each "&" and derives the action
 * from the parts. The decision rests on the count of non-empty parts, so "a&&b" yields two parts
 * and means Add.
 */
#include "CommandLine.h"

#include "Trace.h"

namespace fwrule {

CommandParts splitCommandLine(const std::string& commandLine)
{
    CommandParts result;
    std::size_t start = 0;
    while (start <= commandLine.size()) {
        std::size_t end = commandLine.find('&', start);
        if (end == std::string::npos)
            end = commandLine.size();
        if (end > start) {
            ++result.count;
            if (result.parts.size() < kMaxParts)
                result.parts.push_back(commandLine.substr(start, end - start));
        }
        start = end + 1;
    }
    return result;
}

void traceParts(const CommandParts& parts)
{
    trace("num:%zu", parts.count);
    for (std::size_t i = 0; i < parts.parts.size(); ++i)
        trace("p[%zu]:%s\n", i, parts.parts[i].c_str());
}

CommandAction commandAction(const CommandParts& parts)
{
    if (parts.count == 2)
        return CommandAction::Add;
    // Reading the third part is within bounds because kMaxParts is above 3, so a count of 3 means
    // three stored parts.
    if (parts.count == 3 && parts.parts[2] == "remove")
        return CommandAction::Remove;
    return CommandAction::None;
}

std::string joinArguments(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

} // namespace fwrule

#include "RegexVerdict.h"

#include <exception>
#include <regex>

bool regexVerdict(const std::string& pattern)
{
    const std::string expression = pattern.substr(0, pattern.find('\0'));
    try {
        const std::regex compiled(expression, std::regex::ECMAScript);
        std::regex_match(std::string("abcdefgtest"), compiled);
        return true;
    } catch (const std::exception&) {
        // Syntax, complexity and stack-depth errors, and memory the limits refused.
        return false;
    }
}

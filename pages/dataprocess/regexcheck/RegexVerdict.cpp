#include "RegexVerdict.h"

#include <exception>
#include <new>
#include <regex>

RegexVerdict regexVerdict(const std::string& pattern)
{
    const std::string expression = pattern.substr(0, pattern.find('\0'));
    try {
        const std::regex compiled(expression, std::regex::ECMAScript);
        std::regex_match(std::string("abcdefgtest"), compiled);
        return RegexVerdict::Valid;
    } catch (const std::regex_error& error) {
        // The library's own bounds say nothing about the syntax: the expression was read, then judged too costly.
        const auto code = error.code();
        if (code == std::regex_constants::error_complexity || code == std::regex_constants::error_stack ||
            code == std::regex_constants::error_space)
            return RegexVerdict::TooCostly;
        return RegexVerdict::Invalid;
    } catch (const std::bad_alloc&) {
        return RegexVerdict::TooCostly; // the memory limit refused it
    } catch (const std::exception&) {
        return RegexVerdict::Invalid;
    }
}

#pragma once

#include <string>

enum class RegexVerdict {
    Valid,
    Invalid,
    // Well-formed as far as the library got, but it gave up: the expression needs more steps, stack or memory
    // than the library or the checker's limits allow. Nothing is known of its syntax beyond that.
    TooCostly,
};

// Whether the string filter's expression is a well-formed regular expression as the standard library reads it
// (grammar ECMAScript, no other option): it must compile and take a whole match against the fixed sample
// "abcdefgtest" without an error. Whether it matches plays no part. The pattern ends at its first NUL.
//
// The standard library matches by recursive backtracking, so a hostile pattern may run for minutes or exhaust the
// stack; the page therefore runs this only in the checker program, under limits (RegexCheck.h).
RegexVerdict regexVerdict(const std::string& pattern);

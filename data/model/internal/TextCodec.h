#pragma once

#include <string>

namespace qeldata {

// UTF-8 <-> wchar_t (UTF-32 on Linux) without the C library locale, so that no conversion can change what
// another thread formats. Invalid sequences and code points become U+FFFD.
std::string toUtf8(const wchar_t* text);
std::wstring fromUtf8(const char* text);

// Converted texts of tagged values, kept per owner (the value's own text buffer) until dropKept is called
// for that owner. Thread-safe; values on different threads do not disturb each other.
const char* keepNarrow(const void* owner, std::string text);
const wchar_t* keepWide(const void* owner, std::wstring text);
void dropKept(const void* owner);

} // namespace qeldata

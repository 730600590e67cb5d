#pragma once

#include <string>

namespace qeldata {

// UTF-8 <-> wchar_t (UTF-32 on Linux) without the C library locale, so that no conversion can change what
// another thread formats. Invalid sequences and code points become U+FFFD.
std::string toUtf8(const wchar_t* text);
std::wstring fromUtf8(const char* text);

// Converted texts of tagged values, kept per owner (the value's own text buffer, which cannot change while
// it lives) until dropKept is called for that owner: repeated views return the same text. Thread-safe.
const char* narrowOf(const wchar_t* owner);
const wchar_t* wideOf(const char* owner);
void dropKept(const void* owner);

} // namespace qeldata

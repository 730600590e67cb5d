#pragma once

// Handing out a module's "Local:" URL through GetPortURL: the text is formatted with a final ';', the caller
// receives it without that ';' and with a terminating zero, and the size counts both (two more than the text
// the caller sees). The ports differ only in how they refuse a missing size pointer and a short buffer.

#include <cstddef>
#include <string>

namespace GenTL {

enum class PortUrlRefusal {
    // The info-copy form: "Specified iDst is invalid: iDst = 0x%p." and buffer_too_small_exception.
    InfoCopy,
    // invalid_parameter_exception "Specified iSize is invalid: iSize = 0x%p." and "Invalid Buffer Size;
    // <required word> = %d, Prepared = %d." with the word given.
    InvalidParameter,
};

// `url` ends with its ';'. A null sURL only stores the size.
void CopyPortUrl(const std::string& url, char* sURL, size_t* piSize, PortUrlRefusal refusal,
                 const char* requiredWord = "Required");

} // namespace GenTL

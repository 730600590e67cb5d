#pragma once

// The frame of the payload functions: they take no handle and write to the SDK log only when they fail (two lines
// under the prefix "[Payload] ") or catch an exception (one fatal line). No exception leaves them.

#include <cstdint>
#include <exception>

namespace qelsdk::api {

// The call and return lines of a failure; returns the code.
int32_t PayloadFailure(const char* function, int32_t code);
// The fatal line of a caught exception; returns 100100010.
int32_t PayloadException(const char* function, const std::exception& e);

// Runs op() -> status code; an exception becomes 100100010, a standard one with its fatal line.
template <typename Op> int32_t PayloadCall(const char* function, Op&& op) noexcept
{
    try {
        return op();
    } catch (const std::exception& e) {
        try {
            return PayloadException(function, e);
        } catch (...) {
        }
    } catch (...) {
    }
    return 100100010;
}

} // namespace qelsdk::api

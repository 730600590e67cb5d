#pragma once

#include <cstdint>

// Where the assembly's resend requests go: the camera's control channel, or a recorder in tests.
class GvspResendSink {
public:
    virtual ~GvspResendSink() = default;
    // Asks for packets `first` to `last` of a block; true when the request went out.
    virtual bool RequestResend(uint64_t blockId, uint32_t first, uint32_t last, bool extendedIds) = 0;
};

#pragma once

// Frame ids of a GigE Vision stream in the standard layout are its 16-bit block ids, which wrap from 65535 to 1
// (0 is no block); aravis's fake camera starts a few blocks below the wrap. A frame follows another when it lies
// ahead of it in that space, less than half of it ahead; the 64-bit ids of the extended layout simply grow.

#include <cstdint>

namespace qeltest {

inline bool FrameIdFollows(uint64_t frame, uint64_t previous)
{
    if (frame == 0)
        return false;
    if (previous == 0 || frame > 0xFFFF || previous > 0xFFFF)
        return frame > previous;
    const uint64_t ahead = (frame - previous) & 0xFFFF;
    return ahead != 0 && ahead < 0x8000;
}

} // namespace qeltest

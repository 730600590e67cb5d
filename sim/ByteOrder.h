/*
 * Moves integers and floats to and from raw bytes by shifting, so the result depends neither on
 * the host's byte order nor on alignment; the caller must supply the full width, as no length is
 * checked.
 */
#pragma once

#include <cstdint>
#include <cstring>

// Big-endian fields of GigE Vision datagrams and little-endian fields of the reader's result records.
namespace vykreadersim {

inline void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

inline void put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

inline void put64(uint8_t* p, uint64_t v)
{
    put32(p, static_cast<uint32_t>(v >> 32));
    put32(p + 4, static_cast<uint32_t>(v));
}

inline uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline uint32_t get32(const uint8_t* p)
{
    // Widened before the shift: a byte of 0x80 or more promoted to int would reach the sign bit at
    // 24.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline uint64_t get64(const uint8_t* p)
{
    return (uint64_t(get32(p)) << 32) | get32(p + 4);
}

template <class T> inline void putLe(uint8_t* p, T v)
{
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Negative values keep their two's complement bytes: int16_t -2 gives FE FF.
        p[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    }
}

inline void putLeFloat(uint8_t* p, float v)
{
    uint32_t raw;
    std::memcpy(&raw, &v, 4);
    putLe(p, raw);
}

} // namespace vykreadersim

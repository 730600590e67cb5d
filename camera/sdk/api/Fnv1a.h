#pragma once

// The 64-bit FNV-1a hash of the handle and id tables.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace qelsdk {

constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

inline uint64_t Fnv1a(const unsigned char* bytes, size_t size)
{
    uint64_t hash = kFnvOffsetBasis;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash;
}

// Over the pointer's eight bytes, lowest first.
inline uint64_t Fnv1aPointer(const void* pointer)
{
    uint64_t value = reinterpret_cast<uintptr_t>(pointer);
    unsigned char bytes[8];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(value);
        value >>= 8;
    }
    return Fnv1a(bytes, sizeof bytes);
}

// Over the text's bytes; an empty text hashes to 0.
inline uint64_t Fnv1aText(std::string_view text)
{
    return text.empty() ? 0 : Fnv1a(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

struct PointerHash {
    size_t operator()(const void* pointer) const { return static_cast<size_t>(Fnv1aPointer(pointer)); }
};

struct TextHash {
    size_t operator()(std::string_view text) const { return static_cast<size_t>(Fnv1aText(text)); }
};

} // namespace qelsdk

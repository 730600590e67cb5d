#pragma once

// The cache in front of the discovery set's id map: 128 slots of open addressing by the FNV-1a hash of the device
// id. Keys are views of texts the discovery set owns; the cache is read and changed only under the discovery
// lock (lookups and their inserts under its read side, clearing and refilling under its write side), so no slot
// outlives the texts it points to. Each slot has its own spin flag for the lookups that insert side by side. Ids
// are never erased one by one: a new discovery set empties the whole cache.

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

namespace qelsdk {

template <typename Value> class IdCache {
public:
    static constexpr size_t kSlots = 128;

    // The value cached under the id, or null.
    Value* Find(std::string_view id);
    void Insert(std::string_view id, Value* value);
    void Clear();

private:
    enum : uint8_t { kEmpty = 0, kUsed = 1 };
    struct Slot {
        std::atomic<uint32_t> flag{0};
        const char* key = nullptr;
        size_t length = 0;
        Value* value = nullptr;
        std::atomic<uint8_t> state{kEmpty};
    };
    class SlotGuard;

    std::array<Slot, kSlots> m_slots;
};

} // namespace qelsdk

#include "IdCache.inl"

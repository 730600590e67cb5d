#pragma once

// The lock-free front of the handle registry: 128 slots of open addressing by the handle's FNV-1a hash. Each slot
// is one atomic word holding the entry of a device (0 empty, 1 deleted), so probes read whole slots without a
// lock and concurrent inserts claim slots by compare-and-swap. A probe hit is only a candidate: the caller pins
// the entry, which fails once the device has left the registry.

#include "DeviceEntry.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace qelsdk {

class HandleCache {
public:
    static constexpr size_t kSlots = 128;

    // A pinned entry that carries the handle, or null when the cache holds none (the registry's map decides).
    DeviceEntry* FindPinned(const void* handle) const;
    // Inserts while the registry lock is held (for reading or writing); a full cache drops the insert.
    void Insert(DeviceEntry* entry);
    // Removes every slot of the entry; only under the registry's write lock.
    void Erase(DeviceEntry* entry);
    // Empties every slot (the writer's way to be rid of deleted marks); probes running meanwhile just miss.
    void Clear();
    size_t DeletedSlots() const { return m_deleted.load(std::memory_order_relaxed); }

private:
    static constexpr uintptr_t kEmpty = 0;
    static constexpr uintptr_t kDeleted = 1;
    static size_t Start(const void* handle);

    std::array<std::atomic<uintptr_t>, kSlots> m_slots{};
    std::atomic<size_t> m_deleted{0};
};

} // namespace qelsdk

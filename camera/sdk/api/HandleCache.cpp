/*
 * Finds device entries by handle without a lock, probing a fixed ring of slots linearly from a
 * hashed start. Lookups, inserts and erasures follow the same path and go no further than the
 * first empty slot, so an erased slot becomes a deleted mark that keeps later entries reachable.
 * Inserts reuse such marks, m_deleted counts them, and Clear removes them all.
 */
#include "HandleCache.h"

#include "Fnv1a.h"

namespace qelsdk {

size_t HandleCache::Start(const void* handle)
{
    // The mask works as a modulo only because kSlots is a power of two: with 128 slots, hash 300
    // starts at slot 44.
    return static_cast<size_t>(Fnv1aPointer(handle) & (kSlots - 1));
}

DeviceEntry* HandleCache::FindPinned(const void* handle) const
{
    const size_t start = Start(handle);
    for (size_t i = 0; i < kSlots; ++i) {
        const uintptr_t word = m_slots[(start + i) & (kSlots - 1)].load(std::memory_order_acquire);
        if (word == kEmpty)
            return nullptr;
        if (word == kDeleted)
            continue;
        auto* entry = reinterpret_cast<DeviceEntry*>(word);
        // The entry is read before it is pinned, so its memory must outlive its slot, even for a
        // probe that loaded the word just before an erase.
        if (entry->handle.load(std::memory_order_acquire) != handle)
            continue;
        return entry->TryPin(handle) ? entry : nullptr;
    }
    return nullptr;
}

void HandleCache::Insert(DeviceEntry* entry)
{
    const void* handle = entry->handle.load();
    const uintptr_t word = reinterpret_cast<uintptr_t>(entry);
    const size_t start = Start(handle);
    // A lost race for a slot starts the probe again; a few rounds are plenty for the handful of concurrent inserts.
    for (int round = 0; round < 4; ++round) {
        std::atomic<uintptr_t>* deleted = nullptr;
        uintptr_t seen = kEmpty;
        std::atomic<uintptr_t>* target = nullptr;
        for (size_t i = 0; i < kSlots; ++i) {
            std::atomic<uintptr_t>& slot = m_slots[(start + i) & (kSlots - 1)];
            const uintptr_t current = slot.load(std::memory_order_acquire);
            if (current == word)
                return;
            if (current == kDeleted) {
                // The first mark is only remembered: the entry may already sit further along, and
                // stopping here would store it twice.
                if (!deleted)
                    deleted = &slot;
                continue;
            }
            if (current == kEmpty) {
                target = &slot;
                break;
            }
        }
        if (deleted) {
            target = deleted;
            seen = kDeleted;
        }
        if (!target)
            return; // full of other devices: the registry's map still holds this one
        uintptr_t expected = seen;
        if (target->compare_exchange_strong(expected, word, std::memory_order_acq_rel)) {
            if (seen == kDeleted)
                m_deleted.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
    }
}

void HandleCache::Erase(DeviceEntry* entry)
{
    // Concurrent inserts of one entry may have left it in more than one slot: every one goes.
    const uintptr_t word = reinterpret_cast<uintptr_t>(entry);
    // The handle must still be the one inserted under, or the probe starts elsewhere and misses
    // the slots.
    const size_t start = Start(entry->handle.load());
    for (size_t i = 0; i < kSlots; ++i) {
        std::atomic<uintptr_t>& slot = m_slots[(start + i) & (kSlots - 1)];
        const uintptr_t current = slot.load(std::memory_order_acquire);
        if (current == kEmpty)
            return;
        if (current == word) {
            slot.store(kDeleted, std::memory_order_release);
            m_deleted.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

void HandleCache::Clear()
{
    for (auto& slot : m_slots)
        slot.store(kEmpty, std::memory_order_release);
    m_deleted.store(0, std::memory_order_relaxed);
}

} // namespace qelsdk

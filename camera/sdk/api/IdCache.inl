// Implementation of IdCache (included by IdCache.h).

#include "Fnv1a.h"
#include "RegistryLock.h"

namespace qelsdk {

template <typename Value> class IdCache<Value>::SlotGuard {
public:
    explicit SlotGuard(Slot& slot) : m_slot(slot)
    {
        for (int attempt = 1; m_slot.flag.exchange(1, std::memory_order_acquire) != 0; ++attempt)
            SpinBackoff(attempt < 7 ? attempt : 6);
    }
    ~SlotGuard() { m_slot.flag.store(0, std::memory_order_release); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    Slot& m_slot;
};

template <typename Value> Value* IdCache<Value>::Find(std::string_view id)
{
    const size_t start = static_cast<size_t>(Fnv1aText(id) & (kSlots - 1));
    for (size_t i = 0; i < kSlots; ++i) {
        Slot& slot = m_slots[(start + i) & (kSlots - 1)];
        if (slot.state.load(std::memory_order_acquire) == kEmpty)
            return nullptr;
        SlotGuard guard(slot);
        if (slot.length == id.size() && (slot.key == id.data() || std::string_view(slot.key, slot.length) == id))
            return slot.value;
    }
    return nullptr;
}

template <typename Value> void IdCache<Value>::Insert(std::string_view id, Value* value)
{
    const size_t start = static_cast<size_t>(Fnv1aText(id) & (kSlots - 1));
    for (size_t i = 0; i < kSlots; ++i) {
        Slot& slot = m_slots[(start + i) & (kSlots - 1)];
        SlotGuard guard(slot);
        if (slot.state.load(std::memory_order_relaxed) == kUsed) {
            if (slot.length != id.size() || std::string_view(slot.key, slot.length) != id)
                continue;
        } else {
            slot.key = id.data();
            slot.length = id.size();
        }
        slot.value = value;
        slot.state.store(kUsed, std::memory_order_release);
        return;
    }
    // Full: the discovery set's map still serves the id.
}

template <typename Value> void IdCache<Value>::Clear()
{
    for (Slot& slot : m_slots) {
        SlotGuard guard(slot);
        slot.state.store(kEmpty, std::memory_order_release);
    }
}

} // namespace qelsdk

/*
 * Keeps one process-wide table from payload pointer to owning device and number of running reads,
 * with a single mutex guarding every access. Add enters a payload with no readers, and a Reading
 * raises the count for as long as it lives. Remove and TakeAll erase an entry only at zero readers
 * and otherwise sleep on a condition variable that the last reader signals. Short queries skip the
 * count and do their work under the mutex instead.
 */
#include "PayloadRegistry.h"

#include <qelplatform/ProcessLifetime.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <unordered_map>

namespace qelsdk::PayloadRegistry {

namespace {

struct Entry {
    CDevice* owner;
    uint32_t readers;
};

struct Table {
    std::mutex mutex;
    std::condition_variable readersDone;
    std::unordered_map<const void*, Entry> entries;
};

// Programs still grab and give back payloads while the process ends (a thread that keeps grabbing, an exit
// handler registered before the first grab).
Table& table()
{
    static qelplatform::ProcessLifetime<Table> instance;
    return *instance;
}

} // namespace

void Add(VYKGENICAM::IImage* payload, CDevice* owner)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.entries[payload] = Entry{owner, 0};
}

// An owner that does not match fails like an unknown pointer, without waiting. Once the wait ends
// the loop starts from a fresh lookup, so of two threads removing the same payload one gets true
// and the other false.
bool Remove(VYKGENICAM::IImage* payload, CDevice* owner)
{
    Table& t = table();
    std::unique_lock<std::mutex> lock(t.mutex);
    for (;;) {
        auto it = t.entries.find(payload);
        if (it == t.entries.end() || (owner && it->second.owner != owner))
            return false;
        if (it->second.readers == 0) {
            t.entries.erase(it);
            return true;
        }
        // Looked up again after the wait: another remover may have come first.
        t.readersDone.wait(lock);
    }
}

CDevice* Owner(const void* payload)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.entries.find(payload);
    return it == t.entries.end() ? nullptr : it->second.owner;
}

bool FrameId(const void* payload, uint64_t& frameId)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!t.entries.count(payload))
        return false;
    // A payload is removed from the table before it is released, so it is alive while the lock is held.
    frameId = static_cast<VYKGENICAM::IImage*>(const_cast<void*>(payload))->GetFrameId();
    return true;
}

// The table is keyed by payload object, not by buffer address, so this walks all entries. With
// base 1000 and 500 bytes filled, address 1200 gives 300 and address 1500 still matches with 0.
bool FilledBytesFrom(const void* address, uint64_t& bytes)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (const auto& [payload, entry] : t.entries) {
        auto* image = static_cast<VYKGENICAM::IImage*>(const_cast<void*>(payload));
        const auto base = reinterpret_cast<uintptr_t>(image->GetBase());
        // Capped at the buffer size, so the count never runs past the buffer even if the image
        // reports more filled than it holds.
        const uint64_t filled = std::min(image->GetSizeFilled(), image->GetBufferSize());
        if (base != 0 && at >= base && at - base <= filled) {
            bytes = filled - (at - base);
            return true;
        }
    }
    return false;
}

size_t Count(CDevice* owner)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    size_t n = 0;
    for (const auto& [payload, entry] : t.entries)
        n += entry.owner == owner;
    return n;
}

// Unlike in Remove, a null owner here matches only payloads registered without one. Payloads
// collected before a wait have already left the table, and each pass rescans from the start
// because the table may change while the lock is released.
std::vector<VYKGENICAM::IImage*> TakeAll(CDevice* owner)
{
    Table& t = table();
    std::unique_lock<std::mutex> lock(t.mutex);
    std::vector<VYKGENICAM::IImage*> payloads;
    for (;;) {
        bool beingRead = false;
        for (auto it = t.entries.begin(); it != t.entries.end();) {
            if (it->second.owner != owner) {
                ++it;
            } else if (it->second.readers > 0) {
                beingRead = true;
                ++it;
            } else {
                payloads.push_back(static_cast<VYKGENICAM::IImage*>(const_cast<void*>(it->first)));
                it = t.entries.erase(it);
            }
        }
        if (!beingRead)
            return payloads;
        t.readersDone.wait(lock);
    }
}

Reading::Reading(const void* payload)
{
    if (!payload)
        return;
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.entries.find(payload);
    if (it == t.entries.end())
        return;
    // Counted under the same lock as the lookup, so no removal can slip in between.
    ++it->second.readers;
    m_image = static_cast<VYKGENICAM::IImage*>(const_cast<void*>(payload));
    m_owner = it->second.owner;
}

Reading::~Reading()
{
    if (!m_image)
        return;
    Table& t = table();
    bool last;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        // The entry cannot have gone: removal waits for its readers.
        last = --t.entries.find(m_image)->second.readers == 0;
    }
    // Wakes all waiters, since they share one condition variable but may wait for different
    // payloads.
    if (last)
        t.readersDone.notify_all();
}

} // namespace qelsdk::PayloadRegistry

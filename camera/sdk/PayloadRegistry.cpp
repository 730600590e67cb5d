#include "PayloadRegistry.h"

#include <mutex>
#include <unordered_map>

namespace qelsdk::PayloadRegistry {

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<const void*, CDevice*> owners;
};

Table& table()
{
    static Table instance;
    return instance;
}

} // namespace

void Add(VYKGENICAM::IImage* payload, CDevice* owner)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.owners[payload] = owner;
}

bool Remove(VYKGENICAM::IImage* payload, CDevice* owner)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.owners.find(payload);
    if (it == t.owners.end() || (owner && it->second != owner))
        return false;
    t.owners.erase(it);
    return true;
}

CDevice* Owner(const void* payload)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.owners.find(payload);
    return it == t.owners.end() ? nullptr : it->second;
}

bool FrameId(const void* payload, uint64_t& frameId)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!t.owners.count(payload))
        return false;
    // A payload is removed from the table before it is released, so it is alive while the lock is held.
    frameId = static_cast<VYKGENICAM::IImage*>(const_cast<void*>(payload))->GetFrameId();
    return true;
}

size_t Count(CDevice* owner)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    size_t n = 0;
    for (const auto& [payload, device] : t.owners)
        n += device == owner;
    return n;
}

std::vector<VYKGENICAM::IImage*> TakeAll(CDevice* owner)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<VYKGENICAM::IImage*> payloads;
    for (auto it = t.owners.begin(); it != t.owners.end();) {
        if (it->second == owner) {
            payloads.push_back(static_cast<VYKGENICAM::IImage*>(const_cast<void*>(it->first)));
            it = t.owners.erase(it);
        } else {
            ++it;
        }
    }
    return payloads;
}

} // namespace qelsdk::PayloadRegistry

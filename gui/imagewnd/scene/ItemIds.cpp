/*
 * Hands out unique ids by atomic increment; relaxed order suffices, as no other data is published
 * through the counter.
 */
#include "scene/ItemIds.h"

#include <atomic>

namespace {
std::atomic<qint64> g_nextId{0};
}

qint64 nextItemId()
{
    return g_nextId.fetch_add(1, std::memory_order_relaxed);
}

void seedItemIdsForTesting(qint64 next)
{
    g_nextId.store(next, std::memory_order_relaxed);
}

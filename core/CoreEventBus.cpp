/*
 * Posting a name makes the events registered under it emit triggered with the data, on the posting
 * thread. Registration and removal edit a table of entries under one mutex; post copies the
 * entries under that mutex, then emits without it, checking each entry again just before its turn.
 * The destructor of CoreEvent finds the bus through liveEventBus and calls dropEvent, which blocks
 * until other threads have finished emitting that event.
 */
#include "lxviewercore/CoreEventBus.h"

#include "lxviewercore/CoreEvent.h"

#include "BusPresence.h"
#include "MetaTypes.h"

#include <QMap>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace LxViewer {

namespace {

std::atomic<CoreEventBus*> g_liveBus{nullptr};

} // namespace

CoreEventBus* liveEventBus()
{
    return g_liveBus.load(std::memory_order_acquire);
}

// The table of registered events. An entry stays valid after it leaves the table, so that a post working from
// its snapshot can see that the registration is gone. Deliveries in flight are counted per event and per thread:
// a destroyed event waits for those on other threads (its own thread may be inside one of them).
class CoreEventBusRegistry {
public:
    struct Entry {
        CoreEvent* event;
        bool active = true; // guarded by the mutex
    };
    using EntryPtr = std::shared_ptr<Entry>;

    std::mutex mutex;
    std::condition_variable deliveryEnded;
    QMap<QString, std::vector<EntryPtr>> table;
    std::vector<std::pair<CoreEvent*, std::thread::id>> inFlight;

    bool deliveringElsewhere(CoreEvent* event) const
    {
        const auto self = std::this_thread::get_id();
        return std::any_of(inFlight.begin(), inFlight.end(),
                           [&](const auto& d) { return d.first == event && d.second != self; });
    }
};

CoreEventBus::CoreEventBus() : m_registry(std::make_unique<CoreEventBusRegistry>())
{
    registerCoreMetaTypes();
    // Published last, once the registry and the meta types are ready; the release pairs with the
    // acquire in liveEventBus.
    g_liveBus.store(this, std::memory_order_release);
}

CoreEventBus::~CoreEventBus()
{
    // Cleared before the registry goes, so an event destroyed later skips dropEvent.
    g_liveBus.store(nullptr, std::memory_order_release);
}

long CoreEventBus::registerEvent(CoreEvent* event)
{
    if (!event)
        return -1;
    const QString name = event->getEventName();
    if (name.isEmpty())
        return -2;
    std::lock_guard<std::mutex> lock(m_registry->mutex);
    // Duplicates are not checked: an event registered twice has two entries, gets each post twice
    // and needs two unregister calls.
    m_registry->table[name].push_back(
        std::make_shared<CoreEventBusRegistry::Entry>(CoreEventBusRegistry::Entry{event}));
    return 0;
}

long CoreEventBus::unRegisterEvent(CoreEvent* event)
{
    if (!event)
        return -1;
    const QString name = event->getEventName();
    if (name.isEmpty())
        return -2;
    std::lock_guard<std::mutex> lock(m_registry->mutex);
    // Searches under the event's current name alone. A delivery already begun is not waited for.
    auto it = m_registry->table.find(name);
    if (it == m_registry->table.end())
        return 0;
    auto& list = it.value();
    auto entry = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->event == event; });
    if (entry != list.end()) {
        (*entry)->active = false;
        list.erase(entry);
    }
    if (list.empty())
        m_registry->table.erase(it);
    return 0;
}

long CoreEventBus::post(const QString& name, const QMap<QString, QVariant>& data)
{
    if (name.isEmpty())
        return -1;
    std::vector<CoreEventBusRegistry::EntryPtr> snapshot;
    {
        std::lock_guard<std::mutex> lock(m_registry->mutex);
        auto it = m_registry->table.constFind(name);
        if (it == m_registry->table.constEnd())
            return 0;
        snapshot = it.value();
    }
    const auto self = std::this_thread::get_id();
    for (const auto& entry : snapshot) {
        {
            // The check and the in-flight mark share one lock, so dropEvent either clears the
            // entry first and it is skipped here, or sees the mark and waits.
            std::lock_guard<std::mutex> lock(m_registry->mutex);
            if (!entry->active)
                continue;
            m_registry->inFlight.emplace_back(entry->event, self);
        }
        // Emitted without the lock: a receiver may register, unregister or post from its slot.
        emit entry->event->triggered(data);
        {
            std::lock_guard<std::mutex> lock(m_registry->mutex);
            auto& inFlight = m_registry->inFlight;
            // Erases one pair, so an outer emission of the same event on this thread stays
            // counted. The pointer is only compared: a slot may have deleted the event.
            auto mine = std::find(inFlight.begin(), inFlight.end(), std::make_pair(entry->event, self));
            if (mine != inFlight.end())
                inFlight.erase(mine);
        }
        m_registry->deliveryEnded.notify_all();
    }
    return 0;
}

QStringList CoreEventBus::getRegisteredEventsName() const
{
    std::lock_guard<std::mutex> lock(m_registry->mutex);
    return m_registry->table.keys();
}

void CoreEventBus::dropEvent(CoreEvent* event)
{
    std::unique_lock<std::mutex> lock(m_registry->mutex);
    auto& table = m_registry->table;
    // Every name is searched, since setEventName may have changed the name after registration.
    for (auto it = table.begin(); it != table.end();) {
        auto& list = it.value();
        for (auto e = list.begin(); e != list.end();) {
            if ((*e)->event == event) {
                (*e)->active = false;
                e = list.erase(e);
            } else {
                ++e;
            }
        }
        it = list.empty() ? table.erase(it) : std::next(it);
    }
    // Waiting releases the mutex, which posting threads need to take their pairs out. With pairs
    // for threads 1 and 2, a call on thread 1 returns once the pair of thread 2 is gone; waiting
    // for its own would never end.
    m_registry->deliveryEnded.wait(lock, [&] { return !m_registry->deliveringElsewhere(event); });
}

template <> CoreEventBus* Singleton<CoreEventBus>::getInstance()
{
    static CoreEventBus instance;
    return &instance;
}

} // namespace LxViewer

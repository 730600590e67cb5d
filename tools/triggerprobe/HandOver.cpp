/*
 * Passes closures from network threads to the GUI thread through one mutex-guarded queue.
 * reserveAnswer charges an answer to its source before postAnswer queues it, and runTurn gives the
 * charge back on taking the item out. m_turnAsked keeps at most one turn request outstanding,
 * while two condition variables hold threads back until the backlog shrinks or a send's lines are
 * queued.
 */
#include "HandOver.h"

HandOver::HandOver(std::function<void()> wake) : m_wake(std::move(wake))
{
}

bool HandOver::reserveAnswer(int source, qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Load& load = m_load[source];
    // With 1048000 bytes held, 576 more just fit (1048576 in total) and 577 do not.
    if (load.answers >= kMaxAnswersPerSource || load.bytes + bytes > kMaxBytesPerSource) {
        ++m_dropped.chunks;
        m_dropped.bytes += bytes;
        return false;
    }
    ++load.answers;
    load.bytes += bytes;
    ++m_answers;
    return true;
}

void HandOver::postAnswer(quint64 generation, int source, qint64 bytes, std::function<void()> work)
{
    push({generation, source, bytes, std::move(work)});
}

void HandOver::post(quint64 generation, std::function<void()> work)
{
    push({generation, -1, 0, std::move(work)});
}

void HandOver::push(Item item)
{
    bool wake = false;
    {
        // A turn asked for (or running, which asks for the next one itself) takes this item too: a network thread
        // wakes the GUI thread only when it is idle, never once per answer of a busy chain.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(std::move(item));
        wake = !m_turnAsked;
        m_turnAsked = true;
    }
    // Called without the lock, so a wake that comes back into this object cannot deadlock on
    // m_mutex.
    if (wake)
        m_wake();
}

void HandOver::runTurn(quint64 liveGeneration, int maxItems, std::chrono::milliseconds budget)
{
    const auto end = std::chrono::steady_clock::now() + budget;
    // Limits are looked at between items: work that has begun runs to its end.
    for (int n = 0; n < maxItems && std::chrono::steady_clock::now() < end; ++n) {
        Item item;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_items.empty()) {
                m_turnAsked = false;
                return;
            }
            item = std::move(m_items.front());
            m_items.pop_front();
            if (item.source >= 0) {
                Load& load = m_load[item.source];
                --load.answers;
                load.bytes -= item.bytes;
                // Erased when empty, so the map does not grow with the ids of past connections.
                if (load.answers == 0)
                    m_load.erase(item.source);
                --m_answers;
                if (m_roomWaiters > 0)
                    m_room.notify_all();
            }
        }
        // Generation 0 means no open channel. Such work is discarded even if liveGeneration is 0
        // too.
        if (item.generation != 0 && item.generation == liveGeneration)
            item.work();
    }
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        more = !m_items.empty();
        m_turnAsked = more;
    }
    if (more)
        m_wake();
}

bool HandOver::waitForRoom(int high, int low, const std::function<bool()>& live)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_answers <= high)
        return true;
    ++m_roomWaiters;
    // Two limits keep the wait from flickering: with 8 and 4, nine answers start it and four end
    // it.
    m_room.wait(lock, [&] { return m_answers <= low || !live(); });
    --m_roomWaiters;
    return m_answers <= low;
}

void HandOver::sendBegins(int peer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_sendsInFlight[peer];
}

void HandOver::sendPosted(int peer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_sendsInFlight[peer] == 0) {
        m_sendsInFlight.erase(peer);
        m_sendsPosted.notify_all();
    }
}

void HandOver::waitForSends(int source, const std::function<bool()>& live)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_sendsPosted.wait(lock, [&] { return m_sendsInFlight.count(source) == 0 || !live(); });
}

void HandOver::wakeWaiters()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_room.notify_all();
    m_sendsPosted.notify_all();
}

HandOver::Dropped HandOver::takeDropped()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Dropped dropped = m_dropped;
    m_dropped = Dropped();
    return dropped;
}

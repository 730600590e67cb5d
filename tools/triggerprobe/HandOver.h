#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

// Work that the network threads hand to the GUI thread, through a queue of our own under a mutex (Qt's event only
// says that there is some, so that the thread checker sees the hand-over). Answers are bounded per source (a
// connection): one that does not fit is dropped and counted, so that a peer that floods the window costs a bounded
// amount of memory and never pushes out another peer's answers; the other work (connection lines, send results) is
// small and never dropped. The GUI thread takes the work in turns of bounded length, so the window keeps answering
// whatever waits.
class HandOver {
public:
    static constexpr int kMaxAnswersPerSource = 256;
    static constexpr qint64 kMaxBytesPerSource = 1 << 20;

    struct Dropped {
        qint64 chunks = 0;
        qint64 bytes = 0;
    };

    // `wake` asks the GUI thread for a turn (a queued call); it is called once until the turns have taken every item.
    explicit HandOver(std::function<void()> wake);

    // Any thread. Makes room for an answer of `bytes` from `source`; false when it does not fit (counted as
    // dropped). Every reservation is followed by exactly one postAnswer.
    bool reserveAnswer(int source, qint64 bytes);
    void postAnswer(quint64 generation, int source, qint64 bytes, std::function<void()> work);
    void post(quint64 generation, std::function<void()> work);
    // Any thread: when more than `high` answers (reserved and not yet handled) wait, waits until at most `low` do,
    // or `live()` turns false (looked at whenever the wait is woken: call wakeWaiters after making it false). True
    // when there is room.
    bool waitForRoom(int high, int low, const std::function<bool()>& live);
    // A send to `peer` (a source of answers) is being made on another thread than the peer's answers: until its
    // lines are posted (sendPosted), an answer of that peer waits in waitForSends (or until `live()` turns false), so
    // that no answer is shown before the send it answers. Other peers' answers never wait for it.
    void sendBegins(int peer);
    void sendPosted(int peer);
    void waitForSends(int source, const std::function<bool()>& live);
    void wakeWaiters();

    // GUI thread: runs the work of `liveGeneration` (the rest is dropped) until none waits, `maxItems` have run or
    // `budget` has passed; asks for another turn when work is left.
    void runTurn(quint64 liveGeneration, int maxItems, std::chrono::milliseconds budget);
    // The answers dropped since the last call.
    Dropped takeDropped();

private:
    struct Item {
        quint64 generation;
        int source; // -1: not an answer
        qint64 bytes;
        std::function<void()> work;
    };
    struct Load {
        int answers = 0;
        qint64 bytes = 0;
    };
    void push(Item item);

    std::function<void()> m_wake;
    mutable std::mutex m_mutex;
    std::deque<Item> m_items;
    std::map<int, Load> m_load;
    int m_answers = 0;
    std::condition_variable m_room;
    int m_roomWaiters = 0;
    std::condition_variable m_sendsPosted;
    std::map<int, int> m_sendsInFlight; // per peer
    bool m_turnAsked = false;
    Dropped m_dropped;
};

#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace multiupdate {

// One thread that runs network calls one after the other, so the GUI thread never waits on the network. Each
// piece of work may name a continuation that runs afterwards on the thread this object lives in. Results pass
// from the work to its continuation through state both capture; the hand-over goes through this object's
// mutex, which orders the work's writes before the continuation's reads.
class SerialWorker : public QObject {
    Q_OBJECT
public:
    explicit SerialWorker(QObject* parent = nullptr);
    // Runs the work already queued to its end, then joins the thread. Continuations not run yet are dropped.
    ~SerialWorker() override;

    void post(std::function<void()> work, std::function<void()> continuation = {});

signals:
    void continuationsPending();

private:
    void loop();
    void runContinuations();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> m_work;
    std::deque<std::function<void()>> m_continuations;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace multiupdate

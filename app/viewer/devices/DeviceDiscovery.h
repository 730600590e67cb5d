#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

class QTimer;

// Runs the reader discovery (GigE Vision) on a worker thread, one run at a time, so that the GUI thread never waits
// for the discovery replies. The new list reaches the GUI through the core's `deviceListUpdate`, queued from the
// worker; `finished` follows it on the thread that owns this object. A request while a run is under way joins it.
//
// Besides the runs its owner asks for, a watch may run one every few seconds, so that a reader that stops answering
// (power lost, cable pulled) leaves the list within seconds instead of at the next refresh of the owner.
class DeviceDiscovery : public QObject {
    Q_OBJECT
public:
    // The period of the watch: about the camera stack's own scan period, a few discovery replies per reader.
    static constexpr int kWatchIntervalMs = 3000;

    explicit DeviceDiscovery(QObject* parent = nullptr);
    // Waits for a run under way.
    ~DeviceDiscovery() override;

    // Starts a run and returns true, or returns false when the request joined the run under way.
    bool request();
    bool isRunning() const { return m_running.load(); }
    // Starts the watch: every `intervalMs` (its timer, "watchTimer", counting from the end of the last run) a run is
    // requested unless `allowed` says the owner wants none now (a dialog of its own works with a listed reader).
    void watch(std::function<bool()> allowed, int intervalMs = kWatchIntervalMs);

signals:
    void finished();

private:
    Q_INVOKABLE void reportFinished();

    QTimer* m_watchTimer = nullptr;
    std::function<bool()> m_watchAllowed;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
};

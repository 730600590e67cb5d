#pragma once

#include <QObject>

#include <atomic>
#include <thread>

// Runs the reader discovery (GigE Vision) on a worker thread, one run at a time, so that the GUI thread never waits
// for the discovery replies. The new list reaches the GUI through the core's `deviceListUpdate`, queued from the
// worker; `finished` follows it on the thread that owns this object. A request while a run is under way joins it.
class DeviceDiscovery : public QObject {
    Q_OBJECT
public:
    explicit DeviceDiscovery(QObject* parent = nullptr);
    // Waits for a run under way.
    ~DeviceDiscovery() override;

    // Starts a run and returns true, or returns false when the request joined the run under way.
    bool request();
    bool isRunning() const { return m_running.load(); }

signals:
    void finished();

private:
    Q_INVOKABLE void reportFinished();

    std::thread m_worker;
    std::atomic<bool> m_running{false};
};

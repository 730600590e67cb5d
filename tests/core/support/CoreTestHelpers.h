#pragma once

#include "ScriptedCamera.h"

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace lxcoretest {

constexpr int64_t kMs = 1000000;

LxViewer::IDeviceManager* manager();

// Waits for `predicate`, taking the main thread's queued calls meanwhile (signals from core threads).
bool processUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// What the modules see of one Device: its status signals, its frames and its "DeviceInfo" posts. The frames are
// taken on the Device's process thread, which a test may hold back inside the slot as a busy GUI would hold it in
// a blocking-queued delivery (with ThreadSanitizer seeing every hand-over, which it cannot inside Qt's queue).
class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit DeviceWatcher(Device* device);
    ~DeviceWatcher() override;

    struct Frame {
        QSharedPointer<QelImage> image;
        GeneralDisplayInfo general;
        QList<DecodeDisplayInfo> decodes;
    };

    std::vector<int> statuses();     // deviceStatusUpdate values, in order
    std::vector<int> grabStatuses(); // deviceGrabStatusUpdate values, in order
    std::vector<Frame> frames();
    std::vector<QMap<QString, QVariant>> posts();
    std::vector<QString> errors(); // shown error lines of the logger

    bool waitForFrames(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool waitForPosts(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool waitForStatus(int status, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The frame receiver stays inside its slot after the next frame it takes, until resume().
    void holdNextFrame();
    bool waitUntilHolding(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void resume();

private:
    Device* m_device;
    LxViewer::CoreEvent m_deviceInfo{QStringLiteral("DeviceInfo"), nullptr};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_statuses, m_grabStatuses;
    std::vector<Frame> m_frames;
    std::vector<QMap<QString, QVariant>> m_posts;
    std::vector<QString> m_errors;
    bool m_hold = false, m_holding = false;
};

// Number of threads of this process.
int threadCount();

} // namespace lxcoretest

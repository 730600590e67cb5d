/*
 * Lets a test on the main thread wait for and inspect what the core reports from its own threads.
 * DeviceWatcher connects its slots directly, so they run on the emitting thread and append to
 * lists guarded by one mutex. The getters return copies of these lists, and the wait methods sleep
 * on a shared condition variable until a list or flag satisfies them. To stall a frame receiver,
 * call holdNextFrame, then waitUntilHolding, then resume.
 */
#include "CoreTestHelpers.h"

#include <fstream>
#include <thread>
#include <string>

namespace lxcoretest {

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

bool processUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout)
{
    // The steady clock keeps the deadline unaffected by changes of the system time. Past the
    // deadline the predicate gets one last try, so a result that arrived during the final sleep
    // still counts.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

DeviceWatcher::DeviceWatcher(Device* device) : m_device(device)
{
    using namespace LxViewer;
    IDeviceManager* m = manager();
    QObject::connect(
        m, &IDeviceManager::deviceStatusUpdate, this,
        [this](IDevice d, int status) {
            // The manager signals for every device, so other devices are filtered out here.
            // m_device does not change after construction and can be read without the lock.
            if (d != m_device)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_statuses.push_back(status);
            m_changed.notify_all();
        },
        Qt::DirectConnection);
    QObject::connect(
        m, &IDeviceManager::deviceGrabStatusUpdate, this,
        [this](IDevice d, int status) {
            if (d != m_device)
                return;
            // No wait method looks at the grab statuses, so nobody has to be woken.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_grabStatuses.push_back(status);
        },
        Qt::DirectConnection);
    QObject::connect(
        m, &IDeviceManager::imageUpdateExxx, this,
        [this](IDevice d, QSharedPointer<QelImage> image, GeneralDisplayInfo general,
               QList<DecodeDisplayInfo> decodes) {
            if (d != m_device)
                return;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_frames.push_back({image, general, decodes});
            m_changed.notify_all();
            // The frame is stored before the slot stalls, so waitForFrames succeeds even while it
            // is held. The wait releases m_mutex, which lets the getters and resume() run
            // meanwhile.
            if (m_hold) {
                m_holding = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return !m_hold; });
                m_holding = false;
            }
        },
        Qt::DirectConnection);
    QObject::connect(
        &m_deviceInfo, &CoreEvent::triggered, this,
        [this](const QMap<QString, QVariant>& data) {
            if (data.value("IDevice").value<IDevice>() != m_device)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_posts.push_back(data);
            m_changed.notify_all();
        },
        Qt::DirectConnection);
    Singleton<CoreEventBus>::getInstance()->registerEvent(&m_deviceInfo);
    QObject::connect(
        Singleton<ILogger>::getInstance(), &ILogger::loggerUpdate, this,
        [this](LoggerType type, QString text) {
            // Error lines carry no device, so those of other devices are collected too.
            if (type != LoggerError)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_errors.push_back(text);
        },
        Qt::DirectConnection);
}

DeviceWatcher::~DeviceWatcher()
{
    // A slot still held would otherwise wait for a flag that nobody clears any more.
    resume();
}

std::vector<int> DeviceWatcher::statuses()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statuses;
}

std::vector<int> DeviceWatcher::grabStatuses()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_grabStatuses;
}

std::vector<DeviceWatcher::Frame> DeviceWatcher::frames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

std::vector<QMap<QString, QVariant>> DeviceWatcher::posts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posts;
}

std::vector<QString> DeviceWatcher::errors()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errors;
}

// Counts frames since construction, not since the call. On timeout the result is the predicate's
// last value.
bool DeviceWatcher::waitForFrames(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_frames.size() >= count; });
}

bool DeviceWatcher::waitForPosts(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_posts.size() >= count; });
}

// Searches the whole history, so a status seen before the call satisfies it at once.
bool DeviceWatcher::waitForStatus(int status, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(
        lock, timeout, [&] { return std::find(m_statuses.begin(), m_statuses.end(), status) != m_statuses.end(); });
}

void DeviceWatcher::holdNextFrame()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = true;
}

bool DeviceWatcher::waitUntilHolding(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_holding; });
}

void DeviceWatcher::resume()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = false;
    }
    m_changed.notify_all();
}

int threadCount()
{
    // Linux lists the count in a line such as "Threads:", a tab and "5". The substring after 8
    // characters is a tab and the number, and stoi skips the tab. Without such a line the result
    // is -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

} // namespace lxcoretest

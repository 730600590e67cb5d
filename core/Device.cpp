#include "Device.h"

#include "lxviewercore/CoreEventBus.h"
#include "lxviewercore/IDeviceManager.h"
#include "lxviewercore/ILogger.h"
#include "lxviewercore/IParameterManager.h"

#include "CameraApi.h"
#include "DeviceInfoText.h"
#include "DeviceSignals.h"
#include "FrameStatistics.h"
#include "ResultChunks.h"

#include <QCoreApplication>

#include <opencv2/core/mat.hpp>

#include <chrono>
#include <cstring>
#include <unordered_map>

using namespace LxViewer;

namespace {

constexpr uint32_t kMono8 = 0x01080001;
constexpr int64_t kPostIntervalMs = 300;

ILogger* logger()
{
    return Singleton<ILogger>::getInstance();
}

QString rateText(double value)
{
    return QString::number(value, 'f', 2);
}

// The camera API gives a reader one handle for as long as it is registered, so a Device made for a reader whose
// removed Device still lives (a call in progress holds it) gets that Device's handle. The handle goes back with the
// last Device holding it. Creation and deletion run under one lock, so that a handle being deleted is never handed
// out to a new Device meanwhile. Never destroyed: Devices still die at process exit.
struct HandleHolders {
    std::mutex mutex;
    std::unordered_map<void*, int> count;
};

HandleHolders& handleHolders()
{
    static HandleHolders* holders = new HandleHolders;
    return *holders;
}

} // namespace

Device::Device(const _QEL_DEVICE_INFO_& info) : m_info(info)
{
    HandleHolders& holders = handleHolders();
    std::lock_guard<std::mutex> lock(holders.mutex);
    cameraApi().createDevice(&m_handle, &m_info);
    if (m_handle)
        ++holders.count[m_handle];
}

Device::~Device()
{
    // The manager destroys closed Devices only; one still open here (the process is ending) is closed first.
    if (m_state.load() != State::Closed)
        close(false);
    joinLostCheck();
    if (m_handle) {
        HandleHolders& holders = handleHolders();
        std::lock_guard<std::mutex> lock(holders.mutex);
        const auto held = holders.count.find(m_handle);
        if (held == holders.count.end() || --held->second == 0) {
            if (held != holders.count.end())
                holders.count.erase(held);
            cameraApi().deleteDevice(m_handle);
        }
    }
    m_handle = nullptr;
}

_QEL_DEVICE_INFO_ Device::info() const
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return m_info;
}

void Device::setInfo(const _QEL_DEVICE_INFO_& info)
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    m_info = info;
}

QString Device::serialNumber() const
{
    return LxViewer::serialNumber(info());
}

bool Device::isOwnThread() const
{
    const auto self = std::this_thread::get_id();
    return self == m_grabThreadId.load() || self == m_processThreadId.load() || self == m_lostThreadId.load();
}

bool Device::isOpen() const
{
    return cameraApi().isDeviceOpen(m_handle);
}

bool Device::isOnline() const
{
    if (info().tlType == QelCam_TLType_CL)
        return cameraApi().clIsCamOpen(m_handle);
    return cameraApi().isDeviceOpen(m_handle);
}

void Device::noteWrite(const QString& name)
{
    // Project management (PMEditIndex, PMName, ...) changes no parameter of the project.
    if (!name.startsWith(QLatin1String("PM")))
        m_writesSinceSave = true;
}

void Device::noteCommand(const QString& name)
{
    if (name == QLatin1String("PMSave") || name == QLatin1String("PMChange") ||
        name == QLatin1String("PMSaveAndChange"))
        m_writesSinceSave = false;
}

void Device::setActive(std::atomic<bool>& flag, bool value)
{
    {
        std::lock_guard<std::mutex> lock(m_idleMutex);
        flag = value;
    }
    m_idleChanged.notify_all();
}

void Device::setState(State state)
{
    {
        std::lock_guard<std::mutex> lock(m_idleMutex);
        m_state = state;
    }
    m_idleChanged.notify_all();
}

void Device::waitFor(const std::function<bool()>& done)
{
    std::unique_lock<std::mutex> lock(m_idleMutex);
    while (!done()) {
        if (m_delivering.load() && QCoreApplication::instance()) {
            lock.unlock();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            lock.lock();
            if (done())
                break;
        }
        m_idleChanged.wait_for(lock, std::chrono::milliseconds(5));
    }
}

std::unique_lock<std::recursive_mutex> Device::operationLock()
{
    std::unique_lock<std::recursive_mutex> op(m_opMutex, std::try_to_lock);
    while (!op.owns_lock()) {
        if (m_delivering.load() && QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        {
            std::unique_lock<std::mutex> lock(m_idleMutex);
            m_idleChanged.wait_for(lock, std::chrono::milliseconds(5));
        }
        op.try_lock();
    }
    return op;
}

void Device::joinLostCheck()
{
    std::thread lost;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        lost = std::move(m_lostThread);
    }
    if (!lost.joinable())
        return;
    if (lost.get_id() == std::this_thread::get_id())
        lost.detach(); // it ends right after the call that brought us here
    else
        lost.join();
}

long Device::open()
{
    const auto op = operationLock();
    // A reader lost a moment ago is still being closed (under load that waits for the grab under way): the open
    // follows that close rather than being refused as already open.
    if (m_state.load() == State::Closing && std::this_thread::get_id() != m_lostThreadId.load())
        waitFor([this] { return m_state.load() != State::Closing; });
    State closed = State::Closed;
    if (!m_state.compare_exchange_strong(closed, State::Opening))
        return QelCam_ErrAlreadyOpen;
    m_openAbandoned = false;
    joinLostCheck();
    const CameraApi& api = cameraApi();
    const int result = api.openDevice(m_handle);
    if (result != 0) {
        setState(State::Closed);
        return result;
    }
    // Nobody waits for this open any more: the reader goes back before anyone hears of it, so that no page is
    // built for a reader that is closed a moment later.
    if (m_openAbandoned.exchange(false)) {
        api.closeDevice(m_handle);
        setState(State::Closed);
        return QelCam_ErrOpenCamera;
    }
    if (info().tlType == QelCam_TLType_CL && api.clOpenCam(m_handle) != 0)
        logger()->error(QStringLiteral("Open CL camera failure..."), false);
    Singleton<IParameterManager>::getInstance()->addDeviceGroup(this);
    m_writesSinceSave = false;
    setState(State::Open);
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_lostQuit = false;
        m_lostAnnounced = false;
        m_lostAlive = true;
        m_lostThread = std::thread(&Device::lostCheckThread, this);
    }
    closeOpenDevicesAtExitAfter(CameraStackStep::Open);
    if (IDeviceManager* source = deviceSignals())
        emit source->deviceStatusUpdate(this, 1);
    // The lost check starts only now, so that a loss is never reported before the open.
    {
        std::lock_guard<std::mutex> lock(m_lostMutex);
        m_lostAnnounced = true;
    }
    m_lostWake.notify_all();
    return 0;
}

void Device::abandonOpen()
{
    if (m_state.load() == State::Opening)
        m_openAbandoned = true;
}

void Device::close(bool notify)
{
    const auto op = operationLock();
    State state = m_state.load();
    for (;;) {
        if (state == State::Closing) {
            // The loss path closes it; wait for that close, unless we are inside it (a slot of its signal).
            if (std::this_thread::get_id() != m_lostThreadId.load())
                waitFor([this] { return m_state.load() == State::Closed; });
            return;
        }
        if (m_state.compare_exchange_weak(state, State::Closing))
            break;
    }
    closeSequence(notify);
}

void Device::closeSequence(bool notify)
{
    const CameraApi& api = cameraApi();
    // A Device that is not grabbing has nothing to stop, and its close is no failed stop.
    if (m_grabbing.load())
        stopGrabbing();
    if (info().tlType == QelCam_TLType_CL)
        api.clCloseCam(m_handle);
    api.closeDevice(m_handle);

    {
        std::lock_guard<std::mutex> lock(m_grabMutex);
        m_grabQuit = true;
        m_grabPause = false;
    }
    m_grabWake.notify_all();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_processQuit = true;
        m_processPause = false;
    }
    m_processWake.notify_all();
    {
        std::lock_guard<std::mutex> lock(m_lostMutex);
        m_lostQuit = true;
    }
    m_lostWake.notify_all();

    std::thread grab, process, lost;
    const bool onLostThread = std::this_thread::get_id() == m_lostThreadId.load();
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        grab = std::move(m_grabThread);
        process = std::move(m_processThread);
        if (!onLostThread)
            lost = std::move(m_lostThread);
    }
    // The process thread may be handing a frame to this very thread: wait for its end while taking queued calls.
    waitFor([this] { return !m_grabAlive.load() && !m_processAlive.load(); });
    if (grab.joinable())
        grab.join();
    if (process.joinable())
        process.join();
    if (lost.joinable())
        lost.join();

    Singleton<IParameterManager>::getInstance()->removeDeviceGroup(this);
    // Closing the camera ended its acquisition, whether or not the stop above succeeded.
    const bool wasGrabbing = m_grabbing.exchange(false);
    IDeviceManager* source = deviceSignals();
    if (wasGrabbing && source)
        emit source->deviceGrabStatusUpdate(this, 0);
    m_closingAfterLoss = false;
    setState(State::Closed);
    if (notify && source)
        emit source->deviceStatusUpdate(this, 0);
}

long Device::startGrab(QelCamGrabStrategy strategy)
{
    const auto op = operationLock();
    const CameraApi& api = cameraApi();
    api.setGrabStrategy(m_handle, strategy);
    int result = api.startGrabbing(m_handle);
    if (result == 0) {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        if (m_state.load() != State::Open) {
            // Lost meanwhile: the close under way ends the acquisition with the camera.
            result = QelCam_ErrNotOpen;
        } else {
            m_grabbing = true;
            {
                std::lock_guard<std::mutex> grabLock(m_grabMutex);
                m_grabPause = false;
                if (!m_grabThread.joinable()) {
                    m_grabQuit = false;
                    m_grabAlive = true;
                    m_grabThread = std::thread(&Device::grabThread, this);
                }
            }
            m_grabWake.notify_one();
            {
                std::lock_guard<std::mutex> queueLock(m_queueMutex);
                m_processPause = false;
                if (!m_processThread.joinable()) {
                    m_processQuit = false;
                    m_processAlive = true;
                    m_processThread = std::thread(&Device::processThread, this);
                }
            }
            m_processWake.notify_one();
        }
    }
    if (result != 0) {
        logger()->error(QStringLiteral("Start grab failure, ret = %1").arg(result), true);
        return result;
    }
    closeOpenDevicesAtExitAfter(CameraStackStep::Start);
    if (IDeviceManager* source = deviceSignals())
        emit source->deviceGrabStatusUpdate(this, 1);
    return 0;
}

long Device::stopGrab()
{
    const auto op = operationLock();
    return stopGrabbing();
}

long Device::stopGrabbing()
{
    if (!m_grabbing.load()) {
        logger()->error(QStringLiteral("Stop grab failure, the device isn`t grabbing"), true);
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(m_grabMutex);
        m_grabPause = true;
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_processPause = true;
    }
    m_processWake.notify_all();
    // The camera's stop ends a grab still waiting for a frame: in trigger mode that wait would last the camera's
    // whole grab time-out (seconds) for a trigger that is not coming. The grab thread sees the pause as soon as
    // its grab returns; should the stop fail, the grab returns at its time-out as before.
    const int result = cameraApi().stopGrabbing(m_handle);
    waitFor([this] { return !m_grabActive.load() && !m_processActive.load(); });
    if (result != 0) {
        logger()->error(QStringLiteral("Stop grab failure, ret = %1").arg(result), true);
        return result;
    }
    if (m_grabbing.exchange(false)) {
        if (IDeviceManager* source = deviceSignals())
            emit source->deviceGrabStatusUpdate(this, 0);
    }
    return 0;
}

void Device::lostCheckThread()
{
    m_lostThreadId = std::this_thread::get_id();
    const int interval = cameraApi().lostCheckIntervalMs;
    std::unique_lock<std::mutex> lock(m_lostMutex);
    m_lostWake.wait(lock, [this] { return m_lostAnnounced.load() || m_lostQuit.load(); });
    bool lost = false;
    while (!m_lostQuit.load()) {
        lock.unlock();
        const bool online = isOnline();
        lock.lock();
        if (m_lostQuit.load())
            break;
        if (!online) {
            lost = true;
            break;
        }
        m_lostWake.wait_for(lock, std::chrono::milliseconds(interval), [this] { return m_lostQuit.load(); });
    }
    lock.unlock();
    if (lost)
        onLoss();
    m_lostThreadId = std::thread::id(); // ids of ended threads are given to new ones
    m_lostAlive = false;
}

void Device::onLoss()
{
    {
        std::lock_guard<std::recursive_mutex> report(listReportMutex());
        State expected = State::Open;
        if (!m_state.compare_exchange_strong(expected, State::Closing))
            return; // a user close got there first
        m_closingAfterLoss = true;
        const _QEL_DEVICE_INFO_ record = info();
        const QString name = hasSerialNumber(record) ? LxViewer::serialNumber(record) : QStringLiteral("System");
        logger()->error(name + QStringLiteral("=>Camera is lost."), true);
        if (IDeviceManager* source = deviceSignals())
            emit source->deviceStatusUpdate(this, 2);
    }
    closeSequence(false);
}

void Device::freePayload(void* payload)
{
    if (payload)
        cameraApi().freePayload(m_handle, payload);
}

void Device::postStatistics(double acquisitionRate, uint64_t images, double bandwidth, uint64_t errors)
{
    QMap<QString, QVariant> data;
    data.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(this));
    data.insert(QStringLiteral("Acquisition Rate"), rateText(acquisitionRate));
    data.insert(QStringLiteral("Image Number"), QVariant::fromValue<quint64>(images));
    data.insert(QStringLiteral("Bandwidth"), rateText(bandwidth));
    // Frames the process thread dropped as unfit count as errors of the acquisition too.
    data.insert(QStringLiteral("Errors"), QVariant::fromValue<quint64>(errors + m_unfitFrames.load()));
    data.insert(QStringLiteral("Display Rate"), rateText(m_displayRate.load()));
    Singleton<CoreEventBus>::getInstance()->post(QStringLiteral("DeviceInfo"), data);
}

void Device::grabThread()
{
    m_grabThreadId = std::this_thread::get_id();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_grabMutex);
            setActive(m_grabActive, false);
            m_grabWake.wait(lock, [this] { return !m_grabPause.load() || m_grabQuit.load(); });
            if (m_grabQuit.load())
                break;
            setActive(m_grabActive, true);
        }
        runAcquisition();
    }
    m_grabThreadId = std::thread::id();
    setActive(m_grabAlive, false);
}

void Device::runAcquisition()
{
    const CameraApi& api = cameraApi();
    RateWindow window;
    window.start(api.nowNs());
    double acquisitionRate = 0, bandwidth = 0;
    uint64_t images = 0, errors = 0;
    m_unfitFrames = 0;
    m_displayRate = 0;
    int64_t lastPost = 0;
    uint64_t postedImages = 0; // "Image Number" as last posted
    bool first = true;
    uint64_t previousId = 0;
    bool idReported = false;
    postStatistics(0, 0, 0, 0);

    for (;;) {
        void* payload = nullptr;
        const int result = api.grab(m_handle, &payload);
        if (m_grabPause.load() || m_grabQuit.load()) {
            freePayload(payload);
            return;
        }
        const int64_t t = api.nowNs();
        if (result == QelCam_ErrGrabTimeout) {
            freePayload(payload);
            // A burst of results (the frames of one hold) ends in a quiet spell: those that came after the last
            // post within its 300 ms are posted now, or the count shown would stay short until the next burst.
            if (images != postedImages && (t - lastPost) / 1000000 > kPostIntervalMs) {
                lastPost = t;
                postedImages = images;
                postStatistics(acquisitionRate, images, bandwidth, errors);
            }
            continue;
        }
        // An incomplete frame comes with its own code and is handed on like any other.
        bool frame = payload && (result == 0 || result == QelCam_ErrImageIncomplete);
        _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
        const bool described = frame && api.payloadGetAttribute(payload, &attribute) == 0;
        if (described && (attribute.nWidth == 0 || attribute.nHeight == 0)) {
            // An empty image has nothing to show, and anyone sending from the reader's address can announce one: the
            // frame is lost, counted, and never queued, where it would push out a frame worth showing.
            const uint64_t dropped = ++m_unfitFrames;
            if (dropped == 1 || dropped % 100 == 0)
                logger()->error(
                    QStringLiteral("Frame %1 dropped: its image is empty (%2 x %3 pixels; %4 frames dropped so far)")
                        .arg(attribute.nFrameID)
                        .arg(attribute.nWidth)
                        .arg(attribute.nHeight)
                        .arg(dropped),
                    true);
            freePayload(payload);
            frame = false;
        } else if (!frame) {
            freePayload(payload);
            ++errors;
            logger()->error(QStringLiteral("Failed to get image, errorcode = %1").arg(static_cast<uint32_t>(result)),
                            true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            window.count();
        }
        ++images;

        if (frame && described) {
            if (previousId != 0 && attribute.nFrameID != previousId && attribute.nFrameID != previousId + 1 &&
                !idReported) {
                logger()->debug(QStringLiteral("The frame id increment is not 1, pre id = %1, current id = %2")
                                    .arg(previousId)
                                    .arg(attribute.nFrameID),
                                false);
                idReported = true;
            }
            previousId = attribute.nFrameID;
            if (attribute.bComplete) {
                const uint64_t bytes =
                    pixelFormatFrameSize(attribute.nWidth, attribute.nHeight, attribute.nPixelFormat);
                window.update(t);
                acquisitionRate = window.rate();
                bandwidth = acquisitionRate * double(bytes) / 125000.0;
            }
        }

        const int64_t p = api.nowNs();
        const bool due = first || (p - lastPost) / 1000000 > kPostIntervalMs;
        first = false;
        if (due) {
            lastPost = p;
            idReported = false;
        }
        if (frame) {
            void* dropped = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_queueMutex);
                // At most two frames wait: when the GUI is slower than the reader, the oldest goes unseen.
                if (m_queue.size() >= 2) {
                    dropped = m_queue.front();
                    m_queue.pop_front();
                }
                m_queue.push_back(payload);
            }
            m_processWake.notify_one();
            freePayload(dropped);
        }
        if (due) {
            postedImages = images;
            postStatistics(acquisitionRate, images, bandwidth, errors);
        }
    }
}

void Device::processThread()
{
    m_processThreadId = std::this_thread::get_id();
    const CameraApi& api = cameraApi();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            setActive(m_processActive, false);
            m_processWake.wait(lock, [this] { return !m_processPause.load() || m_processQuit.load(); });
            if (m_processQuit.load())
                break;
            setActive(m_processActive, true);
        }
        RateWindow window;
        window.start(api.nowNs());
        for (;;) {
            void* payload = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_queueMutex);
                m_processWake.wait(
                    lock, [this] { return !m_queue.empty() || m_processPause.load() || m_processQuit.load(); });
                if (m_processPause.load() || m_processQuit.load())
                    break;
                payload = m_queue.front();
                m_queue.pop_front();
            }
            window.count();
            deliver(payload);
            freePayload(payload);
            closeOpenDevicesAtExitAfter(CameraStackStep::Frame);
            window.update(api.nowNs());
            m_displayRate = static_cast<float>(window.rate());
        }
        std::deque<void*> left;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            left.swap(m_queue);
        }
        for (void* payload : left)
            freePayload(payload);
    }
    std::deque<void*> left;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        left.swap(m_queue);
    }
    for (void* payload : left)
        freePayload(payload);
    m_processThreadId = std::thread::id();
    setActive(m_processAlive, false);
}

namespace {

// The bytes the image of a frame covers from its first pixel: rows of width pixels, each row but the last followed
// by the x padding, packed formats to the last whole byte. 0 when the format's code tells no pixel size or the
// extent does not fit 64 bits.
uint64_t frameImageExtent(uint64_t width, uint64_t height, uint64_t paddingX, uint32_t pixelFormat)
{
    const uint64_t bits = (pixelFormat >> 16) & 0xFF;
    uint64_t rowBits = 0, stride = 0, rows = 0, extent = 0;
    if (bits == 0 || width == 0 || height == 0 || __builtin_mul_overflow(width, bits, &rowBits))
        return 0;
    if (paddingX == 0) {
        uint64_t allBits = 0;
        if (__builtin_mul_overflow(rowBits, height, &allBits))
            return 0;
        return allBits / 8 + (allBits % 8 != 0);
    }
    const uint64_t row = rowBits / 8 + (rowBits % 8 != 0);
    if (__builtin_add_overflow(row, paddingX, &stride) || __builtin_mul_overflow(stride, height - 1, &rows) ||
        __builtin_add_overflow(rows, row, &extent))
        return 0;
    return extent;
}

} // namespace

bool Device::frameFits(void* payload, const _QEL_PAYLOAD_ATTRIBUTE_& attribute)
{
    const uint64_t width = attribute.nWidth, height = attribute.nHeight;
    if (width == 0 || height == 0)
        return false; // an empty image: nothing a receiver could show
    uint64_t received = 0;
    if (cameraApi().payloadGetImageSize(payload, &received) != 0)
        return false;
    const uint64_t extent = frameImageExtent(width, height, attribute.nPaddingX, attribute.nPixelFormat);
    // A format without a pixel size is never read here (frameImage leaves it to the conversion, which knows it).
    if (extent == 0)
        return ((attribute.nPixelFormat >> 16) & 0xFF) == 0;
    return extent <= received;
}

QSharedPointer<QelImage> Device::frameImage(void* payload, const _QEL_PAYLOAD_ATTRIBUTE_& attribute)
{
    const CameraApi& api = cameraApi();
    const uint64_t width = attribute.nWidth, height = attribute.nHeight;
    if (width == 0 || height == 0 || width > 65535 || height > 65535)
        return {};
    unsigned char* pixels = nullptr;
    if (api.payloadGetImage(payload, &pixels) != 0 || !pixels)
        return {};
    auto image = QSharedPointer<QelImage>::create();
    cv::Mat& mat = image->Mat();
    if (attribute.nPixelFormat == kMono8) {
        mat.create(int(height), int(width), CV_8UC1);
        if (attribute.nPaddingX == 0) {
            std::memcpy(mat.data, pixels, width * height);
            return image;
        }
        const uint64_t stride = width + attribute.nPaddingX;
        for (uint64_t row = 0; row < height; ++row)
            std::memcpy(mat.ptr(int(row)), pixels + row * stride, width);
        return image;
    }
    // Other formats become Mono8 or three-channel colour (blue first) through the camera API's conversion.
    size_t size = 0;
    if (api.payloadConvertImage(&attribute.nWidth, pixels, 0, nullptr, &size, 0) != 0)
        return {};
    const int channels = size == width * height ? 1 : size == width * height * 3 ? 3 : 0;
    if (channels == 0)
        return {};
    mat.create(int(height), int(width), channels == 1 ? CV_8UC1 : CV_8UC3);
    if (api.payloadConvertImage(&attribute.nWidth, pixels, 0, mat.data, &size, 0) != 0)
        return {};
    return image;
}

void Device::deliver(void* payload)
{
    const CameraApi& api = cameraApi();
    _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
    QSharedPointer<QelImage> image;
    if (api.payloadGetAttribute(payload, &attribute) == 0) {
        // Width, height and format come from the stream leader, which anyone sending from the reader's address can
        // write: a frame whose image reaches past the bytes it brought is dropped, records and all, and counted.
        if (!frameFits(payload, attribute)) {
            const uint64_t dropped = ++m_unfitFrames;
            if (dropped == 1 || dropped % 100 == 0) {
                uint64_t received = 0;
                api.payloadGetImageSize(payload, &received);
                logger()->error(QStringLiteral("Frame %1 dropped: %2 x %3 pixels of format 0x%4 do not fit the %5 "
                                               "bytes received (%6 such frames so far)")
                                    .arg(attribute.nFrameID)
                                    .arg(attribute.nWidth)
                                    .arg(attribute.nHeight)
                                    .arg(attribute.nPixelFormat, 8, 16, QLatin1Char('0'))
                                    .arg(received)
                                    .arg(dropped),
                                true);
            }
            return;
        }
        image = frameImage(payload, attribute);
    }

    FrameRecords records;
    if (!m_chunks)
        m_chunks = std::make_unique<ChunkScratch>();
    _QEL_CHUNK_LIST_& list = m_chunks->list;
    list.nChunkCount = 0;
    if (api.payloadGetChunkList(payload, &list) == 0) {
        const uint32_t count = std::min<uint32_t>(list.nChunkCount, QEL_CAM_MAX_CHUNKS);
        for (uint32_t i = 0; i < count; ++i)
            m_chunks->chunks[i] = {list.stChunks[i].nChunkID, list.stChunks[i].pChunkData,
                                   list.stChunks[i].nChunkLength};
        records = parseResultChunks(m_chunks->chunks.data(), count);
    }

    IDeviceManager* source = deviceSignals();
    if (!source)
        return;
    // Receivers connect blocking-queued: this returns once the GUI has taken the frame.
    m_delivering = true;
    emit source->imageUpdateExxx(this, image, records.general, records.decodes);
    setActive(m_delivering, false);
}

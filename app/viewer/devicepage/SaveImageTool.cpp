#include "devicepage/SaveImageTool.h"

#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QDateTime>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <thread>

using LxViewer::IConfigurationManager;
using LxViewer::Singleton;

namespace {

QVariant setting(const char* key)
{
    return Singleton<IConfigurationManager>::getInstance()->getConfigurationValue(QLatin1String(key));
}

std::int64_t imageBytes(const QelImage& image)
{
    return std::int64_t(image.Step()) * std::max(image.Height(), 0);
}

// The loop looks at its queue this often while a run waits for images.
constexpr std::chrono::milliseconds queuePoll{10};

} // namespace

SaveImageTool::SaveImageTool(QObject*) : QObject(nullptr)
{
}

SaveImageTool::~SaveImageTool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quitRequested = true;
    }
    m_wake.notify_all();
    if (m_thread) {
        // The loop leaves after the image in progress; quit() ends the thread's event loop also when the loop was
        // never entered.
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

void SaveImageTool::setSaveMode(int mode)
{
    m_saveMode = mode;
}

void SaveImageTool::setSavePath(QString path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_savePath = path;
}

void SaveImageTool::addImage(const QelImage& image)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A continuous run that has ended takes no more frames; the image of a single save belongs to the run its
    // start() begins next, so it is kept even when the last run ended.
    if (m_runEnded && m_saveMode != 0)
        return;
    const unsigned queued = unsigned(m_imageQueue.size());
    const unsigned limit = unsigned(m_cacheCount.load());
    const std::int64_t bytes = imageBytes(image);
    if (queued > limit || (queued > 0 && m_queuedBytes + bytes > maxQueuedBytes)) {
        ++m_discardCount;
    } else {
        m_imageQueue.append(image);
        m_queuedBytes += bytes;
        m_usageRate = std::min(100u, queued * 100u / limit);
    }
    lock.unlock();
    m_wake.notify_all();
    emitInfo();
}

void SaveImageTool::start()
{
    // The settings dialog offers 1 and more; a missing key reads 0, which would leave no room at all.
    const int cacheCount = std::max(1, setting("SaveCacheCount").toInt());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cacheCount = cacheCount;
        m_runEnded = false;
        m_startPending = true;
    }
    m_wake.notify_all();
    if (!m_thread) {
        m_thread = new QThread();
        moveToThread(m_thread);
        m_thread->start(QThread::InheritPriority);
    }
}

void SaveImageTool::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_runEnded = true;
    m_imageQueue.clear();
    m_queuedBytes = 0;
}

SaveImageTool::RunSettings SaveImageTool::readRunSettings()
{
    RunSettings settings;
    settings.rule.prefix = setting("ImagePrefix").toString();
    settings.rule.fileFormat = setting("ImageFileFormat").toInt();
    settings.rule.imageFormat = setting("ImageFormat").toInt();
    settings.rule.pathAuto = setting("ImagePathAuto").toBool();
    settings.saveCount = setting("ImageSaveCount").toLongLong();
    settings.saveCountEnable = setting("ImageSaveCountEnable").toBool();
    return settings;
}

void SaveImageTool::resetCounters()
{
    m_totalCount = 0;
    m_usageRate = 0;
    m_dealCount = 0;
    m_discardCount = 0;
}

void SaveImageTool::emitInfo()
{
    emit saveInfoUpdate(m_totalCount, uchar(m_usageRate.load()), m_dealCount, m_discardCount);
}

void SaveImageTool::saveAction()
{
    if (m_loopEntered.exchange(true))
        return;
    LxViewer::ILogger* logger = Singleton<LxViewer::ILogger>::getInstance();
    RunSettings settings = readRunSettings();
    QString lastName;
    int written = 0; // files of this run that reached the disk
    bool failureLogged = false;
    qint64 lastStampMs = 0;

    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quitRequested) {
        if (m_startPending) {
            m_startPending = false;
            resetCounters();
            written = 0;
            failureLogged = false;
            lock.unlock();
            settings = readRunSettings();
            lock.lock();
            continue;
        }
        if (m_runEnded) {
            const int mode = m_saveMode;
            const bool processed = m_dealCount != 0;
            lock.unlock();
            // A series that processed nothing is reported by its owner; a single save always gets its answer.
            if (processed || mode == 0)
                emit saveFinish(written > 0, lastName);
            lock.lock();
            // Wait for the next start (or the end): a start given meanwhile is already pending and not lost.
            m_wake.wait(lock, [this] { return m_startPending || m_quitRequested; });
            if (!m_startPending)
                break;
            continue;
        }
        if (m_imageQueue.isEmpty()) {
            m_wake.wait_for(lock, queuePoll);
            continue;
        }
        const QelImage image = m_imageQueue.takeFirst();
        m_queuedBytes -= imageBytes(image);
        if (image.Height() == 0)
            continue;
        const QString path = m_savePath;
        const int mode = m_saveMode;
        lock.unlock();

        QDateTime now = QDateTime::currentDateTime();
        if (settings.rule.fileFormat == 1) {
            // Names of this scheme differ only by their millisecond: two images of one millisecond would share a
            // file, the second overwriting the first.
            while (now.toMSecsSinceEpoch() <= lastStampMs) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                now = QDateTime::currentDateTime();
            }
        }
        lastStampMs = now.toMSecsSinceEpoch();
        const QString name = saveImageFileName(settings.rule, mode, path, now, m_dealCount);
        const int level = saveImageLevel(setting("ImageQuality").toInt());
        QelImage copy = image;
        const bool ok = !name.isEmpty() && copy.SaveImage(name.toUtf8().constData(), level);
        if (ok) {
            ++written;
        } else if (!failureLogged) {
            failureLogged = true;
            logger->error(QStringLiteral("Save image failed: %1: %2").arg(name, saveFailureReason(name)), true);
        }
        lastName = name;
        m_totalCount = std::uint32_t(++m_dealCount);
        emitInfo();

        lock.lock();
        if (mode == 0 || (settings.saveCountEnable && std::uint64_t(m_dealCount.load()) >=
                                                          std::uint64_t(std::max<std::int64_t>(settings.saveCount, 0))))
            m_runEnded = true;
    }
    lock.unlock();
    QThread::currentThread()->quit();
}

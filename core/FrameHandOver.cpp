#include <lxviewercore/FrameHandOver.h>

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace LxViewer {

namespace {

struct Frame {
    IDevice device = nullptr;
    QSharedPointer<QelImage> image;
    GeneralDisplayInfo general{};
    QList<DecodeDisplayInfo> decodes;
    bool handled = false; // the receivers returned, or the hand-over went
};

} // namespace

// Shared with the connection's function, which may still run on a process thread while the object goes.
struct FrameHandOver::State {
    QThread* owner = nullptr; // the object's thread, read by process threads without touching the object
    std::mutex mutex;
    std::condition_variable handled;
    std::deque<std::shared_ptr<Frame>> waiting;
    bool closing = false;
};

FrameHandOver::FrameHandOver(QObject* parent) : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->owner = thread();
    IDeviceManager* devices = Singleton<IDeviceManager>::getInstance();
    connect(
        devices, &IDeviceManager::imageUpdateExxx, this,
        [this, state = m_state](IDevice device, QSharedPointer<QelImage> image, GeneralDisplayInfo general,
                                QList<DecodeDisplayInfo> decodes) {
            if (QThread::currentThread() == state->owner) {
                emit frame(device, image, general, decodes);
                return;
            }
            auto item = std::make_shared<Frame>(Frame{device, std::move(image), general, std::move(decodes)});
            std::unique_lock<std::mutex> lock(state->mutex);
            if (state->closing)
                return;
            state->waiting.push_back(item);
            // Under the lock: the destructor marks the state closed under it before the object goes, so the call
            // never reaches a half-destroyed object.
            QMetaObject::invokeMethod(this, "takeFrame", Qt::QueuedConnection);
            state->handled.wait(lock, [&] { return item->handled; });
        },
        Qt::DirectConnection);
}

FrameHandOver::~FrameHandOver()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->closing = true;
        for (const std::shared_ptr<Frame>& item : m_state->waiting)
            item->handled = true;
        m_state->waiting.clear();
    }
    m_state->handled.notify_all();
}

void FrameHandOver::takeFrame()
{
    // One frame per call, the one the call was made for (both are queued under the lock): what the process thread
    // posts after its frame was handled (other receivers' queued calls) runs before the next frame, as with a
    // blocking-queued connection.
    std::shared_ptr<Frame> item;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->closing || m_state->waiting.empty())
            return;
        item = m_state->waiting.front();
        m_state->waiting.pop_front();
    }
    // A receiver may destroy this object: the state outlives it here.
    const std::shared_ptr<State> state = m_state;
    emit frame(item->device, item->image, item->general, item->decodes);
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        item->handled = true;
    }
    state->handled.notify_all();
}

} // namespace LxViewer

// LogicCamera: 2D grabbing, the image hand-outs shared with the 3D handle, and handler registration.

#include "GuardedCall.h"
#include "HeldImage.h"
#include "HandleBinding.h"
#include "Img.h"
#include "LogicCamera.h"

#include <QelCamDefines.h>

using namespace VYKGENICAM;

namespace qelsdk {

int32_t MapGrabResult(int32_t code)
{
    // For example, -13 becomes 100100027, while 0, 100100016 and an unlisted -6 come back as they
    // are. Callers can therefore pass in SDK codes and camera codes alike.
    switch (code) {
    case -11:
        return QelCam_ErrGrabTimeout;
    case -1:
    case -2:
    case -3:
    case -4:
    case -5:
    case -10:
    case -12:
    case -13:
    case -14:
    case -15:
    case -21:
    case -22:
    case -23:
    case -24:
    case -25:
    case -26:
        return QelCam_ErrGrabException;
    default:
        return code;
    }
}

// Takes no lock and returns the code unmapped; callers choose when to take m_grabMutex and run
// MapGrabResult themselves.
int32_t LogicCamera::WaitImage(IImage** image, int32_t timeoutMs)
{
    return Guarded([&] { return m_physic->GetImage(image, timeoutMs); });
}

int32_t LogicCamera::StartGrab(int32_t strategy, int32_t frameCount)
{
    const int32_t code = Guarded([&] { return m_physic->StartGrab(strategy, frameCount); });
    // A failed start leaves the handler thread unstarted, so a registered handler waits for the
    // next successful one.
    if (code == 0)
        m_handlers->Start();
    return code;
}

int32_t LogicCamera::StopGrab()
{
    if (const int32_t refused = RefuseOnHandlerThread())
        return refused;
    // Must come before the lock, because the handler loops need m_grabMutex to finish a grab.
    m_handlers->Stop();
    std::lock_guard<std::mutex> lock(m_grabMutex);
    return Guarded([&] { return m_physic->StopGrab(); });
}

int32_t LogicCamera::GrabImage(QELSDK::QelImage* image, QELSDK::QelChunkData* chunk)
{
    return GrabImageWithin(image, chunk, m_grabTimeout);
}

int32_t LogicCamera::GrabImageWithin(QELSDK::QelImage* image, QELSDK::QelChunkData* chunk, int32_t timeoutMs)
{
    if (!image)
        return QelCam_ErrParameter;
    if (!IsOpen())
        return QelCam_ErrNotOpen;
    if (!IsGrabbing())
        return QelCam_ErrNotGrabbing;
    IImage* grabbed = nullptr;
    const int32_t result = WaitImage(&grabbed, timeoutMs);
    // Waiting happens without the lock, so StopGrab can go ahead during a long wait.
    std::lock_guard<std::mutex> lock(m_grabMutex);
    HeldImage held(grabbed);
    // Checked before the wait's own result, so that a grab cut short by a stop answers not
    // grabbing rather than a time-out or grab failure.
    if (!IsGrabbing())
        return QelCam_ErrNotGrabbing;
    if (const int32_t code = MapGrabResult(result))
        return code;
    if (!grabbed)
        return QelCam_ErrImageData;
    return Guarded([&]() -> int32_t {
        if (!grabbed->IsComplete())
            return QelCam_ErrImageIncomplete;
        // An image without display data (a format without one, a layout larger than the bytes received) gives
        // no picture to copy.
        auto* body = new Img(*grabbed);
        // The body has no owner yet, so it must be released here; after Adopt it belongs to the
        // caller's image.
        if (body->Empty()) {
            body->Release();
            return QelCam_ErrImageData;
        }
        HandleBinding::Adopt(*image, body);
        // Chunk data is optional, and only the first chunk is handed out. When it is absent or has
        // no data, the caller's chunk object is left as it was and the grab still succeeds.
        if (chunk) {
            const std::vector<IChunk*> chunks = grabbed->GetChunkList();
            if (!chunks.empty() && chunks.front()->GetData())
                chunk->setData(chunks.front()->GetLength(), static_cast<unsigned char*>(chunks.front()->GetData()));
        }
        return 0;
    });
}

int32_t LogicCamera::GetIimage(void** image)
{
    if (!image)
        return QelCam_ErrParameter;
    IImage* grabbed = nullptr;
    // There is no open or grabbing check here, so the answer on an idle camera is whatever the
    // physical camera's wait returns.
    const int32_t result = WaitImage(&grabbed, m_grabTimeout);
    std::lock_guard<std::mutex> lock(m_grabMutex);
    HeldImage held(grabbed);
    *image = nullptr;
    if (result != 0)
        return MapGrabResult(result);
    // A wait can succeed without an image, which counts as an error. Otherwise the holder gives
    // the image up, and the caller must return it through ReleaseIimage.
    if (!grabbed)
        return QelCam_ErrImageData;
    *image = held.take();
    return 0;
}

void LogicCamera::ReleaseIimage(void* image)
{
    std::lock_guard<std::mutex> lock(m_grabMutex);
    if (image)
        static_cast<IImage*>(image)->Release();
}

int32_t LogicCamera::GetRawImage(void** rawImage, bool threeD)
{
    return GetRawImageWithin(rawImage, threeD, m_grabTimeout);
}

int32_t LogicCamera::GetRawImageWithin(void** rawImage, bool threeD, int32_t timeoutMs)
{
    if (!rawImage)
        return QelCam_ErrParameter;
    // Unlike in the other grabs, the lock covers the wait, so StopGrab and the release calls on
    // other threads may wait up to timeoutMs for it. The handler loops pass short slices for their
    // waits.
    std::lock_guard<std::mutex> lock(m_grabMutex);
    IImage* grabbed = nullptr;
    const int32_t result = WaitImage(&grabbed, timeoutMs);
    HeldImage held(grabbed);
    *rawImage = nullptr;
    if (result != 0)
        return MapGrabResult(result);
    if (!grabbed)
        return QelCam_ErrImageData;
    // The braces give the record's fields their initial values, so a 2D record, which skips the
    // reads below, does not carry stray switch values.
    auto* record = new QELSDK::RawImageRecord{};
    if (threeD) {
        // The mode switches at grab time, whatever the reads answer.
        Guarded([&] {
            return m_physic->GetIntValue("Scaler", QelCam_DeviceXml_Camera, &record->scaler, nullptr, nullptr, nullptr);
        });
        // Each read has its own guard, so one that fails does not keep the others from being made.
        Guarded([&] { return m_physic->GetBoolValue("EnableExtraction", 0, &record->enableExtraction); });
        Guarded([&] { return m_physic->GetBoolValue("EnableImage", 0, &record->enableImage); });
        Guarded([&] { return m_physic->GetBoolValue("EnableCalibration", 0, &record->enableCalibration); });
        Guarded([&] { return m_physic->GetBoolValue("BatchEnable", 0, &record->batchEnable); });
    }
    // From here the record owns the image. Both go back together through ReleaseRawImage, not
    // ReleaseIimage, which expects a bare image.
    record->image = held.take();
    *rawImage = record;
    return 0;
}

void LogicCamera::ReleaseRawImage(void* rawImage)
{
    std::lock_guard<std::mutex> lock(m_grabMutex);
    auto* record = static_cast<QELSDK::RawImageRecord*>(rawImage);
    if (!record)
        return;
    // The image is released first, since the record holds the only pointer to it used here.
    if (record->image)
        static_cast<IImage*>(record->image)->Release();
    delete record;
}

int32_t LogicCamera::ClearPayloadBuffer()
{
    if (!IsOpen())
        return QelCam_ErrNotOpen;
    return Guarded([&] { return m_physic->ClearBuffers(); });
}

int32_t LogicCamera::GetGrabBufferCount(uint32_t* count)
{
    if (!IsOpen())
        return QelCam_ErrNotOpen;
    // The open check comes first, so a closed camera answers not open even for a null count.
    if (!count)
        return QelCam_ErrParameter;
    return Guarded([&] { return m_physic->GetBufferCount(count); });
}

int32_t LogicCamera::SetGrabBufferCount(uint32_t count)
{
    if (!IsOpen())
        return QelCam_ErrNotOpen;
    return Guarded([&] { return m_physic->SetBufferCount(count); });
}

int32_t LogicCamera::SetGrabTimeout(int32_t milliseconds)
{
    if (!IsOpen())
        return QelCam_ErrNotOpen;
    if (milliseconds <= 0)
        return QelCam_ErrParameter;
    // The new limit applies from the next wait on; a wait already running was given its limit by
    // value.
    m_grabTimeout = milliseconds;
    return 0;
}

int32_t LogicCamera::RegisterImageHandler(QELSDK::IImageHandler* handler)
{
    if (const int32_t refused = RefuseOnHandlerThread())
        return refused;
    // The dispatcher takes one handler of the three kinds. The other two arguments are null, so
    // registering one kind drops a handler of another kind.
    m_handlers->Register(handler, nullptr, nullptr);
    return 0;
}

int32_t LogicCamera::RegisterRawImageHandler(QELSDK::IRawImageHandler* handler)
{
    if (const int32_t refused = RefuseOnHandlerThread())
        return refused;
    m_handlers->Register(nullptr, handler, nullptr);
    return 0;
}

int32_t LogicCamera::Register3DRawImageHandler(QELSDK::I3DRawImageHandler* handler)
{
    if (const int32_t refused = RefuseOnHandlerThread())
        return refused;
    m_handlers->Register(nullptr, nullptr, handler);
    return 0;
}

} // namespace qelsdk

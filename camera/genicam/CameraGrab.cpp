// Acquisition of a camera: buffers, the start and stop sequences, waiting for one buffer, and the grab
// strategies' entry points.
#include "internal/Camera.h"

#include "internal/Cti.h"
#include "internal/GenImage.h"
#include "internal/Grab.h"

#include <genapi/GenApi.h>

#include <chrono>
#include <cstring>

namespace VYKGENICAM {

using namespace GenTL;

namespace {

// Floor for the number of buffers when no count is configured; see GetAnnounceCount.
constexpr uint64_t kMinimumBuffers = 8;

} // namespace

// Hands out a shared reference, so a waiter's acquisition object outlives a stop that drops
// m_acquisition meanwhile.
std::shared_ptr<Acquisition> CCamera::CurrentAcquisition()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_acquisition;
}

// m_grabUsers counts the running grab as one user and adds one for every wait in progress. It is
// set after StartAction succeeds, so a failed start leaves the camera idle, and RevokeBuffers
// takes back what was announced until then.
int32_t CCamera::StartGrab(int32_t strategy, uint64_t frames)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_grabUsers > 0)
        return -1;
    const int32_t result = StartAction(frames);
    if (result != 0) {
        RevokeBuffers();
        return result;
    }
    m_grabUsers = 1;
    m_grab = std::make_shared<CGrab>(this, strategy);
    return 0;
}

// Ends the grab in a fixed order: strategy, camera and stream, pending waits, then buffers. With
// two waits in progress the count is 3; dropping the grab's own share leaves 2, and the buffers
// are released once both waits have counted themselves out.
int32_t CCamera::StopGrab()
{
    std::shared_ptr<CGrab> grab;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        grab = std::move(m_grab);
    }
    // Outside the camera lock: the worker's waits take it.
    if (grab)
        grab->Stop();
    // Dropped before the camera lock is taken, so a destruction of the grab here does not run
    // under it.
    grab.reset();
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_grabUsers <= 0)
        return 0;
    StopAction();
    --m_grabUsers;
    // A kill ends one wait; the waits still in the producer are ended one by one until none is left.
    while (m_grabUsers > 0) {
        if (m_acquisition && m_acquisition->newBufferEvent)
            m_acquisition->producer->EventKill(m_acquisition->newBufferEvent);
        // Waiting gives up the camera lock, which OneByOneWait needs to count itself out. The 20
        // ms limit brings the loop round to another kill if waits remain.
        m_waitsDone.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_grabUsers <= 0; });
    }
    ReleaseBuffers();
    return 0;
}

// Stays true during a stop until the last wait has left, since waits count as users too.
bool CCamera::IsGrabbing()
{
    // Not under the camera lock: a node callback of the start's or stop's own writes may ask.
    return m_grabUsers.load() > 0;
}

// The copied reference keeps the grab alive through a concurrent StopGrab, and the wait runs
// without the camera lock, which the stop needs.
int32_t CCamera::GetImage(IImage** image, uint64_t timeoutMs)
{
    if (image)
        *image = nullptr;
    std::shared_ptr<CGrab> grab;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        grab = m_grab;
    }
    if (!grab)
        return -1;
    return grab->GetImage(image, timeoutMs);
}

void CCamera::ClearBuffers()
{
    CCti* producer = nullptr;
    void* stream = nullptr;
    {
        std::shared_lock<std::shared_mutex> ports(m_portLock);
        if (!m_streamPort)
            return;
        producer = m_streamPort->Producer();
        stream = m_streamPort->Handle();
    }
    if (producer)
        producer->DSFlushQueue(stream, ACQ_QUEUE_OUTPUT_DISCARD);
}

// One call ends at most one pending wait.
void CCamera::WakeWaiters()
{
    std::shared_ptr<Acquisition> acquisition = CurrentAcquisition();
    if (acquisition && acquisition->newBufferEvent)
        acquisition->producer->EventKill(acquisition->newBufferEvent);
}

// Returns 0 when no size can be found, which StartAction refuses. For CXP the stream's own
// PayloadSize comes first, then the camera's, then a size computed from width, height and pixel
// format; other transport types ask the camera alone.
uint64_t CCamera::GetPayloadSize()
{
    uint64_t size = 0;
    try {
        GenApi::INodeMap* remote = m_cameraPort ? m_cameraPort->GetNodeMap() : nullptr;
        auto payloadOf = [](GenApi::INodeMap* map) -> uint64_t {
            GenApi::CIntegerPtr node;
            if (map)
                node = map->GetNode("PayloadSize");
            // The second true bypasses the node cache, so a size changed on the device since the
            // last read is seen.
            return node.IsValid() ? static_cast<uint64_t>(node->GetValue(true, true)) : 0;
        };
        if (m_info && m_info->m_tlType == TLType_CXP) {
            size = payloadOf(m_streamPort ? m_streamPort->GetNodeMap() : nullptr);
            if (size == 0)
                size = payloadOf(remote);
            if (size == 0 && remote) {
                GenApi::CIntegerPtr width = remote->GetNode("Width");
                GenApi::CIntegerPtr height = remote->GetNode("Height");
                GenApi::CEnumerationPtr format = remote->GetNode("PixelFormat");
                if (width.IsValid() && height.IsValid() && format.IsValid())
                    size = CImgTool::GetImageLayout(static_cast<uint64_t>(format->GetIntValue()),
                                                    static_cast<uint64_t>(width->GetValue()),
                                                    static_cast<uint64_t>(height->GetValue()))
                               .size;
            }
        } else {
            size = payloadOf(remote);
        }
    } catch (...) {
    }
    return size;
}

// A configured count is taken as it is. Otherwise the producer's minimum applies, raised to
// kMinimumBuffers: a minimum of 3 gives 8, one of 12 gives 12, and a failed query counts as 0 and
// gives 8.
uint64_t CCamera::GetAnnounceCount(uint64_t)
{
    const uint64_t count = m_bufferCount;
    if (count != 0)
        return count;
    uint64_t minimum = 0;
    size_t size = sizeof minimum;
    int32_t type = 0;
    if (m_streamPort->Producer()->DSGetInfo(m_streamPort->Handle(), STREAM_INFO_BUF_ANNOUNCE_MIN, &type, &minimum,
                                            &size) != GC_ERR_SUCCESS)
        minimum = 0;
    return std::max(minimum, kMinimumBuffers);
}

// Runs under the camera lock, with a result code of its own for each step that fails. Buffers are
// announced and the event registered before the stream starts.
int32_t CCamera::StartAction(uint64_t frames)
{
    if (!m_cardPort || !m_cameraPort || !m_streamPort)
        return -2;
    CCti* producer = m_streamPort->Producer();
    if (!producer)
        return -3;
    void* stream = m_streamPort->Handle();
    if (!stream)
        return -4;
    GenApi::INodeMap* remote = m_cameraPort->GetNodeMap();
    if (!remote)
        return -5;
    const uint64_t payload = GetPayloadSize();
    if (payload == 0)
        return -6;
    // Kept as the size of a full frame, against which WaitImage measures partial images.
    m_payloadSize = payload;
    const uint64_t count = GetAnnounceCount(payload);

    auto acquisition = std::make_shared<Acquisition>(producer, stream);
    // Stored before anything is allocated, so that RevokeBuffers finds the acquisition whichever
    // later step fails.
    m_acquisition = acquisition;
    if (!acquisition->Allocate(count, payload))
        return -7;
    // Fewer buffers than asked for will do; none will not.
    if (acquisition->AnnounceAll(count) == 0)
        return -8;
    if (producer->GCRegisterEvent(stream, EVENT_NEW_BUFFER, &acquisition->newBufferEvent) != GC_ERR_SUCCESS) {
        acquisition->newBufferEvent = nullptr;
        return -9;
    }
    if (producer->DSStartAcquisition(stream, ACQ_START_FLAGS_DEFAULT, frames) != GC_ERR_SUCCESS) {
        // The event is undone here because RevokeBuffers, which follows a failed start, deals with
        // the buffers alone.
        producer->EventKill(acquisition->newBufferEvent);
        producer->GCUnregisterEvent(stream, EVENT_NEW_BUFFER);
        acquisition->newBufferEvent = nullptr;
        return -10;
    }
    acquisition->active = true;
    // The stream runs before the camera's parameters are locked and the camera is told to start.
    try {
        // A camera that lacks these nodes, or whose access raises a GenICam exception, does not
        // fail the start.
        GenApi::CIntegerPtr locked = remote->GetNode("TLParamsLocked");
        if (locked.IsValid() && GenApi::IsWritable(locked))
            locked->SetValue(1, true);
        GenApi::CCommandPtr start = remote->GetNode("AcquisitionStart");
        if (start.IsValid() && GenApi::IsWritable(start))
            start->Execute(true);
    } catch (const GenICam::GenericException&) {
    }
    return 0;
}

// Reverses the start: the camera is told to stop and is unlocked before the stream is stopped.
// Buffers and event stay registered for ReleaseBuffers, as waits may still be using them.
void CCamera::StopAction()
{
    if (!m_cardPort || !m_cameraPort || !m_streamPort || !m_streamPort->Producer() || !m_streamPort->Handle())
        return;
    GenApi::INodeMap* remote = m_cameraPort->GetNodeMap();
    if (!remote)
        return;
    CCti* producer = m_streamPort->Producer();
    if (m_acquisition && m_acquisition->newBufferEvent)
        producer->EventKill(m_acquisition->newBufferEvent);
    GenApi::CCommandPtr stop;
    GenApi::CIntegerPtr locked;
    try {
        stop = remote->GetNode("AcquisitionStop");
        locked = remote->GetNode("TLParamsLocked");
        if (stop.IsValid() && GenApi::IsAvailable(stop))
            stop->Execute(true);
        if (locked.IsValid() && GenApi::IsAvailable(locked))
            locked->SetValue(0, true);
        // Asked again after the unlock, which reaches a command that was not available while the
        // parameters were locked.
        if (stop.IsValid() && GenApi::IsAvailable(stop))
            stop->Execute(true);
    } catch (const GenICam::GenericException&) {
        // The exception may have come before the unlock, so the unlock is tried once more on its
        // own.
        try {
            if (locked.IsValid())
                locked->SetValue(0, true);
        } catch (const GenICam::GenericException&) {
        }
    }
    producer->DSStopAcquisition(m_streamPort->Handle(), ACQ_STOP_FLAGS_DEFAULT);
}

// Must run after the last wait has left, because it unregisters the event those waits block on.
void CCamera::ReleaseBuffers()
{
    if (!m_streamPort || !m_streamPort->Producer() || !m_streamPort->Handle())
        return;
    if (m_acquisition)
        m_acquisition->Deactivate();
    m_streamPort->Producer()->GCUnregisterEvent(m_streamPort->Handle(), EVENT_NEW_BUFFER);
    if (m_acquisition)
        m_acquisition->newBufferEvent = nullptr;
    RevokeBuffers();
}

// Serves both a failed start and a normal stop. Moving the acquisition out of the member makes a
// second call do nothing.
void CCamera::RevokeBuffers()
{
    std::shared_ptr<Acquisition> acquisition = std::move(m_acquisition);
    if (!acquisition)
        return;
    acquisition->Deactivate();
    CCti* producer = acquisition->producer;
    void* stream = acquisition->stream;
    if (!producer || !stream || acquisition->buffers.empty())
        return;
    // Every buffer leaves the producer's queues before it is revoked; memory whose revoke failed stays the
    // producer's, so the block is kept.
    producer->DSFlushQueue(stream, ACQ_QUEUE_INPUT_TO_OUTPUT);
    // Must follow the move above; in the other order the buffers coming from the input queue would
    // stay in the output queue.
    producer->DSFlushQueue(stream, ACQ_QUEUE_OUTPUT_DISCARD);
    for (void* buffer : acquisition->buffers) {
        void* memory = nullptr;
        void* user = nullptr;
        if (producer->DSRevokeBuffer(stream, buffer, &memory, &user) != GC_ERR_SUCCESS)
            acquisition->keepBlock = true;
    }
    acquisition->buffers.clear();
}

// Counts itself as a user before it waits without the lock, so StopGrab cannot release the buffers
// or the event under it. A caller arriving when nothing is grabbing gets -2.
int32_t CCamera::OneByOneWait(IImage** image, uint64_t timeoutMs)
{
    if (!image)
        return -1;
    *image = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_grabUsers <= 0)
            return -2;
        ++m_grabUsers;
    }
    const int32_t result = WaitImage(image, timeoutMs);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Zero is reached here after StopGrab has given up the grab's own share, so the signal
        // goes to a stop that is waiting.
        if (--m_grabUsers == 0)
            m_waitsDone.notify_all();
    }
    return result;
}

// Codes -3 to -5 mean there is nothing to wait on, -10 to -15 come from the producer's wait, and
// Fill's own codes are shifted by 20.
int32_t CCamera::WaitImage(IImage** image, uint64_t timeoutMs)
{
    std::shared_ptr<Acquisition> acquisition = CurrentAcquisition();
    if (!acquisition || !acquisition->producer)
        return -3;
    if (!acquisition->stream)
        return -4;
    void* event = acquisition->newBufferEvent;
    if (!event)
        return -5;
    EVENT_NEW_BUFFER_DATA data{};
    size_t size = sizeof data;
    const GC_ERROR waited = acquisition->producer->EventGetData(event, &data, &size, timeoutMs);
    if (waited != GC_ERR_SUCCESS) {
        switch (waited) {
        case GC_ERR_TIMEOUT:
            return -11;
        // This is how a wait ended by EventKill comes back.
        case GC_ERR_ABORT:
            return -12;
        case GC_ERR_BUFFER_TOO_SMALL:
            return -13;
        case GC_ERR_PARSING_CHUNK_DATA:
            return -14;
        case GC_ERR_RESOURCE_EXHAUSTED:
            return -15;
        default:
            return -10;
        }
    }
    auto* made = new CGenImage(acquisition, m_converter);
    *image = made;
    const int32_t filled = made->Fill(this, data.BufferHandle, GetByteOrderFlag());
    // A frame whose image reaches past the bytes it brought is given back unread, complete or not: its leader
    // claimed more than the buffer received.
    if ((filled == 0 || filled == -3 || filled == -5) && !made->FitsFilledBytes())
        return DropUnfitImage(image);
    // Fill's -3 becomes -23, clear of the wait codes. The image stays in the caller's pointer
    // along with the error.
    if (filled != 0)
        return filled - 20;
    const uint64_t layout = CImgTool::GetImageLayout(made->GetPixelFormat(), made->GetWidth(), made->GetHeight()).size;
    // Mode 1 refuses an image of any other size than the full payload, with the same code as a
    // timeout.
    if (m_partialImageMode == 1 && layout != m_payloadSize) {
        made->Release();
        *image = nullptr;
        return -11;
    }
    // Mode 2 pads a short image with zeros: a payload of 1000 bytes and a layout of 600 clears
    // bytes 600 to 999. The comparison with the buffer size keeps the clearing inside the buffer.
    if (m_partialImageMode == 2 && layout < m_payloadSize && made->GetBase() &&
        m_payloadSize <= made->GetBufferSize()) {
        std::memset(static_cast<uint8_t*>(made->GetBase()) + layout, 0, m_payloadSize - layout);
        made->SetFilledHeight(m_height, m_payloadSize);
        // The image now claims the full height, so the fit is checked again.
        if (!made->FitsFilledBytes())
            return DropUnfitImage(image);
    }
    return 0;
}

// Clears the caller's pointer before the release, so the caller is not left with an image it no
// longer owns.
int32_t CCamera::DropUnfitImage(IImage** image)
{
    IImage* made = *image;
    *image = nullptr;
    made->Release();
    return -26;
}

} // namespace VYKGENICAM

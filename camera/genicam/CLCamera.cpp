/*
 * Drives a Camera Link camera as two independent halves: a grabber card opened through a GenTL
 * producer, which delivers the images, and a serial remote, which carries the camera's own
 * features. OpenAction sets up the card and stream ports that StartAction and StopAction need,
 * while CL_OpenCam connects or drops the remote, with or without a card. Starting and stopping act
 * on the card first and then on the remote if there is one. The remote pointer is shared between
 * calls and is read or replaced only under m_remoteLock.
 */
#include "internal/CLCamera.h"

#include "internal/CLRemote.h"
#include "internal/Cti.h"
#include "internal/ImgTool.h"

#include <genapi/GenApi.h>

#include <cstdlib>
#include <string>

namespace VYKGENICAM {

using namespace GenTL;

namespace {

constexpr uint64_t kAnnounceBudget = 0x20000000; // 512 MiB
constexpr uint64_t kBufferMargin = 0x100000;     // 1 MiB beyond the frame
constexpr uint64_t kMinimumBuffers = 4;
constexpr uint64_t kMaximumBuffers = 8000;
constexpr uint32_t kDefaultBaudRate = 9600;

// The library's trace of Camera Link steps; its built-in mode writes nowhere.
void DebugTrace(const char*)
{
}

} // namespace

// A nonzero bufferCount is taken as it is, without the bounds below. Otherwise the budget is
// divided by the padded buffer: a frame of 2,073,600 bytes needs 3,122,176, which gives 171
// buffers. A 200 MiB frame would give 2 and is raised to 4. A size that wraps counts as 0 and also
// ends at 4.
uint64_t CLAnnounceCount(uint64_t bufferCount, uint64_t frameSize)
{
    if (bufferCount != 0)
        return bufferCount;
    // Counted in buffers as allocated: a count by the frame alone would ask for gigabytes when frames are small.
    const uint64_t bufferSize = frameSize + kBufferMargin;
    const uint64_t count = bufferSize < frameSize ? 0 : kAnnounceBudget / bufferSize;
    return std::min(std::max(count, kMinimumBuffers), kMaximumBuffers);
}

CCLCamera::CCLCamera(CCameraInfo* info, CCameraRegistry* registry) : CCamera(info, registry)
{
}

CCLCamera::~CCLCamera()
{
    // Closed here, while the object is still a Camera Link camera: the base would run its own stop and close.
    Close();
    std::lock_guard<std::mutex> lock(m_remoteLock);
    m_serialRemote.reset();
}

// Returns a share of the remote, not a bare pointer, so a caller can go on using it after another
// thread has closed the connection.
std::shared_ptr<CCLRemote> CCLCamera::SerialRemote()
{
    std::lock_guard<std::mutex> lock(m_remoteLock);
    return m_serialRemote;
}

uint32_t CCLCamera::BaudRate() const
{
    const char* text = m_info ? m_info->GetExtInfo(InfoKey_CLBaudRate) : nullptr;
    if (!text || !*text)
        return kDefaultBaudRate;
    char* end = nullptr;
    const unsigned long rate = std::strtoul(text, &end, 10);
    // The whole text must be a decimal number from 1 to UINT32_MAX: "115200" is accepted, while
    // "115200bps" and "0" fall back to 9600.
    return *end == '\0' && rate > 0 && rate <= UINT32_MAX ? static_cast<uint32_t>(rate) : kDefaultBaudRate;
}

int32_t CCLCamera::Open(int32_t accessMode)
{
    const int32_t result = CCamera::Open(accessMode);
    // Online follows the serial connection only (an open one survives a grabber opened after it).
    SetOnline(SerialRemote() != nullptr);
    return result;
}

bool CCLCamera::IsConnected()
{
    return IsOpen();
}

IXml* CCLCamera::GetCameraXml()
{
    // The caller gets no share in the remote, so the pointer holds only as long as the camera
    // keeps this connection.
    return SerialRemote().get();
}

bool CCLCamera::CL_IsCamOpen()
{
    std::shared_ptr<CCLRemote> remote = SerialRemote();
    return remote ? CheckConnected(remote.get()) : false;
}

// Connects when both ids are non-empty; a null or empty id means disconnect. Returns -1 for
// connecting while a remote exists and for disconnecting when there is none, otherwise 0 or the
// result of ConnectSerial. m_openLock keeps two such calls from overlapping.
int32_t CCLCamera::CL_OpenCam(const char* deviceId, const char* portId)
{
    std::lock_guard<std::mutex> open(m_openLock);
    if (deviceId && *deviceId && portId && *portId) {
        if (SerialRemote())
            return -1;
        // Connected before it is stored, so other threads never see a half-open remote and
        // m_remoteLock is not held during serial traffic.
        auto remote = std::make_shared<CCLRemote>(BaudRate());
        const int32_t result = remote->ConnectSerial(deviceId, portId);
        if (result == 0) {
            std::lock_guard<std::mutex> lock(m_remoteLock);
            m_serialRemote = remote;
        }
        SetOnline(result == 0);
        return result;
    }
    std::shared_ptr<CCLRemote> remote;
    {
        std::lock_guard<std::mutex> lock(m_remoteLock);
        // Swapped out under the lock but released after it, so tearing down the connection does
        // not block callers of SerialRemote.
        remote.swap(m_serialRemote);
    }
    if (!remote)
        return -1;
    remote.reset();
    SetOnline(false);
    return 0;
}

int32_t CCLCamera::OpenAction(int32_t accessMode)
{
    CCti* producer = m_info ? m_info->Producer() : nullptr;
    if (!producer)
        return -1;
    if (m_cardPort)
        CloseAction();
    const int32_t flags = DeviceAccessFlags(accessMode);
    CCtiPort* iface = producer->GetFirstInterfacePort();
    if (!iface)
        return -2;
    void* device = nullptr;
    if (producer->IFOpenDevice(iface->Handle(), m_info->m_deviceId.c_str(), flags, &device) != GC_ERR_SUCCESS)
        return -2;
    // The card port is in place before the stream is opened and remains set if that fails; an
    // OpenAction that finds it set closes it first.
    ReplacePort(m_cardPort, std::make_unique<CCtiPort>(producer, device));
    // No remote port: the camera's own features come through its serial port.
    if (const int32_t result = OpenFirstStream(producer, device); result != 0)
        return result;
    DebugTrace("CCLCamera::OpenAction Finish");
    return 0;
}

void CCLCamera::CloseAction()
{
    CCamera::CloseAction();
    std::shared_ptr<CCLRemote> remote;
    {
        std::lock_guard<std::mutex> lock(m_remoteLock);
        remote.swap(m_serialRemote);
    }
}

uint64_t CCLCamera::GetAnnounceCount(uint64_t frameSize)
{
    return CLAnnounceCount(m_bufferCount, frameSize);
}

// Sizes the buffers from the grabber's nodes, announces them, registers the new-buffer event and
// only then starts the stream. Each failing step has its own negative code, except that -6 covers
// both an unknown frame size and buffers that could not be allocated or announced.
int32_t CCLCamera::StartAction(uint64_t frames)
{
    if (!m_cardPort || !m_streamPort)
        return -2;
    CCti* producer = m_streamPort->Producer();
    if (!producer)
        return -3;
    void* stream = m_streamPort->Handle();
    if (!stream)
        return -4;
    GenApi::INodeMap* grabber = m_cardPort->GetNodeMap();
    if (!grabber)
        return -5;
    uint64_t frameSize = 0;
    try {
        GenApi::CIntegerPtr width = grabber->GetNode("Width");
        GenApi::CIntegerPtr height = grabber->GetNode("Height");
        if (width.IsValid() && height.IsValid()) {
            // Stays in force when PixelFormat is missing or is neither an enumeration nor an
            // integer.
            uint64_t format = 0x01080001; // Mono8
            GenApi::INode* formatNode = grabber->GetNode("PixelFormat");
            GenApi::CEnumerationPtr formatEnum = formatNode;
            GenApi::CIntegerPtr formatInt = formatNode;
            if (formatEnum.IsValid())
                format = static_cast<uint64_t>(formatEnum->GetIntValue(false, false));
            else if (formatInt.IsValid())
                format = static_cast<uint64_t>(formatInt->GetValue(false, false));
            frameSize = CImgTool::GetImageLayout(format, static_cast<uint64_t>(width->GetValue(false, false)),
                                                 static_cast<uint64_t>(height->GetValue(false, false)))
                            .size;
        }
    } catch (const GenICam::GenericException&) {
        // An unreadable node ends like a missing Width or Height: size 0, hence -6.
        frameSize = 0;
    }
    if (frameSize == 0)
        return -6;
    const uint64_t count = GetAnnounceCount(frameSize);
    const uint64_t bufferSize = frameSize + kBufferMargin;

    auto acquisition = std::make_shared<Acquisition>(producer, stream);
    // Stored before the steps that can fail, so buffers already announced keep their memory when
    // StartAction returns early.
    m_acquisition = acquisition;
    if (bufferSize < frameSize || !acquisition->Allocate(count, bufferSize) || acquisition->AnnounceAll(count) != count)
        return -6;
    if (producer->GCRegisterEvent(stream, EVENT_NEW_BUFFER, &acquisition->newBufferEvent) != GC_ERR_SUCCESS) {
        // A null handle tells StopAction that there is no event to kill.
        acquisition->newBufferEvent = nullptr;
        return -7;
    }
    if (producer->DSStartAcquisition(stream, ACQ_START_FLAGS_DEFAULT, frames) != GC_ERR_SUCCESS) {
        // Given back now: left registered, the event would make every later start fail.
        producer->GCUnregisterEvent(stream, EVENT_NEW_BUFFER);
        acquisition->newBufferEvent = nullptr;
        return -8;
    }
    // Until this is set, Requeue gives nothing back to the producer.
    acquisition->active = true;
    // The stream is already running, so a GenICam exception here does not fail the start; one
    // raised by TLParamsLocked also skips starting the remote.
    try {
        GenApi::CIntegerPtr locked = grabber->GetNode("TLParamsLocked");
        if (locked.IsValid())
            locked->SetValue(1, true);
        if (std::shared_ptr<CCLRemote> remote = SerialRemote())
            remote->StartRemoteAcquisition();
    } catch (const GenICam::GenericException&) {
    }
    return 0;
}

void CCLCamera::StopAction()
{
    if (!m_cardPort || !m_streamPort || !m_streamPort->Producer() || !m_streamPort->Handle())
        return;
    GenApi::INodeMap* grabber = m_cardPort->GetNodeMap();
    if (!grabber)
        return;
    CCti* producer = m_streamPort->Producer();
    // Killing the event ends a wait for a new buffer, so a thread blocked there does not hang once
    // the stream delivers no more.
    if (m_acquisition && m_acquisition->newBufferEvent)
        producer->EventKill(m_acquisition->newBufferEvent);
    try {
        producer->DSStopAcquisition(m_streamPort->Handle(), ACQ_STOP_FLAGS_KILL);
        GenApi::CIntegerPtr locked = grabber->GetNode("TLParamsLocked");
        if (locked.IsValid())
            locked->SetValue(0, true);
        if (std::shared_ptr<CCLRemote> remote = SerialRemote())
            remote->StopRemoteAcquisition();
    } catch (const GenICam::GenericException&) {
    }
}

} // namespace VYKGENICAM

/*
 * Extends the common camera's open, start, wait and close with what a GigE Vision link needs, and
 * reports a lost link for GigE and USB3 cameras. An open runs the base open, prepares the stream,
 * then reads one camera register; only when that answer is acceptable does the link count as up. A
 * start hands the acquisition parameters to the producer before the base start, then caches
 * picture settings from the camera's nodes. Each wait then adds to the transfer counters that the
 * statistics call copies out. Opens and link reports share one lock, so a report never sees a
 * half-finished open.
 */
#include "internal/GevCamera.h"

#include "internal/Cti.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

namespace VYKGENICAM {

using namespace GenTL;

namespace {

// Stream-module registers of the suite's GigE Vision producer for the packet-size search.
constexpr uint64_t kRegFindMaxPacketSize = 36;
constexpr uint64_t kRegSearchMinimum = 552;
constexpr uint64_t kRegSearchMaximum = 556;
constexpr uint64_t kRegSearchStep = 560;
constexpr uint32_t kStartSearch = 1072;
// The camera's control channel privilege (GigE Vision bootstrap register).
constexpr uint64_t kRegControlChannelPrivilege = 0x0A00;
// Its access bits for the two privileges an open takes.
constexpr uint32_t kExclusiveAccess = 1;
constexpr uint32_t kControlAccess = 2;

} // namespace

CGevCamera::CGevCamera(CCameraInfo* info, CCameraRegistry* registry) : CCamera(info, registry)
{
    const char* ip = info ? info->GetExtInfo(InfoKey_CameraIp) : nullptr;
    in_addr address{};
    // inet_pton returns 1 only for a well-formed dotted IPv4 text, so a missing or malformed one
    // leaves m_address at its initial value. s_addr is in network byte order, and the producer's
    // extension functions later get it in that form.
    if (ip && inet_pton(AF_INET, ip, &address) == 1)
        m_address = address.s_addr;
}

CGevCamera::~CGevCamera()
{
    // Close has to run while the object is still a CGevCamera: a virtual call made from the base
    // destructor would no longer reach the overrides of this class.
    Close();
}

int32_t CGevCamera::OpenAction(int32_t accessMode)
{
    // Held until the open is decided. A link report arriving meanwhile waits in SetLinkStatus and
    // then finds m_linkUp already settled, so a loss during the open still raises its event.
    std::lock_guard<std::mutex> lock(m_linkLock);
    int32_t result = CCamera::OpenAction(accessMode);
    if (result == 0) {
        SetupStream();
        // The stream's set-up goes on whatever the camera answers; a camera that went silent meanwhile, or that
        // says another host holds it, is not opened.
        const int32_t flags = DeviceAccessFlags(accessMode);
        // Any other access flag gives 0, which makes StillAnswering check only that the camera
        // replies and not who controls it.
        const uint32_t privilege = flags == GenTL::DEVICE_ACCESS_CONTROL     ? kControlAccess
                                   : flags == GenTL::DEVICE_ACCESS_EXCLUSIVE ? kExclusiveAccess
                                                                             : 0;
        const char* refusal = StillAnswering(privilege);
        if (refusal) {
            std::fprintf(stderr, "VykGeniCam: the open of %s was refused: %s\n",
                         m_info ? m_info->m_deviceId.c_str() : "a camera", refusal);
            return kOpenDeviceSilent;
        }
        m_linkUp = true;
    }
    return result;
}

// Returns null when the camera may be used, otherwise the reason as a static text that the caller
// prints and must not free.
const char* CGevCamera::StillAnswering(uint32_t privilege)
{
    CCti* producer = m_cardPort ? m_cardPort->Producer() : nullptr;
    if (!producer || !m_cameraPort)
        return "the device stopped answering";
    uint8_t ccp[4] = {};
    size_t size = sizeof ccp;
    // Whatever the device answers counts (a refusal too); no answer, or a link the producer has given up, does not.
    const GC_ERROR result = producer->GCReadPort(m_cameraPort->Handle(), kRegControlChannelPrivilege, ccp, &size);
    if (result == GC_ERR_ERROR || result == GC_ERR_TIMEOUT || result == GC_ERR_IO || result == GC_ERR_ACCESS_DENIED)
        return "the device stopped answering";
    // An answered read must show the privilege this host took, as the producer's heartbeat judges it.
    const uint32_t value = static_cast<uint32_t>(ccp[0]) << 24 | static_cast<uint32_t>(ccp[1]) << 16 |
                           static_cast<uint32_t>(ccp[2]) << 8 | ccp[3];
    // Only a complete four-byte answer is judged. The register is big-endian: the bytes 00 00 00
    // 02 give 2, and 2 & 3 is 2, which suits a control open but refuses an exclusive one, which
    // expects 1.
    if (result == GC_ERR_SUCCESS && size == sizeof ccp && privilege != 0 && (value & 3u) != privilege)
        return "the device no longer grants this host its access";
    return nullptr;
}

void CGevCamera::CloseAction()
{
    CCamera::CloseAction();
    // With the flag down, a loss reported after the close raises no event.
    m_linkUp = false;
}

void CGevCamera::SetupStream()
{
    // Missing ports or handles skip the tuning without failing the open; OpenAction gets no result
    // from here.
    if (!m_cardPort || !m_cameraPort || !m_streamPort || !m_cardPort->Producer() || !m_streamPort->Handle())
        return;
    GenApi::INodeMap* stream = m_streamPort->GetNodeMap();
    GenApi::INodeMap* remote = m_cameraPort->GetNodeMap();
    if (!stream || !remote)
        return;
    CCti* producer = m_cardPort->Producer();
    void* handle = m_streamPort->Handle();
    try {
        GenApi::CIntegerPtr packetSize = remote->GetNode("GevSCPSPacketSize");
        if (packetSize.IsValid()) {
            const int64_t min = packetSize->GetMin(), max = packetSize->GetMax(), inc = packetSize->GetInc();
            // A bound reported as -1 is sent as 0, and an increment of 1 as 4. A camera giving
            // 576, 9000 and 1 thus has 576, 9000 and 4 written, each as a two-byte value.
            const uint16_t bounds[3] = {static_cast<uint16_t>(min == -1 ? 0 : min),
                                        static_cast<uint16_t>(max == -1 ? 0 : max),
                                        static_cast<uint16_t>(inc == 1 ? 4 : inc)};
            const uint64_t addresses[3] = {kRegSearchMinimum, kRegSearchMaximum, kRegSearchStep};
            for (int i = 0; i < 3; ++i) {
                // GCWritePort takes the size by pointer and may change it, so it is set anew for
                // each write.
                size_t size = sizeof bounds[i];
                producer->GCWritePort(handle, addresses[i], &bounds[i], &size);
            }
            // The start command goes last, because the search works with the bounds written just
            // before it.
            size_t size = sizeof kStartSearch;
            producer->GCWritePort(handle, kRegFindMaxPacketSize, &kStartSearch, &size);
        }
    } catch (const GenICam::GenericException&) {
    }
    // A separate try block, so a camera whose packet-size node throws still gets its stream
    // settings.
    try {
        GenApi::CBooleanPtr resend = stream->GetNode("EnablePacketResend");
        if (resend.IsValid())
            resend->SetValue(true, true);
        GenApi::CBooleanPtr filter = stream->GetNode("EnableFilterDriver");
        if (filter.IsValid()) {
            filter->SetValue(true, true);
            // Reads the value back past the node cache; the result itself is not used.
            filter->GetValue(true, true);
        }
        GenApi::CIntegerPtr timeout = stream->GetNode("ImageTimeout");
        if (timeout.IsValid())
            timeout->SetValue(2000, true);
    } catch (const GenICam::GenericException&) {
    }
}

int32_t CGevCamera::StartAction(uint64_t frames)
{
    // Must come before the base start, so that the producer knows the parameters before frames
    // begin to flow.
    HandOverParameters();
    const int32_t result = CCamera::StartAction(frames);
    // The acquisition has already been started or refused by now, so a node that throws here does
    // not change the result.
    try {
        if (result == 0) {
            GenApi::INodeMap* remote = m_cameraPort ? m_cameraPort->GetNodeMap() : nullptr;
            // Forgets the node of the previous start; without this, a camera that no longer offers
            // it would still be answered from the old value.
            m_byteOrderNode = nullptr;
            if (remote) {
                GenApi::CBooleanPtr bigEndian = remote->GetNode("pgrPixelBigEndian");
                if (bigEndian.IsValid() && GenApi::IsReadable(bigEndian)) {
                    m_byteOrderNode = bigEndian;
                    bigEndian->SetValue(true, true);
                    // Keeps what the camera reports after the write, not what was asked for, since
                    // it may hold on to its own order.
                    m_byteOrderValue = bigEndian->GetValue(true, true);
                }
            }
            if (!remote)
                return result;
            GenApi::CIntegerPtr width = remote->GetNode("Width");
            // An unreadable node leaves the value of an earlier start in place; the same holds for
            // the height, format and partial-image mode below.
            if (width.IsValid() && GenApi::IsReadable(width))
                m_width = static_cast<uint64_t>(width->GetValue());
            GenApi::CIntegerPtr height = remote->GetNode("Height");
            if (height.IsValid() && GenApi::IsReadable(height))
                m_height = static_cast<uint64_t>(height->GetValue());
            GenApi::CEnumerationPtr format = remote->GetNode("PixelFormat");
            if (format.IsValid() && GenApi::IsReadable(format))
                if (GenApi::IEnumEntry* entry = format->GetCurrentEntry())
                    m_pixelFormat = static_cast<uint64_t>(entry->GetValue());
            GenApi::CEnumerationPtr partial = remote->GetNode("PartialImageOutputMode");
            if (partial.IsValid() && GenApi::IsReadable(partial)) {
                const std::string mode = partial->ToString(true, true);
                if (mode == "PartialImageOutput")
                    m_partialImageMode = 0;
                else if (mode == "PartialImageDiscard")
                    m_partialImageMode = 1;
                else if (mode == "PartialImageFilled")
                    m_partialImageMode = 2;
            }
        }
        m_bytesDelivered = 0;
        m_incompleteFrames = 0;
        m_completeFrames = 0;
        m_missingPackets = 0;
        m_resendRequests = 0;
        m_resentPackets = 0;
    } catch (...) {
    }
    return result;
}

int32_t CGevCamera::WaitImage(IImage** image, uint64_t timeoutMs)
{
    const int32_t result = CCamera::WaitImage(image, timeoutMs);
    // A frame dropped because its image did not fit the bytes received counts as an incomplete one.
    if (result == -26)
        ++m_incompleteFrames;
    // The image pointer must be valid, and the base wait has to leave null in it when it made no
    // image. Result -23 still brings an image, so its bytes and packets count although the frame
    // is incomplete.
    if (IImage* made = *image) {
        m_bytesDelivered += made->GetBufferSize();
        m_missingPackets += made->GetMissingPackets();
        m_resendRequests += made->GetResendRequests();
        m_resentPackets += made->GetResendReceived();
        if (result == -23)
            ++m_incompleteFrames;
        else if (result == 0)
            ++m_completeFrames;
    }
    return result;
}

NetTransInfo CGevCamera::GetNetTransInfo()
{
    NetTransInfo info{};
    info.bytesDelivered = m_bytesDelivered;
    info.incompleteFrames = m_incompleteFrames;
    info.completeFrames = m_completeFrames;
    info.missingPackets = m_missingPackets;
    info.resendRequests = m_resendRequests;
    info.resentPackets = m_resentPackets;
    return info;
}

bool CGevCamera::GetByteOrderFlag()
{
    // Without a byte-order node on the camera the answer is true.
    return m_byteOrderNode ? m_byteOrderValue : true;
}

void CGevCamera::SetLinkStatus(int32_t status)
{
    bool wasUp = false;
    {
        std::lock_guard<std::mutex> lock(m_linkLock);
        wasUp = m_linkUp;
        m_linkUp = status != 0;
        SetOnline(false);
    }
    // Raised after the lock is released, so a handler that opens the camera again does not block
    // on m_linkLock. A repeated report of a dead link finds wasUp false and stays silent.
    if (wasUp)
        Notify(CameraEvent_Lost, 0, 0);
}

CU3VCamera::~CU3VCamera()
{
    Close();
}

void CU3VCamera::SetLinkStatus(int32_t status)
{
    // The exchange runs only for status 0 and hands back the old state as it clears it, so two
    // reports of the same loss give one event. A non-zero status leaves m_online as it is.
    const bool lost = status == 0 && m_online.exchange(status != 0);
    if (lost)
        Notify(CameraEvent_Lost, 0, 0);
}

} // namespace VYKGENICAM

// The data stream's port: its register map (DSREGS) and the callbacks behind its settings, which reach into the
// engine (packet resend, channel parameters, packet size and its search, ring slot count, filter driver).

#include "DataStream.h"

#include "GenTLException.h"
#include "GevEngineLink.h"
#include "ModuleDescriptions.h"
#include "PortInfo.h"
#include "LocalPort.h"
#include "ProducerDebug.h"

#include <qelplatform/DebugOutput.h>

#include <cstdio>

namespace GenTL {

namespace {

// Addresses in the stream's own register map. The underlying type matches the address argument of
// the callbacks, which switch on these values. kRegGrabbing is defined with the same value for the
// stream information in DataStreamInfo.cpp, so the two must change together.
enum : uint64_t {
    kRegRefresh = 0x000,
    kRegAnnouncedCount = 0x004,
    kRegTLType = 0x008,
    kRegAwaitDelivery = 0x00C,
    kRegEnablePacketResend = 0x010,
    kRegPacketResendCount = 0x014,
    kRegPacketTimeout = 0x018,
    kRegImageTimeout = 0x01C,
    kRegPacketSize = 0x020,
    kRegFindMaxPacketSize = 0x024,
    kRegRingBufferCount = 0x028,
    kRegEnableFilterDriver = 0x02C,
    kRegFramesToAcquire = 0x034,
    kRegPayloadSize = 0x038,
    kRegAnnounceMinimum = 0x040,
    kRegGrabbing = 0x050,
    kRegStreamID = 0x080,
    // Text registers take up a range, which limits where new ones can go. With the lengths given
    // in InitRegisterMap, this one covers 0x100 to 0x1FF and ends just before 0x200; the filter
    // driver version covers 0x204 to 0x223, just before 0x224.
    kRegDisplayName = 0x100,
    kRegBufferHandlingMode = 0x200,
    kRegFilterDriverVersion = 0x204,
    kRegUseUserBuffer = 0x224,
    kRegSearchMinimum = 0x228,
    kRegSearchMaximum = 0x22C,
    kRegSearchStep = 0x230,
};

// An address on the camera, read through the engine, not one in the map above.
constexpr uint32_t kRegCameraPacketSize = 0x0D04; // SCPS0
// The camera counts whole packets, the register map shows the data in them: a packet of 1500 bytes
// carries 1500 - 36 = 1464.
constexpr uint32_t kPacketHeaders = 36;           // IPv4 20, UDP 8, GVSP 8
// In force only while FindMaxPacketSize runs, which afterwards writes back the value it read
// before.
constexpr uint32_t kHeartbeatDuringSearch = 30000;

// One flag for the whole process, shared by all streams: switching the driver through one stream
// changes the answer for the others too. It is atomic because it is read without a lock.
std::atomic<bool> g_filterDriverEnabled{false};

} // namespace

// Gives the outcome of the latest switch as remembered; the driver itself is not asked.
bool CDataStream::FilterDriverEnabled()
{
    return g_filterDriverEnabled.load();
}

// Fills the map with its starting values. The camera index, the ID and the error event must be set
// before, since the engine is called and errors are reported from here.
void CDataStream::InitRegisterMap()
{
    auto& map = m_registerMap;
    const auto withCallbacks = [&](uint64_t address, uint32_t access, uint32_t value) {
        // The callbacks get the stream back through this pointer, so the object must stay at the
        // same address for as long as the map can call them.
        map.AddRegister(address, access, value, 0, OnRegisterWrite, this, OnRegisterRead);
    };
    withCallbacks(kRegRefresh, REGISTER_ACCESS_WO, 0);
    // This count and the next have no callbacks. A write to kRegRefresh copies the current numbers
    // into them.
    map.AddRegister(kRegAnnouncedCount, REGISTER_ACCESS_RO, 0);
    map.AddRegister(kRegAwaitDelivery, REGISTER_ACCESS_RO, 0);
    withCallbacks(kRegFramesToAcquire, REGISTER_ACCESS_RW, m_framesToAcquire.load());
    map.AddStringRegister(kRegStreamID, REGISTER_ACCESS_RO, m_id.c_str(), 64);
    map.AddStringRegister(kRegDisplayName, REGISTER_ACCESS_RO, GetDisplayName().c_str(), 256);
    map.AddRegister(kRegGrabbing, REGISTER_ACCESS_RO, 0);
    map.AddRegister(kRegBufferHandlingMode, REGISTER_ACCESS_RO, 1);
    map.AddRegister(kRegTLType, REGISTER_ACCESS_RO, 2);
    map.AddRegister(kRegAnnounceMinimum, REGISTER_ACCESS_RO, 1);
    withCallbacks(kRegPayloadSize, REGISTER_ACCESS_RO, m_payloadSize.load());
    withCallbacks(kRegEnablePacketResend, REGISTER_ACCESS_RW, 0);
    {
        // m_channel is shared with the register callbacks, which read and change it under the same
        // mutex.
        std::lock_guard<std::mutex> lock(m_channelMutex);
        withCallbacks(kRegPacketResendCount, REGISTER_ACCESS_RW, m_channel.PacketResendCountMax);
        withCallbacks(kRegPacketTimeout, REGISTER_ACCESS_RW, m_channel.ReceivePollInterval);
        withCallbacks(kRegImageTimeout, REGISTER_ACCESS_RW, m_channel.ImageTimeout);
    }
    // Starts at 0 so that the register has a defined value if the engine supplies none; each later
    // read asks the engine again.
    uint16_t slots = 0;
    GevEngine().GEVGetBufferCount(m_camera.load(), &slots);
    withCallbacks(kRegRingBufferCount, REGISTER_ACCESS_RW, slots);
    withCallbacks(kRegEnableFilterDriver, REGISTER_ACCESS_RW, 0);
    // Has to come before kRegPacketSize is added, because it sets the m_packetPayload that
    // register starts with. A failure is reported as an error event and does not stop the setup.
    const GEV_STATUS payloadStatus = ReadPacketPayload();
    if (payloadStatus != GEV_STATUS_SUCCESS)
        m_errorEvent->AddError("Error GEVReadRegister at address 0x0d04.", payloadStatus);
    withCallbacks(kRegPacketSize, REGISTER_ACCESS_RO, m_packetPayload.load());
    withCallbacks(kRegFindMaxPacketSize, REGISTER_ACCESS_WO, 0);
    withCallbacks(kRegSearchMinimum, REGISTER_ACCESS_WO, 0);
    // The limits and step FindMaxPacketSize uses when nobody writes others: from 0 to 20000 in
    // steps of 4.
    withCallbacks(kRegSearchMaximum, REGISTER_ACCESS_WO, 20000);
    withCallbacks(kRegSearchStep, REGISTER_ACCESS_WO, 4);
    map.AddStringRegister(kRegFilterDriverVersion, REGISTER_ACCESS_RO, "Filter driver not enabled", 32);
    withCallbacks(kRegUseUserBuffer, REGISTER_ACCESS_RW, 0);
    // LocalUrl and GetPortURLInfo build their answers with this size, so they depend on this
    // method having run.
    m_xmlSize = AddModuleDescription(map, kDataStreamDescription);
}

// Brings m_packetPayload in line with the camera. When the read fails, the former value stays and
// the status tells the caller.
GEV_STATUS CDataStream::ReadPacketPayload()
{
    GEV_STATUS status = GEV_STATUS_SUCCESS;
    const uint32_t scps = ReadCameraRegister(kRegCameraPacketSize, status);
    if (status != GEV_STATUS_SUCCESS)
        return status;
    // The packet size is in the low 16 bits, the upper ones hold flags: 0x400005DC gives 0x05DC,
    // which is 1500.
    const uint32_t packet = scps & 0xFFFF;
    // The comparison prevents an unsigned wrap: a size of 20 would otherwise become 4294967280
    // instead of 0.
    m_packetPayload = packet > kPacketHeaders ? packet - kPacketHeaders : 0;
    return GEV_STATUS_SUCCESS;
}

// ---- callbacks -----------------------------------------------------------------------------------------------------

void CDataStream::OnRegisterRead(uint64_t address, uint32_t* value, void* context)
{
    // The context is the stream that InitRegisterMap registered. In the cases below a failed
    // engine call adds an error event and leaves *value as it came in.
    auto* stream = static_cast<CDataStream*>(context);
    const uint8_t camera = stream->m_camera.load();
    switch (address) {
    case kRegPacketResendCount:
    case kRegPacketTimeout:
    case kRegImageTimeout: {
        // The three settings sit in one engine structure, so each read fetches all of it. The lock
        // keeps a write callback from changing m_channel between the fetch and the use of the
        // field.
        std::lock_guard<std::mutex> lock(stream->m_channelMutex);
        const GEV_STATUS status = GevEngine().GEVGetChannelParameter(camera, &stream->m_channel);
        if (status != GEV_STATUS_SUCCESS) {
            stream->m_errorEvent->AddError("Error GEVGetChannelParameter.", status);
            break;
        }
        *value = address == kRegPacketResendCount ? stream->m_channel.PacketResendCountMax
                 : address == kRegPacketTimeout   ? stream->m_channel.ReceivePollInterval
                                                  : stream->m_channel.ImageTimeout;
        break;
    }
    case kRegPacketSize: {
        // Asks the camera on each read, so a packet size changed there shows up without a refresh.
        const GEV_STATUS status = stream->ReadPacketPayload();
        if (status == GEV_STATUS_SUCCESS)
            *value = stream->m_packetPayload.load();
        else
            stream->m_errorEvent->AddError("Error GEVReadRegister at address 0x0d04.", status);
        break;
    }
    case kRegRingBufferCount: {
        uint16_t slots = 0;
        const GEV_STATUS status = GevEngine().GEVGetBufferCount(camera, &slots);
        if (status == GEV_STATUS_SUCCESS)
            *value = slots;
        else
            stream->m_errorEvent->AddError("Error GEVGetBufferCount.", status);
        break;
    }
    case kRegFramesToAcquire:
        *value = stream->m_framesToAcquire.load();
        break;
    case kRegUseUserBuffer:
        *value = stream->m_userBufferMode.load() ? 1 : 0;
        break;
    default:
        break;
    }
}

void CDataStream::OnRegisterWrite(uint64_t address, uint32_t* value, void* context)
{
    auto* stream = static_cast<CDataStream*>(context);
    const uint8_t camera = stream->m_camera.load();
    switch (address) {
    case kRegEnablePacketResend: {
        const GEV_STATUS status = GevEngine().GEVSetPacketResend(camera, static_cast<uint8_t>(*value));
        if (status != GEV_STATUS_SUCCESS)
            stream->m_errorEvent->AddError("Error GEVSetPacketResend.", status);
        break;
    }
    case kRegPacketResendCount:
    case kRegPacketTimeout:
    case kRegImageTimeout: {
        // The engine takes the structure as a whole. It is fetched first so that the two settings
        // not being written keep their current values, and the lock spans fetch and store so that
        // two concurrent writes cannot undo each other.
        std::lock_guard<std::mutex> lock(stream->m_channelMutex);
        GEV_STATUS status = GevEngine().GEVGetChannelParameter(camera, &stream->m_channel);
        if (status != GEV_STATUS_SUCCESS) {
            stream->m_errorEvent->AddError("Error GEVGetChannelParameter.", status);
            break;
        }
        if (address == kRegPacketResendCount)
            stream->m_channel.PacketResendCountMax = *value;
        else if (address == kRegPacketTimeout)
            stream->m_channel.ReceivePollInterval = *value;
        else
            stream->m_channel.ImageTimeout = *value;
        status = GevEngine().GEVSetChannelParameter(camera, &stream->m_channel);
        if (status != GEV_STATUS_SUCCESS)
            stream->m_errorEvent->AddError("Error GEVSetChannelParameter.", status);
        break;
    }
    // The write is only a trigger and its value is ignored. The search runs inside this call, so
    // the write returns when it is over.
    case kRegFindMaxPacketSize:
        stream->FindMaxPacketSize();
        break;
    case kRegRingBufferCount: {
        const GEV_STATUS status = GevEngine().GEVSetBufferCount(camera, static_cast<uint16_t>(*value));
        if (status != GEV_STATUS_SUCCESS)
            stream->m_errorEvent->AddError("Error GEVSetBufferCount.", status);
        break;
    }
    case kRegEnableFilterDriver:
        // Passed as a pointer because a failed opening changes the value to 0.
        stream->SwitchFilterDriver(value);
        break;
    case kRegFramesToAcquire:
        stream->m_framesToAcquire = *value;
        break;
    case kRegUseUserBuffer:
        // Any write switches to kernel buffers; nothing switches back (a running acquisition keeps its mode).
        stream->m_userBufferMode = false;
        break;
    case kRegSearchMinimum:
    case kRegSearchMaximum:
    case kRegSearchStep:
        *value &= 0xFFFF;
        break;
    // The two counts are taken one after the other, each under its own lock. The inner scope frees
    // the input lock before the output lock is taken, so this code holds only one at a time.
    case kRegRefresh: {
        {
            std::lock_guard<std::mutex> lock(stream->m_inputLock);
            stream->m_registerMap.SetValue(kRegAnnouncedCount, static_cast<uint32_t>(stream->m_announced.size()));
        }
        std::lock_guard<std::mutex> lock(stream->m_outputLock);
        stream->m_registerMap.SetValue(kRegAwaitDelivery, static_cast<uint32_t>(stream->m_DeliverBufferList.size()));
        break;
    }
    default:
        break;
    }
}

// Lets the engine search for the largest packet size between the limits in the search registers.
// The outcome shows in kRegPacketSize and m_packetPayload, and failures go to the error event, as
// there is no return value.
void CDataStream::FindMaxPacketSize()
{
    const uint8_t camera = m_camera.load();
    // The search fires test packets for a while; the camera must not drop the control channel meanwhile. The
    // timeout is raised only when the one in force is known, so that it can be put back afterwards: a raise that
    // could not be undone would stay on the camera for every later host.
    uint32_t heartbeat = 0;
    GEV_STATUS status = GevEngine().GEVGetHeartbeatRate(camera, &heartbeat);
    const bool restore = status == GEV_STATUS_SUCCESS;
    if (!restore) {
        m_errorEvent->AddError("Error GEVGetHeartbeatRate.", status);
    } else {
        // If raising the value fails, this is reported and the search still runs.
        status = GevEngine().GEVSetHeartbeatRate(camera, kHeartbeatDuringSearch);
        if (status != GEV_STATUS_SUCCESS)
            m_errorEvent->AddError("Error GEVSetHeartbeatRate.", status);
    }

    const auto minimum = static_cast<uint16_t>(m_registerMap.GetValue(kRegSearchMinimum));
    const auto maximum = static_cast<uint16_t>(m_registerMap.GetValue(kRegSearchMaximum));
    const auto step = static_cast<uint16_t>(m_registerMap.GetValue(kRegSearchStep));
    uint16_t found = 0;
    status = GevEngine().GEVTestFindMaxPacketSize(camera, &found, minimum, maximum, step);
    // The value found only tells whether there was a result. The register gets what the camera
    // holds after the search, less the headers, and the && chain reads it only when the search
    // succeeded.
    if (status == GEV_STATUS_SUCCESS && found != 0 && ReadPacketPayload() == GEV_STATUS_SUCCESS)
        m_registerMap.SetValue(kRegPacketSize, m_packetPayload.load());
    else
        m_errorEvent->AddError("Error GEVTestFindMaxPacketSize.", status);

    // Runs after a failed search as well. It is skipped only when the old value could not be read,
    // in which case nothing was raised.
    if (restore) {
        status = GevEngine().GEVSetHeartbeatRate(camera, heartbeat);
        if (status != GEV_STATUS_SUCCESS)
            m_errorEvent->AddError("Error GEVSetHeartbeatRate.", status);
    }
}

// A value of 1 opens the driver, any other value closes it. Every path sets a text for the version
// register and brings the process-wide flag up to date.
void CDataStream::SwitchFilterDriver(uint32_t* value)
{
    const uint8_t camera = m_camera.load();
    std::string text;
    if (*value == 1) {
        const GEV_STATUS status = GevEngine().GEVInitFilterDriver(camera);
        if (status == GEV_STATUS_SUCCESS) {
            qelplatform::OutputDebugString("Can open VykGEVFilter driver.");
            // Set before the version is asked for: the driver counts as enabled even if its
            // version cannot be read.
            g_filterDriverEnabled = true;
            uint8_t major = 0;
            uint8_t minor = 0;
            const GEV_STATUS versionStatus = GevEngine().GEVGetFilterDriverVersion(camera, &major, &minor);
            char version[64];
            // The second byte holds two numbers of four bits each: major 1 and minor 0x23 give
            // "V1.2.3".
            std::snprintf(version, sizeof version, "Use Filter Driver V%d.%d.%d", major, minor >> 4, minor & 0x0F);
            if (versionStatus == GEV_STATUS_SUCCESS) {
                text = version;
            } else {
                text = "Can't get VykGEVFilter driver version.";
                DebugOutput("%s", text.c_str());
                m_errorEvent->AddError(text, versionStatus);
            }
            DebugOutput("%s", version);
        } else {
            *value = 0;
            // The requested 1 has just been replaced by 0 through the pointer, so that the value
            // agrees with the flag cleared below.
            text = "Can't open VykGEVFilter driver.";
            DebugOutput("%s", text.c_str());
            g_filterDriverEnabled = false;
            m_errorEvent->AddError("Can't open t4rGEVFilter driver. Check if driver is installed or you don't have "
                                   "administrator privileges.",
                                   status);
        }
    } else {
        const GEV_STATUS status = GevEngine().GEVCloseFilterDriver(camera);
        if (status != GEV_STATUS_SUCCESS)
            m_errorEvent->AddError("Can't get VykGEVFilter driver.", status);
        // Cleared whatever the close returned, so FilterDriverEnabled answers false after a switch
        // off.
        g_filterDriverEnabled = false;
        text = "Filter driver not enabled.";
        DebugOutput("%s", text.c_str());
    }
    m_registerMap.SetString(kRegFilterDriverVersion, text);
}

// ---- port ----------------------------------------------------------------------------------------------------------

int64_t CDataStream::ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize)
{
    // Exactly *piSize bytes of the caller's buffer, also for accesses shorter than a register.
    return ReadLocalPort(m_registerMap, iAddress, pBuffer, piSize, true);
}

int64_t CDataStream::WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize)
{
    return WriteLocalPort(m_registerMap, iAddress, pBuffer, piSize, true);
}

uint32_t CDataStream::ReadRegister(uint64_t iAddress, uint32_t* piValue)
{
    return ReadLocalRegister(m_registerMap, iAddress, piValue);
}

void CDataStream::WriteRegister(uint64_t iAddress, uint32_t iValue)
{
    m_registerMap.WriteRegister(iAddress, iValue);
}

// The URL includes the size of the description as stored by InitRegisterMap and is built anew on
// each call.
std::string CDataStream::LocalUrl() const
{
    return FormatLocalUrl(kDataStreamDescription, m_xmlSize);
}

void CDataStream::GetPortURL(char* sURL, size_t* piSize)
{
    CopyPortUrl(LocalUrl(), sURL, piSize, PortUrlRefusal::InvalidParameter, "Rquired");
}

void CDataStream::GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    // The ID is passed with one extra zero character, so "Stream0" counts 8 characters instead of
    // 7. It is appended as a std::string of length 1 because the literal "\0" would be taken as an
    // empty text and add nothing.
    const PortIdentity port{m_id + std::string(1, '\0'), "TLDataStream", "StreamPort", ""};
    // A false answer is turned into an exception that names the command.
    if (!AnswerPortInfo(port, iInfoCmd, piType, pBuffer, piSize))
        throw invalid_parameter_exception(
            FormatString("Specified iCmd is invalid: iCmd = 0x%p.", (void*)static_cast<intptr_t>(iInfoCmd)));
}

void CDataStream::GetNumPortURLs(uint32_t* piNumURLs)
{
    AnswerOneUrl(piNumURLs);
}

void CDataStream::GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                 size_t* piSize)
{
    // Uses the same description and size as LocalUrl, so the single details agree with the whole
    // URL.
    AnswerLocalUrlInfo(kDataStreamDescription, m_xmlSize, iURLIndex, iInfoCmd, piType, pBuffer, piSize);
}

} // namespace GenTL

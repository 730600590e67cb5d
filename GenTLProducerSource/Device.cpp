/*
 * Serves a GenTL device from two sources: a local register map filled once during construction,
 * and the GigE Vision engine, addressed by the camera number. Traffic on the device's own port
 * goes through the map, whose callbacks fetch or send the heartbeat, time-out and retry values and
 * reload the stream names when the selector is touched. Engine failures there become entries in
 * the error event rather than exceptions. Open streams sit in one list under m_streamMutex; to
 * stop or close them the code first copies the list or moves the entry out, so those calls run
 * without the lock. Teardown goes from events to streams to camera.
 */
#include "Device.h"

#include "DataStream.h"
#include "DevicePort.h"
#include "DeviceTextLog.h"
#include "GenTLException.h"
#include "GevEngineLink.h"
#include "InfoCopy.h"
#include "ModuleDescriptions.h"
#include "PortInfo.h"
#include "LocalPort.h"
#include "ProducerDebug.h"
#include "ProducerText.h"

#include "gev/gev_logger.h"
#include "gev/gev_settings.h"
#include "gev/gev_trace.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace GenTL {

namespace {

// Offsets in the local map, not in the camera. The string registers are packed against their
// neighbours with the lengths given in InitRegisterMap: the vendor name at 0x200 takes 32 bytes
// and ends where the model name starts at 0x220, and the stream ID at 0x080 takes 128 and ends at
// 0x100. Lengthening one means moving what follows it.
enum : uint64_t {
    kRegStreamCount = 0x004,
    kRegStreamSelector = 0x008,
    kRegStreamID = 0x080,
    kRegDeviceID = 0x100,
    kRegVendorName = 0x200,
    kRegModelName = 0x220,
    kRegIPAddress = 0x240,
    kRegSubnetMask = 0x244,
    kRegGateway = 0x248,
    kRegMACAddress = 0x24C, // 64 bits, low half first
    kRegTLType = 0x280,
    kRegHeartbeatTimeout = 0x284,
    kRegAckTimeout = 0x288,
    kRegRetryCount = 0x28C,
    kRegDisplayName = 0x300,
    kRegStreamDisplayName = 0x400,
};

// The two bootstrap addresses belong to the camera's own register space and go through
// GEVReadRegister. They must not be mixed with the local offsets above, which cover some of the
// same low numbers.
constexpr uint32_t kBootstrapVersion = 0x0000;
constexpr uint32_t kBootstrapStreamChannels = 0x0904;
constexpr uint32_t kTLTypeGEV = 2;

// The MAC as a 48-bit number, first byte most significant.
uint64_t MacNumber(const CDeviceInfo& info)
{
    // Each step shifts the earlier bytes up by eight bits and puts the next one at the bottom, so
    // 00 11 22 33 44 55 becomes 0x001122334455 and the top 16 bits of the result stay zero.
    uint8_t mac[6];
    UnpackMacAddress(info.m_iDeviceMACAddress, mac);
    uint64_t value = 0;
    for (uint8_t byte : mac)
        value = (value << 8) | byte;
    return value;
}

// The address as "a_b_c_d", first octet first.
std::string UnderscoreAddress(uint32_t address)
{
    std::string text = DottedAddress(address);
    std::replace(text.begin(), text.end(), '.', '_');
    return text;
}

} // namespace

std::shared_ptr<CDeviceModule> CreateDeviceModule(const DeviceModuleParams& params)
{
    return CDevice::Create(params);
}

// Construction takes two steps because the port needs a shared_ptr to the device, and none exists
// until the constructor has returned. The constructor is protected, which rules out
// std::make_shared and explains the plain new.
std::shared_ptr<CDevice> CDevice::Create(const DeviceModuleParams& params)
{
    std::shared_ptr<CDevice> device(new CDevice(params));
    device->m_port->SetDevice(device);
    return device;
}

// A camera that fails to answer does not make construction fail: the engine errors met here and in
// InitRegisterMap are recorded and the device is still created, with zeros where a value could not
// be read.
CDevice::CDevice(const DeviceModuleParams& params) : CDeviceModule(params)
{
    // Comes first so that the log lines below already have their logger.
    CreateLogger();
    GEV_LOG(m_logger, GEV_LOG_INFO, "Begin");
    if (std::shared_ptr<CDeviceInfo> info = GetDeviceInfo())
        m_textLog = std::make_shared<CDeviceTextLog>(GetDeviceNumber(), info->m_iDeviceIPAddress);
    InitRegisterMap();
    m_port = std::make_shared<CDevicePort>();

    const uint8_t camera = GetDeviceNumber();
    // A camera without a message channel is still usable, so this result is logged and adds no
    // error entry.
    if (GevEngine().GEVSetMessageCallback(camera, msg_callback_func) == GEV_STATUS_NOT_SUPPORTED) {
        DebugOutput("[INFO] - Message channel not Supported\n");
        GEV_LOG(m_logger, GEV_LOG_ERROR, "Message channel not Supported\n");
    }
    uint32_t version = 0;
    // The call is made for its status; the version value itself is not kept. A failure shows up in
    // the error event under the address read.
    const GEV_STATUS status = GevEngine().GEVReadRegister(camera, kBootstrapVersion, 1, &version);
    if (status != GEV_STATUS_SUCCESS) {
        GetErrorEvent().AddError("Error GEVReadRegister address 0x0000.", status);
        GEV_LOG(m_logger, GEV_LOG_ERROR, "Error GEVReadRegister address 0x0000.");
    }
    GEV_LOG(m_logger, GEV_LOG_INFO, "End");
}

// By the time this runs no shared_ptr to the device is left, so shared_from_this and the weak
// references held by the port and the streams no longer yield it. Nothing called from here may
// depend on them.
CDevice::~CDevice()
{
    GEV_LOG(m_logger, GEV_LOG_INFO, "Begin");
    // The streams end their acquisition and close their stream channels while the camera is still open; the
    // camera itself closes in the base part.
    CloseEvents();
    // Called explicitly at this point because virtual calls made later from the base destructor no
    // longer reach this class's override.
    OnCameraClosing();
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        // Drops the device's references. A stream that a caller still holds lives on, already shut
        // down by the step above.
        m_streams.clear();
    }
    GEV_LOG(m_logger, GEV_LOG_INFO, "m_CurrentDevice: %d", GetDeviceNumber());
    GEV_LOG(m_logger, GEV_LOG_INFO, "End");
}

void CDevice::CreateLogger()
{
    // Leaving here keeps m_logger null, which is the normal state for a log level below 10 or a
    // missing log folder.
    if (GetCtiShowLogLevel() < 10 || !GEVLogFolderExists())
        return;
    const int maxSize = GEVReadDriverSetting("LogFileMaxSize", 10485760, false);
    const int maxCounts = GEVReadDriverSetting("LogFileMaxCounts", 20, false);
    const int asyncMode = GEVReadDriverSetting("AsyncMode", 1, false);
    const int level = GEVReadDriverSetting("LogLevel", 2, false);
    const int flushLevel = GEVReadDriverSetting("FlushLevel", 1, false);
    const int queueSize = GEVReadDriverSetting("thread_pool_queue_size", 8192, false);
    const int threads = GEVReadDriverSetting("thread_pool_threads", 1, false);
    const int fileSink = GEVReadDriverSetting("enable_file_sink", 1, false);
    const int debugSink = GEVReadDriverSetting("enable_debug_sink", 0, false);

    // Without device information the serial is empty and the address is 0, so the names below can
    // still be built.
    std::shared_ptr<CDeviceInfo> info = GetDeviceInfo();
    const std::string serial = info ? info->m_strDeviceSerialNumber : std::string();
    const std::string address = UnderscoreAddress(info ? info->m_iDeviceIPAddress : 0);
    char directory[512];
    // Serial and address together give each camera its own directory. snprintf cuts an overlong
    // result to the buffer, so a long serial shortens the path instead of overrunning it; the same
    // holds for the 100-byte name.
    std::snprintf(directory, sizeof directory, "%s/cti_sn_%s&ip_%s_log", GEV_LOG_DIR_GEVCTI, serial.c_str(),
                  address.c_str());
    char name[100];
    std::snprintf(name, sizeof name, "sn(%s)_ip(%s)", serial.c_str(), address.c_str());
    m_logger = CreateAsyncLogger(name, directory, maxSize, maxCounts, asyncMode, queueSize, threads, fileSink != 0,
                                 debugSink != 0, "Cti--->");
    SetLoggerLevel(m_logger, level);
    SetLoggerFlushLevel(m_logger, flushLevel);
}

// ---- local register map ---------------------------------------------------------------------------------------

void CDevice::InitRegisterMap()
{
    const uint8_t camera = GetDeviceNumber();
    const std::shared_ptr<CDeviceInfo> info = GetDeviceInfo();
    // Stands in when there is no device information, so that the registers exist at their offsets
    // in either case and hold the defaults of an empty CDeviceInfo.
    const CDeviceInfo empty;
    const CDeviceInfo& device = info ? *info : empty;

    m_registerMap.AddStringRegister(kRegDeviceID, REGISTER_ACCESS_RO, device.m_strDeviceIDPrefix.c_str(), 256);
    m_registerMap.AddStringRegister(kRegVendorName, REGISTER_ACCESS_RO, device.m_strDeviceVendorName.c_str(), 32);
    m_registerMap.AddStringRegister(kRegModelName, REGISTER_ACCESS_RO, device.m_strDeviceModelName.c_str(), 32);
    // The three addresses are turned from network to host order, which makes the register hold the
    // numeric value: the bytes 01 02 03 04 in memory give 0x01020304 whatever the byte order of
    // the host.
    m_registerMap.AddRegister(kRegIPAddress, REGISTER_ACCESS_RO, ntohl(device.m_iDeviceIPAddress));
    m_registerMap.AddRegister(kRegSubnetMask, REGISTER_ACCESS_RO, ntohl(device.m_iDeviceSubnetMask));
    m_registerMap.AddRegister(kRegGateway, REGISTER_ACCESS_RO, ntohl(device.m_iDeviceGateway));
    // For the MAC 00 11 22 33 44 55 the half at 0x24C is 0x22334455 and the half at 0x250 is
    // 0x00000011.
    m_registerMap.AddRegister64(kRegMACAddress, REGISTER_ACCESS_RO, MacNumber(device), 0, true);
    m_registerMap.AddStringRegister(kRegDisplayName, REGISTER_ACCESS_RO, device.GetDisplayName().c_str(), 256);
    m_registerMap.AddRegister(kRegTLType, REGISTER_ACCESS_RO, kTLTypeGEV);
    // Starting value before a stream is opened; OpenDataStream replaces it with the length of the
    // list of open streams.
    m_registerMap.AddRegister(kRegStreamCount, REGISTER_ACCESS_RO, 1);
    // The writable registers carry the two callbacks, with this as their context. The raw pointer
    // holds because the map is a member of the device and is destroyed with it.
    m_registerMap.AddRegister(kRegStreamSelector, REGISTER_ACCESS_RW, 0, 0, OnRegisterWrite, this, OnRegisterRead);
    m_registerMap.AddStringRegister(kRegStreamID, REGISTER_ACCESS_RO, "DS0", 128);
    m_registerMap.AddStringRegister(kRegStreamDisplayName, REGISTER_ACCESS_RO, "Stream DS0", 256);

    // The register is created even if the engine call fails, then with 0. A later successful read
    // replaces that through OnRegisterRead.
    uint32_t heartbeat = 0;
    GEV_STATUS status = GevEngine().GEVGetHeartbeatRate(camera, &heartbeat);
    if (status != GEV_STATUS_SUCCESS) {
        GetErrorEvent().AddError("Error GEVGetHeartbeatRate.", status);
        heartbeat = 0;
    }
    m_registerMap.AddRegister(kRegHeartbeatTimeout, REGISTER_ACCESS_RW, heartbeat, 0, OnRegisterWrite, this,
                              OnRegisterRead);

    // Acknowledge time-out and retry count come from one parameter block, so a single failed call
    // leaves both registers at 0.
    GEVChannelParameter channel{};
    status = GevEngine().GEVGetChannelParameter(camera, &channel);
    if (status != GEV_STATUS_SUCCESS) {
        GetErrorEvent().AddError("Error GEVGetChannelParameter.", status);
        channel = GEVChannelParameter{};
    }
    m_registerMap.AddRegister(kRegAckTimeout, REGISTER_ACCESS_RW, channel.AckTimeout, 0, OnRegisterWrite, this,
                              OnRegisterRead);
    m_registerMap.AddRegister(kRegRetryCount, REGISTER_ACCESS_RW, channel.RegRetryCount & 0xFF, 0, OnRegisterWrite,
                              this, OnRegisterRead);

    // The size returned here goes into the local URL and the URL information, so it has to be set
    // before either is asked for; running inside the constructor ensures that.
    m_xmlSize = AddModuleDescription(m_registerMap, kDeviceDescription);
}

// Copies the ID and display name of the open stream at this index into the map. An index past the
// list leaves the previous texts in place. It locks m_streamMutex, which is not recursive, so it
// must not be reached by code that already holds that mutex.
void CDevice::RefreshStreamRegisters(uint32_t index)
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    if (index >= m_streams.size() || !m_streams[index])
        return;
    m_registerMap.SetString(kRegStreamID, m_streams[index]->GetID());
    m_registerMap.SetString(kRegStreamDisplayName, m_streams[index]->GetDisplayName());
}

// Brings a register up to date when it is read, by overwriting *value. If the engine call fails,
// *value keeps what it held and the error event gets an entry, so the reader sees the last known
// number. Registers without a case here are left untouched.
void CDevice::OnRegisterRead(uint64_t address, uint32_t* value, void* context)
{
    // The cast is valid because InitRegisterMap passed a CDevice pointer as context. A base class
    // pointer passed as void* could carry a different address and would break it.
    auto* device = static_cast<CDevice*>(context);
    const uint8_t camera = device->GetDeviceNumber();
    switch (address) {
    case kRegStreamSelector:
        // Here *value is the index itself, so reading the selector also reloads the names of the
        // selected stream, which may have changed since the index was written.
        device->RefreshStreamRegisters(*value);
        break;
    case kRegHeartbeatTimeout: {
        uint32_t timeout = 0;
        const GEV_STATUS status = GevEngine().GEVGetHeartbeatRate(camera, &timeout);
        if (status == GEV_STATUS_SUCCESS)
            *value = timeout;
        else
            device->GetErrorEvent().AddError("Error GEVGetHeartbeatRate.", status);
        break;
    }
    case kRegAckTimeout:
    case kRegRetryCount: {
        GEVChannelParameter channel{};
        const GEV_STATUS status = GevEngine().GEVGetChannelParameter(camera, &channel);
        if (status != GEV_STATUS_SUCCESS)
            device->GetErrorEvent().AddError("Error GEVGetChannelParameter.", status);
        else
            *value = address == kRegAckTimeout ? channel.AckTimeout : (channel.RegRetryCount & 0xFF);
        break;
    }
    default:
        break;
    }
}

// Passes a written value on to the engine. A refusal is reported through the error event and not
// to the writer, because the callback returns nothing.
void CDevice::OnRegisterWrite(uint64_t address, uint32_t* value, void* context)
{
    auto* device = static_cast<CDevice*>(context);
    const uint8_t camera = device->GetDeviceNumber();
    switch (address) {
    case kRegStreamSelector:
        device->RefreshStreamRegisters(*value);
        break;
    case kRegHeartbeatTimeout: {
        // The engine's own figure is not read back here; the next read of the register fetches it.
        const GEV_STATUS status = GevEngine().GEVSetHeartbeatRate(camera, *value);
        if (status != GEV_STATUS_SUCCESS)
            device->GetErrorEvent().AddError("Error GEVSetHeartbeatRate.", status);
        break;
    }
    case kRegAckTimeout:
    // The engine takes the whole parameter block, so the current one is fetched, one field is
    // changed and the block is sent back. Sending a fresh block would overwrite the other channel
    // settings with zeros.
    case kRegRetryCount: {
        GEVChannelParameter channel{};
        GEV_STATUS status = GevEngine().GEVGetChannelParameter(camera, &channel);
        if (status != GEV_STATUS_SUCCESS) {
            device->GetErrorEvent().AddError("Error GEVGetChannelParameter.", status);
            // Ends the case before the set call, since the block may not hold the camera's real
            // settings.
            break;
        }
        // The retry count keeps its low eight bits, as on the read side: writing 0x103 sets 3
        // retries.
        if (address == kRegAckTimeout)
            channel.AckTimeout = *value;
        else
            channel.RegRetryCount = *value & 0xFF;
        status = GevEngine().GEVSetChannelParameter(camera, &channel);
        if (status != GEV_STATUS_SUCCESS)
            device->GetErrorEvent().AddError("Error GEVSetChannelParameter.", status);
        break;
    }
    default:
        break;
    }
}

// ---- port --------------------------------------------------------------------------------------------------------

int64_t CDevice::ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize)
{
    return ReadLocalPort(m_registerMap, iAddress, pBuffer, piSize, false);
}

int64_t CDevice::WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize)
{
    return WriteLocalPort(m_registerMap, iAddress, pBuffer, piSize, false);
}

uint32_t CDevice::ReadRegister(uint64_t iAddress, uint32_t* piValue)
{
    return ReadLocalRegister(m_registerMap, iAddress, piValue);
}

void CDevice::WriteRegister(uint64_t iAddress, uint32_t iValue)
{
    m_registerMap.WriteRegister(iAddress, iValue);
}

std::string CDevice::LocalUrl() const
{
    // GetPortURLInfo answers from the same description and m_xmlSize, which keeps the URL and its
    // separate details in agreement.
    return FormatLocalUrl(kDeviceDescription, m_xmlSize);
}

void CDevice::GetPortURL(char* sURL, size_t* piSize)
{
    CopyPortUrl(LocalUrl(), sURL, piSize, PortUrlRefusal::InfoCopy);
}

void CDevice::GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    // The shared_ptr keeps the information alive while the identity is built. Without it the port
    // ID is the bare prefix "TLDEV::".
    std::shared_ptr<CDeviceInfo> info = GetDeviceInfo();
    const PortIdentity port{"TLDEV::" + (info ? info->GetID() : std::string()), "TLDevice", "DevicePort", ""};
    if (!AnswerPortInfo(port, iInfoCmd, piType, pBuffer, piSize))
        throw invalid_parameter_exception(
            FormatString("Specified iCmd is invalid: iCmd = 0x%p.", (void*)static_cast<intptr_t>(iInfoCmd)));
}

void CDevice::GetNumPortURLs(uint32_t* piNumURLs)
{
    AnswerOneUrl(piNumURLs);
}

void CDevice::GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                             size_t* piSize)
{
    AnswerLocalUrlInfo(kDeviceDescription, m_xmlSize, iURLIndex, iInfoCmd, piType, pBuffer, piSize);
}

// ---- events ------------------------------------------------------------------------------------------------------

void CDevice::RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE* phEvent)
{
    m_registeredEventType = static_cast<uint32_t>(iEventID);
    if (!phEvent)
        throw invalid_parameter_exception(
            FormatString("Specified phEvent is invalid: phEvent = 0x%p.", (void*)phEvent));
    // The event is registered before its handle is given out. The handle is an untyped pointer, so
    // the object is first cast to CEventObj*: code that turns the handle back must use that same
    // type, as a derived class may place its base at another address.
    switch (iEventID) {
    case EVENT_ERROR:
        GetErrorEvent().Register();
        *phEvent = static_cast<CEventObj*>(&GetErrorEvent());
        break;
    case EVENT_REMOTE_DEVICE:
        GetRemoteDeviceEvent().Register();
        *phEvent = static_cast<CEventObj*>(&GetRemoteDeviceEvent());
        break;
    default:
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
    }
}

void CDevice::UnregisterEvent(EVENT_TYPE iEventID)
{
    switch (iEventID) {
    case EVENT_ERROR:
        GetErrorEvent().Unregister();
        break;
    case EVENT_REMOTE_DEVICE:
        GetRemoteDeviceEvent().Unregister();
        break;
    default:
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
    }
}

void CDevice::CloseEvents()
{
    // The device's own events go first, then those of the streams.
    CDeviceModule::CloseEvents();
    // The streams are called on a copy of the list, after the lock is released. A stream that
    // closes calls RemoveDataStream, which takes the same mutex and would block if it were still
    // held here. The copied references also keep the streams alive during the loop.
    std::vector<std::shared_ptr<CDataStream>> streams;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        streams = m_streams;
    }
    for (const auto& stream : streams)
        stream->CloseEvents();
}

void CDevice::OnCameraClosing()
{
    // Works on a copy for the same reason as CloseEvents. The list itself is left as it is; the
    // destructor clears it afterwards.
    std::vector<std::shared_ptr<CDataStream>> streams;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        streams = m_streams;
    }
    for (const auto& stream : streams)
        stream->Shutdown();
}

// ---- streams -----------------------------------------------------------------------------------------------------

uint32_t CDevice::GetNumDataStreams(bool* ok)
{
    uint32_t count = 0;
    // Asks the camera how many channels it has, which is a different figure from kRegStreamCount,
    // where the streams currently open are counted.
    const GEV_STATUS status = GevEngine().GEVReadRegister(GetDeviceNumber(), kBootstrapStreamChannels, 1, &count);
    if (ok)
        *ok = status == GEV_STATUS_SUCCESS;
    if (status != GEV_STATUS_SUCCESS) {
        GetErrorEvent().AddError("Error GEVReadRegister address 0x0904.", status);
        return m_streamCount;
    }
    // Remembered for later failures: if one call reads 2 and the next one fails, the next one also
    // returns 2, with *ok false.
    m_streamCount = count;
    return count;
}

void CDevice::GetDataStreamID(uint32_t index, char* sDataStreamID, size_t* piSize)
{
    if (index != 0)
        throw invalid_index_exception(FormatString("Invalid data stream index %d.", static_cast<int>(index)));
    const std::string id = "DS" + std::to_string(index);
    // The size must leave room for the terminating zero. For "DS0", three characters long, a size
    // of 3 is refused and 4 passes. A null or zero size skips this test and is left to
    // SetInfoString.
    if (piSize && *piSize != 0 && *piSize <= id.size())
        throw buffer_too_small_exception(FormatString("Prepared buffer is too small. Required: %d. Prepared: %d.",
                                                      static_cast<int>(id.size()), static_cast<int>(*piSize)));
    SetInfoString(sDataStreamID, piSize, nullptr, id);
}

std::shared_ptr<CDataStream> CDevice::OpenDataStream(const char* streamID)
{
    if (!streamID)
        throw invalid_parameter_exception(
            FormatString("Specified pDataStreamID is invalid: pDataStreamID = 0x%p.", (void*)streamID));
    // Held from the duplicate test to the insertion, so two threads opening the same ID cannot
    // both pass the test. It also covers CDataStream::Create, which therefore must not call device
    // methods that lock this mutex.
    std::lock_guard<std::mutex> lock(m_streamMutex);
    for (const auto& stream : m_streams) {
        // Compares the text, not the pointers, so a second copy of the same ID is recognised.
        if (stream->GetID() == streamID)
            throw resource_in_use_exception(FormatString("Data stream already open"));
    }
    // shared_from_this needs a device owned by a shared_ptr, which CDevice::Create provides. If
    // creating the stream throws, neither the list nor the registers have changed.
    std::shared_ptr<CDataStream> stream = CDataStream::Create(streamID, shared_from_this());
    m_streams.push_back(stream);
    const auto count = static_cast<uint32_t>(m_streams.size());
    // The newest stream becomes the selected one: the first opened gives count 1 and selector 0,
    // the second gives 2 and 1. Its texts are written directly because RefreshStreamRegisters
    // would lock the mutex already held here.
    m_registerMap.SetValue(kRegStreamCount, count);
    m_registerMap.SetValue(kRegStreamSelector, count - 1);
    m_registerMap.SetString(kRegStreamID, stream->GetID());
    m_registerMap.SetString(kRegStreamDisplayName, stream->GetDisplayName());
    return stream;
}

std::shared_ptr<CDataStream> CDevice::GetDataStream(uint32_t index)
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    // The shared_ptr is copied under the lock, so the stream stays valid for the caller even if it
    // is removed from the list right afterwards.
    return index < m_streams.size() ? m_streams[index] : nullptr;
}

size_t CDevice::GetNumOpenDataStreams()
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    return m_streams.size();
}

void CDevice::RemoveDataStream(uint32_t index)
{
    // Declared outside the locked block so that the stream outlives it and is stopped without the
    // mutex held.
    std::shared_ptr<CDataStream> removed;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        if (index >= m_streams.size())
            throw invalid_parameter_exception(
                FormatString("Specified iIndex is invalid: iIndex = 0x%p.", (void*)static_cast<uintptr_t>(index)));
        removed = std::move(m_streams[index]);
        // Later streams move down one place: after index 0 is removed, the stream at 1 is found at
        // 0. An index is therefore good only until the next removal.
        m_streams.erase(m_streams.begin() + index);
    }
    if (removed) {
        // The stream has already left the list, so an error while stopping must not escape and
        // make the removal look failed.
        try {
            removed->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
        } catch (...) {
        }
    }
    // The last reference may go here, outside the list's lock.
}

// ---- information ---------------------------------------------------------------------------------------------------

void CDevice::GetInfo(DEVICE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    // The shared_ptr must stay in scope as long as the reference below is used. With no
    // information, the empty object supplies the texts, so the string queries still get an answer.
    const std::shared_ptr<CDeviceInfo> info = GetDeviceInfo();
    const CDeviceInfo empty;
    const CDeviceInfo& device = info ? *info : empty;
    switch (iInfoCmd) {
    case DEVICE_INFO_ID:
        SetInfoString(pBuffer, piSize, piType, device.GetID());
        break;
    case DEVICE_INFO_VENDOR:
        SetInfoString(pBuffer, piSize, piType, device.m_strDeviceVendorName);
        break;
    case DEVICE_INFO_MODEL:
        SetInfoString(pBuffer, piSize, piType, device.m_strDeviceModelName);
        break;
    case DEVICE_INFO_TLTYPE:
        SetInfoString(pBuffer, piSize, piType, GetTLType());
        break;
    case DEVICE_INFO_DISPLAYNAME:
        SetInfoString(pBuffer, piSize, piType, device.GetDisplayName());
        break;
    case DEVICE_INFO_ACCESS_STATUS:
        SetInfoInt32(pBuffer, piSize, piType, GetAccessFlags());
        break;
    // An identifier from the custom range that GenTL reserves for producers. It returns the
    // connection status; the stream state is fetched because the engine call delivers both, and is
    // dropped. Unlike the register callbacks, a failure here throws, so the caller gets no stale
    // value.
    case DEVICE_INFO_CUSTOM_ID + 2: {
        uint8_t connectStatus = 0;
        uint8_t streamState = 0;
        const GEV_STATUS status = GevEngine().GEVGetConnectStatus(GetDeviceNumber(), &connectStatus, &streamState);
        if (status != GEV_STATUS_SUCCESS)
            throw not_available_exception(
                FormatString("Unable to read the connection status. Error %04X", static_cast<unsigned>(status)));
        SetInfoInt32(pBuffer, piSize, piType, connectStatus);
        break;
    }
    default:
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iInfoCmd)));
    }
}

void CDevice::WriteLog(const char* format, ...)
{
    // The text log is created in the constructor and only if there is device information. The test
    // comes before va_start, so the early return leaves no argument list open.
    if (!m_textLog)
        return;
    va_list args;
    va_start(args, format);
    m_textLog->WriteLogV(format, args);
    va_end(args);
}

CDevice* CDevice::FindDevice(ICommonBase* module)
{
    // The cast looks at the object's run-time type, so a non-null pointer has to refer to a module
    // that still exists.
    return dynamic_cast<CDevice*>(module);
}

} // namespace GenTL

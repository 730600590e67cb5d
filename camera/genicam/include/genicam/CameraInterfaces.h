#pragma once

// The faces of the GenTL consumer that the camera SDK sees: discovered-camera information, the camera, its
// images and their chunks, node-map sources, and the two sink interfaces the SDK implements. Every operation
// sits in a fixed virtual slot; callers and implementations are built against this one header, so the slot
// order below is part of the interface and must not change.

#include <genapi/GenApi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace VYKGENICAM {

// Transport-layer type bits of a producer or camera.
enum TLTypeBits : int32_t {
    TLType_GEV = 0x1,
    TLType_U3V = 0x2,
    TLType_CL = 0x4,
    TLType_CXP = 0x8,
    TLType_IIDC = 0x10,
    TLType_UVC = 0x20,
    TLType_CLHS = 0x40,
    TLType_Ethernet = 0x80,
    TLType_PCI = 0x100,
    TLType_All = 0x1ff,
    // A Camera Link camera reached through its serial port only, without a frame grabber.
    TLType_CLCamOnly = 0x8000,
};

// Extended-information keys of ICameraInfo::GetExtInfo.
enum CameraInfoKey : int32_t {
    InfoKey_CameraIp = 1,
    InfoKey_CameraMac = 2,
    InfoKey_CameraSubnetMask = 3,
    InfoKey_CameraGateway = 4,
    InfoKey_AdapterName = 5,
    InfoKey_AdapterIp = 6,
    InfoKey_AdapterSubnetMask = 7,
    InfoKey_U3VGuid = 8,
    InfoKey_U3VSpeedSupport = 9,
    InfoKey_U3VInfo1101 = 10,
    InfoKey_U3VInfo1100 = 11,
    InfoKey_CLInfo1201 = 21,
    InfoKey_CLSerialPresent = 22,
    InfoKey_CLManufacturer = 23,
    InfoKey_CLFamily = 24,
    InfoKey_CLModel = 25,
    InfoKey_CLVersion = 26,
    InfoKey_CLSerialNumber = 27,
    InfoKey_CLProtocolDeviceId = 28,
    InfoKey_CLPortId = 29,
    InfoKey_CLBaudRate = 30,
    InfoKey_CLInfo1231 = 31,
    InfoKey_CXPDisplayName = 40,
};

// Grab strategies of ICamera::StartGrab.
enum GrabStrategy : int32_t {
    GrabStrategy_OneByOne = 0, // each delivered buffer in turn
    GrabStrategy_Latest = 1,   // only the newest buffer is held
    GrabStrategy_Upcoming = 2, // the held buffer is dropped and the next one awaited
};

// Modules of ICamera::RegisterEvent.
enum EventModule : uint32_t {
    EventModule_LocalDevice = 1,
    EventModule_RemoteDevice = 2,
    EventModule_DataStream = 3,
};

// The only status code IEvent::OnEvent receives: the camera was lost (both arguments 0).
constexpr int32_t CameraEvent_Lost = 1001;

// Network transfer statistics of a GigE Vision camera since its acquisition start (all zero elsewhere).
struct NetTransInfo {
    uint64_t bytesDelivered;
    uint32_t incompleteFrames;
    uint64_t completeFrames;
    uint64_t missingPackets;
    uint64_t resendRequests;
    uint64_t resentPackets;
};
static_assert(sizeof(NetTransInfo) == 48, "NetTransInfo layout");

// One device event as INotify::OnNotify receives it (followed by one zero byte). Fields the event data does not
// supply are 0; values keep the byte order of the event data.
struct DeviceEventRecord {
    uint16_t eventId; // GigE Vision: event data bytes 10-11; other transports: bytes 14-15
    uint16_t field2;  // bytes 12-13 (GigE Vision)
    uint16_t field4;  // bytes 14-15 (GigE Vision)
    uint8_t reserved[2];
    uint32_t field8;  // bytes 16-19 (GigE Vision 2.x)
    uint32_t field12; // bytes 20-23 (GigE Vision 2.x)
    uint32_t field16; // GigE Vision 2.x: bytes 24-27; 1.x and other transports: bytes 16-19
    uint32_t field20; // GigE Vision 2.x: bytes 28-31; 1.x: bytes 20-23
};
static_assert(sizeof(DeviceEventRecord) == 24, "DeviceEventRecord layout");

// What discovery learned about one device. Reference counted: every list handed out carries one reference per
// entry, given back with Release. Texts stay valid while the caller holds its reference; they are never null.
class ICameraInfo {
public:
    virtual int32_t GetTLType() = 0;
    // The GenTL DEVICE_ACCESS_STATUS of the device (the producer's custom 1000 reported as 3, no access).
    virtual int32_t GetAccessStatus() = 0;
    virtual const char* GetDeviceIdentifier() = 0;
    virtual const char* GetSerialNumber() = 0;
    virtual const char* GetVendorName() = 0;
    virtual const char* GetModelName() = 0;
    virtual const char* GetDisplayName() = 0;
    virtual const char* GetUserDefinedName() = 0;
    virtual const char* GetDeviceVersion() = 0;
    virtual uint64_t GetTimestampFrequency() = 0;
    // The text stored under the key (CameraInfoKey), or null when the key was never set.
    virtual const char* GetExtInfo(int32_t key) = 0;
    virtual void Release() = 0;

protected:
    ~ICameraInfo() = default;
};

// A GenICam node-map source: one GenTL module's description and node map.
class IXml {
public:
    virtual std::string GetFileName() = 0; // stem of the description's file name
    virtual std::string GetFileType() = 0; // its extension, upper case ("XML", "ZIP")
    virtual std::string GetXml() = 0;      // the description as read (zipped bytes for "ZIP")
    // Null when no description could be loaded.
    virtual GenApi::INodeMap* GetNodeMap() = 0;

protected:
    ~IXml() = default;
};

// One chunk of a grabbed buffer; its data points into the buffer and is valid as long as the image is.
class IChunk {
public:
    virtual uint64_t GetId() = 0;
    virtual void* GetData() = 0;
    virtual uint64_t GetLength() = 0;

protected:
    ~IChunk() = default;
};

// One grabbed buffer. Values are read from the producer when the image is made. The image, and every address it
// reports, stays valid until Release, also after the acquisition that produced it has stopped.
class IImage {
public:
    virtual bool IsComplete() = 0;
    virtual uint32_t GetPayloadType() = 0;
    virtual void* GetBase() = 0;
    virtual uint64_t GetBufferSize() = 0;
    virtual bool IsImagePresent() = 0;
    virtual uint64_t GetFrameId() = 0;
    virtual uint64_t GetImageOffset() = 0; // 0 when the buffer holds chunk data
    virtual uint64_t GetWidth() = 0;
    virtual uint64_t GetHeight() = 0;
    virtual uint64_t GetPixelFormat() = 0; // PFNC code
    virtual uint64_t GetOffsetX() = 0;
    virtual uint64_t GetOffsetY() = 0;
    virtual uint64_t GetPaddingX() = 0;
    virtual uint64_t GetPaddingY() = 0;
    // A copy of the image's chunk list; the chunks stay owned by the image.
    virtual std::vector<IChunk*> GetChunkList() = 0;
    virtual uint64_t GetTimestamp() = 0;
    virtual uint64_t GetMissingPackets() = 0;
    virtual uint64_t GetResendRequests() = 0;
    virtual uint64_t GetResendReceived() = 0;
    virtual uint64_t GetDisplayBits() = 0;     // bits per channel of the display data (8)
    virtual uint64_t GetDisplayChannels() = 0; // 1 mono, 3 colour (BGR)
    virtual uint64_t GetDisplayLineSize() = 0;
    // The pixels converted for display, or null (incomplete frame, unsupported format, or a frame whose layout
    // does not fit the bytes received). Valid until the next display conversion of the same camera.
    virtual void* GetDisplayData() = 0;
    virtual void SetUserData(void* userData) = 0;
    virtual void* GetUserData() = 0;
    // Destroys the image; its buffer goes back to the stream while the camera still grabs.
    virtual void Release() = 0;
    // The bytes of the buffer that the frame filled (BUFFER_INFO_SIZE_FILLED, at most the buffer's size): the
    // image's extent from its offset is checked against these before its pixels are read.
    virtual uint64_t GetSizeFilled() = 0;

protected:
    ~IImage() = default;
};

// Receiver of a camera's status notifications (implemented by the SDK).
class IEvent {
public:
    virtual void OnEvent(int32_t code, uint64_t arg1, uint64_t arg2) = 0;

protected:
    ~IEvent() = default;
};

// Receiver of a camera's device events (implemented by the SDK). The record is a DeviceEventRecord, readable
// during the call only.
class INotify {
public:
    virtual void OnNotify(const void* record) = 0;

protected:
    ~INotify() = default;
};

// One camera. Results are 0 or small negative codes per operation.
class ICamera {
public:
    // Access mode: 0 control, 1 exclusive, 2 read-only (any other value opens exclusive).
    virtual int32_t Open(int32_t accessMode) = 0;
    virtual int32_t Close() = 0;
    virtual bool IsOpen() = 0;
    virtual bool IsConnected() = 0;
    // 0 lets the producer decide; takes effect at the next StartGrab.
    virtual void SetBufferCount(uint64_t count) = 0;
    virtual uint64_t GetBufferCount() = 0;
    // strategy: GrabStrategy; frames: number to acquire, all ones for no limit.
    virtual int32_t StartGrab(int32_t strategy, uint64_t frames) = 0;
    virtual int32_t StopGrab() = 0;
    virtual bool IsGrabbing() = 0;
    // The caller releases any image it gets, whatever the result (an incomplete frame comes back with -23).
    virtual int32_t GetImage(IImage** image, uint64_t timeoutMs) = 0;
    virtual void ClearBuffers() = 0;
    // The information the camera was made from (no reference is added for the caller).
    virtual ICameraInfo* GetCameraInfo() = 0;
    virtual IXml* GetTLXml() = 0;
    virtual IXml* GetIFXml() = 0;
    virtual IXml* GetCardXml() = 0;
    virtual IXml* GetCameraXml() = 0;
    virtual IXml* GetDSXml() = 0;
    virtual NetTransInfo GetNetTransInfo() = 0;
    virtual bool CL_IsCamOpen() = 0;
    virtual int32_t CL_OpenCam(const char* deviceId, const char* portId) = 0;
    // module: EventModule; eventType: GenTL EVENT_TYPE; a null sink removes the registration.
    virtual int32_t RegisterEvent(uint32_t module, uint32_t eventType, INotify* sink) = 0;
    // Replaces the status sink (null clears it); returns once no notification to the old sink is in flight.
    virtual void SetEventSink(IEvent* sink) = 0;
    // Gives back the caller's reference; the last one destroys the camera.
    virtual void Release() = 0;

protected:
    ~ICamera() = default;
};

} // namespace VYKGENICAM

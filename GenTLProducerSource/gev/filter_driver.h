#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The packet filter driver as the engine reaches it: a device that is opened, sent requests (a code with an
// input and an output record) and read from (frame pulls). The engine talks to a backend behind this interface.
// The process starts with the packet ring driver (packet_ring_driver.h), which serves the requests over a packet
// socket ring where the process may open packet sockets and the setting allows it; elsewhere its open fails as
// for a driver that is not installed, and cameras stream through the engine's own socket. Tests install a
// backend that records the requests and serves pulls, or the "absent" one.

// Request codes (METHOD_BUFFERED, device type 0x12, read and write access).
enum : uint32_t {
    FILTER_IOCTL_BIND_ADAPTER = 0x12C808,
    IOCTL_CMD_START_GRAB = 0x12C814,
    FILTER_IOCTL_STOP_GRAB = 0x12C818,
    FILTER_IOCTL_PACKET_RESEND = 0x12C81C,
    FILTER_IOCTL_VERSION = 0x12C824,
    FILTER_IOCTL_IMAGE_HEADER = 0x12C828,
    FILTER_IOCTL_STATISTICS = 0x12C82C,
    FILTER_IOCTL_SLOT_COUNT = 0x12C830,
    FILTER_IOCTL_OUT_OF_ORDER = 0x12C834,
    IOCTL_CMD_SET_RING_BUFFER = 0x12C83C,
    FILTER_IOCTL_RELEASE_RING = 0x12C840,
    FILTER_IOCTL_QUEUE_SLOT = 0x12C844,
    IOCTL_CMD_CHECKDATATHREAD = 0x12C84C,
    FILTER_IOCTL_RESEND_INTERVAL = 0x12C850,
    FILTER_IOCTL_TRIGGER_SELECTOR = 0x12C854,
    FILTER_IOCTL_FRAME_PERIOD = 0x12C858,
    FILTER_IOCTL_EXPOSURE_TIME = 0x12C85C,
    FILTER_IOCTL_PACKET_DELAY = 0x12C860,
    FILTER_IOCTL_SCAN_TYPE = 0x12C880,
    IOCTL_CMD_SETSHOWLOGLEVEL = 0x12C884,
    FILTER_IOCTL_LOSS_SIMULATION = 0x12C888,
    FILTER_IOCTL_REV_SP_DATA = 0x12C88C,
};

// System error codes the driver reports (the values of the platform the driver was made for).
enum : uint32_t {
    FILTER_ERROR_INVALID_FUNCTION = 1,
    FILTER_ERROR_FILE_NOT_FOUND = 2,
    FILTER_ERROR_ACCESS_DENIED = 5,
    FILTER_ERROR_INVALID_HANDLE = 6,
    FILTER_ERROR_NOT_ENOUGH_MEMORY = 8,
    FILTER_ERROR_NOT_READY = 21,
    FILTER_ERROR_GEN_FAILURE = 31,
    FILTER_ERROR_INVALID_PARAMETER = 87,
    FILTER_ERROR_SEM_TIMEOUT = 121,
    FILTER_ERROR_INSUFFICIENT_BUFFER = 122,
    FILTER_ERROR_BUSY = 170,
};

constexpr uint32_t FILTER_DRIVER_VERSION_2735 = 2735; // the driver whose version-bound requests are sent
constexpr uint32_t FILTER_STATE_READY = 4;            // adapter binding state "ready"
// The start request's record; byte 45 carries the stream's block id form (GVSP_ID_STANDARD or GVSP_ID_EXTENDED), so
// that the driver reads the stream as the host set it on the camera, or GVSP_ID_UNDECIDED for a camera that does not
// say its form (the first packet decides); byte 46 the form whose header the packet payload at byte 28 was counted
// with.
constexpr size_t FILTER_START_RECORD_SIZE = 48;
constexpr size_t FILTER_BIND_RECORD_SIZE = 520;
constexpr size_t FILTER_IMAGE_HEADER_SIZE = 72;
constexpr size_t FILTER_STATISTICS_SIZE = 40;

class FilterDriverBackend {
public:
    virtual ~FilterDriverBackend() = default;
    // Opens the driver's device. False with a system error code when there is no usable driver.
    virtual bool Open(intptr_t& handle, uint32_t& error) = 0;
    virtual void Close(intptr_t handle) = 0;
    // One request. False with a system error code when it failed; `returned` is the bytes written to `out`.
    virtual bool Control(intptr_t handle, uint32_t code, const void* in, uint32_t inLength, void* out,
                         uint32_t outLength, uint32_t& returned, uint32_t& error) = 0;
    // One frame pull: the buffer's first byte holds the camera number - 1 on entry. False with a system error code
    // (FILTER_ERROR_SEM_TIMEOUT when no frame came in time).
    virtual bool Read(intptr_t handle, void* buffer, uint32_t length, uint32_t& returned, uint32_t& error) = 0;
    // The four parts of the driver file's version; false when the file or its version is unknown.
    virtual bool FileVersion(uint16_t& major, uint16_t& minor, uint16_t& build, uint16_t& revision) = 0;
};

// The backend in use. Never null: the packet ring driver when nothing else was installed.
std::shared_ptr<FilterDriverBackend> GEVFilterDriverBackend();
// Installs a backend for cameras that open the driver from now on; null restores the packet ring driver.
void GEVSetFilterDriverBackend(std::shared_ptr<FilterDriverBackend> backend);
// A backend whose open fails as for a driver that is not installed.
std::shared_ptr<FilterDriverBackend> GEVMakeAbsentFilterDriver();

// The process-wide driver version number: major x 1000 + minor x 100 + build x 10 + revision of the driver
// file, 0 until it was read.
uint32_t GEVFilterDriverVersionNumber();
void GEVSetFilterDriverVersionNumber(uint32_t number);

// Little-endian record helpers of the requests.
void FilterPut16(uint8_t* p, uint16_t v);
void FilterPut32(uint8_t* p, uint32_t v);
void FilterPut64(uint8_t* p, uint64_t v);
uint32_t FilterGet32(const uint8_t* p);

// The 520-byte adapter binding record: the name in UTF-16 (at most 256 characters, no terminator), its length in
// bytes and the mode (1 bind, 0 unbind, 2 state query). False when the name does not fit.
bool BuildFilterBindRecord(const std::string& adapterName, uint32_t mode, uint8_t out[FILTER_BIND_RECORD_SIZE]);

/*
 * Runs a camera's streaming through the filter driver: opening and binding it, starting and
 * stopping a grab, pulling frames and reading their headers. GEVInitFilterDriver has to succeed
 * first, since later requests travel over the handle it leaves in the camera record.
 * GEVDriverStartGrab then configures the driver and starts ThreadCheckDataFunc, which keeps
 * prompting the driver until GEVDriverStopGrab sets KillGrab and joins it. In between, frames are
 * pulled by slot index or by copy, and both ways end in pulledFrame, which decides whether the
 * frame counts as complete.
 */
#include "gev/filter_func.h"

#include "gev/filter_driver.h"
#include "gev/gev_logger.h"
#include "gev/gev_settings.h"
#include "gev/gev_trace.h"

#include "qelplatform/DebugOutput.h"
#include "qelplatform/PrivateProfile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace {

// 100 polls of 25 ms bound the sleeping in bindAdapter to 2.5 seconds.
constexpr int BIND_STATE_POLLS = 100;
constexpr int BIND_STATE_POLL_MS = 25;

std::string adapterDeviceName(const cancam_param& cam)
{
    // strnlen stops at the end of the array, so a name that fills the whole field without a
    // terminator is still read within bounds.
    return std::string("\\DEVICE\\") + std::string(cam.AdapterName, strnlen(cam.AdapterName, sizeof cam.AdapterName));
}

// Binding request with mode 1 (bind) or 0 (unbind); an accepted request is followed by polling the state until
// the driver reports it ready (at most 100 polls, 25 ms apart; the binding counts as done after them).
bool bindAdapter(FilterDriverBackend& backend, intptr_t handle, const std::string& name, bool bind)
{
    uint8_t record[FILTER_BIND_RECORD_SIZE];
    if (!BuildFilterBindRecord(name, bind ? 1 : 0, record))
        return false;
    uint8_t answer[4] = {};
    uint32_t returned = 0;
    uint32_t error = 0;
    if (!backend.Control(handle, FILTER_IOCTL_BIND_ADAPTER, record, sizeof record, answer, sizeof answer, returned,
                         error))
        return false;
    // An accepted request can still carry a refusal: the first four bytes of the answer must be
    // zero for the binding to go on.
    if (FilterGet32(answer) != 0)
        return false;
    // The state query reuses the record: the name and its length stay, and only the mode at byte
    // 516 changes to 2.
    FilterPut32(record + 516, 2);
    for (int i = 0; i < BIND_STATE_POLLS; ++i) {
        uint8_t state = 0;
        if (!backend.Control(handle, FILTER_IOCTL_BIND_ADAPTER, record, sizeof record, &state, 1, returned, error)) {
            qelplatform::OutputDebugString("[WARNING] -checking driver state failed\n");
            return false;
        }
        if (state == FILTER_STATE_READY)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(BIND_STATE_POLL_MS));
    }
    return true;
}

// The capture-data setting goes only to the driver version that knows it; for any other it counts as sent.
bool sendRevSPData(FilterDriverBackend& backend, intptr_t handle, uint32_t value)
{
    if (GEVFilterDriverVersionNumber() != FILTER_DRIVER_VERSION_2735)
        return true;
    uint8_t record[4];
    FilterPut32(record, value);
    uint32_t returned = 0;
    uint32_t error = 0;
    return backend.Control(handle, FILTER_IOCTL_REV_SP_DATA, record, sizeof record, nullptr, 0, returned, error);
}

// One value request of the form {camera, value}.
bool sendByteValue(const cancam_param& cam, uint32_t code, uint8_t camera, uint8_t value)
{
    const uint8_t record[2] = {camera, value};
    return GEVDriverRequest(cam, code, record, sizeof record, nullptr, 0);
}

// One value request of the form {camera at 0, signed 64-bit value at 8}.
bool sendWideValue(const cancam_param& cam, uint32_t code, uint8_t camera, int64_t value)
{
    // Bytes 1 to 7 stay zero; they place the 64-bit value on an 8-byte boundary.
    uint8_t record[16] = {};
    record[0] = camera;
    FilterPut64(record + 8, static_cast<uint64_t>(value));
    return GEVDriverRequest(cam, code, record, sizeof record, nullptr, 0);
}

// A pull failed: no frame in time, or a failure of the driver. Nothing is handed out either way.
GEV_STATUS pullFailure(cancam_param& cam, uint8_t camera, uint32_t error, image_info* info, const char* what)
{
    GEV_CAMLOG(cam, GEV_LOG_ERROR, "cam_nr - 1: % d, get_image : %s fail : GetLastError:%x", camera - 1, what, error);
    // A time-out clears the caller's information, while a driver failure leaves it as it was.
    // Callers can tell the two apart by the status.
    if (error == FILTER_ERROR_SEM_TIMEOUT) {
        if (info)
            *info = image_info{};
        return GEV_STATUS_TIMEOUT;
    }
    return GEV_STATUS_DRIVER_READ_ERROR;
}

// The information of a frame the driver handed out. The frame is the consumer's either way; without its header it
// cannot count as complete.
GEV_STATUS pulledFrame(uint8_t camera, cancam_param& cam, grab_parameter& grab, image_info* info)
{
    image_info header{};
    bool marked = false;
    if (GEVDriverImageHeader(camera, cam, grab, &header, &marked) != GEV_STATUS_SUCCESS) {
        if (info)
            *info = image_info{};
        return GEV_STATUS_IMAGE_INCOMPLETE;
    }
    if (info)
        *info = header;
    // A frame is complete only if no packet is missing and the driver did not mark it. With 0
    // missing packets and the mark set, the result is still GEV_STATUS_IMAGE_INCOMPLETE.
    return header.MissingPackets != 0 || marked ? GEV_STATUS_IMAGE_INCOMPLETE : GEV_STATUS_SUCCESS;
}

// One frame pull. The acquisition lock is let go while the driver waits for a frame, so that queueing a slot or
// stopping never waits for a pull's time-out; the driver keeps its handle valid until the pull returns.
bool pull(cancam_param& cam, void* buffer, uint32_t length, std::unique_lock<std::mutex>& acquisition, uint32_t& error)
{
    // The caller must hold the acquisition lock on entry and holds it again on return. The backend
    // and the handle are copied before the lock is let go, so that the read keeps using the same
    // pair even if another thread changes the camera record or installs another backend meanwhile.
    const std::shared_ptr<FilterDriverBackend> backend = GEVFilterDriverBackend();
    const intptr_t handle = cam.FilterHandle;
    uint32_t returned = 0;
    error = 0;
    acquisition.unlock();
    const bool ok = backend->Read(handle, buffer, length, returned, error);
    acquisition.lock();
    return ok;
}

bool showPulls(const cancam_param& cam)
{
    const int level = cam.CorvidShowLogLevel;
    // Levels 3 to 10 and those from 13 up show each pull; 11, 12 and those below 3 do not.
    return (level >= 3 && level <= 10) || level > 12;
}

} // namespace

bool GEVFilterPathActive(const cancam_param& cam)
{
    // Both tests are needed: the handle is already positive while GEVInitFilterDriver is still
    // binding, but FilterEnabled is set only at its end.
    return cam.FilterEnabled != 0 && cam.FilterHandle > 0;
}

bool GEVDriverRequest(const cancam_param& cam, uint32_t code, const void* in, uint32_t inLength, void* out,
                      uint32_t outLength, uint32_t* returned, uint32_t* error)
{
    uint32_t r = 0;
    uint32_t e = 0;
    // The handle is read once, so the check and the request see the same value even if another
    // thread closes the driver in between. Without an open handle the backend is not called and
    // the caller gets FILTER_ERROR_INVALID_HANDLE with 0 bytes returned.
    const intptr_t handle = cam.FilterHandle;
    bool ok = false;
    if (handle > 0)
        ok = GEVFilterDriverBackend()->Control(handle, code, in, inLength, out, outLength, r, e);
    else
        e = FILTER_ERROR_INVALID_HANDLE;
    if (returned)
        *returned = r;
    if (error)
        *error = e;
    return ok;
}

// Opens the driver if needed, publishes its version, sends the capture-data setting and binds the
// adapter, in that order. A failure after the open closes the handle again, and a call for a
// camera that is already enabled changes nothing.
GEV_STATUS GEVInitFilterDriver(uint8_t camera)
{
    cancam_param* camPtr = GEVCameraRecord(camera);
    if (!camPtr || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    cancam_param& cam = *camPtr;
    grab_parameter& grab = grab_table[camera - 1];
    if (grab.DriverNoUserRing) {
        GEVTrace("GEVInitFilterDriver Filter driver doesn't support user ring buffer.");
        return GEV_STATUS_NOT_SUPPORTED;
    }
    if (cam.FilterEnabled) {
        GEVTrace("GEVInitFilterDriver already enabled");
        return GEV_STATUS_SUCCESS;
    }
    const std::shared_ptr<FilterDriverBackend> backend = GEVFilterDriverBackend();
    // FilterHandle has three states: 0 not opened yet, positive open, -1 failed. Only 0 leads to
    // an open, so after a failure further calls go straight to the error return while -1 stands.
    if (cam.FilterHandle == 0) {
        intptr_t handle = 0;
        uint32_t error = 0;
        if (!backend->Open(handle, error) || handle <= 0)
            handle = -1;
        cam.FilterHandle = handle;
        GEVTrace("GEVInitFilterDriver handle: %p", reinterpret_cast<void*>(handle));
    } else {
        GEVTrace("GEVInitFilterDriver already opened. Handle: %p", reinterpret_cast<void*>(cam.FilterHandle.load()));
    }

    if (cam.FilterHandle > 0) {
        const intptr_t handle = cam.FilterHandle;
        const std::string name = adapterDeviceName(cam);
        GEVTrace("%s\n", name.c_str());
        uint16_t major = 0, minor = 0, build = 0, revision = 0;
        // The version has to be published before sendRevSPData, which compares it to decide
        // whether the request is sent at all. If the version cannot be read, the process-wide
        // number keeps its previous value.
        if (backend->FileVersion(major, minor, build, revision)) {
            const std::string text =
                std::to_string(major) + std::to_string(minor) + std::to_string(build) + std::to_string(revision);
            qelplatform::WritePrivateProfileString(GEV_SETTINGS_SECTION, "DriverVersion", text.c_str(),
                                                   GEV_DRIVER_SET_INI);
            const uint32_t number = major * 1000u + minor * 100u + build * 10u + revision;
            GEVSetFilterDriverVersionNumber(number);
            qelplatform::debugOutputF("GetFileVersion OK:%u", number);
        }
        const uint32_t revSPData = static_cast<uint32_t>(GEVReadDriverSetting("DriverRevSPData", 0, false));
        if (sendRevSPData(*backend, handle, revSPData)) {
            GEVTrace("GEVInitFilterDriver  EnableCapturePkgData OK in filter driver.uRevSPData:%u", revSPData);
        } else {
            backend->Close(handle);
            GEVTrace("GEVInitFilterDriver Can't EnableCapturePkgData in filter driver.");
            // Storing -1 also makes the bind step below skip the handle that was just closed.
            cam.FilterHandle = -1;
        }
        if (cam.FilterHandle > 0 && !bindAdapter(*backend, handle, name, true)) {
            backend->Close(handle);
            GEVTrace("GEVInitFilterDriver Can't enable adapter in filter driver.");
            cam.FilterHandle = -1;
        }
        if (cam.FilterHandle > 0) {
            // Set last, so that GEVFilterPathActive does not report the path as usable before the
            // adapter is bound.
            cam.FilterEnabled = 1;
            return GEV_STATUS_SUCCESS;
        }
    }
    cam.FilterEnabled = 0;
    GEVTrace("GEVInitFilterDriver GEVInitFilterDriver: Can't open GEVFilter driver..");
    GEVTrace("GEVInitFilterDriver GEVInitFilterDriver: Check if driver is installed or you don't have administrator "
             "privileges.");
    return GEV_STATUS_DRIVER_OPEN_ERROR;
}

// Undoes GEVInitFilterDriver. Closing a camera whose path is not enabled succeeds without touching
// the driver.
GEV_STATUS GEVCloseFilterDriver(uint8_t camera)
{
    cancam_param* camPtr = GEVCameraRecord(camera);
    if (!camPtr || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    cancam_param& cam = *camPtr;
    if (grab_table[camera - 1].DriverNoUserRing)
        return GEV_STATUS_NOT_SUPPORTED;
    if (!cam.FilterEnabled)
        return GEV_STATUS_SUCCESS;
    // Cleared before the unbinding, so that GEVFilterPathActive already answers false while the
    // handle is being taken down.
    cam.FilterEnabled = 0;
    const std::shared_ptr<FilterDriverBackend> backend = GEVFilterDriverBackend();
    const intptr_t handle = cam.FilterHandle;
    // The unbinding needs the open handle and so comes before Close. Its result is not used: the
    // handle is closed either way.
    bindAdapter(*backend, handle, adapterDeviceName(cam), false);
    backend->Close(handle);
    // 0 rather than -1, so that the next GEVInitFilterDriver opens the driver again.
    cam.FilterHandle = 0;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS GEVGetFilterDriverVersion(uint8_t camera, uint8_t* major, uint8_t* minor)
{
    // The outputs are zeroed before the first check, so a caller that ignores the status reads
    // version 0.0 after a failure.
    if (major)
        *major = 0;
    if (minor)
        *minor = 0;
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (grab_table[camera - 1].DriverNoUserRing)
        return GEV_STATUS_NOT_SUPPORTED;
    if (!cam->FilterEnabled)
        return GEV_STATUS_DRIVER_OPEN_ERROR;
    const uint8_t in = 0;
    uint8_t out[2] = {};
    uint32_t returned = 0;
    // Both version bytes must have arrived; an answer of one byte counts as a read error.
    if (!GEVDriverRequest(*cam, FILTER_IOCTL_VERSION, &in, 1, out, sizeof out, &returned) || returned < 2)
        return GEV_STATUS_DRIVER_READ_ERROR;
    if (major)
        *major = out[0];
    if (minor)
        *minor = out[1];
    return GEV_STATUS_SUCCESS;
}

int GetFileVersionNumbers(const char* path, uint16_t* major, uint16_t* minor, uint16_t* build, uint16_t* revision)
{
    for (uint16_t* part : {major, minor, build, revision}) {
        if (part)
            *part = 0;
    }
    // Files on this platform carry no version resource: a missing file and a file without version information
    // give the same answer.
    struct stat st {};
    // A null path is caught before stat is called and reported like a missing file. The two cases
    // differ only in the printed code, 1813 or 2; the result is -1 with zeroed parts in both.
    const int error = path && ::stat(path, &st) == 0 ? 1813 : 2;
    ConsolePrint("错误：文件无版本信息/文件不存在，系统错误码：%d\n", error);
    return -1;
}

// Works in three stages. The out-of-order tolerance and the slot count go first, and a failure
// there ends the start. The start request follows, with its error turned into a status. The values
// sent afterwards only tune a stream that is already running, so their failures are logged and the
// start still succeeds.
GEV_STATUS GEVDriverStartGrab(uint8_t camera, cancam_param& cam, grab_parameter& grab, uint32_t width, uint32_t height,
                              uint32_t pixelFormat)
{
    if (!sendByteValue(cam, FILTER_IOCTL_OUT_OF_ORDER, camera, grab.OutOfOrderTolerance)) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "set packets out of order fail");
        return GEV_STATUS_DRIVER_READ_ERROR;
    }
    uint8_t slots[4] = {camera, 0, 0, 0};
    // The camera number sits in byte 0 and the slot count in bytes 2 and 3; byte 1 stays zero.
    FilterPut16(slots + 2, grab.RingSlotCount);
    if (!GEVDriverRequest(cam, FILTER_IOCTL_SLOT_COUNT, slots, sizeof slots, nullptr, 0)) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "set buffer count fail");
        return GEV_STATUS_DRIVER_READ_ERROR;
    }

    // Numbers go in little-endian through the FilterPut helpers, but the two IP addresses are
    // copied with memcpy so that their bytes keep the order they have in memory. Passing an
    // address through FilterPut32 could reverse it on a big-endian host.
    uint8_t record[FILTER_START_RECORD_SIZE] = {};
    FilterPut32(record + 0, width);
    FilterPut32(record + 4, height);
    const uint32_t cameraIp = cam.IP_CANCam;
    std::memcpy(record + 8, &cameraIp, 4);
    FilterPut16(record + 12, cam.StreamPort);
    FilterPut16(record + 14, cam.ControlPort);
    FilterPut32(record + 16, pixelFormat);
    const uint32_t destination = grab.MulticastGroup ? htonl(grab.MulticastGroup) : cam.AdapterIP;
    std::memcpy(record + 20, &destination, 4);
    FilterPut32(record + 24, grab.PayloadSize);
    FilterPut16(record + 28, grab.PacketPayload);
    record[30] = 1;
    FilterPut32(record + 32, grab.PacketResendCountMax);
    record[36] = camera;
    FilterPut32(record + 40, cam.ImageTimeout);
    record[44] = grab.PayloadHeader16;
    record[45] = grab.IdMode;
    record[46] = grab.PayloadIdMode;
    uint32_t error = 0;
    if (!GEVDriverRequest(cam, IOCTL_CMD_START_GRAB, record, sizeof record, nullptr, 0, nullptr, &error)) {
        // Any error other than the three told apart here stays a read error. This return comes
        // before KillGrab is cleared and before the thread is created, so a failed start leaves no
        // thread behind.
        GEV_STATUS status = GEV_STATUS_DRIVER_READ_ERROR;
        if (error == FILTER_ERROR_INVALID_HANDLE) {
            status = GEV_STATUS_DRIVER_HANDLE_ERROR;
        } else if (error == FILTER_ERROR_NOT_ENOUGH_MEMORY) {
            status = GEV_STATUS_CANNOT_ALLOC_MEMORY;
            qelplatform::OutputDebugString("IOCTL_CMD_START_GRAB return GEV_STATUS_CANNOT_ALLOC_MEMORY");
        } else if (error == FILTER_ERROR_BUSY) {
            status = GEV_STATUS_BUSY;
        }
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "DeviceIoControl fail return:0x%x", status);
        return status;
    }
    // Must be cleared before the check thread starts, because ThreadCheckDataFunc leaves its loop
    // as soon as it sees KillGrab set.
    cam.KillGrab = 0;
    grab.DriverStarted = true;

    if (!sendByteValue(cam, FILTER_IOCTL_TRIGGER_SELECTOR, camera, cam.TriggerSelector))
        qelplatform::OutputDebugString("set triggerselector fail");
    if (!sendWideValue(cam, FILTER_IOCTL_FRAME_PERIOD, camera, cam.FramePeriod))
        qelplatform::OutputDebugString("set TriggerSelectorLineStart fail");
    if (!sendWideValue(cam, FILTER_IOCTL_EXPOSURE_TIME, camera, cam.ExposureTime))
        qelplatform::OutputDebugString("set exposuretime fail");
    if (!sendWideValue(cam, FILTER_IOCTL_PACKET_DELAY, camera, static_cast<int64_t>(cam.SCPD.load())))
        qelplatform::OutputDebugString("set SCPD fail");
    if (!sendByteValue(cam, FILTER_IOCTL_SCAN_TYPE, camera, cam.ScanType))
        qelplatform::OutputDebugString("set scanType fail");
    // The record goes out when this setting reads 0. It holds the camera in byte 0, the 64-bit
    // block offset at byte 16 and the packet index, start and end at bytes 24, 28 and 32.
    if (GEVReadDriverSetting("SimulateResendCurrentBlockID", 0, false) == 0) {
        uint8_t loss[40] = {};
        loss[0] = camera;
        FilterPut64(loss + 16,
                    static_cast<uint64_t>(GEVReadDriverSetting("SimulateResendCurrentBlockIDOffset", 0, false)));
        FilterPut32(loss + 24, static_cast<uint32_t>(GEVReadDriverSetting("SimulateResendPKGCurrentIndex", 0, false)));
        FilterPut32(loss + 28, static_cast<uint32_t>(GEVReadDriverSetting("SimulateResendPKGStart", 0, false)));
        FilterPut32(loss + 32, static_cast<uint32_t>(GEVReadDriverSetting("SimulateResendPKGEnd", 0, false)));
        if (!GEVDriverRequest(cam, FILTER_IOCTL_LOSS_SIMULATION, loss, sizeof loss, nullptr, 0))
            qelplatform::OutputDebugString("set SimulateLossPKG fail");
    }
    try {
        // The previous thread must have been joined by now, as GEVDriverStopGrab does: assigning
        // to a std::thread that is still joinable ends the process.
        grab.DriverCheckThread = std::thread(ThreadCheckDataFunc, &cam);
    } catch (const std::system_error&) {
        // The driver resends without the periodic nudge as well, only later.
    }
    return GEV_STATUS_SUCCESS;
}

// Stops the driver's stream, collects its counters and ends the check thread. The thread is
// stopped even when the stop request fails; the status then reports only that failure.
GEV_STATUS GEVDriverStopGrab(uint8_t camera, cancam_param& cam, grab_parameter& grab)
{
    GEV_STATUS status = GEV_STATUS_SUCCESS;
    uint8_t stop[48] = {};
    // The camera number sits at byte 36, the same place as in the start record.
    stop[36] = camera;
    uint8_t answer[48] = {};
    if (!GEVDriverRequest(cam, FILTER_IOCTL_STOP_GRAB, stop, sizeof stop, answer, sizeof answer)) {
        status = GEV_STATUS_DRIVER_READ_ERROR;
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "DeviceIoControl return GEV_STATUS_DRIVER_READ_ERROR:0x%x", status);
    } else {
        uint8_t stats[FILTER_STATISTICS_SIZE] = {};
        stats[0] = camera;
        uint32_t returned = 0;
        // One buffer serves as input and output. The counters are taken over only from a full
        // 40-byte answer; after a shorter one or a failure the old values stay.
        if (GEVDriverRequest(cam, FILTER_IOCTL_STATISTICS, stats, sizeof stats, stats, sizeof stats, &returned) &&
            returned == FILTER_STATISTICS_SIZE) {
            grab.FramesCounted = FilterGet32(stats + 4);
            grab.LostFrames = FilterGet32(stats + 8);
            // Lost packets are added to the running total, while the other three counters replace
            // their old values.
            grab.LostPackets += FilterGet32(stats + 12);
            grab.BlocksDiscardedOnDevice = FilterGet32(stats + 32);
        }
    }
    cam.KillGrab = 1;
    {
        // Taking and releasing the lock closes a gap: the check thread may have tested KillGrab
        // just before it was set and not be waiting yet. Once the lock has been obtained, that
        // thread is either waiting and gets the notification, or will see KillGrab at its next
        // test. Without this a stop could last a full wait, up to a second.
        std::lock_guard<std::mutex> lock(grab.StopLock);
    }
    grab.StopWake.notify_all();
    // The join comes after StopLock is released, since the check thread needs that lock to return
    // from its wait.
    if (grab.DriverCheckThread.joinable())
        grab.DriverCheckThread.join();
    return status;
}

// Asks the driver for the header of a pulled frame and keeps a copy in LastImageInfo. On failure
// neither the outputs nor LastImageInfo change, which is why pulledFrame starts with its mark at
// false.
GEV_STATUS GEVDriverImageHeader(uint8_t camera, cancam_param& cam, grab_parameter& grab, image_info* info,
                                bool* incomplete)
{
    uint8_t in[FILTER_IMAGE_HEADER_SIZE] = {};
    in[0] = camera;
    uint8_t out[FILTER_IMAGE_HEADER_SIZE] = {};
    uint32_t returned = 0;
    if (!GEVDriverRequest(cam, FILTER_IOCTL_IMAGE_HEADER, in, sizeof in, out, sizeof out, &returned) ||
        returned < FILTER_IMAGE_HEADER_SIZE)
        return GEV_STATUS_DRIVER_READ_ERROR;
    image_info header;
    // The header begins after an 8-byte prefix, so image_info may take at most 72 - 8 = 64 bytes
    // for this copy to stay inside the answer.
    std::memcpy(&header, out + 8, sizeof header);
    // A driver may mark in the reserved word a frame that misses no data packet yet is not whole (its leader never
    // came); the mark is the driver's, not part of what the consumer gets.
    if (incomplete)
        *incomplete = header.reserved != 0;
    // Cleared after the mark was read and before both copies, so neither LastImageInfo nor the
    // caller sees it.
    header.reserved = 0;
    grab.LastImageInfo = header;
    if (info)
        *info = header;
    return GEV_STATUS_SUCCESS;
}

// Pulls a frame that lies in a ring slot and reports only the slot's index; no pixels are copied
// here. A failed pull leaves the slot output untouched.
GEV_STATUS GEVDriverGetImageRing(uint8_t camera, cancam_param& cam, grab_parameter& grab, image_info* info,
                                 uint16_t* slot, std::unique_lock<std::mutex>& acquisition)
{
    // The same two bytes go both ways: the zero-based camera number on entry, the slot index on
    // return.
    uint8_t request[2] = {static_cast<uint8_t>(camera - 1), 0};
    uint32_t error = 0;
    if (!pull(cam, request, sizeof request, acquisition, error))
        return pullFailure(cam, camera, error, info, "RingReadfile");
    GEV_CAMLOG(cam, GEV_LOG_DEBUG, "cam_nr-1:%d,get_image:RingReadfile OK", camera - 1);
    if (showPulls(cam))
        qelplatform::debugOutputF("cam_nr-1:%d,get_image:RingReadfile OK", camera - 1);
    // The index is little-endian: the bytes 05 01 give 5 + 256 = 261.
    const uint16_t index = static_cast<uint16_t>(request[0] | request[1] << 8);
    if (slot)
        *slot = index;
    return pulledFrame(camera, cam, grab, info);
}

// Pulls a frame into the given buffer, which must hold at least PayloadSize bytes, since that
// length is what the driver is told it may fill.
GEV_STATUS GEVDriverGetImageCopy(uint8_t camera, cancam_param& cam, grab_parameter& grab, image_info* info,
                                 uint8_t* buffer, uint32_t* size, std::unique_lock<std::mutex>& acquisition)
{
    GEV_CAMLOG(cam, GEV_LOG_DEBUG, "Pulling image from filter driver. Buffer size = %d",
               static_cast<int>(grab.PayloadSize));
    if (!buffer || grab.PayloadSize == 0)
        return GEV_STATUS_INVALID_PARAMETER;
    // The driver learns from this byte which camera is meant, so it has to be written before each
    // read. After a failed pull the buffer's first byte may therefore have changed.
    buffer[0] = static_cast<uint8_t>(camera - 1);
    uint32_t error = 0;
    bool ok;
    if (buffer == grab.InternalImage.data()) {
        // The engine's own buffer is resized by a start: the lock stays held while the driver fills it.
        uint32_t returned = 0;
        ok = GEVFilterDriverBackend()->Read(cam.FilterHandle, buffer, grab.PayloadSize, returned, error);
    } else {
        // For a consumer's buffer the lock is let go during the wait; pull takes it again before
        // returning, so the code below runs under it in both branches.
        ok = pull(cam, buffer, grab.PayloadSize, acquisition, error);
    }
    if (!ok) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "get_image->cam_nr - 1:%d,get_image:readfile fail:GetLastError:%x", camera - 1,
                   error);
        return pullFailure(cam, camera, error, info, "readfile");
    }
    if (cam.CorvidShowLogLevel > 1)
        qelplatform::OutputDebugString("Image pulled from filter driver");
    // The size reported is the configured payload size, not the number of bytes the driver
    // returned.
    if (size)
        *size = grab.PayloadSize;
    return pulledFrame(camera, cam, grab, info);
}

// Reads the settings afresh and passes them on, so a changed log level or capture-data setting
// reaches a driver that is already streaming. ThreadCheckDataFunc sends the values held in the
// camera record instead, once at its start.
void GEVDriverHeartbeatRefresh(cancam_param& cam)
{
    if (!GEVFilterPathActive(cam))
        return;
    const uint32_t level = static_cast<uint32_t>(GEVReadDriverSetting("DriverShowLogLevel", 0, false));
    uint8_t record[4];
    FilterPut32(record, level);
    GEVDriverRequest(cam, IOCTL_CMD_SETSHOWLOGLEVEL, record, sizeof record, nullptr, 0);
    if (GEVFilterDriverVersionNumber() == FILTER_DRIVER_VERSION_2735) {
        FilterPut32(record, static_cast<uint32_t>(GEVReadDriverSetting("DriverRevSPData", 0, false)));
        GEVDriverRequest(cam, FILTER_IOCTL_REV_SP_DATA, record, sizeof record, nullptr, 0);
    }
}

// Body of the thread that GEVDriverStartGrab creates. It sends the log level and the resend
// interval once, then prompts the driver to check its frames until KillGrab is set. It works on
// the camera record by pointer, so the record must stay in place until GEVDriverStopGrab has
// joined the thread.
void ThreadCheckDataFunc(cancam_param* camPtr)
{
    cancam_param& cam = *camPtr;
    grab_parameter& grab = grab_table[cam.CameraNumber - 1];
    const uint8_t camera = cam.CameraNumber;
    uint8_t value[4];
    if (GEVFilterDriverVersionNumber() == FILTER_DRIVER_VERSION_2735) {
        FilterPut32(value, cam.DriverRevSPData);
        GEVDriverRequest(cam, FILTER_IOCTL_REV_SP_DATA, value, sizeof value, nullptr, 0);
    }
    FilterPut32(value, cam.uDriverShowLogLevel);
    GEVDriverRequest(cam, IOCTL_CMD_SETSHOWLOGLEVEL, value, sizeof value, nullptr, 0);
    GEV_CAMLOG(cam, GEV_LOG_INFO, "uDriverShowLogLevel:%u", cam.uDriverShowLogLevel);

    int64_t interval = cam.DriverResendInterval;
    const int64_t frameTransfer = cam.ExposureTime + static_cast<int64_t>(cam.SCPD.load());
    // The interval is in milliseconds and the transfer time in microseconds, hence the factor
    // 1000. With scan type 1, an interval of 20, an exposure of 30000 and a delay of 10000, the
    // transfer time 40000 exceeds 20000 and the interval becomes 40000 * 1.5 / 1000 = 60 ms. For
    // other scan types the configured interval stands.
    if (cam.ScanType == 1 && frameTransfer > interval * 1000) {
        interval = static_cast<int64_t>(static_cast<double>(frameTransfer) * 1.5 / 1000.0);
        if (interval < 0)
            interval = 20;
        qelplatform::debugOutputF("indexCamera:%d iResendInterval:%dms < ExposureTime:%dus SCPD:%dus", camera - 1,
                                  static_cast<int>(interval), static_cast<int>(cam.ExposureTime.load()),
                                  static_cast<int>(cam.SCPD.load()));
    }
    GEV_CAMLOG(cam, GEV_LOG_INFO, "drv cam_nr:%d, DrvResendInterval:%d FrameTransTime:%lld ScanType:%d", camera,
               static_cast<int>(interval), static_cast<long long>(frameTransfer), cam.ScanType.load());
    // An interval of 0 switches the prompting off: the loop below sends check requests only from 1
    // ms up, though the thread keeps running until the stop.
    if (interval == 0)
        GEV_CAMLOG(cam, GEV_LOG_INFO, "drv cam_nr:%d, DrvResendInterval:%d and stop reresend", camera, 0);
    uint8_t intervalRecord[4] = {camera, 0, 0, 0};
    // The interval travels as a 16-bit number in bytes 2 and 3, after the camera number in byte 0.
    FilterPut16(intervalRecord + 2, static_cast<uint16_t>(interval));
    GEVDriverRequest(cam, FILTER_IOCTL_RESEND_INTERVAL, intervalRecord, sizeof intervalRecord, nullptr, 0);

    // Sleeps for the given time but returns early on a stop. The predicate is tested under
    // StopLock before waiting, so a KillGrab that is already set causes no wait at all.
    auto waitMs = [&](int ms) {
        std::unique_lock<std::mutex> lock(grab.StopLock);
        grab.StopWake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return cam.KillGrab != 0; });
    };
    uint8_t check[4];
    // This request takes the zero-based camera number as 32 bits, unlike the records above, which
    // carry the number counted from 1.
    FilterPut32(check, static_cast<uint32_t>(camera - 1));
    while (!cam.KillGrab) {
        // While the connection is down no request is sent, and the state is looked at again once a
        // second; a stop still ends that wait at once.
        if (cam.ConnectStatus != CONNECTION_STATUS_OK) {
            GEV_CAMLOG(cam, GEV_LOG_INFO, "Camera: %d is offline", camera);
            waitMs(1000);
            continue;
        }
        // A driver may answer how long it can do without the next request (it checks its frames itself);
        // otherwise the request goes every millisecond.
        int next = 1;
        uint8_t answer[4] = {};
        uint32_t returned = 0;
        if (cam.FilterHandle > 0 && interval >= 1) {
            if (!GEVDriverRequest(cam, IOCTL_CMD_CHECKDATATHREAD, check, sizeof check, answer, sizeof answer,
                                  &returned))
                qelplatform::OutputDebugString("IOCTL_CMD_CHECKDATATHREAD fail!");
            else if (returned == sizeof answer)
                next = static_cast<int>(std::min<uint32_t>(std::max<uint32_t>(FilterGet32(answer), 1), 1000));
        }
        waitMs(next);
    }
}

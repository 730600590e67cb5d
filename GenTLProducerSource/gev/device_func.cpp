/*
 * Finds cameras on the network, works out whether each can be opened, gives a camera a new address
 * and stores per-camera values by address. Discovery fills the caller's list, sorts it by address
 * and then lets several threads write the status byte of each record. A status comes from
 * comparing subnets first and, if they match, from reading the camera's CCP register over a
 * short-lived socket. The setters look up the record in the process-wide camera table and write
 * its atomic fields, so they need no lock; an address that matches no record changes nothing.
 */
#include "gev/device_func.h"

#include "gev/cancam_param.h"
#include "gev/gev_discovery.h"
#include "gev/gev_settings.h"
#include "gev/gev_socket.h"
#include "gev/gev_trace.h"
#include "gev/gvcp_packet.h"
#include "gev/heartbeat_func.h"

#include "qelplatform/SocketUtil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Makes concurrent first discoveries wait for a single read of the settings.
std::once_flag g_libraryLogOnce;

// Once per process: VykDrvLogEnable decides whether the engine's library log exists and at which level.
void readLibraryLogSettings()
{
    const int enable = GEVReadSettingInt(GEV_DRV_LOG_ENABLE_INI, "VykDrvLogEnable", 0, false);
    if (enable == 1) {
        // The folders have to be there before the log that is switched on below can write into
        // them.
        if (!GEVLogFolderExists())
            GEVCreateProducerFolders();
        GEVSetLibraryLog(GEVReadDriverSetting("CorvidShowLogLevel", 0, true), true);
    } else {
        GEVSetLibraryLog(0, false);
    }
}

// The address as the engine compares it: the four bytes in memory order read as one little-endian number, so
// the fourth octet weighs most.
uint32_t memoryOrderValue(uint32_t ip)
{
    const auto* b = reinterpret_cast<const uint8_t*>(&ip);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

// First record whose address matches, open or not; null when none.
cancam_param* recordByAddress(uint32_t cameraIp, int* index = nullptr)
{
    // The index handed out is zero-based; the camera number is one more.
    for (int i = 0; i < GEV_MAX_CAMERAS; ++i) {
        if (cancam_table[i].IP_CANCam == cameraIp) {
            if (index)
                *index = i;
            return &cancam_table[i];
        }
    }
    return nullptr;
}

// The status byte of each record. Each check waits for its camera's answer, 1.4 s for one that does not answer
// and as long as its acknowledges take for a slow one, so the checks run side by side rather than adding up; a
// fixed local port for the checks allows one at a time.
void checkStatuses(GEVDiscoveryParam* records, int count, uint16_t checkPort)
{
    // The limit includes the calling thread. With 40 records, 32 are checked at once and the other
    // 8 are taken up as threads come free.
    constexpr int kMaxParallelChecks = 32;
    // Shared by all threads: each fetch-and-increment hands an index to exactly one of them, so
    // every record has one writer and the records need no lock.
    std::atomic<int> next{0};
    const auto checkRemaining = [&] {
        for (int i = next++; i < count; i = next++) {
            GEVDiscoveryParam& r = records[i];
            GEVCheckDeviceStatus(r.AdapterIP, r.AdapterMask, r.IP, &r.status, 200, checkPort);
        }
    };
    std::vector<std::thread> helpers;
    // A list of 5 gives 4 helpers plus the caller. An empty list gives 0, so no helper starts and
    // the caller's own pass ends at once.
    const int parallel = checkPort == 0 ? std::min(count, kMaxParallelChecks) : 1;
    for (int i = 1; i < parallel; ++i) {
        try {
            helpers.emplace_back(checkRemaining);
        } catch (const std::system_error&) {
            break; // the threads there are share the checks
        }
    }
    // The caller works through the list too, so every record gets its status even when no helper
    // could be started.
    checkRemaining();
    // The helpers use this function's locals by reference, so they must all have ended before it
    // returns. Joining also makes the status bytes complete for the caller.
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace

GEV_STATUS GEVDiscovery(GEVDiscoveryList* list, uint32_t, uint32_t, uint32_t, uint16_t checkPort)
{
    // Level -1 is the only one that triggers the read; with any other level the settings are left
    // alone here.
    if (GEVLibraryLogLevel() == -1)
        std::call_once(g_libraryLogOnce, readLibraryLogSettings);
    if (!list) {
        GEVTraceEx("Discovery dis is null");
        return GEV_STATUS_ERROR;
    }
    // Cleared before the search so that a count left in the list by an earlier call is not taken
    // for a result.
    list->count = 0;
    const int32_t found = SearchCamera(list);
    if (found == -1) {
        if (GEVLibraryLogLevel() > 1)
            GEVTrace("Discovery SearchCamera return -1");
        return GEV_STATUS_ERROR;
    }
    GEVTrace("Discovery camera find count:%d", list->count);
    const int count = list->count;
    // Sorting is finished before the checks start, because their threads address the records by
    // index. Lists of 0 or 1 records skip the loop.
    for (int i = 0; i + 1 < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (memoryOrderValue(list->records[i].IP) > memoryOrderValue(list->records[j].IP))
                std::swap(list->records[i], list->records[j]);
        }
    }
    checkStatuses(list->records, count, checkPort);
    for (int i = 0; i < count; ++i) {
        const GEVDiscoveryParam& r = list->records[i];
        // The precisions bound how far each text field is read, so a field filled to its last byte
        // without a terminator does not run on.
        GEVTrace("Discovery camera status:%d AdapterIP:%x,AdapterMask:%x,IP:%x,subnet:%x, manuf:%.32s serial:%.16s "
                 "userdef_name:%.16s ",
                 r.status, r.AdapterIP, r.AdapterMask, r.IP, r.Subnet, r.Manufacturer, r.SN, r.UserDefinedName);
    }
    return GEV_STATUS_SUCCESS;
}

// Sorts the outcome into a status byte and returns success whatever it is, so callers must look at
// the byte; a null status pointer just discards it. The timeout is that of the first try only: 200
// ms grows to 200 + 400 + 800 = 1400 ms for a silent camera.
GEV_STATUS GEVCheckDeviceStatus(uint32_t adapterIp, uint32_t adapterMask, uint32_t deviceIp, uint8_t* status,
                                uint32_t timeoutMs, uint16_t localPort)
{
    GEVTrace("GEVCheckDeviceStatus ip_adapter:%x,ip_device:%x,ip_adapter & mask_adapter:%x,ip_device & mask_adapter: "
             "%x",
             adapterIp, deviceIp, adapterIp & adapterMask, deviceIp & adapterMask);
    uint8_t result;
    if ((adapterIp & adapterMask) != (deviceIp & adapterMask)) {
        result = 2;
    } else {
        uint32_t ccp = 0;
        const GEV_STATUS check = check_device(adapterIp, deviceIp, localPort, &ccp, timeoutMs);
        GEVTrace("GEVCheckDeviceStatus return ip_adapter:%x,status: %x", adapterIp, check);
        // Bit 0x2 wins over bit 0x1: CCP values 2 and 3 both give status 3, 1 gives 1, and neither
        // bit gives 0. A camera that refuses the read with access denied counts as 1 as well;
        // other failures, silence included, give 4.
        if (check == GEV_STATUS_SUCCESS)
            result = (ccp & 0x2) ? 3 : (ccp & 0x1) ? 1 : 0;
        else if (check == GEV_STATUS_ACCESS_DENIED)
            result = 1;
        else
            result = 4;
    }
    if (status)
        *status = result;
    return GEV_STATUS_SUCCESS;
}

// Reads the CCP register with up to three requests. The value is written only on success, so the
// caller has to initialise it; a null pointer is accepted.
GEV_STATUS check_device(uint32_t adapterIp, uint32_t deviceIp, uint16_t localPort, uint32_t* ccpValue,
                        uint32_t timeoutMs)
{
    GEVTrace("Checking access to %08x\n", deviceIp);
    const int sock = GEVOpenSocket(adapterIp, localPort, 0, 0, 0);
    if (sock < 0)
        return GEV_STATUS_SOCKET_CREATE_ERROR;

    GEV_STATUS result = GEV_STATUS_TIMEOUT;
    uint32_t timeout = timeoutMs;
    const uint32_t ccpAddress = GEV_REG_CCP;
    // Each try carries its own id, which lets a slow answer to request 1 still be recognised while
    // request 3 is waiting.
    for (uint16_t requestId = 1; requestId <= 3; ++requestId) {
        uint8_t command[GVCP_HEADER_SIZE + 4];
        const size_t len = BuildReadRegCmd(command, sizeof command, &ccpAddress, 1, requestId);
        if (GEVSendTo(sock, command, len, deviceIp, GVCP_PORT) != static_cast<long>(len)) {
            GEVCloseSocket(sock);
            GEVTrace("Check completed with result %d\n", GEV_STATUS_SEND_ERROR);
            return GEV_STATUS_SEND_ERROR;
        }
        // An answer to any of this check's requests counts; anything else is not an answer.
        const int64_t deadline = GEVTickCount() + timeout;
        bool answered = false;
        // The deadline is set once per try, so skipped datagrams cannot prolong the wait.
        for (;;) {
            uint8_t ack[GVCP_MAX_DATAGRAM];
            uint32_t senderIp = 0;
            uint16_t senderPort = 0;
            long n = 0;
            const GevReceiveResult received =
                GEVReceiveBefore(sock, deadline, ack, sizeof ack, n, senderIp, senderPort);
            if (received == GEV_RECEIVE_TIMEOUT)
                break;
            if (received != GEV_RECEIVED) {
                result = received == GEV_WAIT_FAILED ? GEV_STATUS_SOCKET_ERROR : GEV_STATUS_RECEIVE_ERROR;
                // A socket failure counts as answered to leave the retry loop: only silence is
                // worth another request.
                answered = true;
                break;
            }
            GvcpAckHeader header;
            // Skips datagrams from another address or port, unreadable headers and ids not sent so
            // far, then keeps listening until the same deadline.
            if (senderIp != deviceIp || senderPort != GVCP_PORT ||
                !ParseGvcpAckHeader(ack, static_cast<size_t>(n), header) || header.ackId < 1 ||
                header.ackId > requestId)
                continue;
            GEVTrace("Replied.\n");
            answered = true;
            if (header.status != 0) {
                // The camera's own status code becomes the result, which is how access denied
                // reaches the caller.
                result = header.status;
                GEVTrace("Non-success code 0x%x returned\n", header.status);
            } else if (header.ackCode == GVCP_READREG_ACK && n >= static_cast<long>(GVCP_HEADER_SIZE + 4)) {
                // Reached only when the datagram holds the four value bytes after the header, so
                // the reads below stay within what was received.
                result = GEV_STATUS_SUCCESS;
                if (ccpValue)
                    *ccpValue = GvcpGet32(ack + GVCP_HEADER_SIZE);
                GEVTrace("CCP value retrieved: 0x%x\n", GvcpGet32(ack + GVCP_HEADER_SIZE));
            } else {
                result = GEV_STATUS_INVALID_ACK;
                GEVTrace("Non-ack header 0x%x returned\n", header.ackCode);
            }
            break;
        }
        if (answered)
            break;
        result = GEV_STATUS_TIMEOUT;
        // Doubles only when another try follows, giving waits of 1, 2 and 4 times the caller's
        // timeout.
        if (requestId < 3) {
            timeout *= 2;
            GEVTrace("check_device No reply. Extending timeout to %d", timeout);
        }
    }
    GEVCloseSocket(sock);
    GEVTrace("Check completed with result %d\n", result);
    return result;
}

GEV_STATUS GEVInitWinsock(uint32_t ip, uint32_t mask, uint32_t gateway, const uint8_t* mac, uint32_t adapterIp)
{
    // Sockets need no start-up on this platform, so the "Can't init Winsock" failure cannot occur.
    const int sock = GEVOpenSocket(adapterIp, 0, 1, 0, 0);
    // A socket that failed to open is passed on as it is; the callee reports a negative one as a
    // send error.
    const GEV_STATUS status = GEVForceIP(sock, ip, mask, gateway, mac);
    GEVCloseSocket(sock);
    return status;
}

// Broadcasts the command, since the camera may not be reachable at its present address; the MAC in
// the command names the one meant. The pointer must give six bytes. Address 0 is sent once without
// waiting for an answer, any other up to three times with one second each.
GEV_STATUS GEVForceIP(int socket, uint32_t ip, uint32_t mask, uint32_t gateway, const uint8_t* mac)
{
    if (!mac)
        return GEV_STATUS_INVALID_PARAMETER;
    uint8_t command[GVCP_FORCEIP_CMD_SIZE];
    BuildForceIpCmd(command, sizeof command, mac, ip, mask, gateway);
    const uint32_t macHigh = static_cast<uint32_t>(mac[0]) << 8 | mac[1];
    const uint32_t macLow = GvcpGet32(mac + 2);
    const uint32_t broadcast = 0xFFFFFFFFu;

    if (ip == 0) {
        GEVTrace("Sending FORCEIP zero to %x%x\n", macHigh, macLow);
        const long sent = socket < 0 ? -1 : GEVSendTo(socket, command, sizeof command, broadcast, GVCP_PORT);
        GEVTrace("Sent FORCEIP zero result: %ld\n", sent);
        return sent == static_cast<long>(sizeof command) ? GEV_STATUS_SUCCESS : GEV_STATUS_SEND_ERROR;
    }

    GEVTrace("Sending FORCEIP %x to %x%x\n", ip, macHigh, macLow);
    GEV_STATUS result = GEV_STATUS_TIMEOUT;
    // Every try sends the same bytes, so a late acknowledge of an earlier try is accepted too. A
    // failed send or wait ends the call at once, while a failed receive or a wrong answer ends
    // only this try.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const long sent = socket < 0 ? -1 : GEVSendTo(socket, command, sizeof command, broadcast, GVCP_PORT);
        if (sent != static_cast<long>(sizeof command))
            return GEV_STATUS_SEND_ERROR;
        GEVTrace("Sent FORCEIP #%d result: %ld\n", attempt, sent);
        // The camera answers from its new address, so only the port and the acknowledge itself are checked.
        const int64_t deadline = GEVTickCount() + 1000;
        // Reset for each try, so the last one decides: a wrong answer followed by two silent tries
        // returns a timeout.
        result = GEV_STATUS_TIMEOUT;
        for (;;) {
            uint8_t ack[GVCP_MAX_DATAGRAM];
            uint32_t senderIp = 0;
            uint16_t senderPort = 0;
            long n = 0;
            const GevReceiveResult received =
                GEVReceiveBefore(socket, deadline, ack, sizeof ack, n, senderIp, senderPort);
            if (received == GEV_RECEIVE_TIMEOUT) {
                GEVTrace("[WARNING] -FORCEIP select timed out\n");
                break;
            }
            if (received == GEV_WAIT_FAILED) {
                GEVTrace("[ERROR] -FORCEIP select produced an error %d\n", errno);
                return GEV_STATUS_SOCKET_ERROR;
            }
            if (received == GEV_RECEIVE_FAILED) {
                result = GEV_STATUS_RECEIVE_ERROR;
                break;
            }
            if (senderPort != GVCP_PORT)
                continue;
            GEVTrace("FORCEIP #%d got a %ld-bytes response\n", attempt, n);
            GvcpAckHeader header;
            if (ParseGvcpAckHeader(ack, static_cast<size_t>(n), header) && header.ackCode == GVCP_FORCEIP_ACK &&
                header.ackId == 1)
                return GEV_STATUS_SUCCESS;
            result = GEV_STATUS_INVALID_ACK;
            break;
        }
    }
    return result;
}

void SetCameraExposureTime(uint32_t cameraIp, float time)
{
    GEVTrace("Enter SetCameraExposureTime: IP_CANCam:%x,time:%f", cameraIp, time);
    cancam_param* cam = recordByAddress(cameraIp);
    // A value no 64-bit integer can hold is not a time.
    if (cam && std::isfinite(time) && std::fabs(time) < 9.2e18f)
        cam->ExposureTime = static_cast<int64_t>(time);
}

void SetCameraFrameRate(uint32_t cameraIp, float rate)
{
    GEVTrace("Enter SetCameraFrameRate: IP_CANCam:%x,rate:%f", cameraIp, rate);
    const float perSecond = rate * 1000.0f;
    // Drops values that are not finite and keeps the divisor below away from zero; the stored
    // period then stays as it was.
    if (!std::isfinite(perSecond) || std::fabs(perSecond) < 1.0f || std::fabs(perSecond) > 2.0e9f)
        return;
    cancam_param* cam = recordByAddress(cameraIp);
    if (!cam)
        return;
    GEVTrace("Enter SetCameraFrameRate: IP_CANCam == cancam_param[i].IP_CANCam");
    // A rate of 25 gives 25000 and a period of 40. The conversion below cuts the fraction, so a
    // rate of 3 gives 333.
    const float period = 1000000.0f / perSecond;
    cam->FramePeriod = static_cast<int64_t>(period);
}

void SetCameraSCPD(uint32_t cameraIp, uint32_t delay)
{
    GEVTrace("Enter SetCameraSCPD: IP_CANCam:%x,scpd:%d", cameraIp, delay);
    if (cancam_param* cam = recordByAddress(cameraIp))
        cam->SCPD = delay;
}

void SetCameraScanType(uint32_t cameraIp, uint32_t type)
{
    GEVTrace("Enter SetCameraScanType: IP_CANCam:%x,scanType:%d", cameraIp, type);
    int index = 0;
    if (cancam_param* cam = recordByAddress(cameraIp, &index)) {
        // Only the low byte is kept, and the trace masks the value the same way: 257 is stored and
        // shown as 1.
        cam->ScanType = static_cast<uint8_t>(type);
        GEVTrace("Enter SetCameraScanType: find:camnr:%d ScanType:%d", index + 1, type & 0xFF);
    }
}

void SetCameraTriggerSelector(uint32_t cameraIp, uint32_t selector)
{
    GEVTrace("Enter SetCameraTriggerSelector: IP_CANCam:%x,TriggerSelector:%d", cameraIp, selector);
    int index = 0;
    if (cancam_param* cam = recordByAddress(cameraIp, &index)) {
        cam->TriggerSelector = static_cast<uint8_t>(selector);
        GEVTrace("Enter SetCameraTriggerSelector find i:%d", index);
    }
}

// Takes no camera address: a new callback replaces the former one for all cameras.
void SetCameraStatusCallback(GEVCameraStatusCallback callback)
{
    GEVTrace("Enter SetCameraStatusCallback");
    CameraStatusCallBack = callback;
}

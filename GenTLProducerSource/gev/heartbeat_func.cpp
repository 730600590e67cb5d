/*
 * Watches each opened camera from its own thread by reading the CCP register once per period and
 * comparing the answer with the access mode the camera was opened with. An intact privilege is
 * reported as online and followed by a wait; a changed privilege, or reads that keep failing for
 * more than three periods, is reported as offline and ends the thread. HeartbeatStop ends the
 * loop, while the wake-up flag and its condition variable cut the wait short. Starting first joins
 * or stops an earlier thread, and a thread that closes its own camera is parked in HeartbeatZombie
 * until another thread joins it.
 */
#include "gev/heartbeat_func.h"

#include "gev/filter_func.h"
#include "gev/general_func.h"
#include "gev/gev_logger.h"
#include "gev/gev_socket.h"
#include "gev/gev_trace.h"
#include "gev/gvcp_packet.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>

// One callback serves all cameras; the address passed to it tells them apart. It is atomic because
// heartbeat threads read it while it may be replaced.
std::atomic<GEVCameraStatusCallback> CameraStatusCallBack{nullptr};

// Clamps before dividing, so the result lies between 166 and 200000 ms: 3000 gives 1000, 0 gives
// 500 / 3 = 166, and 0xFFFFFFFF gives 600000 / 3 = 200000.
uint32_t GEVHeartbeatPeriodOf(uint32_t timeoutMs)
{
    constexpr uint32_t shortest = 500, longest = 600000;
    return std::clamp(timeoutMs, shortest, longest) / 3;
}

namespace {

uint64_t threadIdNumber()
{
    return static_cast<uint64_t>(pthread_self());
}

void reportStatus(cancam_param& cam, int online)
{
    // Read once into a local: a callback cleared by another thread between the test and the call
    // would otherwise be called as null.
    const GEVCameraStatusCallback callback = CameraStatusCallBack;
    if (!callback)
        return;
    // Holds the camera number just for the length of the callback and goes back to 0 afterwards.
    gevCallbackCamera = cam.CameraNumber;
    callback(cam.IP_CANCam, online);
    gevCallbackCamera = 0;
}

// Keeps a host firewall open for the stream: a small datagram to the camera's stream source port now and then.
void streamKeepAlive(cancam_param& cam)
{
    // One copy of the port, so that the test, the log lines and the send agree even if it changes
    // meanwhile. Port 0 means there is nothing to keep open.
    const uint16_t port = cam.DeviceStreamSourcePort;
    GEV_CAMLOG(cam, GEV_LOG_DEBUG, "Traversing Firewalls stream channel stream_channel_source_port. (%d)", port);
    if (port == 0)
        return;
    // Ticks are milliseconds and the interval is in seconds, with the division rounding down: at
    // an interval of 10, 9999 ms gives 9 and returns, while 10000 ms gives 10 and sends.
    const int64_t now = GEVTickCount();
    if ((now - static_cast<int64_t>(cam.StreamSourceLastTick.load())) / 1000 < cam.KeepAliveInterval)
        return;
    GEV_CAMLOG(cam, GEV_LOG_INFO, "Send to stream channel. (%d)", port);
    GEVTrace("CCP Maintaining port %d open ...", port);
    // Stamped before the send, so a failed send also waits a full interval before the next try
    // instead of repeating on each heartbeat.
    cam.StreamSourceLastTick = static_cast<uint64_t>(now);
    static const uint8_t keepAlive[4] = {0x78, 0x56, 0x34, 0x12};
    long sent = -1;
    {
        // Held over both the check and the send, so that the descriptor tested is the one used.
        // Without an open socket `sent` stays -1 and counts as a failed send below.
        std::lock_guard<std::mutex> lock(cam.StreamSocketLock);
        if (cam.StreamSocket >= 0)
            sent = GEVSendTo(cam.StreamSocket, keepAlive, sizeof keepAlive, cam.IP_CANCam, port);
    }
    if (sent != static_cast<long>(sizeof keepAlive) && (cam.DebugMask & 0x04)) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "CCP Send to stream channel source port. (%d)", port);
        GEVWriteCameraLog(cam.CameraNumber, "Send to stream channel source port. (%d)", port);
    }
}

// Waits one period, or less when woken; a wake-up resets the event.
void waitPeriod(cancam_param& cam)
{
    // The predicate makes a wake-up signalled before the wait end it at once, and keeps a spurious
    // one from ending it. The period is read when the wait begins, so a changed period needs
    // GEVWakeHeartbeat to take effect before the current wait is over.
    std::unique_lock<std::mutex> lock(cam.HeartbeatWakeLock);
    cam.HeartbeatWake.wait_for(lock, std::chrono::milliseconds(cam.HeartbeatPeriod.load()),
                               [&] { return cam.HeartbeatWakeSignalled; });
    cam.HeartbeatWakeSignalled = false;
}

} // namespace

// Each pass ends in one of three ways: an answered read goes on to the keep-alive and the wait, a
// failed read within the allowed time repeats without a wait, and a lost camera sets the stop flag
// that the loop condition then sees. The record must outlive the thread, which works on it through
// a reference until its last line.
void ThreadHeartbeatFunc(cancam_param* camPtr)
{
    cancam_param& cam = *camPtr;
    gevOnEngineThread = true;
    GEVSetThreadTimeCritical();
    // Stored by the new thread itself before it enters this function; here it serves the log
    // lines.
    const uint64_t heartbeatId = cam.HeartbeatThreadId;
    cam.HeartbeatErrorCount = 0;
    bool previousFailed = false;
    GEV_CAMLOG(cam, GEV_LOG_INFO, "Entering heartbeat loop cam_nr:%d, (timeout=%d)", cam.CameraNumber,
               static_cast<int>(cam.HeartbeatPeriod.load()));
    GEVTrace("Entering heartbeat loop cam_nr:%d, (timeout=%d)", cam.CameraNumber,
             static_cast<int>(cam.HeartbeatPeriod.load()));
    GEVWriteCameraLog(cam.CameraNumber, "Entering heartbeat loop cam_nr:%d, (timeout=%d)", cam.CameraNumber,
                      static_cast<int>(cam.HeartbeatPeriod.load()));

    while (!cam.HeartbeatStop) {
        // While the stream goes through the packet filter driver, its log level (and capture setting) follow the
        // settings file.
        GEVDriverHeartbeatRefresh(cam);
        // No read is sent while this is set. The short sleep keeps the loop from spinning, and
        // `continue` goes back through the stop check, so a stop still gets through.
        if (cam.PendingAck) {
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "TCCP pending_ack is true and coninue");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        uint32_t value = 0;
        // Only the heartbeat's own read ends early at a stop; a status callback that closes the camera from this
        // thread still sends its close.
        GEVSetThreadHeartbeatOf(&cam);
        const GEV_STATUS status = GEVReadRegister(cam.CameraNumber, GEV_REG_CCP, 1, &value);
        GEVSetThreadHeartbeatOf(nullptr);
        GEVTrace("cam_param->cam_nr:%d CCP status:%x", cam.CameraNumber, status);
        if (status == GEV_STATUS_SUCCESS) {
            // The error count restarts with the first good read after a failure, so it counts
            // failures in a row.
            if (previousFailed)
                cam.HeartbeatErrorCount = 0;
            previousFailed = false;
            GEV_CAMLOG(cam, GEV_LOG_TRACE, "CCP IP_CANCam:%08x gvcp_value:%d open_mode:%d dwHeartbeatId:%d",
                       cam.IP_CANCam.load(), value, cam.OpenMode, static_cast<int>(heartbeatId));
            GEVTrace("CCP OK IP_CANCam:%08x gvcp_value:%d open_mode:%d dwHeartbeatId:%d", cam.IP_CANCam.load(), value,
                     cam.OpenMode, static_cast<int>(heartbeatId));
            // Just the two lowest bits take part: opened with mode 2, a value of 2 or 6 matches,
            // while 0, 1 or 3 means that the privilege was lost or changed.
            if ((value & 3) == cam.OpenMode) {
                if (CameraStatusCallBack.load()) {
                    GEV_CAMLOG(cam, GEV_LOG_TRACE, "CCP CameraStatusCallBack send true");
                    if (cam.CorvidShowLogLevel > 1)
                        GEVTraceEx("CCP cam_param->IP_CANCam:%08x CCP:CameraStatusCallBack send true\n",
                                   cam.IP_CANCam.load());
                    // Loads the callback again, so one that was cleared since the check above is
                    // simply not called.
                    reportStatus(cam, 1);
                }
                cam.ConnectStatus = CONNECTION_STATUS_OK;
            } else {
                GEV_CAMLOG(cam, GEV_LOG_INFO, "CCP access lost. Access mode reset.gvcp_value:%x dwHeartbeatId:%d",
                           value, static_cast<int>(heartbeatId));
                GEVTrace("CCP IP_CANCam:%08x access lost. Access mode reset.gvcp_value:%x dwHeartbeatId:%d",
                         cam.IP_CANCam.load(), value, static_cast<int>(heartbeatId));
                GEVWriteCameraLog(cam.CameraNumber,
                                  "CCP IP_CANCam:%08x access lost. Access mode reset.gvcp_value:%x dwHeartbeatId:%d",
                                  cam.IP_CANCam.load(), value, static_cast<int>(heartbeatId));
                // Stop flag and status are set before the callback runs, so a callback that looks
                // at the record already finds the camera lost.
                cam.HeartbeatStop = true;
                cam.ConnectStatus = CONNECTION_STATUS_ACCESS_DENIED;
                if (CameraStatusCallBack.load()) {
                    GEV_CAMLOG(cam, GEV_LOG_INFO, "CCP offline CameraStatusCallBack open_mode change send false");
                    GEVTrace("cam_param->IP_CANCam:%08x CCP offline CameraStatusCallBack open_mode change send false",
                             cam.IP_CANCam.load());
                    GEVWriteCameraLog(cam.CameraNumber,
                                      "cam_param->IP_CANCam:%08x CCP offline CameraStatusCallBack open_mode change "
                                      "send false",
                                      cam.IP_CANCam.load());
                    if (cam.CorvidShowLogLevel > 1)
                        GEVTraceEx("CCP:cam_param->IP_CANCam:%08x CCP:offline CameraStatusCallBack open_mode change "
                                   "send false\n",
                                   cam.IP_CANCam.load());
                    reportStatus(cam, 0);
                } else {
                    GEV_CAMLOG(cam, GEV_LOG_INFO, "CCP open_mode change buf CameraStatusCallBack==NULL");
                }
            }
            // Reached after a lost privilege too: the loop condition then ends the thread once the
            // wait is over. If the callback closed the camera, GEVStopHeartbeat has already
            // signalled the wake-up and the wait returns at once.
            streamKeepAlive(cam);
            waitPeriod(cam);
            continue;
        }

        // A read cut short by a stop says nothing about the camera.
        if (cam.HeartbeatStop)
            break;
        // A failed read: re-read at once until more than three periods have passed since the first timeout.
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "CCP ReadRegister error cnt:%d", cam.HeartbeatErrorCount);
        GEVTrace("CCP IP_CANCam:%08x,ReadRegister error cnt:%d", cam.IP_CANCam.load(), cam.HeartbeatErrorCount);
        GEVWriteCameraLog(cam.CameraNumber, "CCP IP_CANCam:%08x,ReadRegister error cnt:%d", cam.IP_CANCam.load(),
                          cam.HeartbeatErrorCount);
        previousFailed = true;
        cam.ConnectStatus = CONNECTION_STATUS_READ_FAILED;
        if (status == GEV_STATUS_SEND_ERROR || status == GEV_STATUS_RECEIVE_ERROR ||
            status == GEV_STATUS_SOCKET_ERROR) {
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "CCP error ReconnectSocket");
            GEVTrace("CCP IP_CANCam:%08x error ReconnectSocket", cam.IP_CANCam.load());
            GEVWriteCameraLog(cam.CameraNumber, "CCP IP_CANCam:%08x error ReconnectSocket", cam.IP_CANCam.load());
        }
        // Measured from the recorded start of the timeout, not from this pass, so the limit does
        // not depend on how long a single read takes. With a period of 1000 ms, 3000 ms still
        // retries and 3001 ms gives the camera up.
        const long long sinceTimeout = GEVTickCount() - cam.StarTimeWhenHasTimeout.load();
        GEV_CAMLOG(cam, GEV_LOG_INFO, "CCP retry cnt:%d AllTimeFromLastTimeout:%lld", cam.HeartbeatErrorCount,
                   sinceTimeout);
        GEVTrace("CCP IP_CANCam:%08x retry cnt:%d", cam.IP_CANCam.load(), cam.HeartbeatErrorCount);
        ++cam.HeartbeatErrorCount;
        if (sinceTimeout <= 3LL * cam.HeartbeatPeriod.load())
            continue;

        // Lost after failed reads.
        GEV_CAMLOG(cam, GEV_LOG_INFO, "CCP retry read cnt:%d", cam.HeartbeatErrorCount);
        GEVTrace("CCP IP_CANCam:%08x retry read cnt:%d", cam.IP_CANCam.load(), cam.HeartbeatErrorCount);
        GEVWriteCameraLog(cam.CameraNumber, "CCP IP_CANCam:%08x retry read cnt:%d", cam.IP_CANCam.load(),
                          cam.HeartbeatErrorCount);
        // Replaces the read-failed status before the offline report, and the stop flag makes this
        // the last pass, so this loss is reported once.
        cam.ConnectStatus = CONNECTION_STATUS_ACCESS_DENIED;
        cam.HeartbeatStop = true;
        if (CameraStatusCallBack.load()) {
            GEV_CAMLOG(cam, GEV_LOG_INFO,
                       "CCP try read cnt >= %d and offline for timeout, CameraStatusCallBack send false,HeartbeatId:%d "
                       "AllTimeFromLastTimeout:%lld",
                       cam.HeartbeatErrorCount, static_cast<int>(heartbeatId), sinceTimeout);
            GEVWriteCameraLog(cam.CameraNumber,
                              "cam_param->IP_CANCam:%08x CCP:cnt >= %d CameraStatusCallBack send false,HeartbeatId:%d "
                              "AllTimeFromLastTimeout:%lld",
                              cam.IP_CANCam.load(), cam.HeartbeatErrorCount, static_cast<int>(heartbeatId),
                              sinceTimeout);
            GEVTrace("cam_param->IP_CANCam:%08x CCP:CameraStatusCallBack send false, HeartbeatId:%d",
                     cam.IP_CANCam.load(), static_cast<int>(heartbeatId));
            reportStatus(cam, 0);
        } else {
            GEV_CAMLOG(cam, GEV_LOG_INFO,
                       "CCP try read cnt >= %d and offline but CameraStatusCallBack==NULL,AllTimeFromLastTimeout:%lld",
                       cam.HeartbeatErrorCount, sinceTimeout);
        }
        GEV_CAMLOG(cam, GEV_LOG_INFO, "CCP connection failure for timeout");
        GEVTrace("CCP connection failure");
        GEVWriteCameraLog(cam.CameraNumber, "CCP IP_CANCam:%08x connection failure for timeout", cam.IP_CANCam.load());
        cam.HeartbeatErrorCount = 0;
    }

    GEV_CAMLOG(cam, GEV_LOG_INFO, "CCP Leave the hearthbeat loop");
    GEVWriteCameraLog(cam.CameraNumber, "Leave the hearthbeat loop");
    cam.HeartbeatStop = true;
}

// The order matters: assigning to a std::thread that is still joinable would terminate the
// process, so both earlier threads are dealt with before the new one is made.
bool GEVStartHeartbeat(cancam_param& cam)
{
    GEVReapHeartbeat(cam);
    GEVStopHeartbeat(cam);
    {
        std::lock_guard<std::mutex> lock(cam.HeartbeatWakeLock);
        // GEVStopHeartbeat has just set this flag; left set, it would make the new thread skip its
        // first wait.
        cam.HeartbeatWakeSignalled = false;
    }
    // Cleared before the thread exists, since a thread that found it set would leave its loop
    // without a single read.
    cam.HeartbeatStop = false;
    try {
        cam.ThreadHeartbeat = std::thread([&cam] {
            cam.HeartbeatThreadId = threadIdNumber();
            ThreadHeartbeatFunc(&cam);
        });
    } catch (const std::system_error&) {
        // No thread runs, so the flag goes back to the stopped state.
        cam.HeartbeatStop = true;
        return false;
    }
    return true;
}

// The flag is changed under the lock the waiter holds while testing it, so the signal cannot fall
// between its test and its sleep. With no thread waiting, the flag stays set until a wait consumes
// it or a start clears it.
void GEVWakeHeartbeat(cancam_param& cam)
{
    {
        std::lock_guard<std::mutex> lock(cam.HeartbeatWakeLock);
        cam.HeartbeatWakeSignalled = true;
    }
    cam.HeartbeatWake.notify_all();
}

void GEVStopHeartbeat(cancam_param& cam)
{
    // Set before the wake-up: a thread woken first could find the flag still clear and begin
    // another pass.
    cam.HeartbeatStop = true;
    GEVWakeHeartbeat(cam);
    if (!cam.ThreadHeartbeat.joinable())
        return;
    // A thread cannot join itself, so its handle is moved aside and the call returns while the
    // thread is still running. ThreadHeartbeat is then empty, and a second close from the same
    // callback returns at the check above.
    if (cam.ThreadHeartbeat.get_id() == std::this_thread::get_id()) {
        // A status callback closed its own camera: the thread ends once the callback returns. An earlier such
        // thread has nothing left to wait for and is joined first.
        GEVReapHeartbeat(cam);
        cam.HeartbeatZombie = std::move(cam.ThreadHeartbeat);
        return;
    }
    // Blocks until the current pass is over, including a status callback that is still running.
    cam.ThreadHeartbeat.join();
}

// Does nothing when no thread is parked or when called on the parked thread itself, which stays
// parked for a later call from another thread.
void GEVReapHeartbeat(cancam_param& cam)
{
    if (cam.HeartbeatZombie.joinable() && cam.HeartbeatZombie.get_id() != std::this_thread::get_id())
        cam.HeartbeatZombie.join();
}

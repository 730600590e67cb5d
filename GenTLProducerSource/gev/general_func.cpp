#include "gev/general_func.h"

#include "gev/gev_logger.h"
#include "gev/gev_settings.h"
#include "gev/gev_socket.h"
#include "gev/gev_trace.h"
#include "gev/gvcp_packet.h"
#include "gev/heartbeat_func.h"
#include "gev/message_func.h"
#include "gev/video_func.h"

#include "qelplatform/DebugOutput.h"
#include "qelplatform/ProcessLifetime.h"
#include "qelplatform/SocketUtil.h"

#include <qel/Version.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace {

struct EngineTables {
    cancam_param cameras[GEV_MAX_CAMERAS];
    grab_parameter grabs[GEV_MAX_CAMERAS];

    // Heartbeat threads still running when the producer is unloaded are stopped and joined before the tables go.
    ~EngineTables()
    {
        for (auto& cam : cameras) {
            GEVStopHeartbeat(cam);
            GEVReapHeartbeat(cam);
        }
    }
};
qelplatform::ProcessLifetime<EngineTables> g_tables;

} // namespace

std::atomic<bool> cancam_init[GEV_MAX_CAMERAS];
cancam_param (&cancam_table)[GEV_MAX_CAMERAS] = g_tables->cameras;
grab_parameter (&grab_table)[GEV_MAX_CAMERAS] = g_tables->grabs;
thread_local uint8_t gevCallbackCamera = 0;
thread_local bool gevOnEngineThread = false;

namespace {

std::atomic<uint32_t> g_maxPendingWaitMs{GEV_MAX_PENDING_WAIT_MS};
thread_local int64_t t_threadDeadline = 0;

// The earlier of a wait's own end and the calling thread's bound.
int64_t boundedByThread(int64_t deadline)
{
    return t_threadDeadline != 0 ? std::min(deadline, t_threadDeadline) : deadline;
}

bool threadDeadlinePassed()
{
    return t_threadDeadline != 0 && GEVTickCount() >= t_threadDeadline;
}

// Set while this thread gives a camera's privilege back (see giveBackPrivilege).
thread_local bool t_givingBack = false;

// The camera whose heartbeat runs on this thread: its reads end between tries once the heartbeat is told to stop.
thread_local const cancam_param* t_heartbeatOf = nullptr;

// Takes the camera's control channel. A thread whose calls are bounded waits for it no longer than its bound: a
// channel kept busy by a camera that answers late must not hold the caller past its deadline.
bool takeControlChannel(cancam_param& cam, std::unique_lock<GevControlLock>& lock)
{
    const int64_t bound = t_threadDeadline;
    if (bound == 0) {
        lock = std::unique_lock<GevControlLock>(cam.ControlLock);
        return true;
    }
    const int64_t left = bound - GEVTickCount();
    if (left <= 0 || !cam.ControlLock.lockUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(left)))
        return false;
    lock = std::unique_lock<GevControlLock>(cam.ControlLock, std::adopt_lock);
    return true;
}

// The bound of the calls of this thread lifted to at least `milliseconds` from now for the scope's lifetime, and put
// back however the scope ends. Giving a camera's privilege back must not fail only because the caller's time ran
// out on the way there.
class OwnTime {
public:
    explicit OwnTime(int64_t milliseconds) : m_saved(t_threadDeadline)
    {
        if (m_saved != 0)
            t_threadDeadline = std::max(m_saved, GEVTickCount() + milliseconds);
    }
    ~OwnTime() { t_threadDeadline = m_saved; }
    OwnTime(const OwnTime&) = delete;
    OwnTime& operator=(const OwnTime&) = delete;

private:
    int64_t m_saved;
};

enum class TxnKind { ReadReg, WriteReg, ReadMem, WriteMem };

struct Transaction {
    explicit Transaction(TxnKind k) : kind(k) {}
    TxnKind kind;
    const uint8_t* command = nullptr;
    size_t commandLength = 0;
    uint16_t requestId = 0;
    uint16_t expectedAck = 0;
    size_t payloadNeeded = 0;
    uint32_t address = 0; // first register, or the memory piece's address
    bool ccp = false;     // a CCP read keeps the heartbeat's timeout stamp
    int64_t ccpStart = 0;
    bool headerReceived = false;
    uint8_t ack[GVCP_MAX_DATAGRAM];
    size_t ackLength = 0;
};

const char* txnName(TxnKind kind)
{
    switch (kind) {
    case TxnKind::ReadReg:
        return "read";
    case TxnKind::WriteReg:
        return "write";
    case TxnKind::ReadMem:
        return "readmem";
    case TxnKind::WriteMem:
        return "writemem";
    }
    return "";
}

uint16_t nextRequestId(cancam_param& cam)
{
    const uint16_t id = static_cast<uint16_t>(cam.RequestId);
    cam.RequestId = cam.RequestId >= 65535 ? 1 : cam.RequestId + 1;
    return id;
}

void splitAckTimeout(cancam_param& cam)
{
    const uint32_t ms = cam.AckTimeout;
    cam.AckTimeoutSec = ms / 1000;
    cam.AckTimeoutUsec = (ms % 1000) * 1000;
}

// One command and its acknowledge on the control socket; the caller holds the control-channel lock. Datagrams
// from other senders or with other ids are dropped without extending the current wait, so stray traffic cannot
// keep a transaction (and the lock) alive.
GEV_STATUS runTransaction(cancam_param& cam, Transaction& t)
{
    const int sock = cam.ControlSocket;
    const uint32_t ip = cam.IP_CANCam;
    const uint32_t tries = std::max<uint32_t>(1, cam.RegRetryCount);
    const bool memory = t.kind == TxnKind::ReadMem || t.kind == TxnKind::WriteMem;
    GEV_STATUS status = GEV_STATUS_TIMEOUT;
    int64_t pendingLimit = 0; // set by the first PENDING_ACK: the end of all pending waits of this command

    for (uint32_t attempt = 0; attempt < tries;) {
        if (threadDeadlinePassed()) {
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "%s cmd:0x%x, the caller's deadline has passed", txnName(t.kind), t.address);
            return GEV_STATUS_TIMEOUT;
        }
        if (t_heartbeatOf == &cam && cam.HeartbeatStop)
            return GEV_STATUS_TIMEOUT;
        uint32_t waitMs = cam.AckTimeout;
        const long sent = GEVSendTo(sock, t.command, t.commandLength, ip, GVCP_PORT);
        if (sent != static_cast<long>(t.commandLength)) {
            if (memory)
                return GEV_STATUS_SEND_ERROR;
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "Failed to send %d bytes %s request (%d only), error %d",
                       static_cast<int>(t.commandLength), txnName(t.kind), static_cast<int>(sent), errno);
            waitMs = 20;
        }
        int64_t deadline = boundedByThread(GEVTickCount() + waitMs);
        for (;;) {
            uint32_t senderIp = 0;
            uint16_t senderPort = 0;
            long n = 0;
            const GevReceiveResult received =
                GEVReceiveBefore(sock, deadline, t.ack, sizeof t.ack, n, senderIp, senderPort);
            if (received == GEV_RECEIVE_TIMEOUT) {
                GEV_CAMLOG(cam, GEV_LOG_ERROR, "%s cmd:0x%x GEV_STATUS_TIMEOUT", txnName(t.kind), t.address);
                if (pendingLimit != 0 && GEVTickCount() >= pendingLimit) {
                    GEV_CAMLOG(cam, GEV_LOG_ERROR, "%s cmd:0x%x, pending acknowledges exceed %u msec, giving up",
                               txnName(t.kind), t.address, g_maxPendingWaitMs.load());
                    return GEV_STATUS_TIMEOUT;
                }
                if (t.ccp && cam.StarTimeWhenHasTimeout == 0)
                    cam.StarTimeWhenHasTimeout = t.ccpStart;
                status = GEV_STATUS_TIMEOUT;
                ++attempt;
                break;
            }
            if (received == GEV_WAIT_FAILED || received == GEV_RECEIVE_FAILED) {
                if (t.ccp)
                    cam.StarTimeWhenHasTimeout = 0;
                if (received == GEV_WAIT_FAILED)
                    return GEV_STATUS_SOCKET_ERROR;
                return t.kind == TxnKind::WriteReg ? GEV_STATUS_SEND_ERROR : GEV_STATUS_RECEIVE_ERROR;
            }
            const GvcpAckResult verdict = ClassifyGvcpAck(t.ack, static_cast<size_t>(n), senderIp, senderPort, ip,
                                                          t.expectedAck, t.requestId, t.payloadNeeded);
            // Only an answer to this read ends a run of timed-out CCP reads: the late answers of earlier reads
            // that arrive meanwhile would otherwise restart it for ever, and a camera that answers every read
            // too late would never be judged lost.
            if (t.ccp && verdict.verdict != GvcpAckVerdict::Ignored)
                cam.StarTimeWhenHasTimeout = 0;
            switch (verdict.verdict) {
            case GvcpAckVerdict::Ignored:
                continue;
            case GvcpAckVerdict::ErrorStatus:
                t.headerReceived = true;
                return verdict.status;
            case GvcpAckVerdict::Invalid:
                t.headerReceived = true;
                return GEV_STATUS_INVALID_ACK;
            case GvcpAckVerdict::Pending: {
                t.headerReceived = true;
                const uint32_t wait = verdict.pendingMs ? verdict.pendingMs : cam.AckTimeout.load();
                if (t.kind == TxnKind::ReadReg) {
                    GEV_CAMLOG(cam, GEV_LOG_INFO, "read cmd:0x%x, Pending acknowledge. Wait %d msec", t.address,
                               static_cast<int>(wait));
                    cam.PendingAck = 1;
                } else if (t.kind == TxnKind::WriteReg && (cam.DebugMask & 0x01)) {
                    GEVWriteCameraLog(cam.CameraNumber,
                                      "GEVWriteRegister cam_nr:%x,WriteRegister[0x%08X]: Pending acknowledge. Wait %d "
                                      "msec",
                                      cam.CameraNumber, t.address, static_cast<int>(wait));
                }
                const int64_t now = GEVTickCount();
                if (pendingLimit == 0)
                    pendingLimit = now + g_maxPendingWaitMs.load();
                deadline = boundedByThread(std::min<int64_t>(now + wait, pendingLimit));
                continue;
            }
            case GvcpAckVerdict::Accepted:
                t.headerReceived = true;
                if (t.kind == TxnKind::ReadMem &&
                    !ReadMemAckMatches(t.ack, static_cast<size_t>(n), t.address, t.payloadNeeded - 4))
                    return GEV_STATUS_INVALID_ACK;
                t.ackLength = static_cast<size_t>(n);
                return GEV_STATUS_SUCCESS;
            }
        }
    }
    return status;
}

// The record back to its state before an open, keeping the locks, the logger and any thread objects.
void resetRecord(cancam_param& cam)
{
    cam.MessageChannelEnabled = 0;
    cam.MessageCallback = nullptr;
    cam.IP_CANCam = 0;
    cam.AdapterIP = 0;
    cam.AdapterMask = 0;
    cam.ControlPort = 0;
    cam.StreamPort = 0;
    std::memset(cam.AdapterName, 0, sizeof cam.AdapterName);
    cam.ControlSocket = -1;
    cam.CameraNumber = 0;
    cam.OpenMode = 0;
    cam.ConnectStatus = CONNECTION_STATUS_OK;
    cam.RequestId = 1;
    cam.RegRetryCount = 3;
    cam.AckTimeout = 200;
    cam.AckTimeoutSec = 0;
    cam.AckTimeoutUsec = 200000;
    cam.StarTimeWhenHasTimeout = 0;
    cam.PendingAck = 0;
    cam.DebugMask = 7;
    cam.GevVersionMajor = 0;
    cam.GevVersionMinor = 0;
    cam.OpenComplete = 0;
    cam.HeartbeatThreadId = 0;
    cam.HeartbeatStop = true;
    cam.HeartbeatStarted = false;
    cam.HeartbeatPeriod = 1000;
    cam.HeartbeatErrorCount = 0;
    cam.MessageSourcePort = 0;
    cam.KeepAliveInterval = 30;
    cam.LastKeepAlive = 0;
    cam.uDriverShowLogLevel = 0;
    cam.DriverRevSPData = 0;
    cam.CorvidShowLogLevel = 0;
    cam.TriggerCMD = 0x10001028;
    cam.DriverResendInterval = 20;
    cam.FramePeriod = 0;
    cam.ScanType = 0;
    cam.ExposureTime = 0;
    cam.TriggerSelector = 0;
    cam.SCPD = 0;
    cam.ReceivePollInterval = 200;
    cam.ImageTimeout = 1000;
    cam.FilterEnabled = 0;
    cam.FilterHandle = 0;
    cam.KillGrab = 1;
    cam.LogRotationIndex = 0;
}

void createCameraLogger(cancam_param& cam, uint32_t cameraIp)
{
    const int maxSize = GEVReadDriverSetting("LogFileMaxSize", 10485760, true);
    const int maxCounts = GEVReadDriverSetting("LogFileMaxCounts", 20, true);
    const int asyncMode = GEVReadDriverSetting("AsyncMode", 1, true);
    GEVReadDriverSetting("EnableLog", 1, true);
    const int level = GEVReadDriverSetting("LogLevel", 2, true);
    const int flushLevel = GEVReadDriverSetting("FlushLevel", 2, true);
    const int queueSize = GEVReadDriverSetting("thread_pool_queue_size", 8192, true);
    GEVReadDriverSetting("enable_file_sink", 1, true);
    GEVReadDriverSetting("enable_debug_sink", 0, true);
    const int threads = GEVReadDriverSetting("thread_pool_threads", 1, true);
    const int showFileLine = GEVReadDriverSetting("ShowFileLineFunc", 0, false);

    FormatCameraLoggerName(cameraIp, cam.LoggerName, sizeof cam.LoggerName);
    const std::string dir = std::string(GEV_LOG_DIR_CORVIDLIB) + "/" + cam.LoggerName;
    LoggerWrapper* logger = CreateAsyncLogger(cam.LoggerName, dir.c_str(), maxSize, maxCounts, asyncMode, queueSize,
                                              threads, true, true, "Corvid--->");
    SetLoggerLevel(logger, level);
    SetLoggerFlushLevel(logger, flushLevel);
    cam.Logger = logger;
    GEVSetShowFileLine(showFileLine == 1);
}

void logLocalTime(cancam_param& cam, const char* what)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    GEV_CAMLOG(cam, GEV_LOG_INFO, "%s time: %02d:%02d:%02d", what, local.tm_hour, local.tm_min, local.tm_sec);
}

// Reads and writes the CCP-free bookkeeping of a register failure in the three logs.
void reportRegisterFailure(cancam_param& cam, const char* what, uint32_t address, GEV_STATUS status)
{
    GEV_CAMLOG(cam, GEV_LOG_ERROR, "%s[0x%08X] Status: %04X", what, address, status);
    GEVTrace("%s[0x%08X] Status: %04X", what, address, status);
    GEVWriteCameraLog(cam.CameraNumber, "%s[0x%08X] Status: %04X", what, address, status);
}

GEV_STATUS closeLocked(uint8_t camera, cancam_param& cam);

// How long the write that gives a camera's privilege back may take beyond the caller's own bound: one
// transaction with its retries, and a moment for the channel to come free.
constexpr int64_t kGiveBackMs = 1000;

// Writes CCP = 0. It goes out also when the caller's time has run out and when the heartbeat has judged the
// privilege lost: a camera that answered late, or answered its CCP reads with another value, may still hold this
// host as its primary application, and would otherwise stay held until its own heartbeat timeout.
GEV_STATUS giveBackPrivilege(uint8_t camera)
{
    OwnTime own(kGiveBackMs);
    t_givingBack = true;
    const uint32_t zero = 0;
    const GEV_STATUS status = GEVWriteRegister(camera, GEV_REG_CCP, 1, &zero);
    t_givingBack = false;
    return status;
}

void reportChannelBusy(cancam_param& cam, const char* what, uint32_t address)
{
    GEV_CAMLOG(cam, GEV_LOG_ERROR, "%s cmd:0x%x, the caller's deadline has passed waiting for the control channel",
               what, address);
}

// True when the registers [first, first + bytes) hold the heartbeat timeout; `index` is its word among them.
bool holdsHeartbeatTimeout(uint32_t first, uint64_t bytes, uint64_t& index)
{
    const uint32_t timeout = GEV_REG_HEARTBEAT_TIMEOUT;
    if (timeout < first || timeout - first >= bytes || (timeout - first) % 4 != 0)
        return false;
    index = (timeout - first) / 4;
    return true;
}

// The heartbeat follows the timeout the camera holds, however it was written (GEVSetHeartbeatRate, the device port,
// a block of memory): after a write that reached the register, the register is read back and the period becomes a
// third of it (of the written value when the read fails), and a heartbeat waiting on the old period takes the new
// one at once, so that a shorter timeout does not run out before the next read.
void followHeartbeatTimeout(uint8_t camera, cancam_param& cam, uint32_t written)
{
    uint32_t timeout = 0;
    if (GEVReadRegister(camera, GEV_REG_HEARTBEAT_TIMEOUT, 1, &timeout) != GEV_STATUS_SUCCESS)
        timeout = written;
    const uint32_t period = GEVHeartbeatPeriodOf(timeout);
    cam.HeartbeatPeriod = period;
    GEV_CAMLOG(cam, GEV_LOG_INFO, "heartbeat timeout %u ms written: heartbeat period %u ms", timeout, period);
    GEVWakeHeartbeat(cam);
}

// A callback running on an engine thread must not wait for a lock whose holder waits for that thread.
bool lockOpenClose(cancam_param& cam, std::unique_lock<std::mutex>& lock)
{
    lock = std::unique_lock<std::mutex>(cam.OpenCloseLock, std::defer_lock);
    if (gevOnEngineThread)
        return lock.try_lock();
    lock.lock();
    return true;
}

} // namespace

void GEVSetMaxPendingWait(uint32_t milliseconds)
{
    g_maxPendingWaitMs = milliseconds;
}

void GEVSetThreadDeadline(int64_t deadline)
{
    t_threadDeadline = deadline;
}

int64_t GEVThreadDeadline()
{
    return t_threadDeadline;
}

void GEVSetThreadHeartbeatOf(const cancam_param* cam)
{
    t_heartbeatOf = cam;
}

GEV_STATUS GEVReadRegister(uint8_t camera, uint32_t address, uint32_t count, uint32_t* values)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !cancam_init[camera - 1]) {
        if (cam)
            GEV_CAMLOG(*cam, GEV_LOG_ERROR, "read cmd:0x%x,return GEV_STATUS_CAMERA_NOT_INIT", address);
        return GEV_STATUS_CAMERA_NOT_INIT;
    }
    if (cam->ConnectStatus == CONNECTION_STATUS_ACCESS_DENIED) {
        GEV_CAMLOG(*cam, GEV_LOG_ERROR, "read cmd:0x%x,return CONNECTION_STATUS_ACCESS_DENIED", address);
        return GEV_STATUS_ACCESS_DENIED;
    }
    if (!values || count == 0 || count > GVCP_MAX_REGISTERS)
        return GEV_STATUS_INVALID_PARAMETER;

    Transaction t(TxnKind::ReadReg);
    t.address = address;
    t.ccp = address == GEV_REG_CCP;
    if (t.ccp)
        t.ccpStart = GEVTickCount();

    std::unique_lock<GevControlLock> lock;
    if (!takeControlChannel(*cam, lock)) {
        reportChannelBusy(*cam, "read", address);
        return GEV_STATUS_TIMEOUT;
    }
    if (!cancam_init[camera - 1] || cam->ControlSocket < 0)
        return GEV_STATUS_CAMERA_NOT_INIT;
    uint32_t addresses[GVCP_MAX_REGISTERS];
    for (uint32_t i = 0; i < count; ++i)
        addresses[i] = address + 4 * i;
    uint8_t command[GVCP_HEADER_SIZE + 4 * GVCP_MAX_REGISTERS];
    t.requestId = nextRequestId(*cam);
    t.command = command;
    t.commandLength = BuildReadRegCmd(command, sizeof command, addresses, count, t.requestId);
    t.expectedAck = GVCP_READREG_ACK;
    t.payloadNeeded = 4u * count;
    const GEV_STATUS status = runTransaction(*cam, t);
    // Whatever ended the transaction, no read waits after a PENDING_ACK any more: the heartbeat must not stall.
    cam->PendingAck = 0;
    if (status == GEV_STATUS_SUCCESS) {
        for (uint32_t i = 0; i < count; ++i)
            values[i] = GvcpGet32(t.ack + GVCP_HEADER_SIZE + 4 * i);
    }
    lock.unlock();

    if (!t.headerReceived)
        GEV_CAMLOG(*cam, GEV_LOG_ERROR, "read cmd:0x%x,No acknowledge header available", address);
    if (status != GEV_STATUS_SUCCESS)
        reportRegisterFailure(*cam, "ReadRegister", address, status);
    return status;
}

GEV_STATUS GEVWriteRegister(uint8_t camera, uint32_t address, uint32_t count, const uint32_t* values)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !cancam_init[camera - 1]) {
        if (cam)
            GEV_CAMLOG(*cam, GEV_LOG_ERROR, "write cmd:0x%x GEV_STATUS_CAMERA_NOT_INIT:0x%x", address,
                       GEV_STATUS_CAMERA_NOT_INIT);
        return GEV_STATUS_CAMERA_NOT_INIT;
    }
    if (cam->ConnectStatus == CONNECTION_STATUS_ACCESS_DENIED && !t_givingBack) {
        GEV_CAMLOG(*cam, GEV_LOG_ERROR, "write cmd:0x%x,ConnectStatus is CONNECTION_STATUS_ACCESS_DENIED:0x%x", address,
                   GEV_STATUS_ACCESS_DENIED);
        return GEV_STATUS_ACCESS_DENIED;
    }
    if (!values || count == 0 || count > GVCP_MAX_REGISTERS)
        return GEV_STATUS_INVALID_PARAMETER;
    if (cam->OpenMode == GEV_OPEN_READONLY) {
        GEV_CAMLOG(*cam, GEV_LOG_INFO, "write cmd:0x%x,Skipping WriteRegister[0x%x] : open access enabled return:0x%x",
                   address, address, 0);
        return GEV_STATUS_SUCCESS;
    }
    if (address == cam->TriggerCMD)
        GEVWriteCameraLog(camera, "GEVWriteRegister cam_nr:%x,cmd:%x,value:%x", camera, address, values[0]);

    Transaction t(TxnKind::WriteReg);
    t.address = address;
    std::unique_lock<GevControlLock> lock;
    if (!takeControlChannel(*cam, lock)) {
        reportChannelBusy(*cam, "write", address);
        return GEV_STATUS_TIMEOUT;
    }
    if (!cancam_init[camera - 1] || cam->ControlSocket < 0)
        return GEV_STATUS_CAMERA_NOT_INIT;
    uint8_t command[GVCP_HEADER_SIZE + 8 * GVCP_MAX_REGISTERS];
    t.requestId = nextRequestId(*cam);
    t.command = command;
    t.commandLength = BuildWriteRegCmd(command, sizeof command, address, values, count, t.requestId);
    t.expectedAck = GVCP_WRITEREG_ACK;
    t.payloadNeeded = 4;
    const GEV_STATUS status = runTransaction(*cam, t);
    lock.unlock();

    uint64_t timeoutIndex = 0;
    if (holdsHeartbeatTimeout(address, 4ull * count, timeoutIndex)) {
        if (status == GEV_STATUS_SUCCESS) {
            followHeartbeatTimeout(camera, *cam, values[timeoutIndex]);
        } else {
            // Unanswered is not unreceived: the camera may hold the new timeout or the old one, and the heartbeat
            // keeps the shorter period of the two.
            cam->HeartbeatPeriod = std::min<uint32_t>(cam->HeartbeatPeriod, GEVHeartbeatPeriodOf(values[timeoutIndex]));
            GEVWakeHeartbeat(*cam);
        }
    }
    if (status == GEV_STATUS_SEND_ERROR)
        GEVWriteCameraLog(camera, "GEVWriteRegister cam_nr : %x, GEV_STATUS_SEND_ERROR", camera);
    if (!t.headerReceived)
        GEV_CAMLOG(*cam, GEV_LOG_ERROR, "write cmd:0x%x,No acknowledge header available", address);
    if (status != GEV_STATUS_SUCCESS)
        reportRegisterFailure(*cam, "WriteRegister", address, status);
    return status;
}

GEV_STATUS GEVReadMemory(uint8_t camera, uint32_t address, uint32_t length, void* buffer)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !cancam_init[camera - 1])
        return GEV_STATUS_CAMERA_NOT_INIT;
    const uint32_t start = address & ~3u;
    const uint64_t total = (static_cast<uint64_t>(length) + 3) & ~uint64_t{3};
    if (total == 0)
        return GEV_STATUS_SUCCESS;
    if (!buffer)
        return GEV_STATUS_INVALID_PARAMETER;
    auto* out = static_cast<uint8_t*>(buffer);

    std::unique_lock<GevControlLock> lock;
    if (!takeControlChannel(*cam, lock)) {
        reportChannelBusy(*cam, "readmem", start);
        return GEV_STATUS_TIMEOUT;
    }
    if (!cancam_init[camera - 1] || cam->ControlSocket < 0)
        return GEV_STATUS_CAMERA_NOT_INIT;
    for (uint64_t done = 0; done < total;) {
        const auto piece = static_cast<uint16_t>(std::min<uint64_t>(GVCP_MEMORY_PIECE, total - done));
        Transaction t(TxnKind::ReadMem);
        uint8_t command[GVCP_HEADER_SIZE + 8];
        t.address = static_cast<uint32_t>(start + done);
        t.requestId = nextRequestId(*cam);
        t.command = command;
        t.commandLength = BuildReadMemCmd(command, sizeof command, t.address, piece, t.requestId);
        t.expectedAck = GVCP_READMEM_ACK;
        t.payloadNeeded = 4u + piece;
        const GEV_STATUS status = runTransaction(*cam, t);
        if (status != GEV_STATUS_SUCCESS) {
            GEV_CAMLOG(*cam, GEV_LOG_ERROR, "ReadMemory[0x%08X] Status: %04X", t.address, status);
            GEVWriteCameraLog(camera, "ReadMemory[0x%08X] Status: %04X", t.address, status);
            return status;
        }
        std::memcpy(out + done, t.ack + GVCP_HEADER_SIZE + 4, piece);
        done += piece;
    }
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS GEVWriteMemory(uint8_t camera, uint32_t address, uint32_t length, const void* data)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !cancam_init[camera - 1])
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (cam->OpenMode == GEV_OPEN_READONLY)
        return GEV_STATUS_SUCCESS;
    uint32_t capability = 0;
    GEV_STATUS status = GEVReadRegister(camera, GEV_REG_GVCP_SUPPORTED_COMMANDS, 1, &capability);
    if (status != GEV_STATUS_SUCCESS)
        return status;
    if (!(capability & GVCP_CAP_WRITEMEM))
        return GEV_STATUS_NOT_SUPPORTED;
    const uint32_t start = address & ~3u;
    const uint64_t total = (static_cast<uint64_t>(length) + 3) & ~uint64_t{3};
    if (total == 0)
        return GEV_STATUS_SUCCESS;
    if (!data)
        return GEV_STATUS_INVALID_PARAMETER;
    const auto* in = static_cast<const uint8_t*>(data);

    // Whether a piece that went through reached the heartbeat timeout register, and what it wrote there.
    bool heartbeatWritten = false;
    uint32_t heartbeatTimeout = 0;
    {
        std::unique_lock<GevControlLock> lock;
        if (!takeControlChannel(*cam, lock)) {
            reportChannelBusy(*cam, "writemem", start);
            return GEV_STATUS_TIMEOUT;
        }
        if (!cancam_init[camera - 1] || cam->ControlSocket < 0)
            return GEV_STATUS_CAMERA_NOT_INIT;
        for (uint64_t done = 0; done < total;) {
            const auto piece = static_cast<size_t>(std::min<uint64_t>(GVCP_MEMORY_PIECE, total - done));
            // The caller's buffer holds `length` bytes; the rounding bytes of the last piece go out as zeros.
            const size_t have = done < length ? static_cast<size_t>(std::min<uint64_t>(piece, length - done)) : 0;
            Transaction t(TxnKind::WriteMem);
            uint8_t command[GVCP_HEADER_SIZE + 4 + GVCP_MEMORY_PIECE];
            t.address = static_cast<uint32_t>(start + done);
            t.requestId = nextRequestId(*cam);
            t.command = command;
            t.commandLength = BuildWriteMemCmd(command, sizeof command, t.address, in + done, have, piece, t.requestId);
            t.expectedAck = GVCP_WRITEMEM_ACK;
            t.payloadNeeded = 4;
            status = runTransaction(*cam, t);
            if (status != GEV_STATUS_SUCCESS) {
                GEV_CAMLOG(*cam, GEV_LOG_ERROR, "WriteMemory[0x%08X] Status: %04X", t.address, status);
                GEVWriteCameraLog(camera, "WriteMemory[0x%08X] Status: %04X", t.address, status);
                break;
            }
            uint64_t word = 0;
            if (holdsHeartbeatTimeout(t.address, piece, word)) {
                heartbeatWritten = true;
                heartbeatTimeout = GvcpGet32(command + GVCP_HEADER_SIZE + 4 + 4 * word);
            }
            done += piece;
        }
    }
    if (heartbeatWritten)
        followHeartbeatTimeout(camera, *cam, heartbeatTimeout);
    return status;
}

void FormatCameraLoggerName(uint32_t address, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const auto* octet = reinterpret_cast<const uint8_t*>(&address);
    std::snprintf(buffer, size, "Corvid_%u_%u_%u_%u_log", octet[0], octet[1], octet[2], octet[3]);
}

void SetVersionAndBuildToLog(uint8_t camera)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam)
        return;
    // The version resource of the producer file becomes the build's version constants.
    GEV_CAMLOG(*cam, GEV_LOG_INFO, "GEVTLVYK Version: %d.%d.%d.%d", QEL_VERSION_MAJOR, QEL_VERSION_MINOR,
               QEL_VERSION_PATCH, QEL_VERSION_BUILD);
    GEV_CAMLOG(*cam, GEV_LOG_INFO, "CorvidLib Build Date:%s %s", __DATE__, __TIME__);
}

GEV_STATUS GEVInit(uint8_t camera, const GEVConnectParam* connect, GEVTextCallback, uint8_t, uint8_t openMode)
{
    cancam_param* camPtr = GEVCameraRecord(camera);
    if (!camPtr || !connect || openMode > GEV_OPEN_CONTROL)
        return GEV_STATUS_INVALID_PARAMETER;
    cancam_param& cam = *camPtr;
    std::unique_lock<std::mutex> openClose;
    if (!lockOpenClose(cam, openClose))
        return GEV_STATUS_BUSY;
    const int idx = camera - 1;

    // 1-2: the camera's producer logger, when the library log asks for one.
    cam.Logger = nullptr;
    if (GEVLibraryLogLevel() >= 10 && GEVLibraryLogEnabled())
        createCameraLogger(cam, connect->IP_CANCam);
    GEV_CAMLOG(cam, GEV_LOG_INFO, "Enter Begin with cam_nr-1:%d AdapterIP=%x, IP_CANCam=%x, AdapterMask=%x", idx,
               connect->AdapterIP, connect->IP_CANCam, connect->AdapterMask);
    grab_table[idx].Camera = &cam;

    // 5: the camera must be reachable from the adapter.
    if ((connect->AdapterIP & connect->AdapterMask) != (connect->IP_CANCam & connect->AdapterMask)) {
        GEVTrace("[ERROR] -subnet mismatch: pc=%x, camera=%x, mask=%x\n", connect->AdapterIP, connect->IP_CANCam,
                 connect->AdapterMask);
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "subnet mismatch : pc = %x, camera = %x, mask = %x", connect->AdapterIP,
                   connect->IP_CANCam, connect->AdapterMask);
        return GEV_STATUS_SUBNET_MISMATCH;
    }

    // 6: an open number is refused unless the heartbeat lost it; then the old open is closed first.
    GEV_CAMLOG(cam, GEV_LOG_INFO, "cancam_init[%d]: %d", idx, cancam_init[idx] ? 1 : 0);
    if (cancam_init[idx]) {
        if (cam.ConnectStatus != CONNECTION_STATUS_ACCESS_DENIED) {
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "GEVInit ConnectStatus:%x pc=%x, camera=%x, mask=%x return %x",
                       cam.ConnectStatus.load(), connect->AdapterIP, connect->IP_CANCam, connect->AdapterMask,
                       GEV_STATUS_CAMERA_ALREADY_INIT);
            return GEV_STATUS_CAMERA_ALREADY_INIT;
        }
        GEV_CAMLOG(cam, GEV_LOG_INFO, "GEVInit cancam_init ConnectStatus === CONNECTION_STATUS_ACCESS_DENIED");
        const GEV_STATUS closed = closeLocked(camera, cam);
        if (closed != GEV_STATUS_SUCCESS) {
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "gevinit and gevclose fail :%x", closed);
            GEVWriteCameraLog(camera, "gevinit and gevclose fail :%x", closed);
        }
    }
    GEVReapHeartbeat(cam);

    // 7-10: a fresh record. The number counts as open from the moment its control socket exists, so that no
    // other thread's call sees a record still being filled.
    resetRecord(cam);
    cam.uDriverShowLogLevel = static_cast<uint32_t>(GEVReadDriverSetting("DriverShowLogLevel", 0, true));
    cam.DriverRevSPData = static_cast<uint32_t>(GEVReadDriverSetting("DriverRevSPData", 0, false));
    GEVReadDriverSetting("DriverRevSPData", 0, true);
    cam.CorvidShowLogLevel = GEVReadDriverSetting("CorvidShowLogLevel", 0, true);
    cam.TriggerCMD = static_cast<uint32_t>(GEVReadDriverSetting("TriggerCMD", 268439592, true));
    cam.DriverResendInterval = static_cast<uint32_t>(GEVReadDriverSetting("DriverResendInterval", 20, true));
    GEVTrace("uDriverShowLogLevel:%d", cam.uDriverShowLogLevel);
    GEVTrace("uDriverDropData:%d", cam.DriverRevSPData);

    cam.ControlPort = connect->ControlPort;
    cam.StreamPort = connect->StreamPort;
    cam.AdapterIP = connect->AdapterIP;
    cam.AdapterMask = connect->AdapterMask;
    cam.IP_CANCam = connect->IP_CANCam;
    std::memcpy(cam.AdapterName, connect->AdapterName, sizeof cam.AdapterName - 1);
    cam.AdapterName[sizeof cam.AdapterName - 1] = 0;
    GEV_CAMLOG(cam, GEV_LOG_INFO, "con->AdapterIP: %08X", connect->AdapterIP);
    GEV_CAMLOG(cam, GEV_LOG_INFO, "con->IP_CANCam: %08X", connect->IP_CANCam);
    GEV_CAMLOG(cam, GEV_LOG_INFO, "con->AdapterMask: %08X", connect->AdapterMask);

    cam.OpenMode = openMode;
    cam.CameraNumber = camera;
    cam.RequestId = 1;
    cam.MessageCallback = nullptr;
    cam.AckTimeout = 200;
    cam.RegRetryCount = static_cast<uint8_t>(GEVReadDriverSetting("RegRetryCount", 3, true));
    cam.ReceivePollInterval = 200;
    cam.ImageTimeout = 1000;
    GEVWriteDriverSetting("DriverImageTimeout", 1000);
    grab_table[idx].PacketResendCountMax = 255;
    splitAckTimeout(cam);

    GEV_CAMLOG(cam, GEV_LOG_INFO, "will call SetVersionAndBuildToLog");
    SetVersionAndBuildToLog(camera);

    GEV_STATUS status = GEV_STATUS_SUCCESS;
    bool privilegeTaken = false;
    uint32_t value = 0;
    uint32_t gvcpCapability = 0;
    // 14-15: the control socket.
    GEV_CAMLOG(cam, GEV_LOG_INFO, "Open control port.");
    {
        const int sock = GEVOpenSocket(cam.AdapterIP, cam.ControlPort, 0, 0, 0);
        std::lock_guard<GevControlLock> lock(cam.ControlLock);
        cam.ControlSocket = sock;
        cancam_init[idx] = true;
    }
    if (cam.ControlSocket < 0) {
        status = GEV_STATUS_SOCKET_CREATE_ERROR;
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "Create control port error return %x", status);
        goto undo;
    }
    if (cam.ControlPort == 0) {
        cam.ControlPort = GEVSocketPort(cam.ControlSocket);
        if (cam.ControlPort == 0) {
            status = GEV_STATUS_SOCKET_CREATE_ERROR;
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "getsockname error return %x", status);
            goto undo;
        }
    }
    GEV_CAMLOG(cam, GEV_LOG_DEBUG, "Control channel port: %d", cam.ControlPort);

    // 16: heartbeat and stream working fields.
    cam.HeartbeatErrorCount = 0;
    cam.StarTimeWhenHasTimeout = 0;
    cam.PendingAck = 0;
    GEVStreamResetForOpen(camera, cam);
    cam.DebugMask = 7;
    cam.KeepAliveInterval = 30;

    // 17-18: the privilege. A camera another application holds refuses the read.
    if (cam.OpenMode != GEV_OPEN_READONLY) {
        status = GEVReadRegister(camera, GEV_REG_CCP, 1, &value);
        if (status != GEV_STATUS_SUCCESS) {
            GEVTrace("error: %X\n", status);
            GEV_CAMLOG(cam, GEV_LOG_DEBUG, "Device already opened.return:%x", status);
            status = GEV_STATUS_ALREADY_OPEN;
            goto undo;
        }
    }
    cam.ConnectStatus = CONNECTION_STATUS_OK;
    value = cam.OpenMode;
    status = GEVWriteRegister(camera, GEV_REG_CCP, 1, &value);
    if (status != GEV_STATUS_SUCCESS) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "GEVWriteRegister GEV_REG_CCP return error:%x", status);
        goto undo;
    }
    privilegeTaken = cam.OpenMode != GEV_OPEN_READONLY;

    // 19: the heartbeat, a third of the camera's heartbeat timeout.
    if (cam.OpenMode != GEV_OPEN_READONLY) {
        GEV_CAMLOG(cam, GEV_LOG_INFO, "Start heartbeat thread");
        status = GEVReadRegister(camera, GEV_REG_HEARTBEAT_TIMEOUT, 1, &value);
        if (status != GEV_STATUS_SUCCESS) {
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "GEVReadRegister error return:%x", status);
            goto undo;
        }
        cam.HeartbeatPeriod = GEVHeartbeatPeriodOf(value);
        if (!GEVStartHeartbeat(cam)) {
            status = GEV_STATUS_CANNOT_START_THREAD;
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "ThreadHeartbeat == NULL and return %x", status);
            goto undo;
        }
        cam.HeartbeatStarted = true;
    }

    // 20-21: GVCP capabilities and the message channel.
    status = GEVReadRegister(camera, GEV_REG_GVCP_SUPPORTED_COMMANDS, 1, &gvcpCapability);
    if (status != GEV_STATUS_SUCCESS) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "GEVReadRegister GEV_REG_GVCP_SUPPORTED_COMMANDS error:%x", status);
        goto undo;
    }
    cam.MessageChannelEnabled = 0;
    if (cam.OpenMode != GEV_OPEN_READONLY) {
        status = GEVSetupMessageChannel(cam, gvcpCapability, connect->MessagePort);
        if (status != GEV_STATUS_SUCCESS)
            goto undo;
    }

    // 22: timestamp tick frequency, for the log only.
    {
        uint32_t high = 0;
        uint32_t low = 0;
        uint64_t frequency = 0;
        if (GEVReadRegister(camera, GEV_REG_TIMESTAMP_TICK_FREQUENCY_HIGH, 1, &high) == GEV_STATUS_SUCCESS &&
            GEVReadRegister(camera, GEV_REG_TIMESTAMP_TICK_FREQUENCY_LOW, 1, &low) == GEV_STATUS_SUCCESS)
            frequency = static_cast<uint64_t>(high) << 32 | low;
        long long whole = 0;
        int decimals = 0;
        if (frequency != 0) {
            whole = static_cast<long long>(1000000000ull / frequency);
            decimals = static_cast<int>((1000000000ull % frequency) * 1000000ull / frequency);
        }
        GEVTrace("time_one_tick: %lld.%06d ns", whole, decimals);
        GEV_CAMLOG(cam, GEV_LOG_DEBUG, "time_one_tick: %lld.%06d ns", whole, decimals);
    }

    // 23-25: stream channel, GigE Vision version and the payload per stream packet.
    status = GEVReadRegister(camera, GEV_REG_NUMBER_OF_STREAM_CHANNELS, 1, &value);
    if (status != GEV_STATUS_SUCCESS) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "GEVReadRegister GEV_REG_NUMBER_OF_STREAM_CHANNELS return error:%x", status);
        goto undo;
    }
    if (value == 0) {
        GEV_CAMLOG(cam, GEV_LOG_INFO, "Stream channel is not available.");
    } else {
        status = GEVReadRegister(camera, GEV_REG_VERSION, 1, &value);
        if (status != GEV_STATUS_SUCCESS) {
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "GEVReadRegister GEV_REG_VERSION return error:%x", status);
            goto undo;
        }
        cam.GevVersionMajor = static_cast<uint16_t>(value >> 16);
        cam.GevVersionMinor = static_cast<uint16_t>(value & 0xFFFF);
        GEV_CAMLOG(cam, GEV_LOG_INFO, "GEV Version: %d.%d", cam.GevVersionMajor, cam.GevVersionMinor);
        status = GEVReadRegister(camera, GEV_REG_SCPS0, 1, &value);
        if (status != GEV_STATUS_SUCCESS)
            goto undo;
        const uint32_t packetSize = value & 0xFFFF;
        const uint32_t header = cam.GevVersionMajor <= 1 ? 36 : 48;
        grab_table[idx].PacketPayload = static_cast<uint16_t>(packetSize > header ? packetSize - header : 0);
        GEV_CAMLOG(cam, GEV_LOG_INFO, "Stream channel is available.");
    }

    cam.OpenComplete = 1;
    logLocalTime(cam, "Init device");
    GEVWriteCameraLog(camera, "GEVInit Enter End");
    GEV_CAMLOG(cam, GEV_LOG_INFO, "Enter End return status:0x%x", GEV_STATUS_SUCCESS);
    return GEV_STATUS_SUCCESS;

undo:
    GEVStopHeartbeat(cam);
    cam.HeartbeatStarted = false;
    // The privilege goes back at once, so that a new open need not wait for the camera's heartbeat timeout.
    if (privilegeTaken)
        giveBackPrivilege(camera);
    GEVDisableMessageDispatch(cam);
    {
        std::lock_guard<GevControlLock> lock(cam.ControlLock);
        GEVCloseSocket(cam.ControlSocket);
        cam.ControlSocket = -1;
        cancam_init[idx] = false;
    }
    GEVReleaseMessageChannelIfUnused();
    GEVWriteCameraLog(camera, "GEVInit Enter End");
    GEV_CAMLOG(cam, GEV_LOG_ERROR, "Enter End return status:0x%x", status);
    return status;
}

namespace {

GEV_STATUS closeLocked(uint8_t camera, cancam_param& cam)
{
    qelplatform::OutputDebugString("Enter GEVClose");
    GEV_CAMLOG(cam, GEV_LOG_INFO, "Begin,cam_nr:%d", camera);
    if (!cancam_init[camera - 1])
        return GEV_STATUS_CAMERA_NOT_INIT;

    // The heartbeat goes first: its reads of a camera that answers late would keep the close's commands waiting.
    GEVStopHeartbeat(cam);
    cam.HeartbeatStarted = false;
    GEVStreamShutdownForClose(camera, cam);
    GEVDisableMessageDispatch(cam);

    uint32_t channels = 0;
    const uint32_t zero = 0;
    GEV_STATUS status = GEVReadRegister(camera, GEV_REG_NUMBER_OF_MESSAGE_CHANNELS, 1, &channels);
    if (status == GEV_STATUS_SUCCESS && channels > 0) {
        cam.MessageSourcePort = 0;
        status = GEVWriteRegister(camera, GEV_REG_MCP, 1, &zero);
    }
    // The privilege goes back also when the camera did not answer what came before: a camera that stalled
    // answers again later, and the write waiting for it then frees it at once rather than at its heartbeat timeout.
    const GEV_STATUS released = giveBackPrivilege(camera);
    if (status == GEV_STATUS_SUCCESS)
        status = released;

    {
        std::lock_guard<GevControlLock> lock(cam.ControlLock);
        GEVCloseSocket(cam.ControlSocket);
        cam.ControlSocket = -1;
        GEVStreamReleaseForClose(camera, cam);
        cancam_init[camera - 1] = false;
    }
    logLocalTime(cam, "Close device");
    // Also after a read-only close: the message thread must not outlive the last open camera.
    GEVReleaseMessageChannelIfUnused();
    GEV_CAMLOG(cam, GEV_LOG_INFO, "End,status:0x%x", status);
    return status;
}

} // namespace

GEV_STATUS GEVClose(uint8_t camera)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam)
        return GEV_STATUS_CAMERA_NOT_INIT;
    std::unique_lock<std::mutex> openClose;
    if (!lockOpenClose(*cam, openClose))
        return GEV_STATUS_BUSY;
    return closeLocked(camera, *cam);
}

GEV_STATUS GEVGetChannelParameter(uint8_t camera, GEVChannelParameter* params)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !cancam_init[camera - 1])
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (!params)
        return GEV_STATUS_INVALID_PARAMETER;
    params->HeartbeatPeriod = cam->HeartbeatPeriod;
    params->AckTimeout = cam->AckTimeout;
    params->RegRetryCount = cam->RegRetryCount;
    params->ReceivePollInterval = cam->ReceivePollInterval;
    params->PacketResendCountMax = grab_table[camera - 1].PacketResendCountMax;
    params->ImageTimeout = cam->ImageTimeout;
    GEVTrace("GEVGetChannelParameter:PacketResendCountMax %d", params->PacketResendCountMax);
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS GEVSetChannelParameter(uint8_t camera, const GEVChannelParameter* params)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !cancam_init[camera - 1])
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (!params)
        return GEV_STATUS_INVALID_PARAMETER;
    cam->RegRetryCount = static_cast<uint8_t>(params->RegRetryCount & 0xFF);
    cam->AckTimeout = params->AckTimeout;
    uint32_t timeout = 0;
    const GEV_STATUS status = GEVReadRegister(camera, GEV_REG_HEARTBEAT_TIMEOUT, 1, &timeout);
    if (status != GEV_STATUS_SUCCESS)
        return status;
    if (params->HeartbeatPeriod > timeout)
        // The timeout less 200 ms, yet never shorter than the period of the shortest timeout (a device that reads
        // back 0).
        cam->HeartbeatPeriod = std::max(timeout > 200 ? timeout - 200 : 0u, GEVHeartbeatPeriodOf(timeout));
    else
        cam->HeartbeatPeriod = params->HeartbeatPeriod;
    splitAckTimeout(*cam);
    cam->ReceivePollInterval = params->ReceivePollInterval;
    int imageTimeout = GEVReadDriverSetting("DriverImageTimeout", 100, false);
    if (imageTimeout > 100) {
        imageTimeout = 100;
        GEVWriteDriverSetting("DriverImageTimeout", 100);
    }
    cam->ImageTimeout = static_cast<uint32_t>(imageTimeout);
    grab_table[camera - 1].PacketResendCountMax = params->PacketResendCountMax;
    GEVTrace("GEVSetChannelParameter:PacketResendCountMax %d", params->PacketResendCountMax);
    GEVWakeHeartbeat(*cam);
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS GEVGetHeartbeatRate(uint8_t camera, uint32_t* timeout)
{
    if (!GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (!timeout)
        return GEV_STATUS_INVALID_PARAMETER;
    return GEVReadRegister(camera, GEV_REG_HEARTBEAT_TIMEOUT, 1, timeout);
}

GEV_STATUS GEVSetHeartbeatRate(uint8_t camera, uint32_t timeout)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !cancam_init[camera - 1])
        return GEV_STATUS_CAMERA_NOT_INIT;
    const uint32_t value = std::max<uint32_t>(timeout, 500);
    // The write sets the period from what the camera then holds and wakes the heartbeat; a read-only open skips the
    // write and only takes the value.
    const GEV_STATUS status = GEVWriteRegister(camera, GEV_REG_HEARTBEAT_TIMEOUT, 1, &value);
    if (status != GEV_STATUS_SUCCESS)
        return status;
    if (cam->OpenMode == GEV_OPEN_READONLY) {
        cam->HeartbeatPeriod = GEVHeartbeatPeriodOf(value);
        GEVWakeHeartbeat(*cam);
    }
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS GEVGetConnectStatus(uint8_t camera, uint8_t* connectStatus, uint8_t* streamState)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !cancam_init[camera - 1])
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (connectStatus)
        *connectStatus = cam->ConnectStatus;
    if (streamState)
        *streamState = cam->OpenComplete ? 0 : 2;
    return GEV_STATUS_SUCCESS;
}

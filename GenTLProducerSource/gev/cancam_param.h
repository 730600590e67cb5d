#pragma once

#include "gev/control_lock.h"
#include "gev/gev_records.h"
#include "gev/gev_status.h"
#include "gev/stream_records.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

struct LoggerWrapper;

// The engine's state per camera number: one record per number in a process-wide table (slot n - 1 belongs to
// camera n). Fields that other threads read while the owner writes them (heartbeat, message thread, stream
// threads, SetCamera functions) are atomics; the rest belong to the thread that opens and closes the camera or
// are guarded by the lock named beside them.
struct cancam_param {
    // Identity and control channel.
    std::atomic<uint32_t> IP_CANCam{0}; // also the key of the SetCamera functions and the message thread
    uint32_t AdapterIP = 0;
    uint32_t AdapterMask = 0;
    uint16_t ControlPort = 0;
    uint16_t StreamPort = 0;
    char AdapterName[260] = {};
    int ControlSocket = -1; // guarded by ControlLock once the camera is open
    uint8_t CameraNumber = 0;
    uint8_t OpenMode = 0;
    std::atomic<uint8_t> ConnectStatus{CONNECTION_STATUS_OK};
    uint32_t RequestId = 1; // guarded by ControlLock
    std::atomic<uint8_t> RegRetryCount{3};
    std::atomic<uint32_t> AckTimeout{200};
    std::atomic<uint32_t> AckTimeoutSec{0};
    std::atomic<uint32_t> AckTimeoutUsec{200000};
    std::atomic<int64_t> StarTimeWhenHasTimeout{0};
    std::atomic<uint32_t> PendingAck{0};
    std::atomic<uint8_t> DebugMask{7};
    uint16_t GevVersionMajor = 0;
    uint16_t GevVersionMinor = 0;
    std::atomic<uint32_t> OpenComplete{0};

    // Locks. They live as long as the table; nothing ever destroys them under a waiting thread.
    GevControlLock ControlLock; // a whole GVCP transaction; GEVClose while it closes the sockets
    std::mutex AcquisitionLock; // stream start and stop, image getters (stream side)
    std::mutex AssemblyLock;    // packet assembly and resend checks (stream side)
    std::mutex OpenCloseLock;   // GEVInit and GEVClose of this number

    // Heartbeat.
    std::thread ThreadHeartbeat;
    std::thread HeartbeatZombie; // a heartbeat that closed its own camera, joined by the next open
    std::atomic<uint64_t> HeartbeatThreadId{0};
    std::mutex HeartbeatWakeLock;
    std::condition_variable HeartbeatWake;
    bool HeartbeatWakeSignalled = false; // guarded by HeartbeatWakeLock
    std::atomic<bool> HeartbeatStop{true};
    bool HeartbeatStarted = false;
    std::atomic<uint32_t> HeartbeatPeriod{1000};
    uint32_t HeartbeatErrorCount = 0; // heartbeat thread only

    // Message channel.
    std::atomic<uint32_t> MessageChannelEnabled{0};
    std::atomic<GEVMessageCallback> MessageCallback{nullptr};
    std::atomic<uint16_t> MessageSourcePort{0};
    std::atomic<uint32_t> KeepAliveInterval{30};
    std::atomic<uint64_t> LastKeepAlive{0};
    std::mutex MessageDispatchLock; // held while the message thread calls this camera's callback

    // Settings copied at open.
    uint32_t uDriverShowLogLevel = 0;
    uint32_t DriverRevSPData = 0;
    int32_t CorvidShowLogLevel = 0;
    uint32_t TriggerCMD = 0x10001028;
    uint32_t DriverResendInterval = 20;

    // Per-camera values set by camera address; the stream side reads them at acquisition start.
    std::atomic<int64_t> FramePeriod{0};
    std::atomic<uint8_t> ScanType{0};
    std::atomic<int64_t> ExposureTime{0};
    std::atomic<uint8_t> TriggerSelector{0};
    std::atomic<uint64_t> SCPD{0};

    // Channel parameters beside AckTimeout, RegRetryCount and HeartbeatPeriod.
    std::atomic<uint32_t> ReceivePollInterval{200};
    std::atomic<uint32_t> ImageTimeout{1000};

    // Packet filter driver (absent on this platform).
    std::atomic<uint32_t> FilterEnabled{0};
    std::atomic<intptr_t> FilterHandle{0};

    // Stream channel, owned by the stream side. StreamSocketLock guards opening and closing the stream socket
    // against the heartbeat's keep-alive send.
    std::mutex StreamSocketLock;
    int StreamSocket = -1;
    std::atomic<uint16_t> DeviceStreamSourcePort{0};
    std::atomic<uint64_t> StreamSourceLastTick{0};
    std::atomic<uint32_t> KillGrab{1};

    // Logging: the camera's producer logger and its text log (open only while the stream side allows it).
    std::atomic<LoggerWrapper*> Logger{nullptr};
    char LoggerName[51] = {};
    // One writer at a time owns the text log (LogBusy, set and cleared under WriteLogMutex); a writer that
    // cannot own it within a second drops its line.
    std::mutex WriteLogMutex;
    std::condition_variable WriteLogFree;
    std::atomic<bool> WriteLogActive{false}; // the text log accepts lines
    bool LogBusy = false;                    // guarded by WriteLogMutex
    FILE* LogFile = nullptr;                 // owned by the writer that set LogBusy
    int64_t LogRotationIndex = 0;            // owned by the writer that set LogBusy
};

// The open flags and the two per-camera tables. The tables stay while the process ends: streams and late callers
// may still use them (they go when the producer is unloaded).
extern std::atomic<bool> cancam_init[GEV_MAX_CAMERAS];
extern cancam_param (&cancam_table)[GEV_MAX_CAMERAS];
extern grab_parameter (&grab_table)[GEV_MAX_CAMERAS];

// The record of camera number `camera` (1..50), or null for a number outside the table.
inline cancam_param* GEVCameraRecord(uint8_t camera)
{
    return camera >= 1 && camera <= GEV_MAX_CAMERAS ? &cancam_table[camera - 1] : nullptr;
}
inline grab_parameter* GEVGrabRecord(uint8_t camera)
{
    return camera >= 1 && camera <= GEV_MAX_CAMERAS ? &grab_table[camera - 1] : nullptr;
}
// True while camera number `camera` is open (from the start of GEVInit to the end of GEVClose).
inline bool GEVIsOpen(uint8_t camera)
{
    return camera >= 1 && camera <= GEV_MAX_CAMERAS && cancam_init[camera - 1].load();
}

// The camera number whose callback (status or message) the calling engine thread is running, 0 when none. A
// callback that opens or closes cameras must not wait for the thread it runs on.
extern thread_local uint8_t gevCallbackCamera;
// True on the heartbeat and message threads.
extern thread_local bool gevOnEngineThread;

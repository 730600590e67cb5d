#pragma once

// A protocol engine for the device, remote-port and data-stream tests: the scripted cameras of FakeGevEngine, plus
// one camera's registers and memory, the control-channel settings, and a stream side with an image ring that
// the test feeds frame by frame. Every engine call the modules make is recorded, and the ring checks that the
// stream keeps to the ring's rules (a slot is given back only after it was handed out, and only once).

#include "FakeGevEngine.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace gentltest {

struct EngineCall {
    std::string function;
    uint32_t address = 0; // register, memory address or slot
    uint32_t length = 0;  // memory length, count or value
};

// One frame the test hands to the engine: its information and the payload bytes the engine writes.
struct FakeFrame {
    image_info info{};
    std::vector<uint8_t> payload;
    GEV_STATUS status = GEV_STATUS_SUCCESS; // what the getter answers with it
};

class FakeStreamEngine : public FakeGevEngine {
public:
    FakeStreamEngine();

    // ---- control channel ----
    GEV_STATUS GEVReadRegister(uint8_t camera, uint32_t address, uint32_t count, uint32_t* values) override;
    GEV_STATUS GEVWriteRegister(uint8_t camera, uint32_t address, uint32_t count, const uint32_t* values) override;
    GEV_STATUS GEVReadMemory(uint8_t camera, uint32_t address, uint32_t length, void* buffer) override;
    GEV_STATUS GEVWriteMemory(uint8_t camera, uint32_t address, uint32_t length, const void* data) override;
    GEV_STATUS GEVGetChannelParameter(uint8_t camera, GEVChannelParameter* params) override;
    GEV_STATUS GEVSetChannelParameter(uint8_t camera, const GEVChannelParameter* params) override;
    GEV_STATUS GEVGetHeartbeatRate(uint8_t camera, uint32_t* timeout) override;
    GEV_STATUS GEVSetHeartbeatRate(uint8_t camera, uint32_t timeout) override;
    GEV_STATUS GEVGetConnectStatus(uint8_t camera, uint8_t* connectStatus, uint8_t* streamState) override;
    GEV_STATUS GEVSetMessageCallback(uint8_t camera, GEVMessageCallback callback) override;

    // ---- stream ----
    GEV_STATUS GEVOpenStreamChannel(uint8_t camera, uint32_t hostIp, uint16_t port, uint32_t destination) override;
    GEV_STATUS GEVCloseStreamChannel(uint8_t camera) override;
    GEV_STATUS AcquisitionStart(uint8_t camera, uint32_t frames, int32_t payloadSize, uint32_t width, uint32_t height,
                                uint32_t pixelFormat) override;
    GEV_STATUS GEVAcquisitionStop(uint8_t camera) override;
    GEV_STATUS GEVSetPacketResend(uint8_t camera, uint8_t enable) override;
    GEV_STATUS GEVTestFindMaxPacketSize(uint8_t camera, uint16_t* packetSize, uint16_t minimum, uint16_t maximum,
                                        uint16_t increment) override;
    GEV_STATUS GEVSetBufferCount(uint8_t camera, uint16_t count) override;
    GEV_STATUS GEVGetBufferCount(uint8_t camera, uint16_t* count) override;
    GEV_STATUS GEVSetRingBuffer(uint8_t camera, uint16_t index, uint64_t address) override;
    GEV_STATUS GEVReleaseRingBuffer(uint8_t camera) override;
    GEV_STATUS GEVQueueRingBuffer(uint8_t camera, uint16_t slot) override;
    GEV_STATUS GEVGetImageRingBuffer(uint8_t camera, image_info* info, uint16_t* slot) override;
    GEV_STATUS GEVGetImageBuffer(uint8_t camera, image_info* info, void* buffer) override;
    GEV_STATUS GEVInitFilterDriver(uint8_t camera) override;
    GEV_STATUS GEVCloseFilterDriver(uint8_t camera) override;
    GEV_STATUS GEVGetFilterDriverVersion(uint8_t camera, uint8_t* major, uint8_t* minor) override;

    // ---- test side ----
    // Queues a frame; a getter waiting for one takes it.
    void PushFrame(FakeFrame frame);
    // Waits until the getters have taken every pushed frame (and, in ring mode, the stream has queued the slots
    // it should), or the deadline passes.
    bool WaitFramesTaken(std::chrono::milliseconds timeout);
    std::vector<EngineCall> Calls(const std::string& function);
    size_t CountCalls(const std::string& function);
    void ClearCalls();
    // Bytes of the camera's memory (registers live in `registers`).
    void SetMemory(uint32_t address, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> Memory(uint32_t address, uint32_t length);
    // The camera's first URL register.
    void SetUrl(const std::string& url);

    // Settings and scripted failures, guarded by `mutex`.
    std::map<uint32_t, uint32_t> registers;
    std::map<uint32_t, GEV_STATUS> registerFailures;       // address -> status of every access
    int failMemoryCall = -1;                               // the n-th memory access (0-based) fails ...
    GEV_STATUS memoryFailure = GEV_STATUS_INVALID_ADDRESS; // ... with this status
    GEVChannelParameter channel{1000, 200, 3, 200, 255, 100};
    uint32_t heartbeat = 3000;
    GEV_STATUS messageCallbackStatus = GEV_STATUS_SUCCESS;
    GEV_STATUS openStreamStatus = GEV_STATUS_SUCCESS;
    GEV_STATUS startStatus = GEV_STATUS_SUCCESS;
    GEV_STATUS setRingStatus = GEV_STATUS_SUCCESS;
    GEV_STATUS filterInitStatus = GEV_STATUS_DRIVER_OPEN_ERROR;
    uint16_t foundPacketSize = 0; // what the packet-size search answers (0: nothing found)
    GEV_STATUS searchStatus = GEV_STATUS_SUCCESS;
    uint32_t imageTimeoutMs = 20;
    uint8_t connectStatus = 0;
    uint32_t heartbeatDuringSearch = 0; // the heartbeat timeout seen by the search
    uint16_t extraSlots = 0;            // ring slots of the engine's own memory, handed out first in a ring run

    // Stream state the tests look at.
    bool streamOpen = false;
    bool acquiring = false;
    int32_t startedPayloadSize = 0;
    uint32_t startedFrames = 0;
    uint16_t bufferCount = 8;
    std::vector<uint64_t> ringAddresses;
    std::vector<bool> handedOut; // per ring slot, during a ring run
    int protocolViolations = 0;  // slots queued that were not handed out, or queued twice
    uint32_t maxBytesWritten = 0;

private:
    GEV_STATUS ReadRegisterLocked(uint32_t address, uint32_t& value);
    bool NextMemoryFails();
    void Record(const char* function, uint32_t address = 0, uint32_t length = 0);
    GEV_STATUS TakeFrame(std::unique_lock<std::mutex>& lock, FakeFrame& frame);

    std::map<uint32_t, uint8_t> m_memory;
    std::vector<EngineCall> m_calls;
    int m_memoryCalls = 0;
    std::deque<FakeFrame> m_frames;
    std::condition_variable m_frameCondition;
    std::condition_variable m_takenCondition;
    std::deque<uint16_t> m_freeSlots;
    bool m_ringRun = false;
};

} // namespace gentltest

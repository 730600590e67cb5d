#pragma once

// The data stream module: one per opened stream of a device (the camera's stream channel 0). It owns the
// buffers the consumer announces, the input pool (buffers given back for filling), the output queue (filled
// buffers waiting to be handed out), the acquisition thread that moves frames from the GigE Vision engine into
// buffers, the stream's two events, its information answers, the chunk walk and its own port.
//
// Buffer modes. In user-buffer mode (the default) the engine writes frames straight into the consumer's buffers:
// at each acquisition start the buffers queued at that moment become the slots of the engine's image ring, in
// announcement order, and a buffer is given back to the engine slot by slot as the consumer queues it again. In
// kernel-buffer mode (and for a start with no buffer queued) the engine fills buffers of its own and the
// acquisition thread has each frame copied into the next buffer of the input pool. Either way the engine is
// started with the size of the smallest announced buffer, so no frame is ever written beyond a buffer.
//
// Locks: the input lock guards the announced list, the input pool, the ring slots and the buffers' queue flags;
// the output lock guards the output queue. The input lock is always taken first. Start, stop and close are
// serialised by an acquisition lock of their own, taken before either.

#include "BufferInfo.h"
#include "CommonBase.h"
#include "EventError.h"
#include "EventNewBuffer.h"
#include "RegisterMap.h"

#include "gev/gev_records.h"
#include "gev/gev_status.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct LoggerWrapper;

namespace GenTL {

class CDevice;
class CDeviceTextLog;

using BufferPtr = std::shared_ptr<CBufferInfo>;

class CDataStream : public ICommonBase, public INewBufferSource, public std::enable_shared_from_this<CDataStream> {
public:
    static constexpr uint32_t kInitialPayloadSize = 76800;
    // Largest GenDC flow table and descriptor the stream takes from a camera.
    static constexpr uint32_t kMaxFlowTableSize = 64 * 1024;
    static constexpr uint32_t kMaxDescriptorSize = 1024 * 1024;

    // Opens the camera's stream channel; std::runtime_error "Unable to open stream channel. Error %04X" when the
    // engine refuses. Only the ID "DS0" names a stream (invalid_id_exception otherwise).
    static std::shared_ptr<CDataStream> Create(const std::string& streamID, const std::shared_ptr<CDevice>& device);
    ~CDataStream() override;

    // ---- port (DSREGS) ----
    int64_t ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize) override;
    int64_t WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize) override;
    uint32_t ReadRegister(uint64_t iAddress, uint32_t* piValue) override;
    void WriteRegister(uint64_t iAddress, uint32_t iValue) override;
    void GetPortURL(char* sURL, size_t* piSize) override;
    void GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) override;
    void GetNumPortURLs(uint32_t* piNumURLs) override;
    void GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                        size_t* piSize) override;
    // The device module; null once the device is gone.
    ICommonBase* GetParent() override;

    // ---- events: EVENT_ERROR and EVENT_NEW_BUFFER ----
    void RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE* phEvent) override;
    void UnregisterEvent(EVENT_TYPE iEventID) override;
    uint32_t GetRegisteredEventType() const { return m_registeredEventType.load(); }
    CEventError& GetErrorEvent() { return *m_errorEvent; }
    CDataStreamEventNewBuffer& GetNewBufferEvent() { return *m_newBufferEvent; }

    // ---- buffers (each answers the new buffer, whose address is also stored as the handle) ----
    std::shared_ptr<CBufferInfo> AnnounceBuffer(void* pBuffer, size_t iSize, void* pPrivate, BUFFER_HANDLE* phBuffer);
    // Allocates iSize bytes and stores their address through ppBuffer.
    std::shared_ptr<CBufferInfo> AllocAndAnnounceBuffer(void** ppBuffer, size_t iSize, void* pPrivate,
                                                        BUFFER_HANDLE* phBuffer);
    std::shared_ptr<CBufferInfo> AnnounceCompositeBuffer(size_t iNumSegments, void** ppSegments, size_t* piSizes,
                                                         void* pPrivate, BUFFER_HANDLE* phBuffer);
    // Takes the buffer out of every queue of the stream, then forgets it (outside acquisition only).
    void RevokeBuffer(BUFFER_HANDLE hBuffer, void** ppBuffer, void** ppPrivate);
    void GetBufferID(uint32_t iIndex, BUFFER_HANDLE* phBuffer);
    // The announced buffer of that handle, or null: handles are compared, never dereferenced.
    std::shared_ptr<CBufferInfo> FindBuffer(BUFFER_HANDLE hBuffer);
    void DSQueueBuffer(BUFFER_HANDLE hBuffer);
    void DSFlushQueue(ACQ_QUEUE_TYPE iOperation) override;

    // ---- acquisition ----
    void DSStartAcquisition(ACQ_START_FLAGS iStartFlags, uint64_t iNumToAcquire);
    // Never fails for engine errors (they become error events).
    void DSStopAcquisition(ACQ_STOP_FLAGS iStopFlags);
    // Waits for the oldest filled buffer and hands out its EVENT_NEW_BUFFER_DATA. True with a buffer, or when a
    // kill ended the wait (nothing written); false on time-out, after a stop, or for a size query.
    bool GetFilledBuffer(void* pBuffer, size_t* piSize, uint64_t iTimeout) override;
    // Ends one current or next wait in GetFilledBuffer.
    void Kill();
    void KillWait() override { Kill(); }
    uint64_t GetNumDelivered() const { return m_delivered.load(); }
    bool IsAcquiring() const { return m_acquiring.load() != 0; }

    // ---- information ----
    void GetInfo(STREAM_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) override;
    // Throwing form, or (codeReturning) the GC_ERROR of a copy failure; a command outside the table throws in
    // both forms.
    GC_ERROR GetBufferInfo(BUFFER_HANDLE hBuffer, BUFFER_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                           size_t* piSize, bool codeReturning = false);
    void GetBufferSegmentInfo(BUFFER_HANDLE hBuffer, uint32_t iSegmentIndex, SEGMENT_INFO_CMD iInfoCmd,
                              INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);
    // GenDC: the camera's flow table, one flow's information, the descriptor (into at most `capacity` bytes).
    GC_ERROR GetNumFlows(uint32_t* piNumFlows);
    void GetFlowInfo(uint32_t iFlowIndex, FLOW_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);
    GC_ERROR GetGenDCDescriptor(uint32_t* piSize, void* pBuffer, size_t capacity);

    // ---- chunk data ----
    // Walks the buffer's chunk data into the stream's chunk list; GC_ERR_PARSING_CHUNK_DATA for a malformed
    // layout (the entries found before the fault stay listed and the count is not stored).
    GC_ERROR ParseChunkData(BUFFER_HANDLE hBuffer, size_t* piNumChunks);
    size_t GetNumChunks();
    void GetChunkData(SINGLE_CHUNK_DATA* pChunkData, size_t count);

    // ---- identity ----
    const std::string& GetID() const { return m_id; }
    std::string GetDisplayName() const { return "Stream " + m_id; }
    uint32_t GetPayloadSize() const { return m_payloadSize.load(); }
    bool IsUserBufferMode() const { return m_userBufferMode.load(); }
    CRegisterMap& GetRegisterMap() { return m_registerMap; }
    uint32_t GetXmlSize() const { return m_xmlSize; }

    // ---- closing ----
    // DSClose: shuts the stream down and lets its device drop it.
    void Close();
    // Stops acquisition, closes the filter driver and the stream channel, revokes every buffer; the stream
    // touches the engine no more. Only the first call does anything.
    void Shutdown();
    // Ends every wait on the stream's events for good.
    void CloseEvents();

    // The process-wide switch of the packet filter driver (register 0x2C of any stream).
    static bool FilterDriverEnabled();

private:
    CDataStream(const std::string& streamID, const std::shared_ptr<CDevice>& device);
    void Open();

    // Buffers.
    std::shared_ptr<CBufferInfo> AddAnnounced(const std::shared_ptr<CBufferInfo>& buffer, BUFFER_HANDLE* phBuffer);
    BufferPtr FindLocked(BUFFER_HANDLE hBuffer) const;
    // Marks the buffer queued and gives it to whatever fills it: its engine ring slot during a run that uses the
    // ring, else the input pool. Input lock held.
    void QueueLocked(const BufferPtr& buffer);
    void RemoveFromPoolLocked(const CBufferInfo* buffer);
    void UpdateCountRegisters();
    void CheckOpen() const;

    // Acquisition.
    void AcqThreadProc();
    bool TakeFromPool(BufferPtr& buffer);
    void ReturnToPool(const BufferPtr& buffer);
    void Deliver(const BufferPtr& buffer, const image_info& info);
    void ReportEngineFailure(GEV_STATUS status);
    void BackOff();
    void BuildRingLocked();
    void TearDownRingLocked();

    // Registers.
    void InitRegisterMap();
    static void OnRegisterRead(uint64_t address, uint32_t* value, void* context);
    static void OnRegisterWrite(uint64_t address, uint32_t* value, void* context);
    void FindMaxPacketSize();
    void SwitchFilterDriver(uint32_t* value);
    GEV_STATUS ReadPacketPayload();
    uint32_t ReadCameraRegister(uint32_t address, GEV_STATUS& status);
    std::string LocalUrl() const;

    // GenDC.
    void CheckGenDC(const char* operation);

    const std::weak_ptr<CDevice> m_device;
    std::atomic<uint8_t> m_camera;
    const uint32_t m_adapterIP;
    LoggerWrapper* const m_logger;
    const std::shared_ptr<CDeviceTextLog> m_textLog;
    uint32_t m_streamIndex = 0;
    std::string m_id;

    std::atomic<uint32_t> m_payloadSize{kInitialPayloadSize};
    std::atomic<bool> m_userBufferMode{true};
    std::atomic<uint64_t> m_acquiring{0};
    std::atomic<uint32_t> m_framesToAcquire{0xFFFFFFFF};
    std::atomic<uint64_t> m_underrun{0};
    std::atomic<uint64_t> m_delivered{0};
    std::atomic<uint32_t> m_registeredEventType{0};
    std::atomic<bool> m_shutdown{false};

    // Input lock: announced list, input pool, ring slots and the buffers' queue flags.
    std::mutex m_inputLock;
    std::condition_variable m_inputCondition;
    std::vector<std::shared_ptr<CBufferInfo>> m_announced;
    std::deque<BufferPtr> m_inputPool;
    std::vector<BufferPtr> m_ringSlots; // slot index -> buffer, during a run that uses the ring
    std::atomic<bool> m_runUsesRing{false};
    uint32_t m_enginePayloadSize = 0; // the payload size the running engine was started with

    // Output lock: the output queue and what ends a reader's wait.
    std::mutex m_outputLock;
    std::condition_variable m_outputCondition;
    std::deque<BufferPtr> m_DeliverBufferList;
    int m_killWaits = 0;            // kills not yet consumed by a wait
    bool m_readersReleased = false; // set by a stop: waits without a buffer end at once until the next start

    std::mutex m_acquisitionLock;
    std::thread m_thread;
    GEV_STATUS m_lastFailure = GEV_STATUS_SUCCESS; // acquisition thread only

    std::unique_ptr<CEventError> m_errorEvent;
    std::unique_ptr<CDataStreamEventNewBuffer> m_newBufferEvent;

    CRegisterMap m_registerMap{100};
    uint32_t m_xmlSize = 0;
    std::mutex m_channelMutex; // the cache of the engine's channel parameters
    GEVChannelParameter m_channel{};
    std::atomic<uint32_t> m_packetPayload{0};

    std::mutex m_chunkMutex;
    std::vector<SINGLE_CHUNK_DATA> m_chunks;

    std::mutex m_flowMutex;
    std::vector<uint64_t> m_flowSizes;
    uint32_t m_numFlows = 0;
    std::vector<uint8_t> m_flowTable;
};

} // namespace GenTL

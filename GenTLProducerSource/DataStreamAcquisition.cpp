// The data stream's acquisition: start and stop, the acquisition thread that moves the engine's frames into
// buffers, and the hand-out of filled buffers to the new-buffer event.

#include "DataStream.h"

#include "DeviceTextLog.h"
#include "FrameSize.h"
#include "GenTLException.h"
#include "GevEngineLink.h"
#include "InfoCopy.h"
#include "ProducerDebug.h"

#include "gev/gev_logger.h"
#include "gev/gev_socket.h"
#include "gev/gev_trace.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <system_error>

namespace GenTL {

namespace {

// Runs one acquisition at a time and moves its frames from the engine to the consumer. Start
// either hands the engine a ring of the queued buffers or leaves it to fill one pool buffer per
// request, then launches a thread that waits for frames, records their details and appends the
// buffers to the output queue, where GetFilledBuffer picks them up. m_inputLock guards the pool,
// the ring and the announced list, m_outputLock the output queue and the state that ends waits.
// Where locks nest, the order is m_acquisitionLock, m_inputLock, m_outputLock. Stop must end the
// thread before it takes the ring apart, because the thread reads the slots.
constexpr uint64_t kRegGrabbing = 0x050;
// Marks a run without a frame limit; Deliver does not count this value down.
constexpr uint32_t kUnlimitedFrames = 0xFFFFFFFF;
// Longest sleep of one TakeFromPool attempt; queuing a buffer or stopping ends it earlier.
constexpr auto kPoolWait = std::chrono::milliseconds(500);
// Pause after an engine failure that is neither a frame nor a time-out, so a broken ring does not spin.
constexpr auto kFailurePause = std::chrono::milliseconds(20);

// Payload types that Deliver singles out: the first two are reported as chunk data, the third as
// GenDC, and the rest as plain image.
constexpr uint16_t kGvspImageExtendedChunk = 0x4001;
constexpr uint16_t kGvspChunkData = 0x0004;
constexpr uint16_t kGvspGenDC = 0x000B;

// True for levels 3 to 10 and from 13 up, so 11 and 12 stay quiet here.
bool DiagnosticLevel()
{
    const int level = GetCtiShowLogLevel();
    return (level >= 3 && level <= 10) || level >= 13;
}

// Narrower than DiagnosticLevel: at level 13 the debug output gets the per-frame messages, but the
// text log does not.
bool TextLogDiagnosticLevel()
{
    const int level = GetCtiShowLogLevel();
    return level >= 3 && level <= 10;
}

} // namespace

// ---- the engine's ring for one run ---------------------------------------------------------------------------------

void CDataStream::BuildRingLocked()
{
    // The caller holds m_inputLock and has not yet set m_acquiring, so an exception from here
    // leaves the stream stopped.
    const uint8_t camera = m_camera.load();
    m_ringSlots.clear();
    m_runUsesRing = false;
    // The engine keeps the addresses of the last run; they go before the new ones are given.
    GevEngine().GEVReleaseRingBuffer(camera);
    // Ring mode needs at least one queued buffer. With none, the run falls back to the pool, where
    // buffers queued later can still be taken.
    const bool anyQueued = std::any_of(m_announced.begin(), m_announced.end(),
                                       [](const auto& buffer) { return buffer->m_bQueued.load(); });
    if (!m_userBufferMode.load() || !anyQueued)
        return;
    for (const auto& buffer : m_announced) {
        if (!buffer->m_bQueued.load())
            continue;
        // Slot numbers and m_iIndex are 16 bits wide. With 0xFFFF slots the last slot is 0xFFFE
        // and its m_iIndex 0xFFFF; one more would wrap m_iIndex to 0, which means "no slot".
        // Queued buffers beyond that stay in the pool.
        if (m_ringSlots.size() >= 0xFFFF)
            break;
        const auto slot = static_cast<uint16_t>(m_ringSlots.size());
        const GEV_STATUS status =
            GevEngine().GEVSetRingBuffer(camera, slot, reinterpret_cast<uintptr_t>(buffer->GetDataOrNull()));
        if (status != GEV_STATUS_SUCCESS) {
            m_errorEvent->AddError("Error GEVSetRingBuffer.", status);
            DebugOutput("[ERROR] - Can't announce buffer in GEVSetRingBuffer function.");
            // Puts the buffers already given a slot back into the pool. The one that failed is not
            // in m_ringSlots yet and has not left the pool.
            TearDownRingLocked();
            GevEngine().GEVReleaseRingBuffer(camera);
            throw invalid_buffer_size_exception(FormatString("Can't announce buffer in GEVSetRingBuffer function."));
        }
        // Stored as slot plus one so that 0 can mean "not in the ring": slot 0 gives 1, slot 4
        // gives 5. QueueLocked subtracts the one again.
        buffer->m_iIndex = static_cast<uint16_t>(slot + 1);
        buffer->m_bRingHeld = false;
        m_ringSlots.push_back(buffer);
        // A buffer is either in the ring or in the pool. Left in both, it would be queued twice
        // after the run.
        RemoveFromPoolLocked(buffer.get());
    }
    m_runUsesRing = true;
}

// Needs m_inputLock, and no acquisition thread may be running, since that thread indexes
// m_ringSlots. Harmless after a pool run, when the slot list is empty.
void CDataStream::TearDownRingLocked()
{
    // Buffers the engine still had are queued all the same: they wait in the input pool for the next run.
    for (const BufferPtr& buffer : m_ringSlots) {
        if (buffer->m_bQueued.load() && std::find(m_inputPool.begin(), m_inputPool.end(), buffer) == m_inputPool.end())
            m_inputPool.push_back(buffer);
        // Buffers that were delivered or discarded lose their slot too, so queuing them after the
        // run puts them in the pool instead of calling the engine with an old slot number.
        buffer->m_iIndex = 0;
        buffer->m_bRingHeld = false;
        buffer->m_bAcquiring = false;
    }
    m_ringSlots.clear();
    m_runUsesRing = false;
}

// ---- start and stop ----------------------------------------------------------------------------------------------

void CDataStream::DSStartAcquisition(ACQ_START_FLAGS, uint64_t iNumToAcquire)
{
    std::lock_guard<std::mutex> acquisition(m_acquisitionLock);
    // Checked under the lock: a shutdown either stops this start afterwards or is seen here.
    CheckOpen();
    GEV_LOG(m_logger, GEV_LOG_INFO, "Begin");
    // A run that reached its frame count still counts as started: its thread has ended, but
    // m_acquiring stays set until DSStopAcquisition clears it.
    if (m_acquiring.load())
        throw resource_in_use_exception(FormatString("Acquisition already started."));
    GEV_LOG(m_logger, GEV_LOG_DEBUG, "Before Release AcqThread");
    // Assigning to a std::thread that is still joinable terminates the process, so an earlier
    // thread has to be joined before m_thread is set below.
    if (m_thread.joinable())
        m_thread.join();
    GEV_LOG(m_logger, GEV_LOG_DEBUG, "After Release AcqThread");
    {
        // Undoes what the last stop left behind. With m_readersReleased still set, GetFilledBuffer
        // would return at once instead of waiting, and leftover kills would end waits of the new
        // run.
        std::lock_guard<std::mutex> output(m_outputLock);
        m_readersReleased = false;
        m_killWaits = 0;
    }

    // Narrows the 64-bit count to the engine's 32 bits: 10 stays 10, while 5,000,000,000 becomes
    // unlimited. A count of 0 stays 0, and the thread then leaves its loop without asking for a
    // frame.
    const uint32_t frames = iNumToAcquire < kUnlimitedFrames ? static_cast<uint32_t>(iNumToAcquire) : kUnlimitedFrames;
    const uint8_t camera = m_camera.load();
    uint32_t enginePayload = 0;
    {
        // The ring, the payload size and m_acquiring change under one hold of the lock. Announcing
        // and revoking test m_acquiring under the same lock, so the set of announced buffers
        // cannot change between the choice of the size and the start.
        std::lock_guard<std::mutex> input(m_inputLock);
        BuildRingLocked();
        // The engine fills every buffer up to the payload size it is started with: the smallest buffer it can
        // write into bounds it.
        uint64_t smallest = std::numeric_limits<uint64_t>::max();
        // A ring run counts just the ring's buffers. A pool run counts all announced ones, because
        // a buffer not queued now may be queued while the run goes on. Sizes of 1,200,000 and
        // 1,000,000 give 1,000,000.
        if (m_runUsesRing.load()) {
            for (const BufferPtr& buffer : m_ringSlots)
                smallest = std::min<uint64_t>(smallest, buffer->GetSize());
        } else {
            for (const auto& buffer : m_announced)
                smallest = std::min<uint64_t>(smallest, buffer->GetSize());
        }
        // The start value survives only if there was no buffer to measure; the stream's payload
        // size stands in then.
        if (smallest == std::numeric_limits<uint64_t>::max())
            smallest = m_payloadSize.load();
        // AcquisitionStart takes a signed 32-bit size, so a larger value is capped instead of
        // turning negative.
        enginePayload = static_cast<uint32_t>(std::min<uint64_t>(smallest, std::numeric_limits<int32_t>::max()));
        m_enginePayloadSize = enginePayload;
        m_framesToAcquire = frames;
        m_acquiring = 1;
    }

    const GEV_STATUS status =
        GevEngine().AcquisitionStart(camera, frames, static_cast<int32_t>(enginePayload), 0, 0, 0);
    if (status != GEV_STATUS_SUCCESS) {
        GEV_LOG(m_logger, GEV_LOG_ERROR, "Error GEVAcquisitionStartEx.");
        m_errorEvent->AddError("Error GEVAcquisitionStartEx.", status);
    }
    if (m_runUsesRing.load()) {
        DebugOutput("[INFO] - Use user buffer.");
        GEV_LOG(m_logger, GEV_LOG_INFO, "Use user buffer.");
    } else {
        DebugOutput("CTI::[INFO] - Use Kernel buffer.");
        GEV_LOG(m_logger, GEV_LOG_INFO, "Use Kernel buffer.");
    }
    try {
        m_thread = std::thread(&CDataStream::AcqThreadProc, this);
    } catch (const std::system_error&) {
        // Takes the start back: without a thread nobody would fetch frames, and a set m_acquiring
        // would block announcing, revoking and the next start.
        m_acquiring = 0;
        GevEngine().GEVAcquisitionStop(camera);
        std::lock_guard<std::mutex> input(m_inputLock);
        TearDownRingLocked();
        throw resource_in_use_exception(FormatString("Unable to start the acquisition thread."));
    }
    GEV_LOG(m_logger, GEV_LOG_INFO, "End");
}

// Order matters: clear the flag, stop the engine, join the thread, take the ring apart, then
// release the readers. A stop without a run just returns.
void CDataStream::DSStopAcquisition(ACQ_STOP_FLAGS)
{
    std::lock_guard<std::mutex> acquisition(m_acquisitionLock);
    GEV_LOG(m_logger, GEV_LOG_INFO, "Begin");
    if (!m_acquiring.load()) {
        GEV_LOG(m_logger, GEV_LOG_INFO, "The acquisition has already been terminated or it has not been started.");
        GEV_LOG(m_logger, GEV_LOG_INFO, "End");
        return;
    }
    {
        // Cleared under the lock although it is atomic. Otherwise the thread could test its wait
        // condition, miss the change and the notification, and sleep on until its time-out.
        std::lock_guard<std::mutex> input(m_inputLock);
        m_acquiring = 0;
    }
    m_inputCondition.notify_all();

    const uint8_t camera = m_camera.load();
    GEVChannelParameter channel{};
    // The channel parameters are read before the engine stops and written back after it, so the
    // settings survive the stop. If the read fails nothing is written back, as channel would hold
    // just zeros.
    const GEV_STATUS readStatus = GevEngine().GEVGetChannelParameter(camera, &channel);
    if (readStatus != GEV_STATUS_SUCCESS)
        m_errorEvent->AddError("Error GEVGetChannelParameter.", readStatus);
    GEV_LOG(m_logger, GEV_LOG_INFO, "Call GEVAcquisitionStop");
    GEV_STATUS status = GevEngine().GEVAcquisitionStop(camera);
    if (status != GEV_STATUS_SUCCESS)
        m_errorEvent->AddError("Error GEVAcquisitionStop.", status);
    if (readStatus == GEV_STATUS_SUCCESS) {
        GEV_LOG(m_logger, GEV_LOG_INFO, "Call GEVSetChannelParameter");
        status = GevEngine().GEVSetChannelParameter(camera, &channel);
        if (status != GEV_STATUS_SUCCESS)
            m_errorEvent->AddError("Error GEVSetChannelParameter.", status);
    }

    GEV_LOG(m_logger, GEV_LOG_INFO, "Before Exit AcqThread");
    // m_inputLock must not be held here: the thread takes it in TakeFromPool, BackOff and Deliver,
    // and the join would never return.
    if (m_thread.joinable())
        m_thread.join();
    GEV_LOG(m_logger, GEV_LOG_INFO, "After Exit AcqThread");

    bool usedRing = false;
    {
        std::lock_guard<std::mutex> input(m_inputLock);
        usedRing = m_runUsesRing.load();
        TearDownRingLocked();
    }
    // The engine's ring is gone with the stop; its list of addresses goes too, so no address of a buffer
    // revoked before the next start can come back.
    if (usedRing)
        GevEngine().GEVReleaseRingBuffer(camera);
    {
        // Ends waits that no further frame will satisfy. Buffers already in the output queue stay
        // there and can still be fetched after the stop.
        std::lock_guard<std::mutex> output(m_outputLock);
        m_readersReleased = true;
    }
    m_outputCondition.notify_all();
    GEV_LOG(m_logger, GEV_LOG_INFO, "End");
}

// ---- acquisition thread --------------------------------------------------------------------------------------------

bool CDataStream::TakeFromPool(BufferPtr& buffer)
{
    std::unique_lock<std::mutex> input(m_inputLock);
    if (m_inputPool.empty()) {
        // Counts attempts that found the pool empty, not lost frames: a pool that stays empty for
        // two seconds adds about four.
        ++m_underrun;
        m_inputCondition.wait_for(input, kPoolWait, [this] { return !m_inputPool.empty() || m_acquiring.load() != 1; });
        // The wait may have ended by time-out, by a new buffer or by a stop. False sends the
        // thread back to its loop condition, which tells a stop from a mere shortage.
        if (m_inputPool.empty() || m_acquiring.load() != 1)
            return false;
    }
    buffer = m_inputPool.front();
    m_inputPool.pop_front();
    // m_bQueued stays set while the engine fills the buffer, so DSQueueBuffer ignores it, and
    // ReturnToPool can tell from a cleared flag that it was discarded.
    buffer->m_bAcquiring = true;
    return true;
}

// For a buffer that got no frame, after a time-out or a failure. It goes to the front, so it is
// the next one taken and the queuing order holds.
void CDataStream::ReturnToPool(const BufferPtr& buffer)
{
    std::lock_guard<std::mutex> input(m_inputLock);
    buffer->m_bAcquiring = false;
    // A buffer the consumer discarded meanwhile stays out.
    if (buffer->m_bQueued.load())
        m_inputPool.push_front(buffer);
}

// Compares with the last reported status, which a received frame resets to success. Failures A, A,
// B, A give three entries, and A, frame, A gives two. A time-out does not reset it.
void CDataStream::ReportEngineFailure(GEV_STATUS status)
{
    // One entry per change of the failure, not one per attempt.
    if (status == m_lastFailure)
        return;
    m_lastFailure = status;
    GEV_LOG(m_logger, GEV_LOG_ERROR, "cam_nr:%d, image request failed: %04X", m_camera.load(),
            static_cast<unsigned>(status));
    m_errorEvent->AddError("Error GEVGetImageBuffer.", status);
}

// Sleeps on the input condition instead of a plain sleep, so that a stop cuts the pause short.
// Queuing a buffer wakes it too, but the condition then sends it back to sleep for the rest of the
// pause.
void CDataStream::BackOff()
{
    std::unique_lock<std::mutex> input(m_inputLock);
    m_inputCondition.wait_for(input, kFailurePause, [this] { return m_acquiring.load() != 1; });
}

// Body of the acquisition thread. Each pass yields at most one frame, from the ring or into a pool
// buffer, and the loop ends on a stop or when the frame count reaches 0. Only frames passed to
// Deliver lower that count.
void CDataStream::AcqThreadProc()
{
    GEVSetThreadTimeCritical();
    m_registerMap.SetValue(kRegGrabbing, 1);
    m_lastFailure = GEV_STATUS_SUCCESS;
    const uint8_t camera = m_camera.load();
    // Can be read once: the ring is built before this thread starts and torn down after it has
    // been joined.
    const bool ring = m_runUsesRing.load();

    while (m_acquiring.load() == 1 && m_framesToAcquire.load() != 0) {
        image_info info{};
        BufferPtr buffer;
        GEV_STATUS status = GEV_STATUS_SUCCESS;
        if (ring) {
            uint16_t slot = 0;
            status = GevEngine().GEVGetImageRingBuffer(camera, &info, &slot);
            if (status == GEV_STATUS_SUCCESS || status == GEV_STATUS_IMAGE_INCOMPLETE) {
                std::lock_guard<std::mutex> input(m_inputLock);
                // The engine names just a slot number; one outside this run's list gives no buffer
                // and is handled below.
                buffer = slot < m_ringSlots.size() ? m_ringSlots[slot] : nullptr;
                if (buffer) {
                    // Set before the queued check, so that a discarded buffer is also known to be
                    // held by the stream. QueueLocked relies on this to give the slot back to the
                    // engine later.
                    buffer->m_bRingHeld = true;
                    // A buffer the consumer took back (discarded) keeps the slot until it is queued again.
                    if (!buffer->m_bQueued.load())
                        continue;
                    buffer->m_bAcquiring = true;
                }
            }
            if ((status == GEV_STATUS_SUCCESS || status == GEV_STATUS_IMAGE_INCOMPLETE) && !buffer) {
                // A slot that belongs to no buffer of this run: the frame is dropped and the slot goes back.
                GEV_LOG(m_logger, GEV_LOG_ERROR, "cam_nr:%d, ring slot %u belongs to no buffer", camera, slot);
                GevEngine().GEVQueueRingBuffer(camera, slot);
                continue;
            }
        } else {
            if (!TakeFromPool(buffer))
                continue;
            status = GevEngine().GEVGetImageBuffer(camera, &info, buffer->GetDataOrNull());
            // Time-outs and failures both give the buffer back here, before the branches below
            // leave the pass; otherwise it would be lost to the pool.
            if (status != GEV_STATUS_SUCCESS && status != GEV_STATUS_IMAGE_INCOMPLETE)
                ReturnToPool(buffer);
        }

        // A time-out is normal when the camera sends nothing: it makes no error entry and needs no
        // pause.
        if (status == GEV_STATUS_TIMEOUT) {
            if (DiagnosticLevel())
                DebugOutputEx("no image ...");
            if (TextLogDiagnosticLevel() && m_textLog)
                m_textLog->WriteLog("cam_nr:%d,AcqThread no image...", camera);
            GEV_LOG(m_logger, GEV_LOG_DEBUG, "cam_nr:%d,AcqThread no image...", camera);
            continue;
        }
        // Only a frame is delivered, complete or missing packets; any other status hands out nothing.
        if (status != GEV_STATUS_SUCCESS && status != GEV_STATUS_IMAGE_INCOMPLETE) {
            ReportEngineFailure(status);
            BackOff();
            continue;
        }
        m_lastFailure = GEV_STATUS_SUCCESS;
        // An incomplete frame is reported as an error and still delivered; the consumer sees it
        // through m_bIsIncomplete and the missing packet count.
        if (status == GEV_STATUS_IMAGE_INCOMPLETE)
            m_errorEvent->AddError("Error GEVGetImageBuffer.", status);
        Deliver(buffer, info);
    }
    m_registerMap.SetValue(kRegGrabbing, 0);
}

// Runs on the acquisition thread for a buffer the engine has just filled. The frame details are
// complete before the buffer enters the output queue, so a reader never gets it with the details
// of an earlier frame.
void CDataStream::Deliver(const BufferPtr& buffer, const image_info& info)
{
    const uint8_t camera = m_camera.load();
    // Starts from the buffer's present details, so fields not assigned below keep their values.
    BufferFrameInfo frame = buffer->GetFrameInfo();
    frame.frameId = info.BlockId;
    frame.timestamp = info.Timestamp;
    frame.pixelFormat = info.PixelFormat;
    frame.pixelFormatNamespace = 0;
    frame.width = info.SizeX;
    frame.height = info.SizeY;
    frame.xOffset = info.OffsetX;
    frame.yOffset = info.OffsetY;
    frame.xPadding = info.PaddingX;
    frame.yPadding = info.PaddingY;
    frame.imageOffset = 0;
    // Read as signed 32 bits and then widened, so a negative count stays negative here and becomes
    // a very large number in the unsigned field. Anything but 0 makes the frame incomplete.
    const int64_t missing = static_cast<int32_t>(info.MissingPackets);
    frame.missingPackets = static_cast<uint64_t>(missing);
    frame.resendRequests = info.ResendRequested;
    frame.resentPacketsReceived = info.ResentReceived;
    if (info.PayloadType == kGvspImageExtendedChunk || info.PayloadType == kGvspChunkData) {
        frame.deliveredChunkPayloadSize = info.ChunkDataPayloadLength;
        frame.chunkLayoutId = info.ChunkLayoutId;
        frame.containsChunkData = true;
        frame.payloadType = PAYLOAD_TYPE_CHUNK_DATA;
    } else {
        frame.deliveredChunkPayloadSize = 0;
        frame.chunkLayoutId = 0;
        frame.containsChunkData = false;
        frame.payloadType = info.PayloadType == kGvspGenDC ? PAYLOAD_TYPE_GENDC : PAYLOAD_TYPE_IMAGE;
    }
    frame.deliveredImageHeight = info.SizeY;
    // The engine writes at most its payload size into a buffer. A frame that needs more was cut: the block's
    // packets beyond that size were dropped, so the engine itself saw nothing missing.
    const uint64_t writable = std::min<uint64_t>(buffer->GetSize(), m_enginePayloadSize);
    // Empty when no size can be told from the frame details. The frame then counts as not cut and
    // sizeFilled becomes the whole writable size.
    const std::optional<uint64_t> dataSize = FrameDataSize(info);
    const bool cut = dataSize && *dataSize > writable;
    // With a buffer of 1,200,000 bytes and an engine size of 1,000,000, writable is 1,000,000. A
    // frame of 1,100,000 is cut and reports 1,000,000; a frame of 900,000 reports 900,000.
    frame.sizeFilled = static_cast<size_t>(dataSize ? std::min(*dataSize, writable) : writable);
    buffer->SetFrameInfo(frame);
    if (cut) {
        GEV_LOG(m_logger, GEV_LOG_ERROR, "cam_nr:%d,FrameID:%ld, frame of %llu bytes cut to the %llu the buffer takes",
                camera, static_cast<long>(info.BlockId), static_cast<unsigned long long>(*dataSize),
                static_cast<unsigned long long>(writable));
        if (m_textLog)
            m_textLog->WriteLog("cam_nr:%d,FrameID:%ld, frame of %llu bytes cut to the %llu the buffer takes", camera,
                                static_cast<long>(info.BlockId), static_cast<unsigned long long>(*dataSize),
                                static_cast<unsigned long long>(writable));
        m_errorEvent->AddError("Error GEVGetImageBuffer.", GEV_STATUS_IMAGE_INCOMPLETE);
    }

    // A cut frame is incomplete even with no packet missing, so the message below can say
    // "missing:0".
    const bool incomplete = missing != 0 || cut;
    if (!incomplete) {
        if (DiagnosticLevel()) {
            DebugOutputEx("func:%s,line:%d,cam_nr:%d,FrameID:%ld, m_bIsIncomplete = false SizeX:%d,SizeY:%d",
                          "AcqThreadProc", __LINE__, camera, static_cast<long>(info.BlockId), info.SizeX, info.SizeY);
            if (TextLogDiagnosticLevel() && m_textLog)
                m_textLog->WriteLog("cam_nr:%d,FrameID:%ld, m_bIsIncomplete = false SizeX:%d,SizeY:%d", camera,
                                    static_cast<long>(info.BlockId), info.SizeX, info.SizeY);
        }
        GEV_LOG(m_logger, GEV_LOG_DEBUG, "cam_nr:%d,FrameID:%ld, m_bIsIncomplete = false SizeX:%d,SizeY:%d", camera,
                static_cast<long>(info.BlockId), info.SizeX, info.SizeY);
    } else {
        DebugOutputEx("cam_nr:%d,FrameID:%ld, m_bIsIncomplete = true missing:%d SizeX:%d,SizeY:%d", camera,
                      static_cast<long>(info.BlockId), static_cast<int>(missing), info.SizeX, info.SizeY);
        if (m_textLog)
            m_textLog->WriteLog("cam_nr:%d,FrameID:%ld, m_bIsIncomplete = true missing:%d SizeX:%d,SizeY:%d", camera,
                                static_cast<long>(info.BlockId), static_cast<int>(missing), info.SizeX, info.SizeY);
        GEV_LOG(m_logger, GEV_LOG_ERROR, "cam_nr:%d,FrameID:%ld, m_bIsIncomplete = true missing:%d SizeX:%d,SizeY:%d",
                camera, static_cast<long>(info.BlockId), static_cast<int>(missing), info.SizeX, info.SizeY);
    }
    if (info.SizeY == 0) {
        if (GetCtiShowLogLevel() > 1)
            DebugOutputEx("cam_nr: %d, image height is 0", camera);
        if (m_textLog)
            m_textLog->WriteLog("cam_nr:%d, image height is 0", camera);
        GEV_LOG(m_logger, GEV_LOG_INFO, "cam_nr->%d, image height is 0", camera);
    }

    ++m_delivered;
    uint32_t frames = m_framesToAcquire.load();
    // Lowers the remaining count by one, from 3 to 2 for example, and leaves unlimited and 0
    // alone. A failed exchange reloads frames, so the tests run again on the current value.
    while (frames != kUnlimitedFrames && frames != 0 && !m_framesToAcquire.compare_exchange_weak(frames, frames - 1)) {
    }
    {
        // Both locks are held so that flags, pool and output queue change together; a flush sees
        // the buffer either before or after its delivery, not in between.
        std::lock_guard<std::mutex> input(m_inputLock);
        std::lock_guard<std::mutex> output(m_outputLock);
        buffer->m_bAcquiring = false;
        buffer->m_bIsIncomplete = incomplete;
        buffer->m_bImagePresent = true;
        buffer->m_bNewData = true;
        buffer->m_bAwaitingDelivery = true;
        buffer->m_bQueued = false;
        // A ring buffer is not in the pool, but a pool buffer discarded and queued again while it
        // was being filled is back in it. Left there, it could be filled again while the consumer
        // reads it.
        RemoveFromPoolLocked(buffer.get());
        m_DeliverBufferList.push_back(buffer);
    }
    m_outputCondition.notify_one();
}

// ---- hand-out ------------------------------------------------------------------------------------------------------

bool CDataStream::GetFilledBuffer(void* pBuffer, size_t* piSize, uint64_t iTimeout)
{
    GEV_LOG(m_logger, GEV_LOG_TRACE, "Begin,timeout:%d", static_cast<int>(iTimeout));
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified piSize is invalid: piSize = 0x%p.", (void*)piSize));
    // A size query takes nothing off the queue.
    if (!pBuffer) {
        *piSize = sizeof(EVENT_NEW_BUFFER_DATA);
        return false;
    }
    // Refused before the wait, so that no delivered buffer is taken for a caller that cannot receive it.
    if (*piSize < sizeof(EVENT_NEW_BUFFER_DATA)) {
        GEV_LOG(m_logger, GEV_LOG_ERROR, "Buffer to small and return false");
        throw buffer_too_small_exception(FormatString("Buffer to small"));
    }

    BufferPtr buffer;
    {
        // Held from the wait to the removal from the queue, so two readers cannot take the same
        // buffer.
        std::unique_lock<std::mutex> output(m_outputLock);
        const auto ready = [this] { return !m_DeliverBufferList.empty() || m_killWaits > 0 || m_readersReleased; };
        if (iTimeout == GENTL_INFINITE) {
            GEV_LOG(m_logger, GEV_LOG_INFO, "tryAcquire when timeout is GENTL_INFINITE");
            m_outputCondition.wait(output, ready);
        } else {
            const auto timeout = std::chrono::milliseconds(static_cast<uint32_t>(iTimeout));
            // Two cases return false: nothing happened in time, or a stop released the readers
            // with the queue empty. A buffer or a pending kill goes on below.
            if (!m_outputCondition.wait_for(output, timeout, ready) ||
                (m_DeliverBufferList.empty() && m_killWaits == 0)) {
                GEV_LOG(m_logger, GEV_LOG_ERROR, "tryAcquire fail and return false");
                return false;
            }
        }
        // A kill goes ahead of waiting buffers and uses up one count. The buffers stay queued, and
        // neither pBuffer nor *piSize is written on this path.
        if (m_killWaits > 0) {
            --m_killWaits;
            GEV_LOG(m_logger, GEV_LOG_ERROR, "m_KillWait is true and return true");
            return true;
        }
        // Reached by an endless wait that a stop released with nothing left to hand out.
        if (m_DeliverBufferList.empty()) {
            GEV_LOG(m_logger, GEV_LOG_ERROR, "m_DeliverBufferList.size = 0 and return false");
            return false;
        }
        buffer = m_DeliverBufferList.front();
        m_DeliverBufferList.pop_front();
        buffer->m_bQueued = false;
        buffer->m_bAwaitingDelivery = false;
        buffer->m_bNewData = true;
    }
    // The buffer is held here, so a revoke meanwhile cannot take its memory away.
    buffer->CopyToSegments();
    // The handle has to be the same ICommonBase pointer that HandleOf produces, or the consumer
    // could not queue the buffer again with it.
    const EVENT_NEW_BUFFER_DATA data{static_cast<ICommonBase*>(buffer.get()), buffer->GetUserPointer()};
    SetInfoData(pBuffer, piSize, nullptr, INFO_DATATYPE_BUFFER, &data, sizeof data);
    GEV_LOG(m_logger, GEV_LOG_TRACE, "End and return true");
    return true;
}

// Counts instead of setting a flag: a kill that comes before the wait is kept for the next call,
// and two kills end two waits. The next start drops unused ones.
void CDataStream::Kill()
{
    {
        std::lock_guard<std::mutex> output(m_outputLock);
        ++m_killWaits;
    }
    m_outputCondition.notify_one();
}

} // namespace GenTL

// The data stream's buffers and queues: announcing, revoking, queuing and flushing.

#include "DataStream.h"

#include "GenTLException.h"
#include "GevEngineLink.h"
#include "ProducerDebug.h"

#include "gev/gev_logger.h"
#include "gev/gev_trace.h"

#include <algorithm>
#include <stdexcept>

namespace GenTL {

namespace {

// Keeps the list of announced buffers and moves each one between the input side, the output queue
// and the consumer. Announcing and revoking are refused during acquisition, while queuing and
// flushing also work then. Every way back to the input side goes through QueueLocked, which picks
// the engine's ring or the pool. m_inputLock guards the announced list and the pool and is taken
// before m_outputLock wherever both are needed. Changes that can end a wait are followed by a
// notification, mostly after the locks are dropped.
enum : uint64_t {
    kRegAnnouncedCount = 0x004,
    kRegPayloadSize = 0x038,
};

// The one place that turns a buffer into its handle. The cast to the base class may shift the
// address, so handles must be made and compared through it.
BUFFER_HANDLE HandleOf(CBufferInfo* buffer)
{
    return static_cast<ICommonBase*>(buffer);
}

// The flags of a buffer given back for filling.
void MarkQueued(CBufferInfo& buffer)
{
    // m_iIndex and m_bRingHeld are left alone on purpose: QueueLocked reads them next to decide
    // where the buffer goes.
    buffer.m_bQueued = true;
    buffer.m_bAwaitingDelivery = false;
    buffer.m_bNewData = false;
    buffer.m_bImagePresent = false;
    buffer.m_bIsIncomplete = false;
    buffer.m_bAcquiring = false;
}

} // namespace

// The caller holds m_inputLock. The handle is just compared, not dereferenced, so an unknown or
// revoked one gives null instead of a bad access.
BufferPtr CDataStream::FindLocked(BUFFER_HANDLE hBuffer) const
{
    if (!hBuffer)
        return nullptr;
    for (const auto& buffer : m_announced) {
        if (HandleOf(buffer.get()) == hBuffer)
            return buffer;
    }
    return nullptr;
}

// The returned shared pointer keeps the object alive after the lock is dropped, even if the buffer
// is revoked right away.
std::shared_ptr<CBufferInfo> CDataStream::FindBuffer(BUFFER_HANDLE hBuffer)
{
    std::lock_guard<std::mutex> lock(m_inputLock);
    return FindLocked(hBuffer);
}

// Reads m_announced, so the caller must hold m_inputLock.
void CDataStream::UpdateCountRegisters()
{
    m_registerMap.SetValue(kRegAnnouncedCount, static_cast<uint32_t>(m_announced.size()));
    m_registerMap.SetValue(kRegPayloadSize, m_payloadSize.load());
}

std::shared_ptr<CBufferInfo> CDataStream::AddAnnounced(const std::shared_ptr<CBufferInfo>& buffer,
                                                       BUFFER_HANDLE* phBuffer)
{
    // Called with the input lock held and acquisition known to be off.
    m_announced.push_back(buffer);
    // The size of the buffer announced last wins: 1,000 and then 800 leaves 800.
    // DSStartAcquisition uses it just when there is no buffer to measure.
    m_payloadSize = static_cast<uint32_t>(buffer->GetSize());
    UpdateCountRegisters();
    if (phBuffer)
        *phBuffer = HandleOf(buffer.get());
    return buffer;
}

std::shared_ptr<CBufferInfo> CDataStream::AnnounceBuffer(void* pBuffer, size_t iSize, void* pPrivate,
                                                         BUFFER_HANDLE* phBuffer)
{
    CheckOpen();
    std::lock_guard<std::mutex> lock(m_inputLock);
    // Tested under the lock in which a start sets m_acquiring, so no buffer can join the list
    // after the start has measured it.
    if (m_acquiring.load())
        throw busy_exception(FormatString("The acquisition process is running now."));
    if (!pBuffer)
        throw invalid_parameter_exception(FormatString("Specified pBuffer is invalid: pBuffer = 0x%p.", pBuffer));
    return AddAnnounced(CBufferInfo::Announce(this, pBuffer, iSize, pPrivate), phBuffer);
}

std::shared_ptr<CBufferInfo> CDataStream::AllocAndAnnounceBuffer(void** ppBuffer, size_t iSize, void* pPrivate,
                                                                 BUFFER_HANDLE* phBuffer)
{
    CheckOpen();
    std::lock_guard<std::mutex> lock(m_inputLock);
    if (m_acquiring.load())
        throw busy_exception(FormatString("Acquisition already started."));
    std::shared_ptr<CBufferInfo> buffer = CBufferInfo::Allocate(this, iSize, pPrivate);
    // Fetched before *ppBuffer is written and before the buffer is listed, so a failed allocation
    // leaves no trace in the stream.
    uint8_t* memory = buffer->GetDataPtr(); // "Invalid Memory Buffer" when the allocation failed
    if (ppBuffer)
        *ppBuffer = memory;
    return AddAnnounced(buffer, phBuffer);
}

std::shared_ptr<CBufferInfo> CDataStream::AnnounceCompositeBuffer(size_t iNumSegments, void** ppSegments,
                                                                  size_t* piSizes, void* pPrivate,
                                                                  BUFFER_HANDLE* phBuffer)
{
    CheckOpen();
    std::lock_guard<std::mutex> lock(m_inputLock);
    if (m_acquiring.load())
        throw busy_exception(FormatString("The acquisition process is running now."));
    if (!ppSegments)
        throw invalid_parameter_exception(
            FormatString("Specified ppSegments is invalid: ppSegments = 0x%p.", (void*)ppSegments));
    std::shared_ptr<CBufferInfo> buffer = CBufferInfo::Composite(this, iNumSegments, ppSegments, piSizes, pPrivate);
    buffer->GetDataPtr(); // a block that could not be allocated fails the announcement
    return AddAnnounced(buffer, phBuffer);
}

// The caller holds m_inputLock. Removes all entries for the buffer and does nothing if there is
// none, so callers need not check first.
void CDataStream::RemoveFromPoolLocked(const CBufferInfo* buffer)
{
    m_inputPool.erase(std::remove_if(m_inputPool.begin(), m_inputPool.end(),
                                     [&](const BufferPtr& queued) { return queued.get() == buffer; }),
                      m_inputPool.end());
}

void CDataStream::RevokeBuffer(BUFFER_HANDLE hBuffer, void** ppBuffer, void** ppPrivate)
{
    // Holds a reference beyond the locked block, so erasing the list entry does not destroy the
    // buffer while its lists and flags are still being worked on.
    std::shared_ptr<CBufferInfo> revoked;
    bool releaseRing = false;
    {
        std::lock_guard<std::mutex> input(m_inputLock);
        if (m_acquiring.load())
            throw busy_exception(FormatString("The acquisition process is running now."));
        if (!hBuffer)
            throw invalid_handle_exception(FormatString("Invalid Handle"));
        auto it = std::find_if(m_announced.begin(), m_announced.end(),
                               [&](const auto& buffer) { return HandleOf(buffer.get()) == hBuffer; });
        if (it == m_announced.end())
            throw invalid_parameter_exception(FormatString("Invalid Buffer Handle"));
        revoked = *it;
        // The memory address goes back just for a buffer the stream does not own. For an owned one
        // *ppBuffer keeps its old value, since that memory goes with the buffer object.
        if (!revoked->IsOwned() && ppBuffer)
            *ppBuffer = revoked->GetDataOrNull();
        if (ppPrivate)
            *ppPrivate = revoked->GetUserPointer();
        // No list of the stream may keep the buffer once it is gone.
        {
            std::lock_guard<std::mutex> output(m_outputLock);
            m_DeliverBufferList.erase(std::remove(m_DeliverBufferList.begin(), m_DeliverBufferList.end(), revoked),
                                      m_DeliverBufferList.end());
        }
        RemoveFromPoolLocked(revoked.get());
        m_announced.erase(it);
        revoked->Detach();
        m_registerMap.SetValue(kRegAnnouncedCount, static_cast<uint32_t>(m_announced.size()));
        // With the last buffer gone in user buffer mode, the engine must drop its addresses too.
        // The decision is made under the lock, the engine call after it.
        releaseRing = m_announced.empty() && m_userBufferMode.load();
    }
    if (releaseRing) {
        const GEV_STATUS status = GevEngine().GEVReleaseRingBuffer(m_camera.load());
        // A camera that is not initialised is accepted as a normal result here. The buffer is off
        // the stream's lists by now, so a failure does not bring it back.
        if (status != GEV_STATUS_SUCCESS && status != GEV_STATUS_CAMERA_NOT_INIT) {
            DebugOutput("[ERROR] - Can't revoke buffer in GEVReleaseRingBuffer function.");
            throw invalid_buffer_size_exception(FormatString("Can't revoke buffer in GEVReleaseRingBuffer function."));
        }
    }
    // The buffer object goes with the last reference (a call in flight may still hold it).
}

// The index is the place in the announced list, not a lasting number: after index 0 of three
// buffers is revoked, the former index 1 answers to 0. An index equal to the count is already
// refused.
void CDataStream::GetBufferID(uint32_t iIndex, BUFFER_HANDLE* phBuffer)
{
    if (!phBuffer)
        throw invalid_parameter_exception(
            FormatString("Specified phBuffer is invalid: phBuffer = 0x%p.", (void*)phBuffer));
    std::lock_guard<std::mutex> lock(m_inputLock);
    if (iIndex >= m_announced.size())
        throw invalid_index_exception(FormatString("Invalid Buffer Index %d", static_cast<int>(iIndex)));
    *phBuffer = HandleOf(m_announced[iIndex].get());
}

// The caller holds m_inputLock, because the acquisition thread changes the pool and m_bRingHeld
// under it. It does not wake the thread; that is left to the caller. It does not touch the output
// queue either, so a buffer waiting there must be taken off first.
void CDataStream::QueueLocked(const BufferPtr& buffer)
{
    MarkQueued(*buffer);
    // Without a slot in the running ring the buffer goes to the pool. That includes a buffer that
    // was not queued when a ring run started: it waits there for a later run.
    if (m_runUsesRing.load() && buffer->m_iIndex != 0) {
        // A ring slot the stream holds goes back to the engine; a slot the engine holds is still its own.
        if (buffer->m_bRingHeld) {
            // Undoes the offset from BuildRingLocked: m_iIndex 3 is slot 2.
            const auto slot = static_cast<uint16_t>(buffer->m_iIndex - 1);
            GEV_LOG(m_logger, GEV_LOG_TRACE, "DSQueueBuffer:GEVQueueRingBuffer: pB->m_iIndex-1:%d", slot);
            DebugOutput("DSQueueBuffer:GEVQueueRingBuffer: pB->m_iIndex-1:%d", slot);
            const GEV_STATUS status = GevEngine().GEVQueueRingBuffer(m_camera.load(), slot);
            if (status != GEV_STATUS_SUCCESS) {
                // Left unqueued, so that queuing it again retries the hand-back.
                buffer->m_bQueued = false;
                DebugOutput("[ERROR] - Can't queue buffer in GEVQueueRingBuffer function.");
                GEV_LOG(m_logger, GEV_LOG_ERROR, "[ERROR] - Can't queue buffer in GEVQueueRingBuffer function.");
                throw invalid_buffer_size_exception(FormatString("Can't queue buffer in GEVQueueRingBuffer function."));
            }
            // Cleared after the engine has accepted the slot. From here the engine may write into
            // the buffer, and a second hand-back of the same slot is ruled out until it delivers
            // again.
            buffer->m_bRingHeld = false;
        }
    } else if (std::find(m_inputPool.begin(), m_inputPool.end(), buffer) == m_inputPool.end()) {
        m_inputPool.push_back(buffer);
    }
}

void CDataStream::DSQueueBuffer(BUFFER_HANDLE hBuffer)
{
    {
        std::lock_guard<std::mutex> lock(m_inputLock);
        const BufferPtr buffer = FindLocked(hBuffer);
        if (!buffer)
            throw invalid_handle_exception(FormatString("Invalid Handle"));
        // Queuing twice is not an error for the caller; it is logged and ignored, which also
        // covers a buffer being filled right now.
        if (buffer->m_bQueued.load()) {
            GEV_LOG(m_logger, GEV_LOG_ERROR, "m_bQueued is true and return");
            return;
        }
        QueueLocked(buffer);
    }
    // Wakes the acquisition thread if it sleeps on an empty pool. Sent after the lock is released,
    // so the thread does not wake just to wait for it.
    m_inputCondition.notify_one();
}

// Each case moves buffers between the queues in its own way. The cases that call QueueLocked can
// throw when the engine refuses a slot; buffers handled before that stay moved.
void CDataStream::DSFlushQueue(ACQ_QUEUE_TYPE iOperation)
{
    switch (iOperation) {
    case ACQ_QUEUE_INPUT_TO_OUTPUT: {
        GEV_LOG(m_logger, GEV_LOG_INFO, "ACQ_QUEUE_INPUT_TO_OUTPUT");
        {
            std::lock_guard<std::mutex> input(m_inputLock);
            std::lock_guard<std::mutex> output(m_outputLock);
            // Only buffers waiting in the pool move, in their order. Those in the engine's ring
            // and the one being filled are not in the pool and stay where they are.
            for (const BufferPtr& buffer : m_inputPool) {
                buffer->m_bQueued = false;
                buffer->m_bAwaitingDelivery = true;
                buffer->m_bNewData = false;
                m_DeliverBufferList.push_back(buffer);
            }
            m_inputPool.clear();
        }
        // Several buffers may have arrived, so all readers are woken; one that finds the queue
        // empty again goes back to waiting.
        m_outputCondition.notify_all();
        break;
    }
    // Despite the name of the operation the buffers are not dropped: their frames are, and the
    // buffers are queued for filling again.
    case ACQ_QUEUE_OUTPUT_DISCARD: {
        std::lock_guard<std::mutex> input(m_inputLock);
        std::lock_guard<std::mutex> output(m_outputLock);
        GEV_LOG(m_logger, GEV_LOG_INFO, "ACQ_QUEUE_OUTPUT_DISCARD Begin m_DeliverBufferList size:%d",
                static_cast<int>(m_DeliverBufferList.size()));
        while (!m_DeliverBufferList.empty()) {
            const BufferPtr buffer = m_DeliverBufferList.front();
            GEV_LOG(m_logger, GEV_LOG_INFO, "ACQ_QUEUE_OUTPUT_DISCARD: GEVQueueRingBuffer m_iIndex: %d",
                    buffer->m_iIndex);
            // Taken off the queue first: a failure below leaves the queue consistent.
            m_DeliverBufferList.pop_front();
            QueueLocked(buffer);
        }
        GEV_LOG(m_logger, GEV_LOG_INFO, "ACQ_QUEUE_OUTPUT_DISCARD End m_DeliverBufferList size:%d",
                static_cast<int>(m_DeliverBufferList.size()));
        break;
    }
    case ACQ_QUEUE_ALL_TO_INPUT: {
        GEV_LOG(m_logger, GEV_LOG_INFO, "ACQ_QUEUE_ALL_TO_INPUT");
        {
            std::lock_guard<std::mutex> input(m_inputLock);
            {
                std::lock_guard<std::mutex> output(m_outputLock);
                // The output queue is emptied before the pass over all buffers. QueueLocked does
                // not take a buffer off that queue, so the pass alone would leave it both there
                // and on the input side.
                while (!m_DeliverBufferList.empty()) {
                    const BufferPtr buffer = m_DeliverBufferList.front();
                    m_DeliverBufferList.pop_front();
                    QueueLocked(buffer);
                }
            }
            // Picks up the rest, such as buffers the consumer holds. With four buffers, one
            // delivered, one with the consumer and two queued, all four end up queued.
            for (const auto& buffer : m_announced) {
                if (!buffer->m_bQueued.load())
                    QueueLocked(buffer);
            }
        }
        m_inputCondition.notify_one();
        break;
    }
    case ACQ_QUEUE_UNQUEUED_TO_INPUT: {
        GEV_LOG(m_logger, GEV_LOG_INFO, "ACQ_QUEUE_UNQUEUED_TO_INPUT");
        {
            std::lock_guard<std::mutex> input(m_inputLock);
            for (const auto& buffer : m_announced) {
                // Skips buffers whose frame still waits in the output queue. Of one delivered, one
                // with the consumer and two queued, just the consumer's is queued.
                if (!buffer->m_bQueued.load() && !buffer->m_bAwaitingDelivery.load())
                    QueueLocked(buffer);
            }
        }
        m_inputCondition.notify_one();
        break;
    }
    case ACQ_QUEUE_ALL_DISCARD: {
        GEV_LOG(m_logger, GEV_LOG_INFO, "ACQ_QUEUE_ALL_DISCARD");
        std::lock_guard<std::mutex> input(m_inputLock);
        std::lock_guard<std::mutex> output(m_outputLock);
        m_DeliverBufferList.clear();
        m_inputPool.clear();
        // Ring slots are not given back here. If the engine later fills a discarded buffer, the
        // acquisition thread keeps its slot and delivers nothing until the buffer is queued again.
        for (const auto& buffer : m_announced) {
            buffer->m_bQueued = false;
            buffer->m_bAwaitingDelivery = false;
            buffer->m_bNewData = false;
        }
        break;
    }
    // An unknown operation is ignored without an error.
    default:
        break;
    }
}

} // namespace GenTL

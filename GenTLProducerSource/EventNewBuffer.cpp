/*
 * Lets a consumer wait for the filled buffers of a data stream and read the fields of the
 * delivered data. GetData, the queue count, Flush and the wake-ups all go to the stream, while
 * registration, kill mark and closed mark are kept here. Kill marks the event and then ends one
 * wait in the stream; IsKilled afterwards tells the caller, once, that a kill was the cause. Close
 * does the same for all counted waiters, and permanently.
 */
#include "EventNewBuffer.h"

#include "GenTLException.h"
#include "InfoCopy.h"
#include "ProducerDebug.h"

#include <cstring>

namespace GenTL {

void CDataStreamEventNewBuffer::CheckRegistered() const
{
    if (!IsRegistered())
        throw invalid_handle_exception(FormatString("Event feature has been disabled."));
}

bool CDataStreamEventNewBuffer::GetData(void* pBuffer, size_t* piSize, uint64_t iTimeout)
{
    ProducerLog(0, "GetData", " call GetFilledBuffer");
    CheckRegistered();
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified piSize is invalid: piSize = 0x%p.", (void*)piSize));
    // A size query: the size is fixed, and no delivered buffer may be taken for a caller that cannot receive it.
    if (!pBuffer) {
        *piSize = kDataSize;
        return false;
    }
    // Counted before the closed test, so that Close either sees this waiter or this waiter sees Close.
    ++m_waiters;
    // Counts the waiter out on every exit, also when the stream throws; a count left too high
    // would make Close issue surplus wakes.
    struct Leave {
        std::atomic<int>& count;
        ~Leave() { --count; }
    } leave{m_waiters};
    if (m_closed.load())
        return false;
    return m_stream->GetFilledBuffer(pBuffer, piSize, iTimeout);
}

void CDataStreamEventNewBuffer::GetInfo(EVENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    CheckRegistered();
    switch (iInfoCmd) {
    case EVENT_EVENT_TYPE:
        SetInfoInt32(pBuffer, piSize, piType, EVENT_NEW_BUFFER);
        break;
    case EVENT_NUM_IN_QUEUE:
        // The stream also chooses the data type it reports for this count.
        m_stream->GetInfo(STREAM_INFO_NUM_AWAIT_DELIVERY, piType, pBuffer, piSize);
        break;
    case EVENT_SIZE_MAX:
    case EVENT_INFO_DATA_SIZE_MAX:
        SetInfoValue(pBuffer, piSize, piType, INFO_DATATYPE_SIZET, kDataSize);
        break;
    default:
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iInfoCmd)));
    }
}

void CDataStreamEventNewBuffer::GetDataInfo(const void* pInBuffer, size_t iInSize, EVENT_DATA_INFO_CMD iInfoCmd,
                                            INFO_DATATYPE* piType, void* pOutBuffer, size_t* piOutSize)
{
    CheckRegistered();
    if (iInfoCmd != EVENT_DATA_ID && iInfoCmd != EVENT_DATA_VALUE && iInfoCmd != EVENT_DATA_NUMID)
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iInfoCmd)));
    if (!pInBuffer || iInSize < kDataSize)
        throw invalid_parameter_exception(
            FormatString("Specified iInSize is invalid: iInSize = %d.", static_cast<int>(iInSize)));
    // Copied into a local structure because the consumer's buffer need not be aligned for it.
    EVENT_NEW_BUFFER_DATA data;
    std::memcpy(&data, pInBuffer, sizeof data);
    switch (iInfoCmd) {
    case EVENT_DATA_ID:
        SetInfoValue(pOutBuffer, piOutSize, piType, INFO_DATATYPE_PTR, data.BufferHandle);
        break;
    case EVENT_DATA_VALUE:
        SetInfoValue(pOutBuffer, piOutSize, piType, INFO_DATATYPE_PTR, data.pUserPointer);
        break;
    default:
        // The numeric identifier is the buffer handle itself as an integer, so it matches the
        // pointer that EVENT_DATA_ID returns.
        SetInfoValue(pOutBuffer, piOutSize, piType, INFO_DATATYPE_INT64,
                     static_cast<int64_t>(reinterpret_cast<intptr_t>(data.BufferHandle)));
        break;
    }
}

void CDataStreamEventNewBuffer::Flush()
{
    CheckRegistered();
    m_stream->DSFlushQueue(ACQ_QUEUE_OUTPUT_DISCARD);
}

void CDataStreamEventNewBuffer::Kill()
{
    // Marked before the wait is ended, so that the woken thread already finds the mark in
    // IsKilled.
    m_killed = true;
    CheckRegistered();
    m_stream->KillWait();
}

bool CDataStreamEventNewBuffer::IsKilled()
{
    if (m_closed.load())
        return true;
    // Reading and clearing are one atomic step: of two threads asking after one kill, only one
    // gets true.
    return m_killed.exchange(false);
}

void CDataStreamEventNewBuffer::Close()
{
    // Must precede the reading of m_waiters. A GetData call that counts itself too late to be seen
    // below then finds the closed mark and never enters the stream.
    m_closed = true;
    m_killed = true;
    // Each waiter in the stream's queue needs one wake of its own.
    for (int n = m_waiters.load(); n > 0; --n)
        m_stream->KillWait();
}

void CDataStreamEventNewBuffer::Register()
{
    uint64_t expected = 0;
    if (!m_registered.compare_exchange_strong(expected, 1))
        throw resource_in_use_exception(FormatString("Event already registered"));
}

void CDataStreamEventNewBuffer::Unregister()
{
    uint64_t expected = 1;
    if (!m_registered.compare_exchange_strong(expected, 0))
        throw invalid_handle_exception(FormatString("Event feature has been disabled."));
    // A kill nobody has collected must not be reported in the next registration. After Close,
    // IsKilled stays true regardless, since it tests m_closed first.
    m_killed = false;
}

} // namespace GenTL

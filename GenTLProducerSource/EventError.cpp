/*
 * Queues failures as a code with a text and hands them to readers one at a time. AddError pushes
 * an entry, which is dropped while the event is not registered; GetData waits for the oldest entry
 * and copies it out as bytes, and GetDataInfo takes such bytes apart without touching the queue.
 * The mutex of the base class guards the queue, and its condition variable wakes readers on a
 * push, a kill, a close or an unregistration.
 */
#include "EventError.h"

#include "InfoCopy.h"
#include "ProducerDebug.h"

#include <cstdio>
#include <cstring>

namespace GenTL {

void ErrorEventEntry::CopyData(void* pBuffer, size_t* piSize) const
{
    if (!pBuffer)
        throw invalid_buffer_size_exception(FormatString("Invalid buffer"));
    if (!piSize || *piSize < GetDataSize())
        throw invalid_parameter_exception(FormatString("Invalid buffer Size"));
    auto* bytes = static_cast<uint8_t*>(pBuffer);
    std::memcpy(bytes, &m_code, sizeof m_code);
    // The copied length includes the terminating zero: a 20-character text gives 4 + 21 = 25
    // bytes, the value of GetDataSize.
    std::memcpy(bytes + 4, m_text.c_str(), m_text.size() + 1);
    *piSize = GetDataSize();
}

void CEventError::AddError(const std::string& message, uint16_t status, int32_t code)
{
    char suffix[32];
    // Message "Read failed" with status 0x8006 is queued as "Read failed; Error Code: 0x8006".
    std::snprintf(suffix, sizeof suffix, "; Error Code: 0x%x", static_cast<unsigned>(status));
    Push(std::make_shared<ErrorEventEntry>(code, message + suffix));
}

bool CEventError::GetData(void* pBuffer, size_t* piSize, uint64_t iTimeout)
{
    if (!IsRegistered())
        throw invalid_handle_exception(FormatString("Event not registered"));
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified piSize is invalid: piSize = 0x%p.", (void*)piSize));

    bool infinite = false;
    // Taken before the lock, so time spent waiting for the mutex counts against the time-out.
    const auto deadline = Deadline(iTimeout, infinite);
    std::unique_lock<std::mutex> lock(m_mutex);
    // Wakes without an entry (another reader took it, or a spurious wake) go back to waiting until the deadline.
    auto ready = [this] { return !m_entries.empty() || m_killed.load() || m_closed.load() || !IsRegistered(); };
    if (infinite)
        m_condition.wait(lock, ready);
    else
        m_condition.wait_until(lock, deadline, ready);
    // A kill does not hide queued entries: they are still delivered, and only an empty queue or a
    // close ends the call here.
    if (m_entries.empty() || m_closed.load())
        return false;

    const ErrorEventEntry& entry = *m_entries.front();
    // The size depends on the text of the front entry, so a size query has to wait for an entry
    // like any other call. It leaves that entry queued.
    if (!pBuffer || *piSize == 0) {
        *piSize = entry.GetDataSize();
        return false;
    }
    if (entry.GetDataSize() > *piSize)
        throw buffer_too_small_exception(FormatString("Prepared buffer is too small. Required: %d. Prepared: %d.",
                                                      static_cast<int>(entry.GetDataSize()),
                                                      static_cast<int>(*piSize)));
    entry.CopyData(pBuffer, piSize);
    // Removed only after the copy, so a buffer that is too small leaves the entry for the next
    // call.
    m_entries.pop_front();
    return true;
}

void CEventError::GetInfo(EVENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    if (!IsRegistered())
        throw invalid_handle_exception(FormatString("Event ID %ld not registered", static_cast<long>(iInfoCmd)));
    switch (iInfoCmd) {
    case EVENT_EVENT_TYPE:
        SetInfoInt32(pBuffer, piSize, piType, EVENT_ERROR);
        break;
    case EVENT_NUM_IN_QUEUE:
        SetInfoValue(pBuffer, piSize, piType, INFO_DATATYPE_SIZET, GetNumInQueue());
        break;
    case EVENT_SIZE_MAX:
    case EVENT_INFO_DATA_SIZE_MAX:
        DebugOutput("EVENT_INFO_DATA_SIZE_MAX: %d", static_cast<int>(kDataSizeMax));
        SetInfoValue(pBuffer, piSize, piType, INFO_DATATYPE_SIZET, kDataSizeMax);
        break;
    default:
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iInfoCmd)));
    }
}

void CEventError::GetDataInfo(const void* pInBuffer, size_t iInSize, EVENT_DATA_INFO_CMD iInfoCmd,
                              INFO_DATATYPE* piType, void* pOutBuffer, size_t* piOutSize)
{
    if (iInfoCmd != EVENT_DATA_ID && iInfoCmd != EVENT_DATA_VALUE)
        throw invalid_parameter_exception(
            FormatString("Specified iID is invalid: iID = 0x%p.", (void*)static_cast<intptr_t>(iInfoCmd)));
    // The data begins with the 4-byte code; anything shorter is not error event data.
    if (!pInBuffer || iInSize < 4)
        throw invalid_parameter_exception(
            FormatString("Specified iInSize is invalid: iInSize = %d.", static_cast<int>(iInSize)));
    const auto* bytes = static_cast<const uint8_t*>(pInBuffer);
    if (iInfoCmd == EVENT_DATA_ID) {
        int32_t code;
        std::memcpy(&code, bytes, sizeof code);
        SetInfoInt32(pOutBuffer, piOutSize, piType, code);
    } else {
        // 25 bytes of event data yield 21 bytes of string, zero included. iInSize must therefore
        // be the size GetData reported, not the capacity of the buffer.
        SetInfoData(pOutBuffer, piOutSize, piType, INFO_DATATYPE_STRING, bytes + 4, iInSize - 4);
    }
}

void CEventError::Flush()
{
    if (!IsRegistered())
        throw invalid_handle_exception(FormatString("Event not registered"));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

void CEventError::Kill()
{
    // Set before WakeAll, so that a woken reader finds the mark when it tests its condition again.
    m_killed = true;
    WakeAll();
}

void CEventError::SetKilled()
{
    Kill();
}

} // namespace GenTL

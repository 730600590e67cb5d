/*
 * Carries camera events from the engine's callback to the consumer as rebuilt GigE Vision event
 * messages. msg_callback_func copies each event into one queue shared by all cameras; GetData
 * waits there for the oldest entry of its own camera, builds the message and removes the entry.
 * GetDataInfo later reads fields out of such a message by offset. The mutex and condition variable
 * of the shared queue, not those of the base class, order all waiting, so Kill, Close and
 * Unregister have to go through them.
 */
#include "EventRemoteDevice.h"

#include "GenTLException.h"
#include "GevEngineLink.h"
#include "InfoCopy.h"
#include "ProducerDebug.h"

#include <qelplatform/ProcessLifetime.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

namespace GenTL {

namespace {

// One event with its own copy of the data bytes, so it stays valid after the callback has
// returned.
struct RemoteDeviceEventEntry {
    uint8_t camera = 0;
    uint16_t eventId = 0;
    uint16_t streamChannel = 0;
    uint64_t blockId = 0;
    uint64_t timestamp = 0;
    std::vector<uint8_t> data;
};

// The process-wide queue that the message thread fills and every device's event reads.
struct RemoteDeviceEventQueue {
    std::mutex mutex;
    std::condition_variable condition;
    std::deque<RemoteDeviceEventEntry> entries;

    static RemoteDeviceEventQueue& Instance()
    {
        // The message thread may still fill it while the process ends.
        static qelplatform::ProcessLifetime<RemoteDeviceEventQueue> queue;
        return *queue;
    }

    // The oldest deliverable entry of a camera; entries with event identifier 0 are never delivered.
    std::deque<RemoteDeviceEventEntry>::iterator FindOwn(uint8_t camera)
    {
        // The caller must hold the queue's mutex, and keep holding it for as long as it uses the
        // returned iterator. Searching from the front gives first in, first out per camera, even
        // though entries of several cameras are mixed.
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->camera == camera && it->eventId != 0)
                return it;
        }
        return entries.end();
    }
};

// Header of the rebuilt message: key, flags, command, length, request id, reserved, event id, channel.
constexpr size_t kHeader16 = 24; // GigE Vision 1.x: 16-bit block id
constexpr size_t kHeader64 = 32; // otherwise: 64-bit block id

void Put16(uint8_t* at, uint16_t value)
{
    // memcpy because the target offset need not be aligned; the value stays in host byte order, as
    // GetDataInfo expects when it reads the event identifier back.
    std::memcpy(at, &value, sizeof value);
}

void Put32(uint8_t* at, uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

// 64-bit values as two 32-bit words, high word first, each in host order.
void Put64(uint8_t* at, uint64_t value)
{
    // On a little-endian host this differs from copying the 64-bit value whole: 0x0000000100000002
    // is stored as the word 1 followed by the word 2.
    Put32(at, static_cast<uint32_t>(value >> 32));
    Put32(at + 4, static_cast<uint32_t>(value));
}

// Writes header and data to `out` and returns their total size. `out` must hold the header plus
// all data bytes; msg_callback_func ensures this by cutting the data when it queues the entry.
size_t BuildMessage(const RemoteDeviceEventEntry& entry, uint8_t gevVersion, uint8_t* out)
{
    const bool shortIds = gevVersion == 1;
    const size_t header = shortIds ? kHeader16 : kHeader64;
    const size_t dataLength = entry.data.size();
    // Also supplies the fields not written below: the reserved bytes 8 and 9 and, with the long
    // header, bytes 14 and 15.
    std::memset(out, 0, header);
    out[0] = 0x42;
    out[1] = 0;
    Put16(out + 2, dataLength > 0 ? 0x00C2 : 0x00C0);
    // The length field leaves out the first 8 bytes: a 24-byte header with 10 data bytes gives 26,
    // while the function returns 34.
    Put16(out + 4, static_cast<uint16_t>(header - 8 + dataLength));
    Put16(out + 6, 1);
    Put16(out + 10, entry.eventId);
    Put16(out + 12, entry.streamChannel);
    if (shortIds) {
        // Only the low 16 bits fit the short header: block 0x12345 is reported as 0x2345.
        Put16(out + 14, static_cast<uint16_t>(entry.blockId));
        Put64(out + 16, entry.timestamp);
    } else {
        Put64(out + 16, entry.blockId);
        Put64(out + 24, entry.timestamp);
    }
    if (dataLength > 0)
        std::memcpy(out + header, entry.data.data(), dataLength);
    return header + dataLength;
}

} // namespace

std::string MessageChannelText(uint8_t camera, uint16_t eventId)
{
    static const char* const kNames[] = {"trigger event",
                                         "start of exposure",
                                         "end of exposure",
                                         "stream channel start of transfer",
                                         "stream channel end of transfer",
                                         "primary application switchover has been granted.",
                                         "indicates that the link speed has changed.",
                                         "execution of a Scheduled Action Command was late"};
    char text[150];
    int used = std::snprintf(text, sizeof text, "[INFO] - Message Channel Device %d -> ", camera);
    // The eight names cover identifiers 2 to 9, so 0x0002 picks index 0 and 0x0009 index 7.
    // Identifiers 0 and 1 and the range 0x000A to 0x8000 fall through to the unknown text.
    if (eventId >= 0x0002 && eventId <= 0x0009)
        std::snprintf(text + used, sizeof text - used, "%s", kNames[eventId - 2]);
    else if (eventId >= 0x8001 && eventId <= 0x8FFF)
        std::snprintf(text + used, sizeof text - used, "error event");
    else if (eventId >= 0x9000)
        std::snprintf(text + used, sizeof text - used, "device-specific event: 0x%04X", eventId);
    else
        std::snprintf(text + used, sizeof text - used, "unknown event");
    return text;
}

// Runs for each engine event and returns 0 in every case, also when the record is null or its data
// could not be copied. Entries are queued whether or not the camera's event is registered, so a
// consumer can find older events waiting after Register.
int msg_callback_func(uint8_t camera, GEVEventRecord* event)
{
    if (!event)
        return 0;
    const std::string text = MessageChannelText(camera, event->EventId);
    DebugOutput("%s\n", text.c_str());
    ProducerLog(1, "msg_callback_func", "%s", text.c_str());

    RemoteDeviceEventEntry entry;
    entry.camera = camera;
    entry.eventId = event->EventId;
    entry.streamChannel = event->StreamChannel;
    entry.blockId = event->BlockId;
    entry.timestamp = event->Timestamp;
    if (event->Data && event->DataLength > 0) {
        // The rebuilt message must fit the event data buffer whatever the engine hands over.
        const size_t length = std::min<size_t>(event->DataLength, CEventRemoteDevice::kEventDataSize - kHeader64);
        try {
            entry.data.assign(event->Data, event->Data + length);
        } catch (const std::bad_alloc&) {
            ProducerLog(4, "msg_callback_func", "malloc failed for event data, len:%d", event->DataLength);
            // The event is dropped whole rather than queued without its data.
            return 0;
        }
    }

    RemoteDeviceEventQueue& queue = RemoteDeviceEventQueue::Instance();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        // The limit is shared by all cameras, so a busy camera can push out the oldest entry of
        // another one.
        if (queue.entries.size() >= CEventRemoteDevice::kMaxQueued)
            queue.entries.pop_front();
        queue.entries.push_back(std::move(entry));
    }
    // Readers of different cameras wait on this one condition; waking a single one might pick a
    // reader the entry is not for, and the right one would sleep on.
    queue.condition.notify_all();
    return 0;
}

CEventRemoteDevice::CEventRemoteDevice(uint8_t camera) : m_camera(camera)
{
    uint32_t version = 0;
    // The major version is in the upper half of the register: 0x00010002 gives 1 and selects the
    // short header, 0x00020000 gives 2 and the long one. After a failed read the member keeps its
    // initial value.
    if (GevEngine().GEVReadRegister(camera, 0x0000, 1, &version) == GEV_STATUS_SUCCESS)
        m_gevVersion = static_cast<uint8_t>(version >> 16);
    RemoteDeviceEventQueue::Instance(); // exists before the first event can arrive
}

CEventRemoteDevice::~CEventRemoteDevice()
{
    // After Close the camera number may already belong to another device; its entries are not ours.
    if (!m_closed.load())
        RemoveOwnEntries();
}

void CEventRemoteDevice::CheckRegistered() const
{
    if (!IsRegistered())
        throw invalid_handle_exception(FormatString("Event feature has been disabled."));
}

// Takes the queue's mutex itself, so it must not be called with that mutex held. It also removes
// entries with identifier 0, which FindOwn passes over and GetData thus never takes out.
void CEventRemoteDevice::RemoveOwnEntries()
{
    RemoteDeviceEventQueue& queue = RemoteDeviceEventQueue::Instance();
    std::lock_guard<std::mutex> lock(queue.mutex);
    for (auto it = queue.entries.begin(); it != queue.entries.end();) {
        if (it->camera == m_camera)
            it = queue.entries.erase(it);
        else
            ++it;
    }
}

bool CEventRemoteDevice::GetData(void* pBuffer, size_t* piSize, uint64_t iTimeout)
{
    CheckRegistered();
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified piSize is invalid: piSize = 0x%p.", (void*)piSize));
    // One reader of this event at a time. The deadline is computed after this lock, so a second
    // reader's time-out starts only when the first has left. Kill and Close do not take this mutex
    // and can therefore end the first reader's wait.
    std::lock_guard<std::mutex> serial(m_getDataMutex);

    bool infinite = false;
    const auto deadline = Deadline(iTimeout, infinite);
    RemoteDeviceEventQueue& queue = RemoteDeviceEventQueue::Instance();
    std::unique_lock<std::mutex> lock(queue.mutex);
    // Events of other devices wake this wait too; it goes on until an own entry, a kill, or the deadline.
    auto ready = [&] {
        return m_killed.load() || m_closed.load() || !IsRegistered() || queue.FindOwn(m_camera) != queue.entries.end();
    };
    if (infinite)
        queue.condition.wait(lock, ready);
    else
        queue.condition.wait_until(lock, deadline, ready);
    // Tested before the queue, so a kill wins over entries already waiting; they stay queued for a
    // later call.
    if (m_killed.load() || m_closed.load() || !IsRegistered())
        return false;
    auto own = queue.FindOwn(m_camera);
    if (own == queue.entries.end())
        return false;

    // Large enough for any queued entry, because msg_callback_func limits the data to this size
    // less the longer header.
    uint8_t message[kEventDataSize];
    const size_t size = BuildMessage(*own, m_gevVersion, message);
    if (m_gevVersion == 1)
        ProducerLog(1, "GetData", "CEventRemoteDevice::m_GevVersion ==1 len:%d,EventID:%d",
                    static_cast<int>(own->data.size()), own->eventId);
    else
        ProducerLog(2, "GetData", "m_GevVersion ==2 len:%d,EventID:%d", static_cast<int>(own->data.size()),
                    own->eventId);
    // The size varies with the data, so a size query has waited for an entry too; it leaves that
    // entry in place.
    if (!pBuffer) {
        *piSize = size;
        return false;
    }
    SetInfoData(pBuffer, piSize, nullptr, INFO_DATATYPE_BUFFER, message, size);
    // The mutex has been held since FindOwn, so the iterator is still valid. Erasing after the
    // copy keeps the entry queued should the copy throw.
    queue.entries.erase(own);
    ProducerLog(0, "GetData", "GetData End size:%d", static_cast<int>(queue.entries.size()));
    return true;
}

void CEventRemoteDevice::GetInfo(EVENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    CheckRegistered();
    switch (iInfoCmd) {
    case EVENT_EVENT_TYPE:
        SetInfoInt32(pBuffer, piSize, piType, EVENT_REMOTE_DEVICE);
        break;
    case EVENT_NUM_IN_QUEUE: {
        RemoteDeviceEventQueue& queue = RemoteDeviceEventQueue::Instance();
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(queue.mutex);
            // Uses the same test as FindOwn, so the count covers exactly the entries GetData can
            // deliver.
            for (const auto& entry : queue.entries)
                count += entry.camera == m_camera && entry.eventId != 0;
        }
        SetInfoValue(pBuffer, piSize, piType, INFO_DATATYPE_SIZET, count);
        break;
    }
    case EVENT_SIZE_MAX:
    case EVENT_INFO_DATA_SIZE_MAX:
        SetInfoValue(pBuffer, piSize, piType, INFO_DATATYPE_SIZET, kEventDataSize);
        break;
    default:
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iInfoCmd)));
    }
}

void CEventRemoteDevice::GetDataInfo(const void* pInBuffer, size_t iInSize, EVENT_DATA_INFO_CMD iInfoCmd,
                                     INFO_DATATYPE* piType, void* pOutBuffer, size_t* piOutSize)
{
    if (iInfoCmd != EVENT_DATA_ID && iInfoCmd != EVENT_DATA_VALUE && iInfoCmd != EVENT_DATA_NUMID)
        throw invalid_parameter_exception(
            FormatString("Specified iID is invalid: iID = 0x%p.", (void*)static_cast<intptr_t>(iInfoCmd)));
    // The event identifier sits at offsets 10 and 11, the value starts at offset 8.
    const size_t needed = iInfoCmd == EVENT_DATA_VALUE ? 8 : 12;
    if (!pInBuffer || iInSize < needed)
        throw invalid_parameter_exception(
            FormatString("Specified iInSize is invalid: iInSize = %d.", static_cast<int>(iInSize)));
    const auto* bytes = static_cast<const uint8_t*>(pInBuffer);
    uint16_t eventId = 0;
    // Below 12 bytes the identifier stays 0. That happens only for EVENT_DATA_VALUE, which does
    // not use it.
    if (iInSize >= 12)
        std::memcpy(&eventId, bytes + 10, sizeof eventId);
    switch (iInfoCmd) {
    case EVENT_DATA_ID: {
        char text[8];
        // Four digits at least: identifier 0x0002 becomes "0002" and 0x9001 becomes "9001".
        std::snprintf(text, sizeof text, "%04X", eventId);
        SetInfoString(pOutBuffer, piOutSize, piType, text);
        break;
    }
    case EVENT_DATA_VALUE:
        // A 40-byte message yields 32 bytes, which begin with the reserved field and the event
        // identifier, not with the camera's data. With exactly 8 bytes the value is empty.
        SetInfoData(pOutBuffer, piOutSize, piType, INFO_DATATYPE_BUFFER, bytes + 8, iInSize - 8);
        break;
    default:
        SetInfoValue(pOutBuffer, piOutSize, piType, INFO_DATATYPE_UINT64, static_cast<uint64_t>(eventId));
        break;
    }
}

void CEventRemoteDevice::Flush()
{
    CheckRegistered();
    RemoveOwnEntries();
}

void CEventRemoteDevice::Kill()
{
    RemoteDeviceEventQueue& queue = RemoteDeviceEventQueue::Instance();
    {
        // The mark is set under the mutex that GetData waits with. Set outside it, the change
        // could fall between a reader's test and its sleep, and the wake would be missed.
        std::lock_guard<std::mutex> lock(queue.mutex);
        m_killed = true;
    }
    queue.condition.notify_all();
    // Comes last, so that waiting readers are woken even when this call throws.
    CheckRegistered();
}

void CEventRemoteDevice::Close()
{
    RemoteDeviceEventQueue& queue = RemoteDeviceEventQueue::Instance();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        m_closed = true;
        m_killed = true;
        // Done here because the destructor skips the removal after Close. The loop is repeated
        // instead of calling RemoveOwnEntries, which would lock the held mutex again.
        for (auto it = queue.entries.begin(); it != queue.entries.end();) {
            if (it->camera == m_camera)
                it = queue.entries.erase(it);
            else
                ++it;
        }
    }
    queue.condition.notify_all();
}

void CEventRemoteDevice::Register()
{
    uint64_t expected = 0;
    if (!m_registered.compare_exchange_strong(expected, 1))
        throw resource_in_use_exception(FormatString("Event already registered"));
    // A kill from before this registration would otherwise end the first GetData at once.
    m_killed = false;
}

void CEventRemoteDevice::Unregister()
{
    uint64_t expected = 1;
    if (!m_registered.compare_exchange_strong(expected, 0))
        throw invalid_handle_exception(FormatString("Event feature has been disabled."));
    RemoteDeviceEventQueue& queue = RemoteDeviceEventQueue::Instance();
    {
        // The empty locked section is needed: the registration was switched off without the mutex,
        // and passing through it ensures that a reader has either seen the change or is already
        // asleep and gets the wake. The camera's entries stay queued.
        std::lock_guard<std::mutex> lock(queue.mutex);
    }
    queue.condition.notify_all();
}

} // namespace GenTL

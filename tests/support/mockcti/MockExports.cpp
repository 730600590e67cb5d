// The GenTL functions of the mock producer. Each call takes the state lock, asks the fault table whether to fail,
// does what the GenTL standard asks of it, and adds one line to the call log.

#include "MockState.h"

#include <gentl/GenTLExports.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

using namespace mockcti;

namespace {

using Lock = std::unique_lock<std::mutex>;

// Moves the lock into the caller's variable, so the state stays guarded until the exported
// function returns. The mutex is not recursive: an exported function that holds it must not call
// another that comes through here.
State& ready(Lock& lock)
{
    State& s = state();
    lock = Lock(s.mutex);
    // Covers functions called ahead of GCInitLib, so that they too find the script's values.
    if (!s.scriptRead)
        loadScript(s);
    return s;
}

std::string hex64(uint64_t value)
{
    char text[32];
    // The cast fits %llx on platforms where uint64_t is unsigned long. The longest text is "0x"
    // with 16 digits, well inside the buffer.
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// The usual way out of an exported function: writes a line such as "TLOpen() = 0" to the log and
// passes the code through. A success leaves the last error text alone, so GCGetLastError still
// tells of the latest failure logged here.
GC_ERROR result(State& s, const std::string& call, GC_ERROR code)
{
    logCall(s, call + " = " + std::to_string(code));
    if (code != GC_ERR_SUCCESS)
        s.lastError = call + " failed";
    return code;
}

// Answers a text the way GenTL info queries do: the size with a null buffer, else the text and its zero.
GC_ERROR copyText(const std::string& text, void* buffer, size_t* size, INFO_DATATYPE* type = nullptr)
{
    // The size goes both ways: room on entry, length on return. Without it neither a query nor a
    // copy can be answered.
    if (!size)
        return GC_ERR_INVALID_PARAMETER;
    if (type)
        *type = INFO_DATATYPE_STRING;
    // The terminating zero counts: "Mock" needs 5 bytes.
    const size_t needed = text.size() + 1;
    if (!buffer) {
        *size = needed;
        return GC_ERR_SUCCESS;
    }
    // Nothing is copied and the caller's size stays as it was; the needed size comes from a call
    // with a null buffer.
    if (*size < needed)
        return GC_ERR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, text.c_str(), needed);
    *size = needed;
    return GC_ERR_SUCCESS;
}

// The same protocol as copyText for a fixed-size value: a null buffer yields sizeof value, 4 for
// an int32_t. T sets the bytes written and kind merely the type reported, so the caller has to
// keep the two in step.
template <class T> GC_ERROR copyValue(T value, INFO_DATATYPE kind, void* buffer, size_t* size, INFO_DATATYPE* type)
{
    if (!size)
        return GC_ERR_INVALID_PARAMETER;
    if (type)
        *type = kind;
    if (!buffer) {
        *size = sizeof value;
        return GC_ERR_SUCCESS;
    }
    if (*size < sizeof value)
        return GC_ERR_BUFFER_TOO_SMALL;
    // memcpy, because the caller's buffer need not be aligned for T.
    std::memcpy(buffer, &value, sizeof value);
    *size = sizeof value;
    return GC_ERR_SUCCESS;
}

// Unlike copyText, no zero is added, so the size is exactly that of the data.
GC_ERROR copyBytes(const std::vector<uint8_t>& bytes, void* buffer, size_t* size, INFO_DATATYPE* type)
{
    if (!size)
        return GC_ERR_INVALID_PARAMETER;
    if (type)
        *type = INFO_DATATYPE_BUFFER;
    if (!buffer) {
        *size = bytes.size();
        return GC_ERR_SUCCESS;
    }
    if (*size < bytes.size())
        return GC_ERR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, bytes.data(), bytes.size());
    *size = bytes.size();
    return GC_ERR_SUCCESS;
}

// Turns a handle into a name for the log by comparing addresses, without following the pointer, so
// a stale or made-up handle gives "unknown". Closed objects are still named. Streams carry their
// device's id, so two streams of one device look alike in the log.
std::string portName(State& s, void* handle)
{
    if (handle == &s.system)
        return "system";
    for (auto& i : s.interfaces)
        if (handle == i.get())
            return "interface:" + i->id;
    for (auto& d : s.devices) {
        if (handle == d.get())
            return "device:" + d->id;
        if (handle == &d->remote)
            return "remote:" + d->id;
        for (auto& st : d->streams)
            if (handle == st.get())
                return "stream:" + d->id;
    }
    return "unknown";
}

// The handle is compared with the known interfaces and not followed. A closed interface counts as
// not found, which makes its old handle invalid until it is opened again.
Interface* findInterface(State& s, void* handle)
{
    for (auto& i : s.interfaces)
        if (i.get() == handle && i->open)
            return i.get();
    return nullptr;
}

// An event handle is the address of its slot in s.events, so that container must not move its
// elements when others are added or erased. An unregistered slot may still be there but is not
// found.
EventSlot* findEvent(State& s, void* handle)
{
    for (auto& [key, slot] : s.events)
        if (&slot == handle && slot.registered)
            return &slot;
    return nullptr;
}

void closeStream(Lock& lock, State& s, Stream& stream)
{
    // Automatic frames are stopped first, before the queues and buffers they work with are taken
    // away.
    stopAutoFrames(lock, stream);
    stream.open = false;
    stream.running = false;
    // Both queues hold plain pointers into stream.buffers, so they are emptied before the buffers
    // are destroyed.
    stream.input.clear();
    stream.output.clear();
    // Memory from DSAllocAndAnnounceBuffer is the mock's to free; memory announced by the caller
    // stays the caller's.
    for (auto& b : stream.buffers)
        if (b->ownMemory)
            std::free(b->base);
    stream.buffers.clear();
    auto it = s.events.find({&stream, EVENT_NEW_BUFFER});
    if (it != s.events.end())
        s.events.erase(it);
    s.changed.notify_all();
}

void closeDevice(Lock& lock, State& s, Device& device)
{
    // closeStream also drops the stream's new-buffer event, which the loop below would miss, as it
    // looks for the device and its remote port as sources.
    for (auto& st : device.streams)
        if (st->open)
            closeStream(lock, s, *st);
    // erase returns the next iterator, so the loop steps forward by itself only when it keeps an
    // entry.
    for (auto it = s.events.begin(); it != s.events.end();)
        it = (it->first.first == &device || it->first.first == &device.remote) ? s.events.erase(it) : ++it;
    device.open = false;
    s.changed.notify_all();
}

// Serves a read from the port's description when it lies wholly inside it, and else from the
// register memory.
GC_ERROR readPort(Port& port, uint64_t address, void* buffer, size_t* size)
{
    if (!buffer || !size)
        return GC_ERR_INVALID_PARAMETER;
    const uint64_t length = *size;
    // Take a description of 500 bytes at 0x10000. Reading 100 bytes at 0x10190, offset 400, ends
    // exactly at its end and is served here. With 101 bytes the read runs past the end and is
    // tried against the memory instead.
    if (!port.description.empty() && address >= port.descriptionAddress &&
        address + length <= port.descriptionAddress + port.description.size()) {
        std::memcpy(buffer, port.description.data() + (address - port.descriptionAddress), length);
        return GC_ERR_SUCCESS;
    }
    if (address + length > port.memory.size())
        return GC_ERR_INVALID_ADDRESS;
    std::memcpy(buffer, port.memory.data() + address, length);
    return GC_ERR_SUCCESS;
}

// Called with the lock held; the waits release it, so other threads can deliver, kill or
// unregister meanwhile. Each round looks for a kill first, then for a lost registration, then for
// data. As the look comes before the wait, a time-out of 0 still returns data that is already
// there.
GC_ERROR waitForEvent(Lock& lock, State& s, EventSlot& slot, void* buffer, size_t* size, uint64_t timeout)
{
    if (!size)
        return GC_ERR_INVALID_PARAMETER;
    // Above 2^40 ms the wait counts as endless. That many milliseconds are about 1.1e18 ns, which
    // a 64-bit nanosecond clock can still hold; far larger values would overflow the deadline.
    const bool infinite = timeout == GENTL_INFINITE || timeout > uint64_t(1) << 40;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(infinite ? 0 : timeout);
    // New-buffer events take their data from the stream's output queue, other types from the
    // slot's own queue. The cast relies on GCRegisterEvent, which accepts this type for streams
    // alone.
    Stream* stream = slot.type == EVENT_NEW_BUFFER ? static_cast<Stream*>(slot.source) : nullptr;
    ++slot.waiters;
    // Stays in force when the loop is left at the deadline.
    GC_ERROR code = GC_ERR_TIMEOUT;
    for (;;) {
        // Checked ahead of the data, so a kill ends the wait even when a buffer is ready. Clearing
        // the flag lets the next wait run normally.
        if (slot.killPending) {
            slot.killPending = false;
            code = GC_ERR_ABORT;
            break;
        }
        if (!slot.registered) {
            code = GC_ERR_ABORT;
            break;
        }
        if (stream && !stream->output.empty()) {
            // The buffer stays at the head of the queue, so the caller can ask again with more
            // room.
            if (*size < sizeof(EVENT_NEW_BUFFER_DATA)) {
                code = GC_ERR_BUFFER_TOO_SMALL;
                break;
            }
            Buffer* b = stream->output.front();
            stream->output.pop_front();
            // Once handed out the buffer is in neither queue, and Announced is the state in which
            // DSQueueBuffer and DSRevokeBuffer accept it.
            b->state = BufferState::Announced;
            EVENT_NEW_BUFFER_DATA data{b, b->user};
            std::memcpy(buffer, &data, sizeof data);
            *size = sizeof data;
            code = GC_ERR_SUCCESS;
            break;
        }
        if (!stream && !slot.data.empty()) {
            // A reference into the queue: the bytes and the size are taken before pop_front
            // destroys the entry.
            const std::vector<uint8_t>& data = slot.data.front();
            if (*size < data.size()) {
                code = GC_ERR_BUFFER_TOO_SMALL;
                break;
            }
            std::memcpy(buffer, data.data(), data.size());
            *size = data.size();
            slot.data.pop_front();
            code = GC_ERR_SUCCESS;
            break;
        }
        if (infinite) {
            // The condition is shared by the whole producer, so a wake-up may concern something
            // else; the loop then checks again.
            s.changed.wait(lock);
        } else if (s.changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            // One more look, so that an event that came with the deadline is not lost.
            if (!slot.killPending && (stream ? stream->output.empty() : slot.data.empty()))
                break;
        }
    }
    --slot.waiters;
    return code;
}

} // namespace

// ---- library ------------------------------------------------------------------------------------------------------

GC_ERROR GenTL::GCInitLib()
{
    Lock lock;
    State& s = ready(lock);
    // Runs here whether or not ready has just read the script, and even for an init that is
    // refused below because the library is already in use.
    loadScript(s);
    if (GC_ERROR f = injectedFault(s, "GCInitLib"))
        return result(s, "GCInitLib()", f);
    if (s.initialized)
        return result(s, "GCInitLib()", GC_ERR_RESOURCE_IN_USE);
    s.initialized = true;
    return result(s, "GCInitLib()", GC_ERR_SUCCESS);
}

GC_ERROR GenTL::GCCloseLib()
{
    Lock lock;
    State& s = ready(lock);
    // Closes what the consumer left open, streams included. The clean-up also runs without a prior
    // GCInitLib; just the returned code differs then.
    for (auto& d : s.devices)
        if (d->open)
            closeDevice(lock, s, *d);
    for (auto& i : s.interfaces)
        i->open = false;
    s.systemOpen = false;
    s.events.clear();
    // Kept before the flag is reset, because the result depends on whether the library had been
    // initialized.
    const bool was = s.initialized;
    s.initialized = false;
    return result(s, "GCCloseLib()", was ? GC_ERR_SUCCESS : GC_ERR_NOT_INITIALIZED);
}

#ifndef MOCKCTI_NO_GCGETINFO
// Answers before GCInitLib too, as it does not look at the initialized flag, and leaves no line in
// the log. With MOCKCTI_NO_GCGETINFO defined, this definition is left out of the producer.
GC_ERROR GenTL::GCGetInfo(TL_INFO_CMD command, INFO_DATATYPE* type, void* buffer, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    GC_ERROR code = GC_ERR_NOT_IMPLEMENTED;
    switch (command) {
    case TL_INFO_ID:
    case TL_INFO_MODEL:
        code = copyText("MockGenTL", buffer, size, type);
        break;
    case TL_INFO_VENDOR:
        code = copyText("Mock", buffer, size, type);
        break;
    case TL_INFO_TLTYPE:
        code = copyText(s.defaultTlType, buffer, size, type);
        break;
    case TL_INFO_PATHNAME:
        code = copyText(s.path, buffer, size, type);
        break;
    default:
        break;
    }
    return code;
}
#endif

GC_ERROR GenTL::GCGetLastError(GC_ERROR* code, char* text, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    // The code is the same for whatever failed; the text names the failed call. It is kept once
    // for the producer, not per thread.
    if (code)
        *code = GC_ERR_ERROR;
    return copyText(s.lastError, text, size);
}

// ---- ports --------------------------------------------------------------------------------------------------------

GC_ERROR GenTL::GCReadPort(PORT_HANDLE handle, uint64_t address, void* buffer, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    // Made before the checks, so that refused calls show up in the log as well: a read of 4 bytes
    // gives "GCReadPort(remote:<id>, 0x100, 4) = 0".
    const std::string call =
        "GCReadPort(" + portName(s, handle) + ", " + hex64(address) + ", " + std::to_string(size ? *size : 0) + ")";
    // The address goes to the fault table along with the name. Faults are asked for before the
    // handle is checked, so one can also answer a call with a bad handle.
    if (GC_ERROR f = injectedFault(s, "GCReadPort", static_cast<int64_t>(address)))
        return result(s, call, f);
    Port* port = findPort(s, handle);
    if (!port)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    return result(s, call, readPort(*port, address, buffer, size));
}

// The log line holds the written bytes instead of their count, so a test can check the value that
// reached a register.
GC_ERROR GenTL::GCWritePort(PORT_HANDLE handle, uint64_t address, const void* buffer, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    const size_t length = size ? *size : 0;
    const std::string call = "GCWritePort(" + portName(s, handle) + ", " + hex64(address) + ", " +
                             (buffer ? toHex(buffer, length) : std::string("null")) + ")";
    if (GC_ERROR f = injectedFault(s, "GCWritePort", static_cast<int64_t>(address)))
        return result(s, call, f);
    Port* port = findPort(s, handle);
    if (!port)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    if (!buffer || !size)
        return result(s, call, GC_ERR_INVALID_PARAMETER);
    // Writes go to the register memory alone; the description is not consulted. The whole range
    // must fit, as the memory does not grow.
    if (address + length > port->memory.size())
        return result(s, call, GC_ERR_INVALID_ADDRESS);
    std::memcpy(port->memory.data() + address, buffer, length);
    return result(s, call, GC_ERR_SUCCESS);
}

GC_ERROR GenTL::GCGetPortURL(PORT_HANDLE handle, char* url, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = "GCGetPortURL(" + portName(s, handle) + ")";
    if (GC_ERROR f = injectedFault(s, "GCGetPortURL"))
        return result(s, call, f);
    Port* port = findPort(s, handle);
    if (!port)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    // A port without a URL reports this as not available, in line with the count of 0 from
    // GCGetNumPortURLs.
    if (port->url.empty())
        return result(s, call, GC_ERR_NOT_AVAILABLE);
    return result(s, call, copyText(port->url, url, size));
}

// Neither logged nor open to faults, so these queries do not disturb the lines or counts a test
// looks at.
GC_ERROR GenTL::GCGetPortInfo(PORT_HANDLE handle, PORT_INFO_CMD command, INFO_DATATYPE* type, void* buffer,
                              size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    Port* port = findPort(s, handle);
    if (!port)
        return GC_ERR_INVALID_HANDLE;
    switch (command) {
    case PORT_INFO_ID:
    case PORT_INFO_PORTNAME:
        return copyText(port->module, buffer, size, type);
    // This and the next case answer opposite constants, which agree with the LittleEndian
    // registers of the camera description.
    case PORT_INFO_LITTLE_ENDIAN:
        return copyValue<bool8_t>(1, INFO_DATATYPE_BOOL8, buffer, size, type);
    case PORT_INFO_BIG_ENDIAN:
        return copyValue<bool8_t>(0, INFO_DATATYPE_BOOL8, buffer, size, type);
    default:
        return GC_ERR_NOT_IMPLEMENTED;
    }
}

GC_ERROR GenTL::GCGetNumPortURLs(PORT_HANDLE handle, uint32_t* count)
{
    Lock lock;
    State& s = ready(lock);
    Port* port = findPort(s, handle);
    if (!port || !count)
        return GC_ERR_INVALID_PARAMETER;
    *count = port->url.empty() ? 0 : 1;
    return GC_ERR_SUCCESS;
}

GC_ERROR GenTL::GCGetPortURLInfo(PORT_HANDLE, uint32_t, URL_INFO_CMD, INFO_DATATYPE*, void*, size_t*)
{
    return GC_ERR_NOT_IMPLEMENTED;
}

// Takes no lock of its own: GCReadPort takes it for each entry, and holding it here would
// deadlock. Every entry tried is therefore logged and can fail by itself, and other threads may
// get in between two entries.
GC_ERROR GenTL::GCReadPortStacked(PORT_HANDLE handle, PORT_REGISTER_STACK_ENTRY* entries, size_t* count)
{
    if (!entries || !count)
        return GC_ERR_INVALID_PARAMETER;
    for (size_t i = 0; i < *count; ++i) {
        // A copy, because GCReadPort wants a size it may write to; the caller's entry keeps its
        // Size.
        size_t size = entries[i].Size;
        if (GC_ERROR r = GCReadPort(handle, entries[i].Address, entries[i].pBuffer, &size))
            return r;
    }
    return GC_ERR_SUCCESS;
}

GC_ERROR GenTL::GCWritePortStacked(PORT_HANDLE handle, PORT_REGISTER_STACK_ENTRY* entries, size_t* count)
{
    if (!entries || !count)
        return GC_ERR_INVALID_PARAMETER;
    for (size_t i = 0; i < *count; ++i) {
        size_t size = entries[i].Size;
        // The first failure ends the run. Writes before it stay in the memory: if the third of
        // five entries fails, two are written and the last two are not tried.
        if (GC_ERROR r = GCWritePort(handle, entries[i].Address, entries[i].pBuffer, &size))
            return r;
    }
    return GC_ERR_SUCCESS;
}

// ---- events -------------------------------------------------------------------------------------------------------

GC_ERROR GenTL::GCRegisterEvent(EVENTSRC_HANDLE source, EVENT_TYPE type, EVENT_HANDLE* event)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = "GCRegisterEvent(" + portName(s, source) + ", " + std::to_string(type) + ")";
    if (GC_ERROR f = injectedFault(s, "GCRegisterEvent", type))
        return result(s, call, f);
    if (!event)
        return result(s, call, GC_ERR_INVALID_PARAMETER);
    if (!findPort(s, source))
        return result(s, call, GC_ERR_INVALID_HANDLE);
    // Finished buffers exist for streams alone, so a device, an interface or the system is refused
    // this type.
    if (type == EVENT_NEW_BUFFER && !findStream(s, source))
        return result(s, call, GC_ERR_NOT_IMPLEMENTED);
    // Finds the slot left behind by an earlier unregister or makes a new one. Registering the same
    // source and type again after an unregister therefore gives the same handle.
    EventSlot& slot = s.events[{source, type}];
    if (slot.registered)
        return result(s, call, GC_ERR_RESOURCE_IN_USE);
    slot.source = source;
    slot.type = type;
    slot.registered = true;
    // A kill left from before must not end the first wait of the new registration.
    slot.killPending = false;
    *event = &slot;
    return result(s, call, GC_ERR_SUCCESS);
}

GC_ERROR GenTL::GCUnregisterEvent(EVENTSRC_HANDLE source, EVENT_TYPE type)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = "GCUnregisterEvent(" + portName(s, source) + ", " + std::to_string(type) + ")";
    auto it = s.events.find({source, type});
    // A slot that was unregistered before stays in the map, so the flag has to be tested along
    // with the lookup.
    if (it == s.events.end() || !it->second.registered)
        return result(s, call, GC_ERR_NOT_INITIALIZED);
    // The slot stays (its handle may still be in a waiter's hands); a waiter sees it unregistered and leaves.
    it->second.registered = false;
    it->second.killPending = false;
    // Old data goes now, as the slot may be registered again and would otherwise deliver it then.
    it->second.data.clear();
    s.changed.notify_all();
    return result(s, call, GC_ERR_SUCCESS);
}

GC_ERROR GenTL::EventGetData(EVENT_HANDLE event, void* buffer, size_t* size, uint64_t timeout)
{
    Lock lock;
    State& s = ready(lock);
    // An unknown or unregistered handle is refused before the slot is touched, so the source and
    // type below can be read.
    EventSlot* slot = findEvent(s, event);
    if (!slot)
        return result(s, "EventGetData(unknown)", GC_ERR_INVALID_HANDLE);
    const std::string call = "EventGetData(" + portName(s, slot->source) + ", " + std::to_string(slot->type) + ")";
    // The event type goes to the fault table, which lets a fault tell new-buffer waits from
    // others.
    if (GC_ERROR f = injectedFault(s, "EventGetData", slot->type))
        return result(s, call, f);
    if (!buffer)
        return result(s, call, GC_ERR_INVALID_PARAMETER);
    // The lock is given up while this waits, so a long time-out does not hold up calls from other
    // threads.
    const GC_ERROR code = waitForEvent(lock, s, *slot, buffer, size, timeout);
    // Time-outs of polling readers are not worth a line each.
    if (code == GC_ERR_TIMEOUT)
        return code;
    return result(s, call, code);
}

GC_ERROR GenTL::EventGetDataInfo(EVENT_HANDLE, const void*, size_t, EVENT_DATA_INFO_CMD, INFO_DATATYPE*, void*, size_t*)
{
    return GC_ERR_NOT_IMPLEMENTED;
}

GC_ERROR GenTL::EventGetInfo(EVENT_HANDLE event, EVENT_INFO_CMD command, INFO_DATATYPE* type, void* buffer,
                             size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    EventSlot* slot = findEvent(s, event);
    if (!slot)
        return GC_ERR_INVALID_HANDLE;
    // The type is the one thing that can be asked here, for instance not the number of events
    // waiting.
    if (command == EVENT_EVENT_TYPE)
        return copyValue<int32_t>(slot->type, INFO_DATATYPE_INT32, buffer, size, type);
    return GC_ERR_NOT_IMPLEMENTED;
}

#ifndef MOCKCTI_NO_EVENTFLUSH
GC_ERROR GenTL::EventFlush(EVENT_HANDLE event)
{
    Lock lock;
    State& s = ready(lock);
    EventSlot* slot = findEvent(s, event);
    if (!slot)
        return result(s, "EventFlush(unknown)", GC_ERR_INVALID_HANDLE);
    // Empties the slot's own queue. Finished buffers wait in the stream's output queue, which
    // DSFlushQueue handles.
    slot->data.clear();
    return result(s, "EventFlush(" + portName(s, slot->source) + ")", GC_ERR_SUCCESS);
}
#endif

GC_ERROR GenTL::EventKill(EVENT_HANDLE event)
{
    Lock lock;
    State& s = ready(lock);
    EventSlot* slot = findEvent(s, event);
    if (!slot)
        return result(s, "EventKill(unknown)", GC_ERR_INVALID_HANDLE);
    const std::string call = "EventKill(" + portName(s, slot->source) + ", " + std::to_string(slot->type) + ")";
    // As the standard has it: one kill ends one wait (the next one when nobody waits now).
    slot->killPending = true;
    // Waits on different events share one condition, so notify_one could wake the wrong one and
    // leave this kill unnoticed. Those not concerned look again and go on waiting.
    s.changed.notify_all();
    return result(s, call, GC_ERR_SUCCESS);
}

// ---- system -------------------------------------------------------------------------------------------------------

GC_ERROR GenTL::TLOpen(TL_HANDLE* system)
{
    Lock lock;
    State& s = ready(lock);
    if (GC_ERROR f = injectedFault(s, "TLOpen"))
        return result(s, "TLOpen()", f);
    if (!system)
        return result(s, "TLOpen()", GC_ERR_INVALID_PARAMETER);
    // The order of calls is GCInitLib, then TLOpen. There is one system, so a second open without
    // a TLClose between is refused.
    if (!s.initialized)
        return result(s, "TLOpen()", GC_ERR_NOT_INITIALIZED);
    if (s.systemOpen)
        return result(s, "TLOpen()", GC_ERR_RESOURCE_IN_USE);
    s.systemOpen = true;
    *system = &s.system;
    return result(s, "TLOpen()", GC_ERR_SUCCESS);
}

// Resets the flag and nothing more: interfaces and devices that are open stay open until they are
// closed or GCCloseLib runs.
GC_ERROR GenTL::TLClose(TL_HANDLE system)
{
    Lock lock;
    State& s = ready(lock);
    if (system != &s.system || !s.systemOpen)
        return result(s, "TLClose()", GC_ERR_INVALID_HANDLE);
    s.systemOpen = false;
    return result(s, "TLClose()", GC_ERR_SUCCESS);
}

GC_ERROR GenTL::TLGetInfo(TL_HANDLE system, TL_INFO_CMD command, INFO_DATATYPE* type, void* buffer, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    if (system != &s.system || !s.systemOpen)
        return GC_ERR_INVALID_HANDLE;
    if (command == TL_INFO_TLTYPE)
        return copyText(s.defaultTlType, buffer, size, type);
    if (command == TL_INFO_ID)
        return copyText("MockGenTL", buffer, size, type);
    return GC_ERR_NOT_IMPLEMENTED;
}

// The count is the upper bound for the index in TLGetInterfaceID: with 2 interfaces, indexes 0 and
// 1 are valid.
GC_ERROR GenTL::TLGetNumInterfaces(TL_HANDLE system, uint32_t* count)
{
    Lock lock;
    State& s = ready(lock);
    if (GC_ERROR f = injectedFault(s, "TLGetNumInterfaces"))
        return result(s, "TLGetNumInterfaces()", f);
    if (system != &s.system || !s.systemOpen)
        return result(s, "TLGetNumInterfaces()", GC_ERR_INVALID_HANDLE);
    if (!count)
        return result(s, "TLGetNumInterfaces()", GC_ERR_INVALID_PARAMETER);
    *count = static_cast<uint32_t>(s.interfaces.size());
    return result(s, "TLGetNumInterfaces()", GC_ERR_SUCCESS);
}

GC_ERROR GenTL::TLGetInterfaceID(TL_HANDLE system, uint32_t index, char* id, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = "TLGetInterfaceID(" + std::to_string(index) + ")";
    // The index goes to the fault table, so a fault can be aimed at one interface of the list.
    if (GC_ERROR f = injectedFault(s, "TLGetInterfaceID", index))
        return result(s, call, f);
    if (system != &s.system || !s.systemOpen)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    if (index >= s.interfaces.size())
        return result(s, call, GC_ERR_INVALID_INDEX);
    return result(s, call, copyText(s.interfaces[index]->id, id, size));
}

GC_ERROR GenTL::TLGetInterfaceInfo(TL_HANDLE system, const char* id, INTERFACE_INFO_CMD command, INFO_DATATYPE* type,
                                   void* buffer, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    // Goes by id, so an interface can be asked about without being opened. A null id matches
    // nothing and ends in GC_ERR_INVALID_ID.
    for (auto& i : s.interfaces)
        if (id && i->id == id) {
            if (command == INTERFACE_INFO_TLTYPE)
                return copyText(i->tlType, buffer, size, type);
            if (command == INTERFACE_INFO_ID || command == INTERFACE_INFO_DISPLAYNAME)
                return copyText(i->id, buffer, size, type);
            return GC_ERR_NOT_IMPLEMENTED;
        }
    return GC_ERR_INVALID_ID;
}

GC_ERROR GenTL::TLOpenInterface(TL_HANDLE system, const char* id, IF_HANDLE* iface)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = std::string("TLOpenInterface(") + (id ? id : "null") + ")";
    if (GC_ERROR f = injectedFault(s, "TLOpenInterface"))
        return result(s, call, f);
    if (system != &s.system || !s.systemOpen)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    if (!id || !iface)
        return result(s, call, GC_ERR_INVALID_PARAMETER);
    for (auto& i : s.interfaces)
        if (i->id == id) {
            // Opening an interface that is already open succeeds and gives the same handle. There
            // is no count, so one IFClose closes it for both users.
            i->open = true;
            *iface = i.get();
            return result(s, call, GC_ERR_SUCCESS);
        }
    return result(s, call, GC_ERR_INVALID_ID);
}

GC_ERROR GenTL::TLUpdateInterfaceList(TL_HANDLE system, bool8_t* changed, uint64_t timeout)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = "TLUpdateInterfaceList(" + std::to_string(timeout) + ")";
    if (GC_ERROR f = injectedFault(s, "TLUpdateInterfaceList"))
        return result(s, call, f);
    if (system != &s.system || !s.systemOpen)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    // The list of interfaces is not touched here, so it is reported as unchanged. The time-out
    // appears in the log and has no other effect.
    if (changed)
        *changed = 0;
    return result(s, call, GC_ERR_SUCCESS);
}

// ---- interface ----------------------------------------------------------------------------------------------------

GC_ERROR GenTL::IFClose(IF_HANDLE handle)
{
    Lock lock;
    State& s = ready(lock);
    Interface* iface = findInterface(s, handle);
    if (!iface)
        return result(s, "IFClose(unknown)", GC_ERR_INVALID_HANDLE);
    // Devices opened through the interface stay open; they have to be closed with DevClose or by
    // GCCloseLib.
    iface->open = false;
    return result(s, "IFClose(" + iface->id + ")", GC_ERR_SUCCESS);
}

GC_ERROR GenTL::IFGetInfo(IF_HANDLE handle, INTERFACE_INFO_CMD command, INFO_DATATYPE* type, void* buffer, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    Interface* iface = findInterface(s, handle);
    const std::string call = "IFGetInfo(" + std::to_string(command) + ")";
    // Comes ahead of the handle check, with the command as its detail, so a fault can hit a single
    // kind of query.
    if (GC_ERROR f = injectedFault(s, "IFGetInfo", command))
        return result(s, call, f);
    if (!iface)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    if (command == INTERFACE_INFO_TLTYPE)
        return result(s, call, copyText(iface->tlType, buffer, size, type));
    if (command == INTERFACE_INFO_ID || command == INTERFACE_INFO_DISPLAYNAME)
        return result(s, call, copyText(iface->id, buffer, size, type));
    return result(s, call, GC_ERR_NOT_IMPLEMENTED);
}

// Rebuilds the visible devices from the listed ids. IFGetNumDevices and IFGetDeviceID read the
// visible list, so a change to the listed ids stays hidden from them until this call.
GC_ERROR GenTL::IFUpdateDeviceList(IF_HANDLE handle, bool8_t* changed, uint64_t timeout)
{
    Lock lock;
    State& s = ready(lock);
    Interface* iface = findInterface(s, handle);
    const std::string call =
        "IFUpdateDeviceList(" + (iface ? iface->id : std::string("unknown")) + ", " + std::to_string(timeout) + ")";
    if (GC_ERROR f = injectedFault(s, "IFUpdateDeviceList"))
        return result(s, call, f);
    if (!iface)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    iface->visible.clear();
    // An id without a device is passed over: with A and B listed and just A known, one device
    // becomes visible.
    for (const auto& id : iface->listed)
        if (Device* d = findDevice(s, id))
            iface->visible.push_back(d);
    // Reports a change on every success, even when the list came out the same as before.
    if (changed)
        *changed = 1;
    return result(s, call, GC_ERR_SUCCESS);
}

GC_ERROR GenTL::IFGetNumDevices(IF_HANDLE handle, uint32_t* count)
{
    Lock lock;
    State& s = ready(lock);
    Interface* iface = findInterface(s, handle);
    if (GC_ERROR f = injectedFault(s, "IFGetNumDevices"))
        return result(s, "IFGetNumDevices()", f);
    if (!iface || !count)
        return result(s, "IFGetNumDevices()", GC_ERR_INVALID_PARAMETER);
    *count = static_cast<uint32_t>(iface->visible.size());
    return result(s, "IFGetNumDevices()", GC_ERR_SUCCESS);
}

// The index counts within the list that IFUpdateDeviceList built last, so it can mean another
// device after the next update.
GC_ERROR GenTL::IFGetDeviceID(IF_HANDLE handle, uint32_t index, char* id, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    Interface* iface = findInterface(s, handle);
    const std::string call = "IFGetDeviceID(" + std::to_string(index) + ")";
    if (GC_ERROR f = injectedFault(s, "IFGetDeviceID", index))
        return result(s, call, f);
    if (!iface || !size)
        return result(s, call, GC_ERR_INVALID_PARAMETER);
    if (index >= iface->visible.size())
        return result(s, call, GC_ERR_INVALID_INDEX);
    const Device& device = *iface->visible[index];
    // With an id of 7 characters and room for 4, the first 4 are copied and the size becomes 8. A
    // query with a null buffer goes the normal way below and gets the true size.
    if (device.spec.get("truncateId", false).asBool() && id && *size < device.id.size() + 1) {
        // A careless producer: fills what fits, without the zero, and reports the full size as success.
        std::memcpy(id, device.id.data(), *size);
        *size = device.id.size() + 1;
        return result(s, call, GC_ERR_SUCCESS);
    }
    return result(s, call, copyText(device.id, id, size));
}

GC_ERROR GenTL::IFGetDeviceInfo(IF_HANDLE handle, const char* id, DEVICE_INFO_CMD command, INFO_DATATYPE* type,
                                void* buffer, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call =
        std::string("IFGetDeviceInfo(") + (id ? id : "null") + ", " + std::to_string(command) + ")";
    if (GC_ERROR f = injectedFault(s, "IFGetDeviceInfo", command))
        return result(s, call, f);
    if (!findInterface(s, handle) || !id)
        return result(s, call, GC_ERR_INVALID_PARAMETER);
    // Looks among the producer's known devices, so neither the open interface nor its visible list
    // narrows the search.
    Device* device = findDevice(s, id);
    if (!device)
        return result(s, call, GC_ERR_INVALID_ID);
    // Most answers come from the device's entry in the script, with a default where a key is
    // missing; a test thus has to write just what it cares about.
    const Json::Value& spec = device->spec;
    // The command's number as text is the key for the "custom" and "texts" tables in the default
    // case.
    const std::string name = std::to_string(command);
    GC_ERROR code = GC_ERR_NOT_IMPLEMENTED;
    switch (command) {
    case DEVICE_INFO_ID:
        code = copyText(device->id, buffer, size, type);
        break;
    case DEVICE_INFO_VENDOR:
        code = copyText(spec.get("vendor", "MockVendor").asString(), buffer, size, type);
        break;
    case DEVICE_INFO_MODEL:
        code = copyText(spec.get("model", "MockModel").asString(), buffer, size, type);
        break;
    case DEVICE_INFO_TLTYPE:
        code = copyText(spec.get("tlType", s.defaultTlType).asString(), buffer, size, type);
        break;
    case DEVICE_INFO_DISPLAYNAME:
        // Without a name in the script, a device with the id "cam1" shows as "Mock cam1".
        code = copyText(spec.get("displayName", "Mock " + device->id).asString(), buffer, size, type);
        break;
    case DEVICE_INFO_USER_DEFINED_NAME:
        code = copyText(spec.get("userName", "").asString(), buffer, size, type);
        break;
    case DEVICE_INFO_SERIAL_NUMBER:
        code = copyText(spec.get("serial", "").asString(), buffer, size, type);
        break;
    case DEVICE_INFO_VERSION:
        code = copyText(spec.get("version", "1.0").asString(), buffer, size, type);
        break;
    case DEVICE_INFO_ACCESS_STATUS:
        // Comes from the script alone: opening the device does not change the reported status, so
        // a test that wants it busy has to say so there.
        code = copyValue<int32_t>(spec.get("accessStatus", DEVICE_ACCESS_STATUS_READWRITE).asInt(), INFO_DATATYPE_INT32,
                                  buffer, size, type);
        break;
    case DEVICE_INFO_TIMESTAMP_FREQUENCY:
        // The default of 1000000000 ticks per second makes a tick one nanosecond.
        code = copyValue<uint64_t>(spec.get("timestampFrequency", 1000000000).asUInt64(), INFO_DATATYPE_UINT64, buffer,
                                   size, type);
        break;
    default:
        // The record takes precedence for 1001 when the script has one. Otherwise the number is
        // looked up in "custom", then in "texts": an entry "1005": 7 under "custom" answers
        // command 1005 with a 64-bit 7. A number found in neither table stays not implemented.
        if (command == 1001 && spec.isMember("gevRecord"))
            code = copyBytes(gevRecord(spec), buffer, size, type);
        else if (spec["custom"].isMember(name))
            code = copyValue<uint64_t>(spec["custom"][name].asUInt64(), INFO_DATATYPE_UINT64, buffer, size, type);
        else if (spec["texts"].isMember(name))
            code = copyText(spec["texts"][name].asString(), buffer, size, type);
        break;
    }
    return result(s, call, code);
}

namespace {

// A GigE Vision device's control channel privilege register shows the access its host took, as a producer's open
// leaves it and the consumer's end-of-open check reads it back.
constexpr uint64_t kControlPrivilegeAddress = 0x0A00;

void setControlPrivilege(Device& d, uint32_t bits)
{
    // A device whose memory does not reach the register is left alone, since the memory is not
    // enlarged here.
    if (d.remote.memory.size() < kControlPrivilegeAddress + 4)
        return;
    // Highest byte first, unlike the camera's own registers: 2 is stored as 00 00 00 02.
    for (int i = 0; i < 4; ++i)
        d.remote.memory[kControlPrivilegeAddress + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
}

} // namespace

GC_ERROR GenTL::IFOpenDevice(IF_HANDLE handle, const char* id, DEVICE_ACCESS_FLAGS flags, DEV_HANDLE* device)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = std::string("IFOpenDevice(") + (id ? id : "null") + ", " + std::to_string(flags) + ")";
    if (GC_ERROR f = injectedFault(s, "IFOpenDevice", flags))
        return result(s, call, f);
    Interface* iface = findInterface(s, handle);
    if (!iface || !id || !device)
        return result(s, call, GC_ERR_INVALID_PARAMETER);
    Device* d = findDevice(s, id);
    if (!d)
        return result(s, call, GC_ERR_INVALID_ID);
    // One open per device at a time, whatever access is asked for; the first handle must be closed
    // before the next open.
    if (d->open)
        return result(s, call, GC_ERR_RESOURCE_IN_USE);
    d->open = true;
    d->openFlags = flags;
    // Exclusive access shows as 1, control as 2 and any other flag, such as read-only, as 0. Done
    // after the checks, so a refused open leaves the register as it was.
    setControlPrivilege(*d, flags == DEVICE_ACCESS_EXCLUSIVE ? 1u : flags == DEVICE_ACCESS_CONTROL ? 2u : 0u);
    *device = d;
    return result(s, call, GC_ERR_SUCCESS);
}

// Needs no lock, because it hands out the address of a member and reads none of its contents. The
// interface handle is not looked at.
GC_ERROR GenTL::IFGetParentTL(IF_HANDLE, TL_HANDLE* system)
{
    if (!system)
        return GC_ERR_INVALID_PARAMETER;
    *system = &state().system;
    return GC_ERR_SUCCESS;
}

// ---- device -------------------------------------------------------------------------------------------------------

GC_ERROR GenTL::DevGetPort(DEV_HANDLE handle, PORT_HANDLE* port)
{
    // Yields the port of the camera itself, named "remote:" in the log. The device handle is a
    // different port, named "device:", so the two must not be mixed up when reading registers.
    Lock lock;
    State& s = ready(lock);
    if (GC_ERROR f = injectedFault(s, "DevGetPort"))
        return result(s, "DevGetPort()", f);
    Device* d = deviceOfHandle(s, handle);
    if (!d || !port)
        return result(s, "DevGetPort()", GC_ERR_INVALID_HANDLE);
    *port = &d->remote;
    return result(s, "DevGetPort(" + d->id + ")", GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DevGetNumDataStreams(DEV_HANDLE handle, uint32_t* count)
{
    Lock lock;
    State& s = ready(lock);
    if (GC_ERROR f = injectedFault(s, "DevGetNumDataStreams"))
        return result(s, "DevGetNumDataStreams()", f);
    // A bad handle and a null count share one error code here, so the code alone does not tell
    // them apart.
    Device* d = deviceOfHandle(s, handle);
    if (!d || !count)
        return result(s, "DevGetNumDataStreams()", GC_ERR_INVALID_HANDLE);
    *count = static_cast<uint32_t>(d->streams.size());
    return result(s, "DevGetNumDataStreams()", GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DevGetDataStreamID(DEV_HANDLE handle, uint32_t index, char* id, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    if (GC_ERROR f = injectedFault(s, "DevGetDataStreamID"))
        return result(s, "DevGetDataStreamID()", f);
    Device* d = deviceOfHandle(s, handle);
    // Covers a bad handle as well as an index at or past the count from DevGetNumDataStreams.
    if (!d || index >= d->streams.size())
        return result(s, "DevGetDataStreamID()", GC_ERR_INVALID_INDEX);
    return result(s, "DevGetDataStreamID()", copyText(d->streams[index]->id, id, size));
}

GC_ERROR GenTL::DevOpenDataStream(DEV_HANDLE handle, const char* id, DS_HANDLE* stream)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = std::string("DevOpenDataStream(") + (id ? id : "null") + ")";
    if (GC_ERROR f = injectedFault(s, "DevOpenDataStream"))
        return result(s, call, f);
    Device* d = deviceOfHandle(s, handle);
    if (!d || !id || !stream)
        return result(s, call, GC_ERR_INVALID_PARAMETER);
    for (auto& st : d->streams)
        if (st->id == id) {
            // A stream has one user at a time; DSClose, DevClose or GCCloseLib frees it for the
            // next open.
            if (st->open)
                return result(s, call, GC_ERR_RESOURCE_IN_USE);
            st->open = true;
            // The count of delivered frames starts over with each open, and again with each start
            // of acquisition.
            st->delivered = 0;
            *stream = st.get();
            return result(s, call, GC_ERR_SUCCESS);
        }
    return result(s, call, GC_ERR_INVALID_ID);
}

GC_ERROR GenTL::DevGetInfo(DEV_HANDLE handle, DEVICE_INFO_CMD command, INFO_DATATYPE* type, void* buffer, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    Device* d = deviceOfHandle(s, handle);
    if (!d)
        return GC_ERR_INVALID_HANDLE;
    // Other details are answered by IFGetDeviceInfo, which looks the device up by id.
    if (command == DEVICE_INFO_ID)
        return copyText(d->id, buffer, size, type);
    return GC_ERR_NOT_IMPLEMENTED;
}

GC_ERROR GenTL::DevClose(DEV_HANDLE handle)
{
    Lock lock;
    State& s = ready(lock);
    Device* d = deviceOfHandle(s, handle);
    if (!d)
        return result(s, "DevClose(unknown)", GC_ERR_INVALID_HANDLE);
    // Closes the streams as well. The Device object itself remains in the state, so its id can be
    // logged below and it can be opened again.
    closeDevice(lock, s, *d);
    // Gives the privilege back, as a host that lets go of the device would; without it the
    // register would still show the old access.
    setControlPrivilege(*d, 0);
    return result(s, "DevClose(" + d->id + ")", GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DevGetParentIF(DEV_HANDLE, IF_HANDLE*)
{
    return GC_ERR_NOT_IMPLEMENTED;
}

// ---- data stream --------------------------------------------------------------------------------------------------

GC_ERROR GenTL::DSAnnounceBuffer(DS_HANDLE handle, void* memory, size_t size, void* user, BUFFER_HANDLE* buffer)
{
    Lock lock;
    State& s = ready(lock);
    // The user pointer is logged as a number, so a test that passes small integers as pointers can
    // tell its buffers apart in the log.
    const std::string call =
        "DSAnnounceBuffer(" + std::to_string(size) + ", " + std::to_string(reinterpret_cast<uintptr_t>(user)) + ")";
    if (GC_ERROR f = injectedFault(s, "DSAnnounceBuffer"))
        return result(s, call, f);
    Stream* stream = findStream(s, handle);
    if (!stream)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    if (!memory || !buffer || size == 0)
        return result(s, call, GC_ERR_INVALID_PARAMETER);
    // The handle is the Buffer's address. As the list holds owning pointers, the address stays the
    // same while the list grows. The image memory itself remains the caller's and has to live
    // until the buffer is revoked or the stream closed.
    auto b = std::make_unique<Buffer>();
    b->base = memory;
    b->size = size;
    b->user = user;
    *buffer = b.get();
    // The handle was handed out just before, because b is empty once it has been moved.
    stream->buffers.push_back(std::move(b));
    return result(s, call, GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DSAllocAndAnnounceBuffer(DS_HANDLE handle, size_t size, void* user, BUFFER_HANDLE* buffer)
{
    Lock lock;
    State& s = ready(lock);
    Stream* stream = findStream(s, handle);
    if (!stream || !buffer || size == 0)
        return result(s, "DSAllocAndAnnounceBuffer()", GC_ERR_INVALID_PARAMETER);
    auto b = std::make_unique<Buffer>();
    // Taken with malloc because closeStream and DSRevokeBuffer give it back with free; the
    // ownMemory flag tells them to.
    b->base = std::malloc(size);
    b->size = size;
    b->user = user;
    b->ownMemory = true;
    *buffer = b.get();
    stream->buffers.push_back(std::move(b));
    return result(s, "DSAllocAndAnnounceBuffer()", GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DSFlushQueue(DS_HANDLE handle, ACQ_QUEUE_TYPE operation)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = "DSFlushQueue(" + std::to_string(operation) + ")";
    if (GC_ERROR f = injectedFault(s, "DSFlushQueue", operation))
        return result(s, call, f);
    Stream* stream = findStream(s, handle);
    if (!stream)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    switch (operation) {
    case ACQ_QUEUE_INPUT_TO_OUTPUT:
        // Puts out the waiting buffers in their order without an image. The fresh FrameInfo wipes
        // what an earlier frame left, and the incomplete flag tells the reader that the buffer was
        // not filled.
        for (Buffer* b : stream->input) {
            b->state = BufferState::Output;
            b->frame = FrameInfo{};
            b->frame.incomplete = true;
            stream->output.push_back(b);
        }
        stream->input.clear();
        break;
    case ACQ_QUEUE_OUTPUT_DISCARD:
        // The buffers go back to Announced, where they can be queued or revoked again; their
        // frames are not delivered.
        for (Buffer* b : stream->output)
            b->state = BufferState::Announced;
        stream->output.clear();
        break;
    case ACQ_QUEUE_ALL_TO_INPUT:
    case ACQ_QUEUE_UNQUEUED_TO_INPUT:
        // The input pool is emptied and built anew in the order of announcement, so a buffer
        // already in it does not get in twice. With A in input, B in output and C in neither,
        // UNQUEUED_TO_INPUT yields input A, C and leaves B in output, while ALL_TO_INPUT yields A,
        // B, C.
        stream->input.clear();
        if (operation == ACQ_QUEUE_ALL_TO_INPUT)
            stream->output.clear();
        for (auto& b : stream->buffers)
            if (b->state != BufferState::Output || operation == ACQ_QUEUE_ALL_TO_INPUT) {
                b->state = BufferState::Input;
                stream->input.push_back(b.get());
            }
        break;
    case ACQ_QUEUE_ALL_DISCARD:
        // Clears state and queues together: a buffer still marked Input or Output would be refused
        // by DSQueueBuffer and DSRevokeBuffer.
        for (auto& b : stream->buffers)
            b->state = BufferState::Announced;
        stream->input.clear();
        stream->output.clear();
        break;
    default:
        return result(s, call, GC_ERR_INVALID_PARAMETER);
    }
    // Wakes waiting readers, as the output queue may have gained buffers.
    s.changed.notify_all();
    return result(s, call, GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DSStartAcquisition(DS_HANDLE handle, ACQ_START_FLAGS flags, uint64_t count)
{
    Lock lock;
    State& s = ready(lock);
    // The count is logged in hex, which keeps the endless value, 64 one bits, easy to recognise.
    const std::string call = "DSStartAcquisition(" + std::to_string(flags) + ", " + hex64(count) + ")";
    if (GC_ERROR f = injectedFault(s, "DSStartAcquisition"))
        return result(s, call, f);
    Stream* stream = findStream(s, handle);
    if (!stream)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    if (stream->running)
        return result(s, call, GC_ERR_RESOURCE_IN_USE);
    // Set after the checks, so a refused start leaves a running acquisition and its counter alone.
    stream->running = true;
    stream->toAcquire = count;
    stream->delivered = 0;
    s.changed.notify_all();
    return result(s, call, GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DSStopAcquisition(DS_HANDLE handle, ACQ_STOP_FLAGS flags)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = "DSStopAcquisition(" + std::to_string(flags) + ")";
    Stream* stream = findStream(s, handle);
    if (!stream)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    if (!stream->running)
        return result(s, call, GC_ERR_RESOURCE_IN_USE);
    // Buffers stay in the queues they are in. To get them back the consumer calls DSFlushQueue,
    // and before revoking them it must, as DSRevokeBuffer refuses queued ones.
    stream->running = false;
    s.changed.notify_all();
    return result(s, call, GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DSGetInfo(DS_HANDLE handle, STREAM_INFO_CMD command, INFO_DATATYPE* type, void* buffer, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    const std::string call = "DSGetInfo(" + std::to_string(command) + ")";
    if (GC_ERROR f = injectedFault(s, "DSGetInfo", command))
        return result(s, call, f);
    Stream* stream = findStream(s, handle);
    if (!stream)
        return result(s, call, GC_ERR_INVALID_HANDLE);
    switch (command) {
    case STREAM_INFO_BUF_ANNOUNCE_MIN:
        return result(s, call, copyValue<size_t>(stream->announceMin, INFO_DATATYPE_SIZET, buffer, size, type));
    case STREAM_INFO_NUM_ANNOUNCED:
        return result(s, call, copyValue<size_t>(stream->buffers.size(), INFO_DATATYPE_SIZET, buffer, size, type));
    case STREAM_INFO_NUM_QUEUED:
        // Counts the input pool; finished buffers that wait in the output queue are not part of
        // it.
        return result(s, call, copyValue<size_t>(stream->input.size(), INFO_DATATYPE_SIZET, buffer, size, type));
    case STREAM_INFO_IS_GRABBING:
        return result(s, call, copyValue<bool8_t>(stream->running, INFO_DATATYPE_BOOL8, buffer, size, type));
    default:
        return result(s, call, GC_ERR_NOT_IMPLEMENTED);
    }
}

GC_ERROR GenTL::DSGetBufferID(DS_HANDLE handle, uint32_t index, BUFFER_HANDLE* buffer)
{
    Lock lock;
    State& s = ready(lock);
    Stream* stream = findStream(s, handle);
    // Indexes follow the order of announcement. Revoking a buffer moves the later ones down: after
    // the first of three is revoked, the old index 1 is 0.
    if (!stream || !buffer || index >= stream->buffers.size())
        return GC_ERR_INVALID_PARAMETER;
    *buffer = stream->buffers[index].get();
    return GC_ERR_SUCCESS;
}

GC_ERROR GenTL::DSClose(DS_HANDLE handle)
{
    Lock lock;
    State& s = ready(lock);
    Stream* stream = findStream(s, handle);
    if (!stream)
        return result(s, "DSClose(unknown)", GC_ERR_INVALID_HANDLE);
    // Destroys the buffers too, so their handles are void afterwards; no separate DSRevokeBuffer
    // is needed.
    closeStream(lock, s, *stream);
    return result(s, "DSClose()", GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DSRevokeBuffer(DS_HANDLE handle, BUFFER_HANDLE buffer, void** memory, void** user)
{
    Lock lock;
    State& s = ready(lock);
    if (GC_ERROR f = injectedFault(s, "DSRevokeBuffer"))
        return result(s, "DSRevokeBuffer()", f);
    Stream* stream = findStream(s, handle);
    if (!stream)
        return result(s, "DSRevokeBuffer()", GC_ERR_INVALID_HANDLE);
    Buffer* b = findBuffer(*stream, buffer);
    if (!b)
        return result(s, "DSRevokeBuffer()", GC_ERR_INVALID_HANDLE);
    // Made now, since the Buffer and its user value are gone by the time the success is logged.
    const std::string call = "DSRevokeBuffer(" + std::to_string(reinterpret_cast<uintptr_t>(b->user)) + ")";
    // A buffer in the input pool or the output queue may still be written or handed out: it stays.
    if (b->state != BufferState::Announced)
        return result(s, call, GC_ERR_BUSY);
    // Memory the mock allocated is freed a few lines down, so its address is not handed out; a
    // caller's own memory is returned for the caller to release.
    if (memory)
        *memory = b->ownMemory ? nullptr : b->base;
    if (user)
        *user = b->user;
    if (b->ownMemory)
        std::free(b->base);
    for (auto it = stream->buffers.begin(); it != stream->buffers.end(); ++it)
        if (it->get() == b) {
            // Erasing destroys the Buffer and makes the iterator invalid, hence the break right
            // after it.
            stream->buffers.erase(it);
            break;
        }
    return result(s, call, GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DSQueueBuffer(DS_HANDLE handle, BUFFER_HANDLE buffer)
{
    Lock lock;
    State& s = ready(lock);
    if (GC_ERROR f = injectedFault(s, "DSQueueBuffer"))
        return result(s, "DSQueueBuffer()", f);
    Stream* stream = findStream(s, handle);
    if (!stream)
        return result(s, "DSQueueBuffer()", GC_ERR_INVALID_HANDLE);
    Buffer* b = findBuffer(*stream, buffer);
    if (!b)
        return result(s, "DSQueueBuffer()", GC_ERR_INVALID_HANDLE);
    const std::string call = "DSQueueBuffer(" + std::to_string(reinterpret_cast<uintptr_t>(b->user)) + ")";
    // Keeps a buffer from entering the queues twice. One that is waiting in output has to be
    // fetched with EventGetData, or discarded, before it can be queued again.
    if (b->state != BufferState::Announced)
        return result(s, call, GC_ERR_RESOURCE_IN_USE);
    b->state = BufferState::Input;
    stream->input.push_back(b);
    // Wakes whoever waits on the state for a free buffer, besides the event readers, who just look
    // again.
    s.changed.notify_all();
    return result(s, call, GC_ERR_SUCCESS);
}

GC_ERROR GenTL::DSGetBufferInfo(DS_HANDLE handle, BUFFER_HANDLE buffer, BUFFER_INFO_CMD command, INFO_DATATYPE* type,
                                void* out, size_t* size)
{
    Lock lock;
    State& s = ready(lock);
    // These queries leave no log line, not even when a fault answers them, so a test has to look
    // at the effect on the consumer instead.
    if (GC_ERROR f = injectedFault(s, "DSGetBufferInfo", command))
        return f;
    Stream* stream = findStream(s, handle);
    if (!stream)
        return GC_ERR_INVALID_HANDLE;
    Buffer* b = findBuffer(*stream, buffer);
    if (!b)
        return GC_ERR_INVALID_HANDLE;
    // The answers below describe the frame last put into the buffer. They still hold after
    // EventGetData has handed it out, as that changes the buffer's state and not its frame.
    const FrameInfo& f = b->frame;
    switch (command) {
    case BUFFER_INFO_BASE:
        // A frame can ask for a null base, which lets a test see how the consumer copes with a
        // buffer that has no address.
        return copyValue<void*>(f.nullBase ? nullptr : b->base, INFO_DATATYPE_PTR, out, size, type);
    case BUFFER_INFO_SIZE:
        // The room the buffer has, as announced; what the frame reports as used is
        // BUFFER_INFO_SIZE_FILLED.
        return copyValue<size_t>(b->size, INFO_DATATYPE_SIZET, out, size, type);
    case BUFFER_INFO_USER_PTR:
        return copyValue<void*>(b->user, INFO_DATATYPE_PTR, out, size, type);
    case BUFFER_INFO_TIMESTAMP:
        return copyValue<uint64_t>(f.timestamp, INFO_DATATYPE_UINT64, out, size, type);
    case BUFFER_INFO_IS_INCOMPLETE:
        return copyValue<bool8_t>(f.incomplete, INFO_DATATYPE_BOOL8, out, size, type);
    case BUFFER_INFO_SIZE_FILLED:
        return copyValue<size_t>(f.sizeFilled, INFO_DATATYPE_SIZET, out, size, type);
    case BUFFER_INFO_WIDTH:
        return copyValue<size_t>(f.width, INFO_DATATYPE_SIZET, out, size, type);
    case BUFFER_INFO_HEIGHT:
        return copyValue<size_t>(f.height, INFO_DATATYPE_SIZET, out, size, type);
    case BUFFER_INFO_XOFFSET:
        return copyValue<size_t>(f.offsetX, INFO_DATATYPE_SIZET, out, size, type);
    case BUFFER_INFO_YOFFSET:
        return copyValue<size_t>(f.offsetY, INFO_DATATYPE_SIZET, out, size, type);
    case BUFFER_INFO_XPADDING:
        return copyValue<size_t>(f.paddingX, INFO_DATATYPE_SIZET, out, size, type);
    case BUFFER_INFO_YPADDING:
        return copyValue<size_t>(f.paddingY, INFO_DATATYPE_SIZET, out, size, type);
    case BUFFER_INFO_FRAMEID:
        return copyValue<uint64_t>(f.frameId, INFO_DATATYPE_UINT64, out, size, type);
    case BUFFER_INFO_IMAGEPRESENT:
        return copyValue<bool8_t>(f.imagePresent, INFO_DATATYPE_BOOL8, out, size, type);
    case BUFFER_INFO_IMAGEOFFSET:
        return copyValue<size_t>(f.imageOffset, INFO_DATATYPE_SIZET, out, size, type);
    case BUFFER_INFO_PAYLOADTYPE:
        return copyValue<size_t>(f.payloadType, INFO_DATATYPE_SIZET, out, size, type);
    case BUFFER_INFO_PIXELFORMAT:
        return copyValue<uint64_t>(f.pixelFormat, INFO_DATATYPE_UINT64, out, size, type);
    case BUFFER_INFO_CONTAINS_CHUNKDATA:
        return copyValue<bool8_t>(f.containsChunks, INFO_DATATYPE_BOOL8, out, size, type);
    case BUFFER_INFO_MISSING_PACKETS:
    case BUFFER_INFO_RESEND_REQUESTS:
    case BUFFER_INFO_RESENT_PACKETS: {
        // The packet counts are answered just for frames that were given them, so a test can also
        // play a producer that does not know these queries.
        if (!f.hasCustomCounts)
            return GC_ERR_NOT_IMPLEMENTED;
        const uint64_t value = command == BUFFER_INFO_MISSING_PACKETS   ? f.missing
                               : command == BUFFER_INFO_RESEND_REQUESTS ? f.resendRequests
                                                                        : f.resent;
        return copyValue<uint64_t>(value, INFO_DATATYPE_UINT64, out, size, type);
    }
    default:
        return GC_ERR_NOT_IMPLEMENTED;
    }
}

GC_ERROR GenTL::DSGetBufferChunkData(DS_HANDLE handle, BUFFER_HANDLE buffer, SINGLE_CHUNK_DATA* chunks, size_t* count)
{
    Lock lock;
    State& s = ready(lock);
    // The fault table gets 0 for the query of the count and 1 for the fetch, so a fault can hit
    // either of the two calls.
    if (GC_ERROR f = injectedFault(s, "DSGetBufferChunkData", chunks ? 1 : 0))
        return f;
    Stream* stream = findStream(s, handle);
    Buffer* b = stream ? findBuffer(*stream, buffer) : nullptr;
    if (!b || !count)
        return GC_ERR_INVALID_PARAMETER;
    const auto& list = b->frame.chunks;
    if (!chunks) {
        *count = list.size();
        return GC_ERR_SUCCESS;
    }
    // The count is in entries, not bytes: three chunks need a count of 3 and fill three
    // SINGLE_CHUNK_DATA structures.
    if (*count < list.size())
        return GC_ERR_BUFFER_TOO_SMALL;
    std::memcpy(chunks, list.data(), list.size() * sizeof(SINGLE_CHUNK_DATA));
    *count = list.size();
    return GC_ERR_SUCCESS;
}

GC_ERROR GenTL::DSGetParentDev(DS_HANDLE, DEV_HANDLE*)
{
    return GC_ERR_NOT_IMPLEMENTED;
}

GC_ERROR GenTL::DSGetNumBufferParts(DS_HANDLE, BUFFER_HANDLE, uint32_t* parts)
{
    // Reports zero parts for whatever buffer is named, without looking at the handles, which fits
    // DSGetBufferPartInfo not being implemented.
    if (!parts)
        return GC_ERR_INVALID_PARAMETER;
    *parts = 0;
    return GC_ERR_SUCCESS;
}

GC_ERROR GenTL::DSGetBufferPartInfo(DS_HANDLE, BUFFER_HANDLE, uint32_t, BUFFER_PART_INFO_CMD, INFO_DATATYPE*, void*,
                                    size_t*)
{
    return GC_ERR_NOT_IMPLEMENTED;
}

// ---- producer extensions of the maker's GigE Vision and USB3 Vision producers ------------------------------------

int32_t GenTL::SetGigECameraStatusCallback(CameraStatusCallBack callback)
{
    Lock lock;
    State& s = ready(lock);
    logCall(s, std::string("SetGigECameraStatusCallback(") + (callback ? "set" : "null") + ")");
    // A null callback is refused and the one set before stays in place, unlike in
    // SetU3VCameraStatusCallback.
    if (!callback)
        return GC_ERR_NOT_IMPLEMENTED;
    s.gigeStatus = callback;
    return 0;
}

namespace {

std::string ipText(uint32_t ip)
{
    // Takes the bytes as they lie in memory, so the value must be in network order. On a
    // little-endian machine 0x04030201 prints its bytes as 1, 2, 3, 4. The longest text is 15
    // characters plus the zero, exactly the buffer's size.
    const auto* b = reinterpret_cast<const uint8_t*>(&ip);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

// The setters return nothing, so a log line is their whole effect: the camera's registers and
// frames do not change. It takes the lock itself and must not be called with the lock held.
void logExtension(const char* name, uint32_t ip, const std::string& value)
{
    Lock lock;
    State& s = ready(lock);
    logCall(s, std::string(name) + "(" + ipText(ip) + ", " + value + ")");
}

std::string floatText(float value)
{
    char text[64];
    // %g drops trailing zeros and keeps six significant digits: 30.0f becomes "30", 1234567.0f
    // becomes "1.23457e+06". Tests that compare log lines must expect this form.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace

void GenTL::SetGigECameraFrameRate(uint32_t ip, float rate)
{
    logExtension("SetGigECameraFrameRate", ip, floatText(rate));
}

void GenTL::SetGigECameraSCPD(uint32_t ip, uint32_t delay)
{
    logExtension("SetGigECameraSCPD", ip, std::to_string(delay));
}

void GenTL::SetGigECameraExposureTime(uint32_t ip, float exposure)
{
    // The number is logged as passed, with no unit and no conversion.
    logExtension("SetGigECameraExposureTime", ip, floatText(exposure));
}

void GenTL::SetGigECameraScanType(uint32_t ip, uint32_t scanType)
{
    logExtension("SetGigECameraScanType", ip, std::to_string(scanType));
}

void GenTL::SetGigECameraTriggerSelector(uint32_t ip, uint32_t selector)
{
    logExtension("SetGigECameraTriggerSelector", ip, std::to_string(selector));
}

// C linkage and default visibility export the function under its plain name, so a consumer can
// find it with dlsym.
extern "C" __attribute__((visibility("default"))) int32_t SetU3VCameraStatusCallback(U3VStatusCallback callback)
{
    Lock lock;
    State& s = ready(lock);
    logCall(s, std::string("SetU3VCameraStatusCallback(") + (callback ? "set" : "null") + ")");
    // A null is stored as well, which removes the earlier callback even though the call then
    // returns an error.
    s.u3vStatus = callback;
    return callback ? 0 : GC_ERR_INVALID_PARAMETER;
}

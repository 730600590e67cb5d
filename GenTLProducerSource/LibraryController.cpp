/*
 * Keeps the process's registries of open modules and events, and turns the raw handles a consumer
 * passes back into live objects. The maps hold weak references beside the handle address, so a
 * lookup yields an owning pointer or null when the module has gone; the system module is the one
 * the controller owns. Each registry has its own recursive lock, and nested locking goes from
 * interface to device to stream to buffer to event. Removing a parent first takes its descendants
 * out of the maps, then closes their events so that waits end. CloseLib runs the whole teardown,
 * and once the process-wide controller is destroyed the lookups answer null and the counts zero.
 */
#include "LibraryController.h"

#include "DeviceModule.h"
#include "GenTLException.h"
#include "Interface.h"
#include "LastError.h"
#include "ProducerDebug.h"
#include "TL.h"

#include <qelplatform/ProcessLifetime.h>

#include <algorithm>
#include <cstring>

namespace GenTL {

namespace {

// Kept outside the controller, so that the answer of IsDestroyed does not depend on a member the
// destructor has already ended.
std::atomic<bool> g_processControllerDestroyed{false};
std::shared_ptr<CTL>* g_leftOpenAtExit = nullptr;

// A handle is the address of the ICommonBase part of a module. Converting through that base
// matters because a derived pointer may have a different address when a class has several bases;
// comparing without this cast could miss a registered module.
template <class T> const void* HandleOf(const std::shared_ptr<T>& module)
{
    return static_cast<const ICommonBase*>(module.get());
}

// Expects events already taken out of the registry and pinned by their shared pointers. Callers
// collect them under the event lock and close them after releasing it, so a thread woken by the
// close can use the event registry.
void CloseEvents(const std::vector<std::shared_ptr<CEventObj>>& events)
{
    for (const auto& event : events)
        event->Close();
}

} // namespace

CLibraryController& CLibraryController::Instance()
{
    // Calls made while the process ends (from its exit handlers or threads still running) find it whole.
    static qelplatform::ProcessLifetime<CLibraryController> controller(
        std::unique_ptr<CLibraryController>(new CLibraryController(ProcessWide{})));
    return *controller;
}

// The process-wide controller and a separately built one end differently: the first abandons what
// is still open, the second closes everything through CloseLib.
CLibraryController::~CLibraryController()
{
    if (m_processWide) {
        // Set before the system pointer is moved away, so that a late call meets the destroyed
        // state and returns early instead of reading a member in transition.
        g_processControllerDestroyed = true;
        DebugOutput("Enter ~CLibraryController");
        // Modules still open when the producer is unloaded are left as they are: their threads may still run. They
        // stay reachable, so that leak checkers do not count them as lost.
        if (m_system)
            g_leftOpenAtExit = new std::shared_ptr<CTL>(std::move(m_system));
        return;
    }
    CloseLib();
}

// A controller that is not process-wide never reports itself destroyed, so its own destructor can
// still run CloseLib, which would otherwise return at its first check.
bool CLibraryController::IsDestroyed() const
{
    return m_processWide && g_processControllerDestroyed.load();
}

// ---- library state -------------------------------------------------------------------------------------------

GC_ERROR CLibraryController::CheckInitialized()
{
    // Nothing is recorded as the last error in this state; the caller gets the bare code.
    if (IsDestroyed())
        return GC_ERR_ERROR;
    if (!m_initialized) {
        RecordLastError(GC_ERR_NOT_INITIALIZED, "GC_ERR_NOT_INITIALIZED");
        return GC_ERR_NOT_INITIALIZED;
    }
    return GC_ERR_SUCCESS;
}

GC_ERROR CLibraryController::CheckTLOpen()
{
    if (!m_initialized) {
        RecordLastError(GC_ERR_NOT_INITIALIZED, "GC_ERR_NOT_INITIALIZED");
        return GC_ERR_NOT_INITIALIZED;
    }
    if (!GetSystem()) {
        RecordLastError(GC_ERR_INVALID_HANDLE, "GC_ERR_INVALID_HANDLE");
        return GC_ERR_INVALID_HANDLE;
    }
    return GC_ERR_SUCCESS;
}

// Tests whether at least one interface is registered at all, not whether a given handle is valid.
// The count includes entries whose module has already expired.
GC_ERROR CLibraryController::CheckInterfaceOpen()
{
    const GC_ERROR initialized = CheckInitialized();
    if (initialized != GC_ERR_SUCCESS)
        return initialized;
    if (!GetSystem() || GetNumInterfaces() == 0) {
        RecordLastError(GC_ERR_INVALID_HANDLE, "GC_ERR_INVALID_HANDLE");
        return GC_ERR_INVALID_HANDLE;
    }
    return GC_ERR_SUCCESS;
}

// Derives the error code from the wording of the exception, so changing a message elsewhere can
// change the code a consumer receives. The search is case-sensitive and the first fragment in
// table order wins. For example, "Requested iID is not implemented; iID = 7." passes "Invalid" and
// stops at "not implemented", giving GC_ERR_NOT_IMPLEMENTED; text with no known fragment gives
// GC_ERR_ERROR.
GC_ERROR CLibraryController::MapExceptionText(const std::exception& error)
{
    if (IsDestroyed())
        return GC_ERR_ERROR;
    static const struct {
        const char* fragment;
        GC_ERROR code;
    } kFragments[] = {
        {"Invalid", GC_ERR_INVALID_HANDLE},
        {"not implemented", GC_ERR_NOT_IMPLEMENTED},
        {"Unable to find", GC_ERR_INVALID_ID},
        {"Device already open", GC_ERR_RESOURCE_IN_USE},
        {"Device not available", GC_ERR_NOT_AVAILABLE},
        {"Device access denied", GC_ERR_ACCESS_DENIED},
        {"Data stream already open", GC_ERR_RESOURCE_IN_USE},
    };
    const char* text = error.what();
    GC_ERROR code = GC_ERR_ERROR;
    for (const auto& entry : kFragments) {
        if (std::strstr(text, entry.fragment)) {
            code = entry.code;
            break;
        }
    }
    // The full text is stored with the code, so GCGetLastError can report the detail that the
    // mapping drops.
    RecordLastError(code, text);
    return code;
}

void CLibraryController::SetInitialized()
{
    if (!IsDestroyed())
        m_initialized = true;
}

// Creates the system module on the first call and hands out the same one until CloseSystem takes
// it. Creation happens under the mutex, so two threads opening at once cannot build two modules.
std::shared_ptr<CTL> CLibraryController::OpenSystem()
{
    if (IsDestroyed())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_systemMutex);
    if (!m_system)
        m_system = CTL::Create();
    return m_system;
}

std::shared_ptr<CTL> CLibraryController::GetSystem()
{
    if (IsDestroyed())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_systemMutex);
    return m_system;
}

bool CLibraryController::IsSystemHandle(const void* handle)
{
    std::shared_ptr<CTL> system = GetSystem();
    return handle && system && HandleOf(system) == handle;
}

// ---- interfaces ----------------------------------------------------------------------------------------------

GC_ERROR CLibraryController::AddInterface(const std::string& id, const std::shared_ptr<CInterface>& iface,
                                          IF_HANDLE* phIface)
{
    if (IsDestroyed() || !iface)
        return GC_ERR_ERROR;
    // Held from the closing check to the insertion, so the two act as one step against
    // RemoveInterface.
    Lock lock(m_interfaceLock);
    // Checked under the registry lock, which IFClose takes to unregister only after it marked the module closing:
    // either the close finds this entry and removes it, or the module is refused here.
    if (iface->IsClosed())
        return GC_ERR_INVALID_HANDLE;
    auto it = m_interfaces.find(id);
    // A duplicate ID leaves the existing entry in place and reports that entry's handle, so the
    // caller can use the interface already open despite the GC_ERR_RESOURCE_IN_USE result.
    if (it != m_interfaces.end()) {
        if (phIface)
            *phIface = const_cast<void*>(it->second.handle);
        return GC_ERR_RESOURCE_IN_USE;
    }
    m_interfaces[id] = InterfaceEntry{HandleOf(iface), iface};
    if (phIface)
        *phIface = const_cast<void*>(HandleOf(iface));
    return GC_ERR_SUCCESS;
}

bool CLibraryController::IsInterfaceHandle(const void* handle)
{
    return GetInterface(handle) != nullptr;
}

// Compares addresses without touching the object behind them, so a stale or foreign handle is
// simply not found. A matching entry whose module has expired also gives null.
std::shared_ptr<CInterface> CLibraryController::GetInterface(const void* handle)
{
    if (IsDestroyed() || !handle)
        return nullptr;
    Lock lock(m_interfaceLock);
    for (const auto& [id, entry] : m_interfaces) {
        if (entry.handle == handle)
            return entry.iface.lock();
    }
    return nullptr;
}

size_t CLibraryController::GetNumInterfaces()
{
    if (IsDestroyed())
        return 0;
    Lock lock(m_interfaceLock);
    return m_interfaces.size();
}

// Unregisters the interface with its devices and their streams, ports, buffers and events, but
// closes neither the interface nor the cameras; that remains with the caller. The interface lock
// is held throughout, which keeps the iterator found here valid until the final erase.
void CLibraryController::RemoveInterface(const void* handle)
{
    if (IsDestroyed() || !handle)
        return;
    Lock lock(m_interfaceLock);
    auto it = std::find_if(m_interfaces.begin(), m_interfaces.end(),
                           [&](const auto& entry) { return entry.second.handle == handle; });
    if (it == m_interfaces.end())
        return;
    std::vector<std::shared_ptr<CEventObj>> events;
    {
        Lock devices(m_deviceLock);
        std::vector<const void*> removed;
        // The device map is keyed by the interface handle, so one range holds all devices of this
        // interface. Device handles are not stored there and must be computed from the objects
        // still alive.
        auto [first, last] = m_devices.equal_range(handle);
        for (auto device = first; device != last; ++device) {
            if (std::shared_ptr<CDeviceModule> live = device->second.lock())
                removed.push_back(HandleOf(live));
        }
        m_devices.erase(first, last);
        events = TakeDeviceChildren(removed);
    }
    // Runs after the device lock is released, so a woken thread can look up devices again, and
    // before the interface entry disappears.
    CloseEvents(events);
    m_interfaces.erase(it);
}

// ---- devices ---------------------------------------------------------------------------------------------------

void CLibraryController::AddDevice(const void* ifaceHandle, const std::weak_ptr<CDeviceModule>& device)
{
    if (IsDestroyed())
        return;
    Lock lock(m_deviceLock);
    m_devices.emplace(ifaceHandle, device);
}

// Compares the device text exactly and within one interface, so the same text under another
// interface does not count. Expired entries are skipped, which lets a device whose module is gone
// be opened again.
bool CLibraryController::IsDeviceOpen(const void* ifaceHandle, const std::string& deviceText)
{
    if (IsDestroyed())
        return false;
    Lock lock(m_deviceLock);
    auto [first, last] = m_devices.equal_range(ifaceHandle);
    for (auto it = first; it != last; ++it) {
        std::shared_ptr<CDeviceModule> device = it->second.lock();
        if (device && device->GetDeviceText() == deviceText)
            return true;
    }
    return false;
}

bool CLibraryController::IsDeviceHandle(const void* handle, const void** ifaceHandle)
{
    return GetDevice(handle, ifaceHandle) != nullptr;
}

// Has to lock each weak reference to learn its handle, as the entry stores none. The interface
// handle is written only on success, so on null the caller's variable keeps its old value.
std::shared_ptr<CDeviceModule> CLibraryController::GetDevice(const void* handle, const void** ifaceHandle)
{
    if (IsDestroyed() || !handle)
        return nullptr;
    Lock lock(m_deviceLock);
    for (const auto& [iface, reference] : m_devices) {
        std::shared_ptr<CDeviceModule> device = reference.lock();
        if (device && HandleOf(device) == handle) {
            if (ifaceHandle)
                *ifaceHandle = iface;
            return device;
        }
    }
    return nullptr;
}

// Counts entries, including those whose device has expired but has not been removed.
size_t CLibraryController::GetNumDevices()
{
    if (IsDestroyed())
        return 0;
    Lock lock(m_deviceLock);
    return m_devices.size();
}

// Takes the events of the given modules out of the registry and returns them still open. Each
// pointer shares ownership with the module that owns the event, so the event survives until the
// caller has closed it. Where the module has expired, the entry is dropped without touching its
// raw event pointer, which may dangle.
std::vector<std::shared_ptr<CEventObj>> CLibraryController::TakeEventsOf(const std::vector<const void*>& modules)
{
    std::vector<std::shared_ptr<CEventObj>> events;
    Lock lock(m_eventLock);
    for (auto it = m_events.begin(); it != m_events.end();) {
        if (std::find(modules.begin(), modules.end(), it->second.moduleHandle) == modules.end()) {
            ++it;
            continue;
        }
        if (std::shared_ptr<ICommonBase> module = it->second.module.lock())
            events.emplace_back(module, it->second.event);
        it = m_events.erase(it);
    }
    return events;
}

// The buffer lock is released before the event lock is taken, and erasing by key drops all buffers
// of a stream at once.
std::vector<std::shared_ptr<CEventObj>> CLibraryController::TakeStreamChildren(const std::vector<const void*>& streams)
{
    {
        Lock lock(m_bufferLock);
        for (const void* stream : streams)
            m_buffers.erase(stream);
    }
    return TakeEventsOf(streams);
}

// Clears everything below the given devices. With device D owning streams S1 and S2, it drops both
// stream entries, the buffers under S1 and S2, the ports of D, and returns the events of S1 and S2
// followed by those of D. Stream handles are collected before the erase because they are the keys
// for the buffers and events.
std::vector<std::shared_ptr<CEventObj>> CLibraryController::TakeDeviceChildren(const std::vector<const void*>& devices)
{
    std::vector<const void*> streams;
    {
        Lock lock(m_streamLock);
        for (const void* device : devices) {
            auto [first, last] = m_streams.equal_range(device);
            for (auto it = first; it != last; ++it)
                streams.push_back(it->second.handle);
            m_streams.erase(first, last);
        }
    }
    std::vector<std::shared_ptr<CEventObj>> events = TakeStreamChildren(streams);
    {
        Lock lock(m_portLock);
        for (const void* device : devices)
            m_ports.erase(device);
    }
    std::vector<std::shared_ptr<CEventObj>> own = TakeEventsOf(devices);
    events.insert(events.end(), own.begin(), own.end());
    return events;
}

void CLibraryController::CloseDeviceModule(const std::shared_ptr<CDeviceModule>& device)
{
    // The interface closes the camera and drops its reference; without the interface, the device does it.
    if (std::shared_ptr<CInterface> iface = device->GetInterface())
        iface->CloseDevice(device);
    // Both calls run even when the interface has already closed the device; the caller's shared
    // pointer keeps the module alive after the interface drops its reference.
    device->CloseEvents();
    device->CloseCamera();
}

// Returns true to the one caller that takes the device out of the registry. A second close of the
// same handle finds no entry and returns false without reaching the camera.
bool CLibraryController::RemoveDevice(const void* handle)
{
    if (IsDestroyed() || !handle)
        return false;
    // Out of the registry first; the camera closes outside the registry's lock, as it may answer slowly and the
    // calls of every other device find their handles under that lock.
    std::vector<std::shared_ptr<CDeviceModule>> removed;
    {
        Lock lock(m_deviceLock);
        for (auto it = m_devices.begin(); it != m_devices.end();) {
            std::shared_ptr<CDeviceModule> device = it->second.lock();
            // Runs through the whole map instead of stopping at the first match, so a device
            // registered more than once leaves no entry behind. Expired entries are left alone, as
            // their handle can no longer be computed.
            if (!device || HandleOf(device) != handle) {
                ++it;
                continue;
            }
            removed.push_back(std::move(device));
            it = m_devices.erase(it);
        }
    }
    if (removed.empty())
        return false;
    // Waits on the device and its streams are ended before the camera closes, so no registered
    // event is left waiting while the connection goes down.
    CloseEvents(TakeDeviceChildren({handle}));
    for (const auto& device : removed)
        CloseDeviceModule(device);
    return true;
}

// ---- device ports ------------------------------------------------------------------------------------------------

void CLibraryController::AddDevicePort(const void* deviceHandle, const std::shared_ptr<ICommonBase>& port)
{
    if (IsDestroyed() || !port)
        return;
    Lock lock(m_portLock);
    m_ports.emplace(deviceHandle, PortEntry{HandleOf(port), port});
}

std::shared_ptr<ICommonBase> CLibraryController::GetDevicePort(const void* portHandle, const void** deviceHandle)
{
    if (IsDestroyed() || !portHandle)
        return nullptr;
    Lock lock(m_portLock);
    for (const auto& [device, entry] : m_ports) {
        if (entry.handle == portHandle) {
            if (deviceHandle)
                *deviceHandle = device;
            return entry.port.lock();
        }
    }
    return nullptr;
}

// Accepts either a device handle or the handle of a port belonging to a device, and judges both by
// the device's access flags. A port handle is first resolved to its device handle and then to the
// device. A null handle is reported by an exception, while the other failures return a code, so
// callers must handle both.
GC_ERROR CLibraryController::CheckPortWritable(const void* portHandle)
{
    if (IsDestroyed())
        return GC_ERR_ERROR;
    if (!portHandle)
        throw invalid_handle_exception(FormatString("Invalid Handle"));
    std::shared_ptr<CDeviceModule> device = GetDevice(portHandle);
    if (!device) {
        const void* deviceHandle = nullptr;
        if (GetDevicePort(portHandle, &deviceHandle) == nullptr) {
            // Not a remote-device port: the system, interface, stream and buffer ports are writable.
            if (GetModule(portHandle))
                return GC_ERR_SUCCESS;
            RecordLastError(GC_ERR_INVALID_HANDLE, "GC_ERR_INVALID_HANDLE");
            return GC_ERR_INVALID_HANDLE;
        }
        // The device may have been removed between the two lookups, as each takes and releases its
        // own lock; the null test below covers that.
        device = GetDevice(deviceHandle);
        if (!device) {
            RecordLastError(GC_ERR_INVALID_HANDLE, "GC_ERR_INVALID_HANDLE");
            return GC_ERR_INVALID_HANDLE;
        }
    }
    // Refuses only the exact read-only mode; any other access flag passes as writable.
    if (device->GetAccessFlags() == DEVICE_ACCESS_READONLY) {
        RecordLastError(GC_ERR_ACCESS_DENIED, "GC_ERR_ACCESS_DENIED");
        return GC_ERR_ACCESS_DENIED;
    }
    return GC_ERR_SUCCESS;
}

// ---- data streams ------------------------------------------------------------------------------------------------

void CLibraryController::AddDataStream(const void* deviceHandle, const std::string& id,
                                       const std::shared_ptr<ICommonBase>& stream)
{
    if (IsDestroyed() || !stream)
        return;
    Lock lock(m_streamLock);
    m_streams.emplace(deviceHandle, StreamEntry{id, HandleOf(stream), stream});
}

bool CLibraryController::IsDataStreamHandle(const void* handle, const void** deviceHandle)
{
    return GetDataStream(handle, deviceHandle) != nullptr;
}

// The entry stores the handle, so the comparison needs no live object; a stream that expired is
// found but returns null. In that case the device handle has still been written.
std::shared_ptr<ICommonBase> CLibraryController::GetDataStream(const void* handle, const void** deviceHandle)
{
    if (IsDestroyed() || !handle)
        return nullptr;
    Lock lock(m_streamLock);
    for (const auto& [device, entry] : m_streams) {
        if (entry.handle == handle) {
            if (deviceHandle)
                *deviceHandle = device;
            return entry.stream.lock();
        }
    }
    return nullptr;
}

size_t CLibraryController::GetNumDataStreams()
{
    if (IsDestroyed())
        return 0;
    Lock lock(m_streamLock);
    return m_streams.size();
}

// The stream entry goes first, so no new lookup reaches it while its buffers and events are being
// taken. The stream lock stays held during that step, which fits the order of stream before buffer
// before event, and is released before the events close.
void CLibraryController::RemoveDataStream(const void* handle)
{
    if (IsDestroyed() || !handle)
        return;
    std::vector<std::shared_ptr<CEventObj>> events;
    {
        Lock lock(m_streamLock);
        for (auto it = m_streams.begin(); it != m_streams.end();) {
            if (it->second.handle == handle)
                it = m_streams.erase(it);
            else
                ++it;
        }
        events = TakeStreamChildren({handle});
    }
    CloseEvents(events);
}

// ---- buffers -------------------------------------------------------------------------------------------------------

void CLibraryController::AddBuffer(const void* streamHandle, const BufferEntry& entry)
{
    if (IsDestroyed())
        return;
    Lock lock(m_bufferLock);
    m_buffers.emplace(streamHandle, entry);
}

// Address, handle and size must all agree: memory announced with 4096 bytes is not found when
// asked for with 8192. An entry without memory never matches, so such buffers are not treated as
// duplicates.
bool CLibraryController::IsBufferAnnounced(const void* streamHandle, const BufferEntry& entry)
{
    if (IsDestroyed())
        return false;
    Lock lock(m_bufferLock);
    auto [first, last] = m_buffers.equal_range(streamHandle);
    for (auto it = first; it != last; ++it) {
        const BufferEntry& b = it->second;
        if (b.memory && b.memory == entry.memory && b.hBuffer == entry.hBuffer && b.size == entry.size)
            return true;
    }
    return false;
}

// The lookup is limited to one stream, so a buffer handle announced on another stream is not
// accepted here.
bool CLibraryController::IsBufferHandle(const void* streamHandle, const void* bufferHandle)
{
    if (IsDestroyed() || !bufferHandle)
        return false;
    Lock lock(m_bufferLock);
    auto [first, last] = m_buffers.equal_range(streamHandle);
    return std::any_of(first, last, [&](const auto& entry) { return entry.second.hBuffer == bufferHandle; });
}

std::shared_ptr<ICommonBase> CLibraryController::GetBuffer(const void* streamHandle, const void* bufferHandle)
{
    if (IsDestroyed() || !bufferHandle)
        return nullptr;
    Lock lock(m_bufferLock);
    auto [first, last] = m_buffers.equal_range(streamHandle);
    for (auto it = first; it != last; ++it) {
        if (it->second.hBuffer == bufferHandle)
            return it->second.buffer.lock();
    }
    return nullptr;
}

size_t CLibraryController::GetNumBuffers()
{
    if (IsDestroyed())
        return 0;
    Lock lock(m_bufferLock);
    return m_buffers.size();
}

// Removes at most one entry, matched by handle and memory without regard to size. Returning
// straight after the erase also avoids advancing an iterator that is no longer valid.
void CLibraryController::RemoveBuffer(const void* streamHandle, const BufferEntry& entry)
{
    if (IsDestroyed())
        return;
    Lock lock(m_bufferLock);
    auto [first, last] = m_buffers.equal_range(streamHandle);
    for (auto it = first; it != last; ++it) {
        if (it->second.hBuffer == entry.hBuffer && it->second.memory == entry.memory) {
            m_buffers.erase(it);
            return;
        }
    }
}

void CLibraryController::RemoveStreamBuffers(const void* streamHandle)
{
    if (IsDestroyed())
        return;
    Lock lock(m_bufferLock);
    m_buffers.erase(streamHandle);
}

// ---- events
// ----------------------------------------------------------------------------------------------------------

bool CLibraryController::AddEvent(const void* eventHandle, const void* moduleHandle, EVENT_TYPE type)
{
    if (IsDestroyed() || !eventHandle)
        return false;
    // Found before the event lock is taken: the module registries come earlier in the lock order.
    std::shared_ptr<ICommonBase> module = GetModule(moduleHandle);
    if (!module)
        return false;
    Lock lock(m_eventLock);
    m_events[eventHandle] =
        EventEntry{moduleHandle, type, module, static_cast<CEventObj*>(const_cast<void*>(eventHandle))};
    return true;
}

bool CLibraryController::IsEventHandle(const void* eventHandle)
{
    if (IsDestroyed() || !eventHandle)
        return false;
    Lock lock(m_eventLock);
    return m_events.count(eventHandle) != 0;
}

std::shared_ptr<CEventObj> CLibraryController::GetEvent(const void* eventHandle, const void** moduleHandle,
                                                        EVENT_TYPE* type)
{
    if (IsDestroyed() || !eventHandle)
        return nullptr;
    Lock lock(m_eventLock);
    auto it = m_events.find(eventHandle);
    if (it == m_events.end())
        return nullptr;
    // The module is pinned before any output is written, so a null result leaves the caller's
    // variables unchanged.
    std::shared_ptr<ICommonBase> module = it->second.module.lock();
    if (!module)
        return nullptr;
    if (moduleHandle)
        *moduleHandle = it->second.moduleHandle;
    if (type)
        *type = it->second.type;
    // The module owns the event: pinning the module keeps the event alive.
    return std::shared_ptr<CEventObj>(module, it->second.event);
}

// Drops the registration without closing the event, unlike the removal of a whole module; waits on
// it are not ended here.
void CLibraryController::RemoveEvent(EVENT_TYPE type, const void* moduleHandle)
{
    if (IsDestroyed())
        return;
    Lock lock(m_eventLock);
    for (auto it = m_events.begin(); it != m_events.end();) {
        if (it->second.type == type && it->second.moduleHandle == moduleHandle)
            it = m_events.erase(it);
        else
            ++it;
    }
}

// ---- any module
// ------------------------------------------------------------------------------------------------------

std::shared_ptr<ICommonBase> CLibraryController::GetModule(const void* handle)
{
    if (IsDestroyed() || !handle)
        return nullptr;
    if (std::shared_ptr<CTL> system = GetSystem(); system && HandleOf(system) == handle)
        return system;
    if (auto iface = GetInterface(handle))
        return iface;
    if (auto device = GetDevice(handle))
        return device;
    if (auto stream = GetDataStream(handle))
        return stream;
    {
        Lock lock(m_bufferLock);
        for (const auto& [stream, entry] : m_buffers) {
            // Buffers are recognised by their announced handle, whatever stream they belong to.
            if (entry.hBuffer == handle)
                return entry.buffer.lock();
        }
    }
    return GetDevicePort(handle);
}

// ---- closing
// -----------------------------------------------------------------------------------------------------------

void CLibraryController::ClearRegistries(bool interfacesFirst)
{
    // Waits on events that are still registered end first.
    std::vector<std::shared_ptr<CEventObj>> events;
    {
        Lock lock(m_eventLock);
        for (const auto& [handle, entry] : m_events) {
            if (std::shared_ptr<ICommonBase> module = entry.module.lock())
                events.emplace_back(module, entry.event);
        }
    }
    CloseEvents(events);
    const auto clear = [](std::recursive_mutex& mutex, auto& registry) {
        Lock lock(mutex);
        registry.clear();
    };
    if (interfacesFirst) {
        clear(m_interfaceLock, m_interfaces);
        clear(m_deviceLock, m_devices);
        clear(m_portLock, m_ports);
        clear(m_streamLock, m_streams);
        clear(m_bufferLock, m_buffers);
        clear(m_eventLock, m_events);
    } else {
        clear(m_bufferLock, m_buffers);
        clear(m_streamLock, m_streams);
        clear(m_portLock, m_ports);
        clear(m_deviceLock, m_devices);
        clear(m_interfaceLock, m_interfaces);
        clear(m_eventLock, m_events);
    }
}

// Closes the registered interfaces, clears the registries and finally releases the system module.
// The lock on the interface registry is recursive, which lets RemoveInterface take it again inside
// the loop.
void CLibraryController::CloseSystem()
{
    DebugOutput("Enter CloseSystem Begin");
    if (IsDestroyed())
        return;
    {
        Lock lock(m_interfaceLock);
        // Iterates over a copy, because RemoveInterface erases from the real map and would
        // invalidate the loop's iterator.
        const std::map<std::string, InterfaceEntry> interfaces = m_interfaces;
        const InterfaceCloseFunction close = m_interfaceClose.load();
        for (const auto& [id, entry] : interfaces) {
            if (!entry.handle)
                continue;
            // When a close function is set, it replaces both the unregistering and the Close call
            // below for that interface.
            if (close) {
                close(const_cast<void*>(entry.handle));
                continue;
            }
            std::shared_ptr<CInterface> iface = entry.iface.lock();
            // Unregistered before it closes, so lookups stop finding the interface and waits below
            // it end; the pointer taken just before keeps it alive for Close.
            RemoveInterface(entry.handle);
            if (iface)
                iface->Close();
        }
    }
    ClearRegistries(false);
    std::shared_ptr<CTL> system;
    {
        std::lock_guard<std::mutex> lock(m_systemMutex);
        // Moved out under the mutex but released outside it, so GetSystem returns null from here
        // on and the module's teardown never runs with this mutex held.
        system = std::move(m_system);
    }
    if (system) {
        // Interfaces opened but never registered close with the system module, now rather than whenever the
        // last call in flight lets go of it.
        for (const auto& iface : system->GetOpenInterfaces())
            iface->Close();
        system.reset();
        DebugOutput("Enter CloseSystem End");
    }
}

bool CLibraryController::CloseLib()
{
    if (IsDestroyed())
        return false;
    // Cleared first, so calls that start during the teardown are turned away by CheckInitialized.
    m_initialized = false;
    if (GetSystem()) {
        CloseSystem();
        // A second pass, for entries that calls already under way added while the system was
        // closing.
        ClearRegistries(true);
        std::lock_guard<std::mutex> lock(m_systemMutex);
        m_system.reset();
    }
    // Reports the state left behind rather than success: normally false, and true if
    // SetInitialized ran again in the meantime.
    return m_initialized.load();
}

} // namespace GenTL

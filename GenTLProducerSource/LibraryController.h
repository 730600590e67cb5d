#pragma once

// The producer's record of what the consumer has opened: whether GCInitLib has run, the one system module, and
// every interface, device, remote-device port, data stream, buffer and event handle handed out. The exports ask
// it whether a handle is theirs before they touch the object behind it: a handle is only ever compared as a
// value here, never dereferenced, and a lookup hands back the object pinned by a shared pointer, so that it
// stays alive while the call runs even if another thread closes it meanwhile.
//
// Closing a module takes every entry of it and its children out of the registries and closes their events, so
// that threads waiting on them return GC_ERR_ABORT and a stale handle fails its handle check.
//
// Each registry has its own recursive lock; nesting order, outer first: interfaces, devices, data streams,
// buffers, device ports, events.

#include "CommonBase.h"
#include "EventObj.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GenTL {

class CTL;
class CInterface;
class CDeviceModule;

// The GenTL handle of a module object.
inline void* ModuleHandle(ICommonBase* module)
{
    return module;
}

struct BufferEntry {
    void* hBuffer = nullptr;
    void* memory = nullptr;
    void* userPointer = nullptr;
    uint64_t size = 0;
    std::weak_ptr<ICommonBase> buffer;
};

class CLibraryController {
public:
    using InterfaceCloseFunction = GC_ERROR (*)(IF_HANDLE hIface);

    // The producer's one controller, alive from load to unload.
    static CLibraryController& Instance();
    CLibraryController() = default;
    ~CLibraryController();
    CLibraryController(const CLibraryController&) = delete;
    CLibraryController& operator=(const CLibraryController&) = delete;

    // Library state. The checks answer a GC_ERROR and record their failures as the last error.
    GC_ERROR CheckInitialized();
    GC_ERROR CheckTLOpen();
    GC_ERROR CheckInterfaceOpen();
    // The code for an exception that is not a gentl_exception, found from its text; records it.
    GC_ERROR MapExceptionText(const std::exception& error);
    void SetInitialized();
    bool IsInitialized() const { return m_initialized.load(); }
    void SetInterfaceCloseFunction(InterfaceCloseFunction function) { m_interfaceClose = function; }
    bool IsDestroyed() const;

    // The system module: created once by OpenSystem, owned here.
    std::shared_ptr<CTL> OpenSystem();
    std::shared_ptr<CTL> GetSystem();
    bool IsSystemHandle(const void* handle);

    // Interfaces, keyed by interface ID. A module already being closed is not registered (GC_ERR_INVALID_HANDLE).
    GC_ERROR AddInterface(const std::string& id, const std::shared_ptr<CInterface>& iface, IF_HANDLE* phIface);
    bool IsInterfaceHandle(const void* handle);
    std::shared_ptr<CInterface> GetInterface(const void* handle);
    size_t GetNumInterfaces();
    void RemoveInterface(const void* handle);

    // Devices, keyed by their interface's handle; the registry holds weak references only.
    void AddDevice(const void* ifaceHandle, const std::weak_ptr<CDeviceModule>& device);
    bool IsDeviceOpen(const void* ifaceHandle, const std::string& deviceText);
    bool IsDeviceHandle(const void* handle, const void** ifaceHandle = nullptr);
    std::shared_ptr<CDeviceModule> GetDevice(const void* handle, const void** ifaceHandle = nullptr);
    size_t GetNumDevices();
    // Takes the device, its port, its streams, their buffers and all their events out, closes those events and
    // lets the device's interface close the device. True when an entry was removed.
    bool RemoveDevice(const void* handle);

    // The remote-device port a device handed out; a device keeps its first entry.
    void AddDevicePort(const void* deviceHandle, const std::shared_ptr<ICommonBase>& port);
    std::shared_ptr<ICommonBase> GetDevicePort(const void* portHandle, const void** deviceHandle = nullptr);
    // For a stacked port write: GC_ERR_ACCESS_DENIED (recorded) for the port of a device opened read-only.
    GC_ERROR CheckPortWritable(const void* portHandle);

    // Data streams, keyed by their device's handle.
    void AddDataStream(const void* deviceHandle, const std::string& id, const std::shared_ptr<ICommonBase>& stream);
    bool IsDataStreamHandle(const void* handle, const void** deviceHandle = nullptr);
    std::shared_ptr<ICommonBase> GetDataStream(const void* handle, const void** deviceHandle = nullptr);
    size_t GetNumDataStreams();
    // Takes the stream, its buffers and its events out and closes those events.
    void RemoveDataStream(const void* handle);

    // Buffers, keyed by their stream's handle.
    void AddBuffer(const void* streamHandle, const BufferEntry& entry);
    bool IsBufferAnnounced(const void* streamHandle, const BufferEntry& entry);
    bool IsBufferHandle(const void* streamHandle, const void* bufferHandle);
    std::shared_ptr<ICommonBase> GetBuffer(const void* streamHandle, const void* bufferHandle);
    size_t GetNumBuffers();
    void RemoveBuffer(const void* streamHandle, const BufferEntry& entry);
    void RemoveStreamBuffers(const void* streamHandle);

    // Events: the event handle with its module and type. The module must be registered (or be the system).
    bool AddEvent(const void* eventHandle, const void* moduleHandle, EVENT_TYPE type);
    bool IsEventHandle(const void* eventHandle);
    // The event pinned together with its module, which owns it; null when not registered or gone.
    std::shared_ptr<CEventObj> GetEvent(const void* eventHandle, const void** moduleHandle = nullptr,
                                        EVENT_TYPE* type = nullptr);
    void RemoveEvent(EVENT_TYPE type, const void* moduleHandle);

    // Any registered module (system, interface, device, port, stream, buffer) by its handle, pinned.
    std::shared_ptr<ICommonBase> GetModule(const void* handle);

    // TLClose: closes every registered interface, empties the registries, deletes the system module.
    void CloseSystem();
    // GCCloseLib: not initialised any more; with a system module, the close cascade. Answers false.
    bool CloseLib();

private:
    struct ProcessWide {};
    explicit CLibraryController(ProcessWide) : m_processWide(true) {}

    struct InterfaceEntry {
        const void* handle = nullptr;
        std::weak_ptr<CInterface> iface;
    };
    struct StreamEntry {
        std::string id;
        const void* handle = nullptr;
        std::weak_ptr<ICommonBase> stream;
    };
    struct PortEntry {
        const void* handle = nullptr;
        std::weak_ptr<ICommonBase> port;
    };
    struct EventEntry {
        const void* moduleHandle = nullptr;
        EVENT_TYPE type = 0;
        std::weak_ptr<ICommonBase> module;
        CEventObj* event = nullptr;
    };
    using Lock = std::lock_guard<std::recursive_mutex>;

    // Takes out the entries of these devices (already out of the device registry): their streams, buffers,
    // ports and events; returns the events, pinned, to be closed.
    std::vector<std::shared_ptr<CEventObj>> TakeDeviceChildren(const std::vector<const void*>& devices);
    std::vector<std::shared_ptr<CEventObj>> TakeStreamChildren(const std::vector<const void*>& streams);
    std::vector<std::shared_ptr<CEventObj>> TakeEventsOf(const std::vector<const void*>& modules);
    static void CloseDeviceModule(const std::shared_ptr<CDeviceModule>& device);
    void ClearRegistries(bool interfacesFirst);

    std::atomic<bool> m_initialized{false};
    std::mutex m_systemMutex;
    std::shared_ptr<CTL> m_system;
    std::atomic<InterfaceCloseFunction> m_interfaceClose{nullptr};

    std::recursive_mutex m_interfaceLock;
    std::map<std::string, InterfaceEntry> m_interfaces;
    std::recursive_mutex m_deviceLock;
    std::multimap<const void*, std::weak_ptr<CDeviceModule>> m_devices;
    std::recursive_mutex m_streamLock;
    std::multimap<const void*, StreamEntry> m_streams;
    std::recursive_mutex m_bufferLock;
    std::multimap<const void*, BufferEntry> m_buffers;
    std::recursive_mutex m_portLock;
    std::map<const void*, PortEntry> m_ports;
    std::recursive_mutex m_eventLock;
    std::map<const void*, EventEntry> m_events;
    const bool m_processWide = false;
};

} // namespace GenTL

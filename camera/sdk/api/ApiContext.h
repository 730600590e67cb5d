#pragma once

// The camera API's process-wide state: the registry that turns a device handle back into its device (an owner
// map and an id map under a writer-first spin lock, with a lock-free slot cache in front), and the devices of the
// last discovery that found any (with an id cache in front). Every call pins its device; deleting a device
// unregisters it at once and waits for the calls pinned on it.

#include "DeviceEntry.h"
#include "HandleCache.h"
#include "IdCache.h"
#include "RegistryLock.h"

#include "Device.h"
#include "Fnv1a.h"

#include <QelCamDefines.h>
#include <genicam/CameraInterfaces.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qelsdk {

class alignas(64) ApiContext {
public:
    // Created at first use and never destroyed: the process may call into the SDK until its very end.
    static ApiContext& Instance();

    // The device behind a handle, held until the pin goes; an empty pin for a null or unregistered handle.
    DevicePin Pin(const void* handle);

    // The handle of the device of a record from the current discovery set (the registered one when there is one),
    // or null with the status code: 100100002 for an empty id, 100100011 when the id is not in the set or the
    // device cannot be made, 100100006 when the calling thread is inside a callback of a device of that id that is
    // being deleted (the deletion waits for that callback; any other caller waits for the deletion).
    void* CreateDevice(const _QEL_DEVICE_INFO_& record, int32_t& code);
    // Unregisters the pinned device, waits for the other calls pinned on it and destroys it on this thread:
    // 0; 100100006 from inside one of its callbacks; 100100002 when another deletion came first.
    int32_t DeleteDevice(DevicePin pin);
    size_t RegisteredCount();

    // Asks for the devices of the transports in the mask (0: all) and writes up to 256 records; when any device
    // is found, all of them become the discovery set.
    void Discover(_QEL_DEVICE_INFO_LIST_& list, uint32_t mask);

    // Test seams: where discovery asks for devices (default: the consumer) and how a device makes its camera
    // (default: the consumer's). An empty function restores the default.
    using DiscoverySource = std::function<std::vector<VYKGENICAM::ICameraInfo*>(uint64_t mask)>;
    void SetDiscoverySource(DiscoverySource source);
    void SetCameraFactory(CameraFactory factory);

private:
    using InfoRef = std::shared_ptr<VYKGENICAM::ICameraInfo>;
    struct DiscoverySet {
        std::vector<InfoRef> infos; // in the consumer's order; not resized once the map points into it
        std::unordered_map<std::string_view, const InfoRef*, TextHash> byId;
    };

    ApiContext() = default;
    InfoRef FindDiscovered(std::string_view id);
    void* RegisteredHandle(std::string_view id);
    void* Register(std::unique_ptr<CDevice> device, InfoRef info);
    DeviceEntry* TakeEntry();
    DiscoverySource Source();
    CameraFactory Factory();

    // Registry: guarded by m_registryLock.
    RegistryLock m_registryLock;
    std::unordered_map<const void*, DeviceEntry*, PointerHash> m_owners;
    std::unordered_map<std::string_view, DeviceEntry*, TextHash> m_ids; // views of each device's own record
    HandleCache m_handles;
    std::vector<std::unique_ptr<DeviceEntry>> m_entries;
    std::vector<DeviceEntry*> m_freeEntries;

    // Creation one at a time, and the ids whose devices are being destroyed (a new device of the same id waits,
    // as both would share the consumer's camera object).
    std::mutex m_createMutex;
    std::condition_variable m_createCond;
    std::unordered_map<std::string, const CDevice*> m_dying;

    // Discovery: guarded by m_discoveryLock.
    RegistryLock m_discoveryLock;
    std::unique_ptr<DiscoverySet> m_set;
    IdCache<const InfoRef> m_idCache;

    std::mutex m_seamMutex;
    DiscoverySource m_source;
    CameraFactory m_factory;
};

} // namespace qelsdk

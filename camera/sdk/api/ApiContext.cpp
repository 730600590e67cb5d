/*
 * Keeps the process-wide registry that turns device handles and ids into live devices. Discover
 * publishes a set of found cameras, CreateDevice looks a record's id up in it and registers a
 * device, Pin holds an entry while a caller uses it, and DeleteDevice unregisters the entry, waits
 * for its pins and destroys the device. m_createMutex guards creation and the dying ids,
 * m_registryLock the handle and id maps, m_discoveryLock the discovered set. Where the first two
 * are held together, m_createMutex is taken first.
 */
#include "ApiContext.h"

#include "CallbackScope.h"
#include "DeviceInfoRecord.h"

#include <genicam/VykGeniCam.h>

#include <algorithm>
#include <atomic>
#include <cstring>

using namespace VYKGENICAM;

namespace qelsdk {

namespace {

std::atomic<ApiContext*> g_context{nullptr};
std::mutex g_contextMutex;

void ReleaseInfo(ICameraInfo* info)
{
    try {
        info->Release();
    } catch (...) {
        // A producer failing while it lets go of a device changes nothing for the caller.
    }
}

// The key of a device id: the text as a record holds it, at most 255 bytes.
std::string_view IdKey(const char* id)
{
    return std::string_view(id, strnlen(id, sizeof(_QEL_DEVICE_INFO_::devId) - 1));
}

std::string_view RecordId(const _QEL_DEVICE_INFO_& record)
{
    return std::string_view(record.devId, strnlen(record.devId, sizeof record.devId));
}

} // namespace

ApiContext& ApiContext::Instance()
{
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // finished object.
    ApiContext* context = g_context.load(std::memory_order_acquire);
    if (context)
        return *context;
    std::lock_guard<std::mutex> lock(g_contextMutex);
    // Checked again, as another thread may have made the context meanwhile; the mutex gives the
    // ordering, so relaxed is enough.
    context = g_context.load(std::memory_order_relaxed);
    if (!context) {
        context = new ApiContext;
        g_context.store(context, std::memory_order_release);
    }
    return *context;
}

DevicePin ApiContext::Pin(const void* handle)
{
    if (!handle)
        return {};
    if (DeviceEntry* cached = m_handles.FindPinned(handle))
        return DevicePin(cached);
    // A cache miss falls back to the owner map, and the entry found is cached for the next call
    // with this handle.
    std::shared_lock<RegistryLock> lock(m_registryLock);
    const auto it = m_owners.find(handle);
    if (it == m_owners.end())
        return {};
    DeviceEntry* entry = it->second;
    // Registered entries are never retired while the registry lock is held for reading.
    if (!entry->TryPin(handle))
        return {};
    m_handles.Insert(entry);
    return DevicePin(entry);
}

ApiContext::InfoRef ApiContext::FindDiscovered(std::string_view id)
{
    std::shared_lock<RegistryLock> lock(m_discoveryLock);
    const InfoRef* found = m_idCache.Find(id);
    if (!found && m_set) {
        const auto it = m_set->byId.find(id);
        if (it != m_set->byId.end()) {
            found = it->second;
            m_idCache.Insert(it->first, found);
        }
    }
    // Copied while the lock is held, because the pointer leads into a set that the next Discover
    // may replace.
    return found ? *found : InfoRef();
}

void* ApiContext::RegisteredHandle(std::string_view id)
{
    std::shared_lock<RegistryLock> lock(m_registryLock);
    const auto it = m_ids.find(id);
    return it == m_ids.end() ? nullptr : const_cast<void*>(it->second->handle.load());
}

DeviceEntry* ApiContext::TakeEntry()
{
    if (!m_freeEntries.empty()) {
        DeviceEntry* entry = m_freeEntries.back();
        m_freeEntries.pop_back();
        return entry;
    }
    // Held by pointer, so an entry keeps its address while m_entries grows; the maps rely on that.
    m_entries.push_back(std::make_unique<DeviceEntry>());
    return m_entries.back().get();
}

void* ApiContext::Register(std::unique_ptr<CDevice> device, InfoRef info)
{
    std::unique_lock<RegistryLock> lock(m_registryLock);
    DeviceEntry* entry = TakeEntry();
    CDevice* handle = device.get();
    entry->device = std::move(device);
    entry->info = std::move(info);
    entry->handle.store(handle);
    // Last: a lookup that raced with an earlier user of this entry sees it live only with all of the above.
    entry->retired.store(false);
    m_owners.emplace(handle, entry);
    m_ids.emplace(RecordId(handle->GetDeviceInfo()), entry);
    m_handles.Insert(entry);
    return handle;
}

void* ApiContext::CreateDevice(const _QEL_DEVICE_INFO_& record, int32_t& code)
{
    const std::string_view id = RecordId(record);
    if (id.empty()) {
        code = QelCam_ErrParameter;
        return nullptr;
    }
    InfoRef info = FindDiscovered(IdKey(record.devId));
    if (!info) {
        code = QelCam_ErrCameraNotFound;
        return nullptr;
    }
    // Held until the device is registered, so of two threads creating the same id the second gets
    // the first one's handle.
    std::unique_lock<std::mutex> create(m_createMutex);
    const std::string idText(id);
    // Looked up afresh after each wake-up: the iterator may be stale, and the notice may concern
    // another id.
    while (true) {
        const auto dying = m_dying.find(idText);
        if (dying == m_dying.end())
            break;
        // That deletion waits for the callback this thread is in.
        if (CallbackScope::Inside(dying->second)) {
            code = QelCam_ErrCallConflict;
            return nullptr;
        }
        m_createCond.wait(create);
    }
    code = 0;
    if (void* registered = RegisteredHandle(id))
        return registered;
    std::unique_ptr<CDevice> device;
    try {
        device = std::make_unique<CDevice>(record, info.get(), Factory());
    } catch (...) {
        // Reported as no device below.
    }
    if (!device) {
        code = QelCam_ErrCameraNotFound;
        return nullptr;
    }
    return Register(std::move(device), std::move(info));
}

int32_t ApiContext::DeleteDevice(DevicePin pin)
{
    DeviceEntry* entry = pin.Entry();
    CDevice* device = entry->device.get();
    if (device->InOwnCallback())
        return QelCam_ErrCallConflict;
    // A copy, because m_dying is searched for the id after the device and its record are gone.
    const std::string id(RecordId(device->GetDeviceInfo()));
    {
        std::lock_guard<std::mutex> create(m_createMutex);
        std::unique_lock<RegistryLock> lock(m_registryLock);
        // Two deletions may each hold a pin; the one that gets the locks second stops here.
        if (entry->retired.load())
            return QelCam_ErrParameter;
        m_handles.Erase(entry);
        // Deleted marks only lengthen the probes of misses; a cache full of them starts afresh.
        if (m_handles.DeletedSlots() > HandleCache::kSlots / 2)
            m_handles.Clear();
        m_owners.erase(device);
        const auto it = m_ids.find(id);
        if (it != m_ids.end() && it->second == entry)
            m_ids.erase(it);
        entry->retired.store(true);
        // From here until the erase below, CreateDevice for this id waits, so no second device is
        // made while the old one closes.
        m_dying.emplace(id, device);
    }
    // This call's own pin must go first, or the wait would never end.
    pin.Reset();
    entry->WaitUnpinned();
    // Destroyed here, outside every lock: closing may wait for the device's threads and callbacks.
    std::unique_ptr<CDevice> destroyed = std::move(entry->device);
    InfoRef info = std::move(entry->info);
    // The device was built on a raw pointer to the info, so the info's reference is dropped after
    // it.
    destroyed.reset();
    info.reset();
    {
        std::unique_lock<RegistryLock> lock(m_registryLock);
        entry->handle.store(nullptr);
        // Only now may TakeEntry hand the entry out again, with its pins returned and its device
        // destroyed.
        m_freeEntries.push_back(entry);
    }
    {
        std::lock_guard<std::mutex> create(m_createMutex);
        m_dying.erase(id);
    }
    m_createCond.notify_all();
    return 0;
}

size_t ApiContext::RegisteredCount()
{
    std::shared_lock<RegistryLock> lock(m_registryLock);
    return m_owners.size();
}

void ApiContext::Discover(_QEL_DEVICE_INFO_LIST_& list, uint32_t mask)
{
    // The search runs before m_discoveryLock is taken, so lookups in the previous set go on
    // meanwhile.
    std::vector<ICameraInfo*> found = Source()(mask ? mask : 0xFFFFFFFFu);
    auto set = std::make_unique<DiscoverySet>();
    set->infos.reserve(found.size());
    for (ICameraInfo* info : found)
        if (info)
            set->infos.emplace_back(info, ReleaseInfo);
    if (set->infos.empty()) {
        // An empty search leaves the previous set in place, so CreateDevice still finds its ids.
        list.count = 0;
        return;
    }
    // Only the records are capped; devices beyond the cap still enter byId.
    const size_t count = std::min<size_t>(set->infos.size(), QEL_CAM_MAX_DEVICE_NUM);
    for (size_t i = 0; i < count; ++i)
        FillDeviceRecord(list.devices[i], *set->infos[i]);
    list.count = static_cast<uint32_t>(count);
    for (const InfoRef& info : set->infos) {
        const char* id = info->GetDeviceIdentifier();
        // byId points into set->infos, which no longer grows and whose elements stay put when the
        // set pointers are swapped. For a repeated id the later device wins.
        if (id && *id)
            set->byId.insert_or_assign(IdKey(id), &info);
    }
    {
        std::unique_lock<RegistryLock> lock(m_discoveryLock);
        // The cached pointers lead into the old set, so they go under the same exclusive lock as
        // the swap.
        m_idCache.Clear();
        std::swap(m_set, set);
        for (const auto& [id, info] : m_set->byId)
            m_idCache.Insert(id, info);
    }
    // The previous set goes outside the lock; devices made from it keep their own reference.
}

void ApiContext::SetDiscoverySource(DiscoverySource source)
{
    std::lock_guard<std::mutex> lock(m_seamMutex);
    m_source = std::move(source);
}

void ApiContext::SetCameraFactory(CameraFactory factory)
{
    std::lock_guard<std::mutex> lock(m_seamMutex);
    m_factory = std::move(factory);
}

ApiContext::DiscoverySource ApiContext::Source()
{
    // Returned by value, so the search itself runs without m_seamMutex.
    std::lock_guard<std::mutex> lock(m_seamMutex);
    if (m_source)
        return m_source;
    return [](uint64_t mask) { return DiscoveryByTLType(mask); };
}

CameraFactory ApiContext::Factory()
{
    std::lock_guard<std::mutex> lock(m_seamMutex);
    return m_factory ? m_factory : ConsumerCameraFactory();
}

} // namespace qelsdk

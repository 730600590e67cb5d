/*
 * Discoveries through the GenTL consumer feed a registry of camera objects keyed by serial number,
 * and the public calls answer with handles bound to those objects. A lookup by serial tries the
 * registry before it runs a discovery; the list calls discover first, except when the full split
 * list is still young enough to come from its cache. Registering a handler starts a scan thread
 * that repeats the discovery, compares the result with what the listener was told, and reports the
 * difference. Camera pointers are used outside the registry lock, which works because entries
 * leave the registry only in the destructor.
 */
#include "CameraManager.h"

#include "HandleBinding.h"

#include <QelCamDefines.h>
#include <genicam/VykGeniCam.h>

#include <algorithm>

using namespace VYKGENICAM;

namespace qelsdk {

namespace {

// Monotonic time, so a change of the system's wall clock neither stretches the cache life nor
// delays a scan.
class SteadyClock : public ManagerClock {
public:
    std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
};

// Guards the pointer g_instance, not the state of the manager behind it, which has its own locks.
std::mutex g_instanceMutex;
CameraManager* g_instance = nullptr;

constexpr int32_t kOnly2D = 2;
constexpr int32_t kOnly3D = 3;
constexpr int32_t kEventArrived = 1;
constexpr int32_t kEventGone = 2;

bool PassesClass(int32_t filter, bool threeD)
{
    return filter == kOnly2D ? !threeD : filter == kOnly3D ? threeD : true;
}

} // namespace

std::shared_ptr<ManagerClock> SteadyManagerClock()
{
    return std::make_shared<SteadyClock>();
}

ConsumerAccess DefaultConsumerAccess()
{
    ConsumerAccess access;
    access.init = [] { VYKGENICAM::Init(); };
    access.uninit = [] { VYKGENICAM::UnInit(); };
    // The mask counts only when all is false; a full discovery ignores it.
    access.discover = [](bool all, uint32_t mask) {
        std::vector<ICameraInfo*> infos;
        if (all)
            PhysicCamera::Discovery(infos);
        else
            PhysicCamera::DiscoveryByTLType(mask, infos);
        return infos;
    };
    access.clProtocols = [] { return VYKGENICAM::GetCLProtocols(); };
    access.clSerials = [] { return VYKGENICAM::GetCLSerials(); };
    return access;
}

void CameraManager::ScanThread::RequestStop()
{
    // Setting the flag under the mutex closes the gap between RunScan's test of stop and its wait,
    // so the notification cannot fall in between and be lost.
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
    cond.notify_all();
}

CameraManager::CameraManager(std::shared_ptr<ManagerClock> clock, ConsumerAccess consumer)
    : m_clock(std::move(clock)), m_consumer(std::move(consumer))
{
}

CameraManager::~CameraManager()
{
    // The scan thread goes first, since its scans use the registry and the camera pointers that
    // are taken apart next.
    StopScan();
    std::unordered_map<std::string, std::unique_ptr<LogicCamera>> registry;
    {
        std::lock_guard<std::mutex> lock(m_registryMutex);
        // Moved to a local map so that the cameras are closed after the registry lock is released.
        registry.swap(m_registry);
    }
    registry.clear(); // each camera closes and gives its information back
}

CameraManager& CameraManager::Instance()
{
    // Covers both the test and the creation, so two threads at their first use get the same
    // manager.
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance = new CameraManager();
    return *g_instance;
}

CameraManager& CameraManager::ReplaceInstance(std::shared_ptr<ManagerClock> clock, ConsumerAccess consumer)
{
    DestroyInstance();
    auto* made = new CameraManager(std::move(clock), std::move(consumer));
    CameraManager* other;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        other = g_instance; // made meanwhile by another thread's first use
        g_instance = made;
    }
    // Usually null, when no other thread made a manager in between, and then the delete does
    // nothing.
    delete other;
    return *made;
}

void CameraManager::DestroyInstance()
{
    CameraManager* instance;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        instance = g_instance;
        g_instance = nullptr;
    }
    // Deleted outside the lock: the destructor joins the scan thread, and a handler on that thread
    // may be calling Instance(), which needs the same lock.
    delete instance;
}

void CameraManager::StopInstanceScan()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance)
        g_instance->StopScan();
}

int32_t CameraManager::Init()
{
    std::unique_lock<std::shared_mutex> lock(m_consumerLock);
    m_consumer.init();
    return 0;
}

int32_t CameraManager::UnInit()
{
    std::vector<LogicCamera*> cameras;
    {
        std::lock_guard<std::mutex> lock(m_registryMutex);
        for (auto& [serial, camera] : m_registry) {
            cameras.push_back(camera.get());
            // Marked absent before anything is closed, so PresentCameras stops listing the camera
            // ahead of its Detach.
            camera->present = false;
        }
    }
    // Closed outside the registry lock: a handler thread being joined may be discovering.
    for (LogicCamera* camera : cameras)
        camera->Detach();
    {
        // The cached handles go too, so the next full listing runs a discovery instead of handing
        // out cameras just detached.
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        m_cache2D.clear();
        m_cache3D.clear();
    }
    // Waits for discoveries already running in the consumer and holds new ones back until it has
    // shut down.
    std::unique_lock<std::shared_mutex> lock(m_consumerLock);
    m_consumer.uninit();
    return 0;
}

// Marks the known cameras unseen, clears the mark on those the discovery returned, and turns what
// is still marked into absent. With A and B registered and a discovery that returns B and C, B
// stays present, C is added, and A becomes absent but keeps its object, so pointers to it stay
// valid. After a masked discovery, present means found by that masked search.
void CameraManager::Refresh(bool all, uint32_t mask)
{
    std::vector<ICameraInfo*> infos;
    {
        std::shared_lock<std::shared_mutex> lock(m_consumerLock);
        infos = m_consumer.discover(all, mask);
    }
    std::lock_guard<std::mutex> lock(m_registryMutex);
    for (auto& entry : m_registry)
        entry.second->unseen = true;
    for (ICameraInfo* info : infos) {
        if (!info)
            continue;
        const char* serial = info->GetSerialNumber();
        if (!serial || !*serial) {
            // Without a serial there is no key to file the entry under, so the reference that came
            // with it is given back here.
            info->Release();
            continue;
        }
        auto found = m_registry.find(serial);
        if (found == m_registry.end()) {
            // If one discovery lists a serial twice, the second entry finds the object just made
            // and updates it, so there is still one object per serial.
            m_registry.emplace(serial, std::make_unique<LogicCamera>(info));
            continue;
        }
        LogicCamera& camera = *found->second;
        camera.UpdateInfo(info);
        camera.unseen = false;
        camera.present = true;
    }
    for (auto& entry : m_registry) {
        if (entry.second->unseen) {
            entry.second->unseen = false;
            entry.second->present = false;
        }
    }
}

// Presence is not asked for: a camera that the last discovery missed is still found while it is
// attached.
LogicCamera* CameraManager::FindCamera(const std::string& serial)
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    auto found = m_registry.find(serial);
    // A camera let go by UnInit is found again only once a discovery has bound it anew.
    return found != m_registry.end() && found->second->IsAttached() ? found->second.get() : nullptr;
}

// The order is that of the hash map, so a camera's position may differ from one call to a later
// one.
std::vector<LogicCamera*> CameraManager::PresentCameras(int32_t classFilter)
{
    std::vector<LogicCamera*> cameras;
    std::lock_guard<std::mutex> lock(m_registryMutex);
    for (auto& entry : m_registry)
        if (entry.second->present && PassesClass(classFilter, entry.second->IsThreeD()))
            cameras.push_back(entry.second.get());
    return cameras;
}

std::vector<LogicCamera*> CameraManager::ListCameras(int32_t classFilter)
{
    Refresh(true, 0);
    return PresentCameras(classFilter);
}

int32_t CameraManager::DiscoveryCamera(const char* serial, QELSDK::QelCamera* camera)
{
    if (!serial || !camera)
        return QelCam_ErrParameter;
    // A serial already bound is answered without a discovery; the full one and the second look
    // happen only when the first look finds nothing.
    LogicCamera* found = FindCamera(serial);
    if (!found) {
        Refresh(true, 0);
        found = FindCamera(serial);
    }
    // A camera of the other class gets the same answer as one that is not there.
    if (!found || found->IsThreeD())
        return QelCam_ErrCameraOffline;
    HandleBinding::Bind(*camera, found);
    return 0;
}

int32_t CameraManager::Discovery3DCamera(const char* serial, QELSDK::Qel3DCamera* camera)
{
    if (!serial || !camera)
        return QelCam_ErrParameter;
    LogicCamera* found = FindCamera(serial);
    if (!found) {
        Refresh(true, 0);
        found = FindCamera(serial);
    }
    if (!found || !found->IsThreeD())
        return QelCam_ErrCameraOffline;
    HandleBinding::Bind(*camera, found);
    return 0;
}

int32_t CameraManager::DiscoveryCameras(QELSDK::QelCameraArray* cameras)
{
    if (!cameras)
        return QelCam_ErrParameter;
    cameras->clear();
    for (LogicCamera* camera : ListCameras(kOnly2D))
        cameras->push_back(BoundHandle<QELSDK::QelCamera>(camera));
    return 0;
}

int32_t CameraManager::Discovery3DCameras(QELSDK::Qel3DCameraArray* cameras)
{
    if (!cameras)
        return QelCam_ErrParameter;
    cameras->clear();
    for (LogicCamera* camera : ListCameras(kOnly3D))
        cameras->push_back(BoundHandle<QELSDK::Qel3DCamera>(camera));
    return 0;
}

int32_t CameraManager::DiscoveryAllCameras(std::vector<QELSDK::QelCamera>* cameras2D,
                                           std::vector<QELSDK::Qel3DCamera>* cameras3D)
{
    if (!cameras2D || !cameras3D)
        return QelCam_ErrParameter;
    // Held during the discovery as well: a second caller waits, reads the time only then, and can
    // copy the fresh lists instead of discovering again.
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    cameras2D->clear();
    cameras3D->clear();
    const auto now = m_clock->Now();
    // A system with cameras of one class only never uses the cache.
    if (!m_cache2D.empty() && !m_cache3D.empty()) {
        const double elapsed = std::chrono::duration<double, std::milli>(now - m_lastDiscovery).count();
        // With a life of 3000 ms, an age of exactly 3000 still uses the cache and 3001 does not.
        if (elapsed <= static_cast<double>(kCacheLife.count())) {
            *cameras2D = m_cache2D;
            *cameras3D = m_cache3D;
            return 0;
        }
    }
    // The age counts from before the discovery, so one that takes 400 ms leaves its result 2600 ms
    // of cache life.
    m_lastDiscovery = now;
    m_cache2D.clear();
    m_cache3D.clear();
    for (LogicCamera* camera : ListCameras(0)) {
        if (camera->IsThreeD()) {
            m_cache3D.push_back(BoundHandle<QELSDK::Qel3DCamera>(camera));
            cameras3D->push_back(m_cache3D.back());
        } else {
            m_cache2D.push_back(BoundHandle<QELSDK::QelCamera>(camera));
            cameras2D->push_back(m_cache2D.back());
        }
    }
    return 0;
}

int32_t CameraManager::DiscoveryCamerasByProtocolType(uint32_t tlMask, QELSDK::QelCameraArray* cameras)
{
    if (!cameras)
        return QelCam_ErrParameter;
    cameras->clear();
    Refresh(false, tlMask);
    // Filter 0 passes both classes, so the list is split by transport and not by 2D or 3D.
    for (LogicCamera* camera : PresentCameras(0))
        cameras->push_back(BoundHandle<QELSDK::QelCamera>(camera));
    return 0;
}

QELSDK::QelStringArray CameraManager::GetCLCameraProtocols()
{
    QELSDK::QelStringArray list;
    for (const std::string& text : m_consumer.clProtocols())
        list.push_back(QELSDK::QelString(text.c_str()));
    return list;
}

QELSDK::QelStringArray CameraManager::GetCLCameraSerials()
{
    QELSDK::QelStringArray list;
    for (const std::string& text : m_consumer.clSerials())
        list.push_back(QELSDK::QelString(text.c_str()));
    return list;
}

int32_t CameraManager::RegisterCameraEventHandler(QELSDK::ICameraEventHandler* handler)
{
    // The other class has its own listener, so its handler and its known cameras are untouched. A
    // null handler unregisters.
    SetListener(m_listener2D, handler, nullptr);
    return 0;
}

int32_t CameraManager::Register3DCameraEventHandler(QELSDK::I3DCameraEventHandler* handler)
{
    SetListener(m_listener3D, nullptr, handler);
    return 0;
}

bool CameraManager::ScanThreadRunning()
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    return m_scan != nullptr;
}

// The caller must hold m_listenerMutex, which guards both pointers. A thread already moved to a
// join list matches neither of them, and that is how Scan learns that it has been dismissed.
bool CameraManager::OnScanThread() const
{
    const std::thread::id self = std::this_thread::get_id();
    return (m_scan && m_scan->thread.get_id() == self) || (m_retired && m_retired->thread.get_id() == self);
}

// Swaps the listener's handlers and makes the scan thread match. One thread serves both listeners:
// it starts with the first handler and stops when the last is gone, so removing the 2D handler
// while a 3D one is set keeps it running.
void CameraManager::SetListener(ScanListener& listener, QELSDK::ICameraEventHandler* handler2D,
                                QELSDK::I3DCameraEventHandler* handler3D)
{
    std::vector<std::unique_ptr<ScanThread>> toJoin;
    {
        std::unique_lock<std::mutex> lock(m_listenerMutex);
        const bool fromScan = OnScanThread();
        if (!fromScan) {
            // After this wait no handler call of an earlier scan is still under way, so the old
            // handler is out of use once the registration returns. The scan thread must skip the
            // wait, because it is the one that clears m_notifying.
            m_listenerCond.wait(lock, [this] { return !m_notifying; });
            if (m_retired)
                toJoin.push_back(std::move(m_retired));
        }
        listener.handler2D = handler2D;
        listener.handler3D = handler3D;
        listener.known.clear(); // the next scan reports every present camera of the class again
        const bool any =
            m_listener2D.handler2D || m_listener2D.handler3D || m_listener3D.handler2D || m_listener3D.handler3D;
        if (any && !m_scan) {
            if (fromScan && m_retired) {
                // The scan thread stopped itself in this very handler and is wanted again: it goes on.
                m_scan = std::move(m_retired);
                // RunScan tests stop again only after the handler and Scan have returned, so
                // clearing it here lets the loop go on.
                m_scan->stop = false;
            } else {
                m_scan = std::make_unique<ScanThread>();
                // Started and stored under m_listenerMutex, so the thread's id is already in
                // m_scan when its first Scan asks OnScanThread.
                m_scan->thread = std::thread(&CameraManager::RunScan, this, m_scan.get());
            }
        } else if (!any && m_scan) {
            m_scan->RequestStop();
            if (fromScan) {
                // A thread cannot join itself: it ends after the handler returns and is joined later.
                if (m_retired)
                    toJoin.push_back(std::move(m_retired));
                m_retired = std::move(m_scan);
            } else {
                toJoin.push_back(std::move(m_scan));
            }
        }
    }
    // Joined without m_listenerMutex, because the ending thread may still need that lock inside
    // Scan.
    for (auto& scan : toJoin) {
        scan->RequestStop();
        scan->thread.join();
    }
}

void CameraManager::StopScan()
{
    std::vector<std::unique_ptr<ScanThread>> toJoin;
    {
        std::lock_guard<std::mutex> lock(m_listenerMutex);
        // A thread cannot join itself, so a call from a handler returns with the scan thread left
        // as it is.
        if (OnScanThread())
            return;
        if (m_scan)
            toJoin.push_back(std::move(m_scan));
        if (m_retired)
            toJoin.push_back(std::move(m_retired));
    }
    for (auto& scan : toJoin) {
        scan->RequestStop();
        scan->thread.join();
    }
}

void CameraManager::RunScan(ScanThread* self)
{
    // Already due, so the first scan runs at once and a new handler does not wait a whole interval
    // for its first news.
    auto next = m_clock->Now();
    std::unique_lock<std::mutex> lock(self->mutex);
    while (!self->stop) {
        if (m_clock->Now() >= next) {
            // Released for the scan, so RequestStop can set the flag without waiting for a
            // discovery or a handler to end.
            lock.unlock();
            try {
                Scan();
            } catch (...) {
                // A failed scan (no memory, no thread) is tried again at the next interval.
            }
            lock.lock();
            // Counted from the end of the scan: one that starts at 0 and ends at 1200 ms is
            // followed by the next at 4200 ms.
            next = m_clock->Now() + kScanInterval;
            ++m_scansDone;
            continue;
        }
        // Ticks of 10 ms: the cadence follows the manager's clock, a stop ends the wait at once.
        self->cond.wait_for(lock, std::chrono::milliseconds(10), [self] { return self->stop.load(); });
    }
}

// Turns the difference between the listener's known set and the snapshot into notices; the caller
// holds m_listenerMutex. A new serial that is present gives event 1, gives nothing while it stays,
// and gives event 2 in the first scan that finds it absent. The known set follows cameras of both
// classes; only the notice depends on the class.
void CameraManager::Update(ScanListener& listener, const std::vector<Snapshot>& snapshot, std::vector<Notice>& notices)
{
    if (!listener.handler2D && !listener.handler3D)
        return;
    for (const Snapshot& s : snapshot) {
        const bool known = listener.known.count(s.serial) != 0;
        int32_t event = 0;
        if (known && !s.present) {
            listener.known.erase(s.serial);
            event = kEventGone;
        } else if (!known && s.present) {
            listener.known.insert(s.serial);
            event = kEventArrived;
        }
        // A 2D camera is never reported to a 3D handler, nor the reverse.
        if (event && (s.threeD ? listener.handler3D != nullptr : listener.handler2D != nullptr))
            notices.push_back({&listener, s.camera, s.threeD, event, listener.handler2D, listener.handler3D});
    }
}

void CameraManager::Scan()
{
    Refresh(true, 0);
    // Copied under the registry lock and compared later under the listener lock, so the two are
    // not held together.
    std::vector<Snapshot> snapshot;
    {
        std::lock_guard<std::mutex> lock(m_registryMutex);
        for (auto& [serial, camera] : m_registry)
            snapshot.push_back({serial, camera.get(), camera->present.load(), camera->IsThreeD()});
    }
    std::vector<Notice> notices;
    {
        std::lock_guard<std::mutex> lock(m_listenerMutex);
        // A thread told to stop while it discovered reports nothing: a new scan thread may be running already.
        if (!OnScanThread() || (m_retired && m_retired->thread.get_id() == std::this_thread::get_id()))
            return;
        Update(m_listener2D, snapshot, notices);
        Update(m_listener3D, snapshot, notices);
        if (notices.empty())
            return;
        // Set under the same lock that took the news, so a registration from another thread cannot
        // slip in before the first handler call.
        m_notifying = true;
    }
    // Every arrival of the scan before its departures.
    std::stable_partition(notices.begin(), notices.end(), [](const Notice& n) { return n.event == kEventArrived; });
    for (const Notice& n : notices) {
        {
            // A handler replaced meanwhile (by a handler of this scan) is not called with the old one's news.
            std::lock_guard<std::mutex> lock(m_listenerMutex);
            if (n.listener->handler2D != n.handler2D || n.listener->handler3D != n.handler3D)
                continue;
        }
        try {
            if (n.threeD)
                n.handler3D->OnCameraEvent(BoundHandle<QELSDK::Qel3DCamera>(n.camera), n.event, nullptr, 0);
            else
                n.handler2D->OnCameraEvent(BoundHandle<QELSDK::QelCamera>(n.camera), n.event, nullptr, 0);
        } catch (...) {
            // The application's exception stays in its handler.
        }
    }
    // Registrations waiting in SetListener go on from here. The early returns above come before
    // m_notifying is set and have nothing to undo.
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    m_notifying = false;
    m_listenerCond.notify_all();
}

} // namespace qelsdk

#pragma once

// CameraManager: the process-wide camera registry behind the SDK's object face. It discovers cameras through the
// GenTL consumer, keeps exactly one camera object per serial number (for the manager's life), hands out
// QelCamera and Qel3DCamera handles by class, keeps the split list of the last full discovery for 3000 ms, and
// runs a scan thread that tells the registered handlers about cameras that arrive or go.
//
// Lock order: the cache lock, then the registry lock. The consumer's discovery runs outside both. Handlers are
// called on the scan thread without any of the manager's locks held: a handler may register handlers; a
// registration from any other thread waits until the notifications of a scan in progress are done.

#include "LogicCamera.h"

#include <QelSDK.h>
#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qelsdk {

// The time source of the discovery cache and the scan cadence; tests move it by hand.
class ManagerClock {
public:
    virtual ~ManagerClock() = default;
    virtual std::chrono::steady_clock::time_point Now() = 0;
};
std::shared_ptr<ManagerClock> SteadyManagerClock();

// What the manager uses of the GenTL consumer.
struct ConsumerAccess {
    std::function<void()> init;
    std::function<void()> uninit;
    // Every transport (all) or those of the mask; each entry carries one reference for the caller.
    std::function<std::vector<VYKGENICAM::ICameraInfo*>(bool all, uint32_t mask)> discover;
    std::function<std::vector<std::string>()> clProtocols;
    std::function<std::vector<std::string>()> clSerials;
};
ConsumerAccess DefaultConsumerAccess();

class CameraManager {
public:
    static constexpr std::chrono::milliseconds kCacheLife{3000};
    static constexpr std::chrono::milliseconds kScanInterval{3000};

    explicit CameraManager(std::shared_ptr<ManagerClock> clock = SteadyManagerClock(),
                           ConsumerAccess consumer = DefaultConsumerAccess());
    // Stops the scan thread, then closes and destroys every camera object.
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // The library's manager: made at the first use (the library's load), destroyed when the application unloads
    // the library; at the end of the process only its scan thread is stopped.
    static CameraManager& Instance();
    // Programs built with the library's objects (tests): the library's manager made anew over this clock and
    // consumer, the old one destroyed first.
    static CameraManager& ReplaceInstance(std::shared_ptr<ManagerClock> clock,
                                          ConsumerAccess consumer = DefaultConsumerAccess());
    static void DestroyInstance();
    static void StopInstanceScan();

    int32_t Init();
    // Closes every camera object and gives back its information (its handles answer 100100012 until a
    // discovery after Init finds the serial again and binds the same object), empties the cache and shuts the
    // consumer down. Handlers and the scan thread stay.
    int32_t UnInit();

    int32_t DiscoveryCamera(const char* serial, QELSDK::QelCamera* camera);
    int32_t Discovery3DCamera(const char* serial, QELSDK::Qel3DCamera* camera);
    int32_t DiscoveryCameras(QELSDK::QelCameraArray* cameras);
    int32_t Discovery3DCameras(QELSDK::Qel3DCameraArray* cameras);
    int32_t DiscoveryAllCameras(std::vector<QELSDK::QelCamera>* cameras2D, std::vector<QELSDK::Qel3DCamera>* cameras3D);
    int32_t DiscoveryCamerasByProtocolType(uint32_t tlMask, QELSDK::QelCameraArray* cameras);
    QELSDK::QelStringArray GetCLCameraProtocols();
    QELSDK::QelStringArray GetCLCameraSerials();
    int32_t RegisterCameraEventHandler(QELSDK::ICameraEventHandler* handler);
    int32_t Register3DCameraEventHandler(QELSDK::I3DCameraEventHandler* handler);

    bool ScanThreadRunning();
    // Scans finished by scan threads, each counted once its next one is due.
    uint64_t ScansDone() const { return m_scansDone.load(); }

private:
    struct ScanListener {
        QELSDK::ICameraEventHandler* handler2D = nullptr;
        QELSDK::I3DCameraEventHandler* handler3D = nullptr;
        std::unordered_set<std::string> known; // reported as arrived and not yet as gone
    };
    struct ScanThread {
        std::thread thread;
        std::atomic<bool> stop{false};
        std::mutex mutex;
        std::condition_variable cond;
        void RequestStop();
    };
    struct Snapshot {
        std::string serial;
        LogicCamera* camera;
        bool present;
        bool threeD;
    };
    struct Notice {
        ScanListener* listener;
        LogicCamera* camera;
        bool threeD;
        int32_t event;
        // The listener's handlers when the news was taken.
        QELSDK::ICameraEventHandler* handler2D;
        QELSDK::I3DCameraEventHandler* handler3D;
    };

    void Refresh(bool all, uint32_t mask);
    LogicCamera* FindCamera(const std::string& serial);
    // Refreshes, then the present cameras of the class (2 only 2D, 3 only 3D, anything else all).
    std::vector<LogicCamera*> ListCameras(int32_t classFilter);
    std::vector<LogicCamera*> PresentCameras(int32_t classFilter);
    void SetListener(ScanListener& listener, QELSDK::ICameraEventHandler* handler2D,
                     QELSDK::I3DCameraEventHandler* handler3D);
    static void Update(ScanListener& listener, const std::vector<Snapshot>& snapshot, std::vector<Notice>& notices);
    void Scan();
    void RunScan(ScanThread* self);
    bool OnScanThread() const;
    void StopScan();

    std::shared_ptr<ManagerClock> m_clock;
    ConsumerAccess m_consumer;
    // Discoveries share it; Init and UnInit of the consumer take it alone.
    std::shared_mutex m_consumerLock;

    std::mutex m_registryMutex;
    std::unordered_map<std::string, std::unique_ptr<LogicCamera>> m_registry;

    std::mutex m_listenerMutex;
    std::condition_variable m_listenerCond;
    ScanListener m_listener2D;
    ScanListener m_listener3D;
    std::unique_ptr<ScanThread> m_scan;
    // A scan thread that stopped itself from inside a handler; joined by the next registration elsewhere.
    std::unique_ptr<ScanThread> m_retired;
    bool m_notifying = false;
    std::atomic<uint64_t> m_scansDone{0};

    std::mutex m_cacheMutex;
    std::chrono::steady_clock::time_point m_lastDiscovery{};
    std::vector<QELSDK::QelCamera> m_cache2D;
    std::vector<QELSDK::Qel3DCamera> m_cache3D;
};

} // namespace qelsdk

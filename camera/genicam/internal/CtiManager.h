#pragma once

#include "CameraRegistry.h"

#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace VYKGENICAM {

class CCti;

// Decides which producers exist (DiscoveryCfg.ini beside the library, else every *.cti file there), loads each
// once at its first use, runs discoveries over them and finds cameras by serial number. Owns the camera registry.
class CCtiManager {
public:
    CCtiManager();
    ~CCtiManager();
    CCtiManager(const CCtiManager&) = delete;
    CCtiManager& operator=(const CCtiManager&) = delete;

    std::vector<ICameraInfo*> Discovery(const char* producerName);
    std::vector<ICameraInfo*> DiscoveryByTLType(uint64_t mask);
    ICamera* CreateCameraBySN(const char* serial);
    // Cameras answering on the serial ports (no producer): one information of TL type 0x8000 each.
    static std::vector<ICameraInfo*> SerialDiscovery();
    CCameraRegistry& Registry() { return *m_registry; }

    // The producer of that file name, loaded at its first use; null when it failed (then for good).
    CCti* GetProducer(const std::string& name);
    // The configured producers, or the *.cti files of the folder, sorted by name.
    std::vector<std::string> ProducerList();
    // One pass over the producers; lists in producer order, one thread per producer when there are several.
    static std::vector<ICameraInfo*> Discover(const std::vector<CCti*>& producers);

private:
    std::set<std::string> m_failed;
    std::unordered_map<std::string, std::unique_ptr<CCti>> m_producers;
    std::mutex m_lock;
    std::unique_ptr<CCameraRegistry> m_registry;
    std::vector<std::string> m_configured;
    std::atomic<bool> m_configLoaded{false};
};

} // namespace VYKGENICAM

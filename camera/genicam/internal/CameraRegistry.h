#pragma once

#include <gentl/GenTLExports.h>
#include <qelplatform/DynamicLibrary.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace VYKGENICAM {

class CCamera;
class CCameraInfo;
class ICamera;

// A producer loaded a second time for the extension functions only it offers.
class ExtensionLibrary {
public:
    // False when loaded already or when the file does not load.
    bool Load(const std::string& path);
    void Unload();
    bool IsLoaded() const { return m_module.isLoaded(); }
    void* Symbol(const char* name) { return m_module.isLoaded() ? m_module.symbol(name) : nullptr; }

private:
    qelplatform::DynamicLibrary m_module;
};

// The GigE Vision producer's parameter hand-over functions; all null when any is missing.
struct GigEExtensions {
    GenTL::PSetGigECameraFrameRate frameRate = nullptr;
    GenTL::PSetGigECameraScanType scanType = nullptr;
    GenTL::PSetGigECameraTriggerSelector triggerSelector = nullptr;
    GenTL::PSetGigECameraSCPD packetDelay = nullptr;
    GenTL::PSetGigECameraExposureTime exposureTime = nullptr;
    bool Complete() const { return frameRate && scanType && triggerSelector && packetDelay && exposureTime; }
};

// The live cameras: made by the factory (the same camera again for the same device), found by the producers'
// link-loss callbacks.
class CCameraRegistry {
public:
    CCameraRegistry();
    ~CCameraRegistry();
    CCameraRegistry(const CCameraRegistry&) = delete;
    CCameraRegistry& operator=(const CCameraRegistry&) = delete;

    ICamera* CreateCamera(CCameraInfo* info);
    // A new camera reached through a serial port only (no producer); every call makes another.
    ICamera* CreateSerialOnlyCamera();
    // Called by each camera as it is built.
    void Add(CCamera* camera);
    // One reference of the camera less; the last removes it from the set and answers true.
    bool Drop(CCamera* camera);
    // Closes every camera and cuts it loose from the registry (the consumer shuts down).
    void DetachAll();

    const GigEExtensions& GigE() const { return m_gige; }

    void OnGigEStatus(uint32_t address, int online);
    void OnU3VStatus(const char* serial, bool online);

private:
    std::vector<CCamera*> m_cameras; // in the order they were made
    std::recursive_mutex m_lock;
    ExtensionLibrary m_gigeModule;
    ExtensionLibrary m_u3vModule;
    GigEExtensions m_gige;
};

} // namespace VYKGENICAM

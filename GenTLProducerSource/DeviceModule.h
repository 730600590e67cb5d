#pragma once

// What the interface module and the handle registry need of a device module. The device module (CDevice)
// derives from CDeviceModule; the interface module creates it through the device factory once the camera is
// open under its device number, and holds it by shared pointer. Calls in flight pin it the same way, so the
// device may outlive its interface: it refers to its parents by weak reference.

#include "CommonBase.h"
#include "DeviceInfo.h"
#include "EventError.h"
#include "EventRemoteDevice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace GenTL {

class CInterface;
class CTL;

struct DeviceModuleParams {
    std::weak_ptr<CTL> system;
    std::weak_ptr<CInterface> iface;
    std::string deviceText;            // the display text of the device information; names the open device
    std::shared_ptr<CDeviceInfo> info; // the device's own copy of its discovery entry
    uint8_t deviceNumber = 0;          // the engine camera number, claimed and opened by the interface
    int32_t accessFlags = 0;           // DEVICE_ACCESS_FLAGS given to the open
    uint32_t adapterIP = 0;            // network byte order
};

class CDeviceModule : public ICommonBase {
public:
    // Creates the device's error event, then its remote-device event.
    explicit CDeviceModule(const DeviceModuleParams& params);
    // Gives back the camera and its number if the interface has not done so (CloseCamera).
    ~CDeviceModule() override;

    ICommonBase* GetParent() override;

    // Ends every wait on the events of the device (and, in a device with streams, of its streams) for good.
    virtual void CloseEvents();

    // Closes the camera in the engine and gives its number back; only the first call does anything.
    void CloseCamera();

    uint8_t GetDeviceNumber() const { return m_deviceNumber.load(); }
    const std::string& GetDeviceText() const { return m_deviceText; }
    std::shared_ptr<CDeviceInfo> GetDeviceInfo() const { return m_deviceInfo; }
    int32_t GetAccessFlags() const { return m_accessFlags; }
    uint32_t GetAdapterIP() const { return m_adapterIP; }
    std::shared_ptr<CInterface> GetInterface() const { return m_interface.lock(); }
    std::shared_ptr<CTL> GetSystem() const { return m_system.lock(); }
    CEventError& GetErrorEvent() { return *m_errorEvent; }
    CEventRemoteDevice& GetRemoteDeviceEvent() { return *m_remoteDeviceEvent; }

protected:
    // Runs before the camera closes in the engine, so that what still uses the camera stops first. Two threads
    // closing the device at once may both run it.
    virtual void OnCameraClosing() {}

private:
    std::atomic<uint8_t> m_deviceNumber;
    const std::string m_deviceText;
    const std::shared_ptr<CDeviceInfo> m_deviceInfo;
    const int32_t m_accessFlags;
    const uint32_t m_adapterIP;
    const std::weak_ptr<CInterface> m_interface;
    const std::weak_ptr<CTL> m_system;
    std::unique_ptr<CEventError> m_errorEvent;
    std::unique_ptr<CEventRemoteDevice> m_remoteDeviceEvent;
};

using DeviceFactory = std::function<std::shared_ptr<CDeviceModule>(const DeviceModuleParams&)>;

// The factory an interface uses when none was set: the producer's device module (CDevice).
std::shared_ptr<CDeviceModule> CreateDeviceModule(const DeviceModuleParams& params);

} // namespace GenTL

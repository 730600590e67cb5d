#pragma once

#include "Ref.h"

#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <map>
#include <string>

namespace VYKGENICAM {

class CCti;
class CCtiPort;

// What discovery learned about one device. Fields are written by the pass that creates the object, before it is
// shared, and only read afterwards; the producer and interface links are cleared when the consumer shuts down
// while a caller still holds the object.
class CCameraInfo : public ICameraInfo, public CRef {
public:
    explicit CCameraInfo(CCti* producer);
    ~CCameraInfo() override;

    int32_t GetTLType() override { return m_tlType; }
    int32_t GetAccessStatus() override { return m_accessStatus; }
    const char* GetDeviceIdentifier() override { return m_deviceId.c_str(); }
    const char* GetSerialNumber() override { return m_serialNumber.c_str(); }
    const char* GetVendorName() override { return m_vendorName.c_str(); }
    const char* GetModelName() override { return m_modelName.c_str(); }
    const char* GetDisplayName() override { return m_displayName.c_str(); }
    const char* GetUserDefinedName() override { return m_userDefinedName.c_str(); }
    const char* GetDeviceVersion() override { return m_deviceVersion.c_str(); }
    uint64_t GetTimestampFrequency() override { return m_timestampFrequency; }
    const char* GetExtInfo(int32_t key) override;
    void Release() override { ReleaseRef(); }

    void SetExtInfo(int32_t key, const std::string& text) { m_extInfo[key] = text; }
    bool IsSameCamera(CCameraInfo* other);

    CCti* Producer() const { return m_producer.load(); }
    CCtiPort* InterfacePort() const { return m_interfacePort.load(); }
    void SetInterfacePort(CCtiPort* port) { m_interfacePort = port; }

    // Clears the producer and interface links of every information object still alive (consumer shutdown).
    static void DetachAll();

    int32_t m_tlType = 0;
    int32_t m_accessStatus = 0;
    std::string m_deviceId;
    std::string m_serialNumber;
    std::string m_vendorName;
    std::string m_modelName;
    std::string m_displayName;
    std::string m_userDefinedName;
    std::string m_deviceVersion;
    uint64_t m_timestampFrequency = 0;

private:
    std::map<int32_t, std::string> m_extInfo;
    std::atomic<CCti*> m_producer;
    std::atomic<CCtiPort*> m_interfacePort{nullptr};
};

} // namespace VYKGENICAM

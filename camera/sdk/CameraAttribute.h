#pragma once

// CameraAttribute: the read-mostly view of one discovered camera's identity and network data behind
// QelCameraAttribute. Its owner, the camera object, keeps it bound to the camera's current information.

#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace qelsdk {

class LogicCamera;

// Dotted IPv4 texts and the values whose lowest byte is the first octet. The parts are read leniently, as C's
// decimal conversion does (blanks, a sign, digits up to the first other character), each within 0..255.
bool ParseIPv4(const char* text, uint32_t& value);
std::string FormatIPv4(uint32_t value);

class CameraAttribute {
public:
    CameraAttribute(LogicCamera* owner, VYKGENICAM::ICameraInfo* info) : m_owner(owner), m_info(info) {}
    virtual ~CameraAttribute() = default;

    // Returns once no reader uses the information it replaces, so that the caller may release that one.
    void Bind(LogicCamera* owner, VYKGENICAM::ICameraInfo* info);
    // The current information, for tests against null only: another thread may replace and release it.
    VYKGENICAM::ICameraInfo* Info() const { return m_info.load(); }
    // Runs the work with the current information (may be null), which stays alive until the work returns.
    template <class Work> auto WithInfo(Work&& work) const
    {
        std::shared_lock<std::shared_mutex> lock(m_use);
        return work(m_info.load());
    }

    // Texts owned by the information (valid until it is replaced) or an empty text; never null.
    const char* CameraManufactureName() const;
    const char* CameraModel() const;
    const char* CameraName() const;
    const char* CameraSerialNumber() const;
    const char* CameraID() const;
    const char* CameraIp() const;
    const char* CameraMac() const;
    const char* CameraMask() const;
    const char* CameraGateway() const;
    const char* AdapterName() const;
    const char* AdapterIP() const;
    const char* AdapterMask() const;
    const char* GigEVersion() const;
    const char* GigEUserdefName() const;
    const char* U3VCameraVersion() const;
    const char* U3VUserdefName() const;
    const char* DisplayName() const;
    const char* CameraGUID() const;
    const char* FamilyName() const { return ""; }
    const char* GenCPVersion() const { return ""; }
    const char* U3VVersion() const { return ""; }

    int32_t ProtocolType() const;
    // 0 available, 1 occupied, 2 outside the adapter's network segment, 3 unknown.
    int32_t CameraStatus() const;
    bool IsNetSegmentConsistent() const;
    // Forces an address onto a GigE Vision camera; a missing mask is the adapter's, a missing gateway the first
    // host of the network. False when anything is missing, does not parse, or the camera refused.
    bool SetCameraAddress(const char* ip, const char* mask, const char* gateway, bool flag) const;
    bool IsThreeD() const;
    bool IsFpOrLsSeries() const;
    uint8_t SpeedSupport() const;

private:
    const char* Text(const char* (VYKGENICAM::ICameraInfo::*getter)(), int32_t transport) const;
    const char* Key(int32_t key, int32_t transport) const;
    int32_t DeviceType() const;

    std::atomic<LogicCamera*> m_owner;
    std::atomic<VYKGENICAM::ICameraInfo*> m_info;
    // Readers hold it shared while they use the information; a replacement takes it alone.
    mutable std::shared_mutex m_use;
};

} // namespace qelsdk

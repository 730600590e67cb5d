#pragma once

// The remote device port: the consumer's way to the camera's own registers and memory (and the GenICam file
// its first URL register names). Every access is a GVCP transaction of the engine on the device's camera
// number: exactly 4 bytes are one READREG or WRITEREG, delivered big-endian; anything else is READMEM or
// WRITEMEM in pieces of at most 512 bytes. A failed transaction adds an entry to the device's error event and
// returns minus the GigE Vision status.

#include "CommonBase.h"

#include <memory>
#include <string>

namespace GenTL {

class CDevice;

class CDevicePort : public ICommonBase {
public:
    CDevicePort() = default;
    // Set by CDevice::Create once the device is held by a shared pointer.
    void SetDevice(const std::weak_ptr<CDevice>& device) { m_device = device; }

    int64_t ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize) override;
    int64_t WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize) override;
    uint32_t ReadRegister(uint64_t iAddress, uint32_t* piValue) override;
    void WriteRegister(uint64_t iAddress, uint32_t iValue) override;
    void GetPortURL(char* sURL, size_t* piSize) override;
    void GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) override;
    void GetNumPortURLs(uint32_t* piNumURLs) override;
    void GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                        size_t* piSize) override;
    ICommonBase* GetParent() override;
    void RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE* phEvent) override;
    void UnregisterEvent(EVENT_TYPE iEventID) override;

    // Largest piece of one READMEM or WRITEMEM.
    static constexpr uint32_t kMaxPiece = 512;
    // The camera's first URL register.
    static constexpr uint32_t kFirstUrlAddress = 0x0200;
    static constexpr uint32_t kUrlRegisterSize = 512;

private:
    // The device, pinned for the call; invalid_handle_exception "Invalid Handle" once it is gone.
    std::shared_ptr<CDevice> Device() const;
    // The URL text with its two zero bytes, read from the camera; empty after a failed read.
    std::string ReadUrl(bool& ok);

    std::weak_ptr<CDevice> m_device;
};

} // namespace GenTL

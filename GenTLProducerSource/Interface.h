#pragma once

// The GenTL interface module "GigE": discovers the cameras reachable through the host's adapters, lists them,
// answers device information without opening anything, opens devices under engine camera numbers, and serves
// the interface's own port (the INTERFACEREGS description and the registers behind its features).

#include "CommonBase.h"
#include "DeviceInfo.h"
#include "DeviceModule.h"
#include "EventError.h"
#include "RegisterMap.h"
#include "InterfaceInfo.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GenTL {

class CTL;

class CInterface : public ICommonBase, public std::enable_shared_from_this<CInterface> {
public:
    // Called by the system module with a copy of the interface-list entry.
    static std::shared_ptr<CInterface> Create(std::shared_ptr<CInterfaceInfo> info, const std::shared_ptr<CTL>& system);
    ~CInterface() override;

    // How devices are built once their camera is open; set by the device module (and by tests).
    static void SetDeviceFactory(DeviceFactory factory);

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

    // Opens the device the ID names; an empty reference when another host holds the camera's control channel.
    std::weak_ptr<CDeviceModule> OpenDevice(const char* deviceID, int32_t accessFlags);
    // Closes the camera of a listed open device, gives its number back and drops the interface's reference.
    void CloseDevice(const std::weak_ptr<CDeviceModule>& device);
    void CloseDeviceByID(const std::string& deviceID);
    uint32_t GetNumDevices();
    void GetDeviceID(uint32_t index, std::string& deviceID);
    // One discovery, merged into the device list; changed may be null.
    void UpdateDeviceList(bool8_t* changed, uint64_t timeout);
    void GetDeviceInfo(const char* deviceID, DEVICE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                       size_t* piSize);
    std::shared_ptr<CDeviceInfo> GetPointerToDeviceInfo(const char* deviceID);
    std::shared_ptr<CInterfaceInfo> GetInterfaceInfo() const { return m_pInterfaceInfo; }
    // Closes every open device, empties both lists and lets the system module drop the interface.
    void Close();
    // Marks the interface as closing ahead of its Close, so that nothing registers or hands it out again.
    void BeginClose() { m_Closed = true; }
    bool IsClosed() const { return m_Closed; }

    std::shared_ptr<CTL> GetSystem() const { return m_pSystem.lock(); }
    CEventError& GetErrorEvent() { return *m_pErrorEvent; }
    CRegisterMap& GetRegisterMap() { return m_RegisterMap; }
    uint32_t GetXmlLength() const { return m_iXmlLength; }
    std::vector<std::shared_ptr<CDeviceModule>> GetOpenDevices();

private:
    CInterface(std::shared_ptr<CInterfaceInfo> info, const std::shared_ptr<CTL>& system);
    void InitRegisters();
    static void OnRegisterWrite(uint64_t address, uint32_t* value, void* context);
    static void OnRegisterRead(uint64_t address, uint32_t* value, void* context);
    void LoadSelectedDevice(uint32_t index);
    uint32_t SelectedDeviceValue(uint64_t address);
    void ForceIP();
    void CloseOpenDevice(const std::shared_ptr<CDeviceModule>& device);
    // Closes a device taken out of the open list, outside the interface lock, while an open of the same camera
    // waits for it.
    void CloseTakenDevice(const std::shared_ptr<CDeviceModule>& device);
    // Whether the camera of that entry is being opened or closed by another call (called with m_Lock held).
    bool InTransit(const CDeviceInfo& entry) const;
    // Marks a camera as being opened or closed, or no longer (called with m_Lock held).
    void BeginTransit(const std::shared_ptr<CDeviceInfo>& info);
    void EndTransit(const std::shared_ptr<CDeviceInfo>& info);
    // Ends a transit when it goes, taking the lock for it unless it is held.
    struct TransitEnd {
        CInterface& self;
        std::unique_lock<std::recursive_mutex>& lock;
        std::shared_ptr<CDeviceInfo> info;
        ~TransitEnd();
    };
    std::string FormatUrl() const;

    const std::shared_ptr<CInterfaceInfo> m_pInterfaceInfo;
    const std::weak_ptr<CTL> m_pSystem;
    std::list<std::shared_ptr<CDeviceModule>> m_OpenDevices;
    std::vector<std::shared_ptr<CDeviceInfo>> m_DeviceList;
    CRegisterMap m_RegisterMap{100};
    uint32_t m_iXmlLength = 0;
    std::unique_ptr<GEVDiscoveryList> m_Discovery;
    uint8_t m_CurrentDevice = 0;
    uint32_t m_SelectedIndex = 0;
    std::unique_ptr<CEventError> m_pErrorEvent;
    // Held for every list operation, but never while a camera answers: a discovery's search and a device's open
    // or close talk to the network outside it, so one slow camera holds up neither the lists nor other cameras.
    std::recursive_mutex m_Lock;
    // One discovery at a time (its search runs outside m_Lock).
    std::mutex m_DiscoveryLock;
    // The cameras being opened or closed outside m_Lock (their device information), which another open of the
    // same camera waits for; guarded by m_Lock.
    std::vector<std::shared_ptr<CDeviceInfo>> m_InTransit;
    std::condition_variable_any m_TransitEnded;
    // Set by Close (or BeginClose): an open still under way then closes what it opened instead of listing it.
    std::atomic<bool> m_Closed{false};
    // Guards m_DeviceList and m_SelectedIndex for the register hooks, which must not wait for a discovery.
    std::mutex m_ListMutex;
};

} // namespace GenTL

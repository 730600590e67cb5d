#pragma once

// The system module: root of the producer's module tree. It lists the one interface the producer offers
// ("GigE"), opens interface modules from that list, answers the TL information, and serves its port (the
// TLREGS description and the registers behind its features).

#include "CommonBase.h"
#include "EventError.h"
#include "InterfaceInfo.h"
#include "RegisterMap.h"

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GenTL {

class CInterface;

class CTL : public ICommonBase, public std::enable_shared_from_this<CTL> {
public:
    static std::shared_ptr<CTL> Create();
    // Closes every interface that is still open.
    ~CTL() override;

    int64_t ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize) override;
    int64_t WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize) override;
    uint32_t ReadRegister(uint64_t iAddress, uint32_t* piValue) override;
    void WriteRegister(uint64_t iAddress, uint32_t iValue) override;
    void GetPortURL(char* sURL, size_t* piSize) override;
    void GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) override;
    void GetNumPortURLs(uint32_t* piNumURLs) override;
    void GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                        size_t* piSize) override;
    ICommonBase* GetParent() override { return nullptr; }
    void RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE* phEvent) override;
    void UnregisterEvent(EVENT_TYPE iEventID) override;

    // Builds the register map and hands out the system handle.
    bool Open(TL_HANDLE* phSystem);
    uint32_t GetNumInterfaces();
    void GetInterfaceID(uint32_t index, std::string& id);
    void UpdateInterfaceList(bool8_t* changed, uint64_t timeout);
    // The TL information; it needs no open module, so GCGetInfo answers with it too.
    static void GetInfo(TL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);
    // Drops an interface from the open-interface list (the interface's Close calls it).
    void RemoveInterface(CInterface* iface);
    // The interface module for the ID; the same module while it stays open. While it is being closed, the open
    // waits for the close to end and gives a new module.
    std::shared_ptr<CInterface> OpenInterface(const char* id);
    void GetInterfaceInfo(const char* id, INTERFACE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                          size_t* piSize);
    uint64_t GetModuleVersion() const;
    static std::string FormatVersion(uint64_t version);

    std::vector<std::shared_ptr<CInterface>> GetOpenInterfaces();
    CEventError& GetErrorEvent() { return *m_errorEvent; }
    CRegisterMap& GetRegisterMap() { return m_registerMap; }
    uint32_t GetXmlLength() const { return m_xmlLength; }

    // Full path of the producer file, and its file name (the path after its last '/').
    static std::string ModulePath();
    static std::string ModuleFileName(const std::string& path);

private:
    CTL();
    void InitRegisters();
    static void OnInterfaceSelectorWrite(uint64_t address, uint32_t* value, void* context);
    static void OnInterfaceSelectorRead(uint64_t address, uint32_t* value, void* context);
    std::string FormatUrl() const;

    std::recursive_mutex m_mutex; // guards both lists
    std::list<std::shared_ptr<CInterface>> m_openInterfaces;
    // Signalled when an interface leaves the open-interface list.
    std::condition_variable_any m_interfaceRemoved;
    std::vector<std::shared_ptr<CInterfaceInfo>> m_interfaceList;
    bool m_listUpdated = false;
    CRegisterMap m_registerMap{100};
    uint32_t m_xmlLength = 0;
    std::unique_ptr<CEventError> m_errorEvent;
};

} // namespace GenTL

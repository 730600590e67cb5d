#pragma once

// The faces every module object of the producer shows: the port (its register space and GenICam description)
// and the event source. A module handle is the address of the module object seen as an ICommonBase.

#include <gentl/GenTL.h>

#include <cstddef>
#include <cstdint>

namespace GenTL {

class IPort {
public:
    // Reads *piSize bytes of the module's register space at iAddress. A result of 0 or more is success; a
    // negative result is minus the GigE Vision status of a failed camera access. Other failures throw.
    virtual int64_t ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize) = 0;
    virtual int64_t WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize) = 0;
    virtual uint32_t ReadRegister(uint64_t iAddress, uint32_t* piValue) = 0;
    virtual void WriteRegister(uint64_t iAddress, uint32_t iValue) = 0;
    // The "Local:" URL of the module's description; a null sURL asks only for the size.
    virtual void GetPortURL(char* sURL, size_t* piSize) = 0;
    virtual void GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) = 0;
    virtual void GetNumPortURLs(uint32_t* piNumURLs) = 0;
    virtual void GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                size_t* piSize) = 0;

protected:
    ~IPort() = default;
};

class IEventSrc {
public:
    // Switches the module's event of that type on and hands out the event object as the event handle.
    virtual void RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE* phEvent) = 0;
    virtual void UnregisterEvent(EVENT_TYPE iEventID) = 0;

protected:
    ~IEventSrc() = default;
};

class ICommonBase : public IPort, public IEventSrc {
public:
    // The module that owns this one; null for the system module.
    virtual ICommonBase* GetParent() = 0;
    virtual ~ICommonBase() = default;
};

} // namespace GenTL

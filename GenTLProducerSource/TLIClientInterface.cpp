// The interface functions: IFClose, the interface's information and its device list.
#include "TLIClient.h"

#include "InfoCopy.h"
#include "Interface.h"

namespace GenTL {

// Closes an interface and answers questions about it: its information, its devices and their
// information, and its parent. A handle is turned into a shared pointer through the controller's
// registry, and the call is then forwarded to the interface object, which stays pinned for as long
// as the call uses it. Most functions do this in a lambda inside a frame that is given the library
// state to check; IFGetParentTL makes its checks by hand and returns codes. After IFClose has
// removed an interface from the registry, the other functions no longer find its handle.
GC_ERROR IFClose(IF_HANDLE hIface)
{
    TLI_EXPORT;
    // Once the controller is destroyed there is nothing left to close, so a late call succeeds
    // without logging or looking at the handle.
    if (tli::Controller().IsDestroyed())
        return GC_ERR_SUCCESS;
    TLI_LOG(2, "Begin");
    return tli::RunFrame(
        TLI_FRAME(2, "End return 0x%x", &CLibraryController::CheckInterfaceOpen, tli::Catches::Standard),
        [&]() -> tli::Outcome {
            tli::RequireHandle(hIface, "hIface");
            // This pointer has to outlive the removal from the registry below, since Close still
            // works on the object afterwards.
            std::shared_ptr<CInterface> iface = tli::RegisteredInterface(hIface);
            // Marked closing before it leaves the registry, so that an open of the same interface meanwhile
            // neither gets this module nor registers it again, but waits for the close to end.
            iface->BeginClose();
            // Out of the registry first, so that from here on new calls with the handle fail its check.
            tli::Controller().RemoveInterface(hIface);
            // Runs last, on an interface that new calls can no longer reach by its handle. If it
            // throws, the interface is already out of the registry.
            iface->Close();
            return GC_ERR_SUCCESS;
        });
}

GC_ERROR IFGetInfo(IF_HANDLE hIface, INTERFACE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin iInfoCmd:%d", static_cast<int>(iInfoCmd));
    return tli::RunFrame(TLI_FRAME(0, "End retusn 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Standard),
                         [&]() -> tli::Outcome {
                             tli::RequireParameter(piSize, "piSize");
                             tli::RequireHandle(hIface, "hIface");
                             tli::RequireSizeForBuffer(piSize, pBuffer, "piSize", "pBuffer");
                             tli::RequireParameter(piType, "piType");
                             std::shared_ptr<CInterface> iface = tli::RegisteredInterface(hIface);
                             // The answer comes from the interface's information object and not
                             // from the interface itself; iface is held in a local so that its
                             // owner stays alive meanwhile.
                             iface->GetInterfaceInfo()->GetInfo(iInfoCmd, piType, pBuffer, piSize);
                             return GC_ERR_SUCCESS;
                         });
}

GC_ERROR IFGetNumDevices(IF_HANDLE hIface, uint32_t* piNumDevices)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    // Asks only for an initialised library, where the neighbouring queries ask for an open TL. The
    // handle must still be registered, so a closed interface is refused all the same.
    return tli::RunFrame(TLI_FRAME(0, "End retusn 0x%x", &CLibraryController::CheckInitialized, tli::Catches::Standard),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hIface, "hIface");
                             tli::RequireParameter(piNumDevices, "piNumDevices");
                             *piNumDevices = tli::RegisteredInterface(hIface)->GetNumDevices();
                             return GC_ERR_SUCCESS;
                         });
}

GC_ERROR IFGetDeviceID(IF_HANDLE hIface, uint32_t iIndex, char* sDeviceID, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(TLI_FRAME(0, "End retusn 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Standard),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hIface, "hIface");
                             tli::RequireParameter(piSize, "piSize");
                             tli::RequireSizeForBuffer(piSize, sDeviceID, "piSize", "sDeviceID");
                             std::shared_ptr<CInterface> iface = tli::RegisteredInterface(hIface);
                             std::string id;
                             // The ID is fetched into a string of its own first, so the caller's
                             // buffer and size are touched only after the index has been accepted.
                             iface->GetDeviceID(iIndex, id);
                             // The type argument is null because this function has no type output,
                             // unlike the information queries.
                             SetInfoString(sDeviceID, piSize, nullptr, id);
                             return GC_ERR_SUCCESS;
                         });
}

GC_ERROR IFUpdateDeviceList(IF_HANDLE hIface, bool8_t* pbChanged, uint64_t iTimeout)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(TLI_FRAME(0, "End retusn 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Standard),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hIface, "hIface");
                             // There is no check on pbChanged: a null pointer is let through and
                             // reaches the interface as it is.
                             std::shared_ptr<CInterface> iface = tli::RegisteredInterface(hIface);
                             // A discovery waits as long as it waits; the caller's time-out does not shorten it.
                             iface->UpdateDeviceList(pbChanged, 200);
                             return GC_ERR_SUCCESS;
                         });
}

GC_ERROR IFGetDeviceInfo(IF_HANDLE hIface, const char* sDeviceID, DEVICE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                         void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    // A null ID is replaced for the log line only, since %s needs a string; the frame then refuses
    // it as a missing parameter.
    TLI_LOG(0, "Begin sDeviceID:%s", sDeviceID ? sDeviceID : "");
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Standard),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hIface, "hIface");
                             tli::RequireParameter(sDeviceID, "sDeviceID");
                             tli::RequireParameter(piType, "piType");
                             tli::RequireParameter(piSize, "piSize");
                             tli::RequireSizeForBuffer(piSize, pBuffer, "piSize", "pBuffer");
                             std::shared_ptr<CInterface> iface = tli::RegisteredInterface(hIface);
                             // The device is named by its ID and not by a handle, so the question
                             // goes to the interface and the device need not have been opened
                             // through IFOpenDevice.
                             iface->GetDeviceInfo(sDeviceID, iInfoCmd, piType, pBuffer, piSize);
                             return GC_ERR_SUCCESS;
                         });
}

GC_ERROR IFGetParentTL(IF_HANDLE hIface, TL_HANDLE* phSystem)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    tli::NoteCallingThread();
    const GC_ERROR state = tli::Controller().CheckTLOpen();
    if (state != GC_ERR_SUCCESS)
        return state;
    // Returned as a code and not thrown, because no frame is around this code to catch an
    // exception.
    if (!phSystem)
        return GC_ERR_INVALID_PARAMETER;
    // The result starts as a failure and turns into success only when the lookup finds the
    // interface, so an unregistered handle leaves phSystem untouched and gives
    // GC_ERR_INVALID_HANDLE.
    GC_ERROR status = GC_ERR_INVALID_HANDLE;
    if (std::shared_ptr<CInterface> iface = tli::Controller().GetInterface(hIface)) {
        *phSystem = iface->GetParent();
        status = GC_ERR_SUCCESS;
    }
    // Both outcomes leave through the same ending, which is given the finished status because no
    // lambda ran.
    return tli::FinishFrame(TLI_FRAME(0, "End return 0x%x", nullptr, tli::Catches::Standard), status);
}

} // namespace GenTL

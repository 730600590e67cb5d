// The system functions: TLOpen, TLClose, TLGetInfo and the interface list of the system module.
#include "TLIClient.h"

#include "InfoCopy.h"
#include "Interface.h"
#include "TL.h"

#include <atomic>
#include <mutex>

namespace GenTL {

namespace {

// The handle the last successful TLOpen handed out; the other system functions accept no other. It is kept after
// TLClose, so that the closed handle is refused by the state check rather than by this comparison.
std::atomic<void*> g_openedSystemHandle{nullptr};

// TLOpen runs one at a time, so that two calls cannot both build the system module.
std::mutex& SystemOpenMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The open system module behind the handle: " Invalid TL handle" for anything else.
std::shared_ptr<CTL> CastTLHandle(const void* hSystem)
{
    CLibraryController& controller = tli::Controller();
    if (!hSystem || !controller.IsSystemHandle(hSystem))
        throw invalid_parameter_exception(FormatString(" Invalid TL handle"));
    std::shared_ptr<CTL> system = controller.GetSystem();
    if (!system)
        throw invalid_parameter_exception(FormatString(" Invalid TL handle"));
    return system;
}

// The pattern's handle check: the handle TLOpen handed out, and no other.
std::shared_ptr<CTL> OriginalSystem(const void* hSystem)
{
    void* const opened = g_openedSystemHandle.load();
    if (!hSystem || hSystem != opened)
        throw invalid_handle_exception(
            FormatString("Specified hSystem is invalid or not the original handle: hSystem = 0x%p, Specified = 0x%p.",
                         hSystem, opened));
    return CastTLHandle(hSystem);
}

} // namespace

GC_ERROR TLOpen(TL_HANDLE* phSystem)
{
    TLI_EXPORT;
    TLI_LOG(2, "Begin");
    return tli::RunFrame(
        TLI_FRAME(2, "End return 0x%x", &CLibraryController::CheckInitialized, tli::Catches::TLOpen),
        [&]() -> tli::Outcome {
            tli::RequireParameter(phSystem, "phSystem");
            if (*phSystem)
                throw resource_in_use_exception(
                    FormatString("Specified phSystem is in use: phSystem = 0x%p.", static_cast<void*>(phSystem)));
            CLibraryController& controller = tli::Controller();
            std::lock_guard<std::mutex> lock(SystemOpenMutex());
            if (controller.GetSystem())
                throw resource_in_use_exception(
                    FormatString("Specified phSystem is in use: phSystem = 0x%p.", static_cast<void*>(phSystem)));
            // Whatever fails from here on takes the new module down again, so that a later TLOpen starts afresh.
            struct Rollback {
                CLibraryController& controller;
                bool armed = true;
                ~Rollback()
                {
                    if (armed)
                        controller.CloseSystem();
                }
            } rollback{controller};
            std::shared_ptr<CTL> system = controller.OpenSystem();
            if (!system)
                throw invalid_handle_exception(FormatString("There's no available transport layer module."));
            TL_HANDLE opened = nullptr;
            if (!system->Open(&opened))
                throw invalid_handle_exception(
                    FormatString("Failed to open the system module specified by phSystem: phSystem = 0x%p.", opened));
            if (!opened)
                throw invalid_handle_exception(
                    FormatString("Opened phSystem is invalid: phSystem = 0x%p.", static_cast<void*>(phSystem)));
            g_openedSystemHandle = opened;
            *phSystem = opened;
            rollback.armed = false;
            return GC_ERR_SUCCESS;
        });
}

GC_ERROR TLClose(TL_HANDLE hSystem)
{
    TLI_EXPORT;
    if (tli::Controller().IsDestroyed())
        return GC_ERR_ERROR;
    TLI_LOG(2, "Begin");
    return tli::RunFrame(TLI_FRAME(2, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::TLClose),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hSystem, "hSystem");
                             void* const opened = g_openedSystemHandle.load();
                             if (hSystem != opened)
                                 throw invalid_handle_exception(FormatString(
                                     "Specified hSystem is not the original handle: hSystem = 0x%p, Specified = 0x%p.",
                                     hSystem, opened));
                             std::lock_guard<std::mutex> lock(SystemOpenMutex());
                             tli::Controller().CloseSystem();
                             return GC_ERR_SUCCESS;
                         });
}

GC_ERROR TLGetInfo(TL_HANDLE hSystem, TL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin iInfoCmd:%d", static_cast<int>(iInfoCmd));
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Standard),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hSystem, "hSystem");
                             tli::RequireInfoArguments(piSize, pBuffer, piType);
                             if (iInfoCmd == TL_INFO_ID) {
                                 // Answered from the producer file itself, whatever the handle names.
                                 const std::string path = CTL::ModulePath();
                                 if (path.find('/') == std::string::npos)
                                     return tli::ReturnAtOnce(GC_ERR_ERROR);
                                 SetInfoString(pBuffer, piSize, piType, CTL::ModuleFileName(path));
                                 return GC_ERR_SUCCESS;
                             }
                             CastTLHandle(hSystem)->GetInfo(iInfoCmd, piType, pBuffer, piSize);
                             return GC_ERR_SUCCESS;
                         });
}

GC_ERROR TLGetNumInterfaces(TL_HANDLE hSystem, uint32_t* piNumInterfaces)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckTLOpen), [&]() -> tli::Outcome {
        std::shared_ptr<CTL> system = OriginalSystem(hSystem);
        tli::RequireParameter(piNumInterfaces, "piNumInterfaces");
        *piNumInterfaces = system->GetNumInterfaces();
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR TLGetInterfaceID(TL_HANDLE hSystem, uint32_t iIndex, char* sID, size_t* piSize)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckTLOpen), [&]() -> tli::Outcome {
        std::shared_ptr<CTL> system = OriginalSystem(hSystem);
        std::string id;
        system->GetInterfaceID(iIndex, id);
        SetInfoString(sID, piSize, nullptr, id);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR TLUpdateInterfaceList(TL_HANDLE hSystem, bool8_t* pbChanged, uint64_t iTimeout)
{
    TLI_EXPORT;
    if (tli::Controller().IsDestroyed())
        return GC_ERR_SUCCESS;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckTLOpen), [&]() -> tli::Outcome {
        OriginalSystem(hSystem)->UpdateInterfaceList(pbChanged, iTimeout);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR TLOpenInterface(TL_HANDLE hSystem, const char* sIfaceID, IF_HANDLE* phIface)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(
        TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::UnknownError),
        [&]() -> tli::Outcome {
            OriginalSystem(hSystem);
            tli::RequireParameter(phIface, "phIface");
            tli::RequireParameter(sIfaceID, "sIfaceID");
            std::shared_ptr<CTL> system = CastTLHandle(hSystem);
            CLibraryController& controller = tli::Controller();
            // An open interface handle passed where the address of the caller's handle variable belongs.
            if (controller.IsInterfaceHandle(phIface))
                throw invalid_handle_exception(
                    FormatString("The specified interface is in used: phIface = 0x%p.", static_cast<void*>(phIface)));
            for (;;) {
                std::shared_ptr<CInterface> iface = system->OpenInterface(sIfaceID);
                if (!iface)
                    throw invalid_handle_exception(FormatString("Specified pInterface is invalid: pInterface = 0x%p.",
                                                                static_cast<void*>(iface.get())));
                void* const handle = ModuleHandle(iface.get());
                // The system module hands out one module per interface however the request names it: a module
                // that is registered already is answered as in use under any name, with the handle it has.
                if (controller.IsInterfaceHandle(handle)) {
                    *phIface = handle;
                    return tli::ReturnAtOnce(GC_ERR_RESOURCE_IN_USE);
                }
                *phIface = handle;
                const GC_ERROR added = controller.AddInterface(sIfaceID, iface, phIface);
                if (added == GC_ERR_RESOURCE_IN_USE)
                    return tli::ReturnAtOnce(GC_ERR_RESOURCE_IN_USE);
                // A close of the module began since the system module handed it out: the next round waits for
                // that close and opens the interface anew.
                if (added != GC_ERR_INVALID_HANDLE)
                    return GC_ERR_SUCCESS;
            }
        });
}

GC_ERROR TLGetInterfaceInfo(TL_HANDLE hSystem, const char* sIfaceID, INTERFACE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                            void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin iInfoCmd:%d", static_cast<int>(iInfoCmd));
    return tli::RunFrame(TLI_FRAME(0, "End retusn 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::UnknownError),
                         [&]() -> tli::Outcome {
                             std::shared_ptr<CTL> system = OriginalSystem(hSystem);
                             tli::RequireParameter(sIfaceID, "sIfaceID");
                             tli::RequireInfoArguments(piSize, pBuffer, piType);
                             system->GetInterfaceInfo(sIfaceID, iInfoCmd, piType, pBuffer, piSize);
                             return GC_ERR_SUCCESS;
                         });
}

} // namespace GenTL

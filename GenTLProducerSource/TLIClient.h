#pragma once

// The frame every exported GenTL function runs in: the Begin and End lines, the library-state check, the
// argument and handle checks (each failure thrown as a gentl_exception), one operation of the module object
// behind the handle, and the catch clauses that turn whatever was thrown into the GC_ERROR the export answers.
//
// Handles are looked up in the library controller's registries before anything behind them is touched: a
// lookup hands back the module pinned by a shared pointer, so a stale, foreign or closed handle is refused
// without being dereferenced, and a module that another thread closes stays alive until the call is done.

#include "GenTLException.h"
#include "LibraryController.h"

#include <gentl/GenTLExports.h>

#include <memory>

struct LoggerWrapper;

namespace GenTL {

class CInterface;
class CDevice;
class CDataStream;

namespace tli {

inline CLibraryController& Controller()
{
    return CLibraryController::Instance();
}

// ---- process-wide state ------------------------------------------------------------------------------------------

// Set once the library load has made the log folders; Begin and End lines are written only then.
void SetLogFolderReady(bool ready);
bool LogFolderReady();
// The producer logger "GEVCtiLog_log" (null until GCInitLib makes it).
void SetExportLogger(LoggerWrapper* logger);
LoggerWrapper* ExportLogger();

// Threads that call into the producer count as attached to it, as the platform's per-thread library
// notifications would count them; the thread that loaded the library does not. A repeated GCInitLib behaves
// differently once more than one thread is attached.
void NoteLoadingThread();
void NoteCallingThread();
bool MultipleThreads();
int AttachedThreads();
// GCCloseLib gives one attachment back; the last one clears the multiple-threads mark.
void ReleaseOneThread();

// ---- log lines ---------------------------------------------------------------------------------------------------

// One line "<function>-><text>", or "[<file>:<line>]-><text>" when ShowFileLineFunc is set, to the producer
// logger at level 0 trace ... 5 critical.
void ExportLog(int level, const char* function, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Every export names itself once; its log lines and its frame use the name.
#define TLI_EXPORT const char* const tliExport = __func__
#define TLI_LOG(level, ...) ::GenTL::tli::ExportLog((level), tliExport, __FILE__, __LINE__, __VA_ARGS__)

// ---- the frame ---------------------------------------------------------------------------------------------------

// Which catch clauses an export has besides the standard ones.
enum class Catches {
    Standard,     // out_of_range -1001; runtime_error mapped by its text; logic_error -1001; gentl code; else -1001
    Port,         // standard, plus any other std::exception -1006
    OpenDevice,   // standard, plus any other std::exception recorded with -1001; the rest "Unknown Error"
    TLOpen,       // standard; the rest recorded as "GPF in TLOpen"
    TLClose,      // standard; the rest recorded as "Unknown Exception thrown"
    UnknownError, // standard; the rest recorded as "Unknown Error"
    GentlOnly,    // a gentl_exception gives its code, everything else -1001
};

using StateCheck = GC_ERROR (CLibraryController::*)();

// What the body of an export answers: a status that goes on through the success record and the End line, or
// one that is returned at once (ReturnAtOnce).
struct Outcome {
    Outcome(GC_ERROR code) : status(code) {}
    GC_ERROR status;
    bool atOnce = false;
};

inline Outcome ReturnAtOnce(GC_ERROR code)
{
    Outcome outcome(code);
    outcome.atOnce = true;
    return outcome;
}

struct FrameSpec {
    int level;
    const char* function;
    const char* file;
    int line;
    const char* endText; // the text after "->" of the End line, with one %x for the status
    StateCheck check;    // null: no state check
    Catches catches;
};

#define TLI_FRAME(level, endText, check, catches)                                                                      \
    ::GenTL::tli::FrameSpec                                                                                            \
    {                                                                                                                  \
        (level), tliExport, __FILE__, __LINE__, (endText), (check), (catches)                                          \
    }

// The status for the exception being handled; call only inside a catch handler.
GC_ERROR MapCaughtException(Catches catches) noexcept;
// The closing steps: the success record and the End line.
GC_ERROR FinishFrame(const FrameSpec& frame, GC_ERROR status) noexcept;

// Runs the state check, the body (argument checks, handle checks, the module operation) and the closing steps.
// A failed state check is returned at once.
template <class Body> GC_ERROR RunFrame(const FrameSpec& frame, Body&& body) noexcept
{
    NoteCallingThread();
    if (frame.check) {
        const GC_ERROR state = (Controller().*frame.check)();
        if (state != GC_ERR_SUCCESS)
            return state;
    }
    Outcome outcome(GC_ERR_ERROR);
    try {
        outcome = body();
    } catch (...) {
        outcome = Outcome(MapCaughtException(frame.catches));
    }
    if (outcome.atOnce)
        return outcome.status;
    return FinishFrame(frame, outcome.status);
}

// The standard frame with the plain Begin line "Begin" written first (its level is the frame's).
template <class Body> GC_ERROR RunPlainFrame(const FrameSpec& frame, Body&& body) noexcept
{
    ExportLog(frame.level, frame.function, frame.file, frame.line, "Begin");
    return RunFrame(frame, std::forward<Body>(body));
}

// The frame most exports run: Begin and "End return 0x%x" at trace level, the standard catch clauses.
#define TLI_PLAIN_FRAME(check) TLI_FRAME(0, "End return 0x%x", (check), ::GenTL::tli::Catches::Standard)

// ---- argument checks ---------------------------------------------------------------------------------------------

// "Specified <name> is invalid: <name> = 0x<value>." as GC_ERR_INVALID_PARAMETER or GC_ERR_INVALID_HANDLE.
[[noreturn]] void ThrowInvalidParameter(const char* name, const void* value);
[[noreturn]] void ThrowInvalidHandle(const char* name, const void* value);

inline void RequireParameter(const void* pointer, const char* name)
{
    if (!pointer)
        ThrowInvalidParameter(name, pointer);
}

inline void RequireHandle(const void* handle, const char* name)
{
    if (!handle)
        ThrowInvalidHandle(name, handle);
}

// A buffer given with a size of 0: "Specified <size> is invalid even though <buffer> is present: ...".
void RequireSizeForBuffer(const size_t* piSize, const void* pBuffer, const char* sizeName, const char* bufferName);

// The (size, buffer, type) triple of an information query, in that order: a null size, a buffer with a size of
// 0, a null type.
void RequireInfoArguments(const size_t* piSize, const void* pBuffer, const INFO_DATATYPE* piType);

// At least one module of the kind is open anywhere: "There's no opened interface." (device, stream).
void RequireOpenInterface();
void RequireOpenDevice();
void RequireOpenStream();
// An interface, a device and a stream open, and a buffer announced ("There's no opened announced buffer.").
void RequireOpenStreamWithBuffers();

// ---- handle lookups ----------------------------------------------------------------------------------------------

// The interface module a handle names, found among the modules the registry holds and type-tested there (never by
// reading what the handle points to, so any value is safe); never null. A null handle: " Invalid Interface Handle";
// one that names no interface module: "Specified hI is not a nullptr but invalid: hI = 0x%p." (both invalid
// parameters).
std::shared_ptr<CInterface> CastInterfaceHandle(const void* hI);
// A registered interface: "The specified interface not found: hIface = 0x%p.", then the module by the cast above.
std::shared_ptr<CInterface> RegisteredInterface(const void* hIface);
// A registered device (the handle looked up, never dereferenced before): "The specified device is not found."
std::shared_ptr<CDevice> RegisteredDevice(const void* hDevice, const char* missingText = nullptr);
// A registered data stream, and the device it is registered under:
// "The specified data stream hDataStream not found: hDataStream = 0x%p.".
std::shared_ptr<CDataStream> RegisteredStream(const void* hDataStream, const void** hDevice = nullptr);
// The stream's ownership chain: the stream, its device and that device's interface all registered. The texts
// of the stream and interface failures are fixed; the device's may differ per export.
std::shared_ptr<CDataStream> OwnedStream(const void* hDataStream,
                                         const char* deviceMissingText = "The specified device is not found.");

// Any registered module seen as its port: "Invalid Handle" for anything else. The port of a device (and the
// device's remote port) needs an open interface: "There's no opened interface.".
std::shared_ptr<ICommonBase> PortOf(const void* hPort);
// Any registered module seen as its event source: "Invalid Handle" for anything else.
std::shared_ptr<ICommonBase> EventSourceOf(const void* hModule);

// Maps a negative result of a camera port access (minus a GigE Vision status) to its GC_ERROR and records it.
GC_ERROR MapPortStatus(int64_t result);

} // namespace tli
} // namespace GenTL

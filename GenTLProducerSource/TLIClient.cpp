/*
 * Supplies the out-of-line steps that the header's frame templates call around each exported
 * function: noting the calling thread, checking arguments, turning handles into pinned modules,
 * mapping a thrown exception to a status, and writing the End line. The checks report failure only
 * by throwing, so they belong inside the body that RunFrame guards; MapCaughtException then picks
 * the status and FinishFrame closes the call. The thread count, the multiple-threads mark, the
 * log-folder flag and the logger pointer are process-wide atomics, because exports may run on
 * several threads at once.
 */
#include "TLIClient.h"

#include "DataStream.h"
#include "Device.h"
#include "DeviceModule.h"
#include "Interface.h"
#include "LastError.h"

#include "gev/gev_logger.h"
#include "gev/gev_trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace GenTL {
namespace tli {

namespace {

std::atomic<bool> g_logFolderReady{false};
std::atomic<LoggerWrapper*> g_exportLogger{nullptr};

std::atomic<int> g_countThread{0};
// Set when a second thread is counted. A thread that ends lowers the count but leaves this mark
// set; in this file only ReleaseOneThread clears it.
std::atomic<bool> g_multipleThreads{false};
std::atomic<bool> g_loadingThreadKnown{false};

// Made on first use: a thread id has no constant initial value, and the load work that notes the thread runs in
// another file's static object, which may be made before this file's globals (whose making would then clear it).
std::thread::id& loadingThread()
{
    static std::thread::id id;
    return id;
}

// One per thread that called in: counted on its first call, given back when the thread ends.
struct ThreadAttachment {
    bool counted = false;
    ~ThreadAttachment()
    {
        if (!counted)
            return;
        // The loop never takes the count below zero: ReleaseOneThread may already have given back
        // this thread's share. With one counted thread, a release moves 1 to 0, and the thread's
        // end then finds 0 and changes nothing.
        int count = g_countThread.load();
        while (count > 0 && !g_countThread.compare_exchange_weak(count, count - 1)) {
        }
    }
};
// Made for a thread when NoteCallingThread first touches it; its destructor runs as that thread
// ends.
thread_local ThreadAttachment t_attachment;

// Returns a pointer into the given path, not a copy. A backslash wins over a slash, so the slash
// search runs only when there is no backslash; a path with neither comes back whole.
const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '\\');
    if (!slash)
        slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

void SetLogFolderReady(bool ready)
{
    g_logFolderReady = ready;
}

bool LogFolderReady()
{
    return g_logFolderReady.load();
}

void SetExportLogger(LoggerWrapper* logger)
{
    g_exportLogger = logger;
}

LoggerWrapper* ExportLogger()
{
    return g_exportLogger.load();
}

void NoteLoadingThread()
{
    // The id is stored before the flag is raised, so a thread that sees the flag set also reads a
    // complete id.
    loadingThread() = std::this_thread::get_id();
    g_loadingThreadKnown = true;
}

void NoteCallingThread()
{
    ThreadAttachment& attachment = t_attachment;
    if (attachment.counted)
        return;
    attachment.counted = true;
    // The loading thread stays uncounted, so this comparison runs again on each of its calls,
    // while a counted thread leaves at the test above.
    if (g_loadingThreadKnown.load() && std::this_thread::get_id() == loadingThread()) {
        attachment.counted = false;
        return;
    }
    // fetch_add returns the old count: the first thread gets 0 + 1 = 1 and leaves the mark alone,
    // the second gets 1 + 1 = 2 and sets it.
    if (g_countThread.fetch_add(1) + 1 > 1)
        g_multipleThreads = true;
}

bool MultipleThreads()
{
    return g_multipleThreads.load();
}

int AttachedThreads()
{
    return g_countThread.load();
}

void ReleaseOneThread()
{
    int count = g_countThread.load();
    // A failed exchange reloads count, while a successful one leaves the value from before the
    // decrement in it.
    while (count > 0 && !g_countThread.compare_exchange_weak(count, count - 1)) {
    }
    // count still holds the old value: 1 means this call took the last attachment. If the count
    // was already 0, the result is -1 and the mark stays as it was.
    if (count - 1 == 0)
        g_multipleThreads = false;
}

void ExportLog(int level, const char* function, const char* file, int line, const char* format, ...)
{
    LoggerWrapper* logger = g_exportLogger.load();
    if (!logger || !g_logFolderReady.load() || !format)
        return;
    char text[2048];
    int used = GEVShowFileLine() ? std::snprintf(text, sizeof text, "[%s:%d]->", BaseName(file), line)
                                 : std::snprintf(text, sizeof text, "%s->", function ? function : "");
    // snprintf returns the length it needed, not what it wrote. A prefix that did not fit is
    // dropped, so the message starts at the beginning of the buffer and the remaining size below
    // cannot wrap around.
    if (used < 0 || static_cast<size_t>(used) >= sizeof text)
        used = 0;
    va_list args;
    va_start(args, format);
    // A message longer than the space left is cut to fit and still terminated, so strlen below
    // gives the length actually stored.
    std::vsnprintf(text + used, sizeof text - static_cast<size_t>(used), format, args);
    va_end(args);
    LogText(logger, level, text, std::strlen(text));
}

GC_ERROR MapCaughtException(Catches catches) noexcept
{
    // The outer try is needed because a handler's own exception is not caught by its sibling
    // clauses, and one leaving this noexcept function would end the process.
    try {
        try {
            // Rethrows the exception the caller is handling, so that the clauses below can sort it
            // by type. Without an active exception this would terminate the process.
            throw;
        } catch (const gentl_exception& error) {
            return error.GetErrorCode();
        } catch (const std::out_of_range&) {
            // Must stand before the logic_error clause, since out_of_range derives from it.
            return GC_ERR_ERROR;
        } catch (const std::runtime_error& error) {
            if (catches == Catches::GentlOnly)
                return GC_ERR_ERROR;
            return Controller().MapExceptionText(error);
        } catch (const std::logic_error&) {
            return GC_ERR_ERROR;
        } catch (const std::exception& error) {
            // Only exceptions outside the runtime_error and logic_error families get here, such as
            // std::bad_alloc: a port export answers GC_ERR_INVALID_HANDLE for it, the others
            // GC_ERR_ERROR.
            if (catches == Catches::Port)
                return GC_ERR_INVALID_HANDLE;
            if (catches == Catches::OpenDevice)
                RecordLastError(GC_ERR_ERROR, error.what());
            return GC_ERR_ERROR;
        } catch (...) {
            switch (catches) {
            case Catches::TLOpen:
                RecordLastError(GC_ERR_ERROR, "GPF in TLOpen");
                break;
            case Catches::TLClose:
                RecordLastError(GC_ERR_ERROR, "Unknown Exception thrown");
                break;
            case Catches::OpenDevice:
            case Catches::UnknownError:
                RecordLastError(GC_ERR_ERROR, "Unknown Error");
                break;
            default:
                break;
            }
            return GC_ERR_ERROR;
        }
    } catch (...) {
        // Recording the text failed (no memory): the code still stands.
        return GC_ERR_ERROR;
    }
}

GC_ERROR FinishFrame(const FrameSpec& frame, GC_ERROR status) noexcept
{
    try {
        // Only success is recorded here; a failing status leaves the last error as the failing
        // step left it.
        if (status == GC_ERR_SUCCESS)
            RecordLastError(GC_ERR_SUCCESS, "GC_ERR_SUCCESS");
    } catch (...) {
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The status is passed as unsigned to match %x, so -1001 appears as 0xfffffc17.
    ExportLog(frame.level, frame.function, frame.file, frame.line, frame.endText, static_cast<unsigned>(status));
#pragma GCC diagnostic pop
    return status;
}

void ThrowInvalidParameter(const char* name, const void* value)
{
    throw invalid_parameter_exception(FormatString("Specified %s is invalid: %s = 0x%p.", name, name, value));
}

void ThrowInvalidHandle(const char* name, const void* value)
{
    throw invalid_handle_exception(FormatString("Specified %s is invalid: %s = 0x%p.", name, name, value));
}

void RequireSizeForBuffer(const size_t* piSize, const void* pBuffer, const char* sizeName, const char* bufferName)
{
    // A null size pointer passes this check; callers that need one test it first, as
    // RequireInfoArguments does. A null buffer passes with any size.
    if (pBuffer && piSize && *piSize == 0)
        throw invalid_parameter_exception(
            FormatString("Specified %s is invalid even though %s is present: %s = 0x%p, *%s = %d, %s = 0x%p.", sizeName,
                         bufferName, sizeName, static_cast<const void*>(piSize), sizeName, 0, bufferName, pBuffer));
}

void RequireInfoArguments(const size_t* piSize, const void* pBuffer, const INFO_DATATYPE* piType)
{
    RequireParameter(piSize, "piSize");
    RequireSizeForBuffer(piSize, pBuffer, "piSize", "pBuffer");
    RequireParameter(piType, "piType");
}

void RequireOpenInterface()
{
    if (Controller().GetNumInterfaces() == 0)
        throw invalid_handle_exception(FormatString("There's no opened interface."));
}

void RequireOpenDevice()
{
    if (Controller().GetNumDevices() == 0)
        throw invalid_handle_exception(FormatString("There's no opened device."));
}

void RequireOpenStream()
{
    if (Controller().GetNumDataStreams() == 0)
        throw invalid_handle_exception(FormatString("There's no opened stream."));
}

void RequireOpenStreamWithBuffers()
{
    // The order decides which text the caller sees: with nothing open at all, the missing
    // interface is reported, not the missing buffer.
    RequireOpenInterface();
    RequireOpenDevice();
    RequireOpenStream();
    if (Controller().GetNumBuffers() == 0)
        throw invalid_handle_exception(FormatString("There's no opened announced buffer."));
}

std::shared_ptr<CInterface> CastInterfaceHandle(const void* hI)
{
    if (!hI)
        throw invalid_parameter_exception(FormatString(" Invalid Interface Handle"));
    // The cast gives null both for a handle the controller does not know and for a module of
    // another kind, so both end in the same error.
    std::shared_ptr<CInterface> iface = std::dynamic_pointer_cast<CInterface>(Controller().GetModule(hI));
    if (!iface)
        throw invalid_parameter_exception(FormatString("Specified hI is not a nullptr but invalid: hI = 0x%p.", hI));
    return iface;
}

std::shared_ptr<CInterface> RegisteredInterface(const void* hIface)
{
    // An unregistered handle is refused here as an invalid handle, whereas the cast below reports
    // its failures as invalid parameters.
    if (!Controller().IsInterfaceHandle(hIface))
        throw invalid_handle_exception(FormatString("The specified interface not found: hIface = 0x%p.", hIface));
    return CastInterfaceHandle(hIface);
}

std::shared_ptr<CDevice> RegisteredDevice(const void* hDevice, const char* missingText)
{
    std::shared_ptr<CDevice> device = std::dynamic_pointer_cast<CDevice>(Controller().GetDevice(hDevice));
    // The chosen text goes through "%s", so a percent sign in it is not read as a format.
    if (!device)
        throw invalid_handle_exception(
            FormatString("%s", missingText ? missingText : "The specified device is not found."));
    return device;
}

std::shared_ptr<CDataStream> RegisteredStream(const void* hDataStream, const void** hDevice)
{
    std::shared_ptr<CDataStream> stream =
        std::dynamic_pointer_cast<CDataStream>(Controller().GetDataStream(hDataStream, hDevice));
    if (!stream)
        throw invalid_handle_exception(
            FormatString("The specified data stream hDataStream not found: hDataStream = 0x%p.", hDataStream));
    return stream;
}

std::shared_ptr<CDataStream> OwnedStream(const void* hDataStream, const char* deviceMissingText)
{
    // Walks the chain upwards: the stream lookup yields its device, and the device lookup yields
    // its interface. Only the stream is pinned and returned; the other two are just checked for
    // being registered.
    const void* device = nullptr;
    std::shared_ptr<CDataStream> stream = RegisteredStream(hDataStream, &device);
    const void* iface = nullptr;
    if (!Controller().IsDeviceHandle(device, &iface))
        throw invalid_handle_exception(FormatString("%s", deviceMissingText));
    if (!Controller().IsInterfaceHandle(iface))
        throw invalid_handle_exception(FormatString("The specified interface not found: hIface = 0x%p.", iface));
    return stream;
}

std::shared_ptr<ICommonBase> PortOf(const void* hPort)
{
    CLibraryController& controller = Controller();
    std::shared_ptr<ICommonBase> module = controller.GetModule(hPort);
    if (!module)
        throw invalid_handle_exception(FormatString("Invalid Handle"));
    // True for a device handle as well as for its remote port. The test below asks for some open
    // interface, not for the one this device belongs to.
    const bool devicePort = controller.GetDevice(hPort) || controller.GetDevicePort(hPort);
    if (devicePort && controller.GetNumInterfaces() == 0)
        throw invalid_handle_exception(FormatString("There's no opened interface."));
    return module;
}

std::shared_ptr<ICommonBase> EventSourceOf(const void* hModule)
{
    std::shared_ptr<ICommonBase> module = Controller().GetModule(hModule);
    if (!module)
        throw invalid_handle_exception(FormatString("Invalid Handle"));
    return module;
}

GC_ERROR MapPortStatus(int64_t result)
{
    GC_ERROR code = GC_ERR_ERROR;
    const char* name = "GC_ERR_ERROR";
    // The result is the negated status: -32771 becomes 32771, which is 0x8003, and so
    // GC_ERR_INVALID_ADDRESS. A value matching neither case keeps GC_ERR_ERROR.
    const int64_t status = -result;
    if (status == 0x8003) {
        code = GC_ERR_INVALID_ADDRESS;
        name = "GC_ERR_INVALID_ADDRESS";
    } else if (status == 0x8006) {
        code = GC_ERR_ACCESS_DENIED;
        name = "GC_ERR_ACCESS_DENIED";
    }
    RecordLastError(code, name);
    return code;
}

} // namespace tli
} // namespace GenTL

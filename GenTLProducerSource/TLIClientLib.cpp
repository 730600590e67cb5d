// The library functions: GCInitLib, GCCloseLib, GCGetInfo, GCGetLastError and InitGevLib.
#include "TLIClient.h"

#include "InfoCopy.h"
#include "LastError.h"
#include "ProducerDebug.h"
#include "TL.h"

#include "gev/gev_logger.h"
#include "gev/gev_settings.h"
#include "gev/gev_trace.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace GenTL {

namespace {

// Set by a repeated GCInitLib while several threads are attached; the next failing GCGetLastError turns it
// into the last error.
std::atomic<bool> g_multipleThreadsFlag{false};

// GCInitLib and GCCloseLib run one at a time, so that two first calls cannot both initialise.
std::mutex& LibraryMutex()
{
    // A function-local static is built on first use, and the language makes that safe between
    // threads, so the mutex is ready however early the first call comes.
    static std::mutex mutex;
    return mutex;
}

// The producer logger, made by the first GCInitLib when CtiShowLogLevel is 10 or more and kept for the process.
void SetUpProducerLogger()
{
    const int maxFileSize = GEVReadDriverSetting("LogFileMaxSize", 10485760, false);
    const int maxFiles = GEVReadDriverSetting("LogFileMaxCounts", 10, false);
    const int asyncMode = GEVReadDriverSetting("AsyncMode", 1, false);
    const int level = GEVReadDriverSetting("LogLevel", 2, false);
    const int flushLevel = GEVReadDriverSetting("FlushLevel", 1, false);
    const int queueSize = GEVReadDriverSetting("Thread_pool_queue_size", 8192, false);
    const int threads = GEVReadDriverSetting("Thread_pool_threads", 1, false);
    const int showFileLine = GEVReadDriverSetting("ShowFileLineFunc", 0, false);
    const int fileSink = GEVReadDriverSetting("enable_file_sink", 1, false);
    const int debugSink = GEVReadDriverSetting("enable_debug_sink", 0, false);
    // Applied before the test for an existing logger, so a repeated GCInitLib renews this setting.
    // The other values read above are used only when the logger is made.
    GEVSetShowFileLine(showFileLine != 0);
    if (tli::ExportLogger())
        return;
    LoggerWrapper* logger = CreateAsyncLogger("GEVCtiLog_log", GEV_LOG_DIR_GEVCTI, maxFileSize, maxFiles, asyncMode,
                                              queueSize, threads, fileSink != 0, debugSink != 0, "g_cti-->");
    // Without a logger the set-up just stops, and GCInitLib carries on regardless.
    if (!logger)
        return;
    // Both levels are set before the logger is handed out below, so no line passes through it with
    // other levels.
    SetLoggerLevel(logger, level);
    SetLoggerFlushLevel(logger, flushLevel);
    tli::SetExportLogger(logger);
    SetProducerLogger(logger);
    // The early return for an existing logger also keeps a repeated call from starting a second
    // watcher here.
    StartLogConfigWatcher(1, GEV_DRIVER_SET_INI, 2000);
}

} // namespace

GC_ERROR GCInitLib()
{
    TLI_EXPORT;
    tli::NoteCallingThread();
    DebugOutput("Enter GCInitLib");
    // Held from here to the return, so the test for initialisation and the setting of it cannot be
    // split by another thread's call.
    std::lock_guard<std::mutex> lock(LibraryMutex());
    if (GetCtiShowLogLevel() >= 10)
        SetUpProducerLogger();
    TLI_LOG(2, "Begin");
    CLibraryController& controller = tli::Controller();
    if (!controller.IsInitialized()) {
        controller.SetInitialized();
        // Gives the controller the exported close function, so that it can close interfaces by the
        // same path as a caller does.
        controller.SetInterfaceCloseFunction(&IFClose);
        RecordLastError(GC_ERR_SUCCESS, "GC_ERR_SUCCESS");
        TLI_LOG(2, "End");
        return GC_ERR_SUCCESS;
    }
    // A repeated call returns GC_ERR_RESOURCE_IN_USE either way; only the last error differs. With
    // one thread it is recorded at once, with several it is put off through the flag until a
    // GCGetLastError fails.
    if (!tli::MultipleThreads()) {
        RecordLastError(GC_ERR_RESOURCE_IN_USE, "GC_ERR_RESOURCE_IN_USE");
        TLI_LOG(0, "return GC_ERR_RESOURCE_IN_USE");
        return GC_ERR_RESOURCE_IN_USE;
    }
    TLI_LOG(0, "GC_ERR_SUCCESS set g_MultipleThreadsFlag = true");
    g_multipleThreadsFlag = true;
    return GC_ERR_RESOURCE_IN_USE;
}

GC_ERROR GCCloseLib()
{
    TLI_EXPORT;
    DebugOutput("GCCloseLib->Begin");
    TLI_LOG(2, "Begin");
    CLibraryController& controller = tli::Controller();
    if (controller.IsDestroyed())
        return GC_ERR_SUCCESS;
    std::lock_guard<std::mutex> lock(LibraryMutex());
    // The calling thread is taken off before the counts are read, so the log lines show what
    // remains after it.
    tli::ReleaseOneThread();
    const int multiple = tli::MultipleThreads() ? 1 : 0;
    const int count = tli::AttachedThreads();
    DebugOutput("GCCloseLib->g_MultipleThreads:%d, g_CountThread:%d", multiple, count);
    TLI_LOG(2, "g_MultipleThreads:%d, g_CountThread:%d", multiple, count);
    GC_ERROR status = GC_ERR_SUCCESS;
    // A library that was not initialised is recorded as an error, but the function does not stop
    // here: CloseLib below still runs.
    if (!controller.IsInitialized()) {
        RecordLastError(GC_ERR_NOT_INITIALIZED, "GC_ERR_NOT_INITIALIZED");
        TLI_LOG(4, "return GC_ERR_NOT_INITIALIZED");
        status = GC_ERR_NOT_INITIALIZED;
    }
    controller.CloseLib();
    // Success is recorded only after CloseLib, so it replaces errors noted during the close; a
    // failure status leaves the record alone.
    if (status == GC_ERR_SUCCESS)
        RecordLastError(GC_ERR_SUCCESS, "GC_ERR_SUCCESS");
    // Cleared so that a repeated initialisation from this session cannot turn up as an error in
    // the next one.
    g_multipleThreadsFlag = false;
    TLI_LOG(2, "End return 0x%x", static_cast<unsigned>(status));
    DebugOutput("GCCloseLib->End");
    return status;
}

GC_ERROR GCGetInfo(TL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin iInfoCmd:%d", static_cast<int>(iInfoCmd));
    return tli::RunFrame(
        TLI_FRAME(0, "End return status:0x%x", &CLibraryController::CheckInitialized, tli::Catches::Standard),
        [&]() -> tli::Outcome {
            tli::RequireInfoArguments(piSize, pBuffer, piType);
            // ID and name get the same answer, the file name of the producer's module; the other
            // commands go to CTL.
            if (iInfoCmd == TL_INFO_ID || iInfoCmd == TL_INFO_NAME) {
                const std::string path = CTL::ModulePath();
                // A path without a slash is not accepted as a module path, so no name is derived
                // from it.
                if (path.find('/') == std::string::npos)
                    return tli::ReturnAtOnce(GC_ERR_ERROR);
                SetInfoString(pBuffer, piSize, piType, CTL::ModuleFileName(path));
            } else {
                CTL::GetInfo(iInfoCmd, piType, pBuffer, piSize);
            }
            return GC_ERR_SUCCESS;
        });
}

GC_ERROR GCGetLastError(GC_ERROR* piErrorCode, char* sErrText, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    tli::NoteCallingThread();
    const GC_ERROR state = tli::Controller().CheckInitialized();
    if (state != GC_ERR_SUCCESS)
        return state;
    GC_ERROR status;
    try {
        tli::RequireParameter(piErrorCode, "piErrorCode");
        // Stays at success unless the text is really copied, so a size query or a buffer that is
        // too small does not reveal the stored code.
        GC_ERROR code = GC_ERR_SUCCESS;
        GC_ERROR storedCode = GC_ERR_SUCCESS;
        std::string text;
        if (!GetLastErrorRecord(storedCode, text)) {
            status = GC_ERR_NO_DATA;
        } else if (!piSize) {
            status = GC_ERR_INVALID_PARAMETER;
        } else if (*piSize == 0 || !sErrText) {
            // A size query: the code is not handed out with it.
            *piSize = text.size() + 1;
            status = GC_ERR_SUCCESS;
        } else if (*piSize < text.size() + 1) {
            // Sizes include the terminating null. The text GC_ERR_SUCCESS has 14 characters, so a
            // query reports 15, a buffer of 14 ends here and one of 15 is filled.
            status = GC_ERR_BUFFER_TOO_SMALL;
        } else {
            std::memcpy(sErrText, text.c_str(), text.size() + 1);
            *piSize = text.size() + 1;
            code = storedCode;
            status = GC_ERR_SUCCESS;
        }
        // The exchange reads and clears the flag in one step, so of several failing calls at once
        // only one records the error. The status of this call is unchanged; the new record is
        // there for a later call to read.
        if (status != GC_ERR_SUCCESS && g_multipleThreadsFlag.exchange(false))
            RecordLastError(GC_ERR_RESOURCE_IN_USE, "GC_ERR_RESOURCE_IN_USE");
        *piErrorCode = code;
    } catch (...) {
        status = tli::MapCaughtException(tli::Catches::Standard);
    }
    TLI_LOG(0, "End return 0x%x", static_cast<unsigned>(status));
    return status;
}

} // namespace GenTL

void InitGevLib()
{
}

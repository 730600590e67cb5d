/*
 * Carries the engine's diagnostics along three routes: trace lines to the debug output, formatted
 * lines to a producer logger, and time-stamped lines to a text file per camera. The process-wide
 * switches are atomics, so any thread may read them without a lock. A camera's file is used by one
 * thread at a time, which claims it through a busy flag in the camera record and must release it
 * afterwards. Failures in the camera file route are reported through the trace route.
 */
#include "gev/gev_trace.h"

#include "gev/cancam_param.h"
#include "gev/gev_logger.h"
#include "gev/gev_settings.h"

#include "qelplatform/DebugOutput.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

std::atomic<int> g_libraryLogLevel{-1};
std::atomic<bool> g_libraryLogEnabled{false};
std::atomic<bool> g_showFileLine{false};

std::string cameraLogBase(uint8_t camera, uint32_t ip)
{
    // The longest result is 64 characters (three-digit camera, eight hex digits), so the buffer
    // has room to spare. The address word is printed as stored, with no byte swap.
    char name[96];
    std::snprintf(name, sizeof name, "%s/CorvidLib_CamID_%d_IP_%x_Log", GEV_LOG_DIR_CORVIDLIB, camera, ip);
    return name;
}

} // namespace

void GEVDebugLineV(const char* prefix, const char* format, va_list args)
{
    char text[2048] = {};
    std::vsnprintf(text, sizeof text, format, args);
    size_t n = std::strlen(text);
    // Trimming stops a caller's own newline from doubling the line end: "abc \n" goes out as "abc"
    // plus CR LF. The cast is needed because isspace is undefined for negative char values.
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1])))
        --n;
    std::string line = prefix;
    line.append(text, n);
    line += "\r\n";
    qelplatform::OutputDebugString(line.c_str());
}

int GEVLibraryLogLevel()
{
    return g_libraryLogLevel;
}

bool GEVLibraryLogEnabled()
{
    return g_libraryLogEnabled;
}

void GEVSetLibraryLog(int level, bool enabled)
{
    g_libraryLogLevel = level;
    g_libraryLogEnabled = enabled;
}

bool GEVShowFileLine()
{
    return g_showFileLine;
}

void GEVSetShowFileLine(bool on)
{
    g_showFileLine = on;
}

void GEVTrace(const char* format, ...)
{
    const int level = g_libraryLogLevel;
    // The initial level -1 passes, so traces appear even before a level has been set. At -2 this
    // function is silent while GEVTraceEx still writes.
    if (level == -2 || level == 0 || level == 10)
        return;
    va_list args;
    va_start(args, format);
    GEVDebugLineV("CorvidLib->", format, args);
    va_end(args);
}

void GEVTraceEx(const char* format, ...)
{
    const int level = g_libraryLogLevel;
    if (level == 0 || level == 10)
        return;
    va_list args;
    va_start(args, format);
    GEVDebugLineV("CorvidLib->", format, args);
    va_end(args);
}

void ConsolePrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void GEVLog(LoggerWrapper* logger, int level, const char* function, const char* file, int line, const char* format, ...)
{
    if (!logger || !format || !ProcessLogEnabled())
        return;
    char prefix[160];
    int prefixLength;
    if (g_showFileLine) {
        const char* base = std::strrchr(file, '/');
        prefixLength = std::snprintf(prefix, sizeof prefix, "[%s:%d]->", base ? base + 1 : file, line);
    } else {
        prefixLength = std::snprintf(prefix, sizeof prefix, "%s->", function);
    }
    // snprintf returns the length it wanted, not what it stored. A 200-character function name
    // would report 202 while only 159 characters are in the buffer, so the real length is measured
    // before it is used for copying.
    if (prefixLength < 0 || static_cast<size_t>(prefixLength) >= sizeof prefix)
        prefixLength = static_cast<int>(std::strlen(prefix));

    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring consumes an argument list, so it runs on a copy and leaves `args` intact for the
    // real formatting below.
    va_copy(measure, args);
    const int bodyLength = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // An empty body or a formatting error logs nothing, not even the prefix.
    if (bodyLength > 0) {
        const size_t total = static_cast<size_t>(prefixLength) + static_cast<size_t>(bodyLength);
        std::unique_ptr<char[]> text(new (std::nothrow) char[total + 1]);
        if (text) {
            std::memcpy(text.get(), prefix, static_cast<size_t>(prefixLength));
            // Writes directly behind the prefix; the extra 1 is for the terminator, which `total +
            // 1` has allowed for.
            std::vsnprintf(text.get() + prefixLength, static_cast<size_t>(bodyLength) + 1, format, args);
            LogText(logger, level, text.get(), total);
        }
    }
    va_end(args);
}

namespace {

// Takes the camera's text log for one writer; false when another writer keeps it longer than a second.
bool ownCameraLog(cancam_param& cam)
{
    // The mutex guards just the flag and is dropped on return, so slow file work happens without
    // it. After a true result every path must call releaseCameraLog, or later writers wait a
    // second each and lose their lines.
    std::unique_lock<std::mutex> lock(cam.WriteLogMutex);
    if (!cam.WriteLogFree.wait_for(lock, std::chrono::milliseconds(1000), [&] { return !cam.LogBusy; }))
        return false;
    cam.LogBusy = true;
    return true;
}

void releaseCameraLog(cancam_param& cam)
{
    {
        std::lock_guard<std::mutex> lock(cam.WriteLogMutex);
        cam.LogBusy = false;
    }
    cam.WriteLogFree.notify_one();
}

} // namespace

void GEVCameraLogActivate(cancam_param& cam)
{
    // No file is opened here; the first accepted line does that.
    cam.WriteLogActive = true;
}

void GEVCameraLogDeactivate(cancam_param& cam)
{
    // Cleared before waiting for ownership, so a writer that gets its turn after the close sees
    // the flag down and doesn't reopen the file.
    cam.WriteLogActive = false;
    if (!ownCameraLog(cam))
        return;
    if (cam.LogFile) {
        std::fclose(cam.LogFile);
        cam.LogFile = nullptr;
    }
    releaseCameraLog(cam);
}

void GEVWriteCameraLog(uint8_t camera, const char* format, ...)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam)
        return;
    if (!cam->WriteLogActive) {
        qelplatform::OutputDebugString("Corvid hMutexWriteLog == NULL\n");
        return;
    }
    if (!ownCameraLog(*cam))
        return;
    // Checked again because the log may have been deactivated, and its file closed, while this
    // thread waited for its turn.
    if (!cam->WriteLogActive) {
        releaseCameraLog(*cam);
        return;
    }

    // The default is 10 MiB. The size is tested before a line is written, so a file can exceed the
    // limit by its last line.
    const long maxSize = GEVReadDriverSetting("corvidlog_file_max_size", 10485760, true);

    char stamp[64];
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    tm local{};
    ::localtime_r(&tv.tv_sec, &local);
    std::snprintf(stamp, sizeof stamp, "%04d.%02d.%02d-%02d.%02d.%02d.%03d   ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 1000));
    char body[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(body, sizeof body, format, args);
    va_end(args);

    const std::string base = cameraLogBase(camera, cam->IP_CANCam);
    const std::string path = base + ".txt";

    if (cam->LogFile && std::fseek(cam->LogFile, 0, SEEK_END) == 0 && std::ftell(cam->LogFile) > maxSize) {
        int count = GEVReadDriverSetting("corvidlog_file_max_counts", 50, false);
        if (count <= 0)
            count = 50; // a count of 0 or below would be a modulo by zero or a negative rotation number
        // Numbers cycle through 0 to count - 1. With a count of 50, index 0 gives 1, index 49
        // gives 0 and index 50 gives 1 again; the index then wraps to 1, so the next number is 2
        // and the sequence continues unbroken.
        const int64_t number = (cam->LogRotationIndex + 1) % count;
        const std::string rotated = base + "_" + std::to_string(number) + ".txt";
        struct stat st {};
        if (::stat(rotated.c_str(), &st) == 0 && std::remove(rotated.c_str()) != 0)
            GEVTrace("remove file failed");
        // The stream must be closed before the rename, since an open one would follow the renamed
        // file and keep adding to it.
        std::fclose(cam->LogFile);
        cam->LogFile = nullptr;
        if (std::rename(path.c_str(), rotated.c_str()) == 0) {
            if (++cam->LogRotationIndex > count)
                cam->LogRotationIndex = 1;
        } else {
            // The index stays put, and the open below appends to the same oversized file, so the
            // next line tries the rotation again.
            GEVTrace("rename file failed");
        }
    }
    if (!cam->LogFile)
        cam->LogFile = std::fopen(path.c_str(), "ab+");
    if (cam->LogFile) {
        std::fputs(stamp, cam->LogFile);
        std::fputs(body, cam->LogFile);
        std::fputs("\r\n", cam->LogFile);
        // Flushing each line keeps it from being lost in the stdio buffer if the process dies.
        std::fflush(cam->LogFile);
    } else {
        GEVTrace("Failed to open log file for writing");
    }
    releaseCameraLog(*cam);
}

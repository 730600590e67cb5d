/*
 * Appends time-stamped lines to one camera's text file and renames the file to a numbered one once
 * it has grown past a limit. WriteLog only packs its arguments for WriteLogV, which claims the
 * busy flag, formats the line on the stack, rotates if needed, opens the file on demand and
 * writes. Among writers, the file handle and the rotation counter belong to the one that holds the
 * flag.
 */
#include "DeviceTextLog.h"

#include "ProducerDebug.h"

#include "gev/gev_settings.h"

#include <chrono>
#include <cstdarg>
#include <ctime>
#include <sys/stat.h>
#include <sys/time.h>

namespace GenTL {

namespace {

constexpr int kDefaultMaxSize = 10485760;
constexpr int kDefaultMaxCounts = 20;
constexpr size_t kMaxLine = 2048;

} // namespace

CDeviceTextLog::CDeviceTextLog(uint8_t camera, uint32_t addressWord) : m_camera(camera), m_addressWord(addressWord)
{
}

CDeviceTextLog::~CDeviceTextLog()
{
    // The busy flag is not consulted here, so no writer may still be inside WriteLogV.
    if (m_file)
        std::fclose(m_file);
}

std::string CDeviceTextLog::Path() const
{
    char name[96];
    // The address is printed without leading zeros: 0x0100a8c0 becomes 100a8c0.
    std::snprintf(name, sizeof name, "/GEVCti_CamID_%d_IP_%x_Log.txt", m_camera, m_addressWord);
    return std::string(GEV_LOG_DIR_GEVCTI) + name;
}

std::string CDeviceTextLog::RotatedPath(int64_t number) const
{
    char name[112];
    std::snprintf(name, sizeof name, "/GEVCti_CamID_%d_IP_%x_Log_%lld.txt", m_camera, m_addressWord,
                  static_cast<long long>(number));
    return std::string(GEV_LOG_DIR_GEVCTI) + name;
}

void CDeviceTextLog::WriteLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLogV(format, args);
    va_end(args);
}

void CDeviceTextLog::WriteLogV(const char* format, va_list args)
{
    const int showLevel = GetCtiShowLogLevel();
    if (!GEVLogFolderExists() || showLevel == -2 || showLevel >= 10)
        return;
    {
        // The mutex guards only the flag, so a writer can time out while another one is busy with
        // the file.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_free.wait_for(lock, std::chrono::milliseconds(1000), [this] { return !m_busy; }))
            return;
        m_busy = true;
    }
    // Clears the flag on every way out, including the return after a failed fopen; otherwise later
    // lines would wait and be dropped.
    struct Release {
        CDeviceTextLog& log;
        ~Release()
        {
            {
                std::lock_guard<std::mutex> lock(log.m_mutex);
                log.m_busy = false;
            }
            log.m_free.notify_one();
        }
    } release{*this};

    const long maxSize = GEVReadDriverSetting("ctilog_file_max_size", kDefaultMaxSize, true);

    // Time stamp, message and line end, cut to one line buffer.
    char line[kMaxLine];
    timeval now{};
    ::gettimeofday(&now, nullptr);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    int used = std::snprintf(line, sizeof line, "%04d.%02d.%02d-%02d.%02d.%02d.%03d   ", local.tm_year + 1900,
                             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                             static_cast<int>(now.tv_usec / 1000));
    // The stamp takes 26 characters, which leaves 2020 bytes for the text and its zero. vsnprintf
    // returns the uncut length, hence the limit to 2019; the line end then lands at 2045 and 2046.
    const int body = std::vsnprintf(line + used, sizeof line - used - 2, format, args);
    if (body > 0)
        used += std::min<int>(body, static_cast<int>(sizeof line) - used - 3);
    line[used++] = '\r';
    line[used++] = '\n';

    const std::string path = Path();
    if (m_file && std::fseek(m_file, 0, SEEK_END) == 0 && std::ftell(m_file) > maxSize) {
        int count = GEVReadDriverSetting("ctilog_file_max_counts", kDefaultMaxCounts, true);
        if (count <= 0)
            count = kDefaultMaxCounts; // the rotation number is taken modulo the count
        // With a count of 20, counter 0 gives number 1 and counter 19 gives number 0.
        const int64_t number = (m_rotationCounter + 1) % count;
        const std::string rotated = RotatedPath(number);
        struct stat st {};
        if (::stat(rotated.c_str(), &st) == 0 && std::remove(rotated.c_str()) != 0)
            DebugOutput("remove file faile");
        std::fclose(m_file);
        // Cleared so that the open below starts a new file, or continues the old one when the
        // rename failed.
        m_file = nullptr;
        if (std::rename(path.c_str(), rotated.c_str()) == 0) {
            if (m_rotationCounter > count)
                m_rotationCounter = 0;
            ++m_rotationCounter;
        } else {
            DebugOutput("rename file fail");
        }
    }
    if (!m_file) {
        m_file = std::fopen(path.c_str(), "ab+");
        if (!m_file) {
            DebugOutput("Failed to open log file for writing");
            return;
        }
    }
    std::fwrite(line, 1, static_cast<size_t>(used), m_file);
    std::fflush(m_file);
}

} // namespace GenTL

/*
 * Appends entries with process id, thread id and local time to a log file, which is opened at the
 * first entry and emptied once it outgrows its limit. writeLog formats a message and hands it to
 * one process-wide ToolLog, whose mutex covers both writing and changing the file name.
 */
#include "lxtool/ToolLog.h"

#include <cstdarg>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

namespace lxtool {

ToolLog::ToolLog(std::string fileName, long limit) : m_fileName(std::move(fileName)), m_limit(limit)
{
}

ToolLog::~ToolLog()
{
    if (m_file)
        std::fclose(m_file);
}

void ToolLog::setFileName(std::string fileName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closing is enough: the next write opens the file under the new name.
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_fileName = std::move(fileName);
}

void ToolLog::write(const char* message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file) {
        m_file = std::fopen(m_fileName.c_str(), "ae");
        if (!m_file)
            return; // this entry is lost; the next one tries again
    }
    timeval now{};
    ::gettimeofday(&now, nullptr);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(now.tv_usec / 1000));
    std::fprintf(m_file, "[PID = %u][TID = %u][Time = %s] %s\n", static_cast<unsigned>(::getpid()),
                 static_cast<unsigned>(::gettid()), time, message);
    std::fflush(m_file);
    // The entry that crosses the limit is wiped with the rest. If reopening fails, m_file is null
    // and the next write tries again.
    if (std::ftell(m_file) > m_limit) {
        std::fclose(m_file);
        m_file = std::fopen(m_fileName.c_str(), "we");
    }
}

namespace {
ToolLog& processLog()
{
    static ToolLog log("tool.log");
    return log;
}
} // namespace

void setLogFileName(const char* fileName)
{
    processLog().setFileName(fileName);
}

void writeLog(const char* format, ...)
{
    char message[2048];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 2047 bytes plus the terminator.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    processLog().write(message);
}

} // namespace lxtool

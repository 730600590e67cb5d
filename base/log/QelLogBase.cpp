/*
 * Turns finished text into spdlog records for a log file and for the process's standard output.
 * Both routes build their logger through makeLogger, so flushing and error handling are the same.
 * A QelSyncLogger picks its sink once, in its constructor, while the free functions share one
 * console logger. The two levels are independent: a caller that wants them equal sets both.
 */
#include "QelLogBase.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>

namespace QelBase::QelLogBase {

namespace {

spdlog::level::level_enum toLevel(int level)
{
    // Clamped before the cast, so an out-of-range number still gives a valid level: -2 becomes 0
    // (trace) and 9 becomes 6 (off).
    return static_cast<spdlog::level::level_enum>(std::clamp(level, 0, 6));
}

// Every line is flushed: a log that a crash cuts short is worth more than the saved write calls.
std::shared_ptr<spdlog::logger> makeLogger(const char* name, spdlog::sink_ptr sink)
{
    auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
    logger->flush_on(spdlog::level::trace);
    // Replaces spdlog's default handler, which prints to stderr: a failed write, such as on a full
    // disk, loses the line silently.
    logger->set_error_handler([](const std::string&) {});
    return logger;
}

spdlog::logger& console()
{
    // Built on first use; the language guarantees a single initialisation even when several
    // threads log first at once.
    static auto logger = makeLogger("console", std::make_shared<spdlog::sinks::stdout_sink_mt>());
    return *logger;
}

} // namespace

QelSyncLogger::QelSyncLogger(const char* path, int maxFileBytes, int maxFiles)
{
    spdlog::sink_ptr sink;
    try {
        // The rotating sink rejects a size of 0 and more than 200000 files by throwing, hence this
        // branch and the clamp. A maxFiles of -1 becomes 0 instead of a huge size_t.
        if (maxFileBytes <= 0)
            sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path ? path : "");
        else
            sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                path ? path : "", static_cast<size_t>(maxFileBytes),
                static_cast<size_t>(std::clamp(maxFiles, 0, 200000)));
        m_open = true;
    } catch (const std::exception&) {
        // m_logger is therefore set on this path too, and the logging methods need no null check.
        sink = std::make_shared<spdlog::sinks::null_sink_mt>();
    }
    m_logger = makeLogger("QelLog", std::move(sink));
}

QelSyncLogger::~QelSyncLogger() = default;

void QelSyncLogger::setLevel(int level)
{
    m_logger->set_level(toLevel(level));
}

void QelSyncLogger::debug(bool, const std::string& text)
{
    // The string view selects the overload that takes no format arguments, so "{}" in the text is
    // logged as it is.
    m_logger->log(spdlog::level::debug, spdlog::string_view_t(text));
}

void QelSyncLogger::info(bool, const std::string& text)
{
    m_logger->log(spdlog::level::info, spdlog::string_view_t(text));
}

void QelSyncLogger::warn(bool, const std::string& text)
{
    m_logger->log(spdlog::level::warn, spdlog::string_view_t(text));
}

void QelSyncLogger::error(bool, const std::string& text)
{
    m_logger->log(spdlog::level::err, spdlog::string_view_t(text));
}

void QelSyncLogger::critical(bool, const std::string& text)
{
    m_logger->log(spdlog::level::critical, spdlog::string_view_t(text));
}

void setLevel(int level)
{
    console().set_level(toLevel(level));
}

void debug(bool, const std::string& text)
{
    console().log(spdlog::level::debug, spdlog::string_view_t(text));
}

void info(bool, const std::string& text)
{
    console().log(spdlog::level::info, spdlog::string_view_t(text));
}

void warn(bool, const std::string& text)
{
    console().log(spdlog::level::warn, spdlog::string_view_t(text));
}

void error(bool, const std::string& text)
{
    console().log(spdlog::level::err, spdlog::string_view_t(text));
}

void critical(bool, const std::string& text)
{
    console().log(spdlog::level::critical, spdlog::string_view_t(text));
}

} // namespace QelBase::QelLogBase

#pragma once

#include <cstdarg>
#include <cstddef>
#include <memory>

#include <spdlog/spdlog.h>

// The producer's log layer over spdlog: named loggers with a rotating file and an optional debug-output copy,
// one process-wide registry of our own (never spdlog's), a printf-style log call with six levels, and a watcher
// that re-reads LogLevel, FlushLevel and EnableLog from the settings file while the producer runs.

// Log levels 0..5: trace, debug, info, warning, error, critical.
enum : int {
    GEV_LOG_TRACE = 0,
    GEV_LOG_DEBUG = 1,
    GEV_LOG_INFO = 2,
    GEV_LOG_WARN = 3,
    GEV_LOG_ERROR = 4,
    GEV_LOG_CRITICAL = 5,
};

// One named logger. The registry owns it; callers keep the plain pointer, which stays valid for the life of the
// process (after ShutdownLoggers it only stops writing).
struct LoggerWrapper {
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::details::thread_pool> pool; // empty for a synchronous logger
    std::atomic<bool> retired{false};                   // set by ShutdownLoggers
};

// 0, 1, 3, 4, 5 map to themselves; everything else (2, negatives, 6 and above) to info. Never "off".
spdlog::level::level_enum MapLogLevel(int level);

// Returns the registered logger of that name unchanged, or a new one; null for a null name, no sink, or a
// sink or thread pool that cannot be built. asyncMode 0 gives a synchronous logger.
LoggerWrapper* CreateAsyncLogger(const char* name, const char* directory, long long maxFileSize, int maxFiles,
                                 int asyncMode, long long queueSize, long long threadCount, bool fileSinkEnabled,
                                 bool debugSinkEnabled, const char* debugPrefix);

void SetLoggerLevel(LoggerWrapper* wrapper, int level);
void SetLoggerFlushLevel(LoggerWrapper* wrapper, int level);

// Formats once and hands the finished text to the logger; does nothing for a null wrapper, a retired logger, an
// empty text or while logging is disabled. Never throws.
void LogFormat(LoggerWrapper* wrapper, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
void LogFormatV(LoggerWrapper* wrapper, int level, const char* format, va_list args);
// Logs `text` as it stands (never used as a format).
void LogText(LoggerWrapper* wrapper, int level, const char* text, size_t length);

// start != 0: watch `path` every `intervalMs` (<= 0 gives 1000); a running watcher only takes the new values.
// start == 0: stops the watcher and waits for it (unless called from it).
void StartLogConfigWatcher(int start, const char* path, int intervalMs);

// Stops the watcher, flushes every logger, ends the logging threads and empties the registry.
void ShutdownLoggers();

// Process-wide log settings (as loaded: level 2, flush level 2, logging enabled); the watcher updates them.
int ProcessLogLevel();
int ProcessFlushLevel();
bool ProcessLogEnabled();

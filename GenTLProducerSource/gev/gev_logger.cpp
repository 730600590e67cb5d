/*
 * Keeps named loggers that write through spdlog to rotating files, the debug-output channel or
 * both, and adjusts their levels while the process runs. CreateAsyncLogger registers a wrapper by
 * name, and callers pass its plain pointer to LogText or LogFormat, which check the process-wide
 * enable flag before writing. A background watcher polls a profile file's write time and pushes
 * changed levels to the registered loggers. ShutdownLoggers ends this in a fixed order: watcher,
 * registry, flush, then worker threads. Wrappers outlive their registration, so old pointers stay
 * valid.
 */
#include "gev/gev_logger.h"

#include "qelplatform/DebugOutput.h"
#include "qelplatform/PrivateProfile.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// The debug-output channel as an spdlog sink.
class DebugOutputSink : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t formatted;
        // The formatted buffer carries no terminating zero, so it is copied into a string before
        // being passed on as a C string.
        formatter_->format(msg, formatted);
        std::string text(formatted.data(), formatted.size());
        qelplatform::OutputDebugString(text.c_str());
    }
    void flush_() override {}
};

// The mutex guards both containers. It protects lookup and registration only; writing a message
// does not take it.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<LoggerWrapper>> loggers;
    // Wrappers of loggers that were shut down stay allocated: callers may still hold their plain pointers.
    std::vector<std::shared_ptr<LoggerWrapper>> retired;
};

Registry& registry()
{
    // Never destroyed: threads that still log while the process exits must not find it gone.
    static Registry* r = new Registry;
    return *r;
}

// Numbers as MapLogLevel reads them, so 2 means info. They are atomic because the watcher thread
// stores them while other threads read them.
std::atomic<int> g_level{2};
std::atomic<int> g_flushLevel{2};
std::atomic<bool> g_enabled{true};
// Once set, this is not cleared again, so StartLogConfigWatcher refuses to start a watcher after
// shutdown.
std::atomic<bool> g_shutdown{false};

// The mutex guards the path, interval, run flag and thread handle. The condition variable lets a
// stop interrupt the wait instead of lasting out the interval.
struct Watcher {
    std::mutex mutex;
    std::condition_variable wake;
    std::string path;
    int intervalMs = 1000;
    bool run = false;
    std::thread thread;

    ~Watcher()
    {
        // A watcher still running when the library's statics go is stopped here rather than left to abort.
        g_shutdown = true;
        std::thread t;
        {
            // The handle is moved out under the lock but joined after its release, because the
            // watcher thread needs this mutex to wake up and see that it must end.
            std::lock_guard<std::mutex> lock(mutex);
            run = false;
            t = std::move(thread);
        }
        wake.notify_all();
        if (t.joinable() && t.get_id() != std::this_thread::get_id())
            t.join();
        else if (t.joinable())
            t.detach();
    }
};

Watcher& watcher()
{
    static Watcher w;
    return w;
}

// Returns false and leaves `out` untouched when the file cannot be queried, for example because it
// does not exist.
bool fileWriteTime(const std::string& path, timespec& out)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    out = st.st_mtim;
    return true;
}

// Strictly later: 10 s + 5 ns is later than 10 s + 3 ns, while equal times give false, so an
// unchanged file is not applied again.
bool later(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Copies the logger pointers under the registry lock and sets the levels after releasing it.
// Levels set earlier through SetLoggerLevel or SetLoggerFlushLevel are overwritten.
void applyLevelsToAll(int level, int flushLevel)
{
    std::vector<std::shared_ptr<spdlog::logger>> snapshot;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        for (auto& [name, wrapper] : registry().loggers) {
            if (wrapper->logger)
                snapshot.push_back(wrapper->logger);
        }
    }
    for (auto& logger : snapshot) {
        logger->set_level(MapLogLevel(level));
        logger->flush_on(MapLogLevel(flushLevel));
    }
}

// `noted` is the file's write time when the watcher was started: only later changes are applied.
void watcherThread(timespec noted)
{
    Watcher& w = watcher();
    for (;;) {
        if (g_shutdown)
            break;
        std::string path;
        {
            std::unique_lock<std::mutex> lock(w.mutex);
            const int interval = std::max(1, w.intervalMs);
            w.wake.wait_for(lock, std::chrono::milliseconds(interval), [&] { return !w.run || g_shutdown.load(); });
            if (g_shutdown || !w.run)
                break;
            // Copied so that the file is read without the lock, and a concurrent start or stop
            // need not wait for it.
            path = w.path;
        }
        timespec now{};
        if (!fileWriteTime(path, now) || !later(now, noted))
            continue;
        // Noted before the values are read, so a write during the read that leaves a later time
        // stamp is picked up in the next round.
        noted = now;
        // The current values serve as defaults, so a key absent from the file leaves its setting
        // as it is.
        const int level = qelplatform::GetPrivateProfileInt("Set", "LogLevel", g_level, path.c_str());
        const int flushLevel = qelplatform::GetPrivateProfileInt("Set", "FlushLevel", g_flushLevel, path.c_str());
        const int enable = qelplatform::GetPrivateProfileInt("Set", "EnableLog", g_enabled ? 1 : 0, path.c_str());
        g_level = level;
        g_flushLevel = flushLevel;
        g_enabled = enable != 0;
        applyLevelsToAll(level, flushLevel);
    }
}

// Turns `logs\app\` into `logs/app`. A lone `/` is kept, and `directory` must not be null.
std::string normalizeDir(const char* directory)
{
    std::string dir = directory;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// Replaces spdlog's default error handler, which prints to stderr; a failed write is dropped
// silently.
void dropLoggingError(const std::string&)
{
}

} // namespace

// Numbers outside 0..5 map to info just as 2 does, so a value such as 6 does not silence a logger.
spdlog::level::level_enum MapLogLevel(int level)
{
    switch (level) {
    case 0:
        return spdlog::level::trace;
    case 1:
        return spdlog::level::debug;
    case 3:
        return spdlog::level::warn;
    case 4:
        return spdlog::level::err;
    case 5:
        return spdlog::level::critical;
    default:
        return spdlog::level::info;
    }
}

LoggerWrapper* CreateAsyncLogger(const char* name, const char* directory, long long maxFileSize, int maxFiles,
                                 int asyncMode, long long queueSize, long long threadCount, bool fileSinkEnabled,
                                 bool debugSinkEnabled, const char* debugPrefix)
{
    if (!name)
        return nullptr;
    Registry& reg = registry();
    // Held until the wrapper is registered, so two threads asking for the same name cannot both
    // build one and open the same file.
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto found = reg.loggers.find(name);
    // An existing name wins: its wrapper is returned and the other arguments are ignored.
    if (found != reg.loggers.end())
        return found->second.get();

    try {
        std::vector<spdlog::sink_ptr> sinks;
        if (fileSinkEnabled && directory && *directory) {
            // Values the rotating sink refuses fall back to sane limits instead of losing the log.
            const size_t size = maxFileSize > 0 ? static_cast<size_t>(maxFileSize) : 10485760u;
            const size_t files = static_cast<size_t>(std::clamp(maxFiles, 1, 200000));
            auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                normalizeDir(directory) + "/" + name + ".log", size, files);
            file->set_pattern("%Y-%m-%d %H:%M:%S.%f [%t] [%^%l%$] %v");
            sinks.push_back(file);
        }
        if (debugSinkEnabled) {
            auto debug = std::make_shared<DebugOutputSink>();
            debug->set_pattern(std::string(debugPrefix ? debugPrefix : "") + "[ms:%f][thread:%t][%^%l%$] %v");
            sinks.push_back(debug);
        }
        if (sinks.empty())
            return nullptr;

        auto wrapper = std::make_shared<LoggerWrapper>();
        if (asyncMode != 0) {
            const size_t queue = static_cast<size_t>(std::clamp<long long>(queueSize, 1, 1 << 24));
            const size_t threads = static_cast<size_t>(std::clamp<long long>(threadCount, 1, 1000));
            // The wrapper must own the pool, since an async logger holds only a weak reference to
            // it. When the queue is full, overrun_oldest discards the oldest message rather than
            // blocking the caller.
            wrapper->pool = std::make_shared<spdlog::details::thread_pool>(queue, threads);
            wrapper->logger = std::make_shared<spdlog::async_logger>(name, sinks.begin(), sinks.end(), wrapper->pool,
                                                                     spdlog::async_overflow_policy::overrun_oldest);
        } else {
            wrapper->logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
        }
        wrapper->logger->set_error_handler(dropLoggingError);
        wrapper->logger->set_level(spdlog::level::info);
        wrapper->logger->flush_on(spdlog::level::info);
        reg.loggers.emplace(name, wrapper);
        return wrapper.get();
    } catch (const std::exception&) {
        return nullptr;
    }
}

void SetLoggerLevel(LoggerWrapper* wrapper, int level)
{
    if (wrapper && wrapper->logger)
        wrapper->logger->set_level(MapLogLevel(level));
}

void SetLoggerFlushLevel(LoggerWrapper* wrapper, int level)
{
    if (wrapper && wrapper->logger)
        wrapper->logger->flush_on(MapLogLevel(level));
}

void LogText(LoggerWrapper* wrapper, int level, const char* text, size_t length)
{
    if (!wrapper || !text || length == 0 || !wrapper->logger || wrapper->retired || !g_enabled)
        return;
    try {
        // Passed as finished text, not as a format string, so braces in it are written literally.
        wrapper->logger->log(spdlog::source_loc{}, MapLogLevel(level), spdlog::string_view_t(text, length));
    } catch (...) {
    }
}

void LogFormatV(LoggerWrapper* wrapper, int level, const char* format, va_list args)
{
    if (!wrapper || !format || !wrapper->logger || wrapper->retired || !g_enabled)
        return;
    if (!wrapper->logger->should_log(MapLogLevel(level)))
        return;
    // Measuring consumes an argument list, so it runs on a copy and `args` stays fresh for the
    // real formatting. A result of 1234 from "%d" measures 4, allocates 5 for the terminator and
    // logs 4 characters.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return;
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (!text)
        return;
    std::vsnprintf(text.get(), static_cast<size_t>(length) + 1, format, args);
    LogText(wrapper, level, text.get(), static_cast<size_t>(length));
}

void LogFormat(LoggerWrapper* wrapper, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogFormatV(wrapper, level, format, args);
    va_end(args);
}

void StartLogConfigWatcher(int start, const char* path, int intervalMs)
{
    Watcher& w = watcher();
    if (start) {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (!path || !*path || g_shutdown)
            return;
        w.path = qelplatform::normalizeProfilePath(path);
        w.intervalMs = intervalMs <= 0 ? 1000 : intervalMs;
        w.run = true;
        // A running thread is kept and takes the new path and interval in a following round.
        if (w.thread.joinable())
            return;
        timespec noted{};
        // With no file yet, the noted time is zero, so a file created later counts as changed and
        // is applied.
        if (!fileWriteTime(w.path, noted))
            noted = timespec{};
        try {
            w.thread = std::thread(watcherThread, noted);
        } catch (const std::system_error&) {
        }
        return;
    }
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.run = false;
        // The watcher thread cannot join itself, so its handle is left in place if the stop comes
        // from there.
        if (w.thread.joinable() && w.thread.get_id() != std::this_thread::get_id())
            t = std::move(w.thread);
    }
    w.wake.notify_all();
    if (t.joinable())
        t.join();
}

void ShutdownLoggers()
{
    g_shutdown = true;
    StartLogConfigWatcher(0, nullptr, 0);

    Registry& reg = registry();
    std::vector<std::shared_ptr<LoggerWrapper>> snapshot;
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (auto& [name, wrapper] : reg.loggers)
            snapshot.push_back(wrapper);
        // Clearing the names first keeps CreateAsyncLogger from handing out a wrapper that is
        // about to be retired; the snapshot keeps the wrappers alive meanwhile.
        reg.loggers.clear();
    }
    for (auto& wrapper : snapshot) {
        try {
            wrapper->logger->flush();
        } catch (...) {
        }
        wrapper->retired = true;
    }
    spdlog::shutdown();
    // The queued messages are written before a pool's threads end: releasing the pool joins them.
    for (auto& wrapper : snapshot)
        wrapper->pool.reset();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.retired.insert(reg.retired.end(), snapshot.begin(), snapshot.end());
}

int ProcessLogLevel()
{
    return g_level;
}

int ProcessFlushLevel()
{
    return g_flushLevel;
}

bool ProcessLogEnabled()
{
    return g_enabled;
}

/*
 * Keeps one file logger in step with a configuration file and sends lines to it and, if enabled,
 * to the console. The constructor loads or creates the configuration, applies it and only then
 * starts the watcher, whose callbacks rebuild the logger through apply(). The mutex covers the
 * logger and the settings, because callbacks and writers may run on different threads.
 */
#include "QelLogPrivate.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Reads the whole file; false when it cannot be opened (with "File EACCES" + suffix printed when access is denied).
bool readConfig(const std::string& path, std::string& content, const char* accessMessage)
{
    // Cleared first so that an EACCES left by an earlier call is not reported for a file that is
    // merely missing.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == EACCES)
            std::printf("%s\n", accessMessage);
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void writeDefaultConfig(const std::string& path)
{
    // A file that cannot be created is ignored: the callers go on with default settings held in
    // memory.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out << defaultLogConfigText();
}

} // namespace

QelLogPrivate::QelLogPrivate(const std::string& programFolder, bool watch)
    : m_programFolder(programFolder), m_configPath(programFolder + "LogConfig.ini")
{
    std::string content;
    if (!readConfig(m_configPath, content, "File EACCES")) {
        writeDefaultConfig(m_configPath);
        content = defaultLogConfigText();
    }
    LogSettings s;
    // Reached when the text was read but does not parse; the file on disk is left as it is.
    if (!parseLogConfig(content, s))
        s = fallbackLogSettings(m_programFolder);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        apply(s);
    }
    if (watch) {
        // Started last, since a callback may arrive at once and needs m_logger to exist.
        m_monitor = std::make_unique<FileMonitor>(m_configPath, this);
        m_monitor->start();
    }
}

QelLogPrivate::~QelLogPrivate()
{
    // The watcher calls into this object: it is joined before anything else goes.
    m_monitor.reset();
}

// The caller holds m_mutex. The level also goes to the console logger, which is shared by the
// whole process.
void QelLogPrivate::apply(const LogSettings& s)
{
    m_filePath = s.filePath;
    m_maxFileBytes = s.maxFileBytes;
    m_maxFiles = s.maxFiles;
    m_console = s.console;
    m_level = s.level;
    m_logger.reset(); // the old file is closed before the new logger opens it again
    m_logger = std::make_unique<QelBase::QelLogBase::QelSyncLogger>(m_filePath.c_str(), m_maxFileBytes, m_maxFiles);
    m_logger->setLevel(m_level);
    QelBase::QelLogBase::setLevel(m_level);
}

void QelLogPrivate::OnFileRemoved()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An editor that saves by renaming may have put the new file in place already: never overwrite it.
    std::ifstream probe(m_configPath);
    if (!probe)
        writeDefaultConfig(m_configPath);
    apply(defaultLogSettings());
}

void QelLogPrivate::OnFileModified()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string content;
    LogSettings s;
    // Settings are parsed into a local and applied only if both steps succeed, so an unreadable or
    // half-saved file leaves the current logger running.
    if (readConfig(m_configPath, content, "File EACCES ChangeCallBack") && parseLogConfig(content, s))
        apply(s);
}

LogSettings QelLogPrivate::settings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    LogSettings s;
    s.filePath = m_filePath;
    s.maxFileBytes = m_maxFileBytes;
    s.maxFiles = m_maxFiles;
    s.console = m_console;
    s.level = m_level;
    return s;
}

// Severities are one below spdlog's level numbers: with m_level 3, severity 2 (warn, level 3) is
// written and severity 1 (info, level 2) is dropped by the logger.
void QelLogPrivate::write(int severity, const std::string& text)
{
    namespace base = QelBase::QelLogBase;
    // Held for the whole write, so apply() cannot destroy m_logger in the middle of a line.
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (severity) {
    case 0:
        m_logger->debug(false, text);
        if (m_console)
            base::debug(false, text);
        break;
    case 1:
        m_logger->info(false, text);
        if (m_console)
            base::info(false, text);
        break;
    case 2:
        m_logger->warn(false, text);
        if (m_console)
            base::warn(false, text);
        break;
    case 3:
        m_logger->error(false, text);
        if (m_console)
            base::error(false, text);
        break;
    // Any number outside 0 to 3, negative ones included, is logged as critical.
    default:
        m_logger->critical(false, text);
        if (m_console)
            base::critical(false, text);
        break;
    }
}

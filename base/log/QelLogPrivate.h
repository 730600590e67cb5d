#pragma once

#include "FileMonitor.h"
#include "LogSettings.h"
#include "QelLogBase.h"

#include <memory>
#include <mutex>
#include <string>

// The state behind QelLog: current file logger, settings, and the watcher that re-applies LogConfig.ini.
class QelLogPrivate : public FileMonitorCallback {
public:
    // Reads (or creates) the configuration in `programFolder` (ending with '/') and opens the file logger.
    explicit QelLogPrivate(const std::string& programFolder, bool watch = true);
    ~QelLogPrivate() override;

    void OnFileRemoved() override;
    void OnFileModified() override;

    // One finished line at a severity: 0 debug, 1 info, 2 warn, 3 error, 4 critical.
    void write(int severity, const std::string& text);

    LogSettings settings();

private:
    void apply(const LogSettings& s);

    std::unique_ptr<QelBase::QelLogBase::QelSyncLogger> m_logger;
    std::mutex m_mutex;
    std::string m_filePath;
    int m_maxFileBytes = 0;
    int m_maxFiles = 0;
    int m_level = 3;
    bool m_console = false;
    std::string m_programFolder;
    std::string m_configPath;
    std::unique_ptr<FileMonitor> m_monitor;
};

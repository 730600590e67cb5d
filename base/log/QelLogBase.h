#pragma once

// The rotating file logger under QelLog, and the process-wide console output, over spdlog. Level numbers are
// spdlog's: 0 trace, 1 debug, 2 info, 3 warn, 4 error, 5 critical, 6 off.

#include <memory>
#include <string>

namespace spdlog {
class logger;
}

namespace QelBase::QelLogBase {

class QelSyncLogger {
public:
    // A size of 0 means no size limit (one file that is never rotated). A file that cannot be opened gives a
    // logger that drops every line: callers use the object at once and never see a failure.
    QelSyncLogger(const char* path, int maxFileBytes, int maxFiles);
    ~QelSyncLogger();

    void setLevel(int level);
    // The flag is kept for the callers' shape; the text is written as it stands, never expanded again.
    void debug(bool flag, const std::string& text);
    void info(bool flag, const std::string& text);
    void warn(bool flag, const std::string& text);
    void error(bool flag, const std::string& text);
    void critical(bool flag, const std::string& text);

    bool isOpen() const { return m_open; }

private:
    std::shared_ptr<spdlog::logger> m_logger;
    bool m_open = false;
};

// Console output shared by the process.
void setLevel(int level);
void debug(bool flag, const std::string& text);
void info(bool flag, const std::string& text);
void warn(bool flag, const std::string& text);
void error(bool flag, const std::string& text);
void critical(bool flag, const std::string& text);

} // namespace QelBase::QelLogBase

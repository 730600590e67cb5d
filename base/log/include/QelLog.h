#pragma once

#include <qel/Export.h>

#include <string>

class QelLogPrivate;

// The process-wide log of the suite's programs and libraries. Settings come from LogConfig.ini (JSON) beside the
// program; lines go to a rotating file and, when enabled, to the console. Usable from any thread; never throws.
class QEL_EXPORT QelLog {
public:
    static QelLog* GetInstance();

    // printf-style: the format is expanded on the caller's thread, then logged as finished text.
    void debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void info(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void critical(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The text is logged unchanged ('%' included).
    void debug(const std::string& text);
    void info(const std::string& text);
    void warn(const std::string& text);
    void error(const std::string& text);
    void critical(const std::string& text);

private:
    QelLog();
    ~QelLog();
    QelLog(const QelLog&) = delete;
    QelLog& operator=(const QelLog&) = delete;

    static QelLog instance;
    QelLogPrivate* d;
};

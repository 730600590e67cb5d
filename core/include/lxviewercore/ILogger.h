#pragma once

#include <lxviewercore/IDevice.h>
#include <lxviewercore/Singleton.h>

#include <qel/Export.h>

#include <QObject>
#include <QString>

class ILoggerPrivate;

namespace LxViewer {

// Level of a log message.
enum ILoggerType { LoggerDebug = 0, LoggerInfo = 1, LoggerWarning = 2, LoggerError = 3, LoggerDeadly = 4 };
// The name the logger's signals spell the level with.
typedef ILoggerType LoggerType;

// The suite's one entry for log messages: every message goes to the process's log file; a message whose caller
// sets `show` is also emitted, for the main program's log view. Any thread may log.
class QEL_EXPORT ILogger : public QObject, public SingletonEx<ILogger, ILoggerPrivate> {
    Q_OBJECT
public:
    ILogger();
    ~ILogger() override;

    void debug(const QString& text, bool show);
    void info(const QString& text, bool show);
    void warning(const QString& text, bool show);
    void error(const QString& text, bool show);
    void deadly(const QString& text, bool show);
    // A message about one Device (shown with the Device as its source).
    void info(Device* device, const QString& text, bool show);
    void error(Device* device, const QString& text, bool show);
    // An info message with a source text of the caller's choosing.
    void info(const QString& source, const QString& text, bool show);

signals:
    void loggerUpdate(LoggerType type, QString message);
    void loggerUpdateEx(IDevice device, LoggerType type, QString message);
    void loggerUpdateExx(QString source, LoggerType type, QString message);
};

template <> QEL_EXPORT ILogger* Singleton<ILogger>::getInstance();

} // namespace LxViewer

// Registered by the logger under "LoggerType" (and "LxViewer::LoggerType"), so its signals queue across threads.
Q_DECLARE_METATYPE(LxViewer::LoggerType)

#pragma once

#include "lxviewercore/ILogger.h"

#include <QString>

#include <functional>
#include <string>

// The logger's work: writes every message to the log file (through QelLog unless a test gives its own sink) and
// emits the shown ones on the logger instance. Holds no state of its own besides the sink.
class ILoggerPrivate {
public:
    using Sink = std::function<void(LxViewer::ILoggerType level, const std::string& utf8)>;

    ILoggerPrivate();
    explicit ILoggerPrivate(Sink sink);

    void log(LxViewer::ILoggerType level, const QString& text, bool show);
    void log(Device* device, LxViewer::ILoggerType level, const QString& text, bool show);
    void log(const QString& source, LxViewer::ILoggerType level, const QString& text, bool show);

    // The text as it goes into the file: UTF-8, line breaks shown as "\r" and "\n" so that one message stays
    // one record (texts from readers reach the log).
    static std::string fileText(const QString& text);

private:
    Sink m_sink;
};

/*
 * Turns each message into a one-line record for the sink and, if `show` is set, into a signal on
 * the shared logger. The record is escaped and carries the device or source in brackets, while the
 * signal gets the text unchanged and the device or source as its own argument. The sink runs
 * first, so a directly connected slot runs after the record has been handed over.
 */
#include "ILoggerPrivate.h"

#include "DeviceLogName.h"

#include <QelLog.h>

namespace {

void writeToQelLog(LxViewer::ILoggerType level, const std::string& text)
{
    QelLog* log = QelLog::GetInstance();
    // There is no default: a value outside these five levels writes nothing.
    switch (level) {
    case LxViewer::LoggerDebug:
        log->debug(text);
        break;
    case LxViewer::LoggerInfo:
        log->info(text);
        break;
    case LxViewer::LoggerWarning:
        log->warn(text);
        break;
    case LxViewer::LoggerError:
        log->error(text);
        break;
    case LxViewer::LoggerDeadly:
        log->critical(text);
        break;
    }
}

} // namespace

ILoggerPrivate::ILoggerPrivate() : m_sink(writeToQelLog)
{
}

ILoggerPrivate::ILoggerPrivate(Sink sink) : m_sink(std::move(sink))
{
}

std::string ILoggerPrivate::fileText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    out.reserve(static_cast<std::size_t>(utf8.size()));
    // Going byte by byte is sound because UTF-8 never uses the values of '\n' or '\r' inside a
    // multi-byte character.
    for (char c : utf8) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

void ILoggerPrivate::log(LxViewer::ILoggerType level, const QString& text, bool show)
{
    m_sink(level, fileText(text));
    if (show)
        emit LxViewer::Singleton<LxViewer::ILogger>::getInstance()->loggerUpdate(level, text);
}

void ILoggerPrivate::log(Device* device, LxViewer::ILoggerType level, const QString& text, bool show)
{
    // The prefix is joined on before escaping, so a line break in the device's name cannot split
    // the record either.
    m_sink(level, fileText(QLatin1Char('[') + LxViewer::deviceLogName(device) + QLatin1String("] ") + text));
    if (show)
        emit LxViewer::Singleton<LxViewer::ILogger>::getInstance()->loggerUpdateEx(device, level, text);
}

void ILoggerPrivate::log(const QString& source, LxViewer::ILoggerType level, const QString& text, bool show)
{
    m_sink(level, fileText(QLatin1Char('[') + source + QLatin1String("] ") + text));
    if (show)
        emit LxViewer::Singleton<LxViewer::ILogger>::getInstance()->loggerUpdateExx(source, level, text);
}

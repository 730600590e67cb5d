/*
 * Gives the program one shared logger whose methods each fix a level and pass the message on to
 * `d`. The overload chosen decides whether a message stands alone or carries a Device or a source
 * name, and so which signal a shown message raises.
 */
#include "lxviewercore/ILogger.h"

#include "ILoggerPrivate.h"
#include "MetaTypes.h"

namespace LxViewer {

ILogger::ILogger()
{
    registerCoreMetaTypes();
}

ILogger::~ILogger() = default;

void ILogger::debug(const QString& text, bool show)
{
    d->log(LoggerDebug, text, show);
}

void ILogger::info(const QString& text, bool show)
{
    d->log(LoggerInfo, text, show);
}

void ILogger::warning(const QString& text, bool show)
{
    d->log(LoggerWarning, text, show);
}

void ILogger::error(const QString& text, bool show)
{
    d->log(LoggerError, text, show);
}

void ILogger::deadly(const QString& text, bool show)
{
    d->log(LoggerDeadly, text, show);
}

void ILogger::info(Device* device, const QString& text, bool show)
{
    d->log(device, LoggerInfo, text, show);
}

void ILogger::error(Device* device, const QString& text, bool show)
{
    d->log(device, LoggerError, text, show);
}

void ILogger::info(const QString& source, const QString& text, bool show)
{
    d->log(source, LoggerInfo, text, show);
}

template <> ILogger* Singleton<ILogger>::getInstance()
{
    // Built on the first call; C++ makes concurrent first callers wait until the constructor is
    // done.
    static ILogger instance;
    return &instance;
}

} // namespace LxViewer

/*
 * Provides one logger for the process, whose methods hand a finished text and a severity number to
 * QelLogPrivate::write(). The printf forms first expand their arguments into a string on the
 * caller's thread, and a text that cannot be expanded is dropped. The private part is created
 * together with the static instance and is given the program's folder.
 */
#include "QelLog.h"

#include "QelLogPrivate.h"

#include <qelplatform/ModulePath.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// The folder of the program (not of this library), ending with its separator.
std::string programFolder()
{
    return qelplatform::folderOf(qelplatform::executablePath());
}

// Expands on the caller's thread, before any lock; false when the format cannot be expanded.
bool expand(std::string& out, const char* format, va_list args)
{
    if (!format)
        return false;
    // The measuring pass uses up a va_list, so it gets a copy and args stays fresh for the second
    // pass.
    va_list copy;
    va_copy(copy, args);
    int len = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (len < 0)
        return false;
    // Room for the terminator that vsnprintf writes: "n=%d" with 42 measures 4, gets 5 bytes and
    // is cut back to 4.
    out.resize(static_cast<size_t>(len) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(len));
    return true;
}

} // namespace

QelLog QelLog::instance;

QelLog::QelLog() : d(new QelLogPrivate(programFolder()))
{
}

QelLog::~QelLog()
{
    delete d;
    // The logging methods test d before they use it.
    d = nullptr;
}

QelLog* QelLog::GetInstance()
{
    return &instance;
}

// Each use defines two overloads. A string literal picks the format one, so a percent sign in it
// is read as a conversion; a std::string is written as it stands, which makes it the form for text
// that may contain percent signs.
#define QEL_LOG_PRINTF_FORM(name, severity)                                                                            \
    void QelLog::name(const char* format, ...)                                                                         \
    {                                                                                                                  \
        std::string text;                                                                                              \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        bool ok = expand(text, format, args);                                                                          \
        va_end(args);                                                                                                  \
        if (ok && d)                                                                                                   \
            d->write(severity, text);                                                                                  \
    }                                                                                                                  \
    void QelLog::name(const std::string& text)                                                                         \
    {                                                                                                                  \
        if (d)                                                                                                         \
            d->write(severity, text);                                                                                  \
    }

QEL_LOG_PRINTF_FORM(debug, 0)
QEL_LOG_PRINTF_FORM(info, 1)
QEL_LOG_PRINTF_FORM(warn, 2)
QEL_LOG_PRINTF_FORM(error, 3)
QEL_LOG_PRINTF_FORM(critical, 4)

/*
 * Sends formatted text to two separate outputs: the platform debug output, gated by a process-wide
 * level, and a logger that must first be set through SetProducerLogger. Both settings are atomics,
 * so they can be changed while other threads are writing.
 */
#include "ProducerDebug.h"

#include "gev/gev_logger.h"

#include <qelplatform/DebugOutput.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace GenTL {

namespace {

std::atomic<int> g_ctiShowLogLevel{0};
std::atomic<LoggerWrapper*> g_producerLogger{nullptr};

void WriteDebugLine(const char* format, va_list args)
{
    char text[2048];
    std::vsnprintf(text, sizeof text, format, args);
    size_t length = std::strlen(text);
    // Trailing blanks and line ends are stripped, so "done \r\n" goes out as "GEVCti->done".
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\r' ||
                          text[length - 1] == '\n'))
        text[--length] = '\0';
    // The 16 extra bytes leave room for the 8-character prefix even when text is full.
    char line[2048 + 16];
    std::snprintf(line, sizeof line, "GEVCti->%s", text);
    qelplatform::OutputDebugString(line);
}

} // namespace

void SetCtiShowLogLevel(int level)
{
    g_ctiShowLogLevel = level;
}

int GetCtiShowLogLevel()
{
    return g_ctiShowLogLevel;
}

bool DebugOutputOn()
{
    const int level = g_ctiShowLogLevel;
    return level != 0 && level != 10 && level != -2 && qelplatform::debugOutputEnabled();
}

void DebugOutput(const char* format, ...)
{
    // One load serves all the comparisons, so a concurrent change cannot mix two levels.
    const int level = g_ctiShowLogLevel;
    if (level == 0 || level == 10 || level == -2)
        return;
    va_list args;
    va_start(args, format);
    WriteDebugLine(format, args);
    va_end(args);
}

void DebugOutputEx(const char* format, ...)
{
    const int level = g_ctiShowLogLevel;
    // Unlike DebugOutput, level -2 still writes here.
    if (level == 0 || level == 10)
        return;
    va_list args;
    va_start(args, format);
    WriteDebugLine(format, args);
    va_end(args);
}

void SetProducerLogger(LoggerWrapper* logger)
{
    g_producerLogger = logger;
}

void ProducerLog(int level, const char* function, const char* format, ...)
{
    // The null test and the call use the same loaded pointer; holding it does not keep the logger
    // alive.
    LoggerWrapper* logger = g_producerLogger;
    if (!logger || !format)
        return;
    char text[2048];
    int used = std::snprintf(text, sizeof text, "%s->", function ? function : "");
    // If the prefix fails or fills the buffer, the message starts at 0 and overwrites it, which
    // keeps the remaining size below from wrapping.
    if (used < 0 || static_cast<size_t>(used) >= sizeof text)
        used = 0;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, sizeof text - used, format, args);
    va_end(args);
    LogText(logger, level, text, std::strlen(text));
}

} // namespace GenTL

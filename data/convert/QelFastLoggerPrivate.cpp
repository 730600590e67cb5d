/*
 * Passes the log calls of the conversions to QelLog as debug messages, or to a test sink instead
 * while one is set.
 */
#include "internal/QelFastLoggerPrivate.h"

#include <QelLog.h>

#include <atomic>
#include <string>

namespace QELMV {

namespace {

std::atomic<FastLoggerSink> g_sink{nullptr};

} // namespace

void setFastLoggerSinkForTesting(FastLoggerSink sink)
{
    g_sink.store(sink);
}

int QelFastLoggerPrivate::Log(const char* message, const char* module, const char* function, int line)
{
    // Reading the sink once keeps a concurrent reset to null from falling between the test and the
    // call.
    if (const FastLoggerSink sink = g_sink.load(std::memory_order_relaxed)) {
        sink(message, module, function, line);
        return 0;
    }
    std::string text;
    text.reserve(96);
    text.append(module).append(1, ' ').append(function).append(1, '(').append(std::to_string(line)).append("): ");
    text.append(message);
    QelLog::GetInstance()->debug(text);
    return 0;
}

} // namespace QELMV

#pragma once

namespace QELMV {

// The conversion library's logger: one debug line per call through the process log. Each conversion makes its
// own object, so the logger holds nothing between calls.
class QelFastLoggerPrivate {
public:
    QelFastLoggerPrivate() = default;
    ~QelFastLoggerPrivate() = default;

    // Writes "<module> <function>(<line>): <message>"; always 0.
    int Log(const char* message, const char* module, const char* function, int line);
};

// Receives every line in place of the process log while set (null restores the log). For tests, which set it
// before any conversion runs.
using FastLoggerSink = void (*)(const char* message, const char* module, const char* function, int line);
void setFastLoggerSinkForTesting(FastLoggerSink sink);

} // namespace QELMV

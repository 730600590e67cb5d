#include "Trace.h"

#include <qelplatform/DebugOutput.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace fwrule {

namespace {

std::function<void(const char*)>& sink()
{
    static std::function<void(const char*)> current;
    return current;
}

void emit(const char* text)
{
    if (sink())
        sink()(text);
    else
        qelplatform::OutputDebugString(text);
}

// A cut in the middle of a UTF-8 sequence would leave a broken character at the end: it goes whole.
void dropCutCharacter(char* line)
{
    std::size_t end = std::strlen(line);
    std::size_t start = end;
    while (start > 0 && (static_cast<unsigned char>(line[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return;
    const auto lead = static_cast<unsigned char>(line[start - 1]);
    const std::size_t need = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (need > 1 && end - (start - 1) < need)
        line[start - 1] = '\0';
}

} // namespace

void trace(const char* format, ...)
{
    char line[kTraceBufferSize];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts at the buffer and always terminates: a long part can only shorten its own line.
    const int written = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (written < 0)
        return;
    if (static_cast<std::size_t>(written) >= sizeof line)
        dropCutCharacter(line);
    emit(line);
}

void traceText(const std::string& text)
{
    emit(text.c_str());
}

void setTraceSink(std::function<void(const char*)> newSink)
{
    sink() = std::move(newSink);
}

} // namespace fwrule

#pragma once

#include <functional>
#include <string>

namespace fwrule {

// Trace lines are formatted into a buffer of this many bytes, the terminating zero included; a longer line is cut.
inline constexpr std::size_t kTraceBufferSize = 100;

// Formats one trace line (cut to the buffer) and hands it to the debug sink.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Hands a text to the debug sink as it stands (the command line is written whole).
void traceText(const std::string& text);

// Where traces go: the platform's debug output unless a test installs its own sink; an empty function restores it.
void setTraceSink(std::function<void(const char*)> sink);

} // namespace fwrule

#pragma once

#include <qel/Export.h>

// Debug output in place of the debugger channel: lines go to stderr only when enabled, either by
// setDebugOutputEnabled(true) or by the environment variable QEL_DEBUG_OUTPUT=1.
namespace qelplatform {

QEL_EXPORT void setDebugOutputEnabled(bool on);
QEL_EXPORT bool debugOutputEnabled();

// Writes the text as one line (a line end is added when missing), in one write so that lines of several
// threads do not mix.
QEL_EXPORT void OutputDebugString(const char* text);
QEL_EXPORT void debugOutputF(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace qelplatform

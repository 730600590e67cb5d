#pragma once

#include <glib.h>

namespace GenApi::detail {

// Raises the GenICam exception that matches an engine error, with the engine's text; frees the error.
[[noreturn]] void throwEngineError(GError* error, const char* nodeName);

} // namespace GenApi::detail

#pragma once

#include <cstddef>

namespace GenApi::detail {

// Reads the description with the engine's own XML reader (libxml2, called as the engine calls it) and raises
// RuntimeException, naming the reader's first complaint and its line, when that reader finds any error. The
// engine keeps its reader's state in one place for the whole process and does not recover from every error: a
// declaration it cannot read makes it release a table that the previous description's reading had released
// already. It also keeps whatever part of a broken document it read, so that the engine would evaluate another
// document than the one this runtime's own reader checked. Neither may reach it.
void checkEngineReadsWhole(const char* text, size_t size);

} // namespace GenApi::detail

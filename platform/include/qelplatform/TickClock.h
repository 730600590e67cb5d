#pragma once

#include <qel/Export.h>

#include <cstdint>

namespace qelplatform {

// Milliseconds since an arbitrary start, never going backwards (in place of GetTickCount64).
QEL_EXPORT uint64_t tickCount64();
// Low 32 bits of tickCount64, wrapping like GetTickCount.
QEL_EXPORT uint32_t tickCount();
// Microseconds on the same clock.
QEL_EXPORT uint64_t tickCountUs();

} // namespace qelplatform

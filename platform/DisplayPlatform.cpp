/*
 * Selects Qt's xcb platform under Wayland unless one is already chosen; call it before
 * constructing QApplication.
 */
#include "qelplatform/DisplayPlatform.h"

#include <cstdlib>

namespace qelplatform {

void preferXcbUnderWayland()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (wayland && *wayland && !(chosen && *chosen))
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

} // namespace qelplatform

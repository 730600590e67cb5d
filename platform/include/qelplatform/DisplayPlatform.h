#pragma once

#include <qel/Export.h>

namespace qelplatform {

// Under a Wayland session the programs run through XWayland: their popups, menus and tool windows are placed at
// positions of their own, which only a platform where clients place their windows (xcb) honours. Call before the
// QApplication is made; a platform the user chose (QT_QPA_PLATFORM) is kept.
QEL_EXPORT void preferXcbUnderWayland();

} // namespace qelplatform

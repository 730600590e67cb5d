#pragma once

#include "qel/Export.h"

// Classes of the widget library are exported whole, so that importers can construct them, derive from them and
// connect to their signals by member pointer.
#define LXCOMMONGUI_EXPORT QEL_EXPORT

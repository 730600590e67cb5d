#pragma once

#include <qel/Export.h>

#include <string>
#include <sys/types.h>

namespace qelplatform {

// Opens `relative` below the folder `dirFd` with `flags` (O_CLOEXEC is added; `mode` counts with O_CREAT), the
// kernel resolving every component beneath that folder at the moment of the call: a ".." that climbs above it, an
// absolute path or a link that leads outside fail with EXDEV, a /proc magic link with ELOOP. No check-then-open
// race is left. A descriptor, or -errno.
QEL_EXPORT int openBeneath(int dirFd, const std::string& relative, int flags, mode_t mode = 0);

} // namespace qelplatform

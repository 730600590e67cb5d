#pragma once

#include <qel/Export.h>

#include <string>

namespace qelplatform {

// Full path of the running program (/proc/self/exe); empty on failure.
QEL_EXPORT std::string executablePath();
// Full path of the shared library (or program) that contains `address`, e.g. a function of the caller.
QEL_EXPORT std::string modulePath(const void* address);
// The folder part of a path including its trailing '/' ("" when the path has none).
QEL_EXPORT std::string folderOf(const std::string& path);

} // namespace qelplatform

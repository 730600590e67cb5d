#pragma once

#include <qel/Export.h>

#include <string>

namespace qelplatform {

// Start with the user's logon, in place of a value under the per-user Windows "Run" key: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<programName>.desktop (~/.config when the variable is unset or not absolute).
// The desktop session starts the program without arguments, in `workingDir`.

// $XDG_CONFIG_HOME, or $HOME/.config.
QEL_EXPORT std::string userConfigHome();

QEL_EXPORT std::string autostartEntryPath(const std::string& programName);

// Writes (or replaces) the entry: Exec the quoted executable path, Path the working folder. The file is written
// whole under a temporary name and renamed, so a reader never sees half of it. False when the name or a path
// cannot be expressed in an entry (empty, '/', control characters) or the file cannot be written.
QEL_EXPORT bool setAutostart(const std::string& programName, const std::string& executable,
                             const std::string& workingDir);

// Removes the entry; true when none is left.
QEL_EXPORT bool removeAutostart(const std::string& programName);

QEL_EXPORT bool autostartExists(const std::string& programName);

// One argument of an Exec line: in double quotes, with '"', '`', '$' and '\' escaped by a backslash, '%' doubled
// and, as the entry's string rules ask, every backslash doubled once more.
QEL_EXPORT std::string desktopExecArgument(const std::string& argument);

} // namespace qelplatform

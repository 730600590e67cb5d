#pragma once

#include <qel/Export.h>

#include <string>

// Private-profile (ini) files as the Windows settings code expects them: sections and keys matched without
// regard to case, the file, section and key created on write, '\' in paths read as '/'. Writes from all
// threads and processes are serialised and replace the file atomically, so a reader never sees half a file.
namespace qelplatform {

// The leading decimal integer of the value (blanks and a sign allowed); 0 when the value does not start with a
// number; `defaultValue` when the file, the section or the key is missing.
QEL_EXPORT int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);

// The value without surrounding blanks (and without one pair of enclosing quotes); `defaultValue` when missing.
QEL_EXPORT std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                               const char* file);

// Writes key=value, creating the file, section and key as needed (the folder must exist). A null value deletes
// the key, a null key the whole section. Returns false when the file cannot be read or written.
QEL_EXPORT bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

// The path with every '\' turned into '/'.
QEL_EXPORT std::string normalizeProfilePath(const char* file);

} // namespace qelplatform

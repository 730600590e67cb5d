#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ftpserver {

// Paths as a client sees them: absolute below the served root, "/" the root itself, components separated by one
// "/", no "." or ".." left. They only choose a name; the kernel resolves it beneath the root's descriptor, where
// symbolic links cannot lead out either.

// Resolves a client's argument against the session's current folder. "..", "." and repeated slashes are folded
// (".." at the root stays at the root, as in a chroot). Empty for a name that is not UTF-8 or holds a NUL, CR or
// LF, or one longer than PATH_MAX.
std::optional<std::string> resolveVirtualPath(std::string_view currentFolder, std::string_view argument);

// The path relative to the root for openat2 ("." for the root).
std::string relativeToRoot(const std::string& virtualPath);

// The folder part and the last component ("/a/b" -> "/a", "b"); the root has no last component.
std::string parentOf(const std::string& virtualPath);
std::string lastComponent(const std::string& virtualPath);

// The path inside a 257 reply: quotes doubled.
std::string quotedForReply(const std::string& virtualPath);

} // namespace ftpserver

/*
 * Finds the files that running code was loaded from: the program through /proc/self/exe, a shared
 * library through dladdr on an address inside it. Both give an empty string when the lookup fails.
 */
#include "qelplatform/ModulePath.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace qelplatform {

std::string executablePath()
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}

std::string modulePath(const void* address)
{
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    // The loader's name may be relative or a symlink; if it cannot be resolved, it is returned as
    // it is.
    if (::realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}

// Keeps the closing separator: /opt/a/b.so gives /opt/a/, and a bare file name gives an empty
// string.
std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace qelplatform

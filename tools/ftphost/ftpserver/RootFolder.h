#pragma once

#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace ftpserver {

// The served folder, held open by descriptor. Every path is resolved by the kernel beneath it (openat2 with
// RESOLVE_BENEATH): a ".." that would climb above it, an absolute path and a symbolic link that points outside
// all fail with EXDEV, whatever the folder names are at the moment of the call. Results are descriptors or
// -errno.
class RootFolder {
public:
    // Opens the folder; null with errno set when it is no folder.
    static std::unique_ptr<RootFolder> open(const std::string& path);
    ~RootFolder();
    RootFolder(const RootFolder&) = delete;
    RootFolder& operator=(const RootFolder&) = delete;

    // A client path (VirtualPath.h) opened with `flags`.
    int openBeneath(const std::string& virtualPath, int flags, mode_t mode = 0) const;
    // The folder holding the last component, as an O_PATH descriptor for the *at calls, and that component;
    // -EINVAL for the root itself, which has no name to act on.
    int openParent(const std::string& virtualPath, std::string& name) const;
    // lstat of a client path (a link is described, not followed); 0 or -errno.
    int statBeneath(const std::string& virtualPath, struct stat& st) const;

private:
    explicit RootFolder(int fd) : m_fd(fd) {}
    int m_fd;
};

} // namespace ftpserver

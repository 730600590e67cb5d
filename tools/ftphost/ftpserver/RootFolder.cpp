/*
 * Turns client paths into descriptors or stat results, starting from one descriptor of the served
 * folder that closes with the object. Paths are made relative first, then openat2 resolves them; a
 * stat of an entry goes through its parent folder and its name.
 */
#include "RootFolder.h"

#include "VirtualPath.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ftpserver {

namespace {

int openat2Beneath(int dirFd, const std::string& relative, int flags, mode_t mode)
{
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd;
    // With RESOLVE_BENEATH the kernel can give EAGAIN when a rename races with a ".." step, so
    // that is retried like an interrupted call.
    do {
        fd = ::syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how);
    } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
    return fd < 0 ? -errno : static_cast<int>(fd);
}

} // namespace

std::unique_ptr<RootFolder> RootFolder::open(const std::string& path)
{
    int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<RootFolder>(new RootFolder(fd));
}

RootFolder::~RootFolder()
{
    ::close(m_fd);
}

int RootFolder::openBeneath(const std::string& virtualPath, int flags, mode_t mode) const
{
    return openat2Beneath(m_fd, relativeToRoot(virtualPath), flags, mode);
}

// The last component is not looked up, so it may be missing or a link; the caller must close the
// returned descriptor.
int RootFolder::openParent(const std::string& virtualPath, std::string& name) const
{
    if (virtualPath == "/")
        return -EINVAL;
    name = lastComponent(virtualPath);
    return openBeneath(parentOf(virtualPath), O_PATH | O_DIRECTORY);
}

int RootFolder::statBeneath(const std::string& virtualPath, struct stat& st) const
{
    if (virtualPath == "/")
        return ::fstat(m_fd, &st) == 0 ? 0 : -errno;
    std::string name;
    int parent = openParent(virtualPath, name);
    if (parent < 0)
        return parent;
    // The error is taken before close, which may overwrite errno.
    int rc = ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
    ::close(parent);
    return rc;
}

} // namespace ftpserver

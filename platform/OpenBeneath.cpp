/*
 * Opens a path relative to a folder descriptor and has the kernel refuse a resolution that would
 * leave that folder. Returns the new descriptor, or the errno value negated.
 */
#include "qelplatform/OpenBeneath.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qelplatform {

int openBeneath(int dirFd, const std::string& relative, int flags, mode_t mode)
{
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd;
    do {
        // openat2 gives EAGAIN when a rename or mount change raced with a .. step, so the same
        // call is repeated.
        fd = ::syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how);
    } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
    return fd < 0 ? -errno : static_cast<int>(fd);
}

} // namespace qelplatform

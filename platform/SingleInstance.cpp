/*
 * Decides which of several starting processes is the first, with two lock files per user: a guard
 * that lets one starter through at a time and a mark that the first process holds while its object
 * lives. acquire waits for the guard, then tries the mark without waiting. First and Failed drop
 * the guard. Second keeps it, so other starters go on waiting until releaseGuard, a later acquire
 * that drops it, or the destructor.
 */
#include "qelplatform/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelplatform {

namespace {

std::string runtimeFolder()
{
    // The runtime folder belongs to the user alone (mode 0700); anything else is not trusted with the locks.
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && dir[0] == '/') {
        struct stat st {};
        if (::stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
            return dir;
    }
    return "/tmp";
}

// Opens (creating it when missing) a lock file that belongs to this user; -1 with a reason otherwise.
int openLockFile(const std::string& path, std::string& error)
{
    // O_NOFOLLOW makes the open fail on a symlink at this path instead of following it.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        error = path + ": not a file of this user";
        ::close(fd);
        return -1;
    }
    return fd;
}

int lockRetrying(int fd, int operation)
{
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

SingleInstance::SingleInstance(std::string guardKey, std::string markKey)
    : m_guardKey(std::move(guardKey)), m_markKey(std::move(markKey))
{
}

// Closing drops the locks while the files stay in place. The kernel does the same for a crashed
// process, so a leftover file does not block the next start.
SingleInstance::~SingleInstance()
{
    releaseGuard();
    if (m_markFd >= 0)
        ::close(m_markFd);
}

std::string SingleInstance::lockPath(const std::string& key)
{
    return runtimeFolder() + "/" + key + "." + std::to_string(::getuid()) + ".lock";
}

SingleInstance::Role SingleInstance::acquire()
{
    // Answered from the mark already held. A second descriptor on the file would conflict with our
    // own flock and make this process look like another instance.
    if (m_markFd >= 0)
        return Role::First;
    // After Second the guard is still held, so a retry goes straight to the mark; locking the file
    // through a new descriptor would wait on ourselves.
    if (m_guardFd < 0) {
        m_guardFd = openLockFile(lockPath(m_guardKey), m_error);
        if (m_guardFd < 0)
            return Role::Failed;
        if (lockRetrying(m_guardFd, LOCK_EX) != 0) {
            m_error = lockPath(m_guardKey) + ": " + std::strerror(errno);
            releaseGuard();
            return Role::Failed;
        }
    }
    int mark = openLockFile(lockPath(m_markKey), m_error);
    if (mark < 0) {
        releaseGuard();
        return Role::Failed;
    }
    if (lockRetrying(mark, LOCK_EX | LOCK_NB) != 0) {
        // Kept because close may change errno.
        const int err = errno;
        ::close(mark);
        if (err == EWOULDBLOCK)
            return Role::Second;
        m_error = lockPath(m_markKey) + ": " + std::strerror(err);
        releaseGuard();
        return Role::Failed;
    }
    m_markFd = mark;
    releaseGuard();
    return Role::First;
}

void SingleInstance::releaseGuard()
{
    if (m_guardFd >= 0) {
        ::close(m_guardFd); // closing the last descriptor drops the lock
        m_guardFd = -1;
    }
}

} // namespace qelplatform

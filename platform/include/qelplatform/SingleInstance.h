#pragma once

#include <qel/Export.h>

#include <string>

namespace qelplatform {

// One running instance of a program per user, in place of a named semaphore (the guard) and a named one-byte
// shared memory (the mark). Both are flock locks on files of the user's runtime folder ($XDG_RUNTIME_DIR, else
// /tmp), named "<key>.<uid>.lock". The kernel drops a lock with its process, so an instance that crashed or was
// killed never keeps a later start out (a System V block would survive it).
//
// acquire() takes the guard, waiting while another start holds it, then tries the mark without waiting:
//  - First: this process now holds the mark for as long as the object lives; the guard is let go.
//  - Second: another instance holds the mark; this process keeps the guard until releaseGuard() (or the
//    object goes), so that a third start waits meanwhile, as it would on the semaphore.
//  - Failed: the lock files cannot be opened (for example a file of that name belongs to another user); the
//    caller decides, errorText() says why.
class QEL_EXPORT SingleInstance {
public:
    enum class Role { First, Second, Failed };

    SingleInstance(std::string guardKey, std::string markKey);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role acquire();
    void releaseGuard();
    const std::string& errorText() const { return m_error; }

    // Path of the lock file for a key.
    static std::string lockPath(const std::string& key);

private:
    std::string m_guardKey;
    std::string m_markKey;
    int m_guardFd = -1;
    int m_markFd = -1;
    std::string m_error;
};

} // namespace qelplatform

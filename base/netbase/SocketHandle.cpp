/*
 * Performs the system calls on one socket descriptor under the locks of SocketHandle. Users hold
 * m_use shared for the whole call, so the descriptor they loaded stays open until they return.
 * close() takes it exclusively.
 */
#include "SockBase.h"

#include "NetEngine.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace QelBase {

bool SocketHandle::close()
{
    const int fd = m_fd.load();
    if (fd < 0)
        return false;
    ::shutdown(fd, SHUT_RDWR);
    // Taken after the shutdown above: a blocked send holds this lock shared and would otherwise
    // keep the close waiting.
    std::unique_lock<std::shared_mutex> lock(m_use);
    m_fd.store(-1);
    ::close(fd);
    return true;
}

int SocketHandle::receiveSome(char* buffer, int size)
{
    std::shared_lock<std::shared_mutex> use(m_use);
    const int fd = m_fd.load();
    if (fd < 0)
        return 0;
    // MSG_DONTWAIT keeps the task thread from blocking even on a blocking socket.
    const ssize_t n = ::recv(fd, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
    if (n > 0)
        return static_cast<int>(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == EINPROGRESS))
        return 0;
    // Covers a recv of 0 as well, which is how a stream peer's orderly close appears.
    return -1;
}

int SocketHandle::sendAll(const char* data, int len)
{
    std::shared_lock<std::shared_mutex> use(m_use);
    const int fd = m_fd.load();
    if (fd < 0)
        return -1;
    // Keeps buffers from different threads from mixing, as one buffer may take several send calls.
    std::lock_guard<std::mutex> sending(m_sendMutex);
    return SendAll(fd, data, len) == len ? len : -3;
}

int SocketHandle::unreadBytes()
{
    std::shared_lock<std::shared_mutex> use(m_use);
    const int fd = m_fd.load();
    int unread = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &unread) != 0)
        return 0;
    return unread;
}

void SocketHandle::shutdown(int how)
{
    std::shared_lock<std::shared_mutex> use(m_use);
    const int fd = m_fd.load();
    if (fd >= 0)
        ::shutdown(fd, how);
}

} // namespace QelBase

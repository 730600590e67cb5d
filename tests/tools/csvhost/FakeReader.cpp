/*
 * Plays the reader's end of a TCP connection for the tests and runs shell commands for them. The
 * constructor makes the socket, binds it if a source is given and connects it; a failure on the
 * way leaves the descriptor at -1, which connected() reports. Sending blocks until the kernel has
 * taken the bytes, and allTaken() then tells whether the other side has acknowledged them.
 */
#include "FakeReader.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace csvtest {

namespace {

sockaddr_in address(const std::string& ip, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    return a;
}

// A socket belongs to the namespace it was made in: make it on a thread that entered the named one.
int socketIn(const std::string& netns)
{
    if (netns.empty())
        return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int fd = -1;
    std::thread maker([&] {
        const int ns = ::open(("/run/netns/" + netns).c_str(), O_RDONLY | O_CLOEXEC);
        // setns() moves just the calling thread, so the test's own thread stays in its namespace.
        // A failure leaves the descriptor at -1.
        if (ns >= 0 && ::setns(ns, CLONE_NEWNET) == 0)
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (ns >= 0)
            ::close(ns);
    });
    maker.join();
    return fd;
}

} // namespace

FakeReader::FakeReader(const std::string& server, const std::string& source, int port, const std::string& netns)
{
    m_fd = socketIn(netns);
    if (m_fd < 0)
        return;
    if (!source.empty()) {
        // Port 0 lets the kernel choose a free source port.
        const sockaddr_in from = address(source, 0);
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
            close();
            return;
        }
    }
    const sockaddr_in to = address(server, port);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        close();
        return;
    }
    // Without this the kernel could hold small pieces back and join them into one segment.
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

FakeReader::~FakeReader()
{
    close();
}

void FakeReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void FakeReader::shutdown()
{
    // The descriptor stays open for close(): another thread may still be using its number.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

bool FakeReader::send(const std::string& bytes)
{
    size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end
        // the test program. A call may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return m_fd >= 0;
}

bool FakeReader::sendInPieces(const std::string& bytes, std::mt19937& random)
{
    std::uniform_int_distribution<size_t> length(1, 64);
    for (size_t at = 0; at < bytes.size();) {
        const size_t n = std::min(length(random), bytes.size() - at);
        if (!send(bytes.substr(at, n)))
            return false;
        at += n;
    }
    return true;
}

bool FakeReader::allTaken() const
{
    // SIOCOUTQ gives the number of bytes sent but not yet acknowledged.
    int unacknowledged = 0;
    return m_fd >= 0 && ::ioctl(m_fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
}

bool FakeReader::closedByCollector(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (m_fd >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{m_fd, POLLIN, 0};
        // Time that has run out becomes a timeout of 0, so a limit of 0 still looks once.
        if (::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) {
            if (left.count() <= 0)
                return false;
            continue;
        }
        char buffer[256];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        // Data that arrives is read and dropped; end of stream or a real error counts as closed.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
    return true;
}

bool run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

} // namespace csvtest

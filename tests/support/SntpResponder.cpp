/*
 * Answers SNTP client requests over UDP from a settable clock, on one background thread. The
 * constructor binds the socket and starts loop(), which polls it together with a wake pipe; the
 * destructor writes to that pipe, joins the thread and then closes the descriptors. The clock and
 * the request count are shared with callers under m_mutex.
 */
#include "qeltest/SntpResponder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace qeltest {

namespace {

constexpr uint64_t kNtpEpochOffset = 2208988800ull; // seconds from 1900 to 1970

// Writes eight big-endian bytes at p: 32 bits of seconds since 1900, then a 32-bit binary
// fraction. For 1500 ms the seconds are 2208988801 and the fraction is (500 << 32) / 1000 =
// 0x80000000.
void putNtp(uint8_t* p, int64_t ms)
{
    const uint64_t seconds = static_cast<uint64_t>(ms / 1000) + kNtpEpochOffset;
    const uint64_t fraction = (static_cast<uint64_t>(ms % 1000) << 32) / 1000;
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(seconds >> (24 - 8 * i));
        p[4 + i] = static_cast<uint8_t>(fraction >> (24 - 8 * i));
    }
}

} // namespace

SntpResponder::SntpResponder(const std::string& ip, int port, int64_t timeMs)
{
    setTime(timeMs);
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (m_fd >= 0)
            close(m_fd);
        // Keeps the destructor from closing the same descriptor number a second time.
        m_fd = -1;
        return;
    }
    m_thread = std::thread([this] { loop(); });
}

SntpResponder::~SntpResponder()
{
    if (m_thread.joinable()) {
        (void)!write(m_wake[1], "s", 1);
        m_thread.join();
    }
    for (int fd : {m_fd, m_wake[0], m_wake[1]}) {
        if (fd >= 0)
            close(fd);
    }
}

void SntpResponder::setTime(int64_t timeMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both values change under one lock, since nowMs() adds the steady time elapsed since m_base
    // to m_baseMs. The served time thus runs on from timeMs, unaffected by changes to the system
    // clock.
    m_baseMs = timeMs;
    m_base = std::chrono::steady_clock::now();
}

int64_t SntpResponder::nowMs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_baseMs +
           std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_base).count();
}

int SntpResponder::requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool SntpResponder::waitForRequests(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, timeout, [&] { return m_requests >= count; });
}

void SntpResponder::loop()
{
    for (;;) {
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents)
            return;
        uint8_t request[68];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(m_fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 48 || (request[0] & 0x7) != 3)
            continue; // client requests only
        const int64_t now = nowMs();
        uint8_t reply[48] = {};
        // A version 4 client sends 0x23 in its low six bits; the mask keeps 0x20 and mode 4 makes
        // it 0x24.
        reply[0] = static_cast<uint8_t>((request[0] & 0x38) | 4); // no leap warning, the client's version, server
        reply[1] = 1;                                             // stratum 1
        reply[2] = request[2];
        reply[3] = 0xEC; // about a microsecond
        std::memcpy(reply + 12, "GPS", 3);
        putNtp(reply + 16, now);
        // The client's transmit timestamp returns as the originate timestamp, by which a client
        // matches the reply to its request.
        std::memcpy(reply + 24, request + 40, 8);
        putNtp(reply + 32, now);
        putNtp(reply + 40, now);
        sendto(m_fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), len);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted after sendto, so when waitForRequests() succeeds the replies it counted have
        // already been through the send call.
        ++m_requests;
        m_cv.notify_all();
    }
}

} // namespace qeltest

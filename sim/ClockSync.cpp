/*
 * Keeps the reader's clock in step with one SNTP server, using a non-blocking UDP socket and a
 * single timer. The timer runs ask, which sends a request and at once schedules the next attempt;
 * when the socket becomes readable, answer checks the datagram, sets the clock and replaces that
 * attempt with the regular check. Changes of server, address or activity restart the cycle through
 * schedule. m_sent ties the two halves together: it identifies the request in flight and is zero
 * when there is none.
 */
#include "ClockSync.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace vykreadersim {

namespace {

constexpr uint64_t kNtpEpochOffset = 2208988800ull; // seconds from 1900 to 1970
constexpr uint32_t kAnswerWaitMs = 1000;            // reader milliseconds before a request counts as lost
constexpr uint32_t kLastRetryMs = 60000;

uint64_t get64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

} // namespace

// Whole seconds fill the upper 32 bits and the fraction the lower: 1500 ms gives 2208988801
// seconds and the fraction 0x80000000, one half.
uint64_t ntpTime(int64_t ms)
{
    const uint64_t seconds = static_cast<uint64_t>(ms / 1000) + kNtpEpochOffset;
    const uint64_t fraction = (static_cast<uint64_t>(ms % 1000) << 32) / 1000;
    return seconds << 32 | fraction;
}

std::vector<uint8_t> sntpRequest(uint64_t transmit)
{
    std::vector<uint8_t> r(48, 0);
    r[0] = 0x23; // no leap warning, version 4, client
    for (int i = 0; i < 8; ++i)
        r[40 + i] = static_cast<uint8_t>(transmit >> (56 - 8 * i));
    return r;
}

std::optional<int64_t> sntpAnswer(const uint8_t* data, std::size_t length, uint64_t transmit)
{
    // Has to come before the get64 reads at offsets 24 and 40, the second of which ends at byte
    // 47.
    if (length < 48)
        return std::nullopt;
    const unsigned leap = data[0] >> 6, mode = data[0] & 0x7, stratum = data[1];
    if (mode != 4 || leap == 3 || stratum == 0 || stratum > 15)
        return std::nullopt; // not a server's answer, or one not synchronised (a kiss-o'-death included)
    if (get64(data + 24) != transmit)
        return std::nullopt; // not the answer to our request
    const uint64_t t = get64(data + 40);
    const uint64_t seconds = t >> 32;
    if (t == 0 || seconds < kNtpEpochOffset)
        return std::nullopt;
    const uint64_t ms = ((t & 0xFFFFFFFFull) * 1000) >> 32;
    return static_cast<int64_t>((seconds - kNtpEpochOffset) * 1000 + ms);
}

ClockSync::ClockSync(ReaderService& service, uint16_t port, Hooks hooks)
    : m_service(service), m_port(port), m_hooks(std::move(hooks))
{
}

ClockSync::~ClockSync()
{
    shutdown();
}

void ClockSync::shutdown()
{
    if (m_timer)
        m_service.cancel(m_timer);
    m_timer = 0;
    closeSocket();
}

void ClockSync::closeSocket()
{
    // The watch goes before the descriptor is closed, so the service is not left watching a closed
    // or reused number. Clearing m_sent below abandons the request in flight.
    if (m_watch)
        m_service.unwatch(m_watch);
    m_watch = 0;
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_sent = 0;
}

void ClockSync::configure(uint32_t server, uint32_t periodHours)
{
    periodHours = std::max<uint32_t>(1, periodHours);
    if (server == m_server && periodHours == m_periodHours)
        return;
    m_server = server;
    m_periodHours = periodHours;
    m_retryMs = 0;
    schedule(0);
}

void ClockSync::setAddress(uint32_t ip)
{
    if (ip == m_ip)
        return;
    m_ip = ip;
    closeSocket();
    if (m_server != 0)
        schedule(0);
}

void ClockSync::setActive(bool active)
{
    m_active = active;
    if (!active) {
        shutdown();
        return;
    }
    m_retryMs = 0;
    schedule(0);
}

void ClockSync::schedule(uint32_t readerMs)
{
    if (m_timer)
        m_service.cancel(m_timer);
    m_timer = 0;
    if (m_server == 0 || !m_active)
        return;
    m_timer = m_service.afterReal(m_service.scaled(readerMs), [this] {
        // The timer has fired, so its id is dropped before ask calls schedule, which would
        // otherwise cancel a spent timer.
        m_timer = 0;
        ask();
    });
}

void ClockSync::ask()
{
    // Nothing is rescheduled here; a later setAddress, configure or setActive starts the cycle
    // again.
    if (m_server == 0 || !m_active || m_ip == 0)
        return;
    if (m_fd < 0) {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(m_ip);
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            closeSocket();
            schedule(kAnswerWaitMs);
            return;
        }
        m_watch = m_service.watch(m_fd, POLLIN, [this](short) { answer(); });
    }
    m_sentAt = m_hooks.now();
    m_sent = ntpTime(m_sentAt);
    const auto request = sntpRequest(m_sent);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(m_server);
    to.sin_port = htons(m_port);
    sendto(m_fd, request.data(), request.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // Unanswered: asked again, less often each time.
    m_retryMs = m_retryMs == 0 ? kAnswerWaitMs : std::min(kLastRetryMs, m_retryMs * 2);
    // The waits run 1000, 2000, 4000 and so on to 32000, then stay at 60000 reader milliseconds
    // until an answer resets them.
    schedule(m_retryMs);
}

void ClockSync::answer()
{
    uint8_t buf[512];
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(m_fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
            return;
        if (m_sent == 0 || ntohl(from.sin_addr.s_addr) != m_server || ntohs(from.sin_port) != m_port)
            continue; // only the server asked, only while a request is out
        const auto serverMs = sntpAnswer(buf, static_cast<size_t>(n), m_sent);
        if (!serverMs)
            continue;
        // The answer left the server half a round trip ago.
        const int64_t roundTrip = std::max<int64_t>(0, m_hooks.now() - m_sentAt);
        // A request sent at 10000 and answered at 10040 adds 20 ms to the server's time. The lower
        // bound of 0 covers a reader clock set back in between.
        m_hooks.set(*serverMs + roundTrip / 2);
        // Cleared so that a duplicate of this answer, read in a later pass of the loop, is
        // skipped.
        m_sent = 0;
        m_retryMs = 0;
        ++m_syncs;
        schedule(m_periodHours * 3600u * 1000u);
    }
}

} // namespace vykreadersim

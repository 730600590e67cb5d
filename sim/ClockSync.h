#pragma once

#include "ReaderService.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vykreadersim {

// SNTP (RFC 4330) as a client uses it: a request that carries the client's transmit time, and the checks of an
// answer (a server's, to that request, synchronised) before its time is taken.
std::vector<uint8_t> sntpRequest(uint64_t transmit);
// The server's transmit time in ms since 1970, or none when the datagram is not an answer to `transmit`.
std::optional<int64_t> sntpAnswer(const uint8_t* data, std::size_t length, uint64_t transmit);
uint64_t ntpTime(int64_t ms); // 64-bit NTP timestamp of a time in ms since 1970

// The reader's NTP client: with NTPServer set it asks that server at once, again after every NTPCheckPeriod hours
// (scaled by the time scale), and again with back-off while the server does not answer. An answer sets the reader's
// clock. Called with the reader's lock held; its socket is polled by the service thread.
class ClockSync {
public:
    struct Hooks {
        std::function<int64_t()> now;        // the reader's clock, ms since 1970
        std::function<void(int64_t ms)> set; // set the reader's clock
    };

    ClockSync(ReaderService& service, uint16_t port, Hooks hooks);
    ~ClockSync();
    ClockSync(const ClockSync&) = delete;
    ClockSync& operator=(const ClockSync&) = delete;

    // The server (host order, 0: none) and the check period; a change asks at once.
    void configure(uint32_t server, uint32_t periodHours);
    void setAddress(uint32_t ip); // the reader's address: the socket moves
    void setActive(bool active);  // a silent reader asks nothing; waking up, it asks at once
    void shutdown();
    uint64_t syncs() const { return m_syncs; }

private:
    void ask();
    void answer();
    void schedule(uint32_t readerMs);
    void closeSocket();

    ReaderService& m_service;
    uint16_t m_port;
    Hooks m_hooks;
    uint32_t m_ip = 0;
    uint32_t m_server = 0;
    uint32_t m_periodHours = 1;
    bool m_active = true;
    int m_fd = -1;
    uint64_t m_watch = 0;
    uint64_t m_timer = 0;
    uint64_t m_sent = 0; // transmit time of the request in flight (0: none)
    int64_t m_sentAt = 0;
    uint32_t m_retryMs = 0;
    uint64_t m_syncs = 0;
};

} // namespace vykreadersim

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace qeltest {

// A small SNTP server (RFC 4330) whose clock the test sets: it answers every client request with its time, the
// request's transmit time as the originate time, stratum 1.
class SntpResponder {
public:
    SntpResponder(const std::string& ip, int port, int64_t timeMs);
    ~SntpResponder();
    SntpResponder(const SntpResponder&) = delete;
    SntpResponder& operator=(const SntpResponder&) = delete;

    bool listening() const { return m_fd >= 0; }
    // Its clock reads `timeMs` (ms since 1970) now and runs on from there.
    void setTime(int64_t timeMs);
    int requests();
    bool waitForRequests(int count, std::chrono::milliseconds timeout);

private:
    void loop();
    int64_t nowMs();

    int m_fd = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int64_t m_baseMs = 0;
    std::chrono::steady_clock::time_point m_base;
    int m_requests = 0;
};

} // namespace qeltest

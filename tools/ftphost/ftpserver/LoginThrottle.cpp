/*
 * Decides when a password may be judged and how long the answer to a wrong one is held. Before
 * judging, an address in KnownReaders passes freely, while the others draw on one budget that
 * refills with time. After a wrong password, the address's own record and a decaying count over
 * all addresses each give a delay, and the longer one applies. Nothing here sleeps or reads the
 * clock: callers pass the time in and act on the results.
 */
#include "LoginThrottle.h"

#include "KnownReaders.h"
#include "ftpserver/FtpServer.h"

#include <algorithm>
#include <cmath>

namespace ftpserver {

LoginThrottle::LoginThrottle(const FtpServerConfig& config, const KnownReaders& readers)
    : m_tries(2.0 * config.passwordTriesPerSecond), m_config(config), m_readers(readers)
{
}

// Works out the refill on demand and stores nothing, so asking uses up no try. At 5 tries a second
// with none left, 0.5 s later gives 2.5, and from 2 s on the cap of 10 holds.
double LoginThrottle::triesLeft(Clock::time_point now) const
{
    const double elapsed = std::chrono::duration<double>(now - m_triesAt).count();
    return std::min(2.0 * m_config.passwordTriesPerSecond,
                    m_tries + std::max(0.0, elapsed) * m_config.passwordTriesPerSecond);
}

bool LoginThrottle::judgedAtOnce(uint32_t ip, Clock::time_point now) const
{
    return m_readers.known(ip, now);
}

bool LoginThrottle::takeTry(uint32_t ip, Clock::time_point now)
{
    if (judgedAtOnce(ip, now))
        return true;
    const double left = triesLeft(now);
    if (left < 1)
        return false;
    // Balance and time change together; with the old time kept, the same refill would count twice.
    m_tries = left - 1;
    m_triesAt = now;
    return true;
}

LoginThrottle::Clock::time_point LoginThrottle::nextTryAt(Clock::time_point now) const
{
    const double missing = 1 - triesLeft(now);
    if (missing <= 0)
        return now;
    return now + std::chrono::duration_cast<Clock::duration>(
                     std::chrono::duration<double>(missing / m_config.passwordTriesPerSecond));
}

bool LoginThrottle::lockedOut(uint32_t ip, Clock::time_point now) const
{
    const auto it = m_records.find(ip);
    return it != m_records.end() && now < it->second.lockedUntil;
}

LoginThrottle::Clock::duration LoginThrottle::failed(uint32_t ip, Clock::time_point now, bool& lockedNow)
{
    forgetOld(now);
    Record& record = m_records[ip];
    record.failures += 1;
    record.lastFailure = now;
    lockedNow = record.failures >= m_config.lockoutFailures;
    // The first failure gives the plain loginDelay, the third four times that; the cap of 20
    // bounds the shift before loginDelayMax cuts the result.
    const int doublings = std::min(record.failures - 1, 20);
    const Clock::duration delay =
        std::max(std::min<Clock::duration>(m_config.loginDelay * (1LL << doublings), m_config.loginDelayMax),
                 allAddressesDelay(now));
    if (lockedNow) {
        // The count starts again once the lock-out is over.
        record.failures = 0;
        record.lockedUntil = now + m_config.lockoutTime;
    }
    if (m_records.size() > kMaxAddresses) {
        const auto oldest = std::min_element(m_records.begin(), m_records.end(), [](const auto& a, const auto& b) {
            return a.second.lastFailure < b.second.lastFailure;
        });
        m_records.erase(oldest);
    }
    return delay;
}

LoginThrottle::Clock::duration LoginThrottle::allAddressesDelay(Clock::time_point now)
{
    // Until the failures of all addresses pass those of a few addresses locked out, nothing; then the delay
    // doubles with each doubling of them, up to the bound.
    const double elapsed = std::chrono::duration<double>(now - m_allAt).count();
    // Each call adds one failure, so it must run once per failure: a count of 8 halves to 4 after
    // 30 s and becomes 5.
    m_allFailures = m_allFailures * std::exp2(-elapsed / static_cast<double>(kAllHalfLife.count())) + 1;
    m_allAt = now;
    const double free = 2.0 * m_config.lockoutFailures;
    if (m_allFailures < free)
        return Clock::duration::zero();
    // With lockoutFailures at 5, free is 10: a count from 10 to below 20 gives loginDelay, and 20
    // doubles it.
    const int doublings = std::min(static_cast<int>(std::log2(m_allFailures / free)), 20);
    return std::min<Clock::duration>(m_config.loginDelay * (1LL << doublings), m_config.loginDelayMax);
}

void LoginThrottle::succeeded(uint32_t ip)
{
    m_records.erase(ip);
}

void LoginThrottle::forgetOld(Clock::time_point now)
{
    // Failures are remembered for one lock-out time after the last of them; a lock-out for as long as it runs.
    for (auto it = m_records.begin(); it != m_records.end();) {
        const Record& r = it->second;
        if (now >= r.lockedUntil && now - r.lastFailure >= m_config.lockoutTime)
            it = m_records.erase(it);
        else
            ++it;
    }
}

} // namespace ftpserver

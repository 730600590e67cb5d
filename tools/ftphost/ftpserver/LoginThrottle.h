#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>

namespace ftpserver {

struct FtpServerConfig;
class KnownReaders;

// Failed logins per client address, shared by the sessions of one server (all on the server's thread). It only
// says how long an answer is held and whether an address is locked out; the sessions hold their answers without
// blocking the thread, so a guessing address never slows any other. Failed logins from all addresses together
// hold every failed answer too, once there are far more of them than a few mistyped passwords make: a guesser on
// more addresses than are remembered here (each forgotten before it is locked out) is still held, and a reader,
// whose login succeeds, never is.
// Holding answers does not bound the guessing itself: a guesser that opens new connections instead of waiting
// for them learns as much from a password judged as from its answer. So the passwords of addresses no login came
// from of late share one budget of tries a second, however many addresses they come from; a password beyond it
// waits, unjudged, for a try. A reader's address is known after its first login and never waits again.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    LoginThrottle(const FtpServerConfig& config, const KnownReaders& readers);

    bool lockedOut(uint32_t ip, Clock::time_point now) const;
    // A password from an address a login came from of late is judged at once; the others wait for a try.
    bool judgedAtOnce(uint32_t ip, Clock::time_point now) const;
    // Whether a password from the address may be judged now: at once (above), or while the shared budget has a
    // try left, which this takes.
    bool takeTry(uint32_t ip, Clock::time_point now);
    // When the shared budget has a try again (`now` when it has one).
    Clock::time_point nextTryAt(Clock::time_point now) const;
    // Records a failed login; returns how long its answer is held. `lockedNow` is set when this failure locked
    // the address out.
    Clock::duration failed(uint32_t ip, Clock::time_point now, bool& lockedNow);
    void succeeded(uint32_t ip);

    // Addresses remembered at most; beyond it the one whose last failure is oldest is forgotten.
    static constexpr size_t kMaxAddresses = 4096;

private:
    // Failed logins of all addresses: a count that halves every kAllHalfLife.
    static constexpr std::chrono::seconds kAllHalfLife{30};
    double m_allFailures = 0;
    Clock::time_point m_allAt;
    Clock::duration allAddressesDelay(Clock::time_point now);

    struct Record {
        int failures = 0;
        Clock::time_point lastFailure;
        Clock::time_point lockedUntil;
    };
    void forgetOld(Clock::time_point now);

    // The shared budget: tries left (up to two seconds' worth), as of m_triesAt.
    double triesLeft(Clock::time_point now) const;
    double m_tries;
    Clock::time_point m_triesAt;

    const FtpServerConfig& m_config;
    const KnownReaders& m_readers;
    std::unordered_map<uint32_t, Record> m_records;
};

} // namespace ftpserver

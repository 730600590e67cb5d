#include "ftpserver/FtpServer.h"

#include "FtpSession.h"

#include <qelplatform/Adapters.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace ftpserver {

namespace {

// How often each address made connections of late that did not log in: a score that grows by one with each
// connection, loses that connection's share again when it logs in, and halves every ten seconds, so that a peer
// which reconnects as soon as it is closed stands out from one that connects now and then, and a reader that opens
// a connection for each upload is no churner. Its memory is bounded; under many addresses the ones heard from
// least go first.
class PeerArrivals {
public:
    void arrived(uint32_t ip, SteadyClock::time_point now)
    {
        Record& r = m_records[ip];
        r.score = decayed(r, now) + 1;
        r.at = now;
        if (m_records.size() > kMaxAddresses)
            forgetQuiet(now);
    }
    // A connection of the address that came at `connectedAt` has logged in.
    void loggedIn(uint32_t ip, SteadyClock::time_point connectedAt, SteadyClock::time_point now)
    {
        const auto it = m_records.find(ip);
        if (it == m_records.end())
            return;
        Record& r = it->second;
        r.score = std::max(0.0, decayed(r, now) - std::exp2(-seconds(now - connectedAt) / kHalfLifeSeconds));
        r.at = now;
    }
    // How often the address made connections of late that did not log in, besides the one it waits with: 0 when
    // none (a reader, whose earlier connections logged in), 1 when about one within the last ten seconds (one that
    // was pushed out or refused and came back), then one more for each doubling.
    int churn(uint32_t ip, SteadyClock::time_point now) const
    {
        const auto it = m_records.find(ip);
        const double others = it == m_records.end() ? 0 : decayed(it->second, now) - 1;
        return others < 0.5 ? 0 : 2 + static_cast<int>(std::floor(std::log2(others)));
    }

private:
    static constexpr size_t kMaxAddresses = 4096;
    static constexpr double kHalfLifeSeconds = 10;
    struct Record {
        double score = 0;
        SteadyClock::time_point at;
    };
    static double seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }
    static double decayed(const Record& r, SteadyClock::time_point now)
    {
        return r.score == 0 ? 0 : r.score * std::exp2(-seconds(now - r.at) / kHalfLifeSeconds);
    }
    void forgetQuiet(SteadyClock::time_point now)
    {
        for (auto it = m_records.begin(); it != m_records.end();)
            it = decayed(it->second, now) < 0.5 ? m_records.erase(it) : std::next(it);
        while (m_records.size() > kMaxAddresses) {
            const auto least = std::min_element(m_records.begin(), m_records.end(), [&](const auto& a, const auto& b) {
                return decayed(a.second, now) < decayed(b.second, now);
            });
            m_records.erase(least);
        }
    }
    std::unordered_map<uint32_t, Record> m_records;
};

} // namespace

class FtpServer::Impl {
public:
    ~Impl() { stop(); }

    int start(FtpServerConfig config);
    int stop();

    std::mutex mutex; // open and close may come from any thread
    FtpServerConfig config;
    int listener = -1;
    int wake = -1;
    uint16_t boundPort = 0;
    std::atomic<bool> stopRequested{false};
    std::thread thread;
    uint64_t nextId = 1;

private:
    void run();
    void acceptClients(SteadyClock::time_point now, std::vector<std::unique_ptr<FtpSession>>& sessions,
                       LoginThrottle& throttle, PeerArrivals& arrivals);
    // Null when a connection from the address may be served (making room when needed), else the refusal to send.
    const char* admit(uint32_t peerIp, std::vector<std::unique_ptr<FtpSession>>& sessions,
                      const LoginThrottle& throttle, const PeerArrivals& arrivals, SteadyClock::time_point now);
    void log(const std::string& text) const
    {
        if (config.log)
            config.log(text);
    }
};

int FtpServer::Impl::start(FtpServerConfig newConfig)
{
    if (thread.joinable())
        return FtpAlreadyOpen;
    uint32_t ip = 0;
    if (!qelplatform::parseIpv4(newConfig.ip.c_str(), ip) || newConfig.user.empty() || newConfig.password.empty() ||
        newConfig.root.empty() || newConfig.maxClients < 1 || newConfig.maxClientsPerPeer < 1 ||
        newConfig.maxLoginsPendingPerPeer < 1 || newConfig.transferBufferSize < 4096 ||
        newConfig.idleTimeout.count() <= 0 || newConfig.loginTimeout.count() <= 0 ||
        newConfig.loginStartTime.count() <= 0 || newConfig.promptLoginTime.count() <= 0 ||
        newConfig.closeGrace.count() < 0 || newConfig.loginDelay.count() < 0 ||
        newConfig.loginDelayMax < newConfig.loginDelay || newConfig.lockoutFailures < 1 ||
        newConfig.lockoutTime.count() < 0)
        return FtpInvalidArgument;
    config = std::move(newConfig);

    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return FtpBindFailed;
    // A reopen right after a close must not wait for the old connections' TIME_WAIT.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ip;
    address.sin_port = htons(config.port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        log("cannot bind " + config.ip + ":" + std::to_string(config.port) + ": " + std::strerror(errno));
        ::close(fd);
        return FtpBindFailed;
    }
    socklen_t length = sizeof address;
    if (::listen(fd, 64) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return FtpListenFailed;
    }
    wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) {
        ::close(fd);
        return FtpThreadFailed;
    }
    listener = fd;
    boundPort = ntohs(address.sin_port);
    stopRequested = false;
    try {
        thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        ::close(listener);
        ::close(wake);
        listener = wake = -1;
        boundPort = 0;
        return FtpThreadFailed;
    }
    log("serving " + config.root + " on " + config.ip + ":" + std::to_string(boundPort));
    return FtpOk;
}

int FtpServer::Impl::stop()
{
    if (!thread.joinable())
        return 1;
    stopRequested = true;
    uint64_t one = 1;
    (void)!::write(wake, &one, sizeof one);
    thread.join();
    ::close(wake);
    wake = -1;
    boundPort = 0;
    log("closed");
    return 0;
}

void FtpServer::Impl::acceptClients(SteadyClock::time_point now, std::vector<std::unique_ptr<FtpSession>>& sessions,
                                    LoginThrottle& throttle, PeerArrivals& arrivals)
{
    // A round admits at most as many newcomers as there are places, then the sessions are served again: peers that
    // reconnect as soon as they are given way refill the queue as fast as a slower server empties it, and taking
    // all would keep the thread here while a reader's login waits unread (and turns idle).
    for (int accepted = 0; accepted < config.maxClients; ++accepted) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const uint32_t peerIp = peer.sin_addr.s_addr;
        arrivals.arrived(peerIp, now); // refused ones too: knocking again and again is churning
        const char* refusal = admit(peerIp, sessions, throttle, arrivals, now);
        if (refusal) {
            (void)!::send(fd, refusal, std::strlen(refusal), MSG_NOSIGNAL);
            ::close(fd);
            continue;
        }
        sockaddr_in local{};
        length = sizeof local;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
        sessions.push_back(
            std::make_unique<FtpSession>(fd, peerIp, local.sin_addr.s_addr, config, throttle, nextId++, now));
    }
}

const char* FtpServer::Impl::admit(uint32_t peerIp, std::vector<std::unique_ptr<FtpSession>>& sessions,
                                   const LoginThrottle& throttle, const PeerArrivals& arrivals,
                                   SteadyClock::time_point now)
{
    // A locked-out address is not logged per connection: its lock-out was logged when it began.
    if (throttle.lockedOut(peerIp, now))
        return "421 Too many failed logins from this address, try again later.\r\n";
    int open = 0, fromPeer = 0, pendingFromPeer = 0;
    std::map<uint32_t, int> pendingByPeer;
    for (const auto& s : sessions) {
        if (s->finished())
            continue;
        ++open;
        fromPeer += s->peerIp() == peerIp;
        if (!s->loggedIn()) {
            pendingFromPeer += s->peerIp() == peerIp;
            ++pendingByPeer[s->peerIp()];
        }
    }
    const std::string from = qelplatform::ipToString(peerIp);
    if (fromPeer >= config.maxClientsPerPeer || pendingFromPeer >= config.maxLoginsPendingPerPeer) {
        log("connection from " + from + " refused: too many connections from that address");
        return "421 Too many connections from your address, try again later.\r\n";
    }
    if (open < config.maxClients)
        return nullptr;
    // Every place is taken: a connection that has not logged in gives way (the order is the configuration's).
    // Connections held idly go first. Then the address matters before the connection: the one holding most
    // waiting places (the newcomer's counted), then the one that reconnects most often, so that many addresses
    // that each hold one place and reconnect as soon as they are closed push out one another (whether or not they
    // start a login), not the reader that connects once and pauses between its commands. A prompt login goes after
    // a new connection of an address that ranks the same.
    struct Candidate {
        FtpSession* session = nullptr;
        bool idle = false;
        int pending = 0;
        int churn = 0;
        bool loggingIn = false;
    };
    const auto addressBefore = [](const Candidate& a, const Candidate& b) {
        return std::make_pair(a.pending, a.churn) > std::make_pair(b.pending, b.churn);
    };
    const auto givesWayBefore = [&](const Candidate& a, const Candidate& b) {
        if (a.idle != b.idle)
            return a.idle;
        if (addressBefore(a, b) || addressBefore(b, a))
            return addressBefore(a, b);
        if (a.loggingIn != b.loggingIn)
            return b.loggingIn;
        return a.session->connectedAt() < b.session->connectedAt();
    };
    const Candidate newcomer{nullptr, false, ++pendingByPeer[peerIp], arrivals.churn(peerIp, now), false};
    Candidate victim;
    for (const auto& s : sessions) {
        if (s->finished() || s->loggedIn())
            continue;
        const bool loggingIn = s->loggingInPromptly(now);
        const Candidate c{s.get(), !loggingIn && now - s->connectedAt() >= config.loginStartTime,
                          pendingByPeer[s->peerIp()], arrivals.churn(s->peerIp(), now), loggingIn};
        if (!victim.session || givesWayBefore(c, victim))
            victim = c;
    }
    if (!victim.session) {
        log("connection from " + from + " refused: too many connections");
        return "421 Too many connections, try again later.\r\n";
    }
    // A newcomer whose address ranks before every waiting connection's is the one that gives way: the connection
    // of an address that churns must not push out a reader's.
    if (!victim.idle && addressBefore(newcomer, victim)) {
        log("connection from " + from +
            " refused: too many connections, and that address holds or makes more of "
            "those waiting for their login than the others");
        return "421 Too many connections, try again later.\r\n";
    }
    log("connection " + std::to_string(victim.session->id()) + " from " +
        qelplatform::ipToString(victim.session->peerIp()) + " gives its place to one from " + from +
        ": it has not logged in");
    victim.session->abort("421 Too many connections waiting for their login, closing this one.");
    return nullptr;
}

void FtpServer::Impl::run()
{
    LoginThrottle throttle(config);
    PeerArrivals arrivals;
    std::vector<std::unique_ptr<FtpSession>> sessions;
    std::vector<pollfd> fds;
    bool stopping = false;
    SteadyClock::time_point graceEnd{};
    while (true) {
        auto now = SteadyClock::now();
        if (stopRequested && !stopping) {
            stopping = true;
            graceEnd = now + config.closeGrace;
            ::close(listener);
            listener = -1;
            for (auto& session : sessions)
                session->beginShutdown();
        }
        sessions.erase(std::remove_if(sessions.begin(), sessions.end(), [](const auto& s) { return s->finished(); }),
                       sessions.end());
        if (stopping && (sessions.empty() || now >= graceEnd)) {
            for (auto& session : sessions)
                session->abort("421 The server is closing.");
            break;
        }

        // A login (in a turn, or once a held answer is handed over) takes its connection out of the address's churn.
        const auto noteLogin = [&arrivals](const FtpSession& session, bool wasLoggedIn, SteadyClock::time_point at) {
            if (!wasLoggedIn && session.loggedIn())
                arrivals.loggedIn(session.peerIp(), session.connectedAt(), at);
        };
        auto next = stopping ? graceEnd : SteadyClock::time_point::max();
        for (auto& session : sessions) {
            const bool wasLoggedIn = session->loggedIn();
            next = std::min(next, session->tick(now));
            noteLogin(*session, wasLoggedIn, now);
        }
        fds.clear();
        fds.push_back({wake, POLLIN, 0});
        if (listener >= 0)
            fds.push_back({listener, POLLIN, 0});
        for (auto& session : sessions)
            session->addPollFds(fds);
        int timeout = -1;
        if (next != SteadyClock::time_point::max()) {
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
            timeout = static_cast<int>(std::clamp<long long>(wait, 0, 60000));
        }
        int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready < 0 && errno != EINTR) {
            log(std::string("poll failed: ") + std::strerror(errno));
            break;
        }
        now = SteadyClock::now();
        if (ready <= 0)
            continue;
        if (fds[0].revents) {
            uint64_t count;
            (void)!::read(wake, &count, sizeof count);
        }
        const size_t sessionCount = sessions.size();
        for (size_t i = 0; i < sessionCount; ++i) {
            const bool wasLoggedIn = sessions[i]->loggedIn();
            sessions[i]->handle(fds, now);
            noteLogin(*sessions[i], wasLoggedIn, now);
        }
        if (listener >= 0 && fds[1].revents)
            acceptClients(now, sessions, throttle, arrivals);
    }
    sessions.clear();
    if (listener >= 0) {
        ::close(listener);
        listener = -1;
    }
}

FtpServer::FtpServer() : m_impl(std::make_unique<Impl>())
{
}

FtpServer::~FtpServer() = default;

int FtpServer::open(FtpServerConfig config)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->start(std::move(config));
}

int FtpServer::close()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->stop();
}

bool FtpServer::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->thread.joinable();
}

uint16_t FtpServer::port() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->boundPort;
}

} // namespace ftpserver

#include "ftpserver/FtpServer.h"

#include "FtpSession.h"
#include "KnownReaders.h"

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
#include <set>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace ftpserver {

namespace {

// How often each address made connections of late that did not log in: a score that grows by one with each
// connection, loses that connection's share again when it logs in, and halves every ten seconds, so that a peer
// which reconnects as soon as it is closed stands out from one that connects now and then, and a reader that opens
// a connection for each upload is no churner. Refused ones count too, knocking again and again being churning, but
// only while the address had a connection let in a moment before: a churner is let in now and then among the
// others that churn. An address refused for longer has a past rather than a present (a port check, a try that
// ended mid-login, a connection pushed out by a crowd, a churner gone quiet), and all that would tell a reader
// there from a crowd of newcomers is its login, which a refused connection cannot show: its retries no longer count
// and its score fades fast (halving every quarter second), so that it is let in within seconds however long its
// past, a churner among the churners' scores, a reader among newcomers. Its memory is bounded; under many
// addresses the ones heard from least go first, so that what it forgets is what matters least (a reader is told
// apart by its logins, which KnownReaders keeps).
class PeerArrivals {
public:
    explicit PeerArrivals(size_t capacity) : m_capacity(capacity) {}

    // A connection of the address has been let in; true when the address knocked again and again while it was
    // refused before (a churner back from its refusals, its score faded to where a reader's first connection
    // stands: only this tells them apart). A reader comes back once a frame.
    bool letIn(uint32_t ip, SteadyClock::time_point now)
    {
        Record& r = m_records[ip];
        const bool knocked = r.refusals >= kKnocks;
        r.score = decayed(r, now) + 1;
        r.at = r.letInAt = now;
        r.refused = false;
        r.refusals = 0;
        if (m_records.size() > m_capacity)
            forgetQuiet(now);
        return knocked;
    }
    // A connection of the address has been refused. An address never let in is remembered too, with nothing to
    // its score: it is no longer new (remembers()).
    void refused(uint32_t ip, SteadyClock::time_point now)
    {
        Record& r = m_records[ip];
        r.refusals = std::min(r.refusals + 1, kKnocks);
        if (!r.refused) {
            r.refused = true;
            r.fadesFrom = r.letInAt + kCountedRefusals;
        }
        if (now < r.fadesFrom) {
            r.score = decayed(r, now) + 1;
            r.at = now;
        }
        if (m_records.size() > m_capacity)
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
    // How often the address made connections of late that did not log in, besides the one it waits with (or, for
    // a newcomer, before it): 0 when none (a reader, whose earlier connections logged in), 1 when about one within
    // the last ten seconds (one that was pushed out or refused and came back), then one more for each doubling.
    int churn(uint32_t ip, SteadyClock::time_point now) const { return level(score(ip, now) - 1); }
    bool remembers(uint32_t ip) const { return m_records.count(ip) > 0; }
    int newcomerChurn(uint32_t ip, SteadyClock::time_point now) const { return level(score(ip, now)); }

private:
    static constexpr double kHalfLifeSeconds = 10;
    static constexpr double kFadingHalfLifeSeconds = 0.25;
    static constexpr std::chrono::seconds kCountedRefusals{2}; // after the address's last connection let in
    static constexpr int kKnocks = 1;                          // refusals since its last connection let in
    struct Record {
        int refusals = 0; // since the last connection let in, up to kKnocks
        double score = 0;
        SteadyClock::time_point at; // of the score
        SteadyClock::time_point letInAt;
        bool refused = false; // since the last connection let in
        SteadyClock::time_point fadesFrom;
    };
    static double seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }
    static int level(double others) { return others < 0.5 ? 0 : 2 + static_cast<int>(std::floor(std::log2(others))); }
    double score(uint32_t ip, SteadyClock::time_point now) const
    {
        const auto it = m_records.find(ip);
        return it == m_records.end() ? 0 : decayed(it->second, now);
    }
    static double decayed(const Record& r, SteadyClock::time_point now)
    {
        if (r.score == 0)
            return 0;
        const double fading =
            r.refused && now > r.fadesFrom ? seconds(now - std::max(r.at, r.fadesFrom)) / kFadingHalfLifeSeconds : 0;
        return r.score * std::exp2(-seconds(now - r.at) / kHalfLifeSeconds - fading);
    }
    // Makes room for an eighth of the table at once, so that a stream of new addresses costs one pass over the
    // table per many arrivals, not one per arrival.
    void forgetQuiet(SteadyClock::time_point now)
    {
        for (auto it = m_records.begin(); it != m_records.end();)
            it = decayed(it->second, now) < 0.5 ? m_records.erase(it) : std::next(it);
        const size_t keep = m_capacity - m_capacity / 8;
        if (m_records.size() <= keep)
            return;
        std::vector<std::pair<double, uint32_t>> scores;
        scores.reserve(m_records.size());
        for (const auto& [ip, record] : m_records)
            scores.emplace_back(decayed(record, now), ip);
        const auto cut = scores.end() - static_cast<std::ptrdiff_t>(keep);
        std::nth_element(scores.begin(), cut, scores.end());
        for (auto it = scores.begin(); it != cut; ++it)
            m_records.erase(it->second);
    }
    const size_t m_capacity;
    std::unordered_map<uint32_t, Record> m_records;
};

// What the server knows of its peers' addresses, for the order in which connections give way.
struct PeerMemory {
    explicit PeerMemory(size_t arrivalCapacity) : arrivals(arrivalCapacity) {}
    PeerArrivals arrivals;
    KnownReaders readers;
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
                       LoginThrottle& throttle, PeerMemory& peers);
    // Null when a connection from the address may be served (making room when needed), else the refusal to send.
    const char* admit(uint32_t peerIp, std::vector<std::unique_ptr<FtpSession>>& sessions,
                      const LoginThrottle& throttle, PeerMemory& peers, SteadyClock::time_point now);
    // Serves at once what the address's connections have waiting (a close above all), as a poll turn would.
    void serveAddress(uint32_t peerIp, std::vector<std::unique_ptr<FtpSession>>& sessions, PeerMemory& peers,
                      SteadyClock::time_point now);
    int listenBacklog() const;
    // The passwords waiting for a try, in the order they get one.
    static std::vector<FtpSession*> tryOrder(const std::vector<std::unique_ptr<FtpSession>>& sessions,
                                             const PeerMemory& peers, SteadyClock::time_point now);
    // Judges the passwords waiting for a try while there are tries; returns when to look again.
    static SteadyClock::time_point giveTries(std::vector<std::unique_ptr<FtpSession>>& sessions,
                                             LoginThrottle& throttle, PeerMemory& peers, SteadyClock::time_point now);
    static void noteLogin(PeerMemory& peers, const FtpSession& session, bool wasLoggedIn, SteadyClock::time_point at);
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
        newConfig.maxLoginsPendingPerPeer < 1 || newConfig.rememberedPeers < 8 || newConfig.transferBufferSize < 4096 ||
        newConfig.idleTimeout.count() <= 0 || newConfig.loginTimeout.count() <= 0 ||
        newConfig.loginStartTime.count() <= 0 || newConfig.promptLoginTime.count() <= 0 ||
        newConfig.closeGrace.count() < 0 || newConfig.loginDelay.count() < 0 ||
        newConfig.loginDelayMax < newConfig.loginDelay || newConfig.lockoutFailures < 1 ||
        newConfig.passwordTriesPerSecond < 1 || newConfig.lockoutTime.count() < 0)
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
    if (::listen(fd, listenBacklog()) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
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

int FtpServer::Impl::listenBacklog() const
{
    // A crowd of addresses that reconnect together as soon as they are refused or pushed out may have a
    // connection of each arrive at once, besides one for every place: the kernel's queue must hold them all until
    // the server has judged each, since a connect it has no room for is dropped and tried again by its peer only a
    // second or more later, past a reader's time-out after a few such drops. Every address the server tells apart,
    // then; the kernel caps it at its somaxconn.
    const size_t wanted = std::max(static_cast<size_t>(config.maxClients), config.rememberedPeers);
    return static_cast<int>(std::min<size_t>(wanted, 65535));
}

void FtpServer::Impl::acceptClients(SteadyClock::time_point now, std::vector<std::unique_ptr<FtpSession>>& sessions,
                                    LoginThrottle& throttle, PeerMemory& peers)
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
        const char* refusal = admit(peerIp, sessions, throttle, peers, now);
        if (refusal) {
            peers.arrivals.refused(peerIp, now);
            (void)!::send(fd, refusal, std::strlen(refusal), MSG_NOSIGNAL);
            ::close(fd);
            continue;
        }
        const bool firstFromItsAddress = !peers.arrivals.remembers(peerIp);
        const bool knocked = peers.arrivals.letIn(peerIp, now);
        sockaddr_in local{};
        length = sizeof local;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
        sessions.push_back(
            std::make_unique<FtpSession>(fd, peerIp, local.sin_addr.s_addr, config, throttle, nextId++, now));
        if (firstFromItsAddress)
            sessions.back()->setFirstFromItsAddress();
        if (knocked)
            sessions.back()->setKnockedBeforeItCame();
    }
}

void FtpServer::Impl::noteLogin(PeerMemory& peers, const FtpSession& session, bool wasLoggedIn,
                                SteadyClock::time_point at)
{
    // A login (in a turn, or once a held answer is handed over) takes its connection out of the address's churn
    // and makes the address a reader's.
    if (!wasLoggedIn && session.loggedIn()) {
        peers.arrivals.loggedIn(session.peerIp(), session.connectedAt(), at);
        peers.readers.seen(session.peerIp(), at);
    }
}

std::vector<FtpSession*> FtpServer::Impl::tryOrder(const std::vector<std::unique_ptr<FtpSession>>& sessions,
                                                   const PeerMemory& peers, SteadyClock::time_point now)
{
    // A connection that had a password refused goes after those that had none. Then the one whose address churns
    // least, then the first from its address, then the one that waited longest: a guesser on many addresses keeps
    // making connections that never log in, and its waiting passwords then come after a reader's, whose address
    // has made none (or fewer) of late.
    struct Waiting {
        bool refusedBefore;
        int churn;
        bool seenBefore;
        SteadyClock::time_point since;
        uint64_t id;
        FtpSession* session;
    };
    std::vector<Waiting> waiting;
    for (const auto& s : sessions) {
        if (!s->finished() && s->waitingForItsTry())
            waiting.push_back({s->hadAPasswordRefused(), peers.arrivals.churn(s->peerIp(), now),
                               !s->firstFromItsAddress(), s->waitingSince(), s->id(), s.get()});
    }
    std::sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
        return std::tie(a.refusedBefore, a.churn, a.seenBefore, a.since, a.id) <
               std::tie(b.refusedBefore, b.churn, b.seenBefore, b.since, b.id);
    });
    std::vector<FtpSession*> order;
    for (const Waiting& w : waiting)
        order.push_back(w.session);
    return order;
}

SteadyClock::time_point FtpServer::Impl::giveTries(std::vector<std::unique_ptr<FtpSession>>& sessions,
                                                   LoginThrottle& throttle, PeerMemory& peers,
                                                   SteadyClock::time_point now)
{
    bool left = false;
    for (FtpSession* session : tryOrder(sessions, peers, now)) {
        if (!throttle.takeTry(session->peerIp(), now)) {
            session->tellItWaits();
            left = true;
            continue;
        }
        const bool wasLoggedIn = session->loggedIn();
        session->takeItsTry(now);
        noteLogin(peers, *session, wasLoggedIn, now);
    }
    return left ? throttle.nextTryAt(now) : SteadyClock::time_point::max();
}

void FtpServer::Impl::serveAddress(uint32_t peerIp, std::vector<std::unique_ptr<FtpSession>>& sessions,
                                   PeerMemory& peers, SteadyClock::time_point now)
{
    std::vector<pollfd> fds;
    std::vector<FtpSession*> served;
    for (const auto& s : sessions) {
        if (!s->finished() && s->peerIp() == peerIp) {
            s->addPollFds(fds);
            served.push_back(s.get());
        }
    }
    if (served.empty() || ::poll(fds.data(), fds.size(), 0) <= 0)
        return;
    for (FtpSession* s : served) {
        const bool wasLoggedIn = s->loggedIn();
        s->handle(fds, now);
        noteLogin(peers, *s, wasLoggedIn, now);
    }
}

const char* FtpServer::Impl::admit(uint32_t peerIp, std::vector<std::unique_ptr<FtpSession>>& sessions,
                                   const LoginThrottle& throttle, PeerMemory& peers, SteadyClock::time_point now)
{
    // A locked-out address is not logged per connection: its lock-out was logged when it began.
    if (throttle.lockedOut(peerIp, now))
        return "421 Too many failed logins from this address, try again later.\r\n";
    int open = 0, fromPeer = 0, pendingFromPeer = 0;
    std::map<uint32_t, int> pendingByPeer;
    std::set<uint32_t> loggedInPeers;
    const auto count = [&] {
        open = fromPeer = pendingFromPeer = 0;
        pendingByPeer.clear();
        loggedInPeers.clear();
        for (const auto& s : sessions) {
            if (s->finished())
                continue;
            ++open;
            fromPeer += s->peerIp() == peerIp;
            if (s->loggedIn()) {
                loggedInPeers.insert(s->peerIp());
            } else {
                pendingFromPeer += s->peerIp() == peerIp;
                ++pendingByPeer[s->peerIp()];
            }
        }
    };
    const auto atAddressCap = [&] {
        return fromPeer >= config.maxClientsPerPeer || pendingFromPeer >= config.maxLoginsPendingPerPeer;
    };
    count();
    if (atAddressCap()) {
        // A reader closes a connection and opens the next at once: its close may have come after this turn's poll,
        // and a connection its peer has left must not keep out the one that takes its place.
        serveAddress(peerIp, sessions, peers, now);
        count();
    }
    const std::string from = qelplatform::ipToString(peerIp);
    if (atAddressCap()) {
        log("connection from " + from + " refused: too many connections from that address");
        return "421 Too many connections from your address, try again later.\r\n";
    }
    if (open < config.maxClients)
        return nullptr;
    // Every place is taken: a connection that has not logged in gives way (the order is the configuration's).
    // Connections held idly go first. Then those of addresses no one logged in from of late: an address that has
    // logged in is a reader's, which a peer without the password cannot become, however many addresses it has or
    // however seldom each of them connects. Then the address matters before the connection: the one holding most
    // waiting places (the newcomer's counted), then the one that reconnects most often, so that many addresses
    // that each hold one place and reconnect as soon as they are closed push out one another (whether or not they
    // start a login), not the reader that connects once and pauses between its commands. Among addresses that rank
    // the same, a connection whose address was refused between its last connection and this one goes first: a
    // churner refused for seconds has faded to where a reader's first connection stands, and once one of it is let
    // in again it would push out, one after another, the connections that came before it, the reader's among
    // them, each coming back after a single refusal. Then the connection whose login has not moved on for longest
    // goes: the one that came first, or that
    // sent its user name first. A reader logs in within moments of its greeting, so each of its connections keeps
    // its place until every one that came before it has gone, and once it has sent its user name, until every one
    // that has been silent since before then has gone too: an address that ties with the reader's (a churner back
    // from a long refusal, its past faded) comes and waits silently, and gives way before the reader that is
    // half-way through its login.
    struct Candidate {
        FtpSession* session = nullptr;
        bool idle = false;
        bool known = false;
        int pending = 0;
        int churn = 0;
    };
    const auto addressBefore = [](const Candidate& a, const Candidate& b) {
        if (a.known != b.known)
            return b.known;
        return std::make_pair(a.pending, a.churn) > std::make_pair(b.pending, b.churn);
    };
    const auto givesWayBefore = [&](const Candidate& a, const Candidate& b) {
        if (a.idle != b.idle)
            return a.idle;
        if (addressBefore(a, b) || addressBefore(b, a))
            return addressBefore(a, b);
        if (a.session->knockedBeforeItCame() != b.session->knockedBeforeItCame())
            return a.session->knockedBeforeItCame();
        if (a.session->loginMovedAt() != b.session->loginMovedAt())
            return a.session->loginMovedAt() < b.session->loginMovedAt();
        return a.session->connectedAt() < b.session->connectedAt();
    };
    const auto known = [&](uint32_t ip) { return loggedInPeers.count(ip) > 0 || peers.readers.known(ip, now); };
    const Candidate newcomer{nullptr, false, known(peerIp), ++pendingByPeer[peerIp],
                             peers.arrivals.newcomerChurn(peerIp, now)};
    // The passwords next in line for a try keep their places: they are judged within moments, and a reader's
    // among them would otherwise lose its turn to the newcomers of a crowd.
    std::vector<FtpSession*> nextInLine = tryOrder(sessions, peers, now);
    nextInLine.resize(std::min(nextInLine.size(), static_cast<size_t>(2 * config.passwordTriesPerSecond)));
    Candidate victim;
    for (const auto& s : sessions) {
        if (s->finished() || s->loggedIn() ||
            std::find(nextInLine.begin(), nextInLine.end(), s.get()) != nextInLine.end())
            continue;
        const bool idle = !s->loggingInPromptly(now) && now - s->connectedAt() >= config.loginStartTime;
        const Candidate c{s.get(), idle, known(s->peerIp()), pendingByPeer[s->peerIp()],
                          peers.arrivals.churn(s->peerIp(), now)};
        if (!victim.session || givesWayBefore(c, victim))
            victim = c;
    }
    if (!victim.session) {
        log("connection from " + from + " refused: too many connections");
        return "421 Too many connections, try again later.\r\n";
    }
    // A newcomer whose address ranks before every waiting connection's is the one that gives way: the connection
    // of an address that churns, or of one that never logged in, must not push out a reader's.
    if (!victim.idle && addressBefore(newcomer, victim)) {
        log("connection from " + from + " refused: too many connections, and " +
            (victim.known && !newcomer.known
                 ? std::string("those waiting for their login are from addresses that logged in before")
                 : std::string("that address holds or makes more of those waiting for their login than the others")));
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
    PeerMemory peers(config.rememberedPeers);
    LoginThrottle throttle(config, peers.readers);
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
        // A reader that held one logged-in connection for hours is known from when it last had it.
        for (const auto& s : sessions) {
            if (s->finished() && s->loggedIn())
                peers.readers.seen(s->peerIp(), now);
        }
        sessions.erase(std::remove_if(sessions.begin(), sessions.end(), [](const auto& s) { return s->finished(); }),
                       sessions.end());
        if (stopping && (sessions.empty() || now >= graceEnd)) {
            for (auto& session : sessions)
                session->abort("421 The server is closing.");
            break;
        }

        auto next = stopping ? graceEnd : SteadyClock::time_point::max();
        for (auto& session : sessions) {
            const bool wasLoggedIn = session->loggedIn();
            next = std::min(next, session->tick(now));
            noteLogin(peers, *session, wasLoggedIn, now);
        }
        next = std::min(next, giveTries(sessions, throttle, peers, now));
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
            noteLogin(peers, *sessions[i], wasLoggedIn, now);
        }
        if (listener >= 0 && fds[1].revents)
            acceptClients(now, sessions, throttle, peers);
        giveTries(sessions, throttle, peers, now);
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

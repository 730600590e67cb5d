#pragma once

#include <qel/Export.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ftpserver {

// What one server serves, and its limits.
struct FtpServerConfig {
    std::string ip;       // dotted IPv4 address of this host to listen on
    uint16_t port = 0;    // 0: any free port (see FtpServer::port())
    std::string user;     // the one login; there is no anonymous access
    std::string password; // compared in constant time, never logged
    std::string root;     // the served folder; nothing outside it can be reached
    int maxClients = 32;
    int maxClientsPerPeer = 8;
    // Connections of one address that have not logged in yet. When every place is taken, a connection not logged
    // in gives its place to the newcomer, so that connections that never log in cannot keep a reader out, however
    // many addresses hold them. First to give way are the idle ones (older than loginStartTime and not in the
    // middle of a prompt login, promptLoginTime). Then those of addresses that had no logged-in connection within
    // the last hour, before those of the addresses that had one (a reader's). Then a connection of the address holding
    // most connections not logged in; among addresses holding as many, of the one that makes connections that do
    // not log in far more often than a reader does (one that reconnects as soon as it is closed, or knocks again
    // and again), the more often the sooner. Among the connections of addresses that rank the same, one whose
    // address was refused since its connection before it was let in (a churner back from its refusals), then the
    // one silent longest (since its connection, or since its first user name). A newcomer whose address ranks
    // before the connection that would give way (one that holds no place yet but
    // comes back far more often, or one no login came from while the waiting ones' addresses logged in) is refused
    // instead. Refusals count as comings back only while the address had a connection let in a moment before; an
    // address refused for longer sees its count fade within seconds, so that what came from it before (a port check,
    // a try cut short, a churner gone quiet) keeps a reader there out for a few seconds at most.
    int maxLoginsPendingPerPeer = 4;
    // Addresses whose recent connections are remembered for that order, at most (8 or more); beyond it those heard
    // from least are forgotten, and a forgotten one that comes back looks as new as a reader. Room for a whole /16,
    // so that a crowd of thousands of addresses reconnecting at once stays told apart (about 4 MiB when full). The
    // addresses that logged in are remembered apart (up to 1024), so that peers on more addresses than this cannot
    // wash a reader's out. The kernel's queue of connections waiting to be judged is sized to these and the places
    // (up to the system's bound on it).
    size_t rememberedPeers = 65536;
    // A reader sends its user name within this of its connection; a connection that has not is idle from then on.
    std::chrono::milliseconds loginStartTime{3000};
    // A connection is in the middle of a prompt login while it has given its user name, has had no password
    // refused, and is younger than this. A reader sends its user name and password within a second or two.
    std::chrono::milliseconds promptLoginTime{10000};
    // A connection must log in within this; nothing it sends before extends it.
    std::chrono::milliseconds loginTimeout{30000};
    std::chrono::milliseconds idleTimeout{300000};
    // Password guessing: each failed login of an address holds its answer for a delay that doubles with that
    // address's failures (from loginDelay up to loginDelayMax); after lockoutFailures failures the address is
    // locked out for lockoutTime (its connections refused, its logins answered 421). A login that succeeds is never
    // held, and forgets the address's failures. Once the failures of all addresses together pass twice
    // lockoutFailures (a count that halves every 30 s), every failed login is held for a delay that doubles with
    // them (from loginDelay up to loginDelayMax): a guesser on more addresses than the server remembers is held too.
    std::chrono::milliseconds loginDelay{250};
    std::chrono::milliseconds loginDelayMax{4000};
    int lockoutFailures = 10;
    std::chrono::milliseconds lockoutTime{60000};
    // Passwords judged a second, at most, from all the addresses together that no login came from within the last
    // hour (and twice as many at once), however many addresses guess; one beyond it waits, unjudged and without
    // reading on, for its turn, the connection ranking lowest in churn first, and those next in line keep their
    // places. An address that logged in before (a reader's) never waits.
    int passwordTriesPerSecond = 4;
    std::chrono::milliseconds closeGrace{2000}; // transfers in flight may finish within this after close()
    size_t transferBufferSize = 256 * 1024;     // per session, taken at its first transfer
    // Event lines (connections, logins, transfers, refusals), called on the server's thread.
    std::function<void(const std::string&)> log;
};

// Results of FtpServer::open (and of openFtpServer).
enum FtpServerStatus {
    FtpOk = 0,
    FtpInvalidArgument = -1, // address not dotted IPv4, empty user, password or root, bad limits
    FtpAlreadyOpen = -2,
    FtpBindFailed = -3, // the socket cannot be made or bound (address not on this host, port taken)
    FtpListenFailed = -4,
    FtpThreadFailed = -5,
};

// A small FTP server (the RFC 959 subset a reader's image upload needs) served by one thread of its own that
// polls non-blocking sockets. Sessions log in before anything else; every path is resolved beneath the root's
// descriptor by the kernel, so "..", absolute paths and symbolic links cannot leave it; data connections go only
// to, and are taken only from, the control connection's peer. Uploads are written under a hidden name and get
// their own name when complete.
class QEL_EXPORT FtpServer {
public:
    FtpServer();
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Returns once the server listens (FtpOk) or with a negative FtpServerStatus.
    int open(FtpServerConfig config);
    // Stops accepting at once; sessions without a transfer end now, transfers may finish within the close grace,
    // then every connection ends and the thread is joined. 0 when a server was stopped, 1 when none ran.
    int close();
    bool isOpen() const;
    // The port listened on (the chosen one when the configuration said 0); 0 when closed.
    uint16_t port() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace ftpserver

/*
 * Runs the reader's TCP, UDP and RS-232 channels on the event loop of ReaderService. update()
 * derives a ChannelPlan from device memory and opens, closes or adjusts sockets to match it; no
 * socket opens before the channels are active and have an address. Incoming bytes go from an event
 * handler through received() to the trigger and stop hooks or to a reply, and output() sends a
 * cycle's result to the receivers in the plan or back to the peer that triggered it. A hook may
 * change the plan in the middle of a handler, so callbacks keep ids or ports and look them up
 * again.
 */
#include "ReaderChannels.h"

#include "CsvPush.h"
#include "SerialLine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vykreadersim {

namespace {

constexpr uint32_t kFirstRetryMs = 250; // reader milliseconds (scaled); doubles up to the last
constexpr uint32_t kLastRetryMs = 5000;
constexpr std::size_t kReadChunk = 4096;
constexpr int kReadsPerEvent = 16; // a flooding peer yields the thread to the others

// Takes the address and port in host byte order, as the rest of the class keeps them.
sockaddr_in address(uint32_t ip, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

// Non-blocking, because the channels share one event loop and a call that waits would hold up the
// others.
int socketFor(int type)
{
    return socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// An embedded device's buffers: a peer that stops reading fills them (and then the bounded queue) soon.
void limitSendBuffer(int fd)
{
    const int bytes = 64 * 1024;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

// Leaves -1 behind, so a second call on the same descriptor does nothing.
void closeFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// A socket on the reader's address and port (listening, for TCP); -1 after saying why not.
int boundSocket(int type, uint32_t ip, uint16_t port)
{
    int fd = socketFor(type);
    if (fd < 0)
        return -1;
    // Lets a port be bound again while connections of an earlier listener still linger in
    // TIME_WAIT.
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in a = address(ip, port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        (type == SOCK_STREAM && listen(fd, 16) != 0)) {
        // Reported before the socket is closed, since close() may overwrite errno.
        std::fprintf(stderr, "vykreadersim: %s port %u on %s: %s\n", type == SOCK_STREAM ? "TCP" : "UDP", port,
                     formatIp(ip).c_str(), std::strerror(errno));
        closeFd(fd);
        return -1;
    }
    return fd;
}

} // namespace

ReaderChannels::ReaderChannels(DeviceMemory& memory, ReaderService& service, Options options, Hooks hooks)
    : m_memory(memory), m_service(service), m_options(std::move(options)), m_hooks(std::move(hooks))
{
}

ReaderChannels::~ReaderChannels()
{
    shutdown();
}

// Also runs from the destructor. The timers must go because their callbacks hold this; the ids
// return to 0, so a second call finds nothing left to cancel.
void ReaderChannels::shutdown()
{
    closeAll(true);
    if (m_autoTimer)
        m_service.cancel(m_autoTimer);
    if (m_retryTimer)
        m_service.cancel(m_retryTimer);
    m_autoTimer = m_retryTimer = 0;
    m_autoMs = 0;
}

// The serial line is not tied to an IP address, so a change of address leaves it open (serialToo
// false).
void ReaderChannels::closeAll(bool serialToo)
{
    // Ids and ports are collected first, because closeStream() and closeListener() erase from the
    // maps these loops walk over.
    std::vector<uint64_t> ids;
    for (const auto& [id, s] : m_streams)
        ids.push_back(id);
    for (uint64_t id : ids)
        closeStream(id, false);
    // Its ids name streams that are gone now; update() would look them up with at() and throw.
    m_outgoing.clear();
    std::vector<uint16_t> ports;
    for (const auto& [port, l] : m_listeners)
        ports.push_back(port);
    for (uint16_t port : ports)
        closeListener(port);
    for (auto& [port, u] : m_udp) {
        m_service.unwatch(u.watch);
        closeFd(u.fd);
    }
    m_udp.clear();
    closeFd(m_udpOut);
    if (serialToo && m_serial.fd >= 0) {
        m_service.unwatch(m_serial.watch);
        closeFd(m_serial.fd);
        m_serial.tx.clear();
    }
}

void ReaderChannels::setAddress(uint32_t ip)
{
    if (ip == m_ip)
        return;
    m_ip = ip;
    // The open sockets are bound to the old address, so they all close and update() opens them
    // again on the new one.
    closeAll(false);
    update();
}

void ReaderChannels::setActive(bool active)
{
    // Set before closeAll(), and update() checks it before it opens anything.
    m_active = active;
    if (!active) {
        closeAll(true);
        return;
    }
    update();
}

// ---- the plan ----------------------------------------------------------------------------------------------------

const ChannelPlan& ReaderChannels::update()
{
    // The old plan is kept until the end of the call, to tell which roles of a connection really
    // changed.
    const ChannelPlan before = std::move(m_plan);
    m_plan = planChannels(m_memory, m_options.csvPort);
    // The plan is refreshed even while nothing may be opened, so the caller gets the current one
    // either way.
    if (!m_active || m_ip == 0)
        return m_plan;
    bool failed = false;

    // TCP servers.
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
        const uint16_t port = it->first;
        // Stepped on first, because closeListener() erases the entry the iterator stood on.
        ++it;
        if (!m_plan.tcpServers.count(port))
            closeListener(port);
    }
    for (const auto& [port, roles] : m_plan.tcpServers) {
        auto it = m_listeners.find(port);
        if (it == m_listeners.end()) {
            Listener l;
            l.roles = roles;
            // A port that cannot be opened gets no entry, so the update() of the retry timer comes
            // through here again and tries once more.
            if (!openListener(port, l)) {
                failed = true;
                continue;
            }
            m_listeners.emplace(port, std::move(l));
            continue;
        }
        // Compared before the new roles replace the old ones. Clients of an open port stay
        // connected through a change and only get the new command patterns.
        const bool commandsChanged = !it->second.roles.sameCommands(roles);
        it->second.roles = roles;
        if (commandsChanged) {
            for (auto& [id, s] : m_streams) {
                if (!s.outgoing && s.listener == port)
                    s.rx.setPatterns(roles.patterns);
            }
        }
    }

    // Connections the reader makes.
    for (auto it = m_outgoing.begin(); it != m_outgoing.end();) {
        const uint64_t id = it->second;
        if (m_plan.tcpClients.count(it->first)) {
            ++it;
            continue;
        }
        // closeStream() does not touch m_outgoing, so the entry is removed here; without reconnect
        // the stream goes for good.
        it = m_outgoing.erase(it);
        closeStream(id, false);
    }
    for (const auto& [target, roles] : m_plan.tcpClients) {
        auto it = m_outgoing.find(target);
        if (it == m_outgoing.end()) {
            Stream& s = newStream(-1, true, target);
            s.rx.setPatterns(roles.patterns);
            m_outgoing[target] = s.id;
            connect(s.id);
            continue;
        }
        // at() finds the stream even while its server is away, since closeStream() keeps an
        // outgoing stream that is to reconnect.
        Stream& s = m_streams.at(it->second);
        auto old = before.tcpClients.find(target);
        if (old == before.tcpClients.end() || !old->second.sameCommands(roles))
            s.rx.setPatterns(roles.patterns);
        // The collector learns of a changed file or field list before the next row, as it did at the connection.
        if (s.connected && roles.csv && m_plan.csvInfo &&
            !(before.csvInfo && old != before.tcpClients.end() && old->second.csv &&
              sameCsvInfo(*before.csvInfo, *m_plan.csvInfo)))
            queue(s, csvInfoText(m_options.serialNumber, *m_plan.csvInfo));
        // The timers belong to positions in the heartbeat list, so a changed list needs a new set.
        // A stream that is not connected yet gets its timers in connected().
        if (s.connected && (old == before.tcpClients.end() || !(old->second.heartbeats == roles.heartbeats))) {
            stopHeartbeats(s);
            startHeartbeats(s);
        }
    }

    // UDP.
    for (auto it = m_udp.begin(); it != m_udp.end();) {
        if (m_plan.udpPorts.count(it->first)) {
            ++it;
            continue;
        }
        m_service.unwatch(it->second.watch);
        closeFd(it->second.fd);
        it = m_udp.erase(it);
    }
    for (const auto& [port, roles] : m_plan.udpPorts) {
        auto it = m_udp.find(port);
        if (it == m_udp.end()) {
            UdpPort u;
            if (!openUdp(port, u)) {
                failed = true;
                continue;
            }
            it = m_udp.emplace(port, std::move(u)).first;
            const uint16_t p = port;
            it->second.watch = m_service.watch(it->second.fd, POLLIN, [this, p](short) { udpEvent(p); });
        }
        // A port opened just above still has default roles, so this one comparison serves new and
        // existing ports.
        if (!it->second.roles.sameCommands(roles))
            it->second.rx.setPatterns(roles.patterns);
        it->second.roles = roles;
    }
    // One socket sends to all UDP targets. It is bound to the reader's address with port 0, which
    // lets the system pick a free port. While it is -1, output() skips the targets.
    if (!m_plan.udpTargets.empty() && m_udpOut < 0) {
        m_udpOut = socketFor(SOCK_DGRAM);
        const sockaddr_in a = address(m_ip, 0);
        if (m_udpOut >= 0 && bind(m_udpOut, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
            closeFd(m_udpOut);
    } else if (m_plan.udpTargets.empty()) {
        closeFd(m_udpOut);
    }

    // Opens, adjusts or closes the serial line; a line that does not open asks for a retry by
    // itself.
    applySerial();
    scheduleAutoTrigger();
    if (failed)
        scheduleRetry();
    return m_plan;
}

// One pending timer serves all failures, since update() goes through the whole plan again.
void ReaderChannels::scheduleRetry()
{
    if (m_retryTimer)
        return;
    m_retryTimer = m_service.afterReal(m_service.scaled(1000), [this] {
        // Cleared before update(), or a port that fails again could not schedule the next try.
        m_retryTimer = 0;
        update();
    });
}

// An unchanged interval keeps its running timer, so other parameter changes do not push the next
// trigger back. The interval counts in real milliseconds, unlike the retry delays, which go
// through scaled().
void ReaderChannels::scheduleAutoTrigger()
{
    if (m_plan.autoTriggerMs == m_autoMs && (m_autoTimer != 0) == (m_autoMs != 0))
        return;
    if (m_autoTimer)
        m_service.cancel(m_autoTimer);
    m_autoTimer = 0;
    m_autoMs = m_plan.autoTriggerMs;
    // The first auto trigger comes one interval after the mode starts.
    if (m_autoMs)
        m_autoTimer = m_service.afterReal(std::chrono::milliseconds(m_autoMs), [this] { autoTrigger(); });
}

void ReaderChannels::autoTrigger()
{
    m_autoTimer = 0;
    if (m_autoMs == 0)
        return;
    // Counted whether or not the trigger is taken; a false from the hook adds it to the dropped
    // ones as well.
    ++m_stats.triggers;
    if (m_hooks.trigger && !m_hooks.trigger(TriggerRequest{}))
        ++m_stats.triggersDropped;
    m_autoTimer = m_service.afterReal(std::chrono::milliseconds(m_autoMs), [this] { autoTrigger(); });
}

// ---- TCP servers -------------------------------------------------------------------------------------------------

bool ReaderChannels::openListener(uint16_t port, Listener& l)
{
    l.fd = boundSocket(SOCK_STREAM, m_ip, port);
    if (l.fd < 0)
        return false;
    // The callback holds the port and not the Listener, because update() moves l into the map
    // afterwards.
    l.watch = m_service.watch(l.fd, POLLIN, [this, port](short) { accept(port); });
    return true;
}

// Closes the clients along with the port: rolesOf() finds the roles of an accepted stream only
// through its listener.
void ReaderChannels::closeListener(uint16_t port)
{
    auto it = m_listeners.find(port);
    if (it == m_listeners.end())
        return;
    std::vector<uint64_t> clients;
    for (const auto& [id, s] : m_streams) {
        if (!s.outgoing && s.listener == port)
            clients.push_back(id);
    }
    for (uint64_t id : clients)
        closeStream(id, false);
    m_service.unwatch(it->second.watch);
    closeFd(it->second.fd);
    m_listeners.erase(it);
}

// Connections are counted from the streams at the time of the call; the other figures are running
// totals.
ChannelStats ReaderChannels::stats() const
{
    ChannelStats s = m_stats;
    for (const auto& entry : m_streams)
        s.connections += entry.second.connected ? 1 : 0;
    return s;
}

void ReaderChannels::accept(uint16_t port)
{
    auto it = m_listeners.find(port);
    if (it == m_listeners.end())
        return;
    // At most 16 connections are taken per event; further ones wait in the backlog for the next.
    for (int k = 0; k < 16; ++k) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const int fd = accept4(it->second.fd, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const auto clients = std::count_if(m_streams.begin(), m_streams.end(), [&](const auto& e) {
            return !e.second.outgoing && e.second.listener == port;
        });
        // The surplus connection has to be accepted before it can be closed; left alone, it would
        // stay in the backlog and keep the listener readable.
        if (static_cast<std::size_t>(clients) >= kMaxClientsPerPort) {
            ++m_stats.connectionsRefused;
            close(fd);
            continue;
        }
        limitSendBuffer(fd);
        Stream& s = newStream(fd, false, Endpoint{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)});
        s.listener = port;
        s.connected = true;
        s.rx.setPatterns(it->second.roles.patterns);
        // The callback looks the stream up by id, since it may be gone by the time an event
        // arrives.
        const uint64_t id = s.id;
        s.watch = m_service.watch(fd, POLLIN, [this, id](short r) { streamEvent(id, r); });
    }
}

// ---- streams -----------------------------------------------------------------------------------------------------

ReaderChannels::Stream& ReaderChannels::newStream(int fd, bool outgoing, Endpoint peer)
{
    // Ids count upwards and are not handed out again, so a late callback for a closed stream
    // cannot hit a newer one.
    const uint64_t id = m_nextStream++;
    Stream& s = m_streams[id];
    s.id = id;
    s.fd = fd;
    s.outgoing = outgoing;
    s.peer = peer;
    return s;
}

// Null when the plan no longer has a place for the stream. The pointer leads into m_plan or a
// listener and holds only until the next update(), so callers that run hooks copy the roles first.
const ChannelRoles* ReaderChannels::rolesOf(const Stream& s) const
{
    if (s.outgoing) {
        auto it = m_plan.tcpClients.find(s.peer);
        return it == m_plan.tcpClients.end() ? nullptr : &it->second;
    }
    auto it = m_listeners.find(s.listener);
    return it == m_listeners.end() ? nullptr : &it->second.roles;
}

// Starts one attempt, called by update() for a new target and by the retry timer after that. The
// outcome arrives as an event in streamEvent().
void ReaderChannels::connect(uint64_t id)
{
    Stream& s = m_streams.at(id);
    // The timer that led here is spent; a kept id would be cancelled later for nothing.
    s.retryTimer = 0;
    ++m_stats.connectAttempts;
    s.fd = socketFor(SOCK_STREAM);
    if (s.fd < 0) {
        closeStream(id, true);
        return;
    }
    limitSendBuffer(s.fd);
    // The reader speaks from its own address, like a device with one interface.
    const sockaddr_in local = address(m_ip, 0);
    bind(s.fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    const sockaddr_in to = address(s.peer.ip, s.peer.port);
    const int r = ::connect(s.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // EINPROGRESS is the usual answer of a non-blocking connect. An immediate success takes the
    // same way, as the socket is then writable at once.
    if (r != 0 && errno != EINPROGRESS) {
        closeStream(id, true);
        return;
    }
    s.watch = m_service.watch(s.fd, POLLOUT, [this, id](short ev) { streamEvent(id, ev); });
}

// The CSV information is queued before any row can be, so the collector knows the field list
// first. The delay between attempts starts afresh for the next loss.
void ReaderChannels::connected(Stream& s)
{
    s.connected = true;
    s.backoffMs = 0;
    // An idle socket is nearly always writable, so watching for POLLOUT any longer would wake the
    // loop without end.
    m_service.setEvents(s.watch, POLLIN);
    const ChannelRoles* roles = rolesOf(s);
    if (roles && roles->csv && m_plan.csvInfo)
        queue(s, csvInfoText(m_options.serialNumber, *m_plan.csvInfo));
    startHeartbeats(s);
}

// Timer i belongs to heartbeat i of the roles. The first one goes out a full interval after the
// connection.
void ReaderChannels::startHeartbeats(Stream& s)
{
    const ChannelRoles* roles = rolesOf(s);
    if (!roles)
        return;
    s.heartbeatTimers.assign(roles->heartbeats.size(), 0);
    for (size_t i = 0; i < roles->heartbeats.size(); ++i) {
        const uint64_t id = s.id;
        s.heartbeatTimers[i] = m_service.afterReal(std::chrono::milliseconds(roles->heartbeats[i].intervalMs),
                                                   [this, id, i] { heartbeat(id, i); });
    }
}

// Sends one heartbeat and arms its own timer again. Stream, index and roles are checked anew,
// because each may have changed since the timer was set.
void ReaderChannels::heartbeat(uint64_t id, size_t index)
{
    auto it = m_streams.find(id);
    if (it == m_streams.end() || !it->second.connected || index >= it->second.heartbeatTimers.size())
        return;
    const ChannelRoles* roles = rolesOf(it->second);
    if (!roles || index >= roles->heartbeats.size())
        return;
    // A copy, so the interval is still at hand for the next timer whatever happens to the roles.
    const Heartbeat hb = roles->heartbeats[index];
    queue(it->second, hb.bytes);
    auto again = m_streams.find(id);
    if (again != m_streams.end() && index < again->second.heartbeatTimers.size())
        again->second.heartbeatTimers[index] =
            m_service.afterReal(std::chrono::milliseconds(hb.intervalMs), [this, id, index] { heartbeat(id, index); });
}

void ReaderChannels::stopHeartbeats(Stream& s)
{
    for (uint64_t t : s.heartbeatTimers)
        m_service.cancel(t);
    s.heartbeatTimers.clear();
}

// Ends the connection and either removes the stream or, for an outgoing one with reconnect set,
// keeps it under the same id for another attempt. Accepted streams are always removed, as it is up
// to the peer to come back.
void ReaderChannels::closeStream(uint64_t id, bool reconnect)
{
    auto it = m_streams.find(id);
    if (it == m_streams.end())
        return;
    Stream& s = it->second;
    // Unwatched before the descriptor is closed, because the system may give the same number to
    // the next socket.
    if (s.watch)
        m_service.unwatch(s.watch);
    s.watch = 0;
    closeFd(s.fd);
    stopHeartbeats(s);
    if (s.retryTimer)
        m_service.cancel(s.retryTimer);
    s.retryTimer = 0;
    s.connected = false;
    // Unsent bytes and half a command belong to the old connection and must not run into the next
    // one.
    s.tx.clear();
    s.rx.reset();
    if (!reconnect || !s.outgoing || !m_active) {
        m_streams.erase(it);
        return;
    }
    // An absent or lost server is tried again, less often each time.
    s.backoffMs = s.backoffMs == 0 ? kFirstRetryMs : std::min(kLastRetryMs, s.backoffMs * 2);
    // The delays run 250, 500, 1000, 2000 and 4000 ms, then stay at 5000, since 8000 is over the
    // limit. connected() sets them back to the start.
    s.retryTimer = m_service.afterReal(m_service.scaled(s.backoffMs), [this, id] {
        if (m_streams.count(id))
            connect(id);
    });
}

// Serves both phases of a stream: while it is connecting, an event tells how the attempt ended;
// afterwards it means bytes to read, room to write or a lost peer.
void ReaderChannels::streamEvent(uint64_t id, short revents)
{
    auto it = m_streams.find(id);
    if (it == m_streams.end())
        return;
    Stream& s = it->second;
    if (!s.connected) {
        int error = 0;
        socklen_t len = sizeof error;
        // A non-blocking connect leaves its result in SO_ERROR; writable alone does not mean
        // connected.
        getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &len);
        if (error != 0 || (revents & (POLLERR | POLLHUP))) {
            closeStream(id, true);
            return;
        }
        if (revents & POLLOUT)
            connected(s);
        return;
    }
    if (revents & POLLIN) {
        uint8_t buf[kReadChunk];
        for (int k = 0; k < kReadsPerEvent; ++k) {
            const ssize_t n = recv(s.fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                const ChannelRoles* roles = rolesOf(s);
                if (!roles)
                    continue; // nothing listens here: read and forget
                TriggerOrigin origin;
                origin.kind = TriggerOrigin::Kind::Connection;
                origin.connection = id;
                const ChannelRoles rolesCopy = *roles; // a trigger may re-plan the channels
                // The reply finds its stream by id, since a command earlier in the same bytes may
                // have closed it.
                received(rolesCopy, s.rx, buf, static_cast<size_t>(n), origin, [this, id](const std::string& bytes) {
                    auto found = m_streams.find(id);
                    if (found != m_streams.end())
                        queue(found->second, bytes);
                });
                // A hook may have closed the stream, and then s refers to an erased entry and must
                // not be used again.
                if (!m_streams.count(id))
                    return;
                continue;
            }
            // 0 means the peer has closed its side. The three excepted errors only mean there is
            // nothing to read for now.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                closeStream(id, true);
                return;
            }
            break;
        }
    } else if (revents & (POLLERR | POLLHUP)) {
        // Reached only without POLLIN. When there are bytes as well, the branch above reads them
        // first, so commands sent just before a hang-up still count.
        closeStream(id, true);
        return;
    }
    if (revents & POLLOUT) {
        // Looked up once more before the rest of the queue is sent.
        auto again = m_streams.find(id);
        if (again != m_streams.end())
            flush(again->second);
    }
}

void ReaderChannels::received(const ChannelRoles& roles, CommandStream& rx, const uint8_t* data, size_t n,
                              TriggerOrigin origin, const std::function<void(const std::string&)>& reply)
{
    // TCP, UDP and RS-232 all end here and differ only in origin and reply. The origin travels
    // with the trigger, so output() can later answer the peer that asked.
    for (const CommandAction& a : actionsIn(roles, rx, data, n)) {
        switch (a.kind) {
        case CommandAction::Kind::Start:
        case CommandAction::Kind::StoreImage: {
            TriggerRequest r;
            r.origin = origin;
            // Both kinds trigger a cycle; they differ only in this flag.
            r.storeImage = a.kind == CommandAction::Kind::StoreImage;
            ++m_stats.triggers;
            if (m_hooks.trigger && !m_hooks.trigger(r))
                ++m_stats.triggersDropped;
            break;
        }
        case CommandAction::Kind::Stop:
            ++m_stats.stopCommands;
            if (m_hooks.stop)
                m_hooks.stop();
            break;
        case CommandAction::Kind::Reply:
            reply(a.reply);
            break;
        }
    }
}

bool ReaderChannels::queue(Stream& s, const std::string& bytes)
{
    // A message that does not fit is left out whole, never cut. True means the bytes are queued or
    // handed to the socket, not that the peer has them.
    if (!s.connected || s.fd < 0 || s.tx.size() + bytes.size() > kMaxQueuedBytes) {
        ++m_stats.messagesDropped;
        return false;
    }
    s.tx += bytes;
    flush(s);
    return true;
}

// Sends until the queue is empty or the socket is full. Of 100 queued bytes, a send that takes 60
// leaves 40 at the front; if the next one reports EAGAIN, they wait for POLLOUT.
void ReaderChannels::flush(Stream& s)
{
    while (!s.tx.empty()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, which would end the process.
        const ssize_t n = send(s.fd, s.tx.data(), s.tx.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            s.tx.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            break;
        return; // the receive side notices the broken connection
    }
    // POLLOUT is watched only while bytes are waiting, for the same reason as in connected().
    m_service.setEvents(s.watch, s.tx.empty() ? POLLIN : POLLIN | POLLOUT);
}

// ---- UDP ---------------------------------------------------------------------------------------------------------

bool ReaderChannels::openUdp(uint16_t port, UdpPort& u)
{
    // The watch is set by update(), once the port has its place in the map.
    u.fd = boundSocket(SOCK_DGRAM, m_ip, port);
    return u.fd >= 0;
}

void ReaderChannels::udpEvent(uint16_t port)
{
    auto it = m_udp.find(port);
    if (it == m_udp.end())
        return;
    uint8_t buf[kReadChunk];
    for (int k = 0; k < kReadsPerEvent; ++k) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            recvfrom(it->second.fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        // Only a negative result ends the loop: a datagram of 0 bytes is valid and does not mean a
        // closed peer, as it would on a stream.
        if (n < 0)
            return;
        TriggerOrigin origin;
        origin.kind = TriggerOrigin::Kind::Datagram;
        origin.ip = ntohl(from.sin_addr.s_addr);
        origin.port = ntohs(from.sin_port);
        origin.via = port;
        // Copied, because a trigger may run update(), which replaces or removes the entry in
        // m_udp.
        const ChannelRoles roles = it->second.roles;
        const int fd = it->second.fd;
        received(roles, it->second.rx, buf, static_cast<size_t>(n), origin, [fd, from](const std::string& bytes) {
            sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        });
        // The hooks may have closed the port, so the iterator is fetched anew for the next round.
        it = m_udp.find(port);
        if (it == m_udp.end())
            return;
    }
}

// ---- RS-232 ------------------------------------------------------------------------------------------------------

void ReaderChannels::applySerial()
{
    // Without serial roles in the plan, or without a configured device, the line is closed and its
    // queue emptied.
    if (!m_plan.serial || m_options.serialDevice.empty()) {
        if (m_serial.fd >= 0) {
            m_service.unwatch(m_serial.watch);
            closeFd(m_serial.fd);
        }
        m_serial.tx.clear();
        return;
    }
    std::string error;
    if (m_serial.fd < 0) {
        m_serial.fd = openSerialLine(m_options.serialDevice, m_plan.serialSettings, error);
        if (m_serial.fd < 0) {
            // The line is tried again with every retry, so the same error is printed only once,
            // until it changes or the line opens.
            if (error != m_serialError)
                std::fprintf(stderr, "vykreadersim: RS-232 line: %s\n", error.c_str());
            m_serialError = error;
            scheduleRetry();
            return;
        }
        m_serialError.clear();
        m_serial.settings = m_plan.serialSettings;
        // Room to write is used first: an empty serialWrite() adds nothing and just sends on what
        // is queued.
        m_serial.watch = m_service.watch(m_serial.fd, POLLIN, [this](short r) {
            if (r & POLLOUT)
                serialWrite({});
            if (r & POLLIN)
                serialEvent();
        });
    } else if (!(m_serial.settings == m_plan.serialSettings)) {
        // Recorded only when the line took them, so a failed change is tried again at the next
        // update().
        if (applySerialSettings(m_serial.fd, m_plan.serialSettings, error))
            m_serial.settings = m_plan.serialSettings;
    }
    // The old roles are needed for the comparison, so they are replaced after it.
    if (!m_serial.roles.sameCommands(*m_plan.serial))
        m_serial.rx.setPatterns(m_plan.serial->patterns);
    m_serial.roles = *m_plan.serial;
}

void ReaderChannels::serialEvent()
{
    uint8_t buf[kReadChunk];
    // The descriptor is tested in each round, since a command may lead to a new plan that closes
    // the line.
    for (int k = 0; k < kReadsPerEvent && m_serial.fd >= 0; ++k) {
        const ssize_t n = read(m_serial.fd, buf, sizeof buf);
        if (n <= 0)
            return;
        TriggerOrigin origin;
        origin.kind = TriggerOrigin::Kind::Serial;
        const ChannelRoles roles = m_serial.roles;
        received(roles, m_serial.rx, buf, static_cast<size_t>(n), origin,
                 [this](const std::string& bytes) { serialWrite(bytes); });
    }
}

// Does for the line what queue() and flush() do for a stream, with the same limit on waiting
// bytes.
void ReaderChannels::serialWrite(const std::string& bytes)
{
    if (m_serial.fd < 0)
        return;
    if (m_serial.tx.size() + bytes.size() > kMaxQueuedBytes) {
        ++m_stats.messagesDropped;
        return;
    }
    m_serial.tx += bytes;
    while (!m_serial.tx.empty()) {
        const ssize_t n = write(m_serial.fd, m_serial.tx.data(), m_serial.tx.size());
        // A full line and an error both leave the rest in the queue for the next POLLOUT.
        if (n <= 0)
            break;
        m_serial.tx.erase(0, static_cast<size_t>(n));
    }
    m_service.setEvents(m_serial.watch, m_serial.tx.empty() ? POLLIN : POLLIN | POLLOUT);
}

// ---- results -----------------------------------------------------------------------------------------------------

void ReaderChannels::output(const CycleReport& report)
{
    if (!m_active)
        return;
    // Read anew for each cycle, so a changed filter or sort rule applies to the next result.
    const ResultProcessing processing = readProcessing(m_memory);
    const std::vector<OutputEntry> entries = prepareEntries(report, processing);
    // Formats are 1 to 8 and index 0 stays empty. Each format is rendered at its first use and at
    // most once per cycle, however many receivers share it.
    std::optional<std::string> messages[9];
    bool rendered[9] = {};
    const auto message = [&](int format) -> const std::optional<std::string>& {
        // Keeps the index inside the array: 0 becomes 1 and 12 becomes 8.
        format = std::clamp(format, 1, 8);
        // A flag of its own is needed, because an empty optional is also a finished result:
        // nothing to send in this format.
        if (!rendered[format]) {
            messages[format] =
                formatMessage(report, entries, readOutputFormat(m_memory, format), processing.completion);
            rendered[format] = true;
        }
        return messages[format];
    };
    const auto count = [&](bool sent) { ++(sent ? m_stats.messagesSent : m_stats.messagesDropped); };
    bool answered = false;

    // Streams: the clients of an output server, the connections of an output client.
    std::vector<uint64_t> ids;
    for (const auto& [id, s] : m_streams)
        ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = m_streams.find(id);
        if (it == m_streams.end() || !it->second.connected)
            continue;
        const ChannelRoles* roles = rolesOf(it->second);
        const bool origin = report.origin.kind == TriggerOrigin::Kind::Connection && report.origin.connection == id;
        // The configured format comes first. A connection without one gets format 1 if it
        // triggered this cycle, and otherwise 0, which means no message: with output format 3 it
        // gets 3 whether it triggered or not.
        const int format = roles && roles->outputFormat > 0 ? roles->outputFormat : origin ? 1 : 0;
        if (format == 0)
            continue;
        if (const auto& m = message(format))
            count(queue(it->second, *m));
        answered = answered || origin;
    }
    // Datagrams.
    for (const auto& [target, format] : m_plan.udpTargets) {
        const auto& m = message(format);
        if (!m || m_udpOut < 0)
            continue;
        const sockaddr_in to = address(target.ip, target.port);
        count(sendto(m_udpOut, m->data(), m->size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to) >=
              0);
        // The sender of the trigger is itself a target and has its result, so the answer below
        // would be a second copy.
        if (report.origin.kind == TriggerOrigin::Kind::Datagram && report.origin.ip == target.ip &&
            report.origin.port == target.port)
            answered = true;
    }
    // Answers from the port the trigger came in on, so the sender hears from the address it wrote
    // to. If that port has closed meanwhile, there is no answer.
    if (!answered && report.origin.kind == TriggerOrigin::Kind::Datagram) {
        auto it = m_udp.find(report.origin.via);
        const auto& m = message(1);
        if (it != m_udp.end() && m) {
            const sockaddr_in to = address(report.origin.ip, report.origin.port);
            count(sendto(it->second.fd, m->data(), m->size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to),
                         sizeof to) >= 0);
        }
    }
    // The line.
    if (m_serial.fd >= 0) {
        const bool origin = report.origin.kind == TriggerOrigin::Kind::Serial;
        // The same choice as for the streams: the configured format, or format 1 when the trigger
        // came over the line.
        const int format = m_serial.roles.outputFormat > 0 ? m_serial.roles.outputFormat : origin ? 1 : 0;
        if (format > 0) {
            if (const auto& m = message(format)) {
                serialWrite(*m);
                ++m_stats.messagesSent;
            }
        }
    }
    // The CSV push.
    if (m_plan.csvInfo) {
        // CSV rows go only to the connections the reader makes, apart from the output formats.
        for (const auto& [target, roles] : m_plan.tcpClients) {
            if (!roles.csv)
                continue;
            auto out = m_outgoing.find(target);
            if (out == m_outgoing.end())
                continue;
            Stream& s = m_streams.at(out->second);
            for (const auto& row : csvRows(report, entries, *m_plan.csvInfo)) {
                // Rows for a collector that is not connected are not kept for later.
                if (s.connected && queue(s, csvDataText(m_plan.csvInfo->keys, row)))
                    ++m_stats.csvRows;
            }
        }
    }
}

} // namespace vykreadersim

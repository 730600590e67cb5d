// The control thread: GVCP commands and their acknowledges (now, pending or late), heartbeats, the test packet.
#include "VirtualReaderImpl.h"

#include "ByteOrder.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;

namespace {

// 16-bit Galois LFSR filling of a test packet (start 0xFFFF, taps 0x8016).
void lfsrFill(uint8_t* p, std::size_t n)
{
    // The byte is taken before the register moves on, and the register moves one bit per byte.
    // From 0xFFFF the states run 0xFFE9, 0xFFE2, 0x7FF1, so the filling starts FF E9 E2 F1.
    uint16_t r = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        p[i] = static_cast<uint8_t>(r);
        const bool out = r & 1;
        r >>= 1;
        if (out)
            r ^= 0x8016;
    }
}

} // namespace

void VirtualReader::Impl::controlLoop()
{
    Datagram d;
    while (m_running) {
        std::vector<pollfd> fds;
        int ctrl, bcast, msg, stream, disc0, disc1;
        // Caps the wait at half a second, so a stop, a replaced socket or a new deadline is
        // noticed even when nothing wakes the poll.
        Clock::time_point next = Clock::now() + milliseconds(500);
        {
            // Descriptors and deadlines are copied under the lock and polled without it, so other
            // threads are not held up while this one sleeps.
            std::lock_guard<std::mutex> lock(m_mutex);
            ctrl = m_ctrlFd;
            bcast = m_bcastFd;
            msg = m_msgFd;
            stream = m_streamFd;
            disc0 = m_discFd[0];
            disc1 = m_discFd[1];
            for (const Deferred& x : m_deferred)
                next = std::min(next, x.due);
            for (const PendingEvent& e : m_events)
                next = std::min(next, e.due);
            if (auto hb = m_gvcp.heartbeatDeadline())
                next = std::min(next, *hb + milliseconds(1));
        }
        // The order is fixed, as the code below picks sockets by index. poll ignores a negative
        // descriptor, so a closed socket can keep its slot.
        for (int fd : {m_wakeFd, ctrl, bcast, msg, stream, disc0, disc1})
            fds.push_back({fd, POLLIN, 0});
        const auto wait = duration_cast<milliseconds>(next - Clock::now()).count();
        // The cast cuts off fractions, so 1 ms is added: 2.7 ms left gives a wait of 3, not an
        // early wake-up and another round. A deadline already past still waits 1 ms.
        const int r = poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(0, wait) + 1));
        if (!m_running)
            break;
        if (r > 0) {
            // Unless it is read empty, the wake descriptor stays readable and every later poll
            // returns at once.
            if (fds[0].revents & POLLIN) {
                uint64_t v;
                ssize_t n = read(m_wakeFd, &v, sizeof v);
                (void)n;
            }
            // At most 32 datagrams are taken from a socket per pass, so a flood on one delays
            // neither the others nor the timers for long. The rest waits for the next pass.
            for (int k = 0; k < 32 && (fds[1].revents & POLLIN) && receive(ctrl, d); ++k)
                handleControl(ctrl, false, d);
            for (int k = 0; k < 32 && (fds[2].revents & POLLIN) && receive(bcast, d); ++k)
                handleControl(ctrl, true, d);
            for (int k = 0; k < 32 && (fds[3].revents & POLLIN) && receive(msg, d); ++k)
                handleMessageAck(d);
            for (int k = 0; k < 32 && (fds[4].revents & POLLIN) && receive(stream, d); ++k) {
                // keep-alives of the host's stream socket: nothing to do
            }
            for (int i = 0; i < 2; ++i) {
                const int fd = i == 0 ? disc0 : disc1;
                for (int k = 0; k < 32 && (fds[5 + i].revents & POLLIN) && receive(fd, d); ++k)
                    handleDiscovery(kDiscoveryPorts[i], d);
            }
        }
        runTimers(Clock::now());
    }
}

// Decides under the lock what is due and sends after releasing it. An entry with an unfinished job
// stays queued and only repeats its pending acknowledge.
void VirtualReader::Impl::runTimers(Clock::time_point now)
{
    std::vector<Deferred> due;
    std::vector<std::pair<Endpoint, std::vector<uint8_t>>> events;
    int ctrl, msg;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A sender told to wait for an acknowledge may send nothing until it comes, its heartbeat included: the
        // heartbeat counts from the acknowledge that ends the wait, however long the command works.
        for (const Deferred& d : m_deferred) {
            // Has to come before checkHeartbeat, which would otherwise count the time the host
            // spent waiting as silence.
            if (d.announced)
                m_gvcp.keepAlive(d.to, now);
        }
        m_gvcp.checkHeartbeat(now);
        for (auto it = m_deferred.begin(); it != m_deferred.end();) {
            if (it->due > now) {
                ++it;
            } else if (it->job != 0 && !m_finishedJobs.count(it->job)) {
                // Still at work: the host is told to wait again, before its wait runs out.
                const uint32_t wait = std::max<uint32_t>(2, it->pendingMs);
                due.push_back(
                    {now, it->to,
                     GvcpDevice::pendingAck(it->requestId, static_cast<uint16_t>(std::min<uint32_t>(wait, 0xFFFF))),
                     it->requestId});
                // With pendingMs 1000 the host is told again every 500 ms. The minimum of 2 keeps
                // the half at 1 ms or more, so the due time always moves forward.
                it->due = now + milliseconds(wait / 2);
                ++it;
            } else {
                m_finishedJobs.erase(it->job);
                m_gvcp.markDelivered(it->to, it->requestId);
                due.push_back(std::move(*it));
                it = m_deferred.erase(it);
            }
        }
        for (auto it = m_events.begin(); it != m_events.end();) {
            if (it->due > now) {
                ++it;
                continue;
            }
            // An event with two retries left is sent at two due times and dropped at the third, so
            // the last sending also gets its full wait.
            if (it->retriesLeft == 0) {
                it = m_events.erase(it);
                continue;
            }
            --it->retriesLeft;
            // The floor of 10 ms keeps a zero or tiny register value from resending on almost
            // every pass.
            it->due = now + milliseconds(std::max<uint32_t>(10, m_memory.reg(reg::Mctt)));
            events.emplace_back(it->to, it->bytes);
            ++it;
        }
        ctrl = m_ctrlFd;
        msg = m_msgFd;
    }
    // Tested after the queues were updated: while the reader is silent, acknowledges that fall due
    // are lost and event retries are used up.
    if (silent())
        return;
    for (const Deferred& x : due)
        sendTo(ctrl, x.bytes, x.to);
    for (const auto& [to, bytes] : events)
        sendTo(msg, bytes, to);
}

// Call it without m_mutex held, since it takes that lock itself. Times count from the now passed
// in, not from the moment of the call.
void VirtualReader::Impl::deliver(const GvcpReply& reply, Endpoint to, Clock::time_point now, uint64_t job)
{
    switch (reply.delivery) {
    case GvcpReply::Delivery::None:
        return;
    case GvcpReply::Delivery::Now: {
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fd = m_ctrlFd;
        }
        sendTo(fd, reply.ack, to);
        return;
    }
    case GvcpReply::Delivery::Pending: {
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fd = m_ctrlFd;
            // An acknowledge that waits for a job is announced again before the host's wait runs out.
            const uint32_t first = job != 0 ? std::max<uint32_t>(1, reply.pendingMs / 2) : reply.delayMs;
            // With a job and pendingMs 1000 the entry is first looked at after 500 ms; without a
            // job the acknowledge itself leaves after delayMs. runTimers runs on this same thread,
            // so it cannot overtake the pending acknowledge sent below.
            m_deferred.push_back(
                {now + milliseconds(first), to, reply.ack, reply.requestId, job, reply.pendingMs, true});
            ++m_stats.pendingAcks;
        }
        sendTo(
            fd,
            GvcpDevice::pendingAck(reply.requestId, static_cast<uint16_t>(std::min<uint32_t>(reply.pendingMs, 0xFFFF))),
            to);
        return;
    }
    case GvcpReply::Delivery::Late: {
        // Nothing is sent ahead here, so the host sees only silence until runTimers finds the
        // entry due.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deferred.push_back({now + milliseconds(reply.delayMs), to, reply.ack, reply.requestId});
        return;
    }
    }
}

// Runs the command under the lock, then carries out the actions it asked for without it, and
// answers last, so an action's failure can still change the acknowledge.
void VirtualReader::Impl::handleControl(int /*fd*/, bool broadcastSocket, Datagram& d)
{
    if (silent())
        return;
    const auto now = Clock::now();
    GvcpActions actions;
    GvcpReply reply;
    uint64_t job = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (broadcastSocket && !forMe(d))
            return;
        reply = m_gvcp.handle(d.data, d.length, d.source, now, actions);
        // Taken and reset under the same lock as the command, so the next command does not inherit
        // this job.
        job = std::exchange(m_startedJob, 0);
        m_stats.gvcpCommands = m_gvcp.commands();
        m_stats.discoveries = m_gvcp.discoveries();
        m_writeCv.notify_all();
        m_streamCv.notify_all();
    }
    if (actions.forceIp) {
        std::string error;
        if (!applyAddress(actions.forceIp->ip, actions.forceIp->mask, actions.forceIp->gateway, error)) {
            std::fprintf(stderr, "vykreadersim %s: FORCEIP to %s: %s\n", m_config.identity.serial.c_str(),
                         formatIp(actions.forceIp->ip).c_str(), error.c_str());
            // The status is the first 16-bit field of the acknowledge, so overwriting it turns the
            // prepared success into an error.
            if (reply.ack.size() >= 2)
                put16(reply.ack.data(), Error);
        }
    }
    if (actions.restartIpConfiguration)
        restartIpConfiguration();
    if (actions.fireTestPacket)
        sendTestPacket();
    if (!actions.resends.empty()) {
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fd = m_streamFd;
            for (const ResendRequest& r : actions.resends) {
                // The log stops growing at 100000 entries; later requests are still resent, just
                // not recorded.
                if (m_resendLog.size() < 100000)
                    m_resendLog.push_back(r);
            }
        }
        for (const ResendRequest& r : actions.resends)
            m_gvsp.resend(fd, r);
    }
    if (reply.stallAfter)
        deliver(reply, d.source, now, job);
    // A stopped reader: what comes meanwhile waits in the socket, and nothing else of the control thread runs.
    for (const auto until = Clock::now() + milliseconds(reply.stallMs); m_running && Clock::now() < until;)
        std::this_thread::sleep_for(milliseconds(5));
    // Since now was read before the stall, a delay of 100 ms after a stall of 300 ms is already
    // over when the acknowledge is queued.
    if (!reply.stallAfter)
        deliver(reply, d.source, now, job);
}

void VirtualReader::Impl::sendTestPacket()
{
    uint32_t dest, size, ip;
    uint16_t port;
    bool dontFragment;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dest = m_memory.reg(reg::Scda0);
        port = static_cast<uint16_t>(m_memory.reg(reg::Scp0));
        // The low 16 bits are the packet size and bit 30 forbids fragmenting: 0x400005DC means
        // 1500 bytes, not to be fragmented.
        const uint32_t scps = m_memory.reg(reg::Scps0);
        size = scps & 0xFFFF;
        dontFragment = scps & 0x40000000;
        ip = m_ip;
    }
    // The size counts the IP and UDP headers. This check keeps the subtractions below from
    // wrapping around and leaves at least one byte to fill.
    if (dest == 0 || port == 0 || size <= kIpUdpHeader + kGvspHeaderStandard)
        return;
    std::string error;
    // A socket of its own, closed after the one packet, so the fragmenting option does not touch
    // the stream socket.
    const int fd = openUdp(ip, 0, false, false, false, error);
    if (fd < 0)
        return;
    const int mode = dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
    setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &mode, sizeof mode);
    std::vector<uint8_t> packet(size - kIpUdpHeader, 0);
    lfsrFill(packet.data() + kGvspHeaderStandard, packet.size() - kGvspHeaderStandard);
    sendTo(fd, packet, {dest, port}); // too big for the path with do-not-fragment: lost, as on a wire
    close(fd);
}

// Takes no lock, though it changes m_events, which the functions above use under m_mutex, so the
// caller must hold it. With the stream port at zero, sendTestPacket sends nothing either. Deferred
// acknowledges stay queued.
void VirtualReader::Impl::controlLost()
{
    m_acquiring = false;
    m_memory.setReg(reg::Scp0, 0);
    m_memory.setReg(reg::Mcp, 0);
    m_events.clear();
    refreshRules();
    m_streamCv.notify_all();
}

} // namespace vykreadersim

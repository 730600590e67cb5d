/*
 * Reads UDP datagrams from a socket in batches into one block of memory allocated at construction
 * and hands out pointers into it without copying. A call first takes what already waits and polls
 * only when nothing usable came, with the wake-up eventfd in the same poll, so that another thread
 * can end the wait. Whether the last batch came up short is remembered, and the next call then
 * pauses briefly to let datagrams gather. The next call overwrites the memory behind the views.
 */
#include "gev/gvsp_receiver.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <time.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

class SocketReceiver final : public GvspReceiver {
public:
    SocketReceiver(int socket, int wakeFd, uint32_t maxDatagram)
        : m_socket(socket), m_wake(wakeFd), m_size(maxDatagram),
          m_buffers(static_cast<size_t>(maxDatagram) * GVSP_RECEIVE_BATCH)
    {
        // Slot i starts at i * m_size: with 1500-byte datagrams slot 3 begins at byte 4500 of
        // 96000. The kernel leaves these entries unchanged, so one setup serves all calls.
        for (int i = 0; i < GVSP_RECEIVE_BATCH; ++i) {
            m_iov[i].iov_base = m_buffers.data() + static_cast<size_t>(i) * m_size;
            m_iov[i].iov_len = m_size;
        }
    }
    ~SocketReceiver() override { ::close(m_wake); }

    int Receive(int timeoutMs, GvspDatagram* out, int capacity) override
    {
        const int want = capacity < GVSP_RECEIVE_BATCH ? capacity : GVSP_RECEIVE_BATCH;
        if (want <= 0)
            return 0;
        // The last call emptied the socket: rather than wake for every datagram that comes next, let some gather
        // first (the socket's buffer holds far more than come meanwhile). A wake-up still ends the wait at once.
        if (m_drained && waitForWake(kGatherNs))
            return 0;
        for (;;) {
            const int n = receiveBatch(want);
            if (n < 0)
                return -1;
            // A full batch may have left more in the socket, so the next call reads at once; a
            // short one means it was emptied.
            m_drained = n < want;
            if (n > 0) {
                const int kept = collect(n, out);
                if (kept > 0)
                    return kept;
                // Only truncated datagrams: look again, but let a wake-up end the call.
            }
            pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
            int ready;
            do {
                ready = ::poll(fds, 2, timeoutMs);
            } while (ready < 0 && errno == EINTR);
            if (ready < 0)
                return -1;
            // Tested before looping back to the data: when both are ready, the datagrams stay in
            // the socket for the next call. The read resets the counter, so several wake-ups end
            // one wait.
            if (fds[1].revents & POLLIN) {
                uint64_t count = 0;
                [[maybe_unused]] ssize_t r = ::read(m_wake, &count, sizeof count);
                return 0;
            }
            if (ready == 0)
                return 0;
        }
    }

    void Wake() override
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(m_wake, &one, sizeof one);
    }

private:
    static constexpr long kGatherNs = 200 * 1000;

    // Waits up to `ns` for a wake-up; true when one came (and was taken).
    bool waitForWake(long ns)
    {
        pollfd fd = {m_wake, POLLIN, 0};
        const timespec wait = {0, ns};
        if (::ppoll(&fd, 1, &wait, nullptr) <= 0 || !(fd.revents & POLLIN))
            return false;
        uint64_t count = 0;
        [[maybe_unused]] ssize_t r = ::read(m_wake, &count, sizeof count);
        return true;
    }

    // Datagrams waiting now, without blocking: their count, 0 for none, -1 on a socket failure.
    int receiveBatch(int want)
    {
        // The kernel writes the address length and flags back into each header, so they are set
        // afresh for each batch.
        for (int i = 0; i < want; ++i) {
            std::memset(&m_msgs[i].msg_hdr, 0, sizeof m_msgs[i].msg_hdr);
            m_msgs[i].msg_hdr.msg_name = &m_from[i];
            m_msgs[i].msg_hdr.msg_namelen = sizeof m_from[i];
            m_msgs[i].msg_hdr.msg_iov = &m_iov[i];
            m_msgs[i].msg_hdr.msg_iovlen = 1;
            m_msgs[i].msg_len = 0;
        }
        int n;
        do {
            n = ::recvmmsg(m_socket, m_msgs, static_cast<unsigned>(want), MSG_DONTWAIT, nullptr);
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
        return n;
    }

    // Closes the gaps that truncated datagrams leave: of five received with the second truncated,
    // out[0] to out[3] point at slots 0, 2, 3 and 4.
    int collect(int n, GvspDatagram* out)
    {
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            if (m_msgs[i].msg_hdr.msg_flags & MSG_TRUNC)
                continue;
            out[kept].data = static_cast<const uint8_t*>(m_iov[i].iov_base);
            out[kept].length = m_msgs[i].msg_len;
            out[kept].sourceIp = m_from[i].sin_addr.s_addr;
            ++kept;
        }
        return kept;
    }

    int m_socket;
    int m_wake;
    uint32_t m_size;
    bool m_drained = false;
    // Must not be resized: m_iov holds raw pointers into it.
    std::vector<uint8_t> m_buffers;
    mmsghdr m_msgs[GVSP_RECEIVE_BATCH];
    iovec m_iov[GVSP_RECEIVE_BATCH];
    sockaddr_in m_from[GVSP_RECEIVE_BATCH];
};

} // namespace

std::unique_ptr<GvspReceiver> GvspOpenSocketReceiver(int socket, uint32_t maxDatagram)
{
    if (socket < 0 || maxDatagram == 0)
        return nullptr;
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0)
        return nullptr;
    try {
        return std::make_unique<SocketReceiver>(socket, wake, maxDatagram);
    } catch (const std::bad_alloc&) {
        ::close(wake);
        // The destructor does not run for an object whose constructor threw, hence the close here.
        return nullptr;
    }
}

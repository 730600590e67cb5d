/*
 * Builds GVCP datagrams byte by byte, sends them over UDP and matches the answers to them by
 * request id. A register or memory helper packs its arguments big-endian and passes them to
 * transact(), which takes a new id, sends, and waits for the acknowledge carrying that id. Tests
 * that need an unusual datagram or timing can use command(), send() and waitAck() themselves.
 * Addresses and ports are in host order throughout and are converted only at the socket calls. One
 * client works on one command at a time and does not repeat a lost one.
 */
#pragma once

// A small GVCP host for the virtual reader's own tests: one UDP socket, commands with request ids, waits for
// the matching acknowledge. Deliberately independent of the reader's code (its own byte handling).

#include <vykreadersim/GevProtocol.h>
#include <vykreadersim/VirtualReader.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

// Appends the high byte first: 0x1234 becomes 12 34.
inline void be16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

inline void be32(Bytes& b, uint32_t v)
{
    be16(b, static_cast<uint16_t>(v >> 16));
    be16(b, static_cast<uint16_t>(v));
}

// The caller makes sure that two bytes are there; the readers below likewise need four and eight.
inline uint16_t rd16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// The bytes are widened to unsigned before the shift, because a first byte of 0x80 or more shifted
// by 24 would not fit a signed int.
inline uint32_t rd32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline uint64_t rd64(const uint8_t* p)
{
    return (uint64_t(rd32(p)) << 32) | rd32(p + 4);
}

// Returns host order. A bad address throws, so a typing error in a test does not turn into traffic
// to 0.0.0.0.
inline uint32_t ipOf(const std::string& text)
{
    uint32_t ip = 0;
    if (!vykreadersim::parseIp(text, ip))
        throw std::runtime_error("bad address " + text);
    return ip;
}

// A UDP socket bound to ip:port (host order), optionally allowed to broadcast.
class UdpSocket {
public:
    // Port 0 lets the system choose a free port, which port() then tells. A failed bind throws
    // with the address and the reason.
    explicit UdpSocket(const std::string& ip = "127.0.0.1", uint16_t port = 0, bool broadcast = false,
                       bool reuse = false)
    {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        if (broadcast)
            setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        // Has to be set before the bind to count. On Linux, sockets share a UDP port only if each
        // of them has set it.
        if (reuse)
            setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // Asks for 8 MiB so that a burst of packets can wait while the test is busy. The forced
        // form goes past the system's limit but needs the privilege for it; without that the usual
        // buffer size stays, as the result is not checked.
        const int big = 8 << 20;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUFFORCE, &big, sizeof big);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(ipOf(ip));
        a.sin_port = htons(port);
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("bind " + ip + ":" + std::to_string(port) + ": " + std::strerror(errno));
    }
    ~UdpSocket() { close(m_fd); }
    // The object owns its descriptor; a copy would close the same number a second time.
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    int fd() const { return m_fd; }
    // Asks the system instead of keeping the constructor's argument, which may have been 0.
    uint16_t port() const
    {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    void sendTo(const Bytes& b, const std::string& ip, uint16_t port) const { sendTo(b, ipOf(ip), port); }
    void sendTo(const Bytes& b, uint32_t ip, uint16_t port) const
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(ip);
        a.sin_port = htons(port);
        sendto(m_fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // One datagram, or nothing within the timeout. `from` gets the sender (host order).
    std::optional<Bytes> receive(std::chrono::milliseconds timeout, uint32_t* fromIp = nullptr,
                                 uint16_t* fromPort = nullptr) const
    {
        pollfd p{m_fd, POLLIN, 0};
        // Both a time-out and a failed poll end as "nothing received".
        if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
            return std::nullopt;
        // Larger than any UDP payload over IPv4, so no datagram is cut short.
        Bytes b(65536);
        sockaddr_in a{};
        socklen_t len = sizeof a;
        const ssize_t n = recvfrom(m_fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), &len);
        // Zero is not a failure: an empty datagram comes back as empty bytes, distinct from no
        // datagram at all.
        if (n < 0)
            return std::nullopt;
        b.resize(static_cast<size_t>(n));
        if (fromIp)
            *fromIp = ntohl(a.sin_addr.s_addr);
        if (fromPort)
            *fromPort = ntohs(a.sin_port);
        return b;
    }

private:
    int m_fd = -1;
};

// An acknowledge taken apart: three fields of its 8-byte header, the bytes after the header, and
// the sender in host order. Status 0 means success.
struct Ack {
    uint16_t status = 0;
    uint16_t code = 0;
    uint16_t id = 0;
    Bytes payload;
    uint32_t fromIp = 0;
};

// GVCP commands to one device address.
class GvcpClient {
public:
    explicit GvcpClient(const std::string& device, const std::string& local = "127.0.0.1")
        : m_socket(local), m_device(ipOf(device))
    {
    }

    UdpSocket& socket() { return m_socket; }
    // Counts 1, 2, ... 65535 and then 1 again. Zero is left out because GVCP does not allow it as
    // a request id.
    uint16_t nextId() { return m_id = static_cast<uint16_t>(m_id == 0xFFFF ? 1 : m_id + 1); }
    uint16_t lastId() const { return m_id; }
    // Redirects later commands only; the local socket and the count of ids carry on.
    void setDevice(const std::string& ip) { m_device = ipOf(ip); }

    // The length field counts the payload without the 8 header bytes: a payload of 4 gives a
    // length of 4 and a datagram of 12 bytes. Flag 0x01 asks the device for an acknowledge.
    static Bytes command(uint16_t cmd, const Bytes& payload, uint16_t id, uint8_t flags = 0x01)
    {
        Bytes b{vykreadersim::gev::kGvcpKey, flags};
        be16(b, cmd);
        be16(b, static_cast<uint16_t>(payload.size()));
        be16(b, id);
        b.insert(b.end(), payload.begin(), payload.end());
        return b;
    }

    void send(const Bytes& datagram) { m_socket.sendTo(datagram, m_device, vykreadersim::gev::kGvcpPort); }

    // Waits for the acknowledge with this id (others are skipped; PENDING_ACKs too unless asked for).
    std::optional<Ack> waitAck(uint16_t id, std::chrono::milliseconds timeout = std::chrono::milliseconds(1000),
                               bool returnPending = false)
    {
        // The end of the wait is fixed once, so skipped datagrams do not prolong it.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // Also keeps a negative time from reaching poll(), which would take it as waiting
            // forever. A rest of less than a millisecond rounds down to 0 and ends the wait.
            if (left.count() <= 0)
                return std::nullopt;
            uint32_t from = 0;
            auto b = m_socket.receive(left, &from);
            if (!b)
                return std::nullopt;
            // Too short to hold a header, so the reads below would run past its end.
            if (b->size() < 8)
                continue;
            Ack a;
            a.status = rd16(b->data());
            a.code = rd16(b->data() + 2);
            // Bytes 4 and 5, the length field, are passed over; the payload is whatever the
            // datagram really holds.
            a.id = rd16(b->data() + 6);
            a.payload.assign(b->begin() + 8, b->end());
            a.fromIp = from;
            // Typically a late answer to an earlier command whose wait had already ended.
            if (a.id != id)
                continue;
            // It carries the id of the command it delays, and the real answer is still to come. It
            // does not extend the deadline, so slow commands need a longer timeout from the
            // caller.
            if (a.code == vykreadersim::gev::PendingAck && !returnPending)
                continue;
            return a;
        }
    }

    std::optional<Ack> transact(uint16_t cmd, const Bytes& payload,
                                std::chrono::milliseconds timeout = std::chrono::milliseconds(1000))
    {
        const uint16_t id = nextId();
        send(command(cmd, payload, id));
        return waitAck(id, timeout);
    }

    // Register helpers; the status goes to *status when asked for.
    std::optional<uint32_t> readReg(uint32_t address, uint16_t* status = nullptr)
    {
        Bytes p;
        be32(p, address);
        auto a = transact(vykreadersim::gev::ReadRegCmd, p);
        // 0xFFFF stands for "no answer", so a caller can tell silence from a refusal by the
        // device.
        if (status)
            *status = a ? a->status : 0xFFFF;
        if (!a || a->status != 0 || a->payload.size() < 4)
            return std::nullopt;
        return rd32(a->payload.data());
    }
    uint16_t writeReg(uint32_t address, uint32_t value)
    {
        Bytes p;
        be32(p, address);
        be32(p, value);
        auto a = transact(vykreadersim::gev::WriteRegCmd, p);
        return a ? a->status : 0xFFFF;
    }
    // The request is the address, two zero bytes and the count. `out` changes only on success, so
    // a caller that passes a used buffer has to check the status first.
    uint16_t readMem(uint32_t address, uint16_t count, Bytes& out)
    {
        Bytes p;
        be32(p, address);
        be16(p, 0);
        be16(p, count);
        auto a = transact(vykreadersim::gev::ReadMemCmd, p);
        if (!a)
            return 0xFFFF;
        // The acknowledge repeats the address ahead of the data, hence the four bytes skipped.
        if (a->status == 0 && a->payload.size() >= 4)
            out.assign(a->payload.begin() + 4, a->payload.end());
        return a->status;
    }
    // The data goes out as given, without padding. GVCP writes memory in multiples of 4 bytes,
    // which stringBytes() can provide for texts.
    uint16_t writeMem(uint32_t address, const Bytes& data)
    {
        Bytes p;
        be32(p, address);
        p.insert(p.end(), data.begin(), data.end());
        auto a = transact(vykreadersim::gev::WriteMemCmd, p);
        return a ? a->status : 0xFFFF;
    }

private:
    UdpSocket m_socket;
    uint32_t m_device;
    uint16_t m_id = 0;
};

// Big-endian register bytes of a string padded to a multiple of 4.
inline Bytes stringBytes(const std::string& s, size_t length)
{
    Bytes b(length, 0);
    // A text longer than `length` is cut, and one that fills it exactly leaves no zero at the end.
    std::memcpy(b.data(), s.data(), std::min(s.size(), length));
    return b;
}

// The address of the last byte of the description the reader's first URL names ("Local:name;address;length").
inline uint32_t lastDescriptionByte(const vykreadersim::VirtualReader& reader)
{
    const Bytes bytes = reader.readMemory(0x0200, 512);
    // The register is wider than its text, so the URL ends at the first zero byte.
    const std::string url(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
    const size_t first = url.find(';');
    const size_t second = url.find(';', first + 1);
    // Both numbers are hexadecimal without a prefix. For "Local:a.zip;10000;200" the address is
    // 0x10000 and the length 0x200, so the last byte is at 0x101FF.
    const auto address = static_cast<uint32_t>(std::stoul(url.substr(first + 1, second - first - 1), nullptr, 16));
    const auto length = static_cast<uint32_t>(std::stoul(url.substr(second + 1), nullptr, 16));
    return address + length - 1;
}

} // namespace simtest

/*
 * A small UDP server answers GVCP commands on a thread of its own, so that a test can watch and
 * steer the other end of the connection. The thread records each command, wakes waiting tests,
 * offers the command to the script and falls back to standardAck when the script declines. Script,
 * command list, registers and memory are shared with the test thread under one mutex. That mutex
 * is not recursive and is released before the script runs, which lets scripts call the register,
 * memory and answer methods.
 */
#include "ScriptedCamera.h"

#include "gev/gvcp_packet.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace enginetest {

namespace {

// Failure is thrown, so callers can use the returned descriptor unchecked.
int bindUdp(const char* ip, uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, ip, &a.sin_addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error(std::string("cannot bind ") + ip);
    return fd;
}

void sendTo(int fd, const Bytes& data, uint32_t ip, uint16_t port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // The address is already in network byte order, as recvfrom delivered it; only the port is
    // converted.
    to.sin_addr.s_addr = ip;
    to.sin_port = htons(port);
    ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

} // namespace

uint32_t GvcpCommand::address() const
{
    // A payload too short to hold an address gives 0, which looks the same as a real address 0.
    return payload.size() >= 4 ? GvcpGet32(payload.data()) : 0;
}

ScriptedCamera::ScriptedCamera(const char* ip) : m_memory(0x10000, 0)
{
    m_socket = bindUdp(ip, GVCP_PORT);
    m_registers[0x0934] = 0x2;  // WRITEMEM
    m_registers[0x0938] = 3000; // heartbeat timeout
    m_registers[0x0900] = 0;    // no message channel
    m_registers[0x0904] = 0;    // no stream channel
    m_registers[0x0A00] = 0;
    // The thread starts last because run uses the socket and the registers at once.
    m_thread = std::thread([this] { run(); });
}

ScriptedCamera::~ScriptedCamera()
{
    // The thread is joined before the socket is closed, since run may still be polling or
    // answering on it. The wait is short because the poll ends after 20 ms.
    m_stop = true;
    m_thread.join();
    ::close(m_socket);
}

void ScriptedCamera::setScript(Script script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script = std::move(script);
}

std::vector<GvcpCommand> ScriptedCamera::commands()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

bool ScriptedCamera::waitForCommands(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count is the total since construction, not since this call. It returns true at once when
    // enough commands are already there, and false when the time runs out.
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_commands.size() >= count; });
}

size_t ScriptedCamera::countOf(uint16_t command, uint32_t address)
{
    size_t n = 0;
    // commands() takes the lock and returns a copy, so this method must not hold the lock itself.
    // For an access to several registers only the first address is compared.
    for (const auto& c : commands())
        n += c.command == command && c.address() == address;
    return n;
}

uint32_t ScriptedCamera::reg(uint32_t address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An address never set is created here with value 0, so unknown registers read as zero instead
    // of failing.
    return m_registers[address];
}

void ScriptedCamera::setReg(uint32_t address, uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registers[address] = value;
}

Bytes ScriptedCamera::memory(uint32_t address, size_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The range must lie within the 0x10000 bytes of memory; it is not checked here.
    return Bytes(m_memory.begin() + address, m_memory.begin() + address + length);
}

Bytes ScriptedCamera::ack(uint16_t status, uint16_t code, uint16_t id, const Bytes& payload)
{
    // The header has 8 bytes and its length field counts the payload alone: one register value
    // gives a datagram of 12 bytes with length 4.
    Bytes b(8 + payload.size());
    GvcpPut16(b.data(), status);
    GvcpPut16(b.data() + 2, code);
    GvcpPut16(b.data() + 4, static_cast<uint16_t>(payload.size()));
    GvcpPut16(b.data() + 6, id);
    std::copy(payload.begin(), payload.end(), b.begin() + 8);
    return b;
}

// Building the answer also carries out the command: a write changes registers or memory before its
// acknowledge exists, even if the caller never sends it.
Bytes ScriptedCamera::standardAck(const GvcpCommand& c)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Bytes payload;
    switch (c.command) {
    case GVCP_READREG_CMD:
        // Each 4 bytes are one address and give one value in the same order, so two addresses
        // return 8 bytes. An incomplete rest is ignored.
        for (size_t o = 0; o + 4 <= c.payload.size(); o += 4) {
            uint8_t v[4];
            GvcpPut32(v, m_registers[GvcpGet32(c.payload.data() + o)]);
            payload.insert(payload.end(), v, v + 4);
        }
        return ack(0, GVCP_READREG_ACK, c.requestId, payload);
    case GVCP_WRITEREG_CMD:
        // Each 8 bytes are an address followed by its value, so 16 bytes write two registers.
        for (size_t o = 0; o + 8 <= c.payload.size(); o += 8)
            m_registers[GvcpGet32(c.payload.data() + o)] = GvcpGet32(c.payload.data() + o + 4);
        return ack(0, GVCP_WRITEREG_ACK, c.requestId, Bytes{0, 0, 0, 1});
    case GVCP_READMEM_CMD: {
        const uint32_t address = GvcpGet32(c.payload.data());
        // The size is in the last two bytes of the 8-byte request, after the address and two bytes
        // that are not looked at. The answer repeats the address before the data.
        const uint16_t size = GvcpGet16(c.payload.data() + 6);
        payload.assign(c.payload.begin(), c.payload.begin() + 4);
        payload.insert(payload.end(), m_memory.begin() + address, m_memory.begin() + address + size);
        return ack(0, GVCP_READMEM_ACK, c.requestId, payload);
    }
    case GVCP_WRITEMEM_CMD: {
        const uint32_t address = GvcpGet32(c.payload.data());
        std::copy(c.payload.begin() + 4, c.payload.end(), m_memory.begin() + address);
        return ack(0, GVCP_WRITEMEM_ACK, c.requestId, Bytes{0, 0, 0, 0});
    }
    default:
        // Other commands are refused with a nonzero status. GVCP numbers an acknowledge one above
        // its command, hence the plus one.
        return ack(0x8001, static_cast<uint16_t>(c.command + 1), c.requestId, {});
    }
}

void ScriptedCamera::reply(const GvcpCommand& to, const Bytes& datagram)
{
    sendTo(m_socket, datagram, to.senderIp, to.senderPort);
}

void ScriptedCamera::replyFrom(const char* ip, uint16_t port, const GvcpCommand& to, const Bytes& datagram)
{
    // The address must be one this host can bind, otherwise bindUdp throws. The socket lives for
    // this one datagram.
    const int fd = bindUdp(ip, port);
    sendTo(fd, datagram, to.senderIp, to.senderPort);
    ::close(fd);
}

void ScriptedCamera::run()
{
    uint8_t buffer[2048];
    while (!m_stop) {
        pollfd p{m_socket, POLLIN, 0};
        // The 20 ms limit makes the loop look at m_stop regularly even when no command comes.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // Anything shorter than the header is dropped without being recorded.
        if (n < 8)
            continue;
        GvcpCommand c;
        c.flags = buffer[1];
        c.command = GvcpGet16(buffer + 2);
        c.requestId = GvcpGet16(buffer + 6);
        c.payload.assign(buffer + 8, buffer + n);
        c.senderIp = from.sin_addr.s_addr;
        c.senderPort = ntohs(from.sin_port);
        Script script;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The command is recorded before it is answered, so waitForCommands can return while
            // the reply is still to be sent.
            m_commands.push_back(c);
            // The script is copied under the lock and called outside it. setScript can replace it
            // meanwhile, and the change applies from the next command.
            script = m_script;
        }
        m_cv.notify_all();
        if (!script || !script(c, *this))
            reply(c, standardAck(c));
    }
}

} // namespace enginetest

/*
 * Emulates a camera on one UDP socket served by a background thread. The constructor binds the
 * socket and then starts loop(), which passes each plausible datagram to handle(). That method
 * records the command and settles its replies under m_mutex, then sends them through sendFrom()
 * once the lock is released. The public accessors take the same mutex, so a test can change
 * registers, scripts or silence while the thread runs.
 */
#include "ScriptedCamera.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Wire fields are big-endian whatever the host's order: bytes 0x01 0x2C read as 300.
uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}
void put32(std::vector<uint8_t>& v, uint32_t x)
{
    put16(v, static_cast<uint16_t>(x >> 16));
    put16(v, static_cast<uint16_t>(x));
}
// Builds the eight-byte answer header. The length counts only the bytes that follow it, and the id
// repeats the request's so that the sender can match the two.
std::vector<uint8_t> header(uint16_t status, uint16_t ack, uint16_t length, uint16_t id)
{
    std::vector<uint8_t> v;
    put16(v, status);
    put16(v, ack);
    put16(v, length);
    put16(v, id);
    return v;
}
} // namespace

ScriptedCamera::ScriptedCamera(Config config) : m_config(config)
{
    m_regs[0x0010] = config.nicCapability;
    m_regs[0x0014] = 0;
    m_regs[0x0A00] = 0;
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    // The zeroed address means any local interface, so broadcast commands arrive here too.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(config.port);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("ScriptedCamera: bind failed");
    // With a configured port of 0 the kernel picks a free one, so the real number has to be read
    // back.
    socklen_t len = sizeof addr;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, because loop() uses the bound socket at once.
    m_thread = std::thread([this] { loop(); });
}

ScriptedCamera::~ScriptedCamera()
{
    // The loop sees the flag after its current poll or command. Joining before the close keeps the
    // thread from using a closed descriptor.
    m_stop = true;
    m_thread.join();
    close(m_fd);
}

uint32_t ScriptedCamera::ip()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config.ip;
}

uint32_t ScriptedCamera::reg(uint32_t address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An address never written reads as 0, and the lookup inserts it, so even this read changes
    // the map and needs the lock.
    return m_regs[address];
}

void ScriptedCamera::setReg(uint32_t address, uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_regs[address] = value;
}

std::vector<std::vector<uint8_t>> ScriptedCamera::commands()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

void ScriptedCamera::script(uint16_t command, std::vector<std::vector<uint8_t>> answers, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts[command] = std::move(answers);
    // One delay serves all scripts: the latest call also sets it for answers still waiting under
    // other commands.
    m_scriptDelayMs = delayMs;
}

void ScriptedCamera::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

void ScriptedCamera::loop()
{
    uint8_t buffer[2048];
    while (!m_stop) {
        pollfd pfd{m_fd, POLLIN, 0};
        // The 20 ms limit lets an idle loop notice m_stop.
        if (poll(&pfd, 1, 20) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const long n = recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // Datagrams shorter than the header or without the 0x42 lead byte are dropped unrecorded.
        // Sender address and port stay in network order for the reply.
        if (n >= 8 && buffer[0] == 0x42)
            handle(buffer, n, from.sin_addr.s_addr, from.sin_port);
    }
}

void ScriptedCamera::sendFrom(uint32_t sourceIp, const std::vector<uint8_t>& data, uint32_t toIp, uint16_t toPort)
{
    // The answer leaves from the camera's own (current) address, as a device with that address would send it.
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = toIp;
    to.sin_port = toPort;
    char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    iovec iov{const_cast<uint8_t*>(data.data()), data.size()};
    msghdr msg{};
    msg.msg_name = &to;
    msg.msg_namelen = sizeof to;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    // A source of 0 leaves the choice of sending address to the kernel.
    if (sourceIp != 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = sourceIp;
        std::memcpy(CMSG_DATA(c), &info, sizeof info);
    }
    sendmsg(m_fd, &msg, 0);
}

void ScriptedCamera::handle(const uint8_t* data, long n, uint32_t fromIp, uint16_t fromPort)
{
    const uint16_t command = get16(data + 2);
    const uint16_t length = get16(data + 4);
    const uint16_t id = get16(data + 6);
    const uint8_t* payload = data + 8;
    std::vector<std::vector<uint8_t>> replies;
    uint32_t source = 0;
    int delayMs = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before any branch, so silenced and unknown commands show up as well.
        m_commands.emplace_back(data, data + n);
        source = m_config.ip;
        auto scripted = m_scripts.find(command);
        if (m_silent) {
            // recorded, not answered
        } else if (scripted != m_scripts.end() && !scripted->second.empty()) {
            replies = std::move(scripted->second);
            // A script serves a single command; the next one with this code gets the normal answer
            // again.
            m_scripts.erase(scripted);
            delayMs = m_scriptDelayMs;
        } else if (command == 0x0002) {
            // 248 payload bytes plus the 8 of the header make 256; whatever is not filled in below
            // stays zero.
            auto ack = header(0, 0x0003, 248, id);
            ack.resize(256, 0);
            uint8_t* p = ack.data() + 8;
            std::memcpy(p + 10, m_config.mac, 2);
            std::memcpy(p + 12, m_config.mac + 2, 4);
            // The addresses are already in network order, so they are copied as bytes rather than
            // passed through put32().
            std::memcpy(p + 36, &m_config.ip, 4);
            std::memcpy(p + 52, &m_config.mask, 4);
            std::memcpy(p + 68, &m_config.gateway, 4);
            std::memcpy(p + 72, "Scripted", 8);
            std::memcpy(p + 104, "GVCP peer", 9);
            std::memcpy(p + 216, m_config.serial.data(), std::min<size_t>(16, m_config.serial.size()));
            // The last field read ends at 52 + 4 = 56, hence the minimum length. A command for
            // another MAC gets no answer.
            replies.push_back(ack);
        } else if (command == 0x0004 && length >= 56 && std::memcmp(payload + 2, m_config.mac, 6) == 0) {
            uint32_t newIp, newMask, newGateway;
            std::memcpy(&newIp, payload + 20, 4);
            std::memcpy(&newMask, payload + 36, 4);
            std::memcpy(&newGateway, payload + 52, 4);
            if (m_config.applyForceIp && newIp != 0) {
                m_config.ip = newIp;
                m_config.mask = newMask;
                m_config.gateway = newGateway;
            }
            // Evaluated after the change, so without an override the acknowledge leaves from the
            // new address if it was applied, else from the old one.
            source = m_config.forceIpAckFrom ? m_config.forceIpAckFrom : m_config.ip;
            if (m_config.answerForceIp && newIp != 0)
                replies.push_back(header(0, 0x0005, 0, id));
        } else if (command == 0x0080) {
            // Each 4-byte address yields a 4-byte value, so a request for two registers and its
            // answer both have length 8.
            auto ack = header(0, 0x0081, static_cast<uint16_t>(length), id);
            for (int i = 0; i + 4 <= length; i += 4)
                put32(ack, m_regs[get32(payload + i)]);
            replies.push_back(ack);
        } else if (command == 0x0082) {
            int written = 0;
            for (int i = 0; i + 8 <= length; i += 8, ++written)
                m_regs[get32(payload + i)] = get32(payload + i + 4);
            // The payload is a zero 16-bit word and the number of pairs written: a 16-byte request
            // gives 2.
            auto ack = header(0, 0x0083, 4, id);
            put16(ack, 0);
            put16(ack, static_cast<uint16_t>(written));
            replies.push_back(ack);
        }
    }
    // The lock is released by now, so a delay does not block the test's calls, though no further
    // datagram is read until the last reply is out.
    for (size_t i = 0; i < replies.size(); ++i) {
        auto& reply = replies[i];
        // A slow device: the first scripted answer goes at once, each further one after the delay.
        if (i > 0 && delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (reply.empty())
            continue; // a pause only
        // Scripted answers carry the request id of the command they answer, unless they set their own.
        if (reply.size() >= 8 && reply[6] == 0xFF && reply[7] == 0xFF) {
            // The id goes back high byte first: 0x1234 becomes 0x12, 0x34.
            reply[6] = static_cast<uint8_t>(id >> 8);
            reply[7] = static_cast<uint8_t>(id);
        }
        sendFrom(source, reply, fromIp, fromPort);
    }
}

#include "internal/GvcpCmd.h"

#include <qelplatform/SocketUtil.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

using namespace gvcp;

CCmd::CCmd(CUdp* udp, uint16_t command, int timeoutMs, int tries)
    : m_udp(udp), m_timeoutMs(timeoutMs > 0 ? timeoutMs : 200), m_tries(tries > 0 ? tries : 3), m_waitMs(m_timeoutMs)
{
    m_command[0] = kKey;
    m_command[1] = kFlagAckRequired;
    put16(m_command + 2, command);
}

int CCmd::Execute(uint16_t& requestCounter)
{
    if (!m_udp || !m_udp->IsOpen())
        return -1;
    put16(m_command + 6, nextRequestId(requestCounter));
    for (int attempt = 0; attempt < m_tries; ++attempt) {
        const int result = SendAndWait();
        if (result != -4)
            return result;
    }
    return -4;
}

int CCmd::SendAndWait()
{
    const long length = 8 + get16(m_command + 4);
    if (m_udp->Send(m_command, length) != length)
        return -2;
    if (!(m_command[1] & kFlagAckRequired))
        return 0;
    m_waitMs = m_timeoutMs;
    for (;;) {
        // The wait starts again after every datagram that was not the answer, as a PENDING_ACK may have changed it.
        const int ready = qelplatform::waitReadable(m_udp->Handle(), m_waitMs);
        if (ready == 0)
            return -4;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return -3;
        }
        uint32_t fromIp = 0;
        uint16_t fromPort = 0;
        const long n = m_udp->Receive(m_answer, sizeof m_answer, &fromIp, &fromPort);
        const int result = CheckAck(m_answer, n, fromIp, fromPort);
        if (result != -1)
            return result;
    }
}

int CCmd::CheckAck(const uint8_t* answer, long length, uint32_t fromIp, uint16_t fromPort)
{
    // Datagrams of anybody but the camera addressed are not its answer, whatever they contain.
    if (length >= 0 && (fromIp != m_udp->GetRemoteIp() || fromPort != m_udp->GetRemotePort()))
        return -1;
    if (length < 8)
        return kStatusBadAnswer;
    if (get16(answer + 6) != RequestId())
        return -1;
    const uint16_t status = get16(answer);
    const uint16_t command = get16(answer + 2);
    const long payload = std::min<long>(get16(answer + 4), length - 8);
    if (command == kPendingAck) {
        if (payload < 4)
            return kStatusBadAnswer;
        m_waitMs = get16(answer + 10);
        return -1;
    }
    if (command != get16(m_command + 2) + 1)
        return kStatusUnexpectedAnswer;
    if (payload < RequiredAckPayload(status))
        return kStatusBadAnswer;
    ParseAck(answer, 8 + payload);
    return status;
}

namespace {

// Runs a register command over `count` registers in packets of at most `perPacket`. send(pos, packet, done) sends
// one packet starting at register pos and sets done to the registers it completed; its result is the command's
// status (negative: transport failure, positive: the register after `done` failed). Per-register results go to
// `results` when given; a failed register is skipped and the next packet starts after it. Returns the number of
// registers completed.
template <class Send>
int SendInPackets(int count, int perPacket, int* results, Send send)
{
    int total = 0;
    int pos = 0;
    while (pos < count) {
        const int packet = std::min(count - pos, perPacket);
        int n = 0;
        const int result = send(pos, packet, n);
        if (result < 0) {
            if (results)
                std::fill(results + pos, results + count, result);
            break;
        }
        if (results)
            std::fill(results + pos, results + pos + n, 0);
        total += n;
        if (result > 0) {
            if (results && pos + n < count)
                results[pos + n] = result;
            pos += n + 1;
            continue;
        }
        if (n == 0)
            break; // no progress
        pos += n;
    }
    return total;
}

} // namespace

// ---- READREG --------------------------------------------------------------------------------------------------

void CReadRegister::ParseAck(const uint8_t* answer, long length)
{
    const int available = static_cast<int>((length - 8) / 4);
    m_received = std::min(m_asked, available);
    for (int i = 0; i < m_received; ++i)
        m_values[i] = get32(answer + 8 + 4 * i);
}

int CReadRegister::Read(const uint32_t* addresses, uint32_t* values, int* results, int count, uint16_t& requestCounter)
{
    return SendInPackets(count, kMaxReadRegs, results, [&](int pos, int packet, int& done) {
        for (int i = 0; i < packet; ++i)
            put32(Payload() + 4 * i, addresses[pos + i]);
        SetPayloadLength(static_cast<uint16_t>(4 * packet));
        m_values = values + pos;
        m_asked = packet;
        m_received = 0;
        const int result = Execute(requestCounter);
        done = m_received;
        return result;
    });
}

// ---- WRITEREG -------------------------------------------------------------------------------------------------

void CWriteRegister::ParseAck(const uint8_t* answer, long length)
{
    m_index = get16(answer + 10);
}

int CWriteRegister::Write(const uint32_t* addresses, const uint32_t* values, int* results, int count,
                          uint16_t& requestCounter)
{
    return SendInPackets(count, kMaxWritePairs, results, [&](int pos, int packet, int& done) {
        for (int i = 0; i < packet; ++i) {
            put32(Payload() + 8 * i, addresses[pos + i]);
            put32(Payload() + 8 * i + 4, values[pos + i]);
        }
        SetPayloadLength(static_cast<uint16_t>(8 * packet));
        m_index = 0;
        const int result = Execute(requestCounter);
        done = std::min(m_index, packet);
        return result;
    });
}

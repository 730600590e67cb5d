#pragma once

#include "internal/GevUdp.h"

#include <cstdint>

namespace gvcp {
constexpr uint16_t kPort = 3956;
constexpr uint8_t kKey = 0x42;
constexpr uint8_t kFlagAckRequired = 0x01;
constexpr uint16_t kDiscoveryCmd = 0x0002;
constexpr uint16_t kDiscoveryAck = 0x0003;
constexpr uint16_t kForceIpCmd = 0x0004;
constexpr uint16_t kForceIpAck = 0x0005;
constexpr uint16_t kReadRegCmd = 0x0080;
constexpr uint16_t kReadRegAck = 0x0081;
constexpr uint16_t kWriteRegCmd = 0x0082;
constexpr uint16_t kWriteRegAck = 0x0083;
constexpr uint16_t kPendingAck = 0x0089;
constexpr uint16_t kStatusAccessDenied = 0x8006;
constexpr uint16_t kStatusBadAnswer = 0x800E;
constexpr uint16_t kStatusUnexpectedAnswer = 0x8FFF;
constexpr int kBufferSize = 576;
constexpr int kMaxReadRegs = 135;
constexpr int kMaxWritePairs = 67;

inline uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// The next request id of a caller's counter: incremented, and 0 is skipped.
inline uint16_t nextRequestId(uint16_t& counter)
{
    if (++counter == 0)
        counter = 1;
    return counter;
}
} // namespace gvcp

// One GVCP command on one socket: request ids, tries, waiting, PENDING_ACK and the checks of the answer.
class CCmd {
public:
    CCmd(CUdp* udp, uint16_t command, int timeoutMs, int tries);
    virtual ~CCmd() = default;

    // 0 success; a positive GVCP status; -1 no socket, -2 not sent, -3 waiting failed, -4 no answer.
    int Execute(uint16_t& requestCounter);

    // Checks one received datagram against the command in flight: -1 when it is not this command's answer (keep
    // waiting), else the command's result. Only answers from the socket's remote pair count, and only with the
    // length the answer needs.
    int CheckAck(const uint8_t* answer, long length, uint32_t fromIp, uint16_t fromPort);

    uint16_t RequestId() const { return gvcp::get16(m_command + 6); }
    int CurrentWaitMs() const { return m_waitMs; }

protected:
    virtual void ParseAck(const uint8_t* answer, long length) {}
    // Bytes of payload a successful answer must carry.
    virtual int RequiredAckPayload(uint16_t status) const { return 0; }
    void SetPayloadLength(uint16_t length) { gvcp::put16(m_command + 4, length); }
    uint8_t* Payload() { return m_command + 8; }

private:
    int SendAndWait();

    CUdp* m_udp;
    int m_timeoutMs;
    int m_tries;
    int m_waitMs;
    uint8_t m_command[gvcp::kBufferSize]{};
    uint8_t m_answer[gvcp::kBufferSize]{};
};

class CReadRegister : public CCmd {
public:
    CReadRegister(CUdp* udp, int timeoutMs, int tries) : CCmd(udp, gvcp::kReadRegCmd, timeoutMs, tries) {}
    // Number of registers read.
    int Read(const uint32_t* addresses, uint32_t* values, int* results, int count, uint16_t& requestCounter);

protected:
    void ParseAck(const uint8_t* answer, long length) override;
    int RequiredAckPayload(uint16_t status) const override { return status == 0 ? 4 : 0; }

private:
    uint32_t* m_values = nullptr;
    int m_asked = 0;
    int m_received = 0;
};

class CWriteRegister : public CCmd {
public:
    CWriteRegister(CUdp* udp, int timeoutMs, int tries) : CCmd(udp, gvcp::kWriteRegCmd, timeoutMs, tries) {}
    // Number of registers written.
    int Write(const uint32_t* addresses, const uint32_t* values, int* results, int count, uint16_t& requestCounter);

protected:
    void ParseAck(const uint8_t* answer, long length) override;
    int RequiredAckPayload(uint16_t) const override { return 4; }

private:
    int m_index = 0;
};

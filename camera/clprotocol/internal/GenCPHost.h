#pragma once

#include <gencp/GenCP.h>

#include <genapi/CLProtocolDriver.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gencp {

// The data bytes one READMEM or WRITEMEM carries at most.
constexpr uint32_t kMaxChunk = 512;
// Sendings of one command (the first and its resends) before the host gives up.
constexpr int kAttempts = 3;
// PENDING_ACKs accepted for one command, and the longest they may stretch its wait to; a device that keeps
// asking for more time has failed.
constexpr int kMaxPendingAcks = 64;
constexpr uint32_t kMaxPendingWaitMs = 300000;

// The host side of GenCP on one serial line: register reads and writes cut into packets, each command sent
// again with the resend flag when its answer does not come in time, PENDING_ACK extending the wait.
class Host {
public:
    explicit Host(const VykClpSerial* serial) : m_serial(serial) {}

    // The time the device may take to answer (its bootstrap value), besides the time the bytes take on the line.
    void SetResponseTimeout(uint32_t ms) { m_responseMs = ms; }
    uint32_t ResponseTimeout() const { return m_responseMs; }
    // Sendings of one command, the first included (kAttempts until set).
    void SetAttempts(int attempts) { m_attempts = attempts > 0 ? attempts : 1; }

    int32_t Read(uint64_t address, uint8_t* out, uint32_t length);
    int32_t Write(uint64_t address, const uint8_t* data, uint32_t length);

    // What went wrong last, for the error text.
    const std::string& LastError() const { return m_lastError; }

private:
    int32_t Transact(uint16_t commandId, std::vector<uint8_t> scd, uint16_t ackId, size_t ackScdSize, Packet& ack);
    int32_t Await(uint16_t requestId, uint16_t ackId, uint32_t timeoutMs, Packet& ack);
    uint32_t TransferMs(size_t bytes) const;
    int32_t Fail(int32_t status, std::string text);

    const VykClpSerial* m_serial;
    FrameScanner m_scanner{kMaxChunk + 16};
    uint32_t m_responseMs = 500;
    int m_attempts = kAttempts;
    uint16_t m_requestId = 0;
    std::string m_lastError;
};

} // namespace gencp

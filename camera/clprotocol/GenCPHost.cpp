/*
 * Carries out register reads and writes as a sequence of commands, each waiting for its answer
 * before the next is sent. Read and Write cut the data into chunks, Transact sends one command and
 * repeats it on a time-out, and Await picks the matching answer out of the received bytes. The
 * request id ties an answer to its command. Calls share the serial line, the scanner, the id
 * counter and the last error text without a lock of their own, so the caller must keep them from
 * overlapping.
 */
#include "internal/GenCPHost.h"

#include <chrono>
#include <cstdio>

namespace gencp {

namespace {

int64_t nowMs()
{
    // The steady clock does not jump when the system time is set, so deadlines built from it hold.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

// Stores the text and hands the status back, so a failing path can do both in one return
// statement.
int32_t Host::Fail(int32_t status, std::string text)
{
    m_lastError = std::move(text);
    return status;
}

uint32_t Host::TransferMs(size_t bytes) const
{
    // Ten bit times a byte, twice over for the way there and back and the line's own slack.
    const uint32_t baud = m_serial->baudRate ? m_serial->baudRate : 9600;
    // For 16 bytes at 9600 baud this is 320000 / 9600 = 33, plus 1 so that the rounding down never
    // gives zero: 34 ms.
    return static_cast<uint32_t>(bytes * 10 * 1000 * 2 / baud) + 1;
}

// Returns when the answer arrives, the deadline passes or the line fails. A plain time-out stores
// no text, since Transact may still send the command again and words the failure itself after the
// last attempt.
int32_t Host::Await(uint16_t requestId, uint16_t ackId, uint32_t timeoutMs, Packet& ack)
{
    const int64_t start = nowMs();
    int64_t deadline = start + timeoutMs;
    int pending = 0;
    uint8_t buffer[1024];
    for (;;) {
        Packet packet;
        while (m_scanner.Next(packet)) {
            // Answers to earlier commands (late ones whose command was sent again) are not this one's.
            if (packet.requestId != requestId || packet.channel != 0)
                continue;
            // A pending answer carries the command's own request id but is not the result; it only
            // moves the deadline.
            if (packet.commandId == PendingAck && packet.scd.size() >= 4) {
                if (++pending > kMaxPendingAcks)
                    return Fail(VYK_CLP_ERR_PROTOCOL, "the device keeps asking for more time");
                // The device's extra time counts from now, with the transfer time of a largest
                // answer added on top.
                const int64_t asked = nowMs() + GetU16(packet.scd.data() + 2) + TransferMs(kHeaderSize + kMaxChunk);
                // Measured from the start of the wait, so repeated extensions cannot add up beyond
                // kMaxPendingWaitMs.
                if (asked - start > kMaxPendingWaitMs)
                    return Fail(VYK_CLP_ERR_PROTOCOL, "the device asks for more time than a command may take");
                deadline = asked;
                continue;
            }
            if (packet.commandId != ackId)
                continue;
            ack = std::move(packet);
            return VYK_CLP_OK;
        }
        const int64_t left = deadline - nowMs();
        if (left <= 0)
            return VYK_CLP_ERR_TIMEOUT;
        // The wait is limited to the time left, so noise that keeps arriving does not extend the
        // deadline. A read may end in the middle of a frame; the scanner keeps that part for the
        // next round.
        const int32_t n = m_serial->read(m_serial->context, buffer, sizeof buffer, static_cast<uint32_t>(left));
        if (n < 0)
            return Fail(n, "the serial line failed");
        m_scanner.Feed(buffer, static_cast<size_t>(n));
    }
}

// The request id is raised once per command, not per sending, so a late answer to the first
// sending also satisfies a repeated one.
int32_t Host::Transact(uint16_t commandId, std::vector<uint8_t> scd, uint16_t ackId, size_t ackScdSize, Packet& ack)
{
    Packet command;
    command.flagsOrStatus = kFlagRequestAck;
    command.commandId = commandId;
    command.requestId = ++m_requestId;
    command.scd = std::move(scd);
    // Whatever waits on the line now belongs to no command of ours.
    m_serial->flush(m_serial->context);
    // Flushing empties only the line; bytes already handed to the scanner have to be dropped as
    // well.
    m_scanner.Reset();
    // Allows for the device's response time plus the transfer of both packets: two headers, the
    // command's SCD and the expected answer's SCD.
    const uint32_t timeout = m_responseMs + TransferMs(kHeaderSize * 2 + command.scd.size() + ackScdSize);
    for (int attempt = 0; attempt < m_attempts; ++attempt) {
        if (attempt > 0)
            command.flagsOrStatus |= kFlagCommandResend;
        // Encoded anew for each sending, because the resend flag lies within the checksummed
        // bytes.
        const std::vector<uint8_t> bytes = Encode(command);
        const int32_t written = m_serial->write(m_serial->context, bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                TransferMs(bytes.size()) + 1000);
        if (written != VYK_CLP_OK)
            return Fail(written, "the command could not be sent");
        const int32_t result = Await(command.requestId, ackId, timeout, ack);
        // Only silence leads to another sending. A line failure or a refusal by the device ends
        // the command at once.
        if (result == VYK_CLP_ERR_TIMEOUT)
            continue;
        if (result != VYK_CLP_OK)
            return result;
        if (ack.flagsOrStatus != StatusSuccess)
            return Fail(VYK_CLP_ERR_DEVICE, "the device answered with status " + hex(ack.flagsOrStatus));
        return VYK_CLP_OK;
    }
    return Fail(VYK_CLP_ERR_TIMEOUT, "no answer after " + std::to_string(m_attempts) + " sendings");
}

// A length of zero succeeds without using the line. After a failure the chunks before it are
// already in out.
int32_t Host::Read(uint64_t address, uint8_t* out, uint32_t length)
{
    m_lastError.clear();
    for (uint32_t done = 0; done < length;) {
        const uint32_t chunk = std::min(length - done, kMaxChunk);
        Packet ack;
        const int32_t result =
            Transact(ReadMemCmd, ReadMemScd(address + done, static_cast<uint16_t>(chunk)), ReadMemAck, chunk, ack);
        if (result != VYK_CLP_OK) {
            // Puts the chunk's place in front of the text Transact left, so the message names both
            // the address and the cause.
            m_lastError = "Read of " + std::to_string(chunk) + " bytes at " + hex(address + done) + ": " + m_lastError;
            return result;
        }
        // The size must match exactly, as the copy below writes as many bytes as came and a longer
        // answer would run past the chunk's part of out.
        if (ack.scd.size() != chunk)
            return Fail(VYK_CLP_ERR_PROTOCOL, "Read at " + hex(address + done) + ": " + std::to_string(ack.scd.size()) +
                                                  " bytes came for " + std::to_string(chunk));
        std::copy(ack.scd.begin(), ack.scd.end(), out + done);
        done += chunk;
    }
    return VYK_CLP_OK;
}

int32_t Host::Write(uint64_t address, const uint8_t* data, uint32_t length)
{
    m_lastError.clear();
    for (uint32_t done = 0; done < length;) {
        const uint32_t chunk = std::min(length - done, kMaxChunk);
        Packet ack;
        const int32_t result =
            Transact(WriteMemCmd, WriteMemScd(address + done, data + done, chunk), WriteMemAck, 4, ack);
        if (result != VYK_CLP_OK) {
            m_lastError = "Write of " + std::to_string(chunk) + " bytes at " + hex(address + done) + ": " + m_lastError;
            return result;
        }
        // A device that reports the length written (0: it does not) must have written all of it.
        if (!ack.scd.empty() && ack.scd.size() != 4)
            return Fail(VYK_CLP_ERR_PROTOCOL, "Write at " + hex(address + done) + ": an answer of " +
                                                  std::to_string(ack.scd.size()) + " bytes");
        // An answer with the bytes 00 00 40 00 reports 64 bytes written. An empty one counts as 0,
        // which is accepted as no report.
        const uint16_t written = ack.scd.empty() ? 0 : GetU16(ack.scd.data() + 2);
        if (written != 0 && written != chunk)
            return Fail(VYK_CLP_ERR_PROTOCOL, "Write at " + hex(address + done) + ": the device wrote " +
                                                  std::to_string(written) + " of " + std::to_string(chunk) + " bytes");
        done += chunk;
    }
    return VYK_CLP_OK;
}

} // namespace gencp

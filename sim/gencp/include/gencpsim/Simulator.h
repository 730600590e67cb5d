#pragma once

// vykgencpsim: a Camera Link camera's serial side speaking GenCP, on the device end of a serial line (for tests
// one end of a socat pty pair). Runs its own thread; knobs make it silent, slow, noisy, hesitant (PENDING_ACK)
// or forgetful (answers lost).

#include "DeviceModel.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gencpsim {

struct Stats {
    uint32_t commands = 0; // packets received for the device
    uint32_t resends = 0;  // of which with the resend flag
    uint32_t pendingAcks = 0;
    uint32_t answers = 0;
    uint32_t replays = 0; // resends answered from the kept answer
};

class Simulator {
public:
    explicit Simulator(const Options& options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens the line (raw) and starts answering; false with a reason when the line does not open.
    bool Start(const std::string& ttyPath, std::string* error = nullptr);
    void Stop();

    void SetSilent(bool silent) { m_silent = silent; }
    void SetDelayMs(uint32_t ms) { m_delayMs = ms; }
    // Noise before every answer, with a damaged copy of the answer in it.
    void SetGarbage(bool garbage) { m_garbage = garbage; }
    // PENDING_ACKs sent before each answer, each asking for that much time.
    void SetPendingAcks(uint32_t count, uint16_t timeoutMs)
    {
        m_pendingTimeoutMs = timeoutMs;
        m_pendingAcks = count;
    }
    // The answers of the next commands are lost (the commands are carried out).
    void DropAnswers(uint32_t count) { m_drop = count; }
    // READMEM answers carry one byte less than asked for.
    void SetShortReads(bool shortReads) { m_shortReads = shortReads; }

    std::vector<WriteRecord> Writes() const;
    uint32_t Register32(uint64_t address) const;
    void SetRegister32(uint64_t address, uint32_t value);
    Stats GetStats() const;
    std::string DescriptionText() const;
    void SetDescription(const std::string& text, bool zipped);

private:
    void Run();
    void Answer(const gencp::Packet& command);
    bool Send(const std::vector<uint8_t>& bytes);
    // Waits, unless the simulator stops first.
    bool Pause(uint32_t ms);

    mutable std::mutex m_mutex; // the model and the statistics
    DeviceModel m_model;
    Stats m_stats;
    int m_fd = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseCv;

    std::atomic<bool> m_silent{false};
    std::atomic<uint32_t> m_delayMs{0};
    std::atomic<bool> m_garbage{false};
    std::atomic<uint32_t> m_pendingAcks{0};
    std::atomic<uint16_t> m_pendingTimeoutMs{1000};
    std::atomic<uint32_t> m_drop{0};
    std::atomic<bool> m_shortReads{false};
    uint32_t m_noiseSeed = 0x2545F491;
};

} // namespace gencpsim

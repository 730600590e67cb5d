/*
 * Answers GenCP commands from a serial line on a worker thread, with faults that callers can
 * switch on while it runs. Bytes read in Run go through a frame scanner, and each packet found
 * goes to Answer, which has the device model execute it and sends the encoded result. One mutex
 * guards the model and the statistics; the knobs are atomics. A pipe and a condition variable let
 * Stop interrupt the worker's waits.
 */
#include <gencpsim/Simulator.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace gencpsim {

using namespace gencp;

Simulator::Simulator(const Options& options) : m_model(options)
{
}

Simulator::~Simulator()
{
    Stop();
}

bool Simulator::Start(const std::string& ttyPath, std::string* error)
{
    Stop();
    const int fd = ::open(ttyPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = ttyPath + ": " + std::strerror(errno);
        return false;
    }
    termios tio{};
    // Raw mode keeps the terminal driver from echoing or translating binary bytes such as 0x0D;
    // when tcgetattr fails, the line is used as it is.
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error)
            *error = std::string("pipe: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_running = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void Simulator::Stop()
{
    if (m_thread.joinable()) {
        {
            // Changing the flag under the mutex Pause uses keeps the change from falling between
            // its check and its wait, where the notification would be lost.
            std::lock_guard<std::mutex> lock(m_pauseMutex);
            m_running = false;
        }
        m_pauseCv.notify_all();
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
        m_thread.join();
    }
    // Closed only after the join, since the worker polls these descriptors until then; -1 makes a
    // second Stop pass over them.
    for (int& fd : {std::ref(m_fd), std::ref(m_wake[0]), std::ref(m_wake[1])}) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool Simulator::Pause(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    return !m_pauseCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running.load(); });
}

// Continues where a partial write ended: if 4 of 10 bytes went out, the next write starts at byte
// 4 with 6 left. A full line is waited for in steps of up to 100 ms, which the wake pipe cuts
// short.
bool Simulator::Send(const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size() && m_running) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p[2] = {{m_fd, POLLOUT, 0}, {m_wake[0], POLLIN, 0}};
        ::poll(p, 2, 100);
    }
    return done == bytes.size();
}

void Simulator::Answer(const Packet& command)
{
    Packet answer;
    bool answers = false;
    {
        // Held for the model and counters but not while sending or pausing, so a long delay does
        // not block the accessors.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_stats.commands;
        if (command.flagsOrStatus & kFlagCommandResend)
            ++m_stats.resends;
        // A silent device counts the command without executing it, unlike a dropped answer below.
        if (m_silent)
            return;
        const uint32_t replays = m_model.Replays();
        answers = m_model.Handle(command, answer);
        m_stats.replays += m_model.Replays() - replays;
    }
    if (!answers)
        return;
    // Takes one from the count without going below zero; a failed exchange reloads drop, so a
    // count set meanwhile is respected. After DropAnswers(2), two answers are lost and the third
    // goes out.
    for (uint32_t drop = m_drop.load(); drop > 0;)
        if (m_drop.compare_exchange_weak(drop, drop - 1))
            return;
    for (uint32_t i = 0, n = m_pendingAcks; i < n; ++i) {
        Packet pending;
        pending.commandId = PendingAck;
        pending.requestId = command.requestId;
        pending.scd = PendingAckScd(m_pendingTimeoutMs);
        if (!Send(Encode(pending)))
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_stats.pendingAcks;
    }
    if (const uint32_t delay = m_delayMs; delay > 0 && !Pause(delay))
        return;
    if (m_shortReads && answer.commandId == ReadMemAck && !answer.scd.empty())
        answer.scd.pop_back();
    std::vector<uint8_t> bytes;
    const std::vector<uint8_t> encoded = Encode(answer);
    if (m_garbage) {
        // Noise, a preamble that leads nowhere, a damaged copy of the answer, more noise.
        for (int i = 0; i < 7; ++i) {
            m_noiseSeed = m_noiseSeed * 1103515245u + 12345u;
            bytes.push_back(static_cast<uint8_t>(m_noiseSeed >> 16));
        }
        bytes.push_back(kPreamble & 0xff);
        bytes.push_back(kPreamble >> 8);
        std::vector<uint8_t> damaged = encoded;
        damaged.back() ^= 0x5a;
        bytes.insert(bytes.end(), damaged.begin(), damaged.end());
        bytes.push_back(0xff);
    }
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    if (Send(bytes)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_stats.answers;
    }
}

void Simulator::Run()
{
    FrameScanner scanner(8 + kMaxRead + 64);
    uint8_t buffer[4096];
    while (m_running) {
        pollfd p[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            break;
        if (!m_running)
            break;
        // A hangup or error makes poll return at once, so a read that fails for such a reason is
        // followed by a 20 ms pause; without it the loop would spin.
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                scanner.Feed(buffer, static_cast<size_t>(n));
                Packet command;
                while (m_running && scanner.Next(command))
                    Answer(command);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                // The line's other side is gone for now; look again shortly.
                if (!Pause(20))
                    break;
            }
        }
    }
}

std::vector<WriteRecord> Simulator::Writes() const
{
    // The list is copied while the lock is held; a reference would let the caller read it while
    // the worker changes the model.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.Writes();
}

uint32_t Simulator::Register32(uint64_t address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.Register32(address);
}

void Simulator::SetRegister32(uint64_t address, uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_model.SetRegister32(address, value);
}

Stats Simulator::GetStats() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stats;
}

std::string Simulator::DescriptionText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.DescriptionText();
}

} // namespace gencpsim

namespace gencpsim {

void Simulator::SetDescription(const std::string& text, bool zipped)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_model.SetDescription(text, zipped);
}

} // namespace gencpsim

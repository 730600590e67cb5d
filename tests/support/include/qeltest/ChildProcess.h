#pragma once

#include <chrono>
#include <mutex>
#include <regex>
#include <condition_variable>
#include <string>
#include <thread>
#include <vector>
#include <sys/types.h>

namespace qeltest {

// A peer program run for a test (a fake camera, sshd, the virtual reader). Its stdout and stderr are
// collected by a reader thread; the process is terminated (SIGTERM, then SIGKILL) when the object goes.
class ChildProcess {
public:
    enum class Input { Inherit, Pipe };

    explicit ChildProcess(std::vector<std::string> argv, std::vector<std::string> extraEnv = {},
                          Input input = Input::Inherit);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    bool running();

    // Waits until the collected output contains `text`; false on timeout or when the process ended first.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    // The same for a line of the output that matches `line` (a whole line; for peers that report as they go).
    bool waitForOutputLine(const std::regex& line, std::chrono::milliseconds timeout);
    std::string output();
    // With Input::Pipe: bytes for the child's standard input; closing it is the child's end of input.
    bool writeInput(const std::string& bytes);
    void closeInput();

    // Sends SIGTERM and waits up to `grace` for the exit; SIGKILL after that. Returns the exit status
    // as waitpid reports it, once output() holds everything the process wrote.
    int stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

private:
    void readLoop(int fd);
    void terminate(std::chrono::milliseconds grace);
    void drainOutput();

    pid_t m_pid = -1;
    int m_input = -1;
    int m_status = 0;
    bool m_reaped = false;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_output;
    bool m_eof = false;
};

// Polls `predicate` until it holds or `timeout` passes; for conditions that no event announces
// (state of another process, a file appearing). Returns the last value of the predicate.
template <class Predicate>
bool waitUntil(Predicate predicate, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step = std::chrono::milliseconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return predicate();
        std::this_thread::sleep_for(step);
    }
    return true;
}

// True inside the private network namespace made by the test runner.
bool inPrivateNetns();

// Waits until `device` of this namespace carries traffic. A veth end whose peer comes up after it (or comes up in
// another namespace) is switched on by the kernel's link watch a moment later, much later under load; what is sent
// through it before goes nowhere.
bool waitForLinkUp(const std::string& device, std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Path of a built program or library of the suite (the build's bin folder).
std::string binPath(const std::string& name);
// Path below the source tree.
std::string sourcePath(const std::string& relative);

} // namespace qeltest

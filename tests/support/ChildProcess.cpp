/*
 * Starts a program under test in its own process group, collects its stdout and stderr in one
 * buffer and ends it together with that group. The constructor forks and starts a thread running
 * readLoop(), which appends to m_output under m_mutex; the waitFor functions sleep on m_cv until
 * that text or the end of the pipe settles them. m_pid, m_status and m_reaped have no lock, so
 * running() and stop() belong to one thread. Small helpers for the test environment follow.
 */
#include "qeltest/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qeltest {

ChildProcess::ChildProcess(std::vector<std::string> argv, std::vector<std::string> extraEnv, Input input)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    // A socket pair rather than a pipe: a write to a child that went away fails instead of raising SIGPIPE.
    int in[2] = {-1, -1};
    if (input == Input::Pipe && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0)
        throw std::runtime_error("socketpair failed");

    // Argument and environment arrays are finished before the fork, since a child forked from a
    // threaded process should not allocate. Both end with the null pointer that exec requires.
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        envStore.emplace_back(*e);
    for (auto& e : extraEnv)
        envStore.push_back(e);
    // Pointers are taken once envStore is complete: growing the vector moves its strings and would
    // leave earlier pointers dangling.
    std::vector<char*> env;
    for (auto& e : envStore)
        env.push_back(e.data());
    env.push_back(nullptr);

    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        if (in[0] >= 0)
            dup2(in[0], STDIN_FILENO);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        setpgid(0, 0);
        execvpe(args[0], args.data(), env.data());
        const char msg[] = "exec failed\n";
        (void)!write(STDERR_FILENO, msg, sizeof msg - 1);
        _exit(127);
    }
    // The child's own process group exists from here on, whether or not the child ran yet.
    setpgid(m_pid, m_pid);
    // If the parent kept its copy of the write end, readLoop() would never see the end of the
    // pipe.
    close(fds[1]);
    if (in[0] >= 0) {
        close(in[0]);
        m_input = in[1];
    }
    m_reader = std::thread([this, fd = fds[0]] { readLoop(fd); });
}

ChildProcess::~ChildProcess()
{
    // Closing the input first lets a child that reads to the end of stdin finish by itself; the
    // join comes after stop() because the thread runs until the pipe ends.
    closeInput();
    stop();
    if (m_reader.joinable())
        m_reader.join();
}

void ChildProcess::readLoop(int fd)
{
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_output.append(buf, static_cast<size_t>(n));
        m_cv.notify_all();
    }
    close(fd);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eof = true;
    m_cv.notify_all();
}

bool ChildProcess::writeInput(const std::string& bytes)
{
    size_t done = 0;
    while (m_input >= 0 && done < bytes.size()) {
        // send() may take just part of the bytes, so the loop goes on from `done`. An empty string
        // succeeds if the input is open, and a closed input returns false.
        const ssize_t n = send(m_input, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return m_input >= 0;
}

void ChildProcess::closeInput()
{
    if (m_input >= 0)
        close(m_input);
    m_input = -1;
}

bool ChildProcess::running()
{
    // A reaped pid may be given to another process, so it is not waited for again; the status
    // collected here stays for stop().
    if (m_reaped)
        return false;
    pid_t r = waitpid(m_pid, &m_status, WNOHANG);
    if (r == m_pid)
        m_reaped = true;
    return !m_reaped;
}

bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The whole output since the start is searched, so text printed before the call matches at
    // once. The second search settles the case where the wait ended at the pipe's end.
    return m_cv.wait_for(lock, timeout, [&] { return m_output.find(text) != std::string::npos || m_eof; }) &&
           m_output.find(text) != std::string::npos;
}

bool ChildProcess::waitForOutputLine(const std::regex& line, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    size_t checked = 0; // complete lines before this offset did not match
    const auto found = [&] {
        // The regex must match a complete line without its newline. With "ab\ncd" the loop tests
        // "ab", moves `checked` to 3 and leaves "cd" until its newline arrives.
        for (size_t end; (end = m_output.find('\n', checked)) != std::string::npos; checked = end + 1) {
            if (std::regex_match(m_output.begin() + static_cast<std::ptrdiff_t>(checked),
                                 m_output.begin() + static_cast<std::ptrdiff_t>(end), line))
                return true;
        }
        return false;
    };
    bool matched = false;
    m_cv.wait_for(lock, timeout, [&] { return (matched = found()) || m_eof; });
    return matched || found();
}

std::string ChildProcess::output()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output;
}

// Returns the raw waitpid status, to be decoded with WIFEXITED and the like. Further calls send no
// signal and return the same status.
int ChildProcess::stop(std::chrono::milliseconds grace)
{
    if (m_pid <= 0)
        return m_status;
    if (!m_reaped)
        terminate(grace);
    drainOutput();
    return m_status;
}

void ChildProcess::terminate(std::chrono::milliseconds grace)
{
    // One SIGTERM: a program may take a second quit request, arriving while it serves the first, as "end now"
    // (its default action). The group holds the child, unless the child left it.
    if (kill(-m_pid, SIGTERM) != 0 || getpgid(m_pid) != m_pid)
        kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_reaped = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &m_status, 0);
    m_reaped = true;
}

void ChildProcess::drainOutput()
{
    // The pipe ends once the child and its process group are gone, and the reader has everything they wrote by
    // then. Bounded, for a descendant that left the group and still holds the pipe.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_eof; });
}

bool inPrivateNetns()
{
    const char* v = std::getenv("QEL_NETNS");
    return v && std::strcmp(v, "1") == 0;
}

bool waitForLinkUp(const std::string& device, std::chrono::milliseconds timeout)
{
    const std::string file = "/sys/class/net/" + device + "/operstate";
    return waitUntil(
        [&] {
            std::ifstream in(file);
            std::string state;
            return std::getline(in, state) && state == "up";
        },
        timeout, std::chrono::milliseconds(10));
}

std::string binPath(const std::string& name)
{
    const char* dir = std::getenv("QEL_BIN_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

std::string sourcePath(const std::string& relative)
{
    const char* dir = std::getenv("QEL_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/" + relative;
}

} // namespace qeltest

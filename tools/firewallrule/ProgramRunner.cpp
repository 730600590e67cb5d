/*
 * Runs a child program, feeding its input and collecting its output through two pipes until the
 * output ends or the deadline passes, then reaps it. The name is resolved by findProgram and the
 * environment comes from childEnvironment, so neither depends on the caller's PATH. A failure
 * before the child exists returns the default result: not started, exit code -1.
 */
#include "ProgramRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fwrule {

namespace {

// Resetting to -1 makes a second call harmless and lets the loop in runProgram use the descriptor
// as its "still open" flag.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// This process's environment with PATH replaced by the fixed folders.
std::vector<std::string> childEnvironment()
{
    std::string path = "PATH=";
    // "PATH=" is 5 characters, so the first folder gets no colon before it.
    for (const char* folder : kProgramFolders)
        path += std::string(path.size() > 5 ? ":" : "") + folder;
    std::vector<std::string> variables{path};
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "PATH=", 5) != 0)
            variables.emplace_back(*entry);
    }
    return variables;
}

} // namespace

std::string findProgram(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return name;
    for (const char* folder : kProgramFolders) {
        const std::string candidate = std::string(folder) + "/" + name;
        struct stat st {};
        // A folder can pass the X_OK test too, hence the check for a regular file.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& input, int timeoutMs)
{
    ProgramResult result;
    const std::string program = argv.empty() ? std::string() : findProgram(argv[0]);
    if (program.empty())
        return result;
    // A program that ends before reading all of its input must not take this process down with SIGPIPE.
    static std::once_flag ignorePipe;
    // This holds for the whole process from the first run on, and spawned programs inherit it.
    std::call_once(ignorePipe, [] { std::signal(SIGPIPE, SIG_IGN); });
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // The child keeps only the dup2 copies, which lack the close-on-exec flag. If it inherited
    // in[1], it would hold its own input open and never see its end.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        closeFd(in[0]);
        closeFd(in[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const std::vector<std::string> environment = childEnvironment();
    std::vector<char*> variables;
    for (const std::string& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    closeFd(in[0]);
    // While this process held a write end, reading the output would never reach its end.
    closeFd(out[1]);
    if (spawned != 0) {
        closeFd(in[1]);
        closeFd(out[0]);
        return result;
    }

    // Feed the input and drain the output together: neither side may fill its pipe while the other waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t written = 0;
    if (input.empty())
        closeFd(in[1]);
    else
        ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);
    bool killed = false;
    while (out[0] >= 0) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
        // Worked out anew each turn, so a program that keeps writing cannot stretch the time
        // limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        const int ready = ::poll(fds, in[1] >= 0 ? 2 : 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            break;
        // A timeout or an interrupted poll goes back to the deadline check.
        if (ready <= 0)
            continue;
        if (in[1] >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            // Closing after the last byte gives the child its end of input. A full pipe (EAGAIN)
            // keeps the rest for a later turn; EPIPE from a child that stopped reading drops it.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                closeFd(in[1]);
        }
        // POLLHUP can come with data still in the pipe, so only a read of 0 bytes or a real error
        // ends the output.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n > 0)
                result.output.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                closeFd(out[0]);
        }
    }
    closeFd(in[1]);
    closeFd(out[0]);
    int status = 0;
    // Reaps the child, killed or not, so that no zombie stays behind.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.started = true;
    // A child may exit just before the kill reaches it; `killed` still keeps its exit code at -1.
    if (!killed && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

} // namespace fwrule

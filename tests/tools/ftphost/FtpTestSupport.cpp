/*
 * Plays the client side of an FTP session, either through a child process whose output is
 * collected from a pipe or over a TCP socket driven by hand. FtpControl keeps received bytes in
 * m_pending until a line is complete, and both reply() and waitForClose() feed that buffer. The
 * greeting has to be read before the first command, or each later reply is taken for the one
 * before it. Reads wait with poll() against a steady-clock deadline, so a silent peer makes a test
 * fail instead of hang.
 */
#include "FtpTestSupport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ftptest {

using Clock = std::chrono::steady_clock;

ProgramResult runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit)
{
    ProgramResult result;
    int fds[2];
    // O_CLOEXEC keeps the pipe's own descriptors out of the started program. The copies dup2()
    // makes do not carry the flag, so stdout and stderr survive the exec.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return result;
    // The pointers borrow from `argv`, which outlives the call; execvp() needs the closing null.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        execvp(args[0], args.data());
        // Reached only when execvp() failed; 127 is the shell's code for a command not found.
        // _exit() skips the exit handlers and buffered output the child inherited from the test.
        _exit(127);
    }
    // Without this the parent would hold a write end itself, read() would never report the end,
    // and each run would last until the limit.
    close(fds[1]);
    const auto deadline = Clock::now() + limit;
    char buffer[4096];
    bool killed = false;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fds[0], POLLIN, 0};
        // The time left is worked out anew each round, so a program that keeps writing is stopped
        // too: with a limit of 60 s, output at 59.5 s leaves 500 ms for the next wait.
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) == 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // Also reaps a killed program, so no zombie stays behind. A killed or crashed one keeps exit
    // code -1.
    waitpid(pid, &status, 0);
    if (!killed && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

ProgramResult curl(std::vector<std::string> args)
{
    // curl's own 30 s end before runProgram()'s 60 s, so a stuck transfer reports curl's error and
    // exit code instead of being killed.
    args.insert(args.begin(), {"curl", "-sS", "--max-time", "30"});
    return runProgram(args);
}

namespace {

int connectFromWith(const std::string& sourceIp, const std::string& ip, uint16_t port, bool wait)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return -1;
    if (!sourceIp.empty()) {
        // The port stays 0, so the kernel picks a free one; only the source address is fixed.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, sourceIp.c_str(), &local.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    inet_pton(AF_INET, ip.c_str(), &peer.sin_addr);
    // A non-blocking connect normally answers EINPROGRESS, which counts as started; a blocking one
    // has to succeed at once.
    if (connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0 && (wait || errno != EINPROGRESS)) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int connectFrom(const std::string& sourceIp, const std::string& ip, uint16_t port)
{
    return connectFromWith(sourceIp, ip, port, true);
}

int startConnect(const std::string& sourceIp, const std::string& ip, uint16_t port)
{
    return connectFromWith(sourceIp, ip, port, false);
}

ConnectState connectionState(int fd)
{
    ConnectState state;
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0) {
        // CLOSE_WAIT counts as well: the handshake was completed and the peer has already closed
        // its side.
        state.established = info.tcpi_state == TCP_ESTABLISHED || info.tcpi_state == TCP_CLOSE_WAIT;
        state.retransmits = info.tcpi_total_retrans;
    }
    return state;
}

uint16_t passivePort(const FtpReply& reply)
{
    if (reply.code == 229) {
        // The port follows the four characters "(|||", and stoi() stops at the next bar:
        // "(|||50123|)" gives 50123.
        auto start = reply.text.find("(|||");
        return start == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(reply.text.substr(start + 4)));
    }
    if (reply.code == 227) {
        auto start = reply.text.find('(');
        unsigned v[6] = {};
        if (start == std::string::npos ||
            sscanf(reply.text.c_str() + start, "(%u,%u,%u,%u,%u,%u)", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
            return 0;
        // The last two numbers are the port's high and low byte: (127,0,0,1,195,80) gives 195 *
        // 256 + 80 = 50000. The address is left to the caller.
        return static_cast<uint16_t>(v[4] * 256 + v[5]);
    }
    return 0;
}

FtpControl::FtpControl(const std::string& ip, uint16_t port, const std::string& sourceIp)
    : m_fd(connectFrom(sourceIp, ip, port))
{
}

FtpControl::FtpControl(int connectedFd) : m_fd(connectedFd)
{
    // A descriptor from startConnect() is non-blocking; cleared here so that send() waits for room
    // instead of giving up halfway through a command.
    if (m_fd >= 0)
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
}

FtpControl::~FtpControl()
{
    if (m_fd >= 0)
        close(m_fd);
}

void FtpControl::sendRaw(const std::string& bytes)
{
    size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed connection
        // into an error instead of a SIGPIPE that would end the test program.
        ssize_t n = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

bool FtpControl::readLine(std::string& line, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (true) {
        // The buffer is searched before the socket, since one recv() may bring several lines. From
        // "331 ok\r\n230" the line is "331 ok", and "230" waits for its rest.
        auto end = m_pending.find("\r\n");
        if (end != std::string::npos) {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 2);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{m_fd, POLLIN, 0};
        if (m_fd < 0 || left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1)
            return false;
        char buffer[1024];
        ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

FtpReply FtpControl::reply(std::chrono::milliseconds limit)
{
    FtpReply reply;
    std::string line;
    if (!readLine(line, limit) || line.size() < 3)
        return reply;
    reply.text = line;
    const std::string code = line.substr(0, 3);
    // "211-" opens a reply of several lines, which ends at the line starting with "211 "; lines
    // between may hold anything else. The limit applies to each line, not to the whole reply.
    if (line.size() > 3 && line[3] == '-') {
        while (readLine(line, limit)) {
            reply.text += "\n" + line;
            if (line.size() >= 4 && line.compare(0, 3, code) == 0 && line[3] == ' ')
                break;
        }
    }
    reply.code = std::atoi(code.c_str());
    return reply;
}

FtpReply FtpControl::command(const std::string& line)
{
    sendRaw(line + "\r\n");
    return reply();
}

bool FtpControl::waitForClose(std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (m_fd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{m_fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1)
            return false;
        char buffer[1024];
        ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return true;
        // Kept, so a last reply sent before the close can still be read with reply() afterwards.
        m_pending.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool FtpControl::login(const std::string& user, const std::string& password)
{
    // PASS is sent only after a 331, so a server that lets the user in without a password counts
    // as a failed login.
    return command("USER " + user).code == 331 && command("PASS " + password).code == 230;
}

uint64_t listenOverflows()
{
    // Two "TcpExt:" lines: the counters' names, then their values in the same order.
    std::ifstream netstat("/proc/net/netstat");
    std::string names, values;
    while (std::getline(netstat, names) && names.rfind("TcpExt:", 0) != 0) {
    }
    std::getline(netstat, values);
    std::istringstream n(names), v(values);
    std::string name, value;
    // Both lines are walked in step, so the value belongs to the name at the same position; the
    // first pair is the label itself.
    while (n >> name && v >> value) {
        if (name == "ListenOverflows")
            return std::stoull(value);
    }
    return 0;
}

} // namespace ftptest

/*
 * Finds the processes of the current user that hold a TCP or UDP port and ends them. The port is
 * first turned into socket inodes through the tables in /proc/net, then the descriptor links of
 * the user's processes are compared with those inodes. freePort signals the holders one after
 * another, SIGTERM first and SIGKILL if the grace time runs out, and records the outcome in the
 * returned entries. The start time, and a pidfd where there is one, tie the wait to the process
 * rather than to its pid alone.
 */
#include "qelplatform/FreePort.h"

#include "qelplatform/SharedMemory.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace qelplatform {

namespace {

// Socket inodes bound to the local port, from the kernel's tables (IPv4 and IPv6).
std::set<unsigned long> socketInodes(PortProtocol protocol, int port)
{
    std::set<unsigned long> inodes;
    const char* tables[2] = {protocol == PortProtocol::Tcp ? "/proc/net/tcp" : "/proc/net/udp",
                             protocol == PortProtocol::Tcp ? "/proc/net/tcp6" : "/proc/net/udp6"};
    for (const char* table : tables) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // header
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            unsigned long inode = 0;
            // The queue pair and the timer pair are each joined by a colon and so read as one
            // field, which makes the inode the tenth.
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            auto colon = local.rfind(':');
            // Inode 0 marks an entry without a socket file behind it, such as a TCP connection in
            // TIME_WAIT, which no process holds.
            if (!fields || colon == std::string::npos || inode == 0)
                continue;
            // The port is the hexadecimal number after the last colon: 0100007F:1F90 gives 1F90,
            // which is 8080. The state is not looked at, so established connections on the local
            // port count as well as listeners.
            if (std::strtol(local.c_str() + colon + 1, nullptr, 16) == port)
                inodes.insert(inode);
        }
    }
    return inodes;
}

// Takes the first number of the Uid line, which is the real uid. The value -1 cast to uid_t means
// that the process is gone or the line could not be read.
uid_t realUidOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Uid:", 0) == 0) {
            std::istringstream fields(line.substr(4));
            long uid = -1;
            fields >> uid;
            return uid < 0 ? static_cast<uid_t>(-1) : static_cast<uid_t>(uid);
        }
    }
    return static_cast<uid_t>(-1);
}

// Searches the open descriptors for a link such as socket:[12345] whose number is in the set. A
// folder that cannot be opened, because the process ended or access is denied, counts as not
// holding.
bool holdsInode(pid_t pid, const std::set<unsigned long>& inodes)
{
    const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(fdDir.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char target[64];
        // readlinkat adds no terminator, so one byte of the buffer is kept back for it.
        ssize_t n = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target - 1);
        if (n <= 0)
            continue;
        target[n] = '\0';
        unsigned long inode = 0;
        if (std::sscanf(target, "socket:[%lu]", &inode) == 1 && inodes.count(inode)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string exeOf(pid_t pid)
{
    char buffer[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// A pidfd names the process itself, so a signal can never reach a later process that reuses the pid.
int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

bool sendSignal(int pidfd, pid_t pid, int sig)
{
#ifdef SYS_pidfd_send_signal
    if (pidfd >= 0)
        return ::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0;
#endif
    return ::kill(pid, sig) == 0;
}

bool waitEnded(int pidfd, pid_t pid, uint64_t startTime, int timeoutMs)
{
    if (pidfd >= 0) {
        // A pidfd becomes readable when its process terminates, and this also works for processes
        // that are not children.
        pollfd p{pidfd, POLLIN, 0};
        int r;
        do {
            r = ::poll(&p, 1, timeoutMs);
        } while (r < 0 && errno == EINTR);
        return r > 0;
    }
    // Without pidfds there is no event for a process that is not our child: look at it in short steps.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // For a start time taken while the process ran, the loop ends when the process is gone or a
    // zombie (0) and also when the pid now belongs to a later process (another value).
    while (processStartTime(pid) == startTime) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

// The list is empty for a port outside 1 to 65535, when no socket uses the port, or when /proc
// cannot be read. Processes with another real uid are skipped without looking at their
// descriptors.
std::vector<PortHolder> findPortHolders(PortProtocol protocol, int port)
{
    std::vector<PortHolder> holders;
    if (port <= 0 || port > 65535)
        return holders;
    const auto inodes = socketInodes(protocol, port);
    if (inodes.empty())
        return holders;
    const pid_t self = ::getpid();
    const uid_t me = ::getuid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return holders;
    while (dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        // Entries that are not wholly numeric are not processes. Pid 1 and the caller itself are
        // left out, so freePort does not signal them.
        if (!end || *end != '\0' || pid <= 1 || pid == self)
            continue;
        if (realUidOf(static_cast<pid_t>(pid)) != me)
            continue;
        if (holdsInode(static_cast<pid_t>(pid), inodes)) {
            PortHolder h;
            h.pid = static_cast<pid_t>(pid);
            h.exe = exeOf(h.pid);
            holders.push_back(std::move(h));
        }
    }
    ::closedir(proc);
    return holders;
}

std::vector<PortHolder> freePort(PortProtocol protocol, int port, int graceMs,
                                 const std::function<void(const std::string&)>& log)
{
    auto holders = findPortHolders(protocol, port);
    const char* name = protocol == PortProtocol::Tcp ? "TCP" : "UDP";
    for (auto& h : holders) {
        // Read before any signal is sent, because afterwards the pid may be free for another
        // process.
        const uint64_t startTime = processStartTime(h.pid);
        int pidfd = openPidFd(h.pid);
        if (log) {
            log("free port: " + std::string(name) + " " + std::to_string(port) + " held by pid " +
                std::to_string(h.pid) + " (" + (h.exe.empty() ? "?" : h.exe) + "), sending SIGTERM");
        }
        if (sendSignal(pidfd, h.pid, SIGTERM)) {
            h.ended = waitEnded(pidfd, h.pid, startTime, graceMs);
            // SIGKILL follows only if SIGTERM was sent and the wait did not see the process end.
            // killed records that the signal was sent, ended whether the process then went within
            // 2000 ms.
            if (!h.ended && sendSignal(pidfd, h.pid, SIGKILL)) {
                h.killed = true;
                h.ended = waitEnded(pidfd, h.pid, startTime, 2000);
            }
        }
        if (log) {
            log("free port: pid " + std::to_string(h.pid) + (h.ended ? " ended" : " could not be ended") +
                (h.killed ? " (SIGKILL)" : ""));
        }
        if (pidfd >= 0)
            ::close(pidfd);
    }
    return holders;
}

} // namespace qelplatform

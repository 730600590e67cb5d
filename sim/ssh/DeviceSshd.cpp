#include "vykreadersim/DeviceSshd.h"

#include <arpa/inet.h>
#include <crypt.h>
#include <linux/openat2.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace vykreadersim {

namespace {

const char* const kSshd = "/usr/sbin/sshd";
const char* const kKeygen = "/usr/bin/ssh-keygen";
const char* const kSftpServer = "/usr/lib/openssh/sftp-server";
const char* const kTmpfsBase = "/mnt";
constexpr std::size_t kLogLimit = 256 * 1024; // the server's log kept in memory

// A child made by a bare clone is a copy of one thread of a process that has others, and of that thread's state in
// any checker of the build: the C library's wrappers (read, write, dup2, _exit) would run the checker's code, which
// may wait on a lock another thread held at the clone or, at _exit, report the copied thread's state as the child's
// own. Such a child makes bare system calls only.
[[noreturn]] void childExit(int code)
{
    for (;;)
        syscall(SYS_exit_group, code);
}

// Blocks until `fd` reaches its end (or fails otherwise than by a signal).
void childWaitForEnd(int fd)
{
    char c;
    for (;;) {
        const long n = syscall(SYS_read, fd, &c, 1);
        if (n == 0 || (n < 0 && errno != EINTR))
            return;
    }
}

std::string randomText(size_t length)
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device rd;
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += alphabet[rd() % (sizeof alphabet - 1)];
    return text;
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& file, const std::string& content)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("DeviceSshd: cannot write " + file.string());
}

int freePort(const std::string& address)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0)
            close(fd);
        throw std::runtime_error("DeviceSshd: no free port on " + address);
    }
    close(fd);
    return ntohs(a.sin_port);
}

// Runs a program to its end; its exit code (-1 when it could not run).
int run(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int r = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> columnValues(const std::string& file, int column)
{
    std::set<std::string> values;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i <= column && std::getline(fields, field, ':'); ++i) {
            if (i == column)
                values.insert(field);
        }
    }
    return values;
}

// The devices' tmpfs lives in a mount namespace of its own, held by a small process that does nothing else: nothing
// is mounted where the reader runs, and the process's folders vanish with the holder when the process ends (its end
// of a pipe closes). The reader reaches the files through /proc/<holder>/root.
struct Holder {
    pid_t pid = -1;
    std::string error;
    fs::path outside(const fs::path& inside) const
    {
        return fs::path("/proc") / std::to_string(pid) / "root" / inside.relative_path();
    }
};

const Holder& holder()
{
    static Holder h;
    static std::once_flag once;
    std::call_once(once, [] {
        int ready[2], life[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(life, O_CLOEXEC) != 0) {
            h.error = "pipe2 failed";
            return;
        }
        const long child = syscall(SYS_clone, CLONE_NEWNS | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
        if (child == 0) {
            syscall(SYS_close, life[1]);
            if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("vykdevice", kTmpfsBase, "tmpfs", 0, "mode=0755") != 0)
                childExit(1);
            const char ok = 'r';
            if (syscall(SYS_write, ready[1], &ok, 1) != 1)
                childExit(2);
            childWaitForEnd(life[0]); // until the process that made it ends
            childExit(0);
        }
        close(ready[1]);
        close(life[0]);
        char ok = 0;
        if (child < 0 || read(ready[0], &ok, 1) != 1 || ok != 'r') {
            h.error = std::string("cannot hold a tmpfs in a mount namespace of its own: ") + std::strerror(errno);
            if (child > 0)
                waitpid(static_cast<pid_t>(child), nullptr, 0);
            close(life[1]);
        } else {
            h.pid = static_cast<pid_t>(child);
            // life[1] stays open for the process's lifetime.
        }
        close(ready[0]);
    });
    return h;
}

struct Bind {
    std::string from, to;
    bool readOnly = false;
    bool recursive = false;
};

} // namespace

class DeviceSshd::Impl {
public:
    Options options;
    fs::path base, server, root; // as this process reaches them (through the holder)
    fs::path serverIn, rootIn;   // as the server sees them
    uid_t uid = 0;
    std::vector<std::string> topLevel; // host folders bound into the device root
    pid_t pid = -1;
    int alive = -1; // while open, the server's start can see that this process still lives
    std::thread reader;
    // The server is told to die with the thread that made it, so every start runs on this one, which lives as
    // long as the object: a start from a short-lived thread (an address change) must not end with that thread.
    std::thread launcher;
    std::mutex launchMutex;
    std::condition_variable launchWake;
    std::function<void()> launchTask;
    bool launchQuit = false;
    // Where the server listens: a restart after a reboot sets it on the reader's service thread while the program
    // that runs the reader asks for it on its own.
    mutable std::mutex listenMutex;
    mutable std::mutex mutex;
    std::condition_variable cv;
    std::string log;
    bool eof = true;

    void addLogin();
    void buildRoot();
    void writeConfig();
    bool spawn(std::string& error);
    void readLoop(int fd);
    void terminate();
    void onLauncher(const std::function<void()>& task);
    ~Impl();
};

void DeviceSshd::Impl::onLauncher(const std::function<void()>& task)
{
    std::unique_lock<std::mutex> lock(launchMutex);
    if (!launcher.joinable()) {
        launcher = std::thread([this] {
            std::unique_lock<std::mutex> l(launchMutex);
            for (;;) {
                launchWake.wait(l, [this] { return launchQuit || launchTask; });
                if (launchQuit)
                    return;
                launchTask();
                launchTask = nullptr;
                launchWake.notify_all();
            }
        });
    }
    launchTask = task;
    launchWake.notify_all();
    launchWake.wait(lock, [this] { return !launchTask; });
}

DeviceSshd::Impl::~Impl()
{
    {
        std::lock_guard<std::mutex> lock(launchMutex);
        launchQuit = true;
    }
    launchWake.notify_all();
    if (launcher.joinable())
        launcher.join();
}

std::string DeviceSshd::unavailableReason()
{
    if (geteuid() != 0)
        return "the device's sshd needs root";
    for (const char* program : {kSshd, kKeygen, kSftpServer}) {
        if (access(program, X_OK) != 0)
            return std::string(program) + " is missing (openssh-server)";
    }
    return {};
}

DeviceSshd::DeviceSshd(Options options) : m_impl(std::make_unique<Impl>())
{
    const std::string reason = unavailableReason();
    if (!reason.empty())
        throw std::runtime_error("DeviceSshd: " + reason);
    Impl& d = *m_impl;
    d.options = std::move(options);
    if (d.options.password.empty())
        d.options.password = randomText(20);
    const Holder& h = holder();
    if (h.pid < 0)
        throw std::runtime_error("DeviceSshd: " + h.error);
    std::string pattern = (h.outside(kTmpfsBase) / "vyksshd-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("DeviceSshd: mkdtemp failed");
    d.base = pattern;
    chmod(d.base.c_str(), 0755);
    d.server = d.base / "server";
    d.root = d.base / "root";
    const fs::path inside = fs::path(kTmpfsBase) / d.base.filename();
    d.serverIn = inside / "server";
    d.rootIn = inside / "root";
    fs::create_directories(d.server);
    chmod(d.server.c_str(), 0700);
    // sshd's privilege-separation folder; the openssh-server service would make it at its own start.
    fs::create_directories("/run/sshd");
    d.addLogin();
    d.buildRoot();
    regenerateHostKey();
    if (d.options.port == 0)
        d.options.port = freePort(d.options.address);
}

DeviceSshd::~DeviceSshd()
{
    stop();
    std::error_code ec;
    fs::remove_all(m_impl->base, ec);
}

void DeviceSshd::Impl::addLogin()
{
    // Copies of the account files with the login, bound over the originals in the server's namespace only. A
    // login named like an existing account comes first, so that it is the one found; its user id is a free one.
    const auto uids = columnValues("/etc/passwd", 2);
    const auto gids = columnValues("/etc/group", 2);
    uid = 61000;
    while (uids.count(std::to_string(uid)) || gids.count(std::to_string(uid)))
        ++uid;
    crypt_data data{};
    const std::string setting = "$6$" + randomText(16) + "$";
    const char* hash = crypt_r(options.password.c_str(), setting.c_str(), &data);
    if (!hash || hash[0] == '*')
        throw std::runtime_error("DeviceSshd: crypt failed");
    const std::string id = std::to_string(uid);
    const std::string& login = options.login;
    const struct {
        const char* file;
        std::string line;
    } accounts[] = {
        {"passwd", login + ":x:" + id + ":" + id + "::" + options.home + ":/bin/sh\n"},
        {"shadow", login + ":" + hash + ":19000:0:99999:7:::\n"},
        {"group", login + ":x:" + id + ":\n"},
    };
    for (const auto& account : accounts) {
        const fs::path copy = server / account.file;
        writeText(copy, account.line + readText(fs::path("/etc") / account.file));
        chmod(copy.c_str(), std::string(account.file) == "shadow" ? 0640 : 0644);
    }
}

void DeviceSshd::Impl::buildRoot()
{
    fs::create_directories(root);
    chmod(root.c_str(), 0755);
    for (const char* dir : {"usr", "dev", "etc/alternatives", "tmp", "proc", "userdata", "qel/bin"})
        fs::create_directories(root / dir);
    chmod((root / "tmp").c_str(), 01777);
    const fs::path home = root / fs::path(options.home).relative_path();
    fs::create_directories(home);
    for (const fs::path& own : {home, root / "userdata"})
        chown(own.c_str(), uid, uid);
    // /bin, /lib... are links into /usr on a merged-/usr system, folders otherwise.
    for (const char* top : {"bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
        const fs::path host = fs::path("/") / top;
        std::error_code ec;
        const auto status = fs::symlink_status(host, ec);
        if (ec || !fs::exists(status))
            continue;
        if (fs::is_symlink(status)) {
            fs::create_symlink(fs::read_symlink(host), root / top);
        } else if (fs::is_directory(status)) {
            fs::create_directories(root / top);
            topLevel.push_back(top);
        }
    }
    // The device's own account files: the login first, so that its name is the one shown.
    const std::string id = std::to_string(uid);
    writeText(root / "etc/passwd",
              options.login + ":x:" + id + ":" + id + "::" + options.home + ":/bin/sh\n" + readText("/etc/passwd"));
    writeText(root / "etc/group", options.login + ":x:" + id + ":\n" + readText("/etc/group"));

    // Every session (shell, exec, sftp) starts here: a bracketed prompt and the device commands first on PATH.
    writeText(root / "qel/profile", "PS1='" + options.prompt + "'\n");
    writeText(root / "qel/device-shell",
              "#!/bin/sh\n"
              "PATH=/qel/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin\n"
              "ENV=/qel/profile\n"
              "HOME=" +
                  options.home +
                  "\n"
                  "export PATH ENV HOME\n"
                  "cd \"$HOME\" 2>/dev/null || cd /userdata 2>/dev/null\n"
                  "if [ -n \"$SSH_ORIGINAL_COMMAND\" ]; then exec /bin/sh -c \"$SSH_ORIGINAL_COMMAND\"; fi\n"
                  "exec /bin/sh -i\n");
    chmod((root / "qel/device-shell").c_str(), 0755);
}

void DeviceSshd::Impl::writeConfig()
{
    std::string address;
    int port = 0;
    {
        std::lock_guard<std::mutex> lock(listenMutex);
        address = options.address;
        port = options.port;
    }
    std::ostringstream config;
    config << "Port " << port << "\n"
           << "ListenAddress " << address << "\n"
           << "HostKey " << (serverIn / "hostkey").string() << "\n"
           << "PidFile none\n"
           << "UsePAM no\n"
           << "PasswordAuthentication yes\n"
           << "KbdInteractiveAuthentication no\n"
           << "PubkeyAuthentication " << (options.authorizedKeys.empty() ? "no" : "yes") << "\n"
           << "AuthorizedKeysFile "
           << (options.authorizedKeys.empty() ? std::string("none") : (rootIn / "qel/authorized_keys").string()) << "\n"
           << "PermitRootLogin no\n"
           << "AllowUsers " << options.login << "\n"
           << "ChrootDirectory " << rootIn.string() << "\n"
           << "ForceCommand /qel/device-shell\n"
           << "Subsystem sftp " << kSftpServer << "\n"
           << "PrintMotd no\n"
           << "PrintLastLog no\n"
           << "UseDNS no\n"
           << "MaxStartups 64\n"
           << "LogLevel VERBOSE\n";
    writeText(server / "sshd_config", config.str());
    if (!options.authorizedKeys.empty())
        // sshd reads it as the login, which may not enter the server's folder: it lies in the device root, root's.
        writeText(root / "qel/authorized_keys", options.authorizedKeys);
}

bool DeviceSshd::Impl::spawn(std::string& error)
{
    // Everything the child needs is made before it exists: between the clone and the exec it makes system calls
    // only.
    std::vector<Bind> binds = {
        {(serverIn / "passwd").string(), "/etc/passwd", false, false},
        {(serverIn / "shadow").string(), "/etc/shadow", false, false},
        {(serverIn / "group").string(), "/etc/group", false, false},
        {"/usr", (rootIn / "usr").string(), true, false},
        {"/dev", (rootIn / "dev").string(), false, true},
        // Debian's commands such as awk are links through the alternatives.
        {"/etc/alternatives", (rootIn / "etc/alternatives").string(), true, false},
    };
    for (const std::string& top : topLevel)
        binds.push_back({"/" + top, (rootIn / top).string(), true, false});
    const std::string config = (serverIn / "sshd_config").string();
    const int devices =
        open((fs::path("/proc") / std::to_string(holder().pid) / "ns/mnt").c_str(), O_RDONLY | O_CLOEXEC);
    if (devices < 0) {
        error = "the devices' mount namespace is gone";
        return false;
    }
    std::vector<std::string> argv = {kSshd, "-D", "-e", "-f", config};
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    int out[2], life[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(devices);
        error = "pipe2 failed";
        return false;
    }
    if (pipe2(life, O_CLOEXEC) != 0) {
        close(devices);
        close(out[0]);
        close(out[1]);
        error = "pipe2 failed";
        return false;
    }
    // A PID namespace of its own (ending the server ends every session) and a copy of the devices' mount namespace
    // (the bound folders and account files).
    const long child = syscall(SYS_clone, CLONE_NEWPID | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    if (child == 0) {
        // The server ends with this process, even when it is killed: nothing else would free the reader's port.
        syscall(SYS_close, life[1]);
        if (syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0)
            childExit(118);
        struct pollfd gone = {life[0], POLLIN, 0};
        const struct timespec now = {0, 0};
        if (syscall(SYS_ppoll, &gone, 1, &now, nullptr, 0) != 0)
            childExit(118); // it died before the request was made
        if (setns(devices, CLONE_NEWNS) != 0 || unshare(CLONE_NEWNS) != 0)
            childExit(119);
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            childExit(120);
        for (const Bind& b : binds) {
            if (mount(b.from.c_str(), b.to.c_str(), nullptr, MS_BIND | (b.recursive ? MS_REC : 0), nullptr) != 0)
                childExit(121);
            if (b.readOnly)
                mount(nullptr, b.to.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
        }
        // dup3: every Linux port has it, not all have dup2.
        syscall(SYS_dup3, out[1], STDOUT_FILENO, 0);
        syscall(SYS_dup3, out[1], STDERR_FILENO, 0);
        syscall(SYS_execve, args[0], args.data(), environ);
        childExit(127);
    }
    close(out[1]);
    close(life[0]);
    close(devices);
    if (child < 0) {
        close(life[1]);
        close(out[0]);
        error = std::string("clone failed: ") + std::strerror(errno);
        return false;
    }
    pid = static_cast<pid_t>(child);
    alive = life[1];
    {
        std::lock_guard<std::mutex> lock(mutex);
        log.clear();
        eof = false;
    }
    reader = std::thread([this, fd = out[0]] { readLoop(fd); });
    return true;
}

void DeviceSshd::Impl::readLoop(int fd)
{
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        std::lock_guard<std::mutex> lock(mutex);
        log.append(buf, static_cast<size_t>(n));
        if (log.size() > kLogLimit)
            log.erase(0, log.size() - kLogLimit / 2);
        cv.notify_all();
    }
    close(fd);
    std::lock_guard<std::mutex> lock(mutex);
    eof = true;
    cv.notify_all();
}

void DeviceSshd::Impl::terminate()
{
    if (pid <= 0)
        return;
    // The server is the first process of its PID namespace: when it goes, the kernel ends the sessions with it.
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    bool reaped = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            reaped = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
    if (alive >= 0)
        close(alive);
    alive = -1;
    if (reader.joinable())
        reader.join();
}

bool DeviceSshd::start(std::string* error)
{
    stop();
    Impl& d = *m_impl;
    d.writeConfig();
    std::string why;
    bool spawned = false;
    d.onLauncher([&] { spawned = d.spawn(why); });
    if (!spawned) {
        if (error)
            *error = why;
        return false;
    }
    std::unique_lock<std::mutex> lock(d.mutex);
    const bool up = d.cv.wait_for(lock, std::chrono::seconds(20), [&] {
        return d.log.find("Server listening on") != std::string::npos || d.eof;
    }) && d.log.find("Server listening on") != std::string::npos;
    if (up)
        return true;
    if (error)
        *error = d.log;
    lock.unlock();
    stop();
    return false;
}

void DeviceSshd::stop()
{
    m_impl->terminate();
}

bool DeviceSshd::running() const
{
    return m_impl->pid > 0;
}

void DeviceSshd::regenerateHostKey()
{
    const fs::path key = m_impl->server / "hostkey";
    std::error_code ec;
    fs::remove(key, ec);
    fs::remove(m_impl->server / "hostkey.pub", ec);
    if (run({kKeygen, "-q", "-t", "ed25519", "-N", "", "-f", key.string()}) != 0)
        throw std::runtime_error("DeviceSshd: ssh-keygen failed");
}

void DeviceSshd::setAddress(const std::string& address, int port)
{
    std::lock_guard<std::mutex> lock(m_impl->listenMutex);
    m_impl->options.address = address;
    m_impl->options.port = port;
}

std::string DeviceSshd::address() const
{
    std::lock_guard<std::mutex> lock(m_impl->listenMutex);
    return m_impl->options.address;
}

int DeviceSshd::port() const
{
    std::lock_guard<std::mutex> lock(m_impl->listenMutex);
    return m_impl->options.port;
}

const std::string& DeviceSshd::login() const
{
    return m_impl->options.login;
}

const std::string& DeviceSshd::password() const
{
    return m_impl->options.password;
}

uid_t DeviceSshd::uid() const
{
    return m_impl->uid;
}

fs::path DeviceSshd::devicePath(const std::string& path) const
{
    return m_impl->root / fs::path(path).relative_path();
}

void DeviceSshd::addDeviceCommand(const std::string& name, const std::string& body)
{
    const fs::path file = m_impl->root / "qel/bin" / name;
    writeText(file, "#!/bin/sh\n" + body);
    chmod(file.c_str(), 0755);
}

void DeviceSshd::writeDeviceFile(const std::string& path, const std::string& content)
{
    const fs::path file = devicePath(path);
    fs::create_directories(file.parent_path());
    writeText(file, content);
    chown(file.c_str(), m_impl->uid, m_impl->uid);
}

void DeviceSshd::makeDeviceFolder(const std::string& path, int rootMode)
{
    // The folders made here belong to the login (or to root); those that were there keep their owner.
    fs::path folder = m_impl->root;
    for (const fs::path& part : fs::path(path).relative_path()) {
        folder /= part;
        if (fs::exists(folder))
            continue;
        fs::create_directory(folder);
        if (rootMode >= 0)
            chmod(folder.c_str(), static_cast<mode_t>(rootMode));
        else
            chown(folder.c_str(), m_impl->uid, m_impl->uid);
    }
}

int DeviceSshd::openInRoot(const std::string& path, int flags, unsigned mode) const
{
    const int root = open(m_impl->root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return -1;
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    const std::string relative = fs::path(path).relative_path().string();
    const int fd =
        static_cast<int>(syscall(SYS_openat2, root, relative.empty() ? "." : relative.c_str(), &how, sizeof how));
    const int saved = errno;
    close(root);
    errno = saved;
    return fd;
}

std::string DeviceSshd::serverLog() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->log;
}

} // namespace vykreadersim

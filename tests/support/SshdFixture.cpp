#include "qeltest/SshdFixture.h"

#include "qeltest/TempDir.h"

#include <crypt.h>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qeltest {

namespace {

const char* const kSshd = "/usr/sbin/sshd";
const char* const kKeygen = "/usr/bin/ssh-keygen";
const char* const kSftpServer = "/usr/lib/openssh/sftp-server";
const char* const kTmpfsBase = "/mnt";

std::string randomText(size_t length)
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device rd;
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += alphabet[rd() % (sizeof alphabet - 1)];
    return text;
}

int freeLoopbackPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0)
            close(fd);
        throw std::runtime_error("SshdFixture: no free loopback port");
    }
    close(fd);
    return ntohs(addr.sin_port);
}

int run(const std::vector<std::string>& argv)
{
    ChildProcess child(argv);
    int status = 0;
    waitUntil([&] { return !child.running(); }, std::chrono::seconds(30));
    status = child.stop();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The namespace's /mnt gets one tmpfs (root-owned, 0755: sshd refuses a chroot below a folder others can write),
// shared by every fixture of the process.
fs::path tmpfsBase()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (mount("qeltest", kTmpfsBase, "tmpfs", 0, "mode=0755") != 0)
            throw std::runtime_error("SshdFixture: cannot mount a tmpfs on /mnt");
    });
    return kTmpfsBase;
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

} // namespace

std::string SshdFixture::unavailableReason()
{
    if (geteuid() != 0)
        return "the sshd fixture needs root";
    if (!inPrivateNetns())
        return "the sshd fixture needs the private namespaces of a NETNS test";
    for (const char* program : {kSshd, kKeygen, kSftpServer}) {
        if (access(program, X_OK) != 0)
            return std::string(program) + " is missing (openssh-server)";
    }
    return {};
}

SshdFixture::SshdFixture(std::string prompt) : m_prompt(std::move(prompt))
{
    const std::string reason = unavailableReason();
    if (!reason.empty())
        throw std::runtime_error("SshdFixture: " + reason);
    std::string pattern = (tmpfsBase() / "qelsshd-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("SshdFixture: mkdtemp failed");
    m_base = pattern;
    chmod(m_base.c_str(), 0755);
    m_server = m_base / "server";
    m_root = m_base / "root";
    fs::create_directories(m_server);
    chmod(m_server.c_str(), 0700);
    // sshd's privilege-separation folder; the openssh-server service would create it at its own start.
    fs::create_directories("/run/sshd");

    addLogin();
    buildRoot();
    regenerateHostKey();
    m_port = freeLoopbackPort();
}

SshdFixture::~SshdFixture()
{
    stop();
    for (auto it = m_mounts.rbegin(); it != m_mounts.rend(); ++it)
        umount2(it->c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(m_base, ec);
}

void SshdFixture::bindMount(const fs::path& from, const fs::path& to, bool readOnly, bool recursive)
{
    unsigned long flags = MS_BIND | (recursive ? MS_REC : 0);
    if (mount(from.c_str(), to.c_str(), nullptr, flags, nullptr) != 0)
        throw std::runtime_error("SshdFixture: bind mount of " + from.string() + " failed");
    m_mounts.push_back(to);
    if (readOnly)
        mount(nullptr, to.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
}

void SshdFixture::addLogin()
{
    // Private copies of the account files with one more login, mounted over the originals in this namespace only.
    const auto names = columnValues("/etc/passwd", 0);
    m_user = "qelsshtest";
    for (int i = 2; names.count(m_user); ++i)
        m_user = "qelsshtest" + std::to_string(i);
    const auto uids = columnValues("/etc/passwd", 2);
    const auto gids = columnValues("/etc/group", 2);
    m_uid = 61000;
    while (uids.count(std::to_string(m_uid)) || gids.count(std::to_string(m_uid)))
        ++m_uid;
    m_password = randomText(20);

    crypt_data data{};
    const std::string setting = "$6$" + randomText(16) + "$";
    const char* hash = crypt_r(m_password.c_str(), setting.c_str(), &data);
    if (!hash || hash[0] == '*')
        throw std::runtime_error("SshdFixture: crypt failed");

    const std::string id = std::to_string(m_uid);
    struct Account {
        const char* file;
        std::string line;
    };
    const Account accounts[] = {
        {"passwd", m_user + ":x:" + id + ":" + id + "::/userdata:/bin/sh\n"},
        {"shadow", m_user + ":" + hash + ":19000:0:99999:7:::\n"},
        {"group", m_user + ":x:" + id + ":\n"},
    };
    for (const auto& account : accounts) {
        const fs::path original = fs::path("/etc") / account.file;
        const fs::path copy = m_server / account.file;
        writeFile(copy, readFile(original) + account.line);
        chmod(copy.c_str(), std::string(account.file) == "shadow" ? 0640 : 0644);
        bindMount(copy, original, false);
    }
}

void SshdFixture::buildRoot()
{
    fs::create_directories(m_root);
    chmod(m_root.c_str(), 0755);
    for (const char* dir : {"usr", "dev", "etc", "tmp", "userdata", "qel/bin"})
        fs::create_directories(m_root / dir);
    chmod((m_root / "tmp").c_str(), 01777);
    chown((m_root / "userdata").c_str(), m_uid, m_uid);

    bindMount("/usr", m_root / "usr", true);
    bindMount("/dev", m_root / "dev", false, true);
    // /bin, /lib... are links into /usr on a merged-/usr system, folders otherwise.
    for (const char* top : {"bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
        const fs::path host = fs::path("/") / top;
        std::error_code ec;
        const auto status = fs::symlink_status(host, ec);
        if (ec || !fs::exists(status))
            continue;
        if (fs::is_symlink(status)) {
            fs::create_symlink(fs::read_symlink(host), m_root / top);
        } else if (fs::is_directory(status)) {
            fs::create_directories(m_root / top);
            bindMount(host, m_root / top, true);
        }
    }
    for (const char* file : {"passwd", "group"})
        writeFile(m_root / "etc" / file, readFile(fs::path("/etc") / file));

    // Every session (shell, exec, sftp) starts here: a bracketed prompt and the device commands first on PATH.
    writeFile(m_root / "qel/profile", "PS1='" + m_prompt + "'\n");
    writeFile(m_root / "qel/device-shell",
              "#!/bin/sh\n"
              "PATH=/qel/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin\n"
              "ENV=/qel/profile\n"
              "export PATH ENV\n"
              "cd /userdata 2>/dev/null\n"
              "if [ -n \"$SSH_ORIGINAL_COMMAND\" ]; then exec /bin/sh -c \"$SSH_ORIGINAL_COMMAND\"; fi\n"
              "exec /bin/sh -i\n");
    chmod((m_root / "qel/device-shell").c_str(), 0755);
}

void SshdFixture::regenerateHostKey()
{
    const fs::path key = m_server / "hostkey";
    std::error_code ec;
    fs::remove(key, ec);
    fs::remove(m_server / "hostkey.pub", ec);
    if (run({kKeygen, "-q", "-t", "ed25519", "-N", "", "-f", key.string()}) != 0)
        throw std::runtime_error("SshdFixture: ssh-keygen failed");
}

void SshdFixture::writeConfig()
{
    std::ostringstream config;
    config << "Port " << m_port << "\n"
           << "ListenAddress 127.0.0.1\n"
           << "HostKey " << (m_server / "hostkey").string() << "\n"
           << "PidFile none\n"
           << "UsePAM no\n"
           << "PasswordAuthentication yes\n"
           << "KbdInteractiveAuthentication no\n"
           << "PubkeyAuthentication no\n"
           << "AuthorizedKeysFile none\n"
           << "PermitRootLogin no\n"
           << "AllowUsers " << m_user << "\n"
           << "ChrootDirectory " << m_root.string() << "\n"
           << "ForceCommand /qel/device-shell\n"
           << "Subsystem sftp " << kSftpServer << "\n"
           << "PrintMotd no\n"
           << "PrintLastLog no\n"
           << "UseDNS no\n"
           << "MaxStartups 64\n"
           << "LogLevel DEBUG1\n";
    writeFile(m_server / "sshd_config", config.str());
}

bool SshdFixture::start(std::string* error)
{
    stop();
    writeConfig();
    m_sshd = std::make_unique<ChildProcess>(
        std::vector<std::string>{kSshd, "-D", "-e", "-f", (m_server / "sshd_config").string()});
    if (m_sshd->waitForOutput("Server listening on", std::chrono::seconds(20)))
        return true;
    if (error)
        *error = m_sshd->output();
    stop();
    return false;
}

void SshdFixture::stop()
{
    if (m_sshd)
        m_sshd->stop();
}

fs::path SshdFixture::devicePath(const std::string& path) const
{
    return m_root / fs::path(path).relative_path();
}

void SshdFixture::addDeviceCommand(const std::string& name, const std::string& body)
{
    const fs::path file = m_root / "qel/bin" / name;
    writeFile(file, "#!/bin/sh\n" + body);
    chmod(file.c_str(), 0755);
}

void SshdFixture::writeDeviceFile(const std::string& path, const std::string& content)
{
    const fs::path file = devicePath(path);
    fs::create_directories(file.parent_path());
    writeFile(file, content);
    chown(file.c_str(), m_uid, m_uid);
}

std::string SshdFixture::serverLog() const
{
    return m_sshd ? m_sshd->output() : std::string();
}

} // namespace qeltest

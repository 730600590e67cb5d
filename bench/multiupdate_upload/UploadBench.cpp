// A package of 256 MiB uploaded to six readers' sshds at once (the virtual reader's device sshd, each on its own
// loopback address of a network namespace of this program's own), by the upgrade client's sendFile, one thread per
// reader as the update run's workers do, and by six OpenSSH scp processes in the same run. Beside them, the least
// upload libssh2 can do (a login and an SFTP write loop of 1 MiB pieces, no shell, no host-key check): the ceiling
// that the library the client is built on sets. Prints the aggregate MiB/s per round, the median of each and the
// ratios. Needs root.
//
//   bench_multiupdate_upload [rounds=3] [readers=6] [MiB=256]
#include "upgrade/SshUpgradeClient.h"

#include <vykreadersim/DeviceSshd.h>

#include <QCoreApplication>

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <random>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* const kPassword = "bench-upload";

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds from the first start to the last end of `readers` uploads by the upgrade client; 0 when one failed.
double clientRound(const std::vector<std::unique_ptr<vykreadersim::DeviceSshd>>& sshds, const fs::path& package,
                   const fs::path& knownHosts)
{
    std::vector<std::thread> threads;
    std::vector<int> results(sshds.size(), -1);
    const auto start = Clock::now();
    for (size_t i = 0; i < sshds.size(); ++i) {
        threads.emplace_back([&, i] {
            multiupdate::SshUpgradeClient::Settings settings;
            settings.password = kPassword;
            settings.port = sshds[i]->port();
            settings.knownHostsFile = QString::fromStdString(knownHosts.string());
            multiupdate::SshUpgradeClient client(settings);
            if (client.connectDevice(QString::fromStdString(sshds[i]->address()), QString()) < 2)
                return;
            results[i] = client.sendFile(QString::fromStdString(package.string()), "/root/package.bin");
            client.close();
        });
    }
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return std::all_of(results.begin(), results.end(), [](int r) { return r == 0; }) ? seconds : 0;
}

// One upload by libssh2 alone, in blocking mode with the library's own choice of methods; false when a step failed.
bool libssh2Upload(const vykreadersim::DeviceSshd& sshd, const fs::path& package)
{
    const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(sshd.port()));
    inet_pton(AF_INET, sshd.address().c_str(), &address.sin_addr);
    const int file = open(package.c_str(), O_RDONLY | O_CLOEXEC);
    LIBSSH2_SESSION* session = libssh2_session_init();
    LIBSSH2_SFTP* sftp = nullptr;
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    bool ok = sock >= 0 && file >= 0 && session &&
              connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              libssh2_session_handshake(session, sock) == 0 &&
              libssh2_userauth_password(session, "root", kPassword) == 0 && (sftp = libssh2_sftp_init(session)) &&
              (handle = libssh2_sftp_open(sftp, "/root/package.bin",
                                          LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC, 0644));
    std::vector<char> piece(1 << 20);
    for (ssize_t n = 0; ok && (n = read(file, piece.data(), piece.size())) != 0;) {
        ok = n > 0;
        for (ssize_t sent = 0; ok && sent < n;) {
            const ssize_t w = libssh2_sftp_write(handle, piece.data() + sent, static_cast<size_t>(n - sent));
            ok = w >= 0;
            sent += w;
        }
    }
    if (handle && libssh2_sftp_close_handle(handle) != 0)
        ok = false;
    if (sftp)
        libssh2_sftp_shutdown(sftp);
    if (session) {
        libssh2_session_disconnect(session, "done");
        libssh2_session_free(session);
    }
    if (file >= 0)
        close(file);
    if (sock >= 0)
        close(sock);
    return ok;
}

double libssh2Round(const std::vector<std::unique_ptr<vykreadersim::DeviceSshd>>& sshds, const fs::path& package)
{
    std::vector<std::thread> threads;
    std::vector<char> results(sshds.size(), 0);
    const auto start = Clock::now();
    for (size_t i = 0; i < sshds.size(); ++i)
        threads.emplace_back([&, i] { results[i] = libssh2Upload(*sshds[i], package); });
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return std::all_of(results.begin(), results.end(), [](char r) { return r != 0; }) ? seconds : 0;
}

// The same by scp processes, the password given through SSH_ASKPASS.
double scpRound(const std::vector<std::unique_ptr<vykreadersim::DeviceSshd>>& sshds, const fs::path& package,
                const fs::path& askpass)
{
    std::vector<pid_t> pids;
    const auto start = Clock::now();
    for (const auto& sshd : sshds) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("SSH_ASKPASS", askpass.c_str(), 1);
            setenv("SSH_ASKPASS_REQUIRE", "force", 1);
            setenv("DISPLAY", ":0", 1);
            setsid();
            const std::string port = std::to_string(sshd->port());
            const std::string target = "root@" + sshd->address() + ":/root/package.bin";
            execlp("scp", "scp", "-q", "-P", port.c_str(), "-o", "StrictHostKeyChecking=no", "-o",
                   "UserKnownHostsFile=/dev/null", "-o", "LogLevel=ERROR", package.c_str(), target.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        pids.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return ok ? seconds : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A network namespace of our own, so that the loopback addresses and ports are ours alone.
    if (!getenv("QEL_BENCH_NETNS")) {
        setenv("QEL_BENCH_NETNS", "1", 1);
        if (unshare(CLONE_NEWNET) != 0 || system("ip link set lo up") != 0) {
            std::fprintf(stderr, "bench_multiupdate_upload: needs root (a network namespace of its own)\n");
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const int readers = argc > 2 ? std::atoi(argv[2]) : 6;
    const int mib = argc > 3 ? std::atoi(argv[3]) : 256;
    if (const std::string why = vykreadersim::DeviceSshd::unavailableReason(); !why.empty()) {
        std::fprintf(stderr, "bench_multiupdate_upload: %s\n", why.c_str());
        return 2;
    }

    char pattern[] = "/var/tmp/mu-upload-XXXXXX";
    const fs::path base = mkdtemp(pattern);
    const fs::path package = base / "package.bin";
    {
        std::mt19937_64 random(7);
        std::vector<uint64_t> block(1 << 17);
        std::ofstream out(package, std::ios::binary);
        for (int i = 0; i < mib; ++i) {
            for (auto& v : block)
                v = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }
    const fs::path askpass = base / "askpass";
    {
        std::ofstream out(askpass);
        out << "#!/bin/sh\necho '" << kPassword << "'\n";
    }
    fs::permissions(askpass, fs::perms::owner_all);

    std::vector<std::unique_ptr<vykreadersim::DeviceSshd>> sshds;
    for (int i = 0; i < readers; ++i) {
        vykreadersim::DeviceSshd::Options options;
        options.password = kPassword;
        options.address = "127.0.0." + std::to_string(2 + i);
        options.port = 22;
        sshds.push_back(std::make_unique<vykreadersim::DeviceSshd>(options));
        std::string error;
        if (!sshds.back()->start(&error)) {
            std::fprintf(stderr, "bench_multiupdate_upload: sshd %d: %s\n", i, error.c_str());
            return 1;
        }
    }

    std::printf("%d readers, %d MiB each\n", readers, mib);
    libssh2_init(0); // before the threads: it is not thread-safe
    std::vector<double> ours, scp, bare;
    const double total = static_cast<double>(readers) * mib;
    for (int r = 0; r < rounds; ++r) {
        const double a = clientRound(sshds, package, base / "known_hosts");
        const double b = scpRound(sshds, package, askpass);
        const double c = libssh2Round(sshds, package);
        if (a <= 0 || b <= 0 || c <= 0) {
            std::fprintf(stderr,
                         "bench_multiupdate_upload: round %d: an upload failed (client %s, scp %s, libssh2 %s)\n",
                         r + 1, a > 0 ? "ok" : "failed", b > 0 ? "ok" : "failed", c > 0 ? "ok" : "failed");
            return 1;
        }
        ours.push_back(total / a);
        scp.push_back(total / b);
        bare.push_back(total / c);
        std::printf("round %d: sendFile %.1f MiB/s, scp %.1f MiB/s, libssh2 alone %.1f MiB/s\n", r + 1, ours.back(),
                    scp.back(), bare.back());
        std::fflush(stdout);
    }
    std::printf("median: sendFile %.1f MiB/s, scp %.1f MiB/s, ratio %.2f; libssh2 alone %.1f MiB/s, ratio to scp "
                "%.2f, sendFile to it %.2f\n",
                median(ours), median(scp), median(ours) / median(scp), median(bare), median(bare) / median(scp),
                median(ours) / median(bare));
    libssh2_exit();
    sshds.clear();
    fs::remove_all(base);
    return 0;
}

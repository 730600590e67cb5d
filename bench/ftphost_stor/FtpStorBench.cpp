// Six curl clients storing 10 MiB images at once, to our FTP server and to pyftpdlib (Debian's
// python3-pyftpdlib) in the same run, on loopback, into folders on the same disk. Prints MiB/s per round and the
// median and best of each server.
//
//   bench_ftphost_stor [rounds=5] [clients=6] [MiB=10]
#include "ftpserver/FtpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

int freePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

bool accepts(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

pid_t spawn(const std::vector<std::string>& argv, bool quiet)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (quiet) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
        }
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// The anchor: the same bytes copied by `clients` cp processes at once into the same disk.
double copyRound(int clients, const fs::path& image, const fs::path& folder, int roundIndex)
{
    std::vector<pid_t> pids;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c)
        pids.push_back(spawn({"cp", image.string(),
                              (folder / ("r" + std::to_string(roundIndex) + "_c" + std::to_string(c) + ".jpg")).string()},
                             false));
    for (pid_t pid : pids)
        waitpid(pid, nullptr, 0);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One round: every client uploads the image under its own name; seconds from the first start to the last end.
double round(int port, int clients, const fs::path& image, int roundIndex, bool& ok)
{
    std::vector<pid_t> pids;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        const std::string url = "ftp://bench:bench@127.0.0.1:" + std::to_string(port) + "/r" +
                                std::to_string(roundIndex) + "_c" + std::to_string(c) + ".jpg";
        pids.push_back(spawn({"curl", "-sS", "--max-time", "120", "-T", image.string(), url}, false));
    }
    ok = true;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Row {
    std::string name;
    std::vector<double> rates;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 6;
    const int mib = argc > 3 ? std::atoi(argv[3]) : 10;
    char pattern[] = "/var/tmp/ftpstor-XXXXXX";
    const fs::path base = mkdtemp(pattern);
    const fs::path image = base / "image.jpg";
    {
        std::mt19937_64 random(7);
        std::vector<uint64_t> block(1 << 17);
        std::ofstream out(image, std::ios::binary);
        for (int i = 0; i < mib * 8; ++i) {
            for (auto& v : block)
                v = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }
    fs::create_directories(base / "ours");
    fs::create_directories(base / "pyftpdlib");
    fs::create_directories(base / "cp");

    ftpserver::FtpServer ours;
    ftpserver::FtpServerConfig config;
    config.ip = "127.0.0.1";
    config.port = 0;
    config.user = "bench";
    config.password = "bench";
    config.root = (base / "ours").string();
    if (ours.open(config) != ftpserver::FtpOk) {
        std::fprintf(stderr, "our server did not open\n");
        return 1;
    }
    const int pyPort = freePort();
    pid_t py = spawn({"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(pyPort), "-w",
                      "-d", (base / "pyftpdlib").string(), "-u", "bench", "-P", "bench"},
                     true);
    for (int i = 0; i < 500 && !accepts(pyPort); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!accepts(pyPort)) {
        std::fprintf(stderr, "pyftpdlib did not start (apt install python3-pyftpdlib)\n");
        kill(py, SIGTERM);
        return 1;
    }

    Row rows[3] = {{"FTPServer (ours)", {}}, {"pyftpdlib 1.5", {}}, {"cp (anchor)", {}}};
    const int ports[2] = {ours.port(), pyPort};
    const double total = static_cast<double>(clients) * mib;
    std::printf("%d clients x %d MiB per round, %d rounds, loopback, files on %s\n", clients, mib, rounds,
                base.c_str());
    for (int r = 0; r < rounds; ++r) {
        for (int s = 0; s < 2; ++s) {
            bool ok = false;
            const double seconds = round(ports[s], clients, image, r, ok);
            if (!ok)
                std::printf("  round %d %s: an upload failed\n", r, rows[s].name.c_str());
            rows[s].rates.push_back(total / seconds);
            std::printf("  round %d %-18s %8.1f MiB/s\n", r, rows[s].name.c_str(), total / seconds);
        }
        const double seconds = copyRound(clients, image, base / "cp", r);
        rows[2].rates.push_back(total / seconds);
        std::printf("  round %d %-18s %8.1f MiB/s\n", r, rows[2].name.c_str(), total / seconds);
        for (const char* folder : {"ours", "pyftpdlib", "cp"}) {
            for (const auto& entry : fs::directory_iterator(base / folder))
                fs::remove(entry.path());
        }
    }
    std::printf("| server | median MiB/s | best MiB/s |\n|---|---|---|\n");
    for (Row& row : rows) {
        std::sort(row.rates.begin(), row.rates.end());
        std::printf("| %s | %.1f | %.1f |\n", row.name.c_str(), row.rates[row.rates.size() / 2], row.rates.back());
    }
    ours.close();
    kill(py, SIGTERM);
    waitpid(py, nullptr, 0);
    fs::remove_all(base);
    return 0;
}

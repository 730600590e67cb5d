// Readers that connect to Csv Host Tool, send a csvInfo and one row, shut their sending side, read until the tool
// closes and connect again at once: some hundreds of connections a second and twice as many log-view lines. The
// readers run in a child process, so that the figures are the tool's alone. Prints the connections a second, the
// longest gap of a 20 ms timer on the window's thread during the run and until every row is stored, the tool's share
// of a core, and the rows stored of those sent.
//
//   bench_csvhost_halfclose [seconds=20] [readers=3]
//
// Readers come from 127.0.0.5 upwards, one address each.
#include "MainWindow.h"

#include <lxtool/ToolLog.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string info(int reader)
{
    return "<csvInfo Version=\"1\">\n<SN value=\"H" + std::to_string(reader) +
           "\"/>\n<csvFilePath value=\"churn\"/>\n<Isdate value=\"0\"/>\n<csvFileName value=\"h" +
           std::to_string(reader) + "\"/>\n</csvInfo>\n";
}

std::string row(int reader, long n)
{
    return "<csvData Version=\"1\">\n<KeyName><item value=\"CodeString\"/></KeyName>\n<SendText><item value=\"r" +
           std::to_string(reader) + "-" + std::to_string(n) + "\"/></SendText>\n</csvData>\n";
}

// One connection of a reader: false when it could not connect or send.
bool oneConnection(int port, const std::string& source, const std::string& bytes)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port is chosen at the connect, which may take one whose last connection waits out its TIME_WAIT: bound
    // first, tens of thousands of such connections make every bind search and the readers' pace, not the tool's,
    // set the figures.
    const int on = 1;
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool sent = bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
                send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    if (sent) {
        shutdown(fd, SHUT_WR);
        char buffer[256];
        while (recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }
    close(fd);
    return sent;
}

// The readers' process: waits for the go byte, pushes for `seconds`, writes the rows each sent and the connections
// made, and ends.
[[noreturn]] void runReaders(int port, int readers, int seconds, int go, int result)
{
    char byte = 0;
    if (read(go, &byte, 1) != 1)
        _exit(1);
    std::vector<long> rows(readers, 0);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            const std::string source = "127.0.0." + std::to_string(5 + r);
            while (Clock::now() < end) {
                if (oneConnection(port, source, info(r) + row(r, rows[r])))
                    ++rows[r];
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    std::string text;
    for (long n : rows)
        text += std::to_string(n) + " ";
    (void)!write(result, text.data(), text.size());
    _exit(0);
}

long linesIn(const fs::path& file)
{
    std::ifstream in(file);
    long lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int readers = argc > 2 ? std::atoi(argv[2]) : 3;
    // A free port below the ephemeral range, found without Qt (the child must be forked before any thread exists):
    // the readers' connections of an earlier run linger in TIME_WAIT on ephemeral ports.
    int port = 0;
    for (int candidate = 20000 + getpid() % 5000; port == 0 && candidate < 32000; ++candidate) {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(static_cast<uint16_t>(candidate));
        if (bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            port = candidate;
        close(probe);
    }
    int go[2], result[2];
    if (pipe(go) != 0 || pipe(result) != 0)
        return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(go[1]);
        close(result[0]);
        runReaders(port, readers, seconds, go[0], result[1]);
    }
    close(go[0]);
    close(result[1]);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::currentPath() + "/csvbench-XXXXXX");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QDir::setCurrent(home.path());
    QApplication app(argc, argv);
    lxtool::setLogFileName("csvHostTool.log");
    MainWindow window;
    window.setServerPort(port);
    window.findChild<QPushButton*>("pushButton")->click();
    if (!window.isRunning()) {
        std::fprintf(stderr, "server did not start\n");
        kill(child, SIGKILL);
        return 1;
    }
    std::atomic<long> viewLines{0};
    QObject::connect(
        &window, &MainWindow::apppendTextBrowser, &window, [&viewLines] { ++viewLines; }, Qt::DirectConnection);
    QObject::connect(
        &window, &MainWindow::parseDeviceInformation, &window, [&viewLines] { ++viewLines; }, Qt::DirectConnection);

    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
    tick.start(20);
    sinceTick.start();

    const double cpuAtStart = cpuSeconds();
    const auto start = Clock::now();
    (void)!write(go[1], "g", 1);
    // The readers' counts come when they end.
    std::string counts;
    QSocketNotifier done(result[0], QSocketNotifier::Read);
    QObject::connect(&done, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(result[0], buffer, sizeof buffer);
        if (n > 0)
            counts.append(buffer, static_cast<size_t>(n));
        else
            done.setEnabled(false);
    });
    while (done.isEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double floodSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuAtStart;
    waitpid(child, nullptr, 0);

    std::vector<long> sent;
    long total = 0;
    for (size_t at = 0; at < counts.size();) {
        const size_t space = counts.find(' ', at);
        sent.push_back(std::atol(counts.substr(at, space - at).c_str()));
        total += sent.back();
        at = space + 1;
    }
    const fs::path folder = fs::path(home.path().toStdString()) / "CsvResults" / "churn";
    auto stored = [&] {
        long rows = 0;
        for (int r = 0; r < readers; ++r)
            rows += std::max(0L, linesIn(folder / ("h" + std::to_string(r) + ".csv")) - 1);
        return rows;
    };
    // Every row stored, the window serving meanwhile.
    const auto limit = Clock::now() + std::chrono::seconds(120);
    long rows = stored();
    while (rows < total && Clock::now() < limit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        rows = stored();
    }
    for (int i = 0; i < 10; ++i) // the view's last lines
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::printf("%d readers, %.1f s: %.0f connections/s, %.0f view lines/s\n", readers, floodSeconds,
                total / floodSeconds, viewLines / floodSeconds);
    std::printf("longest gap of a 20 ms timer: %lld ms\n", static_cast<long long>(longestGapMs));
    std::printf("tool: %.0f %% of a core during the run\n", 100 * cpu / floodSeconds);
    std::printf("rows stored: %ld of %ld\n", rows, total);
    return rows == total ? 0 : 2;
}

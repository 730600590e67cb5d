// Eight readers on loopback push rows to Csv Host Tool's server at once, each through its own connection, until
// every row is in its reader's file. Two ways of sending: all elements of a reader in large writes, and one write per
// element. Anchors: the same rows appended by a plain loop that opens and closes the file per row (what the tool
// does per received text at worst) and by one that keeps it open. Prints rows per second per round and the median.
//
//   bench_csvhost_push [rounds=5] [readers=8] [rows=5000]
#include "MainWindow.h"

#include <lxtool/ToolLog.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Builds one csvData message holding a single row, whose KeyName and SendText items pair up by
// position. For reader 0 and n 7 the values are VYK-QR-0-7 and 7, which is the row that rowLine(0,
// 7) spells out as file text.
std::string element(int reader, int n)
{
    return "<csvData Version=\"1\">\n<KeyName><item value=\"CodeString\"/><item value=\"TriggerNumber\"/></KeyName>\n"
           "<SendText><item value=\"VYK-QR-" +
           std::to_string(reader) + "-" + std::to_string(n) + "\"/><item value=\"" + std::to_string(n) +
           "\"/></SendText>\n</csvData>\n";
}

// Must match the stored row byte for byte, because toolRound adds up these lengths to know when a
// file is complete. The length grows with the digits of n: rowLine(0, 7) has 19 bytes and
// rowLine(0, 10) has 21, so one row's size cannot simply be multiplied.
std::string rowLine(int reader, int n)
{
    return "\"VYK-QR-" + std::to_string(reader) + "-" + std::to_string(n) + "\",\"" + std::to_string(n) + "\",\r\n";
}

// Returns a blocking socket that the caller must close, or -1 with nothing left open.
int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    // Without TCP_NODELAY the kernel may hold back small writes while earlier data is
    // unacknowledged and merge them, which would blur the one-write-per-element mode into the
    // large-write mode.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// Loops because send may accept only part of a large batch. MSG_NOSIGNAL turns a connection closed
// by the peer into a false return instead of a SIGPIPE that ends the process. After false, an
// unknown part of the bytes may already be sent.
bool sendAll(int fd, const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// One round through the tool: rows per second, or 0 when rows went missing.
double toolRound(int port, const fs::path& root, int readers, int rows, bool perElement, int round)
{
    std::vector<int> fds;
    std::vector<fs::path> files;
    std::vector<uintmax_t> sizes;
    for (int r = 0; r < readers; ++r) {
        // The round number keeps file names apart, so every expected size can be counted from an
        // empty file. main passes 2 * round and 2 * round + 1, so its round 3 writes b6_ files for
        // large writes and b7_ files for single ones.
        const std::string name = "b" + std::to_string(round) + "_" + std::to_string(r);
        fds.push_back(connectTo(port));
        sendAll(fds.back(), "<csvInfo Version=\"1\">\n<SN value=\"B" + std::to_string(r) +
                                "\"/>\n<csvFilePath value=\"bench\"/>\n<Isdate value=\"0\"/>\n<csvFileName value=\"" +
                                name + "\"/>\n</csvInfo>\n");
        files.push_back(root / "bench" / (name + ".csv"));
        // The expected size is the 31-byte heading line plus each row. Two rows of reader 0, n 0
        // and 1, give 31 + 19 + 19 = 69 bytes. A change to the columns in element must be repeated
        // here and in rowLine, or the wait below runs into its limit.
        uintmax_t size = std::string("\"CodeString\",\"TriggerNumber\",\r\n").size();
        for (int n = 0; n < rows; ++n)
            size += rowLine(r, n).size();
        sizes.push_back(size);
    }
    // Connecting, sending csvInfo and adding up the sizes stay outside the measured time, while
    // building the elements in the threads is inside it.
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            std::string batch;
            for (int n = 0; n < rows; ++n) {
                batch += element(r, n);
                // The last-row test flushes the remainder, which would otherwise never be sent.
                // With the default 5000 rows of up to 179 bytes, large mode makes four sendAll
                // calls per reader where single mode makes 5000.
                if (perElement || batch.size() > 256 * 1024 || n + 1 == rows) {
                    sendAll(fds[r], batch);
                    batch.clear();
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    const auto limit = Clock::now() + std::chrono::seconds(120);
    for (int r = 0; r < readers; ++r) {
        std::error_code error;
        // A file that does not exist yet makes file_size return its error value, which differs
        // from the expected size, so the wait goes on. Events are processed here so the window can
        // work meanwhile. The 120 seconds are shared by all readers.
        while (fs::file_size(files[r], error) != sizes[r] && Clock::now() < limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (int fd : fds)
        close(fd);
    // Checked again because the wait also ends at the time limit. The test is for equality, so
    // surplus bytes fail the round as well as missing ones.
    for (int r = 0; r < readers; ++r) {
        std::error_code error;
        if (fs::file_size(files[r], error) != sizes[r])
            return 0;
    }
    return readers * rows / seconds;
}

// The same rows appended by a plain loop.
double anchorRound(const fs::path& folder, int readers, int rows, bool reopen)
{
    fs::create_directories(folder);
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            const QString path = QString::fromStdString((folder / ("a" + std::to_string(r) + ".csv")).string());
            QFile file(path);
            // The file kept open is closed by QFile's destructor when the thread's function ends.
            // That is before the join returns, so writing out its buffer still counts in the
            // measured time.
            if (!reopen)
                file.open(QIODevice::Append);
            for (int n = 0; n < rows; ++n) {
                if (reopen)
                    file.open(QIODevice::Append);
                file.write(QByteArray::fromStdString(rowLine(r, n)));
                if (reopen)
                    file.close();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Removed after the time is taken, so the next anchor round starts with empty files again.
    fs::remove_all(folder);
    return readers * rows / seconds;
}

// Needs at least one value. It sorts its own copy, and for an even count takes the upper of the
// two middle values: 10, 20, 30, 40 gives 30.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int readers = argc > 2 ? std::atoi(argv[2]) : 8;
    const int rows = argc > 3 ? std::atoi(argv[3]) : 5000;
    QTemporaryDir home(QDir::currentPath() + "/csvbench-XXXXXX"); // the disk the results go to
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QDir::setCurrent(home.path());
    QApplication app(argc, argv);
    lxtool::setLogFileName("csvHostTool.log");

    int port = 0;
    {
        // Listening without a port number lets the system pick a free one. The probe closes at the
        // end of this block, which frees the port for the window's server.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    MainWindow window;
    window.setServerPort(port);
    window.findChild<QPushButton*>("pushButton")->click();
    if (!window.isRunning()) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    const fs::path root = home.path().toStdString() + "/CsvResults"; // the tool's own folder, its root by default
    std::vector<double> large, perElement, reopen, kept;
    std::printf("%d readers x %d rows\nround  tool/large writes  tool/one write per row  append+reopen  append\n",
                readers, rows);
    for (int round = 0; round < rounds; ++round) {
        // The four ways take turns within each round, so a slow spell of the machine touches all
        // of them rather than one column.
        large.push_back(toolRound(port, root, readers, rows, false, 2 * round));
        perElement.push_back(toolRound(port, root, readers, rows, true, 2 * round + 1));
        reopen.push_back(anchorRound(root / "anchor", readers, rows, true));
        kept.push_back(anchorRound(root / "anchor", readers, rows, false));
        std::printf("%5d  %17.0f  %22.0f  %13.0f  %6.0f\n", round, large.back(), perElement.back(), reopen.back(),
                    kept.back());
        fs::remove_all(root / "bench");
    }
    std::printf("median %16.0f  %22.0f  %13.0f  %6.0f   rows/s\n", median(large), median(perElement), median(reopen),
                median(kept));
    return 0;
}

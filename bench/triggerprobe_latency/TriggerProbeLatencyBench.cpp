// Round trips to a loopback echo as TriggerProbe reports them (its window on the offscreen platform, TCP client
// channel, a send on every answer), beside a bare ping-pong of blocking sockets, in blocks taken in turns.
//
//   bench_triggerprobe_latency [round trips per run] [runs]    (default 10000 and 5)
//
// Prints p50 and p99 of both per run in microseconds, the ratio of the p99s, and the medians over the runs (target:
// a ratio of at most 1.5).
#include "MainWindow.h"
#include "TriggerProbeRules.h"

#include <QApplication>
#include <QEventLoop>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTextEdit>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Echoes every connection's bytes back, one thread per connection.
class EchoServer {
public:
    EchoServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 4);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] {
            for (;;) {
                const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    return;
                int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                m_echoes.emplace_back([fd] {
                    char buffer[65536];
                    for (;;) {
                        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                        if (n <= 0 || ::send(fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                            break;
                    }
                    ::close(fd);
                });
            }
        });
    }
    ~EchoServer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_acceptor.join();
        for (std::thread& echo : m_echoes)
            echo.join();
    }
    int port() const { return m_port; }

private:
    int m_listen = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_echoes;
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

// Blocking send and receive of the same five bytes on a connection of its own, timed on the steady clock around
// both.
class BarePingPong {
public:
    explicit BarePingPong(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~BarePingPong()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void run(int rounds, std::vector<double>& micros)
    {
        char buffer[16];
        for (int i = 0; i < rounds && m_fd >= 0; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (::send(m_fd, "start", 5, MSG_NOSIGNAL) != 5)
                return;
            std::size_t got = 0;
            while (got < 5) {
                const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return;
                got += static_cast<std::size_t>(n);
            }
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }

private:
    int m_fd = -1;
};

// TriggerProbe's window on the TCP client channel, sending on every answer: each chain runs until its answer is
// the stop text, which the send text becomes once enough answers were timed.
class ProbeChains {
public:
    explicit ProbeChains(int port)
    {
        m_window.findChild<QComboBox*>("cBox_communicationType")->setCurrentIndex(1);
        m_window.findChild<QComboBox*>("cBox_ip")->setEditText("127.0.0.1");
        m_window.findChild<QSpinBox*>("sBox_port")->setValue(port);
        m_window.findChild<QLineEdit*>("lineEdit_stopSendSymbols")->setText("stop");
        m_window.findChild<QCheckBox*>("checkBox_recvStopSymbols")->click();
        m_window.findChild<QCheckBox*>("checkBox")->click();
        QObject::connect(&m_window, &MainWindow::answerTimed, &m_window, [this](qint64 ns) {
            if (!m_micros)
                return;
            m_micros->push_back(static_cast<double>(ns) / 1000.0);
            if (++m_timed == m_rounds)
                m_sendText->setPlainText("stop");
        });
        QObject::connect(&m_window, &MainWindow::writeDataTextEdit, &m_window, [this](const QString& line) {
            if (m_micros && line == m_stopLine)
                m_loop.exit(0);
        });
        m_sendText = m_window.findChild<QTextEdit*>("textEdit_send");
        QObject::connect(&m_window, &MainWindow::clientConnectFinished, &m_window,
                         [this](int result) { m_loop.exit(result == 0 ? 0 : 1); });
        m_window.findChild<QPushButton*>("pBtn_connect")->click();
        m_connected = m_loop.exec() == 0;
    }
    bool connected() const { return m_connected; }
    // One chain of about `rounds` round trips (the window may be a few answers behind its network thread when it
    // turns the text to the stop text); false when it stalled for ten minutes.
    bool run(int rounds, std::vector<double>& micros)
    {
        m_micros = &micros;
        m_rounds = rounds;
        m_timed = 0;
        m_sendText->setPlainText("start");
        QTimer::singleShot(0, &m_window, [this] { m_window.findChild<QPushButton*>("pBtn_send")->click(); });
        QTimer stall;
        stall.setSingleShot(true);
        QObject::connect(&stall, &QTimer::timeout, [this] { m_loop.exit(2); });
        stall.start(600000);
        const bool ended = m_loop.exec() == 0;
        m_micros = nullptr;
        return ended;
    }

private:
    MainWindow m_window;
    QTextEdit* m_sendText = nullptr;
    QEventLoop m_loop;
    bool m_connected = false;
    std::vector<double>* m_micros = nullptr;
    int m_rounds = 0;
    int m_timed = 0;
    const QString m_stopLine = triggerprobe::answerTextLine("stop");
};

struct RunResult {
    double bareP50, bareP99, probeP50, probeP99;
    std::size_t bareCount, probeCount;
};

// Blocks of both taken in turns, so that a change of the machine's load meets both alike.
bool measure(int port, int rounds, int block, RunResult& result)
{
    BarePingPong bare(port);
    ProbeChains probe(port);
    if (!probe.connected())
        return false;
    std::vector<double> bareMicros, probeMicros;
    bare.run(200, bareMicros); // warm-up
    probe.run(200, probeMicros);
    bareMicros.clear();
    probeMicros.clear();
    for (int done = 0; done < rounds; done += block) {
        bare.run(block, bareMicros);
        if (!probe.run(block, probeMicros)) {
            std::fprintf(stderr, "TriggerProbe stalled after %zu round trips\n", probeMicros.size());
            return false;
        }
    }
    if (bareMicros.size() < 100 || probeMicros.size() < 100)
        return false;
    result = {percentile(bareMicros, 0.5),
              percentile(bareMicros, 0.99),
              percentile(probeMicros, 0.5),
              percentile(probeMicros, 0.99),
              bareMicros.size(),
              probeMicros.size()};
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(500, std::atoi(argv[1])) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    constexpr int kBlock = 500;
    EchoServer echo;
    std::vector<double> bareP99, probeP99, ratios;
    std::printf("%d round trips of each per run, in blocks of %d taken in turns; microseconds\n", rounds, kBlock);
    std::printf("run   bare p50  bare p99  TriggerProbe p50  TriggerProbe p99  p99 ratio\n");
    for (int run = 0; run < runs; ++run) {
        RunResult r{};
        if (!measure(echo.port(), rounds, kBlock, r)) {
            std::fprintf(stderr, "run %d failed\n", run);
            return 1;
        }
        bareP99.push_back(r.bareP99);
        probeP99.push_back(r.probeP99);
        ratios.push_back(r.probeP99 / r.bareP99);
        std::printf("%3d  %9.1f %9.1f  %16.1f  %16.1f  %9.2f\n", run, r.bareP50, r.bareP99, r.probeP50, r.probeP99,
                    ratios.back());
    }
    std::printf("median          %9.1f                    %16.1f  %9.2f (target at most 1.5)\n", median(bareP99),
                median(probeP99), median(ratios));
    return 0;
}

// Round trips to a loopback echo as TriggerProbe reports them (its window on the offscreen platform, TCP client
// channel, a send on every answer), beside a bare ping-pong of blocking sockets in the same run.
//
//   bench_triggerprobe_latency [round trips]    (default 10000)
//
// Prints p50 and p99 of both in microseconds and the ratio of the p99s (target: at most 1.5).
#include "MainWindow.h"

#include <QApplication>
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

// Blocking send and receive of the same five bytes, timed on the steady clock around both.
std::vector<double> barePingPong(int port, int rounds)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    std::vector<double> micros;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return micros;
    }
    micros.reserve(static_cast<size_t>(rounds));
    char buffer[16];
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (::send(fd, "start", 5, MSG_NOSIGNAL) != 5)
            break;
        std::size_t got = 0;
        while (got < 5) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ::close(fd);
    return micros;
}

std::vector<double> probeRoundTrips(int port, int rounds)
{
    MainWindow window;
    window.findChild<QComboBox*>("cBox_communicationType")->setCurrentIndex(1);
    window.findChild<QComboBox*>("cBox_ip")->setEditText("127.0.0.1");
    window.findChild<QSpinBox*>("sBox_port")->setValue(port);
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(rounds));
    QObject::connect(&window, &MainWindow::answerTimed, &window, [&](qint64 ns) {
        micros.push_back(static_cast<double>(ns) / 1000.0);
        // The last answer ends the chain: the window takes it as its stop text.
        if (static_cast<int>(micros.size()) == rounds - 1)
            window.findChild<QTextEdit*>("textEdit_send")->setPlainText("stop");
        if (static_cast<int>(micros.size()) >= rounds)
            QCoreApplication::exit(0);
    });
    QObject::connect(&window, &MainWindow::clientConnectFinished, &window, [&](int result) {
        if (result != 0) {
            QCoreApplication::exit(1);
            return;
        }
        // Send on every answer until the answer is the stop text.
        window.findChild<QCheckBox*>("checkBox")->click();
        window.findChild<QLineEdit*>("lineEdit_stopSendSymbols")->setText("stop");
        window.findChild<QCheckBox*>("checkBox_recvStopSymbols")->click();
        window.findChild<QPushButton*>("pBtn_send")->click();
    });
    window.findChild<QPushButton*>("pBtn_connect")->click();
    // The program's own event loop, as TriggerProbe runs; a stalled chain ends the run after ten minutes.
    QTimer::singleShot(600000, [] { QCoreApplication::exit(2); });
    if (QCoreApplication::exec() != 0)
        std::fprintf(stderr, "TriggerProbe stopped after %zu round trips\n", micros.size());
    return micros;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
    EchoServer echo;
    // Warm both paths once, then measure them one after the other in the same run.
    barePingPong(echo.port(), 200);
    const std::vector<double> bare = barePingPong(echo.port(), rounds);
    const std::vector<double> probe = probeRoundTrips(echo.port(), rounds);
    if (bare.size() < 100 || probe.size() < 100) {
        std::fprintf(stderr, "too few round trips: bare %zu, TriggerProbe %zu\n", bare.size(), probe.size());
        return 1;
    }
    const double bareP99 = percentile(bare, 0.99);
    const double probeP99 = percentile(probe, 0.99);
    std::printf("round trips: %zu bare, %zu TriggerProbe\n", bare.size(), probe.size());
    std::printf("%-14s %10s %10s %10s %10s\n", "", "p50 (us)", "p90 (us)", "p99 (us)", "max (us)");
    for (const auto& [name, values] : {std::make_pair("bare", &bare), std::make_pair("TriggerProbe", &probe)})
        std::printf("%-14s %10.1f %10.1f %10.1f %10.1f\n", name, percentile(*values, 0.5), percentile(*values, 0.9),
                    percentile(*values, 0.99), percentile(*values, 1.0));
    std::printf("p99 ratio: %.2f (target at most 1.5)\n", probeP99 / bareP99);
    return 0;
}

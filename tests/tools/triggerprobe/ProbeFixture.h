#pragma once

// TriggerProbe's window on the offscreen platform with a clock the test sets, its widgets by their form names, and
// peers: socat talking through the test's pipes, the virtual reader's trigger channels.

#include "MainWindow.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace probetest {

using namespace std::chrono_literals;

// A clock that moves only when the test moves it; it counts the stamps of arrivals.
class FakeClock final : public ProbeClock {
public:
    explicit FakeClock(const QDateTime& start);
    ProbeStamp now(StampFor purpose) const override;
    void set(const QDateTime& wall);
    void advance(qint64 ms);
    // Waits until `count` arrivals have been stamped.
    bool waitForArrivals(int count, std::chrono::milliseconds timeout);
    // Races every stamp by 1 ms, and holds each send's stamp (up to a second) until the next arrival is stamped: a
    // send stamped after its bytes left then comes out later than a quick answer.
    void raceStamps(bool on);

private:
    void tick();

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_stamped;
    QDateTime m_wall;
    qint64 m_monotonicNs = 1000000000;
    mutable int m_arrivals = 0;
    bool m_race = false;
};

// socat with the test on its standard input and output.
class SocatPeer {
public:
    explicit SocatPeer(std::vector<std::string> args);
    bool send(const std::string& bytes) { return m_process->writeInput(bytes); }
    // Waits until socat has written `count` occurrences of `text` in all, running Qt's events meanwhile.
    bool waitForCount(const std::string& text, int count, std::chrono::milliseconds timeout = 20s);
    int count(const std::string& text);
    std::string output() { return m_process->output(); }
    void stop() { m_process->stop(); }
    bool running() { return m_process->running(); }

private:
    std::unique_ptr<qeltest::ChildProcess> m_process;
};

// A port on 127.0.0.1 that nobody listens on now.
int freePort();

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T> T* child(const char* name)
    {
        T* widget = window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    QCheckBox* check(const char* name) { return child<QCheckBox>(name); }
    QString log() { return child<QTextEdit>("textEdit")->toPlainText(); }
    QString recvLabel();
    QString sendLabel();
    // The log's lines.
    QStringList logLines() { return log().split('\n'); }

    // Processes events until the predicate holds (20 s at most).
    template <class P> bool eventually(P predicate) { return QTest::qWaitFor(predicate, 20000); }
    // Lets every event posted so far run.
    void drainEvents();

    // Channel 0 TCP server, 1 TCP client, 2 serial line; the address or line name; the port.
    void chooseChannel(int index);
    void setAddress(const QString& address, int port);
    // Clicks connect and waits until the button reads "Disconnect".
    bool connectChannel();
    void clickSend() { button("pBtn_send")->click(); }
    bool waitForRecv(int count)
    {
        return eventually([&] { return recvLabel() == QString("RECV :%1").arg(count); });
    }
    int timeoutBoxes();
    void closeTimeoutBoxes();

    std::shared_ptr<FakeClock> clock;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<qeltest::TempDir> dir;
};

// RFC 4180 rows of a CSV text (quoted cells with doubled quotes, CR LF row ends).
std::vector<std::vector<std::string>> parseCsv(const std::string& text);

} // namespace probetest

/*
 * Implements the pieces the TriggerProbe GUI tests share: a hand-driven clock, a socat peer on
 * pipes, a fixture around a real window, and a CSV reader. The fixture hands its clock to the
 * window, so a test moves time itself and the window's stamps come back through `now`, which also
 * counts arrivals for the test to wait on. One mutex guards the clock's state. Tests choose the
 * channel, then the address, then connect; each wait runs Qt's events, so the window keeps working
 * meanwhile.
 */
#include "ProbeFixture.h"

#include <QTcpServer>

namespace probetest {

FakeClock::FakeClock(const QDateTime& start) : m_wall(start)
{
}

ProbeStamp FakeClock::now(StampFor purpose) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_race) {
        if (purpose == StampFor::Send) {
            const int seen = m_arrivals;
            // Waiting releases the mutex, so another thread can stamp an arrival meanwhile. After
            // a second without one the send is stamped anyway.
            m_stamped.wait_for(lock, 1s, [&] { return m_arrivals > seen; });
        }
        // Both kinds of stamp move the clock, so a send woken by an arrival at 5 ms reads 6 ms or
        // later.
        const_cast<FakeClock*>(this)->tick();
    }
    ProbeStamp stamp;
    stamp.wall = m_wall;
    stamp.monotonicNs = m_monotonicNs;
    if (purpose == StampFor::Arrival) {
        ++m_arrivals;
        m_stamped.notify_all();
    }
    return stamp;
}

void FakeClock::raceStamps(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_race = on;
}

// The caller holds m_mutex; locking it again here would deadlock.
void FakeClock::tick()
{
    m_wall = m_wall.addMSecs(1);
    m_monotonicNs += 1000000;
}

void FakeClock::set(const QDateTime& wall)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Must come before m_wall changes, as the step is taken from the old time: 10:00:00 to
    // 10:00:02 adds 2000 ms, or 2000000000 ns. An earlier wall time moves the monotonic count back
    // too.
    m_monotonicNs += m_wall.msecsTo(wall) * 1000000;
    m_wall = wall;
}

void FakeClock::advance(qint64 ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wall = m_wall.addMSecs(ms);
    m_monotonicNs += ms * 1000000;
}

// `count` is a total since the clock was made, not since this call; false means the timeout passed
// first.
bool FakeClock::waitForArrivals(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_stamped.wait_for(lock, timeout, [&] { return m_arrivals >= count; });
}

SocatPeer::SocatPeer(std::vector<std::string> args)
{
    args.insert(args.begin(), "socat");
    m_process =
        std::make_unique<qeltest::ChildProcess>(args, std::vector<std::string>{}, qeltest::ChildProcess::Input::Pipe);
}

// Rescans the whole output and counts without overlap, so "startstart" holds two "start". `text`
// must not be empty, or the search would not advance.
int SocatPeer::count(const std::string& text)
{
    const std::string all = m_process->output();
    int n = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++n;
    return n;
}

bool SocatPeer::waitForCount(const std::string& text, int wanted, std::chrono::milliseconds timeout)
{
    // Qt's events run meanwhile: a send may be due to a timer of the window.
    return QTest::qWaitFor([&] { return count(text) >= wanted; }, static_cast<int>(timeout.count()));
}

int freePort()
{
    QTcpServer probe;
    // With no port given the system picks one; the listener closes on return, leaving it for the
    // caller to bind.
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

void ProbeTest::SetUp()
{
    // A skip leaves `window` null and TearDown still runs, so TearDown must cope with that.
    if (!qeltest::inPrivateNetns())
        GTEST_SKIP() << "needs the private network namespace of the test runner";
    dir = std::make_unique<qeltest::TempDir>("probe");
    clock = std::make_shared<FakeClock>(QDateTime(QDate(2024, 5, 7), QTime(10, 0, 0)));
    window = std::make_unique<MainWindow>();
    window->setClock(clock);
    window->setSaveDialog([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    window->show();
}

void ProbeTest::TearDown()
{
    // Boxes close, and their events run, while the window still exists.
    closeTimeoutBoxes();
    window.reset();
}

QString ProbeTest::recvLabel()
{
    return child<QLabel>("m_recvLabel")->text();
}

QString ProbeTest::sendLabel()
{
    return child<QLabel>("m_sendLabel")->text();
}

void ProbeTest::drainEvents()
{
    // Events posted while these run come after them: twice is enough for a queued call that queues one more.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ProbeTest::chooseChannel(int index)
{
    child<QComboBox>("cBox_communicationType")->setCurrentIndex(index);
}

void ProbeTest::setAddress(const QString& address, int port)
{
    // The channel type decides which field is filled, so chooseChannel comes first.
    QComboBox* name = child<QComboBox>(
        child<QComboBox>("cBox_communicationType")->currentIndex() == 2 ? "cBox_serialName" : "cBox_ip");
    name->setEditText(address);
    // A port of 0 or less leaves the spin box alone, as for a serial line.
    if (port > 0)
        child<QSpinBox>("sBox_port")->setValue(port);
}

bool ProbeTest::connectChannel()
{
    button("pBtn_connect")->click();
    return eventually([&] { return button("pBtn_connect")->text() == "Disconnect"; });
}

int ProbeTest::timeoutBoxes()
{
    int n = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && box->text() == "Trigger timeout" && box->windowTitle() == "Trigger Probe")
            ++n;
    }
    return n;
}

void ProbeTest::closeTimeoutBoxes()
{
    // Closes message boxes whatever their text, unlike the count above.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            box->close();
    }
    drainEvents();
}

// One pass with a quoted state: `"a""b",c` and CR LF give one row, `a"b` and `c`. Commas and line
// ends inside quotes are data, and so is a lone CR or LF outside them.
std::vector<std::vector<std::string>> parseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(cell);
            cell.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(cell);
            cell.clear();
            rows.push_back(row);
            row.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    // Keeps a last row without CR LF: `a,` gives `a` and an empty cell. Text ending in CR LF adds
    // no extra row.
    if (!cell.empty() || !row.empty()) {
        row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

} // namespace probetest

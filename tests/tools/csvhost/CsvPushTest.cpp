// Csv Host Tool's server with fake readers pushing over TCP in a network namespace: the worked example in any
// chunking, eight readers at once, readers that vanish mid-element, folders below the root (and one thousands of
// levels deep), the tool's own folder, refused peers, connections that complete nothing, silent connections that
// take every place, a quiet reader among a full table, connections that stay in the middle of elements, busy
// connections of a few addresses that take every place and readers of one place each that keep theirs, the rows of a
// connection that gives way while they are written and those its socket still held, results that cannot be read, an
// element that never ends, a file that cannot be opened, and stopping or quitting while readers push.
#include "CsvWindowFixture.h"

#include "PeerPolicy.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QStatusBar>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace csvtest;

namespace {

const std::string kHeader = "\"CodeString\",\"TriggerNumber\",\r\n";

std::string rowText(int reader, int n)
{
    return csvData({"CodeString", "TriggerNumber"},
                   {"reader " + std::to_string(reader) + " row " + std::to_string(n), std::to_string(n)});
}

std::string rowLine(int reader, int n)
{
    return "\"reader " + std::to_string(reader) + " row " + std::to_string(n) + "\",\"" + std::to_string(n) + "\",\r\n";
}

// Readers on threads of their own that push rows until the collector closes their connection.
class Flood {
public:
    explicit Flood(int readers)
    {
        for (int i = 0; i < readers; ++i) {
            auto reader = std::make_unique<FakeReader>();
            EXPECT_TRUE(reader->connected());
            EXPECT_TRUE(reader->send(csvInfo("F" + std::to_string(i), "flood", "f" + std::to_string(i))));
            m_readers.push_back(std::move(reader));
        }
        m_progress = std::vector<Progress>(m_readers.size());
        for (size_t i = 0; i < m_readers.size(); ++i) {
            m_threads.emplace_back([this, i] {
                for (int n = 0; m_readers[i]->send(rowText(int(i), n)); ++n) {
                    m_progress[i].rows.fetch_add(1);
                    m_sent.fetch_add(1);
                }
                m_progress[i].ended = true;
            });
        }
    }
    ~Flood() { joinAllClosed(); }

    // Waits until every reader has seen its connection closed. False when the collector left one open for a minute
    // (the readers are then cut off from this side).
    bool joinAllClosed()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_threads.empty())
            return m_allClosed;
        std::thread guard([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_ended.wait_for(lock, std::chrono::seconds(60), [this] { return m_joined; })) {
                m_allClosed = false;
                m_report = stateReport();
                for (auto& reader : m_readers)
                    reader->shutdown();
            }
        });
        lock.unlock();
        for (std::thread& t : m_threads)
            t.join();
        lock.lock();
        m_joined = true;
        m_ended.notify_all();
        lock.unlock();
        guard.join();
        m_threads.clear();
        return m_allClosed;
    }
    int sent() const { return m_sent; }
    // Where the readers were when the collector left one open: the rows each sent, whether its sending ended, and
    // the connections as the kernel saw them.
    const std::string& report() const { return m_report; }

private:
    std::string stateReport() const
    {
        std::string text = "rows per reader:";
        for (const Progress& p : m_progress)
            text += " " + std::to_string(p.rows.load()) + (p.ended ? " (ended)" : " (sending)");
        text += "\n";
        if (FILE* ss = ::popen("ss -tnoiep 2>&1", "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, ss))
                text += line;
            ::pclose(ss);
        }
        return text;
    }

    std::vector<std::unique_ptr<FakeReader>> m_readers;
    std::vector<std::thread> m_threads;
    std::atomic<int> m_sent{0};
    struct Progress {
        std::atomic<int> rows{0};
        std::atomic<bool> ended{false};
    };
    std::vector<Progress> m_progress;
    std::string m_report;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_joined = false;
    bool m_allClosed = true;
};

// Every line of a flooded file is a whole row, rows in the order they were sent.
void expectWholeRows(const fs::path& file, int reader)
{
    if (!fs::exists(file))
        return; // the reader's rows had not come when the stop came
    const std::string text = qeltest::readFile(file);
    ASSERT_EQ(text.rfind(kHeader, 0), 0u) << file;
    size_t at = kHeader.size();
    for (int n = 0; at < text.size(); ++n) {
        const std::string line = rowLine(reader, n);
        ASSERT_EQ(text.compare(at, line.size(), line), 0) << file << " row " << n;
        at += line.size();
    }
}

class CsvPushTest : public CsvWindowFixture {};

TEST_F(CsvPushTest, TheWorkedExampleInAnyChunkingGivesItsFile)
{
    open();
    startServer();
    std::mt19937 random(41);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const std::string name = round == 0 ? "lineA" : "lineA" + std::to_string(round);
        std::string info = kExampleInfo;
        info.replace(info.find("lineA"), 5, name);
        FakeReader reader;
        ASSERT_TRUE(reader.connected());
        ASSERT_TRUE(reader.sendInPieces(info + kExampleData, random));
        EXPECT_TRUE(waitForFile(home("CsvResults/" + name + "_2026-03-05.csv"), kExampleFile));
    }
    EXPECT_TRUE(waitForLog("There are new client connections.(alpha)"));
}

TEST_F(CsvPushTest, EightReadersAtOnceEachFileGetsExactlyItsRows)
{
    open();
    startServer();
    constexpr int kReaders = 8, kRows = 150;
    std::vector<std::unique_ptr<FakeReader>> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.push_back(std::make_unique<FakeReader>("127.0.0.1", "127.0.0." + std::to_string(i + 2)));
        ASSERT_TRUE(readers.back()->connected());
    }
    // Introduced in the reverse order of connection: rows must still follow their own reader.
    for (int i = kReaders - 1; i >= 0; --i) {
        ASSERT_TRUE(readers[i]->send(csvInfo("R" + std::to_string(i), "r" + std::to_string(i), "reader")));
        ASSERT_TRUE(waitForLog(QString("There are new client connections.(R%1)").arg(i)));
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < kReaders; ++i) {
        threads.emplace_back([&, i] {
            std::mt19937 random(i);
            std::string rows;
            for (int n = 0; n < kRows; ++n)
                rows += rowText(i, n);
            EXPECT_TRUE(readers[i]->sendInPieces(rows, random));
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kReaders; ++i) {
        std::string expected = kHeader;
        for (int n = 0; n < kRows; ++n)
            expected += rowLine(i, n);
        EXPECT_TRUE(waitForFile(ownFolder("r" + std::to_string(i) + "/reader.csv"), expected)) << "reader " << i;
    }
    EXPECT_TRUE(waitFor([&] { return clientTable()->rowCount() == kReaders; }));
    QStringList serials;
    for (int row = 0; row < kReaders; ++row) {
        serials << cell(row, 1);
        EXPECT_EQ(cell(row, 0), QString("127.0.0.%1").arg(cell(row, 1).mid(1).toInt() + 2));
        EXPECT_EQ(cell(row, 2), QString::fromStdString(
                                    ownFolder(cell(row, 1).replace('R', 'r').toStdString() + "/reader.csv").string()));
    }
    EXPECT_EQ(serials, QStringList({"R7", "R6", "R5", "R4", "R3", "R2", "R1", "R0"})) << "in the order of registration";
}

TEST_F(CsvPushTest, AReaderThatVanishesMidElementLeavesNoRowBehind)
{
    open();
    startServer();
    const std::string row = rowText(0, 0);
    const size_t half = row.size() / 2;
    {
        FakeReader a;
        ASSERT_TRUE(a.send(csvInfo("A", "a", "fileA") + row.substr(0, half)));
        ASSERT_TRUE(waitForLog("There are new client connections.(A)"));
        // The result that began to arrive has its file already, empty until the result is whole.
        EXPECT_TRUE(waitFor([&] { return fs::exists(ownFolder("a/fileA.csv")); }));
    }
    EXPECT_TRUE(waitForLog("Client disconnects.(A)"));

    // Another reader's stream is its own: the rest of A's element ends nothing in it.
    FakeReader b;
    ASSERT_TRUE(b.send(csvInfo("B", "b", "fileB") + row.substr(half) + rowText(1, 7)));
    EXPECT_TRUE(waitForFile(ownFolder("b/fileB.csv"), kHeader + rowLine(1, 7)));
    EXPECT_EQ(qeltest::readFile(ownFolder("a/fileA.csv")), "") << "no row from half an element";

    // The element completed by the next read goes into the empty file under its header.
    FakeReader d;
    ASSERT_TRUE(d.send(csvInfo("D", "d", "fileD") + row.substr(0, half)));
    ASSERT_TRUE(waitFor([&] { return fs::exists(ownFolder("d/fileD.csv")); }));
    EXPECT_EQ(qeltest::readFile(ownFolder("d/fileD.csv")), "");
    ASSERT_TRUE(d.send(row.substr(half)));
    EXPECT_TRUE(waitForFile(ownFolder("d/fileD.csv"), kHeader + rowLine(0, 0)));

    // Rows of a reader that never introduced itself go to the undated default file.
    FakeReader c;
    ASSERT_TRUE(c.send(rowText(2, 0)));
    EXPECT_TRUE(waitForFile(home("CsvResults/result.csv"), kHeader + rowLine(2, 0)));
    // Introducing itself later moves its rows; introducing itself again moves them once more.
    ASSERT_TRUE(c.send(csvInfo("C", "c", "first") + rowText(2, 1) + csvInfo("C", "c", "second") + rowText(2, 2)));
    EXPECT_TRUE(waitForFile(ownFolder("c/first.csv"), kHeader + rowLine(2, 1)));
    EXPECT_TRUE(waitForFile(ownFolder("c/second.csv"), kHeader + rowLine(2, 2)));
}

TEST_F(CsvPushTest, FoldersLieBelowTheRootTheUserSet)
{
    const fs::path root = world / "data" / "csv";
    const fs::path outside = world / "data" / "private";
    fs::create_directories(root);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, root / "linkout");
    fs::create_directories(config(""));
    qeltest::writeFile(config("CsvConfig.ini"), "Auto=false\nIP=\nCsvRoot=" + root.string() + "\n");
    open();
    startServer();
    const std::string deep = "a/b/c/d/e/f/g/h/i";
    enum Refusal { None, Outside, TooDeep };
    struct Case {
        const char* serial;
        std::string folder;
        bool dated;
        fs::path file;
        Refusal refusal;
        std::string name = {};        // the serial when empty
        std::string shownFolder = {}; // in the log line; the folder when empty
    } cases[] = {
        {"S1", "sub", false, root / "sub" / "S1.csv", None},
        {"S2", "", true, ownFolder("S2_2026-03-05.csv"), None},
        {"S3", (root / "abs").string(), false, root / "abs" / "S3.csv", None},
        {"S4", "../../home", false, ownFolder("S4.csv"), Outside},
        {"S5", "C:\\results", false, ownFolder("S5.csv"), Outside},
        {"S6", home().string(), false, ownFolder("S6.csv"), Outside},
        // Found only when the folder is opened: the link leads out of the root.
        {"S7", "linkout", false, ownFolder("S7.csv"), Outside, {}, (root / "linkout").string()},
        {"S8", deep, false, ownFolder("S8.csv"), TooDeep},
        // A reader that names no file gets its serial and the date.
        {"E2401", "sub", false, root / "sub" / "E2401_2026-03-05.csv", None, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        FakeReader reader;
        const std::string name = c.name.empty() ? c.serial : c.name == " " ? std::string() : c.name;
        ASSERT_TRUE(reader.send(csvInfo(c.serial, c.folder, name, c.dated) + rowText(0, 0)));
        EXPECT_TRUE(waitForFile(c.file, kHeader + rowLine(0, 0)));
        const QString shown = QString::fromStdString(c.shownFolder.empty() ? c.folder : c.shownFolder);
        QString reason;
        if (c.refusal == Outside) {
            reason =
                QString("The CSV folder \"%1\" lies outside %2; the rows go to %3.")
                    .arg(shown, QString::fromStdString(root.string()), QString::fromStdString(ownFolder().string()));
        } else if (c.refusal == TooDeep) {
            reason = QString("The CSV folder \"%1\" has more than 8 levels or 255 bytes; the rows go to %2.")
                         .arg(shown, QString::fromStdString(ownFolder().string()));
        }
        const QString line = reason.isEmpty() ? QString() : reason + "(" + c.serial + ")";
        if (!line.isEmpty()) {
            EXPECT_TRUE(waitForLog(line)) << logView().toStdString();
            EXPECT_TRUE(window->statusBar()->currentMessage().endsWith("]" + line))
                << window->statusBar()->currentMessage().toStdString();
        }
        // The table shows where the rows go, and why when it is not the folder the reader asked for.
        const QString file = QString::fromStdString(c.file.string());
        QModelIndex pathCell;
        EXPECT_TRUE(waitFor([&] {
            pathCell = QModelIndex(); // a rebuilt table leaves none valid
            for (int row = 0; row < clientTable()->rowCount(); ++row) {
                if (cell(row, 1) == c.serial)
                    pathCell = clientTable()->index(row, 2);
            }
            return pathCell.isValid() && pathCell.data().toString() == file &&
                   pathCell.data(Qt::ToolTipRole).toString() == reason;
        })) << (pathCell.isValid() ? pathCell.data().toString().toStdString() : "no row");
        EXPECT_EQ(pathCell.data(Qt::DecorationRole).isNull(), reason.isEmpty());
    }
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(root / "a")) << "nothing of a folder too deep is made";
}

TEST_F(CsvPushTest, AFolderOfThousandsOfLevelsIsRefusedWhileOtherReadersAreServed)
{
    open();
    startServer();
    std::string deep;
    for (int i = 0; i < 2000; ++i)
        deep += "d/";
    FakeReader other;
    ASSERT_TRUE(other.send(csvInfo("OTHER", "o", "o")));
    // Its folder again and again, each time with a row.
    FakeReader hostile;
    std::string burst;
    for (int n = 0; n < 20; ++n)
        burst += csvInfo("DEEP", deep, "deep") + rowText(0, n);
    ASSERT_TRUE(hostile.send(burst));
    ASSERT_TRUE(other.send(rowText(1, 0)));
    EXPECT_TRUE(waitForFile(ownFolder("o/o.csv"), kHeader + rowLine(1, 0)));
    std::string hostileRows = kHeader;
    for (int n = 0; n < 20; ++n)
        hostileRows += rowLine(0, n);
    EXPECT_TRUE(waitForFile(ownFolder("deep.csv"), hostileRows));
    // The folder as the line shows it: its first characters, how many more there were, and its last part.
    const QString shownDeep = QString::fromStdString(deep.substr(0, 253)) +
                              QString::fromUtf8(" \u2026 (%1 more characters) \u2026 /d/").arg(deep.size() - 256);
    EXPECT_TRUE(
        waitForLog(QString("The CSV folder \"%1\" has more than 8 levels or 255 bytes; the rows go to %2.(DEEP)")
                       .arg(shownDeep, QString::fromStdString(ownFolder().string()))));
    EXPECT_FALSE(fs::exists(ownFolder("d")));
    EXPECT_TRUE(waitFor([&] { return clientTable()->rowCount() == 2; }));
}

TEST_F(CsvPushTest, WithNoRootSetReadersStayInTheToolsOwnFolder)
{
    fs::create_directories(home("Documents"));
    qeltest::writeFile(home("Documents/budget.csv"), "mine\r\n");
    open();
    startServer();
    EXPECT_EQ(qeltest::readFile(config("CsvConfig.ini")), "Auto=false\nIP=\nCsvRoot=" + ownFolder().string() + "\n");
    struct Case {
        std::string folder;
        fs::path file;
    } cases[] = {
        {"Documents", ownFolder("Documents/budget.csv")},
        {"../Documents", ownFolder("budget.csv")},
        {home("Documents").string(), ownFolder("budget.csv")},
        {".config/autostart", ownFolder(".config/autostart/budget.csv")},
    };
    std::map<fs::path, std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        FakeReader reader;
        ASSERT_TRUE(reader.send(csvInfo("HOME", c.folder, "budget") + rowText(0, 0)));
        std::string& text = expected[c.file];
        text += text.empty() ? kHeader + rowLine(0, 0) : rowLine(0, 0);
        EXPECT_TRUE(waitForFile(c.file, text));
    }
    EXPECT_EQ(qeltest::readFile(home("Documents/budget.csv")), "mine\r\n");
    EXPECT_FALSE(fs::exists(home(".config/autostart")));
}

TEST_F(CsvPushTest, PeersFromOtherNetworksAndBeyondTheLimitsAreRefused)
{
    // A second namespace behind the veth pair, with an address on the server's subnet and one outside every subnet
    // of the server's adapters.
    ASSERT_TRUE(run("ip netns add peer && ip link set qveth1b netns peer && "
                    "ip -n peer addr add 10.77.1.2/24 dev qveth1b && ip -n peer addr add 10.88.0.2/24 dev qveth1b && "
                    "ip -n peer link set lo up && ip -n peer link set qveth1b up && "
                    "ip route add 10.88.0.0/24 dev qveth1a"));
    ASSERT_TRUE(qeltest::waitForLinkUp("qveth1a"));
    open();
    window->setElementTimeout(std::chrono::minutes(10)); // the silent connections below stay
    w<QComboBox>("comboBox_2")->setCurrentText("127.0.0.1");
    startServer();

    // "127.0.0.1" serves every local address, so the veth end is reachable.
    FakeReader foreign("10.77.1.1", "10.88.0.2", 1355, "peer");
    ASSERT_TRUE(foreign.connected());
    EXPECT_TRUE(foreign.closedByCollector());
    EXPECT_TRUE(waitForLog("A connection from 10.88.0.2 was refused: it does not come from a local network."));
    FakeReader near("10.77.1.1", "10.77.1.2", 1355, "peer");
    ASSERT_TRUE(near.send(csvInfo("NEAR", "near", "near") + rowText(0, 0)));
    EXPECT_TRUE(waitForFile(ownFolder("near/near.csv"), kHeader + rowLine(0, 0)));
    EXPECT_TRUE(waitFor([&] { return cell(0, 0) == "10.77.1.2"; }));

    // One at a time (the listening socket's backlog holds five), eight from each address while the table has room.
    std::vector<std::unique_ptr<FakeReader>> readers;
    auto connectFrom = [&](const std::string& source) {
        readers.push_back(std::make_unique<FakeReader>("127.0.0.1", source));
        ASSERT_TRUE(readers.back()->connected());
        ASSERT_TRUE(waitFor([&] { return window->connectedClients() == int(readers.size()) + 1; }));
    };
    for (int i = 0; i < 8; ++i)
        ASSERT_NO_FATAL_FAILURE(connectFrom("127.0.0.1"));
    FakeReader ninth;
    ASSERT_TRUE(ninth.connected());
    EXPECT_TRUE(ninth.closedByCollector());
    EXPECT_TRUE(waitForLog("A connection from 127.0.0.1 was refused: 8 connections from that address are open "
                           "already."));
    while (window->connectedClients() < csvhost::kNearlyFull)
        ASSERT_NO_FATAL_FAILURE(connectFrom("127.0.1." + std::to_string(readers.size() / 8)));
    // Nearly full, the table takes two from an address at most: the last places go to other addresses.
    const std::string crowded = "127.0.1." + std::to_string((readers.size() - 1) / 8);
    FakeReader one("127.0.0.1", crowded);
    ASSERT_TRUE(one.connected());
    EXPECT_TRUE(one.closedByCollector());
    EXPECT_TRUE(waitForLog(QString::fromStdString("A connection from " + crowded +
                                                  " was refused: with 48 of the 64 places taken, one address may "
                                                  "hold 2.")));
    while (readers.size() < 63)
        ASSERT_NO_FATAL_FAILURE(connectFrom("127.0.4." + std::to_string(readers.size())));
    // With every place taken, a newcomer gets the place of a silent connection of an address that holds most.
    FakeReader newcomer("127.0.0.1", "127.0.2.1");
    ASSERT_TRUE(newcomer.send(csvInfo("NEW", "new", "new") + rowText(0, 3)));
    EXPECT_TRUE(waitForFile(ownFolder("new/new.csv"), kHeader + rowLine(0, 3)));
    EXPECT_TRUE(closedWhileServed(*readers.front()));
    EXPECT_TRUE(waitFor([&] {
        return logView().contains(QRegularExpression("A connection from 127\\.0\\.0\\.1, silent for \\d+ s, was closed "
                                                     "to make room for a connection from 127\\.0\\.2\\.1\\."));
    })) << logView().toStdString();
    EXPECT_EQ(window->connectedClients(), 64);
    // A place frees up when a reader leaves: the next one takes it and nobody gives way.
    readers.pop_back();
    ASSERT_TRUE(waitFor([&] { return window->connectedClients() == 63; }));
    FakeReader next("127.0.0.1", "127.0.2.1");
    ASSERT_TRUE(next.send(csvInfo("NEXT", "next", "next") + rowText(0, 1)));
    EXPECT_TRUE(waitForFile(ownFolder("next/next.csv"), kHeader + rowLine(0, 1)));
    EXPECT_EQ(logView().count("to make room"), 1);
    EXPECT_TRUE(near.send(rowText(0, 2)));
    EXPECT_TRUE(waitForFile(ownFolder("near/near.csv"), kHeader + rowLine(0, 0) + rowLine(0, 2)));
}

TEST_F(CsvPushTest, ConnectionsThatCompleteNoElementInTimeAreClosedAndReadersGetIn)
{
    open();
    window->setElementTimeout(std::chrono::seconds(1));
    startServer();
    // A reader that introduced itself may stay silent as long as it likes.
    FakeReader reader;
    ASSERT_TRUE(reader.send(csvInfo("QUIET", "quiet", "quiet")));
    ASSERT_TRUE(waitForLog("There are new client connections.(QUIET)"));
    // Peers that hold the places of their address: silent ones, and one that begins an element and never ends it.
    std::vector<std::unique_ptr<FakeReader>> silent;
    for (int i = 0; i < 7; ++i) {
        silent.push_back(std::make_unique<FakeReader>("127.0.0.1", "127.0.0.9"));
        ASSERT_TRUE(silent.back()->connected());
    }
    FakeReader halfway("127.0.0.1", "127.0.0.9");
    ASSERT_TRUE(halfway.send(csvInfo("HALF", "half", "half") + "<csvData Version='1'>\n<KeyName>"));
    ASSERT_TRUE(waitForLog("There are new client connections.(HALF)"));
    for (auto& peer : silent)
        EXPECT_TRUE(closedWhileServed(*peer));
    EXPECT_TRUE(closedWhileServed(halfway));
    EXPECT_TRUE(waitForLog("A connection from 127.0.0.9 completed no element within 1 s and was closed."));
    EXPECT_TRUE(waitForLog("A connection from 127.0.0.9 completed no element within 1 s and was closed.(HALF)"));
    // Its result had begun: its file was made, and stays empty.
    EXPECT_TRUE(fs::exists(ownFolder("half/half.csv")));
    EXPECT_EQ(fileText(ownFolder("half/half.csv")), "");

    // The places are free again, and the quiet reader was kept.
    FakeReader back("127.0.0.1", "127.0.0.9");
    ASSERT_TRUE(back.send(csvInfo("BACK", "back", "back") + rowText(0, 0)));
    EXPECT_TRUE(waitForFile(ownFolder("back/back.csv"), kHeader + rowLine(0, 0)));
    ASSERT_TRUE(reader.send(rowText(1, 0)));
    EXPECT_TRUE(waitForFile(ownFolder("quiet/quiet.csv"), kHeader + rowLine(1, 0)));
    EXPECT_FALSE(logView().contains("was closed.(QUIET)"));
}

// Peers that take every place: from each address it is given with a count, as many connections, each introducing
// itself with a complete csvInfo and then silent; a connection the collector closes comes back a moment later.
// Prints "ready" once all are in, and "closed" for each one closed.
const char* const kIdlePeers = R"(
import selectors, socket, sys, time
server, port = sys.argv[1], int(sys.argv[2])
info = sys.argv[3].encode()
sources = [given.rsplit(":", 1) for given in sys.argv[4:]]
sel = selectors.DefaultSelector()
def join(source):
    s = socket.socket()
    s.bind((source, 0))
    try:
        s.connect((server, port))
        s.sendall(info)
    except OSError:
        s.close()
        return False
    sel.register(s, selectors.EVENT_READ, source)
    return True
for source, count in sources:
    for _ in range(int(count)):
        join(source)
print("ready", flush=True)
retry = []
while True:
    for key, _ in sel.select(timeout=0.05):
        try:
            data = key.fileobj.recv(256)
        except OSError:
            data = b""
        if not data:
            sel.unregister(key.fileobj)
            key.fileobj.close()
            print("closed", flush=True)
            retry.append((time.monotonic() + 0.05, key.data))
    now = time.monotonic()
    retry = [(due, source) for due, source in retry if due > now or not join(source)]
)";

// Many peers at once through csv_peers.py: each sends `opening` when it connects and `tick` at each tick.
class Peers {
public:
    Peers(const std::string& opening, const std::string& tick, const std::vector<std::string>& sources)
        : m_process(arguments(opening, tick, sources), {}, qeltest::ChildProcess::Input::Pipe)
    {
    }
    bool join() { return command("join", "joined"); }
    bool tick() { return command("tick", "ticked"); }
    std::string output() { return m_process.output(); }

private:
    static std::vector<std::string> arguments(const std::string& opening, const std::string& tick,
                                              const std::vector<std::string>& sources)
    {
        std::vector<std::string> argv = {
            "python3", qeltest::sourcePath("tests/tools/csvhost/csv_peers.py"), "127.0.0.1", "1355", opening, tick};
        argv.insert(argv.end(), sources.begin(), sources.end());
        return argv;
    }
    bool command(const std::string& what, const std::string& answer)
    {
        return m_process.writeInput(what + "\n") &&
               m_process.waitForOutput(answer + " " + std::to_string(++m_commands) + "\n", std::chrono::seconds(60));
    }
    qeltest::ChildProcess m_process;
    int m_commands = 0;
};

TEST(CsvPlaces, AConnectionGivesWayOnlyToShareThePlacesMoreEvenly)
{
    using csvhost::PlaceHolder;
    const qint64 idle = 30000;
    struct Case {
        const char* name;
        std::vector<PlaceHolder> holders;
        int newcomerPlaces;
        int leaving;
    } cases[] = {
        {"the address holding most, then the one that never registered, then the one silent longest",
         {{1, 8, true, false, 900}, {2, 8, false, false, 10}, {3, 8, false, false, 20}, {4, 1, false, false, 90000}},
         0,
         3},
        {"one in the middle of an element stays", {{1, 8, true, true, 900}, {2, 2, true, false, 5}}, 0, 2},
        {"an address two places ahead gives way", {{1, 3, true, false, 0}}, 1, 1},
        {"one place ahead: only an idle one", {{1, 3, true, false, idle - 1}, {2, 3, true, false, idle}}, 2, 2},
        {"busy places of an equal share stay", {{1, 2, true, false, 100}}, 2, 0},
        {"an idle place of an equal share goes", {{1, 1, true, false, idle}}, 1, 1},
        {"nothing for an address that holds more", {{1, 1, false, false, idle * 10}}, 2, 0},
        {"a reader that sent rows keeps its place however long it is quiet",
         {{1, 1, true, false, idle * 100, true}, {2, 1, false, false, idle - 1}},
         0,
         0},
        {"of an address two places ahead, one that sent no rows first",
         {{1, 3, true, false, idle, true}, {2, 3, true, false, 10, false}},
         0,
         2},
        {"a reader back from a reboot takes the place of its own connection once that is quiet",
         {{1, 1, true, false, idle, true, true}, {2, 1, true, false, idle * 100, true, false}},
         1,
         1},
        {"but not while that connection may still be talking", {{1, 1, true, false, idle - 1, true, true}}, 1, 0},
        {"an address two places ahead gives way even with readers that sent rows",
         {{1, 3, true, false, 10, true}},
         1,
         1},
        {"with none of those, a place beyond an address's first gives way to an address that holds none, in the "
         "middle of an element too: the address holding most, the oldest of equals",
         {{1, 2, true, true, 0, true}, {2, 8, true, true, 0, true}, {3, 8, true, true, 0, true}, {4, 1, true, true, 0}},
         0,
         2},
        {"of those, one that never sent rows first",
         {{1, 3, true, true, 900, true}, {2, 3, true, true, 0, false}},
         0,
         2},
        {"an address's only place in the middle of an element stays, whatever else it is",
         {{1, 1, true, true, idle * 10, true}, {2, 1, false, true, idle * 10, false}},
         0,
         0},
        {"places beyond an address's first in the middle of an element stay for an address that holds one",
         {{1, 8, true, true, idle * 10, false}},
         1,
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvhost::givingWay(c.holders, c.newcomerPlaces, idle), c.leaving) << c.name;

    // Once the table is nearly full, the last places go to addresses that hold few.
    const std::pair<int, int> shares[] = {{0, 8}, {47, 8}, {48, 2}, {63, 2}, {64, 2}};
    for (const auto& [taken, share] : shares)
        EXPECT_EQ(csvhost::placesPerAddress(taken), share) << taken << " taken";
}

TEST_F(CsvPushTest, SilentConnectionsThatTakeEveryPlaceGiveWayAndAReaderKeepsBeingServed)
{
    open();
    window->setElementTimeout(std::chrono::minutes(10)); // no place counts as idle by its time here
    startServer();
    // 64 places from as few addresses as the bounds let hold them (six with eight each, then eight with two each),
    // each connection registered and silent, coming back whenever it is closed.
    std::vector<std::string> argv = {
        "python3", "-u", "-c", kIdlePeers, "127.0.0.1", "1355", csvInfo("IDLE", "idle", "idle")};
    for (int i = 1; i <= 14; ++i)
        argv.push_back("127.0.3." + std::to_string(i) + (i <= 6 ? ":8" : ":2"));
    qeltest::ChildProcess peers(argv);
    ASSERT_TRUE(peers.waitForOutput("ready", std::chrono::seconds(60))) << peers.output();
    ASSERT_TRUE(waitFor([&] { return window->connectedClients() == 64; }));

    // A reader that connects for each result is served every time.
    for (int n = 0; n < 12; ++n) {
        FakeReader reader("127.0.0.1", "127.0.0.5");
        ASSERT_TRUE(reader.send(csvInfo("READER", "reader", "reader") + rowText(0, n))) << n;
        std::string expected = kHeader;
        for (int i = 0; i <= n; ++i)
            expected += rowLine(0, i);
        ASSERT_TRUE(waitForFile(ownFolder("reader/reader.csv"), expected)) << n << "\n" << logView().toStdString();
    }
    // Places were given to the reader, and the peers coming back took only freed places, never each other's.
    const int given = logView().count("to make room for a connection from 127.0.0.5.");
    EXPECT_GE(given, 1) << logView().toStdString();
    EXPECT_EQ(logView().count("to make room"), given);
    EXPECT_NE(peers.output().find("closed"), std::string::npos);
    EXPECT_LE(window->connectedClients(), 64);
    peers.stop();
}

// A reader that sends a burst of rows, closes and connects again at once, over and over, beside a table nearly full
// (one address may hold two places): the tool's threads are still busy with the rows of its last connections when
// the next one comes, so their closes have not been read yet, though they lie in the tool's sockets. Those
// connections hold no place: the reader is never refused, and every row of every connection is written.
TEST_F(CsvPushTest, AReaderThatClosesAndComesBackAtOnceIsNotKeptOutByItsOwnClosedConnections)
{
    open();
    window->setElementTimeout(std::chrono::minutes(10)); // no place counts as idle by its time here
    startServer();
    std::vector<std::string> argv = {
        "python3", "-u", "-c", kIdlePeers, "127.0.0.1", "1355", csvInfo("IDLE", "idle", "idle")};
    for (int i = 1; i <= 7; ++i)
        argv.push_back("127.0.3." + std::to_string(i) + (i <= 6 ? ":8" : ":2"));
    qeltest::ChildProcess peers(argv);
    ASSERT_TRUE(peers.waitForOutput("ready", std::chrono::seconds(60))) << peers.output();
    ASSERT_TRUE(waitFor([&] { return window->connectedClients() == 50; })) << window->connectedClients();
    ASSERT_EQ(csvhost::placesPerAddress(50), 2);

    constexpr int kConnections = 24;
    constexpr int kRows = 150; // a burst the tool's socket takes whole, with the close behind it
    for (int n = 0; n < kConnections; ++n) {
        std::string burst = csvInfo("READER", "reader", "burst" + std::to_string(n));
        for (int i = 0; i < kRows; ++i)
            burst += rowText(n, i);
        FakeReader reader("127.0.0.1", "127.0.0.5");
        ASSERT_TRUE(reader.send(burst)) << n << "\n" << logView().toStdString();
        // Taken whole by the tool's socket, the close goes right behind it; or refused.
        const auto refused = [&] { return reader.closedByCollector(std::chrono::milliseconds(0)); };
        ASSERT_TRUE(qeltest::waitUntil([&] { return reader.allTaken() || refused(); }, std::chrono::seconds(30))) << n;
        ASSERT_FALSE(refused()) << n << "\n" << logView().toStdString();
    }
    for (int n = 0; n < kConnections; ++n) {
        std::string expected = kHeader;
        for (int i = 0; i < kRows; ++i)
            expected += rowLine(n, i);
        EXPECT_TRUE(waitForFile(ownFolder("reader/burst" + std::to_string(n) + ".csv"), expected))
            << n << "\n"
            << fileText(ownFolder("reader/burst" + std::to_string(n) + ".csv")).substr(0, 300);
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(waitFor([&] { return logView().count("Client disconnects.(READER)") == kConnections; }));
    EXPECT_FALSE(logView().contains("A connection from 127.0.0.5 was refused")) << logView().toStdString();
    EXPECT_FALSE(logView().contains("to make room")) << logView().toStdString();
    EXPECT_TRUE(waitFor([&] { return window->connectedClients() == 50; })) << window->connectedClients();
    peers.stop();
}

TEST_F(CsvPushTest, AReaderThatSentRowsKeepsItsPlaceHoweverLongItIsQuiet)
{
    open();
    useTestClock();
    startServer();
    FakeReader reader("127.0.0.1", "127.0.0.5");
    ASSERT_TRUE(reader.send(csvInfo("READER", "reader", "reader") + rowText(0, 0)));
    std::string readerRows = kHeader + rowLine(0, 0);
    ASSERT_TRUE(waitForFile(ownFolder("reader/reader.csv"), readerRows));

    // 63 readers more, one address each, pushing a row every 20 s.
    std::vector<std::string> sources;
    for (int i = 1; i <= 63; ++i)
        sources.push_back("127.0.4." + std::to_string(i) + ":1");
    Peers peers(csvInfo("PEER", "peers", "peers") + rowText(1, 0), rowText(1, 0), sources);
    ASSERT_TRUE(peers.join()) << peers.output();
    auto peerRows = [&](int each) {
        std::string text = kHeader;
        for (int i = 0; i < 63 * each; ++i)
            text += rowLine(1, 0);
        return text;
    };
    ASSERT_TRUE(waitForFile(ownFolder("peers/peers.csv"), peerRows(1)));
    ASSERT_EQ(window->connectedClients(), 64);
    advanceClock(std::chrono::seconds(20));
    ASSERT_TRUE(peers.tick()) << peers.output();
    ASSERT_TRUE(waitForFile(ownFolder("peers/peers.csv"), peerRows(2)));

    // The first reader has been quiet for 31 s, as a reader between codes is, when a newcomer finds every place taken.
    advanceClock(std::chrono::seconds(11));
    FakeReader newcomer("127.0.0.1", "127.0.6.1");
    ASSERT_TRUE(newcomer.connected());
    EXPECT_TRUE(newcomer.closedByCollector());
    EXPECT_TRUE(waitForLog("A connection from 127.0.6.1 was refused: 64 readers are connected already."));
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(reader.send(rowText(0, n))) << n;
        readerRows += rowLine(0, n);
        EXPECT_TRUE(waitForFile(ownFolder("reader/reader.csv"), readerRows)) << n << "\n" << logView().toStdString();
    }
    EXPECT_FALSE(reader.closedByCollector(std::chrono::milliseconds(0)));
    EXPECT_FALSE(logView().contains("to make room")) << logView().toStdString();
}

TEST_F(CsvPushTest, ConnectionsAlwaysInTheMiddleOfAnElementAreClosedAndCannotKeepAReaderOut)
{
    open();
    useTestClock();
    startServer();
    const std::string begun = "<csvData Version='1'>\n<KeyName><item value='CodeString'/></KeyName>\n"
                              "<SendText><item value='slow'/>";
    const std::string ended = "</SendText>\n</csvData>\n";
    const std::string slowRow = "\"slow\",\r\n";
    // Eight addresses with eight connections each, every one of which ends an element and begins the next in one send
    // every 20 s, and joins again at its next send when it was closed.
    std::vector<std::string> sources;
    for (int i = 1; i <= 8; ++i)
        sources.push_back("127.0.3." + std::to_string(i) + ":8");
    Peers slow(csvInfo("SLOW", "slow", "slow") + begun, ended + begun, sources);
    ASSERT_TRUE(slow.join()) << slow.output();
    // They take the places their bounds allow: eight each until the table is nearly full, then two.
    ASSERT_TRUE(waitFor([&] { return window->connectedClients() == 52; })) << window->connectedClients();
    EXPECT_TRUE(waitForLog("A connection from 127.0.3.7 was refused: with 50 of the 64 places taken, one address "
                           "may hold 2."));
    // A reader that streams its rows: each of its reads brings a whole element while the next one is under way.
    FakeReader streamer("127.0.0.1", "127.0.0.6");
    int streamedRows = 0;
    ASSERT_TRUE(streamer.send(csvInfo("STREAM", "stream", "stream")));
    std::string streamed = kHeader;
    auto streamStep = [&] {
        // The rest of the row begun last time, a whole row, and the first half of the next.
        const std::string begunRow = rowText(1, streamedRows);
        const std::string wholeRow = rowText(1, streamedRows + 1);
        const std::string nextRow = rowText(1, streamedRows + 2);
        std::string bytes = streamedRows == 0 ? begunRow : begunRow.substr(begunRow.size() / 2);
        EXPECT_TRUE(streamer.send(bytes + wholeRow + nextRow.substr(0, nextRow.size() / 2)));
        streamed += rowLine(1, streamedRows) + rowLine(1, streamedRows + 1);
        streamedRows += 2;
    };
    streamStep();
    ASSERT_TRUE(waitForFile(ownFolder("stream/stream.csv"), streamed));

    // A reader that connects for each result, one every 3 s, is served each time.
    std::string readerRows = kHeader;
    auto nextTick = std::chrono::seconds(20);
    bool overdueSeen = false;
    for (int n = 0; n < 24; ++n) {
        if (n > 0)
            advanceClock(std::chrono::seconds(3));
        const std::chrono::milliseconds now(clockMs.load());
        if (now >= nextTick) {
            nextTick += std::chrono::seconds(20);
            ASSERT_TRUE(slow.tick()) << slow.output();
            streamStep();
        }
        if (now >= std::chrono::seconds(30) && !overdueSeen) {
            overdueSeen = true;
            // Each slow connection ended elements, yet has stayed in the middle of one since it came.
            EXPECT_TRUE(waitFor([&] { return window->connectedClients() == 1; })) << window->connectedClients();
            EXPECT_EQ(logView().count("one address may hold 2."), 12 * 2) << "refused at both joins";
            EXPECT_EQ(logView().count("stayed in the middle of an element for 30 s and was closed.(SLOW)"), 52);
        }
        FakeReader reader("127.0.0.1", "127.0.0.5");
        ASSERT_TRUE(reader.send(csvInfo("READER", "reader", "reader") + rowText(0, n))) << n;
        readerRows += rowLine(0, n);
        ASSERT_TRUE(waitForFile(ownFolder("reader/reader.csv"), readerRows)) << n << "\n" << logView().toStdString();
    }
    EXPECT_FALSE(streamer.closedByCollector(std::chrono::milliseconds(0)));
    EXPECT_TRUE(waitForFile(ownFolder("stream/stream.csv"), streamed));
    EXPECT_NE(fileText(ownFolder("slow/slow.csv")).find(slowRow), std::string::npos);
}

// Connections that each deliver a row and begin the next element when they connect, and every 20 s send the rest
// of that element, a whole one and the beginning of the next: they have delivered rows, are always in the middle of
// an element and never overdue. A connection the collector closed joins again at the next tick.
class BusyPeers {
public:
    explicit BusyPeers(const std::vector<std::string>& sources)
        : peers(csvInfo("BUSY", "busy", "busy") + kRow + begun(), ended() + kRow + begun(), sources)
    {
    }
    // The busy file after `rows` rows: whole rows only, whatever connections were closed in the middle of elements.
    static std::string file(int rows)
    {
        std::string text = "\"CodeString\",\r\n";
        for (int i = 0; i < rows; ++i)
            text += "\"busy\",\r\n";
        return text;
    }
    Peers peers;

private:
    static std::string begun() { return kRow.substr(0, kRow.size() / 2); }
    static std::string ended() { return kRow.substr(kRow.size() / 2); }
    inline static const std::string kRow = csvData({"CodeString"}, {"busy"});
};

// Fourteen addresses that hold every place, as the bounds let them (six with eight each, then eight with two each);
// the first address holds `first` of its eight.
std::vector<std::string> fourteenAddresses(int first = 8)
{
    std::vector<std::string> sources;
    for (int i = 1; i <= 14; ++i)
        sources.push_back("127.0.3." + std::to_string(i) + ":" + std::to_string(i == 1 ? first : i <= 6 ? 8 : 2));
    return sources;
}

TEST_F(CsvPushTest, PlacesAnAddressHoldsBeyondItsFirstGiveWayToReadersFromOtherAddresses)
{
    open();
    useTestClock();
    startServer();
    BusyPeers busy(fourteenAddresses());
    ASSERT_TRUE(busy.peers.join()) << busy.peers.output();
    ASSERT_TRUE(waitFor([&] { return window->connectedClients() == 64; })) << window->connectedClients();
    int busyOpen = 64;
    int busyRows = 64;
    ASSERT_TRUE(waitForFile(ownFolder("busy/busy.csv"), BusyPeers::file(busyRows)));

    // Readers that come one every 3 s, each from an address of its own and staying connected, find every place taken
    // and are served each time.
    constexpr int kReaders = 24;
    std::vector<std::unique_ptr<FakeReader>> readers;
    std::string readerRows = kHeader;
    auto nextTick = std::chrono::seconds(20);
    for (int n = 0; n < kReaders; ++n) {
        if (n > 0)
            advanceClock(std::chrono::seconds(3));
        if (std::chrono::milliseconds(clockMs.load()) >= nextTick) {
            nextTick += std::chrono::seconds(20);
            // The connections that gave way come back and are refused: their addresses hold their share.
            ASSERT_TRUE(busy.peers.tick()) << busy.peers.output();
            busyRows += 2 * busyOpen;
            ASSERT_TRUE(waitForFile(ownFolder("busy/busy.csv"), BusyPeers::file(busyRows))) << busyRows;
        }
        ASSERT_EQ(window->connectedClients(), 64) << n;
        const std::string address = "127.0.5." + std::to_string(n + 1);
        readers.push_back(std::make_unique<FakeReader>("127.0.0.1", address));
        ASSERT_TRUE(readers.back()->send(csvInfo("READER", "reader", "reader") + rowText(0, n))) << n;
        readerRows += rowLine(0, n);
        ASSERT_TRUE(waitForFile(ownFolder("reader/reader.csv"), readerRows)) << n << "\n" << logView().toStdString();
        ASSERT_TRUE(waitForLog(QString::fromStdString(
            ", was closed in the middle of an element to make room for a connection from " + address + ".(BUSY)")));
        --busyOpen;
    }
    // One place gave way to each reader, always of an address holding most; none to a connection coming back.
    EXPECT_EQ(logView().count("to make room"), kReaders) << logView().toStdString();
    EXPECT_FALSE(logView().contains(QRegularExpression("A connection from 127\\.0\\.3\\.([7-9]|1[0-4]), ")));
    EXPECT_TRUE(logView().contains("A connection from 127.0.3.1, one of 8 from that address, was closed"));
    EXPECT_TRUE(waitForLog("A connection from 127.0.3.1 was refused: with 64 of the 64 places taken, one address may "
                           "hold 2."));
    for (auto& reader : readers)
        EXPECT_FALSE(reader->closedByCollector(std::chrono::milliseconds(0)));
    ASSERT_TRUE(busy.peers.tick()) << busy.peers.output();
    EXPECT_TRUE(waitForFile(ownFolder("busy/busy.csv"), BusyPeers::file(busyRows + 2 * busyOpen)));
}

TEST_F(CsvPushTest, SixtyFourReadersOfOnePlaceEachInTheMiddleOfElementsKeepTheirPlaces)
{
    open();
    useTestClock();
    startServer();
    std::vector<std::string> sources;
    for (int i = 1; i <= 64; ++i)
        sources.push_back("127.0.4." + std::to_string(i) + ":1");
    BusyPeers busy(sources);
    ASSERT_TRUE(busy.peers.join()) << busy.peers.output();
    ASSERT_TRUE(waitFor([&] { return window->connectedClients() == 64; })) << window->connectedClients();
    ASSERT_TRUE(waitForFile(ownFolder("busy/busy.csv"), BusyPeers::file(64)));
    FakeReader newcomer("127.0.0.1", "127.0.6.1");
    ASSERT_TRUE(newcomer.connected());
    EXPECT_TRUE(newcomer.closedByCollector());
    EXPECT_TRUE(waitForLog("A connection from 127.0.6.1 was refused: 64 readers are connected already."));
    ASSERT_TRUE(busy.peers.tick()) << busy.peers.output();
    EXPECT_TRUE(waitForFile(ownFolder("busy/busy.csv"), BusyPeers::file(64 * 3)));
    EXPECT_FALSE(logView().contains("to make room")) << logView().toStdString();
}

// Whether this process waits for a flock on the file with inode `inode` (a "->" line of /proc/locks).
bool waitsForLockOn(ino_t inode)
{
    std::ifstream in("/proc/locks");
    const std::string pid = " " + std::to_string(::getpid()) + " ";
    const std::string file = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(in, line);) {
        if (line.find("-> FLOCK") != std::string::npos && line.find(pid) != std::string::npos &&
            line.find(file) != std::string::npos)
            return true;
    }
    return false;
}

// A reader of the first address among 64 full places, a newcomer that takes its place, and a file of the reader's
// that someone else holds: the reader's thread waits to write there, so what the reader sends meanwhile lies unread.
class CsvGiveWayTest : public CsvPushTest {
protected:
    void SetUp() override
    {
        CsvPushTest::SetUp();
        open();
        useTestClock();
        startServer();
        m_reader = std::make_unique<FakeReader>("127.0.0.1", "127.0.3.1");
        ASSERT_TRUE(reader().send(csvInfo("S", "s", "first") + rowText(0, 0)));
        ASSERT_TRUE(waitForFile(ownFolder("s/first.csv"), kHeader + rowLine(0, 0)));
        m_busy = std::make_unique<BusyPeers>(fourteenAddresses(7));
        ASSERT_TRUE(m_busy->peers.join()) << m_busy->peers.output();
        ASSERT_TRUE(waitFor([&] { return window->connectedClients() == 64; })) << window->connectedClients();
    }
    void TearDown() override
    {
        letTheFileGo();
        CsvPushTest::TearDown();
    }
    // Holds the reader's first file, then sends `text`: back once the reader's thread waits to write it.
    void holdTheFileAndSend(const std::string& text)
    {
        m_held = ::open(ownFolder("s/first.csv").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(m_held, 0);
        ASSERT_EQ(::flock(m_held, LOCK_EX), 0);
        struct stat status {};
        ASSERT_EQ(::fstat(m_held, &status), 0);
        ASSERT_TRUE(reader().send(text));
        ASSERT_TRUE(waitFor([&] { return waitsForLockOn(status.st_ino); }));
    }
    void letTheFileGo()
    {
        if (m_held >= 0)
            ::close(m_held);
        m_held = -1;
    }
    // The newcomer is served, and the reader told, while the reader's thread still waits.
    void newcomerTakesThePlace()
    {
        m_newcomer = std::make_unique<FakeReader>("127.0.0.1", "127.0.5.1");
        ASSERT_TRUE(m_newcomer->send(csvInfo("NEW", "new", "new") + rowText(1, 0)));
        EXPECT_TRUE(waitForFile(ownFolder("new/new.csv"), kHeader + rowLine(1, 0)));
        EXPECT_TRUE(waitForLog("A connection from 127.0.3.1, silent for 0 s, was closed to make room for a "
                               "connection from 127.0.5.1.(S)"))
            << logView().toStdString();
        EXPECT_TRUE(closedWhileServed(reader()));
    }
    FakeReader& reader() { return *m_reader; }

private:
    std::unique_ptr<FakeReader> m_reader;
    std::unique_ptr<BusyPeers> m_busy;
    std::unique_ptr<FakeReader> m_newcomer;
    int m_held = -1;
};

TEST_F(CsvGiveWayTest, TheRowsAConnectionCompletedAreWrittenWhenItGivesWayWhileTheyAreBeingWritten)
{
    // The reader sends a row, introduces itself anew and sends another while its thread waits to write the first.
    ASSERT_NO_FATAL_FAILURE(holdTheFileAndSend(rowText(0, 1) + csvInfo("S", "s", "second") + rowText(0, 2)));
    ASSERT_NO_FATAL_FAILURE(newcomerTakesThePlace());
    letTheFileGo();
    // Both rows it had sent whole are written, each by the record it came under.
    EXPECT_TRUE(waitForFile(ownFolder("s/first.csv"), kHeader + rowLine(0, 0) + rowLine(0, 1)));
    EXPECT_TRUE(waitForFile(ownFolder("s/second.csv"), kHeader + rowLine(0, 2)));
}

TEST_F(CsvGiveWayTest, TheRowsAConnectionSentBeforeItGaveWayAreWrittenThoughTheToolHadNotReadThemYet)
{
    // The reader bursts on while its thread waits to write a row: rows, a new introduction, a row under it and the
    // first half of one more. The burst lies in the tool's socket, unread, when the newcomer takes the place.
    ASSERT_NO_FATAL_FAILURE(holdTheFileAndSend(rowText(0, 1)));
    constexpr int kBurst = 200;
    std::string burst;
    std::string firstRows = kHeader + rowLine(0, 0) + rowLine(0, 1);
    for (int n = 2; n < kBurst; ++n) {
        burst += rowText(0, n);
        firstRows += rowLine(0, n);
    }
    const std::string cut = rowText(0, kBurst + 1);
    burst += csvInfo("S", "s", "second") + rowText(0, kBurst) + cut.substr(0, cut.size() / 2);
    ASSERT_TRUE(reader().send(burst));
    ASSERT_TRUE(waitFor([&] { return reader().allTaken(); }));
    ASSERT_NO_FATAL_FAILURE(newcomerTakesThePlace());
    letTheFileGo();
    // Every row it had sent whole is written, by the record it came under; the half row is not.
    EXPECT_TRUE(waitForFile(ownFolder("s/first.csv"), firstRows));
    EXPECT_TRUE(waitForFile(ownFolder("s/second.csv"), kHeader + rowLine(0, kBurst)));
    EXPECT_EQ(window->connectedClients(), 64);
    EXPECT_FALSE(logView().contains("Client disconnects.")) << logView().toStdString();
}

TEST_F(CsvPushTest, AResultThatCannotBeReadWritesNothingAndIsLogged)
{
    open();
    startServer();
    const std::string broken = "<csvData Version='1'>\n"
                               "<KeyName><item value='CodeString'/><item value='TriggerNumber'/></KeyName>\n"
                               "<SendText><item value='half read'/><item value=</SendText>\n"
                               "</csvData>\n";
    FakeReader reader;
    ASSERT_TRUE(reader.send(csvInfo("BROKEN", "broken", "broken") + broken));
    EXPECT_TRUE(waitForLog("Results that could not be read were not written: 1.(BROKEN)"));
    ASSERT_TRUE(reader.send(rowText(0, 1)));
    EXPECT_TRUE(waitForFile(ownFolder("broken/broken.csv"), kHeader + rowLine(0, 1)));
}

TEST_F(CsvPushTest, AnElementThatNeverEndsClosesItsReaderOnly)
{
    open();
    startServer();
    FakeReader endless;
    FakeReader other;
    ASSERT_TRUE(endless.send(csvInfo("ENDLESS", "e", "e") + "<csvData Version='1'>\n<KeyName>"));
    ASSERT_TRUE(other.send(csvInfo("OTHER", "o", "o")));
    const std::string filler(64 * 1024, ' ');
    for (int i = 0; i < 17 && endless.send(filler); ++i) {
    }
    EXPECT_TRUE(endless.closedByCollector());
    EXPECT_TRUE(
        waitForLog("A reader sent more than 1 MiB without completing an element and was disconnected.(ENDLESS)"));
    ASSERT_TRUE(other.send(rowText(0, 0)));
    EXPECT_TRUE(waitForFile(ownFolder("o/o.csv"), kHeader + rowLine(0, 0)));
    EXPECT_TRUE(fs::exists(ownFolder("e/e.csv")));
    EXPECT_EQ(fileText(ownFolder("e/e.csv")), "") << "no row of the element that never ended";
}

TEST_F(CsvPushTest, AFileThatCannotBeOpenedIsReportedAndLaterRowsAreTriedAgain)
{
    open();
    startServer();
    fs::create_directories(ownFolder("locked/locked.csv")); // a folder in the file's place
    FakeReader reader;
    ASSERT_TRUE(reader.send(csvInfo("L", "locked", "locked") + rowText(0, 0)));
    EXPECT_TRUE(waitForLog("The target file failed to open, please check whether the file is occupied by other "
                           "programs."));
    fs::remove(ownFolder("locked/locked.csv"));
    ASSERT_TRUE(reader.send(rowText(0, 1)));
    EXPECT_TRUE(waitForFile(ownFolder("locked/locked.csv"), kHeader + rowLine(0, 1)));
}

TEST_F(CsvPushTest, StoppingOrQuittingWhileReadersPush)
{
    open();
    startServer();
    {
        Flood flood(8);
        ASSERT_TRUE(waitFor([&] { return flood.sent() > 400; }));
        click("pushButton_close");
        EXPECT_FALSE(window->isRunning());
        EXPECT_TRUE(flood.joinAllClosed()) << "a stop closes every reader's connection\n" << flood.report();
        EXPECT_TRUE(waitForLog("The service was shut down successfully."));
        EXPECT_EQ(clientTable()->rowCount(), 0);
    }
    for (int i = 0; i < 8; ++i)
        expectWholeRows(ownFolder("flood/f" + std::to_string(i) + ".csv"), i);

    // Started again, the server serves afresh.
    startServer();
    {
        FakeReader reader;
        ASSERT_TRUE(reader.send(csvInfo("AGAIN", "again", "again") + rowText(0, 0)));
        EXPECT_TRUE(waitForFile(ownFolder("again/again.csv"), kHeader + rowLine(0, 0)));
    }

    // Quit from the tray while readers push: the server stops before the program ends.
    {
        Flood flood(8);
        ASSERT_TRUE(waitFor([&] { return flood.sent() > 400; }));
        EXPECT_EQ(runUntilExit([&] { window->on_exitAction(); }), 0);
        EXPECT_FALSE(window->isRunning());
        EXPECT_TRUE(flood.joinAllClosed()) << flood.report();
    }

    // The window goes while readers push.
    startServer();
    Flood flood(8);
    ASSERT_TRUE(waitFor([&] { return flood.sent() > 400; }));
    window.reset();
    EXPECT_TRUE(flood.joinAllClosed()) << flood.report();
}

} // namespace

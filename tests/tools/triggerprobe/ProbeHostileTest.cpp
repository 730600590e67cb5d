// Peers that misbehave, each beside the real reader or after it: a peer that floods the window, a server that floods
// and closes, a peer that answers but never reads, and peers that come and go while the server channel sends. The
// window keeps answering, memory stays bounded (what does not fit is dropped and said), and triggers keep reaching
// the reader.
#include "ProbeFixture.h"
#include "ProbeReader.h"

#include <QTimer>

using namespace probetest;

namespace {

// A Python peer; `script` gets the port as sys.argv[1] and says "listening" once it listens (when it does).
std::unique_ptr<qeltest::ChildProcess> pythonPeer(const std::string& script, int port)
{
    return std::make_unique<qeltest::ChildProcess>(
        std::vector<std::string>{"python3", "-u", "-c", script, std::to_string(port)});
}

// Connects and sends 64 KiB chunks as fast as the window takes them, until it is stopped.
const char* const kFloodingClient = R"(
import socket, sys
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))
print('connected', flush=True)
chunk = b'x' * 65536
while True:
    s.sendall(chunk)
)";

// The start of a server peer: listens, says so, and accepts one connection as `c`.
const std::string kAcceptOne = R"(
import socket, sys, time
l = socket.socket()
l.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
l.bind(('127.0.0.1', int(sys.argv[1])))
l.listen(1)
print('listening', flush=True)
c, _ = l.accept()
)";

// Sends 32 MiB without reading anything, and closes.
const std::string kFloodingServer = kAcceptOne + R"(
chunk = b'y' * 65536
for _ in range(512):
    c.sendall(chunk)
c.close()
print('closed', flush=True)
)";

// Answers 200 times, a millisecond apart, without ever reading what it is sent, and keeps little of it: the window's
// sends back up after a few, however few answers a busy machine makes of the 200 it reads. Then waits five minutes
// (still not reading; the test ends long before) and closes.
const std::string kDeafServer = kAcceptOne + R"(
c.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
for _ in range(200):
    c.sendall(b'ok')
    time.sleep(0.001)
print('answered', flush=True)
time.sleep(300)
print('closing', flush=True)
c.close()
)";

class HostileProbeTest : public ProbeTest {
protected:
    void openServer()
    {
        port = freePort();
        chooseChannel(0);
        setAddress("127.0.0.1", port);
        ASSERT_TRUE(connectChannel()) << log().toStdString();
    }
    std::unique_ptr<qeltest::ChildProcess> listeningPeer(const std::string& script)
    {
        port = freePort();
        auto peer = pythonPeer(script, port);
        EXPECT_TRUE(peer->waitForOutput("listening", 20s)) << peer->output();
        return peer;
    }
    // The GUI thread runs a call posted to it now (while the test itself waits in Qt's event loop).
    bool windowAnswers()
    {
        bool ran = false;
        QTimer::singleShot(0, window.get(), [&] { ran = true; });
        return eventually([&] { return ran; });
    }

    int port = 0;
};

TEST_F(HostileProbeTest, TheServerSendsToTheFirstPeerStillConnectedAndSaysWhenThereIsNone)
{
    openServer();
    auto first = std::make_unique<SocatPeer>(std::vector<std::string>{"-", "TCP:127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(eventually([&] { return log().count("Client ip:") == 1; }));
    SocatPeer second({"-", "TCP:127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(eventually([&] { return log().count("Client ip:") == 2; }));
    clickSend();
    ASSERT_TRUE(first->waitForCount("start", 1));

    // The first peer goes: the next trigger goes to the one that is left.
    first->stop();
    ASSERT_TRUE(eventually([&] { return log().count("Client closed ip:") == 1; }));
    clickSend();
    ASSERT_TRUE(second.waitForCount("start", 1)) << log().toStdString();
    EXPECT_FALSE(log().contains("SEND FAILED"));

    // None is left: the send fails and the log says why; a peer that comes later is served.
    second.stop();
    ASSERT_TRUE(eventually([&] { return log().count("Client closed ip:") == 2; }));
    clickSend();
    EXPECT_TRUE(eventually([&] {
        return log().contains("SEND FAILED (-2)") &&
               log().contains("No client is connected: the trigger went nowhere.");
    })) << log().toStdString();
    SocatPeer third({"-", "TCP:127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(eventually([&] { return log().count("Client ip:") == 3; }));
    clickSend();
    EXPECT_TRUE(third.waitForCount("start", 1));

    // The server holds a few peers per address, and says so of the one it refuses.
    std::vector<std::unique_ptr<SocatPeer>> more;
    for (int i = 1; i < MainWindow::kMaxServerPeersPerAddress; ++i)
        more.push_back(
            std::make_unique<SocatPeer>(std::vector<std::string>{"-", "TCP:127.0.0.1:" + std::to_string(port)}));
    ASSERT_TRUE(eventually([&] { return log().count("Client ip:") == 2 + MainWindow::kMaxServerPeersPerAddress; }));
    SocatPeer refused({"-", "TCP:127.0.0.1:" + std::to_string(port)});
    EXPECT_TRUE(eventually([&] {
        return log().contains(QRegularExpression("Client refused ip: 127\\.0\\.0\\.1 ,port: \\d+ \\(8 peers of that "
                                                 "address are connected\\)"));
    })) << log().toStdString();
    clickSend();
    EXPECT_TRUE(third.waitForCount("start", 2)) << "the first peer still connected is still served";
}

// The user chose the reader; it reboots while another peer is connected: the triggers meanwhile go nowhere, and
// every one after its return goes to the reader, none to the other peer.
TEST_F(HostileProbeTest, TheChosenReaderKeepsItsTriggersAcrossAReconnect)
{
    openServer();
    const std::string to = "TCP:127.0.0.1:" + std::to_string(port);
    SocatPeer other({"-", to + ",bind=127.0.0.1"});
    ASSERT_TRUE(eventually([&] { return log().count("Client ip:") == 1; }));
    auto reader = std::make_unique<SocatPeer>(std::vector<std::string>{"-", to + ",bind=127.0.0.2"});
    ASSERT_TRUE(eventually([&] { return log().count("Client ip:") == 2; }));
    auto* peers = child<QComboBox>("cBox_serverPeer");
    ASSERT_TRUE(eventually([&] { return peers->findText("127.0.0.2:", Qt::MatchStartsWith) >= 0; }));
    const int index = peers->findText("127.0.0.2:", Qt::MatchStartsWith);
    peers->setCurrentIndex(index);
    emit peers->activated(index);
    clickSend();
    ASSERT_TRUE(reader->waitForCount("start", 1));

    reader->stop();
    ASSERT_TRUE(eventually([&] { return log().count("Client closed ip:") == 1; }));
    EXPECT_TRUE(eventually([&] { return peers->currentText() == "127.0.0.2 (not connected)"; }))
        << peers->currentText().toStdString();
    clickSend();
    EXPECT_TRUE(eventually([&] {
        return log().contains("The chosen client 127.0.0.2 is not connected: the trigger went nowhere.");
    })) << log().toStdString();

    SocatPeer back({"-", to + ",bind=127.0.0.2"});
    ASSERT_TRUE(eventually([&] { return log().count("Client ip:") == 3; }));
    for (int i = 1; i <= 5; ++i) {
        clickSend();
        ASSERT_TRUE(back.waitForCount("start", i)) << log().toStdString();
    }
    EXPECT_EQ(other.count("start"), 0) << "the other peer got the reader's triggers";
    EXPECT_TRUE(peers->currentText().startsWith("127.0.0.2:"));
}

TEST_F(HostileProbeTest, AFloodingPeerIsCutToWhatTheWindowCanShowWhileTheReaderIsServed)
{
    openServer();
    auto reader = startReader();
    setFeatures(*reader, {{"TriggerTcpClientServerIp", "127.0.0.1"}, {"TriggerTcpClientStartCMD", "start"}},
                {{"TriggerTcpClientServerPort", port}}, {{"InputTriggerSource", "TcpClient"}});
    ASSERT_TRUE(eventually([&] { return log().contains("Client ip: 127.0.0.2 ,port: "); })) << log().toStdString();

    auto flood = pythonPeer(kFloodingClient, port);
    ASSERT_TRUE(flood->waitForOutput("connected", 20s)) << flood->output();
    EXPECT_TRUE(eventually([&] { return log().contains("were dropped: they came faster than the window can show"); }))
        << "the flood never met the bound";
    for (unsigned trigger = 1; trigger <= 2; ++trigger) { // the first two scenes hold a QR code
        SCOPED_TRACE(trigger);
        button("pBtn_upDelete")->click();
        ASSERT_TRUE(windowAnswers());
        clickSend();
        EXPECT_TRUE(eventually([&] { return reader->triggerCount() == trigger; }));
        EXPECT_TRUE(eventually([&] { return log().contains("VYK-QR-000"); })) << "the reader's answer is shown";
    }
    // A shown line of the flood is cut, not 64 KiB long.
    EXPECT_TRUE(log().contains(QString(512, 'x') + QString::fromUtf8(" \u2026 (")));
    flood->stop();
    EXPECT_TRUE(eventually([&] { return log().contains("Client closed ip: 127.0.0.1"); }));
    reader->stop();
}

TEST_F(HostileProbeTest, AServerThatFloodsAndClosesIsShownClosed)
{
    auto server = listeningPeer(kFloodingServer);
    chooseChannel(1);
    setAddress("127.0.0.1", port);
    ASSERT_TRUE(connectChannel()) << log().toStdString();
    EXPECT_TRUE(eventually([&] { return log().contains("The server closed the connection."); })) << server->output();
    EXPECT_TRUE(log().contains("were dropped: they came faster than the window can show them."));
    EXPECT_EQ(button("pBtn_connect")->text(), "Disconnect");
}

TEST_F(HostileProbeTest, APeerThatAnswersButNeverReadsCannotFreezeTheWindow)
{
    auto server = listeningPeer(kDeafServer);
    chooseChannel(1);
    setAddress("127.0.0.1", port);
    ASSERT_TRUE(connectChannel()) << log().toStdString();
    // Large triggers, sent on every answer, fill what the system buffers long before the answers end.
    child<QTextEdit>("textEdit_send")->setPlainText(QString("TRIGGER\n").repeated(8192));
    check("checkBox")->click();
    clickSend();
    ASSERT_TRUE(server->waitForOutput("answered", 20s)) << server->output();
    ASSERT_TRUE(windowAnswers());
    EXPECT_EQ(server->output().find("closing"), std::string::npos) << "the window waited for the peer";

    // Triggers of the button wait in a bounded queue behind the one the peer does not take; beyond it they are
    // dropped and said so.
    // A click takes a while in a sanitizer build on a loaded machine; the peer waits far longer.
    int clicks = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            clickSend();
            ++clicks;
            return log().contains("SEND DROPPED: 64 triggers are waiting for the peer to take its data.");
        },
        120000))
        << clicks << " clicks";
    // Closing the channel ends the sends that wait.
    button("pBtn_connect")->click();
    EXPECT_EQ(button("pBtn_connect")->text(), "Connect");
    EXPECT_EQ(server->output().find("closing"), std::string::npos) << "the close waited for the peer";
}

// Sixteen silent connections from two addresses take every place before the reader comes: one of them gives way
// to it, and keeps giving way while they reconnect. The triggers go where the user chooses: to the reader, or to
// every peer; the log names the peers each one went to.
TEST_F(HostileProbeTest, IdleConnectionsGiveWayToTheReaderAndTheUserChoosesWhereTriggersGo)
{
    openServer();
    const std::string to = "TCP:127.0.0.1:" + std::to_string(port);
    std::vector<std::unique_ptr<SocatPeer>> idle;
    for (const char* from : {"127.0.0.1", "127.0.0.3"}) {
        for (int i = 0; i < MainWindow::kMaxServerPeersPerAddress; ++i)
            idle.push_back(std::make_unique<SocatPeer>(std::vector<std::string>{"-", to + ",bind=" + from}));
    }
    ASSERT_TRUE(eventually([&] { return log().count("Client ip:") == MainWindow::kMaxServerPeers; }));

    auto reader = startReader();
    setFeatures(*reader, {{"TriggerTcpClientServerIp", "127.0.0.1"}, {"TriggerTcpClientStartCMD", "start"}},
                {{"TriggerTcpClientServerPort", port}}, {{"InputTriggerSource", "TcpClient"}});
    ASSERT_TRUE(eventually([&] { return log().contains("Client ip: 127.0.0.2 ,port: "); })) << log().toStdString();
    EXPECT_TRUE(log().contains("gave way to the new connection (16 peers are connected)")) << log().toStdString();

    auto* peers = child<QComboBox>("cBox_serverPeer");
    auto choose = [&](const QString& text) {
        const int index = peers->findText(text, Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << text.toStdString();
        peers->setCurrentIndex(index);
        emit peers->activated(index);
    };
    ASSERT_TRUE(eventually([&] { return peers->findText("127.0.0.2:", Qt::MatchStartsWith) >= 0; }));
    choose("127.0.0.2:");
    clickSend();
    EXPECT_TRUE(eventually([&] { return reader->triggerCount() == 1; }));
    EXPECT_TRUE(eventually([&] {
        return log().contains(
            QRegularExpression("Trigger sent to 127\\.0\\.0\\.2:\\d+$", QRegularExpression::MultilineOption));
    })) << log().toStdString();
    for (auto& peer : idle)
        EXPECT_EQ(peer->count("start"), 0) << "an idle peer got the reader's trigger";

    // Every peer still connected: the reader and the fifteen idle ones left.
    choose("全部客户端");
    clickSend();
    EXPECT_TRUE(eventually([&] { return reader->triggerCount() == 2; }));
    int reached = 0;
    EXPECT_TRUE(eventually([&] {
        reached = 0;
        for (auto& peer : idle)
            reached += peer->count("start");
        return reached == MainWindow::kMaxServerPeers - 1;
    })) << reached;

    // The idle address with a place left churns: each new connection takes an idle one's place (the oldest, of the
    // address that holds the most), never the reader's.
    choose("127.0.0.2:");
    for (int round = 1; round <= 6; ++round) {
        idle.push_back(std::make_unique<SocatPeer>(std::vector<std::string>{"-", to + ",bind=127.0.0.1"}));
        ASSERT_TRUE(eventually([&] { return log().count("gave way to the new connection") == 1 + round; }))
            << log().toStdString();
    }
    EXPECT_FALSE(log().contains("Client closed: 127.0.0.2:"));
    clickSend();
    EXPECT_TRUE(eventually([&] { return reader->triggerCount() == 3; })) << log().toStdString();
    reader->stop();
}

} // namespace

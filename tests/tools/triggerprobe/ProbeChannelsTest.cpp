// The three channels with their peers: the virtual reader's trigger client, trigger server and RS-232 line, socat as a
// second client and as a serial line, and the failures of opening each channel.
#include "ProbeFixture.h"
#include "ProbeReader.h"

#include <LxCommonGUI/LxInputRefusal.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolTip>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace probetest;

namespace {

// What a fresh reader with the factory output format answers to its first trigger.
const QString kFirstScene = "VYK-QR-0001,DM001000,C128-00042";

using ServerProbeTest = ProbeTest;

TEST_F(ServerProbeTest, TheReadersTriggerClientConnectsAndAnswersASecondClientIsNoTarget)
{
    const int port = freePort();
    chooseChannel(0);
    setAddress("127.0.0.1", port);
    ASSERT_TRUE(connectChannel()) << log().toStdString();
    auto reader = startReader();
    setFeatures(*reader, {{"TriggerTcpClientServerIp", "127.0.0.1"}, {"TriggerTcpClientStartCMD", "start"}},
                {{"TriggerTcpClientServerPort", port}}, {{"InputTriggerSource", "TcpClient"}});
    ASSERT_TRUE(eventually([&] { return log().contains("Client ip: 127.0.0.2 ,port: "); })) << log().toStdString();

    SocatPeer second({"-", "TCP:127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(eventually([&] { return log().count("Client ip:") == 2; }));

    clickSend();
    ASSERT_TRUE(waitForRecv(1)) << log().toStdString();
    EXPECT_TRUE(log().contains(kFirstScene)) << log().toStdString();
    // The server channel's answer line carries no colour.
    EXPECT_TRUE(log().contains(QRegularExpression("\\[ 2024-05-07 10:00:00\\.000 \\]# RECV\\n")));
    EXPECT_EQ(reader->triggerCount(), 1u);
    // Answers count from any client; sends still go to the first one.
    ASSERT_TRUE(second.send("hello"));
    ASSERT_TRUE(waitForRecv(2));
    clickSend();
    ASSERT_TRUE(waitForRecv(3));
    EXPECT_EQ(reader->triggerCount(), 2u);
    EXPECT_EQ(second.output(), "");

    // The second client goes: logged, the channel stays as it is.
    second.stop();
    ASSERT_TRUE(eventually([&] { return log().contains("Client closed ip: 127.0.0.1"); }));
    EXPECT_EQ(button("pBtn_connect")->text(), "Disconnect");

    // Closing the window closes its server: the reader loses its connection and tries again.
    const uint64_t attempts = reader->channelStats().connectAttempts;
    window.reset();
    EXPECT_TRUE(qeltest::waitUntil([&] { return reader->channelStats().connectAttempts > attempts; }, 20s));
}

TEST_F(ServerProbeTest, ServerAndClientThatCannotOpenSayWhy)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress("127.0.0.1")));
    const int held = holder.serverPort();
    const int closed = freePort();
    struct Case {
        int channel;
        QString address;
        int port;
        QString line;
    };
    const Case cases[] = {
        {0, "127.0.0.1", held, "tcp server create failed !, fd: -3"},
        {0, "reader-1", closed, "tcp server create failed !, fd: -1"},
        {0, "300.1.1.1", closed, "tcp server create failed !, fd: -1"},
        {1, "127.0.0.1", closed, "tcp client connect failed !, fd: -4"},
        {1, "", closed, "tcp client connect failed !, fd: -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString() + " " + c.address.toStdString());
        chooseChannel(c.channel);
        setAddress(c.address, c.port);
        button("pBtn_upDelete")->click();
        button("pBtn_connect")->click();
        ASSERT_TRUE(eventually([&] { return log().contains(c.line); })) << log().toStdString();
        EXPECT_EQ(button("pBtn_connect")->text(), "connect");
        EXPECT_TRUE(child<QComboBox>("cBox_communicationType")->isEnabled());
        EXPECT_FALSE(window->channelOpen());
    }
}

// A port typed out of range stays as typed and Connect refuses it with the reason, for the server and the client,
// instead of opening the box's last port (the stock box dropped the fifth digit of 70000 and opened 7000).
TEST_F(ServerProbeTest, APortTypedOutOfRangeIsRefusedAndNothingOpens)
{
    const struct {
        int channel;
        const char* typed;
    } cases[] = {{0, "70000"}, {0, "0"}, {1, "70000"}, {1, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + " " + c.typed);
        chooseChannel(c.channel);
        setAddress("127.0.0.1", 1024);
        auto* port = child<QSpinBox>("sBox_port");
        port->setFocus(Qt::MouseFocusReason);
        port->selectAll();
        QTest::keyClicks(port, QLatin1String(c.typed));
        const QString logBefore = log();
        button("pBtn_connect")->click();
        EXPECT_EQ(port->text(), QLatin1String(c.typed));
        EXPECT_TRUE(LxViewer::isInputRefused(port));
        EXPECT_EQ(LxViewer::inputRefusedReason(port), "Enter a whole number from 1 to 65535.");
        EXPECT_FALSE(window->channelOpen());
        EXPECT_EQ(button("pBtn_connect")->text(), "connect");
        EXPECT_EQ(log(), logBefore);
        QToolTip::hideText();
    }
}

TEST_F(ServerProbeTest, AnUnansweredConnectEndsAfterItsTimeOutWhileTheWindowGoesOn)
{
    // Connection requests to this port vanish in the test's own namespace: the connect waits for its time-out.
    const int port = freePort();
    qeltest::ChildProcess nft({"nft", "-f", "-"}, {}, qeltest::ChildProcess::Input::Pipe);
    ASSERT_TRUE(nft.writeInput("table inet probe_drop {\n chain output {\n  type filter hook output priority 0;\n"
                               "  tcp dport " +
                               std::to_string(port) + " drop\n }\n}\n"));
    nft.closeInput();
    ASSERT_TRUE(qeltest::waitUntil([&] { return !nft.running(); }, 20s));
    ASSERT_EQ(nft.stop(), 0) << nft.output();

    chooseChannel(1);
    setAddress("127.0.0.1", port);
    QSignalSpy finished(window.get(), &MainWindow::clientConnectFinished);
    button("pBtn_connect")->click();
    // The GUI thread is free meanwhile: events run, and nothing can be clicked twice.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(eventually([&] { return ticked; }));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(button("pBtn_connect")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("cBox_communicationType")->isEnabled());
    clickSend();
    EXPECT_EQ(sendLabel(), "SEND :0");

    ASSERT_TRUE(finished.wait(20000) || finished.count() == 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), -4);
    EXPECT_TRUE(log().contains("tcp client connect failed !, fd: -4"));
    EXPECT_TRUE(button("pBtn_connect")->isEnabled());
}

TEST_F(ServerProbeTest, TheClientReachesTheReadersTriggerServer)
{
    auto reader = startReader();
    const int port = freePort();
    setFeatures(*reader, {{"TriggerTcpServerStartCMD", "start"}}, {{"TriggerTcpServerPort", port}},
                {{"InputTriggerSource", "TcpServer"}});
    chooseChannel(1);
    setAddress("127.0.0.2", port);
    ASSERT_TRUE(eventually([&] {
        if (button("pBtn_connect")->text() != "Disconnect" && button("pBtn_connect")->isEnabled())
            button("pBtn_connect")->click();
        return button("pBtn_connect")->text() == "Disconnect";
    })) << log().toStdString();
    clickSend();
    ASSERT_TRUE(waitForRecv(1)) << log().toStdString();
    EXPECT_TRUE(log().contains(kFirstScene));
    EXPECT_EQ(reader->triggerCount(), 1u);
    button("pBtn_connect")->click();
    EXPECT_EQ(button("pBtn_connect")->text(), "Connect");
    EXPECT_TRUE(child<QSpinBox>("sBox_port")->isEnabled());
}

// A socat pty pair: TriggerProbe opens one end by its name, the other end is the test's or the reader's.
class SerialProbeTest : public ProbeTest {
protected:
    void SetUp() override
    {
        ProbeTest::SetUp();
        if (IsSkipped())
            return;
        line = std::make_unique<SocatPeer>(
            std::vector<std::string>{"-d", "-d", "PTY,raw,echo=0,link=" + (*dir / "probe").string(),
                                     "PTY,raw,echo=0,link=" + (*dir / "other").string()});
        ASSERT_TRUE(qeltest::waitUntil([&] { return line->count("starting data transfer loop") > 0; }, 20s));
        chooseChannel(2);
        setAddress(QString::fromStdString((*dir / "probe").string()), 0);
    }
    std::unique_ptr<SocatPeer> line;
};

TEST_F(SerialProbeTest, OpensWithTheChosenSettings)
{
    struct Case {
        int baudIndex;
        speed_t speed;
        int stopBitsIndex;
        bool twoStopBits;
        int flowIndex;
        tcflag_t softwareFlow;
    };
    const Case cases[] = {
        {4, B19200, 2, true, 2, IXON | IXOFF},
        {7, B115200, 0, false, 0, 0},
        {3, B9600, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baudIndex);
        child<QComboBox>("cBox_buad")->setCurrentIndex(c.baudIndex);
        child<QComboBox>("cBox_stopBits")->setCurrentIndex(c.stopBitsIndex);
        child<QComboBox>("cBox_FfowControl")->setCurrentIndex(c.flowIndex);
        ASSERT_TRUE(connectChannel()) << log().toStdString();
        EXPECT_FALSE(child<QComboBox>("cBox_buad")->isEnabled());
        const int fd = ::open((*dir / "probe").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        ::close(fd);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ(::cfgetispeed(&t), c.speed);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), c.softwareFlow);
        button("pBtn_connect")->click();
        EXPECT_EQ(button("pBtn_connect")->text(), "Connect");
        EXPECT_TRUE(child<QComboBox>("cBox_buad")->isEnabled());
    }
}

TEST_F(SerialProbeTest, TextEndsAtNulAndALostLineClosesThePort)
{
    ASSERT_TRUE(connectChannel());
    const int other = ::open((*dir / "other").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // The serial port writes from the event loop.
    clickSend();
    std::string got;
    ASSERT_TRUE(eventually([&] {
        char buffer[64];
        const ssize_t n = ::read(other, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, static_cast<std::size_t>(n));
        return got == "start";
    })) << got;
    ASSERT_EQ(::write(other, "abc\0def", 7), 7);
    ASSERT_TRUE(waitForRecv(1));
    bool textLine = false;
    for (const QString& logLine : logLines())
        textLine = textLine || logLine.trimmed() == "abc";
    EXPECT_TRUE(textLine) << log().toStdString();
    EXPECT_FALSE(log().contains("def"));
    ::close(other);

    line->stop();
    ASSERT_TRUE(eventually([&] { return log().contains("The serial port was lost"); })) << log().toStdString();
    EXPECT_EQ(button("pBtn_connect")->text(), "Connect");
    EXPECT_TRUE(child<QComboBox>("cBox_communicationType")->isEnabled());
}

TEST_F(SerialProbeTest, TheReadersSerialTriggerAnswersOnTheLine)
{
    auto reader = startReader((*dir / "other").string());
    setFeatures(*reader, {{"TriggerSerialPortStartCMD", "start"}}, {}, {{"InputTriggerSource", "RS-232"}});
    ASSERT_TRUE(connectChannel());
    clickSend();
    ASSERT_TRUE(eventually([&] { return log().contains(kFirstScene); })) << log().toStdString();
    EXPECT_EQ(reader->triggerCount(), 1u);
}

TEST_F(SerialProbeTest, ChoosingTheSerialLineAgainListsThePortsAgain)
{
    const int listed = child<QComboBox>("cBox_serialName")->count();
    chooseChannel(1);
    chooseChannel(2);
    EXPECT_EQ(child<QComboBox>("cBox_serialName")->count(), 2 * listed);
    EXPECT_FALSE(child<QWidget>("widget_tcp")->isVisible());
    EXPECT_TRUE(child<QWidget>("widget_serial")->isVisible());
}

} // namespace

// The reader's trigger inputs with real peers: a socat client on its TCP trigger server, a socat server the reader
// connects to (heartbeat, reconnection after the server went away), socat and plain sockets on its UDP trigger port,
// a pty pair as its RS-232 line (the line settings read back), the plain, hex and fuzzy commands per datagram, the
// stop conditions of a hold, the digital and sensing inputs, the auto trigger, and sockets that follow an address
// change. A trigger that came over a channel is answered there.

#include "ChannelFixture.h"
#include "SessionFixture.h"

#include <termios.h>

#include <thread>

using namespace simtest;
using namespace vykreadersim;

namespace {

using ReaderTriggers = ChannelTest;

TEST_F(ReaderTriggers, TcpServerTriggerIsAnsweredOnItsConnection)
{
    holdOn("TcpServer");
    setInt("TriggerTcpServerPort", 3001);
    setText("TriggerTcpServerStartCMD", "T1");
    Socat probe({"-", "TCP:127.0.0.2:3001"});
    ASSERT_TRUE(probe.send("T1"));
    ASSERT_TRUE(probe.waitFor(kFirstScene)) << probe.output();
    EXPECT_EQ(reader->triggerCount(), 1u);

    // The command in hexadecimal now, on the same connection.
    setText("TriggerTcpServerStartCMD", "545432");
    setEnum("TriggerTcpServerCMDFormat", "Hex");
    ASSERT_TRUE(probe.send("TT2"));
    ASSERT_TRUE(probe.waitFor("VYK-QR-0002,DM001001")) << probe.output();
    EXPECT_EQ(reader->triggerCount(), 2u);
}

TEST_F(ReaderTriggers, PlainHexAndFuzzyCommandsPerDatagram)
{
    holdOn("Udp");
    setInt("TriggerUdpPort", 3002);
    ASSERT_TRUE(reader->setFeatureInt("InputTriggerCache", 1)); // each matching datagram gets its cycle
    const struct {
        const char* name;
        const char* format;
        bool fuzzy;
        const char* command;  // as configured
        std::string datagram; // what arrives first
        std::string exactly;  // the command's bytes, sent after it
        uint64_t matches;     // of the first datagram
    } cases[] = {
        {"plain", "String", false, "trig", "trig", "trig", 1},
        {"plain, a line end spoils it", "String", false, "trig", "trig\r\n", "trig", 0},
        {"plain, twice in one", "String", false, "trig", "trigtrig", "trig", 2},
        {"plain, case", "String", false, "trig", "TRIG", "trig", 0},
        {"hex", "Hex", false, "02414203",
         "\x02"
         "AB\x03",
         "\x02"
         "AB\x03",
         1},
        {"hex, lower-case digits", "Hex", false, "0d0a", "\r\n", "\r\n", 1},
        {"fuzzy", "String", true, "trig", "please trig now", "trig", 1},
        {"fuzzy hex", "Hex", true, "00FF", std::string("ab\x00\xff", 4), std::string("\x00\xff", 2), 1},
        {"fuzzy, absent", "String", true, "trig", "tri g", "trig", 0},
    };
    const int fd = udpSocket("127.0.0.1", 0);
    ASSERT_GE(fd, 0);
    const sockaddr_in to = inet("127.0.0.2", 3002);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setEnum("TriggerUdpCMDFormat", c.format);
        ASSERT_TRUE(reader->setFeatureInt("TriggerUdpCMDFuzzyMatch", c.fuzzy ? 1 : 0));
        setText("TriggerUdpStartCMD", c.command);
        const uint64_t before = reader->channelStats().triggers;
        ASSERT_GT(
            sendto(fd, c.datagram.data(), c.datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
        ASSERT_GT(sendto(fd, c.exactly.data(), c.exactly.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  0);
        // Datagrams are taken in order: once the second has its answer, the first has been judged.
        for (uint64_t i = 0; i < c.matches + 1; ++i)
            ASSERT_EQ(receiveDatagram(fd).empty(), false);
        EXPECT_EQ(reader->channelStats().triggers - before, c.matches + 1);
    }
    close(fd);

    // socat as the peer: its datagram is answered to where it came from.
    setEnum("TriggerUdpCMDFormat", "String");
    ASSERT_TRUE(reader->setFeatureInt("TriggerUdpCMDFuzzyMatch", 0));
    Socat probe({"-", "UDP:127.0.0.2:3002"});
    ASSERT_TRUE(probe.send("trig"));
    ASSERT_TRUE(probe.waitFor("VYK-QR-")) << probe.output();
}

TEST_F(ReaderTriggers, TcpClientKeepsItsServerWithHeartbeatsAndComesBack)
{
    // The reader's server is absent at first: it tries again, less often each time.
    holdOn("TcpClient");
    setText("TriggerTcpClientServerIp", "127.0.0.1");
    setInt("TriggerTcpClientServerPort", 3003);
    setText("TriggerTcpClientStartCMD", "GO");
    ASSERT_TRUE(reader->setFeatureInt("TriggerTcpClientHeartbeatEnable", 1));
    setText("TriggerTcpClientHeartbeatCMD", "<hb>");
    setInt("TriggerTcpClientHeartbeatInterval", 30);
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->channelStats().connectAttempts >= 3; }, 20s));

    auto server = std::make_unique<Socat>(std::vector<std::string>{"TCP-LISTEN:3003,bind=127.0.0.1,reuseaddr", "-"});
    ASSERT_TRUE(server->waitFor("<hb><hb>")) << "heartbeats on the connection";
    ASSERT_TRUE(server->send("GO"));
    ASSERT_TRUE(server->waitFor(kFirstScene)) << server->output();

    // The server goes and comes back: the reader connects again.
    const uint64_t attempts = reader->channelStats().connectAttempts;
    server->stop();
    server.reset();
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->channelStats().connectAttempts > attempts; }, 20s));
    Socat again({"TCP-LISTEN:3003,bind=127.0.0.1,reuseaddr", "-"});
    ASSERT_TRUE(again.waitFor("<hb>")) << again.output();
    ASSERT_TRUE(again.send("GO"));
    ASSERT_TRUE(again.waitFor("VYK-QR-")) << again.output();
}

using ReaderSerialTrigger = PtyChannelTest;

TEST_F(ReaderSerialTrigger, TakesItsLineSettingsAndAnswersOnTheLine)
{
    holdOn("RS-232");
    setEnum("TriggerSerialPortBaudrate", "19200");
    setEnum("TriggerSerialPortDatabit", "7");
    setEnum("TriggerSerialPortParitybit", "Even");
    setEnum("TriggerSerialPortStopbit", "2");
    setEnum("TriggerSerialPortFlowcontrol", "XonXoff");
    setEnum("TriggerSerialPortCMDFormat", "Hex");
    setText("TriggerSerialPortStartCMD", "16");

    // The line as the reader set it up (a pty keeps eight data bits without parity whatever is asked of it).
    const int readerEnd = open((*dir / "reader").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(readerEnd, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(readerEnd, &t), 0);
    close(readerEnd);
    EXPECT_EQ(cfgetospeed(&t), B19200);
    EXPECT_EQ(cfgetispeed(&t), B19200);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO)) << "raw";

    probe = open((*dir / "probe").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    ASSERT_EQ(write(probe, "\x16", 1), 1);
    const std::string answer = readLineUntil(kFirstScene);
    EXPECT_NE(answer.find(kFirstScene), std::string::npos) << answer;
}

TEST_F(ReaderTriggers, HoldEndsAtItsStopConditions)
{
    holdOn("TcpServer");
    setInt("TriggerTcpServerPort", 3004);
    setText("TriggerTcpServerStartCMD", "GO");
    setText("EditFormat_01_Content", "<TriggerSN>:<ImageSN>;");
    // Reads per frame of a fresh reader: 3, 2, 2, 0, then again.
    const struct {
        const char* name;
        const char* condition;
        const char* feature;
        int64_t value;
        std::string answer; // trigger number and the hold's last image
    } cases[] = {
        {"frame count", "FrameCount", "TriggerStopConfig1FrameCount", 3, "1:3;"},
        {"decode count", "DecodeCount", "TriggerStopConfig1DecodeCount", 4, "2:6;"},
        {"decode count over four frames", "DecodeCount", "TriggerStopConfig1DecodeCount", 7, "3:10;"},
    };
    Socat probe({"-", "TCP:127.0.0.2:3004"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setEnum("TriggerStopConfig1Condtion", c.condition);
        setInt(c.feature, c.value);
        ASSERT_TRUE(probe.send("GO"));
        ASSERT_TRUE(probe.waitFor(c.answer)) << probe.output();
    }

    // Condition 2 on top of 1: whichever comes first ends the hold.
    setEnum("TriggerStopConfig1Condtion", "DecodeCount");
    setInt("TriggerStopConfig1DecodeCount", 1000);
    ASSERT_TRUE(reader->setFeatureInt("TriggerStopConfig2Enable", 1));
    setEnum("TriggerStopConfig2Condtion", "FrameCount");
    setInt("TriggerStopConfig2FrameCount", 2);
    ASSERT_TRUE(probe.send("GO"));
    ASSERT_TRUE(probe.waitFor("4:12;")) << probe.output();

    // A duration ends it by itself.
    ASSERT_TRUE(reader->setFeatureInt("TriggerStopConfig2Enable", 0));
    setEnum("TriggerStopConfig1Condtion", "Duration");
    setInt("TriggerStopConfig1Duration", 100);
    ASSERT_TRUE(probe.send("GO"));
    ASSERT_TRUE(probe.waitFor("5:")) << probe.output();

    // A stop command ends it: the hold runs until the command comes.
    setEnum("TriggerStopConfig1Condtion", "StopCommand");
    setInt("TriggerStopConfig1TcpServerPort", 3004);
    setText("TriggerStopConfig1TcpServerStopCMD", "HALT");
    ASSERT_TRUE(probe.send("GO"));
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->triggerCount() == 6; }, 20s));
    const std::string before = probe.output();
    ASSERT_TRUE(probe.send("HALT"));
    ASSERT_TRUE(probe.waitFor("6:")) << probe.output();
    EXPECT_EQ(before.find("6:"), std::string::npos) << "the hold ran until it was stopped";
    EXPECT_EQ(reader->channelStats().stopCommands, 1u);
}

TEST_F(ReaderTriggers, DigitalSensingAndAutoTriggers)
{
    // The results go to a UDP target where the test listens.
    const int fd = udpSocket("127.0.0.1", 3005);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(reader->setFeatureInt("Udp1Enable", 1));
    setText("Udp1TargetIp", "127.0.0.1");
    setInt("Udp1TargetPort", 3005);
    setText("EditFormat_01_Content", "<TriggerSN>");

    holdOn("IOTrigger");
    reader->ioEdge(true);
    EXPECT_EQ(receiveDatagram(fd), "1");
    reader->ioEdge(true); // no edge
    reader->ioEdge(false);
    // Following the level: the hold lasts while the input is high.
    ASSERT_TRUE(reader->setFeatureInt("InputIOTriggerFollow", 1));
    setInt("TriggerStopConfig1FrameCount", 1000000);
    reader->ioEdge(true);
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->triggerCount() == 2; }, 20s));
    reader->ioEdge(false);
    EXPECT_EQ(receiveDatagram(fd), "2");
    setInt("TriggerStopConfig1FrameCount", 1);

    holdOn("SensingTrigger");
    setInt("TriggerSensingWaitPeriod", 600000);
    reader->sensingEdge();
    reader->sensingEdge(); // within the wait period: the same object
    EXPECT_EQ(receiveDatagram(fd), "3");
    EXPECT_EQ(reader->triggerCount(), 3u);

    holdOn("AutoTrigger");
    setInt("TriggerAutoInterval", 20);
    EXPECT_EQ(receiveDatagram(fd), "4");
    EXPECT_EQ(receiveDatagram(fd), "5");
    setEnum("InputTriggerMode", "None");
    close(fd);
}

TEST_F(ReaderTriggers, SocketsFollowTheReadersAddress)
{
    holdOn("TcpServer");
    setInt("TriggerTcpServerPort", 3006);
    setText("TriggerTcpServerStartCMD", "GO");
    std::string error;
    ASSERT_TRUE(reader->setAddress("127.0.0.3", "255.0.0.0", "0.0.0.0", &error)) << error;
    // The old socket goes once the service thread lets go of it.
    const auto refused = [] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in a = inet("127.0.0.2", 3006);
        const bool r = connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0;
        close(fd);
        return r;
    };
    EXPECT_TRUE(qeltest::waitUntil(refused, 20s)) << "nothing listens there any more";
    Socat probe({"-", "TCP:127.0.0.3:3006"});
    ASSERT_TRUE(probe.send("GO"));
    ASSERT_TRUE(probe.waitFor(kFirstScene)) << probe.output();
}

using ReaderSoftwareTrigger = SessionTest;

TEST_F(ReaderSoftwareTrigger, StartsAHoldThroughTheProducer)
{
    ASSERT_TRUE(session.setEnum("InputTriggerMode", "Hold"));
    ASSERT_TRUE(session.setEnum("InputTriggerSource", "SoftwareTrigger"));
    ASSERT_TRUE(session.setInt("TriggerStopConfig1FrameCount", 2));
    std::string error;
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    for (uint32_t trigger = 1; trigger <= 2; ++trigger) {
        ASSERT_TRUE(session.execute("InputSoftwareTrigger"));
        for (uint32_t frame = 1; frame <= 2; ++frame) {
            auto f = session.nextFrame(20s);
            ASSERT_TRUE(f);
            ASSERT_EQ(f->general.size(), 256u);
            EXPECT_EQ(qeltest::ReaderFrame::u32(f->general, 48), trigger) << "trigger number";
            EXPECT_EQ(qeltest::ReaderFrame::u32(f->general, 52), 2 * (trigger - 1) + frame) << "image number";
        }
    }
    EXPECT_EQ(reader->triggerCount(), 2u);
    session.stopGrab();
}

TEST_F(ReaderSoftwareTrigger, SingleTakesOneFramePerTriggerWhateverTheStopConditions)
{
    // A hold's stop condition, set while it is offered: it does not bind this mode.
    ASSERT_TRUE(session.setEnum("InputTriggerMode", "Hold"));
    ASSERT_TRUE(session.setInt("TriggerStopConfig1FrameCount", 3));
    ASSERT_TRUE(session.setEnum("InputTriggerMode", "Single"));
    ASSERT_TRUE(session.setEnum("InputTriggerSource", "SoftwareTrigger"));
    std::string error;
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    for (uint32_t trigger = 1; trigger <= 2; ++trigger) {
        ASSERT_TRUE(session.execute("InputSoftwareTrigger"));
        auto f = session.nextFrame(20s);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->general.size(), 256u);
        EXPECT_EQ(qeltest::ReaderFrame::u32(f->general, 48), trigger) << "trigger number";
        EXPECT_EQ(qeltest::ReaderFrame::u32(f->general, 52), trigger) << "image number: one frame per trigger";
    }
    EXPECT_EQ(reader->triggerCount(), 2u);
    session.stopGrab();
}

} // namespace

// The reader's trigger inputs with real peers: a socat client on its TCP trigger server, a socat server the reader
// connects to (heartbeat, reconnection after the server went away), socat and plain sockets on its UDP trigger port,
// a pty pair as its RS-232 line (the line settings read back), the plain, hex and fuzzy commands per datagram, the
// stop conditions of a hold, the digital and sensing inputs, the auto trigger, sockets that follow an address change
// and sockets that a change of the features closes and opens again. A trigger that came over a channel is answered
// there.

#include "ChannelFixture.h"
#include "SessionFixture.h"

#include <termios.h>

#include <functional>
#include <thread>
#include <vector>

using namespace simtest;
using namespace vykreadersim;

namespace {

using ReaderTriggers = ChannelTest;

// A connection of the test to the reader's port, made at once: -1 when nothing listens there now.
int connectNow(const char* ip, uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = inet(ip, port);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

bool sendAll(int fd, const std::string& bytes)
{
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Every source other than `kept`, as the trigger page offers them.
std::vector<std::string> otherSources(const char* kept)
{
    std::vector<std::string> out;
    for (const char* s : {"TcpServer", "AutoTrigger", "SensingTrigger", "TcpClient", "Udp", "RS-232", "IOTrigger",
                          "SoftwareTrigger", "Master-Slave"})
        if (std::string(s) != kept)
            out.push_back(s);
    return out;
}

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
    EXPECT_LT(connectNow("127.0.0.2", 3006), 0) << "the old socket is gone at once";
    Socat probe({"-", "TCP:127.0.0.3:3006"});
    ASSERT_TRUE(probe.send("GO"));
    ASSERT_TRUE(probe.waitFor(kFirstScene)) << probe.output();
}

// A change that closes a socket and one that opens it again, made right after each other: the new socket takes
// the port at once, and the next trigger, stop command and result use it (a socket closed while the service thread
// was still waiting on it held the port a moment longer, and the new one could not be opened).
TEST_F(ReaderTriggers, SocketsClosedByAChangeOpenAgainAtOnce)
{
    holdOn("TcpServer");
    setInt("TriggerTcpServerPort", 3007);
    setText("TriggerTcpServerStartCMD", "GO");
    setEnum("TriggerStopConfig1Condtion", "StopCommand");
    setInt("TriggerStopConfig1TcpServerPort", 3008);
    setText("TriggerStopConfig1TcpServerStopCMD", "HALT");
    ASSERT_TRUE(reader->setFeatureInt("TcpServer1Enable", 1));
    setInt("TcpServer1Port", 3009);
    setText("EditFormat_01_Content", "<TriggerSN>;");

    struct Change {
        std::string name;
        std::function<void()> away, back;
    };
    std::vector<Change> changes;
    for (const std::string& other : otherSources("TcpServer"))
        changes.push_back({"source " + other, [this, other] { setEnum("InputTriggerSource", other.c_str()); },
                           [this] { setEnum("InputTriggerSource", "TcpServer"); }});
    changes.push_back({"trigger mode None", [this] { setEnum("InputTriggerMode", "None"); },
                       [this] { setEnum("InputTriggerMode", "Hold"); }});
    changes.push_back({"trigger port", [this] { setInt("TriggerTcpServerPort", 3010); },
                       [this] { setInt("TriggerTcpServerPort", 3007); }});
    changes.push_back({"stop condition", [this] { setEnum("TriggerStopConfig1Condtion", "FrameCount"); },
                       [this] { setEnum("TriggerStopConfig1Condtion", "StopCommand"); }});
    changes.push_back({"stop port", [this] { setInt("TriggerStopConfig1TcpServerPort", 3010); },
                       [this] { setInt("TriggerStopConfig1TcpServerPort", 3008); }});
    changes.push_back(
        {"output server", [this] { setInt("TcpServer1Enable", 0); }, [this] { setInt("TcpServer1Enable", 1); }});
    changes.push_back(
        {"output port", [this] { setInt("TcpServer1Port", 3010); }, [this] { setInt("TcpServer1Port", 3009); }});
    changes.push_back({"unplugged", [this] { reader->setUnplugged(true); }, [this] { reader->setUnplugged(false); }});

    // A trigger starts a hold that the stop command ends; its answer names it. (Free run, while the trigger mode is
    // None, numbers its frames as triggers too.)
    const auto startAndStop = [this](const std::function<bool(const std::string&)>& send,
                                     const std::function<bool(const std::string&)>& sendStop) {
        const uint32_t before = reader->triggerCount();
        if (!send("GO") || !qeltest::waitUntil([&] { return reader->triggerCount() > before; }, 20s) ||
            !sendStop("HALT"))
            return std::string();
        return std::to_string(reader->triggerCount()) + ";";
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.away();
        c.back();
        const int trigger = connectNow("127.0.0.2", 3007), stop = connectNow("127.0.0.2", 3008),
                  output = connectNow("127.0.0.2", 3009);
        EXPECT_GE(trigger, 0) << "trigger port";
        EXPECT_GE(stop, 0) << "stop command port";
        EXPECT_GE(output, 0) << "output port";
        if (trigger >= 0 && stop >= 0 && output >= 0) {
            const std::string answer = startAndStop([&](const std::string& b) { return sendAll(trigger, b); },
                                                    [&](const std::string& b) { return sendAll(stop, b); });
            ASSERT_FALSE(answer.empty()) << "trigger and stop command taken";
            EXPECT_EQ(readUntil(trigger, answer), answer) << "answered on the trigger's connection";
            EXPECT_EQ(readUntil(output, answer), answer) << "on the output server";
        }
        for (int fd : {trigger, stop, output})
            if (fd >= 0)
                close(fd);
    }

    // The same for the datagram ports: the trigger's and the stop command's.
    holdOn("Udp");
    setInt("TriggerUdpPort", 3011);
    setText("TriggerUdpStartCMD", "GO");
    setInt("TriggerStopConfig1UdpPort", 3012);
    setText("TriggerStopConfig1UdpStopCMD", "HALT");
    const int fd = udpSocket("127.0.0.1", 0);
    ASSERT_GE(fd, 0);
    const auto sendTo = [fd](uint16_t port) {
        return [fd, to = inet("127.0.0.2", port)](const std::string& b) {
            return sendto(fd, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
                   static_cast<ssize_t>(b.size());
        };
    };
    for (const std::string& other : otherSources("Udp")) {
        SCOPED_TRACE("datagrams, source " + other);
        setEnum("InputTriggerSource", other.c_str());
        setEnum("InputTriggerSource", "Udp");
        const std::string answer = startAndStop(sendTo(3011), sendTo(3012));
        ASSERT_FALSE(answer.empty()) << "trigger and stop command taken";
        EXPECT_EQ(receiveDatagram(fd), answer) << "answered to the trigger's sender";
    }
    close(fd);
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

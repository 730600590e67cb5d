// The reader's result outputs with real peers: the exact bytes of each channel's format on a TCP server client, a
// socat server the reader connects to, a UDP target and the RS-232 line; the feedback command of a TCP server and a
// trigger answered in the format of the output that shares its port; heartbeats of an output connection; a stalled
// client and a flooding one next to a client that is served all the same; the CSV push to a collector; the clock
// that follows an NTP server.

#include "ChannelFixture.h"

#include <qeltest/CsvCollector.h>
#include <qeltest/SntpResponder.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace simtest;
using namespace vykreadersim;

namespace {

// A TCP client of the test (blocking, 20 s receive time-out); -1 when the connection fails.
int connectTo(const char* ip, uint16_t port, int receiveBuffer = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const sockaddr_in a = inet(ip, port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    timeval tv{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// A TCP server of the test on ip:port; the connection it accepts within 20 s, or -1.
int acceptOne(const char* ip, uint16_t port, const std::function<void()>& afterListen)
{
    const int l = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in a = inet(ip, port);
    if (bind(l, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || listen(l, 1) != 0) {
        close(l);
        return -1;
    }
    afterListen();
    pollfd p{l, POLLIN, 0};
    const int fd = poll(&p, 1, 20000) == 1 ? accept4(l, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    close(l);
    if (fd >= 0) {
        timeval tv{20, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    return fd;
}

// Reads until `length` bytes have come (or the time-out).
std::string readBytes(int fd, size_t length)
{
    std::string got;
    char buf[4096];
    while (got.size() < length) {
        const ssize_t n = recv(fd, buf, std::min(sizeof buf, length - got.size()), 0);
        if (n <= 0)
            break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

class ReaderOutputs : public PtyChannelTest {
protected:
    void format(int n, const std::string& content)
    {
        char name[64];
        std::snprintf(name, sizeof name, "EditFormat_%02d_Visible", n);
        ASSERT_TRUE(reader->setFeatureInt(name, 1));
        std::snprintf(name, sizeof name, "EditFormat_%02d_Content", n);
        setText(name, content);
    }
};

TEST_F(ReaderOutputs, EveryChannelSendsExactlyItsFormat)
{
    // Format 1 with CR LF after it on a TCP server; format 2 in hex-framed inserts to a server the reader connects
    // to; format 3 to a UDP target; format 4 with a byte token on the line.
    format(1, "<Code*String>");
    ASSERT_TRUE(reader->setFeatureInt("EditInsert_01_EndEnter", 1));
    ASSERT_TRUE(reader->setFeatureInt("EditInsert_01_EndLineFeed", 1));
    format(2, "<TriggerSN>:<Code*Type>");
    ASSERT_TRUE(reader->setFeatureInt("EditInsert_02_TextType", 1));
    setText("EditInsert_02_StartContent", "02");
    setText("EditInsert_02_EndContent", "03");
    format(3, "<ImageSN>|<Code*RoiNum>");
    format(4, "<0X16><Code*String>");

    ASSERT_TRUE(reader->setFeatureInt("TcpServer1Enable", 1));
    setInt("TcpServer1Port", 3101);
    const int server = acceptOne("127.0.0.1", 3102, [&] {
        ASSERT_TRUE(reader->setFeatureInt("TcpClient1Enable", 1));
        setText("TcpClient1ServerIp", "127.0.0.1");
        setInt("TcpClient1ServerPort", 3102);
        setEnum("TcpClient1OutputFormat", "Format 2");
    });
    ASSERT_GE(server, 0);
    const int udp = udpSocket("127.0.0.1", 3103);
    ASSERT_GE(udp, 0);
    ASSERT_TRUE(reader->setFeatureInt("Udp1Enable", 1));
    setText("Udp1TargetIp", "127.0.0.1");
    setInt("Udp1TargetPort", 3103);
    setEnum("Udp1OutputFormat", "Format 3");
    ASSERT_TRUE(reader->setFeatureInt("SerialPortOutEnable", 1));
    setEnum("SerialPortOutputFormat", "Format 4");

    const int client = connectTo("127.0.0.2", 3101);
    ASSERT_GE(client, 0);
    // Both connections are the reader's once it has taken them (a result goes to the connections it has).
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->channelStats().connections == 2; }, 20s));

    holdOn("IOTrigger");
    reader->ioEdge(true);
    const std::string tcp = "VYK-QR-0001,DM001000,C128-00042\r\n";
    EXPECT_EQ(readBytes(client, tcp.size()), tcp);
    const std::string framed = "\x02"
                               "1:QR Code,1:DataMatrix,1:Code 128\x03";
    EXPECT_EQ(readBytes(server, framed.size()), framed);
    EXPECT_EQ(receiveDatagram(udp), "1|1,1|1,1|1");
    const std::string line = "\x16VYK-QR-0001,\x16"
                             "DM001000,\x16"
                             "C128-00042";
    EXPECT_EQ(readLineUntil(line), line);
    for (int fd : {client, server, udp})
        close(fd);
}

TEST_F(ReaderOutputs, FeedbackCommandsSharedPortsAndHeartbeats)
{
    // Output server 1 answers PING; output server 2 answers a hex command in hex.
    ASSERT_TRUE(reader->setFeatureInt("TcpServer1Enable", 1));
    setInt("TcpServer1Port", 3104);
    ASSERT_TRUE(reader->setFeatureInt("TcpServer1ResponseEnable", 1));
    setText("TcpServer1RecvCMD", "PING");
    setText("TcpServer1ResponseCMD", "PONG");
    ASSERT_TRUE(reader->setFeatureInt("TcpServer2Enable", 1));
    setInt("TcpServer2Port", 3105);
    ASSERT_TRUE(reader->setFeatureInt("TcpServer2ResponseEnable", 1));
    setEnum("TcpServer2CMDFormat", "Hex");
    setText("TcpServer2RecvCMD", "3F");
    setText("TcpServer2ResponseCMD", "210D0A");
    Socat one({"-", "TCP:127.0.0.2:3104"});
    Socat two({"-", "TCP:127.0.0.2:3105"});
    ASSERT_TRUE(one.send("PING"));
    ASSERT_TRUE(one.waitFor("PONG"));
    ASSERT_TRUE(two.send("?"));
    ASSERT_TRUE(two.waitFor("!\r\n"));

    // The trigger server on output server 1's port: the trigger is answered once, in that output's format.
    format(2, "[<Code*String>]");
    setEnum("TcpServer1OutputFormat", "Format 2");
    holdOn("TcpServer");
    setInt("TriggerTcpServerPort", 3104);
    setText("TriggerTcpServerStartCMD", "GO");
    ASSERT_TRUE(one.send("GO"));
    ASSERT_TRUE(one.waitFor("]")) << one.output();
    EXPECT_EQ(one.output(), "PONG[VYK-QR-0001],[DM001000],[C128-00042]");

    // An output connection keeps its server with heartbeats.
    Socat server({"TCP-LISTEN:3106,bind=127.0.0.1,reuseaddr", "-"});
    ASSERT_TRUE(reader->setFeatureInt("TcpClient1Enable", 1));
    setText("TcpClient1ServerIp", "127.0.0.1");
    setInt("TcpClient1ServerPort", 3106);
    ASSERT_TRUE(reader->setFeatureInt("TcpClient1HeartBeatEnable", 1));
    setEnum("TcpClient1CMDFormat", "Hex");
    setText("TcpClient1HeartBeatCMD", "2A");
    setInt("TcpClient1HeartBeatInterval", 20);
    ASSERT_TRUE(server.waitFor("***")) << server.output();
}

TEST_F(ReaderOutputs, StalledAndFloodingPeersHoldNothingUp)
{
    // Big messages at a high rate to a TCP server's clients.
    format(1, "<Code*String>" + std::string(400, '.'));
    ASSERT_TRUE(reader->setFeatureInt("TcpServer1Enable", 1));
    setInt("TcpServer1Port", 3107);
    const int stalled = connectTo("127.0.0.2", 3107, 4096); // never reads
    const int reading = connectTo("127.0.0.2", 3107);
    ASSERT_GE(stalled, 0);
    ASSERT_GE(reading, 0);

    // A flooding client on the trigger server beside a client that triggers.
    holdOn("TcpServer");
    setInt("TriggerTcpServerPort", 3108);
    setText("TriggerTcpServerStartCMD", "GO");
    const int flooder = connectTo("127.0.0.2", 3108);
    ASSERT_GE(flooder, 0);
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        const std::string junk(16384, 'x');
        while (flooding && send(flooder, junk.data(), junk.size(), MSG_NOSIGNAL) > 0) {
        }
    });

    ASSERT_TRUE(reader->setFeatureFloat("AcquisitionFrameRate", 200.0));
    setEnum("InputTriggerMode", "None"); // free run: every frame goes out
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->channelStats().messagesDropped > 0; }, 60s))
        << "the stalled client's queue fills and drops";
    // The reading client is still served, frame after frame.
    const uint64_t sent = reader->channelStats().messagesSent;
    std::string got = readBytes(reading, 64 * 1024);
    EXPECT_EQ(got.size(), 64u * 1024u);
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->channelStats().messagesSent > sent + 10; }, 60s));

    // Back to triggers: the triggering client is answered while the flood goes on.
    setEnum("InputTriggerMode", "Hold");
    Socat probe({"-", "TCP:127.0.0.2:3108"});
    ASSERT_TRUE(probe.send("GO"));
    ASSERT_TRUE(qeltest::waitUntil([&] { return !probe.output().empty(); }, 20s)) << "answered";
    flooding = false;
    shutdown(flooder, SHUT_RDWR);
    flood.join();
    for (int fd : {stalled, reading, flooder})
        close(fd);
}

class ReaderCsvPush : public ChannelTest {};

TEST_F(ReaderCsvPush, FactoryFieldsCarryTheCodeText)
{
    qeltest::CsvCollector collector("127.0.0.1", 1355);
    ASSERT_TRUE(collector.listening());
    setText("CSVServerIP", "127.0.0.1");
    ASSERT_TRUE(reader->setFeatureInt("CSVEnable", 1));
    ASSERT_TRUE(collector.waitForElements(1, 20s));
    const std::vector<std::string> keys = {"CodeString", "QualityGrade"};
    EXPECT_EQ(collector.elements().front().keys, keys);

    holdOn("IOTrigger");
    reader->ioEdge(true);
    reader->ioEdge(false);
    ASSERT_TRUE(collector.waitForElements(4, 20s));
    const auto elements = collector.elements();
    EXPECT_EQ(elements[1].texts, std::vector<std::string>({"VYK-QR-0001", ""}));
    EXPECT_EQ(elements[3].texts, std::vector<std::string>({"C128-00042", ""}));
}

TEST_F(ReaderCsvPush, InfoThenARowPerCodeAndAgainAfterReconnection)
{
    // The collector is absent at first: the reader keeps trying.
    ASSERT_TRUE(reader->setFeatureInt("CSVEnable", 1));
    setText("CSVServerIP", "127.0.0.1");
    setText("CSVFileName", "line&<A>");
    setText("CSVSavePath", "results");
    ASSERT_TRUE(reader->setFeatureInt("CSVFileNameEnableTimestamp", 1));
    for (const char* field : {"DetectionResultEnable", "CodeStringEnable", "CodeTypeEnable", "TriggerCountEnable"})
        ASSERT_TRUE(reader->setFeatureInt(field, 1));
    // QR and Data Matrix codes are graded, 1D codes not.
    for (const char* standard : {"QREnable15415", "DataMatrixEnable15415"})
        ASSERT_TRUE(reader->setFeatureInt(standard, 1));
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->channelStats().connectAttempts >= 2; }, 20s));

    qeltest::CsvCollector collector("127.0.0.1", 1355);
    ASSERT_TRUE(collector.listening());
    ASSERT_TRUE(collector.waitForElements(1, 20s));
    auto info = collector.elements().front();
    EXPECT_TRUE(info.wellFormed);
    EXPECT_EQ(info.name, "csvInfo");
    EXPECT_EQ(info.values["SN"], "VYKCHANNEL01");
    EXPECT_EQ(info.values["Status"], "1");
    EXPECT_EQ(info.values["csvFilePath"], "results");
    EXPECT_EQ(info.values["csvFileName"], "line&<A>");
    EXPECT_EQ(info.values["Isdate"], "1");
    EXPECT_EQ(info.values["SendCondition"], "Always");
    // The quality grade is a factory field.
    const std::vector<std::string> keys = {"DectionResult", "CodeString", "CodeType", "QualityGrade", "TriggerNumber"};
    EXPECT_EQ(info.keys, keys);

    // Four cycles read 3, 2, 2 and no codes: a row per code, one row for the empty cycle. A code no standard graded
    // has an empty grade, as the result table shows "-" for it.
    holdOn("IOTrigger");
    for (size_t rowsSoFar : {3, 5, 7, 8}) {
        reader->ioEdge(true);
        reader->ioEdge(false);
        ASSERT_TRUE(collector.waitForElements(1 + rowsSoFar, 20s));
    }
    const auto elements = collector.elements();
    const std::vector<std::vector<std::string>> rows = {
        {"OK", "VYK-QR-0001", "QR Code", "A", "1"}, {"OK", "DM001000", "DataMatrix", "A", "1"},
        {"OK", "C128-00042", "Code 128", "", "1"},  {"OK", "VYK-QR-0002", "QR Code", "A", "2"},
        {"OK", "DM001001", "DataMatrix", "A", "2"}, {"OK", "DM001002", "DataMatrix", "C", "3"},
        {"OK", "C128-00044", "Code 128", "", "3"},  {"NG", "", "", "", "4"},
    };
    ASSERT_EQ(elements.size(), 1 + rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(elements[1 + i].name, "csvData");
        EXPECT_TRUE(elements[1 + i].wellFormed);
        EXPECT_EQ(elements[1 + i].keys, keys);
        EXPECT_EQ(elements[1 + i].texts, rows[i]);
    }

    // A field ticked while connected: the reader introduces itself again with its new fields before the next row.
    ASSERT_TRUE(reader->setFeatureInt("PPMEnable", 1));
    ASSERT_TRUE(collector.waitForElements(1 + rows.size() + 1, 20s));
    const std::vector<std::string> wider = {"DectionResult", "CodeString",   "CodeType",
                                            "PPM",           "QualityGrade", "TriggerNumber"};
    EXPECT_EQ(collector.elements().back().name, "csvInfo");
    EXPECT_EQ(collector.elements().back().keys, wider);
    EXPECT_EQ(collector.elements().back().values["csvFileName"], "line&<A>");
    // A switch that changes no field says nothing: the next element is the csvInfo of the next field.
    ASSERT_TRUE(reader->setFeatureInt("BarcodeEnable15416", 1));
    ASSERT_TRUE(reader->setFeatureInt("CodeLengthEnable", 1));
    ASSERT_TRUE(collector.waitForElements(1 + rows.size() + 2, 20s));
    const auto next = collector.elements().at(1 + rows.size() + 1);
    EXPECT_EQ(next.name, "csvInfo");
    EXPECT_EQ(next.keys, std::vector<std::string>({"DectionResult", "CodeString", "CodeType", "CodeLength", "PPM",
                                                   "QualityGrade", "TriggerNumber"}));
    const size_t before = 1 + rows.size() + 2;

    // The collector drops the connection: the reader comes back and introduces itself again.
    collector.dropConnections();
    ASSERT_TRUE(collector.waitForElements(before + 1, 20s));
    EXPECT_EQ(collector.elements().back().name, "csvInfo");
    EXPECT_EQ(collector.connections(), 2);
}

class ReaderClock : public ChannelTest {
protected:
    // An hour of the reader's lasts a fraction of a second.
    void Configure(ReaderConfig& c) override { c.timeScale = 0.0002; }
    static int64_t ntpServer(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
    {
        return int64_t(a) | int64_t(b) << 8 | int64_t(c) << 16 | int64_t(d) << 24;
    }
};

TEST_F(ReaderClock, FollowsItsNtpServer)
{
    const int64_t in2030 = 1893456000000; // 2030-01-01 00:00:00 UTC
    qeltest::SntpResponder server("127.0.0.1", 123, in2030);
    ASSERT_TRUE(server.listening());
    setInt("NTPCheckPeriod", 1);
    setInt("NTPServer", ntpServer(127, 0, 0, 1));
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->channelStats().clockSyncs >= 1; }, 20s));
    int64_t now = 0;
    ASSERT_TRUE(reader->featureInt("DeviceCurrentTime", now));
    EXPECT_NEAR(double(now), double(in2030 / 1000), 60.0);

    // Every check period it asks again, and follows. (An answer of the old time may still be on its way when the
    // server changes, so the clock itself is watched, not the count of answers.)
    const int64_t in2035 = 2051222400000; // 2035-01-01
    server.setTime(in2035);
    ASSERT_TRUE(qeltest::waitUntil(
        [&] { return reader->featureInt("DeviceCurrentTime", now) && std::llabs(now - in2035 / 1000) <= 60; }, 20s))
        << now;

    // A server that does not answer is asked again and again; the clock keeps its time.
    const int silent = udpSocket("127.0.0.9", 123);
    ASSERT_GE(silent, 0);
    setInt("NTPServer", ntpServer(127, 0, 0, 9));
    EXPECT_FALSE(receiveDatagram(silent).empty());
    EXPECT_FALSE(receiveDatagram(silent).empty());
    close(silent);
    ASSERT_TRUE(reader->featureInt("DeviceCurrentTime", now));
    EXPECT_NEAR(double(now), double(in2035 / 1000), 60.0);
}

} // namespace

// The reader's FTP upload against a real FTP server (pyftpdlib): images named by the file-name rule into the folders
// the flags ask for, in the chosen format, by send condition and storage strategy, the FTP save-image command, a
// hostile rule kept to one safe name in the upload folder; the connection test through the producer (a real login,
// answered late) with the right and a wrong password and without a server, announced with its real time; uploads
// that fail and back off.

#include "ChannelFixture.h"
#include "GvcpClient.h"
#include "SessionFixture.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <random>
#include <set>

using namespace simtest;
using namespace vykreadersim;
namespace fs = std::filesystem;

namespace {

std::string randomPassword()
{
    std::random_device rd;
    std::string p;
    for (int i = 0; i < 16; ++i)
        p += static_cast<char>('a' + rd() % 26);
    return p;
}

// pyftpdlib serving a folder to one login.
class FtpServer {
public:
    FtpServer(const fs::path& root, uint16_t port, const std::string& user, const std::string& password)
        : m_process({"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(port), "-w", "-d",
                     root.string(), "-u", user, "-P", password})
    {
    }
    bool waitReady() { return m_process.waitForOutput("starting FTP server", 20s); }
    std::string log() { return m_process.output(); }

private:
    qeltest::ChildProcess m_process;
};

std::set<std::string> filesIn(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

class ReaderFtp : public ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        root = std::make_unique<qeltest::TempDir>("ftproot");
        server = std::make_unique<FtpServer>(root->path(), 2121, "reader", password);
        ASSERT_TRUE(server->waitReady()) << server->log();
        ASSERT_TRUE(reader->setFeatureInt("FtpEnable", 1));
        setText("FtpServerIp", "127.0.0.1");
        setInt("FtpServerPort", 2121);
        setText("FtpUserName", "reader");
        setText("FtpPassword", password);
        ASSERT_TRUE(reader->setFeatureInt("FtpDeviceID", 1));
        ASSERT_TRUE(reader->setFeatureInt("TriggerNumber", 1));
        setText("FtpImageNameRule", "<triggerCount>_<FrameNumber>_<DetectionResult>_<CodeString>");
        holdOn("TcpServer");
        setInt("TriggerTcpServerPort", 3201);
        setText("TriggerTcpServerStartCMD", "GO");
        setText("TriggerTcpServerStorageImageCMD", "SAVE");
        setInt("TriggerStopConfig1FrameCount", 4);        // images of the four scenes: three with codes, one without
        setText("EditFormat_01_Content", "<TriggerSN>;"); // a hold's answer says it ended
    }

    fs::path folder(int trigger) const { return root->path() / "VYKCHANNEL01" / std::to_string(trigger); }
    bool waitForFiles(int trigger, size_t count)
    {
        return qeltest::waitUntil([&] { return filesIn(folder(trigger)).size() >= count; }, 20s, 10ms);
    }

    const std::string password = randomPassword();
    std::unique_ptr<qeltest::TempDir> root;
    std::unique_ptr<FtpServer> server;
};

TEST_F(ReaderFtp, UploadsByRuleFolderFormatConditionAndStrategy)
{
    Socat probe({"-", "TCP:127.0.0.2:3201"});
    const struct {
        const char* name;
        const char* format;
        const char* condition;
        const char* strategy;
        std::set<std::string> files;
    } cases[] = {
        {"every frame",
         "PNG",
         "Always",
         "AllFrames",
         {"1_1_OK_VYK-QR-0001.png", "1_2_OK_VYK-QR-0002.png", "1_3_OK_DM001002.png", "1_4_NG_.png"}},
        {"no read only", "PNG", "NG", "AllFrames", {"2_8_NG_.png"}},
        {"read only, the second frame", "JPG", "OK", "SpecifiedFrame", {"3_10_OK_VYK-QR-0002.jpg"}},
        {"frames two and three", "BMP", "Always", "FrameRange", {"4_14_OK_VYK-QR-0002.bmp", "4_15_OK_DM001002.bmp"}},
    };
    setInt("FtpSpecifiedFrame", 2);
    setInt("FtpStartFrame", 2);
    setInt("FtpStopFrame", 3);
    int trigger = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++trigger;
        setEnum("FtpImageFormat", c.format);
        setEnum("FtpSendCondition", c.condition);
        setEnum("FtpImageStorageStrategy", c.strategy);
        ASSERT_TRUE(probe.send("GO"));
        // Uploads keep their order: once the last image of the hold was handled, the folder is complete.
        ASSERT_TRUE(probe.waitFor(std::to_string(trigger) + ";"));
        ASSERT_TRUE(waitForFiles(trigger, c.files.size())) << testing::PrintToString(filesIn(folder(trigger)));
        EXPECT_EQ(filesIn(folder(trigger)), c.files);
    }
    // The images are the reader's, in their formats.
    for (const char* file : {"1/1_1_OK_VYK-QR-0001.png", "3/3_10_OK_VYK-QR-0002.jpg", "4/4_14_OK_VYK-QR-0002.bmp"}) {
        SCOPED_TRACE(file);
        const cv::Mat image = cv::imread((root->path() / "VYKCHANNEL01" / file).string(), cv::IMREAD_UNCHANGED);
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(image.cols, 320);
        EXPECT_EQ(image.rows, 240);
    }

    // The save-image command stores every frame whatever the condition; the results drawn into the picture.
    setEnum("FtpSendCondition", "NG");
    setEnum("FtpImageStorageStrategy", "AllFrames");
    setEnum("FtpImageFormat", "PNG");
    ASSERT_TRUE(reader->setFeatureInt("Result", 1));
    ASSERT_TRUE(probe.send("SAVE"));
    ASSERT_TRUE(probe.waitFor("5;"));
    ASSERT_TRUE(waitForFiles(5, 4));
    const cv::Mat drawn = cv::imread((folder(5) / "5_17_OK_VYK-QR-0001.png").string(), cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.channels(), 3) << "colour drawings on the grey image";

    // A rule with folder separators and line ends: one safe name in the trigger's folder.
    setEnum("FtpSendCondition", "OK");
    setInt("TriggerStopConfig1FrameCount", 1);
    setText("FtpImageNameRule", "../<CodeString>\r\nDELE x");
    ASSERT_TRUE(probe.send("GO"));
    ASSERT_TRUE(waitForFiles(6, 1));
    EXPECT_EQ(filesIn(folder(6)), (std::set<std::string>{"___VYK-QR-0001__DELE x.png"}));
    EXPECT_EQ(filesIn(root->path()), (std::set<std::string>{"VYKCHANNEL01"})) << "nothing outside the folders";
    EXPECT_EQ(reader->channelStats().ftpFailures, 0u);
}

// A grab of a few seconds at a reader's frame rate and image size, every frame asked for: every image arrives, none
// is dropped (curl, left to itself, slept up to a second on some uploads and the queue overflowed).
TEST_F(ReaderFtp, EveryFrameOfAGrabArrives)
{
    constexpr int kFrames = 30;
    reader->setImageSize(1280, 1024);
    reader->setFrameRate(10);
    setEnum("FtpImageFormat", "BMP");
    setEnum("FtpSendCondition", "Always");
    setEnum("FtpImageStorageStrategy", "AllFrames");
    setText("FtpImageNameRule", "<FrameNumber>");
    setInt("TriggerStopConfig1FrameCount", kFrames);
    Socat probe({"-", "TCP:127.0.0.2:3201"});
    ASSERT_TRUE(probe.send("GO"));
    ASSERT_TRUE(probe.waitFor("1;", 60s));
    std::set<std::string> expected;
    for (int frame = 1; frame <= kFrames; ++frame)
        expected.insert(std::to_string(frame) + ".bmp");
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            const ChannelStats s = reader->channelStats();
            return s.ftpUploads + s.ftpFailures + s.ftpDropped >= kFrames;
        },
        60s));
    const ChannelStats stats = reader->channelStats();
    EXPECT_EQ(stats.ftpDropped, 0u);
    EXPECT_EQ(stats.ftpFailures, 0u);
    EXPECT_EQ(filesIn(folder(1)), expected);
    EXPECT_EQ(fs::file_size(folder(1) / "1.bmp"), 1280u * 1024 + 54 + 1024) << "a grey BMP with its palette";
}

// What the reader writes to its log (standard error) while it lives.
class ReaderLog {
public:
    ReaderLog() : m_file("readerlog")
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int fd = open((m_file / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~ReaderLog() { restore(); }
    std::string text()
    {
        std::fflush(stderr);
        return qeltest::readFile(m_file / "stderr");
    }
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

private:
    qeltest::TempDir m_file;
    int m_saved = -1;
};

TEST_F(ReaderFtp, FailedUploadsBackOff)
{
    ReaderLog log;
    // A wrong password: the uploads fail, and the reader stops trying for a while.
    setText("FtpPassword", password + "x");
    setInt("TriggerStopConfig1FrameCount", 20);
    Socat probe({"-", "TCP:127.0.0.2:3201"});
    ASSERT_TRUE(probe.send("GO"));
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            const ChannelStats s = reader->channelStats();
            return s.ftpFailures >= 1 && s.ftpDropped >= 1;
        },
        20s));
    EXPECT_EQ(reader->channelStats().ftpUploads, 0u);
    EXPECT_TRUE(filesIn(root->path()).empty());
    // The images lost are said where the reader's user looks, with the server, never the login.
    const std::string said = log.text();
    log.restore();
    EXPECT_NE(said.find("FTP upload to 127.0.0.1:2121: "), std::string::npos) << said;
    EXPECT_NE(said.find("not uploaded"), std::string::npos) << said;
    EXPECT_EQ(said.find(password), std::string::npos) << said;
}

// The connection test waits for a real login, however fast the reader's procedures run: its acknowledge is announced
// with the feature's own time (1.5 s), not a time scaled down to tens of milliseconds, which a host loses on the
// first hiccup of a loaded machine.
TEST_F(ReaderFtp, ConnectionTestAnnouncesItsRealTime)
{
    GvcpClient host("127.0.0.2");
    ASSERT_EQ(host.writeReg(gev::reg::Ccp, 2), 0);
    Bytes write;
    be32(write, reader->featureAddress("FtpConnectTest"));
    be32(write, 1);
    const uint16_t id = host.nextId();
    host.send(GvcpClient::command(gev::WriteRegCmd, write, id));
    const auto pending = host.waitAck(id, 5s, true);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->code, gev::PendingAck);
    ASSERT_EQ(pending->payload.size(), 4u);
    EXPECT_EQ(rd16(pending->payload.data() + 2), 1500);
    const auto done = host.waitAck(id, 20s);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, 0);
    int64_t result = 0;
    ASSERT_TRUE(reader->featureInt("FtpConnectTestResult", result));
    EXPECT_EQ(result, 1);
}

// A host that asks for the connection test many times at once, against a server that accepts and never greets, and
// then falls silent: the reader works on the first test only and refuses the others as busy, so the host keeps
// the reader only until that one ends and then loses it to its heartbeat (queued, the tests held it for minutes).
TEST_F(ReaderFtp, ConnectionTestsAskedForAtOnceAreRefusedWhileOneRuns)
{
    const int mute = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(mute, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    ASSERT_EQ(bind(mute, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(mute, 64), 0); // the kernel completes the connections; nobody ever answers on them
    ASSERT_EQ(getsockname(mute, reinterpret_cast<sockaddr*>(&at), &length), 0);
    setInt("FtpServerPort", ntohs(at.sin_port));

    GvcpClient host("127.0.0.2");
    ASSERT_EQ(host.writeReg(gev::reg::Ccp, 2), 0);
    ASSERT_EQ(host.writeReg(gev::reg::HeartbeatTimeout, 500), 0);
    Bytes write;
    be32(write, reader->featureAddress("FtpConnectTest"));
    be32(write, 1);
    std::vector<uint16_t> ids;
    for (int i = 0; i < 20; ++i) {
        ids.push_back(host.nextId());
        host.send(GvcpClient::command(gev::WriteRegCmd, write, ids.back()));
    }
    // The last acknowledge of each write, and whether the first was told to wait.
    std::map<uint16_t, Ack> answers;
    bool firstWaited = false;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (answers.size() < ids.size() && std::chrono::steady_clock::now() < deadline) {
        const auto b = host.socket().receive(1000ms);
        if (!b || b->size() < 8)
            continue;
        Ack a;
        a.status = rd16(b->data());
        a.code = rd16(b->data() + 2);
        a.id = rd16(b->data() + 6);
        if (a.code == gev::PendingAck) {
            firstWaited = firstWaited || a.id == ids.front();
            continue;
        }
        answers[a.id] = a;
    }
    ASSERT_EQ(answers.size(), ids.size());
    EXPECT_TRUE(firstWaited);
    EXPECT_EQ(answers[ids.front()].status, 0);
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(answers[ids[i]].status, gev::Busy) << "write " << i;
    int64_t result = 1;
    ASSERT_TRUE(reader->featureInt("FtpConnectTestResult", result));
    EXPECT_EQ(result, 0);

    // Silent from here on: the privilege goes with the heartbeat, not after tests still waiting.
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, 5s));
    EXPECT_EQ(reader->stats().heartbeatExpiries, 1u);
    close(mute);
}

// The connection test as the communication page runs it: a command answered late, the result read after it.
class ReaderFtpTest : public SessionTest {};

TEST_F(ReaderFtpTest, LogsInForReal)
{
    qeltest::TempDir root("ftproot");
    const std::string password = randomPassword();
    FtpServer server(root.path(), 2122, "reader", password);
    ASSERT_TRUE(server.waitReady()) << server.log();
    ASSERT_TRUE(session.setString("FtpServerIp", "127.0.0.1"));
    ASSERT_TRUE(session.setString("FtpUserName", "reader"));
    const struct {
        const char* name;
        int64_t port;
        std::string password;
        bool result;
    } cases[] = {
        {"right password", 2122, password, true},
        {"wrong password", 2122, "wrong", false},
        {"no server", 2123, password, false},
        {"right again", 2122, password, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(session.setInt("FtpServerPort", c.port));
        ASSERT_TRUE(session.setString("FtpPassword", c.password));
        std::string why;
        ASSERT_TRUE(session.execute("FtpConnectTest", &why)) << why;
        EXPECT_EQ(session.getBool("FtpConnectTestResult"), c.result);
    }
}

} // namespace

// The client against a raw peer that plays the server datagram by datagram: the wire format, the answers it
// waits for, and what it ignores.
#include "QelUdpTransferClient.h"
#include "TransferTestSupport.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <future>

using namespace transfertest;
using namespace std::chrono_literals;

namespace {

// Runs sendFile and sendData over loopback while the test body supplies the server's replies.
// sendFile blocks until the exchange is over, so sendAsync runs it on a second thread and returns
// a future: the test receives a datagram, answers it, and collects the result last. A full
// exchange is header 'Q', acceptance 'a', packets 'R' answered by 'b', end 'T' and confirmation
// 'g'; the tests break it at chosen points and check the return code. Each test binds its own
// port, and SetUp writes the file that most of the transfers send.
class TransferClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixed ports could collide with other programs outside a private network namespace.
        // GTEST_SKIP returns from SetUp, and the test body is then not run.
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        // At 1200 bytes a packet this makes two full packets and a remainder of 100, so both the
        // full and the short case occur.
        content.resize(2500);
        // 1200 is not a multiple of 26, so the packets start with different letters: 'a', then 'e'
        // (1200 % 26 = 4), then 'i' (2400 % 26 = 8). Swapped packets would show.
        for (size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>('a' + i % 26);
        qeltest::writeFile(file, content);
    }

    // The destructor of a std::async future waits for its thread. A test that leaves early through
    // an ASSERT therefore blocks until the client gives up, and the fixture members used by the
    // lambda stay alive that long.
    std::future<int> sendAsync(int port, int timeoutMs = 3000)
    {
        return std::async(std::launch::async, [this, port, timeoutMs] {
            return client.sendFile("127.0.0.1", port, file.c_str(), timeoutMs);
        });
    }

    qeltest::TempDir dir{"udpclient"};
    // Built from dir, so it must be declared after it.
    std::string file = (dir / "data.bin").string();
    std::string content;
    QelUdpTransferClient client;
};

TEST_F(TransferClientTest, FileGoesAsNumberedPacketsThenEnd)
{
    // Bound before the client starts, so the header finds an open socket.
    RawPeer server(40300);
    struct Progress : IQelUdpTransferClinetNotify {
        std::mutex m;
        std::vector<int> values;
        void onSendProgress(int percent, const char*, int) override
        {
            std::lock_guard<std::mutex> lock(m);
            values.push_back(percent);
        }
    } progress;
    // The client gets a pointer to a local object. progress is declared before both futures, whose
    // destructors wait, so it outlives the transfers that report to it.
    client.registerNotify(&progress);
    auto result = sendAsync(40300);

    Received r;
    ASSERT_TRUE(server.receive(r, kToServer));
    EXPECT_EQ(r.d.command, 'Q');
    EXPECT_EQ(r.d.kind, kKindFile);
    // Sequence numbers start at the header with 1; the packets below follow with 2, 3 and 4.
    EXPECT_EQ(r.d.sequence, 1);
    EXPECT_EQ(r.d.field10, 1) << "first block id";
    EXPECT_EQ(r.d.field12, 0u);
    EXPECT_EQ(r.d.field16, 2500u);
    EXPECT_EQ(std::string(r.d.data, r.d.dataSize), "data.bin");
    // Kept apart because every later receive overwrites r.
    const int clientPort = r.port;
    // The acceptance carries the packet size in field10, and the client must cut the file by it.
    server.send(clientPort, kToClient, 'a', 0, 1200, 0, 0);

    const uint32_t lengths[] = {1200, 1200, 100};
    for (uint32_t id = 1; id <= 3; ++id) {
        ASSERT_TRUE(server.receive(r, kToServer));
        EXPECT_EQ(r.d.command, 'R');
        EXPECT_EQ(r.d.field12, id);
        EXPECT_EQ(r.d.field16, lengths[id - 1]);
        EXPECT_EQ(r.d.sequence, id + 1);
        // Packet ids start at 1, so id 3 covers offset 2 * 1200 = 2400 and the last 100 bytes.
        EXPECT_EQ(std::string(r.d.data, r.d.dataSize), content.substr((id - 1) * 1200, lengths[id - 1]));
        server.send(clientPort, kToClient, 'b', 0, 0, id, 0);
    }
    ASSERT_TRUE(server.receive(r, kToServer));
    EXPECT_EQ(r.d.command, 'T');
    EXPECT_EQ(r.d.field12, 4u) << "packet count + 1";
    EXPECT_EQ(r.d.field16, 0u);
    EXPECT_EQ(r.d.sequence, 4) << "the end carries the current value";

    // A resend request during the wait for the confirmation is served, from the packet's own place.
    server.send(clientPort, kToClient, 'c', 0, 0, 0, 2);
    ASSERT_TRUE(server.receive(r, kToServer));
    EXPECT_EQ(r.d.command, 'R');
    // The request named packet 2 in field16, while the packet itself carries its id in field12.
    EXPECT_EQ(r.d.field12, 2u);
    EXPECT_EQ(std::string(r.d.data, r.d.dataSize), content.substr(1200, 1200));

    server.send(clientPort, kToClient, 'g', 0, 0, 0, 0);
    EXPECT_EQ(result.get(), 0);
    std::lock_guard<std::mutex> lock(progress.m);
    // Progress counts packets, not bytes: 1 * 100 / 3 = 33 and 2 * 100 / 3 = 66, where 1200 of
    // 2500 bytes would give 48. The exact match also shows that the resent packet reports nothing.
    EXPECT_EQ(progress.values, (std::vector<int>{33, 66, 100}));

    // The block id counts on after each confirmation.
    auto second = sendAsync(40300, 500);
    ASSERT_TRUE(server.receive(r, kToServer));
    EXPECT_EQ(r.d.field10, 2);
    server.send(r.port, kToClient, 'f', 0, 1200, 0, 0);
    EXPECT_EQ(second.get(), QEL_UDP_TRANSFER_REFUSED);
}

TEST_F(TransferClientTest, AnswersToTheHeaderDecideTheResult)
{
    RawPeer server(40301);
    const struct {
        uint8_t reply;
        uint16_t packetSize;
        int expected;
    } cases[] = {
        {'e', 0, QEL_UDP_TRANSFER_SERVER_BUSY},
        {'f', 1200, QEL_UDP_TRANSFER_REFUSED},
        {'a', 0, QEL_UDP_TRANSFER_INVALID_PACKET_SIZE},
        {'a', 9581, QEL_UDP_TRANSFER_INVALID_PACKET_SIZE},
    };
    for (const auto& c : cases) {
        // All rows use the same client, so each failed transfer must leave it idle, or the next
        // row would get the busy code.
        auto result = sendAsync(40301);
        Received r;
        ASSERT_TRUE(server.receive(r, kToServer));
        server.send(r.port, kToClient, c.reply, 0, c.packetSize, 0, 0);
        EXPECT_EQ(result.get(), c.expected) << c.reply << " " << c.packetSize;
    }
    // Nobody answers here, yet the expected code is the open failure and not a missing answer.
    EXPECT_EQ(client.sendFile("127.0.0.1", 40301, (dir / "missing.bin").c_str(), 100),
              QEL_UDP_TRANSFER_FILE_OPEN_FAILED);
    EXPECT_EQ(client.sendFile("127.0.0.1", 40301, dir.path().c_str(), 100), QEL_UDP_TRANSFER_FILE_OPEN_FAILED)
        << "a folder is not a file";
}

TEST_F(TransferClientTest, TimeoutsWithoutAnswerAndWithoutConfirmation)
{
    RawPeer server(40302);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.sendFile("127.0.0.1", 40302, file.c_str(), 100), QEL_UDP_TRANSFER_NO_ANSWER);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound lies far above the 100 ms passed in, so a client that took so short a
    // timeout literally would fail here.
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 5s);

    // A busy client refuses a second transfer while the first runs.
    auto first = sendAsync(40302, 300);
    Received r;
    ASSERT_TRUE(server.receive(r, kToServer)); // the stale header of the first call
    ASSERT_TRUE(server.receive(r, kToServer));
    // The header just received proves that the first transfer is under way and still waiting for
    // its answer.
    EXPECT_EQ(client.sendFile("127.0.0.1", 40302, file.c_str(), 100), QEL_UDP_TRANSFER_CLIENT_BUSY);
    server.send(r.port, kToClient, 'a', 0, 1200, 0, 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(server.receive(r, kToServer)); // three packets and the end; no confirmation follows
    EXPECT_EQ(first.get(), QEL_UDP_TRANSFER_NOT_CONFIRMED);
}

TEST_F(TransferClientTest, RepliesFromElsewhereAndUnknownPacketIdsAreIgnored)
{
    RawPeer server(40303);
    // Port 0 lets the system choose, so this peer has the right address but the wrong port.
    RawPeer stranger;
    auto result = sendAsync(40303, 3000);
    Received r;
    ASSERT_TRUE(server.receive(r, kToServer));
    const int clientPort = r.port;
    // A refusal from another port must not end the transfer.
    stranger.send(clientPort, kToClient, 'f', 0, 1200, 0, 0);
    // The pause also gives the client time to handle the refusal before the genuine acceptance
    // arrives.
    ASSERT_TRUE(stranger.silentFor(50));
    server.send(clientPort, kToClient, 'a', 0, 1200, 0, 0);
    // Takes the three packets and the end off the queue, so that the silence check below sees
    // nothing but answers to the bad requests.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(server.receive(r, kToServer));
    // Resend requests for packets that do not exist, and one from the stranger, get nothing.
    for (uint32_t id : {0u, 4u, 0xFFFFFFFFu})
        server.send(clientPort, kToClient, 'c', 0, 0, 0, id);
    stranger.send(clientPort, kToClient, 'c', 0, 0, 0, 1);
    stranger.send(clientPort, kToClient, 'g', 0, 0, 0, 0);
    EXPECT_TRUE(server.silentFor(200));
    // Malformed replies: wrong direction, short, and a length field that does not match.
    server.send(clientPort, kToServer, 'g', 0, 0, 0, 0);
    std::string shortOne = "p\0B\0\x0c\0";
    server.sendBytes(clientPort, shortOne);
    char raw[kDatagramBufferSize];
    size_t len = buildDatagram(raw, kToClient, 0, 'g', 0, 0, 0, 0, nullptr, 0);
    // One byte of an otherwise valid 'g' is changed, so nothing but the length check can reject
    // it.
    raw[4] = 13;
    server.sendBytes(clientPort, std::string(raw, len));
    // The transfer must still be running; 200 ms is well inside its 3000 ms timeout, so the
    // genuine 'g' below can still complete it.
    EXPECT_EQ(result.wait_for(200ms), std::future_status::timeout);
    server.send(clientPort, kToClient, 'g', 0, 0, 0, 0);
    EXPECT_EQ(result.get(), 0);
}

TEST_F(TransferClientTest, EmptyFileAndRawBlocks)
{
    RawPeer server(40304);
    qeltest::writeFile(dir / "empty.bin", "");
    auto result = std::async(std::launch::async,
                             [&] { return client.sendFile("127.0.0.1", 40304, (dir / "empty.bin").c_str(), 3000); });
    Received r;
    ASSERT_TRUE(server.receive(r, kToServer));
    EXPECT_EQ(r.d.field16, 0u);
    server.send(r.port, kToClient, 'a', 0, 1200, 0, 0);
    ASSERT_TRUE(server.receive(r, kToServer));
    EXPECT_EQ(r.d.command, 'T') << "no packet for an empty file";
    // Again packet count + 1, here 0 + 1.
    EXPECT_EQ(r.d.field12, 1u);
    server.send(r.port, kToClient, 'g', 0, 0, 0, 0);
    EXPECT_EQ(result.get(), 0);

    // Returns the number of bytes sent and waits for no reply: the peer reads the block only
    // afterwards.
    EXPECT_EQ(client.sendData("127.0.0.1", 40304, "block", 5, 0), 5);
    ASSERT_TRUE(server.receive(r, kToServer));
    EXPECT_EQ(r.d.command, 'U');
    EXPECT_EQ(r.d.kind, kKindRaw);
    EXPECT_EQ(r.d.field16, 5u);
    EXPECT_EQ(std::string(r.d.data, r.d.dataSize), "block");
    std::string big(9581, 'x');
    EXPECT_LE(client.sendData("127.0.0.1", 40304, big.data(), static_cast<int>(big.size()), 0), 0)
        << "more than one datagram holds";
    EXPECT_LE(client.sendData("127.0.0.1", 40304, nullptr, 5, 0), 0);
}

} // namespace

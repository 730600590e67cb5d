// The server against a raw peer that plays the client datagram by datagram: control codes, file names, bounds of
// every offset and length taken from a datagram, and abandonment of a silent client.
#include "QelUdpTransferServer.h"
#include "TransferTestSupport.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <condition_variable>
#include <filesystem>

using namespace transfertest;
using namespace std::chrono_literals;

namespace {

// Records what the server reports; answers requests as told.
class Notify : public IQelUdpTransferServerNotify {
public:
    // Set from the test's thread, called on the server's: the hand-over goes through the mutex, since the
    // datagram that triggers the call is no ordering a race detector can see.
    void setOnRequest(std::function<void(const char*)> fn)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_onRequest = std::move(fn);
    }

    void onReceiveRequest(bool isFile, const char* fileName) override
    {
        // Recorded before the callback runs, so a test that waits for this event may continue
        // while the callback is still working.
        add("request " + std::string(isFile ? "file " : "raw ") + fileName);
        std::function<void(const char*)> fn;
        {
            // Copies the callback under the lock and calls it after release. The callback calls
            // into the server, and a report made from there would lock the same non-recursive
            // mutex again in add.
            std::lock_guard<std::mutex> lock(m_mutex);
            fn = m_onRequest;
        }
        if (fn)
            fn(fileName);
    }
    void onReceiveFinished(bool complete) override { add(complete ? "finished" : "abandoned"); }
    void onReceiveData(const char* ip, int, const char* data, int len) override
    {
        add("data " + std::string(data, static_cast<size_t>(len)));
    }
    void onReceiveProgress(int percent) override { add("progress " + std::to_string(percent)); }

    bool waitFor(const std::string& e, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Searches the whole history for an exact match, so an event that came before the call
        // counts too, and an old one satisfies a later wait for the same text.
        return m_cv.wait_for(lock, timeout, [&] { return std::count(m_events.begin(), m_events.end(), e) > 0; });
    }
    int count(const std::string& e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(std::count(m_events.begin(), m_events.end(), e));
    }

private:
    void add(const std::string& e)
    {
        {
            // The inner block releases the mutex before notify_all, so a woken waiter does not run
            // straight into it.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(e);
        }
        m_cv.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_events;
    std::function<void(const char*)> m_onRequest;
};

// Holds what the tests share. Each test creates its own server as a local variable, so it is
// destroyed before the fixture's notify, to which it holds a pointer.
class TransferServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
    }
    static constexpr int kPort = 40400;

    // Announces a file and returns the server's first reply (none when it waits for the program).
    void announce(RawPeer& peer, uint32_t length, const std::string& name, uint16_t blockId = 1)
    {
        // For a header, field16 carries the file length, the data carries the name, and field12
        // stays 0.
        peer.send(kPort, kToServer, 'Q', kKindFile, blockId, 0, length, name);
    }

    qeltest::TempDir dir{"udpserver"};
    Notify notify;
};

TEST_F(TransferServerTest, ControlCodesBeforeDuringAndAfterAnAnnouncement)
{
    QelUdpTransferServer server(&notify, "127.0.0.1", kPort, false);
    EXPECT_EQ(server.setPacketSize(2000), QEL_UDP_TRANSFER_BAD_PACKET_SIZE) << "nothing announced";
    EXPECT_EQ(server.setReceiveModel(true, dir.path().c_str()), QEL_UDP_TRANSFER_NOT_ANNOUNCED);

    RawPeer peer;
    announce(peer, 16777217, "big.bin");
    // No callback is set in this test, so the test thread answers the request itself. It must
    // first wait for the event, or the calls below could still find nothing announced.
    ASSERT_TRUE(notify.waitFor("request file big.bin"));
    // The accepted range is 1200 to 8240 inclusive; both neighbours are tried first and must leave
    // the announcement intact.
    EXPECT_EQ(server.setPacketSize(1199), QEL_UDP_TRANSFER_BAD_PACKET_SIZE);
    EXPECT_EQ(server.setPacketSize(8241), QEL_UDP_TRANSFER_BAD_PACKET_SIZE);
    EXPECT_EQ(server.setPacketSize(8240), QEL_UDP_TRANSFER_OK);
    EXPECT_EQ(server.setReceiveModel(false, nullptr), QEL_UDP_TRANSFER_TOO_LARGE_FOR_MEMORY);
    // Memory mode is now set but cannot take 16 MiB + 1: the server refuses rather than overrun its block.
    server.setReadyToReceive();
    Received r;
    ASSERT_TRUE(peer.receive(r, kToClient));
    EXPECT_EQ(r.d.command, 'f');

    // A second header while one is announced gets 'e', even from the same sender.
    announce(peer, 16777216, "fits.bin");
    // That this request is reported at all shows that the refusal above made the server idle
    // again.
    ASSERT_TRUE(notify.waitFor("request file fits.bin"));
    RawPeer other;
    announce(other, 10, "other.bin");
    ASSERT_TRUE(other.receive(r, kToClient));
    EXPECT_EQ(r.d.command, 'e');
    // 16777216 bytes is exactly 16 MiB, the largest length memory mode takes; one byte more was
    // refused above.
    EXPECT_EQ(server.setReceiveModel(false, nullptr), QEL_UDP_TRANSFER_OK);
    server.setReadyToReceive();
    ASSERT_TRUE(peer.receive(r, kToClient));
    EXPECT_EQ(r.d.command, 'a');
    EXPECT_EQ(r.d.field10, 8240) << "the packet size stays for later transfers";
    // The size is fixed once the transfer is accepted, and even a valid value now gets a different
    // code than before the announcement.
    EXPECT_EQ(server.setPacketSize(1200), QEL_UDP_TRANSFER_RECEIVING);
    // A refusal also works in the middle of a transfer, and the client is told with another 'f'.
    server.setReceiveRefuse();
    ASSERT_TRUE(peer.receive(r, kToClient));
    EXPECT_EQ(r.d.command, 'f');
    EXPECT_EQ(r.d.field10, 8240);
}

TEST_F(TransferServerTest, FilesLandInTheReceiveFolderUnderTheirLastNameComponent)
{
    QelUdpTransferServer server(&notify, "127.0.0.1", kPort, false);
    const std::string folder = (dir / "in").string();
    std::filesystem::create_directories(folder);
    // Runs on the server's thread and captures server by reference. That holds because the server
    // is the one caller and lives to the end of the test.
    notify.setOnRequest([&](const char*) {
        server.setReceiveModel(true, (folder + "/").c_str()); // a trailing '/' gets no second one
        server.setReadyToReceive();
    });
    // What follows the last '/', '\' or ':' is the stored name: "D:drive.txt" gives "drive.txt".
    // Where nothing is left, as in "/abs/path/", or the rest is "..", the default name is used.
    const struct {
        std::string announced;
        std::string stored;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"../../escape.txt", "escape.txt"},
        {"C:\\dir\\win.txt", "win.txt"},
        {"D:drive.txt", "drive.txt"},
        {"", "QelUdpTransferDefault.bin"},
        {"..", "QelUdpTransferDefault.bin"},
        {"/abs/path/", "QelUdpTransferDefault.bin"},
    };
    // Each case gets its own block id, which its packet must repeat to be accepted.
    uint16_t block = 1;
    for (const auto& c : cases) {
        RawPeer peer;
        announce(peer, 3, c.announced, block);
        Received r;
        ASSERT_TRUE(peer.receive(r, kToClient));
        ASSERT_EQ(r.d.command, 'a') << c.announced;
        // Three bytes fit into one packet, so this packet completes the file: 'b' and then 'g'
        // follow without an end datagram from the client.
        peer.send(kPort, kToServer, 'R', kKindFile, block, 1, 3, "xyz");
        ASSERT_TRUE(peer.receive(r, kToClient));
        EXPECT_EQ(r.d.command, 'b');
        ASSERT_TRUE(peer.receive(r, kToClient));
        EXPECT_EQ(r.d.command, 'g');
        // Read right after 'g', so the data must already be in the file when the confirmation goes
        // out.
        EXPECT_EQ(qeltest::readFile(std::filesystem::path(folder) / c.stored), "xyz") << c.announced;
        ++block;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));
    // Seven cases leave five files, because the last three share the default name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 5);
}

TEST_F(TransferServerTest, DatagramsThatClaimMoreThanTheyCarryAreDropped)
{
    QelUdpTransferServer server(&notify, "127.0.0.1", kPort, false);
    notify.setOnRequest([&](const char*) {
        server.setReceiveModel(false, nullptr);
        server.setReadyToReceive();
    });
    RawPeer peer;
    announce(peer, 2500, "mem.bin");
    Received r;
    ASSERT_TRUE(peer.receive(r, kToClient));
    ASSERT_EQ(r.d.command, 'a');

    const std::string full(1200, 'D');
    // 2500 bytes need three packets, so valid ids are 1 to 3, and packet 3 starts at 2400 with
    // room for 100 bytes. With id 0 or 0xFFFFFFFF, an offset computed as (id - 1) * 1200 in 32
    // bits would wrap.
    const struct {
        uint16_t block;
        uint32_t id;
        uint32_t length;
        std::string data;
    } bad[] = {
        {1, 1, 1201, std::string(1201, 'x')}, // longer than the packet size
        {1, 1, 1200, std::string(10, 'x')},   // length beyond the bytes carried
        {1, 0, 10, std::string(10, 'x')},     // id 0
        {1, 4, 10, std::string(10, 'x')},     // id beyond the packets needed
        {1, 0xFFFFFFFF, 10, std::string(10, 'x')},
        {1, 3, 200, std::string(200, 'x')}, // past the announced length (2500 = 2 x 1200 + 100)
        {2, 1, 1200, full},                 // another block id
    };
    for (const auto& b : bad)
        peer.send(kPort, kToServer, 'R', kKindFile, b.block, b.id, b.length, b.data);
    RawPeer stranger;
    // This packet is valid in every field; only its sender is wrong.
    stranger.send(kPort, kToServer, 'R', kKindFile, 1, 1, 1200, full);
    stranger.send(kPort, kToServer, 'T', kKindFile, 1, 4, 0);
    // Each accepted packet would be answered with 'b', so silence shows that all of them were
    // dropped.
    EXPECT_TRUE(peer.silentFor(200)) << "no packet was counted";

    // Raw blocks: only what the datagram carries.
    stranger.send(kPort, kToServer, 'U', kKindRaw, 0, 0, 50, "short");
    stranger.send(kPort, kToServer, 'U', kKindRaw, 0, 0, 4, "rawX");
    // "rawX" left the same socket after "short", so once it is reported the earlier block has been
    // dealt with and the zero count below means something.
    ASSERT_TRUE(notify.waitFor("data rawX"));
    EXPECT_EQ(notify.count("data short"), 0);

    // The real packets, one of them twice: counted once, and the data comes out whole.
    peer.send(kPort, kToServer, 'R', kKindFile, 1, 1, 1200, full);
    peer.send(kPort, kToServer, 'R', kKindFile, 1, 1, 1200, full);
    peer.send(kPort, kToServer, 'R', kKindFile, 1, 2, 1200, full);
    peer.send(kPort, kToServer, 'R', kKindFile, 1, 3, 100, std::string(100, 'E'));
    std::vector<uint32_t> counts;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(peer.receive(r, kToClient));
        ASSERT_EQ(r.d.command, 'b');
        counts.push_back(r.d.field12);
    }
    // Four packets were sent but three answers are expected: the repeated packet 1 gets no 'b' of
    // its own. An extra one would show up here or in place of the 'g' below.
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 2, 3}));
    ASSERT_TRUE(peer.receive(r, kToClient));
    EXPECT_EQ(r.d.command, 'g');
    ASSERT_TRUE(notify.waitFor("data " + full + full + std::string(100, 'E')));
    // Three packets give 33, 66 and 100 percent; with the duplicate counted, the sum would not
    // come out at three.
    EXPECT_EQ(notify.count("progress 33") + notify.count("progress 66") + notify.count("progress 100"), 3);
}

TEST_F(TransferServerTest, SilentClientIsAbandonedAndTheServerBecomesIdle)
{
    QelUdpTransferServer server(&notify, "127.0.0.1", kPort, false);
    notify.setOnRequest([&](const char*) {
        server.setReceiveModel(true, dir.path().c_str());
        server.setReadyToReceive();
    });
    RawPeer peer;
    // 5000 bytes need five packets, and just one is sent, so the transfer cannot complete.
    announce(peer, 5000, "stalled.bin");
    Received r;
    ASSERT_TRUE(peer.receive(r, kToClient));
    peer.send(kPort, kToServer, 'R', kKindFile, 1, 1, 1200, std::string(1200, 'x'));
    // Timing starts after the last datagram from the client, since the server measures silence and
    // not the length of the transfer.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(notify.waitFor("abandoned", 15s));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The bounds leave room on both sides for a timeout of some seconds that is checked at
    // intervals.
    EXPECT_GE(waited, 2500ms);
    EXPECT_LE(waited, 6s);
    EXPECT_EQ(notify.count("abandoned"), 1) << "reported once, though two checks watch";

    // A new peer has an empty queue; the old one still holds the unread 'b' for its packet. A
    // server that had stayed busy would answer 'e' here.
    RawPeer next;
    announce(next, 3, "next.bin");
    ASSERT_TRUE(next.receive(r, kToClient));
    EXPECT_EQ(r.d.command, 'a') << "idle again";
}

} // namespace

// Client and server together on loopback, with a relay in between that loses chosen datagrams.
#include "QelUdpTransferClient.h"
#include "QelUdpTransferServer.h"
#include "TransferTestSupport.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <condition_variable>
#include <future>

using namespace transfertest;
using namespace std::chrono_literals;

namespace {

// Runs whole transfers between the real client and server and compares the client's return code
// with what arrived. Receiver plays the receiving program: on a request it refuses, stays silent,
// or chooses file or memory mode and reports ready. Its callbacks store the outcome under a mutex,
// where the test thread waits for it. sendFile blocks the test thread, so the flags that steer
// Receiver must be set before the call.
class Receiver : public IQelUdpTransferServerNotify {
public:
    explicit Receiver(std::string folder) : m_folder(std::move(folder)) {}

    // Server and receiver need each other: the server takes the receiver in its constructor, and
    // SetUp fills in this pointer before a transfer starts. onReceiveRequest uses it without a
    // null check.
    QelUdpTransferServer* server = nullptr;
    // Changed by the test between transfers, read on the server's thread.
    std::atomic<bool> toFile{true};
    std::atomic<bool> refuse{false};
    std::atomic<bool> answer{true};

    void onReceiveRequest(bool, const char*) override
    {
        // Returning without a call to the server leaves the header announced and unanswered.
        if (!answer)
            return;
        if (refuse) {
            server->setReceiveRefuse();
            return;
        }
        // The mode must be chosen before the server is told to go ahead, since readiness is
        // answered according to it.
        server->setReceiveModel(toFile, m_folder.c_str());
        server->setReadyToReceive();
    }
    void onReceiveFinished(bool complete) override { set(complete ? 1 : 0, {}); }
    void onReceiveData(const char*, int, const char* data, int len) override
    {
        set(-1, std::string(data, static_cast<size_t>(len)));
    }
    void onReceiveProgress(int) override {}

    // Waits until the transfer is reported finished (and, in memory mode, its data has come).
    bool waitFinished(bool withData)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate reads stored state, so a report that came before the wait is not lost.
        return m_cv.wait_for(lock, 20s, [&] { return m_finished >= 0 && (!withData || m_hasData); });
    }
    int finished()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_finished;
    }
    std::string data()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_data;
    }

private:
    // Serves both kinds of report: a value of 0 or 1 records the end of a transfer, a negative one
    // means that only data came.
    void set(int finished, std::string data)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (finished >= 0)
                m_finished = finished;
            else {
                m_data = std::move(data);
                m_hasData = true;
            }
        }
        m_cv.notify_all();
    }
    std::string m_folder;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // -1 is nothing reported yet, 0 abandoned, 1 complete. It is not reset between transfers, so
    // waitFinished would return at once for a second one in the same test.
    int m_finished = -1;
    bool m_hasData = false;
    std::string m_data;
};

class TransferRoundtripTest : public ::testing::Test {
protected:
    static constexpr int kServerPort = 40500;
    static constexpr int kRelayPort = 40501;

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        std::filesystem::create_directories(inbox);
        content.resize(100000);
        // A fixed seed gives the same bytes on every run. The unsigned product wraps modulo 2^32,
        // and the shift takes bits 16 to 23 because the low bits of such a generator repeat
        // quickly.
        uint32_t x = 12345;
        for (auto& c : content) {
            x = x * 1103515245 + 12345;
            c = static_cast<char>(x >> 16);
        }
        qeltest::writeFile(dir / "payload.bin", content);
        receiver.server = &server;
    }

    qeltest::TempDir dir{"udproundtrip"};
    std::string inbox = (dir / "inbox").string();
    std::string source = (dir / "payload.bin").string();
    std::string content;
    Receiver receiver{inbox};
    // Declared after receiver, so it is destroyed first and its callbacks cannot reach a dead
    // object.
    QelUdpTransferServer server{&receiver, "127.0.0.1", kServerPort, false};
    QelUdpTransferClient client;
};

TEST_F(TransferRoundtripTest, FileArrivesWholeDespiteALostPacket)
{
    std::atomic<bool> lost{false};
    Relay relay(kRelayPort, kServerPort, [&](const Datagram& d, bool toServer) {
        // exchange returns the old value: the first packet 5 sees false and is dropped, its resend
        // sees true and passes. It must stay last in the chain, or another datagram would use up
        // the flag.
        return toServer && d.command == 'R' && d.field12 == 5 && !lost.exchange(true);
    });
    struct Progress : IQelUdpTransferClinetNotify {
        std::atomic<int> last{0};
        void onSendProgress(int percent, const char*, int) override { last = percent; }
    } progress;
    client.registerNotify(&progress);
    EXPECT_EQ(client.sendFile("127.0.0.1", kRelayPort, source.c_str(), 10000), 0);
    // The client's result and the server's report come on different threads, so the report is
    // waited for separately.
    ASSERT_TRUE(receiver.waitFinished(false));
    EXPECT_EQ(receiver.finished(), 1);
    EXPECT_EQ(relay.dropped, 1);
    EXPECT_GE(relay.resendRequests, 1) << "the gap was asked for";
    EXPECT_EQ(qeltest::readFile(std::filesystem::path(inbox) / "payload.bin"), content);
    EXPECT_EQ(progress.last, 100);
}

TEST_F(TransferRoundtripTest, MemoryModeHandsTheDataOver)
{
    receiver.toFile = false;
    EXPECT_EQ(client.sendFile("127.0.0.1", kServerPort, source.c_str(), 10000), 0);
    ASSERT_TRUE(receiver.waitFinished(true));
    EXPECT_EQ(receiver.data(), content);
    EXPECT_EQ(client.sendData("127.0.0.1", kServerPort, "raw block", 9, 0), 9);
    // Polls the data itself, because waitFinished is already satisfied by the file transfer above.
    EXPECT_TRUE(qeltest::waitUntil([&] { return receiver.data() == "raw block"; }, 10s));
}

TEST_F(TransferRoundtripTest, RefusalAndBusyServer)
{
    receiver.refuse = true;
    EXPECT_EQ(client.sendFile("127.0.0.1", kServerPort, source.c_str(), 1000), QEL_UDP_TRANSFER_REFUSED);

    // A header the program never answers keeps the server announced: the next sender hears it is busy.
    receiver.refuse = false;
    receiver.answer = false;
    EXPECT_EQ(client.sendFile("127.0.0.1", kServerPort, source.c_str(), 1000), QEL_UDP_TRANSFER_NO_ANSWER);
    QelUdpTransferClient second;
    EXPECT_EQ(second.sendFile("127.0.0.1", kServerPort, source.c_str(), 1000), QEL_UDP_TRANSFER_SERVER_BUSY);
}

TEST_F(TransferRoundtripTest, LostConfirmationLeavesTheClientWithATimeout)
{
    // Drops every 'g' on its way to the client, so repeated confirmations would be lost as well.
    Relay relay(kRelayPort, kServerPort,
                [](const Datagram& d, bool toServer) { return !toServer && d.command == 'g'; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.sendFile("127.0.0.1", kRelayPort, source.c_str(), 500), QEL_UDP_TRANSFER_NOT_CONFIRMED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    ASSERT_TRUE(receiver.waitFinished(false));
    EXPECT_EQ(receiver.finished(), 1) << "the server completed all the same";
    EXPECT_EQ(qeltest::readFile(std::filesystem::path(inbox) / "payload.bin"), content);
}

} // namespace

// Discovery with each camera's status, the one-shot status check and FORCEIP, against virtual readers (and a
// scripted camera where the test needs a device that never answers).
#include "ReaderSupport.h"
#include "ScriptedCamera.h"

#include "gev/device_func.h"
#include "gev/general_func.h"
#include "gev/gev_discovery.h"
#include "gev/gvcp_packet.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/ManyReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

int64_t msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
    }
    WorkDir m_dir;
};

TEST_F(DiscoveryTest, CamerasAreSortedByAddressWithTheirStatus)
{
    auto r30 = startReader("127.0.0.30");
    auto r5 = startReader("127.0.0.5");
    auto r7 = startReader("127.0.0.7");
    r7->takeControl(2);  // another application holds control
    r30->takeControl(1); // another application holds exclusive access: reads are refused

    auto list = std::make_unique<GEVDiscoveryList>();
    ASSERT_EQ(GEVDiscovery(list.get(), 0, 0, 0, 0), GEV_STATUS_SUCCESS);
    ASSERT_EQ(list->count, 3);
    const char* order[3] = {"127.0.0.5", "127.0.0.7", "127.0.0.30"};
    const uint8_t status[3] = {0, 3, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(list->records[i].IP, ip(order[i]));
        EXPECT_EQ(list->records[i].status, status[i]);
        EXPECT_EQ(list->records[i].AdapterIP, ip("127.0.0.1"));
        EXPECT_EQ(text(list->records[i].Manufacturer, 32), "VYK");
    }
    EXPECT_EQ(text(list->records[0].SN, 16), "VYK5");

    // The exported search: one record per answer, and one more than the count as its result.
    auto raw = std::make_unique<GEVDiscoveryList>();
    EXPECT_EQ(SearchCamera(raw.get()), 4);
    EXPECT_EQ(raw->count, 3);
    EXPECT_EQ(GEVDiscovery(nullptr, 0, 0, 0, 0), GEV_STATUS_ERROR);
}

TEST_F(DiscoveryTest, ACameraThatDoesNotAnswerIsAskedThreeTimesWithDoublingWaits)
{
    ScriptedCamera silent("127.0.0.9");
    silent.setScript([](const GvcpCommand&, ScriptedCamera&) { return true; });
    const auto start = std::chrono::steady_clock::now();
    uint8_t status = 0xFF;
    EXPECT_EQ(GEVCheckDeviceStatus(ip("127.0.0.1"), ip("255.0.0.0"), ip("127.0.0.9"), &status, 200, 0),
              GEV_STATUS_SUCCESS);
    EXPECT_EQ(status, 4);
    EXPECT_GE(msSince(start), 1350); // 200 + 400 + 800 ms
    const auto commands = silent.commands();
    ASSERT_EQ(commands.size(), 3u);
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(commands[i].command, GVCP_READREG_CMD);
        EXPECT_EQ(commands[i].requestId, i + 1);
        EXPECT_EQ(commands[i].address(), GEV_REG_CCP);
    }
}

// The status checks of a discovery run side by side: a camera slow to answer its check holds up only its own
// record, and the next camera is asked while it is still waited for.
// Every camera answers the one broadcast at once: all the answers wait for the search, none is dropped.
TEST_F(DiscoveryTest, EveryOneOfManyCamerasAnsweringAtOnceIsListed)
{
    constexpr int kReaders = 200;
    const auto readers = qeltest::startReaders("127.0.0.", 10, kReaders, "255.0.0.0");

    auto list = std::make_unique<GEVDiscoveryList>();
    ASSERT_EQ(GEVDiscovery(list.get(), 0, 0, 0, 0), GEV_STATUS_SUCCESS);
    ASSERT_EQ(list->count, kReaders);
    for (int i = 0; i < list->count; ++i)
        EXPECT_EQ(list->records[i].IP, ip(("127.0.0." + std::to_string(10 + i)).c_str()));
}

TEST_F(DiscoveryTest, ASlowCamerasStatusCheckHoldsUpNoOtherCheck)
{
    using vykreadersim::AckRule;
    constexpr uint32_t kLate = 1200; // inside the check's three waits (200 + 400 + 800 ms)
    auto slow = startReader("127.0.0.5");
    auto next = startReader("127.0.0.6");
    slow->addAckRule({GVCP_READREG_CMD, GEV_REG_CCP, AckRule::Action::Late, kLate, 0, -1});
    const auto asked = [](const vykreadersim::VirtualReader& reader) {
        const vykreadersim::ReaderStats stats = reader.stats();
        return stats.gvcpCommands - stats.discoveries;
    };
    const uint64_t slowBefore = asked(*slow);
    const uint64_t nextBefore = asked(*next);

    auto list = std::make_unique<GEVDiscoveryList>();
    std::thread discovery([&] { EXPECT_EQ(GEVDiscovery(list.get(), 0, 0, 0, 0), GEV_STATUS_SUCCESS); });
    ASSERT_TRUE(qeltest::waitUntil([&] { return asked(*slow) > slowBefore; }, 10s, 1ms));
    const auto slowAsked = std::chrono::steady_clock::now();
    ASSERT_TRUE(qeltest::waitUntil([&] { return asked(*next) > nextBefore; }, 10s, 1ms));
    EXPECT_LT(msSince(slowAsked), kLate / 2) << "the next camera was asked only once the slow one had answered";
    discovery.join();

    ASSERT_EQ(list->count, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(list->records[i].status, 0) << "both answered their checks";
    EXPECT_EQ(list->records[0].IP, ip("127.0.0.5"));
}

TEST_F(DiscoveryTest, ACameraOnAnotherSubnetIsNotAsked)
{
    ScriptedCamera camera("127.0.1.9");
    uint8_t status = 0xFF;
    GEVCheckDeviceStatus(ip("127.0.0.1"), ip("255.255.255.0"), ip("127.0.1.9"), &status, 200, 0);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(camera.commands().empty());
}

TEST_F(DiscoveryTest, ForceIpMovesTheReaderAndZeroAsksForNoAnswer)
{
    auto reader = startReader("127.0.0.40");
    const auto mac = reader->mac();
    ASSERT_EQ(GEVInitWinsock(ip("127.0.0.77"), ip("255.0.0.0"), 0, mac.data(), ip("127.0.0.1")), GEV_STATUS_SUCCESS);
    EXPECT_EQ(reader->ip(), "127.0.0.77");
    auto list = std::make_unique<GEVDiscoveryList>();
    ASSERT_EQ(GEVDiscovery(list.get(), 0, 0, 0, 0), GEV_STATUS_SUCCESS);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->records[0].IP, ip("127.0.0.77"));

    // Another MAC: nobody answers, three tries of one second.
    auto other = mac;
    other[5] ^= 0xFF;
    EXPECT_EQ(GEVInitWinsock(ip("127.0.0.78"), ip("255.0.0.0"), 0, other.data(), ip("127.0.0.1")), GEV_STATUS_TIMEOUT);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GEVInitWinsock(0, 0, 0, mac.data(), ip("127.0.0.1")), GEV_STATUS_SUCCESS);
    EXPECT_LT(msSince(start), 900) << "FORCEIP to 0.0.0.0 waits for no acknowledge";
}

// A host on the GVCP port of every address, as a camera hears the broadcast, that answers each discovery with the
// answers it was given: as many as it likes, each claiming whatever it likes.
class ForgingHost {
public:
    explicit ForgingHost(std::vector<Bytes> answers) : m_answers(std::move(answers))
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(GVCP_PORT);
        m_bound = m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0;
        m_thread = std::thread([this] { run(); });
    }
    ~ForgingHost()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    bool bound() const { return m_bound; }

    // A 256-byte DISCOVERY_ACK of a camera at `cameraIp` with this serial number and MAC.
    static Bytes answer(const char* cameraIp, const std::string& serial, const std::array<uint8_t, 6>& mac)
    {
        Bytes a(GVCP_DISCOVERY_ACK_SIZE, 0);
        GvcpPut16(a.data() + 2, GVCP_DISCOVERY_ACK);
        GvcpPut16(a.data() + 4, static_cast<uint16_t>(GVCP_DISCOVERY_ACK_SIZE - GVCP_HEADER_SIZE));
        GvcpPut16(a.data() + 6, 1);
        std::memcpy(a.data() + 18, mac.data(), mac.size());
        const uint32_t address = ip(cameraIp);
        std::memcpy(a.data() + 44, &address, 4);
        std::memcpy(a.data() + 80, "VYK", 3);
        std::memcpy(a.data() + 112, "LxD2-M05", 8);
        std::memcpy(a.data() + 224, serial.data(), std::min<size_t>(serial.size(), 16));
        return a;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd ready{m_socket, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue; // a look at m_stop
            uint8_t command[GVCP_MAX_DATAGRAM];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n =
                ::recvfrom(m_socket, command, sizeof command, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n < static_cast<ssize_t>(GVCP_HEADER_SIZE) || command[0] != GVCP_KEY ||
                GvcpGet16(command + 2) != GVCP_DISCOVERY_CMD)
                continue;
            for (const Bytes& a : m_answers)
                ::sendto(m_socket, a.data(), a.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }

    std::vector<Bytes> m_answers;
    int m_socket = -1;
    bool m_bound = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// Only the same camera answering again on the same adapter address is dropped: an answer from another address, or
// with another MAC, is a record of its own whatever serial number it claims (none included), so that a host
// claiming a reader's serial number and MAC does not hide the reader, whichever answers first, and readers without
// a serial number are all listed. A flood of such answers still fills at most the list.
TEST_F(DiscoveryTest, OnlyARepeatOfOneCameraOnOneAdapterAddressIsDropped)
{
    using vykreadersim::AckRule;
    struct Reader {
        const char* ip;
        const char* serial;
        uint8_t macLast;
        uint32_t answerLateMs; // its discovery answer comes this late
    };
    const std::array<uint8_t, 6> claimedMac{0x02, 0x56, 0x59, 0x4B, 0x00, 0x31};
    std::vector<Bytes> flood;
    for (int i = 0; i < 300; ++i) {
        const std::string address = "10.9." + std::to_string(i / 256) + "." + std::to_string(i % 256);
        flood.push_back(ForgingHost::answer(address.c_str(), "VYKHONEST", claimedMac));
    }
    const Bytes once = ForgingHost::answer("127.0.0.31", "VYKHONEST", claimedMac);
    const struct {
        const char* name;
        std::vector<Reader> readers;
        std::vector<Bytes> forged;
        int records;
    } cases[] = {
        {"two readers without a serial number and one MAC",
         {{"127.0.0.31", "", 0x31, 0}, {"127.0.0.32", "", 0x31, 0}},
         {},
         2},
        {"two readers without a serial number, two MACs",
         {{"127.0.0.31", "", 0x31, 0}, {"127.0.0.32", "", 0x32, 0}},
         {},
         2},
        {"a host claiming a reader's serial number and MAC, answering first",
         {{"127.0.0.31", "VYKHONEST", 0x31, 300}, {"127.0.0.32", "VYKHONEST", 0x31, 0}},
         {},
         2},
        {"a host claiming a reader's serial number and MAC, answering later",
         {{"127.0.0.31", "VYKHONEST", 0x31, 0}, {"127.0.0.32", "VYKHONEST", 0x31, 300}},
         {},
         2},
        {"one answer three times", {}, {once, once, once}, 1},
        {"300 answers claiming one serial number and MAC at 300 addresses", {}, flood, GEV_MAX_DISCOVERY_RECORDS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<vykreadersim::VirtualReader>> readers;
        for (const Reader& r : c.readers) {
            vykreadersim::ReaderConfig config;
            config.ip = r.ip;
            config.identity.serial = r.serial;
            config.identity.mac = claimedMac;
            config.identity.mac[5] = r.macLast;
            readers.push_back(std::make_unique<vykreadersim::VirtualReader>(config));
            std::string error;
            ASSERT_TRUE(readers.back()->start(&error)) << error;
            if (r.answerLateMs)
                readers.back()->addAckRule(
                    {GVCP_DISCOVERY_CMD, AckRule::kAnyAddress, AckRule::Action::Late, r.answerLateMs, 0, -1});
        }
        std::unique_ptr<ForgingHost> forger;
        if (!c.forged.empty()) {
            forger = std::make_unique<ForgingHost>(c.forged);
            ASSERT_TRUE(forger->bound());
        }

        // A loaded machine may let an answer miss the window of one search: searched until all are in.
        auto list = std::make_unique<GEVDiscoveryList>();
        int32_t result = 0;
        qeltest::waitUntil(
            [&] {
                *list = GEVDiscoveryList{};
                result = SearchCamera(list.get());
                return list->count >= c.records;
            },
            20s, 0ms);
        EXPECT_EQ(list->count, c.records);
        EXPECT_EQ(result, list->count + 1);
        std::set<uint32_t> addresses;
        for (int i = 0; i < list->count; ++i)
            addresses.insert(list->records[i].IP);
        for (const Reader& r : c.readers)
            EXPECT_EQ(addresses.count(ip(r.ip)), 1u) << r.ip << " is not listed";
    }
}

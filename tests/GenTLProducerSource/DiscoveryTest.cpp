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

#include <chrono>
#include <string>
#include <thread>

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

} // namespace

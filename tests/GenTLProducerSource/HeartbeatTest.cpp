// The heartbeat against the virtual reader: it keeps the privilege, reports the camera online each period, and
// reports it lost once when it stops answering or loses its privilege.
#include "ReaderSupport.h"

#include "gev/device_func.h"
#include "gev/general_func.h"
#include "gev/gev_socket.h"
#include "gev/gvcp_packet.h"
#include "gev/heartbeat_func.h"

#include <vykreadersim/GevProtocol.h>

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

using Clock = std::chrono::steady_clock;

struct StatusReport {
    uint32_t ip;
    int online;
    Clock::time_point when;
};

std::mutex g_mutex;
std::condition_variable g_cv;
std::vector<StatusReport> g_reports;
std::atomic<bool> g_closeOnOffline{false};

void recordStatus(uint32_t cameraIp, int online)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_reports.push_back({cameraIp, online, Clock::now()});
    }
    g_cv.notify_all();
    if (!online && g_closeOnOffline)
        GEVClose(1);
}

size_t countReports(int online)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    size_t n = 0;
    for (const auto& r : g_reports)
        n += r.online == online;
    return n;
}

bool waitReports(int online, size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_cv.wait_for(lock, timeout, [&] {
        size_t n = 0;
        for (const auto& r : g_reports)
            n += r.online == online;
        return n >= count;
    });
}

uint8_t connectStatus()
{
    uint8_t status = 0xFF;
    GEVGetConnectStatus(1, &status, nullptr);
    return status;
}

class HeartbeatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_reports.clear();
        }
        g_closeOnOffline = false;
        SetCameraStatusCallback(recordStatus);
        m_reader = startReader("127.0.0.2");
        const GEVConnectParam c = loopbackConnect("127.0.0.2");
        ASSERT_EQ(GEVInit(1, &c, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    }
    void TearDown() override
    {
        GEVClose(1);
        SetCameraStatusCallback(nullptr);
    }

    WorkDir m_dir;
    std::unique_ptr<vykreadersim::VirtualReader> m_reader;
};

TEST_F(HeartbeatTest, KeepsThePrivilegeAndReportsOnlineEveryPeriod)
{
    // A 600 ms heartbeat timeout on the reader: it drops the privilege unless a command comes every 600 ms.
    ASSERT_EQ(GEVSetHeartbeatRate(1, 600), GEV_STATUS_SUCCESS);
    EXPECT_EQ(cancam_table[0].HeartbeatPeriod.load(), 200u);
    ASSERT_TRUE(waitReports(1, 8, 10s));
    EXPECT_EQ(countReports(0), 0u);
    EXPECT_EQ(m_reader->ccp() & 3, GEV_OPEN_CONTROL);
    EXPECT_EQ(m_reader->stats().heartbeatExpiries, 0u);
    EXPECT_EQ(connectStatus(), CONNECTION_STATUS_OK);
    std::lock_guard<std::mutex> lock(g_mutex);
    EXPECT_EQ(g_reports.back().ip, ip("127.0.0.2"));
}

TEST_F(HeartbeatTest, ACameraThatStopsAnsweringIsReportedLostOnceAfterThreePeriods)
{
    // The reader's 3000 ms timeout: a 1000 ms period and a loss limit of 3000 ms, well beyond one failing read
    // (three tries of 200 ms). A limit no longer than one failing read would pass from the first failure to the
    // loss at once, with no time to see the failed reads.
    ASSERT_EQ(cancam_table[0].HeartbeatPeriod.load(), 1000u);
    ASSERT_TRUE(waitReports(1, 2, 5s));
    const Clock::time_point unplugged = Clock::now();
    m_reader->setUnplugged(true);
    // Failed reads first (status 1), then the loss (status 2) once more than 3 x 1000 ms passed since the first
    // read that timed out.
    EXPECT_TRUE(qeltest::waitUntil([] { return connectStatus() == CONNECTION_STATUS_READ_FAILED; }, 5s, 2ms));
    ASSERT_TRUE(waitReports(0, 1, 10s));
    EXPECT_EQ(connectStatus(), CONNECTION_STATUS_ACCESS_DENIED);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto& lost = g_reports.back();
        EXPECT_EQ(lost.online, 0);
        EXPECT_GT(std::chrono::duration_cast<std::chrono::milliseconds>(lost.when - unplugged).count(), 3000);
    }
    EXPECT_TRUE(qeltest::waitUntil([] { return cancam_table[0].HeartbeatStop.load(); }, 5s));
    EXPECT_EQ(countReports(0), 1u);

    // A lost camera refuses register access at once; the number can be opened again without a close.
    uint32_t value = 0;
    EXPECT_EQ(GEVReadRegister(1, GEV_REG_CCP, 1, &value), GEV_STATUS_ACCESS_DENIED);
    m_reader->setUnplugged(false);
    m_reader->dropPrivilege(); // its heartbeat timeout would do the same a little later
    const GEVConnectParam c = loopbackConnect("127.0.0.2");
    ASSERT_EQ(GEVInit(1, &c, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    EXPECT_EQ(connectStatus(), CONNECTION_STATUS_OK);
    EXPECT_TRUE(waitReports(1, 3, 5s)) << "the new heartbeat reports the camera online again";
}

TEST_F(HeartbeatTest, ALostPrivilegeIsReportedOnceAndEndsTheHeartbeat)
{
    ASSERT_TRUE(waitReports(1, 1, 5s));
    m_reader->dropPrivilege();
    ASSERT_EQ(GEVSetHeartbeatRate(1, 3000), GEV_STATUS_ACCESS_DENIED) << "the write needs the privilege";
    GEVWakeHeartbeat(cancam_table[0]);
    ASSERT_TRUE(waitReports(0, 1, 5s));
    EXPECT_TRUE(qeltest::waitUntil([] { return connectStatus() == CONNECTION_STATUS_ACCESS_DENIED; }, 5s));
    EXPECT_TRUE(qeltest::waitUntil([] { return cancam_table[0].HeartbeatStop.load(); }, 5s));
    EXPECT_EQ(countReports(0), 1u);
}

TEST_F(HeartbeatTest, ANewPeriodTakesEffectAtOnce)
{
    // The reader's 3000 ms timeout gives a 1000 ms period; 300 ms is raised to 500 ms and gives 166 ms.
    EXPECT_EQ(cancam_table[0].HeartbeatPeriod.load(), 1000u);
    ASSERT_TRUE(waitReports(1, 1, 5s));
    const auto start = Clock::now();
    ASSERT_EQ(GEVSetHeartbeatRate(1, 300), GEV_STATUS_SUCCESS);
    EXPECT_EQ(m_reader->readRegister(GEV_REG_HEARTBEAT_TIMEOUT), 500u);
    EXPECT_EQ(cancam_table[0].HeartbeatPeriod.load(), 166u);
    ASSERT_TRUE(waitReports(1, 5, 5s));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 1500)
        << "four reports at the old period would take four seconds";

    // A period above the camera's timeout becomes the timeout less 200 ms.
    ASSERT_EQ(GEVSetHeartbeatRate(1, 3000), GEV_STATUS_SUCCESS);
    GEVChannelParameter params{};
    ASSERT_EQ(GEVGetChannelParameter(1, &params), GEV_STATUS_SUCCESS);
    params.HeartbeatPeriod = 5000;
    ASSERT_EQ(GEVSetChannelParameter(1, &params), GEV_STATUS_SUCCESS);
    EXPECT_EQ(cancam_table[0].HeartbeatPeriod.load(), 2800u);
}

// Ways a controlling application writes the camera's heartbeat timeout register other than GEVSetHeartbeatRate: the
// device port's register and memory writes.
struct TimeoutWrite {
    const char* name;
    GEV_STATUS (*write)(uint32_t timeout);
};

class HeartbeatTimeoutWrite : public HeartbeatTest, public ::testing::WithParamInterface<TimeoutWrite> {};

TEST_P(HeartbeatTimeoutWrite, TheHeartbeatFollowsTheTimeoutTheCameraHolds)
{
    // The reader's 3000 ms timeout gives a 1000 ms period. 300 ms written: the reader holds 500 ms (its least), and
    // the heartbeat must come at least that often, from the next read on.
    ASSERT_EQ(cancam_table[0].HeartbeatPeriod.load(), 1000u);
    ASSERT_TRUE(waitReports(1, 1, 5s));
    ASSERT_EQ(GetParam().write(300), GEV_STATUS_SUCCESS);
    ASSERT_EQ(m_reader->readRegister(GEV_REG_HEARTBEAT_TIMEOUT), 500u);
    EXPECT_EQ(cancam_table[0].HeartbeatPeriod.load(), 166u) << "a third of what the reader holds";

    // Thirty answered reads at that period span ten of the reader's timeouts: the reader keeps the privilege
    // throughout, or the heartbeat reports the camera lost first.
    const size_t online = countReports(1);
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        ASSERT_TRUE(g_cv.wait_for(lock, 60s, [&] {
            size_t up = 0;
            for (const auto& r : g_reports) {
                if (r.online == 0)
                    return true;
                ++up;
            }
            return up >= online + 30;
        }));
    }
    EXPECT_EQ(countReports(0), 0u);
    EXPECT_EQ(m_reader->stats().heartbeatExpiries, 0u);
    EXPECT_EQ(m_reader->ccp() & 3, GEV_OPEN_CONTROL);
    EXPECT_EQ(connectStatus(), CONNECTION_STATUS_OK);
}

const TimeoutWrite kTimeoutWrites[] = {
    {"WriteRegister", [](uint32_t timeout) { return GEVWriteRegister(1, GEV_REG_HEARTBEAT_TIMEOUT, 1, &timeout); }},
    {"WriteMemory",
     [](uint32_t timeout) {
         const uint8_t bytes[4] = {static_cast<uint8_t>(timeout >> 24), static_cast<uint8_t>(timeout >> 16),
                                   static_cast<uint8_t>(timeout >> 8), static_cast<uint8_t>(timeout)};
         return GEVWriteMemory(1, GEV_REG_HEARTBEAT_TIMEOUT, sizeof bytes, bytes);
     }},
    {"SetHeartbeatRate", [](uint32_t timeout) { return GEVSetHeartbeatRate(1, timeout); }},
};
INSTANTIATE_TEST_SUITE_P(Writes, HeartbeatTimeoutWrite, ::testing::ValuesIn(kTimeoutWrites),
                         [](const ::testing::TestParamInfo<TimeoutWrite>& info) { return info.param.name; });

// Whatever a device holds as its heartbeat timeout, the heartbeat keeps a period a third of it taken within
// 500 ms .. 600000 ms: a device holding 0, 1 or 2 gave no period at all (a heartbeat spinning at tens of thousands of
// reads a second), and one holding 0xFFFFFFFF a period of seventeen days.
struct HeldTimeout {
    uint32_t held;
    uint32_t period;
};
const HeldTimeout kHeldTimeouts[] = {{0, 166},     {1, 166},         {2, 166},         {499, 166},
                                     {3000, 1000}, {600000, 200000}, {600001, 200000}, {0xFFFFFFFF, 200000}};

TEST_F(HeartbeatTest, ATimeoutReadAtTheOpenGivesASanePeriod)
{
    // The reader keeps the privilege whatever its timeout, so the open itself does not depend on it.
    m_reader->writeRegister(vykreadersim::gev::reg::GvcpConfiguration, 0x1);
    for (const HeldTimeout& c : kHeldTimeouts) {
        ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);
        m_reader->writeRegister(GEV_REG_HEARTBEAT_TIMEOUT, c.held);
        const GEVConnectParam connect = loopbackConnect("127.0.0.2");
        ASSERT_EQ(GEVInit(1, &connect, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS) << c.held;
        EXPECT_EQ(cancam_table[0].HeartbeatPeriod.load(), c.period) << c.held;
    }
}

TEST_F(HeartbeatTest, ATimeoutWrittenGivesASanePeriodWhateverTheCameraHolds)
{
    m_reader->writeRegister(vykreadersim::gev::reg::GvcpConfiguration, 0x1);
    // The reader holds no less than 500 ms; where the read-back is lost, the heartbeat goes by what was written.
    vykreadersim::AckRule lostReadBack;
    lostReadBack.command = vykreadersim::gev::ReadRegCmd;
    lostReadBack.address = GEV_REG_HEARTBEAT_TIMEOUT;
    lostReadBack.action = vykreadersim::AckRule::Action::Ignore;
    for (const HeldTimeout& c : kHeldTimeouts) {
        const bool held = c.held >= 500;
        if (!held)
            m_reader->addAckRule(lostReadBack);
        uint32_t written = c.held;
        ASSERT_EQ(GEVWriteRegister(1, GEV_REG_HEARTBEAT_TIMEOUT, 1, &written), GEV_STATUS_SUCCESS) << c.held;
        m_reader->clearAckRules();
        EXPECT_EQ(cancam_table[0].HeartbeatPeriod.load(), c.period) << c.held;
    }
}

TEST_F(HeartbeatTest, CloseJoinsTheHeartbeatAndReleasesThePrivilege)
{
    ASSERT_TRUE(waitReports(1, 1, 5s));
    ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);
    EXPECT_FALSE(cancam_table[0].ThreadHeartbeat.joinable());
    EXPECT_EQ(m_reader->ccp(), 0u);
    const size_t reports = countReports(1) + countReports(0);
    // The reader now answers nobody; a heartbeat left running would report the camera lost.
    m_reader->setUnplugged(true);
    EXPECT_FALSE(waitReports(0, 1, 1s));
    EXPECT_EQ(countReports(1) + countReports(0), reports);
}

// Every CCP read answered after the host has given it up: the late answers of earlier reads keep arriving, but
// they answer none of the reads waiting, so the failures run on and the camera is lost after three periods.
TEST_F(HeartbeatTest, ACameraThatAnswersEveryReadTooLateIsReportedLost)
{
    ASSERT_EQ(cancam_table[0].HeartbeatPeriod.load(), 1000u);
    ASSERT_TRUE(waitReports(1, 1, 5s));
    vykreadersim::AckRule late;
    late.command = vykreadersim::gev::ReadRegCmd;
    late.address = GEV_REG_CCP;
    late.action = vykreadersim::AckRule::Action::Late;
    late.delayMs = 700; // beyond three tries of 200 ms
    m_reader->addAckRule(late);
    GEVWakeHeartbeat(cancam_table[0]);
    ASSERT_TRUE(waitReports(0, 1, 20s)) << "never judged lost";
    EXPECT_EQ(connectStatus(), CONNECTION_STATUS_ACCESS_DENIED);
    EXPECT_EQ(countReports(0), 1u);
}

// While the heartbeat re-reads a camera that answers it late, back to back, other commands still get the control
// channel in turn, and a caller bounded in time does not wait for it past its bound.
TEST_F(HeartbeatTest, AHeartbeatReReadingALateCameraLetsOtherCommandsThrough)
{
    // A long loss limit: the heartbeat goes on re-reading for the whole test.
    ASSERT_EQ(GEVSetHeartbeatRate(1, 60000), GEV_STATUS_SUCCESS);
    vykreadersim::AckRule late;
    late.command = vykreadersim::gev::ReadRegCmd;
    late.address = GEV_REG_CCP;
    late.action = vykreadersim::AckRule::Action::Late;
    late.delayMs = 700;
    m_reader->addAckRule(late);
    GEVWakeHeartbeat(cancam_table[0]);
    ASSERT_TRUE(qeltest::waitUntil([] { return connectStatus() == CONNECTION_STATUS_READ_FAILED; }, 10s, 2ms));

    // One failing heartbeat read holds the channel 600 ms; each read waits for one at most.
    for (int i = 0; i < 5; ++i) {
        GEVSetThreadDeadline(GEVTickCount() + 5000);
        const Clock::time_point start = Clock::now();
        uint32_t version = 0;
        EXPECT_EQ(GEVReadRegister(1, GEV_REG_VERSION, 1, &version), GEV_STATUS_SUCCESS) << i;
        GEVSetThreadDeadline(0);
        EXPECT_LT(Clock::now() - start, 5s) << i;
    }
    // A bound shorter than the heartbeat's hold: the read gives up at its bound, or gets its turn before it.
    for (int i = 0; i < 5; ++i) {
        GEVSetThreadDeadline(GEVTickCount() + 50);
        const Clock::time_point start = Clock::now();
        uint32_t version = 0;
        const GEV_STATUS status = GEVReadRegister(1, GEV_REG_VERSION, 1, &version);
        GEVSetThreadDeadline(0);
        EXPECT_TRUE(status == GEV_STATUS_SUCCESS || status == GEV_STATUS_TIMEOUT) << std::hex << status;
        EXPECT_LT(Clock::now() - start, 2s) << i;
    }
    EXPECT_EQ(connectStatus(), CONNECTION_STATUS_READ_FAILED) << "the camera is still being re-read";
    m_reader->clearAckRules();
}

// A camera that answers CCP with a value that is not this host's privilege is judged lost; its close still gives
// the privilege back, so that a camera that only misreported its register is free at once, not at its own
// heartbeat timeout.
TEST_F(HeartbeatTest, TheCloseOfACameraJudgedLostGivesThePrivilegeBack)
{
    ASSERT_TRUE(waitReports(1, 1, 5s));
    for (const uint32_t answered : {0u, 1u}) {
        SCOPED_TRACE(answered);
        m_reader->clearAckRules();
        if (!GEVIsOpen(1)) {
            const GEVConnectParam c = loopbackConnect("127.0.0.2");
            ASSERT_EQ(GEVInit(1, &c, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
        }
        const size_t lost = countReports(0);
        vykreadersim::AckRule lie;
        lie.command = vykreadersim::gev::ReadRegCmd;
        lie.address = GEV_REG_CCP;
        lie.action = vykreadersim::AckRule::Action::Answer;
        lie.value = answered;
        m_reader->addAckRule(lie);
        GEVWakeHeartbeat(cancam_table[0]);
        ASSERT_TRUE(waitReports(0, lost + 1, 5s));
        EXPECT_EQ(connectStatus(), CONNECTION_STATUS_ACCESS_DENIED);
        EXPECT_EQ(m_reader->ccp() & 3, GEV_OPEN_CONTROL) << "the reader itself still holds this host";
        m_reader->clearWrites();
        GEVClose(1); // answers the refusal of the register writes that need the privilege
        EXPECT_FALSE(GEVIsOpen(1));
        EXPECT_EQ(m_reader->ccp(), 0u);
        bool givenBack = false;
        for (const vykreadersim::WriteRecord& w : m_reader->writes())
            givenBack =
                givenBack || (w.address == GEV_REG_CCP && w.data == std::vector<uint8_t>(4, 0) && w.status == 0);
        EXPECT_TRUE(givenBack);
    }
}

TEST_F(HeartbeatTest, AStatusCallbackMayCloseItsOwnCamera)
{
    g_closeOnOffline = true;
    ASSERT_TRUE(waitReports(1, 1, 5s));
    m_reader->dropPrivilege();
    GEVWakeHeartbeat(cancam_table[0]);
    ASSERT_TRUE(waitReports(0, 1, 5s));
    EXPECT_TRUE(qeltest::waitUntil([] { return !GEVIsOpen(1); }, 5s));
    g_closeOnOffline = false;
    const GEVConnectParam c = loopbackConnect("127.0.0.2");
    ASSERT_EQ(GEVInit(1, &c, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    EXPECT_TRUE(waitReports(1, 2, 5s));
}

} // namespace

// Register transactions against the virtual reader with its fault rules: pending and late acknowledges, and the
// number of tries taken from the settings file.
#include "ReaderSupport.h"

#include "gev/general_func.h"
#include "gev/gev_settings.h"
#include "gev/gvcp_packet.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using namespace enginetest;
using vykreadersim::AckRule;

namespace {

// These tests measure how a register access behaves when the reader answers late, announces a
// delay or stays silent. Each one opens channel 1 to a virtual reader, installs a fault rule for
// one command and register, and then checks the returned status, the value, the elapsed time and
// the number of commands the reader counted. Rules are added after the opening so that they meet
// only the access under test.
int64_t msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

class ReaderTransactionTest : public ::testing::Test {
protected:
    // GTEST_SKIP keeps the test body from running and leaves m_reader null, but TearDown still
    // runs.
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        m_reader = startReader("127.0.0.2");
    }
    // The result is ignored because the channel may never have been opened, or the test may have
    // closed it already.
    void TearDown() override { GEVClose(1); }
    // Read-only: no heartbeat, so every command the reader counts is the test's own.
    void open(uint8_t mode = GEV_OPEN_READONLY)
    {
        const GEVConnectParam c = loopbackConnect("127.0.0.2");
        ASSERT_EQ(GEVInit(1, &c, nullptr, 0, mode), GEV_STATUS_SUCCESS);
    }
    // A running total that includes what the opening sent, so the tests compare it before and
    // after an access.
    uint64_t commands() const { return m_reader->stats().gvcpCommands; }

    WorkDir m_dir;
    std::unique_ptr<vykreadersim::VirtualReader> m_reader;
};

TEST_F(ReaderTransactionTest, APendingAckIsWaitedForWithoutResending)
{
    open();
    // PENDING_ACK announcing 2000 ms, the answer after 1500 ms, while the acknowledge timeout is 200 ms.
    m_reader->addAckRule(AckRule{GVCP_READREG_CMD, GEV_REG_HEARTBEAT_TIMEOUT, AckRule::Action::Pending, 1500, 2000, 1});
    const uint64_t before = commands();
    const auto start = std::chrono::steady_clock::now();
    uint32_t value = 0;
    ASSERT_EQ(GEVReadRegister(1, GEV_REG_HEARTBEAT_TIMEOUT, 1, &value), GEV_STATUS_SUCCESS);
    EXPECT_EQ(value, 3000u);
    // The limit leaves 100 ms of tolerance below the 1500 ms delay. Without the pending notice a
    // 200 ms timeout would have ended the first try long before.
    EXPECT_GE(msSince(start), 1400);
    EXPECT_EQ(commands() - before, 1u);
}

TEST_F(ReaderTransactionTest, ALateAckOfAnEarlierCommandIsNotTakenForTheAnswer)
{
    open();
    GEVChannelParameter params{};
    // The current parameters are read first so that writing them back changes only AckTimeout.
    ASSERT_EQ(GEVGetChannelParameter(1, &params), GEV_STATUS_SUCCESS);
    params.AckTimeout = 400;
    ASSERT_EQ(GEVSetChannelParameter(1, &params), GEV_STATUS_SUCCESS);
    // The first read is answered only 600 ms after all its tries ran out (3 x 400 ms); its acknowledge then
    // arrives while the next read waits 900 ms for its own.
    m_reader->addAckRule(AckRule{GVCP_READREG_CMD, GEV_REG_HEARTBEAT_TIMEOUT, AckRule::Action::Late, 1800, 0, 1});
    m_reader->addAckRule(
        AckRule{GVCP_READREG_CMD, GEV_REG_NUMBER_OF_MESSAGE_CHANNELS, AckRule::Action::Late, 900, 0, 1});
    uint32_t timeout = 0;
    EXPECT_EQ(GEVReadRegister(1, GEV_REG_HEARTBEAT_TIMEOUT, 1, &timeout), GEV_STATUS_TIMEOUT);
    const auto start = std::chrono::steady_clock::now();
    uint32_t channels = 0;
    ASSERT_EQ(GEVReadRegister(1, GEV_REG_NUMBER_OF_MESSAGE_CHANNELS, 1, &channels), GEV_STATUS_SUCCESS);
    EXPECT_EQ(channels, 1u) << "the heartbeat timeout (3000) of the earlier read came back instead";
    // The stale acknowledge arrives about 600 ms into this read and its own after 900 ms.
    // Finishing before 800 ms would mean that the wrong one was accepted, whatever the value says.
    EXPECT_GE(msSince(start), 800);
}

TEST_F(ReaderTransactionTest, ALostAckIsRecoveredByTheRetry)
{
    open();
    m_reader->addAckRule(AckRule{GVCP_READREG_CMD, GEV_REG_HEARTBEAT_TIMEOUT, AckRule::Action::Drop, 0, 0, 1});
    const uint64_t before = commands();
    uint32_t value = 0;
    ASSERT_EQ(GEVReadRegister(1, GEV_REG_HEARTBEAT_TIMEOUT, 1, &value), GEV_STATUS_SUCCESS);
    EXPECT_EQ(value, 3000u);
    // One command whose acknowledge was lost and one resend.
    EXPECT_EQ(commands() - before, 2u);
}

TEST_F(ReaderTransactionTest, AnUnansweredReadIsSentRegRetryCountTimes)
{
    for (int tries : {3, 5}) {
        SCOPED_TRACE(tries);
        const std::string line = "[Set]\nRegRetryCount=" + std::to_string(tries) + "\n";
        // The file is written before the channel is opened and the channel is closed at the end of
        // the round, so each opening finds its own count.
        qeltest::writeFile(GEV_DRIVER_SET_INI, line);
        open();
        // The count of -1 keeps the rule in force for all tries; with 1, as in the lost
        // acknowledge test, a resend would be answered. It therefore has to be cleared before the
        // next round.
        m_reader->addAckRule(AckRule{GVCP_READREG_CMD, 0x0D00, AckRule::Action::Ignore, 0, 0, -1});
        const uint64_t before = commands();
        uint32_t value = 0;
        EXPECT_EQ(GEVReadRegister(1, 0x0D00, 1, &value), GEV_STATUS_TIMEOUT);
        EXPECT_EQ(commands() - before, static_cast<uint64_t>(tries));
        // A default of 0 without write-back shows that the number comes from the file.
        EXPECT_EQ(GEVReadDriverSetting("RegRetryCount", 0, false), tries);
        m_reader->clearAckRules();
        ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);
    }
}

TEST_F(ReaderTransactionTest, APendingWriteCompletes)
{
    // Changing a register needs control access. Heartbeats may then run beside the test, so no
    // commands are counted here.
    open(GEV_OPEN_CONTROL);
    m_reader->addAckRule(AckRule{GVCP_WRITEREG_CMD, GEV_REG_HEARTBEAT_TIMEOUT, AckRule::Action::Pending, 600, 1000, 1});
    ASSERT_EQ(GEVSetHeartbeatRate(1, 2400), GEV_STATUS_SUCCESS);
    EXPECT_EQ(m_reader->readRegister(GEV_REG_HEARTBEAT_TIMEOUT), 2400u);
    // Channel 1 is entry 0 of the table. The period is a third of the new timeout, 2400 / 3 = 800,
    // and must follow even though the write was first answered as pending.
    EXPECT_EQ(cancam_table[0].HeartbeatPeriod.load(), 800u);
}

} // namespace

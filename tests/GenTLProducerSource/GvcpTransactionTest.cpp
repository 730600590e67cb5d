// Register and memory transactions against a scripted camera: which datagrams answer a command, how long the
// engine waits, and how memory is cut into pieces.
#include "EngineTestSupport.h"
#include "ScriptedCamera.h"

#include "gev/general_func.h"
#include "gev/gvcp_packet.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

// The register the scripts react to. They test for its address so that other commands of the
// engine, such as those of open and close, are not caught by the script.
constexpr uint32_t kReg = 0x1000;

Bytes be32(uint32_t v)
{
    Bytes b(4);
    GvcpPut32(b.data(), v);
    return b;
}

// Each test gets a new camera and a working directory of its own. m_dir is a member and so exists
// before SetUp runs, which means that what the engine writes during an open lands in it. It is
// also declared before m_camera, so the camera is destroyed first.
class GvcpTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown still runs after a skip, with m_camera empty, so it must not use the camera.
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        m_camera = std::make_unique<ScriptedCamera>();
        m_camera->setReg(kReg, 0x600D);
    }
    void TearDown() override
    {
        // The result is not checked: a test may have closed the camera already or never opened it,
        // and the call then just returns GEV_STATUS_CAMERA_NOT_INIT.
        GEVClose(1);
        // The limit belongs to the engine, not to one open, so a value lowered by one test would
        // otherwise stay for the next.
        GEVSetMaxPendingWait(GEV_MAX_PENDING_WAIT_MS);
    }
    // A failed assertion leaves this helper alone, not the calling test, which goes on with a
    // camera that is not open.
    void open(uint8_t mode)
    {
        const GEVConnectParam c = connectTo(ip("127.0.0.1"), ip("127.0.0.1"), ip("255.0.0.0"));
        ASSERT_EQ(GEVInit(1, &c, nullptr, 0, mode), GEV_STATUS_SUCCESS);
    }
    // Milliseconds a register read of kReg takes, with its status and value.
    int64_t timedRead(GEV_STATUS& status, uint32_t& value)
    {
        const auto start = std::chrono::steady_clock::now();
        status = GEVReadRegister(1, kReg, 1, &value);
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    }

    WorkDir m_dir;
    std::unique_ptr<ScriptedCamera> m_camera;
};

TEST_F(GvcpTransactionTest, CallsOnANumberThatIsNotOpenSendNothing)
{
    uint32_t value = 0;
    // Camera numbers start at 1, with camera 1 in entry 0 of cancam_table. The list therefore
    // tries 0, which has no entry, as well as 255, the largest value the type holds.
    for (uint8_t camera : {0, 1, 7, 51, 255})
        EXPECT_EQ(GEVReadRegister(camera, kReg, 1, &value), GEV_STATUS_CAMERA_NOT_INIT) << int(camera);
    EXPECT_EQ(GEVWriteRegister(1, kReg, 1, &value), GEV_STATUS_CAMERA_NOT_INIT);
    EXPECT_EQ(GEVReadMemory(1, 0, 4, &value), GEV_STATUS_CAMERA_NOT_INIT);
    EXPECT_EQ(GEVClose(1), GEV_STATUS_CAMERA_NOT_INIT);
    EXPECT_TRUE(m_camera->commands().empty());
}

TEST_F(GvcpTransactionTest, OnlyTheCamerasAckWithTheRequestIdAnswers)
{
    open(GEV_OPEN_READONLY);
    m_camera->setScript([](const GvcpCommand& c, ScriptedCamera& cam) {
        if (c.command != GVCP_READREG_CMD || c.address() != kReg)
            return false;
        // This answer has the right code and request id, so the two datagrams below can be told
        // from the real one by sender address or port alone. The third comes from the right place
        // with the id of the command before. The real answer goes last: if one of the others were
        // accepted, the value read would be 0xBAD.
        const Bytes wrong = ScriptedCamera::ack(0, GVCP_READREG_ACK, c.requestId, be32(0xBAD));
        cam.replyFrom("127.0.0.2", GVCP_PORT, c, wrong); // another host
        cam.replyFrom("127.0.0.1", 4000, c, wrong);      // the camera's address, not its GVCP port
        cam.reply(c, ScriptedCamera::ack(0, GVCP_READREG_ACK, static_cast<uint16_t>(c.requestId - 1), be32(0xBAD)));
        cam.reply(c, cam.standardAck(c));
        return true;
    });
    uint32_t value = 0;
    ASSERT_EQ(GEVReadRegister(1, kReg, 1, &value), GEV_STATUS_SUCCESS);
    EXPECT_EQ(value, 0x600Du);
    // One command in all: skipping wrong datagrams must not make the engine send again.
    EXPECT_EQ(m_camera->countOf(GVCP_READREG_CMD, kReg), 1u);
}

struct WrongAnswer {
    const char* name;
    std::function<Bytes(const GvcpCommand&)> answer;
    GEV_STATUS status;
};

class GvcpWrongAnswerTest : public GvcpTransactionTest, public ::testing::WithParamInterface<WrongAnswer> {};

// A bad answer is still an answer: the read returns at once and is not repeated, whereas silence
// leads to three tries.
TEST_P(GvcpWrongAnswerTest, EndsTheReadAtOnceWithItsStatus)
{
    open(GEV_OPEN_READONLY);
    const auto answer = GetParam().answer;
    m_camera->setScript([answer](const GvcpCommand& c, ScriptedCamera& cam) {
        if (c.address() != kReg)
            return false;
        cam.reply(c, answer(c));
        return true;
    });
    uint32_t value = 0x5EED;
    EXPECT_EQ(GEVReadRegister(1, kReg, 1, &value), GetParam().status);
    EXPECT_EQ(value, 0x5EEDu) << "nothing is copied from a refused answer";
    EXPECT_EQ(m_camera->countOf(GVCP_READREG_CMD, kReg), 1u);
}

// The first two cases give the engine's own status for an unusable acknowledge. In the third the
// camera's status, 0x8003, reaches the caller unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, GvcpWrongAnswerTest,
    ::testing::Values(
        WrongAnswer{"ValueMissing",
                    [](const GvcpCommand& c) { return ScriptedCamera::ack(0, GVCP_READREG_ACK, c.requestId, {}); },
                    GEV_STATUS_INVALID_ACK},
        WrongAnswer{"OtherCode",
                    [](const GvcpCommand& c) { return ScriptedCamera::ack(0, GVCP_READMEM_ACK, c.requestId, be32(1)); },
                    GEV_STATUS_INVALID_ACK},
        WrongAnswer{"CameraStatus",
                    [](const GvcpCommand& c) { return ScriptedCamera::ack(0x8003, GVCP_READREG_ACK, c.requestId, {}); },
                    0x8003}),
    [](const auto& info) { return info.param.name; });

TEST_F(GvcpTransactionTest, AReadMemAckForAnotherAddressIsInvalid)
{
    open(GEV_OPEN_READONLY);
    m_camera->setScript([](const GvcpCommand& c, ScriptedCamera& cam) {
        if (c.command != GVCP_READMEM_CMD)
            return false;
        // Only the address is wrong. The count is read from the command at payload offset 6, so
        // for 16 bytes the answer has 4 + 16 = 20 bytes of payload, and its length cannot be the
        // reason for the refusal.
        Bytes payload = be32(c.address() + 4);
        payload.resize(4 + GvcpGet16(c.payload.data() + 6));
        cam.reply(c, ScriptedCamera::ack(0, GVCP_READMEM_ACK, c.requestId, payload));
        return true;
    });
    uint8_t buffer[16];
    EXPECT_EQ(GEVReadMemory(1, 0x100, sizeof buffer, buffer), GEV_STATUS_INVALID_ACK);
}

TEST_F(GvcpTransactionTest, StrayDatagramsDoNotProlongTheWait)
{
    open(GEV_OPEN_READONLY);
    // The camera never answers, but a foreign host keeps sending to the control port every 100 ms.
    m_camera->setScript([](const GvcpCommand& c, ScriptedCamera& cam) {
        if (c.address() != kReg)
            return false;
        // Six datagrams 100 ms apart cover 600 ms, three times the 200 ms of one try, so there is
        // a stray one inside each wait.
        for (int i = 0; i < 6; ++i) {
            cam.replyFrom("127.0.0.2", GVCP_PORT, c, ScriptedCamera::ack(0, GVCP_READREG_ACK, c.requestId, be32(1)));
            std::this_thread::sleep_for(100ms);
        }
        return true;
    });
    GEV_STATUS status = 0;
    uint32_t value = 0;
    const int64_t ms = timedRead(status, value);
    EXPECT_EQ(status, GEV_STATUS_TIMEOUT);
    // Three tries of 200 ms each; a wait re-armed by every stray datagram would take well over 2 s.
    EXPECT_LT(ms, 1500);
    // The script sleeps while it handles a command, so the camera may not have taken up the later
    // tries when the read returns. The count is compared only after the third has been seen.
    EXPECT_TRUE(qeltest::waitUntil([&] { return m_camera->countOf(GVCP_READREG_CMD, kReg) >= 3; }, 3000ms));
    EXPECT_EQ(m_camera->countOf(GVCP_READREG_CMD, kReg), 3u);
}

TEST_F(GvcpTransactionTest, EndlessPendingAcksAreCapped)
{
    // Lowered to 800 ms so that the limit is reached well before the script stops sending.
    GEVSetMaxPendingWait(800);
    open(GEV_OPEN_READONLY);
    m_camera->setScript([](const GvcpCommand& c, ScriptedCamera& cam) {
        if (c.address() != kReg)
            return false;
        // Each PENDING_ACK announces 300 ms more, before the previous one runs out.
        for (int i = 0; i < 10; ++i) {
            // 0x012C is 300 ms, sent anew every 200 ms. Without a cap the last of the ten, sent
            // after 1800 ms, would stretch the wait to about 2100 ms, beyond the upper bound
            // checked below. The lower bound of 750 ms shows that the announcements did extend the
            // wait past a normal try.
            cam.reply(c, ScriptedCamera::ack(0, GVCP_PENDING_ACK, c.requestId, Bytes{0, 0, 0x01, 0x2C}));
            std::this_thread::sleep_for(200ms);
        }
        return true;
    });
    GEV_STATUS status = 0;
    uint32_t value = 0;
    const int64_t ms = timedRead(status, value);
    EXPECT_EQ(status, GEV_STATUS_TIMEOUT);
    EXPECT_GE(ms, 750);
    EXPECT_LT(ms, 1800);
    EXPECT_EQ(m_camera->countOf(GVCP_READREG_CMD, kReg), 1u) << "a pending acknowledge is not a lost command";
    EXPECT_EQ(cancam_table[0].PendingAck.load(), 0u) << "the heartbeat would stall on a stale flag";
}

TEST_F(GvcpTransactionTest, RequestIdsWrapFrom65535To1)
{
    open(GEV_OPEN_READONLY);
    // Set after the open, whose own commands also use up ids, so that the next command is the one
    // that gets 65535.
    cancam_table[0].RequestId = 65535;
    uint32_t value = 0;
    ASSERT_EQ(GEVReadRegister(1, kReg, 1, &value), GEV_STATUS_SUCCESS);
    ASSERT_EQ(GEVReadRegister(1, kReg, 1, &value), GEV_STATUS_SUCCESS);
    const auto commands = m_camera->commands();
    ASSERT_GE(commands.size(), 2u);
    // Counted from the end, since the log may begin with the commands of the open. The id after
    // 65535 is 1: 0 is left out.
    EXPECT_EQ(commands[commands.size() - 2].requestId, 65535);
    EXPECT_EQ(commands.back().requestId, 1);
}

TEST_F(GvcpTransactionTest, MemoryIsReadInPiecesOf536Bytes)
{
    // Control is needed for the write below; a read-only open would report success and send
    // nothing.
    open(GEV_OPEN_CONTROL);
    Bytes pattern(1000);
    // The values repeat every 256 bytes, which does not divide 536. Pieces swapped or put at the
    // wrong offset would show: byte 0 is 1, while byte 536 is 57.
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<uint8_t>(i * 13 + 1);
    ASSERT_EQ(GEVWriteMemory(1, 0x2000, static_cast<uint32_t>(pattern.size()), pattern.data()), GEV_STATUS_SUCCESS);
    EXPECT_EQ(m_camera->memory(0x2000, pattern.size()), pattern);

    Bytes back(1000);
    const size_t before = m_camera->commands().size();
    ASSERT_EQ(GEVReadMemory(1, 0x2000, 1000, back.data()), GEV_STATUS_SUCCESS);
    EXPECT_EQ(back, pattern);
    std::vector<GvcpCommand> reads;
    // The whole log is searched, so the count of two also means that neither the open nor the
    // write sent a READMEM.
    for (const auto& c : m_camera->commands())
        if (c.command == GVCP_READMEM_CMD)
            reads.push_back(c);
    ASSERT_EQ(reads.size(), 2u) << before;
    // 1000 bytes are cut into 536 and the remaining 464, a multiple of 4 that needs no rounding.
    EXPECT_EQ(GvcpGet16(reads[0].payload.data() + 6), 536);
    EXPECT_EQ(GvcpGet16(reads[1].payload.data() + 6), 464);
    EXPECT_EQ(reads[1].address(), 0x2000u + 536);
    EXPECT_EQ(reads[1].requestId, reads[0].requestId + 1);

    // Five bytes: one piece of eight, all eight written to the buffer.
    uint8_t small[8] = {};
    // The count is rounded up to a multiple of 4 and the extra bytes are copied too, so a caller
    // must provide room for the rounded size: 8 bytes for a request of 5.
    ASSERT_EQ(GEVReadMemory(1, 0x2000, 5, small), GEV_STATUS_SUCCESS);
    EXPECT_EQ(Bytes(small, small + 8), Bytes(pattern.begin(), pattern.begin() + 8));

    // Three bytes go out as one 4-byte piece ending in 0.
    const uint8_t three[3] = {0xAA, 0xBB, 0xCC};
    ASSERT_EQ(GEVWriteMemory(1, 0x3000, 3, three), GEV_STATUS_SUCCESS);
    EXPECT_EQ(m_camera->memory(0x3000, 4), (Bytes{0xAA, 0xBB, 0xCC, 0x00}));
}

TEST_F(GvcpTransactionTest, WriteMemoryNeedsTheCapabilityBit)
{
    // With the register at 0 no capability is announced, so the write must be refused before a
    // command goes out, even though the open has control.
    m_camera->setReg(0x0934, 0);
    open(GEV_OPEN_CONTROL);
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(GEVWriteMemory(1, 0x3000, 4, data), GEV_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(m_camera->countOf(GVCP_WRITEMEM_CMD, 0x3000), 0u);
}

TEST_F(GvcpTransactionTest, AReadOnlyOpenWritesNothing)
{
    open(GEV_OPEN_READONLY);
    const uint32_t value = 0x1234;
    const uint8_t data[4] = {1, 2, 3, 4};
    // Both writes report success although nothing is sent, so the status alone does not tell a
    // caller that the value was dropped. The read below proves it: the register still holds
    // 0x600D.
    EXPECT_EQ(GEVWriteRegister(1, kReg, 1, &value), GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVWriteMemory(1, 0x3000, 4, data), GEV_STATUS_SUCCESS);
    uint32_t read = 0;
    EXPECT_EQ(GEVReadRegister(1, kReg, 1, &read), GEV_STATUS_SUCCESS);
    EXPECT_EQ(read, 0x600Du);
    // The log includes the open itself, so this also checks that a read-only open does not write
    // the control privilege register.
    for (const auto& c : m_camera->commands()) {
        EXPECT_NE(c.command, GVCP_WRITEREG_CMD);
        EXPECT_NE(c.command, GVCP_WRITEMEM_CMD);
    }
    ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);
    // The log is fetched again because the close may have added commands to it.
    for (const auto& c : m_camera->commands())
        EXPECT_NE(c.command, GVCP_WRITEREG_CMD) << "closing a read-only open releases nothing";
}

} // namespace

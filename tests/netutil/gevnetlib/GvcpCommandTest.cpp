// GVCP register commands against a scripted camera on loopback: request ids, packet splits, PENDING_ACK and
// the checks that keep foreign or short answers out.
#include "ScriptedCamera.h"
#include "internal/GvcpCmd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <iterator>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// CReadRegister and CWriteRegister talk through a real CUdp socket to a ScriptedCamera, and the
// tests check the returned count, the result per register and the command bytes the camera
// recorded. Answers the camera would not give by itself are built with ack() and queued with
// camera.script() before the call. Request ids come from a counter the test owns, so a test can
// predict the id of its next command.
std::vector<uint8_t> ack(uint16_t status, uint16_t command, std::vector<uint8_t> payload, uint16_t id = 0xFFFF)
{
    // Shifting puts the high byte first whatever the host's byte order: status 0x8006 becomes
    // 0x80, 0x06. The length counts the payload alone, without these 8 bytes.
    const uint8_t header[8] = {
        uint8_t(status >> 8),         uint8_t(status),         uint8_t(command >> 8), uint8_t(command),
        uint8_t(payload.size() >> 8), uint8_t(payload.size()), uint8_t(id >> 8),      uint8_t(id)};
    // Sized once: growing an 8-byte vector by an insert trips a false bounds warning of the compiler.
    std::vector<uint8_t> v(sizeof header + payload.size());
    std::copy(std::begin(header), std::end(header), v.begin());
    std::copy(payload.begin(), payload.end(), v.begin() + sizeof header);
    return v;
}

class GvcpCommandTest : public ::testing::Test {
protected:
    GvcpCommandTest() : camera(config()), udp(false, 0, nullptr)
    {
        EXPECT_TRUE(udp.Open(htonl(INADDR_LOOPBACK), 0, htonl(INADDR_LOOPBACK), htons(camera.port())));
    }
    // Static because it runs while the fixture's members are still being built.
    static ScriptedCamera::Config config()
    {
        ScriptedCamera::Config c;
        c.ip = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; the constructor then asks camera.port() for the
        // real one.
        c.port = 0;
        return c;
    }
    // The id is the last field of the 8-byte header, at bytes 6 and 7. at() throws if fewer
    // commands were recorded.
    uint16_t requestIdOf(size_t command) { return gvcp::get16(camera.commands().at(command).data() + 6); }

    // Must stay declared before udp: members are built in this order.
    ScriptedCamera camera;
    CUdp udp;
};

} // namespace

TEST_F(GvcpCommandTest, RequestIdsSkipZeroAndAllTriesShareOne)
{
    // One more than 0xFFFF wraps to 0, which is skipped, giving 1.
    uint16_t counter = 0xFFFF;
    EXPECT_EQ(gvcp::nextRequestId(counter), 1);
    counter = 1;
    EXPECT_EQ(gvcp::nextRequestId(counter), 2);

    CReadRegister reader(&udp, 200, 3);
    // The value starts at 7 so that the 0 expected below can only come from the answer.
    uint32_t address = 0x0A00, value = 7;
    counter = 0xFFFF;
    ASSERT_EQ(reader.Read(&address, &value, nullptr, 1, counter), 1);
    EXPECT_EQ(requestIdOf(0), 1);
    EXPECT_EQ(value, 0u);

    // An unanswered command is sent three times with one id, then gives -4.
    camera.setSilent(true);
    CReadRegister silent(&udp, 100, 3);
    int result = 0;
    EXPECT_EQ(silent.Read(&address, &value, &result, 1, counter), 0);
    EXPECT_EQ(result, -4);
    const auto commands = camera.commands();
    // One command from the answered read plus three tries of the silent one, which sit at indexes
    // 1 to 3.
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(requestIdOf(1), 2);
    EXPECT_EQ(requestIdOf(2), 2);
    EXPECT_EQ(requestIdOf(3), 2);
}

TEST_F(GvcpCommandTest, LongListsAreSplitIntoPackets)
{
    // One address more than a packet takes: 135 addresses of 4 bytes fill 540 bytes, and the last
    // one travels alone.
    std::vector<uint32_t> addresses(136), values(136), results(136);
    for (size_t i = 0; i < addresses.size(); ++i) {
        addresses[i] = 0x1000 + 4 * i;
        camera.setReg(addresses[i], static_cast<uint32_t>(i * 3));
    }
    uint16_t counter = 1;
    CReadRegister reader(&udp, 500, 3);
    EXPECT_EQ(reader.Read(addresses.data(), values.data(), reinterpret_cast<int*>(results.data()), 136, counter), 136);
    EXPECT_EQ(values[135], 405u);
    auto commands = camera.commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(gvcp::get16(commands[0].data() + 4), 135 * 4);
    EXPECT_EQ(gvcp::get16(commands[1].data() + 4), 4);

    std::vector<uint32_t> pairs(68);
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = static_cast<uint32_t>(1000 + i);
    // A write needs 8 bytes per register, address and value, so 67 fit in 536 bytes and a 68th
    // would exceed 540. The two read commands stay in the record, so the writes are at indexes 2
    // and 3.
    CWriteRegister writer(&udp, 500, 3);
    EXPECT_EQ(writer.Write(addresses.data(), pairs.data(), nullptr, 68, counter), 68);
    EXPECT_EQ(camera.reg(addresses[67]), 1067u);
    commands = camera.commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(gvcp::get16(commands[2].data() + 4), 67 * 8);
    EXPECT_EQ(gvcp::get16(commands[3].data() + 4), 8);
}

TEST_F(GvcpCommandTest, FailedRegisterIsSkippedAndReported)
{
    // The second of three registers is refused: the first is written, the third goes in a packet of its own.
    const uint32_t addresses[3] = {0x2000, 0x2004, 0x2008};
    const uint32_t values[3] = {1, 2, 3};
    int results[3] = {9, 9, 9};
    // The payload of the refusal is the zero-based index of the failed register. Index 1 means
    // that register 0 was written, so the writer resumes at register 2 and returns 2.
    camera.script(gvcp::kWriteRegCmd, {ack(0x8006, gvcp::kWriteRegAck, {0, 0, 0, 1})});
    uint16_t counter = 1;
    CWriteRegister writer(&udp, 500, 3);
    EXPECT_EQ(writer.Write(addresses, values, results, 3, counter), 2);
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0x8006);
    EXPECT_EQ(results[2], 0);
    EXPECT_EQ(camera.reg(0x2008), 3u);
}

TEST_F(GvcpCommandTest, PendingAckExtendsTheWait)
{
    // PENDING_ACK of 1500 ms, the answer 600 ms later: far beyond the command's own 200 ms.
    camera.script(gvcp::kReadRegCmd,
                  {ack(0, gvcp::kPendingAck, {0, 0, 0x05, 0xDC}), ack(0, gvcp::kReadRegAck, {0, 0, 0, 42})}, 600);
    uint32_t address = 0x3000, value = 0;
    uint16_t counter = 1;
    // With a single try, a resend cannot rescue the read: the pending acknowledge itself has to
    // lengthen the wait.
    CReadRegister reader(&udp, 200, 1);
    EXPECT_EQ(reader.Read(&address, &value, nullptr, 1, counter), 1);
    EXPECT_EQ(value, 42u);
    EXPECT_EQ(camera.commands().size(), 1u);
}

TEST_F(GvcpCommandTest, ShortAndForeignAnswers)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> answer;
        int result;
    };
    // The first answer is one byte short of a header, and the third claims 512 payload bytes but
    // carries 2. The refusal has no payload either, yet its own status is reported, so the missing
    // value counts as a bad answer only on success.
    const Case cases[] = {
        {"7 bytes", {0, 0, 0, 0x81, 0, 4, 0xFF}, gvcp::kStatusBadAnswer},
        {"success without the value", ack(0, gvcp::kReadRegAck, {}), gvcp::kStatusBadAnswer},
        {"length field beyond the datagram", {0, 0, 0, 0x81, 0x02, 0x00, 0xFF, 0xFF, 0, 0}, gvcp::kStatusBadAnswer},
        {"answer to another command", ack(0, gvcp::kWriteRegAck, {0, 0, 0, 1}), gvcp::kStatusUnexpectedAnswer},
        {"refused", ack(0x8006, gvcp::kReadRegAck, {}), 0x8006},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camera.script(gvcp::kReadRegCmd, {c.answer});
        uint32_t address = 0x0A00, value = 0;
        int result = 0;
        uint16_t counter = 1;
        CReadRegister reader(&udp, 300, 1);
        reader.Read(&address, &value, &result, 1, counter);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(GvcpCommandTest, AnswersFromStrangersAreIgnored)
{
    camera.setReg(0x0A00, 2);
    // The real answer follows 400 ms after the empty entry, leaving time for the stranger's to
    // arrive first, within the reader's 1000 ms.
    camera.script(gvcp::kReadRegCmd, {{}, ack(0, gvcp::kReadRegAck, {0, 0, 0, 2})}, 400);
    uint32_t address = 0x0A00, value = 0;
    uint16_t counter = 1;
    CReadRegister reader(&udp, 1000, 1);
    // Read blocks until it is answered, so it runs on another thread while this one plays the
    // stranger.
    auto pending = std::async(std::launch::async, [&] { return reader.Read(&address, &value, nullptr, 1, counter); });
    while (camera.commands().empty())
        std::this_thread::sleep_for(1ms);
    // Somebody else answers first, with the right id and a value of its own.
    int stranger = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = udp.GetLocalPort();
    const auto forged = ack(0, gvcp::kReadRegAck, {0xDE, 0xAD, 0xBE, 0xEF}, 2);
    sendto(stranger, forged.data(), forged.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(stranger);
    // get() waits for the reading thread, so value may be read only after it.
    EXPECT_EQ(pending.get(), 1);
    EXPECT_EQ(value, 2u);
}

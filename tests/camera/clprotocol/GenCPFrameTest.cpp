// GenCP on a serial line, byte by byte: golden frames written out by hand, checked from both ends (the host's
// encoder and scanner, the simulated camera's handling), and the scanner finding frames in noise.

#include <gencp/GenCP.h>
#include <gencpsim/DeviceModel.h>

#include <gtest/gtest.h>

#include <vector>

using namespace gencp;

namespace {

using Bytes = std::vector<uint8_t>;

// One frame in two forms: its fields, and the same frame as bytes on the line. The name becomes
// part of a test's name, so it must keep to letters, digits and underscores and not repeat within
// a table.
struct GoldenFrame {
    const char* name;
    Packet packet;
    Bytes bytes;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of GoldenFrame. Without it a failing parameter would be printed as a dump of raw bytes.
void PrintTo(const GoldenFrame& f, std::ostream* out)
{
    *out << f.name;
}

// The first argument is the flags of a command or the status of an answer, which share one field.
// The channel keeps its default, which must be 0 for the golden bytes to match.
Packet packet(uint16_t flagsOrStatus, uint16_t commandId, uint16_t requestId, Bytes scd)
{
    Packet p;
    p.flagsOrStatus = flagsOrStatus;
    p.commandId = commandId;
    p.requestId = requestId;
    p.scd = std::move(scd);
    return p;
}

// Preamble 00 01, CCD checksum, SCD checksum, channel 00 00, then flags or status, command id, SCD length and
// request id, then the SCD; all little-endian, checksums over the channel and what follows.
const GoldenFrame kCommands[] = {
    {"readmem_width",
     packet(0x4000, ReadMemCmd, 1, {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00}),
     {0x00, 0x01, 0xF2, 0xB7, 0xED, 0xB7, 0x00, 0x00, 0x00, 0x40, 0x00, 0x08, 0x0C, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00}},
    {"readmem_width_resent",
     packet(0xC000, ReadMemCmd, 1, {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00}),
     {0x00, 0x01, 0xF2, 0x37, 0xED, 0x37, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x08, 0x0C, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00}},
    {"writemem_tlparamslocked",
     packet(0x4000, WriteMemCmd, 2, {0x0C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}),
     {0x00, 0x01, 0xEF, 0xB7, 0xE1, 0xB7, 0x00, 0x00, 0x00, 0x40, 0x02, 0x08, 0x0C, 0x00,
      0x02, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
    {"readmem_nowhere",
     packet(0x4000, ReadMemCmd, 3, {0x00, 0x00, 0x90, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00}),
     {0x00, 0x01, 0xF0, 0xB7, 0x5C, 0xB7, 0x00, 0x00, 0x00, 0x40, 0x00, 0x08, 0x0C, 0x00,
      0x03, 0x00, 0x00, 0x00, 0x90, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00}},
};

// The simulated camera's answers to the commands above, in the same order.
const GoldenFrame kAnswers[] = {
    {"readmem_ack_640",
     packet(0x0000, ReadMemAck, 1, {0x80, 0x02, 0x00, 0x00}),
     {0x00, 0x01, 0xF9, 0xF7, 0x79, 0xF5, 0x00, 0x00, 0x00, 0x00,
      0x01, 0x08, 0x04, 0x00, 0x01, 0x00, 0x80, 0x02, 0x00, 0x00}},
    {"readmem_ack_640_again",
     packet(0x0000, ReadMemAck, 1, {0x80, 0x02, 0x00, 0x00}),
     {0x00, 0x01, 0xF9, 0xF7, 0x79, 0xF5, 0x00, 0x00, 0x00, 0x00,
      0x01, 0x08, 0x04, 0x00, 0x01, 0x00, 0x80, 0x02, 0x00, 0x00}},
    {"writemem_ack_4",
     packet(0x0000, WriteMemAck, 2, {0x00, 0x00, 0x04, 0x00}),
     {0x00, 0x01, 0xF6, 0xF7, 0xF2, 0xF7, 0x00, 0x00, 0x00, 0x00,
      0x03, 0x08, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00}},
    {"readmem_invalid_address",
     packet(0x8003, ReadMemAck, 3, {}),
     {0x00, 0x01, 0xF8, 0x77, 0xF8, 0x77, 0x00, 0x00, 0x03, 0x80, 0x01, 0x08, 0x00, 0x00, 0x03, 0x00}},
};

// Kept out of kAnswers because that table is matched with kCommands by index. The words 0x0805,
// 0x0004 and 0x0002 add up to 0x080B, whose complement 0xF7F4 is the CCD checksum F4 F7. Adding
// the SCD word 0x03E8 (1000) gives 0x0BF3, and its complement 0xF40C is the SCD checksum 0C F4.
const GoldenFrame kPendingAck = {"pending_ack_1000ms",
                                 packet(0x0000, PendingAck, 2, PendingAckScd(1000)),
                                 {0x00, 0x01, 0xF4, 0xF7, 0x0C, 0xF4, 0x00, 0x00, 0x00, 0x00,
                                  0x05, 0x08, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0xE8, 0x03}};

void expectSamePacket(const Packet& a, const Packet& b)
{
    EXPECT_EQ(a.channel, b.channel);
    EXPECT_EQ(a.flagsOrStatus, b.flagsOrStatus);
    EXPECT_EQ(a.commandId, b.commandId);
    EXPECT_EQ(a.requestId, b.requestId);
    EXPECT_EQ(a.scd, b.scd);
}

// For input that is exactly one frame: a skipped byte counts as a failure just as a missing packet
// does. The checks do not stop the test, so on failure the caller goes on with whatever Next left
// in the packet.
Packet scanOne(const Bytes& bytes)
{
    FrameScanner scanner(1100);
    scanner.Feed(bytes.data(), bytes.size());
    Packet p;
    EXPECT_TRUE(scanner.Next(p));
    EXPECT_EQ(scanner.Skipped(), 0u);
    return p;
}

class GoldenFrames : public ::testing::TestWithParam<GoldenFrame> {};

// Encoder and scanner are each held against the handwritten bytes rather than against each other,
// so a mistake they share cannot cancel out.
TEST_P(GoldenFrames, EncodeAndScanAgreeWithTheBytes)
{
    const GoldenFrame& f = GetParam();
    EXPECT_EQ(Encode(f.packet), f.bytes);
    expectSamePacket(scanOne(f.bytes), f.packet);
}

INSTANTIATE_TEST_SUITE_P(Commands, GoldenFrames, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Answers, GoldenFrames, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Pending, GoldenFrames, ::testing::Values(kPendingAck),
                         [](const auto& info) { return std::string(info.param.name); });

// The camera's end: the command bytes in, the answer bytes out; a resent command is answered from the kept
// answer and the write beside it runs once.
TEST(GoldenFrames, TheSimulatedCameraAnswersWithTheGoldenBytes)
{
    // One camera serves the whole table, because the second command is a resend of the first
    // (request id 1 again, flags 0xC000 instead of 0x4000) and needs the answer kept from it.
    gencpsim::DeviceModel camera;
    for (size_t i = 0; i < std::size(kCommands); ++i) {
        SCOPED_TRACE(kCommands[i].name);
        Packet answer;
        ASSERT_TRUE(camera.Handle(scanOne(kCommands[i].bytes), answer));
        // For the first command the SCD asks for 4 bytes at 0x10000, and the answer carries 80 02
        // 00 00, which is 640. The last command is refused, yet still answered, with status 0x8003
        // and an empty SCD.
        EXPECT_EQ(Encode(answer), kAnswers[i].bytes);
    }
    EXPECT_EQ(camera.Replays(), 1u);
    ASSERT_EQ(camera.Writes().size(), 1u);
    // The write's SCD holds the address 0x1000C and then the value 1, so the register shows that
    // the data landed and was not merely recorded.
    EXPECT_EQ(camera.Register32(gencpsim::address::TLParamsLocked), 1u);
}

TEST(GenCPChecksum, OddLengthsArePaddedAndCarriesFolded)
{
    const Bytes odd = {0x01, 0x02, 0x03};
    // The missing high byte counts as zero: 0x0201 + 0x0003 = 0x0204, and the complement is
    // 0xFDFB. The cast is needed because ~ works on int and would leave the upper bits set.
    EXPECT_EQ(Checksum(odd.data(), odd.size()), static_cast<uint16_t>(~(0x0201 + 0x0003)));
    const Bytes carry = {0xFF, 0xFF, 0x02, 0x00};
    // 0xFFFF + 0x0002 = 0x10001; the carry is added back in at the bottom, giving 0x0002 before
    // the complement.
    EXPECT_EQ(Checksum(carry.data(), carry.size()), static_cast<uint16_t>(~0x0002));
}

// Whatever comes around a frame, the scanner finds the frame once, and nothing that fails its checks.
TEST(FrameScanner, FindsFramesInNoiseAndSkipsDamagedOnes)
{
    const Bytes good = kAnswers[0].bytes;
    Bytes damagedScd = good;
    // The header stays intact here, so the SCD checksum alone can expose the damage.
    damagedScd.back() ^= 0x01;
    Bytes damagedCcd = good;
    // The length now reads 5 instead of 4. A scanner that believed it would take the first byte of
    // the next frame as data and lose that frame too.
    damagedCcd[12] ^= 0x01; // the SCD length
    // 16 bytes of header and 64 of SCD, correctly encoded, so what rules it out is the scanner's
    // limit of 32 and not a checksum.
    Bytes tooLong = Encode(packet(0, ReadMemAck, 9, Bytes(64, 0xAB)));

    struct Case {
        const char* name;
        std::vector<Bytes> parts; // fed one after the other
        size_t packets;
    };
    // In the first case the noise ends in 00, right before the preamble 00 01 of the good frame,
    // so the search must resume at the second 00. In the second case two false preambles must be
    // given up without losing the real one behind them.
    const Case cases[] = {
        {"noise_before", {{0xFF, 0x00, 0x13, 0x00}, good}, 1},
        {"preamble_alone", {{0x00, 0x01, 0x00, 0x01}, good}, 1},
        {"damaged_scd_then_good", {damagedScd, good}, 1},
        {"damaged_ccd_then_good", {damagedCcd, good}, 1},
        {"longer_than_allowed_then_good", {tooLong, good}, 1},
        {"two_in_one_read",
         {[&] {
             // Joined into one part so that a single Feed delivers both frames; as two parts they
             // would arrive in separate calls.
             Bytes both = good;
             both.insert(both.end(), kAnswers[2].bytes.begin(), kAnswers[2].bytes.end());
             return both;
         }()},
         2},
        {"split_before_the_second_byte",
         {Bytes(good.begin(), good.begin() + 1), Bytes(good.begin() + 1, good.end())},
         1},
        {"only_noise", {Bytes(300, 0x01), Bytes(5, 0x00)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scanner for each case, so that bytes left over from one case cannot complete or
        // spoil a frame in the next.
        FrameScanner scanner(32);
        size_t found = 0;
        Packet p;
        for (const Bytes& part : c.parts) {
            scanner.Feed(part.data(), part.size());
            // One Feed may complete several frames, so Next is called until it has no more to
            // give.
            while (scanner.Next(p)) {
                ++found;
                // The intact frames carry the ids 1 and 2. The damaged copies also carry 1, so it
                // is the count below that catches them; the id check catches the overlong frame
                // with id 9.
                EXPECT_TRUE(p.requestId == 1 || p.requestId == 2) << "only intact frames";
            }
        }
        EXPECT_EQ(found, c.packets);
    }

    // Byte by byte: the same frame, found once.
    FrameScanner scanner(32);
    size_t found = 0;
    // Next is asked after each byte and must report nothing until the last of the 20 is in,
    // without dropping the part already held.
    for (uint8_t byte : good) {
        scanner.Feed(&byte, 1);
        Packet p;
        found += scanner.Next(p) ? 1 : 0;
    }
    EXPECT_EQ(found, 1u);
}

TEST(SimulatedCamera, RefusesWhatItCannotDo)
{
    gencpsim::DeviceModel camera;
    struct Case {
        const char* name;
        Packet command;
        uint16_t status;
    };
    // The second case starts two bytes before Description and ends two bytes past it. The third
    // has an SCD of 6 bytes where a read command takes 12: 8 of address, 2 of zeros and 2 of
    // length.
    const Case cases[] = {
        {"read_too_long", packet(kFlagRequestAck, ReadMemCmd, 1, ReadMemScd(0, gencpsim::kMaxRead + 1)),
         StatusInvalidParameter},
        {"read_across_the_end",
         packet(kFlagRequestAck, ReadMemCmd, 2, ReadMemScd(gencpsim::address::Description - 2, 4)),
         StatusInvalidAddress},
        {"short_read_command", packet(kFlagRequestAck, ReadMemCmd, 3, Bytes(6, 0)), StatusInvalidParameter},
        {"write_to_bootstrap", packet(kFlagRequestAck, WriteMemCmd, 4, WriteMemScd(0x4, Bytes(4, 0).data(), 4)),
         StatusWriteProtect},
        {"write_to_description",
         packet(kFlagRequestAck, WriteMemCmd, 5, WriteMemScd(gencpsim::address::Description, Bytes(4, 0).data(), 4)),
         StatusInvalidAddress},
        {"unknown_command", packet(kFlagRequestAck, EventCmd, 6, {}), StatusNotImplemented},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Packet answer;
        // A refusal is still an answer: Handle returns true and the reason travels in the status
        // field, under the request id of the command.
        ASSERT_TRUE(camera.Handle(c.command, answer));
        EXPECT_EQ(answer.flagsOrStatus, c.status);
        EXPECT_EQ(answer.requestId, c.command.requestId);
    }
    // Two of the refused commands were writes, and neither may leave a trace.
    EXPECT_TRUE(camera.Writes().empty());
}

} // namespace

// GVCP messages as bytes: the commands the engine sends, and which datagrams it takes for an acknowledge, a
// discovery answer or an event.
#include "gev/gvcp_packet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t ip(const char* text)
{
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

// The 8-byte header holds status, code, payload length and request id, two big-endian bytes each.
// The length is taken from the payload itself, so a case that lacks values is a consistent but
// short message, not one with a wrong length.
Bytes ackBytes(uint16_t status, uint16_t code, uint16_t id, Bytes payload)
{
    Bytes b(8);
    GvcpPut16(b.data(), status);
    GvcpPut16(b.data() + 2, code);
    GvcpPut16(b.data() + 4, static_cast<uint16_t>(payload.size()));
    GvcpPut16(b.data() + 6, id);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

TEST(GvcpCommands, RegisterAndMemoryCommandsCarryTheirFieldsBigEndian)
{
    uint8_t out[600];
    const uint32_t addresses[2] = {0x0A00, 0x0A04};
    // 16 bytes are the 8-byte header plus two 4-byte addresses. The length field, 0x0008, counts
    // the payload alone.
    ASSERT_EQ(BuildReadRegCmd(out, sizeof out, addresses, 2, 0x1234), 16u);
    EXPECT_EQ(Bytes(out, out + 16),
              (Bytes{0x42, 0xF1, 0x00, 0x80, 0x00, 0x08, 0x12, 0x34, 0, 0, 0x0A, 0x00, 0, 0, 0x0A, 0x04}));

    const uint32_t values[2] = {0x11223344, 0x55667788};
    // Each register goes out as an address and a value, so two make 8 + 2 * 8 = 24 bytes. The
    // caller gives just the first address; the second is derived by adding 4, from 0x0D00 to
    // 0x0D04.
    ASSERT_EQ(BuildWriteRegCmd(out, sizeof out, 0x0D00, values, 2, 7), 24u);
    EXPECT_EQ(GvcpGet16(out + 2), GVCP_WRITEREG_CMD);
    EXPECT_EQ(GvcpGet16(out + 4), 16);
    EXPECT_EQ(GvcpGet32(out + 8), 0x0D00u);
    EXPECT_EQ(GvcpGet32(out + 12), 0x11223344u);
    EXPECT_EQ(GvcpGet32(out + 16), 0x0D04u);
    EXPECT_EQ(GvcpGet32(out + 20), 0x55667788u);

    // The byte count sits in the last two bytes of the payload: 536 is 0x0218.
    ASSERT_EQ(BuildReadMemCmd(out, sizeof out, 0x0200, 536, 9), 16u);
    EXPECT_EQ(Bytes(out + 8, out + 16), (Bytes{0, 0, 0x02, 0x00, 0, 0, 0x02, 0x18}));

    // Three bytes of data go out as a 4-byte piece whose last byte is 0.
    const uint8_t data[3] = {0xAA, 0xBB, 0xCC};
    // The arguments 3 and 4 are the bytes of data and the size of the piece. The buffer still
    // holds the READMEM command, whose last byte was 0x18, so the 0x00 expected at offset 15 shows
    // that the builder writes the padding itself.
    ASSERT_EQ(BuildWriteMemCmd(out, sizeof out, 0x9000, data, 3, 4, 10), 16u);
    EXPECT_EQ(GvcpGet16(out + 4), 8);
    EXPECT_EQ(Bytes(out + 12, out + 16), (Bytes{0xAA, 0xBB, 0xCC, 0x00}));
}

TEST(GvcpCommands, BuildersRefuseWhatDoesNotFit)
{
    uint8_t out[2000];
    uint32_t many[200] = {};
    // A return of 0 means that no command was built; a caller must check for it before sending. An
    // empty register list is refused like one that is too long.
    EXPECT_EQ(BuildReadRegCmd(out, sizeof out, many, 0, 1), 0u);
    EXPECT_EQ(BuildReadRegCmd(out, sizeof out, many, GVCP_MAX_REGISTERS + 1, 1), 0u);
    // Two addresses need 16 bytes, so a 12-byte buffer is too small although the header alone
    // would fit.
    EXPECT_EQ(BuildReadRegCmd(out, 12, many, 2, 1), 0u);
    // One byte more than the 536 accepted in the test above.
    EXPECT_EQ(BuildReadMemCmd(out, sizeof out, 0, 537, 1), 0u);
    EXPECT_EQ(BuildWriteMemCmd(out, sizeof out, 0, out, 8, 6, 1), 0u) << "pieces are multiples of 4";
    EXPECT_EQ(BuildWriteMemCmd(out, sizeof out, 0, out, 9, 8, 1), 0u) << "more data than the piece";
}

TEST(GvcpCommands, ForceIpCarriesMacAndAddressesAndAsksNoAckForTheZeroAddress)
{
    const uint8_t mac[6] = {0x02, 0x56, 0x59, 0x4B, 0x10, 0x21};
    uint8_t out[64];
    // The command has a fixed size: an 8-byte header and 0x38 = 56 bytes of payload. The MAC
    // starts at offset 10, and each address fills the last 4 bytes of a 16-byte block, ending at
    // 32, 48 and 64.
    ASSERT_EQ(BuildForceIpCmd(out, sizeof out, mac, ip("10.0.0.7"), ip("255.255.255.0"), ip("10.0.0.1")), 64u);
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{0x42, 0xF1, 0x00, 0x04, 0x00, 0x38, 0x00, 0x01}));
    EXPECT_EQ(Bytes(out + 10, out + 16), Bytes(mac, mac + 6));
    EXPECT_EQ(Bytes(out + 28, out + 32), (Bytes{10, 0, 0, 7}));
    EXPECT_EQ(Bytes(out + 44, out + 48), (Bytes{255, 255, 255, 0}));
    EXPECT_EQ(Bytes(out + 60, out + 64), (Bytes{10, 0, 0, 1}));

    // For the address 0 the flag byte drops from 0xF1 to 0x00. The bit that asks for an
    // acknowledge is then clear, so a sender has no answer to wait for.
    ASSERT_EQ(BuildForceIpCmd(out, sizeof out, mac, 0, 0, 0), 64u);
    EXPECT_EQ(out[1], 0x00);
}

// One received datagram, where it came from and how many payload bytes the command needs (4 for
// each register read), followed by the expected result.
struct AckCase {
    const char* name;
    Bytes datagram;
    uint32_t sender;
    uint16_t senderPort;
    size_t payloadNeeded;
    GvcpAckVerdict verdict;
    uint16_t status;
    uint16_t pendingMs;
};

class GvcpAckClassification : public ::testing::TestWithParam<AckCase> {};

// The command waited for is the same in each case: a READREG with request id 5, sent to 127.0.0.1.
// What varies is the datagram, its sender and the payload needed.
TEST_P(GvcpAckClassification, OnlyTheCamerasAnswerToThisCommandCounts)
{
    const AckCase& c = GetParam();
    const GvcpAckResult r = ClassifyGvcpAck(c.datagram.data(), c.datagram.size(), c.sender, c.senderPort,
                                            ip("127.0.0.1"), GVCP_READREG_ACK, 5, c.payloadNeeded);
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.pendingMs, c.pendingMs);
}

// Ignored and Invalid differ in what the caller does next. A datagram with a foreign sender, port
// or request id, or without a whole header, is no answer, and the wait goes on. One that matches
// in all of these but has the wrong code or too little payload is a bad answer and ends the wait.
// An error status is reported even without payload, and a pending acknowledge gives its time in
// the last two bytes: 0x07D0 is 2000 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, GvcpAckClassification,
    ::testing::Values(AckCase{"Accepted", ackBytes(0, GVCP_READREG_ACK, 5, {0, 0, 0, 2}), ip("127.0.0.1"), 3956, 4,
                              GvcpAckVerdict::Accepted, 0, 0},
                      AckCase{"OtherSender", ackBytes(0, GVCP_READREG_ACK, 5, {0, 0, 0, 2}), ip("127.0.0.2"), 3956, 4,
                              GvcpAckVerdict::Ignored, 0, 0},
                      AckCase{"OtherPort", ackBytes(0, GVCP_READREG_ACK, 5, {0, 0, 0, 2}), ip("127.0.0.1"), 3957, 4,
                              GvcpAckVerdict::Ignored, 0, 0},
                      AckCase{"LateAckOfAnEarlierCommand", ackBytes(0, GVCP_READREG_ACK, 4, {0, 0, 0, 2}),
                              ip("127.0.0.1"), 3956, 4, GvcpAckVerdict::Ignored, 0, 0},
                      AckCase{"ShorterThanAHeader", Bytes{0, 0, 0, 0x81, 0, 4, 0}, ip("127.0.0.1"), 3956, 4,
                              GvcpAckVerdict::Ignored, 0, 0},
                      AckCase{"ValuesMissing", ackBytes(0, GVCP_READREG_ACK, 5, {}), ip("127.0.0.1"), 3956, 4,
                              GvcpAckVerdict::Invalid, 0, 0},
                      AckCase{"SecondValueMissing", ackBytes(0, GVCP_READREG_ACK, 5, {0, 0, 0, 1}), ip("127.0.0.1"),
                              3956, 8, GvcpAckVerdict::Invalid, 0, 0},
                      AckCase{"OtherCode", ackBytes(0, GVCP_WRITEREG_ACK, 5, {0, 0, 0, 2}), ip("127.0.0.1"), 3956, 4,
                              GvcpAckVerdict::Invalid, 0, 0},
                      AckCase{"ErrorStatusWithoutPayload", ackBytes(0x8003, GVCP_READREG_ACK, 5, {}), ip("127.0.0.1"),
                              3956, 4, GvcpAckVerdict::ErrorStatus, 0x8003, 0},
                      AckCase{"Pending", ackBytes(0, GVCP_PENDING_ACK, 5, {0, 0, 0x07, 0xD0}), ip("127.0.0.1"), 3956, 4,
                              GvcpAckVerdict::Pending, 0, 2000},
                      AckCase{"PendingWithoutTime", ackBytes(0, GVCP_PENDING_ACK, 5, {0, 0}), ip("127.0.0.1"), 3956, 4,
                              GvcpAckVerdict::Invalid, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(GvcpAck, ReadMemAckMustEchoTheAddressAndCarryTheData)
{
    // The payload is the 4-byte address followed by the data, here 4 bytes. Asking for 8 bytes
    // must fail, since the copy would otherwise run past the end of the datagram.
    Bytes ack = ackBytes(0, GVCP_READMEM_ACK, 1, {0, 0, 0x02, 0x00, 'a', 'b', 'c', 'd'});
    EXPECT_TRUE(ReadMemAckMatches(ack.data(), ack.size(), 0x0200, 4));
    EXPECT_FALSE(ReadMemAckMatches(ack.data(), ack.size(), 0x0204, 4));
    EXPECT_FALSE(ReadMemAckMatches(ack.data(), ack.size(), 0x0200, 8));
}

TEST(DiscoveryRecord, FieldsComeFromTheirOffsetsAndTextsStopAtTheirField)
{
    // The offsets count from the start of the acknowledge, so its 8-byte header is included. Bytes
    // left at 0 end the shorter texts.
    uint8_t ack[256] = {};
    // The MAC is split in the message: its upper two bytes at offset 18, the lower four at 20.
    // Together they give 02:56:59:4B:10:21.
    GvcpPut16(ack + 18, 0x0256);
    GvcpPut32(ack + 20, 0x594B1021);
    const uint8_t cameraIp[4] = {192, 168, 1, 30};
    std::memcpy(ack + 44, cameraIp, 4);
    // Three bytes of 255 and the 0 already there make the mask 255.255.255.0.
    std::memset(ack + 60, 0xFF, 3);
    std::memcpy(ack + 80, "VYK", 3);
    std::memset(ack + 112, 'M', 32); // a 32-character model name fills its field with no NUL
    std::memcpy(ack + 144, "1.0.0", 5);
    std::memcpy(ack + 224, "SN0001", 6);
    std::memcpy(ack + 240, "line-7", 6);

    GEVDiscoveryParam r;
    BuildDiscoveryRecord(ack, ip("192.168.1.2"), ip("255.255.255.0"), "eth0", r);
    EXPECT_EQ(r.IP, ip("192.168.1.30"));
    EXPECT_EQ(r.Subnet, ip("255.255.255.0"));
    EXPECT_EQ(Bytes(r.MAC, r.MAC + 6), (Bytes{0x02, 0x56, 0x59, 0x4B, 0x10, 0x21}));
    EXPECT_EQ(std::string(r.Manufacturer), "VYK");
    // The length has to be given here: a full field has no NUL, so reading it as a C string would
    // run on into the device version.
    EXPECT_EQ(std::string(r.Model, 32), std::string(32, 'M'));
    EXPECT_EQ(r.DeviceVersion[0], '1') << "the next field follows the full model name";
    EXPECT_EQ(std::string(r.SN), "SN0001");
    EXPECT_EQ(std::string(r.UserDefinedName), "line-7");
    EXPECT_EQ(std::string(r.AdapterName), "eth0");
    EXPECT_EQ(r.AdapterIP, ip("192.168.1.2"));
    EXPECT_EQ(r.status, 0);
}

// The length is a parameter of its own, not taken from the payload, so that a case can claim more
// bytes than it carries.
Bytes eventBytes(uint8_t flags, uint16_t command, uint16_t length, uint16_t id, Bytes payload)
{
    Bytes b{GVCP_KEY, flags, 0, 0, 0, 0, 0, 0};
    GvcpPut16(b.data() + 2, command);
    GvcpPut16(b.data() + 4, length);
    GvcpPut16(b.data() + 6, id);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

TEST(EventMessage, StandardEventIsReadWithoutData)
{
    Bytes payload(16, 0);
    GvcpPut16(payload.data() + 2, 0x0003);      // event id
    GvcpPut16(payload.data() + 4, 1);           // stream channel
    GvcpPut16(payload.data() + 6, 0x1234);      // block id
    GvcpPut32(payload.data() + 8, 0x00000001);  // timestamp high
    GvcpPut32(payload.data() + 12, 0x00000002); // timestamp low
    // Flags 0x01 select the standard layout: a 16-bit block id at payload offset 6 and a 64-bit
    // timestamp at offset 8, put together from its high and low halves.
    const Bytes d = eventBytes(0x01, GVCP_EVENT_CMD, 16, 77, payload);
    GvcpEventMessage m;
    ASSERT_EQ(ParseGvcpEventMessage(d.data(), d.size(), m), GvcpEventParse::Ok);
    EXPECT_EQ(m.requestId, 77);
    EXPECT_EQ(m.event.EventId, 3);
    EXPECT_EQ(m.event.StreamChannel, 1);
    EXPECT_EQ(m.event.BlockId, 0x1234u);
    EXPECT_EQ(m.event.Timestamp, 0x0000000100000002ull);
    EXPECT_EQ(m.event.DataLength, 0);
    EXPECT_EQ(m.event.Data, nullptr);
}

TEST(EventMessage, ExtendedEventDataPointsAtItsData)
{
    // Payload length 40: a 24-byte extended event header and 16 bytes of data starting at offset 32.
    Bytes payload(40, 0);
    // With bit 0x10 set in the flags the same offset 8 holds a 64-bit block id instead of the
    // timestamp. The data length is what remains after the event header: 40 - 24 = 16.
    GvcpPut16(payload.data() + 2, 0x9001);
    GvcpPut32(payload.data() + 8, 0x00000001);
    GvcpPut32(payload.data() + 12, 0x00000002);
    for (int i = 0; i < 16; ++i)
        payload[24 + i] = static_cast<uint8_t>(i);
    const Bytes d = eventBytes(0x11, GVCP_EVENTDATA_CMD, 40, 3, payload);
    GvcpEventMessage m;
    ASSERT_EQ(ParseGvcpEventMessage(d.data(), d.size(), m), GvcpEventParse::Ok);
    EXPECT_EQ(m.event.EventId, 0x9001);
    EXPECT_EQ(m.event.BlockId, 0x0000000100000002ull);
    EXPECT_EQ(m.event.DataLength, 16);
    // The data is not copied: the pointer leads into the datagram, at 8 + 24 = 32, so it is valid
    // just as long as the receive buffer is kept and not reused.
    EXPECT_EQ(m.event.Data, d.data() + 32);
}

// A datagram that must not be taken for an event, with the reason the parser has to give.
struct BadEvent {
    const char* name;
    Bytes datagram;
    GvcpEventParse result;
};

class MalformedEvent : public ::testing::TestWithParam<BadEvent> {};

TEST_P(MalformedEvent, IsRefusedBeforeAnyFieldIsRead)
{
    GvcpEventMessage m;
    EXPECT_EQ(ParseGvcpEventMessage(GetParam().datagram.data(), GetParam().datagram.size(), m), GetParam().result);
}

// Short has 7 bytes, one less than a header. LengthBeyondDatagram claims 200 bytes of payload but
// carries 16; trusting the field would read past the buffer. ExtendedTooShort has the 16 bytes
// that suffice for a standard event, but its flags ask for the extended layout, which needs 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedEvent,
    ::testing::Values(
        BadEvent{"Short", Bytes{0x42, 0x01, 0x00, 0xC0, 0, 0, 0}, GvcpEventParse::TooShort},
        BadEvent{"WrongKey",
                 Bytes{0x43, 0x01, 0x00, 0xC0, 0, 16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 GvcpEventParse::NotGvcp},
        BadEvent{"OtherCommand", eventBytes(0x01, GVCP_READREG_CMD, 4, 1, Bytes(4)), GvcpEventParse::NotEvent},
        BadEvent{"HeaderOnly", eventBytes(0x01, GVCP_EVENT_CMD, 0, 1, {}), GvcpEventParse::Malformed},
        BadEvent{"LengthBeyondDatagram", eventBytes(0x01, GVCP_EVENTDATA_CMD, 200, 1, Bytes(16)),
                 GvcpEventParse::Malformed},
        BadEvent{"ExtendedTooShort", eventBytes(0x11, GVCP_EVENT_CMD, 16, 1, Bytes(16)), GvcpEventParse::Malformed}),
    [](const auto& info) { return info.param.name; });

} // namespace

// The message channel: EVENT and EVENTDATA in the standard and extended-id layouts, acknowledges and retries,
// raw (garbage) datagrams, and a closed channel.

#include "GvcpClient.h"

#include <qeltest/ChildProcess.h>

#include <gtest/gtest.h>

using namespace simtest;
using namespace vykreadersim;
using namespace std::chrono_literals;

namespace {

// Opens the message channel for each test: control is taken first, then the address and port of
// the host socket are written. The socket is a member and so exists before SetUp asks for its
// port.
class MessageChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReaderConfig c;
        c.ip = "127.0.0.2";
        reader = std::make_unique<VirtualReader>(c);
        ASSERT_TRUE(reader->start());
        ASSERT_EQ(control.writeReg(gev::reg::Ccp, 2), 0);
        ASSERT_EQ(control.writeReg(gev::reg::Mcda, ipOf("127.0.0.1")), 0);
        ASSERT_EQ(control.writeReg(gev::reg::Mcp, host.port()), 0);
        // If the read fails, the port stays 0 and setup goes on; the comparison with the sender's
        // port then fails instead.
        mcsp = control.readReg(gev::reg::Mcsp).value_or(0);
    }

    std::unique_ptr<VirtualReader> reader;
    GvcpClient control{"127.0.0.2"};
    UdpSocket host{"127.0.0.1"};
    uint32_t mcsp = 0;
};

TEST_F(MessageChannel, EventInTheStandardLayoutIsAcknowledged)
{
    ASSERT_EQ(control.writeReg(gev::reg::Mctt, 2000), 0); // no retry before the acknowledge below
    EventOptions o;
    o.blockId = 0x1234;
    o.streamChannel = 0;
    ASSERT_TRUE(reader->sendEvent(0x9001, o));
    uint16_t fromPort = 0;
    auto m = host.receive(1000ms, nullptr, &fromPort);
    ASSERT_TRUE(m);
    EXPECT_EQ(fromPort, mcsp); // sent from the message channel source port
    // An 8-byte command header and 16 bytes of event. The length field checked below counts the 16
    // alone.
    ASSERT_EQ(m->size(), 8u + 16u);
    EXPECT_EQ((*m)[0], 0x42);
    EXPECT_EQ((*m)[1] & 0x01, 0x01); // acknowledge required
    EXPECT_EQ((*m)[1] & 0x10, 0);    // standard ids
    EXPECT_EQ(rd16(m->data() + 2), gev::EventCmd);
    EXPECT_EQ(rd16(m->data() + 4), 16);
    EXPECT_EQ(rd16(m->data() + 10), 0x9001);
    EXPECT_EQ(rd16(m->data() + 12), 0);
    EXPECT_EQ(rd16(m->data() + 14), 0x1234);
    EXPECT_GT(rd64(m->data() + 16), 0u); // time stamp

    Bytes ack;
    be16(ack, 0);
    be16(ack, gev::EventAck);
    be16(ack, 0);
    // The acknowledge repeats the request id from bytes 6 and 7 of the event, which ties it to
    // that event.
    be16(ack, rd16(m->data() + 6));
    host.sendTo(ack, "127.0.0.2", static_cast<uint16_t>(mcsp));
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->stats().eventAcks == 1; }, 2000ms));
    // The wait is longer than the 2000 ms set above, so a retry would still be caught.
    EXPECT_FALSE(host.receive(2500ms)) << "an acknowledged event is not sent again";
}

TEST_F(MessageChannel, UnacknowledgedEventIsRetriedMcrcTimes)
{
    ASSERT_EQ(control.writeReg(gev::reg::Mctt, 100), 0);
    ASSERT_EQ(control.writeReg(gev::reg::Mcrc, 2), 0);
    ASSERT_TRUE(reader->sendEvent(3));
    std::vector<uint16_t> ids;
    // Waits five times the 100 ms retry interval, so the loop does not end between two retries.
    while (auto m = host.receive(500ms))
        ids.push_back(rd16(m->data() + 6));
    // One first sending and two retries. They share one request id, which marks them as repeats of
    // the same event.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[1], ids[2]);
}

TEST_F(MessageChannel, EventDataInTheExtendedLayout)
{
    EventOptions o;
    o.extendedIds = true;
    o.blockId = 0x0102030405060708ULL;
    o.streamChannel = 0;
    o.ackRequired = false;
    // 16 bytes with a zero in the middle, so data handled as a terminated string would be cut
    // short. The length field becomes 24 + 16 = 40.
    const Bytes data{'O', 'K', ':', '4', '2', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(reader->sendEventData(0x9002, data, o));
    auto m = host.receive(1000ms);
    ASSERT_TRUE(m);
    // The whole flag byte is compared: the extended-id bit is set and the acknowledge bit 0x01 is
    // clear.
    EXPECT_EQ((*m)[1], 0x10);
    EXPECT_EQ(rd16(m->data() + 2), gev::EventDataCmd);
    EXPECT_EQ(rd16(m->data() + 4), 24 + data.size()); // data length = payload length - 24
    EXPECT_EQ(rd16(m->data() + 10), 0x9002);
    EXPECT_EQ(rd64(m->data() + 16), 0x0102030405060708ULL);
    EXPECT_GT(rd64(m->data() + 24), 0u);
    EXPECT_EQ(Bytes(m->begin() + 32, m->end()), data);
    EXPECT_FALSE(host.receive(500ms)) << "no retry without an acknowledge request";
}

TEST_F(MessageChannel, RawDatagramGoesOutAsItIs)
{
    // Nine bytes, one more than a command header. They must arrive without anything put in front
    // or corrected.
    const Bytes garbage{0x43, 0x01, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x07, 0xFF};
    ASSERT_TRUE(reader->sendMessageRaw(garbage));
    auto m = host.receive(1000ms);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, garbage);
}

TEST_F(MessageChannel, ClosedChannelSendsNothing)
{
    // Port 0 closes the channel. The reader then reports failure to its caller as well as sending
    // nothing.
    ASSERT_EQ(control.writeReg(gev::reg::Mcp, 0), 0);
    EXPECT_FALSE(reader->sendEvent(2));
    EXPECT_FALSE(host.receive(300ms));
}

} // namespace

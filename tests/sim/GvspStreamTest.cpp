// The GVSP stream: leader, payload and trailer of 0x4001 frames with the reader's result chunks (and plain
// 0x0001 images), standard and extended block ids, PACKETRESEND, the loss knob, triggered acquisition and the
// test packet of the packet-size search. The images are checked with an independent code reader (zxing-cpp).

#include "GvcpClient.h"

#include <qeltest/ChildProcess.h>

#include <gtest/gtest.h>

#ifdef SIM_HAVE_ZXING
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#endif

#include <cmath>
#include <cstdlib>
#include <map>

using namespace simtest;
using namespace vykreadersim;
using namespace std::chrono_literals;

namespace {

// One stream datagram with its header taken apart. A resent packet is marked in flags under the
// extended header and in status under the standard one, so the tests look at both.
struct Packet {
    uint16_t status = 0;
    uint16_t flags = 0;
    bool extended = false;
    uint8_t format = 0;
    uint64_t block = 0;
    uint32_t id = 0;
    Bytes payload;
};

// Handles two header layouts: 8 bytes with a 16-bit block id and a 24-bit packet id, or 20 bytes
// with a 64-bit block id and a 32-bit packet id. The caller must pass at least 8 bytes, which
// packet() checks.
Packet parsePacket(const Bytes& b)
{
    Packet p;
    p.status = rd16(b.data());
    // The top bit of byte 4 selects the layout and the low four bits are the format: 0x83 gives
    // extended = true and format = 3.
    p.extended = b[4] & 0x80;
    p.format = b[4] & 0x0F;
    if (p.extended) {
        // The two bytes at offset 2 are flags here, but the block id in the standard header, so
        // flags stays 0 for standard packets.
        p.flags = rd16(b.data() + 2);
        p.block = rd64(b.data() + 8);
        p.id = rd32(b.data() + 16);
        p.payload.assign(b.begin() + 20, b.end());
    } else {
        p.block = rd16(b.data() + 2);
        // Three bytes, high byte first: 00 01 02 gives packet id 258. Byte 4 in front of them is
        // the format and is left out.
        p.id = (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | b[7];
        p.payload.assign(b.begin() + 8, b.end());
    }
    return p;
}

// The packets of one block as they were collected. Data packets are keyed by packet id, so they
// may arrive in any order, and a repeated one replaces its earlier copy instead of being counted
// twice.
struct Frame {
    uint64_t block = 0;
    bool extended = false;
    Bytes leader, trailer;
    std::map<uint32_t, Bytes> data;
    uint32_t trailerId = 0;
    // Joins the data packets in ascending id order. A missing packet leaves no gap in the result,
    // so offsets into it are right only when complete() holds.
    Bytes payload() const
    {
        Bytes out;
        for (const auto& [id, d] : data)
            out.insert(out.end(), d.begin(), d.end());
        return out;
    }
    // The leader is packet 0, data packets start at 1 and the trailer comes last, so a trailer
    // with id 5 means 4 data packets. The trailer is tested before its id is used, because
    // trailerId is 0 until then and 0 - 1 would wrap.
    bool complete() const { return !leader.empty() && !trailer.empty() && data.size() == trailerId - 1; }
};

// The host side of one stream channel.
class StreamHost {
public:
    // Takes control first and then tells the reader where to stream. EXPECT is used because the
    // fatal ASSERT macros return from the function and cannot be used in a constructor.
    explicit StreamHost(VirtualReader& reader) : m_reader(reader), m_control("127.0.0.2")
    {
        EXPECT_EQ(m_control.writeReg(gev::reg::Ccp, 2), 0);
        // This host sends no heartbeats: it keeps control however long a loaded machine makes a test take.
        EXPECT_EQ(m_control.writeReg(gev::reg::HeartbeatTimeout, 600000), 0);
        EXPECT_EQ(m_control.writeReg(gev::reg::Scda0, ipOf("127.0.0.1")), 0);
        // m_stream is a member and so is constructed before this body runs, which is why its port
        // is already known here.
        EXPECT_EQ(m_control.writeReg(gev::reg::Scp0, m_stream.port()), 0);
    }
    GvcpClient& control() { return m_control; }
    UdpSocket& socket() { return m_stream; }
    // Looks the register address up by feature name in the reader itself, so the tests hold no
    // addresses. A refused write fails the test with the feature's name but does not end it.
    void set(const char* feature, uint32_t value)
    {
        EXPECT_EQ(m_control.writeReg(m_reader.featureAddress(feature), value), 0) << feature;
    }
    void start() { set("AcquisitionStart", 1); }
    void stop() { set("AcquisitionStop", 1); }
    std::optional<Packet> packet(std::chrono::milliseconds timeout)
    {
        auto b = m_stream.receive(timeout);
        // A datagram too short for the standard header gives the same empty result as a timeout,
        // so a loop that drains until nothing comes also ends on it.
        if (!b || b->size() < 8)
            return std::nullopt;
        return parsePacket(*b);
    }
    // Collects the packets of the next block: returns it once it is complete, or, incomplete, when the next block
    // begins or the timeout passes.
    std::optional<Frame> frame(std::chrono::milliseconds timeout = 3000ms)
    {
        std::optional<Frame> f;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            // The short wait lets the loop look at the deadline again while the line is silent, so
            // the timeout can be overrun by about 100 ms at most.
            auto p = packet(100ms);
            if (!p)
                continue;
            if (!f) {
                f.emplace();
                f->block = p->block;
                f->extended = p->extended;
            } else if (p->block != f->block) {
                // The packet just read belongs to the next block and is not kept. A further call
                // would start that block without it.
                return f;
            }
            if (p->format == gev::Leader) {
                f->leader = p->payload;
            } else if (p->format == gev::Trailer) {
                f->trailer = p->payload;
                f->trailerId = p->id;
            } else {
                f->data[p->id] = p->payload;
            }
            if (f->complete())
                return f;
        }
        // On timeout this is empty if no packet came at all, and otherwise the partial frame, so
        // callers check both the optional and complete().
        return f;
    }
    // Builds the request in the layout that matches the block ids in use: 12 bytes for standard
    // ids, 20 for extended ones. The packets asked for, first to last inclusive, come back on the
    // stream socket and are read with packet().
    void resend(uint64_t block, uint32_t first, uint32_t last, bool extended)
    {
        Bytes p;
        be16(p, 0);
        if (extended) {
            // The 16-bit block field is left at zero here, and the 64-bit id follows the packet
            // range as two halves, high half first: block 0x100000000 is written as 1 and then 0.
            be16(p, 0);
            be32(p, first);
            be32(p, last);
            be32(p, static_cast<uint32_t>(block >> 32));
            be32(p, static_cast<uint32_t>(block));
        } else {
            be16(p, static_cast<uint16_t>(block));
            be32(p, first);
            be32(p, last);
        }
        // The flag 0x10 tells the reader which of the two layouts follows, so it must agree with
        // the branch taken above.
        m_control.send(GvcpClient::command(gev::PacketResendCmd, p, m_control.nextId(), extended ? 0x10 : 0x00));
    }

private:
    VirtualReader& m_reader;
    GvcpClient m_control;
    UdpSocket m_stream;
};

// A chunk found in a payload. The offset is where its data begins, and the length leaves out the 8
// bytes of id and length that follow the data.
struct Chunk {
    uint32_t id;
    size_t offset;
    uint32_t length;
};

// Walks the chunk trailers from the end of the payload, as a consumer does.
std::vector<Chunk> walkChunks(const Bytes& payload)
{
    std::vector<Chunk> chunks;
    size_t left = payload.size();
    // With one decoded code the payload is 153600 + 8 + 256 + 8 + 564 + 8 = 154444 bytes. Going
    // back from there, left becomes 153872 after the decode records, 153608 after the general
    // record and 0 after the image.
    while (left >= 8) {
        const uint32_t id = rd32(payload.data() + left - 8);
        const uint32_t length = rd32(payload.data() + left - 4);
        // The sum is made in 64 bits so that a length near the 32-bit limit cannot wrap and pass.
        // A length that does not fit ends the walk, leaves a remainder and so fails the check
        // below.
        if (length + 8ull > left)
            break;
        left -= length + 8;
        chunks.push_back({id, left, length});
    }
    EXPECT_EQ(left, 0u) << "chunk trailers do not add up to the payload";
    return chunks;
}

// Reads a field of a chunk record. It goes through memcpy because the fields need not be aligned
// for T, and it swaps no bytes, so it yields little-endian values on a little-endian machine.
template <class T> T le(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A small image of 480 * 320 = 153600 bytes. The tests repeat these two numbers as literals, so a
// change here must be made there too.
ReaderConfig smallReader()
{
    ReaderConfig c;
    c.ip = "127.0.0.2";
    c.width = 480;
    c.height = 320;
    c.frameRate = 50;
    c.linkMbps = 0;
    return c;
}

// Starts a reader and a controlling host for each test. The reader must be running before the host
// is built, because StreamHost's constructor already writes registers.
class GvspStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        reader = std::make_unique<VirtualReader>(smallReader());
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        host = std::make_unique<StreamHost>(*reader);
    }
    void TearDown() override
    {
        // If the reader failed to start, SetUp ended before making the host, yet TearDown still
        // runs.
        if (host)
            host->stop();
    }
    // Looks up the reader's own record of a block for comparison with what arrived. If there is
    // none, the test is marked as failed and goes on with an empty record.
    SentFrame sent(uint64_t block) const
    {
        for (const SentFrame& f : reader->recentFrames()) {
            if (f.blockId == block)
                return f;
        }
        ADD_FAILURE() << "block " << block << " is not in the reader's history";
        return {};
    }

    // The host refers to the reader, so it is declared after it and thereby destroyed first.
    std::unique_ptr<VirtualReader> reader;
    std::unique_ptr<StreamHost> host;
};

TEST_F(GvspStream, ReaderFrameCarriesImageGeneralRecordAndDecodeRecordsAsChunks)
{
    host->start();
    auto frame = host->frame();
    ASSERT_TRUE(frame && frame->complete());
    const SentFrame s = sent(frame->block);
    ASSERT_FALSE(s.results.empty());

    // Leader: payload type, time stamp, Mono8, size.
    ASSERT_GE(frame->leader.size(), 36u);
    EXPECT_EQ(rd16(frame->leader.data() + 2), gev::kPayloadImageExtendedChunk);
    EXPECT_EQ(rd64(frame->leader.data() + 4), s.timestamp);
    EXPECT_EQ(rd32(frame->leader.data() + 12), gev::kPixelMono8);
    EXPECT_EQ(rd32(frame->leader.data() + 16), 480u);
    EXPECT_EQ(rd32(frame->leader.data() + 20), 320u);

    // Trailer: payload type, size y, chunk data payload length.
    const Bytes payload = frame->payload();
    ASSERT_EQ(frame->trailer.size(), 16u);
    EXPECT_EQ(rd16(frame->trailer.data() + 2), gev::kPayloadImageExtendedChunk);
    EXPECT_EQ(rd32(frame->trailer.data() + 4), 320u);
    // The length covers everything between leader and trailer, so the image and the chunk bytes
    // behind it are counted together.
    EXPECT_EQ(rd32(frame->trailer.data() + 8), payload.size());
    // The reader's record of the frame holds the bytes that went out.
    ASSERT_TRUE(s.image);
    EXPECT_EQ(*s.image, Bytes(payload.begin(), payload.begin() + 480 * 320));
    EXPECT_EQ(s.chunkTail, Bytes(payload.begin() + 480 * 320, payload.end()));

    // Chunks, walked from the end: decode records, general record, image.
    const auto chunks = walkChunks(payload);
    // The walk runs backwards, so index 0 is the last chunk in the payload and index 2 the first.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].id, gev::kChunkDecodeInfo);
    EXPECT_EQ(chunks[1].id, gev::kChunkGeneralInfo);
    EXPECT_EQ(chunks[1].length, 256u);
    EXPECT_EQ(chunks[2].id, gev::kChunkImage);
    EXPECT_EQ(chunks[2].offset, 0u);
    EXPECT_EQ(chunks[2].length, 480u * 320u);

    const uint8_t* general = payload.data() + chunks[1].offset;
    EXPECT_EQ(le<uint64_t>(general), 1u);      // decodeCount
    EXPECT_EQ(le<uint32_t>(general + 40), 1u); // okCount
    EXPECT_EQ(le<uint32_t>(general + 44), 0u); // ngCount
    EXPECT_EQ(le<uint32_t>(general + 52), 1u); // imageNumber
    EXPECT_EQ(general[81], 1);                 // resultFlag
    EXPECT_GT(le<int64_t>(general + 8), 1600000000000LL);

    const uint8_t* decode = payload.data() + chunks[0].offset;
    const uint32_t n = le<uint32_t>(decode);
    ASSERT_EQ(n, s.results.size());
    // The chunk is a 4-byte count followed by records of 560 bytes: 2 codes make 4 + 1120 = 1124
    // bytes.
    EXPECT_EQ(chunks[0].length, 4 + n * 560);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* r = decode + 4 + i * 560;
        const DecodeResult& want = s.results[i];
        EXPECT_EQ(le<uint64_t>(r + 8), want.codeType);
        // Building the string from a char pointer stops at the first zero byte, so this also needs
        // the text to be terminated. The stored length is compared on its own below.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 64)), want.text);
        EXPECT_EQ(le<uint32_t>(r + 4), want.text.size());
        for (int k = 0; k < 4; ++k) {
            // The corners are x, y pairs of 4-byte floats from offset 16 on; for k = 3 they lie at
            // 40 and 44.
            EXPECT_FLOAT_EQ(le<float>(r + 16 + 8 * k), want.corners[k][0]);
            EXPECT_FLOAT_EQ(le<float>(r + 20 + 8 * k), want.corners[k][1]);
        }
        // P0 bottom right, P2 top left.
        EXPECT_GT(want.corners[0][0], want.corners[2][0]);
        // Rows are counted downwards, so the lower corner has the greater y. The crop further down
        // relies on this: P2 gives its start and P0 its end.
        EXPECT_GT(want.corners[0][1], want.corners[2][1]);
        EXPECT_EQ(le<float>(r + 288), 255.0f); // SEMI T10 absent
    }

#ifdef SIM_HAVE_ZXING
    // The codes are real: an independent reader finds each text inside the corners the record reports (cut out
    // with a small margin for the quiet zone, since the reader's detectors look for one symbol near the middle).
    for (const DecodeResult& want : s.results) {
        const int margin = 12;
        // The margin may reach over the edge of the image, so the box is clamped: a corner at x =
        // 5 would give -7 and starts at 0 instead. The far edges are rounded up first, so that a
        // partly covered pixel is kept.
        const int x0 = std::max(0, static_cast<int>(want.corners[2][0]) - margin);
        const int y0 = std::max(0, static_cast<int>(want.corners[2][1]) - margin);
        const int x1 = std::min(480, static_cast<int>(std::ceil(want.corners[0][0])) + margin);
        const int y1 = std::min(320, static_cast<int>(std::ceil(want.corners[0][1])) + margin);
        Bytes crop;
        // Copies columns x0 up to but not including x1 of each row. The rows then lie without
        // gaps, so the view below can take the crop's width as its row length.
        for (int y = y0; y < y1; ++y)
            crop.insert(crop.end(), payload.begin() + y * 480 + x0, payload.begin() + y * 480 + x1);
        ZXing::DecodeHints hints;
        hints.setTryHarder(true);
        const auto found =
            ZXing::ReadBarcode(ZXing::ImageView(crop.data(), x1 - x0, y1 - y0, ZXing::ImageFormat::Lum), hints);
        EXPECT_TRUE(found.isValid()) << want.text << " not readable inside its corners";
        EXPECT_EQ(found.text(), want.text);
    }
#endif
}

TEST_F(GvspStream, PlainImageWhenChunkModeIsOff)
{
    // Chunk mode is switched off before the start so that the first frame is already a plain
    // image.
    host->set("ChunkModeActive", 0);
    EXPECT_EQ(host->control().readReg(reader->featureAddress("PayloadSize")), 480u * 320u);
    host->start();
    auto frame = host->frame();
    ASSERT_TRUE(frame && frame->complete());
    EXPECT_EQ(rd16(frame->leader.data() + 2), gev::kPayloadImage);
    // Half the size of the trailer with chunks, which carries further fields behind the image
    // height.
    EXPECT_EQ(frame->trailer.size(), 8u);
    EXPECT_EQ(frame->payload().size(), 480u * 320u);
    EXPECT_TRUE(sent(frame->block).results.empty());
}

TEST_F(GvspStream, StandardIdsWrapPastZeroAndExtendedIdsCarry64Bits)
{
    // Writing 0 selects standard block ids, and 0x40000000, used further down, selects extended
    // ones. Both are written while no acquisition runs.
    host->control().writeReg(gev::reg::GvspConfiguration, 0);
    reader->setNextBlockId(0xFFFE);
    host->start();
    std::vector<uint64_t> blocks;
    for (int i = 0; i < 3; ++i) {
        auto f = host->frame();
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->extended);
        blocks.push_back(f->block);
    }
    host->stop();
    // After 0xFFFF comes 1: the id 0 is skipped when the 16 bits wrap.
    EXPECT_EQ(blocks, (std::vector<uint64_t>{0xFFFE, 0xFFFF, 1}));

    // Packets sent before the stop may still wait in the socket. Without draining them, frame()
    // below would begin with an old block in the standard layout.
    while (host->packet(100ms)) {
    }
    host->control().writeReg(gev::reg::GvspConfiguration, 0x40000000);
    // This is 2^32, the smallest id that does not fit in 32 bits; one cut to 32 bits would arrive
    // as 0.
    reader->setNextBlockId(0x100000000ULL);
    host->start();
    auto f = host->frame();
    ASSERT_TRUE(f && f->complete());
    EXPECT_TRUE(f->extended);
    EXPECT_EQ(f->block, 0x100000000ULL);
}

TEST_F(GvspStream, ResendOfRequestedPackets)
{
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended ids" : "standard ids");
        host->control().writeReg(gev::reg::GvspConfiguration, extended ? 0x40000000 : 0);
        host->start();
        auto frame = host->frame();
        host->stop();
        ASSERT_TRUE(frame && frame->complete());
        // With the acquisition stopped and the socket empty, whatever arrives from here on is an
        // answer to a resend request.
        while (host->packet(100ms)) {
        }
        host->resend(frame->block, 2, 4, extended);
        std::vector<uint32_t> ids;
        // Reads until the line has been silent for 300 ms rather than stopping after three
        // packets, so that surplus or repeated packets would show up in ids.
        while (auto p = host->packet(300ms)) {
            EXPECT_EQ(p->block, frame->block);
            EXPECT_EQ(p->extended, extended);
            if (extended)
                EXPECT_EQ(p->flags & gev::kResendFlagExtended, gev::kResendFlagExtended);
            else
                EXPECT_EQ(p->status, gev::PacketResend);
            // at() throws for an id that is not among the data packets received, so a stray leader
            // or trailer fails the test here.
            EXPECT_EQ(p->payload, frame->data.at(p->id));
            ids.push_back(p->id);
        }
        EXPECT_EQ(ids, (std::vector<uint32_t>{2, 3, 4}));

        // Leader and trailer can be asked for as well.
        host->resend(frame->block, 0, 0, extended);
        auto leader = host->packet(300ms);
        ASSERT_TRUE(leader);
        EXPECT_EQ(leader->format, gev::Leader);
        EXPECT_EQ(leader->payload, frame->leader);

        // A block the reader no longer holds is answered with "packet unavailable".
        host->resend(frame->block + 1000, 1, 1, extended);
        auto gone = host->packet(300ms);
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->status, gev::PacketUnavailable);
    }
    const auto requests = reader->resendRequests();
    // Three requests were made for each of the two layouts, so index 3 is the first one with
    // extended ids.
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].firstPacket, 2u);
    EXPECT_EQ(requests[0].lastPacket, 4u);
    EXPECT_FALSE(requests[0].extendedIds);
    EXPECT_TRUE(requests[3].extendedIds);
}

TEST_F(GvspStream, LostPacketsAreCompletedByResend)
{
    // Set before the start so that the first frame already has losses. The setting is not taken
    // back later, so the test also depends on the resent packets getting through.
    reader->setStreamFaults({200, 0, 0});
    host->start();
    auto frame = host->frame(1500ms);
    host->stop();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->complete());
    EXPECT_GT(reader->stats().packetsDropped, 0u);
    const SentFrame s = sent(frame->block);
    while (host->packet(100ms)) {
    }
    // Ask for everything missing, one request per packet.
    Frame f = *frame;
    // The range comes from the reader's record, since the trailer that would tell the packet count
    // may itself be lost. Id 0 is the leader and dataPackets + 1 the trailer.
    for (uint32_t id = 0; id <= s.dataPackets + 1; ++id) {
        const bool have = id == 0 ? !f.leader.empty() : id == s.dataPackets + 1 ? !f.trailer.empty() : f.data.count(id);
        if (!have)
            host->resend(f.block, id, id, f.extended);
    }
    // Set by hand because the loop below stores a resent trailer without its id, and complete()
    // needs that id to know how many data packets to expect.
    f.trailerId = s.dataPackets + 1;
    while (auto p = host->packet(300ms)) {
        if (p->block != f.block)
            continue;
        if (p->format == gev::Leader)
            f.leader = p->payload;
        else if (p->format == gev::Trailer)
            f.trailer = p->payload;
        else
            f.data[p->id] = p->payload;
    }
    EXPECT_TRUE(f.complete());
    EXPECT_EQ(f.payload().size(), s.payloadBytes);
}

TEST_F(GvspStream, TriggeredAndSingleFrameAcquisition)
{
    host->set("TriggerMode", 1); // On
    host->start();
    // At 50 frames a second a free-running reader would have sent about 15 frames in this time.
    EXPECT_FALSE(host->packet(300ms)) << "no frame without a trigger";
    host->set("TriggerSoftware", 1);
    auto first = host->frame();
    ASSERT_TRUE(first && first->complete());
    host->set("InputSoftwareTrigger", 1); // the reader's own trigger command
    auto second = host->frame();
    ASSERT_TRUE(second && second->complete());
    EXPECT_NE(first->block, second->block);
    // Silence after the second frame shows that a trigger gives one frame and does not set the
    // reader running.
    EXPECT_FALSE(host->packet(300ms));
    host->stop();

    host->set("TriggerMode", 0);
    host->set("AcquisitionMode", 1); // SingleFrame
    host->start();
    ASSERT_TRUE(host->frame());
    // No stop is sent here: the reader has to leave acquisition by itself. The state is polled
    // because it may change slightly after the last packet has arrived.
    EXPECT_TRUE(qeltest::waitUntil([&] { return !reader->acquiring(); }, 1000ms));
    EXPECT_FALSE(host->packet(300ms));
}

TEST_F(GvspStream, TestPacketHonoursSizeAndDoNotFragment)
{
    // Checks the fill of the test packet behind its 8-byte header. Each byte is the low byte of a
    // 16-bit shift register that starts at 0xFFFF, moves right by one and is XORed with 0x8016
    // when a 1 drops out. The register runs 0xFFFF, 0xFFE9, 0xFFE2, so the bytes begin FF E9 E2.
    const auto lfsrOk = [](const Bytes& b) {
        uint16_t r = 0xFFFF;
        for (size_t i = 8; i < b.size(); ++i) {
            if (b[i] != static_cast<uint8_t>(r))
                return false;
            const bool out = r & 1;
            r >>= 1;
            if (out)
                r ^= 0x8016;
        }
        return true;
    };
    // The top bit fires one test packet and the low part is the packet size in bytes.
    ASSERT_EQ(host->control().writeReg(gev::reg::Scps0, 0x80000000u | 1000), 0);
    auto t = host->socket().receive(1000ms);
    ASSERT_TRUE(t);
    // The register's size includes the IP header of 20 bytes and the UDP header of 8, so the
    // socket delivers 972 bytes.
    EXPECT_EQ(t->size(), 1000u - 28u);
    EXPECT_TRUE(lfsrOk(*t));
    EXPECT_EQ(host->control().readReg(gev::reg::Scps0), 1000u); // the fire bit does not stick

    // A path of 1500 bytes: a do-not-fragment packet above it never arrives, one below does.
    ASSERT_EQ(std::system("ip link set lo mtu 1500"), 0);
    // 0xC0000000 is the fire bit together with the do-not-fragment bit 0x40000000.
    EXPECT_EQ(host->control().writeReg(gev::reg::Scps0, 0xC0000000u | 2000), 0);
    EXPECT_FALSE(host->socket().receive(300ms));
    EXPECT_EQ(host->control().writeReg(gev::reg::Scps0, 0xC0000000u | 1400), 0);
    auto small = host->socket().receive(1000ms);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), 1400u - 28u);
    ASSERT_EQ(std::system("ip link set lo mtu 65536"), 0);

    // Sizes the reader cannot send are refused or cut to what it can.
    EXPECT_EQ(host->control().writeReg(gev::reg::Scps0, 500), gev::InvalidParameter);
    EXPECT_EQ(host->control().writeReg(gev::reg::Scps0, 20000), 0);
    // The write of 20000 was acknowledged as a success, so a host learns the size really in use by
    // reading the register back.
    EXPECT_EQ(host->control().readReg(gev::reg::Scps0), 9000u);
}

} // namespace

// Frame assembly as a function of the packet sequence: each case replays GVSP packets into a stream record and
// compares the frames it delivers (and, where it matters, the resend requests it makes) with what the camera
// sent. No sockets.
#include "GvspTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace gvsptest;

namespace {

constexpr uint32_t W = 100;
constexpr uint32_t H = 40;
constexpr uint32_t kPayload = W * H;
constexpr uint32_t N = 4; // data packets of 1000 bytes
constexpr uint64_t kBig = 0x100000005ull;

struct Seq {
    std::vector<Packet> packets;
    Seq& operator+=(const Packet& p)
    {
        packets.push_back(p);
        return *this;
    }
    Seq& operator+=(const std::vector<Packet>& ps)
    {
        packets.insert(packets.end(), ps.begin(), ps.end());
        return *this;
    }
};

std::vector<Packet> frame(const GvspBuilder& b, uint64_t block)
{
    return wholeFrame(b, block, W, H);
}
Packet L(const GvspBuilder& b, uint64_t block, uint16_t type = GVSP_PAYLOAD_IMAGE, bool resent = false)
{
    return b.leader(block, type, W, H, kMono8, 0, resent);
}
Packet D(const GvspBuilder& b, uint64_t block, uint32_t id, bool resent = false)
{
    return b.data(block, id, kPayload, resent);
}
Packet T(const GvspBuilder& b, uint64_t block, uint16_t type = GVSP_PAYLOAD_IMAGE, uint32_t sizeY = H)
{
    return b.trailer(block, N + 1, type, sizeY);
}

struct Expected {
    uint64_t block;
    uint16_t status;
    uint32_t missing;
    bool checkData;
};

using PacketsFn = std::vector<Packet> (*)(const GvspBuilder&);
using CheckFn = void (*)(const std::vector<DeliveredFrame>&, const AssemblyHarness&);

struct SequenceCase {
    const char* name;
    bool extended;
    PacketsFn packets;
    std::vector<Expected> frames;
    uint32_t lostFrames;
    std::vector<RecordedRequest> requests; // each must have been made
    CheckFn check;
    uint16_t slots;
    int64_t quietMs = 0; // after the packets, the periodic check runs this much later
};

const SequenceCase kCases[] = {
    {"InOrder",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += frame(b, 1);
         s += frame(b, 2);
         return s.packets;
     },
     {{1, 0, 0, true}, {2, 0, 0, true}},
     0,
     {},
     [](const std::vector<DeliveredFrame>& f, const AssemblyHarness& h) {
         EXPECT_EQ(f[0].info.SizeX, W);
         EXPECT_EQ(f[0].info.SizeY, H);
         EXPECT_EQ(f[0].info.PixelFormat, kMono8);
         EXPECT_EQ(f[0].info.Timestamp, 0x1122334455667788ull + 1);
         EXPECT_EQ(f[0].info.ResendRequested, 0u);
         EXPECT_TRUE(h.sink.requests.empty());
     },
     8},
    {"Reordered",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += D(b, 1, 1);
         s += L(b, 1);
         s += D(b, 1, 3);
         s += D(b, 1, 2);
         s += T(b, 1);
         s += D(b, 1, 4);
         return s.packets;
     },
     {{1, 0, 0, true}},
     0,
     {},
     nullptr,
     8},
    {"Duplicated",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += D(b, 1, 2);
         s += D(b, 1, 2);
         s += D(b, 1, 3);
         s += D(b, 1, 4);
         s += D(b, 1, 4);
         s += T(b, 1);
         s += T(b, 1);
         return s.packets;
     },
     {{1, 0, 0, true}},
     0,
     {},
     nullptr,
     8},
    {"DuplicatesDoNotHideALoss",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += D(b, 1, 2);
         s += D(b, 1, 2);
         s += D(b, 1, 4);
         s += D(b, 1, 4);
         s += T(b, 1);
         s += frame(b, 2);
         s += frame(b, 3); // frame 1 waits for its resend (the others behind it) until the give-up time
         return s.packets;
     },
     {{1, 2, 1, false}, {2, 0, 0, true}, {3, 0, 0, true}},
     0,
     {},
     nullptr,
     8,
     GVSP_RESEND_GIVE_UP_MS},
    {"LostThenResent",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += D(b, 1, 2);
         s += D(b, 1, 4);
         s += T(b, 1);
         s += D(b, 1, 3, true);
         return s.packets;
     },
     {{1, 0, 0, true}},
     0,
     {{1, 3, 3, false}},
     [](const std::vector<DeliveredFrame>& f, const AssemblyHarness&) {
         EXPECT_EQ(f[0].info.ResentReceived, 1u);
         EXPECT_GE(f[0].info.ResendRequested, 1u);
     },
     8},
    {"LostNeverResent",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += D(b, 1, 3);
         s += D(b, 1, 4);
         s += T(b, 1);
         s += frame(b, 2);
         s += frame(b, 3); // frame 1 waits for its resend (the others behind it) until the give-up time
         return s.packets;
     },
     {{1, 2, 1, false}, {2, 0, 0, true}, {3, 0, 0, true}},
     0,
     {{1, 2, 2, false}},
     [](const std::vector<DeliveredFrame>&, const AssemblyHarness& h) { EXPECT_EQ(h.grab.LostPackets, 1u); },
     8,
     GVSP_RESEND_GIVE_UP_MS},
    {"LeaderLost",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         for (uint32_t id = 1; id <= N; ++id)
             s += D(b, 1, id);
         s += T(b, 1);
         s += frame(b, 2);
         s += frame(b, 3);
         return s.packets;
     },
     // All data arrived, but without the leader nothing says what they are: once the leader asked for did not come
     // in the give-up time the block is lost, and the frames after it leave.
     {{2, 0, 0, true}, {3, 0, 0, true}},
     1,
     {{1, 0, 0, false}},
     nullptr,
     8,
     GVSP_RESEND_GIVE_UP_MS},
    {"LeaderResentAfterTheTrailer",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         for (uint32_t id = 1; id <= N; ++id)
             s += D(b, 1, id);
         s += T(b, 1);
         s += L(b, 1, GVSP_PAYLOAD_IMAGE, true);
         return s.packets;
     },
     {{1, 0, 0, true}},
     0,
     {{1, 0, 0, false}},
     nullptr,
     8},
    {"LeaderLostThenResent",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += D(b, 1, 1);
         s += D(b, 1, 2);
         s += L(b, 1, GVSP_PAYLOAD_IMAGE, true);
         s += D(b, 1, 3);
         s += D(b, 1, 4);
         s += T(b, 1);
         return s.packets;
     },
     {{1, 0, 0, true}},
     0,
     {{1, 0, 0, false}},
     nullptr,
     8},
    {"TrailerLost",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         for (uint32_t id = 1; id <= N; ++id)
             s += D(b, 1, id);
         s += frame(b, 2);
         s += b.trailer(1, N + 1, GVSP_PAYLOAD_IMAGE_CHUNK, H, kPayload, 9); // asked for at the next leader
         return s.packets;
     },
     // Frame 2 waits behind frame 1 until the trailer asked for comes, then both leave in order.
     {{1, 0, 0, true}, {2, 0, 0, true}},
     0,
     {{1, N + 1, N + 1, false}},
     [](const std::vector<DeliveredFrame>& f, const AssemblyHarness&) { EXPECT_EQ(f[0].info.ChunkLayoutId, 9u); },
     8},
    {"TrailerNeverComes",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         for (uint32_t id = 1; id <= N; ++id)
             s += D(b, 1, id);
         s += frame(b, 2);
         s += frame(b, 3);
         return s.packets;
     },
     // The data are all there: given up after the give-up time, the frame still counts as complete.
     {{1, 0, 0, true}, {2, 0, 0, true}, {3, 0, 0, true}},
     0,
     {{1, N + 1, N + 1, false}},
     nullptr,
     8,
     GVSP_RESEND_GIVE_UP_MS},
    {"TrailerWithoutLineCount",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         for (uint32_t id = 1; id <= N; ++id)
             s += D(b, 1, id);
         s += T(b, 1, GVSP_PAYLOAD_IMAGE, 0); // a device that leaves the line count at 0
         return s.packets;
     },
     {{1, 0, 0, true}},
     0,
     {},
     [](const std::vector<DeliveredFrame>& f, const AssemblyHarness&) { EXPECT_EQ(f[0].trailerSizeY, H); },
     8},
    {"ShortBlock",
     false,
     [](const GvspBuilder& b) {
         // Ten lines only: one data packet, the trailer has packet id N + 1 - 3.
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += b.trailer(1, N + 1 - 3, GVSP_PAYLOAD_IMAGE, 10);
         return s.packets;
     },
     {{1, 0, 0, false}},
     0,
     {},
     [](const std::vector<DeliveredFrame>& f, const AssemblyHarness&) { EXPECT_EQ(f[0].trailerSizeY, 10u); },
     8},
    {"BlockIdWrap",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += frame(b, 0xFFFE);
         s += frame(b, 0xFFFF);
         s += frame(b, 1);
         return s.packets;
     },
     {{0xFFFE, 0, 0, true}, {0xFFFF, 0, 0, true}, {1, 0, 0, true}},
     0,
     {},
     [](const std::vector<DeliveredFrame>&, const AssemblyHarness& h) { EXPECT_EQ(h.grab.ExpectedNextBlockId, 2u); },
     8},
    {"BlockIdWrapWithLostBlock",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += frame(b, 0xFFFE);
         s += frame(b, 1); // 0xFFFF never came; 0 is never sent
         return s.packets;
     },
     {{0xFFFE, 0, 0, true}, {1, 0, 0, true}},
     1,
     {},
     [](const std::vector<DeliveredFrame>&, const AssemblyHarness& h) {
         EXPECT_EQ(h.grab.LostPackets, N);
         EXPECT_EQ(h.grab.FramesCounted, 3u);
     },
     8},
    {"LeaderWithBlockZeroIgnored", false, [](const GvspBuilder& b) { return frame(b, 0); }, {}, 0, {}, nullptr, 8},
    {"ExtendedIds",
     true,
     [](const GvspBuilder& b) {
         Seq s;
         s += frame(b, kBig);
         s += frame(b, kBig + 1);
         s += frame(b, kBig + 3);
         return s.packets;
     },
     {{kBig, 0, 0, true}, {kBig + 1, 0, 0, true}, {kBig + 3, 0, 0, true}},
     1,
     {},
     nullptr,
     8},
    {"ExtendedIdsLostThenResent",
     true,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, kBig);
         s += D(b, kBig, 1);
         s += D(b, kBig, 3);
         s += D(b, kBig, 4);
         s += T(b, kBig);
         s += D(b, kBig, 2, true);
         return s.packets;
     },
     {{kBig, 0, 0, true}},
     0,
     {{kBig, 2, 2, true}},
     nullptr,
     8},
    // The block id form is the one the host set, whatever comes first: a few data packets with 8-byte headers
    // before the camera's first packet of a 64-bit stream are dropped and counted, and the camera's frames arrive.
    {"OtherIdFormFirst",
     true,
     [](const GvspBuilder& b) {
         Seq s;
         const GvspBuilder standard(false);
         for (uint32_t id = 1; id <= 5; ++id)
             s += standard.data(id, 1, 16);
         s += frame(b, kBig);
         s += standard.leader(2, GVSP_PAYLOAD_IMAGE, W, H);
         s += frame(b, kBig + 1);
         return s.packets;
     },
     {{kBig, 0, 0, true}, {kBig + 1, 0, 0, true}},
     0,
     {},
     [](const std::vector<DeliveredFrame>&, const AssemblyHarness& h) { EXPECT_EQ(h.grab.OtherIdFormDropped, 6u); },
     8},
    {"ExtendedFirstInAStandardStream",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += GvspBuilder(true).leader(9, GVSP_PAYLOAD_IMAGE, W, H);
         s += frame(b, 1);
         return s.packets;
     },
     {{1, 0, 0, true}},
     0,
     {},
     [](const std::vector<DeliveredFrame>&, const AssemblyHarness& h) { EXPECT_EQ(h.grab.OtherIdFormDropped, 1u); },
     8},
    // Blocks that no leader described, or whose leader announced no pixels, are lost, never delivered: a stray data
    // packet or a whole block but its leader for a coming block id, a leader of an empty image. None of them moves
    // the block sequence: the camera's next frame counts no lost block.
    {"StrayDataForAComingBlock",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += frame(b, 1);
         s += D(b, 40, 1);
         s += frame(b, 2);
         return s.packets;
     },
     {{1, 0, 0, true}, {2, 0, 0, true}},
     1,
     {},
     [](const std::vector<DeliveredFrame>&, const AssemblyHarness& h) { EXPECT_EQ(h.grab.FramesCounted, 2u); },
     8,
     GVSP_RESEND_GIVE_UP_MS},
    {"StrayBlockWithoutLeader",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += frame(b, 1);
         for (uint32_t id = 1; id <= N; ++id)
             s += D(b, 40, id);
         s += T(b, 40);
         s += frame(b, 2);
         return s.packets;
     },
     {{1, 0, 0, true}, {2, 0, 0, true}},
     1,
     {},
     nullptr,
     8,
     GVSP_RESEND_GIVE_UP_MS},
    {"EmptyImageLeader",
     true,
     [](const GvspBuilder& b) {
         Seq s;
         s += frame(b, kBig);
         s += b.leader(kBig + 30, GVSP_PAYLOAD_IMAGE, 0, 0);
         s += frame(b, kBig + 1);
         return s.packets;
     },
     {{kBig, 0, 0, true}, {kBig + 1, 0, 0, true}},
     1,
     {},
     nullptr,
     8,
     GVSP_RESEND_GIVE_UP_MS},
    // Leaders of empty images for coming block ids, from anyone who sends from the camera's address, while the
    // camera's frame is under way: more of them than the ring has slots. The frame under way, and the camera's
    // frames with those ids when they come, arrive whole; each stray leader is one lost frame, and nobody is asked
    // to send anything again.
    {"EmptyLeadersForComingBlocksMidFrame",
     true,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, kBig);
         s += D(b, kBig, 1);
         s += D(b, kBig, 2);
         for (uint64_t block = kBig + 3; block <= kBig + 40; ++block)
             s += b.leader(block, GVSP_PAYLOAD_IMAGE, 0, 0);
         s += D(b, kBig, 3);
         s += D(b, kBig, 4);
         s += T(b, kBig);
         for (uint64_t block = kBig + 1; block <= kBig + 4; ++block)
             s += frame(b, block);
         return s.packets;
     },
     {{kBig, 0, 0, true}, {kBig + 1, 0, 0, true}, {kBig + 2, 0, 0, true}, {kBig + 3, 0, 0, true},
      {kBig + 4, 0, 0, true}},
     38,
     {},
     [](const std::vector<DeliveredFrame>&, const AssemblyHarness& h) {
         EXPECT_TRUE(h.sink.requests.empty()) << h.sink.requests.size() << " resend requests";
         EXPECT_EQ(h.grab.FramesCounted, 5u);
     },
     8,
     GVSP_RESEND_GIVE_UP_MS},
    // A stray data packet for a coming block id while the camera's frame is under way, and the camera's answer to
    // the request for that block's leader: it has no such block. The stray block is lost alone; the frame under way
    // still waits for its packets and arrives whole.
    {"StrayDataMidFrameAndTheCamerasAnswer",
     true,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, kBig);
         s += D(b, kBig, 1);
         s += D(b, kBig, 2);
         s += D(b, kBig + 3, 1);
         s += b.errorPacket(kBig + 3, 0, 0x800C);
         s += D(b, kBig, 3);
         s += D(b, kBig, 4);
         s += T(b, kBig);
         for (uint64_t block = kBig + 1; block <= kBig + 4; ++block)
             s += frame(b, block);
         return s.packets;
     },
     {{kBig, 0, 0, true}, {kBig + 1, 0, 0, true}, {kBig + 2, 0, 0, true}, {kBig + 3, 0, 0, true},
      {kBig + 4, 0, 0, true}},
     1,
     {},
     nullptr,
     8,
     GVSP_RESEND_GIVE_UP_MS},
    // For each coming block id a stray data packet, then a stray leader of an empty image for it, while the camera's
    // frame is under way. The empty leader stands for no block: the frame under way, and the camera's frames with
    // those ids when they come, arrive whole, their leaders taken; each stray leader for a block that has no open
    // frame is one lost frame.
    {"DataThenEmptyLeaderForEachComingBlockMidFrame",
     true,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, kBig);
         s += D(b, kBig, 1);
         s += D(b, kBig, 2);
         for (uint64_t block = kBig + 3; block <= kBig + 40; ++block) {
             s += D(b, block, 1);
             s += b.leader(block, GVSP_PAYLOAD_IMAGE, 0, 0);
         }
         s += D(b, kBig, 3);
         s += D(b, kBig, 4);
         s += T(b, kBig);
         for (uint64_t block = kBig + 1; block <= kBig + 4; ++block)
             s += frame(b, block);
         return s.packets;
     },
     {{kBig, 0, 0, true}, {kBig + 1, 0, 0, true}, {kBig + 2, 0, 0, true}, {kBig + 3, 0, 0, true},
      {kBig + 4, 0, 0, true}},
     37,
     {{kBig + 3, 0, 0, true}},
     [](const std::vector<DeliveredFrame>& f, const AssemblyHarness&) {
         for (const DeliveredFrame& frame : f) {
             EXPECT_EQ(frame.info.SizeX, W);
             EXPECT_EQ(frame.info.SizeY, H);
         }
     },
     8,
     GVSP_RESEND_GIVE_UP_MS},
    // A stray short data packet (16 bytes, the camera's first ones) for the coming block while the camera's frame is
    // under way, and no answer to the request it leads to: it does not cut the camera's block to one packet, nor
    // take the first packet's place. Both frames arrive whole.
    {"ShortStrayDataForTheComingBlock",
     true,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, kBig);
         s += D(b, kBig, 1);
         Packet stray = D(b, kBig + 1, 1);
         stray.resize(GVSP_HEADER_EXTENDED + 16);
         s += stray;
         s += D(b, kBig, 2);
         s += D(b, kBig, 3);
         s += D(b, kBig, 4);
         s += T(b, kBig);
         s += frame(b, kBig + 1);
         return s.packets;
     },
     {{kBig, 0, 0, true}, {kBig + 1, 0, 0, true}},
     0,
     {},
     nullptr,
     8},
    // The camera's own block whose leader was lost (and never came again) is one lost frame of the sequence, counted
    // once.
    {"LeaderLostInSequence",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += frame(b, 1);
         for (uint32_t id = 1; id <= N; ++id)
             s += D(b, 2, id);
         s += T(b, 2);
         s += frame(b, 3);
         return s.packets;
     },
     {{1, 0, 0, true}, {3, 0, 0, true}},
     1,
     {{2, 0, 0, false}},
     [](const std::vector<DeliveredFrame>&, const AssemblyHarness& h) {
         EXPECT_EQ(h.grab.FramesCounted, 3u);
         EXPECT_EQ(h.grab.LostPackets, N);
     },
     8,
     GVSP_RESEND_GIVE_UP_MS},
    {"ImageWithResultChunks",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 7, GVSP_PAYLOAD_IMAGE_CHUNK);
         for (uint32_t id = 1; id <= N; ++id)
             s += D(b, 7, id);
         s += b.trailer(7, N + 1, GVSP_PAYLOAD_IMAGE_CHUNK, H, kPayload, 0x55);
         return s.packets;
     },
     {{7, 0, 0, true}},
     0,
     {},
     [](const std::vector<DeliveredFrame>& f, const AssemblyHarness&) {
         EXPECT_EQ(f[0].info.PayloadType, GVSP_PAYLOAD_IMAGE_CHUNK);
         EXPECT_EQ(f[0].info.ChunkDataPayloadLength, kPayload);
         EXPECT_EQ(f[0].info.ChunkLayoutId, 0x55u);
     },
     8},
    {"ChunkData",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += b.plainLeader(3, GVSP_PAYLOAD_CHUNK);
         for (uint32_t id = 1; id <= N; ++id)
             s += D(b, 3, id);
         s += b.trailer(3, N + 1, GVSP_PAYLOAD_CHUNK, 3500);
         return s.packets;
     },
     {{3, 0, 0, true}},
     0,
     {},
     [](const std::vector<DeliveredFrame>& f, const AssemblyHarness&) {
         EXPECT_EQ(f[0].info.SizeX, 0xFFFFFFFFu);
         EXPECT_EQ(f[0].info.SizeY, 3500u);
         EXPECT_EQ(f[0].info.ChunkDataPayloadLength, 3500u);
     },
     8},
    {"ChunkDataWithLostPacket",
     false,
     [](const GvspBuilder& b) {
         // A payload that is not an image still counts its missing packets.
         Seq s;
         s += b.plainLeader(3, GVSP_PAYLOAD_CHUNK);
         s += D(b, 3, 1);
         s += D(b, 3, 2);
         s += D(b, 3, 4);
         s += b.trailer(3, N + 1, GVSP_PAYLOAD_CHUNK, kPayload);
         s += frame(b, 4);
         s += frame(b, 5);
         return s.packets;
     },
     {{3, 2, 1, false}, {4, 0, 0, true}, {5, 0, 0, true}},
     0,
     {},
     nullptr,
     8,
     GVSP_RESEND_GIVE_UP_MS},
    {"PacketUnavailableClosesBlock",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += D(b, 1, 2);
         s += b.errorPacket(1, 3, 0x800C);
         return s.packets;
     },
     {{1, 2, 2, false}},
     0,
     {},
     nullptr,
     8},
    {"ErrorStatusOtherwiseIgnored",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += b.errorPacket(1, 2, 0x800D);
         s += b.errorPacket(1, 2, 0x8001);
         for (uint32_t id = 2; id <= N; ++id)
             s += D(b, 1, id);
         s += T(b, 1);
         return s.packets;
     },
     {{1, 0, 0, true}},
     0,
     {},
     nullptr,
     8},
    {"NextBlockBeganWithoutLeader",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += D(b, 1, 2);
         s += D(b, 2, 3); // block 2's leader and first packets lost, and the rest of block 1
         return s.packets;
     },
     {},
     0,
     {{1, 3, N, false}, {1, N + 1, N + 1, false}, {2, 0, 0, false}, {2, 1, 2, false}},
     nullptr,
     8},
    {"ResentAfterLaterFrames",
     false,
     [](const GvspBuilder& b) {
         // The resent packet of frame 1 comes only after three more frames: it still completes frame 1, and the
         // frames behind it leave after it, in block order.
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += D(b, 1, 3);
         s += D(b, 1, 4);
         s += T(b, 1);
         s += frame(b, 2);
         s += frame(b, 3);
         s += frame(b, 4);
         s += D(b, 1, 2, true);
         return s.packets;
     },
     {{1, 0, 0, true}, {2, 0, 0, true}, {3, 0, 0, true}, {4, 0, 0, true}},
     0,
     {{1, 2, 2, false}},
     [](const std::vector<DeliveredFrame>& f, const AssemblyHarness&) { EXPECT_EQ(f[0].info.ResentReceived, 1u); },
     8},
    {"LeaderAndTrailerResentAfterLaterFrames",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         for (uint32_t id = 1; id <= N; ++id)
             s += D(b, 1, id);
         s += frame(b, 2);
         s += frame(b, 3);
         s += b.trailer(1, N + 1, GVSP_PAYLOAD_IMAGE, H);
         s += L(b, 1, GVSP_PAYLOAD_IMAGE, true);
         return s.packets;
     },
     {{1, 0, 0, true}, {2, 0, 0, true}, {3, 0, 0, true}},
     0,
     {{1, 0, 0, false}, {1, N + 1, N + 1, false}},
     nullptr,
     8},
    {"RingFullGivesUpTheOldestWaitingFrame",
     false,
     [](const GvspBuilder& b) {
         // Three slots: frame 1 waits for a packet, frame 2 waits behind it, and frame 3 takes the last slot. Frame
         // 1 gives way, so that the consumer can give slots back for the blocks after it.
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += D(b, 1, 3);
         s += D(b, 1, 4);
         s += T(b, 1);
         s += frame(b, 2);
         s += frame(b, 3);
         return s.packets;
     },
     {{1, 2, 1, false}, {2, 0, 0, true}, {3, 0, 0, true}},
     0,
     {{1, 2, 2, false}},
     nullptr,
     3},
    {"PacketUnavailableGivesUpOlderWaitingFrames",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += L(b, 1);
         s += D(b, 1, 1);
         s += D(b, 1, 3);
         s += D(b, 1, 4);
         s += T(b, 1);
         s += L(b, 2);
         s += D(b, 2, 1);
         s += D(b, 2, 4);
         s += T(b, 2);
         s += frame(b, 3);
         s += b.errorPacket(2, 2, 0x800C); // the device no longer has block 2, nor anything older
         return s.packets;
     },
     {{1, 2, 1, false}, {2, 2, 2, false}, {3, 0, 0, true}},
     0,
     {},
     nullptr,
     8},
    {"NoFreeSlot",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         s += frame(b, 1);
         s += frame(b, 2);
         s += frame(b, 3); // the consumer took nothing: no slot for it
         return s.packets;
     },
     {{1, 0, 0, true}, {2, 0, 0, true}},
     0,
     {},
     [](const std::vector<DeliveredFrame>&, const AssemblyHarness& h) { EXPECT_EQ(h.grab.NoSlotBlockId, 3u); },
     2},
    {"MalformedPacketsDropped",
     false,
     [](const GvspBuilder& b) {
         Seq s;
         Packet shortLeader = L(b, 1);
         shortLeader.resize(GVSP_HEADER_STANDARD + 20);
         s += shortLeader;
         s += L(b, 1);
         s += b.offsetData(GVSP_FORMAT_MULTIPART, 1, 2, kPayload - 10, std::vector<uint8_t>(100, 0xEE));
         s += b.offsetData(GVSP_FORMAT_GENDC, 1, 2, 0, std::vector<uint8_t>(16, 0xEE), 0xFFFFFFF0u);
         Packet beyond = D(b, 1, 1);
         beyond[7] = N + 2; // packet id past the trailer
         s += beyond;
         Packet tooLong = D(b, 1, N);
         tooLong.resize(tooLong.size() + 3000, 0xEE); // more data than a packet carries
         s += tooLong;
         Packet extended = GvspBuilder(true).data(1, 2, kPayload);
         std::fill(extended.begin() + 20, extended.end(), 0xEE);
         s += extended; // the stream's id mode is standard
         for (uint32_t id = 1; id < N; ++id)
             s += D(b, 1, id);
         s += T(b, 1);
         return s.packets;
     },
     {{1, 0, 0, true}},
     0,
     {},
     nullptr,
     8},
    {"OffsetPayloadFormats",
     false,
     [](const GvspBuilder& b) {
         // Formats 7 and 8 place their data by offset, whatever their order.
         Seq s;
         s += L(b, 1);
         for (uint32_t id = N; id >= 1; --id) {
             std::vector<uint8_t> bytes;
             for (uint32_t o = (id - 1) * 1000; o < id * 1000; ++o)
                 bytes.push_back(patternByte(1, o));
             s += b.offsetData(id % 2 ? GVSP_FORMAT_MULTIPART : GVSP_FORMAT_GENDC, 1, id, (id - 1) * 1000ull, bytes);
         }
         s += T(b, 1);
         return s.packets;
     },
     {{1, 0, 0, true}},
     0,
     {},
     nullptr,
     8},
};

class GvspAssemblyTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(GvspAssemblyTest, DeliversTheFramesTheCameraSent)
{
    const SequenceCase& c = GetParam();
    AssemblyHarness h(kPayload, 1000, c.slots, 0, 0, 0, c.extended);
    const GvspBuilder builder(c.extended, 1000);
    h.feed(c.packets(builder));
    if (c.quietMs > 0)
        GvspPeriodicCheck(h.grab, 1000 + c.quietMs);
    const std::vector<DeliveredFrame> frames = h.take();

    ASSERT_EQ(frames.size(), c.frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Expected& e = c.frames[i];
        EXPECT_EQ(frames[i].info.BlockId, e.block);
        EXPECT_EQ(frames[i].status, e.status);
        EXPECT_EQ(frames[i].info.MissingPackets, e.missing);
        if (e.checkData) {
            size_t wrong = 0;
            for (size_t o = 0; o < kPayload; ++o)
                wrong += frames[i].data[o] != patternByte(e.block, o);
            EXPECT_EQ(wrong, 0u) << "bytes that differ from what the camera sent";
        }
    }
    EXPECT_EQ(h.grab.LostFrames, c.lostFrames);
    for (const RecordedRequest& r : c.requests) {
        EXPECT_NE(std::find(h.sink.requests.begin(), h.sink.requests.end(), r), h.sink.requests.end())
            << "no request for block " << r.blockId << " packets " << r.first << ".." << r.last;
    }
    if (c.check)
        c.check(frames, h);
}

INSTANTIATE_TEST_SUITE_P(Sequences, GvspAssemblyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// A camera that does not say its block id form: the host counts the packet payload with the 64-bit form's header
// (12 bytes more than the 16-bit form's), and the stream takes the form of its first packet. A 16-bit id stream then
// carries 12 bytes more in each packet than counted: the frames take the packets where the camera put them. A
// datagram of the other form afterwards is not the camera's stream.
struct UnsaidFormCase {
    const char* name;
    bool streamExtended; // the form the camera streams
    uint16_t counted;    // the packet payload the host counted, with the 64-bit form's header
};

class GvspUnsaidIdForm : public ::testing::TestWithParam<UnsaidFormCase> {};

TEST_P(GvspUnsaidIdForm, TheFirstPacketDecidesAndTheFramesAreWhatTheCameraSent)
{
    const UnsaidFormCase& c = GetParam();
    AssemblyHarness h(kPayload, c.counted, 8, 0, 0, 0, true, false);
    ASSERT_EQ(h.grab.IdMode, GVSP_ID_UNDECIDED);
    const GvspBuilder b(c.streamExtended, 1000);
    h.feed(frame(b, 1));
    h.feed(GvspBuilder(!c.streamExtended, 1000).leader(7, GVSP_PAYLOAD_IMAGE, W, H));
    h.feed(frame(b, 2));
    const std::vector<DeliveredFrame> frames = h.take();

    EXPECT_EQ(h.grab.IdMode, c.streamExtended ? GVSP_ID_EXTENDED : GVSP_ID_STANDARD);
    EXPECT_EQ(h.grab.PacketPayload, 1000u);
    EXPECT_EQ(h.grab.PacketsPerFrame, N);
    EXPECT_EQ(h.grab.OtherIdFormDropped, 1u);
    ASSERT_EQ(frames.size(), 2u);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(frames[i].info.BlockId, i + 1);
        EXPECT_EQ(frames[i].status, 0);
        EXPECT_EQ(frames[i].info.MissingPackets, 0u);
        size_t wrong = 0;
        for (size_t o = 0; o < kPayload; ++o)
            wrong += frames[i].data[o] != patternByte(i + 1, o);
        EXPECT_EQ(wrong, 0u) << "bytes that differ from what the camera sent";
    }
    EXPECT_EQ(h.grab.LostFrames, 0u);
}

const UnsaidFormCase kUnsaidForms[] = {
    {"SixteenBitIds", false, 1000 - (GVSP_HEADER_EXTENDED - GVSP_HEADER_STANDARD)},
    {"SixtyFourBitIds", true, 1000},
};
INSTANTIATE_TEST_SUITE_P(Forms, GvspUnsaidIdForm, ::testing::ValuesIn(kUnsaidForms),
                         [](const ::testing::TestParamInfo<UnsaidFormCase>& info) { return info.param.name; });

// A frame whose trailer never came is delivered once the stream goes quiet; one with packets missing waits.
TEST(GvspAssemblyQuietStream, CompleteFramesAreDeliveredWhenTheStreamGoesQuiet)
{
    AssemblyHarness h(kPayload, 1000);
    const GvspBuilder b(false);
    h.feed(L(b, 1));
    for (uint32_t id = 1; id <= N; ++id)
        h.feed(D(b, 1, id));
    h.feed(L(b, 2));
    h.feed(D(b, 2, 1));
    GvspPushQuietFrames(h.grab);
    std::vector<DeliveredFrame> frames = h.take();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].info.BlockId, 1u);
    EXPECT_EQ(frames[0].status, 0);

    GvspPushRemainingFrames(h.grab); // the end of the receive loop delivers the rest as it stands
    frames = h.take();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].info.BlockId, 2u);
    EXPECT_EQ(frames[0].status, 2);
    EXPECT_EQ(frames[0].info.MissingPackets, N - 1);
}

// With width, height and pixel format given at start, a leader with another geometry is overruled.
TEST(GvspAssemblyExpectation, ExpectedGeometryOverrulesTheLeader)
{
    AssemblyHarness h(kPayload, 1000, 8, W, H, kMono8);
    const GvspBuilder b(false);
    h.feed(b.leader(1, GVSP_PAYLOAD_IMAGE, W / 2, H, kMono8, 8));
    for (uint32_t id = 1; id <= N; ++id)
        h.feed(D(b, 1, id));
    h.feed(T(b, 1));
    const std::vector<DeliveredFrame> frames = h.take();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].info.SizeX, W);
    EXPECT_EQ(frames[0].info.PaddingX, 0);
    EXPECT_EQ(frames[0].status, 0);
}

// Every slot goes back to the free list once its frame was taken, whatever the sequence did.
TEST(GvspAssemblyRing, SlotsAllReturnAfterDelivery)
{
    AssemblyHarness h(kPayload, 1000, 3);
    const GvspBuilder b(false);
    for (uint64_t block = 1; block <= 20; ++block) {
        h.feed(L(b, block));
        if (block % 3)
            h.feed(D(b, block, 1 + block % N));
        if (block % 4)
            h.feed(T(b, block));
        h.take();
    }
    GvspPushRemainingFrames(h.grab);
    h.take();
    // An entry still held as the next frame is the only one that may be missing.
    const uint32_t open = h.grab.NextFrame ? 1 : 0;
    EXPECT_EQ(ImageListCount(h.grab.FreeList) + open, 3u);
}

} // namespace

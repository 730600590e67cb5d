#include "gev/grab_func.h"

#include "gev/gev_logger.h"
#include "gev/gev_trace.h"
#include "gev/gev_socket.h"
#include "gev/gvsp_packet.h"
#include "gev/gvsp_receiver.h"
#include "gev/image_ring.h"
#include "gev/packet_resend.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

namespace {

uint32_t packetsPerFrame(uint32_t payloadSize, uint32_t packetPayload, bool payloadHeader16)
{
    uint32_t packets = packetPayload ? (payloadSize + packetPayload - 1) / packetPayload : 0;
    if (payloadHeader16)
        ++packets;
    return packets;
}

void setIdForm(grab_parameter& grab, bool extended)
{
    grab.IdMode = extended ? GVSP_ID_EXTENDED : GVSP_ID_STANDARD;
    grab.HeaderSize = extended ? GVSP_HEADER_EXTENDED : GVSP_HEADER_STANDARD;
    grab.BlockIdMask = extended ? ~uint64_t{0} : 0xFFFF;
}

// The first packet of a stream whose camera does not say its block id form decides it. The packet payload was
// counted with the other form's header when they differ: a 16-bit id stream carries 12 bytes more in each packet than
// a 64-bit one of the same packet size, in fewer packets per frame. The payload, the packets per frame and each
// slot's packet payloads follow, so that every packet lands where the camera put it; a form whose packets the frame's
// packet tables cannot hold keeps the payload counted at the start.
void takeFirstPacketsIdForm(grab_parameter& grab, bool extended)
{
    setIdForm(grab, extended);
    if (grab.PayloadIdMode == grab.IdMode)
        return;
    const uint32_t counted = grab.PayloadIdMode == GVSP_ID_EXTENDED ? GVSP_HEADER_EXTENDED : GVSP_HEADER_STANDARD;
    const int64_t payload = static_cast<int64_t>(grab.PacketPayload) + counted - grab.HeaderSize;
    if (payload <= 0 || payload > 0xFFFF)
        return;
    const uint32_t packets = packetsPerFrame(grab.PayloadSize, static_cast<uint32_t>(payload), grab.PayloadHeader16);
    if (packets > grab.PacketsPerFrame)
        return;
    grab.PayloadIdMode = grab.IdMode;
    grab.PacketPayload = static_cast<uint16_t>(payload);
    grab.PacketsPerFrame = packets;
    const uint32_t remainder = grab.PayloadSize % grab.PacketPayload;
    for (uint16_t i = 0; grab.Slots && i < grab.SlotsBuilt; ++i) {
        image_buffer& e = grab.Slots[i];
        e.PacketPayload = grab.PacketPayload;
        e.LastPacketPayload = remainder ? remainder : grab.PacketPayload;
        e.LastDataId = std::min(e.LastDataId, packets);
    }
    grab.PacketOffsets.resize(std::min<size_t>(grab.PacketOffsets.size(), packets));
    for (size_t i = 0; i < grab.PacketOffsets.size(); ++i)
        grab.PacketOffsets[i] = static_cast<uint32_t>(i) * grab.PacketPayload;
}

bool hasBlock(const image_buffer* frame, uint64_t blockId)
{
    return frame && frame->info.BlockId == blockId;
}

// True when `blockId` comes after `reference` in the stream's block-id space (modulo its width).
bool blockAbove(const grab_parameter& grab, uint64_t blockId, uint64_t reference)
{
    const uint64_t d = (blockId - reference) & grab.BlockIdMask;
    return d != 0 && d <= (grab.BlockIdMask >> 1);
}

void clearPacketState(const grab_parameter& grab, image_buffer& e)
{
    const size_t count = static_cast<size_t>(grab.PacketsPerFrame) + 2;
    std::memset(e.PacketStates, PACKET_MISSING, count);
    std::memset(e.RequestTimes, 0, count * sizeof(int64_t));
}

// A ring entry taken for block `blockId`.
void initFrame(const grab_parameter& grab, image_buffer& e, uint64_t blockId, int64_t now)
{
    e.info = image_info{};
    e.info.BlockId = blockId;
    e.info.MissingPackets = grab.PacketsPerFrame;
    e.status = 0;
    clearPacketState(grab, e);
    e.ResendRequested = 0;
    e.ResentReceived = 0;
    e.BudgetUsed = 0;
    e.LatePacket = 0;
    e.TrailerSizeY = 0;
    e.TrailerCount = 0;
    e.LeaderCount = 0;
    e.NextExpected = 1;
    e.LastDataId = grab.PacketsPerFrame;
    e.LeaderSeen = 0;
    e.Finished = 0;
    e.ResendIssued = 0;
    e.NoSlot = 0;
    e.Waiting = 0;
    e.WaitingNext = nullptr;
    e.LastArrival = now;
    e.ReturnedEarly = false;
    e.Where = SLOT_ASSEMBLING;
}

// The open frame of a block: the next frame, else the current one, else the newest waiting one.
image_buffer* findFrame(const grab_parameter& grab, uint64_t blockId)
{
    if (hasBlock(grab.NextFrame, blockId))
        return grab.NextFrame;
    if (hasBlock(grab.CurrentFrame, blockId))
        return grab.CurrentFrame;
    image_buffer* match = nullptr;
    for (image_buffer* f = grab.WaitingFirst; f; f = f->WaitingNext) {
        if (hasBlock(f, blockId))
            match = f;
    }
    return match;
}

// Waiting frames stay in block order, however they came to wait: a block that began without its leader (a stray
// packet from the camera's address for a coming block id does that) may wait before older blocks of the camera.
void appendWaiting(grab_parameter& grab, image_buffer* frame)
{
    frame->Waiting = 1;
    image_buffer* before = grab.WaitingLast;
    image_buffer* after = nullptr;
    if (before && !blockAbove(grab, frame->info.BlockId, before->info.BlockId)) {
        before = nullptr;
        after = grab.WaitingFirst;
        while (after && blockAbove(grab, frame->info.BlockId, after->info.BlockId)) {
            before = after;
            after = after->WaitingNext;
        }
    }
    frame->WaitingNext = after;
    (before ? before->WaitingNext : grab.WaitingFirst) = frame;
    if (!after)
        grab.WaitingLast = frame;
}

image_buffer* popWaiting(grab_parameter& grab)
{
    image_buffer* frame = grab.WaitingFirst;
    if (!frame)
        return nullptr;
    grab.WaitingFirst = frame->WaitingNext;
    if (!grab.WaitingFirst)
        grab.WaitingLast = nullptr;
    frame->Waiting = 0;
    frame->WaitingNext = nullptr;
    return frame;
}

void pushAndClear(grab_parameter& grab, image_buffer*& frame)
{
    if (frame) {
        GEVPushImage(grab, frame);
        frame = nullptr;
    }
}

// Frames leave in block order: the oldest waiting frames that are finished leave; once none waits, a finished
// current frame follows and the next frame takes its place.
void flushFrames(grab_parameter& grab)
{
    for (;;) {
        if (grab.WaitingFirst && grab.WaitingFirst->Finished) {
            GEVPushImage(grab, popWaiting(grab));
        } else if (!grab.WaitingFirst && grab.CurrentFrame && grab.CurrentFrame->Finished) {
            pushAndClear(grab, grab.CurrentFrame);
            grab.CurrentFrame = grab.NextFrame;
            grab.NextFrame = nullptr;
        } else {
            return;
        }
    }
}

// A frame that lacks something (data, leader or trailer) that was or will be asked for again. A block that found
// no slot at first is not asked for, and without resend nothing more comes.
bool awaitsResend(const grab_parameter& grab, const image_buffer* frame)
{
    return frame && grab.ResendEnabled && !frame->NoSlot &&
           (frame->info.MissingPackets != 0 || frame->LeaderCount == 0 || frame->TrailerCount == 0);
}

// Waiting frames that expect nothing more are given up, now that a newer block moved on.
void releaseUnawaited(grab_parameter& grab)
{
    for (image_buffer* f = grab.WaitingFirst; f; f = f->WaitingNext) {
        if (!f->Finished && !awaitsResend(grab, f))
            f->Finished = 1;
    }
    flushFrames(grab);
}

// The current frame leaves the current place: it waits behind the older frames (or for packets asked for again)
// and leaves as soon as it can.
void retireCurrent(grab_parameter& grab)
{
    image_buffer* current = grab.CurrentFrame;
    grab.CurrentFrame = nullptr;
    if (!current)
        return;
    appendWaiting(grab, current);
    releaseUnawaited(grab);
}

// A block whose slot is needed sooner than its packets come: the oldest open waiting frame is given up, so that it
// and the finished frames behind it reach the consumer, who gives their slots back.
void giveUpOldestWaiting(grab_parameter& grab)
{
    if (grab.WaitingFirst) {
        grab.WaitingFirst->Finished = 1;
        flushFrames(grab);
    }
}

image_buffer* takeFreeEntry(grab_parameter& grab, uint64_t blockId, int64_t now)
{
    image_buffer* e = ImageListPopFront(grab.FreeList);
    if (e)
        initFrame(grab, *e, blockId, now);
    else
        grab.NoSlotBlockId = blockId;
    // No slot left for the block after this one.
    if (ImageListCount(grab.FreeList) == 0)
        giveUpOldestWaiting(grab);
    return e;
}

// All data, the leader and the trailer of `frame` arrived: it is finished and leaves in block order (after the
// frames that wait before it).
void completeIfDone(grab_parameter& grab, image_buffer* frame)
{
    if (!frame || frame->info.MissingPackets != 0 || frame->LeaderCount == 0 || frame->TrailerCount == 0)
        return;
    frame->Finished = 1;
    if (frame != grab.NextFrame)
        flushFrames(grab);
}

void lowerMissing(image_buffer& frame, uint32_t by)
{
    frame.info.MissingPackets = frame.info.MissingPackets > by ? frame.info.MissingPackets - by : 0;
}

// The block ends with data packet `lastId`: the packets after it were never sent and are not missing.
void shortenBlock(image_buffer& frame, uint32_t lastId)
{
    if (lastId >= frame.LastDataId)
        return;
    for (uint32_t id = lastId + 1; id <= frame.LastDataId; ++id) {
        if (frame.PacketStates[id] != PACKET_RECEIVED)
            lowerMissing(frame, 1);
    }
    frame.LastDataId = lastId;
}

bool isImageType(uint16_t type)
{
    return type == GVSP_PAYLOAD_IMAGE || type == GVSP_PAYLOAD_IMAGE_CHUNK;
}

// Nothing a consumer could use: no leader ever described the block, or its leader announced an image without pixels.
// Anyone who sends from the camera's address can open such a block.
bool unusableBlock(const image_buffer& e)
{
    return e.LeaderCount == 0 || (isImageType(e.info.PayloadType) && (e.info.SizeX == 0 || e.info.SizeY == 0));
}

// An open frame leaves its place (next, current or waiting) and is pushed alone; the frames behind it move up.
void pushOpenFrame(grab_parameter& grab, image_buffer* frame)
{
    if (frame == grab.NextFrame) {
        grab.NextFrame = nullptr;
    } else if (frame == grab.CurrentFrame) {
        grab.CurrentFrame = grab.NextFrame;
        grab.NextFrame = nullptr;
    } else {
        image_buffer* before = nullptr;
        for (image_buffer* f = grab.WaitingFirst; f && f != frame; f = f->WaitingNext)
            before = f;
        (before ? before->WaitingNext : grab.WaitingFirst) = frame->WaitingNext;
        if (grab.WaitingLast == frame)
            grab.WaitingLast = before;
        frame->Waiting = 0;
        frame->WaitingNext = nullptr;
    }
    GEVPushImage(grab, frame);
    flushFrames(grab);
}

// A packet-unavailable status from the device: the block is given up and delivered as it stands, and with it every
// older open frame (the device keeps no older packets than these). A block that no leader described says nothing
// of the older ones: the device may never have sent it (its answer to a request for stray packets that came from its
// address for a coming block id), so it is lost alone and the frames under way keep waiting for their packets.
void giveUpBlock(grab_parameter& grab, uint64_t blockId)
{
    image_buffer* frame = findFrame(grab, blockId);
    if (!frame)
        return;
    if (unusableBlock(*frame)) {
        pushOpenFrame(grab, frame);
        return;
    }
    for (image_buffer* f = grab.WaitingFirst; f; f = f->WaitingNext) {
        f->Finished = 1;
        if (f == frame)
            break;
    }
    if (frame == grab.CurrentFrame || frame == grab.NextFrame) {
        if (grab.CurrentFrame)
            grab.CurrentFrame->Finished = 1;
        if (frame == grab.NextFrame)
            grab.NextFrame->Finished = 1;
    }
    flushFrames(grab);
}

// Open frames that nothing arrived for since the resend give-up time can no longer complete: requests for them
// have stopped.
void expireFrames(grab_parameter& grab, int64_t now)
{
    for (image_buffer* f = grab.WaitingFirst; f; f = f->WaitingNext) {
        if (!f->Finished && now - f->LastArrival >= GVSP_RESEND_GIVE_UP_MS)
            f->Finished = 1;
    }
    if (grab.CurrentFrame && now - grab.CurrentFrame->LastArrival >= GVSP_RESEND_GIVE_UP_MS)
        grab.CurrentFrame->Finished = 1;
    flushFrames(grab);
}

void takeLeader(grab_parameter& grab, image_buffer& frame, const GvspLeader& leader)
{
    image_info& info = frame.info;
    if (isImageType(leader.payloadType)) {
        info.PixelFormat = leader.pixelFormat;
        info.SizeX = leader.sizeX;
        info.SizeY = leader.sizeY;
        info.OffsetX = leader.offsetX;
        info.OffsetY = leader.offsetY;
        info.PaddingX = leader.paddingX;
        info.PaddingY = leader.paddingY;
        if (grab.NoExpectation) {
            const uint64_t image = static_cast<uint64_t>(GvspBytesPerPixel(info.PixelFormat)) * info.SizeY * info.SizeX;
            if (grab.PayloadSize != image)
                info.PaddingX = info.PaddingY = 0;
        } else if (info.SizeX != grab.ExpectedWidth || info.SizeY != grab.ExpectedHeight ||
                   info.PixelFormat != grab.ExpectedPixelFormat) {
            info.SizeX = grab.ExpectedWidth;
            info.SizeY = grab.ExpectedHeight;
            info.PixelFormat = grab.ExpectedPixelFormat;
            info.PaddingX = info.PaddingY = 0;
        }
        frame.TrailerSizeY = info.SizeY;
        grab.VariableSize = 0;
    } else {
        // The other payload types keep their missing-packet count: a frame whose data did not all arrive is
        // delivered as incomplete, whatever its type.
        const uint32_t missing = info.MissingPackets;
        const uint64_t blockId = info.BlockId;
        info = image_info{};
        info.BlockId = blockId;
        info.MissingPackets = missing;
        switch (leader.payloadType) {
        case GVSP_PAYLOAD_RAW:
            info.SizeX = 0xFFFFFFFFu;
            info.SizeY = leader.word16;
            grab.VariableSize = 1;
            break;
        case GVSP_PAYLOAD_CHUNK:
        case GVSP_PAYLOAD_EXTENDED_CHUNK:
        case GVSP_PAYLOAD_MULTIPART:
        case GVSP_PAYLOAD_MULTIPART_CHUNK:
        case GVSP_PAYLOAD_GENDC:
            info.SizeX = 0xFFFFFFFFu;
            info.SizeY = grab.PayloadSize;
            grab.VariableSize = 1;
            break;
        case GVSP_PAYLOAD_JPEG:
        case GVSP_PAYLOAD_JPEG_CHUNK:
        case GVSP_PAYLOAD_JPEG2000:
        case GVSP_PAYLOAD_JPEG2000_CHUNK:
            info.SizeY = leader.word16;
            info.ChunkDataPayloadLength = leader.word16;
            info.PixelFormat = leader.word28;
            info.SizeX = 0xFFFFFFFFu;
            grab.VariableSize = 1;
            break;
        default:
            break;
        }
        // Such a frame is complete once nothing is missing and its data size is known.
        frame.TrailerSizeY = info.SizeY;
    }
    info.Timestamp = leader.timestamp;
    info.PayloadType = leader.payloadType;
}

// An unusable block is lost. When it is the block the stream expects next it counts as a lost frame of the sequence,
// as a missing block does, so the next frame does not count it again; any other such block (one far off the
// sequence, most likely a stray one) only counts as a lost frame.
void countUnusableBlock(grab_parameter& grab, uint64_t blockId)
{
    ++grab.LostFrames;
    if (grab.ExpectedNextBlockId != 0 && blockId == grab.ExpectedNextBlockId) {
        ++grab.FramesCounted;
        grab.LostPackets += grab.PacketsPerFrame;
        const uint64_t next = (blockId + 1) & grab.BlockIdMask;
        grab.ExpectedNextBlockId = next == 0 ? 1 : next;
    }
}

void handleLeader(grab_parameter& grab, const GvspHeader& header, uint64_t blockId, const uint8_t* payload,
                  size_t length, int64_t now)
{
    GvspLeader leader;
    if (!ParseGvspLeader(payload, length, leader))
        return;
    // A leader of an image without pixels starts a block that would only be dropped when it leaves. Given an entry,
    // such leaders for coming block ids (anyone who sends from the camera's address can send them, in bursts) would
    // end the frame under way, hold entries while they wait for packets that never come, and take the last free
    // one, which gives up the oldest waiting frame: the camera's frame under way, delivered incomplete. Such a block
    // is lost at once and touches nothing open. Nor does such a leader stand for a block already open (data came
    // first, the camera's own or a stray packet): taken, it would make the block one to drop, and the leader that
    // describes the block, the camera's, would then be ignored as a repeat. The block keeps waiting for its leader.
    if (blockId != 0 && isImageType(leader.payloadType) && grab.NoExpectation &&
        (leader.sizeX == 0 || leader.sizeY == 0)) {
        if (!findFrame(grab, blockId))
            countUnusableBlock(grab, blockId);
        return;
    }
    grab.CurrentLeaderBlockId = blockId;
    if (blockId == 0)
        return;
    if (grab.IdMode == GVSP_ID_EXTENDED && (header.flags & GVSP_FLAG_BLOCKS_SKIPPED)) {
        const uint64_t d =
            blockId >= grab.ExpectedNextBlockId ? blockId - grab.ExpectedNextBlockId : blockId - grab.LastBlockIdUsed;
        grab.BlocksDiscardedOnDevice += static_cast<uint32_t>(d);
        grab.LastBlockIdUsed = blockId + 1;
    }

    image_buffer* match = findFrame(grab, blockId);
    // A retransmitted leader of a block that is no longer open cannot start anything useful.
    if (!match && header.resent)
        return;
    const bool repeated = match && match->LeaderCount > 0;
    if (match)
        match->LeaderSeen = 1;
    image_buffer* retired = !match ? grab.CurrentFrame : nullptr;
    if (!repeated) {
        if (match == grab.NextFrame && match) {
            if (grab.CurrentFrame)
                retireCurrent(grab);
            grab.CurrentFrame = grab.NextFrame;
            grab.NextFrame = nullptr;
        } else if (!match) {
            retireCurrent(grab);
            // A block that began without its leader and is older than this one waits as well.
            if (grab.NextFrame && !blockAbove(grab, grab.NextFrame->info.BlockId, blockId)) {
                grab.CurrentFrame = grab.NextFrame;
                grab.NextFrame = nullptr;
                retireCurrent(grab);
            }
        }
    }
    if (match)
        match->LastArrival = now;
    expireFrames(grab, now);
    if (grab.ResendEnabled && !match) {
        // The block that just ended is checked at once (its tail or trailer may be lost) and so is the next one;
        // older waiting frames were asked for before and are asked again by the periodic check when due.
        if (retired && retired->Waiting)
            GEVCheckResend(grab, retired, false, now);
        GEVCheckResend(grab, grab.NextFrame, false, now);
    }

    image_buffer* frame = match;
    if (!frame) {
        if (!grab.CurrentFrame) {
            grab.CurrentFrame = takeFreeEntry(grab, blockId, now);
            if (!grab.CurrentFrame)
                return;
        }
        frame = grab.CurrentFrame;
    }
    if (grab.NoSlotBlockId == blockId)
        frame->NoSlot = 1;
    if (frame->LeaderCount > 0)
        return;
    takeLeader(grab, *frame, leader);
    frame->PacketStates[0] = PACKET_RECEIVED;
    frame->RequestTimes[0] = now;
    grab.PacketLarger = 0;
    frame->LeaderSeen = 1;
    ++frame->LeaderCount;
    // A frame that had all its data and its trailer and waited only for its leader is done now.
    completeIfDone(grab, frame);
}

// The trailer's fields.
void takeTrailer(image_buffer& frame, const GvspTrailer& trailer)
{
    image_info& info = frame.info;
    if (isImageType(trailer.payloadType)) {
        // Some devices leave the trailer's line count at 0 for images of fixed height: 0 says nothing.
        if (trailer.sizeY != 0)
            frame.TrailerSizeY = trailer.sizeY;
        if (trailer.payloadType == GVSP_PAYLOAD_IMAGE_CHUNK) {
            info.ChunkDataPayloadLength = trailer.chunkLength;
            info.ChunkLayoutId = trailer.chunkLayoutId;
        }
    } else if (trailer.payloadType == GVSP_PAYLOAD_CHUNK || trailer.payloadType == GVSP_PAYLOAD_EXTENDED_CHUNK) {
        info.SizeY = trailer.sizeY;
        frame.TrailerSizeY = trailer.sizeY;
        if (trailer.payloadType == GVSP_PAYLOAD_CHUNK)
            info.ChunkDataPayloadLength = trailer.sizeY;
    }
}

void handleTrailer(grab_parameter& grab, const GvspHeader& header, uint64_t blockId, const uint8_t* payload,
                   size_t length, int64_t now)
{
    const uint32_t n = grab.PacketsPerFrame;
    const uint32_t trailerId = header.packetId;
    if (trailerId == 0)
        return; // id 0 is the leader's
    GvspTrailer trailer;
    if (!ParseGvspTrailer(payload, length, trailer))
        return;
    image_buffer* frame = findFrame(grab, blockId);
    // Only a leader counts as the leader: a frame that lost it waits for the one asked for again.
    if (frame && ++frame->TrailerCount >= 3)
        return;
    if (!frame || !frame->Waiting) {
        // A newer block ended: waiting frames that expect nothing more leave. Those that wait for packets asked for
        // again keep their place (the newer frames wait behind them), so that resends have time to arrive however
        // closely frames follow each other.
        releaseUnawaited(grab);
    }
    if (!frame)
        return;
    frame->LastArrival = now;
    // Whatever the payload type, a trailer id below N + 1 tells that the block had fewer data packets: those never
    // sent are not missing.
    if (trailerId <= n)
        shortenBlock(*frame, trailerId - 1);
    if (frame->Waiting) {
        // A late or resent trailer: the frame leaves once nothing else it waits for may come.
        takeTrailer(*frame, trailer);
        frame->PacketStates[n + 1] = PACKET_RECEIVED;
        if (!awaitsResend(grab, frame))
            frame->Finished = 1;
        completeIfDone(grab, frame);
        flushFrames(grab);
        return;
    }
    if (frame->info.MissingPackets > 0 && !frame->LatePacket && !frame->Finished && grab.ResendEnabled)
        GvspResendTrailerGaps(grab, *frame, now);
    takeTrailer(*frame, trailer);
    frame->PacketStates[n + 1] = PACKET_RECEIVED;

    if (frame->info.MissingPackets > 0 || frame->LeaderCount == 0) {
        // The block ended with something missing: the current frame waits, and the next frame (if any, perhaps
        // the one that ended) becomes current.
        retireCurrent(grab);
        grab.CurrentFrame = grab.NextFrame;
        grab.NextFrame = nullptr;
        return;
    }
    frame->Finished = 1;
    if (frame == grab.NextFrame) {
        pushAndClear(grab, grab.NextFrame);
    } else {
        retireCurrent(grab);
        grab.CurrentFrame = grab.NextFrame;
        grab.NextFrame = nullptr;
    }
}

void handleData(grab_parameter& grab, const GvspHeader& header, uint64_t blockId, const uint8_t* payload, size_t length,
                int64_t now)
{
    GvspData data;
    if (!ParseGvspData(header.format, payload, length, data))
        return;
    // Data placed by offset must lie inside the block.
    if (data.hasOffset && (data.offset > grab.PayloadSize || data.declaredSize > grab.PayloadSize - data.offset))
        return;
    if (data.variableSize)
        grab.VariableSize = 1;
    const uint32_t n = grab.PacketsPerFrame;
    const uint32_t packetId = header.packetId;
    if (packetId == 0 || packetId >= n + 2)
        return;
    if (packetId == n + 1 && !grab.VariableSize) {
        grab.PacketLarger = 1;
        return;
    }

    image_buffer* frame = findFrame(grab, blockId);
    // A generic data packet shorter than the packet payload ends its block (below). Before the block's leader came,
    // nothing says the packet is the camera's: a stray one from its address for a coming block id would cut the
    // camera's block to its first packets. Such a packet is taken once the leader is there (asked for again when
    // it is missed); the trailer's packet id tells a short block's end as well.
    const bool endsBlockEarly = !data.hasOffset && data.size < grab.PacketPayload && packetId < n;
    if (endsBlockEarly && (!frame || frame->LeaderCount == 0))
        return;
    if (!frame) {
        if (header.resent || !blockAbove(grab, blockId, grab.CurrentLeaderBlockId) || grab.NextFrame)
            return;
        // The block began without its leader. With no block being received (the first one of a stream, or after
        // a quiet time) it is the current block; otherwise the next one.
        frame = takeFreeEntry(grab, blockId, now);
        if (!frame)
            return;
        image_buffer* current = grab.CurrentFrame;
        (current ? grab.NextFrame : grab.CurrentFrame) = frame;
        GvspResendLeaderless(grab, current, *frame, packetId, now);
        frame->NextExpected = packetId;
        grab.PacketLarger = 0;
    }
    if (grab.NoSlotBlockId == blockId)
        frame->NoSlot = 1;
    frame->LastArrival = now;

    if (packetId <= n) {
        if (packetId > frame->LastDataId)
            return; // the block ended before this packet
        if (grab.ResendEnabled && frame->PacketStates[packetId] == PACKET_MISSING)
            GvspResendInFlightGap(grab, *frame, packetId, now);
        else
            frame->NextExpected = std::max(frame->NextExpected, packetId + 1);
        const uint8_t state = frame->PacketStates[packetId];
        if (state == PACKET_RECEIVED)
            return; // duplicate
        lowerMissing(*frame, 1);
        frame->RequestTimes[packetId] = now;
        frame->RequestTimes[std::min(frame->NextExpected, n + 1)] = now;
        if (grab.ResendEnabled && state == PACKET_REQUESTED && frame->ResendRequested != 0) {
            if (header.resent)
                ++frame->ResentReceived;
            else
                --frame->ResendRequested;
        }
        frame->PacketStates[packetId] = PACKET_RECEIVED;
        // Every data packet of a block but the last carries the full packet payload: a shorter one ends the
        // block, so the packets after it are not missing and its trailer has the next id.
        if (!data.hasOffset && data.size < grab.PacketPayload && packetId < frame->LastDataId)
            shortenBlock(*frame, packetId);
    } else {
        frame->NextExpected = std::max(frame->NextExpected, packetId + 1);
    }

    // The copy never leaves the frame's payload memory, whatever the packet claims.
    uint8_t* dest = frame->data;
    const uint64_t capacity = grab.PayloadSize;
    if (dest) {
        if (!data.hasOffset) {
            const uint64_t offset = static_cast<uint64_t>(packetId - 1) * grab.PacketPayload;
            uint64_t size =
                std::min<uint64_t>(data.size, packetId == n ? frame->LastPacketPayload : frame->PacketPayload);
            if (offset < capacity) {
                size = std::min(size, capacity - offset);
                std::memcpy(dest + offset, data.data, size);
            }
        } else if (data.size > 0) {
            std::memcpy(dest + data.offset, data.data, data.size);
        }
    }

    completeIfDone(grab, frame);
}

} // namespace

void GvspInitStreamRecord(grab_parameter& grab, uint32_t payloadSize, uint16_t packetPayload, uint32_t width,
                          uint32_t height, uint32_t pixelFormat, bool payloadHeader16, bool extendedIds,
                          bool idFormSaid)
{
    grab.PayloadIdMode = extendedIds ? GVSP_ID_EXTENDED : GVSP_ID_STANDARD;
    if (idFormSaid) {
        setIdForm(grab, extendedIds);
    } else {
        grab.IdMode = GVSP_ID_UNDECIDED;
        grab.HeaderSize = GVSP_HEADER_STANDARD;
        grab.BlockIdMask = 0xFFFF;
    }
    grab.PayloadSize = payloadSize;
    grab.PacketPayload = packetPayload;
    grab.ExpectedWidth = width;
    grab.ExpectedHeight = height;
    grab.ExpectedPixelFormat = pixelFormat;
    grab.NoExpectation = width == 0 && height == 0 && pixelFormat == 0 ? 1 : 0;
    const uint32_t packets = packetsPerFrame(payloadSize, packetPayload, payloadHeader16);
    grab.PacketsPerFrame = packets;
    grab.PayloadHeader16 = payloadHeader16 ? 1 : 0;
    grab.ResendEnabled = 1;
    grab.PacketResendCountMax = packets + 2;
    grab.ResendInterval = GVSP_DEFAULT_RESEND_INTERVAL_MS;
    grab.LostFrames = 0;
    grab.LostPackets = 0;
    grab.FramesCounted = 0;
    grab.BlocksDiscardedOnDevice = 0;
    grab.OtherIdFormDropped = 0;
    grab.LastBlockIdUsed = 1;
    grab.MeasuredFrameRate = 0.0;
    grab.RateWindowStart = 0;
    grab.RateWindowFrames = 0;
    GvspResetAssembly(grab);
}

bool gev_init_extra_buffers(grab_parameter& grab)
{
    try {
        grab.PacketOffsets.resize(grab.PacketsPerFrame);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t i = 0; i < grab.PacketsPerFrame; ++i)
        grab.PacketOffsets[i] = i * static_cast<uint32_t>(grab.PacketPayload);
    return true;
}

void gev_free_extra_buffers(grab_parameter& grab)
{
    std::vector<uint32_t>().swap(grab.PacketOffsets);
}

void GvspResetAssembly(grab_parameter& grab)
{
    grab.ExpectedNextBlockId = 0;
    grab.CurrentLeaderBlockId = 0;
    grab.PacketLarger = 0;
    grab.VariableSize = 0;
    grab.NoSlotBlockId = 0;
    grab.WaitingFirst = nullptr;
    grab.WaitingLast = nullptr;
    grab.CurrentFrame = nullptr;
    grab.NextFrame = nullptr;
    grab.OtherIdFormLogged = false;
}

int GvspAssemblePacket(grab_parameter& grab, const uint8_t* packet, size_t length, int64_t now)
{
    GvspHeader header;
    if (!ParseGvspHeader(packet, length, header))
        return 0;
    // A camera that does not say its block id form streams in that of its first packet.
    if (grab.IdMode == GVSP_ID_UNDECIDED)
        takeFirstPacketsIdForm(grab, header.extended);
    // The stream's block id form is the one the host set on the camera (or the first packet's): a datagram of the
    // other form is not the camera's stream.
    if (header.extended != (grab.IdMode == GVSP_ID_EXTENDED)) {
        ++grab.OtherIdFormDropped;
        return 0;
    }
    if (!grab.Slots)
        return 0;
    const uint64_t blockId = header.blockId & grab.BlockIdMask;
    const uint8_t* payload = packet + header.size;
    const size_t payloadLength = length - header.size;

    if (header.status & 0x8000) {
        const uint16_t s = header.status;
        if (s == 0x800D || header.resent)
            return 1;
        if ((s & 0x800C) == 0x800C || (s & 0x8011) == 0x8011 || (s & 0x8012) == 0x8012)
            giveUpBlock(grab, blockId);
        return 1;
    }
    switch (header.format) {
    case GVSP_FORMAT_LEADER:
        handleLeader(grab, header, blockId, payload, payloadLength, now);
        break;
    case GVSP_FORMAT_TRAILER:
        handleTrailer(grab, header, blockId, payload, payloadLength, now);
        break;
    case GVSP_FORMAT_PAYLOAD:
    case GVSP_FORMAT_MULTIPART:
    case GVSP_FORMAT_GENDC:
        handleData(grab, header, blockId, payload, payloadLength, now);
        break;
    default:
        break;
    }
    return 0;
}

int GEVAssemblePacket(int cameraIndex, cancam_param* cam, const uint8_t* packet, size_t length)
{
    if (cameraIndex < 0 || cameraIndex >= GEV_MAX_CAMERAS)
        return 0;
    grab_parameter& grab = grab_table[cameraIndex];
    grab.Camera = cam;
    return GvspAssemblePacket(grab, packet, length, GEVTickCount());
}

namespace {

void resetForNextBlock(const grab_parameter& grab, image_buffer& e)
{
    e.LeaderSeen = e.Finished = e.ResendIssued = e.NoSlot = 0;
    e.TrailerCount = e.LeaderCount = 0;
    e.LatePacket = 0;
    e.NextExpected = 1;
    clearPacketState(grab, e);
}

// An unusable block is lost: its entry goes back to the free list.
void dropUnusable(grab_parameter& grab, image_buffer* e)
{
    countUnusableBlock(grab, e->info.BlockId);
    resetForNextBlock(grab, *e);
    e->Where = SLOT_FREE;
    ImageListPushFront(grab.FreeList, e);
}

} // namespace

void GEVPushImage(grab_parameter& grab, image_buffer* e)
{
    if (unusableBlock(*e)) {
        dropUnusable(grab, e);
        return;
    }
    image_info& info = e->info;
    if (info.MissingPackets != 0) {
        e->status = 2;
        grab.LostPackets += info.MissingPackets;
    } else if (info.SizeX != 0 && info.SizeY != 0 && e->TrailerSizeY != 0) {
        e->status = 0;
        grab.NoSlotBlockId = 0;
    } else {
        e->status = 2;
    }
    info.ResendRequested = e->ResendRequested;
    info.ResentReceived = e->ResentReceived;
    resetForNextBlock(grab, *e);

    ++grab.FramesCounted;
    const uint64_t blockId = info.BlockId;
    const uint64_t expected = grab.ExpectedNextBlockId;
    const bool ahead = expected == 0 || blockId == expected || blockAbove(grab, blockId, expected);
    if (expected != 0 && blockId != expected && ahead) {
        uint64_t d = (blockId - expected) & grab.BlockIdMask;
        // Block id 0 is never sent: a 16-bit count that wrapped past it skipped nothing there.
        if (grab.IdMode != GVSP_ID_EXTENDED && blockId < expected && d > 0)
            --d;
        grab.FramesCounted += static_cast<uint32_t>(d);
        grab.LostFrames += static_cast<uint32_t>(d);
        grab.LostPackets += static_cast<uint32_t>(d * grab.PacketsPerFrame);
    }
    if (ahead) {
        if (grab.IdMode == GVSP_ID_EXTENDED && grab.CurrentLeaderBlockId > expected)
            grab.LastBlockIdUsed = expected;
        uint64_t next = (blockId + 1) & grab.BlockIdMask;
        grab.ExpectedNextBlockId = next == 0 ? 1 : next;
    }

    const int64_t now = GEVTickCount();
    if (grab.RateWindowStart == 0)
        grab.RateWindowStart = now;
    ++grab.RateWindowFrames;
    if (now - grab.RateWindowStart >= 1000) {
        grab.MeasuredFrameRate = grab.RateWindowFrames * 1000.0 / static_cast<double>(now - grab.RateWindowStart);
        grab.RateWindowStart = now;
        grab.RateWindowFrames = 0;
    }
    GEVDeliverFrame(grab, e);
}

void GvspPushQuietFrames(grab_parameter& grab)
{
    // Only a frame that lacks nothing but perhaps its trailer counts as complete here.
    auto whole = [](const image_buffer* f) { return f->info.MissingPackets == 0 && f->LeaderCount > 0; };
    for (image_buffer* f = grab.WaitingFirst; f; f = f->WaitingNext) {
        if (whole(f))
            f->Finished = 1;
    }
    if (grab.CurrentFrame && whole(grab.CurrentFrame))
        grab.CurrentFrame->Finished = 1;
    flushFrames(grab);
}

void GvspPushRemainingFrames(grab_parameter& grab)
{
    while (image_buffer* f = popWaiting(grab))
        GEVPushImage(grab, f);
    pushAndClear(grab, grab.CurrentFrame);
}

void GvspAssembleDatagrams(grab_parameter& grab, const GvspDatagram* batch, int count, uint32_t cameraIp, int64_t now)
{
    for (int i = 0; i < count; ++i) {
        // Stream packets come from the camera only; anything else on the port is dropped.
        if (batch[i].length < GVSP_HEADER_STANDARD || batch[i].sourceIp != cameraIp)
            continue;
        GvspAssemblePacket(grab, batch[i].data, batch[i].length, now);
    }
}

void GvspPeriodicCheck(grab_parameter& grab, int64_t now)
{
    expireFrames(grab, now);
    GEVCheckResendAll(grab, true, now);
}

int GvspReceiveStep(grab_parameter& grab, const GvspDatagram* batch, int count, uint32_t cameraIp, bool checks,
                    int quietMs, GvspReceiveTimes& times, int64_t now)
{
    if (count > 0) {
        times.lastPacket = now;
        GvspAssembleDatagrams(grab, batch, count, cameraIp, now);
    }
    if (checks && now - times.lastCheck >= 1) {
        times.lastCheck = now;
        GvspPeriodicCheck(grab, now);
    }
    if (count <= 0 && now - times.lastPacket >= quietMs)
        GvspPushQuietFrames(grab);
    const bool open = grab.WaitingFirst || grab.CurrentFrame || grab.NextFrame;
    return checks && open ? std::min(quietMs, GVSP_QUIET_CHECK_MS) : quietMs;
}

void ThreadGrab(cancam_param* camPtr)
{
    cancam_param& cam = *camPtr;
    grab_parameter& grab = grab_table[cam.CameraNumber - 1];
    GEVSetThreadTimeCritical();
    bool formUndecided;
    {
        std::lock_guard<std::mutex> lock(cam.AssemblyLock);
        GvspResetAssembly(grab);
        formUndecided = grab.IdMode == GVSP_ID_UNDECIDED;
    }
    const uint32_t cameraIp = cam.IP_CANCam;
    GEV_CAMLOG(cam, GEV_LOG_INFO, "ThreadGrab->Begin, Enter grab_func loop with rcvbuf_size = %d",
               static_cast<int>(grab.PacketPayload) + 100);
    GvspDatagram batch[GVSP_RECEIVE_BATCH];
    bool afterData = false;
    GvspReceiveTimes times;
    times.lastPacket = GEVTickCount();
    int wait = static_cast<int>(cam.ReceivePollInterval.load());
    while (true) {
        const int count = grab.Receiver->Receive(wait, batch, GVSP_RECEIVE_BATCH);
        if (count > 0 && cam.KillGrab) {
            afterData = true;
            break;
        }
        const int quiet = static_cast<int>(cam.ReceivePollInterval.load());
        if (count < 0 && !cam.KillGrab) {
            // A failing socket must not turn the loop into a busy one: wait a poll interval (or for the stop).
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "ThreadGrab->receive failed, error %d", errno);
            std::unique_lock<std::mutex> lock(grab.StopLock);
            grab.StopWake.wait_for(lock, std::chrono::milliseconds(quiet), [&] { return cam.KillGrab != 0; });
        }
        const int64_t now = GEVTickCount();
        {
            std::lock_guard<std::mutex> lock(cam.AssemblyLock);
            if (count <= 0 && now - times.lastPacket >= quiet) {
                if (grab.WaitingFirst && grab.WaitingFirst->info.MissingPackets == 0)
                    GEV_CAMLOG(cam, GEV_LOG_DEBUG, "ThreadGrab->select() returned %d, pushing previous buffer", count);
                if (grab.CurrentFrame && grab.CurrentFrame->info.MissingPackets == 0)
                    GEV_CAMLOG(cam, GEV_LOG_DEBUG, "ThreadGrab->select() returned %d, pushing image buffer", count);
            }
            // The periodic resend check runs here, between batches, rather than on a thread of its own that
            // would wake a thousand times a second; not while the camera is offline.
            const bool checks = grab.ResendInterval != 0 && cam.ConnectStatus == CONNECTION_STATUS_OK;
            wait = GvspReceiveStep(grab, batch, count, cameraIp, checks, quiet, times, now);
        }
        if (count > 0) {
            if (formUndecided && grab.IdMode != GVSP_ID_UNDECIDED) {
                formUndecided = false;
                GEV_CAMLOG(cam, GEV_LOG_INFO,
                           "GVSP block id form of the first packet taken: %d-bit ids, %d payload bytes per packet (the "
                           "camera does not say its form)",
                           grab.IdMode == GVSP_ID_EXTENDED ? 64 : 16, static_cast<int>(grab.PacketPayload));
            }
            if (!grab.OtherIdFormLogged && grab.OtherIdFormDropped != 0) {
                grab.OtherIdFormLogged = true;
                const bool extended = grab.IdMode == GVSP_ID_EXTENDED;
                GEV_CAMLOG(cam, GEV_LOG_WARN,
                           "GVSP datagram with %d-bit block id dropped: the stream of this GigE Vision %d camera "
                           "was set to %d-bit block ids",
                           extended ? 16 : 64, cam.GevVersionMajor, extended ? 64 : 16);
            }
            const uint32_t toAcquire = grab.FramesToAcquire;
            if (toAcquire != 0 && grab.FramesCounted >= toAcquire) {
                cam.KillGrab = 1;
                afterData = true;
                break;
            }
            continue;
        }
        if (cam.KillGrab) {
            GEV_CAMLOG(cam, GEV_LOG_INFO, "ThreadGrab->Acknowledge kill request");
            break;
        }
    }
    std::lock_guard<std::mutex> lock(cam.AssemblyLock);
    if (afterData && !grab.CurrentFrame)
        GEV_CAMLOG(cam, GEV_LOG_INFO, "Acknowledge kill request despites data");
    if (afterData && grab.PacketLarger)
        GEV_CAMLOG(cam, GEV_LOG_INFO, "Acknowledge kill request with PacketLarger");
    if (grab.WaitingFirst)
        GEV_CAMLOG(cam, GEV_LOG_INFO, "ThreadGrab->Late delivery for previous buffer");
    if (grab.CurrentFrame)
        GEV_CAMLOG(cam, GEV_LOG_INFO, "ThreadGrab->Late delivery for image buffer");
    GvspPushRemainingFrames(grab);
    GEV_CAMLOG(cam, GEV_LOG_INFO, "ThreadGrab->End");
}

grab_parameter::~grab_parameter()
{
    if (Camera)
        Camera->KillGrab = 1;
    if (Receiver)
        Receiver->Wake();
    {
        std::lock_guard<std::mutex> lock(StopLock);
    }
    StopWake.notify_all();
    for (std::thread* thread : {&CheckDataThread, &DriverCheckThread, &ThreadGrab}) {
        if (thread->joinable())
            thread->join();
    }
}

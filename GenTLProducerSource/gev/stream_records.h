#pragma once

#include "gev/gev_records.h"
#include "gev/gvsp_receiver.h"
#include "gev/gvsp_resend_sink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The stream side's records: one ring slot (`image_buffer`), the ring's lists, and the stream record of one
// camera (`grab_parameter`). Locks named beside a field guard it; the assembly fields belong to the holder of
// the camera's assembly lock (the receive thread and the resend check), the ring's build and teardown and the
// getters to the holder of the acquisition lock.

struct cancam_param;

// Where a ring entry is.
enum : uint8_t {
    SLOT_FREE = 0,       // in the free list
    SLOT_ASSEMBLING = 1, // previous, current or next frame of the assembly
    SLOT_DELIVERED = 2,  // in the deliver list
    SLOT_HANDED_OUT = 3, // the consumer holds it until it queues the slot again
};

// Per-packet state of an open frame, indexed by packet id (0 leader, 1..N data, N + 1 trailer).
enum : uint8_t {
    PACKET_MISSING = 0,
    PACKET_RECEIVED = 1,
    PACKET_REQUESTED = 2,
};

// Id mode of a stream: the block id form the host set on the camera for the acquisition (undecided before one); for a
// camera that does not say which form it streams, undecided until its first packet.
enum : uint8_t {
    GVSP_ID_UNDECIDED = 0,
    GVSP_ID_STANDARD = 1,
    GVSP_ID_EXTENDED = 2,
};

// One ring slot and the frame being assembled in it.
struct image_buffer {
    image_buffer* next = nullptr; // link of the list the entry is in
    uint8_t* data = nullptr;      // payload memory: an announced buffer or the engine's own (payload size)
    image_info info{};            // MissingPackets counts the data packets still missing
    uint16_t status = 0;          // 0 complete, 2 incomplete
    uint16_t SlotIndex = 0;
    uint8_t* PacketStates = nullptr; // N + 2 entries
    int64_t* RequestTimes = nullptr; // N + 2 tick counts: last request or arrival of each packet id
    uint32_t ResendRequested = 0;
    uint32_t ResentReceived = 0;
    uint32_t BudgetUsed = 0;
    uint8_t LatePacket = 0;
    uint32_t TrailerSizeY = 0;
    uint32_t PacketPayload = 0;
    uint32_t LastPacketPayload = 0;
    uint16_t TrailerCount = 0;
    uint16_t LeaderCount = 0;
    uint32_t NextExpected = 1;
    uint32_t LastDataId = 0; // N, or less once the trailer showed a shorter block
    uint8_t LeaderSeen = 0;
    uint8_t Finished = 0; // complete, or given up: leaves once the frames before it have left
    uint8_t ResendIssued = 0;
    uint8_t NoSlot = 0;
    uint8_t Waiting = 0;                 // in the stream's list of waiting frames
    image_buffer* WaitingNext = nullptr; // the next newer waiting frame
    int64_t LastArrival = 0;             // when a packet of the block last arrived (or the entry was taken for it)
    std::atomic<uint8_t> Where{SLOT_FREE};
    // Buffer-count-zero mode: an incomplete frame went back to the free list as it was handed out; the one queue
    // of its slot that the consumer still sends is accepted without effect.
    std::atomic<bool> ReturnedEarly{false};
};

// A singly linked list of ring entries with its own lock.
struct ImageList {
    std::mutex Lock;
    image_buffer* Head = nullptr;
    image_buffer* Tail = nullptr;
    uint32_t Count = 0;
};

void ImageListPushBack(ImageList& list, image_buffer* entry);
void ImageListPushFront(ImageList& list, image_buffer* entry);
image_buffer* ImageListPopFront(ImageList& list); // null when empty
uint32_t ImageListCount(ImageList& list);
void ImageListClear(ImageList& list);

// Stream record of one camera. The control side sets the payload bytes per packet at open and keeps the resend
// budget as a channel parameter; everything else belongs to the stream side.
struct grab_parameter {
    grab_parameter() = default;
    grab_parameter(const grab_parameter&) = delete;
    grab_parameter& operator=(const grab_parameter&) = delete;
    // Stops and joins stream threads still running (a process that ends while a camera acquires).
    ~grab_parameter();

    uint32_t PayloadSize = 0;
    uint32_t ExpectedWidth = 0;
    uint32_t ExpectedHeight = 0;
    uint32_t ExpectedPixelFormat = 0;
    std::vector<uint32_t> PacketOffsets; // entry i = i x packet payload
    uint64_t CurrentLeaderBlockId = 0;
    uint32_t PacketsPerFrame = 0;
    std::atomic<uint8_t> ResendEnabled{0};
    std::atomic<uint32_t> PacketResendCountMax{255}; // resend budget
    uint16_t PacketPayload = 0;                      // payload bytes per stream packet

    // Assembly (assembly lock): the open frames. Frames older than the current one wait, in block order, for
    // packets asked for again or behind an older frame that does (WaitingFirst is the oldest); the current frame
    // is the block being received; the next frame a newer block whose data came before its leader.
    image_buffer* WaitingFirst = nullptr;
    image_buffer* WaitingLast = nullptr;
    image_buffer* CurrentFrame = nullptr;
    image_buffer* NextFrame = nullptr;

    // Statistics: written under the assembly lock, read by anyone.
    std::atomic<uint32_t> LostFrames{0};
    std::atomic<uint32_t> LostPackets{0};
    std::atomic<uint32_t> FramesCounted{0};
    std::atomic<uint32_t> BlocksDiscardedOnDevice{0};
    // Datagrams with the other block id form than the stream's, dropped unread.
    std::atomic<uint32_t> OtherIdFormDropped{0};

    uint8_t IdMode = GVSP_ID_UNDECIDED;
    uint8_t PayloadIdMode = GVSP_ID_UNDECIDED; // the form whose header the packet payload was counted with
    uint32_t HeaderSize = 8;
    uint64_t BlockIdMask = 0xFFFF;
    uint64_t ExpectedNextBlockId = 0;
    uint8_t NoExpectation = 1;
    uint8_t OutOfOrderTolerance = 0;
    uint8_t PacketLarger = 0;
    uint8_t VariableSize = 0;
    uint8_t PayloadHeader16 = 0;
    uint64_t LastBlockIdUsed = 1;
    uint16_t ResendInterval = 20;
    uint64_t NoSlotBlockId = 0;
    uint16_t ResendRequestId = 0; // PACKETRESEND request ids 1..65535
    GvspResendSink* Resend = nullptr;
    cancam_param* Camera = nullptr;

    // The ring (built and freed under the acquisition lock; the lists have their own locks).
    std::atomic<uint16_t> RingSlotCount{8};
    std::atomic<uint8_t> RingReady{0};
    std::unique_ptr<image_buffer[]> Slots;
    uint16_t SlotsBuilt = 0;
    std::vector<uint8_t> SlotMemory;  // engine-allocated payload memory of all slots
    std::vector<uint8_t> StateMemory; // packet states of all slots
    std::vector<int64_t> TimeMemory;  // request times of all slots
    ImageList FreeList;
    ImageList DeliverList;
    std::mutex DeliverEventLock;
    std::condition_variable DeliverEvent; // signalled when a frame joins the deliver list or the ring goes
    std::vector<uint64_t> AnnouncedBuffers;
    uint8_t UsesAnnouncedBuffers = 0;
    std::atomic<uint8_t> BufferCountZero{0};
    image_info LastImageInfo{}; // acquisition lock

    // Acquisition (acquisition lock).
    std::atomic<uint32_t> FramesToAcquire{0};
    std::vector<uint8_t> InternalImage; // GEVGetImageBuffer without a caller buffer; grows with the payload
    uint32_t MulticastGroup = 0;        // host byte order, 0 = unicast
    bool DriverNoUserRing = false;      // the driver path offers no user ring buffer
    bool DriverStarted = false;
    bool OtherIdFormLogged = false; // receive thread only
    std::atomic<double> MeasuredFrameRate{0.0};
    int64_t RateWindowStart = 0; // assembly lock
    uint32_t RateWindowFrames = 0;
    std::unique_ptr<GvspReceiver> Receiver;
    std::unique_ptr<GvspResendSink> CameraResend;
    std::thread ThreadGrab;
    std::thread CheckDataThread;
    std::thread DriverCheckThread;
    // Wakes the check threads' waits when acquisition stops.
    std::mutex StopLock;
    std::condition_variable StopWake;
};

#pragma once

#include "Scene.h"
#include "vykreadersim/VirtualReader.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace vykreadersim {

// How one frame goes out (read from the stream channel registers when the frame starts).
struct StreamSetup {
    uint32_t destIp = 0; // host byte order
    uint16_t destPort = 0;
    uint32_t packetSize = 1500; // whole IP packet, as SCPS0 counts it
    bool extendedIds = false;
    uint64_t packetDelayNs = 0; // SCPD0 (1 GHz ticks)
    double linkMbps = 0;
    StreamFaults faults;
};

struct FrameContent {
    uint64_t blockId = 0;
    uint64_t timestamp = 0;
    uint16_t payloadType = 0;
    std::shared_ptr<const Scene> scene;
    std::vector<DecodeResult> results; // what the reader read in the scene (0x4001)
    std::vector<uint8_t> tail;         // chunk bytes after the image (0x4001), empty for 0x0001
};

// The GVSP sender: packetises frames (leader, payload packets, trailer; standard or extended ids), paces them like a
// link of the given speed, applies the loss/reorder/duplicate dice to first transmissions, and keeps the last frames
// for PACKETRESEND. sendFrame runs on the stream thread, resend on the control thread; both may run at once.
class GvspSender {
public:
    GvspSender(uint32_t historyFrames, uint64_t seed);

    // Sends one frame through `fd` (bound to the reader's stream source port). Returns what went out.
    SentFrame sendFrame(int fd, const StreamSetup& setup, FrameContent content);
    // Sends the requested packets again (marked as resent); answers an unknown block with a packet-unavailable
    // packet. Returns the number of packets sent.
    uint32_t resend(int fd, const ResendRequest& request);

    std::vector<SentFrame> history() const;

    uint64_t packetsSent() const { return m_packetsSent.load(); }
    uint64_t packetsResent() const { return m_packetsResent.load(); }
    uint64_t packetsDropped() const { return m_packetsDropped.load(); }

    // Number of data packets for a payload of `bytes` with this packet size and id mode.
    static uint32_t dataPackets(uint32_t bytes, uint32_t packetSize, bool extendedIds);

private:
    struct Slot {
        bool valid = false;
        FrameContent content;
        uint32_t payloadBytes = 0;
        uint32_t packetPayload = 0;
        uint32_t dataPackets = 0;
        bool extendedIds = false;
        uint32_t destIp = 0;
        uint16_t destPort = 0;
        std::vector<uint8_t> leader;
        std::vector<uint8_t> trailer;
        SentFrame info;
    };
    struct Packet {
        uint32_t id;
        bool resent;
    };

    // Sends `packets` of `slot`; pacing applies when `paced`. Returns the number sent.
    uint32_t transmit(int fd, const Slot& slot, const std::vector<Packet>& packets, const StreamSetup* pacing,
                      uint16_t errorStatus = 0);

    mutable std::mutex m_mutex; // guards m_slots against the control thread's resends
    std::vector<Slot> m_slots;
    std::size_t m_next = 0;
    std::mt19937_64 m_dice;
    std::atomic<uint64_t> m_packetsSent{0};
    std::atomic<uint64_t> m_packetsResent{0};
    std::atomic<uint64_t> m_packetsDropped{0};
};

} // namespace vykreadersim

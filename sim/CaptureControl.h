#pragma once

#include "RoiStore.h"
#include "vykreadersim/VirtualReader.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vykreadersim {

// Where a trigger came from, so that its result goes back there.
struct TriggerOrigin {
    enum class Kind : uint8_t { None, Connection, Datagram, Serial };
    Kind kind = Kind::None;
    uint64_t connection = 0; // Connection: the stream's id
    uint32_t ip = 0;         // Datagram: its sender (host order)
    uint16_t port = 0;
    uint16_t via = 0; // Datagram: the reader's port it came in on (the answer leaves from there)
};

struct TriggerRequest {
    TriggerOrigin origin;
    bool storeImage = false; // the images of its cycle go to the FTP server whatever the send condition
};

// When a hold ends. Zero values never end it.
struct StopConditions {
    uint32_t frameCount = 0;
    uint32_t durationMs = 0;
    uint32_t decodeCount = 0;
    bool countDistinct = false; // decode count over distinct texts, not every read
    bool byCommand = false;     // a stop command ends it
};

// One code read in a cycle.
struct CodeRead {
    DecodeResult code;
    uint32_t imageNumber = 0;
    uint32_t frame = 0; // 1-based within the cycle
};

// What a finished trigger cycle (one frame in free run or per trigger, the frames of a hold) hands to the outputs.
struct CycleReport {
    uint32_t triggerNumber = 0;
    int64_t triggerTimeMs = 0; // the reader's clock, ms since 1970
    TriggerOrigin origin;
    bool storeImage = false;
    bool hold = false;
    uint32_t frames = 0;
    uint32_t firstImage = 0, lastImage = 0;
    std::vector<CodeRead> codes;
    uint32_t groupNumber = 1;
    std::vector<std::pair<uint32_t, RoiGeometry>> codeRois; // slot, geometry (ROI unread completion)
    uint32_t captureMs = 0, detectMs = 0, algorithmMs = 0;  // the cycle's cost times
    std::string imageName;                                  // of the last frame
};

// The frame the stream thread is asked to take.
struct FrameTicket {
    uint32_t triggerNumber = 0;
    int64_t triggerTimeMs = 0;
    uint32_t frame = 1; // within its cycle
    bool storeImage = false;
    TriggerOrigin origin;
};

// Decides when the reader takes a frame and which trigger cycle it belongs to: free run at the frame rate, one frame
// per trigger (the standard TriggerMode), or a hold that a trigger starts and its stop conditions end. Triggers wait
// in a bounded queue (InputTriggerCache) and may be delayed (InputTriggerDelay). Called with the reader's lock held.
class CaptureControl {
public:
    using Clock = std::chrono::steady_clock;
    enum class Mode { FreeRun, PerTrigger, Hold };
    static constexpr std::size_t kMaxQueuedTriggers = 64;

    struct Settings {
        Mode mode = Mode::FreeRun;
        StopConditions stop;
        double frameRate = 10.0;
        uint32_t triggerDelayMs = 0;
        bool cacheTriggers = false; // triggers during a hold wait for the next cycle instead of being dropped
    };

    void configure(const Settings& settings);
    const Settings& settings() const { return m_settings; }

    // A trigger at `now` (wall time `wallMs` on the reader's clock). False when it is dropped.
    bool trigger(const TriggerRequest& request, Clock::time_point now, int64_t wallMs);
    void stopCommand();
    // Production starts (acquisition or a stand-alone run; triggers taken just before it stay) or ends (an
    // unfinished cycle and waiting triggers go).
    void begin(Clock::time_point now);
    void end();
    void resetCount() { m_triggerNumber = 0; } // trigger numbers start again (a reboot)

    struct Next {
        enum class Action { Wait, Capture, Finish } action = Action::Wait;
        std::optional<Clock::time_point> until; // Wait: until then (none: until something happens)
        FrameTicket ticket;                     // Capture
        CycleReport report;                     // Finish
    };
    Next next(Clock::time_point now, int64_t wallMs);
    // The frame of `ticket` was taken: its reads and the cycle's details. A free-run or per-trigger frame ends its
    // cycle at once (the report comes back); a hold collects.
    std::optional<CycleReport> frameDone(const FrameTicket& ticket, uint32_t imageNumber,
                                         const std::vector<DecodeResult>& results, const CycleReport& details,
                                         Clock::time_point now);

    bool holding() const { return m_active.has_value(); }
    uint64_t droppedTriggers() const { return m_dropped; }
    uint32_t triggerCount() const { return m_triggerNumber; }

private:
    struct Queued {
        TriggerRequest request;
        Clock::time_point due;
        int64_t wallMs;
    };
    struct Active {
        CycleReport report;
        Clock::time_point start;
        Clock::time_point nextFrame;
        bool stopRequested = false;
    };
    Clock::duration period() const;
    bool holdEnds(const Active& a, Clock::time_point now) const;

    Settings m_settings;
    std::deque<Queued> m_queue;
    std::optional<Active> m_active;
    Clock::time_point m_nextFreeFrame{};
    uint32_t m_triggerNumber = 0;
    uint64_t m_dropped = 0;
};

} // namespace vykreadersim

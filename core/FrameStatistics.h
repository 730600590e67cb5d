#pragma once

#include <array>
#include <cstdint>

namespace LxViewer {

// Bytes of one frame for the bandwidth figure: width x height x bits ÷ 8 (64-bit, truncating), the bits per
// pixel taken from the PFNC code for the pixel formats a reader sends; 0 for any other code.
uint64_t pixelFormatFrameSize(uint64_t width, uint64_t height, uint32_t pixelFormat);

// A frame rate over a window of six slots of at least one second each: within the first second of a run it is
// frames ÷ elapsed time once half a second has passed (0 before), later it covers about the last six seconds.
// Times are nanoseconds of one clock.
class RateWindow {
public:
    void start(int64_t t0);
    void count() { ++m_slots[0].count; }
    // Recomputes the rate at time t (the rule keeps the old value when slot 0 is younger than a second and has
    // moved on from the start of the run).
    void update(int64_t t);
    double rate() const { return m_rate; }

private:
    struct Slot {
        int64_t start = 0;
        uint64_t count = 0;
    };
    std::array<Slot, 6> m_slots{};
    int64_t m_t0 = 0;
    double m_rate = 0;
};

} // namespace LxViewer

/*
 * Supplies two figures for the statistics of a running acquisition: the size of a frame from its
 * dimensions and pixel format code, and a sliding frame rate. A rate window must be started first;
 * frames are then counted into its newest slot, and periodic updates turn the slots into a rate
 * and shift them. Nothing here locks, so calls on one window have to be kept from overlapping by
 * its user.
 */
#include "FrameStatistics.h"

#include <algorithm>

namespace LxViewer {

namespace {

constexpr int64_t kSecond = 1000000000;
// The shortest start of a run a rate is taken from: over a few milliseconds one frame reads as a hundred a second.
constexpr int64_t kShortestSpan = kSecond / 2;

struct Range {
    uint32_t first, last;
};

// Both ends of a range belong to it, so a single code is written with first equal to last.
bool inAny(uint32_t code, std::initializer_list<Range> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [&](const Range& r) { return code >= r.first && code <= r.last; });
}

uint32_t bitsPerPixel(uint32_t f)
{
    // Only the codes listed here count; the bits are those the code itself carries (bits 16-23).
    const bool known =
        inAny(f, {{0x0104010D, 0x01040110}}) || inAny(f, {{0x01080001, 0x01080002}, {0x01080008, 0x0108000B}}) ||
        inAny(f, {{0x010A0046, 0x010A0046},
                  {0x010A0052, 0x010A0052},
                  {0x010A0054, 0x010A0054},
                  {0x010A0056, 0x010A0056},
                  {0x010A0058, 0x010A0058}}) ||
        inAny(f, {{0x010C0004, 0x010C0004},
                  {0x010C0006, 0x010C0006},
                  {0x010C0026, 0x010C002D},
                  {0x010C0047, 0x010C0047},
                  {0x010C0053, 0x010C0053},
                  {0x010C0055, 0x010C0055},
                  {0x010C0057, 0x010C0057},
                  {0x010C0059, 0x010C0059},
                  {0x020C001E, 0x020C001E}}) ||
        inAny(f, {{0x010E0104, 0x010E0108}}) ||
        inAny(f, {{0x01100003, 0x01100003},
                  {0x01100005, 0x01100005},
                  {0x01100007, 0x01100007},
                  {0x0110000C, 0x01100013},
                  {0x01100025, 0x01100025},
                  {0x0110002E, 0x01100031},
                  {0x01100109, 0x0110010C},
                  {0x0210001F, 0x0210001F},
                  {0x02100032, 0x02100032},
                  {0x02100035, 0x02100036},
                  {0x0210003B, 0x0210003B},
                  {0x02100041, 0x02100041}}) ||
        inAny(f, {{0x02180014, 0x02180015}, {0x02180020, 0x02180020}, {0x02180040, 0x02180040}}) ||
        inAny(f, {{0x021E005C, 0x021E005C}}) || inAny(f, {{0x02300018, 0x02300018}, {0x0230001A, 0x0230001A}});
    // For 0x010C0006 the shift and mask leave 0x0C, so 12 bits.
    return known ? (f >> 16) & 0xFF : 0;
}

} // namespace

// Multiplying before dividing keeps fractions of a byte per pixel: 1280 x 1024 at 12 bits gives
// 1,966,080 bytes.
uint64_t pixelFormatFrameSize(uint64_t width, uint64_t height, uint32_t pixelFormat)
{
    return width * height * bitsPerPixel(pixelFormat) / 8;
}

// Slots not yet used also start at t0, so during the first seconds the span measured from the last
// slot is simply the time since the start.
void RateWindow::start(int64_t t0)
{
    m_t0 = t0;
    for (Slot& s : m_slots)
        s = {t0, 0};
    m_rate = 0;
}

// With 30 frames a second and an update each second, the one at 7 s sums 180 frames over the 6 s
// since the oldest slot began.
void RateWindow::update(int64_t t)
{
    const int64_t elapsed = t - m_slots[0].start;
    if (elapsed < kSecond) {
        if (m_slots[0].start == m_t0 && elapsed >= kShortestSpan)
            m_rate = double(m_slots[0].count) * kSecond / double(elapsed);
        return;
    }
    uint64_t frames = 0;
    for (const Slot& s : m_slots)
        frames += s.count;
    const int64_t span = t - m_slots[5].start;
    if (span > 0)
        m_rate = double(frames) * kSecond / double(span);
    // Runs after the sum, since it drops the oldest slot. Copying from the back is needed because
    // the ranges overlap; front to back would spread slot 0 over them all.
    std::copy_backward(m_slots.begin(), m_slots.end() - 1, m_slots.end());
    m_slots[0] = {t, 0};
}

} // namespace LxViewer

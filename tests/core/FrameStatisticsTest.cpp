#include "FrameStatistics.h"

#include <gtest/gtest.h>

#include <vector>

using namespace LxViewer;

TEST(FrameStatistics, FrameSizeFromThePixelFormat)
{
    const struct {
        uint32_t format;
        uint64_t width, height, bytes;
    } cases[] = {
        {0x01080001, 2448, 2048, 2448ull * 2048}, // Mono8
        {0x0104010D, 3, 3, 4},                    // 4 bits: 9 pixels give 36 bits, 4 whole bytes
        {0x010A0046, 4, 1, 5},                    // Mono10p
        {0x010C0006, 10, 10, 150},                // Mono12Packed
        {0x010C002D, 2, 2, 6},                    // end of a 12-bit range
        {0x01100007, 640, 480, 614400},           // Mono16
        {0x02180014, 100, 100, 30000},            // RGB8
        {0x021E005C, 2, 2, 15},                   // 30 bits
        {0x02300018, 1, 1, 6},                    // 48 bits
        {0x0210003B, 1, 1, 2},                    //
        {0x01080003, 100, 100, 0},                // not one of the listed codes
        {0x0110000B, 100, 100, 0},                // just below a 16-bit range
        {0x02180016, 100, 100, 0},                // between two 24-bit codes
        {0, 100, 100, 0},                         //
        {0x01080001, 1ull << 40, 1ull << 40, 0},  // the 64-bit product wraps, as the rule says
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixelFormatFrameSize(c.width, c.height, c.format), c.bytes) << std::hex << c.format;
}

// Times in milliseconds from the start of the run; the window keeps six slots of at least a second.
TEST(FrameStatistics, RateWindow)
{
    constexpr int64_t ms = 1000000;
    RateWindow w;
    w.start(0);
    w.update(0);
    EXPECT_EQ(w.rate(), 0); // no time has passed yet

    // Within the first second: frames / elapsed time.
    for (int i = 1; i <= 5; ++i) {
        w.count();
        w.update(i * 100 * ms);
    }
    EXPECT_DOUBLE_EQ(w.rate(), 10.0);

    // At one second the first slot closes: all counted frames over the time since slot 5's start (the run's).
    for (int i = 6; i <= 10; ++i) {
        w.count();
        w.update(i * 100 * ms);
    }
    EXPECT_DOUBLE_EQ(w.rate(), 10.0);

    // A slot younger than a second that no longer starts the run keeps the last rate.
    w.count();
    w.update(1500 * ms);
    EXPECT_DOUBLE_EQ(w.rate(), 10.0);

    // Twenty frames per second from here on: after six further slots the early rate is forgotten.
    int64_t t = 1500 * ms;
    for (int second = 0; second < 7; ++second) {
        for (int i = 0; i < 20; ++i) {
            t += 50 * ms;
            w.count();
            w.update(t);
        }
    }
    EXPECT_NEAR(w.rate(), 20.0, 0.5);
}

TEST(FrameStatistics, RateWindowTakesNoRateFromTheFirstMoments)
{
    // A 10 fps reader whose first frames arrive just after a start: no rate until half a second has passed.
    constexpr int64_t ms = 1000000;
    const struct {
        std::vector<int64_t> frameTimes; // ms after the start
        double rate;
    } cases[] = {
        {{10}, 0.0},
        {{10, 110, 210, 310, 410}, 0.0},
        {{10, 110, 210, 310, 410, 510}, 6 / 0.51},
    };
    for (const auto& c : cases) {
        RateWindow w;
        w.start(0);
        for (int64_t t : c.frameTimes) {
            w.count();
            w.update(t * ms);
        }
        EXPECT_DOUBLE_EQ(w.rate(), c.rate) << c.frameTimes.size() << " frames";
    }
}

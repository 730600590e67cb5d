// When the reader takes a frame and which trigger starts the next hold.
#include "CaptureControl.h"

#include <gtest/gtest.h>

using namespace vykreadersim;
using Clock = CaptureControl::Clock;

namespace {

// A host that has a hold's last frame triggers at once: the hold is over by then, though its report is still to go.
TEST(CaptureControl, AHoldWhoseLastFrameIsTakenTakesTheNextTrigger)
{
    CaptureControl capture;
    CaptureControl::Settings settings;
    settings.mode = CaptureControl::Mode::Hold;
    settings.stop.frameCount = 2;
    settings.frameRate = 1000;
    capture.configure(settings);
    const Clock::time_point t0 = Clock::now();
    capture.begin(t0);
    ASSERT_TRUE(capture.trigger({}, t0, 0));
    for (uint32_t frame = 1; frame <= 2; ++frame) {
        const auto next = capture.next(t0 + std::chrono::seconds(frame), 0);
        ASSERT_EQ(next.action, CaptureControl::Next::Action::Capture);
        capture.frameDone(next.ticket, frame, {}, {}, t0);
        if (frame == 1) {
            EXPECT_FALSE(capture.trigger({}, t0 + std::chrono::seconds(1), 0)) << "the hold is busy";
        }
    }
    EXPECT_TRUE(capture.trigger({}, t0 + std::chrono::seconds(3), 0));
    EXPECT_EQ(capture.next(t0 + std::chrono::seconds(3), 0).action, CaptureControl::Next::Action::Finish);
    const auto second = capture.next(t0 + std::chrono::seconds(3), 0);
    ASSERT_EQ(second.action, CaptureControl::Next::Action::Capture);
    EXPECT_EQ(second.ticket.triggerNumber, 2u);
}

} // namespace

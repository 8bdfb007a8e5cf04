// Raw finger positions become touches with phases, frame by frame.
#include <gtest/gtest.h>

#include "platform/engine/input.h"

namespace {

// Feeds raw finger positions and releases to an Input and checks the touches it reports. What
// SetFinger and ReleaseFinger are given shows up as touches at the next BeginFrame, which works
// out each finger's phase from what changed since the frame before. An ended touch is reported for
// one frame and is then gone. Taps that pile up before a frame wait their turn and come out one a
// frame, unless CancelAll drops them.
TEST(InputTest, PhasesFollowTheFinger) {
    Input in;
    in.SetFinger(3, {10, 10});
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[0].fingerId, 3);

    in.BeginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);

    in.SetFinger(3, {15, 10});
    in.BeginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    // The change since the last frame: x went from 10 to 15.
    EXPECT_EQ(in.touches()[0].deltaPosition, (Vec2{5, 0}));

    in.ReleaseFinger(3);
    in.BeginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTest, PrimaryPointerIsFingerZero) {
    Input in;
    in.SetFinger(1, {1, 1});
    // Finger 1 alone is a touch but not the primary pointer.
    in.BeginFrame();
    EXPECT_FALSE(in.primaryDown());
    in.SetFinger(0, {5, 6});
    in.BeginFrame();
    EXPECT_TRUE(in.primaryDown());
    EXPECT_TRUE(in.primaryHeld());
    EXPECT_EQ(in.primaryPosition(), (Vec2{5, 6}));
    in.BeginFrame();
    EXPECT_FALSE(in.primaryDown());
    EXPECT_TRUE(in.primaryHeld());
    in.ReleaseFinger(0);
    in.BeginFrame();
    EXPECT_TRUE(in.primaryUp());
    EXPECT_FALSE(in.primaryHeld());
}

TEST(InputTest, TapWithinOneFrameStillBeginsAndEnds) {
    Input in;
    in.SetFinger(0, {5, 5});
    in.ReleaseFinger(0);
    in.BeginFrame();
    EXPECT_TRUE(in.primaryDown());
    EXPECT_TRUE(in.primaryUp());
    ASSERT_EQ(in.touchCount(), 1);
    // The single touch already reads Ended, so only primaryDown still shows that a press took
    // place.
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
}

TEST(InputTest, CancelEndsEveryTouchAsCanceled) {
    Input in;
    in.SetFinger(0, {0, 0});
    in.SetFinger(1, {0, 0});
    in.BeginFrame();
    in.CancelAll();
    in.BeginFrame();
    for (auto& t : in.touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
}

// Quick clicks in one batch of events: each is a press and a release of its
// own frame, in order, so none is lost; a cancel drops what waits.
TEST(InputTest, QuickTapsInOneBatchComeOneAFrame) {
    Input in;
    for (float x : {10.f, 20.f, 30.f}) {
        in.SetFinger(0, {x, 5});
        in.ReleaseFinger(0);
    }
    EXPECT_TRUE(in.Busy());
    // Each frame carries one whole tap, down and up together, at its own position and in the order
    // given.
    for (float x : {10.f, 20.f, 30.f}) {
        in.BeginFrame();
        SCOPED_TRACE(x);
        EXPECT_TRUE(in.primaryDown());
        EXPECT_TRUE(in.primaryUp());
        EXPECT_EQ(in.primaryPosition(), (Vec2{x, 5}));
    }
    in.BeginFrame();
    EXPECT_FALSE(in.primaryDown());
    EXPECT_FALSE(in.Busy());

    in.SetFinger(0, {1, 1});
    in.ReleaseFinger(0);
    in.SetFinger(0, {2, 2});
    in.CancelAll();
    in.BeginFrame();
    // Two frames, because a second press still waiting would only come out in the second one.
    in.BeginFrame();
    EXPECT_FALSE(in.primaryDown());
}

}  // namespace

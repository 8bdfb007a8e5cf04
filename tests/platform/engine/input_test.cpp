// Raw finger positions become touches with phases, frame by frame.
#include <gtest/gtest.h>

#include "platform/engine/input.h"

namespace {

// Feeds finger positions into a bare Input, with no runtime around it, and checks the touches it
// shows after each BeginFrame. Fingers are changed between frames, and BeginFrame turns those
// changes into phases and into the flags of the primary pointer.
TEST(InputTest, PhasesFollowTheFinger) {
    Input in;
    in.SetFinger(3, {10, 10});
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[0].fingerId, 3);

    // No new position since the last frame, so the finger counts as resting.
    in.BeginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);

    in.SetFinger(3, {15, 10});
    in.BeginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[0].deltaPosition, (Vec2{5, 0}));

    in.ReleaseFinger(3);
    in.BeginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    // An ended touch is shown for exactly one frame and then dropped.
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTest, PrimaryPointerIsFingerZero) {
    Input in;
    in.SetFinger(1, {1, 1});
    in.BeginFrame();
    // Finger 1 does not become the primary pointer even when it is the only one down.
    EXPECT_FALSE(in.primaryDown());
    in.SetFinger(0, {5, 6});
    in.BeginFrame();
    EXPECT_TRUE(in.primaryDown());
    EXPECT_TRUE(in.primaryHeld());
    EXPECT_EQ(in.primaryPosition(), (Vec2{5, 6}));
    in.BeginFrame();
    // Down marks the first frame alone, while held lasts until the release.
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
    // Both changes fall into one frame. The single touch can show only one phase, Ended, so the
    // start of such a tap is seen through primaryDown.
    in.BeginFrame();
    EXPECT_TRUE(in.primaryDown());
    EXPECT_TRUE(in.primaryUp());
    ASSERT_EQ(in.touchCount(), 1);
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

}  // namespace

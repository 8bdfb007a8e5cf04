// The camera mode's finger hint: its six steps, their angles and lengths.
#include "character/yubi_button.h"

#include <gtest/gtest.h>

#include "support/test_runtime.h"

namespace {

// Builds the hint by hand from two plain objects and drives it one frame at a time. The icons are
// assigned before the boot, so the component has them when it starts.
class YubiButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& hint = t.rt.root().AddChild("YubiButton");
        finger = &hint.AddChild("yubi");
        arrow = &hint.AddChild("yajirushi");
        yubi = &hint.AddComponent<YubiButton>();
        yubi->yubiIcon = finger;
        yubi->yajirushiIcon = arrow;
        t.rt.Boot();
    }
    // Frames until the hint is in `step`; the frames run.
    int FramesUntilStep(int step, int limit = 200) {
        // The count includes the frame in which the step is reached. At least one frame runs even
        // if the hint is in that step already, and -1 means that the limit ran out.
        for (int i = 1; i <= limit; ++i) {
            t.rt.Frame(kFrame);
            if (yubi->step == step) return i;
        }
        return -1;
    }
    TestRuntime t;
    GameObject* finger = nullptr;
    GameObject* arrow = nullptr;
    YubiButton* yubi = nullptr;
};

TEST_F(YubiButtonTest, TheFingerRocksAtAnEvenPaceThenTheArrowPulses) {
    EXPECT_FALSE(arrow->activeSelf()) << "hidden from the start";
    struct Step {
        int next;
        float seconds;  // of its animation
        float angle;    // the finger's angle when it ends
    };
    // The finger turns at 35 degrees a second throughout. From 0 to 15 takes 15/35 = 3/7 s, each
    // full swing between 15 and -20 takes 1 s, and the way back from -20 to 0 takes 20/35 = 4/7 s.
    // Together that is 4 s, which leaves 2 s of the cycle for the arrow.
    const Step steps[] = {{2, 3 / 7.f, 15}, {3, 1, -20}, {4, 1, 15}, {5, 1, -20}, {6, 4 / 7.f, 0}};
    int total = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.next);
        int frames = FramesUntilStep(s.next);
        // The animation starts in the frame after the last one ended.
        EXPECT_NEAR(frames, s.seconds * 60 + 1, 1.01);
        EXPECT_NEAR(finger->rect.localEulerAngles.z, s.angle, 1e-3);
        EXPECT_FALSE(arrow->activeSelf());
        total += frames;
    }
    t.rt.Frame(kFrame);
    EXPECT_TRUE(arrow->activeSelf()) << "step 6 shows the arrow";
    t.rt.Frame(kFrame);
    t.rt.Frame(kFrame);
    EXPECT_GT(arrow->rect.localScale.x, 1.0f);
    EXPECT_EQ(arrow->rect.localScale.y, 1.0f) << "only the width pulses";
    // The three frames run by hand above belong to step 6 and have to be added to the count. When
    // the cycle returns to step 1, the arrow is hidden and back at its full width.
    total += 3 + FramesUntilStep(1);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_NEAR(arrow->rect.localScale.x, 1.0f, 1e-4);
    EXPECT_NEAR(total, 6 * 60 + 6, 3) << "six seconds and one frame per step";
}

TEST_F(YubiButtonTest, HiddenTheCycleWaitsWhereItIs) {
    ASSERT_GT(FramesUntilStep(3), 0);
    t.rt.Frame(kFrame);  // step 3 starts
    yubi->gameObject().SetActive(false);
    // Five seconds, much longer than any step of the finger, so a cycle that went on while hidden
    // would be well past step 4.
    for (int i = 0; i < 300; ++i) t.rt.Frame(kFrame);
    EXPECT_EQ(yubi->step, 4) << "the running step ends, the next does not start";
    yubi->gameObject().SetActive(true);
    EXPECT_GT(FramesUntilStep(5), 0);
}

TEST_F(YubiButtonTest, TurnsTheShortWayFromAnyAngle) {
    finger->rect.localEulerAngles.z = 350;  // same as -10
    int frames = FramesUntilStep(2);
    EXPECT_NEAR(finger->rect.localEulerAngles.z, 375, 1e-3) << "350 -> 375 (15), not back through 0";
    EXPECT_GT(frames, 0);
}

}  // namespace

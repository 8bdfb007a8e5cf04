// Press feedback, click spacing and fades of ImageButton; the auto-repeat
// of RepeatButton, pressed through the real pointer dispatch.
#include "ui/image_button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/app_manager.h"
#include "support/test_runtime.h"
#include "ui/click_gate.h"

namespace {

// Clicks and holds buttons that count their Exec calls, and checks when a click counts, how the
// button scales and fades, and how a held button repeats. Make() puts the button under test on a
// prepared object and boots the runtime; RunTo and single frames then set the exact moment of the
// next click. Click() bypasses the pointer, while the press and repeat tests use a finger on the
// runtime's input. A gate on the root reads the fade flag of a controller that does not run.
struct CountingButton : ImageButton {
    int execs = 0;
    void Exec() override { ++execs; }
    void Click() { OnPointerClick({}); }
};

// Keeps the frame number of each call, so the repeat tests can compare exact gaps in frames
// instead of seconds.
struct CountingRepeatButton : RepeatButton {
    std::vector<int64_t> execFrames;
    void Exec() override { execFrames.push_back(runtime().time().frameCount); }
};

class ImageButtonTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
    AppManager* app = nullptr;
    GameObject* buttonObject = nullptr;

    // The controller only for its fade flag: created, never started; the
    // gate wired to it as the scene wires it.
    void SetUp() override {
        GameObject& controller = rt.root().AddChild("AppManager");
        app = &controller.AddComponent<AppManager>();
        controller.SetActive(false);
        // Reads the flag on each query, so a test can start or end a fade by setting it between
        // two clicks.
        rt.root().AddComponent<ClickGate>().held = [this] { return app->isTitleFadeing; };
        buttonObject = &rt.root().AddChild("Button");
        buttonObject->rect.anchoredPosition = {0, 0};
        buttonObject->rect.sizeDelta = {200, 100};
        buttonObject->AddComponent<Image>();
    }
    // Adds the button last and boots, so whatever it should find at its start, such as a
    // CanvasGroup or a rest scale, has to be on the object before this call.
    template<class T> T& Make() {
        T& b = buttonObject->AddComponent<T>();
        rt.Boot();
        return b;
    }
    // Goes to an absolute time. The 1e-6 keeps a sum of frames that falls a hair short of `time`
    // from costing one frame more.
    void RunTo(double time) {
        while (rt.time().time + 1e-6 < time) rt.Frame(kFrame);
    }
    void Run(float seconds) { t.Run(seconds); }
};

TEST_F(ImageButtonTest, ADroppedClickRestartsTheSpacing) {
    auto& b = Make<CountingButton>();
    RunTo(1);
    b.Click();
    EXPECT_EQ(b.execs, 1);
    RunTo(1.1);
    b.Click();  // 0.1 s after: dropped
    EXPECT_EQ(b.execs, 1);
    // 0.25 s after the click that counted, so the next click would pass if dropped ones did not
    // restart the spacing.
    RunTo(1.25);
    b.Click();  // 0.15 s after the dropped one: dropped too
    EXPECT_EQ(b.execs, 1);
    RunTo(1.5);
    b.Click();
    EXPECT_EQ(b.execs, 2);
}

// Twelve frames of 1/60 s add up to a hair over 0.2 s in floats; the click
// must still be strictly later than one interval to count.
TEST_F(ImageButtonTest, AClickExactlyOneIntervalAfterTheLastIsTooSoon) {
    auto& b = Make<CountingButton>();
    RunTo(1);
    b.Click();
    ASSERT_EQ(b.execs, 1);
    struct Step {
        int frames;
        int execs;
    };
    // Each count starts from the click before, dropped or not: the second 12 comes 23 frames after
    // the last click that counted and is still too soon.
    for (Step s : {Step{12, 1}, Step{13, 2}, Step{11, 2}, Step{12, 2}, Step{14, 3}}) {
        for (int i = 0; i < s.frames; ++i) rt.Frame(kFrame);
        b.Click();
        EXPECT_EQ(b.execs, s.execs) << s.frames << " frames after the last click";
    }
}

TEST_F(ImageButtonTest, ClicksDuringAFadeRunNothingAndLeaveTheSpacingAlone) {
    auto& b = Make<CountingButton>();
    RunTo(1);
    b.Click();
    ASSERT_EQ(b.execs, 1);
    double clickedAt = rt.time().time;
    app->isTitleFadeing = true;
    RunTo(2);
    b.Click();
    EXPECT_EQ(b.execs, 1);
    EXPECT_EQ(b.execTime, clickedAt);
    app->isTitleFadeing = false;
    // 0.05 s after the click in the fade, but more than 1 s after the one that counted; had the
    // fade click restarted the spacing, this one would be dropped.
    RunTo(2.05);
    b.Click();
    EXPECT_EQ(b.execs, 2);
}

TEST_F(ImageButtonTest, CurveIndexOnlyTakesTheFourCurves) {
    auto& b = Make<CountingButton>();
    b.SetCurveIdx(2);
    for (int bad : {4, -1, 65535}) {
        b.SetCurveIdx(bad);
        EXPECT_EQ(b.curveIdx, 2) << bad;
    }
    b.SetCurveIdx(3);
    EXPECT_EQ(b.curveIdx, 3);
}

TEST(ImageButtonCurves, ReleaseCurvesOvershootAndSettleAtOne) {
    const float peaks[] = {2.005f, 1.798f, 1.499f, 1.303f};
    // The bound comes from the curves and also indexes `peaks`, so a new curve needs its peak
    // added above.
    for (size_t i = 0; i < ImageButton::kUpCurves.size(); ++i) {
        SCOPED_TRACE(i);
        const HermiteCurve& c = ImageButton::kUpCurves[i];
        float peak = 0, peakAt = 0;
        for (int k = 0; k <= 1000; ++k) {
            float v = c.Evaluate(k / 1000.f);
            if (v > peak) peak = v, peakAt = k / 1000.f;
        }
        EXPECT_NEAR(peak, peaks[i], 0.002);
        EXPECT_NEAR(peakAt, 0.65, 0.03);
        EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
        EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    }
}

TEST_F(ImageButtonTest, PressShrinksAndReleaseSpringsBackPastTheRestSize) {
    // Set before Make so the button takes 1.5 as its rest size; pressed, it goes to 0.8 of that,
    // 1.2.
    buttonObject->rect.localScale = {1.5f, 1.5f, 1.5f};
    Make<CountingButton>();
    rt.Frame(kFrame);
    rt.input().SetFinger(0, buttonObject->WorldCenter());
    Run(0.1f);
    EXPECT_EQ(buttonObject->rect.localScale, (Vec3{1.2f, 1.2f, 1.2f}));
    rt.input().ReleaseFinger(0);
    float largest = 0;
    for (int i = 0; i < 12; ++i) {
        rt.Frame(kFrame);
        largest = std::max(largest, buttonObject->rect.localScale.x);
    }
    // From 1.2 back to 1.5 along curve 0, which peaks at about 2.005.
    EXPECT_NEAR(largest, 1.2f + 0.3f * 2.005f, 0.02f);
    EXPECT_FLOAT_EQ(buttonObject->rect.localScale.x, 1.5f);
    EXPECT_FLOAT_EQ(buttonObject->rect.localScale.y, 1.5f);
}

TEST_F(ImageButtonTest, FadesPreferTheGroupOverTheImage) {
    CanvasGroup& group = buttonObject->AddComponent<CanvasGroup>();
    auto& b = Make<CountingButton>();
    Image& image = *buttonObject->GetComponent<Image>();
    b.FadeOut(0.5f);
    EXPECT_FLOAT_EQ(group.alpha, 1);
    Run(0.6f);
    EXPECT_FLOAT_EQ(group.alpha, 0);
    EXPECT_FLOAT_EQ(image.color.a, 1);
    b.FadeIn(0.5f);
    EXPECT_FLOAT_EQ(group.alpha, 0);
    Run(0.6f);
    EXPECT_FLOAT_EQ(group.alpha, 1);
}

TEST_F(ImageButtonTest, WithoutAGroupTheImageFades) {
    auto& b = Make<CountingButton>();
    Image& image = *buttonObject->GetComponent<Image>();
    b.FadeOut(0.2f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(image.color.a, 0);
}

TEST_F(ImageButtonTest, RepeatButtonCallsFiveTimesInTheFirstSecond) {
    auto& b = Make<CountingRepeatButton>();
    rt.Frame(kFrame);
    Vec2 at = buttonObject->WorldCenter();
    // The second round shows that a new press starts the timetable over: a call in the press
    // frame, then gaps of 19, 15, 12 and 10 frames.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        b.execFrames.clear();
        rt.input().SetFinger(0, at);
        int64_t pressFrame = rt.time().frameCount + 1;  // the next frame takes the press
        for (int i = 0; i < 60; ++i) rt.Frame(kFrame);
        std::vector<int64_t> after;
        for (int64_t f : b.execFrames) after.push_back(f - pressFrame + 1);
        EXPECT_EQ(after, (std::vector<int64_t>{1, 20, 35, 47, 57}));
        // Release stops the repeats at once; the click that follows does nothing.
        rt.input().ReleaseFinger(0);
        rt.Frame(kFrame);
        size_t calls = b.execFrames.size();
        Run(1);
        EXPECT_EQ(b.execFrames.size(), calls);
        EXPECT_FALSE(b.isDown);
    }
}

TEST_F(ImageButtonTest, RepeatGapsShrinkToTheLastInterval) {
    auto& b = Make<CountingRepeatButton>();
    rt.Frame(kFrame);
    rt.input().SetFinger(0, buttonObject->WorldCenter());
    Run(3);
    ASSERT_GE(b.execFrames.size(), 12u);
    // Past the decay the gap is 0.06 s, rounded up to whole frames: 4 frames.
    size_t n = b.execFrames.size();
    EXPECT_EQ(b.execFrames[n - 1] - b.execFrames[n - 2], 4);
    EXPECT_FLOAT_EQ(b.interval, 0.06f);
    // The finger is still down here, so Reset itself has to end the press.
    b.Reset();
    EXPECT_FALSE(b.isDown);
    EXPECT_EQ(b.timer, 0);
}

}  // namespace

// Easing values, the release curves, and tween timing on frame and real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/graphics.h"
#include "platform/engine/runtime.h"
#include "platform/engine/tween.h"
#include "support/test_runtime.h"

namespace {

// The expected values follow from the formulas. InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, InSine
// at 0.5 is 1 - cos(45°) = 0.2929, and InOutSine at 0.25 is half of that, 0.1464.
TEST(EaseValue, KnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        // OutBack overshoots: 1 + 2.70158 * (-0.3)^3 + 1.70158 * 0.09.
        {Ease::OutBack, 0.7f, 1.0802032f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << int(c.ease) << " at " << c.t;
}

TEST(EaseValue, EveryEaseRunsFromZeroToOne) {
    // The loop walks the enum by number, so it relies on Linear being first and OutBack last. An
    // ease added after OutBack would go unchecked until this bound moves.
    for (int e = int(Ease::Linear); e <= int(Ease::OutBack); ++e) {
        EXPECT_NEAR(EaseValue(Ease(e), 0), 0, 1e-6f) << e;
        EXPECT_NEAR(EaseValue(Ease(e), 1), 1, 1e-6f) << e;
    }
}

TEST(EaseValue, OutBackPeaksAboveOne) {
    float peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 1000.0f));
    // Setting the slope of 1 + 2.70158u^3 + 1.70158u^2 to zero, with u = t - 1, gives u = -0.42.
    // The peak therefore lies near t = 0.58, at about 1.10.
    EXPECT_NEAR(peak, 1.0998f, 1e-3f);
}

// The four press-release curves of the buttons.
TEST(HermiteCurve, ReleaseCurvesPeakNearTwoThirds) {
    struct Case {
        float m1, peak;
    } cases[] = {{-6.384261f, 2.005f}, {-4.983299f, 1.798f}, {-2.963723f, 1.499f}, {-1.639653f, 1.303f}};
    for (const Case& c : cases) {
        // The fields are start value, end value, start slope, end slope. For the first case at t =
        // 0.65 the slopes add 4.296947 * 0.0796 = 0.342 and -6.384261 * -0.1479 = 0.944 to the
        // 0.718 of the end value, about 2.005 in all. A steeper negative end slope thus lifts the
        // peak.
        HermiteCurve curve{0, 1, 4.296947f, c.m1};
        float peak = 0, peakT = 0;
        for (int i = 0; i <= 1000; ++i) {
            float t = i / 1000.0f;
            if (curve.Evaluate(t) > peak) peak = curve.Evaluate(t), peakT = t;
        }
        EXPECT_NEAR(peak, c.peak, 0.002f) << c.m1;
        EXPECT_NEAR(peakT, 0.65f, 0.03f) << c.m1;
        EXPECT_NEAR(curve.Evaluate(0), 0, 1e-6f);
        EXPECT_NEAR(curve.Evaluate(1), 1, 1e-6f);
    }
}

TEST(HermiteCurve, KeyValuesOtherThanZeroAndOne) {
    HermiteCurve flat{2, 5, 0, 0};
    EXPECT_FLOAT_EQ(flat.Evaluate(0), 2);
    // With both slopes zero the midpoint is the plain average, (2 + 5) / 2.
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 3.5f);
    EXPECT_FLOAT_EQ(flat.Evaluate(1), 5);
}

// The tween system alone, driven frame by frame like the runtime does.
class TweenTest : public ::testing::Test {
protected:
    TweenSystem tweens;
    double frameTime = 0, realTime = 0;
    // One frame: clocks advance, then tweens update.
    void Frame(double dt, double realDt) {
        frameTime += dt;
        realTime += realDt;
        tweens.BeginFrame(frameTime, realTime);
        tweens.Update();
    }
    void Frame(double dt) { Frame(dt, dt); }
    // Sets the clocks without updating, so that tweens made before the first Frame have a time to
    // count from.
    void Start() { tweens.BeginFrame(frameTime, realTime); }
};

TEST_F(TweenTest, CompletesInTheFrameWhoseTimeReachesTheEnd) {
    // A clock that does not start at zero shows that tweens count from the time of their creation,
    // not from 0.
    frameTime = 0.1;
    Start();
    float value = 0;
    int completions = 0;
    auto t = tweens.To(0.0f, 10.0f, 1.5f, [&](float v) { value = v; });
    t->SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // 60 fps from 0.1: the frame of time 1.6 is the 90th.
    for (int i = 0; i < 89; ++i) Frame(1 / 60.0);
    EXPECT_TRUE(t->IsActive());
    EXPECT_LT(value, 10);
    Frame(1 / 60.0);
    // The clock is a sum of 90 rounded steps, so it can miss 1.6 by a hair. The tween must still
    // finish in this frame and not one later.
    EXPECT_NEAR(frameTime, 1.6, 1e-9);
    EXPECT_TRUE(t->IsComplete());
    // Compared exactly, since the last call has to hand over the end value itself and not an eased
    // value close to it.
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    // One more frame shows that a finished tween has left the system and cannot call OnComplete
    // again.
    Frame(1 / 60.0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Start();
    float value = -1;
    tweens.To(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    Frame(0.5);
    // OutQuad halfway is 1 - 0.5^2 = 0.75; a linear default would give 0.5.
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, DelayHoldsStartAndValuesBack) {
    Start();
    std::vector<std::string> events;
    float value = -1;
    auto t = tweens.To(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    t->SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { events.push_back("start"); }).OnUpdate([&] {
        events.push_back("update");
    });
    Frame(0.25);
    EXPECT_TRUE(events.empty());
    // The -1 lies outside the range of the tween, so it proves the setter was not called at all,
    // not even with the start value.
    EXPECT_EQ(value, -1);
    Frame(0.5);  // 0.75: a quarter in
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update"}));
    EXPECT_FLOAT_EQ(value, 0.25f);
    Frame(0.25);
    // Only one more event than before: OnStart fires once, OnUpdate again in each frame after it.
    EXPECT_EQ(events.size(), 3u);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, CompletionCallbackSeesTheFinalValue) {
    Start();
    float value = 0, seen = -1;
    tweens.To(0.0f, 3.0f, 0.2f, [&](float v) { value = v; })->OnComplete([&] { seen = value; });
    // The frame goes well past the end at 0.2, yet the value is clamped to 3 and set before
    // OnComplete reads it.
    Frame(0.5);
    EXPECT_EQ(seen, 3);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    // At a loop boundary Restart already shows the start of the next pass, so the fourth frame
    // gives 0 and not 1; only the last pass gets to show its end. Yoyo turns round instead, so an
    // even number of loops finishes at 0 and an odd one at 1.
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> expected;  // after each 0.25 s frame, duration 1
    } cases[] = {
        {LoopType::Restart, 2, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {LoopType::Yoyo, 2, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}},
        {LoopType::Yoyo, 3, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    };
    for (const Case& c : cases) {
        // Each case has a system and clock of its own, so nothing carries over from the case
        // before.
        TweenSystem system;
        double time = 0;
        system.BeginFrame(0, 0);
        float value = -1;
        int completions = 0;
        auto t = system.To(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
        t->SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        for (size_t i = 0; i < c.expected.size(); ++i) {
            time += 0.25;
            system.BeginFrame(time, time);
            system.Update();
            EXPECT_NEAR(value, c.expected[i], 1e-5f) << "loops " << c.loops << " frame " << i;
            // OnComplete belongs to the whole run: it must stay silent at the end of the inner
            // loops and fire in the last frame only.
            EXPECT_EQ(completions, i + 1 == c.expected.size() ? 1 : 0) << "loops " << c.loops << " frame " << i;
        }
        EXPECT_TRUE(t->IsComplete());
    }
}

TEST_F(TweenTest, EndlessLoopNeverCompletes) {
    Start();
    int completions = 0;
    // A null setter is accepted, for tweens wanted only for their timing and callbacks.
    auto t = tweens.To(0.0f, 1.0f, 0.1f, nullptr);
    t->SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    // 1000 frames make about 16.7 seconds, or some 166 passes of 0.1 seconds.
    for (int i = 0; i < 1000; ++i) Frame(1 / 60.0);
    EXPECT_TRUE(t->IsActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillStopsWithoutCompletion) {
    Start();
    float value = 0;
    int completions = 0;
    auto t = tweens.To(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    t->OnComplete([&] { ++completions; });
    Frame(0.5);
    float atKill = value;
    t->Kill();
    // This takes the clock to 1.5, past the end at 1.0, so only the kill can explain the missing
    // completion. A killed tween is neither active nor complete.
    Frame(1.0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(value, atKill);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(t->IsComplete());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillAllFromACallbackStopsTheRest) {
    Start();
    int completions = 0;
    // Both tweens are due in the same frame and the one made first runs first. KillAll is thus
    // called in the middle of Update, which must skip the second tween although its time has come.
    tweens.To(0.0f, 1.0f, 0.1f, nullptr)->OnComplete([&] { tweens.KillAll(); });
    tweens.To(0.0f, 1.0f, 0.1f, nullptr)->OnComplete([&] { ++completions; });
    Frame(0.2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, RealTimeTweenIgnoresFrameTime) {
    Start();
    int frameDone = 0, realDone = 0;
    tweens.DelayedCall(1.0f, [&] { ++frameDone; });
    tweens.DelayedCall(1.0f, [&] { ++realDone; })->SetRealTime();
    // Frame time runs at half speed.
    Frame(0.25, 0.5);
    // The real clock now stands at 1.0 and the frame clock at 0.5, so just one of the two calls is
    // due. Two more frames bring the frame clock to 1.0.
    Frame(0.25, 0.5);
    EXPECT_EQ(realDone, 1);
    EXPECT_EQ(frameDone, 0);
    Frame(0.25, 0.5);
    Frame(0.25, 0.5);
    EXPECT_EQ(frameDone, 1);
}

TEST_F(TweenTest, ZeroDurationCompletesAtFirstUpdate) {
    Start();
    float value = 0;
    int completions = 0;
    tweens.To(0.0f, 5.0f, 0.0f, [&](float v) { value = v; })->OnComplete([&] { ++completions; });
    // No time passes here, so a zero duration has to count as finished straight away, with the end
    // value set, and not as no progress.
    Frame(0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenAddedFromACallbackStartsAtThatFrameAndAdvancesNextUpdate) {
    Start();
    float second = -1;
    TweenPtr added;
    tweens.DelayedCall(0.5f, [&] {
        added = tweens.To(0.0f, 1.0f, 1.0f, [&](float v) { second = v; });
        added->SetEase(Ease::Linear);
    });
    Frame(0.5);  // the delayed call runs here, at time 0.5
    ASSERT_TRUE(added);
    // The new tween is left out of the update that created it, so its setter has not run yet. It
    // counts from 0.5 all the same: 0.25 at time 0.75, and the end at 1.5.
    EXPECT_EQ(second, -1);
    Frame(0.25);
    EXPECT_FLOAT_EQ(second, 0.25f);
    Frame(0.75);
    EXPECT_TRUE(added->IsComplete());
}

TEST_F(TweenTest, OnCompleteMayStartAChainOfTweens) {
    Start();
    int chain = 0;
    // The lambda refers to next by reference in order to pass it on again, so next must outlive
    // the frames below.
    std::function<void()> next = [&] {
        if (++chain < 5) tweens.DelayedCall(0, next);
    };
    tweens.DelayedCall(0, next);
    // A tween made in a callback waits for the following update, so the chain moves on by one link
    // a frame. Five frames would do.
    for (int i = 0; i < 10; ++i) Frame(1 / 60.0);
    EXPECT_EQ(chain, 5);
}

// --- with the runtime: object helpers and links ---------------------------------

class RuntimeTweenTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
};

TEST_F(RuntimeTweenTest, LinkedObjectDestroyedKillsItsTweens) {
    GameObject& box = rt.root().AddChild("Box");
    rt.Boot();
    rt.Frame(1 / 60.f);
    int completions = 0;
    // MoveTo is tied to box by the object it moves, while DelayedCall knows no object and needs
    // SetLink to die with one.
    rt.tweens().MoveTo(box, {100, 0}, 1.0f)->OnComplete([&] { ++completions; });
    rt.tweens().DelayedCall(0.5f, [&] { ++completions; })->SetLink(box);
    rt.Frame(0.1f);
    rt.Destroy(box);
    rt.Frame(0.1f);
    for (int i = 0; i < 100; ++i) rt.Frame(0.1f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(rt.tweens().ActiveCount(), 0u);
}

TEST_F(RuntimeTweenTest, ObjectHelpersStartFromTheCurrentValue) {
    GameObject& o = rt.root().AddChild("O");
    auto& image = o.AddComponent<Image>();
    auto& group = o.AddComponent<CanvasGroup>();
    rt.Boot();
    rt.Frame(1 / 60.f);
    // The values change after the first frame and just before the tweens are made, so a helper
    // that started from the initial state would miss the midpoints below.
    o.rect.anchoredPosition = {10, 20};
    o.rect.localScale = {2, 2, 2};
    image.color = {1, 0, 0, 0.5f};
    image.fillAmount = 0.5f;
    group.alpha = 0.2f;
    auto& tw = rt.tweens();
    tw.MoveTo(o, {30, 40}, 1)->SetEase(Ease::Linear);
    tw.ScaleTo(o, {4, 4, 4}, 1)->SetEase(Ease::Linear);
    tw.RotateTo(o, {0, 0, 90}, 1)->SetEase(Ease::Linear);
    tw.Fade(group, 1, 1)->SetEase(Ease::Linear);
    tw.FillTo(image, 1, 1)->SetEase(Ease::Linear);
    tw.Fade(image, 1, 1)->SetEase(Ease::Linear);
    // Halfway with linear easing every value is the mean of its ends: x (10 + 30) / 2 = 20, scale
    // (2 + 4) / 2 = 3, group alpha (0.2 + 1) / 2 = 0.6.
    rt.Frame(0.5f);
    EXPECT_NEAR(o.rect.anchoredPosition.x, 20, 1e-4f);
    EXPECT_NEAR(o.rect.anchoredPosition.y, 30, 1e-4f);
    EXPECT_NEAR(o.rect.localScale.y, 3, 1e-4f);
    EXPECT_NEAR(o.rect.localEulerAngles.z, 45, 1e-4f);
    EXPECT_NEAR(group.alpha, 0.6f, 1e-4f);
    EXPECT_NEAR(image.fillAmount, 0.75f, 1e-4f);
    EXPECT_NEAR(image.color.a, 0.75f, 1e-4f);
    // Fading an image moves its alpha alone; the colour channels keep their values.
    EXPECT_EQ(image.color.r, 1);
    EXPECT_EQ(image.color.g, 0);
}

TEST_F(RuntimeTweenTest, TweenCreatedInARoutineStartsAtItsFrameTime) {
    // A routine runs after the tweens in a frame; its tween still counts from that frame.
    struct Starter : Component {
        TweenPtr tween;
        float value = -1;
        void Start() override {
            // The object comes in as a parameter, not a capture. A coroutine copies its parameters
            // into its own frame, but captures stay in the lambda object, which is gone by the
            // time the routine resumes after NextFrame.
            StartRoutine([](Starter* self) -> Routine {
                co_await NextFrame{};
                self->tween = self->runtime().tweens().To(0.0f, 1.0f, 1.0f, [self](float v) { self->value = v; });
                self->tween->SetEase(Ease::Linear);
            }(this));
        }
    };
    auto& s = rt.root().AddChild("S").AddComponent<Starter>();
    rt.Boot();
    rt.Frame(0.25f);
    rt.Frame(0.25f);  // the routine makes the tween at time 0.25
    ASSERT_TRUE(s.tween);
    rt.Frame(0.25f);
    // One frame of 0.25 after the tween was made gives 0.25, so the frame that made it lost no
    // time, although its tween pass was already over.
    EXPECT_NEAR(s.value, 0.25f, 1e-5f);
}

// --- Animator: keyframed offsets over the rest pose; delayed plays ride the tween clock ---

AnimStates JumpStates() {
    AnimState jump{"Jump1",
                   1.0f,
                   false,
                   {{AnimProperty::PosY, {{0, 0}, {0.5f, 100, Ease::Linear}, {1, 0, Ease::Linear}}},
                    {AnimProperty::ScaleX, {{0, 1}, {1, 2, Ease::Linear}}}}};
    // The true marks the state as looping. Its track ends at 10 and starts at 0, so each wrap
    // jumps back.
    AnimState sway{"Swing1", 1.0f, true, {{AnimProperty::RotZ, {{0, 0}, {1, 10, Ease::Linear}}}}};
    return std::make_shared<const std::vector<AnimState>>(std::vector<AnimState>{jump, sway});
}

TEST(AnimTrack, HoldsOutsideTheKeysAndEasesEachSegmentByItsEndKey) {
    AnimTrack track{AnimProperty::PosX, {{1, 10}, {2, 20, Ease::InQuad}}};
    EXPECT_EQ(track.Sample(0), 10);
    EXPECT_EQ(track.Sample(3), 20);
    // Halfway between the keys at 1 and 2, the InQuad of the later key gives 0.25, so 10 + 0.25 *
    // 10 = 12.5.
    EXPECT_FLOAT_EQ(track.Sample(1.5f), 12.5f);
    // A scale track without keys yields 1, the factor that leaves the rest scale unchanged.
    EXPECT_EQ((AnimTrack{AnimProperty::ScaleY, {}}).Sample(0.5f), 1);
}

class AnimatorTest : public RuntimeTweenTest {
protected:
    // body must be declared before anim, whose initialiser calls AddAnimator and uses it.
    GameObject& body = rt.root().AddChild("Body");
    Animator& anim = AddAnimator();
    Animator& AddAnimator() {
        body.rect.anchoredPosition = {50, 60};
        body.rect.localScale = {2, 2, 1};
        auto& a = body.AddComponent<Animator>();
        a.states = JumpStates();
        return a;
    }
};

TEST_F(AnimatorTest, PlaysOffsetsOverTheRestPoseAndHoldsTheEnd) {
    rt.Boot();
    rt.Frame(0);
    anim.Play("Jump1");
    rt.Frame(0.25f);
    // At 0.25 the jump is halfway to its 100 at 0.5, so 60 + 50 = 110. The scale factor is 1.25,
    // and 2 * 1.25 = 2.5.
    EXPECT_FLOAT_EQ(body.rect.anchoredPosition.y, 110);
    EXPECT_FLOAT_EQ(body.rect.anchoredPosition.x, 50);
    EXPECT_FLOAT_EQ(body.rect.localScale.x, 2.5f);  // factor times the rest scale
    anim.speed = 2;
    rt.Frame(0.25f);
    // Speed 2 turns the 0.25 frame into 0.5 of state time, on top of the 0.25 already played.
    EXPECT_FLOAT_EQ(anim.stateTime(), 0.75f);
    rt.Frame(1);
    // The state does not loop, so its time stops at 1 and the last keys hold: offset 0 and factor
    // 2, which makes the scale 4.
    EXPECT_FLOAT_EQ(anim.stateTime(), 1);
    EXPECT_FLOAT_EQ(body.rect.anchoredPosition.y, 60);
    EXPECT_FLOAT_EQ(body.rect.localScale.x, 4);

    // An unknown name is no error: it ends the current state and puts the rest pose back at once,
    // without waiting for a frame.
    anim.Play("NoSuchState");
    EXPECT_EQ(anim.currentState(), "");
    EXPECT_EQ(body.rect.localScale, (Vec3{2, 2, 1}));
}

TEST_F(AnimatorTest, LoopingStateWrapsAndHidingRestoresTheRestPose) {
    rt.Boot();
    rt.Frame(0);
    anim.Play("Swing1");
    rt.Frame(0.75f);
    rt.Frame(0.5f);
    // 0.75 + 0.5 = 1.25 wraps to 0.25, and the angle there is 10 * 0.25 = 2.5.
    EXPECT_NEAR(anim.stateTime(), 0.25f, 1e-5f);
    EXPECT_NEAR(body.rect.localEulerAngles.z, 2.5f, 1e-4f);
    body.SetActive(false);
    EXPECT_EQ(body.rect.localEulerAngles.z, 0);
}

TEST_F(AnimatorTest, DelayedPlaysRunOnRealTimeAndTheLastToFireWins) {
    rt.Boot();
    rt.Frame(0);
    // Jump1 is asked for first but fires later, so the order of firing decides, not the order of
    // the calls. Real time reaches 0.3, past 0.2, and then 0.6, past 0.5, while frame time gets
    // only to 0.1.
    anim.PlayDelayed("Jump1", 0.5f);
    anim.PlayDelayed("Swing1", 0.2f);
    rt.Frame(0.05f, 0.3f);  // frame time crawls, real time does not
    EXPECT_EQ(anim.currentState(), "Swing1");
    rt.Frame(0.05f, 0.3f);
    EXPECT_EQ(anim.currentState(), "Jump1");
}

TEST_F(AnimatorTest, DelayedPlayDiesWithTheObject) {
    rt.Boot();
    rt.Frame(0);
    anim.PlayDelayed("Jump1", 0.5f);
    rt.Destroy(body);
    // This frame outlasts the 0.5 delay, so the pending play would come due here if it had not
    // gone with body.
    rt.Frame(1);
    EXPECT_EQ(rt.tweens().ActiveCount(), 0u);
}

}  // namespace

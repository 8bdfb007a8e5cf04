// When the desktop loop may sleep: the runtime's next timed work, and the
// pacer that turns it into the next frame's time and steps the runtime
// across a sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "platform/desktop/frame_pacer.h"
#include "platform/engine/routine.h"
#include "platform/engine/tween.h"
#include "support/test_runtime.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Runs a setup once from its own frame, then asks for whatever it asks for
// every frame in its Update.
struct Worker : Component {
    std::function<void(Worker&)> onStart, onUpdate;
    Routine Waiting(std::function<Routine()> make) { co_await make(); }
    void Start() override {
        if (onStart) onStart(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

struct PaceCase {
    const char* name;
    std::function<void(Worker&)> start, update;
    double expected;  // seconds after the second frame
};

Routine Seconds(float s) { co_await WaitSeconds{s}; }
Routine RealSeconds(float s) { co_await WaitRealSeconds{s}; }
Routine Forever() {
    co_await WaitUntil([] { return false; });
}

AudioClipPtr Clip(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "clip";
    clip->length = seconds;
    return clip;
}

TEST(NextTimedWork, ComesFromTheFirstThingThatIsDue) {
    const PaceCase cases[] = {
        {"nothing", nullptr, nullptr, kNever},
        {"a delayed call", [](Worker& w) { w.runtime().tweens().DelayedCall(2, [] {}); }, nullptr, 2 - kFrame},
        {"a running tween", [](Worker& w) { w.runtime().tweens().To(0.f, 1.f, 3, nullptr); }, nullptr, 0},
        {"a tween after its delay", [](Worker& w) { w.runtime().tweens().To(0.f, 1.f, 3, nullptr)->SetDelay(0.5f); },
         nullptr, 0.5 - kFrame},
        {"a routine waiting frame seconds", [](Worker& w) { w.StartRoutine(Seconds(1.5f)); }, nullptr, 1.5 - kFrame},
        {"a routine waiting real seconds", [](Worker& w) { w.StartRoutine(RealSeconds(0.25f)); }, nullptr,
         0.25 - kFrame},
        {"a routine polling a condition", [](Worker& w) { w.StartRoutine(Forever()); }, nullptr, 0},
        {"a nested timed wait", [](Worker& w) { w.StartRoutine(w.Waiting([] { return Seconds(1); })); }, nullptr,
         1 - kFrame},
        {"a one-shot playing",
         [](Worker& w) { w.runtime().mixer().Play(w.runtime().mixer().NewSource(), Clip(0.8), 1); }, nullptr,
         0.8 - 2 * kFrame},  // the mixer advanced in both frames
        {"a component asking every frame", nullptr, [](Worker& w) { w.runtime().WakeAfter(0.3); }, 0.3},
        {"a component asking for the next frame", nullptr, [](Worker& w) { w.runtime().RequestFrame(); }, 0},
        {"the earliest of several",
         [](Worker& w) {
             w.StartRoutine(Seconds(5));
             w.runtime().tweens().DelayedCall(4, [] {});
         },
         [](Worker& w) { w.runtime().WakeAfter(0.7); }, 0.7},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        Worker& w = t.rt.root().AddChild("Worker").AddComponent<Worker>();
        w.onStart = c.start;
        w.onUpdate = c.update;
        t.rt.Boot();
        t.rt.Frame(kFrame);  // Start
        t.rt.Frame(kFrame);  // the tree is as the frame saw it
        if (std::isinf(c.expected)) EXPECT_EQ(t.rt.NextTimedWork(), kNever);
        else EXPECT_NEAR(t.rt.NextTimedWork(), c.expected, 1e-4);
    }
}

TEST(NextTimedWork, AFingerOnTheScreenOrAChangedTreeNeedsTheNextFrame) {
    TestRuntime t;
    t.rt.Boot();
    t.rt.Frame(kFrame);
    EXPECT_EQ(t.rt.NextTimedWork(), kNever);
    t.rt.input().SetFinger(0, {10, 10});
    t.rt.Frame(kFrame);
    EXPECT_EQ(t.rt.NextTimedWork(), 0);
    t.rt.input().ReleaseFinger(0);
    t.rt.Frame(kFrame);
    EXPECT_EQ(t.rt.NextTimedWork(), 0) << "the frame of the release still has its touch";
    t.rt.Frame(kFrame);
    EXPECT_EQ(t.rt.NextTimedWork(), kNever);

    t.rt.root().AddChild("New");  // between frames: the next frame must see it
    EXPECT_EQ(t.rt.NextTimedWork(), 0);
}

TEST(NextTimedWork, AskingAgainEveryFrameIsNeeded) {
    TestRuntime t;
    Worker& w = t.rt.root().AddChild("Worker").AddComponent<Worker>();
    bool ask = true;
    w.onUpdate = [&ask](Worker& self) {
        if (ask) self.runtime().WakeAfter(0.5);
    };
    t.rt.Boot();
    t.rt.Frame(kFrame);
    EXPECT_DOUBLE_EQ(t.rt.NextTimedWork(), 0.5);
    ask = false;
    t.rt.Frame(kFrame);
    EXPECT_EQ(t.rt.NextTimedWork(), kNever);
}

// --- the pacer ---------------------------------------------------------------------------

struct FramePacerTest : ::testing::Test {
    TestRuntime t;
    Runtime& rt = t.rt;
    FramePacer pacer{rt};
    Worker* worker = nullptr;
    void SetUp() override {
        worker = &rt.root().AddChild("Worker").AddComponent<Worker>();
        rt.Boot();
    }
    // Frames at the display rate from `from` for `seconds`.
    double Animate(double from, double seconds) {
        double now = from;
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) {
            now += FramePacer::kFrameSeconds;
            pacer.Frame(now);
        }
        return now;
    }
};

TEST_F(FramePacerTest, TheFirstFrameIsDueAtOnceAndAnIdleRuntimeSleepsUntilAnEvent) {
    EXPECT_EQ(pacer.NextFrameAt(false), 0);
    pacer.Frame(0.2);
    EXPECT_EQ(pacer.NextFrameAt(false), kNever);
    EXPECT_NEAR(pacer.NextFrameAt(true), 0.2 + FramePacer::kFrameSeconds, 1e-12)
        << "a changed picture keeps the display rate";
}

TEST_F(FramePacerTest, SleepsUntilTheNextTimedWork) {
    worker->onUpdate = [](Worker& w) { w.runtime().WakeAfter(0.75); };  // the clock face at hh:mm:ss.250
    pacer.Frame(10);
    EXPECT_DOUBLE_EQ(pacer.NextFrameAt(false), 10.75);
    worker->onUpdate = [](Worker& w) { w.runtime().WakeAfter(0.005); };  // sooner than a display period
    pacer.Frame(11);
    EXPECT_NEAR(pacer.NextFrameAt(false), 11 + FramePacer::kFrameSeconds, 1e-12);
}

// The camera's pictures every 1/30 s: each one drawn brings a look-out frame
// a display period later, which asks for 1/30 s from itself again.
TEST_F(FramePacerTest, ALookOutFrameAfterADrawnChangeDoesNotPushBackTimedWork) {
    constexpr double kPicture = 1.0 / 30;
    worker->onUpdate = [](Worker& w) { w.runtime().WakeAfter(kPicture); };
    pacer.Frame(1);
    ASSERT_NEAR(pacer.NextFrameAt(true), 1 + FramePacer::kFrameSeconds, 1e-12);
    pacer.Frame(1 + FramePacer::kFrameSeconds);
    EXPECT_NEAR(pacer.NextFrameAt(false), 1 + kPicture, 1e-12) << "when the drawn frame asked for it";
    pacer.Frame(1 + kPicture);
    EXPECT_NEAR(pacer.NextFrameAt(false), 1 + 2 * kPicture, 1e-12) << "a frame at the time does the work";

    // Work asked for during frames that kept drawing is done by them.
    worker->onUpdate = [](Worker& w) { w.runtime().WakeAfter(0.05); };
    pacer.Frame(2);
    pacer.NextFrameAt(true);
    for (double now = 2; now < 2.1; now += FramePacer::kFrameSeconds) {
        pacer.Frame(now);
        pacer.NextFrameAt(true);
    }
    worker->onUpdate = [](Worker& w) { w.runtime().WakeAfter(0.5); };
    pacer.Frame(2.2);
    EXPECT_NEAR(pacer.NextFrameAt(false), 2.7, 1e-12);
}

// The idle clock: a frame at the end of each sleep draws the new second and
// sleeps again at once, with no look-out frame after it. A change drawn for
// an event still gets one, even when the event came within a display period
// of the last frame (no catch-up frame then).
TEST_F(FramePacerTest, AChangeDrawnAtTheEndOfASleepNeedsNoLookOutFrame) {
    worker->onUpdate = [](Worker& w) { w.runtime().WakeAfter(1); };  // the next second
    pacer.Frame(10);
    ASSERT_DOUBLE_EQ(pacer.NextFrameAt(false), 11);
    pacer.Frame(11);
    EXPECT_DOUBLE_EQ(pacer.NextFrameAt(true), 12) << "the second drawn, the loop sleeps until the next";

    pacer.Woke(11.5);  // an event: the catch-up frame, then the event's frame
    pacer.Frame(11.5 + FramePacer::kFrameSeconds);
    EXPECT_NEAR(pacer.NextFrameAt(true), 11.5 + 2 * FramePacer::kFrameSeconds, 1e-12);
    pacer.Frame(11.5 + 2 * FramePacer::kFrameSeconds);
    ASSERT_NEAR(pacer.NextFrameAt(false), 12.5 + FramePacer::kFrameSeconds, 1e-12) << "asked for by the drawn frame";

    const double early = 11.5 + 3 * FramePacer::kFrameSeconds;
    pacer.Woke(early - 0.001);  // within a display period: no catch-up frame
    pacer.Frame(early);
    EXPECT_NEAR(pacer.NextFrameAt(true), early + FramePacer::kFrameSeconds, 1e-12)
        << "an event's change is looked out after";
}

TEST_F(FramePacerTest, AScriptedRunKeepsTheDisplayRate) {
    pacer.SetAlwaysAnimate(true);
    pacer.Frame(3);
    EXPECT_NEAR(pacer.NextFrameAt(false), 3 + FramePacer::kFrameSeconds, 1e-12);
}

TEST_F(FramePacerTest, AStepAfterASleepCoversTheWholeSleepSoFrameTimersStayExact) {
    double counted = 0;
    worker->onUpdate = [&counted](Worker& w) {
        counted += w.runtime().time().deltaTime;
        w.runtime().WakeAfter(5);
    };
    pacer.Frame(0);
    counted = 0;
    ASSERT_DOUBLE_EQ(pacer.NextFrameAt(false), 5);
    pacer.Frame(5);  // woke by its timer
    EXPECT_NEAR(counted, 5, 1e-6);
    EXPECT_NEAR(rt.time().time, 5, 1e-6);
}

TEST_F(FramePacerTest, AStallWhileAnimatingJumpsAtMostAThirdOfASecond) {
    worker->onUpdate = [](Worker& w) { w.runtime().RequestFrame(); };
    pacer.Frame(0);
    pacer.NextFrameAt(false);
    pacer.Frame(2);  // the machine stalled for two seconds mid-animation
    EXPECT_NEAR(rt.time().deltaTime, FramePacer::kMaxStallSeconds, 1e-6);
    EXPECT_NEAR(rt.time().realDeltaTime, 2, 1e-6);
}

TEST_F(FramePacerTest, ATweenStartedByAnEventAfterALongSleepRunsItsFullLength) {
    float value = -1;
    struct Focus : Component {
        float* value = nullptr;
        void OnApplicationFocus(bool focused) override {
            if (focused) runtime().tweens().To(0.f, 1.f, 1, [this](float v) { *value = v; })->SetEase(Ease::Linear);
        }
    };
    rt.root().AddChild("Focus").AddComponent<Focus>().value = &value;
    pacer.Frame(0);
    pacer.Frame(FramePacer::kFrameSeconds);
    ASSERT_EQ(pacer.NextFrameAt(false), kNever);

    // An hour later the window gains focus: the loop wakes, the runtime
    // catches up, then the event is handled and the frames go on.
    const double woke = 3600;
    pacer.Woke(woke);
    rt.SetFocus(true);
    pacer.Frame(woke + 0.001);
    double now = Animate(woke + 0.001, 0.5);
    EXPECT_NEAR(value, 0.5f, 0.03f) << "half way after half a second";
    Animate(now, 0.6);
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(FramePacerTest, AWakeWithinADisplayPeriodRunsNoCatchUpFrame) {
    pacer.Frame(1);
    pacer.NextFrameAt(false);
    int64_t frames = rt.time().frameCount;
    pacer.Woke(1.005);
    EXPECT_EQ(rt.time().frameCount, frames);
    pacer.Woke(2);
    EXPECT_EQ(rt.time().frameCount, frames + 1);
    pacer.Woke(2.5);
    EXPECT_EQ(rt.time().frameCount, frames + 1) << "one catch-up per sleep";
}

}  // namespace

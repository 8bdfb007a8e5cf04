// Routines: waits in frames and seconds, nesting, ending, ownership.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/runtime.h"
#include "support/test_runtime.h"

namespace {

// Steps a runtime at a fixed 60 frames a second and checks in which frame coroutines owned by a
// component resume, and when their state is freed. A routine runs up to its first wait inside
// StartRoutine; each later Frame may resume it. The routines report through references to the
// test's locals, which must therefore outlive them while they can still run. Frame numbers are
// compared as differences or counted from frame 0, which SetUp uses up.
constexpr float kDt = 1 / 60.f;

struct Host : Component {};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &rt.root().AddChild("Host").AddComponent<Host>();
        rt.Boot();
        rt.Frame(kDt);  // frame 0
    }
    // Runs frames until `done` or `limit`; returns the frame index it turned true in.
    int64_t RunUntil(const bool& done, int limit = 1000) {
        // The routine changes done through its own reference, so it is read anew each turn; the
        // limit ends the loop if the routine never finishes.
        for (int i = 0; i < limit && !done; ++i) rt.Frame(kDt);
        return rt.time().frameCount;
    }
    TestRuntime t;
    Runtime& rt = t.rt;
    Host* host = nullptr;
};

Routine WaitThen(Runtime& rt, float seconds, int64_t& resumedFrame, bool& done) {
    co_await WaitSeconds{seconds};
    resumedFrame = rt.time().frameCount;
    done = true;
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAndWaitsCountWholeFrames) {
    // A wait ends in the first frame that reaches it: 0.1 s is 6 frames of 1/60 s, and 0.101 s
    // needs a seventh. Zero seconds still costs one frame.
    struct Case {
        float seconds;
        int64_t frames;
    } cases[] = {{0.f, 1}, {1 / 60.f, 1}, {0.1f, 6}, {0.5f, 30}, {1.5f, 90}, {0.101f, 7}};
    for (auto c : cases) {
        // Taken before the start, so the difference counts the frames between starting and
        // resuming.
        int64_t started = rt.time().frameCount, resumed = -1;
        bool done = false;
        host->StartRoutine(WaitThen(rt, c.seconds, resumed, done));
        EXPECT_FALSE(done);
        RunUntil(done);
        EXPECT_EQ(resumed - started, c.frames) << c.seconds << " s";
    }
}

TEST_F(RoutineTest, NextFrameNeverResumesInTheSameFrame) {
    std::vector<int64_t> frames;
    struct Starter : Component {
        // A pointer because the component is created without arguments and receives the list
        // afterwards.
        std::vector<int64_t>* frames;
        bool started = false;
        static Routine Loop(Runtime& rt, std::vector<int64_t>& f) {
            for (int i = 0; i < 3; ++i) {
                f.push_back(rt.time().frameCount);
                co_await NextFrame{};
            }
        }
        void Update() override {
            if (!started) StartRoutine(Loop(runtime(), *frames));
            started = true;
        }
    };
    auto& s = rt.root().AddChild("S").AddComponent<Starter>();
    s.frames = &frames;
    rt.Frame(kDt);  // starts in Update of frame 1; the routine pass of frame 1 must not resume it
    rt.Frame(kDt);
    rt.Frame(kDt);
    // A routine resumed in its starting frame would log 1 twice.
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

Routine Child(std::vector<int>& log) {
    log.push_back(1);
    co_await NextFrame{};
    log.push_back(2);
}

Routine Parent(std::vector<int>& log, bool& done) {
    log.push_back(0);
    co_await Child(log);
    log.push_back(3);
    co_await Child(log);
    log.push_back(4);
    done = true;
}

TEST_F(RoutineTest, NestedRoutineRunsInPlaceAndParentGoesOnWhenItEnds) {
    std::vector<int> log;
    bool done = false;
    host->StartRoutine(Parent(log, done));
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    rt.Frame(kDt);
    // One frame ends the first child, lets the parent go on and runs the second child up to its
    // wait, so returning from a nested routine costs no extra frame.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 1}));
    rt.Frame(kDt);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 1, 2, 4}));
    EXPECT_TRUE(done);
    EXPECT_FALSE(host->HasRoutines());
}

// Counts living coroutine states: as a local of the routine it is destroyed with the coroutine
// frame, even when the routine is only suspended.
struct Alive {
    explicit Alive(int& count) : count(count) { ++count; }
    ~Alive() { --count; }
    int& count;
};

Routine Forever(int& alive) {
    Alive guard(alive);
    for (;;) co_await NextFrame{};
}

TEST_F(RoutineTest, StopAllEndsEveryRoutineAndFreesItsState) {
    int alive = 0;
    host->StartRoutine(Forever(alive));
    host->StartRoutine(Forever(alive));
    rt.Frame(kDt);
    EXPECT_EQ(alive, 2);
    host->StopAllRoutines();
    // Checked before the next frame, so the states are freed by the call itself.
    EXPECT_EQ(alive, 0);
    rt.Frame(kDt);
    EXPECT_FALSE(host->HasRoutines());
}

TEST_F(RoutineTest, StopOneKeepsTheOthers) {
    int alive = 0;
    RoutineId a = host->StartRoutine(Forever(alive));
    host->StartRoutine(Forever(alive));
    host->StopRoutine(a);
    EXPECT_EQ(alive, 1);
    host->StopAllRoutines();  // before `alive` goes out of scope
}

Routine StopsItsOwnComponent(Component& c, bool& after) {
    co_await NextFrame{};
    c.StopAllRoutines();  // must not destroy the frame that is running
    // Still reached: the stop takes effect at the next wait, from which the routine is never
    // resumed.
    after = true;
    co_await NextFrame{};
    ADD_FAILURE() << "resumed after being stopped";
}

TEST_F(RoutineTest, RoutineMayStopItsOwnComponent) {
    bool after = false;
    int alive = 0;
    host->StartRoutine(Forever(alive));
    host->StartRoutine(StopsItsOwnComponent(*host, after));
    rt.Frame(kDt);
    EXPECT_TRUE(after);
    // The other routine on the same component was ended too.
    EXPECT_EQ(alive, 0);
    rt.Frame(kDt);
    EXPECT_FALSE(host->HasRoutines());
}

TEST_F(RoutineTest, RoutineNeverOutlivesItsComponent) {
    int alive = 0;
    GameObject& o = rt.root().AddChild("Doomed");
    auto& c = o.AddComponent<Host>();
    c.StartRoutine(Forever(alive));
    EXPECT_EQ(alive, 1);
    rt.Destroy(o);
    // Destroy is carried out during the next frame, so the count is read after it.
    rt.Frame(kDt);
    EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, HidingTheObjectEndsItsRoutinesAndAnInactiveObjectStartsNone) {
    int alive = 0;
    host->StartRoutine(Forever(alive));
    host->gameObject().SetActive(false);
    EXPECT_EQ(alive, 0);
    // The id 0 means that no routine was started, and the count stays 0 because no state is left
    // behind.
    EXPECT_EQ(host->StartRoutine(Forever(alive)), 0u);
    EXPECT_EQ(alive, 0);
}

// The pointer is taken by value, so the coroutine frame keeps its own copy during the wait.
Routine WaitForTween(Runtime& rt, TweenPtr tw, int64_t& resumed) {
    co_await WaitTween{tw};
    resumed = rt.time().frameCount;
}

TEST_F(RoutineTest, WaitTweenResumesInTheFrameTheTweenEnds) {
    float value = 0;
    int64_t start = rt.time().frameCount, resumed = -1;
    auto tw = rt.tweens().To(0.f, 1.f, 0.5f, [&](float v) { value = v; });
    host->StartRoutine(WaitForTween(rt, tw, resumed));
    for (int i = 0; i < 40 && resumed < 0; ++i) rt.Frame(kDt);
    // Half a second at 60 frames a second is 30 frames; the loop's 40 leave room for a late resume
    // to show as a wrong number.
    EXPECT_EQ(resumed - start, 30);
    EXPECT_FLOAT_EQ(value, 1.f);
}

TEST_F(RoutineTest, WaitTweenOnAKilledTweenGoesOn) {
    int64_t resumed = -1;
    // Ten seconds would need 600 frames, so resuming within two can only come from the kill.
    auto tw = rt.tweens().To(0.f, 1.f, 10.f, [](float) {});
    host->StartRoutine(WaitForTween(rt, tw, resumed));
    rt.Frame(kDt);
    tw->Kill();
    rt.Frame(kDt);
    EXPECT_GE(resumed, 0);
}

Routine Until(const bool& flag, bool& done) {
    // The condition captures the flag by reference, so each poll sees its current value.
    co_await WaitUntil{[&] { return flag; }};
    done = true;
}

TEST_F(RoutineTest, WaitUntilPollsFromTheNextFrame) {
    bool flag = true, done = false;
    host->StartRoutine(Until(flag, done));
    EXPECT_FALSE(done);  // even a condition that already holds waits one frame
    rt.Frame(kDt);
    EXPECT_TRUE(done);
}

Routine RealWait(float s, bool& done) {
    co_await WaitRealSeconds{s};
    done = true;
}

TEST_F(RoutineTest, RealTimeWaitIgnoresFrameTime) {
    bool frameDone = false, realDone = false;
    int64_t resumed = -1;
    host->StartRoutine(WaitThen(rt, 0.5f, resumed, frameDone));
    host->StartRoutine(RealWait(0.5f, realDone));
    // Ten frames pass 1 s of real time, beyond the 0.5 s wait, but no frame time, so the ordinary
    // wait makes no progress.
    for (int i = 0; i < 10; ++i) rt.Frame(0.f, 0.1f);  // time stands still, the wall clock runs
    EXPECT_FALSE(frameDone);
    EXPECT_TRUE(realDone);
}

}  // namespace

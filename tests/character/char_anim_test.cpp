// Animation presets: the player's switching rules and the motion library.
#include <set>

#include <gtest/gtest.h>

#include "character/char_anim.h"
#include "character/char_motions.h"
#include "platform/engine/animator.h"
#include "support/test_runtime.h"

namespace {
using A = CharAnim::AnimeType;

// Exercises CharAnim on a booted scene with an Animator on the same object, then checks the motion
// library as plain data. In the player tests, Play is called after Activate and frames are run to
// let delayed switches come due; the Animator's state name, speed and state time show the outcome.
// The library tests walk the states, tracks and keys of CharMotionStates without a scene. The last
// test joins both halves by playing a preset and watching the object's rectangle move and return.
class CharAnimPlay : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& holder = t.rt.root().AddChild("Parts");
        animator = &holder.AddComponent<Animator>();
        animator->states = CharMotionStates();
        anim = &holder.AddComponent<CharAnim>();
        t.rt.Boot();
        t.rt.Frame(0.016f);
    }
    // Frames of game time and real time; `realDt` 0 stands for a paused game clock.
    void Run(float seconds, float dt, float realDt) {
        // Each turn counts the larger of the two steps, so one of them may be 0 but not both, or
        // the loop would never end. Run(0.6f, 0, 0.1f) is about six frames in which only real time
        // passes.
        for (float s = 0; s < seconds; s += std::max(dt, realDt)) t.rt.Frame(dt, realDt);
    }

    TestRuntime t;
    Animator* animator = nullptr;
    CharAnim* anim = nullptr;
};

TEST_F(CharAnimPlay, DoesNothingBeforeActivate) {
    anim->Play(A::Jump1, 3, 0);
    anim->Play(A::Scale1, 2, 0.1f);
    // Runs well past the 0.1 s delay, so a switch that was wrongly queued would show.
    Run(0.5f, 0.05f, 0.05f);
    EXPECT_FALSE(anim->IsActive());
    EXPECT_EQ(animator->currentState(), "");
    EXPECT_EQ(animator->speed, 1);
}

TEST_F(CharAnimPlay, ActivateEnablesTheAnimatorOfTheSameObject) {
    animator->enabled = false;
    anim->Activate();
    EXPECT_TRUE(anim->IsActive());
    EXPECT_TRUE(animator->enabled);
}

TEST_F(CharAnimPlay, ActivateWithoutAnimatorLeavesItInactive) {
    CharAnim& lone = t.rt.root().AddChild("Lone").AddComponent<CharAnim>();
    lone.Activate();
    EXPECT_FALSE(lone.IsActive());
    lone.Play(A::Jump1, 1, 0);  // must not reach anything
}

TEST_F(CharAnimPlay, NoneKeepsTheRunningState) {
    anim->Activate();
    anim->Play(A::Scale2_4, 1, 0);
    // The speed of 5 must be dropped along with the preset, not applied to the state still
    // running.
    anim->Play(A::None, 5, 0);
    EXPECT_EQ(animator->currentState(), "Scale2_4");
    EXPECT_EQ(animator->speed, 1);
}

TEST_F(CharAnimPlay, WithoutDelaySetsSpeedAndSwitchesAtOnce) {
    anim->Activate();
    anim->Play(A::Swing1_3, 1, 0);
    // Lets the first state get under way, so that a state time of 0 below can only come from the
    // new switch.
    Run(0.3f, 0.05f, 0.05f);
    anim->Play(A::Jump1, 3, 0);
    // No frame is run in between: the switch happens inside Play itself.
    EXPECT_EQ(animator->currentState(), "Jump1");
    EXPECT_EQ(animator->speed, 3);
    EXPECT_EQ(animator->stateTime(), 0);  // from its beginning, no blending
}

TEST_F(CharAnimPlay, TwoDelayedPlaysEndInTheFirstCallsState) {
    anim->Activate();
    anim->Play(A::Jump1_1, 2, 0.5f);
    // The second call doesn't cancel the first; both wait side by side and take effect in the
    // order they fall due, at 0.2 s and 0.5 s.
    anim->Play(A::Scale1, 0.5f, 0.2f);
    Run(0.3f, 0.05f, 0.05f);
    EXPECT_EQ(animator->currentState(), "Scale1");
    EXPECT_EQ(animator->speed, 0.5f);
    Run(0.4f, 0.05f, 0.05f);
    EXPECT_EQ(animator->currentState(), "Jump1_1");
    // Speed 2 was asked for before 0.5, yet it holds at the end, so each speed is applied with its
    // own switch and not at the call.
    EXPECT_EQ(animator->speed, 2);
}

TEST_F(CharAnimPlay, DelayRunsOnRealTime) {
    anim->Activate();
    anim->Play(A::Shake1, 1, 0.5f);
    Run(2, 0.1f, 0);  // the game clock runs, the wall clock stands
    EXPECT_EQ(animator->currentState(), "");
    Run(0.6f, 0, 0.1f);  // and the other way round
    EXPECT_EQ(animator->currentState(), "Shake1");
}

TEST_F(CharAnimPlay, DelayedSwitchIgnoresALaterDeactivation) {
    anim->Activate();
    anim->Play(A::Jump1_2, 1, 0.2f);
    // Activity is looked at when Play is called, not again when the delay runs out.
    anim->SetIsActive(false);
    Run(0.4f, 0.05f, 0.05f);
    EXPECT_EQ(animator->currentState(), "Jump1_2");
}

TEST_F(CharAnimPlay, DelayedSwitchDiesWithTheObject) {
    anim->Activate();
    anim->Play(A::Jump1, 1, 0.2f);
    t.rt.Destroy(anim->gameObject());
    Run(0.5f, 0.05f, 0.05f);  // must not touch the destroyed animator
    EXPECT_EQ(t.rt.root().Find("Parts"), nullptr);
}

// --- the motion library ----------------------------------------------------------------

TEST(CharMotions, EveryPresetHasAStateOfItsName) {
    AnimStates states = CharMotionStates();
    ASSERT_TRUE(states);
    std::set<std::string> names;
    for (const AnimState& s : *states) names.insert(s.name);
    // The set swallows repeated names, so a smaller set than list means a duplicate.
    EXPECT_EQ(names.size(), states->size()) << "duplicate state names";
    EXPECT_EQ(CharAnim::AnimeTypeName(A::None), "None");
    EXPECT_EQ(names.count("None"), 0u);
    // Starts at 1 because None has no state. Together with the size check below, this pairs
    // presets and states one to one, with no state left over.
    for (int i = 1; i < CharAnim::AnimeTypeCount; ++i) {
        std::string name(CharAnim::AnimeTypeName(static_cast<A>(i)));
        EXPECT_EQ(names.count(name), 1u) << name;
    }
    EXPECT_EQ(states->size(), size_t(CharAnim::AnimeTypeCount - 1));
    // Numbers past either end of the table give an empty name instead of reading outside it.
    EXPECT_EQ(CharAnim::AnimeTypeName(static_cast<A>(46)), "");
    EXPECT_EQ(CharAnim::AnimeTypeName(static_cast<A>(-1)), "");
}

TEST(CharMotions, EnumValuesKeepTheirNumbers) {
    const std::pair<A, int> fixed[] = {{A::Jump1, 1},   {A::RightJump1, 8}, {A::LeftJump2, 9}, {A::RightJump2, 12},
                                       {A::Scale1, 15}, {A::Scale2, 21},    {A::Scale3, 28},   {A::Scale4, 30},
                                       {A::Shake1, 32}, {A::Shake2, 37},    {A::Swing1, 41},   {A::Swing1_3, 45}};
    // A preset inserted in the middle without a number of its own would shift the later ones and
    // fail here.
    for (auto [type, number] : fixed) EXPECT_EQ(static_cast<int>(type), number) << CharAnim::AnimeTypeName(type);
}

// The value at which a property leaves the object unchanged: 1 for a scale, 0 for an offset or a
// rotation.
float Rest(AnimProperty p) { return p == AnimProperty::ScaleX || p == AnimProperty::ScaleY ? 1.0f : 0.0f; }

TEST(CharMotions, StartAndEndOnTheRestPose) {
    for (const AnimState& s : *CharMotionStates()) {
        EXPECT_FALSE(s.loop) << s.name;
        EXPECT_GT(s.length, 0) << s.name;
        ASSERT_FALSE(s.tracks.empty()) << s.name;
        for (const AnimTrack& tr : s.tracks) {
            // Stops the test before front() and back() are taken from an empty list.
            ASSERT_GE(tr.keys.size(), 2u) << s.name;
            EXPECT_EQ(tr.keys.front().time, 0) << s.name;
            EXPECT_FLOAT_EQ(tr.keys.front().value, Rest(tr.property)) << s.name;
            EXPECT_FLOAT_EQ(tr.keys.back().value, Rest(tr.property)) << s.name;
            EXPECT_LE(tr.keys.back().time, s.length + 1e-4f) << s.name;
            // Equal times are allowed, which permits a sudden step between two keys.
            for (size_t i = 1; i < tr.keys.size(); ++i) EXPECT_LE(tr.keys[i - 1].time, tr.keys[i].time) << s.name;
        }
    }
}

// Collects the properties with at least one key off the rest value; a track that stays at rest
// doesn't count. An unknown name gives an empty set, so a check that something is absent proves
// little unless another check on the same name finds movement.
std::set<AnimProperty> Moves(const std::string& name) {
    std::set<AnimProperty> moved;
    for (const AnimState& s : *CharMotionStates())
        if (s.name == name)
            for (const AnimTrack& tr : s.tracks)
                for (const AnimKey& k : tr.keys)
                    if (k.value != Rest(tr.property)) moved.insert(tr.property);
    return moved;
}

TEST(CharMotions, FamiliesMoveDifferentThings) {
    EXPECT_TRUE(Moves("Jump1").count(AnimProperty::PosY));
    EXPECT_FALSE(Moves("Jump1").count(AnimProperty::RotZ));
    EXPECT_TRUE(Moves("RightJump1").count(AnimProperty::PosX));
    EXPECT_TRUE(Moves("Scale2_4").count(AnimProperty::ScaleX));
    EXPECT_TRUE(Moves("Scale2_4").count(AnimProperty::ScaleY));
    EXPECT_FALSE(Moves("Scale2_4").count(AnimProperty::PosY));
    // Comparing whole sets also rules out movement in any other property.
    EXPECT_EQ(Moves("Swing1_3"), std::set<AnimProperty>{AnimProperty::RotZ});
    EXPECT_EQ(Moves("Shake1"), std::set<AnimProperty>{AnimProperty::PosX});
}

TEST(CharMotions, SideJumpsGoTheirWay) {
    // Keeps the sign of the largest swing, so a small move the other way doesn't decide: keys 0,
    // -5, 30, 0 give 30. A state without a PosX track gives 0 and fails both directions.
    auto farthest = [](const std::string& name) {
        float x = 0;
        for (const AnimState& s : *CharMotionStates())
            if (s.name == name)
                for (const AnimTrack& tr : s.tracks)
                    if (tr.property == AnimProperty::PosX)
                        for (const AnimKey& k : tr.keys)
                            if (std::abs(k.value) > std::abs(x)) x = k.value;
        return x;
    };
    for (const char* right : {"RightJump1", "RightJump2", "RightJump2_0", "RightJump2_1"})
        EXPECT_GT(farthest(right), 0) << right;
    for (const char* left : {"LeftJump2", "LeftJump2_0", "LeftJump2_1"}) EXPECT_LT(farthest(left), 0) << left;
}

TEST_F(CharAnimPlay, PlayedStateMovesTheObjectAndReturnsItToRest) {
    anim->Activate();
    GameObject& holder = anim->gameObject();
    anim->Play(A::Jump1, 1, 0);
    float highest = 0;
    // 40 frames of 0.02 s are 0.8 s, by which time the jump has to be over.
    for (int i = 0; i < 40; ++i) {
        t.rt.Frame(0.02f);
        highest = std::max(highest, holder.rect.anchoredPosition.y);
    }
    EXPECT_GT(highest, 20);
    EXPECT_NEAR(holder.rect.anchoredPosition.y, 0, 1e-3);
    EXPECT_NEAR(holder.rect.localScale.y, 1, 1e-4);
}
}  // namespace

// Touching the clock character in the real main scene: taps and their
// reactions, the finger and tilt follows, and the tap effect. Characters
// come from the small fixture templates; voices are silent clips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/app_manager.h"
#include "character/acceleration_manager.h"
#include "character/char_tap.h"
#include "platform/engine/animator.h"
#include "scene/main_scene.h"
#include "settings/setting_menu_manager.h"
#include "sound/alarm_voice_manager.h"
#include "sound/voice_manager.h"
#include "support/char_fixture.h"
#include "support/menu_switch.h"

namespace {

// Drives the real main scene with simulated fingers and accelerometer readings, and checks how the
// character answers. SetUp builds the scene, boots it and waits until the clock mode is reached;
// each test then feeds input, advances frames and reads the offset, the shown parts or the
// recorded trace events. A voice ties the tests together: a reaction lasts as long as its clip,
// and further taps are ignored until it ends. Follows move only the offset object, and they finish
// by returning it to zero.
constexpr double kVoiceSeconds = 0.5;
// The path holds only while character 0 is loaded, and it names the first hit group, which belongs
// to the resting pose. During a pose 2 reaction the second group is the active one, but positions
// are still read from here.
constexpr const char* kHits = "GameBG/GameChar/Offset/Parts/Char_vne/hits/hit0/";

// Opens and closes the settings menu the way the menu itself does.
class CharTouchTest : public ::testing::Test {
protected:
    // The texts and clips are registered here so that they exist before SetUp builds the scene.
    // Each body area gets exactly one voice, which makes the clip chosen for a tap predictable.
    CharTouchTest() {
        for (const char* key : {"vne", "slm", "tlk", "yrn"})
            rt.resources().RegisterText(std::string("Prefab/Char/Char_") + key + ".json", FakeCharTemplateJson(key));
        for (int area = 1; area <= 5; ++area)
            Silent("Voice/Char_vne/vne_touch_0" + std::to_string(area), kVoiceSeconds);
        // Long enough to still be playing at the end of a test that needs a busy voice.
        Silent("Voice/long", 30);
    }
    // The order matters: templates and scene come before Boot, and the level reading is set before
    // it too, so the first frames see no jolt that could start a tilt follow. The trace is cleared
    // last, so tests count only their own events.
    void SetUp() override {
        RegisterTemplates(rt);
        BuildMainScene(rt);
        rt.input().SetAcceleration(kFlat);
        rt.Boot();
        Run(5);  // past the title
        app = AppManager::Instance;
        ASSERT_NE(app, nullptr);
        ASSERT_EQ(app->CurMode(), AppMode::Game);
        game = app->_gameChar;
        ASSERT_NE(game->charParts(), nullptr);
        ASSERT_FALSE(VoiceManager::IsPlaying());
        t.trace.events.clear();
    }

    // The clip has a length but no samples, so a voice lasts a known time without any audio data.
    void Silent(const std::string& name, double seconds) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->length = seconds;
        rt.resources().RegisterAudioClip(name, clip);
    }
    void Frame() { rt.Frame(kFrame); }
    void Run(float seconds) { t.Run(seconds); }
    // Falls back to the root when the path is wrong, so the test reports the missing path instead
    // of dereferencing null.
    GameObject& Obj(const std::string& path) {
        GameObject* o = rt.root().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : rt.root();
    }
    Vec2 Hit(const char* area) { return Obj(std::string(kHits) + area).WorldCenter(); }
    // Press and release each need a frame of their own, or the press would be gone before the
    // scene could see it. One tap therefore takes two frames.
    void Tap(Vec2 at) {
        rt.input().SetFinger(0, at);
        Frame();
        rt.input().ReleaseFinger(0);
        Frame();
    }
    void Accel(Vec3 reading) {
        rt.input().SetAcceleration(reading);
        Frame();
    }
    // This is the sway alone; the character's own position is on the display object above it.
    Vec2 Offset() { return game->offsetHolder()->rect.anchoredPosition; }
    // Finger 0 pressed at `from` and moved by `step` in each of `frames` frames; still held.
    void DragFrom(Vec2 from, Vec2 step, int frames) {
        rt.input().SetFinger(0, from);
        Frame();
        // Each position is computed from the start point rather than added up: ten frames of {30,
        // 0} end exactly 300 units to the right. The finger stays down, so the caller has to
        // release it.
        for (int i = 1; i <= frames; ++i) {
            rt.input().SetFinger(0, from + step * float(i));
            Frame();
        }
    }
    std::vector<RecordingTrace::Entry> Events(const std::string& ev) const { return t.trace.Named(ev); }
    std::vector<std::string> VoicesPlayed() const {
        std::vector<std::string> out;
        for (auto& e : Events("play"))
            if (e.fields["channel"] == "VoiceManager")
                for (auto& clip : e.fields["clips"]) out.push_back(clip.get<std::string>());
        return out;
    }
    int ShownBase() { return ShownIndex(game->charParts()->bases); }
    int ShownFace() { return ShownIndex(game->charParts()->faces); }
    // Asks the manager for the face index of character 0 in cloth 0 without options, so
    // expectations follow its own mapping.
    int FaceOf(int pose, int facial) { return game->_findFacialIdx(0, pose, 0, facial, 0, 0); }

    static constexpr Vec3 kFlat{0, 0, -1};
    TestRuntime t;
    // Refers into t, so t has to stay declared before it.
    Runtime& rt = t.rt;
    AppManager* app = nullptr;
    CharManager* game = nullptr;
};

// --- taps -------------------------------------------------------------------------------------------------

TEST_F(CharTouchTest, AFaceTapSaysTheFirstTouchVoiceAndShowsTheReactionUntilItEnds) {
    Tap(Hit("Face"));
    EXPECT_EQ(VoicesPlayed(), std::vector<std::string>{"Voice/Char_vne/vne_touch_01"});
    auto plays = Events("play");
    ASSERT_EQ(plays.size(), 1u);
    // A reaction voice plays guarded, unlike the unguarded voices that the busy tests start
    // themselves.
    EXPECT_EQ(plays[0].fields["guard"], true);
    EXPECT_EQ(plays[0].fields["loop"], false);
    EXPECT_FLOAT_EQ(plays[0].fields["vol"].get<float>(), AppManager::VoiceVol());

    EXPECT_EQ(ShownBase(), 2 * CharManager::ClothMax) << "pose 2, cloth kept";
    EXPECT_EQ(ShownFace(), FaceOf(2, 7));
    EXPECT_EQ(game->CharSetting(), (PoseFacial{0, 0, 0, 0, 0, 0})) << "the stored look is kept";
    EXPECT_EQ(game->partsHolder()->GetComponent<Animator>()->currentState(), "") << "no jump for the face";

    // The 0.05 seconds beyond the clip leave a few frames for the manager to notice the end and
    // restore the stored look.
    Run(float(kVoiceSeconds) + 0.05f);
    EXPECT_FALSE(VoiceManager::IsPlaying());
    EXPECT_EQ(ShownBase(), 0);
    EXPECT_EQ(ShownFace(), FaceOf(0, 0));
}

TEST_F(CharTouchTest, BreastWaistAndLegTapsJumpAtThreeTimesSpeed) {
    struct Case {
        const char* area;
        bool jumps;
    };
    for (Case c : {Case{"Arm", false}, Case{"Breast", true}, Case{"Waist", true}, Case{"Leg", true}}) {
        SCOPED_TRACE(c.area);
        Animator& animator = *game->partsHolder()->GetComponent<Animator>();
        // The animator keeps its last state and speed, so both are reset here; otherwise a jump
        // from the previous area would pass for one of this area.
        animator.Play("");
        animator.speed = 1;
        Tap(Hit(c.area));
        EXPECT_EQ(animator.currentState(), c.jumps ? "Jump1" : "");
        if (c.jumps) {
            EXPECT_FLOAT_EQ(animator.speed, 3);
        }
        // The next tap would be ignored while this voice still plays.
        Run(float(kVoiceSeconds) + 0.05f);
    }
    EXPECT_EQ(VoicesPlayed().size(), 4u);
}

TEST_F(CharTouchTest, TapsAreIgnoredWhileAnyVoicePlays) {
    for (bool alarm : {false, true}) {
        SCOPED_TRACE(alarm ? "alarm voice" : "voice");
        if (alarm) AlarmVoiceManager::PlayAudios("Voice/long", 1, false);
        else VoiceManager::PlayAudios("Voice/long", 1, false);  // no guard: the tap reaches her
        Frame();
        // Drops the event of the voice started just above, so that VoicesPlayed shows only what
        // the tap caused.
        t.trace.events.clear();
        Tap(Hit("Leg"));
        EXPECT_TRUE(VoicesPlayed().empty());
        EXPECT_EQ(ShownBase(), 0);
        EXPECT_EQ(game->partsHolder()->GetComponent<Animator>()->currentState(), "");
        VoiceManager::Stop(false);
        AlarmVoiceManager::Stop(false);
    }
}

TEST_F(CharTouchTest, TwoQuickTapsSayTheVoiceOnce) {
    // Six frames at 1/60 second are 0.1 seconds, well within the 0.5 second clip, so the second
    // and third taps fall into the first voice. The last one shows that another body area is
    // blocked as well.
    Tap(Hit("Face"));
    Tap(Hit("Face"));
    Tap(Hit("Arm"));
    EXPECT_EQ(VoicesPlayed(), std::vector<std::string>{"Voice/Char_vne/vne_touch_01"});
}

TEST_F(CharTouchTest, HiddenMidReactionSheComesBackInHerStoredLook) {
    Tap(Hit("Face"));
    ASSERT_EQ(ShownBase(), 2 * CharManager::ClothMax);
    // Both switches happen without a frame between them, so the stored look has to be restored by
    // hiding or showing itself, not by the voice running out.
    app->GameBG->SetActive(false);
    app->GameBG->SetActive(true);
    EXPECT_EQ(ShownBase(), 0);
    EXPECT_EQ(ShownFace(), FaceOf(0, 0));
}

// --- tilt follow ------------------------------------------------------------------------------------------

TEST_F(CharTouchTest, AShakeInTheClockModeStartsATiltFollowAndTheArmVoice) {
    struct Case {
        const char* name;
        bool accDisable;
        bool photoMode;
        float jolt;
        bool follows;
    };
    const Case cases[] = {
        {"a quarter turn", false, false, 1.0f, true},
        {"tilt following off", true, false, 1.0f, false},
        {"not the clock mode", false, true, 1.0f, false},
        {"a gentle turn", false, false, 0.2f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written in each round, so the value from the second case does not carry over into the
        // later ones.
        AppManager::SaveData.AccDisable = c.accDisable;
        if (c.photoMode) {
            app->SetMode(AppMode::Photo);
            app->GameBG->SetActive(true);  // keep her running to see that the mode alone stops it
        }
        t.trace.events.clear();
        // Since sin(asin(jolt)) is jolt, x equals it, and z is chosen to keep the reading at
        // length 1. A jolt of 1 gives (1, 0, 0) and one of 0.2 gives about (0.2, 0, -0.98).
        float x = std::sin(std::asin(c.jolt));
        Accel({x, 0, -std::sqrt(1 - x * x)});
        // Stops as soon as a follow begins, while its voice is the only one played. A case that
        // must not follow uses all 30 frames.
        for (int i = 0; i < 30 && !game->bFollowing; ++i) Frame();
        EXPECT_EQ(game->bFollowing, c.follows);
        auto follows = Events("follow");
        if (c.follows) {
            ASSERT_FALSE(follows.empty());
            EXPECT_EQ(follows[0].fields["mode"], "tilt");
            EXPECT_EQ(VoicesPlayed(), std::vector<std::string>{"Voice/Char_vne/vne_touch_02"});
        } else {
            EXPECT_TRUE(follows.empty());
            EXPECT_TRUE(VoicesPlayed().empty());
        }
        // Level again and let everything settle.
        Accel(kFlat);
        Run(4);
        EXPECT_FALSE(game->bFollowing);
        EXPECT_EQ(Offset(), (Vec2{}));
        if (c.photoMode) app->SetMode(AppMode::Game);
    }
}

TEST_F(CharTouchTest, ATiltFollowSwaysAgainstTheTiltAndSettles) {
    Accel({-1, 0, 0});  // a quarter turn to the left
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_TRUE(game->bFollowing);
    EXPECT_GT(Offset().x, 50) << "she leans to the right";
    // The target is limited to a length of 1000; the small allowance covers float rounding.
    EXPECT_LE(game->followTarget.Length(), 1000.0f + 1e-3f);
    for (int i = 0; i < 240 && game->bFollowing; ++i) Frame();
    EXPECT_FALSE(game->bFollowing);
    EXPECT_EQ(Offset(), (Vec2{}));
    // One follow leaves exactly two events, its start and its end, so swinging back through the
    // centre must not count as a new one.
    ASSERT_EQ(Events("follow").size(), 2u);
    EXPECT_EQ(Events("follow")[1].fields["state"], "end");
}

TEST_F(CharTouchTest, WithTheSettingsMenuOpenATiltFollowDecaysAndEnds) {
    Accel({1, 0, 0});
    for (int i = 0; i < 6; ++i) Frame();
    ASSERT_TRUE(game->bFollowing);
    MenuSwitch::Set(true);
    // The target now shrinks by a quarter each frame, whatever the tilt does.
    rt.input().SetAcceleration({-1, 0, 0});
    for (int i = 0; i < 5; ++i) {
        // The tilt is reversed above, yet the target must depend only on its own last value: 400
        // would become 300 and then 225.
        Vec2 before = game->followTarget;
        Frame();
        EXPECT_NEAR(game->followTarget.x, before.x * 0.75f, 1e-3);
    }
    for (int i = 0; i < 120 && game->bFollowing; ++i) Frame();
    EXPECT_FALSE(game->bFollowing);
    EXPECT_EQ(Offset(), (Vec2{}));
    // And no new follow starts while it stays open.
    Run(1);
    EXPECT_FALSE(game->bFollowing);
}

// --- finger follow ----------------------------------------------------------------------------------------

TEST_F(CharTouchTest, AFingerDragSwaysHerAndSheSpringsBackToTheCentre) {
    DragFrom(Hit("Breast"), {30, 0}, 10);
    ASSERT_TRUE(game->bFollowing);
    // Mode 0 is the finger follow, which the trace below reports as "finger".
    EXPECT_EQ(game->followMode, 0);
    float swayed = Offset().x;
    EXPECT_GT(swayed, 20) << "she leans after the finger";
    EXPECT_LE(Offset().Length(), 500.0f);
    rt.input().ReleaseFinger(0);

    Vec2 last = Offset();
    int frames = 0;
    while (game->bFollowing && frames < 300) {
        // Read before the frame, so after the loop it holds the last offset before the follow
        // ended. The ending frame itself snaps the offset to zero, which is why at most 5 units
        // may be left at that point.
        last = Offset();
        Frame();
        ++frames;
        if (game->bFollowing) {
            // A result of 0 asks for the next frame at once. A positive one lets the loop wait, so
            // a follow that reported it too early would stutter.
            ASSERT_EQ(rt.NextTimedWork(), 0) << "the spring back needs every frame";
        }
    }
    Run(3);  // the signal of the accelerometer and the tap effect die away too
    EXPECT_GT(rt.NextTimedWork(), 0) << "at rest she costs no frames";
    EXPECT_FALSE(game->bFollowing);
    EXPECT_LE(last.Length(), 5.0f) << "the spring stops within 5 units of the centre";
    EXPECT_EQ(Offset(), (Vec2{}));
    auto follows = Events("follow");
    ASSERT_EQ(follows.size(), 2u);
    EXPECT_EQ(follows[0].fields["state"], "start");
    EXPECT_EQ(follows[0].fields["mode"], "finger");
    EXPECT_EQ(follows[1].fields["state"], "end");
}

TEST_F(CharTouchTest, ThePlainAreaAroundHerStartsAFollowToo) {
    GameObject& area = Obj("GameBG/GameCharTouch");
    // A point of the area that is not one of her hit areas: left of her feet.
    Vec2 at = area.WorldCenter() + Vec2{-290, -600};
    // Makes sure the point belongs to the surrounding touch area; on a hit area the test would
    // only repeat the tap path.
    ASSERT_EQ(rt.HandlerAt(at), static_cast<PointerHandler*>(area.GetComponent<GameCharTouch>()));
    rt.input().SetFinger(0, at);
    Frame();
    // The press alone starts the follow, before the finger has moved.
    EXPECT_TRUE(game->bFollowing);
    EXPECT_EQ(game->followMode, 0);
    rt.input().ReleaseFinger(0);
    Run(2);
    EXPECT_FALSE(game->bFollowing);
}

TEST_F(CharTouchTest, WithTheSettingsMenuOpenAFingerFollowSpringsBack) {
    Vec2 from = Hit("Waist");
    DragFrom(from, {0, 25}, 8);
    ASSERT_GT(Offset().y, 10);
    MenuSwitch::Set(true);
    float before = Offset().y;
    // The drag ended 200 units up and this doubles it. If the finger still counted, the offset
    // would grow rather than shrink.
    rt.input().SetFinger(0, from + Vec2{0, 400});  // still held and moving: ignored
    Frame();
    Frame();
    EXPECT_LT(Offset().y, before);
    for (int i = 0; i < 300 && game->bFollowing; ++i) Frame();
    EXPECT_FALSE(game->bFollowing);
    // Released only now: the follow had to end while the finger was still down.
    rt.input().ReleaseFinger(0);
}

TEST_F(CharTouchTest, PressingAgainDuringTheSpringBackTakesHerFromWhereSheIs) {
    Vec2 from = Hit("Breast");
    DragFrom(from, {30, 0}, 10);
    rt.input().ReleaseFinger(0);
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_TRUE(game->bFollowing);
    Vec2 at = Offset();
    // The finger lands 300 units from where it was lifted. The sway must continue from the current
    // offset, since measuring from the old finger position would throw her sideways in one frame.
    rt.input().SetFinger(0, from);  // a new press, far from where the first finger left
    Frame();
    EXPECT_LT((Offset() - at).Length(), 15.0f) << "no jump on the new press";
    rt.input().ReleaseFinger(0);
    Frame();
    Vec2 released = Offset();
    Frame();
    EXPECT_LT((Offset() - released).Length(), 15.0f) << "no jump on the release either";
}

// --- tap effect -------------------------------------------------------------------------------------------

TEST_F(CharTouchTest, EveryPressMakesOneTapEffect) {
    GameObject& effects = Obj("TapEffect");
    ASSERT_EQ(effects.childCount(), 0u);
    rt.input().SetFinger(0, {200, 1500});
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(effects.childCount(), 1u) << "one per press, not one per frame";
    // Effects are placed relative to the centre of the 1080 by 1920 canvas, so the press at (200,
    // 1500) becomes (-340, 540).
    EXPECT_EQ(effects.child(0)->rect.anchoredPosition, (Vec2{200 - 540, 1500 - 960}));
    rt.input().ReleaseFinger(0);
    Frame();
    Tap({800, 300});
    EXPECT_EQ(effects.childCount(), 2u);
    // Longer than deleteTime, counted from the younger of the two effects, so both have to be
    // gone.
    Run(1.1f);
    EXPECT_EQ(effects.childCount(), 0u) << "each lives deleteTime seconds";
}

}  // namespace

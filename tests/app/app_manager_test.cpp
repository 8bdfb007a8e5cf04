// The application controller over the real main scene: the mode table, the
// title, the fades, the auto-hide, the touch guard and the settings file.
#include "app/app_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/switch_button.h"
#include "character/char_manager.h"
#include "character/char_parts.h"
#include "platform/engine/resources.h"
#include "platform/services/file_storage.h"
#include "scene/main_scene.h"
#include "settings/bg_manager.h"
#include "settings/setting_menu_manager.h"
#include "settings/side_menu_tab.h"
#include "support/char_fixture.h"
#include "support/menu_switch.h"
#include "support/test_runtime.h"

namespace {

using Mode = AppManager::Mode;

// The app manager over a bare runtime with artless characters; each test's
// runtime starts with the menu closed.
class AppManagerTest : public ::testing::Test {
protected:
    // Owns the temporary folder, storage, log, trace and fake services. It is declared before rt
    // because rt refers into it and members are initialised in the order they are declared.
    TestRuntime t;
    Runtime& rt = t.rt;
    // Null until Build has run. A test that calls BuildMainScene itself leaves it null and has to
    // go through rt or AppManager's statics.
    AppManager* app = nullptr;

    // The characters are registered in the constructor, so they are in place before any test
    // builds the scene.
    AppManagerTest() { RegisterArtlessCharacters(rt); }

    // Ends in a slash, so callers append a file name directly.
    std::string SaveFolder() const { return t.folder.path + "/SaveData/"; }
    std::string SettingsPath() const { return SaveFolder() + "settings.json"; }

    // To affect a start it has to be called before Build, because the settings are loaded as the
    // app starts. A failed ASSERT here ends only this helper, and the test goes on.
    void WriteSettings(const std::string& text) {
        ASSERT_TRUE(t.storage.CreateDirectories(SaveFolder(), nullptr));
        ASSERT_TRUE(t.storage.WriteTextAtomic(SettingsPath(), text, nullptr));
    }
    // A file that is absent or cannot be read gives "", so callers need no separate check. The
    // read is limited to 1 MiB.
    std::string ReadSettings() const {
        return t.storage.ReadText(SettingsPath(), size_t(1) << 20, nullptr).value_or("");
    }

    // Builds and boots but runs no frame, so a test can still look at or change the state before
    // time moves. Instance is read after Boot and belongs to the runtime started last.
    void Build() {
        BuildMainScene(rt);
        rt.Boot();
        app = AppManager::Instance;
        ASSERT_NE(app, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(kFrame);
    }
    // Sixty frames make a second, so 0.75 s is 45 frames. Rounding to the nearest keeps a product
    // that lands just under a whole number from losing a frame.
    void Run(float seconds) { Frames(int(std::lround(seconds * 60))); }
    // Boots and runs past the title (4.6 s).
    void BuildAndPassTitle() {
        // The runtime clock stands at 5 s afterwards, which is why the fade tests below write
        // their expected times as 5 plus something.
        Build();
        Run(5);
        ASSERT_FALSE(app->isTitleFadeing);
    }
    // Runs frames until `done` holds; the frame time then, or -1.
    double RunUntil(const std::function<bool()>& done, float limit) {
        // The condition is tested after each frame, so at least one frame passes even if it
        // already holds. The -1 on running out of time makes the callers' EXPECT_NEAR fail.
        for (int i = 0; i < int(limit * 60); ++i) {
            rt.Frame(kFrame);
            if (done()) return rt.time().time;
        }
        return -1;
    }
    // A missing object is recorded as a failure and the root stands in for it, so the test carries
    // on instead of following a null pointer.
    GameObject& Obj(const char* name) {
        GameObject* o = rt.root().FindDeep(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : rt.root();
    }
    CharManager& Char(const char* name) { return *Obj(name).GetComponent<CharManager>(); }
    // Needs Build first. The tests take the first group of the list as the sample for all the
    // controls that hide.
    CanvasGroup& FadeGroup() { return *app->UIFadeCanvass.at(0); }
    // The press and the release each get a frame of their own, so the input sees both. A tap
    // therefore moves the clock on by two frames.
    void Tap(Vec2 at) {
        rt.input().SetFinger(0, at);
        rt.Frame(kFrame);
        rt.input().ReleaseFinger(0);
        rt.Frame(kFrame);
    }
    int CountEvents(const std::string& ev) const { return t.trace.Count(ev); }
};

// --- modes ---------------------------------------------------------------------------------------------------

TEST_F(AppManagerTest, SetModeShowsTheScreensOfTheModeTable) {
    BuildAndPassTitle();
    struct Case {
        Mode mode;
        bool clock, gameBg, photoBg, sideMenu, camera, omikuji;
        const char* activeChar;
        Mode bootMode;  // Omikuji here means "left alone"
        Mode curMode;
    };
    // Title and the number 9, which is no named mode, must both end as the clock screen, with Game
    // as the current mode and the mode to boot into.
    const Case cases[] = {
        {Mode::Photo, true, false, true, false, false, false, "PhotoChar", Mode::Photo, Mode::Photo},
        {Mode::Camera, false, false, false, false, true, false, "CameraChar", Mode::Omikuji, Mode::Camera},
        {Mode::Omikuji, false, false, false, false, false, true, "GameChar", Mode::Omikuji, Mode::Omikuji},
        {Mode::Game, true, true, false, true, false, false, "GameChar", Mode::Game, Mode::Game},
        {Mode::Title, true, true, false, true, false, false, "GameChar", Mode::Game, Mode::Game},
        {static_cast<Mode>(9), true, true, false, true, false, false, "GameChar", Mode::Game, Mode::Game},
    };
    for (const Case& c : cases) {
        // The number is added to the name so that the row with the value 9 can be recognised in a
        // failure message.
        SCOPED_TRACE(ModeName(c.mode) + std::string(" / ") + std::to_string(int(c.mode)));
        app->SetMode(Mode::Omikuji);  // every flag starts from the other side
        // Works as a marker: Photo and Game overwrite it with their own value, so finding Omikuji
        // after the Camera row shows that Camera did not touch it.
        AppManager::SaveData.bootMode = Mode::Omikuji;
        app->SetMode(c.mode);
        EXPECT_EQ(Obj("ClockObj").activeSelf(), c.clock);
        EXPECT_EQ(Obj("GameBG").activeSelf(), c.gameBg);
        EXPECT_EQ(Obj("PhotoBG").activeSelf(), c.photoBg);
        EXPECT_EQ(Obj("SideMenu").activeSelf(), c.sideMenu);
        EXPECT_EQ(Obj("CameraObj").activeSelf(), c.camera);
        EXPECT_EQ(Obj("OmikujiObj").activeSelf(), c.omikuji);
        ASSERT_NE(AppManager::ActiveChar, nullptr);
        EXPECT_EQ(AppManager::ActiveChar->gameObject().name(), c.activeChar);
        EXPECT_EQ(AppManager::SaveData.bootMode, c.bootMode);
        EXPECT_EQ(app->CurMode(), c.curMode);
    }
}

class PhotoModeTest : public AppManagerTest {
protected:
    std::vector<SpritePtr> figures;
    void SetUp() override {
        const char* names[] = {"mini_slm", "mini_slm_01", "mini_wdq", "mini_yrn",    "mini_yrn_01",
                               "mini_tlk", "mini_tlk_01", "mini_vne", "mini_vne_01", "mini_zub"};
        int i = 0;
        for (const char* name : names) {
            ++i;
            // Each figure gets a size of its own, from 101x201 to 110x210, so a size check also
            // tells which figure was used. The loader returns no picture because only identity and
            // size are compared.
            figures.push_back(std::make_shared<Sprite>(name, 100 + i, 200 + i, [] { return PicturePtr{}; }));
        }
        rt.resources().RegisterSpriteSheet("SDAtlas/SD", figures);
    }
    // The picture is shown by the first child of PhotoBG, not by PhotoBG itself.
    Image& PhotoImage() { return *Obj("PhotoBG").child(0)->GetComponent<Image>(); }
};

TEST_F(PhotoModeTest, WithoutAKeptPictureTheCharacterHidesAndAFigureStandsInstead) {
    BuildAndPassTitle();
    // A scale of 0 is how the save data says that no picture is kept.
    AppManager::SaveData.PhotoScale = 0;
    app->SetMode(Mode::Photo);
    EXPECT_FALSE(Obj("PhotoChar").activeSelf());
    ASSERT_NE(PhotoImage().sprite, nullptr);
    EXPECT_NE(std::find(figures.begin(), figures.end(), PhotoImage().sprite), figures.end());
    // The frame takes the figure's own size, so the first one would give 101x201, with no fitting
    // to the canvas.
    EXPECT_EQ(PhotoImage().gameObject().rect.sizeDelta, PhotoImage().sprite->size());
    EXPECT_EQ(PhotoImage().color, Color::White());
}

// The figure is drawn at random, so this counts how often each one appears. With an even draw, 300
// entries give about 30 each, and the chance of missing a given figure is 0.9 to the power 300,
// roughly 2 in 10^14.
TEST_F(PhotoModeTest, EveryFigureTurnsUpOverRepeatedEntries) {
    BuildAndPassTitle();
    std::vector<int> seen(figures.size());
    for (int i = 0; i < 300; ++i) {
        // Leaving for the clock in between makes each round a new entry into photo mode, which is
        // when a figure is drawn.
        app->SetMode(Mode::Game);
        app->SetMode(Mode::Photo);
        auto it = std::find(figures.begin(), figures.end(), PhotoImage().sprite);
        ASSERT_NE(it, figures.end());
        ++seen[size_t(it - figures.begin())];
    }
    for (int count : seen) EXPECT_GT(count, 0);
}

TEST_F(PhotoModeTest, WithAKeptPictureTheCharacterStandsOverIt) {
    BuildAndPassTitle();
    AppManager::SaveData.PhotoScale = 1.5f;
    // Hidden beforehand, so that finding it active can only come from SetMode.
    Obj("PhotoChar").SetActive(false);
    // Remembered to show that no figure takes the picture's place when the scale is not 0.
    SpritePtr before = PhotoImage().sprite;
    app->SetMode(Mode::Photo);
    EXPECT_TRUE(Obj("PhotoChar").activeSelf());
    EXPECT_EQ(PhotoImage().sprite, before);
}

TEST_F(PhotoModeTest, KeptPictureIsFittedToTheCanvasInItsOwnShape) {
    Build();
    // The size follows from one factor, the smaller of 1080/w and 1920/h. For 192x108 that is
    // min(5.625, 17.8) = 5.625, giving 1080x607.5, and for 100x400 it is min(10.8, 4.8) = 4.8,
    // giving 480x1920.
    struct Case {
        int w, h;
        Vec2 size;
    };
    // A picture of the whole screen covers it again; others are neither cut nor stretched.
    for (Case c : {Case{108, 192, {1080, 1920}}, Case{192, 108, {1080, 607.5f}}, Case{50, 50, {1080, 1080}},
                   Case{100, 400, {480, 1920}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Four bytes a pixel. The cast comes first so that the whole product is computed as
        // size_t.
        Picture picture{c.w, c.h, std::vector<uint8_t>(size_t(c.w) * c.h * 4, 200)};
        std::vector<uint8_t> png = EncodePngRgb(picture);
        ASSERT_TRUE(t.storage.CreateDirectories(SaveFolder(), nullptr));
        ASSERT_TRUE(t.storage.WriteFileAtomic(SaveFolder() + "screenshot.png", png, nullptr));
        // Called directly because the file changes while the scene is running. Each call has to
        // read the new picture.
        app->SetPhotoBG();
        ASSERT_NE(PhotoImage().sprite, nullptr);
        // The sprite keeps the size in pixels, and only the rectangle it is drawn in is scaled.
        EXPECT_EQ(PhotoImage().sprite->size(), (Vec2{float(c.w), float(c.h)}));
        Vec2 size = PhotoImage().gameObject().rect.sizeDelta;
        EXPECT_NEAR(size.x, c.size.x, 0.01);
        EXPECT_NEAR(size.y, c.size.y, 0.01);
    }
}

TEST_F(PhotoModeTest, AfterAPhotoResetTheNextEntryShowsAFigure) {
    Build();
    // 64 bytes are 4 x 4 pixels of four bytes each.
    Picture picture{4, 4, std::vector<uint8_t>(64, 255)};
    ASSERT_TRUE(t.storage.CreateDirectories(SaveFolder(), nullptr));
    ASSERT_TRUE(t.storage.WriteFileAtomic(SaveFolder() + "screenshot.png", EncodePngRgb(picture), nullptr));
    Run(5);
    // Set to values other than zero so that the reset by ClearPhotoBG can be seen in both fields.
    AppManager::SaveData.PhotoScale = 2;
    AppManager::SaveData.PhotoPos = {10, 20};
    app->ClearPhotoBG();
    EXPECT_FALSE(t.storage.Exists(SaveFolder() + "screenshot.png"));
    EXPECT_EQ(AppManager::SaveData.PhotoScale, 0);
    EXPECT_EQ(AppManager::SaveData.PhotoPos, (Vec2{0, 0}));
    // The zero scale left by the reset is what sends this entry to a figure instead of the deleted
    // picture.
    app->SetMode(Mode::Photo);
    EXPECT_FALSE(Obj("PhotoChar").activeSelf());
    EXPECT_NE(std::find(figures.begin(), figures.end(), PhotoImage().sprite), figures.end());
}

TEST_F(AppManagerTest, SwitchModeTogglesClockAndPhotoAndSaves) {
    BuildAndPassTitle();
    ASSERT_EQ(app->CurMode(), Mode::Game);
    app->SwitchMode();
    EXPECT_EQ(app->CurMode(), Mode::Photo);
    // The file holds exactly the text of the save data in memory, so the switch has both updated
    // it and written it out.
    EXPECT_EQ(ReadSettings(), SaveDataToJson(AppManager::SaveData));
    // Photo is stored as 2 and Game as 1. These numbers are in users' files, so reordering the
    // enum would change what an existing file means.
    EXPECT_NE(ReadSettings().find("\"bootMode\":2"), std::string::npos);
    app->SwitchMode();
    EXPECT_EQ(app->CurMode(), Mode::Game);
    EXPECT_NE(ReadSettings().find("\"bootMode\":1"), std::string::npos);
    // From any other mode the switch leads to the clock.
    app->SetMode(Mode::Camera);
    app->SwitchMode();
    EXPECT_EQ(app->CurMode(), Mode::Game);
}

TEST_F(AppManagerTest, TheSwitchButtonIsTappableOnceTheTitleHasEnded) {
    Build();
    Vec2 at = Obj("SwitchBtn").WorldCenter();
    Run(2);
    // A press at this moment may cut the title short but must not reach the button as well. If it
    // did, the mode three seconds later would be Photo.
    Tap(at);  // under the covering fade
    Run(3);
    EXPECT_EQ(app->CurMode(), Mode::Game);
    Tap(at);
    EXPECT_EQ(app->CurMode(), Mode::Photo);
}

TEST_F(AppManagerTest, TheSwitchPictureNamesTheScreenATapLeadsTo) {
    Build();
    auto& button = *Obj("SwitchBtn").GetComponent<SwitchButton>();
    // The pictures are empty, and two separate sprites are enough because the checks compare
    // pointers.
    button.toPhotoPicture = std::make_shared<Sprite>("to photo", std::make_shared<Picture>());
    button.toClockPicture = std::make_shared<Sprite>("to clock", std::make_shared<Picture>());
    Image& image = *Obj("SwitchBtn").GetComponent<Image>();
    Run(5);
    EXPECT_EQ(image.sprite, button.toPhotoPicture);
    app->SwitchMode();
    // The button gets a frame to follow the mode before its picture is looked at.
    rt.Frame(kFrame);
    EXPECT_EQ(image.sprite, button.toClockPicture);
    app->SwitchMode();
    rt.Frame(kFrame);
    EXPECT_EQ(image.sprite, button.toPhotoPicture);
}

// --- title ------------------------------------------------------------------------------------------------

struct TitleCase {
    bool fromNotification;
    // Seconds on the runtime clock from the start: when the mode leaves Title, and when the fade
    // has uncovered the screen. A normal start uncovers for 1 s (3.6 to 4.6), one from a
    // notification for 0.5 s (1.85 to 2.35).
    double switchAt, endAt;
};

class TitleTest : public AppManagerTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, SwitchesToTheBootModeThenUncovers) {
    // Set before Build so that it is there when the app starts. An empty notification will do,
    // since its presence alone selects the shorter title.
    if (GetParam().fromNotification) t.notifications.launchedFrom = ScheduledNotification{};
    Build();
    rt.Frame(kFrame);
    EXPECT_TRUE(Obj("TitleObj").activeSelf());
    EXPECT_TRUE(Obj("FadeImage").activeSelf());
    EXPECT_FLOAT_EQ(app->FadeImage->color.a, 1);
    EXPECT_FALSE(app->isTitleFadeing);  // only after the first 0.1 s
    EXPECT_EQ(app->CurMode(), Mode::Title);

    double switched = RunUntil([&] { return app->CurMode() != Mode::Title; }, 6);
    // One and a half frames is 25 ms, so the switch may land one frame off but not two.
    EXPECT_NEAR(switched, GetParam().switchAt, 1.5 * kFrame);
    EXPECT_FALSE(Obj("TitleObj").activeSelf());
    // The flag stays up across the switch, and falls only when the screen is fully uncovered.
    EXPECT_TRUE(app->isTitleFadeing);
    double ended = RunUntil([&] { return !app->isTitleFadeing; }, 6);
    EXPECT_NEAR(ended, GetParam().endAt, 1.5 * kFrame);
    EXPECT_FALSE(Obj("FadeImage").activeSelf());
    EXPECT_EQ(app->CurMode(), Mode::Game);
}

INSTANTIATE_TEST_SUITE_P(Starts, TitleTest, ::testing::Values(TitleCase{false, 3.6, 4.6}, TitleCase{true, 1.85, 2.35}));

TEST_F(AppManagerTest, ChangeModeAndFadeDuringTheTitleHasNoEffect) {
    Build();
    Run(1);
    ASSERT_TRUE(app->isTitleFadeing);
    EXPECT_FALSE(app->CanModeChange());
    bool ran = false;
    app->ChangeModeAndFade(Mode::Camera, 0.1f, 0, [&] { ran = true; });
    // Runs well past the end of the title at 4.6 s, so a request that had merely been put off
    // would show here. It is dropped, callback included.
    Run(5);
    EXPECT_FALSE(ran);
    EXPECT_EQ(app->CurMode(), Mode::Game);
}

// A click, a tap or a key while the title shows goes straight to the screen
// it leads to, at any moment of it; the trace tells the same story as a
// title left to run, and a start from a notification skips as well.
struct TitleSkipCase {
    const char* name;
    float at;  // seconds after the start
    bool key, fromNotification;
};

TEST_F(AppManagerTest, TheTitleGivesWayToAClickOrAKey) {
    // Every time lies before the title's own switch, 3.6 s or 1.85 s for the notification, so the
    // Title check below holds and the change that follows is owed to the press.
    const TitleSkipCase cases[] = {
        {"a tap while the screen is still dark", 0.05f, false, false},
        {"a tap as the title shows", 1.0f, false, false},
        {"a key while it stands", 2.0f, true, false},
        {"a tap as it darkens", 3.0f, false, false},
        {"a tap on the shorter title of a notification", 0.9f, false, true},
    };
    for (const TitleSkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a title that has not run yet, so it gets its own runtime. The fixture's
        // own scene is never built in this test.
        TestRuntime fresh;
        RegisterArtlessCharacters(fresh.rt);
        if (c.fromNotification) fresh.notifications.launchedFrom = ScheduledNotification{};
        BuildMainScene(fresh.rt);
        fresh.rt.Boot();
        // Read again for each case, because Instance follows the runtime booted last.
        AppManager* a = AppManager::Instance;
        ASSERT_NE(a, nullptr);
        fresh.Run(c.at);
        ASSERT_EQ(a->CurMode(), Mode::Title);
        if (c.key) {
            fresh.rt.input().PressKey(Key::Other);
            fresh.rt.Frame(kFrame);
            // Two frames, the same as Tap takes, so both kinds of press are judged after equal
            // time.
            fresh.rt.Frame(kFrame);
        } else {
            fresh.Tap({540, 960});
        }
        EXPECT_EQ(a->CurMode(), Mode::Game) << "at once";
        EXPECT_FALSE(fresh.rt.root().Find("TitleObj")->activeSelf());
        // Fifteen frames, much less than the 1 s or 0.5 s for which an unskipped title uncovers
        // its screen.
        fresh.Run(0.25f);
        EXPECT_FALSE(a->isTitleFadeing) << "the screen is uncovered in a moment";
        EXPECT_FALSE(fresh.rt.root().Find("FadeImage")->activeSelf());
        std::vector<std::string> modes;
        for (auto& e : fresh.trace.events)
            if (e.ev == "mode") modes.push_back(e.fields.value("mode", ""));
        // The exact list shows that skipping goes through one ordinary change to Game, with no
        // mode in between and none set twice.
        EXPECT_EQ(modes, (std::vector<std::string>{"Title", "Game"}));
        fresh.Run(5);  // nothing of the title comes back later
        EXPECT_EQ(a->CurMode(), Mode::Game);
        EXPECT_FALSE(fresh.rt.root().Find("TitleObj")->activeSelf());
    }
}

// Once the clock shows under the title's last fade there is nothing to skip:
// the press reaches the clock screen instead (here the side menu's tab).
TEST_F(AppManagerTest, AClickAsTheClockAppearsReachesIt) {
    Build();
    // Lies between the switch at 3.6 s and the end at 4.6 s, when the clock is already showing
    // through the fade.
    Run(4.1f);
    ASSERT_EQ(app->CurMode(), Mode::Game);
    ASSERT_TRUE(app->isTitleFadeing);
    // Clicks are taken although isTitleFadeing is still true, so that flag alone does not say
    // whether the screen takes input.
    EXPECT_TRUE(app->TakesClicks());
    GameObject& tab = Obj("Tab");
    Tap(tab.WorldCenter());
    Run(0.5f);
    EXPECT_TRUE(AppManager::SideMenuTab()->IsOpen());
}

// A change asked for while a fade uncovers its screen comes once the fade
// ends; one asked for while the screen darkens is refused.
TEST_F(AppManagerTest, AModeChangeAskedForAsAScreenAppearsFollowsIt) {
    BuildAndPassTitle();
    int ran = 0;
    app->ChangeModeAndFade(Mode::Omikuji, 0.5f, 0);
    // The screen darkens for 0.5 s, switches, and is 0.25 s into uncovering.
    Run(0.75f);  // uncovering the fortune screen
    ASSERT_EQ(app->CurMode(), Mode::Omikuji);
    ASSERT_TRUE(app->isTitleFadeing);
    EXPECT_TRUE(app->TakesClicks());
    app->ChangeModeAndFade(Mode::Game, 0.5f, 0, [&] { ++ran; });
    double switched = RunUntil([&] { return app->CurMode() == Mode::Game; }, 3);
    // From 5 s, the first fade darkens for 0.5 and uncovers for 0.5, then the second darkens for
    // 0.5 before it switches, so the time is 6.5 s.
    EXPECT_NEAR(switched, 5 + 0.5 + 0.5 + 0.5, 2 * kFrame) << "behind a fade of its own, after the first";
    EXPECT_EQ(ran, 1);
    Run(1);
    EXPECT_FALSE(app->isTitleFadeing);
}

TEST_F(AppManagerTest, StartReturnsToThePhotoModeShownLast) {
    // One field is enough for a settings file to be accepted. The 2 stands for Photo.
    WriteSettings(R"({"bootMode":2})");
    BuildAndPassTitle();
    EXPECT_EQ(app->CurMode(), Mode::Photo);
}

// --- fades -------------------------------------------------------------------------------------------------

TEST_F(AppManagerTest, ChangeModeAndFadeSwitchesBehindTheFadeAndRefusesASecondOne) {
    BuildAndPassTitle();
    int first = 0, second = 0;
    // The arguments are 1 s for each half of the fade and 0.5 s of darkness between them. The mode
    // switches at 5 + 1 = 6 s and the fade ends at 5 + 1 + 0.5 + 1 = 7.5 s.
    app->ChangeModeAndFade(Mode::Camera, 1, 0.5f, [&] { ++first; });
    EXPECT_TRUE(app->isTitleFadeing);
    EXPECT_TRUE(Obj("FadeImage").activeSelf());
    Run(0.5f);
    // Asked for half way through the darkening, so it is refused for good. Neither its mode nor
    // its callback may turn up after the first fade.
    app->ChangeModeAndFade(Mode::Omikuji, 0.1f, 0, [&] { ++second; });
    EXPECT_EQ(app->CurMode(), Mode::Game);
    double switched = RunUntil([&] { return app->CurMode() != Mode::Game; }, 3);
    EXPECT_NEAR(switched, 5 + 1.0, 1.5 * kFrame);
    EXPECT_EQ(first, 1);
    double ended = RunUntil([&] { return !app->isTitleFadeing; }, 3);
    EXPECT_NEAR(ended, 5 + 2.5, 1.5 * kFrame);
    EXPECT_FALSE(Obj("FadeImage").activeSelf());
    Run(1);
    EXPECT_EQ(app->CurMode(), Mode::Camera);
    EXPECT_EQ(second, 0);
}

// --- auto-hide -----------------------------------------------------------------------------------------

TEST_F(AppManagerTest, ControlsHideAfterSixQuietSecondsInClockAndPhotoModeOnly) {
    BuildAndPassTitle();
    struct Case {
        Mode mode;
        bool hides;
    };
    for (Case c :
         {Case{Mode::Game, true}, Case{Mode::Photo, true}, Case{Mode::Camera, false}, Case{Mode::Omikuji, false}}) {
        SCOPED_TRACE(ModeName(c.mode));
        // Brings back the controls that the previous case may have hidden, and gives them time to
        // fade in before the count begins.
        app->ShowUI();
        Run(0.5f);
        app->SetMode(c.mode);
        AppManager::SaveData.UIFadeEnable = true;
        // 5.9 s and then 0.2 s more put one check on each side of the six-second limit.
        Run(5.9f);
        EXPECT_TRUE(app->IsUiVisible());
        Run(0.2f);
        EXPECT_EQ(app->IsUiVisible(), !c.hides);
        // Time for the fade to finish. Visibility changes as soon as hiding begins, but alpha and
        // the input flags are checked once it is over.
        Run(0.3f);
        EXPECT_FLOAT_EQ(FadeGroup().alpha, c.hides ? 0 : 1);
        EXPECT_EQ(FadeGroup().interactable, !c.hides);
        EXPECT_EQ(FadeGroup().blocksRaycasts, !c.hides);
        AppManager::SaveData.UIFadeEnable = false;
    }
}

TEST_F(AppManagerTest, AutoHideStandsStillWhileTheSettingsMenuIsOpen) {
    BuildAndPassTitle();
    AppManager::SaveData.UIFadeEnable = true;
    Run(4);
    MenuSwitch::Set(true);
    Run(10);
    EXPECT_TRUE(app->IsUiVisible());
    MenuSwitch::Set(false);
    // 4 s before the menu opened and 1.9 s after it closed make 5.9 s, and the ten seconds in
    // between do not count. The next 0.2 s crosses the limit.
    Run(1.9f);
    EXPECT_TRUE(app->IsUiVisible());  // the count went on from 4 s
    Run(0.2f);
    EXPECT_FALSE(app->IsUiVisible());
}

TEST_F(AppManagerTest, AutoHideStandsStillDuringAModeChangeFade) {
    BuildAndPassTitle();
    AppManager::SaveData.UIFadeEnable = true;
    // The fade lasts 1 + 6 + 1 = 8 s, longer than the six quiet seconds, so a count that ran on
    // during it would have hidden the controls before it ended.
    app->ChangeModeAndFade(Mode::Game, 1, 6);
    Run(8.1f);
    ASSERT_FALSE(app->isTitleFadeing);
    EXPECT_TRUE(app->IsUiVisible());
    // 0.1 s has been counted since the fade ended, so this makes 5.9 s and the next step 6.2 s.
    Run(5.8f);
    EXPECT_TRUE(app->IsUiVisible());
    Run(0.3f);
    EXPECT_FALSE(app->IsUiVisible());
}

TEST_F(AppManagerTest, ATouchResetsTheCountAndBringsHiddenControlsBack) {
    BuildAndPassTitle();
    AppManager::SaveData.UIFadeEnable = true;
    Run(5);
    Tap({540, 1500});
    // Ten seconds since the title but only five since the tap. Without the reset the controls
    // would have gone one second after it.
    Run(5);
    EXPECT_TRUE(app->IsUiVisible());
    Run(1.2f);
    ASSERT_FALSE(app->IsUiVisible());
    Run(0.5f);
    ASSERT_FALSE(FadeGroup().interactable);

    app->SetMode(Mode::Camera);  // a touch brings them back in any mode
    rt.input().SetFinger(0, {540, 1500});
    // The finger is still down here, so the touch itself shows the controls, not its release.
    rt.Frame(kFrame);
    EXPECT_TRUE(app->IsUiVisible());
    rt.input().ReleaseFinger(0);
    Run(0.3f);
    EXPECT_FLOAT_EQ(FadeGroup().alpha, 1);
    EXPECT_TRUE(FadeGroup().interactable);
    EXPECT_TRUE(FadeGroup().blocksRaycasts);

    std::vector<std::string> ui;
    for (auto& e : t.trace.events)
        if (e.ev == "ui") ui.push_back(e.fields.value("state", ""));
    // Exactly one hide and one show: neither the early tap on visible controls nor the change to
    // Camera adds an event.
    EXPECT_EQ(ui, (std::vector<std::string>{"hide", "show"}));
}

TEST_F(AppManagerTest, ShowDuringAHideEndsShownAndInteractive) {
    BuildAndPassTitle();
    app->HideUI();
    // Stops part way through the hide. When that fade is overtaken, its ending must not leave the
    // controls shown but deaf to input.
    Run(0.1f);
    app->ShowUI();
    Run(0.5f);
    EXPECT_FLOAT_EQ(FadeGroup().alpha, 1);
    EXPECT_TRUE(FadeGroup().interactable);
    EXPECT_TRUE(FadeGroup().blocksRaycasts);
}

// --- touch guard and volumes ------------------------------------------------------------------------

TEST_F(AppManagerTest, TheTouchGuardBlocksEveryControl) {
    BuildAndPassTitle();
    Vec2 at = Obj("SwitchBtn").WorldCenter();
    // Held as the base type that HandlerAt returns, so that the two pointers can be compared.
    PointerHandler* button = Obj("SwitchBtn").GetComponent<SwitchButton>();
    EXPECT_EQ(rt.HandlerAt(at), button);
    AppManager::TouchEnable(false);
    EXPECT_TRUE(Obj("TouchGuardObj").activeSelf());
    // Asks only that the button is not reached, since the guard may itself be the handler found
    // there.
    EXPECT_NE(rt.HandlerAt(at), button);
    AppManager::TouchEnable(true);
    EXPECT_FALSE(Obj("TouchGuardObj").activeSelf());
    EXPECT_EQ(rt.HandlerAt(at), button);
}

// A level the file holds outside 0-5 plays as the nearest end: never a
// negative (inverted, or wrapped to full-scale) gain, never above full.
TEST_F(AppManagerTest, VolumesAreTheLevelOverFiveWithinZeroToFive) {
    Build();
    struct Case {
        int level;
        float gain;
    };
    for (Case c :
         {Case{0, 0}, Case{3, 0.6f}, Case{5, 1}, Case{7, 1}, Case{-1, 0}, Case{INT_MIN, 0}, Case{INT_MAX, 1}}) {
        SCOPED_TRACE(c.level);
        AppManager::SaveData.VolAlarm = c.level;
        AppManager::SaveData.VolVoice = c.level;
        AppManager::SaveData.VolUranai = c.level;
        // Each gain is the level limited to 0 to 5 and divided by 5, so 3 gives 0.6, 7 gives 1 and
        // -1 gives 0. The extremes of int check that the limiting happens before any arithmetic
        // could overflow.
        EXPECT_FLOAT_EQ(AppManager::AlarmVol(), c.gain);
        EXPECT_FLOAT_EQ(AppManager::VoiceVol(), c.gain);
        EXPECT_FLOAT_EQ(AppManager::UranaiVol(), c.gain);
    }
}

// --- settings file --------------------------------------------------------------------------------------

TEST_F(AppManagerTest, TheSaveFolderIsUnderThePrivateDataFolder) {
    Build();
    EXPECT_EQ(AppManager::GetSaveFolderPath(), t.folder.path + "/SaveData/");
}

TEST_F(AppManagerTest, LoadingRestoresTheCharactersAndTheBackground) {
    SaveData saved;
    // The two characters get different settings, so restoring one into the other would be noticed.
    saved.GameCharSetting = PoseFacial(1, 2, 3, 4, 0, 0);
    saved.PhotoCharSetting = PoseFacial(2, 1, 0, 5, 0, 0);
    saved.PhotoPos = {100, -50};
    saved.PhotoScale = 1.5f;
    saved.GameBgNo = 2;
    WriteSettings(SaveDataToJson(saved));
    Build();
    rt.Frame(kFrame);
    EXPECT_EQ(Char("GameChar").CharSetting(), saved.GameCharSetting);
    EXPECT_EQ(Char("PhotoChar").CharSetting(), saved.PhotoCharSetting);
    EXPECT_EQ(Obj("PhotoChar").rect.anchoredPosition, saved.PhotoPos);
    EXPECT_FLOAT_EQ(Obj("PhotoChar").rect.localScale.x, 1.5f);
    EXPECT_EQ(AppManager::BGMan()->No(), 2);
    EXPECT_FALSE(Obj("bg_00").activeSelf());
    EXPECT_TRUE(Obj("bg_02").activeSelf());
}

TEST_F(AppManagerTest, WithoutAKeptPictureThePhotoCharacterCopiesTheClockCharacter) {
    SaveData saved;
    saved.GameCharSetting = PoseFacial(3, 1, 2, 6, 1, 1);
    // Differs from the clock character's setting, so the check below fails if the saved value is
    // used instead of the copy.
    saved.PhotoCharSetting = PoseFacial(2, 0, 0, 0, 0, 0);
    saved.PhotoScale = 0;
    WriteSettings(SaveDataToJson(saved));
    // Build is not used here because the clock character has to be moved between building the
    // scene and booting it. The copy then has a position and a scale to take over.
    BuildMainScene(rt);
    Obj("GameChar").rect.anchoredPosition = {30, 40};
    Obj("GameChar").rect.localScale = {1.2f, 1.2f, 1.2f};
    rt.Boot();
    rt.Frame(kFrame);
    EXPECT_EQ(Char("PhotoChar").CharSetting(), saved.GameCharSetting);
    EXPECT_EQ(Obj("PhotoChar").rect.anchoredPosition, (Vec2{30, 40}));
    EXPECT_EQ(Obj("PhotoChar").rect.localScale, (Vec3{1.2f, 1.2f, 1.2f}));
}

TEST_F(AppManagerTest, ABackgroundNumberOutsideTheListShowsTheFirstAndIsSavedAsIt) {
    WriteSettings(R"({"GameBgNo":9})");
    Build();
    rt.Frame(kFrame);
    EXPECT_TRUE(Obj("bg_00").activeSelf());
    EXPECT_FALSE(Obj("bg_01").activeSelf());
    AppManager::SettingsSave();
    // The save writes the number of the background on show, not the 9 that was loaded.
    EXPECT_NE(ReadSettings().find("\"GameBgNo\":0"), std::string::npos);
}

TEST_F(AppManagerTest, AFirstStartShowsTheDefaultsAndWritesNothing) {
    BuildAndPassTitle();
    EXPECT_EQ(AppManager::SaveData, SaveData{});
    // Passing the title sets the mode to Game, but that alone must not create a settings file.
    EXPECT_FALSE(t.storage.Exists(SettingsPath()));
    EXPECT_EQ(app->CurMode(), Mode::Game);
    EXPECT_EQ(Char("GameChar").CharSetting(), PoseFacial(0, 0, 0, 0, 0, 0));
}

TEST_F(AppManagerTest, AMalformedFileLeavesTheDefaultsAndIsReplacedByTheNextSave) {
    // Cut off after a valid field. The 3 expected below is the default, so not even the part that
    // could be read is taken over.
    WriteSettings("{\"VolAlarm\":1,");
    Build();
    rt.Frame(kFrame);
    EXPECT_EQ(AppManager::SaveData.VolAlarm, 3);
    ASSERT_FALSE(t.log.lines.empty());
    EXPECT_NE(t.log.lines.back().find("settings.json"), std::string::npos);
    AppManager::SettingsSave();
    EXPECT_EQ(ReadSettings(), SaveDataToJson(AppManager::SaveData));
}

TEST_F(AppManagerTest, SaveWritesTheCompactTextAndTracesIt) {
    BuildAndPassTitle();
    AppManager::SaveData.VolVoice = 5;
    // Changes the character on screen, not the save data. SettingsSave has to collect the setting
    // from it before writing.
    Char("GameChar").SetChar(PoseFacial(2, 1, 0, 0, 0, 0));
    AppManager::SettingsSave();
    std::string text = ReadSettings();
    EXPECT_EQ(AppManager::SaveData.GameCharSetting, PoseFacial(2, 1, 0, 0, 0, 0));
    EXPECT_EQ(text, SaveDataToJson(AppManager::SaveData));
    ASSERT_EQ(CountEvents("save"), 1);
    for (auto& e : t.trace.events)
        if (e.ev == "save") {
            EXPECT_EQ(e.fields.value("text", ""), text);
        }
}

TEST_F(AppManagerTest, ASaveThatCannotCreateTheFolderIsLoggedAndChangesNothing) {
    BuildAndPassTitle();
    // A plain file with the folder's name makes creating the directory fail.
    ASSERT_TRUE(t.storage.WriteTextAtomic(t.folder.path + "/SaveData", "a file in the way", nullptr));
    SaveData before = AppManager::SaveData;
    size_t lines = t.log.lines.size();
    AppManager::SettingsSave();
    EXPECT_EQ(AppManager::SaveData, before);
    ASSERT_GT(t.log.lines.size(), lines);
    // rfind with position 0 tests for a prefix. The count taken before the save is the index of
    // the first line it logged.
    EXPECT_EQ(t.log.lines[lines].rfind("SettingsSave: ", 0), 0u) << "the failure is logged first";
    EXPECT_EQ(CountEvents("save"), 0);
}

// A disk that fills up half way through a write.
struct FullDiskStorage : FileStorage {
    using FileStorage::FileStorage;
    bool full = false;
    // Follows the convention of write(): the number of bytes taken, or -1 with errno set. On a
    // full disk 25 bytes go as 10, then 10, and the last 5 fail, so part of the data is written
    // before the error.
    long WriteSome(int fd, const uint8_t* data, size_t size) override {
        if (!full) return FileStorage::WriteSome(fd, data, size);
        if (size > 10) return FileStorage::WriteSome(fd, data, 10);
        errno = ENOSPC;
        return -1;
    }
};

TEST_F(AppManagerTest, AFailedWriteKeepsTheOldFileWhole) {
    FullDiskStorage disk(t.folder.path);
    // A second runtime on the same folder that shares the fixture's log and trace. ReadSettings
    // and CountEvents therefore see what it does, although its writes go through disk.
    Runtime run(Services{&t.clock, &t.log, &t.trace, &disk, &t.notifications, &t.fonts});
    BuildMainScene(run);
    run.Boot();
    run.Frame(kFrame);
    AppManager::SettingsSave();
    std::string old = ReadSettings();
    ASSERT_FALSE(old.empty());
    // Makes the new text differ from the old one, so that a file replaced in spite of the error
    // would be noticed.
    AppManager::SaveData.VolAlarm = 0;
    disk.full = true;
    size_t lines = t.log.lines.size();
    AppManager::SettingsSave();
    EXPECT_EQ(ReadSettings(), old);
    ASSERT_GT(t.log.lines.size(), lines);
    EXPECT_EQ(t.log.lines[lines].rfind("SettingsSave: ", 0), 0u) << "the failure is logged first";
    // The one event belongs to the first save. A failed save leaves no trace event.
    EXPECT_EQ(CountEvents("save"), 1);
}

TEST_F(AppManagerTest, TheModeShownLastBeforeCameraComesBackAfterARestart) {
    BuildAndPassTitle();
    app->SwitchMode();  // photo, saved
    app->SetMode(Mode::Camera);
    // Camera leaves bootMode alone, so the text saved here still names Photo.
    AppManager::SettingsSave();
    std::string text = ReadSettings();

    // Has a temporary folder of its own, so the settings text is carried over by hand to play the
    // part of a restart.
    TestRuntime next;
    ASSERT_TRUE(next.storage.CreateDirectories(next.folder.path + "/SaveData/", nullptr));
    ASSERT_TRUE(next.storage.WriteTextAtomic(next.folder.path + "/SaveData/settings.json", text, nullptr));
    BuildMainScene(next.rt);
    next.rt.Boot();
    // 300 frames are 5 s, past the end of the title, when the boot mode has been entered.
    for (int i = 0; i < 300; ++i) next.rt.Frame(kFrame);
    ASSERT_NE(AppManager::Instance, nullptr);
    EXPECT_EQ(AppManager::Instance->CurMode(), Mode::Photo);
}

TEST_F(AppManagerTest, WithTheAlarmNoticeShownARandomAlarmVoiceIsRedrawnAtStart) {
    SaveData saved;
    saved.AlarmAlert = true;
    saved.DateSettings.CurAlarmVoice = DateSave::AlarmVoice::Random;
    saved.DateSettings.PlyAlarmVoice = DateSave::AlarmVoice::Random;
    WriteSettings(SaveDataToJson(saved));
    Build();
    rt.Frame(kFrame);
    int voice = int(AppManager::SaveData.DateSettings.PlyAlarmVoice);
    EXPECT_GE(voice, 0);
    EXPECT_LT(voice, 5);
    // The voice drawn at start is written to the file at once, in a single save, without the test
    // asking for one.
    EXPECT_EQ(CountEvents("save"), 1);
}

}  // namespace

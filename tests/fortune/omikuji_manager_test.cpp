// The daily fortune: the draw (once a day, the saying ranges of each level,
// the order of the draws, the sign from the copies), the share text, and the
// presentation over the real main scene (stars, moods, sounds, figures, the
// buttons that wait for the result).
#include "fortune/omikuji_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "app/language_setting.h"
#include "character/char_manager.h"
#include "fortune/omikuji_buttons.h"
#include "scene/main_scene.h"
#include "support/char_fixture.h"
#include "support/language.h"
#include "support/test_runtime.h"

namespace {

// Hands out the numbers a test wants and notes which ranges were asked for.
struct ScriptedOmikuji : OmikujiManager {
    // The script is used up from the front, one number for each draw; once it runs out every draw
    // gives 0. Numbers aren't checked against the range asked for, so a test has to pick them
    // below it.
    std::deque<int> numbers;
    // Filled in call order, even when the script is empty, so it shows the order of the draws as
    // well as their sizes.
    std::vector<int> asked;
    int _getRand(int max) override {
        asked.push_back(max);
        if (numbers.empty()) return 0;
        int n = numbers.front();
        numbers.pop_front();
        return n;
    }
};

// Runs the draw alone, on a bare root with just the two components, so no scene or timing takes
// part.
class LotteryTest : public ::testing::Test {
protected:
    // Has to stand before rt: members are initialised in the order they are declared, and rt is
    // bound to a part of t.
    TestRuntime t;
    Runtime& rt = t.rt;
    // Not owned here: the component belongs to the object tree inside t.
    ScriptedOmikuji* omikuji = nullptr;

    // The clock is set before Boot, one minute short of midnight, so that a test can reach the
    // next date with a small step.
    LotteryTest() {
        t.clock.now = *DateTime::Parse("2024-08-01 23:59:00");
        rt.root().AddChild("AppManager").AddComponent<AppManager>();
        omikuji = &rt.root().AddChild("OmikujiObj").AddComponent<ScriptedOmikuji>();
        rt.Boot();
    }
    // Counts from the start of the test, so a second real draw shows as 2, not as another 1.
    int Saves() const { return t.trace.Count("save"); }
    ::SaveData& Save() { return AppManager::SaveData; }
};

TEST_F(LotteryTest, DrawsOncePerCalendarDay) {
    // Taken in draw order: fortune 3, lucky item 7, then 2 for the saying, which stays 2 because
    // numbers below 11 are not shifted.
    omikuji->numbers = {3, 7, 2};
    omikuji->_lottery();
    // The day is kept as one number: 2024 * 10000 + 8 * 100 + 1.
    EXPECT_EQ(Save().LotteryDay, 20240801);
    EXPECT_EQ(Saves(), 1);
    ASSERT_EQ(t.log.lines.size(), 1u);
    // The log puts the saying before the lucky item, the reverse of the draw order, so 2 and 7
    // change places here.
    EXPECT_EQ(t.log.lines[0], "Omikuji: Day=20240801, sign=Capricorn, fortune=3, flavor=2, lucky=7");

    // Zeros differ from the stored 3, so a second draw on this date would show in Fortune.
    omikuji->numbers = {0, 0, 0};
    omikuji->_lottery();  // the same day: nothing drawn, saved or logged
    EXPECT_EQ(Save().Fortune, 3);
    EXPECT_EQ(Saves(), 1);
    EXPECT_EQ(t.log.lines.size(), 1u);

    t.clock.now = *DateTime::Parse("2024-08-02 00:00:30");  // a minute later, after midnight
    // Replaces the three zeros that the skipped draw left unused; otherwise they would be drawn
    // first.
    omikuji->numbers = {1, 5, 4};
    omikuji->_lottery();
    EXPECT_EQ(Save().LotteryDay, 20240802);
    EXPECT_EQ(Save().Fortune, 1);
    EXPECT_EQ(Saves(), 2);
    EXPECT_EQ(t.log.lines.size(), 2u);
}

TEST_F(LotteryTest, DrawsFortuneThenLuckyThenSaying) {
    // The highest number of each range: 4 of 5, 39 of 40 and 26 of 27.
    omikuji->numbers = {4, 39, 26};
    omikuji->_lottery();
    // The last range depends on the level (27 belongs to fortune 4), so the fortune must be drawn
    // before the saying.
    EXPECT_EQ(omikuji->asked, (std::vector<int>{5, 40, 27}));
    EXPECT_EQ(Save().Fortune, 4);
    EXPECT_EQ(Save().LuckyNo, 39);
    EXPECT_EQ(Save().FlavorNo, 26);
}

TEST_F(LotteryTest, EachLevelDrawsItsSayingsOnly) {
    // r is the raw third number, flavor the saying it must become, and n the range that must be
    // asked for at that level.
    struct Case {
        int fortune, r, flavor, n;
    };
    // Numbers 0 to 10 are the common sayings, the same for every level. From 11 on, the number is
    // moved to the level's own block: by 16 for fortune 2, 0 for 4, 8 for 3, 24 for 1 and 32 for
    // 0. For example, fortune 3 with r 18 gives 18 + 8 = 26, and fortune 2 with r 34 gives 34 + 16
    // = 50. The rows test the edges of the blocks.
    const Case cases[] = {
        {2, 11, 27, 35}, {2, 34, 50, 35}, {2, 10, 10, 35},  // three stars: common, neutral, cautions
        {4, 11, 11, 27}, {4, 26, 26, 27},                   // five stars: the best and the favourable
        {3, 10, 10, 19}, {3, 11, 19, 19}, {3, 18, 26, 19},  // four stars: favourable
        {1, 11, 35, 19}, {1, 18, 42, 19},                   // two stars: mild cautions
        {0, 0, 0, 19},   {0, 11, 43, 19}, {0, 18, 50, 19},  // one star: cautions
    };
    int day = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("fortune " + std::to_string(c.fortune) + ", r " + std::to_string(c.r));
        // Each case needs a date of its own, since a second draw on one date does nothing. The 13
        // cases use the 1st to the 13th.
        t.clock.now = DateTime{2024, 9, day++, 8, 0, 0};
        // Emptied so that index 2 below is this case's saying draw and not one from an earlier
        // case.
        omikuji->asked.clear();
        omikuji->numbers = {c.fortune, 0, c.r};
        omikuji->_lottery();
        EXPECT_EQ(Save().FlavorNo, c.flavor);
        ASSERT_EQ(omikuji->asked.size(), 3u);
        EXPECT_EQ(omikuji->asked[2], c.n);
    }
}

TEST_F(LotteryTest, TheSignComesFromTheBirthdayCopiedAtTheDraw) {
    // The birthday in the settings is separate from the copy the draw keeps in the save; GetSign
    // is expected to follow the copy.
    Save().DateSettings.BirthMon = 8;
    Save().DateSettings.BirthDay = 1;  // Leo
    omikuji->_lottery();
    EXPECT_EQ(Save().GetSign(), SaveData::Sign::Leo);
    EXPECT_NE(t.log.lines.back().find("sign=Leo"), std::string::npos);
    // 1 March would be Pisces. The second call finds the day already drawn and returns before it
    // copies the birthday again.
    Save().DateSettings.BirthMon = 3;  // changed later that day: the day's sign stays
    omikuji->_lottery();
    EXPECT_EQ(Save().GetSign(), SaveData::Sign::Leo);
}

TEST_F(LotteryTest, TheShareTextPutsTheSayingOnOneLine) {
    // The fields are written straight into the save, as the text is built from them without a
    // draw. Fortune counts from 0 and the stars from 1, so 0 reads as ★1.
    Save().Fortune = 0;
    Save().FlavorNo = 43;  // two lines
    Save().LuckyNo = 0;
    std::string saying = OmikujiManager::FlavorTexts[43];
    // Makes sure the chosen saying really has a line break; without one the checks below would
    // prove nothing.
    ASSERT_NE(saying.find('\n'), std::string::npos);
    // The break is dropped, not turned into a space, so the two halves join directly.
    std::erase(saying, '\n');
    EXPECT_EQ(omikuji->GetOmikujiComment(),
              "今日の運勢は★1。 " + saying + " ラッキーアイテムは" + OmikujiManager::LuckyItems[0] + "。");
    EXPECT_EQ(omikuji->GetOmikujiComment().find('\n'), std::string::npos);

    Save().Fortune = 4;
    Save().FlavorNo = 99;  // an edited file: outside the tables, read as empty
    Save().LuckyNo = -1;
    // The spaces on both sides of the saying stay when it is empty, hence the two in a row after
    // the first sentence.
    EXPECT_EQ(omikuji->GetOmikujiComment(), "今日の運勢は★5。  ラッキーアイテムは。");
}

TEST(OmikujiTables, EveryGroupHasItsSizeAndNoSayingIsEmpty) {
    // Only the stem is in the table; the screen shows it with 座 added, as しし座.
    EXPECT_EQ(OmikujiManager::SignTexts[4], std::string("しし"));
    for (const char* s : OmikujiManager::FlavorTexts) {
        ASSERT_NE(s, nullptr);
        // The size is in bytes: a kana or kanji takes three in UTF-8, so more than 6 means at
        // least three such characters.
        EXPECT_GT(std::string(s).size(), 6u);
        // Breaks must be a bare \n, since that is the character the share text is expected to
        // lose.
        EXPECT_EQ(std::string(s).find("\r"), std::string::npos);
    }
    // A null entry is read as empty and fails the check; building a std::string from null would be
    // undefined behaviour.
    for (const char* s : OmikujiManager::LuckyItems) EXPECT_FALSE(std::string(s ? s : "").empty());
}

TEST(OmikujiSeed, AFixedSeedOutlastsTheFortuneControllersSeeding) {
    TestRuntime t;
    t.clock.now = *DateTime::Parse("2024-08-01 08:00:00.123");
    // Fixed before Boot, because the controller does its own seeding during it. If that seeding
    // won, the numbers would follow 123, the clock's milliseconds.
    t.rt.random().FixSeed(7);
    t.rt.root().AddChild("OmikujiObj").AddComponent<OmikujiManager>();
    t.rt.Boot();
    // A fresh generator with the same seed must agree from its first number, so nothing may have
    // been drawn during Boot either.
    Random expected(7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.rt.random().Range(0, 1000), expected.Range(0, 1000));
}

TEST(OmikujiSeed, WithoutAFixedSeedTheControllerSeedsFromTheMilliseconds) {
    TestRuntime t;
    t.clock.now = *DateTime::Parse("2024-08-01 08:00:00.123");
    t.rt.root().AddChild("OmikujiObj").AddComponent<OmikujiManager>();
    t.rt.Boot();
    // 123 is the millisecond part of the time set above.
    Random expected(123);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.rt.random().Range(0, 1000), expected.Range(0, 1000));
}

// --- presentation over the main scene ----------------------------------------------------------

class PresentationTest : public ::testing::Test {
protected:
    TestRuntime t{LUMINABEL_ASSET_DIR};
    Runtime& rt = t.rt;
    AppManager* app = nullptr;
    OmikujiManager* omikuji = nullptr;

    // The characters are registered before the scene is built, and the Instance pointers are read
    // only after Boot.
    PresentationTest() {
        RegisterArtlessCharacters(rt);
        t.clock.now = *DateTime::Parse("2024-08-01 08:00:00");
        BuildMainScene(rt);
        rt.Boot();
        app = AppManager::Instance;
        omikuji = OmikujiManager::Instance;
        t.Run(5);  // past the title
    }
    // Today's result already drawn, so that the sequence shows exactly this.
    void Stored(int fortune, int flavor = 0, int lucky = 0) {
        ::SaveData& s = AppManager::SaveData;
        // Must equal the date the constructor put on the clock; with another date the sequence
        // would draw anew and overwrite these values.
        s.LotteryDay = 20240801;
        s.Fortune = fortune;
        s.FlavorNo = flavor;
        s.LuckyNo = lucky;
        // This is the copy made at the draw, not the birthday in the settings. 1 August gives Leo,
        // index 4 in the sign tables.
        s.BirthMonth = 8;
        s.BirthDay = 1;
    }
    // As the side menu does it; returns in the frame the sequence starts, under the fade.
    void Visit() {
        // The sequence starts from the fade's callback, so frames are run until it has been
        // called, 120 at most.
        app->ChangeModeAndFade(AppMode::Omikuji, 0.5f, 0, [this] { omikuji->StartOmikuji(); });
        for (int i = 0; i < 120 && omikuji->state != OmikujiManager::State::Start; ++i) rt.Frame(TestRuntime::kFrame);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(omikuji->state, OmikujiManager::State::Start);
    }
    GameObject& Obj(const char* path) {
        GameObject* o = rt.root().Find(path);
        EXPECT_NE(o, nullptr) << path;
        // A missing object is already reported above; the root stands in so that the reference
        // stays valid.
        return o ? *o : rt.root();
    }
    int StarsShown() {
        int n = 0;
        for (auto& star : omikuji->StarsObj->children()) n += star->activeSelf();
        return n;
    }
    std::vector<std::string> Played(const char* channel) const {
        std::vector<std::string> clips;
        // Collects the clips of one channel since the events were last cleared, in the order
        // played.
        for (auto& e : t.trace.events)
            if (e.ev == "play" && e.fields["channel"] == channel)
                for (auto& c : e.fields["clips"]) clips.push_back(c);
        return clips;
    }
    static bool Has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
};

TEST_F(PresentationTest, TheResultShowsAfterThreePointTwoSeconds) {
    Stored(2);
    Visit();
    EXPECT_EQ(omikuji->state, OmikujiManager::State::Start);
    EXPECT_TRUE(omikuji->UnseiObj->activeSelf());
    EXPECT_FALSE(omikuji->ResultObj->activeSelf());
    EXPECT_FALSE(omikuji->ShareObj->activeSelf());
    // Visit returns as the sequence starts, so this stops at 3.1 s, just short of the result; the
    // 0.15 s further down brings it to 3.25 s.
    t.Run(3.1f);
    EXPECT_EQ(omikuji->state, OmikujiManager::State::Start);
    EXPECT_GT(omikuji->WipeImage->color.a, 0.8f);  // bright by 3 s
    EXPECT_GT(omikuji->WipeImage->gameObject().rect.localScale.x, 30.f);
    t.Run(0.15f);
    EXPECT_TRUE(omikuji->IsResult());
    EXPECT_FALSE(omikuji->UnseiObj->activeSelf());
    EXPECT_TRUE(omikuji->ResultObj->activeSelf());
    EXPECT_TRUE(omikuji->BackArrowObj->activeSelf());
    t.Run(0.4f);  // the wipe has cleared off the result
    // Compared exactly: the wipe must end on zero, not merely near it.
    EXPECT_EQ(omikuji->WipeImage->color.a, 0);
    EXPECT_EQ(omikuji->WipeImage->gameObject().rect.localScale, (Vec3{0, 0, 1}));
    EXPECT_EQ(omikuji->SignText->text, "しし座");
    EXPECT_EQ(omikuji->FlavorText->text, OmikujiManager::FlavorTexts[0]);
    EXPECT_EQ(omikuji->LuckyItemText->text, OmikujiManager::LuckyItems[0]);
    ASSERT_NE(omikuji->SignImage->sprite, nullptr);
    EXPECT_EQ(omikuji->SignImage->sprite->name(), "fortune_sign_04");
}

// Every frame of the sequence as drawn: the wipe brightens the screen and the
// result comes out of it, and no frame is a screen of plain white.
TEST_F(PresentationTest, NoFrameOfTheSequenceIsPlainWhite) {
    // A tenth of 1080 x 1920 each way, which keeps 240 captures affordable.
    constexpr int kWidth = 108, kHeight = 192;
    auto whiteShare = [&] {
        PicturePtr frame = rt.Capture(kAllLayers, kWidth, kHeight);
        // A negative share stands for a failed capture, so it can't pass as a frame without white.
        if (!frame || !frame->Valid()) return -1.0;
        size_t white = 0;
        for (size_t i = 0; i + 3 < frame->rgba.size(); i += 4)
            white += frame->rgba[i] >= 254 && frame->rgba[i + 1] >= 254 && frame->rgba[i + 2] >= 254;
        // The share is out of 108 * 192 = 20736 pixels, so the limit of 0.5 below is 10368 white
        // ones.
        return double(white) / double(size_t(kWidth) * kHeight);
    };
    Stored(2);
    Visit();
    // Four seconds, enough to take in the result at 3.2 s and the wipe clearing after it. Each
    // picture is taken before the step, so frame 0 is the one Visit stopped in.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        double share = whiteShare();
        ASSERT_GE(share, 0) << "no picture";
        EXPECT_LT(share, 0.5) << "frame " << frame << " (" << frame / 60.0 << " s) is white";
        rt.Frame(TestRuntime::kFrame);
    }
    EXPECT_TRUE(omikuji->IsResult());
    EXPECT_EQ(omikuji->WipeImage->color.a, 0);
}

TEST_F(PresentationTest, StarsMoodsAndSoundsFollowTheFortune) {
    struct Case {
        int fortune, stars;
        const char* bg;
        const char* cat;
        const char* se;
        const char* voice;
    };
    const Case cases[] = {
        {4, 5, "BGJoyObj", "CatJoyObj", "SE/se_luck_5", "Voice/Char_vne/vne_luck_05"},
        {0, 1, "BGSadObj", "CatSadObj", "SE/se_luck_1", "Voice/Char_vne/vne_luck_01"},
        {2, 3, "BGNormalObj", "CatNormalObj", "SE/se_luck_2_4", "Voice/Char_vne/vne_luck_03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fortune " + std::to_string(c.fortune));
        Stored(c.fortune);
        // Without this, Played would still find the clips of the earlier cases.
        t.trace.events.clear();
        // Goes straight to the mode without a fade, so the sequence can be started by hand at
        // once.
        app->SetMode(AppMode::Omikuji);
        omikuji->StartOmikuji();
        t.Run(3.3f);
        ASSERT_TRUE(omikuji->IsResult());
        EXPECT_EQ(StarsShown(), c.stars);
        // Checks all three, so that a mood left on from the case before is caught too.
        for (const char* bg : {"BGJoyObj", "BGNormalObj", "BGSadObj"})
            EXPECT_EQ(rt.root().FindDeep(bg)->activeSelf(), std::string(bg) == c.bg) << bg;
        for (const char* cat : {"CatJoyObj", "CatNormalObj", "CatSadObj"})
            EXPECT_EQ(rt.root().FindDeep(cat)->activeSelf(), std::string(cat) == c.cat) << cat;
        EXPECT_TRUE(Has(Played("SeManager"), "SE/se_luck_start"));
        EXPECT_TRUE(Has(Played("SeManager"), c.se));
        EXPECT_TRUE(Has(Played("VoiceManager"), "Voice/Char_vne/vne_luck_start"));
        EXPECT_TRUE(Has(Played("VoiceManager"), c.voice));
        t.Run(3);  // let the voice end
    }
}

TEST_F(PresentationTest, TheSmallFiguresAreTheActiveCharacters) {
    struct Case {
        int character;
        const char* first;
        const char* second;
    };
    // The plain figure and the _01 figure change sides with the character: the plain one is first
    // for 0 and second for 1.
    for (Case c : {Case{0, "mini_vne", "mini_vne_01"}, Case{1, "mini_slm_01", "mini_slm"}}) {
        SCOPED_TRACE(c.character);
        Stored(3);
        // Set before the visit, so that the sequence starts with this character active.
        AppManager::GameChar()->SetCharNo(c.character);
        Visit();
        t.Run(3.3f);
        ASSERT_NE(omikuji->SDChar1->sprite, nullptr);
        ASSERT_NE(omikuji->SDChar2->sprite, nullptr);
        EXPECT_EQ(omikuji->SDChar1->sprite->name(), c.first);
        EXPECT_EQ(omikuji->SDChar2->sprite->name(), c.second);
        app->SetMode(AppMode::Game);
        t.Run(4);
    }
}

TEST_F(PresentationTest, BackAndShareWaitForTheResult) {
    Stored(1, 43, 5);
    Visit();
    auto* share = omikuji->ShareObj->GetComponent<OmikujiUploadButton>();
    auto* back = omikuji->BackArrowObj->GetComponent<BackFromOmikujiButton>();
    // Both are pressed while the state is still Start. One second later there must be no share
    // request and no change of mode.
    share->Exec();
    back->Exec();
    t.Run(1);
    EXPECT_TRUE(t.share.requests.empty());
    EXPECT_EQ(app->CurMode(), AppMode::Omikuji);

    t.Run(6);  // the result, and its voice has ended
    ASSERT_TRUE(omikuji->IsResult());
    share->Exec();
    ASSERT_EQ(t.share.requests.size(), 1u);
    EXPECT_EQ(t.share.requests[0].text, omikuji->GetOmikujiComment() + " #ミモザ工房 #ルミナベル");

    // Leaving is not immediate: the end voice starts on the press, and the mode changes only
    // later.
    back->Exec();
    EXPECT_TRUE(Has(Played("VoiceManager"), "Voice/Char_vne/vne_luck_end"));
    t.Run(5);  // the voice, then the fade home
    EXPECT_EQ(app->CurMode(), AppMode::Game);
    EXPECT_EQ(omikuji->state, OmikujiManager::State::Wait);
}

TEST_F(PresentationTest, ASecondVisitShowsTheSameResult) {
    // No date is 0, so this visit makes a real draw. Its outcome isn't scripted, so the test
    // remembers it and compares.
    AppManager::SaveData.LotteryDay = 0;
    Visit();
    t.Run(3.3f);
    ASSERT_TRUE(omikuji->IsResult());
    std::string flavor = omikuji->FlavorText->text;
    int stars = StarsShown();
    app->SetMode(AppMode::Game);
    omikuji->StopOmikuji();
    t.Run(4);
    // Counted after the first draw. A draw writes a log line, so an unchanged count at the end
    // means the second visit drew nothing.
    size_t logs = t.log.lines.size();
    Visit();
    EXPECT_EQ(omikuji->state, OmikujiManager::State::Start);  // the whole sequence again
    t.Run(3.3f);
    EXPECT_EQ(omikuji->FlavorText->text, flavor);
    EXPECT_EQ(StarsShown(), stars);
    EXPECT_EQ(t.log.lines.size(), logs);
}

}  // namespace

namespace {

// In English the pictures with words are the English ones: the drawing box
// says FORTUNE and the zodiac badge carries the sign's English name.
struct InEnglish {
    ScopedLanguage language{Language::English};
};
// The order of the bases matters: InEnglish is built first, so the language is set before the
// scene is, and it is destroyed last.
class EnglishPresentationTest : public InEnglish, public PresentationTest {};

TEST_F(EnglishPresentationTest, TheBoxAndTheSignBadgeAreTheEnglishPictures) {
    Resources& res = rt.resources();
    const SpritePtr englishBox = res.LoadSprite("en/UI/Omikuji/unsei");
    const std::vector<SpritePtr> englishSigns = res.LoadSpriteSheet("en/UI/Omikuji/fortune_sign");
    const std::vector<SpritePtr> japaneseSigns = res.LoadSpriteSheet("UI/Omikuji/fortune_sign");
    ASSERT_NE(englishBox, nullptr);
    ASSERT_EQ(englishSigns.size(), 12u);
    ASSERT_EQ(japaneseSigns.size(), 12u);
    Stored(2);
    Visit();
    // Checked before the result comes, while the box is still on show.
    const Image* box = Obj("OmikujiObj/UnseiObj/Box").GetComponent<Image>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->sprite, englishBox);
    t.Run(3.3f);
    ASSERT_TRUE(omikuji->IsResult());
    EXPECT_EQ(omikuji->SignText->text, "Leo");
    EXPECT_EQ(omikuji->SignImage->sprite, englishSigns[4]);
    // Would fail if the English path merely gave the Japanese sheet, which the check above can't
    // tell.
    EXPECT_NE(omikuji->SignImage->sprite, japaneseSigns[4]);
}

}  // namespace

namespace {

// The settings open over the fortune (Ctrl+,): a new language there redoes
// the result on show, its badge too.
struct InJapanese {
    ScopedLanguage language{Language::Japanese};
};
// The language base comes first here as well, so the scene is built in Japanese whatever was set
// before.
class RetranslatedResultTest : public InJapanese, public PresentationTest {};

TEST_F(RetranslatedResultTest, ANewLanguageRedoesTheResultOnShow) {
    Stored(2);
    Visit();
    t.Run(3.3f);
    ASSERT_TRUE(omikuji->IsResult());
    ASSERT_EQ(omikuji->SignText->text, "しし座");
    // No frame is run between the choice and the checks, so the texts and the badge must be redone
    // within this call.
    LanguageSetting::Choose(rt, LanguageChoice::English);
    EXPECT_EQ(omikuji->SignText->text, "Leo");
    EXPECT_EQ(omikuji->FlavorText->text, Tr(OmikujiManager::FlavorTexts[0]));
    // Shows that the saying really has a translation; Tr giving back its input would satisfy the
    // line above.
    EXPECT_NE(omikuji->FlavorText->text, OmikujiManager::FlavorTexts[0]);
    EXPECT_EQ(omikuji->SignImage->sprite, rt.resources().LoadSpriteSheet("en/UI/Omikuji/fortune_sign")[4]);
    // Going back must work from the stored result, not from the English text on show.
    LanguageSetting::Choose(rt, LanguageChoice::Japanese);
    EXPECT_EQ(omikuji->SignText->text, "しし座");
    EXPECT_EQ(omikuji->SignImage->sprite, rt.resources().LoadSpriteSheet("UI/Omikuji/fortune_sign")[4]);
}

}  // namespace

// The fixed tables of the characters: selection-table look-ups and the
// text look-ups by character number.
#include <climits>

#include <gtest/gtest.h>

#include "character/char_manager.h"
#include "support/test_runtime.h"

namespace {
// Looks up parts, texts and reactions in the tables that CharManager carries and compares them
// with fixed expectations. The part look-ups take the first matching row of a table and either
// return its index as it stands or treat it as a group number to which an offset is added. They
// run on a bare CharManager, while the text look-ups use one in a booted scene, where SetCharNo
// picks the character and a settable clock supplies the time. Character numbers outside 0 to 3 are
// part of the expectations throughout.
constexpr int _ = 0;  // a value that no row of these cases cares about

// The five numbers of the first row go into the look-ups, the three of the second are the expected
// results. An expected -1 means that no such part is worn.
struct FindCase {
    const char* what;
    int character, pose, cloth, facial, facialOption;
    int face, kabuse, option;
};

class CharFindIdx : public ::testing::TestWithParam<FindCase> {
protected:
    CharManager chara;  // the tables are plain members; no scene needed
};

TEST_P(CharFindIdx, YieldsThePartsOfTheAppearance) {
    const FindCase& c = GetParam();
    // Faces come in groups of 9, with the facial number as offset: facial 5 in group 1 is 1 * 9 +
    // 5 = 14, facial 4 in group 3 is 31. Special faces such as 36 are returned as they stand.
    EXPECT_EQ(chara._findFacialIdx(c.character, c.pose, c.cloth, c.facial, c.facialOption, 0), c.face) << c.what;
    EXPECT_EQ(chara._findKabuseIdx(c.character, c.pose, c.cloth, c.facial, c.facialOption, 0), c.kabuse) << c.what;
    EXPECT_EQ(chara._findOptionIdx(c.character, c.pose, c.cloth, c.facial, c.facialOption, 0), c.option) << c.what;
}

// Rows described as falling through matter most when a table is edited: a special row placed
// earlier must not catch them, since the search stops at the first match.
INSTANTIATE_TEST_SUITE_P(
    CharTables, CharFindIdx,
    ::testing::Values(FindCase{"yurne prev-life option face, pose 2: group 3", 3, 2, 1, 4, 1, 31, 1, -1},
                      FindCase{"yurne prev-life option face, pose 0: group 2", 3, 0, 1, 4, 1, 22, 0, -1},
                      FindCase{"yurne prev-life without option: option part 0", 3, 0, 1, 4, 0, 4, 0, 0},
                      FindCase{"yurne prev-life without option, pose 2: option part 1", 3, 2, 1, 4, 0, 13, 1, 1},
                      FindCase{"vione plain, last face row", 0, 0, 2, 5, 0, 5, 0, -1},
                      FindCase{"vione pose 2: face group 1", 0, 2, 0, 5, 0, 14, 1, -1},
                      FindCase{"vione facial 6 and 7 wear kabuse 2 in poses 0 and 1", 0, 1, 3, 7, 0, 7, 2, -1},
                      FindCase{"vione facial 6 in pose 2 falls through to the pose-2 kabuse", 0, 2, 0, 6, 0, 15, 1, -1},
                      FindCase{"selma swimsuit pose 2: kabuse 5, face group 3", 1, 2, 3, 2, 0, 29, 5, -1},
                      FindCase{"selma swimsuit pose 0: no kabuse, face group 2", 1, 0, 3, 2, 0, 20, -1, -1},
                      FindCase{"selma swimsuit pose 1: no kabuse", 1, 1, 3, 0, 0, 18, -1, -1},
                      FindCase{"selma prev-life facial 6 pose 0: special face 36", 1, 0, 1, 6, 0, 36, 1, -1},
                      FindCase{"selma prev-life facial 6 pose 1: special face 36", 1, 1, 1, 6, 0, 36, 1, -1},
                      FindCase{"selma prev-life facial 6 pose 2: no special face", 1, 2, 1, 6, 0, 15, 3, -1},
                      FindCase{"selma plain pose 2: kabuse 4", 1, 2, 2, 0, 0, 9, 4, -1},
                      FindCase{"tilka prev-life facial 0 pose 2: face 19", 2, 2, 1, 0, 0, 19, 1, -1},
                      FindCase{"tilka prev-life facial 0 pose 0: face 18", 2, 0, 1, 0, 0, 18, 0, -1},
                      FindCase{"tilka prev-life facial 0 pose 1, option ignored: face 18", 2, 1, 1, 0, 1, 18, 0, -1},
                      FindCase{"tilka prev-life facial 3 falls through to the groups", 2, 0, 1, 3, 0, 3, 0, -1},
                      FindCase{"tilka prev-life facial 3 pose 2", 2, 2, 1, 3, 0, 12, 1, -1},
                      FindCase{"number outside 0-3 takes the general rows", 7, 2, _, 1, _, 10, 1, -1}));

TEST(CharFindIdxRows, FirstMatchingRowWinsAndNoMatchGivesZero) {
    // The first five numbers of a row are its conditions, with -1 matching anything; then come the
    // index and whether it is multiplied.
    std::vector<FacialIdxData> table{
        {1, -1, -1, -1, -1, 5, true},
        {1, 2, -1, -1, -1, 9, false},  // also matches pose 2, but comes second
        {-1, 2, -1, -1, -1, 7, false},
    };
    EXPECT_EQ(CharManager::_findIdx(table, 10, 3, 1, 2, 0, 0, 0, 0), 53);  // 5 * 10 + 3
    EXPECT_EQ(CharManager::_findIdx(table, 10, 3, 0, 2, 0, 0, 0, 0), 7);   // not multiplied
    // 0 is also a valid index, so a caller can't tell from the result that nothing matched.
    EXPECT_EQ(CharManager::_findIdx(table, 10, 3, 0, 1, 0, 0, 0, 0), 0);   // nothing matches
    EXPECT_EQ(CharManager::_findIdx({}, 10, 3, 0, 1, 0, 0, 0, 0), 0);
}

TEST(CharFindIdxRows, ANewRowMatchesEverything) {
    FacialIdxData row;
    EXPECT_EQ(row.idx, 0);
    EXPECT_TRUE(row.bMultiple);
    // Because the conditions start out matching anything, a new row left unfilled would hide the
    // rows behind it.
    EXPECT_TRUE(row.Matches(-5, 0, 99, 8, 1, 65535));
}

TEST(CharFindIdxRows, ExtremeStoredValuesDoNotOverflow) {
    // An edited settings file can hold any int; the offset of the face
    // look-up is the facial number itself.
    CharManager chara;
    // Group 1 gives 9 + INT_MAX, which no int can hold, so the result is -1. INT_MIN + 9 still
    // fits and comes back unchanged.
    EXPECT_EQ(chara._findFacialIdx(0, 2, 0, INT_MAX, 0, 0), -1);
    EXPECT_EQ(chara._findFacialIdx(0, 2, 0, INT_MIN, 0, 0), INT_MIN + 9);
    std::vector<FacialIdxData> table{{-1, -1, -1, -1, -1, -1, true}};
    // Here -1 * 1 + INT_MIN falls below the range, and the answer is again -1.
    EXPECT_EQ(CharManager::_findIdx(table, 1, INT_MIN, 0, 0, 0, 0, 0, 0), -1);
}

// --- text look-ups -------------------------------------------------------------------

struct TextCase {
    int character;
    const char* preFix;
    const char* name;
    const char* image;
    const char* voice2;
    const char* subTitle;
};

class CharLookup : public ::testing::Test {
protected:
    void SetUp() override {
        chara = &t.rt.root().AddChild("Char").AddComponent<CharManager>();
        t.rt.Boot();
    }
    TestRuntime t;
    CharManager* chara = nullptr;
};

// Combines the scene of CharLookup with parameters. WithParamInterface is used because
// TestWithParam would bring in a second ::testing::Test base.
class CharTexts : public CharLookup, public ::testing::WithParamInterface<TextCase> {};

TEST_P(CharTexts, FollowTheCharacterNumber) {
    const TextCase& c = GetParam();
    chara->SetCharNo(c.character);
    // For an unknown number the name, prefix, image and voice are empty, but the subtitle falls
    // back to a neutral sentence.
    EXPECT_EQ(chara->GetCharPreFix(), c.preFix);
    EXPECT_EQ(chara->GetCharName(), c.name);
    EXPECT_EQ(chara->GetAlarmImage(), c.image);
    EXPECT_EQ(chara->GetAlarmVoice(2), c.voice2);
    EXPECT_EQ(chara->GetAlarmSubTitle(), c.subTitle);
}

// Numbers outside 0-3 come from a template that failed to load (-1) or an
// edited file; they must give empty strings, never read past a table.
INSTANTIATE_TEST_SUITE_P(
    CharCatalogue, CharTexts,
    ::testing::Values(TextCase{0, "Char_vne/vne", "ヴィオネ", "large_icon_vne", "vne_alarm_03", "時間だぞ～"},
                      TextCase{1, "Char_slm/slm", "セルマ", "large_icon_slm", "slm_alarm_03", "時間だよ～"},
                      TextCase{2, "Char_tlk/tlk", "ティルカ", "large_icon_tlk", "tlk_alarm_03", "時間だね～"},
                      TextCase{3, "Char_yrn/yrn", "ユルネ", "large_icon_yrn", "yrn_alarm_03", "時間よ～"},
                      TextCase{-1, "", "", "", "", "時間です～"}, TextCase{4, "", "", "", "", "時間です～"},
                      TextCase{65535, "", "", "", "", "時間です～"}));

TEST_F(CharLookup, AlarmVoiceNumberOutsideItsRowGivesNothing) {
    chara->SetCharNo(3);
    EXPECT_EQ(chara->GetAlarmVoice(0), "yrn_alarm_01");
    EXPECT_EQ(chara->GetAlarmVoice(5), "yrn_alarm_06");
    // A row holds six voices, 0 to 5, so 6 is the first number past its end.
    EXPECT_EQ(chara->GetAlarmVoice(6), "");
    EXPECT_EQ(chara->GetAlarmVoice(-1), "");
}

struct JihouCase {
    int character, hour, minute;
    const char* text;
};

class CharJihou : public CharLookup {};

TEST_F(CharJihou, TellsTheLocalTimeWithoutLeadingZeros) {
    // The ending of the sentence changes with the character, and unknown numbers get the neutral
    // one.
    const JihouCase cases[] = {
        {0, 7, 5, "ただ今、7時5分だぞ。"},     {0, 0, 0, "ただ今、0時0分だぞ。"}, {1, 23, 59, "ただ今、23時59分だよ。"},
        {2, 10, 30, "ただ今、10時30分だね。"}, {3, 9, 1, "ただ今、9時1分よ。"},   {-1, 12, 0, "ただ今、12時0分です。"},
        {4, 6, 7, "ただ今、6時7分です。"},
    };
    for (const JihouCase& c : cases) {
        // The 42 seconds must not turn up in the text, which stops at the minute.
        t.clock.now = DateTime{2024, 5, 6, c.hour, c.minute, 42};
        chara->SetCharNo(c.character);
        EXPECT_EQ(chara->GetJihouComment(), c.text) << c.character << " " << c.hour << ":" << c.minute;
    }
}

TEST(CharHitPoseData, HasAReactionForEveryCharacterAndArea) {
    CharManager chara;
    // Stops here if the row count is off; the loop alone would pass over a missing character
    // unnoticed.
    ASSERT_EQ(chara.hitPoseData.size(), size_t(CharManager::CharMax));
    for (const auto& row : chara.hitPoseData) {
        ASSERT_EQ(row.size(), size_t(CharHitTypeCount));
        for (const HitFacialData& d : row) {
            // None would leave the running animation as it is, so a touch would show no movement.
            EXPECT_NE(d.anime, CharAnim::AnimeType::None);
            // Pose and facial number must stay below these limits to name an existing pose and
            // face.
            EXPECT_LT(d.pose, CharManager::PoseMax);
            EXPECT_LT(d.facial, CharManager::FacialMax);
        }
    }
    EXPECT_EQ(chara.defaultJumpAnime.anime, CharAnim::AnimeType::Jump1);
    EXPECT_EQ(chara.defaultJumpAnime.speed, 3);
}
}  // namespace

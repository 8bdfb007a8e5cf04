#include "character/char_catalogue.h"

namespace {
constexpr int _ = -1;  // selector that matches every value

bool SelectorMatches(int selector, int value) { return selector < 0 || selector == value; }
}  // namespace

bool FacialIdxData::Matches(int c, int p, int cl, int f, int fo, int ao) const {
    return SelectorMatches(character, c) && SelectorMatches(pose, p) && SelectorMatches(cloth, cl) &&
           SelectorMatches(facial, f) && SelectorMatches(facialOption, fo) && SelectorMatches(addOption, ao);
}

HitFacialData MakeDefaultJumpAnime() { return {0, 0, CharAnim::AnimeType::Jump1, 3, 0}; }

// clang-format off: tables laid out by hand
std::vector<std::vector<HitFacialData>> MakeHitPoseData() {
    using A = CharAnim::AnimeType;
    // Columns: Face, Arm, Breast, Waist, Leg.
    return {
        {{2, 7, A::Swing1_1, 0.5f, 0.5f},
         {0, 3, A::Jump1_2, 2, 0},
         {0, 6, A::Scale1_2, 1.5f, 0},
         {2, 3, A::Shake1_0, 4, 0},
         {0, 8, A::RightJump2_0, 2, 0}},
        {{1, 5, A::Swing1_2, 2, 0},
         {2, 2, A::Scale4_0, 1.5f, 0},
         {1, 6, A::Scale2_4, 1.2f, 0},
         {2, 8, A::Jump1_1, 4, 0},
         {0, 4, A::Swing1_0, 2, 0}},
        {{2, 6, A::Jump1_2, 0.4f, 0},
         {2, 1, A::LeftJump2_1, 2, 0},
         {1, 3, A::Scale1_2, 1, 0},
         {1, 7, A::Scale2_0, 2, 0},
         {0, 6, A::Jump1_3, 1, 0}},
        {{2, 8, A::Jump1_4, 0.2f, 0},
         {0, 3, A::Swing1_3, 1, 0},
         {2, 3, A::Shake1_3, 0.5f, 0},
         {2, 4, A::Scale2_5, 0.7f, 0},
         {1, 5, A::Jump1_5, 1, 0}},
    };
}

// Row arguments: character, pose, cloth, facial, facialOption, idx, bMultiple.
std::vector<FacialIdxData> MakeFacialSelectData() {
    return {
        {3, 2, 1, _, 1, 3, true},                              // previous-life costume, option face, pose 2: group 3
        {3, _, 1, _, 1, 2, true},                              // ... other poses: group 2
        {1, 0, 1, 6, _, 36, false},                            // special face 36
        {1, 1, 1, 6, _, 36, false}, {1, 2, 3, _, _, 3, true},  // swimsuit, pose 2: group 3
        {1, _, 3, _, _, 2, true},                              // swimsuit, other poses: group 2
        {2, 2, 1, 0, _, 19, false},                            // special faces 19 and 18
        {2, _, 1, 0, _, 18, false}, {_, 2, _, _, _, 1, true},  // pose 2: group 1
        {_, _, _, _, _, 0, true},                              // everything else: group 0
    };
}
// clang-format on

std::vector<FacialIdxData> MakeKabuseSelectData() {
    return {
        {0, 1, _, 6, _, 2, true}, {0, 1, _, 7, _, 2, true},
        {0, 0, _, 6, _, 2, true}, {0, 0, _, 7, _, 2, true},
        {1, 2, 0, _, _, 2, true}, {1, 2, 1, _, _, 3, true},
        {1, 2, 2, _, _, 4, true}, {1, 2, 3, _, _, 5, true},
        {1, _, 0, _, _, 0, true}, {1, _, 1, _, _, 1, true},
        {1, _, 2, _, _, 0, true}, {1, _, 3, _, _, -1, true},  // swimsuit outside pose 2: no kabuse
        {_, 2, _, _, _, 1, true}, {_, _, _, _, _, 0, true},
    };
}

std::vector<FacialIdxData> MakeOptionSelectData() {
    return {
        {3, 2, 1, _, 0, 1, true}, {3, _, 1, _, 0, 0, true}, {_, _, _, _, _, -1, true},  // no option part
    };
}

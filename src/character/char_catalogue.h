// Plain records of the character catalogue: the touch reactions and the
// rows of the selection tables that turn an appearance into part numbers.
// CharManager owns one copy of each table, built by the functions below.
#pragma once
#include <vector>

#include "character/char_anim.h"
#include "character/pose_facial.h"

// The five touchable body areas, in the order of a template's hit group.
enum class CharHitType { Face = 0, Arm = 1, Breast = 2, Waist = 3, Leg = 4 };
constexpr int CharHitTypeCount = 5;

// A reaction: the pose and face to show and an animation preset.
struct HitFacialData {
    int pose = 0;
    int facial = 0;
    CharAnim::AnimeType anime = CharAnim::AnimeType::None;
    float speed = 1;
    float delay = 0;

    HitFacialData() = default;
    HitFacialData(int pose, int facial, CharAnim::AnimeType anime, float speed, float delay)
        : pose(pose), facial(facial), anime(anime), speed(speed), delay(delay) {}
};

// One row of a selection table. The inherited appearance fields are
// selectors: a negative selector matches every value.
struct FacialIdxData : PoseFacial {
    int idx = 0;
    bool bMultiple = true;  // true: idx * multiple + offset; false: idx as it stands

    FacialIdxData() : PoseFacial(-1, -1, -1, -1, -1, -1) {}
    FacialIdxData(int character, int pose, int cloth, int facial, int facialOption, int idx, bool bMultiple)
        : PoseFacial(character, pose, cloth, facial, facialOption, -1), idx(idx), bMultiple(bMultiple) {}

    bool Matches(int character, int pose, int cloth, int facial, int facialOption, int addOption) const;
};

HitFacialData MakeDefaultJumpAnime();
// 4 characters x 5 hit areas (CharHitType order).
std::vector<std::vector<HitFacialData>> MakeHitPoseData();
std::vector<FacialIdxData> MakeFacialSelectData();
std::vector<FacialIdxData> MakeKabuseSelectData();
std::vector<FacialIdxData> MakeOptionSelectData();

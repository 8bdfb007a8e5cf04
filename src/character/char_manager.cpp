#include "character/char_manager.h"

#include <algorithm>

void CharManager::LoadChar(int no, bool bForce) {
    if (no < 0 || no >= CharMax) no = 0;
    if (!bForce && charSetting.character == no) return;
    charSetting = PoseFacial{no, 0, 0, 0, 0, 0};
}

void CharManager::SetChar(const PoseFacial& s) {
    PoseFacial copy = s;  // `s` may be this character's own record
    LoadChar(copy.character, false);
    SetPoseFacial(copy.pose, copy.cloth, copy.facial, copy.facialOption, copy.addOption, true);
}

void CharManager::SetPoseFacial(int pose, int cloth, int facial, int facialOption, int addOption, bool bUpdateSetting) {
    if (charSetting.character < 0 || !bUpdateSetting) return;
    auto keep = [](int value, int current) { return value == NO_CHANGE ? current : value; };
    charSetting.pose = keep(pose, charSetting.pose);
    charSetting.cloth = keep(cloth, charSetting.cloth);
    charSetting.facial = keep(facial, charSetting.facial);
    charSetting.facialOption = keep(facialOption, charSetting.facialOption);
    charSetting.addOption = keep(addOption, charSetting.addOption);
}

void CharManager::CopySettings(const CharManager& from, bool bPosMove) {
    SetChar(from.CharSetting());
    if (!bPosMove) return;
    gameObject().rect.anchoredPosition = from.gameObject().rect.anchoredPosition;
    gameObject().rect.localScale = from.gameObject().rect.localScale;
}

void CharManager::SetPosScale(Vec2 pos, float scale) {
    gameObject().rect.anchoredPosition = pos;
    gameObject().rect.localScale = {scale, scale, scale};
}

void CharManager::GetPosScale(Vec2& pos, float& scale) const {
    pos = gameObject().rect.anchoredPosition;
    scale = std::max(std::min(gameObject().rect.localScale.x, maxRate), minRate);
}

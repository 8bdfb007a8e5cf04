/*
 * Passes presses and clicks on the touch areas to whichever character is active at that moment,
 * and does nothing when there is none. The name lookup gives the template builder the area type.
 */
#include "character/char_tap.h"

#include <array>

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "platform/engine/graphics.h"

void CharTap::Awake() {
    // Seen by the hit test only: the colour stays, the alpha goes.
    if (Image* image = GetComponent<Image>()) {
        image->color.a = 0;
        image->raycastTarget = true;
    }
}

void CharTap::OnDown() {
    if (CharManager* chara = AppManager::ActiveChar) chara->OnCharDown(hitType);
}

void CharTap::OnClick() {
    if (CharManager* chara = AppManager::ActiveChar) chara->OnCharTap(hitType);
}

void GameCharTouch::OnDown() {
    if (CharManager* chara = AppManager::ActiveChar) chara->FollowStartEntry();
}

std::optional<CharHitType> CharHitTypeFromName(std::string_view name) {
    // The order must match CharHitType, because the position found here is cast straight to it.
    static constexpr std::array<std::string_view, CharHitTypeCount> kNames{"Face", "Arm", "Breast", "Waist", "Leg"};
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return CharHitType(i);
    return std::nullopt;
}

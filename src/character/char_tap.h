// The touch areas of the characters. Both act on the active character
// (AppManager::ActiveChar), whichever character the area belongs to.
//
// CharTap sits on every hit area of a character template: invisible, it
// takes touches; a press starts a follow entry and a click (press and
// release on the same area) is a tap on that body area. GameCharTouch is
// a plain area around the clock character: a press there starts a follow
// entry too, so she sways from wherever she is grabbed.
#pragma once
#include <optional>
#include <string_view>

#include "character/char_catalogue.h"
#include "ui/image_button.h"

class CharTap : public ImageButtonBase {
public:
    CharHitType hitType = CharHitType::Face;

    void Awake() override;

protected:
    void OnDown() override;
    void OnClick() override;
};

class GameCharTouch : public ImageButtonBase {
protected:
    void OnDown() override;
};

// "Face" ... "Leg", as a template names its hit areas.
std::optional<CharHitType> CharHitTypeFromName(std::string_view name);

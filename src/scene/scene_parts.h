// Small building blocks shared by the scene's screens.
#pragma once
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/translated_text.h"
#include "platform/engine/translation.h"

class BGManager;
class Runtime;
class SettingPanelButtons;

constexpr int kBackgroundCount = 4;  // BG/bg_00 .. BG/bg_03

// Violet labels on the light buttons of the boxes and the time picker, and
// the outline of a white label on a pink button: deep enough to read (AA).
inline constexpr Color kButtonInk{0.306f, 0.204f, 0.588f, 1};
inline constexpr Color kButtonInkOutline = kButtonInk;
// White titles with a violet outline, and the violet of the settings' rows;
// each reads at AA over the light panels.
inline constexpr Color kTitleInk{1, 1, 1, 1};
inline constexpr Color kTitleOutline{0.34f, 0.23f, 0.62f, 1};
inline constexpr Color kRowInk{0.29f, 0.20f, 0.47f, 1};

// A child filling `parent`, in `layer`.
GameObject& FullScreen(GameObject& parent, const std::string& name, Layer layer);
// A full-screen picture of the reference canvas's shape that covers a screen
// of any shape, cut at its long sides, never stretched.
GameObject& Backdrop(GameObject& parent, const std::string& name, Layer layer);
// A child pinned by the point `anchor` (0..1 both ways) to the same point of
// `parent`, moved by `pos`, of `size`.
GameObject& Pinned(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
// A picture from the asset build; a missing one leaves the slot empty.
Image& AddPicture(Runtime& rt, GameObject& o, const std::string& path);
// A text on `parent`, centred in its rectangle.
// Bold text on `o` (the app's labels are bold).
Text& BoldText(GameObject& o, const std::string& content, int fontSize, Color colour);
Text& AddLabel(GameObject& parent, const char* name, const std::string& content, Vec2 pos, Vec2 size, int fontSize,
               Color colour);

// The clock's background pictures bg_00 ..., one shown at a time.
BGManager& AddBackgroundSet(Runtime& rt, GameObject& holder, Layer layer);

// A button: its picture, its action component and an optional label.
template<class Button>
Button& AddButton(Runtime& rt, GameObject& parent, const char* name, const std::string& picture, Vec2 pos, Vec2 size) {
    GameObject& o = parent.AddChild(name);
    o.rect.anchoredPosition = pos;
    o.rect.sizeDelta = size;
    AddPicture(rt, o, picture);
    return o.AddComponent<Button>();
}

// A button of the settings panels' own look: its picture with a white, outlined label.
template<class Button = SettingPanelButtons> Button& AddPanelButton(Runtime& rt, GameObject& parent, const char* name,
                                                                    const char* picture, typename Button::Type type,
                                                                    const char* label, Vec2 pos, Vec2 size,
                                                                    float labelShift = 0, int fontSize = 52) {
    auto& button = AddButton<Button>(rt, parent, name, picture, pos, size);
    button.type = type;
    Text& text = AddLabel(button.gameObject(), "Label", label, {labelShift, 8}, size, fontSize, kTitleInk);
    text.outlineColor = kTitleOutline;
    text.outlineWidth = 4;
    return button;
}

/*
 * Builds the object tree of a time or day picker under a given parent and returns its
 * TimerSelector, with the popup left inactive. BuildTimerSelector lays out a dimming mask and a
 * box, and stores in the selector the addresses of its texts, number fields, mask group and, if
 * asked for, weekday group. The helpers before it each add one kind of control with its picture
 * and component. Buttons are not wired to the selector here: they carry only a Type that says
 * which one they are.
 */
#include "scene/timer_selector_popup.h"

#include "scene/scene_parts.h"

#include <string>

#include "clock/alarm_days.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "ui/check_box.h"
#include "ui/timer_selector.h"

namespace {

using Type = TimerSelectorRepeatButtons::Type;

// Nine-slice border of "UI/Controls/panel" (assets/controls/build.py).
constexpr float kPanelBorder = 72;
// Deep enough to read on the light panel (AA).
const Color kSunday{0.68f, 0.08f, 0.27f, 1};
const Color kSaturday{0.13f, 0.33f, 0.72f, 1};
constexpr float kColumnX = 210;  // the two numbers sit this far left and right of the centre

// Positions count from the parent's centre, with y growing upwards, so a negative y lies in the
// lower half of the box.
GameObject& Child(GameObject& parent, const char* name, Vec2 pos, Vec2 size) {
    GameObject& o = parent.AddChild(name);
    o.rect.anchoredPosition = pos;
    o.rect.sizeDelta = size;
    return o;
}

Image& AddArt(GameObject& o, const char* path) {
    Image& image = o.AddComponent<Image>();
    image.sprite = o.runtime().resources().LoadSprite(path);
    // Without its sprite the image is tinted pale violet, so the control can still be seen and its
    // size made out.
    if (!image.sprite) image.color = {0.85f, 0.80f, 0.98f, 1};
    return image;
}

InputField& NumberField(GameObject& box, const char* name, float x, float y) {
    GameObject& o = Child(box, name, {x, y}, {240, 150});
    AddArt(o, "UI/Controls/number_field");
    InputField& field = o.AddComponent<InputField>();
    field.characterLimit = 2;  // two digits: typing over a full field cannot spill out of it
    GameObject& text = o.AddChild("Text");
    text.rect.Stretch();
    field.textComponent = &BoldText(text, "", 92, kButtonInk);
    return field;
}

// `up` picks only the picture, while the component gets only `type`, so a caller has to keep the
// two in agreement.
void UpDown(GameObject& box, const char* name, float x, float y, bool up, Type type) {
    GameObject& o = Child(box, name, {x, y}, {180, 96});
    AddArt(o, up ? "UI/Controls/btn_up" : "UI/Controls/btn_down");
    o.AddComponent<TimerSelectorUpDown>().type = type;
}

void OkCancel(GameObject& box, const char* name, float x, float y, bool ok) {
    GameObject& o = Child(box, name, {x, y}, {360, 108});
    AddArt(o, ok ? "UI/Dialog/btn_yes" : "UI/Dialog/btn_no");
    o.AddComponent<TimerSelectorOkCancel>().type = ok ? Type::決定 : Type::キャンセル;
    GameObject& label = o.AddChild("Text");
    label.rect.Stretch();
    label.rect.anchoredPosition = {0, 4};
    Text& t = BoldText(label, ok ? TrNoop("決定") : TrNoop("キャンセル"), 46, ok ? Color::White() : kButtonInk);
    if (ok) {
        t.outlineColor = kButtonInkOutline;
        t.outlineWidth = 3;
    }
}

CheckBoxGroup& Weekdays(GameObject& box, float y) {
    GameObject& row = Child(box, "DowCheckGroup", {0, y}, {770, 150});
    CheckBoxGroup& group = row.AddComponent<CheckBoxGroup>();
    // The index ties a day's position, name, colour and place in Boxies together, 0 being Sunday
    // and 6 Saturday. Reordering one without the others would show one day and tick another.
    for (int i = 0; i < 7; ++i) {
        // The squares stand 110 apart around the middle: i = 0 gives x = -330, i = 3 gives 0 and i
        // = 6 gives 330. At 96 wide they leave gaps of 14.
        GameObject& o = Child(row, ("Dow" + std::to_string(i)).c_str(), {-330.f + 110 * i, 18}, {96, 96});
        AddArt(o, "UI/Controls/check_square");
        CheckBox& check = o.AddComponent<CheckBox>();
        GameObject& fill = o.AddChild("Check");
        fill.rect.Stretch();
        Image& mark = AddArt(fill, "UI/Controls/check_square_fill");
        // The mark covers the whole square, so it has to let taps through to the check box beneath
        // it.
        mark.raycastTarget = false;
        mark.filled = true;
        mark.fillMethod = FillMethod::Radial360;
        mark.fillOrigin = 2;
        mark.fillAmount = 0;
        check.CheckMarkImg = &mark;
        Color c = i == 0 ? kSunday : i == 6 ? kSaturday : kButtonInk;
        Text& day = BoldText(Child(o, "Label", {0, -78}, {96, 50}), "", 38, c);
        ShowTranslated(day, kWeekdayNames[size_t(i)], {}, kWeekdayContext);
        group.Boxies.push_back(&check);
    }
    return group;
}

}  // namespace

TimerSelector& BuildTimerSelector(GameObject& parent, const char* name, bool weekdays) {
    GameObject& popup = parent.AddChild(name);
    popup.rect.Stretch();
    TimerSelector& sel = popup.AddComponent<TimerSelector>();

    // The backdrop dims the screen and keeps taps from what lies under the box.
    GameObject& mask = popup.AddChild("BaseMask");
    mask.rect.Stretch();
    mask.AddComponent<Image>().color = {0.10f, 0.06f, 0.20f, 0.55f};
    sel.BaseMask = &mask.AddComponent<CanvasGroup>();

    // The upper parts are placed from the top edge and the lower ones from the bottom edge, so the
    // extra 160 opens up between them, where the weekday row goes.
    float height = weekdays ? 960 : 800;
    GameObject& box = Child(popup, "Selector", {0, 60}, {900, height});
    Image& frame = AddArt(box, "UI/Controls/panel");
    frame.sliced = true;
    frame.border = {kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder};
    sel.Selector = &box;

    float top = height / 2;
    sel.CenterText = &BoldText(Child(box, "CenterText", {0, top - 110}, {800, 110}), "", 76, kButtonInk);
    sel.LeftTitleText = &BoldText(Child(box, "LeftTitleText", {-kColumnX, top - 195}, {240, 70}), "", 48, kButtonInk);
    sel.RightTitleText = &BoldText(Child(box, "RightTitleText", {kColumnX, top - 195}, {240, 70}), "", 48, kButtonInk);
    // With weekdays top is 480, which puts the numbers at 70 and their arrows at 205 and -65.
    // Without them top is 400, and the three sit at -10, 125 and -145.
    float numberY = top - 410;
    UpDown(box, "LeftUp", -kColumnX, numberY + 135, true, Type::左Up);
    UpDown(box, "RightUp", kColumnX, numberY + 135, true, Type::右Up);
    sel.LeftNumText = &NumberField(box, "LeftNumText", -kColumnX, numberY);
    sel.RightNumText = &NumberField(box, "RightNumText", kColumnX, numberY);
    sel.LeftNumText->gameObject().AddComponent<TimerSelectorWheel>().right = false;
    sel.RightNumText->gameObject().AddComponent<TimerSelectorWheel>().right = true;
    UpDown(box, "LeftDown", -kColumnX, numberY - 135, false, Type::左Down);
    UpDown(box, "RightDown", kColumnX, numberY - 135, false, Type::右Down);
    // This gives -380 in the tall box and -300 in the short one. The weekday row stands 170
    // higher, at -210.
    float buttonsY = -top + 100;
    if (weekdays) sel.DowCheckGroup = &Weekdays(box, buttonsY + 170);
    OkCancel(box, "Cancel", -kColumnX, buttonsY, false);
    OkCancel(box, "Ok", kColumnX, buttonsY, true);

    popup.SetActive(false);
    return sel;
}

#include "scene/main_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/app_manager.h"
#include "app/home_upload_button.h"
#include "app/photo_hint.h"
#include "app/switch_button.h"
#include "app/upload_button.h"
#include "camera/camera_manager.h"
#include "camera/picture_chooser_panel.h"
#include "camera/picture_import.h"
#include "camera/screenshot_manager.h"
#include "character/acceleration_manager.h"
#include "character/char_manager.h"
#include "character/char_tap.h"
#include "character/character_template.h"
#include "character/tap_effect.h"
#include "character/yubi_button.h"
#include "clock/alarm_ring.h"
#include "clock/date_manager.h"
#include "clock/local_notification_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/voice_packs.h"
#include "scene/dialog_template.h"
#include "scene/omikuji_screen.h"
#include "scene/scene_parts.h"
#include "scene/timer_selector_popup.h"
#include "settings/bg_manager.h"
#include "settings/bg_panel.h"
#include "settings/char_panels.h"
#include "settings/char_preview.h"
#include "settings/save_button.h"
#include "settings/setting_menu_manager.h"
#include "settings/setting_panel_buttons.h"
#include "settings/side_menu_buttons.h"
#include "settings/side_menu_tab.h"
#include "settings/sleep_wake_note.h"
#include "settings/top_panel.h"
#include "settings/voice_pack_button.h"
#include "sound/alarm_voice_manager.h"
#include "sound/bgm_manager.h"
#include "sound/se_manager.h"
#include "sound/voice_manager.h"
#include "ui/dialog.h"
#include "ui/panel_base.h"
#include "util/array_extension.h"

namespace {

constexpr int kBackgroundCount = 4;  // BG/bg_00 .. BG/bg_03

// A character's display object, placed by its CharManager.
CharManager& AddCharacter(GameObject& parent, const std::string& name) {
    GameObject& o = parent.AddChild(name);
    o.layer = Layer::Screen;
    o.rect.sizeDelta = {1080, 1920};
    return o.AddComponent<CharManager>();
}

// --- screen objects -----------------------------------------------------------------------

// The clock's background pictures bg_00 ..., one shown at a time.
BGManager& AddBackgroundSet(Runtime& rt, GameObject& holder, Layer layer) {
    BGManager& set = holder.AddComponent<BGManager>();
    for (int i = 0; i < kBackgroundCount; ++i) {
        std::string name = "bg_0" + std::to_string(i);
        GameObject& picture = Backdrop(holder, name, layer);
        AddPicture(rt, picture, "BG/" + name).raycastTarget = false;
        set.BG.push_back(&picture);
    }
    return set;
}

BGManager& BuildGameBG(Runtime& rt, GameObject& canvas, AppManager& app) {
    GameObject& bg = FullScreen(canvas, "GameBG", Layer::Screen);
    BGManager& bgMan = AddBackgroundSet(rt, bg, Layer::Screen);
    // Under the character: a press anywhere on her figure, not only on her
    // five hit areas, starts a sway.
    GameObject& touch = bg.AddChild("GameCharTouch");
    touch.layer = Layer::Screen;
    touch.rect.anchoredPosition = {0, -300};
    touch.rect.sizeDelta = {620, 1240};
    touch.AddComponent<Image>().color = {1, 1, 1, 0};
    touch.AddComponent<GameCharTouch>();
    // The clock character stands on the clock background and goes with it.
    app._gameChar = &AddCharacter(bg, "GameChar");
    // About 1100 pixels tall, her feet a little above the bottom edge.
    app._gameChar->SetPosScale({0, 0}, 0.94f);
    app._gameChar->IsFollow = true;
    app._gameChar->IsAnimation = true;
    app.GameBG = &bg;
    return bgMan;
}

void BuildPhotoBG(Runtime& rt, GameObject& canvas, AppManager& app) {
    const Vec2 fullScreen = rt.referenceResolution();
    GameObject& photo = FullScreen(canvas, "PhotoBG", Layer::Screen);
    photo.AddComponent<Image>().color = {0.93f, 0.90f, 0.98f, 1};  // behind a figure smaller than the screen
    photo.GetComponent<Image>()->raycastTarget = false;
    GameObject& picture = photo.AddChild("PhotoImage");  // must stay the first child
    picture.rect.sizeDelta = fullScreen;
    Image& image = picture.AddComponent<Image>();
    image.color.a = 0;  // empty until a picture or a figure is put here
    image.raycastTarget = false;
    app._photoChar = &AddCharacter(photo, "PhotoChar");
    // Placed in camera mode; here she only reacts to taps.
    app._photoChar->IsDraggable = false;
    app._photoChar->IsFollow = false;
    app._photoChar->IsAnimation = true;
    photo.SetActive(false);
    app.PhotoBG = &photo;
}

// A control of the camera screen at an anchor of the screen, with its picture.
template<class Button> GameObject& CameraButton(Runtime& rt, GameObject& parent, const char* name, const char* picture,
                                                Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& btn = parent.AddChild(name);
    btn.layer = Layer::UI;  // never in a picture
    btn.rect.anchorMin = btn.rect.anchorMax = btn.rect.pivot = anchor;
    btn.rect.anchoredPosition = pos;
    btn.rect.sizeDelta = size;
    AddPicture(rt, btn, picture);
    btn.AddComponent<Button>();
    return btn;
}

GameObject& CameraPicture(Runtime& rt, GameObject& parent, const char* name, const char* picture, Vec2 anchor, Vec2 pos,
                          Vec2 size) {
    GameObject& o = parent.AddChild(name);
    o.layer = Layer::UI;
    o.rect.anchorMin = o.rect.anchorMax = o.rect.pivot = anchor;
    o.rect.anchoredPosition = pos;
    o.rect.sizeDelta = size;
    AddPicture(rt, o, picture).raycastTarget = false;
    return o;
}

// The finger hint beside her, right of her waist where the clock puts her, so
// that her face and the shutter stay clear: a finger rocking above a double arrow.
GameObject& BuildYubiButton(Runtime& rt, GameObject& camera) {
    GameObject& hint = camera.AddChild("YubiButton");
    hint.layer = Layer::UI;
    hint.rect.anchoredPosition = {370, -140};
    hint.rect.sizeDelta = {360, 360};
    hint.rect.localScale = {0.8f, 0.8f, 1};
    GameObject& arrow = CameraPicture(rt, hint, "yajirushi", "UI/Camera/yajirushi", {0.5f, 0.5f}, {0, -60}, {360, 120});
    // Turns about the heel of the hand.
    GameObject& finger = CameraPicture(rt, hint, "yubi", "UI/Camera/yubi", {0.5f, 0.5f}, {0, -40}, {180, 240});
    finger.rect.pivot = {0.5f, 0.1f};
    YubiButton& yubi = hint.AddComponent<YubiButton>();
    yubi.yubiIcon = &finger;
    yubi.yajirushiIcon = &arrow;
    return hint;
}

void BuildCameraObj(Runtime& rt, GameObject& canvas, AppManager& app) {
    GameObject& camera = FullScreen(canvas, "CameraObj", Layer::Camera);
    camera.AddComponent<Image>().color = Color::Black();  // behind a picture narrower than the screen
    camera.GetComponent<Image>()->raycastTarget = false;
    CameraManager& manager = camera.AddComponent<CameraManager>();

    GameObject& view = camera.AddChild("CameraImage");
    view.rect.sizeDelta = rt.referenceResolution();
    Image& picture = view.AddComponent<Image>();
    picture.color.a = 0;  // nothing until the first picture of the camera
    picture.raycastTarget = false;
    manager.CameraImage = &picture;

    app._cameraChar = &AddCharacter(camera, "CameraChar");
    app._cameraChar->IsDraggable = true;  // never follows: she is dragged and pinched

    // Over her and under the controls: a press anywhere drags her.
    GameObject& touch = FullScreen(camera, "CameraTouch", Layer::UI);
    touch.AddComponent<Image>().color = {1, 1, 1, 0};
    touch.AddComponent<CameraTouch>();

    // The controls and their message boxes stay out of every picture.
    GameObject& controls = FullScreen(camera, "CameraControls", Layer::UI);
    GameObject& caution = controls.AddChild("Caution");
    caution.layer = Layer::UI;
    caution.rect.anchorMin = caution.rect.anchorMax = caution.rect.pivot = {0.5f, 1};
    caution.rect.anchoredPosition = {0, -220};
    caution.rect.sizeDelta = {1000, 180};  // three lines for the mouse's gestures
    Text& note = caution.AddComponent<Text>();
    note.text = CameraManager::CAUTION_TOUCH;  // the camera names the pointer in use
    note.fontSize = 42;
    note.bold = true;
    note.outlineColor = {0.29f, 0.20f, 0.50f, 0.8f};
    note.outlineWidth = 4;
    manager.Caution = &caution;
    manager.YubiButton = &BuildYubiButton(rt, controls);

    manager.BackArrowButton = &CameraButton<BackFromCameraButton>(rt, controls, "BackArrowButton", "UI/Camera/btn_back",
                                                                  {0, 1}, {40, -40}, {160, 160});
    manager.RotateButton = &CameraButton<RotateButton>(rt, controls, "RotateButton", "UI/Camera/btn_rotate", {1, 1},
                                                       {-40, -40}, {160, 160});
    manager.ShotButton =
        &CameraButton<ShotButton>(rt, controls, "ShotButton", "UI/Camera/btn_shot", {0.5f, 0}, {0, 60}, {220, 220});
    // Beside the shutter once a picture is taken.
    manager.ShareButton =
        &CameraButton<UploadButton>(rt, controls, "ShareButton", "UI/Camera/btn_share", {0, 0}, {70, 90}, {160, 160});
    manager.SaveButton =
        &CameraButton<SaveButton>(rt, controls, "SaveButton", "UI/Camera/btn_save", {1, 0}, {-70, 90}, {160, 160});
    manager.CheckMark = &CameraPicture(rt, controls, "CheckMark", "UI/Camera/check", {0, 1}, {40, -40}, {160, 160});
    manager.LogoIcon = &CameraPicture(rt, controls, "LogoIcon", "UI/Camera/logo", {0.5f, 1}, {0, -60}, {520, 150});
    for (GameObject* o : {manager.BackArrowButton, manager.RotateButton, manager.ShotButton, manager.ShareButton,
                          manager.SaveButton, manager.CheckMark, manager.LogoIcon, manager.Caution, manager.YubiButton})
        o->SetActive(false);  // the camera shows them once it runs

    camera.SetActive(false);
    app.CameraObj = &camera;
}

// The clock face in the upper part of the screen, above the character's head:
// the date line over a large time row, the icons under it. The face itself
// takes the taps (a transparent image over all of it).
void BuildClockFace(Runtime& rt, GameObject& clock) {
    GameObject& face = clock.AddChild("DateManager");
    face.rect.anchorMin = face.rect.anchorMax = {0.5f, 1};
    face.rect.pivot = {0.5f, 1};
    face.rect.anchoredPosition = {0, -100};
    face.rect.sizeDelta = {960, 440};
    Image& hitArea = face.AddComponent<Image>();
    hitArea.color.a = 0;
    hitArea.raycastTarget = true;
    DateManager& dm = face.AddComponent<DateManager>();

    auto text = [](GameObject& parent, const char* name, Vec2 pos, Vec2 size, int fontSize, TextAnchor align,
                   const char* content) -> Text& {
        Text& t = AddLabel(parent, name, content, pos, size, fontSize, Color::White());
        t.alignment = align;
        t.outlineColor = {0.08f, 0.06f, 0.14f, 0.55f};  // recoloured with the face by SetColor
        t.outlineWidth = fontSize >= 100 ? 5.f : 3.f;
        return t;
    };
    auto icon = [&rt](GameObject& parent, const char* name, Vec2 pos, const char* path) -> Image& {
        GameObject& o = parent.AddChild(name);
        o.rect.anchoredPosition = pos;
        o.rect.sizeDelta = {80, 80};
        Image& image = o.AddComponent<Image>();
        image.sprite = rt.resources().LoadSprite(path);
        if (!image.sprite) image.color.a = 0;
        image.raycastTarget = false;
        return image;
    };

    dm.day = &text(face, "day", {0, 160}, {940, 90}, 64, TextAnchor::MiddleCenter, "");
    dm.hour = &text(face, "hour", {-280, 10}, {280, 250}, 200, TextAnchor::MiddleRight, "");
    dm.col1 = &text(face, "col1", {-110, 22}, {60, 250}, 180, TextAnchor::MiddleCenter, ":");
    dm.min = &text(face, "min", {50, 10}, {260, 250}, 200, TextAnchor::MiddleCenter, "");
    // Seconds smaller, sitting on the same base line as the minutes.
    dm.col2 = &text(face, "col2", {215, -22}, {40, 150}, 100, TextAnchor::MiddleCenter, ":");
    dm.sec = &text(face, "sec", {315, -30}, {150, 150}, 110, TextAnchor::MiddleLeft, "");
    dm.sound = &icon(face, "sound", {-110, -170}, "UI/Clock/icon_sound");
    // A child of the icon, so that it hides with it.
    dm.soundTxt = &text(dm.sound->gameObject(), "soundTxt", {85, 0}, {90, 80}, 52, TextAnchor::MiddleLeft, "");
    dm.alarm = &icon(face, "alarm", {110, -170}, "UI/Clock/icon_alarm");
    dm.sound->gameObject().SetActive(false);
    dm.alarm->gameObject().SetActive(false);
}

void BuildClockObj(GameObject& canvas, AppManager& app) {
    // In the screen layer: a shared post of the clock shows the time its text tells.
    GameObject& clock = FullScreen(canvas, "ClockObj", Layer::Screen);
    BuildClockFace(canvas.runtime(), clock);
    app.ClockObj = &clock;
}

void BuildOmikujiObj(Runtime& rt, GameObject& canvas, AppManager& app) {
    app.OmikujiObj = &BuildOmikujiScreen(rt, canvas);
}

constexpr Color kTitleInk{1, 1, 1, 1};
constexpr Color kTitleOutline{0.42f, 0.30f, 0.72f, 0.9f};
constexpr Color kRowInk{0.33f, 0.24f, 0.52f, 1};

// A button: its picture, its action component and an optional label.
template<class Button>
Button& AddButton(Runtime& rt, GameObject& parent, const char* name, const std::string& picture, Vec2 pos, Vec2 size) {
    GameObject& o = parent.AddChild(name);
    o.rect.anchoredPosition = pos;
    o.rect.sizeDelta = size;
    AddPicture(rt, o, picture);
    return o.AddComponent<Button>();
}

// The side menu slides in from the right edge: closed, only its tab shows.
void BuildSideMenu(Runtime& rt, GameObject& group, AppManager& app) {
    GameObject& menu = FullScreen(group, "SideMenu", Layer::UI);
    menu.AddComponent<CanvasGroup>();
    GameObject& panel = menu.AddChild("Panel");
    panel.rect.anchorMin = panel.rect.anchorMax = {1, 0.5f};
    panel.rect.pivot = {0, 0.5f};
    panel.rect.sizeDelta = {250, 780};
    panel.AddComponent<CanvasGroup>();
    AddPicture(rt, panel, "UI/SideMenu/panel");  // also keeps taps between the buttons off the clock

    GameObject& tab = panel.AddChild("Tab");
    tab.rect.anchorMin = tab.rect.anchorMax = {0, 0.5f};
    tab.rect.pivot = {1, 0.5f};
    tab.rect.anchoredPosition = {14, 0};
    tab.rect.sizeDelta = {120, 240};
    AddPicture(rt, tab, "UI/SideMenu/tab_base");
    GameObject& arrow = tab.AddChild("Arrow");
    arrow.rect.anchoredPosition = {0, 12};
    arrow.rect.sizeDelta = {64, 64};
    AddPicture(rt, arrow, "UI/SideMenu/tab_arrow").raycastTarget = false;
    SideMenuTab& menuTab = tab.AddComponent<SideMenuTab>();
    menuTab.menuPanel = &panel;
    menuTab.arrow = &arrow;
    // Out quickly, settling softly at the end.
    menuTab.customEasing = {0, 1, 2.2f, 0};
    app._sideMenuTab = &menuTab;

    GameObject& buttons = panel.AddChild("Buttons");
    buttons.rect.Stretch();
    struct Entry {
        const char* name;
        const char* picture;
        SideMenuButtons::Type type;
        float y;
    };
    for (const Entry& e : {Entry{"Camera", "UI/SideMenu/btn_camera", SideMenuButtons::Type::カメラ, 240},
                           Entry{"Omikuji", "UI/SideMenu/btn_omikuji", SideMenuButtons::Type::占い, 0},
                           Entry{"Setting", "UI/SideMenu/btn_settings", SideMenuButtons::Type::設定, -240}})
        AddButton<SideMenuButtons>(rt, buttons, e.name, e.picture, {4, e.y}, {200, 200}).type = e.type;
    app.SideMenu = &menu;
}

void BuildSwitchBtn(Runtime& rt, GameObject& group, AppManager& app) {
    GameObject& btn = group.AddChild("SwitchBtn");
    btn.rect.anchorMin = btn.rect.anchorMax = {0, 0};
    btn.rect.pivot = {0, 0};
    btn.rect.anchoredPosition = {40, 40};
    btn.rect.sizeDelta = {180, 180};
    AddPicture(rt, btn, "UI/btn_switch_photo");
    SwitchButton& button = btn.AddComponent<SwitchButton>();
    button.toPhotoPicture = rt.resources().LoadSprite("UI/btn_switch_photo");
    button.toClockPicture = rt.resources().LoadSprite("UI/btn_switch_clock");
    app._switchBtn = &button;
}

void BuildShareBtn(Runtime& rt, GameObject& group, AppManager& app) {
    GameObject& btn = group.AddChild("ShareBtn");
    btn.rect.anchorMin = btn.rect.anchorMax = {1, 0};
    btn.rect.pivot = {1, 0};
    btn.rect.anchoredPosition = {-40, 40};
    btn.rect.sizeDelta = {180, 180};
    AddPicture(rt, btn, "UI/btn_share");
    app._shareBtnObj = &btn.AddComponent<HomeUploadButton>();
}

// Photo mode's hint while no picture is kept: a card under her feet, between
// the switch and the share button's row and clear of both; a press asks for a picture.
void BuildPhotoHint(Runtime& rt, GameObject& group) {
    GameObject& holder = FullScreen(group, "PhotoHint", Layer::UI);
    PhotoHint& hint = holder.AddComponent<PhotoHint>();
    GameObject& card = holder.AddChild("Button");
    card.rect.anchorMin = card.rect.anchorMax = card.rect.pivot = {0.5f, 0};
    card.rect.anchoredPosition = {0, 250};
    card.rect.sizeDelta = {980, 150};
    Image& frame = AddPicture(rt, card, "UI/Setting/tile");
    frame.sliced = true;
    frame.border = {40, 40, 40, 40};
    card.AddComponent<PictureChooserButtons>().type = PictureChooserButtons::Type::写真を選ぶ;
    hint.Label = &AddLabel(card, "Label", PhotoHint::TEXT_TOUCH, {0, 0}, {940, 130}, 36, kRowInk);
    hint.Hint = &card;
    card.SetActive(false);
}

// The controls that the auto-hide fades together.
void BuildUIFadeGroup(Runtime& rt, GameObject& canvas, AppManager& app) {
    GameObject& group = FullScreen(canvas, "UIFadeGroup", Layer::UI);
    app.UIFadeCanvass.push_back(&group.AddComponent<CanvasGroup>());
    BuildSideMenu(rt, group, app);
    BuildSwitchBtn(rt, group, app);
    BuildShareBtn(rt, group, app);
    BuildPhotoHint(rt, group);
}

// --- settings menu --------------------------------------------------------------------

using PanelButton = SettingPanelButtons::Type;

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

// A row of the top panel: an icon, a label and a chevron, the whole row a button.
void AddPanelRow(Runtime& rt, GameObject& parent, const char* name, const char* icon, PanelButton type,
                 const char* label, float y) {
    auto& row = AddButton<SettingPanelButtons>(rt, parent, name, "UI/Setting/row", {0, y}, {860, 150});
    row.type = type;
    GameObject& iconObj = row.gameObject().AddChild("Icon");
    iconObj.rect.anchoredPosition = {-340, 7};
    iconObj.rect.sizeDelta = {110, 110};
    AddPicture(rt, iconObj, icon).raycastTarget = false;
    Text& text = AddLabel(row.gameObject(), "Label", label, {40, 7}, {560, 110}, 50, kRowInk);
    text.alignment = TextAnchor::MiddleLeft;
}

// A panel fills the screen; its card sits inside. Every panel starts hidden.
template<class Panel> Panel& AddPanel(GameObject& menu, const char* name) {
    GameObject& o = FullScreen(menu, name, Layer::UI);
    o.AddComponent<CanvasGroup>();
    Panel& panel = o.AddComponent<Panel>();
    o.SetActive(false);
    return panel;
}

// --- top panel: tabs and pages of controls ---------------------------------------------

// A row card holding a control on the right, its name on the left.
GameObject& AddControlRow(Runtime& rt, GameObject& page, const char* name, const char* label, float y,
                          float height = 130) {
    GameObject& row = page.AddChild(name);
    row.rect.anchoredPosition = {0, y};
    row.rect.sizeDelta = {880, height};
    Image& card = AddPicture(rt, row, "UI/Setting/tile");
    card.sliced = true;
    card.border = {40, 40, 40, 40};
    card.raycastTarget = false;
    Text& text = AddLabel(row, "Label", label, {-120, 0}, {600, height}, 46, kRowInk);
    text.alignment = TextAnchor::MiddleLeft;
    return row;
}

Switch& AddSwitch(Runtime& rt, GameObject& row, int id) {
    GameObject& o = row.AddChild("Switch");
    o.rect.anchoredPosition = {320, 0};
    o.rect.sizeDelta = {200, 96};
    AddPicture(rt, o, "UI/Controls/switch_on");
    AddLabel(o, "On", "ON", {-38, 2}, {100, 60}, 32, Color::White());
    GameObject& off = o.AddChild("Off");
    off.rect.Stretch();
    AddPicture(rt, off, "UI/Controls/switch_off").raycastTarget = false;
    AddLabel(off, "Label", "OFF", {40, 2}, {100, 60}, 32, Color::White());
    GameObject& knob = o.AddChild("Knob");
    knob.rect.anchoredPosition = {-52, 0};  // the off place; on is mirrored
    knob.rect.sizeDelta = {84, 84};
    Image& knobImage = AddPicture(rt, knob, "UI/Controls/switch_knob");
    knobImage.raycastTarget = false;
    Switch& sw = o.AddComponent<Switch>();
    sw.ID = id;
    sw.BtnImage = &knobImage;
    sw.OffGroup = &off.AddComponent<CanvasGroup>();
    knobImage.color = sw.OffColor;
    return sw;
}

// A row of marks, one of which is chosen; mark n carries firstId + n.
template<class Mark> CheckMarkGroup& AddMarks(Runtime& rt, GameObject& page, const char* name, const char* title,
                                              float y, const std::vector<std::string>& labels, int firstId,
                                              const char* base, const char* fill) {
    GameObject& row = AddControlRow(rt, page, name, title, y, 230);
    row.GetComponentInChildren<Text>()->gameObject().rect.anchoredPosition = {-120, 70};
    CheckMarkGroup& group = row.AddComponent<CheckMarkGroup>();
    float step = 820.f / float(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        GameObject& o = row.AddChild("Mark" + std::to_string(i));
        o.rect.anchoredPosition = {-410 + step * (float(i) + 0.5f), -10};
        o.rect.sizeDelta = {80, 80};
        AddPicture(rt, o, base);
        Mark& mark = o.AddComponent<Mark>();
        mark.ID = firstId + int(i);
        GameObject& f = o.AddChild("Check");
        f.rect.Stretch();
        Image& image = AddPicture(rt, f, fill);
        image.raycastTarget = false;
        image.filled = true;
        image.fillAmount = 0;
        mark.CheckMarkImg = &image;
        if (!labels[i].empty()) AddLabel(o, "Label", labels[i], {0, -66}, {150, 50}, 32, kRowInk);
        group.Marks.push_back(&mark);
    }
    return group;
}

// A pill that shows a value and opens its picker.
Text& AddPickerButton(Runtime& rt, GameObject& row, PanelButton type) {
    auto& button = AddButton<SettingPanelButtons>(rt, row, "Picker", "UI/Controls/number_field", {90, 0}, {220, 100});
    button.type = type;
    return AddLabel(button.gameObject(), "Value", "", {0, 2}, {220, 100}, 48, kRowInk);
}

TopPanel_Slider& AddVolume(Runtime& rt, GameObject& page, const char* name, const char* title, float y,
                           TopPanel::SliderType type) {
    GameObject& row = AddControlRow(rt, page, name, title, y, 210);
    row.GetComponentInChildren<Text>()->gameObject().rect.anchoredPosition = {-120, 55};
    GameObject& o = row.AddChild("Slider");
    o.rect.anchoredPosition = {0, -30};
    o.rect.sizeDelta = {560, 90};
    AddPicture(rt, o, "UI/touch_guard").raycastTarget = true;  // the whole strip takes the finger
    GameObject& track = o.AddChild("Track");
    track.rect.sizeDelta = {560, 32};
    AddPicture(rt, track, "UI/Controls/slider_track").raycastTarget = false;
    GameObject& fill = o.AddChild("Fill");
    fill.rect.sizeDelta = {560, 32};
    Image& fillImage = AddPicture(rt, fill, "UI/Controls/slider_fill");
    fillImage.raycastTarget = false;
    fillImage.filled = true;
    fillImage.fillMethod = FillMethod::Horizontal;
    GameObject& handle = o.AddChild("Handle");
    handle.rect.sizeDelta = {76, 76};
    Image& knob = AddPicture(rt, handle, "UI/Controls/switch_knob");
    knob.raycastTarget = false;
    knob.color = {1, 0.2784314f, 0.6470588f, 1};
    Slider& slider = o.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = float(SaveData::VOL_MAX);
    slider.wholeNumbers = true;
    slider.handleRect = &handle;
    slider.fillImage = &fillImage;
    // The values sit under the track, where the handle stops for each.
    for (int v = 0; v <= SaveData::VOL_MAX; ++v)
        AddLabel(o, ("Tick" + std::to_string(v)).c_str(), std::to_string(v),
                 {-280 + 560.f * float(v) / float(SaveData::VOL_MAX), -62}, {60, 40}, 28, kRowInk);
    auto& volume = o.AddComponent<TopPanel_Slider>();
    volume.Type = type;
    volume.slider = &slider;
    return volume;
}

void BuildScreenPage(Runtime& rt, GameObject& page, TopPanel& top) {
    AddPanelRow(rt, page, "CharaBtn", "UI/Setting/icon_chara", PanelButton::キャラ変更, "キャラクター変更", 470);
    GameObject& chara = *page.Find("CharaBtn");
    auto& icons = chara.AddComponent<TopPanel_IconChar>();
    for (size_t i = 0; i < CharManager::charName.size(); ++i) {
        Text& name = AddLabel(chara, ("Icon" + std::to_string(i)).c_str(), std::string(CharManager::charName[i]),
                              {250, 7}, {160, 80}, 32, kRowInk);
        name.alignment = TextAnchor::MiddleRight;
        icons.Icons.push_back(&name.gameObject());
    }
    top.IconChar = &icons;
    AddPanelRow(rt, page, "BGBtn", "UI/Setting/icon_bg", PanelButton::背景変更, "背景変更", 300);
    GameObject& bgIcon = page.Find("BGBtn")->AddChild("IconBg");
    bgIcon.rect.anchoredPosition = {260, 7};
    bgIcon.rect.sizeDelta = {64, 114};
    BGManager& thumbs = bgIcon.AddComponent<BGManager>();
    for (int i = 0; i < kBackgroundCount; ++i) {
        GameObject& t = bgIcon.AddChild("thumb_0" + std::to_string(i));
        t.rect.Stretch();
        AddPicture(rt, t, "BG/thumb_0" + std::to_string(i)).raycastTarget = false;
        thumbs.BG.push_back(&t);
    }
    top.IconBgMan = &thumbs;
    top.UIFadeSwitch = &AddSwitch(rt, AddControlRow(rt, page, "UIFade", "ボタンを自動で隠す", 130), 20);
    top.AccDisableSwitch = &AddSwitch(rt, AddControlRow(rt, page, "AccDisable", "傾きでキャラを揺らさない", -20), 40);
}

void BuildClockPage(Runtime& rt, GameObject& page, TopPanel& top) {
    top.ReadCheckGroup = &AddMarks<CheckCircle>(rt, page, "ReadCheckGroup", "時報の間隔", 470,
                                                {"なし", "1分", "5分", "10分", "15分", "30分"}, 0,
                                                "UI/Controls/check_circle", "UI/Controls/check_circle_fill");
    GameObject& alarm = AddControlRow(rt, page, "Alarm", "アラーム", 280);
    top.AlarmSwitch = &AddSwitch(rt, alarm, 0);
    top.AlarmText = &AddPickerButton(rt, alarm, PanelButton::時計設定_アラーム時刻);
    // The weekdays, right before the time they go with.
    top.AlarmDowText = &AddLabel(alarm, "Days", "", {-128, 0}, {210, 100}, 32, kRowInk);
    top.AlarmDowText->alignment = TextAnchor::MiddleRight;
    top.AlarmCheckGroup = &AddMarks<CheckCircle>(rt, page, "AlarmCheckGroup", "アラームボイス", 90,
                                                 {"ボイス1", "ボイス2", "ボイス3", "ボイス4", "ボイス5", "ランダム"},
                                                 10, "UI/Controls/check_circle", "UI/Controls/check_circle_fill");
    GameObject& birthday = AddControlRow(rt, page, "Birthday", "誕生日ボイス", -100);
    top.BirthdaySwitch = &AddSwitch(rt, birthday, 10);
    top.BirthdayText = &AddPickerButton(rt, birthday, PanelButton::時計設定_誕生日ボイス);
    CheckMarkGroup& colours =
        AddMarks<CheckSquare>(rt, page, "ColorCheckGroup", "時計の色", -290, {"", "", "", "", "", ""}, 20, "UI/white",
                              "UI/Controls/check_square_fill");
    for (size_t i = 0; i < colours.Marks.size(); ++i) {
        Image* swatch = colours.Marks[i]->gameObject().GetComponent<Image>();
        swatch->color = ArrayExtension::SafeGet(DateManager::colors, int(i), Color::White());
        colours.Marks[i]->CheckMarkImg->fillMethod = FillMethod::Radial360;
    }
    top.ColorCheckGroup = &colours;
    top.Hour12Switch = &AddSwitch(rt, AddControlRow(rt, page, "Hour12", "12時間表示", -480), 30);
}

void BuildAppPage(Runtime& rt, GameObject& page, TopPanel& top) {
    top.AlarmVolSlider =
        &AddVolume(rt, page, "AlarmVol", "アラーム・時報の音量", 450, TopPanel::SliderType::アラーム_時刻音量);
    top.VoiceVolSlider =
        &AddVolume(rt, page, "VoiceVol", "キャラボイスの音量", 220, TopPanel::SliderType::キャラボイス音量);
    top.UranaiVolSlider = &AddVolume(rt, page, "UranaiVol", "占いの音量", -10, TopPanel::SliderType::占い音量);
    AddPanelRow(rt, page, "PhotoResetBtn", "UI/Setting/icon_photo_reset", PanelButton::アプリ設定_Photoリセット,
                "撮影した写真を削除", -220);
    // A row per heroine: the voice pack she speaks with. Narrow rows, so that
    // the four fit above the close button.
    for (int i = 0; i < int(CharManager::charName.size()); ++i) {
        const std::string code = ArrayExtension::SafeGet(kVoiceCodes, i, static_cast<const char*>(""));
        const std::string title = std::string(CharManager::charName[size_t(i)]) + "の声";
        GameObject& row =
            AddControlRow(rt, page, ("VoicePack_" + code).c_str(), title.c_str(), -335 - 95 * float(i), 88);
        auto& button = AddButton<VoicePackButton>(rt, row, "Pack", "UI/Controls/number_field", {200, 0}, {400, 74});
        button.charNo = i;
        button.valueText = &AddLabel(button.gameObject(), "Value", "", {0, 2}, {380, 74}, 34, kRowInk);
    }
    // Between the tabs and the volumes: the machine may not wake for the alarm.
    auto& note = page.AddChild("WakeNote").AddComponent<SleepWakeNote>();
    note.gameObject().rect.anchoredPosition = {0, 570};
    note.gameObject().rect.sizeDelta = {880, 30};
    note.NoteText = &AddLabel(note.gameObject(), "Text", "", {0, 0}, {880, 30}, SleepWakeNote::kFontSize, kRowInk);
}

void BuildTopPanel(Runtime& rt, GameObject& menu, SettingMenuManager& manager) {
    TopPanel& top = AddPanel<TopPanel>(menu, "TopPanel");
    GameObject& frame = top.gameObject().AddChild("Frame");
    frame.rect.sizeDelta = {1000, 1700};
    AddPicture(rt, frame, "UI/Setting/frame");  // takes the taps that miss the controls
    Text& title = AddLabel(frame, "Title", "設定", {0, 760}, {800, 120}, 72, kTitleInk);
    title.outlineColor = kTitleOutline;
    title.outlineWidth = 6;

    struct TabEntry {
        const char* name;
        const char* page;
        const char* label;
        TopPanel::TabType type;
        void (*build)(Runtime&, GameObject&, TopPanel&);
    };
    const TabEntry tabs[] = {{"ScreenTab", "ScreenPage", "画面設定", TopPanel::TabType::画面設定, BuildScreenPage},
                             {"ClockTab", "ClockPage", "時計設定", TopPanel::TabType::時計設定, BuildClockPage},
                             {"AppTab", "AppPage", "アプリ設定", TopPanel::TabType::アプリ設定, BuildAppPage}};
    for (size_t i = 0; i < std::size(tabs); ++i) {
        const TabEntry& e = tabs[i];
        auto& tab =
            AddButton<TopPanel_Tab>(rt, frame, e.name, "UI/Setting/tile", {-300 + 300.f * float(i), 640}, {290, 110});
        tab.TabImage = tab.gameObject().GetComponent<Image>();
        tab.TabImage->sliced = true;
        tab.TabImage->border = {40, 40, 40, 40};
        tab.TabText = &AddLabel(tab.gameObject(), "Label", e.label, {0, 2}, {290, 110}, 44, kTitleInk);
        tab.TabText->outlineColor = kTitleOutline;
        tab.TabText->outlineWidth = 4;
        tab.EnableImageColor = {1, 0.78f, 0.90f, 1};  // the shown tab in the app's pink
        tab.DisableImageColor = {0.80f, 0.76f, 0.92f, 1};
        tab.Type = e.type;
        top.Tabs.push_back(&tab);
        GameObject& page = frame.AddChild(e.page);
        page.rect.Stretch();
        e.build(rt, page, top);
        top.Parts.push_back(&page);
    }

    auto& close = AddPanelButton(rt, frame, "CloseBtn", "UI/Setting/btn_close", PanelButton::閉じる, "閉じる",
                                 {0, -740}, {400, 128});
    top.CloseBtn = &close.gameObject();
    // The pickers open over the whole panel.
    top.TimeSelector = &BuildTimerSelector(top.gameObject(), "TimeSelector", true);
    top.DateSelector = &BuildTimerSelector(top.gameObject(), "DateSelector", false);
    manager.TopPanel = &top;
    manager.Panels.push_back(&top);
}

// A choice panel: a sheet over the lower part of the screen with its title
// and the back and next buttons; the preview shows above it.
template<class Panel = PanelBase> Panel& BuildChoicePanel(Runtime& rt, GameObject& menu, SettingMenuManager& manager,
                                                          const char* name, const char* title, PanelButton back,
                                                          PanelButton next) {
    Panel& panel = AddPanel<Panel>(menu, name);
    GameObject& sheet = panel.gameObject().AddChild("Sheet");
    sheet.rect.anchorMin = sheet.rect.anchorMax = {0.5f, 0};
    sheet.rect.pivot = {0.5f, 0};
    sheet.rect.anchoredPosition = {0, 10};
    sheet.rect.sizeDelta = {1040, 800};
    AddPicture(rt, sheet, "UI/Setting/sheet");
    Text& text = AddLabel(sheet, "Title", title, {0, 330}, {800, 100}, 60, kTitleInk);
    text.outlineColor = kTitleOutline;
    text.outlineWidth = 5;
    AddPanelButton(rt, sheet, "Back", "UI/Setting/btn_back", back, "戻る", {-300, -300}, {320, 128}, 22);
    AddPanelButton(rt, sheet, "Next", "UI/Setting/btn_next", next, "次へ", {300, -300}, {320, 128}, -22);
    manager.Panels.push_back(&panel);
    return panel;
}

// A tile of a choice panel: a card holding the selection button with its
// picture and the blinking highlight around it.
PanelSelectBtn& AddTile(Runtime& rt, PanelBase& panel, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                        const std::string& picture) {
    GameObject& tile = parent.AddChild(name);
    tile.rect.anchoredPosition = pos;
    tile.rect.sizeDelta = size;
    Image& card = AddPicture(rt, tile, "UI/Setting/tile");
    card.sliced = true;
    card.border = {40, 40, 40, 40};
    GameObject& thumb = tile.AddChild("Thumb");
    thumb.rect.sizeDelta = {size.x - 24, size.y - 24};
    AddPicture(rt, thumb, picture);
    PanelSelectBtn& button = thumb.AddComponent<PanelSelectBtn>();
    GameObject& select = thumb.AddChild("Select");
    select.rect.sizeDelta = {size.x + 16, size.y + 16};
    Image& ring = AddPicture(rt, select, "UI/Setting/tile_select");
    ring.sliced = true;
    ring.border = {44, 44, 44, 44};
    ring.raycastTarget = false;
    select.SetActive(false);
    button.SelectImage = &ring;
    panel.Selects.push_back(&button);
    return button;
}

void BuildBGPanel(Runtime& rt, GameObject& menu, SettingMenuManager& manager) {
    BGPanel& panel = BuildChoicePanel<BGPanel>(rt, menu, manager, "BGPanel", "背景選択", PanelButton::背景変更_戻る,
                                               PanelButton::背景変更_次へ);
    GameObject& sheet = *panel.gameObject().Find("Sheet");
    constexpr float kStep = 245;
    for (int i = 0; i < kBackgroundCount; ++i)
        AddTile(rt, panel, sheet, "Tile" + std::to_string(i), {kStep * (i - (kBackgroundCount - 1) / 2.f), 10},
                {220, 390}, "BG/thumb_0" + std::to_string(i));
    // Between back and next: a picture of the user's own, through the camera's still.
    AddPanelButton<PictureChooserButtons>(rt, sheet, "ChoosePhoto", "UI/Setting/btn_close",
                                          PictureChooserButtons::Type::写真を選ぶ, PictureChooserPanel::TITLE,
                                          {0, -300}, {260, 104}, 0, 40);
}

// A confirmation panel holds only the dialog that its panel puts up.
template<class Panel = PanelBase>
void BuildConfirmPanel(GameObject& menu, SettingMenuManager& manager, const char* name) {
    manager.Panels.push_back(&AddPanel<Panel>(menu, name));
}

// Where a tile's small character stands: full length (the character tiles
// leave room for her name under her feet), or the face close up, which the
// panel frames on her face once she is loaded.
struct TileFraming {
    Vec2 pos;
    float scale;
    bool face = false;
};
constexpr TileFraming kFullLength{{0, 78}, 0.27f};
constexpr TileFraming kNamedFullLength{{0, 104}, 0.25f};
constexpr TileFraming kFaceCloseUp{{0, -100}, 0.62f, true};
constexpr float kNameHeight = 52;

// A tile with a small character of its own, cut to the tile: touches go to the tile.
void AddCharTile(Runtime& rt, PanelBase& panel, GameObject& parent, int i, Vec2 pos, Vec2 size, TileFraming framing) {
    PanelSelectBtn& button = AddTile(rt, panel, parent, "Tile" + std::to_string(i), pos, size, "UI/touch_guard");
    GameObject& window = button.gameObject().AddChild("Window");
    window.rect.Stretch();
    window.SetSiblingIndex(0);  // under the highlight
    window.AddComponent<RectMask>();
    window.AddComponent<CanvasGroup>().blocksRaycasts = false;
    GameObject& figure = window.AddChild("Char");
    figure.rect.sizeDelta = {1080, 1920};
    figure.AddComponent<CharManager>().SetPosScale(framing.pos, framing.scale);
}

// The heroine's name along the bottom of her tile.
void AddNameLabel(GameObject& tile, int character) {
    Vec2 size = tile.rect.sizeDelta;
    Text& name = AddLabel(tile, "Name", std::string(ArrayExtension::SafeGet(CharManager::charName, character, {})),
                          {0, (kNameHeight - size.y) / 2 + 14}, {size.x - 24, kNameHeight}, 36, kRowInk);
    name.outlineColor = {1, 1, 1, 0.9f};
    name.outlineWidth = 3;
}

// A row of `count` character tiles centred on the sheet, or two rows when they do not fit.
template<class Panel> void BuildCharPanel(Runtime& rt, GameObject& menu, SettingMenuManager& manager, const char* name,
                                          const char* title, PanelButton back, PanelButton next, int count,
                                          TileFraming framing) {
    Panel& panel = BuildChoicePanel<Panel>(rt, menu, manager, name, title, back, next);
    panel.FaceTiles = framing.face;
    GameObject& sheet = *panel.gameObject().Find("Sheet");
    constexpr int kPerRow = 5;
    bool twoRows = count > kPerRow;
    Vec2 size = twoRows ? Vec2{176, 226} : Vec2{220, 390};
    float step = twoRows ? 192 : 245;
    for (int i = 0; i < count; ++i) {
        int row = twoRows ? i / kPerRow : 0, col = twoRows ? i % kPerRow : i;
        int inRow = twoRows ? (row == 0 ? kPerRow : count - kPerRow) : count;
        Vec2 at{step * (col - (inRow - 1) / 2.f), twoRows ? 135.f - 240.f * row : 10.f};
        AddCharTile(rt, panel, sheet, i, at, size, framing);
    }
}

void BuildCharPanels(Runtime& rt, GameObject& menu, SettingMenuManager& manager) {
    BuildCharPanel<CharaPanel>(rt, menu, manager, "CharaPanel", "キャラクター選択", PanelButton::キャラ選択_戻る,
                               PanelButton::キャラ選択_次へ, CharManager::CharMax, kNamedFullLength);
    // Tile i is character i.
    for (int i = 0; i < CharManager::CharMax; ++i)
        AddNameLabel(*menu.Find("CharaPanel/Sheet/Tile" + std::to_string(i)), i);
    BuildCharPanel<ClothPanel>(rt, menu, manager, "ClothPanel", "服装選択", PanelButton::服装選択_戻る,
                               PanelButton::服装選択_次へ, CharManager::ClothMax, kFullLength);
    BuildCharPanel<OptionPanel>(rt, menu, manager, "OptionPanel", "オプション選択", PanelButton::オプション選択_戻る,
                                PanelButton::オプション選択_次へ, CharManager::OptionMax, kFaceCloseUp);
    BuildCharPanel<PosePanel>(rt, menu, manager, "PosePanel", "ポーズ選択", PanelButton::ポーズ選択_戻る,
                              PanelButton::ポーズ選択_次へ, 2, kFullLength);
    BuildCharPanel<FacePanel>(rt, menu, manager, "FacePanel", "表情選択", PanelButton::表情選択_戻る,
                              PanelButton::表情選択_次へ, CharManager::FacialMax, kFaceCloseUp);
}

// The character preview over a blurred clock background, under a cover that fades.
void BuildCharPreview(Runtime& rt, GameObject& menu) {
    GameObject& root = FullScreen(menu, "CharPreview", Layer::UI);
    root.AddComponent<CanvasGroup>().blocksRaycasts = false;  // the mask under it takes the touches
    GameObject& boke = FullScreen(root, "BGBoke", Layer::UI);
    BGManager& bokeSet = boke.AddComponent<BGManager>();
    for (int i = 0; i < kBackgroundCount; ++i) {
        GameObject& picture = Backdrop(boke, "boke_0" + std::to_string(i), Layer::UI);
        AddPicture(rt, picture, "BG/boke_0" + std::to_string(i)).raycastTarget = false;
        bokeSet.BG.push_back(&picture);
    }
    GameObject& figure = root.AddChild("PreviewChar");
    figure.rect.sizeDelta = {1080, 1920};
    CharManager& chara = figure.AddComponent<CharManager>();
    chara.IsAnimation = true;
    GameObject& cover = FullScreen(root, "Mask", Layer::UI);
    Image& coverImage = cover.AddComponent<Image>();
    coverImage.sprite = rt.resources().LoadSprite("UI/white");
    coverImage.color = {0.29f, 0.23f, 0.42f, 1};
    coverImage.raycastTarget = false;
    CharPreview& preview = root.AddComponent<CharPreview>();
    preview._bgBoke = &bokeSet;
    preview._char = &chara;
    preview._mask = &cover.AddComponent<CanvasGroup>();
}

// The dimming mask, then the background preview, then the panels over both.
void BuildSettingMenu(Runtime& rt, GameObject& canvas) {
    GameObject& menu = FullScreen(canvas, "SettingMenu", Layer::UI);
    SettingMenuManager& manager = menu.AddComponent<SettingMenuManager>();

    GameObject& base = FullScreen(menu, "Base", Layer::UI);
    Image& dim = base.AddComponent<Image>();
    dim.sprite = rt.resources().LoadSprite("UI/white");
    dim.color = {0.16f, 0.10f, 0.30f, 0.55f};
    manager.Base = &base.AddComponent<CanvasGroup>();

    GameObject& preview = FullScreen(menu, "BGPreview", Layer::UI);
    preview.AddComponent<CanvasGroup>();
    BGManager& previewSet = AddBackgroundSet(rt, preview, Layer::UI);
    manager.BGPreview = &previewSet;
    BuildCharPreview(rt, menu);

    BuildTopPanel(rt, menu, manager);
    BuildBGPanel(rt, menu, manager);
    BuildConfirmPanel<BGDialog>(menu, manager, "BGDialog");
    BuildCharPanels(rt, menu, manager);
    BuildConfirmPanel<CharDialog>(menu, manager, "CharDialog");
}

// The app's own list of the user's pictures: the settings' frame over a
// dimming mask that takes every touch, a page of tiles, paging and close.
void BuildPictureChooser(Runtime& rt, GameObject& canvas) {
    using Type = PictureChooserButtons::Type;
    GameObject& root = FullScreen(canvas, "PictureChooser", Layer::UI);
    PictureChooserPanel& panel = root.AddComponent<PictureChooserPanel>();
    panel.Group = &root.AddComponent<CanvasGroup>();
    GameObject& base = FullScreen(root, "Base", Layer::UI);
    Image& dim = base.AddComponent<Image>();
    dim.sprite = rt.resources().LoadSprite("UI/white");
    dim.color = {0.16f, 0.10f, 0.30f, 0.55f};

    GameObject& frame = root.AddChild("Frame");
    frame.rect.sizeDelta = {1000, 1700};
    AddPicture(rt, frame, "UI/Setting/frame");
    Text& title = AddLabel(frame, "Title", PictureChooserPanel::TITLE, {0, 760}, {800, 120}, 72, kTitleInk);
    title.outlineColor = kTitleOutline;
    title.outlineWidth = 6;

    constexpr int kColumns = 3;
    constexpr Vec2 kTileSize{290, 330}, kStep{310, 350};
    for (int i = 0; i < PictureChooserPanel::kPageSize; ++i) {
        const int row = i / kColumns, col = i % kColumns;
        auto& button =
            AddButton<PictureChooserButtons>(rt, frame, ("Tile" + std::to_string(i)).c_str(), "UI/Setting/tile",
                                             {kStep.x * float(col - 1), 430 - kStep.y * float(row)}, kTileSize);
        button.type = Type::写真;
        button.tile = i;
        Image& card = *button.gameObject().GetComponent<Image>();
        card.sliced = true;
        card.border = {40, 40, 40, 40};
        GameObject& thumb = button.gameObject().AddChild("Thumb");
        Image& picture = thumb.AddComponent<Image>();
        picture.raycastTarget = false;
        picture.color.a = 0;  // until its picture is read
        Text& note = AddLabel(button.gameObject(), "Note", PictureChooserPanel::BROKEN_TILE, {0, 0},
                              {kTileSize.x - 30, 120}, 34, kRowInk);
        note.gameObject().SetActive(false);
        panel.Tiles.push_back({&button.gameObject(), &picture, &note});
    }
    panel.EmptyText = &AddLabel(frame, "Empty", PictureChooserPanel::EMPTY_MESSAGE, {0, 120}, {900, 500}, 40, kRowInk);
    panel.EmptyText->lineSpacing = 1.25f;
    panel.PrevBtn = &AddPanelButton<PictureChooserButtons>(rt, frame, "Prev", "UI/Setting/btn_back", Type::前へ, "前へ",
                                                           {-310, -560}, {300, 120}, 22)
                         .gameObject();
    panel.NextBtn = &AddPanelButton<PictureChooserButtons>(rt, frame, "Next", "UI/Setting/btn_next", Type::次へ, "次へ",
                                                           {310, -560}, {300, 120}, -22)
                         .gameObject();
    panel.PageText = &AddLabel(frame, "Page", "1 / 1", {0, -560}, {300, 100}, 48, kRowInk);
    panel.OlderNote = &AddLabel(frame, "Older", "", {0, -468}, {900, 56}, 32, kRowInk);
    panel.OlderNote->gameObject().SetActive(false);
    AddPanelButton<PictureChooserButtons>(rt, frame, "CloseBtn", "UI/Setting/btn_close", Type::閉じる, "閉じる",
                                          {0, -740}, {400, 128});
    root.SetActive(false);
}

// The ringing alarm's card, over the clock face at the top of the screen
// (and over the settings, where it may ring too): her alarm's name and time,
// 止める large in her pink, スヌーズ beside it. She stays in view below it.
void BuildAlarmRing(Runtime& rt, GameObject& canvas) {
    GameObject& root = FullScreen(canvas, "AlarmRing", Layer::UI);
    AlarmRing& ring = root.AddComponent<AlarmRing>();
    GameObject& card = root.AddChild("Card");
    card.rect.anchorMin = card.rect.anchorMax = card.rect.pivot = {0.5f, 1};
    card.rect.anchoredPosition = {0, -70};
    card.rect.sizeDelta = {1000, 640};
    Image& frame = AddPicture(rt, card, "UI/Setting/tile");
    frame.sliced = true;
    frame.border = {40, 40, 40, 40};
    frame.raycastTarget = true;  // a press that misses the buttons is no answer
    ring.Card = &card;
    ring.NameText = &AddLabel(card, "Name", "", {0, 235}, {900, 90}, 52, kRowInk);
    ring.TimeText = &AddLabel(card, "Time", "", {0, 70}, {900, 220}, 170, kRowInk);
    ring.TimeText->outlineColor = {1, 1, 1, 0.9f};
    ring.TimeText->outlineWidth = 5;
    using Type = AlarmRingButton::Type;
    auto button = [&](const char* name, const char* picture, Type type, const char* label, Vec2 pos,
                      int fontSize) -> Text& {
        auto& b = AddButton<AlarmRingButton>(rt, card, name, picture, pos, {450, 190});
        b.type = type;
        Text& text = AddLabel(b.gameObject(), "Label", label, {0, 8}, {420, 190}, fontSize, kTitleInk);
        text.outlineColor = kTitleOutline;
        text.outlineWidth = 5;
        return text;
    };
    button("Stop", "UI/Dialog/btn_yes", Type::止める, "止める", {-235, -170}, 68);
    ring.SnoozeText = &button("Snooze", "UI/Setting/btn_close", Type::スヌーズ, "", {235, -170}, 54);
    root.SetActive(false);
}

// The title picture's left edge, one column wide and softened: stretched
// sideways it is the title's sky without its name. Read only when drawn (never behind a
// portrait window's title, which covers it).
SpritePtr TitleEdge(Runtime& rt) {
    SpritePtr title = rt.resources().LoadSprite("UI/title");
    if (!title) return nullptr;
    const int height = int(title->size().y);
    return std::make_shared<Sprite>("UI/title#edge", 1, height, [title]() -> PicturePtr {
        const Picture* whole = title->Pixels();
        if (!whole || !whole->Valid()) return nullptr;
        // Softened up and down, so that the clouds at the edge become a haze.
        constexpr int kSpread = 120;
        const int h = whole->height;
        auto edge = std::make_shared<Picture>();
        edge->width = 1;
        edge->height = h;
        edge->rgba.resize(size_t(h) * 4);
        for (int y = 0; y < h; ++y) {
            int sum[4] = {}, n = 0;
            for (int k = std::max(0, y - kSpread); k <= std::min(h - 1, y + kSpread); ++k, ++n)
                for (int c = 0; c < 4; ++c) sum[c] += whole->rgba[size_t(k) * size_t(whole->width) * 4 + size_t(c)];
            for (int c = 0; c < 4; ++c) edge->rgba[size_t(y) * 4 + size_t(c)] = uint8_t(sum[c] / n);
        }
        return edge;
    });
}

void BuildTitleObj(Runtime& rt, GameObject& canvas, AppManager& app) {
    GameObject& title = FullScreen(canvas, "TitleObj", Layer::UI);
    // On a window of another shape the title stands whole in the middle, its
    // sky drawn out to the window's edges.
    Image& sky = FullScreen(title, "Backdrop", Layer::UI).AddComponent<Image>();
    sky.sprite = TitleEdge(rt);
    if (!sky.sprite) sky.color.a = 0;
    sky.raycastTarget = false;
    GameObject& picture = title.AddChild("Picture");
    picture.rect.sizeDelta = rt.referenceResolution();
    AddPicture(rt, picture, "UI/title");
    title.SetActive(false);
    app.TitleObj = &title;
}

void BuildFadeImage(Runtime& rt, GameObject& canvas, AppManager& app) {
    GameObject& fade = FullScreen(canvas, "FadeImage", Layer::UI);
    Image& image = fade.AddComponent<Image>();
    image.sprite = rt.resources().LoadSprite("UI/white");  // without it a plain rectangle does the same
    image.color = Color::Black();
    fade.SetActive(false);
    app.FadeImage = &image;
}

void BuildTouchGuard(Runtime& rt, GameObject& canvas, AppManager& app) {
    GameObject& guard = FullScreen(canvas, "TouchGuardObj", Layer::UI);
    Image& image = AddPicture(rt, guard, "UI/touch_guard");
    image.color.a = 0;  // invisible; it only takes the touches
    image.raycastTarget = true;
    guard.SetActive(false);
    app.TouchGuardObj = &guard;
}

// Over everything, so the effect shows even above the touch blocker.
void BuildTapEffect(GameObject& canvas) {
    TapEffect& effect = FullScreen(canvas, "TapEffect", Layer::UI).AddComponent<TapEffect>();
    effect.effect = MakeTapEffectTemplate();
}

template<class Channel> void BuildChannel(GameObject& canvas, const char* name) {
    GameObject& o = canvas.AddChild(name);
    o.AddComponent<AudioSource>();
    o.AddComponent<Channel>();
}

void BuildChannels(GameObject& canvas) {
    BuildChannel<BgmManager>(canvas, "BgmManager");
    BuildChannel<SeManager>(canvas, "SeManager");
    BuildChannel<VoiceManager>(canvas, "VoiceManager");
    BuildChannel<AlarmVoiceManager>(canvas, "AlarmVoiceManager");
}

// The render camera of every stored picture. Built before the controller,
// whose creation step already reads the kept camera picture.
void BuildScreenshotManager(Runtime& rt, GameObject& canvas) {
    GameObject& o = canvas.AddChild("ScreenshotManager");
    RenderCamera& camera = o.AddComponent<RenderCamera>();
    Vec2 screen = rt.canvasSize();  // the window's shape, as the screen shows it
    camera.pixelWidth = int(std::lround(screen.x));
    camera.pixelHeight = int(std::lround(screen.y));
    o.AddComponent<ScreenshotManager>().screenShotCamera = &camera;
}

}  // namespace

void RegisterTemplates(Runtime& runtime) {
    RegisterCharacterTemplates(runtime);
    RegisterDialogTemplate(runtime);
}

void BuildMainScene(Runtime& runtime) {
    GameObject& canvas = runtime.root();
    canvas.SetName("Canvas");
    // Starts before the controller: it counts the displayed alarm
    // notifications before the controller's rescheduling clears them.
    canvas.AddChild("LocalNotificationManager").AddComponent<LocalNotificationManager>();
    BuildScreenshotManager(runtime, canvas);
    // First, so that every screen object below can be wired to it as it is built.
    GameObject& controller = canvas.AddChild("AppManager");
    AppManager& app = controller.AddComponent<AppManager>();
    app._topCanvas = canvas.GetComponent<CanvasScaler>();

    app._bgMan = &BuildGameBG(runtime, canvas, app);
    BuildPhotoBG(runtime, canvas, app);
    BuildClockObj(canvas, app);
    BuildUIFadeGroup(runtime, canvas, app);
    // Over the clock's controls: camera mode is a screen of its own.
    BuildCameraObj(runtime, canvas, app);
    BuildOmikujiObj(runtime, canvas, app);  // over the clock screen's buttons, which it hides
    BuildSettingMenu(runtime, canvas);
    BuildPictureChooser(runtime, canvas);  // over the settings, which open it
    BuildAlarmRing(runtime, canvas);       // over the settings too: it may ring while they are open
    BuildTitleObj(runtime, canvas, app);
    BuildFadeImage(runtime, canvas, app);
    BuildTouchGuard(runtime, canvas, app);
    BuildTapEffect(canvas);
    BuildChannels(canvas);
    canvas.AddChild("DialogManager").AddComponent<DialogManager>();
    canvas.AddChild("PictureImport").AddComponent<PictureImport>();  // takes the files dropped on the window
    canvas.AddChild("AccelerationManager").AddComponent<AccelerationManager>();
}

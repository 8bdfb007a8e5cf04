#include "scene/main_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/app_manager.h"
#include "app/home_upload_button.h"
#include "app/language_setting.h"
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
#include "platform/engine/translation.h"
#include "scene/dialog_template.h"
#include "scene/omikuji_screen.h"
#include "scene/scene_parts.h"
#include "scene/setting_menu_screen.h"
#include "settings/bg_manager.h"
#include "settings/next_alarm_button.h"
#include "settings/save_button.h"
#include "settings/side_menu_buttons.h"
#include "settings/side_menu_tab.h"
#include "sound/alarm_voice_manager.h"
#include "sound/bgm_manager.h"
#include "sound/se_manager.h"
#include "sound/voice_manager.h"
#include "ui/click_gate.h"
#include "ui/dialog.h"
#include "ui/toast.h"

namespace {

// A character's display object, placed by its CharManager.
CharManager& AddCharacter(GameObject& parent, const std::string& name) {
    GameObject& o = parent.AddChild(name);
    o.layer = Layer::Screen;
    o.rect.sizeDelta = {1080, 1920};
    return o.AddComponent<CharManager>();
}

// --- screen objects -----------------------------------------------------------------------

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
    GameObject& btn = Pinned(parent, name, anchor, pos, size);
    btn.layer = Layer::UI;  // never in a picture
    AddPicture(rt, btn, picture);
    btn.AddComponent<Button>();
    return btn;
}

GameObject& CameraPicture(Runtime& rt, GameObject& parent, const char* name, const char* picture, Vec2 anchor, Vec2 pos,
                          Vec2 size) {
    GameObject& o = Pinned(parent, name, anchor, pos, size);
    o.layer = Layer::UI;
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
    // Three lines for the mouse's gestures.
    GameObject& caution = Pinned(controls, "Caution", {0.5f, 1}, {0, -220}, {1000, 180});
    caution.layer = Layer::UI;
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
    // 午前 / 午後 before the hour, low, on the seconds' line; "AM" / "PM" after the seconds.
    dm.ampmBeforeHour = {-420, -60};
    dm.ampmAfterTime = {455, -60};
    dm.ampm = &text(face, "ampm", dm.ampmBeforeHour, {120, 80}, 50, TextAnchor::MiddleCenter, "");
    // The next alarm after its mark; a tap opens the alarm settings.
    GameObject& next = face.AddChild("NextAlarm");
    next.rect.anchoredPosition = {310, -170};
    next.rect.sizeDelta = {320, 90};
    Image& nextHit = next.AddComponent<Image>();
    nextHit.color.a = 0;
    nextHit.raycastTarget = true;
    next.AddComponent<NextAlarmButton>();
    dm.nextAlarm = &next;
    dm.nextAlarmText = &text(next, "Label", {0, 0}, {320, 90}, 48, TextAnchor::MiddleLeft, "");
    next.SetActive(false);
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
    GameObject& btn = Pinned(group, "SwitchBtn", {0, 0}, {40, 40}, {180, 180});
    AddPicture(rt, btn, SwitchButton::TO_PHOTO_PATH);
    SwitchButton& button = btn.AddComponent<SwitchButton>();
    button.LoadPictures(rt.resources());
    app._switchBtn = &button;
}

void BuildShareBtn(Runtime& rt, GameObject& group, AppManager& app) {
    GameObject& btn = Pinned(group, "ShareBtn", {1, 0}, {-40, 40}, {180, 180});
    AddPicture(rt, btn, "UI/btn_share");
    app._shareBtnObj = &btn.AddComponent<HomeUploadButton>();
}

// Photo mode's hint while no picture is kept: a card under her feet, between
// the switch and the share button's row and clear of both; a press asks for a picture.
void BuildPhotoHint(Runtime& rt, GameObject& group) {
    GameObject& holder = FullScreen(group, "PhotoHint", Layer::UI);
    PhotoHint& hint = holder.AddComponent<PhotoHint>();
    // Three short lines, clear of the card's rim.
    GameObject& card = Pinned(holder, "Button", {0.5f, 0}, {0, 250}, {980, 200});
    Image& frame = AddPicture(rt, card, "UI/Setting/tile");
    frame.sliced = true;
    frame.border = {40, 40, 40, 40};
    card.AddComponent<PictureChooserButtons>().type = PictureChooserButtons::Type::写真を選ぶ;
    hint.Label = &AddLabel(card, "Label", PhotoHint::TEXT_TOUCH, {0, 0}, {900, 180}, 36, kRowInk);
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
    panel.PrevBtn = &AddPanelButton<PictureChooserButtons>(rt, frame, "Prev", "UI/Setting/btn_back", Type::前へ,
                                                           TrNoop("前へ"), {-310, -560}, {300, 120}, 22)
                         .gameObject();
    panel.NextBtn = &AddPanelButton<PictureChooserButtons>(rt, frame, "Next", "UI/Setting/btn_next", Type::次へ,
                                                           TrNoop("次へ"), {310, -560}, {300, 120}, -22)
                         .gameObject();
    panel.PageText = &AddLabel(frame, "Page", "1 / 1", {0, -560}, {300, 100}, 48, kRowInk);
    panel.OlderNote = &AddLabel(frame, "Older", "", {0, -468}, {900, 56}, 32, kRowInk);
    panel.OlderNote->gameObject().SetActive(false);
    AddPanelButton<PictureChooserButtons>(rt, frame, "CloseBtn", "UI/Setting/btn_close", Type::閉じる, TrNoop("閉じる"),
                                          {0, -740}, {400, 128});
    root.SetActive(false);
}

// The ringing alarm's card, over the clock face at the top of the screen
// (and over the settings, where it may ring too): her alarm's name and time,
// 止める large in her pink, スヌーズ beside it. She stays in view below it.
// A short notice at the top of the screen, over the settings' title band
// (boxes open lower down); it takes no touches.
void BuildToast(Runtime& rt, GameObject& canvas) {
    GameObject& root = FullScreen(canvas, "Toast", Layer::UI);
    Toast& toast = root.AddComponent<Toast>();
    toast.Group = &root.AddComponent<CanvasGroup>();
    toast.Group->blocksRaycasts = false;
    GameObject& card = root.AddChild("Card");
    card.rect.anchorMin = card.rect.anchorMax = card.rect.pivot = {0.5f, 1};
    card.rect.anchoredPosition = {0, -40};
    card.rect.sizeDelta = {820, 120};
    Image& frame = AddPicture(rt, card, "UI/Setting/tile");
    frame.sliced = true;
    frame.border = {40, 40, 40, 40};
    frame.raycastTarget = false;
    toast.Label = &AddLabel(card, "Label", "", {0, 4}, {780, 110}, 46, kRowInk);
    root.SetActive(false);
}

void BuildAlarmRing(Runtime& rt, GameObject& canvas) {
    GameObject& root = FullScreen(canvas, "AlarmRing", Layer::UI);
    AlarmRing& ring = root.AddComponent<AlarmRing>();
    GameObject& card = Pinned(root, "Card", {0.5f, 1}, {0, -70}, {1000, 640});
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
    button("Stop", "UI/Dialog/btn_yes", Type::止める, TrNoop("止める"), {-235, -170}, 68);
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
        // The whole title is decoded only for this column: let it go after, or its
        // 8 MB of pixels stay for the rest of the run.
        const bool held = title->loaded();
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
        if (!held) title->ReleasePixels();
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
    // Its touch-guarded lists hold the app's touch guard.
    o.AddComponent<Channel>().touchEnable = [](bool bEnable) { AppManager::TouchEnable(bEnable); };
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
    // No button takes a click while a fade covers the screen; as it uncovers the new one, they do.
    canvas.AddComponent<ClickGate>().held = [] { return AppManager::Instance && !AppManager::Instance->TakesClicks(); };
    LanguageSetting::Load(runtime);  // every text below is built in it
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
    BuildToast(runtime, canvas);
    BuildTitleObj(runtime, canvas, app);
    BuildFadeImage(runtime, canvas, app);
    BuildTouchGuard(runtime, canvas, app);
    BuildTapEffect(canvas);
    BuildChannels(canvas);
    canvas.AddChild("DialogManager").AddComponent<DialogManager>();
    canvas.AddChild("PictureImport").AddComponent<PictureImport>();  // takes the files dropped on the window
    canvas.AddChild("AccelerationManager").AddComponent<AccelerationManager>();
}

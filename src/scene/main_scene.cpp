#include "scene/main_scene.h"

#include <string>

#include "app/app_manager.h"
#include "app/home_upload_button.h"
#include "app/switch_button.h"
#include "camera/screenshot_manager.h"
#include "character/char_manager.h"
#include "character/character_template.h"
#include "clock/date_manager.h"
#include "clock/local_notification_manager.h"
#include "platform/runtime.h"
#include "scene/dialog_template.h"
#include "settings/bg_manager.h"
#include "settings/setting_menu_manager.h"
#include "sound/alarm_voice_manager.h"
#include "sound/bgm_manager.h"
#include "sound/se_manager.h"
#include "sound/voice_manager.h"
#include "ui/dialog.h"

namespace {

constexpr int kBackgroundCount = 4;  // BG/bg_00 .. BG/bg_03

GameObject& FullScreen(GameObject& parent, const std::string& name, Layer layer) {
    GameObject& o = parent.AddChild(name);
    o.layer = layer;
    o.rect.Stretch();
    return o;
}

// A picture from the asset build; a missing one leaves the slot empty.
Image& AddPicture(Runtime& rt, GameObject& o, const std::string& path) {
    Image& image = o.AddComponent<Image>();
    image.sprite = rt.resources().LoadSprite(path);
    if (!image.sprite) image.color.a = 0;
    return image;
}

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
    BGManager& bgMan = bg.AddComponent<BGManager>();
    for (int i = 0; i < kBackgroundCount; ++i) {
        std::string name = "bg_0" + std::to_string(i);
        GameObject& picture = FullScreen(bg, name, Layer::Screen);
        AddPicture(rt, picture, "BG/" + name).raycastTarget = false;
        bgMan.BG.push_back(&picture);
    }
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
    app._photoChar->IsDraggable = false;
    app._photoChar->IsFollow = false;
    photo.SetActive(false);
    app.PhotoBG = &photo;
}

void BuildCameraObj(GameObject& canvas, AppManager& app) {
    GameObject& camera = FullScreen(canvas, "CameraObj", Layer::Camera);
    app._cameraChar = &AddCharacter(camera, "CameraChar");
    app._cameraChar->IsDraggable = true;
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
        GameObject& o = parent.AddChild(name);
        o.rect.anchoredPosition = pos;
        o.rect.sizeDelta = size;
        Text& t = o.AddComponent<Text>();
        t.text = content;
        t.fontSize = fontSize;
        t.alignment = align;
        t.bold = true;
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
    GameObject& clock = FullScreen(canvas, "ClockObj", Layer::UI);
    BuildClockFace(canvas.runtime(), clock);
    app.ClockObj = &clock;
}

void BuildOmikujiObj(GameObject& canvas, AppManager& app) {
    GameObject& omikuji = FullScreen(canvas, "OmikujiObj", Layer::UI);
    omikuji.SetActive(false);
    app.OmikujiObj = &omikuji;
}

void BuildSideMenu(Runtime& rt, GameObject& group, AppManager& app) {
    GameObject& menu = FullScreen(group, "SideMenu", Layer::UI);
    menu.AddComponent<CanvasGroup>();
    GameObject& tab = menu.AddChild("Tab");
    tab.rect.anchorMin = tab.rect.anchorMax = {1, 0.5f};
    tab.rect.pivot = {1, 0.5f};
    tab.rect.sizeDelta = {120, 240};
    AddPicture(rt, tab, "UI/SideMenu/tab");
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

// The controls that the auto-hide fades together.
void BuildUIFadeGroup(Runtime& rt, GameObject& canvas, AppManager& app) {
    GameObject& group = FullScreen(canvas, "UIFadeGroup", Layer::UI);
    app.UIFadeCanvass.push_back(&group.AddComponent<CanvasGroup>());
    BuildSideMenu(rt, group, app);
    BuildSwitchBtn(rt, group, app);
    BuildShareBtn(rt, group, app);
}

void BuildSettingMenu(GameObject& canvas) {
    FullScreen(canvas, "SettingMenu", Layer::UI).AddComponent<SettingMenuManager>();
}

void BuildTitleObj(Runtime& rt, GameObject& canvas, AppManager& app) {
    GameObject& title = FullScreen(canvas, "TitleObj", Layer::UI);
    AddPicture(rt, title, "UI/title");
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

template <class Channel>
void BuildChannel(GameObject& canvas, const char* name) {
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
    Vec2 screen = rt.referenceResolution();
    camera.pixelWidth = int(screen.x);
    camera.pixelHeight = int(screen.y);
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
    BuildCameraObj(canvas, app);
    BuildClockObj(canvas, app);
    BuildOmikujiObj(canvas, app);
    BuildUIFadeGroup(runtime, canvas, app);
    BuildSettingMenu(canvas);
    BuildTitleObj(runtime, canvas, app);
    BuildFadeImage(runtime, canvas, app);
    BuildTouchGuard(runtime, canvas, app);
    BuildChannels(canvas);
    canvas.AddChild("DialogManager").AddComponent<DialogManager>();
}

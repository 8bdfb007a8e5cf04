/*
 * Runs the app from the title to its screens and holds the state they share. Awake resets the
 * static settings record, Start loads it and starts the title routine, and _uncoverBootScreen ends
 * the title on the stored boot mode. Later changes with a fade go through ChangeModeAndFade, which
 * calls SetMode while the screen is black. isTitleFadeing keeps two fades from overlapping, and
 * uncovering_ marks the last part, when a new request is put in pendingChange_ for _endFade to
 * start. Update retries owed saves, lets input skip the title and counts down to hiding the
 * controls.
 */
#include "app/app_manager.h"

#include <array>

#include "camera/screenshot_manager.h"
#include "character/char_manager.h"
#include "clock/date_manager.h"
#include "clock/local_notification_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "settings/bg_manager.h"
#include "settings/setting_menu_manager.h"
#include "sound/voice_pack_choice.h"

namespace {

// Small figures shown in photo mode when no camera picture is kept.
constexpr const char* kPhotoFigureAtlas = "SDAtlas/SD";
// Keep the size equal to the number of names: with fewer, the remaining entries would be null and
// SetPhotoChar could draw one.
constexpr std::array<const char*, 10> kPhotoFigures = {
    "mini_slm", "mini_slm_01", "mini_wdq", "mini_yrn",    "mini_yrn_01",
    "mini_tlk", "mini_tlk_01", "mini_vne", "mini_vne_01", "mini_zub",
};

}  // namespace

const char* ModeName(AppMode::Mode mode) {
    switch (mode) {
    case AppMode::Title: return "Title";
    case AppMode::Game: return "Game";
    case AppMode::Photo: return "Photo";
    case AppMode::Camera: return "Camera";
    case AppMode::Omikuji: return "Omikuji";
    }
    // Reached only by a value outside the enum; SetMode treats such a value as Game too.
    return "Game";
}

// --- engine steps ---------------------------------------------------------------------

const RunState AppManager::runStart_{[] {
    SaveData = ::SaveData{};
    ActiveChar = nullptr;
}};

void AppManager::Awake() {
    Instance = this;
    SaveData = ::SaveData{};  // each run starts from the defaults until the file is read
    ActiveChar = nullptr;
    canvasResolution = _topCanvas ? _topCanvas->referenceResolution : runtime().referenceResolution();
    SetPhotoBG();
}

void AppManager::Start() {
    runtime().trace().Event("mode", {{"mode", ModeName(curMode)}});
    ActiveChar = _gameChar;
    TouchEnable(true);
    // Comes before everything that reads the record: the alarm voice just below, and the boot mode
    // when the title ends.
    SettingsLoad();
    _sayIfReadOnly();
    VoicePackChoice::Restore(runtime());
    if (DateManager* clock = DateManager::Instance) {
        if (SaveData.AlarmAlert) clock->ApplyAlarmVoice();
        clock->EnsureNotification();
    }
    SetShown(TitleObj, true);
    if (FadeImage) {
        // The title starts under full black, which _fadeTitle then lifts.
        _setFadeAlpha(1);
        FadeImage->gameObject().SetActive(true);
    }
    titleRoutine_ = StartRoutine(_fadeTitle());
}

// Only the current controller clears the statics. If another one's Awake has run meanwhile,
// Instance is already that one and must stay.
void AppManager::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    ActiveChar = nullptr;
}

void AppManager::Update() {
    _retrySaves();
    const Input& input = runtime().input();
    // titleRoutine_ is zero once the title's screen is uncovered, so later input falls through to
    // the auto-hide.
    if (titleRoutine_ && curMode == Mode::Title && (input.primaryDown() || !input.keysDown().empty())) SkipTitle();
    if (!SaveData.UIFadeEnable) return;
    bool pointerDown = runtime().input().primaryDown();
    if (isUiVisible) {
        if (pointerDown) {
            uiFadeTimer = 0;
        } else if (!isTitleFadeing && !SettingMenuManager::IsOpen() &&
                   (curMode == Mode::Game || curMode == Mode::Photo)) {
            // Time counts only in Game and Photo with no fade and no open settings menu. Otherwise
            // the count pauses where it is; a press sets it back to zero.
            uiFadeTimer += runtime().time().deltaTime;
            if (HasPassed(uiFadeTimer, UIFadeDispTime)) {
                uiFadeTimer = 0;
                HideUI();
            } else {
                // Asks to be woken when the rest has passed: 2.5 s counted of 6 leaves 3.5.
                runtime().WakeAfter(UIFadeDispTime - uiFadeTimer);
            }
        }
    } else if (pointerDown) {
        // The touch also goes on to whatever it landed on.
        uiFadeTimer = 0;
        ShowUI();
    }
}

// --- title and fades ------------------------------------------------------------------------

void AppManager::_setFadeAlpha(float alpha) {
    if (FadeImage) FadeImage->color.a = alpha;
}

// Gives null without a fade image, so whoever keeps the result checks it before use, as SkipTitle
// does.
TweenPtr AppManager::_fadeTo(float alpha, float duration) {
    if (!FadeImage) return nullptr;
    return runtime().tweens().Fade(*FadeImage, alpha, duration);
}

// The factor r scales all but the first wait. Normally the title takes about 0.1 + 1.5 + 1 + 1 + 1
// = 4.6 s; when a notification launched the app r is 0.5 and it takes about 2.35 s.
Routine AppManager::_fadeTitle() {
    float r = 1;
    co_await WaitSeconds{0.1f};
    if (LocalNotificationManager::Instance &&
        LocalNotificationManager::Instance->responseStatus == LocalNotificationManager::ResponseStatus::Launch)
        r = 0.5f;
    isTitleFadeing = true;
    titleFade_ = _fadeTo(0, 1.5f * r);
    co_await WaitTween{titleFade_};
    co_await WaitSeconds{r};
    titleFade_ = _fadeTo(1, r);
    co_await WaitTween{titleFade_};
    co_await _uncoverBootScreen(r);
}

void AppManager::SkipTitle() {
    if (!titleRoutine_ || curMode != Mode::Title) return;
    // The running title is stopped and its tween killed before the short ending starts, so that
    // two fades never drive the same image. Clearing the id makes a second call do nothing.
    StopRoutine(titleRoutine_);
    titleRoutine_ = 0;
    if (titleFade_) titleFade_->Kill();
    StartRoutine(_endTitleNow());
}

// What the title's end does, without its waits: the screen at once, the
// fade's black (if any) gone in a moment.
Routine AppManager::_endTitleNow() {
    constexpr float kSkipFade = 0.2f;
    isTitleFadeing = true;
    co_await _uncoverBootScreen(kSkipFade);
}

// The title's last step: the screen it leads to, its black fading out.
Routine AppManager::_uncoverBootScreen(float fadeTime) {
    // In the full title the black covers this switch; after a skip it may be seen.
    SetMode(SaveData.GetBootMode());
    SetShown(TitleObj, false);
    titleRoutine_ = 0;  // from here the clock is on screen: nothing left to skip
    _beginUncover();
    titleFade_ = _fadeTo(0, fadeTime);
    co_await WaitTween{titleFade_};
    titleFade_ = nullptr;
    _endFade();
}

void AppManager::_beginUncover() {
    uncovering_ = true;
    // The image still covers the screen while it fades out, so it must stop catching clicks for
    // the new screen to get them.
    if (FadeImage) FadeImage->raycastTarget = false;
}

void AppManager::_endFade() {
    if (FadeImage) {
        FadeImage->gameObject().SetActive(false);
        // Restored for the next fade, whose darkening part should block clicks again.
        FadeImage->raycastTarget = true;
    }
    uncovering_ = false;
    // Cleared before the pending change is started: ChangeModeAndFade would otherwise refuse it.
    isTitleFadeing = false;
    if (!pendingChange_) return;
    PendingChange next = std::move(*pendingChange_);
    // Moving the value out leaves the optional engaged, so it is reset by hand; else the same
    // change would run again after the next fade.
    pendingChange_.reset();
    ChangeModeAndFade(next.mode, next.fadeTime, next.waitTime, std::move(next.action));
}

// With no fade running the change starts at once. While the screen darkens or is black, the
// request is dropped together with its action.
void AppManager::ChangeModeAndFade(Mode mode, float fadeTime, float waitTime, std::function<void()> action) {
    if (isTitleFadeing) {
        // A button pressed on the screen that is appearing is heard once it is there.
        if (uncovering_) pendingChange_ = PendingChange{mode, fadeTime, waitTime, std::move(action)};
        return;
    }
    StartRoutine(_changeModeAndFadeCol(mode, fadeTime, waitTime, std::move(action)));
}

Routine AppManager::_changeModeAndFadeCol(Mode mode, float fadeTime, float waitTime, std::function<void()> action) {
    isTitleFadeing = true;
    // Made transparent before it is activated, so that black left from an earlier fade does not
    // flash up.
    _setFadeAlpha(0);
    if (FadeImage) FadeImage->gameObject().SetActive(true);
    co_await WaitTween{_fadeTo(1, fadeTime)};
    SetMode(mode);
    // Runs under full black with the new mode already set, so what it changes on screen is not
    // seen happening.
    if (action) action();
    co_await WaitSeconds{waitTime};
    _beginUncover();
    co_await WaitTween{_fadeTo(0, fadeTime)};
    _endFade();
}

// --- modes ------------------------------------------------------------------------------------

void AppManager::SetMode(Mode mode) {
    // Filled by position below: a new field needs its value in each case, in the same place.
    struct Shown {
        bool clock, gameBg, photoBg, sideMenu, camera, omikuji;
    };
    Shown shown{};
    switch (mode) {
    case Mode::Photo:
        shown = {true, false, true, false, false, false};
        ActiveChar = _photoChar;
        SaveData.bootMode = Mode::Photo;
        curMode = Mode::Photo;
        break;
    case Mode::Camera:
        shown = {false, false, false, false, true, false};
        ActiveChar = _cameraChar;
        curMode = Mode::Camera;
        break;
    case Mode::Omikuji:
        shown = {false, false, false, false, false, true};
        ActiveChar = _gameChar;
        curMode = Mode::Omikuji;
        break;
    default:  // Game, Title and any stray value
        shown = {true, true, false, true, false, false};
        ActiveChar = _gameChar;
        SaveData.bootMode = Mode::Game;
        curMode = Mode::Game;
        break;
    }
    SetShown(ClockObj, shown.clock);
    SetShown(GameBG, shown.gameBg);
    SetShown(PhotoBG, shown.photoBg);
    SetShown(SideMenu, shown.sideMenu);
    SetShown(CameraObj, shown.camera);
    SetShown(OmikujiObj, shown.omikuji);

    if (curMode == Mode::Photo) {
        // ClearPhotoBG sets the scale to 0, which marks that no picture is kept. Then the
        // character is hidden and a random small figure takes the picture's place, a new draw on
        // each entry.
        bool kept = SaveData.PhotoScale > 0;
        if (_photoChar) _photoChar->gameObject().SetActive(kept);
        if (!kept) SetPhotoChar();
    }
    runtime().trace().Event("mode", {{"mode", ModeName(curMode)}});
}

void AppManager::SwitchMode() {
    // From any mode other than Game this leads back to Game.
    SetMode(curMode == Mode::Game ? Mode::Photo : Mode::Game);
    SettingsSave();
}

// --- auto-hide and touch guard --------------------------------------------------------------

void AppManager::_setUiGroupsInteractive(bool interactive) {
    for (CanvasGroup* group : UIFadeCanvass) {
        if (!group) continue;
        group->interactable = interactive;
        group->blocksRaycasts = interactive;
    }
}

void AppManager::HideUI() {
    uiFadeTimer = 0;
    isUiVisible = false;
    CanvasGroup* first = UIFadeCanvass.empty() ? nullptr : UIFadeCanvass.front();
    if (!first) return;
    // The first group stands for all of them. When it is already fully hidden, no tween or trace
    // event is made.
    if (first->alpha == 0 && !first->interactable && !first->blocksRaycasts) return;
    runtime().trace().Event("ui", {{"state", "hide"}});
    // Clicks are cut off as the fade starts, so a vanishing button cannot be pressed; ShowUI gives
    // them back only when its fade is complete. Starting from the present alpha lets a half-done
    // fade turn round without a jump.
    _fadeUiGroups(first->alpha, 0)->OnStart([this] { _setUiGroupsInteractive(false); });
}

void AppManager::ShowUI() {
    uiFadeTimer = 0;
    isUiVisible = true;
    CanvasGroup* first = UIFadeCanvass.empty() ? nullptr : UIFadeCanvass.front();
    if (!first) return;
    if (first->alpha == 1 && first->interactable && first->blocksRaycasts) return;
    runtime().trace().Event("ui", {{"state", "show"}});
    _fadeUiGroups(first->alpha, 1)->OnComplete([this] { _setUiGroupsInteractive(true); });
}

TweenPtr AppManager::_fadeUiGroups(float from, float to) {
    TweenPtr tween = runtime().tweens().To(from, to, UIFadeAnimeTime, [this](float a) {
        for (CanvasGroup* group : UIFadeCanvass)
            if (group) group->alpha = a;
    });
    // The step function captures this, so the tween is tied to the controller's object.
    tween->SetLink(gameObject());
    return tween;
}

void AppManager::TouchEnable(bool bEnable) {
    if (!Instance) return;
    // The guard is the opposite of the argument: enabling touch hides it.
    SetShown(Instance->TouchGuardObj, !bEnable);
    Instance->runtime().trace().Event("guard", {{"on", !bEnable}});
}

// --- photo background ---------------------------------------------------------------------

void AppManager::_showPhotoPicture(SpritePtr sprite, Vec2 size) {
    GameObject* picture = PhotoBG ? PhotoBG->child(0) : nullptr;
    if (!picture) return;
    if (Image* image = picture->GetComponent<Image>()) {
        image->sprite = sprite;
        // Without a picture the slot stays empty rather than a white rectangle.
        image->color = sprite ? Color::White() : Color{1, 1, 1, 0};
    }
    picture->rect.sizeDelta = size;
}

void AppManager::OnCanvasResized() {
    GameObject* picture = PhotoBG ? PhotoBG->child(0) : nullptr;
    Image* image = picture ? picture->GetComponent<Image>() : nullptr;
    // The name tells a camera picture, named so by SetPhotoBG, from a small figure, which keeps
    // its own size.
    if (image && image->sprite && image->sprite->name() == BG_FILE_NAME)
        picture->rect.sizeDelta = FitWithin(runtime().canvasSize(), image->sprite->size());
}

void AppManager::SetPhotoBG() {
    PicturePtr picture = ScreenshotManager::Instance ? ScreenshotManager::Instance->LoadCameraImage() : nullptr;
    // Without a stored picture, whatever the slot shows stays.
    if (!picture) return;
    float w = float(picture->width), h = float(picture->height);
    _showPhotoPicture(std::make_shared<Sprite>(BG_FILE_NAME, picture), FitWithin(runtime().canvasSize(), {w, h}));
}

// Leaves the picture on screen and the settings file as they are. The zero scale takes effect at
// the next SetMode to Photo, which then draws a figure.
void AppManager::ClearPhotoBG() {
    if (ScreenshotManager::Instance) ScreenshotManager::Instance->DeleteCameraImage();
    SaveData.PhotoPos = {0, 0};
    SaveData.PhotoScale = 0;
}

void AppManager::SetPhotoChar() {
    int i = runtime().random().Range(0, int(kPhotoFigures.size()));
    SpritePtr sprite = runtime().resources().LoadFromSheet(kPhotoFigureAtlas, kPhotoFigures[size_t(i)]);
    // A figure that fails to load gives size 0 and a transparent slot.
    _showPhotoPicture(sprite, sprite ? sprite->size() : Vec2{0, 0});
}

// --- share post ---------------------------------------------------------------------------

void AppManager::PostSNS(const std::string& message) {
    Runtime& rt = runtime();
    // Nothing is shared unless the screenshot was saved.
    if (!ScreenshotManager::Instance || !ScreenshotManager::Instance->SaveScreenShot()) return;
    // The hashtags always go along; a message is put before them with a space, an empty one adds
    // no leading space.
    std::string text = message.empty() ? Tr(SNS_HASHTAG) : message + " " + Tr(SNS_HASHTAG);
    std::string folder = GetSaveFolderPath();
    std::string error;
    // A folder that cannot be made is only logged; the share still goes ahead.
    if (!rt.storage().Exists(folder) && !rt.storage().CreateDirectories(folder, &error))
        rt.log().Line("PostSNS: " + folder + ": " + error);
    ShareSheet* share = rt.share();
    if (!share) return;
    // The log outlives the scene: the answer may come after the controller is gone.
    Log* log = &rt.log();
    // A copy the user keeps goes where every other picture goes.
    std::string keepName = ScreenshotManager::GalleryFileName(rt.clock().Now());
    share->Open(
        ShareRequest{{folder + POST_FILE_NAME}, Tr(APP_TITLE_NAME), text, share->profileLink, ALBUM_NAME, keepName},
        [log](ShareStatus status, const std::string& target) {
            log->Line(std::string("Share result: ") + ShareStatusName(status) + ", selected app: " + target);
        });
}

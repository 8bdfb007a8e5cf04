#include "camera/camera_manager.h"

#include <cmath>
#include <string>

#include "app/app_manager.h"
#include "camera/screenshot_manager.h"
#include "character/char_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/text_wrap.h"
#include "sound/se_manager.h"
#include "ui/dialog.h"

namespace {
constexpr int kFirstFrameWidth = 16;  // a stream reports this until its first real picture
constexpr float kRestartWait = 1.0f;
constexpr double kCameraFrameSeconds = 1.0 / 30;
constexpr const char* kShutterSound = "SE/se_shutter2";

}  // namespace

void CameraManager::Awake() { Instance = this; }

void CameraManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// --- start and stop ---------------------------------------------------------------------------

void CameraManager::StartCamera() {
    if (CharManager* cameraChar = AppManager::CameraChar())
        if (CharManager* gameChar = AppManager::GameChar()) cameraChar->CopySettings(*gameChar, true);
    StartRoutine(_startCameraCol());
}

Routine CameraManager::_startCameraCol() {
    // Never opened, refused, or only a still was shown: ask and open.
    if (state == State::Start || !stream_) {
        CameraService* service = runtime().camera();
        if (!service) {
            _cancel(NO_CAMERA, "no camera service", false);
            co_return;
        }
        service->RequestPermission();
        co_await WaitUntil{[service] { return service->PermissionState() != CameraService::Permission::Pending; }};
        std::vector<CameraDevice> devices = service->Devices();
        if (devices.empty()) {
            _cancel(NO_CAMERA, "no camera on this machine", false);
            co_return;
        }
        if (service->PermissionState() != CameraService::Permission::Granted) {
            _cancel(CAMERA_UNUSABLE, service->RefusalReason(), true);
            co_return;
        }
        Vec2 screen = runtime().referenceResolution();
        std::string error;
        std::unique_ptr<CameraStream> opened = service->Open(devices[0].name, int(screen.x), int(screen.y), &error);
        // A busy or broken device counts as a refusal: back to the clock.
        if (!opened || !opened->Play(&error)) {
            _cancel(CAMERA_UNUSABLE, devices[0].name + ": " + error, true);
            co_return;
        }
        stream_ = std::move(opened);
        frontFacing_ = devices[0].isFrontFacing;
        _showStream();
        co_await WaitUntil{[this] { return stream_->width() > kFirstFrameWidth; }};
        _applyRotateAndSize();
    } else if (stream_) {
        _endStill();
        std::string error;
        if (!stream_->Play(&error)) runtime().log().Line("Camera: " + error);
        _showStream();
    }
    ShowButton(true);
    ShowShotButton(true);
    ShowHelp(true);
    state = State::Play;
    runtime().log().Line("Camera Start");
}

void CameraManager::_cancel(const char* title, const std::string& reason, bool reasonShown) {
    if (AppManager::Instance) AppManager::Instance->SetMode(AppMode::Game);
    runtime().log().Line("Camera Cancel");
    if (!reason.empty()) runtime().log().Line("Camera: " + reason);
    std::string message = title;
    if (reasonShown && !reason.empty()) {
        // Appended in two steps: GCC 12 takes "\n" + text for an overlapping copy at -O3.
        message += '\n';
        message += reason;
    }
    ShowNotice(message);
}

void CameraManager::ShowNotice(const std::string& message) {
    // Over everything, so it stands over the clock the fade uncovers.
    if (!DialogManager::Instance) return;
    DialogManager::Instance->Create(runtime().root(), {0, 0},
                                    WrapText(runtime().fonts(), message, NOTICE_FONT_SIZE, false, NOTICE_TEXT_WIDTH),
                                    "OK", {}, TextAnchor::MiddleCenter, NOTICE_FONT_SIZE);
}

void CameraManager::StopCamera() {
    _endStill();
    if (stream_) stream_->Stop();
    state = State::End;
    runtime().log().Line("Camera End");
}

// --- the picture view -----------------------------------------------------------------------------

void CameraManager::Update() {
    if (!stream_ || !stream_->isPlaying()) return;
    // Pictures come from the camera at its own pace; look for one at its rate.
    runtime().WakeAfter(kCameraFrameSeconds);
    if (!showingStream_) return;
    PicturePtr frame = stream_->LatestFrame();
    if (!frame || frame == shownFrame_ || !CameraImage) return;
    shownFrame_ = frame;
    previousSprite_ = std::move(CameraImage->sprite);
    CameraImage->sprite = std::make_shared<Sprite>("camera", frame);
    CameraImage->color = Color::White();
}

void CameraManager::_showStream() {
    showingStream_ = true;
    shownFrame_ = nullptr;  // the next picture of the stream goes up at once
}

void CameraManager::_showFrozen(PicturePtr picture) {
    showingStream_ = false;
    shownFrame_ = nullptr;
    if (!CameraImage || !picture) return;
    previousSprite_ = std::move(CameraImage->sprite);
    CameraImage->sprite = std::make_shared<Sprite>("camera_shot", std::move(picture));
}

void CameraManager::_applyRotateAndSize() {
    if (!stream_ || !CameraImage) return;
    RectTransform& rect = CameraImage->gameObject().rect;
    int angle = stream_->videoRotationAngle();
    rect.localEulerAngles.z = float(bRotate ? -(angle + 180) : -angle);
    if (frontFacing_) rect.localScale.x = -rect.localScale.x;
    if (stream_->videoVerticallyMirrored()) rect.localScale.y = -rect.localScale.y;
    _fitPicture();
}

void CameraManager::OnCanvasResized() { _fitPicture(); }

void CameraManager::_fitPicture() {
    if (!CameraImage) return;
    RectTransform& rect = CameraImage->gameObject().rect;
    const Vec2 canvas = runtime().canvasSize();
    if (still_) {
        if (CameraImage->sprite) rect.sizeDelta = FitWithin(canvas, CameraImage->sprite->size());
        return;
    }
    if (!stream_) return;
    float w = float(stream_->width()), h = float(stream_->height());
    if (w <= 0 || h <= 0) return;
    // The stream keeps its shape; a quarter turn stands it on its side first.
    bool sideways = (stream_->videoRotationAngle() / 90) % 2 != 0;
    rect.sizeDelta = FitWithin(sideways ? Vec2{canvas.y, canvas.x} : canvas, {w, h});
}

// --- a picture of the user's own ---------------------------------------------------------

void CameraManager::ShowStill(PicturePtr picture, AppMode::Mode returnMode) {
    if (!picture || !picture->Valid()) return;
    if (!still_ && CameraImage) {
        const RectTransform& rect = CameraImage->gameObject().rect;
        streamAngles_ = rect.localEulerAngles;
        streamScale_ = rect.localScale;
        streamSize_ = rect.sizeDelta;
    }
    if (state != State::Play && state != State::Stop) {
        // Entered for the still alone: she comes as she comes for the camera.
        if (CharManager* cameraChar = AppManager::CameraChar())
            if (CharManager* gameChar = AppManager::GameChar()) cameraChar->CopySettings(*gameChar, true);
    }
    // A start or restart still under way would bring the stream back over it.
    StopAllRoutines();
    if (stream_) stream_->Stop();
    still_ = true;
    stillReturn_ = returnMode == AppMode::Photo ? AppMode::Photo : AppMode::Game;
    _showFrozen(picture);
    if (CameraImage) {
        RectTransform& rect = CameraImage->gameObject().rect;
        rect.localEulerAngles = {0, 0, 0};
        rect.localScale = {1, 1, 1};
        Vec2 canvas = runtime().canvasSize();
        rect.sizeDelta = FitWithin(canvas, {float(picture->width), float(picture->height)});
        CameraImage->color = Color::White();
    }
    ShowButton(false);
    ShowHelp(false);
    ShowShotButton(false);
    // The only way on from a still is back; the taken-picture sign stands in its place.
    SetShown(BackArrowButton, true);
    SetShown(CheckMark, false);
    state = State::Stop;
    runtime().log().Line("Camera Still");
}

void CameraManager::_endStill() {
    if (!still_) return;
    still_ = false;
    if (CameraImage) {
        RectTransform& rect = CameraImage->gameObject().rect;
        rect.localEulerAngles = streamAngles_;
        rect.localScale = streamScale_;
        rect.sizeDelta = streamSize_;
        _fitPicture();  // the window may have changed its shape meanwhile
        // Dark until the stream's next picture.
        previousSprite_ = std::move(CameraImage->sprite);
        CameraImage->color.a = 0;
    }
}

// --- shots ----------------------------------------------------------------------------------------------

void CameraManager::Shot() {
    if (state != State::Play) return;
    if (stream_) {
        _showFrozen(stream_->LatestFrame());
        stream_->Stop();
    }
    PlayShotSE();
    if (ScreenshotManager::Instance) ScreenshotManager::Instance->SaveGallery();
    ShowButton(false);
    ShowHelp(false);
    state = State::Stop;
    runtime().log().Line("Camera Stop");
}

void CameraManager::PlayShotSE() {
    if (!SeManager::IsPlaying()) SeManager::PlayAudios(kShutterSound, 1.0f, false);
}

void CameraManager::RestartCamera() { StartRoutine(_restartCameraCol()); }

Routine CameraManager::_restartCameraCol() {
    if (stream_) {
        std::string error;
        if (!stream_->Play(&error)) runtime().log().Line("Camera: " + error);
        co_await WaitSeconds{kRestartWait};  // the taken picture stays up meanwhile
        _showStream();
    }
    ShowButton(true);
    state = State::Play;
    runtime().log().Line("Camera Restart");
}

void CameraManager::ChangeRotate() {
    if (state != State::Play) return;
    bRotate = !bRotate;
    _applyRotateAndSize();
}

// --- controls shown -----------------------------------------------------------------------------------

void CameraManager::ShowButton(bool bPlay) {
    SetShown(BackArrowButton, bPlay);
    SetShown(RotateButton, bPlay);
    SetShown(CheckMark, !bPlay);
    SetShown(ShareButton, !bPlay);
    SetShown(SaveButton, !bPlay);
    SetShown(LogoIcon, !bPlay);
}

void CameraManager::ShowShotButton(bool bShow) { SetShown(ShotButton, bShow); }

void CameraManager::ShowHelp(bool bShow) {
    Text* caution = Caution ? Caution->GetComponent<Text>() : nullptr;
    if (bShow && caution) caution->text = runtime().input().pointerIsMouse() ? CAUTION_MOUSE : CAUTION_TOUCH;
    SetShown(YubiButton, bShow);
    SetShown(Caution, bShow);
}

// --- the controls ---------------------------------------------------------------------------------------

bool CameraManager::OnKeyDown(Key key) {
    if (key != Key::Escape) return false;
    // Mid-fade the buttons ignore clicks; the key does too, but is still taken.
    if (AppManager::Instance && AppManager::Instance->isTitleFadeing) return true;
    if (still_ || IsPlay()) BackFromCameraButton::Back();
    else if (IsStop()) RestartCamera();
    return true;
}

void ShotButton::Exec() {
    CameraManager* camera = CameraManager::Instance;
    if (!camera || camera->IsStill()) return;
    if (camera->IsPlay()) {
        camera->Shot();
    } else if (camera->IsStop()) {
        camera->RestartCamera();
    }
}

void RotateButton::Exec() {
    if (CameraManager::Instance) CameraManager::Instance->ChangeRotate();
}

void BackFromCameraButton::Exec() { Back(); }

void BackFromCameraButton::Back() {
    CameraManager* camera = CameraManager::Instance;
    if (!camera || !AppManager::Instance) return;
    // From a still of the user's own, back to where it was opened from, with nothing kept.
    bool still = camera->IsStill();
    if (!camera->IsPlay() && !still) return;
    AppManager::Instance->ChangeModeAndFade(still ? camera->StillReturnMode() : AppMode::Game, 1.0f, 0, [] {
        if (CameraManager::Instance) CameraManager::Instance->StopCamera();
    });
}

void CameraTouch::Update() {
    CameraManager* camera = CameraManager::Instance;
    if (camera && camera->IsPlay() && runtime().input().touchCount() > 0) camera->ShowHelp(false);
}

void CameraTouch::OnDown() {
    CameraManager* camera = CameraManager::Instance;
    if (!camera || (!camera->IsPlay() && !camera->IsStill())) return;
    if (CharManager* chara = AppManager::ActiveChar) chara->OnCharTouch();
}

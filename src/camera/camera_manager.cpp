#include "camera/camera_manager.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/app_manager.h"
#include "camera/screenshot_manager.h"
#include "character/char_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/text_wrap.h"
#include "platform/engine/translated_text.h"
#include "platform/engine/translation.h"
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
    // Clears the pointer only if it is still this object's, so a manager that awoke later stays
    // registered.
    if (Instance == this) Instance = nullptr;
}

// --- start and stop ---------------------------------------------------------------------------

void CameraManager::StartCamera() {
    if (CharManager* cameraChar = AppManager::CameraChar())
        if (CharManager* gameChar = AppManager::GameChar()) cameraChar->CopySettings(*gameChar, true);
    StartRoutine(_startCameraCol());
}

Routine CameraManager::_startCameraCol() {
    // The kept stream plays again; one that cannot (unplugged, taken by
    // another program) is given up for a fresh scan and open.
    bool replayed = false;
    if (state != State::Start && stream_) {
        _endStill();
        std::string error;
        replayed = stream_->Play(&error);
        if (replayed) {
            _streamStarted();
            _showStream();
        } else {
            runtime().log().Line("Camera: " + error);
            stream_.reset();
            state = State::Start;
        }
    }
    // Never opened, refused, or only a still was shown: ask and open.
    if (!replayed) {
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
        _streamStarted();
        _showStream();
        // Until its first picture, or until it fails (unplugged meanwhile).
        co_await WaitUntil{[this] { return stream_->width() > kFirstFrameWidth || !stream_->Fault().empty(); }};
        if (std::string fault = stream_->Fault(); !fault.empty()) {
            _streamLost(fault);
            co_return;
        }
        _applyRotateAndSize();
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
    std::string message = Tr(title);
    if (std::string_view(title) == NO_CAMERA) {
        message += '\n';
        message += Tr(NO_CAMERA_HINT);
    }
    if (reasonShown && !reason.empty()) {
        // Appended in two steps: GCC 12 takes "\n" + text for an overlapping copy at -O3.
        message += '\n';
        message += reason;
    }
    ShowNotice(message);
}

void CameraManager::_streamStarted() {
    if (!stream_) return;
    CameraStreamInfo info = stream_->Info();
    char fps[32];
    std::snprintf(fps, sizeof fps, "%.1f fps", info.fps);
    runtime().log().Line("Camera device: " + info.device + " (" + info.name + "), " + info.format + " " +
                         std::to_string(info.width) + "x" + std::to_string(info.height) + ", " +
                         (info.fps > 0 ? std::string(fps) : std::string("its own rate")));
    runtime().trace().Event("camera", {{"state", "start"},
                                       {"device", info.device},
                                       {"name", info.name},
                                       {"format", info.format},
                                       {"size", {info.width, info.height}},
                                       {"fps", info.fps}});
}

void CameraManager::_stopStream(const std::string& fault) {
    if (!stream_ || !stream_->isPlaying()) return;
    stream_->Stop();
    CameraStreamCounts counts = stream_->Counts();
    char line[160];
    std::snprintf(line, sizeof line, "Camera frames: %llu received, %llu dropped in %.1f s (%.1f a second)",
                  static_cast<unsigned long long>(counts.received), static_cast<unsigned long long>(counts.dropped),
                  counts.seconds, counts.seconds > 0 ? double(counts.received) / counts.seconds : 0.0);
    runtime().log().Line(line);
    nlohmann::json event = {{"state", "stop"},
                            {"received", counts.received},
                            {"dropped", counts.dropped},
                            {"seconds", std::round(counts.seconds * 1000) / 1000}};
    if (!fault.empty()) event["fault"] = fault;
    runtime().trace().Event("camera", std::move(event));
}

void CameraManager::_streamLost(const std::string& fault) {
    _stopStream(fault);
    stream_.reset();
    state = State::Start;  // the next start looks for a camera afresh
    _cancel(NO_CAMERA, fault, false);
}

void CameraManager::ShowNotice(const std::string& message) {
    // Over everything, so it stands over the clock the fade uncovers.
    if (!DialogManager::Instance) return;
    DialogManager::Instance->CreateNotice(
        runtime().root(), {0, 0}, WrapText(runtime().fonts(), Tr(message), NOTICE_FONT_SIZE, false, NOTICE_TEXT_WIDTH),
        {}, TextAnchor::MiddleCenter, NOTICE_FONT_SIZE);
}

void CameraManager::StopCamera() {
    _endStill();
    _stopStream();
    state = State::End;
    runtime().log().Line("Camera End");
}

// --- the picture view -----------------------------------------------------------------------------

void CameraManager::Update() {
    if (!stream_ || !stream_->isPlaying()) return;
    // Unplugged or failed while it showed: the box, and the clock behind it.
    if (state == State::Play) {
        if (std::string fault = stream_->Fault(); !fault.empty()) {
            StopAllRoutines();
            _streamLost(fault);
            return;
        }
    }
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
    // Cleared even when there is no picture to show: the view then keeps its last one, and Update
    // stops replacing it.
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
    _stopStream();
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
        _stopStream();
    }
    PlayShotSE();
    if (ScreenshotManager::Instance) ScreenshotManager::Instance->SaveGallery();
    ShowButton(false);
    ShowHelp(false);
    state = State::Stop;
    runtime().log().Line("Camera Stop");
}

void CameraManager::PlayShotSE() {
    // Silent while another sound effect is playing.
    if (!SeManager::IsPlaying()) SeManager::PlayAudios(kShutterSound, 1.0f, false);
}

void CameraManager::RestartCamera() { StartRoutine(_restartCameraCol()); }

Routine CameraManager::_restartCameraCol() {
    if (stream_) {
        std::string error;
        if (!stream_->Play(&error)) {
            // Gone or taken meanwhile: the next start looks for a camera afresh.
            std::string name = stream_->Info().name;
            stream_.reset();
            state = State::Start;
            _cancel(CAMERA_UNUSABLE, (name.empty() ? "" : name + ": ") + error, true);
            co_return;
        }
        _streamStarted();
        co_await WaitSeconds{kRestartWait};  // the taken picture stays up meanwhile
        _showStream();
    }
    ShowButton(true);
    state = State::Play;
    runtime().log().Line("Camera Restart");
}

void CameraManager::ChangeRotate() {
    // A frozen picture keeps its turn; only the live view can be rotated.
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
    if (bShow && caution) ShowTranslated(*caution, runtime().input().pointerIsMouse() ? CAUTION_MOUSE : CAUTION_TOUCH);
    SetShown(YubiButton, bShow);
    SetShown(Caution, bShow);
}

// --- the controls ---------------------------------------------------------------------------------------

bool CameraManager::OnKeyDown(Key key) {
    if (key != Key::Escape) return false;
    // Mid-fade the buttons ignore clicks; the key does too, but is still taken.
    if (AppManager::Instance && AppManager::Instance->isTitleFadeing) return true;
    // A still is also in Stop, so it is tested first; otherwise Escape would restart the camera
    // instead of leaving.
    if (still_ || IsPlay()) BackFromCameraButton::Back();
    else if (IsStop()) RestartCamera();
    return true;
}

void ShotButton::Exec() {
    CameraManager* camera = CameraManager::Instance;
    // With a still there is no live view to return to from here, so the button does nothing.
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
    // A picture taken with the camera is not left from here; it has to go back to the live view
    // first.
    if (!camera->IsPlay() && !still) return;
    // The return mode is read now, while the still is up. StopCamera goes along as a callback that
    // looks up Instance again, so it does not rely on the pointer held here.
    AppManager::Instance->ChangeModeAndFade(still ? camera->StillReturnMode() : AppMode::Game, 1.0f, 0, [] {
        if (CameraManager::Instance) CameraManager::Instance->StopCamera();
    });
}

void CameraTouch::Update() {
    CameraManager* camera = CameraManager::Instance;
    // The hint goes away in the live view only, and stays hidden until the next start shows it.
    if (camera && camera->IsPlay() && runtime().input().touchCount() > 0) camera->ShowHelp(false);
}

void CameraTouch::OnDown() {
    CameraManager* camera = CameraManager::Instance;
    // She can be moved over the live view or a still, but not over a taken picture, which has
    // already been saved with her in place.
    if (!camera || (!camera->IsPlay() && !camera->IsStill())) return;
    if (CharManager* chara = AppManager::ActiveChar) chara->OnCharTouch();
}

// Camera mode: the live picture of the camera fills the screen behind a copy
// of the clock character that can be dragged and pinched. A shot freezes the
// picture, plays the shutter and saves the screen to the gallery; then the
// picture can be shared, kept as the background, or another taken.
#pragma once
#include <memory>
#include <string>

#include "app/app_mode.h"
#include "platform/engine/camera.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/translation.h"
#include "ui/image_button.h"

class CameraManager : public Component, public KeyHandler {
public:
    enum class State { Start = 0, Play = 1, Stop = 2, End = 3 };

    static inline CameraManager* Instance = nullptr;

    // --- set by the scene ---------------------------------------------------
    Image* CameraImage = nullptr;  // the full-screen picture view behind the character
    GameObject* BackArrowButton = nullptr;
    GameObject* ShotButton = nullptr;
    GameObject* CheckMark = nullptr;
    GameObject* RotateButton = nullptr;
    GameObject* ShareButton = nullptr;
    GameObject* SaveButton = nullptr;
    GameObject* YubiButton = nullptr;
    GameObject* LogoIcon = nullptr;
    GameObject* Caution = nullptr;  // its text says how to move her, for a finger or a mouse

    static constexpr const char* CAUTION_TOUCH =
        TrNoop("指でドラッグしてキャラクターを動かせます\n2本の指で広げると大きくなります");
    static constexpr const char* CAUTION_MOUSE = TrNoop(
        "マウスでドラッグしてキャラクターを動かせます\nボタンを押したままホイールを回すか\nCtrl+"
        "ドラッグで大きさが変わります");

    // Shown in a box when camera mode cannot start; the second has the reason under it.
    static constexpr const char* NO_CAMERA = TrNoop("カメラが見つかりません");
    static constexpr const char* CAMERA_UNUSABLE = TrNoop("カメラを使えません");
    // Under NO_CAMERA: what serves without one.
    static constexpr const char* NO_CAMERA_HINT = TrNoop(
        "自分の写真を使うには、設定の「背景変更」で「写真を選ぶ」を押すか、画像をウィンドウにドロップしてください。");

    State state = State::Start;
    bool bRotate = false;  // a further 180 degrees; kept for the run

    void StartCamera();
    void RestartCamera();
    void StopCamera();
    void Shot();
    void PlayShotSE();
    void ShowButton(bool bPlay);
    void ShowShotButton(bool bShow);
    // The hint and the caution; the caution names the gestures of the pointer in use.
    void ShowHelp(bool bShow);
    void ChangeRotate();
    bool IsPlay() const { return state == State::Play; }
    bool IsStop() const { return state == State::Stop; }

    // A picture of the user's own held as a taken picture is: she can be
    // placed over it, it can be kept or shared; back returns to `returnMode`.
    void ShowStill(PicturePtr picture, AppMode::Mode returnMode);
    bool IsStill() const { return still_; }
    AppMode::Mode StillReturnMode() const { return stillReturn_; }
    // Kept as the background: back then shows it in photo mode.
    void StillKept() {
        if (still_) stillReturn_ = AppMode::Photo;
    }

    // A one-button box over everything, its text wrapped inside the screen.
    void ShowNotice(const std::string& message);
    static constexpr int NOTICE_FONT_SIZE = 40;
    static constexpr float NOTICE_TEXT_WIDTH = 860;

    CameraStream* stream() const { return stream_.get(); }

    // Escape goes back the way the buttons do: from a taken picture to the
    // live one, from the live one to the clock.
    bool OnKeyDown(Key key) override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnCanvasResized() override;  // the picture keeps filling the screen

private:
    // The picture's size: its shape, as large as the screen holds it.
    void _fitPicture();
    Routine _startCameraCol();
    Routine _restartCameraCol();
    // Back to the clock with a box that says why; the reason always goes to the log.
    void _cancel(const char* title, const std::string& reason, bool reasonShown);
    // The log line and `camera` event of a stream that started, and of one that stopped.
    void _streamStarted();
    void _stopStream(const std::string& fault = "");
    // The stream failed by itself (unplugged): it is given up, and the box says the camera is missing.
    void _streamLost(const std::string& fault);
    void _applyRotateAndSize();
    void _showStream();
    void _showFrozen(PicturePtr picture);
    void _endStill();

    std::unique_ptr<CameraStream> stream_;
    bool frontFacing_ = false;    // of the first camera of the list, when the stream was opened
    bool showingStream_ = false;  // the view follows the stream (not a taken picture)
    PicturePtr shownFrame_;       // the stream picture on the view
    SpritePtr previousSprite_;    // kept one more frame, so no new sprite takes its address while a texture knows it
    bool still_ = false;          // the view holds a picture file, not the camera's
    AppMode::Mode stillReturn_ = AppMode::Game;
    // The view's turn, mirroring and size for the stream, put back after a still.
    Vec3 streamAngles_;
    Vec3 streamScale_{1, 1, 1};
    Vec2 streamSize_;
};

class ShotButton : public ImageButton {
public:
    void Exec() override;
};

class RotateButton : public ImageButton {
public:
    void Exec() override;
};

class BackFromCameraButton : public ImageButton {
public:
    void Exec() override;
    static void Back();
};

// The whole camera screen under the buttons: a press starts dragging her;
// any finger on the screen puts the hint away.
class CameraTouch : public ImageButtonBase {
public:
    void Update() override;

protected:
    void OnDown() override;
};

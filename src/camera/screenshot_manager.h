// Turns what the screen shows into PNG files: the gallery picture of a shot,
// the camera picture kept as the photo background and the picture of a
// share post. Every picture is drawn off screen by one render camera from
// chosen layers, so buttons and menus never appear in them.
#pragma once
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/services.h"
#include "platform/engine/translation.h"

class ScreenshotManager : public Component {
public:
    static inline ScreenshotManager* Instance = nullptr;

    RenderCamera* screenShotCamera = nullptr;  // the camera on the same object
    int screenLayer = 0;                       // bit of the layer "Screen"
    int cameraLayer = 0;                       // bit of the layer "Camera"

    // Layers "Screen" and "Camera" into the gallery; a picture that cannot be
    // saved says so on screen, with where and why.
    void SaveGallery();
    void SaveGalleryNative();
    // The same picture into the folder "ScreenShot" of the working folder.
    void SaveGalleryPC();
    // Layer "Camera" alone into the save folder's "screenshot.png".
    bool SaveCameraImage();
    // The kept camera picture; null when there is none or it cannot be read.
    PicturePtr LoadCameraImage();
    void DeleteCameraImage();
    // Layers "Screen" and "Camera" into the save folder's "post.png".
    bool SaveScreenShot();

    PicturePtr _createCameraImage(RenderCamera* camera, int layerMask);
    // "ScreenShot_20240315_073005.png"
    static std::string GalleryFileName(const DateTime& t);

    void Awake() override;
    void OnDestroy() override;
    // A picture shows what the screen shows: the canvas's shape, as tall as
    // the reference canvas (as wide, on a window narrower than it).
    void OnCanvasResized() override;

    static constexpr const char* GALLERY_FAILED_MESSAGE = TrNoop("写真を保存できませんでした。");

private:
    static constexpr int kAttempts = 4;
    void _tellSaveFailed(const std::string& why);
    bool _writeToSaveFolder(const std::string& fileName, int layerMask, const char* operation);
    std::vector<uint8_t> _capturePng(int layerMask);
    Vec2 _captureSize() const;  // the pixel size of every capture
};

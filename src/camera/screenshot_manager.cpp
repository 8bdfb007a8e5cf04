/*
 * Renders chosen layers through one camera, encodes the result as PNG and writes it to the gallery
 * or to a folder. The saving methods share _capturePng, whose empty result means that the capture
 * failed. SaveCameraImage, LoadCameraImage and DeleteCameraImage work on the same file in the save
 * folder, so a picture kept by the first is what the second reads back. Awake has to run before a
 * capture, since it finds the camera and the layer bits.
 */
#include "camera/screenshot_manager.h"

#include <cmath>
#include <cstdio>

#include "app/app_manager.h"
#include "platform/engine/resources.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "ui/dialog.h"

void ScreenshotManager::Awake() {
    Instance = this;
    if (!screenShotCamera) screenShotCamera = GetComponent<RenderCamera>();
    screenLayer = int(LayerMaskFromName("Screen"));
    cameraLayer = int(LayerMaskFromName("Camera"));
}

void ScreenshotManager::OnCanvasResized() {
    if (!screenShotCamera) return;
    const Vec2 canvas = runtime().canvasSize();
    // Rounded rather than cut, so a canvas width of 1079.6 gives 1080 pixels and not 1079.
    screenShotCamera->pixelWidth = int(std::lround(canvas.x));
    screenShotCamera->pixelHeight = int(std::lround(canvas.y));
}

void ScreenshotManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string ScreenshotManager::GalleryFileName(const DateTime& t) {
    // With a four-digit year the name takes 30 characters, well within the buffer; snprintf would
    // cut a longer one instead of overrunning it. Zero padding makes names with such years sort by
    // time.
    char name[64];
    std::snprintf(name, sizeof name, "ScreenShot_%d%02d%02d_%02d%02d%02d.png", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return name;
}

PicturePtr ScreenshotManager::_createCameraImage(RenderCamera* camera, int layerMask) {
    if (!camera) return nullptr;
    // The mask is narrowed for this one render. Afterwards it is set to all layers, not to the
    // value it had before, so a mask set elsewhere on this camera does not survive a capture.
    camera->cullingMask = LayerMask(layerMask);
    PicturePtr picture = camera->Render();
    camera->cullingMask = kAllLayers;
    return picture;
}

// Empty when the capture cannot be made. The picture is released here, once encoded.
std::vector<uint8_t> ScreenshotManager::_capturePng(int layerMask) {
    PicturePtr picture = _createCameraImage(screenShotCamera, layerMask);
    if (!picture) return {};
    return EncodePngRgb(*picture);
}

void ScreenshotManager::SaveGallery() { SaveGalleryNative(); }

void ScreenshotManager::SaveGalleryNative() {
    Gallery* gallery = runtime().gallery();
    // Only Denied stops the save here, with no message; any other permission state goes on to the
    // capture.
    if (!gallery || gallery->CheckWritePermission() == Gallery::Permission::Denied) return;
    // The name is fixed before the capture so that a failure can be reported under it.
    std::string fileName = GalleryFileName(runtime().clock().Now());
    std::vector<uint8_t> png = _capturePng(screenLayer | cameraLayer);
    if (png.empty()) {
        runtime().log().Line("SaveGallery: " + fileName + ": the capture failed");
        _tellSaveFailed(fileName + ": the capture failed");
        return;
    }
    // The callback captures nothing and looks Instance up when the answer comes, so it does not
    // need this component to be still there.
    gallery->SaveImage(png, AppManager::ALBUM_NAME, fileName, [](bool saved, const std::string& why) {
        if (!saved && Instance) Instance->_tellSaveFailed(why);
    });
}

void ScreenshotManager::_tellSaveFailed(const std::string& why) {
    // The notice is attached to this object's parent. Without a parent or a dialog manager nothing
    // is shown.
    GameObject* parent = gameObject().parent();
    if (DialogManager::Instance && parent)
        DialogManager::Instance->CreateNotice(*parent, {0, 0}, Tr(GALLERY_FAILED_MESSAGE) + "\n" + why);
}

void ScreenshotManager::SaveGalleryPC() {
    Storage& storage = runtime().storage();
    std::string folder = AppManager::SCREENSHOT_FOLDER_NAME;
    std::string path = folder + "/" + GalleryFileName(runtime().clock().Now());
    std::vector<uint8_t> png = _capturePng(screenLayer | cameraLayer);
    // Starts with the text for an empty capture, because in that case the condition below stops at
    // its first test and no storage call gets to fill in an error.
    std::string error = "the capture failed";
    if (png.empty() || (!storage.Exists(folder) && !storage.CreateDirectories(folder, &error)) ||
        !storage.WriteFileAtomic(path, png, &error))
        runtime().log().Line("SaveGalleryPC: " + path + ": " + error);
}

bool ScreenshotManager::_writeToSaveFolder(const std::string& fileName, int layerMask, const char* operation) {
    Runtime& rt = runtime();
    Storage& storage = rt.storage();
    std::string folder = AppManager::GetSaveFolderPath();
    std::string error;
    // An empty path means there is no save folder: the result is false before anything is
    // rendered.
    if (folder.empty()) return false;
    // A folder that cannot be created is only logged here; the result is decided by the writes
    // below.
    if (!storage.Exists(folder) && !storage.CreateDirectories(folder, &error))
        rt.log().Line(std::string(operation) + ": " + folder + ": " + error);
    // Joined without a separator, so GetSaveFolderPath has to return a path that already ends in
    // one.
    std::string path = folder + fileName;
    // Captured once, ahead of the retries: each attempt writes the same picture, and a slow disk
    // costs no further render.
    std::vector<uint8_t> png = _capturePng(layerMask);
    if (png.empty()) {
        rt.log().Line(std::string(operation) + ": " + path + ": the capture failed");
        return false;
    }
    // Written whole or not at all: a failed attempt leaves the previous picture in place.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (storage.WriteFileAtomic(path, png, &error)) return true;
        rt.log().Line(std::string(operation) + ": " + error);
    }
    return false;
}

bool ScreenshotManager::SaveCameraImage() {
    return _writeToSaveFolder(AppManager::BG_FILE_NAME, cameraLayer, "SaveCameraImage");
}

bool ScreenshotManager::SaveScreenShot() {
    return _writeToSaveFolder(AppManager::POST_FILE_NAME, screenLayer | cameraLayer, "SaveScreenShot");
}

// Read at most at the capture's size: a larger kept picture (from an older
// version, or put there by hand) is scaled down once and written back so.
PicturePtr ScreenshotManager::LoadCameraImage() {
    Runtime& rt = runtime();
    std::string folder = AppManager::GetSaveFolderPath();
    PictureFiles* pictures = rt.pictures();
    if (folder.empty()) return nullptr;
    std::string path = folder + AppManager::BG_FILE_NAME;
    if (!rt.storage().Exists(path)) return nullptr;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string error;
        std::optional<std::vector<uint8_t>> bytes =
            rt.storage().ReadFile(path, MaxPngFileBytes(kMaxKeptPictureSide), &error);
        if (!bytes) {
            rt.log().Line("LoadCameraImage: " + error);
            // Only a failed read is tried again, up to kAttempts reads in all; the other failures
            // below return at once.
            continue;
        }
        if (!pictures) {
            rt.log().Line("LoadCameraImage: " + path + ": no picture decoder");
            return nullptr;
        }
        Vec2 box = _captureSize();
        LoadedPicture loaded = pictures->Decode(*bytes, int(box.x), int(box.y));
        // The file's bytes are no longer needed once decoded; letting go of them here avoids
        // holding them alongside the PNG that may be encoded below.
        bytes.reset();
        // Reading again gives the same bytes: a file that is not a picture is no picture.
        if (!loaded.ok() || !loaded.picture->Valid()) {
            rt.log().Line("LoadCameraImage: " + path + ": " + loaded.detail);
            return nullptr;
        }
        // A smaller width than the source's shows that decoding scaled the picture down. A file
        // 2160 wide decoded at 1080 is rewritten; the next load finds 1080 on both sides and
        // leaves it alone. If the write fails, the decoded picture is still returned.
        if (loaded.picture->width < loaded.sourceWidth &&
            !rt.storage().WriteFileAtomic(path, EncodePngRgb(*loaded.picture), &error))
            rt.log().Line("LoadCameraImage: " + error);
        return loaded.picture;
    }
    return nullptr;
}

Vec2 ScreenshotManager::_captureSize() const {
    // The same size the camera renders at, so a kept picture is bounded by what a new capture
    // would measure. Without a camera the canvas resolution serves, and without an app manager a
    // fixed 1080 by 1920.
    if (screenShotCamera) return {float(screenShotCamera->pixelWidth), float(screenShotCamera->pixelHeight)};
    return AppManager::Instance ? AppManager::Instance->CanvasResolution() : Vec2{1080, 1920};
}

void ScreenshotManager::DeleteCameraImage() {
    std::string folder = AppManager::GetSaveFolderPath();
    if (folder.empty()) return;
    std::string path = folder + AppManager::BG_FILE_NAME;
    std::string ignored;
    if (runtime().storage().Exists(path)) runtime().storage().Remove(path, &ignored);
}

// Resources by path, relative to the assets folder and without extension:
// audio clips (any of kAudioExtensions), pictures (.png), picture sheets (.png + .sheet.json)
// and object templates. A missing resource gives none and never throws.
// Tests register resources in memory under the same paths.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/graphics.h"

class GameObject;
class Log;
class Storage;

// A named recipe that builds a subtree under a fresh root object.
struct ObjectTemplate {
    std::string name;
    std::function<void(GameObject& root)> build;
};
using TemplatePtr = std::shared_ptr<const ObjectTemplate>;

class Resources {
public:
    explicit Resources(std::string assetRoot = "");
    const std::string& assetRoot() const { return root_; }
    void SetAssetRoot(std::string root);

    // A clip that cannot be had gives none and, when `error` is given, why
    // (the file and what is wrong with it).
    AudioClipPtr LoadAudioClip(const std::string& path, std::string* error = nullptr);
    // The file a clip would be read from (the first extension found); empty when none.
    std::string AudioFile(const std::string& path) const;

    // A clip `pathPrefix` + rest comes from `folder` + "/" + rest where that
    // file is there and plays, and no longer than `maxSeconds(path)` (none: any
    // length); else the asset's own. An empty folder ends it. Clips already
    // loaded under the prefix are let go.
    void UseClipFolder(const std::string& pathPrefix, const std::string& folder,
                       std::function<double(const std::string& path)> maxSeconds = {});
    std::string ClipFolderOf(const std::string& pathPrefix) const;
    // The one pack folder given on the command line (--voices), offered beside the installed ones.
    void SetExtraVoicePack(std::string dir) { extraVoicePack_ = std::move(dir); }
    const std::string& extraVoicePack() const { return extraVoicePack_; }
    // Where a pack's clip that cannot be played is reported; may stay null.
    void SetLog(Log* log) { log_ = log; }
    // Served from memory, so an alarm always has something to ring with.
    static constexpr const char* kBuiltInAlarmTone = "Builtin/AlarmTone";
    SpritePtr LoadSprite(const std::string& path);
    // A sheet: path.png cut by path.sheet.json {"sprites":[{"name":..,"rect":[x,y,w,h]},..]}
    // (rects in pixels, y down); without a sheet file, the whole picture as one sprite.
    std::vector<SpritePtr> LoadSpriteSheet(const std::string& path);
    SpritePtr LoadFromSheet(const std::string& path, const std::string& spriteName);
    TemplatePtr LoadTemplate(const std::string& path);
    // Whole text of a data file (path with its extension, e.g. "Prefab/Char/Char_vne.json").
    std::optional<std::string> LoadText(const std::string& pathWithExtension);

    void RegisterAudioClip(const std::string& path, AudioClipPtr clip);
    void RegisterSprite(const std::string& path, SpritePtr sprite);
    void RegisterSpriteSheet(const std::string& path, std::vector<SpritePtr> sprites);
    // A template is built by `factory` on first load (it may read data files); null: missing.
    void RegisterTemplate(const std::string& path, std::function<TemplatePtr()> factory);
    void RegisterText(const std::string& pathWithExtension, std::string text);

    size_t LoadedPictureBytes() const;  // decoded pixels held by cached sprites

private:
    std::string FilePath(const std::string& path, const char* ext) const;
    AudioClipPtr LoadFromClipFolder(const std::string& path);
    struct ClipFolder {
        std::string folder;
        std::function<double(const std::string&)> maxSeconds;
    };
    std::string root_;
    std::string extraVoicePack_;
    std::map<std::string, ClipFolder> clipFolders_;  // path prefix -> where its clips come from first
    Log* log_ = nullptr;
    std::map<std::string, AudioClipPtr> clips_;
    std::map<std::string, SpritePtr> sprites_;
    std::map<std::string, std::vector<SpritePtr>> sheets_;
    std::map<std::string, std::function<TemplatePtr()>> templateFactories_;
    std::map<std::string, TemplatePtr> templates_;
    std::map<std::string, std::string> texts_;
};

// Sound file kinds a clip is looked for as, in this order.
inline constexpr const char* kAudioExtensions[] = {".opus", ".flac", ".ogg", ".mp3", ".wav"};
// `stem` + the first of kAudioExtensions that names a regular file; empty when none does.
std::string FindAudioFile(const std::string& stem);
constexpr size_t kMaxAudioFileBytes = size_t(64) << 20;
// Reads and decodes one sound file (within kMaxAudioFileBytes) at the mixer's
// rate; null with *error naming the file when it cannot be had. A voice (a
// name under "Voice/") is measured for `silent` once, here.
AudioClipPtr LoadAudioFile(const std::string& name, const std::string& file, std::string* error);

// Pictures wider or taller than the app can show are refused before their
// pixels are allocated: a header may claim any size.
constexpr int kMaxAssetPictureSide = 4096;
constexpr int kMaxKeptPictureSide = 8192;  // a camera picture kept in the data folder
// The most bytes a PNG file of a picture within maxSide can sensibly take:
// its raw RGBA pixels and room for the chunks around them.
constexpr size_t MaxPngFileBytes(int maxSide) { return size_t(maxSide) * size_t(maxSide) * 4 + (size_t(1) << 20); }

// PNG (any PNG in; 8-bit RGBA picture out) and RGB PNG encoding.
PicturePtr DecodePng(const std::vector<uint8_t>& bytes, std::string* error, int maxSide = kMaxAssetPictureSide);
bool PngSize(const std::vector<uint8_t>& bytes, int& width, int& height);
std::vector<uint8_t> EncodePngRgb(const Picture& picture);  // alpha dropped; 24-bit RGB
// Encodes and writes a capture to a file outside the data folder (script screenshots).
bool WritePngFile(const std::string& path, const Picture& picture, std::string* error);

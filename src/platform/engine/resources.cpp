/*
 * Turns resource paths into clips, sprites, templates and texts. A load of a clip, sprite or sheet
 * looks in its map first, then gets a file name under root_ from FilePath, reads the file with a
 * size cap and keeps the result. The Register calls write into maps that the loads consult before
 * the disk, so a registered resource wins over a file. Templates come only from registered
 * factories. An empty file name stands for a refused path all the way from FilePath down to the
 * readers. The PNG functions at the end serve the sprite loads and also write pictures out.
 */
#include "platform/engine/resources.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine/loudness.h"
#include "platform/engine/services.h"

// Misses are not cached: a missing file costs one failed open, and a file
// that appears later (a freshly generated asset) is then found.

namespace {
// Resource paths stay inside the asset folder.
bool SafePath(const std::string& path) {
    // A leading slash would name an absolute path, and a NUL would end the name early in the C
    // calls that open files.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Only a whole part equal to \"..\" is refused: \"a/..\" gives the parts \"a\" and \"..\" and
    // fails, while \"a..b\" is one part and passes. With <= a path ending in a slash has its empty
    // last part compared too, which is harmless.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Caps by kind of asset file; a larger file is not one of ours.
constexpr size_t kMaxTextFileBytes = size_t(8) << 20;
const size_t kMaxPictureFileBytes = MaxPngFileBytes(kMaxAssetPictureSide);
constexpr size_t kPngHeaderBytes = 64;

std::optional<std::vector<uint8_t>> ReadWhole(const std::string& file, size_t maxBytes) {
    if (file.empty()) return std::nullopt;
    return ReadRegularFile(file, maxBytes, nullptr);
}

// Only the first bytes of a picture, for its size.
std::optional<std::vector<uint8_t>> ReadHeader(const std::string& file) {
    if (file.empty()) return std::nullopt;
    return ReadRegularFileStart(file, kPngHeaderBytes, nullptr);
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A picture file known by its header; decoded on first use.
SpritePtr LazySprite(std::string name, const std::string& file) {
    auto header = ReadHeader(file);
    int w = 0, h = 0;
    // The side limit is tested on the header, so an oversized picture never becomes a sprite and
    // its pixels are never allocated.
    if (!header || !PngSize(*header, w, h) || w > kMaxAssetPictureSide || h > kMaxAssetPictureSide) return nullptr;
    // The callback holds its own copy of the file name, so a later SetAssetRoot does not change
    // which file this sprite reads.
    return std::make_shared<Sprite>(std::move(name), w, h, [file]() -> PicturePtr {
        auto bytes = ReadWhole(file, kMaxPictureFileBytes);
        return bytes ? DecodePng(*bytes, nullptr) : nullptr;
    });
}

// Shared by the sprites of one sheet: the sheet picture is decoded once and
// let go when every sprite has cut its part.
struct SheetSource {
    std::string file;
    PicturePtr whole;
    // Remembers a failed read or decode, so the sheet's other sprites do not try the same file
    // again.
    bool failed = false;
    // Sprites that have still to cut their part. LoadSpriteSheet adds one for each sprite it makes
    // and Cut takes one off per call; the two must match, or the sheet is dropped too early or
    // kept too long.
    int uncut = 0;
};

PicturePtr Cut(SheetSource& src, int x, int y, int w, int h) {
    if (!src.whole && !src.failed) {
        auto bytes = ReadWhole(src.file, kMaxPictureFileBytes);
        src.whole = bytes ? DecodePng(*bytes, nullptr) : nullptr;
        src.failed = !src.whole;
    }
    // This second reference keeps the pixels alive for the copy below when the last cut clears
    // src.whole.
    PicturePtr whole = src.whole;
    // Counted down before the checks, so a cut that fails still counts. A call after the count has
    // reached zero would decode the sheet again.
    if (--src.uncut <= 0) src.whole = nullptr;
    // The rectangle was checked against the header, but the file is read again here and may have
    // changed. Subtracting on the right avoids overflow in x + w: in a sheet 100 wide, a part 30
    // wide may start at 70 but not at 71.
    if (!whole || x < 0 || y < 0 || w <= 0 || h <= 0 || x > whole->width - w || y > whole->height - h) return nullptr;
    auto part = std::make_shared<Picture>();
    part->width = w;
    part->height = h;
    part->rgba.resize(size_t(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        // Rows are packed with four bytes a pixel: in a sheet 100 wide, x 10 and row 2 start at
        // (200 + 10) * 4 = 840. The size_t cast comes first so the product is not computed in int.
        const uint8_t* from = whole->rgba.data() + (size_t(y + row) * whole->width + x) * 4;
        std::memcpy(part->rgba.data() + size_t(row) * w * 4, from, size_t(w) * 4);
    }
    return part;
}
}  // namespace

Resources::Resources(std::string assetRoot) : root_(std::move(assetRoot)) {}

// Leaves the maps alone: what was loaded under the old root is still returned from them.
void Resources::SetAssetRoot(std::string root) { root_ = std::move(root); }

std::string Resources::FilePath(const std::string& path, const char* ext) const {
    // Without an asset folder only registered resources exist.
    if (root_.empty() || !SafePath(path)) return "";
    return root_ + "/" + path + ext;
}

// The order of kAudioExtensions decides when several files share a stem. The error_code form makes
// a file that cannot be examined count as absent instead of throwing.
std::string FindAudioFile(const std::string& stem) {
    if (stem.empty()) return "";
    for (const char* ext : kAudioExtensions) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(stem + ext, ec)) return stem + ext;
    }
    return "";
}

std::string Resources::AudioFile(const std::string& path) const { return FindAudioFile(FilePath(path, "")); }

void Resources::UseClipFolder(const std::string& pathPrefix, const std::string& folder,
                              std::function<double(const std::string&)> maxSeconds) {
    // An empty prefix would match every path and empty the whole clip map below.
    if (pathPrefix.empty()) return;
    if (folder.empty()) clipFolders_.erase(pathPrefix);
    else clipFolders_[pathPrefix] = {folder, std::move(maxSeconds)};
    // Without this LoadAudioClip would go on returning the clips kept from the previous folder.
    // Clips registered under the prefix are dropped as well.
    std::erase_if(clips_, [&](const auto& entry) { return entry.first.starts_with(pathPrefix); });
}

std::string Resources::ClipFolderOf(const std::string& pathPrefix) const {
    auto it = clipFolders_.find(pathPrefix);
    return it == clipFolders_.end() ? std::string() : it->second.folder;
}

// The folder's clip when one is given for the path's prefix and it plays;
// else none, and the built-in clip is used.
AudioClipPtr Resources::LoadFromClipFolder(const std::string& path) {
    // The first entry that matches decides; if its folder has no such clip, no other entry is
    // tried.
    const auto from = std::find_if(clipFolders_.begin(), clipFolders_.end(),
                                   [&](const auto& entry) { return path.starts_with(entry.first); });
    if (from == clipFolders_.end()) return nullptr;
    // The folder takes the place of the prefix: with prefix \"Voice/A/\" and folder \"/p\", the
    // path \"Voice/A/x\" looks for \"/p/x\" plus an extension. A clip absent from the folder is
    // passed over without a log line.
    const std::string file = FindAudioFile(from->second.folder + "/" + path.substr(from->first.size()));
    if (file.empty()) return nullptr;
    // Zero means no limit, which is also the case when no maxSeconds function was given.
    const double limit = from->second.maxSeconds ? from->second.maxSeconds(path) : 0;
    std::string why;
    AudioClipPtr clip = LoadAudioFile(path, file, &why);
    if (clip && !clip->silent.empty()) {
        why = file + ": " + clip->silent;
        clip = nullptr;
    } else if (clip && limit > 0 && clip->length > limit) {
        why = file + ": plays longer than " + std::to_string(int(limit)) + " s";
        clip = nullptr;
    }
    if (!clip && log_) log_->Line("Voice pack: " + why + "; playing the built-in clip");
    return clip;
}

// The map is consulted before SafePath, so a registered clip may have a name that is no valid
// path. Failures are not kept, so the next call tries again.
AudioClipPtr Resources::LoadAudioClip(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> AudioClipPtr {
        if (error) *error = why;
        return nullptr;
    };
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    if (path == kBuiltInAlarmTone) return clips_[path] = MakeAlarmTone(path);
    if (!SafePath(path)) return fail(path + ": not a resource path");
    // Tried before root_ is tested, so a clip folder works even without an asset folder.
    AudioClipPtr clip = LoadFromClipFolder(path);
    if (!clip) {
        if (root_.empty()) return fail(path + ": no asset folder");
        const std::string file = AudioFile(path);
        if (file.empty()) return fail(path + ": no sound file " + FilePath(path, ".*"));
        std::string why;
        clip = LoadAudioFile(path, file, &why);
        if (!clip) return fail(why);
    }
    // Voices of every pack and the built-in ones play equally loud.
    if (path.starts_with("Voice/")) clip = NormaliseLoudness(std::move(clip), kVoiceLoudnessLufs);
    // Kept after the loudness step, so later calls get the adjusted clip without measuring it
    // again.
    clips_[path] = clip;
    return clip;
}

AudioClipPtr LoadAudioFile(const std::string& name, const std::string& file, std::string* error) {
    std::string why;
    auto bytes = ReadRegularFile(file, kMaxAudioFileBytes, &why);
    if (!bytes) {
        if (error) *error = why;
        return nullptr;
    }
    AudioClipPtr decoded = DecodeAudio(name, *bytes, &why);
    // Resampled at load, so that clips from files of differing rates all reach the caller at
    // kMixerRate.
    if (decoded) decoded = ResampleClip(std::move(decoded), kMixerRate, &why);
    if (!decoded) {
        if (error) *error = why + " in " + file;
        return nullptr;
    }
    auto clip = std::const_pointer_cast<AudioClip>(decoded);
    clip->file = file;
    // Voices must be heard (the alarm above all); effects are left unmeasured.
    if (name.starts_with("Voice/")) MeasureAudibility(*clip);
    return clip;
}

// Here SafePath comes before the map, unlike in LoadAudioClip: a sprite registered under a refused
// path is not found.
SpritePtr Resources::LoadSprite(const std::string& path) {
    if (!SafePath(path)) return nullptr;
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
    SpritePtr sprite = LazySprite(BaseName(path), FilePath(path, ".png"));
    if (sprite) sprites_[path] = sprite;
    return sprite;
}

std::vector<SpritePtr> Resources::LoadSpriteSheet(const std::string& path) {
    if (!SafePath(path)) return {};
    if (auto it = sheets_.find(path); it != sheets_.end()) return it->second;
    std::string pictureFile = FilePath(path, ".png");
    auto header = ReadHeader(pictureFile);
    int width = 0, height = 0;
    if (!header || !PngSize(*header, width, height) || width > kMaxAssetPictureSide || height > kMaxAssetPictureSide)
        return {};

    std::vector<SpritePtr> sprites;
    auto sheetText = ReadWhole(FilePath(path, ".sheet.json"), kMaxTextFileBytes);
    if (!sheetText) {
        // Without a sheet description the whole picture is the one sprite. LazySprite reads the
        // header again and can give null, so users of the list test its entries.
        sprites.push_back(LazySprite(BaseName(path), pictureFile));
    } else {
        // Parsing with exceptions off turns broken JSON into a value that is no object, and the
        // list stays empty.
        auto json = nlohmann::json::parse(sheetText->begin(), sheetText->end(), nullptr, false);
        auto source = std::make_shared<SheetSource>();
        source->file = pictureFile;
        if (json.is_object() && json.contains("sprites") && json["sprites"].is_array()) {
            for (const auto& entry : json["sprites"]) {
                if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
                    !entry.contains("rect") || !entry["rect"].is_array() || entry["rect"].size() != 4)
                    continue;
                const auto& r = entry["rect"];
                // get<int> would silently cut a fraction such as 10.5 down to 10, so such an entry
                // is skipped.
                if (!std::all_of(r.begin(), r.end(), [](const auto& v) { return v.is_number_integer(); })) continue;
                int x = r[0].get<int>(), y = r[1].get<int>(), w = r[2].get<int>(), h = r[3].get<int>();
                // Has to come before the count goes up: an entry counted but not made into a
                // sprite would never be cut, and the decoded sheet would stay in memory.
                if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > width - w || y > height - h) continue;
                ++source->uncut;
                sprites.push_back(std::make_shared<Sprite>(entry["name"].get<std::string>(), w, h,
                                                           [source, x, y, w, h] { return Cut(*source, x, y, w, h); }));
            }
        }
    }
    // An empty list is kept too, so a description mended later is not noticed until the sheet is
    // registered anew.
    sheets_[path] = sprites;
    return sprites;
}

// When names repeat within a sheet, the first one listed wins.
SpritePtr Resources::LoadFromSheet(const std::string& path, const std::string& spriteName) {
    for (auto& s : LoadSpriteSheet(path))
        if (s && s->name() == spriteName) return s;
    return nullptr;
}

TemplatePtr Resources::LoadTemplate(const std::string& path) {
    if (!SafePath(path)) return nullptr;
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    auto factory = templateFactories_.find(path);
    if (factory == templateFactories_.end() || !factory->second) return nullptr;
    // Built once; a factory that gives none is not asked again.
    TemplatePtr t = factory->second();
    templates_[path] = t;
    return t;
}

std::optional<std::string> Resources::LoadText(const std::string& pathWithExtension) {
    if (!SafePath(pathWithExtension)) return std::nullopt;
    if (auto it = texts_.find(pathWithExtension); it != texts_.end()) return it->second;
    auto bytes = ReadWhole(FilePath(pathWithExtension, ""), kMaxTextFileBytes);
    if (!bytes) return std::nullopt;
    // Text from a file is not kept, so each call reads it afresh and sees changes on disk.
    return std::string(bytes->begin(), bytes->end());
}

// The clip is later returned as given: the loudness step is not applied to it, even under
// \"Voice/\".
void Resources::RegisterAudioClip(const std::string& path, AudioClipPtr clip) { clips_[path] = std::move(clip); }

void Resources::RegisterSprite(const std::string& path, SpritePtr sprite) { sprites_[path] = std::move(sprite); }

void Resources::RegisterSpriteSheet(const std::string& path, std::vector<SpritePtr> sprites) {
    sheets_[path] = std::move(sprites);
}

void Resources::RegisterTemplate(const std::string& path, std::function<TemplatePtr()> factory) {
    templateFactories_[path] = std::move(factory);
    // Drops the template already built, or a remembered null, so the next load asks the new
    // factory.
    templates_.erase(path);
}

void Resources::RegisterText(const std::string& pathWithExtension, std::string text) {
    texts_[pathWithExtension] = std::move(text);
}

size_t Resources::LoadedPictureBytes() const {
    std::set<const Sprite*> seen;
    size_t total = 0;
    auto count = [&](const SpritePtr& s) {
        // One sprite can sit in both maps, so it is counted once by address. Testing loaded()
        // first keeps the count from decoding pictures itself.
        if (!s || !s->loaded() || !seen.insert(s.get()).second) return;
        total += s->Pixels()->rgba.size();
    };
    for (auto& [path, s] : sprites_) count(s);
    for (auto& [path, list] : sheets_)
        for (auto& s : list) count(s);
    return total;
}

// --- PNG ----------------------------------------------------------------------------

namespace {
uint32_t ReadBigEndian(const uint8_t* p) {
    // Each high byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would
    // not fit an int. The bytes 0, 0, 1, 0 give 256.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
}  // namespace

bool PngSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach just past the height: signature 8, chunk length 4, type 4, width 4, height 4.
    // Checksums are not looked at, so a file accepted here can still fail to decode.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    if (ReadBigEndian(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    uint32_t w = ReadBigEndian(bytes.data() + 16), h = ReadBigEndian(bytes.data() + 20);
    // The upper bound is the largest int, so the casts below keep the value. On failure width and
    // height are left as they were.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = int(w);
    height = int(h);
    return true;
}

PicturePtr DecodePng(const std::vector<uint8_t>& bytes, std::string* error, int maxSide) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        if (error) *error = image.message;
        return nullptr;
    }
    // Checked between the two libpng steps, when the size is known but no pixel buffer exists yet.
    // Returning here skips the finishing step, so the image must be freed by hand.
    if (maxSide < 1 || image.width > png_uint_32(maxSide) || image.height > png_uint_32(maxSide)) {
        png_image_free(&image);
        if (error)
            *error = "picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels is larger than " + std::to_string(maxSide) + " x " + std::to_string(maxSide);
        return nullptr;
    }
    // 16-bit files without colour information are nearly always sRGB, not linear.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // Must be set before PNG_IMAGE_SIZE, which computes from it: 10 x 20 pixels at four bytes give
    // 800.
    image.format = PNG_FORMAT_RGBA;
    auto picture = std::make_shared<Picture>();
    picture->width = int(image.width);
    picture->height = int(image.height);
    picture->rgba.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 asks libpng for rows without padding, the layout Cut counts on.
    if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        return nullptr;
    }
    return picture;
}

bool WritePngFile(const std::string& path, const Picture& picture, std::string* error) {
    std::vector<uint8_t> bytes = EncodePngRgb(picture);
    // Tested before the file is opened, because opening truncates it: a failed encoding leaves an
    // existing file untouched.
    if (bytes.empty()) {
        if (error) *error = "PNG encoding failed";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the last buffered bytes, so a full disk may show only here; the stream is
    // therefore tested afterwards.
    if (out) out.close();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

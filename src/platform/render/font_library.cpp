/*
 * Finds a Japanese font file, maps it into memory and opens it at the sizes and styles asked for,
 * then measures text with those fonts. A stamp file from an earlier start can replace the
 * fontconfig search, as long as it still matches the font file. The constructor settles the path
 * and the mapping; Get builds on both and keeps each result until the destructor. Where Get has no
 * font to give, measuring falls back to estimated widths.
 */
#include "platform/render/font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/utf8.h"

namespace {

constexpr const char* kPreferredFamily = "IPAexGothic";
constexpr const char* kFontPackage = "fonts-ipaexfont-gothic";

// The file of the first font matching `pattern` that has one.
std::string FirstFontFile(FcConfig* config, const char* pattern) {
    std::string file;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return file;
    FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(config, pat, os);
    if (set) {
        for (int i = 0; i < set->nfont && file.empty(); ++i) {
            FcChar8* f = nullptr;
            // The string belongs to the pattern, so it is copied into `file` before the set is
            // destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &f) == FcResultMatch && f)
                file = reinterpret_cast<const char*>(f);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return file;
}

// "path\nsize\nmodification ns\n" of a regular file; empty when it is not one.
std::string FontFileStamp(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Widened before the multiplication; 2 s and 5 ns give 2000000005.
    const long long ns = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return path + "\n" + std::to_string((long long)st.st_size) + "\n" + std::to_string(ns) + "\n";
}

// The remembered font file, if the file is still the one remembered.
std::string RememberedFontFile(const std::string& rememberIn) {
    std::ifstream in(rememberIn);
    std::string stamp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stamp is one path and two numbers, so a longer file is not taken for one. A missing file
    // reads as empty and fails the newline test below.
    if (stamp.size() > 8192) return {};
    const size_t end = stamp.find('\n');
    if (end == std::string::npos) return {};
    const std::string path = stamp.substr(0, end);
    // The stamp is built afresh and compared whole, so a font file that was moved, resized or
    // rewritten leads to a new search. A path that itself holds a newline is cut short here, does
    // not match and is searched for each time.
    return !path.empty() && path[0] == '/' && FontFileStamp(path) == stamp ? path : std::string();
}

// Writes the stamp under a temporary name and renames it into place, so a reader finds the old
// stamp or the complete new one. Failures are not reported: the cost is another search at a later
// start.
void RememberFontFile(const std::string& rememberIn, const std::string& path) {
    const std::string stamp = FontFileStamp(path);
    if (stamp.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(rememberIn).parent_path(), ec);
    // The process id keeps two instances starting together from writing the same temporary file.
    const std::string temp = rememberIn + ".tmp-" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        out << stamp;
        // Also catches a stream that never opened, for instance because the folder could not be
        // made.
        if (!out.flush()) {
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, rememberIn, ec);  // a copy to make again: no fsync
    if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace

// Asks for the preferred family first, then for any font that covers Japanese. *preferred is true
// only when the first search succeeded, and false on every failure.
std::string FindJapaneseFontFile(bool* preferred) {
    if (preferred) *preferred = false;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file = FirstFontFile(config, (std::string(kPreferredFamily) + ":lang=ja").c_str());
    if (preferred) *preferred = !file.empty();
    if (file.empty()) file = FirstFontFile(config, ":lang=ja");
    FcConfigDestroy(config);
    return file;
}

FontLibrary::FontLibrary(const std::string& rememberIn) {
    // SDL_ttf counts TTF_Init calls, so every library holds its own reference.
    if (TTF_Init() != 0) {
        error_ = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return;
    }
    // Tells the destructor that a TTF_Quit is owed, even when no font is found below.
    ttfReady_ = true;
    if (!rememberIn.empty()) path_ = RememberedFontFile(rememberIn);
    if (path_.empty()) {
        bool preferred = false;
        path_ = FindJapaneseFontFile(&preferred);
        // Another font only stands in: a later start looks for the preferred one again.
        if (preferred && !rememberIn.empty()) RememberFontFile(rememberIn, path_);
    }
    if (path_.empty()) {
        error_ =
            std::string("no Japanese font found through fontconfig; install one with: apt-get install ") + kFontPackage;
        return;
    }
    // The mapping is optional: if any step fails, map_ stays unset and Get opens the file by path.
    // Empty files are skipped because mmap refuses a length of zero.
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            map_ = map;
            mapSize_ = size_t(st.st_size);
        }
    }
    // The mapping stays valid after its descriptor is closed.
    if (fd >= 0) close(fd);
}

FontLibrary::~FontLibrary() {
    // Open fonts read from the mapping and need SDL_ttf running, so they close first. Remembered
    // failures are null and skipped.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (map_) munmap(map_, mapSize_);
    if (ttfReady_) TTF_Quit();
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold, int outline) {
    if (!ok()) return nullptr;
    // Clamped before the key is built, so sizes 0 and 1 share one entry and 5000 becomes 1000.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    outline = std::clamp(outline, 0, 100);
    // Style and outline are set on the font object itself, so each combination needs its own;
    // sharing one would change the text of other callers.
    auto key = std::make_tuple(pixelSize, bold, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // Each font gets its own reader, with its own position, over the one shared mapping. SDL takes
    // the size as an int, hence the cap.
    SDL_RWops* mapped = map_ ? SDL_RWFromConstMem(map_, int(std::min(mapSize_, size_t(INT32_MAX)))) : nullptr;
    // The 1 hands the reader to SDL_ttf, which closes it with the font or when opening fails.
    TTF_Font* font = mapped ? TTF_OpenFontRW(mapped, 1, pixelSize) : TTF_OpenFont(path_.c_str(), pixelSize);
    if (font) {
        if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        if (outline > 0) TTF_SetFontOutline(font, outline);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts_[key] = font;  // a failure is remembered too, so it is not retried every frame
    return font;
}

Vec2 TtfFontMetrics::Measure(const std::string& utf8, int fontSize, bool bold) const {
    TTF_Font* font = fonts_.Get(fontSize, bold);
    // Lines are counted by newlines plus one: an empty text is one line high, and "ab\n" is two.
    int lines = 1;
    float widest = 0;
    size_t start = 0;
    while (true) {
        size_t end = utf8.find('\n', start);
        std::string line = utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
        float w = 0;
        if (font) {
            int tw = 0, th = 0;
            // A line that SDL_ttf cannot measure counts as zero wide but still adds its height.
            if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &tw, &th) == 0) w = float(tw);
        } else {
            // No font: count code points at a CJK-ish full width.
            w = float(Utf8CodePoints(line)) * float(fontSize);
        }
        widest = std::max(widest, w);
        if (end == std::string::npos) break;
        start = end + 1;
        ++lines;
    }
    // Without a font, two lines at size 20 are 2 * 24 = 48 high, and three code points are 60
    // wide.
    float lineHeight = font ? float(TTF_FontLineSkip(font)) : float(fontSize) * 1.2f;
    return {widest, lineHeight * float(lines)};
}

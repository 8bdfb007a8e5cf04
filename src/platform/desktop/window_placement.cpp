/*
 * Remembers a window's normal rectangle and full-screen state, and brings them back onto the
 * displays present at the next start. On the way in, Kept reads the file, Parse checks it and
 * FitToDisplays adjusts it. On the way out, Attach and Handle keep `geometry_` current through
 * NoteNormal, and Save writes it. `known_` links the two halves: until a normal rectangle has been
 * measured, Save leaves the file alone.
 */
#include "platform/desktop/window_placement.h"

#include <SDL.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/services/file_storage.h"

namespace window_geometry {

namespace {

// Parse holds each number within this bound either way, so sums such as x + width stay near two
// million and cannot overflow an int.
constexpr int kFar = 1 << 20;  // no desktop is this large

// Length shared by the ranges a0..a1 and b0..b1, and 0 when they are apart: 1900..2300 against
// 0..1920 gives 20.
int Overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

bool Shows(const WindowRect& w, const WindowRect& d) {
    // Both axes must show enough. A window narrower or lower than kMinVisible has to show its full
    // size on that axis, since it could never reach 64.
    return Overlap(w.x, w.x + w.width, d.x, d.x + d.width) >= std::min(kMinVisible, w.width) &&
           Overlap(w.y, w.y + w.height, d.y, d.y + d.height) >= std::min(kMinVisible, w.height);
}

// Moved by as little as it takes to lie whole on the display.
int Into(int at, int size, int start, int length) { return std::clamp(at, start, start + std::max(0, length - size)); }

}  // namespace

std::string Format(const WindowGeometry& g) {
    return nlohmann::json{{"x", g.normal.x},
                          {"y", g.normal.y},
                          {"width", g.normal.width},
                          {"height", g.normal.height},
                          {"fullScreen", g.fullScreen}}
        .dump();
}

std::optional<WindowGeometry> Parse(const std::string& text) {
    // With exceptions off, broken text yields a discarded value, which the object test below turns
    // away.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto number = [&j](const char* key, int& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return false;
        // Read wide and checked before narrowing, so a huge number is refused instead of wrapping
        // into a plausible one.
        long long v = it->get<long long>();
        if (v < -kFar || v > kFar) return false;
        out = int(v);
        return true;
    };
    WindowGeometry g;
    if (!number("x", g.normal.x) || !number("y", g.normal.y) || !number("width", g.normal.width) ||
        !number("height", g.normal.height))
        return std::nullopt;
    if (g.normal.width < kMinWidth || g.normal.height < kMinHeight) return std::nullopt;
    // Optional, unlike the four numbers: if it is missing or not a boolean, the window is simply
    // not full screen.
    if (auto it = j.find("fullScreen"); it != j.end() && it->is_boolean()) g.fullScreen = it->get<bool>();
    return g;
}

WindowGeometry FitToDisplays(WindowGeometry g, const std::vector<WindowRect>& displays) {
    if (displays.empty()) return g;
    // The first display that shows enough is taken, even if a later one shows more of the window.
    auto on = std::find_if(displays.begin(), displays.end(), [&](const WindowRect& d) { return Shows(g.normal, d); });
    const WindowRect& d = on != displays.end() ? *on : displays.front();
    WindowRect& w = g.normal;
    // Size is settled before place, because both branches below use it. A width of 1600 on a 1280
    // display becomes 1280; on a display narrower than kMinWidth, a wider window stops at
    // kMinWidth.
    w.width = std::clamp(w.width, std::min(kMinWidth, d.width), std::max(kMinWidth, d.width));
    w.height = std::clamp(w.height, std::min(kMinHeight, d.height), std::max(kMinHeight, d.height));
    if (on == displays.end()) {
        w.x = d.x + (d.width - w.width) / 2;
        w.y = d.y + (d.height - w.height) / 2;
    } else {
        // With x 1800 and width 400 on a display from 0 to 1920, x becomes 1520. A window larger
        // than the display starts at its left or top edge.
        w.x = Into(w.x, w.width, d.x, d.width);
        w.y = Into(w.y, w.height, d.y, d.height);
    }
    return g;
}

}  // namespace window_geometry

namespace {

constexpr size_t kMaxPlacementFileBytes = 4096;

std::vector<WindowRect> UsableDisplays() {
    std::vector<WindowRect> out;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        // A display whose bounds cannot be read is left out; if none remain, FitToDisplays returns
        // the geometry unchanged.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

}  // namespace

WindowPlacement::WindowPlacement(std::string dataDir) : dataDir_(std::move(dataDir)) {}

std::string WindowPlacement::Path() const { return dataDir_.empty() ? "" : dataDir_ + "/SaveData/window.json"; }

std::optional<WindowGeometry> WindowPlacement::Kept() const {
    if (dataDir_.empty()) return std::nullopt;
    FileStorage files(dataDir_);
    std::optional<std::vector<uint8_t>> bytes = files.ReadFile(Path(), kMaxPlacementFileBytes, nullptr);
    if (!bytes) return std::nullopt;
    std::optional<WindowGeometry> g = window_geometry::Parse(std::string(bytes->begin(), bytes->end()));
    if (!g) return std::nullopt;
    return window_geometry::FitToDisplays(*g, UsableDisplays());
}

void WindowPlacement::Attach(SDL_Window* window, bool fullScreen) {
    window_ = window;
    geometry_.fullScreen = fullScreen;
    // A window attached while full screen or maximised stays unknown until a later move or resize
    // finds it in its normal state.
    known_ = false;
    NoteNormal();
}

void WindowPlacement::NoteNormal() {
    if (!window_) return;
    // Full screen, maximised or minimised, the window's own geometry is the one it had before.
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    WindowRect& w = geometry_.normal;
    SDL_GetWindowPosition(window_, &w.x, &w.y);
    SDL_GetWindowSize(window_, &w.width, &w.height);
    known_ = w.width > 0 && w.height > 0;
}

void WindowPlacement::ToggleFullScreen() {
    if (!window_) return;
    const bool full = !geometry_.fullScreen;
    if (full) NoteNormal();  // the size and place to come back to
    // The state changes only if SDL accepts the switch, so a refused toggle can be tried again in
    // the same direction.
    if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) geometry_.fullScreen = full;
}

bool WindowPlacement::Handle(const SDL_Event& e) {
    // Key repeats are ignored, otherwise holding F11 would flip the window back and forth.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat &&
        !(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI))) {
        ToggleFullScreen();
        return true;
    }
    if (e.type == SDL_WINDOWEVENT && window_ &&
        (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        // The desktop's own full-screen button counts as F11 does.
        geometry_.fullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        NoteNormal();
    }
    return false;
}

bool WindowPlacement::Save(std::string* error) const {
    // Having nothing to save counts as success, and an earlier file keeps its contents.
    if (dataDir_.empty() || !known_) return true;
    FileStorage files(dataDir_);
    const std::string folder = dataDir_ + "/SaveData";
    if (!files.Exists(folder) && !files.CreateDirectories(folder, error)) return false;
    const std::string text = window_geometry::Format(geometry_);
    return files.WriteFileAtomic(Path(), std::vector<uint8_t>(text.begin(), text.end()), error);
}

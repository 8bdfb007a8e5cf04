// Where the window stands: its size and place on the desktop, and whether it
// fills the screen (F11 toggles it), kept across starts in a file of its own
// ("SaveData/window.json" in the data folder). The rules (reading, fitting a
// kept place onto the displays there are now) are apart from SDL; the
// window itself is reached only through WindowPlacement's few calls.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

struct WindowGeometry {
    WindowRect normal;  // the window's own size and place, also while it fills the screen
    bool fullScreen = false;
    bool operator==(const WindowGeometry&) const = default;
};

namespace window_geometry {

constexpr int kMinWidth = 180, kMinHeight = 320;
// Of a kept place this much must lie on a display for the window to stay there.
constexpr int kMinVisible = 64;

// The file's text and back; a file that is not one of ours gives nothing.
std::string Format(const WindowGeometry& g);
std::optional<WindowGeometry> Parse(const std::string& text);
// A kept geometry on the displays there are now (their usable areas): as
// large as the display it is on holds, moved whole onto it; a place on no
// display any more (a screen unplugged) is centred on the first. Without
// displays it stands as kept.
WindowGeometry FitToDisplays(WindowGeometry g, const std::vector<WindowRect>& displays);

}  // namespace window_geometry

class WindowPlacement {
public:
    // `dataDir` "": nothing is kept.
    explicit WindowPlacement(std::string dataDir);

    // The geometry to open with: the kept one fitted to the displays, or none.
    std::optional<WindowGeometry> Kept() const;
    // After the window is made: follows its moves and sizes from here on.
    void Attach(SDL_Window* window, bool fullScreen);
    // F11 toggles full screen; moves and sizes of the window are noted. True when it took the event.
    bool Handle(const SDL_Event& e);
    void ToggleFullScreen();
    // Written when the window closes; false (and `error`) when it cannot be.
    bool Save(std::string* error) const;

    std::string Path() const;

private:
    void NoteNormal();

    std::string dataDir_;
    SDL_Window* window_ = nullptr;
    WindowGeometry geometry_;
    bool known_ = false;  // geometry_ holds the window's
};

// The app's one window with the renderer that draws into it (SDL's GL or
// software renderer, or on Wayland the software renderer into a frame of
// the app's own), made together and let go of together: the renderer
// first, then the frame it draws into, then the window that shows it.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/desktop/renderer_choice.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"

class WaylandFrame;

class DesktopWindow {
public:
    static constexpr const char* kTitle = TrNoop("ルミナベル");

    // Where the window opens and how large, in points.
    struct Place {
        SDL_Point at{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED)};
        SDL_Point size{540, 960};
        bool fullScreen = false;
    };
    // A 9:16 window that fits the usable area of the first display: exactly
    // that shape, so that it shows the reference canvas as it is.
    static SDL_Point PortraitSize();

    // The window for `choice`, which becomes the software renderer (and
    // says why) where GL cannot be had. Null with *error when there is no
    // window or nothing can draw into it.
    static std::unique_ptr<DesktopWindow> Open(const Place& place, RendererChoice& choice, std::string* error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    WaylandFrame* waylandFrame() const { return waylandFrame_.get(); }
    // How the software renderer's picture reaches the screen, for the log; empty for GL.
    const std::string& softwarePath() const { return softwarePath_; }

    void SetIcon(const std::string& assetDir);
    // The title and the urgency hint follow what the app asks for (a ringing alarm).
    void Follow(const Runtime::WindowState& want);
    // A second start: the window comes to the front, restored if minimised.
    void ComeToFront();

private:
    DesktopWindow() = default;
    bool MakeRenderer(RendererChoice& choice, std::string* error);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<WaylandFrame> waylandFrame_;
    std::string softwarePath_;
    Runtime::WindowState shown_;
};

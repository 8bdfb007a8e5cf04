#include "platform/desktop/desktop_window.h"

#include <algorithm>
#include <string_view>

#include "platform/desktop/video_driver.h"
#include "platform/desktop/wayland_frame.h"
#include "platform/engine/resources.h"
#include "platform/engine/translation.h"

namespace {

// SDL backs a window surface with a GL texture when it can; for the
// software renderer that would bring the GL rasteriser back. SDL's Wayland
// driver has no window framebuffer of its own: there the software renderer
// draws into a `WaylandFrame` instead, and only if that cannot be had does
// the picture reach the window through that texture.
bool OnWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "wayland";
}

void UseSoftwareFramebuffer() {
    if (!OnWayland()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The GL renderer, unless its GL turns out to be a software rasteriser
// after all (then null, and `choice` says why). No vsync: the loop paces
// itself and draws only changed frames.
SDL_Renderer* CreateGlRenderer(SDL_Window* window, RendererChoice& choice) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        choice = {RendererKind::Software, std::string("no GL renderer (") + SDL_GetError() + ")", ""};
        return nullptr;
    }
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    std::string glName = name ? reinterpret_cast<const char*>(name) : "unknown";
    if (IsSoftwareRasterizer(glName) && choice.reason.rfind("LUMINABEL_RENDERER", 0) != 0) {
        SDL_DestroyRenderer(renderer);
        choice = {RendererKind::Software, "the only GL is a software rasteriser (" + glName + ")", ""};
        return nullptr;
    }
    choice.reason += ", GL renderer " + glName;
    return renderer;
}

}  // namespace

SDL_Point DesktopWindow::PortraitSize() {
    SDL_Rect usable{0, 0, 1920, 1080};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, 1920, 1080};
    int steps = std::min(int(usable.h * 0.9) / 16, 60);  // 16 x 60 = 960 points at most
    steps = std::min(steps, int(usable.w * 0.9) / 9);
    steps = std::max(steps, 20);
    return {9 * steps, 16 * steps};
}

// The window is made once with the flags of its renderer: a renderer that
// needs other flags would make SDL map a throw-away window first.
std::unique_ptr<DesktopWindow> DesktopWindow::Open(const Place& place, RendererChoice& choice, std::string* error) {
    std::unique_ptr<DesktopWindow> self(new DesktopWindow);
    if (choice.kind == RendererKind::Software) UseSoftwareFramebuffer();
    const Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                         (choice.kind == RendererKind::Gl ? SDL_WINDOW_OPENGL : 0) |
                         (place.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    auto create = [&](Uint32 with) {
        return SDL_CreateWindow(Tr(kTitle).c_str(), place.at.x, place.at.y, place.size.x, place.size.y, with);
    };
    if (choice.kind == RendererKind::Software) {
        WindowWithoutGl withoutGl;
        if (withoutGl.flags()) self->window_ = create(flags | withoutGl.flags());
    }
    if (!self->window_) self->window_ = create(flags);
    if (!self->window_ && choice.kind == RendererKind::Gl) {
        choice = {RendererKind::Software, std::string("no GL window (") + SDL_GetError() + ")", ""};
        UseSoftwareFramebuffer();
        self->window_ = create(flags & ~Uint32(SDL_WINDOW_OPENGL));
    }
    if (!self->window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!self->MakeRenderer(choice, error)) return nullptr;
    return self;
}

bool DesktopWindow::MakeRenderer(RendererChoice& choice, std::string* error) {
    if (choice.kind == RendererKind::Gl) renderer_ = CreateGlRenderer(window_, choice);
    if (renderer_) return true;
    std::string noFrame;
    if (OnWayland()) waylandFrame_ = WaylandFrame::Open(window_, &noFrame);
    if (waylandFrame_) renderer_ = SDL_CreateSoftwareRenderer(waylandFrame_->frame());
    if (renderer_) {
        softwarePath_ = " into shared-memory buffers of its own (wl_shm), damaged only where they change";
        return true;
    }
    if (waylandFrame_) noFrame = std::string("no renderer on its frame (") + SDL_GetError() + ")";
    waylandFrame_.reset();
    if (OnWayland()) softwarePath_ = " through SDL's window texture (GL), the whole window each frame, as " + noFrame;
    UseSoftwareFramebuffer();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) return true;
    if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
}

DesktopWindow::~DesktopWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    waylandFrame_.reset();  // after the renderer that draws into it, before the window it shows in
    if (window_) SDL_DestroyWindow(window_);
}

void DesktopWindow::SetIcon(const std::string& assetDir) {
    auto bytes = ReadRegularFile(assetDir + "/icon/luminabel.png", MaxPngFileBytes(kMaxAssetPictureSide), nullptr);
    if (!bytes) return;
    PicturePtr icon = DecodePng(*bytes, nullptr);
    if (!icon || !icon->Valid()) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon->rgba.data()), icon->width,
                                                        icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

void DesktopWindow::Follow(const Runtime::WindowState& want) {
    if (want == shown_) return;
    if (want.title != shown_.title)
        SDL_SetWindowTitle(window_, want.title.empty() ? Tr(kTitle).c_str() : want.title.c_str());
    const bool inFront = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    if (want.wantsAttention && !shown_.wantsAttention && !inFront) SDL_FlashWindow(window_, SDL_FLASH_UNTIL_FOCUSED);
    if (!want.wantsAttention && shown_.wantsAttention) SDL_FlashWindow(window_, SDL_FLASH_CANCEL);
    shown_ = want;
}

void DesktopWindow::ComeToFront() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

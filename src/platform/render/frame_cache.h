// The last drawn frame, kept so that a frame in which little changed redraws
// only that part: a ticking second redraws a few digits, not the whole
// screen, and only they go to the display. SDL's software renderer draws
// into the window's own pixels, which stay between presents: the frame is
// kept there and only the changed rectangle is put on the screen. A GPU's
// back buffer keeps nothing, so there the frame is kept in a target texture
// of the window's pixel size and copied whole. Each frame compares the new
// visible list with the kept one item by item; a changed item dirties its
// old and its new place. A different list (an object shown or hidden) or a
// change over half the screen redraws everything.
#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"

struct SDL_Renderer;
struct SDL_Texture;

class FrameCache {
public:
    enum class Drawn { Nothing, Part, All };

    // Where the kept frame lives.
    enum class Keep { InTarget, InTexture };
    static Keep KeepFor(SDL_Renderer* renderer);

    explicit FrameCache(SDL_Renderer* renderer) : FrameCache(renderer, KeepFor(renderer)) {}
    FrameCache(SDL_Renderer* renderer, Keep keep) : renderer_(renderer), keep_(keep) {}
    ~FrameCache();
    FrameCache(const FrameCache&) = delete;
    FrameCache& operator=(const FrameCache&) = delete;

    // Brings the kept frame up to date with `items`; the renderer's target
    // must be the window. Without a target texture (a renderer that has none)
    // it draws straight into the window, all of it, whenever anything changed.
    Drawn Update(SceneRenderer& scene, const std::vector<VisibleItem>& items, const SDL_Rect& viewport,
                 Vec2 canvasSize);

    // Shows the last update: kept in the target, only the part it drew goes
    // to the window; kept in a texture, the whole frame is copied to the
    // window's back buffer and shown.
    void Present();

    // Where a frame kept in the target goes instead of SDL's window: its
    // changed rectangle (the window's pixels of the app's own on Wayland).
    using PresentArea = std::function<void(const SDL_Rect&)>;
    void SetPresentArea(PresentArea present) { presentArea_ = std::move(present); }

    // The next update draws everything: the kept pixels are stale or lost
    // (render targets reset). `ForgetTexture` also drops the texture itself
    // (the device was reset).
    void Invalidate() { valid_ = false; }
    void ForgetTexture();

    const SDL_Rect& lastDrawn() const { return dirty_; }  // the target area the last update drew

    static constexpr double kMaxPartialShare = 0.5;  // of the window's pixels; more is drawn whole

private:
    struct Kept {
        const GameObject* object;
        uint64_t hash;
        SDL_Rect bounds;
    };

    bool EnsureTexture();  // false: nowhere to keep the frame, so every change draws all
    Drawn DrawAll(SceneRenderer& scene, const std::vector<VisibleItem>& items, const SDL_Rect& viewport,
                  Vec2 canvasSize);

    SDL_Renderer* renderer_;
    Keep keep_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;  // the window's pixels the texture was made for
    bool triedSize_ = false;      // a texture that could not be made is not tried again every frame
    bool valid_ = false;
    SDL_Rect viewport_{};
    Vec2 canvas_{};
    std::vector<Kept> kept_;
    std::vector<VisibleItem> toDraw_;
    SDL_Rect dirty_{};
    PresentArea presentArea_;
};

// The last drawn frame, kept in a target texture of the window's pixel size,
// so a frame in which little changed redraws only that part: a ticking
// second redraws a few digits, not the whole screen. Each frame compares the
// new visible list with the kept one item by item; a changed item dirties
// its old and its new place. A different list (an object shown or hidden) or
// a change over half the screen redraws everything.
#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <vector>

#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"

struct SDL_Renderer;
struct SDL_Texture;

class FrameCache {
public:
    enum class Drawn { Nothing, Part, All };

    explicit FrameCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~FrameCache();
    FrameCache(const FrameCache&) = delete;
    FrameCache& operator=(const FrameCache&) = delete;

    // Brings the kept frame up to date with `items`; the renderer's target
    // must be the window. Without a target texture (a renderer that has none)
    // it draws straight into the window, all of it, whenever anything changed.
    Drawn Update(SceneRenderer& scene, const std::vector<VisibleItem>& items, const SDL_Rect& viewport,
                 Vec2 canvasSize);

    // The kept frame into the window, then shown; a window's back buffer
    // keeps nothing between presents, so it is copied whole.
    void Present();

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

    bool EnsureTexture();
    Drawn DrawAll(SceneRenderer& scene, const std::vector<VisibleItem>& items, const SDL_Rect& viewport,
                  Vec2 canvasSize);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;  // the window's pixels the texture was made for
    bool triedSize_ = false;      // a texture that could not be made is not tried again every frame
    bool valid_ = false;
    SDL_Rect viewport_{};
    Vec2 canvas_{};
    std::vector<Kept> kept_;
    std::vector<VisibleItem> toDraw_;
    SDL_Rect dirty_{};
};

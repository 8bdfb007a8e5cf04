/*
 * Keeps the last drawn frame and redraws as little of it as it can. Update compares each visible
 * item with what `kept_` remembers of it (object, hash, bounds), gathers the old and new places of
 * changed items into one rectangle, and draws either that area or, through DrawAll, the whole
 * frame. EnsureTexture runs first and settles where the pixels live. Present then shows the
 * result, for a frame kept in the target guided by the rectangle left in `dirty_`, so it belongs
 * after an Update.
 */
#include "platform/render/frame_cache.h"

#include <SDL.h>

#include "platform/render/grow_rect.h"

FrameCache::Keep FrameCache::KeepFor(SDL_Renderer* renderer) {
    // If the query fails the answer is InTexture, which does not rely on the window's pixels
    // surviving a present.
    SDL_RendererInfo info{};
    bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return software ? Keep::InTarget : Keep::InTexture;
}

FrameCache::~FrameCache() { ForgetTexture(); }

void FrameCache::ForgetTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    triedSize_ = false;
    valid_ = false;
}

bool FrameCache::EnsureTexture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (keep_ == Keep::InTarget) {
        if (w != width_ || h != height_) valid_ = false;  // a new window surface
        width_ = w;
        height_ = h;
        return true;
    }
    // A size is tried once, even when it failed: the null texture is then reported until the
    // window changes size or ForgetTexture clears `triedSize_`.
    if (triedSize_ && w == width_ && h == height_) return texture_ != nullptr;
    ForgetTexture();
    width_ = w;
    height_ = h;
    triedSize_ = true;
    if (w > 0 && h > 0 && SDL_RenderTargetSupported(renderer_))
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    return texture_ != nullptr;
}

FrameCache::Drawn FrameCache::Update(SceneRenderer& scene, const std::vector<VisibleItem>& items,
                                     const SDL_Rect& viewport, Vec2 canvasSize) {
    bool canKeep = EnsureTexture();
    bool sameView = SDL_RectEquals(&viewport, &viewport_) && canvasSize.x == canvas_.x && canvasSize.y == canvas_.y;
    if (!valid_ || !sameView || items.size() != kept_.size()) return DrawAll(scene, items, viewport, canvasSize);

    SDL_Rect dirty{};
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].object != kept_[i].object) return DrawAll(scene, items, viewport, canvasSize);
        uint64_t hash = HashVisibleItem(items[i]);
        if (hash == kept_[i].hash) continue;
        SDL_Rect now = scene.Bounds(items[i], viewport, canvasSize);
        GrowRect(dirty, kept_[i].bounds);
        GrowRect(dirty, now);
        // Entries changed here do no harm if a later item forces a full draw, because DrawAll
        // rebuilds the list from nothing.
        kept_[i] = {items[i].object, hash, now};
    }
    SDL_Rect area;
    if (!SDL_IntersectRect(&dirty, &viewport, &area)) return Drawn::Nothing;  // nothing changed on the canvas
    // In a 1920x1080 window the limit is 1036800 pixels: a 200x100 area is drawn alone, a 1600x900
    // one (1440000) leads to a full draw. The product is taken in double, so it cannot overflow
    // int.
    if (!canKeep || double(area.w) * area.h > kMaxPartialShare * double(width_) * height_)
        return DrawAll(scene, items, viewport, canvasSize);

    // Only what overlaps the area can change its pixels; the rest is skipped.
    toDraw_.clear();
    // By now `kept_` has the order and length of `items` and holds the new bounds, so one index
    // serves both.
    for (size_t i = 0; i < items.size(); ++i)
        if (SDL_HasIntersection(&kept_[i].bounds, &area)) toDraw_.push_back(items[i]);
    if (texture_) SDL_SetRenderTarget(renderer_, texture_);
    scene.Draw(toDraw_, viewport, canvasSize, &area);
    if (texture_) SDL_SetRenderTarget(renderer_, nullptr);
    dirty_ = area;
    return Drawn::Part;
}

FrameCache::Drawn FrameCache::DrawAll(SceneRenderer& scene, const std::vector<VisibleItem>& items,
                                      const SDL_Rect& viewport, Vec2 canvasSize) {
    kept_.clear();
    for (const VisibleItem& item : items)
        kept_.push_back({item.object, HashVisibleItem(item), scene.Bounds(item, viewport, canvasSize)});
    viewport_ = viewport;
    canvas_ = canvasSize;
    if (texture_) SDL_SetRenderTarget(renderer_, texture_);
    scene.Draw(items, viewport, canvasSize);
    if (texture_) SDL_SetRenderTarget(renderer_, nullptr);
    valid_ = true;
    dirty_ = {0, 0, width_, height_};
    return Drawn::All;
}

void FrameCache::Present() {
    if (keep_ == Keep::InTexture) {
        if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        return;
    }
    if (presentArea_) {
        SDL_RenderFlush(renderer_);
        presentArea_(dirty_);
        return;
    }
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    bool whole = dirty_.x <= 0 && dirty_.y <= 0 && dirty_.w >= width_ && dirty_.h >= height_;
    if (!window || whole) {
        SDL_RenderPresent(renderer_);
        return;
    }
    SDL_RenderFlush(renderer_);  // every drawing in the window's pixels before they go out
    if (SDL_UpdateWindowSurfaceRects(window, &dirty_, 1) != 0) SDL_RenderPresent(renderer_);
}

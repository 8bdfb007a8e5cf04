#include "platform/render/capture.h"

#include <SDL.h>

#include <memory>
#include <optional>

#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"
#include "platform/runtime.h"

namespace {

// Draws the chosen layers into the renderer's current target and reads them
// back as an opaque picture; null when the pixels cannot be read.
PicturePtr DrawAndRead(SDL_Renderer* renderer, SceneRenderer& scene, Runtime& runtime, LayerMask mask, int width,
                       int height) {
    std::vector<VisibleItem> items, covered;
    CollectVisible(runtime.root(), mask, items);
    DropCovered(items, runtime.referenceResolution(), covered);
    SDL_Rect all{0, 0, width, height};
    scene.Draw(items, all, runtime.referenceResolution());
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.resize(size_t(width) * height * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture->rgba.data(), width * 4) != 0)
        return nullptr;
    for (size_t i = 3; i < picture->rgba.size(); i += 4) picture->rgba[i] = 255;  // a capture has no alpha
    return picture;
}

}  // namespace

PicturePtr CaptureScene(Runtime& runtime, LayerMask mask, int width, int height, FontLibrary* fonts) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    std::optional<FontLibrary> ownFonts;
    if (!fonts) fonts = &ownFonts.emplace();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    PicturePtr picture;
    {
        SceneRenderer scene(renderer, *fonts);
        picture = DrawAndRead(renderer, scene, runtime, mask, width, height);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return picture;
}

PicturePtr CaptureScene(SDL_Renderer* renderer, SceneRenderer& scene, Runtime& runtime, LayerMask mask, int width,
                        int height, FontLibrary& fonts) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    SDL_Texture* target =
        renderer && SDL_RenderTargetSupported(renderer)
            ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height)
            : nullptr;
    if (!target) return CaptureScene(runtime, mask, width, height, &fonts);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    PicturePtr picture;
    if (SDL_SetRenderTarget(renderer, target) == 0)
        picture = DrawAndRead(renderer, scene, runtime, mask, width, height);
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(target);
    return picture;
}

#include "platform/render/capture.h"

#include <SDL.h>

#include <memory>
#include <optional>

#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"
#include "platform/runtime.h"

namespace {
void MakeOpaque(Picture& picture) {
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;  // a capture has no alpha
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
    auto picture = std::make_shared<Picture>();
    {
        SceneRenderer scene(renderer, *fonts);
        std::vector<VisibleItem> items;
        CollectVisible(runtime.root(), mask, items);
        SDL_Rect all{0, 0, width, height};
        scene.Draw(items, all, runtime.referenceResolution());
        picture->width = width;
        picture->height = height;
        picture->rgba.resize(size_t(width) * height * 4);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture->rgba.data(), width * 4) != 0)
            picture.reset();
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    if (!picture) return nullptr;
    MakeOpaque(*picture);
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
    auto picture = std::make_shared<Picture>();
    if (SDL_SetRenderTarget(renderer, target) == 0) {
        std::vector<VisibleItem> items, covered;
        CollectVisible(runtime.root(), mask, items);
        DropCovered(items, runtime.referenceResolution(), covered);
        SDL_Rect all{0, 0, width, height};
        scene.Draw(items, all, runtime.referenceResolution());
        picture->width = width;
        picture->height = height;
        picture->rgba.resize(size_t(width) * height * 4);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture->rgba.data(), width * 4) != 0)
            picture.reset();
    } else {
        picture.reset();
    }
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(target);
    if (!picture) return nullptr;
    MakeOpaque(*picture);
    return picture;
}

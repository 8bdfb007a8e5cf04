/*
 * Draws the visible scene at a requested size and returns it as a picture with alpha 255. Both
 * entry points collect the visible items and hand them to a SceneRenderer, but their pixels land
 * in different places. One draws with a software renderer straight into the picture's memory; the
 * other draws into a texture of the window's renderer and reads it back. The second hands over to
 * the first when it gets no target texture.
 */
#include "platform/render/capture.h"

#include <SDL.h>

#include <memory>
#include <optional>

#include "platform/engine/runtime.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"

namespace {

// Draws the chosen layers into the renderer's current target.
void DrawLayers(SceneRenderer& scene, Runtime& runtime, LayerMask mask, int width, int height) {
    std::vector<VisibleItem> items, covered;
    CollectVisible(runtime.root(), mask, items);
    DropCovered(items, runtime.canvasSize(), covered);
    SDL_Rect all{0, 0, width, height};
    scene.Draw(items, all, runtime.canvasSize());
}

std::shared_ptr<Picture> NewPicture(int width, int height) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    // The resize zeroes the pixels, so in the software path a pixel that nothing draws on ends up
    // black once its alpha is set.
    picture->rgba.resize(size_t(width) * height * 4);
    return picture;
}

// A capture has no alpha.
void MakeOpaque(Picture& picture) {
    // RGBA32 means the bytes R, G, B, A in memory on any byte order, so alpha sits at 3, 7, 11 and
    // so on.
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
}

// The renderer's current target as an opaque picture; null when its pixels cannot be read.
PicturePtr ReadTarget(SDL_Renderer* renderer, int width, int height) {
    std::shared_ptr<Picture> picture = NewPicture(width, height);
    // Reads whatever target is current, so it must run before the caller restores the previous
    // one. Rows are packed, width * 4 bytes each.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture->rgba.data(), width * 4) != 0)
        return nullptr;
    MakeOpaque(*picture);
    return picture;
}

}  // namespace

PicturePtr CaptureScene(Runtime& runtime, LayerMask mask, int width, int height, FontLibrary* fonts) {
    // At the upper limit the pixels take 16384 * 16384 * 4 bytes, 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    std::optional<FontLibrary> ownFonts;
    if (!fonts) fonts = &ownFonts.emplace();

    // Drawn straight into the picture's pixels: no second frame to fill and copy back.
    std::shared_ptr<Picture> picture = NewPicture(width, height);
    // The surface borrows the picture's memory: the vector must not be resized while it exists,
    // and SDL_FreeSurface leaves the pixels alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(picture->rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    {
        // The inner scope ends the SceneRenderer before the renderer it draws with is destroyed.
        SceneRenderer scene(renderer, *fonts);
        DrawLayers(scene, runtime, mask, width, height);
        SDL_RenderFlush(renderer);  // every drawing in the pixels before they are read
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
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
    PicturePtr picture;
    if (SDL_SetRenderTarget(renderer, target) == 0) {
        DrawLayers(scene, runtime, mask, width, height);
        picture = ReadTarget(renderer, width, height);
    }
    // The window's target is restored whether or not the switch worked, and before the texture is
    // destroyed.
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(target);
    return picture;
}

// Off-screen drawing of the scene into a picture, with a layer mask. Uses
// SDL's software renderer on a plain surface, so it needs neither a window
// nor SDL's video subsystem: the headless backend captures the same way.
#pragma once
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"

class Runtime;
class FontLibrary;
class SceneRenderer;
struct SDL_Renderer;

// An opaque RGBA picture (alpha 255) of width x height showing the whole
// canvas. `fonts` may be null: a font library is opened for this capture.
// Null when the surface cannot be made.
PicturePtr CaptureScene(Runtime& runtime, LayerMask mask, int width = 1080, int height = 1920,
                        FontLibrary* fonts = nullptr);

// The same drawn by a window's renderer into a texture of its own, with the
// textures `scene` already holds: no picture is decoded or uploaded again.
// Falls back to the software capture when the renderer has no target textures.
PicturePtr CaptureScene(SDL_Renderer* renderer, SceneRenderer& scene, Runtime& runtime, LayerMask mask, int width,
                        int height, FontLibrary& fonts);

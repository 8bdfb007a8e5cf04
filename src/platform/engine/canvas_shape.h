// The one rule that fits the app to a window of any shape. Everything is laid
// out for a portrait reference canvas (1080 x 1920); a window of another shape
// gets a canvas as tall as the reference when it is wider than the reference
// (as wide when it is narrower), and as long on its other side as the window's
// shape asks. The canvas fills the window at one scale, so a 9:16 window shows
// exactly the reference canvas; objects anchored to an edge or a corner go
// with it, centred ones stay in the middle, backdrops cover it
// (RectTransform::coverShape).
#pragma once
#include "platform/engine/math.h"

constexpr Vec2 CanvasShapeFor(Vec2 window, Vec2 reference) {
    if (!(window.x > 0 && window.y > 0 && reference.x > 0 && reference.y > 0)) return reference;
    if (window.x * reference.y >= window.y * reference.x) return {reference.y * window.x / window.y, reference.y};
    return {reference.x, reference.x * window.y / window.x};
}

// Window pixels per canvas pixel once the canvas has the window's shape.
constexpr float CanvasScaleFor(Vec2 window, Vec2 reference) {
    Vec2 canvas = CanvasShapeFor(window, reference);
    return canvas.y > 0 ? window.y / canvas.y : 1.f;
}

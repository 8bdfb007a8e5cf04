// The triangles of an image: the whole rectangle, nine slices, or the part a
// fill amount leaves (horizontal, vertical, or a radial sweep as a triangle fan).
// Local space, y up; uv with v running down the picture.
#pragma once
#include <vector>

#include "platform/engine/graphics.h"

struct MeshPoint {
    Vec2 position;
    Vec2 uv;
};

// Appends triangles (three points each) for `image` drawn into `rect`.
void BuildImageMesh(const Image& image, Rect rect, std::vector<MeshPoint>& triangles);

// Appends the two triangles of `rect` with the whole picture on it.
void AppendQuad(Rect rect, std::vector<MeshPoint>& triangles);

// The area of `rect` that keeps the sprite's aspect, centred.
Rect PreserveAspectRect(Rect rect, Vec2 spriteSize);

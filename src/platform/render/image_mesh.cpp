#include "platform/render/image_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

MeshPoint At(Rect r, Vec2 p) {
    float u = r.w != 0 ? (p.x - r.x) / r.w : 0;
    float v = r.h != 0 ? 1 - (p.y - r.y) / r.h : 0;
    return {p, {u, v}};
}

void Quad(Rect r, Rect part, std::vector<MeshPoint>& out) {
    Vec2 bl{part.x, part.y}, br{part.x + part.w, part.y};
    Vec2 tl{part.x, part.y + part.h}, tr{part.x + part.w, part.y + part.h};
    // SDL's software renderer maps the texture of a triangle that starts at a
    // bottom corner off by pixels; starting both at the top-left corner is exact.
    for (Vec2 p : {tl, tr, br, tl, br, bl}) out.push_back(At(r, p));
}

// Where the ray from `c` (inside or on the edge of `r`) at `angle` leaves `r`.
Vec2 RayExit(Rect r, Vec2 c, float angle) {
    float dx = std::cos(angle), dy = std::sin(angle);
    if (std::fabs(dx) < 1e-6f) dx = 0;
    if (std::fabs(dy) < 1e-6f) dy = 0;
    constexpr float kFar = 1e30f;
    float tx = dx > 0 ? (r.x + r.w - c.x) / dx : dx < 0 ? (r.x - c.x) / dx : kFar;
    float ty = dy > 0 ? (r.y + r.h - c.y) / dy : dy < 0 ? (r.y - c.y) / dy : kFar;
    float t = std::max(0.0f, std::min(tx, ty));
    return {c.x + dx * t, c.y + dy * t};
}

// A fan around `c` from `start` turning by `sweep` radians (negative: clockwise).
void Fan(Rect r, Vec2 c, float start, float sweep, std::vector<MeshPoint>& out) {
    if (std::fabs(sweep) < 1e-6f) return;
    float dir = sweep > 0 ? 1.0f : -1.0f;
    float span = std::fabs(sweep);
    // Corners inside the sweep must be fan points, so every edge between
    // two neighbouring points is straight.
    std::vector<float> steps{0.0f, span};
    for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
        Vec2 d = corner - c;
        if (d.Length() < 1e-4f) continue;
        float rel = dir * (std::atan2(d.y, d.x) - start);
        rel = std::fmod(rel, 2 * kPi);
        if (rel < 0) rel += 2 * kPi;
        if (rel > 0 && rel < span) steps.push_back(rel);
    }
    std::sort(steps.begin(), steps.end());
    MeshPoint centre = At(r, c);
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        if (steps[i + 1] - steps[i] < 1e-7f) continue;
        Vec2 a = RayExit(r, c, start + dir * steps[i]);
        Vec2 b = RayExit(r, c, start + dir * steps[i + 1]);
        out.push_back(centre);
        out.push_back(At(r, a));
        out.push_back(At(r, b));
    }
}

// The share of `r` a linear fill shows: from its left or bottom edge, or
// from the far one.
Rect LinearPart(Rect r, bool horizontal, float amount, bool fromFarEdge) {
    float& length = horizontal ? r.w : r.h;
    float& start = horizontal ? r.x : r.y;
    const float full = length;
    length = full * amount;
    if (fromFarEdge) start += full - length;
    return r;
}

void Filled(const Image& img, Rect r, std::vector<MeshPoint>& out) {
    float amount = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    float turn = img.fillClockwise ? -1.0f : 1.0f;
    switch (img.fillMethod) {
    case FillMethod::Horizontal:
    case FillMethod::Vertical:
        Quad(r, LinearPart(r, img.fillMethod == FillMethod::Horizontal, amount, img.fillOrigin == 1), out);
        return;
    case FillMethod::Radial90: {
        // Origin corner: 0 bottom left, 1 top left, 2 top right, 3 bottom right.
        static constexpr float kInward[4] = {45, -45, -135, 135};
        int o = std::clamp(img.fillOrigin, 0, 3);
        Vec2 c{(o == 2 || o == 3) ? r.x + r.w : r.x, (o == 1 || o == 2) ? r.y + r.h : r.y};
        float start = (kInward[o] - turn * 45) * kPi / 180;
        Fan(r, c, start, turn * amount * kPi / 2, out);
        return;
    }
    case FillMethod::Radial180: {
        // Origin edge: 0 bottom, 1 left, 2 top, 3 right.
        static constexpr float kInward[4] = {90, 0, -90, 180};
        int o = std::clamp(img.fillOrigin, 0, 3);
        Vec2 mid = r.Center();
        Vec2 c = o == 0   ? Vec2{mid.x, r.y}
                 : o == 1 ? Vec2{r.x, mid.y}
                 : o == 2 ? Vec2{mid.x, r.y + r.h}
                          : Vec2{r.x + r.w, mid.y};
        float start = (kInward[o] - turn * 90) * kPi / 180;
        Fan(r, c, start, turn * amount * kPi, out);
        return;
    }
    case FillMethod::Radial360: {
        // Start direction: 0 bottom, 1 right, 2 top, 3 left.
        static constexpr float kStart[4] = {-90, 0, 90, 180};
        int o = std::clamp(img.fillOrigin, 0, 3);
        Fan(r, r.Center(), kStart[o] * kPi / 180, turn * amount * 2 * kPi, out);
        return;
    }
    }
}

// Nine quads: corners at the sprite's size (shrunk alike when the rect is
// smaller than two corners), edges and middle stretched.
void Sliced(const Image& img, Rect r, std::vector<MeshPoint>& out) {
    Vec2 s = img.sprite->size();
    const Image::Border& b = img.border;
    if (s.x <= 0 || s.y <= 0) return Quad(r, r, out);
    float fx = std::min(1.0f, (b.left + b.right) > 0 ? r.w / (b.left + b.right) : 1.0f);
    float fy = std::min(1.0f, (b.bottom + b.top) > 0 ? r.h / (b.bottom + b.top) : 1.0f);
    float f = std::max(0.0f, std::min(fx, fy));
    const float xs[4] = {r.x, r.x + b.left * f, r.x + r.w - b.right * f, r.x + r.w};
    const float ys[4] = {r.y, r.y + b.bottom * f, r.y + r.h - b.top * f, r.y + r.h};
    const float us[4] = {0, b.left / s.x, 1 - b.right / s.x, 1};
    const float vs[4] = {1, 1 - b.bottom / s.y, b.top / s.y, 0};  // v runs down the picture
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            MeshPoint tl{{xs[i], ys[j + 1]}, {us[i], vs[j + 1]}}, tr{{xs[i + 1], ys[j + 1]}, {us[i + 1], vs[j + 1]}};
            MeshPoint bl{{xs[i], ys[j]}, {us[i], vs[j]}}, br{{xs[i + 1], ys[j]}, {us[i + 1], vs[j]}};
            for (const MeshPoint& p : {tl, tr, br, tl, br, bl}) out.push_back(p);
        }
}

}  // namespace

Rect PreserveAspectRect(Rect r, Vec2 s) {
    if (s.x <= 0 || s.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    float scale = std::min(r.w / s.x, r.h / s.y);
    Vec2 size{s.x * scale, s.y * scale};
    return {r.x + (r.w - size.x) / 2, r.y + (r.h - size.y) / 2, size.x, size.y};
}

void AppendQuad(Rect rect, std::vector<MeshPoint>& triangles) { Quad(rect, rect, triangles); }

void BuildImageMesh(const Image& image, Rect rect, std::vector<MeshPoint>& triangles) {
    if (image.preserveAspect && image.sprite) rect = PreserveAspectRect(rect, image.sprite->size());
    if (image.filled && image.fillAmount < 1) Filled(image, rect, triangles);
    else if (image.sliced && image.sprite) Sliced(image, rect, triangles);
    else Quad(rect, rect, triangles);
}

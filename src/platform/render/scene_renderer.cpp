/*
 * Draws the visible items of a canvas with an SDL_Renderer. Draw clears the target, sets the clip
 * and hands each item to DrawImage or DrawText; both turn it into a mesh that DrawMesh puts down
 * as whole-pixel rectangles where it can and as triangles otherwise. Textures come from two
 * caches: `sprites_`, filled by SpriteTextureFor and Upload, and `texts_`, filled by
 * TextTextureFor and trimmed by EvictTexts. Bounds uses the same mapping and text placement as
 * drawing, so a caller can tell which pixels an item may touch. Prepare loads pictures ahead
 * within a time limit, and ReleaseUnseen frees big ones that go unused.
 */
#include "platform/render/scene_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rounds to the nearest step instead of cutting: 0.5 becomes 127.5 and then 128. Values outside 0
// to 1 are clamped first, so the cast cannot wrap.
Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The result has at least one entry: an empty text gives one empty line, and "a\n" gives "a" and
// an empty line. TextTextureFor relies on this when it computes `lines.size() - 1`.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

enum class HAlign { Left, Center, Right };
HAlign Horizontal(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft: return HAlign::Left;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return HAlign::Right;
    default: return HAlign::Center;
    }
}
enum class VAlign { Upper, Middle, Lower };
VAlign Vertical(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight: return VAlign::Upper;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight: return VAlign::Lower;
    default: return VAlign::Middle;
    }
}

// Renders the lines in white into one surface; each line is placed by the
// horizontal alignment inside the widest line. `grow` is the outline's
// extra size on every side of a line surface.
SDL_Surface* RenderBlock(TTF_Font* font, const std::vector<std::string>& lines, const std::vector<int>& widths,
                         int blockWidth, int lineSkip, int blockHeight, HAlign align, int grow, DigitGlyphs& digits) {
    SDL_Surface* block =
        SDL_CreateRGBSurfaceWithFormat(0, blockWidth + 2 * grow, blockHeight + 2 * grow, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!block) return nullptr;
    // White with zero alpha, so blending glyph edges onto it keeps them white.
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        SDL_Surface* line = digits.Render(font, lines[i], grow);
        if (!line) line = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
        // A line that cannot be rendered leaves its row blank; the others keep their places,
        // because the row comes from the index.
        if (!line) continue;
        // `widths` are the widths without outline, while a line surface made with an outline font
        // already has `grow` pixels on its left. Drawn at x it therefore lands at `grow + x` of
        // the larger block with its letters, so `grow` is not added here. Centred, a line of 60 in
        // a block of 100 starts at 20.
        int x = align == HAlign::Left    ? 0
                : align == HAlign::Right ? blockWidth - widths[i]
                                         : (blockWidth - widths[i]) / 2;
        SDL_Rect at{x, int(i) * lineSkip, line->w, line->h};
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(line, nullptr, block, &at);
        SDL_FreeSurface(line);
    }
    return block;
}

// A turn by a multiple of 180 degrees leaves float noise in the matrix (the
// sine of pi is not 0 in float). Dropping it keeps such a picture exactly
// upright, which SDL's software renderer then copies as a rectangle, several
// times faster than as two triangles.
Affine2 WithoutTurnNoise(Affine2 m) {
    constexpr float kNoise = 1e-6f;
    // The limit is relative to the scale, so a picture that is scaled far down does not lose a
    // real turn.
    float scale = std::max(std::fabs(m.a), std::fabs(m.d));
    if (std::fabs(m.b) <= kNoise * scale && std::fabs(m.c) <= kNoise * scale) m.b = m.c = 0;
    return m;
}

// Six points that make one upright quad: its edges and the points at its
// top left and bottom right corners, where its texels start and end. The
// corners are found by the edges themselves: an edge computed back from a
// size (x + w) can miss the point's float by a rounding step.
struct UprightQuad {
    float x0, y0, x1, y1;
    const SDL_Vertex* topLeft;
    const SDL_Vertex* bottomRight;
};
// Sets one bit per corner found: right adds 1 and bottom adds 2 to the bit's index, so four
// different corners make 0xF. The first coordinates are compared exactly, which works because the
// edges were taken from these same points. A quad of zero width counts as left and right at once,
// sets only the right-hand bits and is refused; a NaN coordinate equals no edge and is refused
// too.
bool FindUprightQuad(const SDL_Vertex* verts, UprightQuad& out) {
    float x0 = verts[0].position.x, x1 = x0, y0 = verts[0].position.y, y1 = y0;
    for (int i = 0; i < 6; ++i) {
        x0 = std::min(x0, verts[i].position.x);
        x1 = std::max(x1, verts[i].position.x);
        y0 = std::min(y0, verts[i].position.y);
        y1 = std::max(y1, verts[i].position.y);
    }
    out = {x0, y0, x1, y1, nullptr, nullptr};
    int corners = 0;  // which of the four corners the points are on
    for (int i = 0; i < 6; ++i) {
        const SDL_FPoint& p = verts[i].position;
        bool left = p.x == x0, right = p.x == x1, top = p.y == y0, bottom = p.y == y1;
        if (!(left || right) || !(top || bottom)) return false;
        corners |= 1 << ((right ? 1 : 0) + (bottom ? 2 : 0));
        if (left && top) out.topLeft = &verts[i];
        if (right && bottom) out.bottomRight = &verts[i];
    }
    return corners == 0xF && out.topLeft && out.bottomRight;
}

// Whole target pixels, each edge rounded on its own: quads that share an
// edge (the slices of a frame) share its pixel column, with neither a gap
// nor an overlap between them. SDL would cut the position and the size
// apart, which opens one-pixel seams at fractional edges.
bool SnappedRect(const UprightQuad& q, SDL_Rect& out) {
    // Up to 2^24 a float holds whole numbers exactly, and the later casts to int stay in range.
    // The test is written as "not smaller" so that NaN fails it as well.
    constexpr float kFar = 16777216.0f;
    for (float edge : {q.x0, q.y0, q.x1, q.y1})
        if (!(std::fabs(edge) < kFar)) return false;
    // Edges at 10.4 and 20.6 become 10 and 21, a width of 11; the neighbour that begins at 20.6
    // begins at pixel 21 as well.
    int x0 = int(std::lround(q.x0)), x1 = int(std::lround(q.x1));
    int y0 = int(std::lround(q.y0)), y1 = int(std::lround(q.y1));
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The texels under an upright quad, in whole texels, and whether the
// picture runs against the screen's axes (mirrored).
struct QuadSource {
    SDL_Rect texels;
    int flip = SDL_FLIP_NONE;
};
// Reads the uv at the two opposite corners and turns it into a texel rectangle: u from 0.25 to
// 0.75 on a texture 128 wide gives texels 32 to 96. When the first corner has the larger value,
// the two are swapped and the flip remembers it, so the rectangle's size does not come out
// negative.
QuadSource SourceOf(const UprightQuad& q, int textureW, int textureH) {
    const SDL_Vertex *first = q.topLeft, *last = q.bottomRight;
    auto texel = [](float uv, int size) {
        float inside = uv >= 0 ? std::min(uv, 1.0f) : 0.0f;  // NaN too
        return int(std::lround(inside * float(size)));
    };
    int u0 = texel(first->tex_coord.x, textureW), u1 = texel(last->tex_coord.x, textureW);
    int v0 = texel(first->tex_coord.y, textureH), v1 = texel(last->tex_coord.y, textureH);
    QuadSource s;
    if (u1 < u0) {
        std::swap(u0, u1);
        s.flip |= SDL_FLIP_HORIZONTAL;
    }
    if (v1 < v0) {
        std::swap(v0, v1);
        s.flip |= SDL_FLIP_VERTICAL;
    }
    // A sliver of the picture still shows its nearest texel.
    if (u1 == u0) u0 = std::max(0, (u1 = std::min(textureW, u0 + 1)) - 1);
    // At v0 = v1 = 10 this takes row 10; at the lower end of a texture 64 high, v1 stays 64 and v0
    // steps back to 63.
    if (v1 == v0) v0 = std::max(0, (v1 = std::min(textureH, v0 + 1)) - 1);
    s.texels = {u0, v0, u1 - u0, v1 - v0};
    return s;
}

// Every pixel the same (colour and alpha).
bool IsOneColour(const uint8_t* rgba, size_t pixels) {
    // Nothing to compare means no colour: Upload reads the first pixel when the answer is true.
    if (pixels == 0) return false;
    uint32_t first;
    // Copied out rather than read through a cast pointer, since the bytes need not be aligned for
    // a uint32_t.
    std::memcpy(&first, rgba, 4);
    for (size_t i = 1; i < pixels; ++i) {
        uint32_t p;
        std::memcpy(&p, rgba + i * 4, 4);
        if (p != first) return false;
    }
    return true;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {
    SDL_RendererInfo info{};
    // The smaller of the two limits holds for both sides. Upload treats 0 as no limit.
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
}

// Must run while the SDL_Renderer still exists, because SDL frees a renderer's textures along with
// it.
SceneRenderer::~SceneRenderer() {
    for (auto& [key, s] : sprites_)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (auto& [key, t] : texts_) {
        if (t.fill) SDL_DestroyTexture(t.fill);
        if (t.outline) SDL_DestroyTexture(t.outline);
    }
}

void SceneRenderer::SetScaleOnce(bool on) {
    // A cache that is there already keeps its copies. Where the renderer has no target textures it
    // stays off, and DrawMesh scales as it draws.
    if (on && !scaled_ && SDL_RenderTargetSupported(renderer_)) scaled_.emplace(renderer_);
    if (!on) scaled_.reset();
}

void SceneRenderer::DestroyTexture(SDL_Texture* texture) {
    if (!texture) return;
    // Text textures are the owners of their own scaled copies. The copies go first, because a
    // later texture may get the same address and would then find the old text's pixels.
    if (scaled_) scaled_->Forget(texture);
    SDL_DestroyTexture(texture);
}

// Canvas units to target pixels, with y turned over. A 1920x1080 canvas in a 960x540 viewport at
// the origin has a scale of 0.5, and its point (100, 1080) lands on pixel (50, 0). It divides by
// the canvas size, so callers check first that both sides are above zero.
SceneRenderer::Mapping SceneRenderer::MappingFor(const SDL_Rect& viewport, Vec2 canvasSize) {
    return {float(viewport.x), float(viewport.y), float(viewport.w) / canvasSize.x, float(viewport.h) / canvasSize.y,
            canvasSize.y};
}

void SceneRenderer::Draw(const std::vector<VisibleItem>& items, const SDL_Rect& viewport, Vec2 canvasSize,
                         const SDL_Rect* area) {
    ForgetDeadSprites();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_Rect clip = viewport;
    if (area) {
        // SDL_RenderClear ignores the clip rectangle; a fill does not.
        SDL_RenderSetClipRect(renderer_, area);
        // Without blending the black replaces what was in the area, whatever alpha it had.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, area);
        // An area outside the viewport leaves an empty clip, and the check below then skips the
        // items.
        if (!SDL_IntersectRect(area, &viewport, &clip)) clip = {};
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (canvasSize.x > 0 && canvasSize.y > 0 && clip.w > 0 && clip.h > 0) {
        SDL_RenderSetClipRect(renderer_, &clip);
        Mapping map = MappingFor(viewport, canvasSize);
        for (const VisibleItem& item : items) {
            if (item.clipped) {
                // An item's own clip only narrows the one in force, so a partial redraw does not
                // reach outside its area. The wider clip is put back after the item.
                SDL_Rect cut = TargetRect(item.clip, map), both;
                if (!SDL_IntersectRect(&cut, &clip, &both)) continue;
                SDL_RenderSetClipRect(renderer_, &both);
            }
            if (item.image) DrawImage(item, map);
            else if (item.text) DrawText(item, map);
            if (item.clipped) SDL_RenderSetClipRect(renderer_, &clip);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

SDL_Rect SceneRenderer::Bounds(const VisibleItem& item, const SDL_Rect& viewport, Vec2 canvasSize) {
    if (canvasSize.x <= 0 || canvasSize.y <= 0) return {};
    Mapping map = MappingFor(viewport, canvasSize);
    Rect local = item.local;
    // Text is measured by placing it, which renders and caches its texture if there is none yet.
    // Text without a texture has empty bounds, matching DrawText, which draws nothing for it.
    if (item.text) {
        TextPlacement place;
        if (!PlaceText(item, map, place)) return {};
        local = place.texture->outline ? place.outer : place.block;
    }
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // A turned or mirrored item can have its extreme points at any corner, so the four are mapped
    // and the limits taken from the results.
    for (Vec2 corner : {Vec2{local.x, local.y}, Vec2{local.x + local.w, local.y}, Vec2{local.x, local.y + local.h},
                        Vec2{local.x + local.w, local.y + local.h}}) {
        Vec2 w = item.world.Apply(corner);
        float px = map.ox + w.x * map.sx, py = map.oy + (map.canvasHeight - w.y) * map.sy;
        x0 = std::min(x0, px);
        x1 = std::max(x1, px);
        y0 = std::min(y0, py);
        y1 = std::max(y1, py);
    }
    // A broken transform may touch anything; far-off values are cut before they become ints.
    constexpr float kFar = 16777216.0f;
    // std::min and std::max keep the earlier value when the new one is NaN. If no corner gives a
    // number, x0 stays above x1 and the item gets a rectangle around everything, so a change to it
    // redraws too much rather than too little.
    if (!(x0 <= x1 && y0 <= y1)) return {-int(kFar), -int(kFar), 2 * int(kFar), 2 * int(kFar)};
    constexpr int kPad = 2;  // edge pixels and the sampling of scaled pictures
    // Rounded outwards and then padded: x from 10.3 to 20.2 gives 8 to 23, a width of 15.
    int left = int(std::floor(std::clamp(x0, -kFar, kFar))) - kPad,
        top = int(std::floor(std::clamp(y0, -kFar, kFar))) - kPad;
    int right = int(std::ceil(std::clamp(x1, -kFar, kFar))) + kPad,
        bottom = int(std::ceil(std::clamp(y1, -kFar, kFar))) + kPad;
    SDL_Rect bounds{left, top, right - left, bottom - top};
    if (!item.clipped) return bounds;
    SDL_Rect cut = TargetRect(item.clip, map), both;
    // An item wholly cut away gets an empty rectangle, which adds nothing to a dirty area.
    return SDL_IntersectRect(&bounds, &cut, &both) ? both : SDL_Rect{};
}

SDL_Rect SceneRenderer::TargetRect(const Rect& r, const Mapping& map) {
    constexpr float kFar = 16777216.0f;
    auto px = [&](float x) { return std::clamp(map.ox + x * map.sx, -kFar, kFar); };
    auto py = [&](float y) { return std::clamp(map.oy + (map.canvasHeight - y) * map.sy, -kFar, kFar); };
    int left = int(std::floor(px(r.x))), right = int(std::ceil(px(r.x + r.w)));
    // Canvas y runs up and target y down, so the rectangle's upper edge, `r.y + r.h`, gives the
    // top row. Rounding goes outwards, so a pixel that is only partly covered stays inside the
    // clip.
    int top = int(std::floor(py(r.y + r.h))), bottom = int(std::ceil(py(r.y)));
    return {left, top, right - left, bottom - top};
}

void SceneRenderer::DrawMesh(SDL_Texture* texture, bool opaqueTexture, const std::vector<MeshPoint>& mesh,
                             const Affine2& world, Color tint, const Mapping& map, SpriteTexture* sprite) {
    if (mesh.empty() || tint.a <= 0) return;
    SDL_Color c{ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)};
    if (c.a == 0) return;
    const Affine2 upright = WithoutTurnNoise(world);
    verts_.clear();
    for (const MeshPoint& p : mesh) {
        Vec2 w = upright.Apply(p.position);
        verts_.push_back(
            SDL_Vertex{{map.ox + w.x * map.sx, map.oy + (map.canvasHeight - w.y) * map.sy}, c, {p.uv.x, p.uv.y}});
    }
    // Opaque pixels need no blending, which costs SDL's software renderer
    // several times a plain copy or fill. Not for a turned or mirrored
    // picture: that renderer copies one without blending in three passes.
    const bool textured = texture || (sprite && sprite->sourceReleased);
    // `textured` is also true for a sprite whose texture was released: it must not be taken for a
    // plain colour and filled as a rectangle.
    const bool opaque = c.a == 255 && (!textured || opaqueTexture);
    const bool unturned = upright.b == 0 && upright.c == 0;
    // Scaled copies are filed under the sprite's cache entry, not its texture, so they stay
    // findable when the texture is released and later made anew at another address. Texts have no
    // entry and go by their texture.
    const void* owner = sprite ? static_cast<const void*>(sprite) : texture;
    int textureW = 0, textureH = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    auto setUp = [&](SDL_Texture* t) {
        SDL_SetTextureBlendMode(t, blend);
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
    };
    // The texture itself, read again if it went.
    auto source = [&]() -> SDL_Texture* {
        // Runs only when a quad or triangle really needs the full picture. If the sprite is gone
        // or the upload fails, `texture` stays null and the callers below leave that piece out.
        if (!texture && sprite && sprite->sourceReleased) {
            if (auto live = sprite->sprite.lock()) Upload(*live, *sprite);
            texture = sprite->texture;
            if (texture) setUp(texture);
        }
        // ReleaseUnseen reads this mark to tell pictures drawn from their full texture from those
        // that live on scaled copies alone.
        if (texture && sprite) sprite->sourceUsed = true;
        return texture;
    };
    if (textured) {
        const bool unmirrored = unturned && upright.a > 0 && upright.d > 0;
        blend = opaque && unmirrored ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (texture) setUp(texture);
        // The size comes from the entry, because a released texture cannot be asked for it.
        if (sprite) {
            textureW = sprite->width;
            textureH = sprite->height;
        } else {
            SDL_QueryTexture(texture, nullptr, nullptr, &textureW, &textureH);
        }
    } else {
        // SDL's software renderer fills an upright quad blended whatever the
        // draw mode; a rectangle fill keeps to it.
        SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    }
    // Upright quads go as rectangles on whole pixels; the rest (turned
    // pictures, the fans of a radial fill) as triangles.
    size_t done = 0;
    // BuildImageMesh gives quads as runs of six points, so the loop steps by six. It stops at the
    // first run that is not an upright quad, and the points from `done` on go out as triangles.
    // For a turned picture the loop does not start, and the whole mesh goes that way.
    for (size_t i = 0; unturned && i + 6 <= verts_.size(); i += 6) {
        UprightQuad quad;
        if (!FindUprightQuad(&verts_[i], quad)) break;
        done = i + 6;
        SDL_Rect to;
        // `done` has already moved past this quad, so one that rounds to no pixels (edges at 10.1
        // and 10.4) is dropped and not drawn again as triangles.
        if (!SnappedRect(quad, to) || to.w <= 0 || to.h <= 0) continue;
        if (!textured) {
            SDL_RenderFillRect(renderer_, &to);
            continue;
        }
        QuadSource from = SourceOf(quad, textureW, textureH);
        const bool scaled = from.texels.w != to.w || from.texels.h != to.h;
        SDL_Texture* copy = nullptr;
        // A quad drawn at the texture's own size gains nothing from a copy, and a mirrored one
        // goes through SDL_RenderCopyEx below.
        if (scaled_ && scaled && from.flip == SDL_FLIP_NONE) {
            copy = scaled_->Find(owner, from.texels, to.w, to.h);
            // Find comes before `source()`, so a picture whose texture was released is not read
            // again as long as the copy it needs is kept.
            if (!copy && source()) {
                copy = scaled_->Get(owner, texture, from.texels, to.w, to.h);
                if (copy && sprite) sprite->copied = true;
            }
        }
        if (copy) {
            // One copy may serve items of different tints, so blend mode and colour are set anew
            // before each use.
            setUp(copy);
            SDL_RenderCopy(renderer_, copy, nullptr, &to);
        } else if (!source()) {
            continue;
        } else if (from.flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(renderer_, texture, &from.texels, &to);
        } else {
            SDL_RenderCopyEx(renderer_, texture, &from.texels, &to, 0, nullptr, SDL_RendererFlip(from.flip));
        }
    }
    // Triangles take their uv from the full picture, for which a scaled copy of a part is no use,
    // so a released texture is brought back here.
    if (done < verts_.size() && textured) source();
    if (texture) {  // triangles carry their tint in their points
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    if (done < verts_.size() && (!textured || texture))
        SDL_RenderGeometry(renderer_, texture, verts_.data() + done, int(verts_.size() - done), nullptr, 0);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::DrawImage(const VisibleItem& item, const Mapping& map) {
    const Image& img = *item.image;
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    Color tint = img.color;
    // `item.alpha` takes the place of the colour's own alpha; it is not multiplied with it.
    tint.a = item.alpha;
    SpriteTexture* entry = nullptr;
    if (img.sprite) {
        entry = &SpriteTextureFor(img.sprite);
        // With the entry set to null, DrawMesh sees no texture and fills rectangles with the
        // product of both colours: a tint of (1, 0, 0) on a flat (0.5, 0.5, 0.5) fills with (0.5,
        // 0, 0).
        if (entry->flat) {  // the same pixels as the picture scaled, without a scaled copy of it
            tint = {tint.r * entry->flatColor.r, tint.g * entry->flatColor.g, tint.b * entry->flatColor.b,
                    tint.a * entry->flatColor.a};
            entry = nullptr;
        } else {
            // A picture that cannot be shown leaves its place empty.
            if (!entry->texture && !entry->sourceReleased) return;
            texture = entry->texture;
            opaque = entry->opaque;
        }
    }
    mesh_.clear();
    BuildImageMesh(img, item.local, mesh_);
    DrawMesh(texture, opaque, mesh_, item.world, tint, map, entry);
}

bool SceneRenderer::PlaceText(const VisibleItem& item, const Mapping& map, TextPlacement& out) {
    const Text& text = *item.text;
    float scale = map.sy;
    // Text is rendered at the size it has on the target, so its texture need not be stretched:
    // size 40 on a canvas shown at half height becomes 20 pixels. The vertical scale alone
    // decides. At least 1 pixel is asked for, however small the window is.
    int pixelSize = std::max(1, int(std::lround(float(text.DrawnFontSize()) * scale)));
    bool wantOutline = text.outlineColor.a > 0 && text.outlineWidth > 0;
    // An outline that is wanted does not round away: a width of 0.4 pixels still gives 1.
    int outlinePx = wantOutline ? std::max(1, int(std::lround(text.outlineWidth * scale))) : 0;
    out.texture = TextTextureFor(text, pixelSize, outlinePx);
    if (!out.texture) return false;

    // Back from pixels to canvas units, where alignment takes place; DrawMesh multiplies by the
    // scale again. A texture 300 pixels wide at scale 0.5 takes up 600 units.
    float bw = float(out.texture->width) / scale, bh = float(out.texture->height) / scale;
    const Rect& r = item.local;
    HAlign ha = Horizontal(text.alignment);
    VAlign va = Vertical(text.alignment);
    float x = ha == HAlign::Left ? r.x : ha == HAlign::Right ? r.x + r.w - bw : r.x + (r.w - bw) / 2;
    float y = va == VAlign::Upper ? r.y + r.h - bh : va == VAlign::Lower ? r.y : r.y + (r.h - bh) / 2;
    out.block = {x, y, bw, bh};
    // Read from the texture, not from the request, since the outline may have failed to render.
    float g = float(out.texture->outlinePx) / scale;
    out.outer = {x - g, y - g, bw + 2 * g, bh + 2 * g};
    return true;
}

void SceneRenderer::DrawText(const VisibleItem& item, const Mapping& map) {
    const Text& text = *item.text;
    TextPlacement place;
    if (!PlaceText(item, map, place)) return;
    // The outline goes down first, so the fill lies on top of it. Its texture is larger on each
    // side, hence its own rectangle.
    if (place.texture->outline) {
        mesh_.clear();
        AppendQuad(place.outer, mesh_);
        Color oc = text.outlineColor;
        oc.a *= item.groupAlpha;
        DrawMesh(place.texture->outline, false, mesh_, item.world, oc, map);
    }
    mesh_.clear();
    AppendQuad(place.block, mesh_);
    Color tint = text.color;
    tint.a = item.alpha;
    DrawMesh(place.texture->fill, false, mesh_, item.world, tint, map);
}

SceneRenderer::SpriteTexture& SceneRenderer::SpriteTextureFor(const SpritePtr& sprite) {
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end()) {
        if (!it->second.sprite.expired()) return it->second;
        // A new sprite at the address of a dead one (a camera picture each frame): not its texture.
        DropSprite(it->second);
        sprites_.erase(it);
    }
    // Placed first: its address names its scaled copies.
    SpriteTexture& entry = sprites_.emplace(sprite.get(), SpriteTexture{}).first->second;
    // A weak reference: the cache does not keep a sprite alive, and `expired()` shows when the
    // entry has outlived it.
    entry.sprite = sprite;
    Upload(*sprite, entry);
    return entry;
}

void SceneRenderer::Upload(const Sprite& sprite, SpriteTexture& entry) {
    // Also called from DrawMesh to bring back a released texture, so the mark is cleared before
    // anything can fail. If the pixels are not valid, the entry stays without a texture;
    // SpriteTextureFor finds it next time and does not try again on each frame.
    entry.sourceReleased = false;
    entry.sourceUsed = true;
    const Picture* pic = sprite.Pixels();
    if (pic && pic->Valid()) {
        int w = pic->width, h = pic->height;
        const uint8_t* pixels = pic->rgba.data();
        // Pictures larger than the GPU allows are shrunk by a whole factor.
        int factor = 1;
        // With a limit of 4096, a 10000x3000 picture fails at factor 2 (5000) and passes at 3,
        // giving 3333x1000. Both sides share the factor, so the shape is kept apart from the
        // rounding.
        if (maxTextureSize_ > 0)
            while (w / factor > maxTextureSize_ || h / factor > maxTextureSize_) ++factor;
        if (factor > 1) {
            int sw = w / factor, sh = h / factor;
            scratch_.assign(size_t(sw) * sh * 4, 0);
            // Takes the first pixel of each block of `factor` by `factor`, without averaging.
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x)
                    for (int ch = 0; ch < 4; ++ch)
                        scratch_[(size_t(y) * sw + x) * 4 + ch] =
                            pic->rgba[(size_t(y) * factor * w + size_t(x) * factor) * 4 + ch];
            w = sw;
            h = sh;
            pixels = scratch_.data();
        }
        entry.flat = IsOneColour(pixels, size_t(w) * size_t(h));
        if (entry.flat) entry.flatColor = {pixels[0] / 255.f, pixels[1] / 255.f, pixels[2] / 255.f, pixels[3] / 255.f};
        entry.texture =
            entry.flat ? nullptr : SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        entry.width = w;
        entry.height = h;
        entry.bytes = entry.texture ? size_t(w) * size_t(h) * 4 : 0;
        entry.big = entry.bytes >= kBigPictureBytes;
        if (entry.texture) {
            SDL_UpdateTexture(entry.texture, nullptr, pixels, w * 4);
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
            entry.opaque = sprite.Opaque();  // while the pixels are still here
        }
    }
    // Comes after the last use of the pixels: `pixels` may point straight into the sprite's own
    // picture.
    if (releasePixels_) sprite.ReleasePixels();
}

void SceneRenderer::DropSprite(SpriteTexture& entry) {
    // The copies are filed under this entry's address, which another entry may get once this one
    // is erased. Erasing it is left to the caller.
    if (scaled_) scaled_->Forget(&entry);
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
}

bool SceneRenderer::Prepare(const std::vector<VisibleItem>& items, double budgetSeconds, double roomSeconds) {
    const uint64_t start = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    bool all = true;
    for (const VisibleItem& item : items) {
        // Pictures that already have an entry cost nothing here, and that includes those that
        // failed to load.
        if (!item.image || !item.image->sprite || sprites_.count(item.image->sprite.get())) continue;
        const uint64_t before = SDL_GetPerformanceCounter();
        // The budget is checked between pictures, so the last one begun may run past it.
        // `roomSeconds` below is the limit that looks ahead, using the estimated cost.
        if (double(before - start) / freq > budgetSeconds) return false;
        const Vec2 size = item.image->sprite->size();
        const double pixels = double(size.x) * double(size.y);
        // At an estimated 1e-8 seconds per pixel, a picture of 2000000 pixels is expected to take
        // 20 ms and is passed over when only 15 ms of room are left.
        if (pixels * prepareSecondsPerPixel_ > roomSeconds - double(before - start) / freq) {
            all = false;  // a smaller one may still fit
            continue;
        }
        const bool decoded = item.image->sprite->loaded();
        SpriteTextureFor(item.image->sprite);
        const double took = double(SDL_GetPerformanceCounter() - before) / freq;
        // Half old estimate, half new measurement: 1e-8 and a measured 3e-8 give 2e-8. Pictures
        // that were loaded beforehand or are small are left out, since their times say little
        // about the cost per pixel of loading.
        if (!decoded && pixels >= 1e5) prepareSecondsPerPixel_ = 0.5 * prepareSecondsPerPixel_ + 0.5 * took / pixels;
    }
    return all;
}

size_t SceneRenderer::pictureBytes() const {
    // Counts pictures and their scaled copies; text textures have their own total in `textBytes_`.
    size_t bytes = scaled_ ? scaled_->bytes() : 0;
    for (const auto& [key, s] : sprites_) bytes += s.bytes;
    return bytes;
}

bool SceneRenderer::ReleaseUnseen(const std::vector<VisibleItem>& drawn, const std::vector<VisibleItem>& covered,
                                  double now) {
    // Covered items count as seen too, so a picture hidden behind another is not dropped and
    // loaded again when it reappears.
    for (const auto* items : {&drawn, &covered})
        for (const VisibleItem& item : *items)
            if (item.image && item.image->sprite)
                if (auto it = sprites_.find(item.image->sprite.get()); it != sprites_.end()) it->second.lastSeen = now;
    bool freed = false;
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        SpriteTexture& s = it->second;
        // DrawMesh and Upload only set a mark; it becomes a time here, on the same clock as
        // `lastSeen`. It is therefore as exact as the calls to this method are frequent.
        if (s.sourceUsed) s.lastSourceUse = now;
        s.sourceUsed = false;
        // Only big pictures go by age. Small ones stay until their sprite dies.
        if (s.big && now - s.lastSeen >= kUnseenSeconds) {
            DropSprite(s);
            it = sprites_.erase(it);
            freed = true;
            continue;
        }
        // The picture is still in view but has been drawn from scaled copies alone for a while, so
        // its full texture can go. The entry has to stay, because it names those copies and holds
        // the size that texel rectangles are computed from.
        if (s.big && s.copied && s.texture && scaled_ && now - s.lastSourceUse >= kUnseenSeconds) {
            SDL_DestroyTexture(s.texture);  // the copies stay
            s.texture = nullptr;
            s.bytes = 0;
            // Tells this state apart from a picture that failed to load: DrawImage skips the
            // latter, while for this one DrawMesh uploads again when it needs the source.
            s.sourceReleased = true;
            freed = true;
        }
        ++it;
    }
    return freed;
}

void SceneRenderer::ForgetDeadSprites() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.sprite.expired()) {
            DropSprite(it->second);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

const SceneRenderer::TextTexture* SceneRenderer::TextTextureFor(const Text& text, int pixelSize, int outlinePx) {
    HAlign ha = Horizontal(text.alignment);
    // The key holds what changes the rendered pixels. Colours are absent because text is rendered
    // white and tinted as it is drawn. "12:34" at 20 pixels, regular, without outline, with line
    // spacing 1 and left aligned, becomes the text, a zero byte and "20/0/r/1000/0"; the zero byte
    // separates the text from the numbers.
    std::string key = text.text;
    key += '\0';
    key += std::to_string(pixelSize) + '/' + std::to_string(outlinePx) + '/' + (text.bold ? 'b' : 'r') + '/' +
           std::to_string(std::lround(text.lineSpacing * 1000)) + '/' + std::to_string(int(ha));
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        textLru_.splice(textLru_.begin(), textLru_, it->second.lru);
        return &it->second;
    }

    TTF_Font* font = fonts_.Get(pixelSize, text.bold);
    if (!font) return nullptr;
    std::vector<std::string> lines = SplitLines(text.text);
    std::vector<int> widths(lines.size(), 0);
    int blockWidth = 0;
    bool fromGlyphs = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        int h = 0;
        // A line that `digits_` gives no width for is measured by SDL_ttf, and one such line is
        // enough for the text not to count as made from glyphs.
        if (auto w = digits_.Width(font, lines[i])) {
            widths[i] = *w;
        } else {
            fromGlyphs = false;
            if (!lines[i].empty()) TTF_SizeUTF8(font, lines[i].c_str(), &widths[i], &h);
        }
        blockWidth = std::max(blockWidth, widths[i]);
    }
    // A text with no width has no texture. The null goes up through PlaceText, so it has empty
    // bounds and is not drawn.
    if (blockWidth <= 0) return nullptr;
    // Negative spacing counts as 0 and the step stays at least 1 pixel, so the block height below
    // cannot shrink under one line.
    int lineSkip = std::max(1, int(std::lround(float(TTF_FontLineSkip(font)) * std::max(0.0f, text.lineSpacing))));
    // The last line needs its full height, the ones before it only the step: three lines with a
    // step of 24 and a font height of 28 make 76.
    int blockHeight = lineSkip * int(lines.size() - 1) + TTF_FontHeight(font);

    TextTexture entry;
    entry.width = blockWidth;
    entry.height = blockHeight;
    entry.fromGlyphs = fromGlyphs;
    if (SDL_Surface* s = RenderBlock(font, lines, widths, blockWidth, lineSkip, blockHeight, ha, 0, digits_)) {
        entry.fill = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
    }
    if (!entry.fill) return nullptr;
    SDL_SetTextureBlendMode(entry.fill, SDL_BLENDMODE_BLEND);
    entry.bytes = size_t(blockWidth) * blockHeight * 4;
    if (outlinePx > 0) {
        // The lines keep the widths measured with the plain font, so fill and outline are aligned
        // alike. If this font or its texture cannot be had, the text is cached and drawn without
        // an outline.
        if (TTF_Font* outlined = fonts_.Get(pixelSize, text.bold, outlinePx)) {
            if (SDL_Surface* s =
                    RenderBlock(outlined, lines, widths, blockWidth, lineSkip, blockHeight, ha, outlinePx, digits_)) {
                entry.outline = SDL_CreateTextureFromSurface(renderer_, s);
                SDL_FreeSurface(s);
            }
            if (entry.outline) {
                SDL_SetTextureBlendMode(entry.outline, SDL_BLENDMODE_BLEND);
                entry.outlinePx = outlinePx;
                entry.bytes += size_t(blockWidth + 2 * outlinePx) * (blockHeight + 2 * outlinePx) * 4;
            }
        }
    }
    // The list gets its own copy of the key before the original is moved into the map; EvictTexts
    // needs it to get from the oldest node to its entry.
    textLru_.push_front(key);
    entry.lru = textLru_.begin();
    textBytes_ += entry.bytes;
    glyphTexts_ += entry.fromGlyphs;
    auto [pos, inserted] = texts_.emplace(std::move(key), entry);
    (void)inserted;
    // Still valid after EvictTexts, which spares the front of the list. A later call for another
    // text may evict it, so callers use the pointer at once and do not keep it.
    const TextTexture* result = &pos->second;
    EvictTexts();
    return result;
}

// Drops the least recently drawn texts beyond the budget; the newest one stays.
// Texts made from kept digit glyphs are made again in microseconds: only the
// last few of them stay, not a minute of seconds.
void SceneRenderer::EvictTexts() {
    while ((textBytes_ > kTextCacheBytes || textLru_.size() > kTextCacheEntries) && textLru_.size() > 1)
        DropText(std::prev(textLru_.end()));
    // Walks from the oldest text towards the newest and stops short of the first node. DropText
    // returns the node after the one it removed, so the next step back lands on the one before it.
    // Texts not made from glyphs are passed over and answer only to the budget above.
    for (auto at = textLru_.end(); glyphTexts_ > kGlyphTextEntries && at != std::next(textLru_.begin());) {
        --at;
        auto found = texts_.find(*at);
        if (found == texts_.end() || !found->second.fromGlyphs) continue;
        at = DropText(at);
    }
}

std::list<std::string>::iterator SceneRenderer::DropText(std::list<std::string>::iterator at) {
    if (auto it = texts_.find(*at); it != texts_.end()) {
        DestroyTexture(it->second.fill);
        DestroyTexture(it->second.outline);
        // Both totals are taken back with the values added at insertion, so they keep matching the
        // contents of `texts_`.
        textBytes_ -= it->second.bytes;
        glyphTexts_ -= it->second.fromGlyphs;
        texts_.erase(it);
    }
    // The node goes last, because its string is the key the lookup above reads.
    return textLru_.erase(at);
}

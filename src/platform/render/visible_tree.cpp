/*
 * Flattens an object tree into a list of items in paint order, with transforms, alpha and clips
 * already resolved, then trims and fingerprints that list. Visit passes inherited state down the
 * tree and appends an object before its children, so later items lie on top. DropCovered depends
 * on that order when it splits off what a full-canvas opaque picture hides. Items hold raw
 * pointers into the tree, so they are good only while its objects and components live.
 */
#include "platform/render/visible_tree.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <string_view>

namespace {

// State a node hands to its children. `clip` is in canvas coordinates and means something only
// while `clipped` is set.
struct ParentFrame {
    Affine2 world;
    Rect rect;
    float groupAlpha = 1;
    bool clipped = false;
    Rect clip;
};

// The canvas bounding box of a rectangle in its own local space.
Rect CanvasBox(const Affine2& world, const Rect& r) {
    // The bounds start inverted. A NaN coordinate loses every comparison and leaves them so, which
    // the test below catches.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
        Vec2 p = world.Apply(corner);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    if (!(x0 <= x1 && y0 <= y1)) return {};  // a broken transform shows nothing
    return {x0, y0, x1 - x0, y1 - y0};
}

// Disjoint rectangles give a zero size, not a negative one: spans 0..10 and 20..30 yield x 20,
// width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void Visit(const GameObject& o, const ParentFrame* parent, LayerMask mask, std::vector<VisibleItem>& out) {
    if (!o.activeSelf()) return;
    ParentFrame self;
    if (parent) {
        Vec2 ps{parent->rect.w, parent->rect.h};
        // Anchors take a share of the parent and sizeDelta is added: in a parent 800 wide, anchors
        // 0.25 and 0.75 with a delta of -20 give 380.
        Vec2 size{ps.x * (o.rect.anchorMax.x - o.rect.anchorMin.x) + o.rect.sizeDelta.x,
                  ps.y * (o.rect.anchorMax.y - o.rect.anchorMin.y) + o.rect.sizeDelta.y};
        self.rect = {-o.rect.pivot.x * size.x, -o.rect.pivot.y * size.y, size.x, size.y};
        self.world = parent->world * LocalToParent(o.rect, parent->rect);
        self.groupAlpha = parent->groupAlpha;
        self.clipped = parent->clipped;
        self.clip = parent->clip;
    } else {
        // Only the root of the walk comes here; it starts unclipped at alpha 1.
        self.rect = o.LocalRect();
        self.world = o.LocalToWorld();
    }

    const Graphic* graphic = nullptr;
    // The item is built after this loop, so a group or mask also affects its own object's graphic,
    // whatever the component order. The first enabled Graphic wins.
    for (auto& c : o.components()) {
        if (!c->enabled) continue;
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
            self.groupAlpha *= g->alpha;
        } else if (dynamic_cast<const RectMask*>(c.get())) {
            Rect box = CanvasBox(self.world, self.rect);
            // Nested masks can only narrow the clip. A turned mask clips to its bounding box.
            self.clip = self.clipped ? Intersect(self.clip, box) : box;
            self.clipped = true;
        } else if (!graphic) {
            graphic = dynamic_cast<const Graphic*>(c.get());
        }
    }
    if (self.groupAlpha <= 0) return;  // nothing below can show
    if (self.clipped && (self.clip.w <= 0 || self.clip.h <= 0)) return;

    // The layer mask hides just this object's graphic; its children are still visited.
    if (graphic && (mask & LayerBit(o.layer))) {
        VisibleItem item;
        item.object = &o;
        item.world = self.world;
        item.local = self.rect;
        item.alpha = graphic->color.a * self.groupAlpha;
        item.groupAlpha = self.groupAlpha;
        item.image = dynamic_cast<const Image*>(graphic);
        item.text = item.image ? nullptr : dynamic_cast<const Text*>(graphic);
        item.clipped = self.clipped;
        item.clip = self.clip;
        // Text with a transparent fill stays if its outline can show.
        bool drawable = item.image
                            ? item.alpha > 0
                            : item.text && !item.text->text.empty() &&
                                  (item.alpha > 0 || (item.text->outlineColor.a > 0 && item.text->outlineWidth > 0));
        if (drawable) out.push_back(item);
    }
    for (auto& child : o.children()) Visit(*child, &self, mask, out);
}

// FNV-1a over raw bytes; values are hashed as stored, so -0 and 0 differ
// (a spurious redraw at worst).
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template<class T> void Add(const T& v) { Bytes(&v, sizeof v); }
    // The length goes in first, so characters cannot be confused with the bytes of the next field.
    void Add(std::string_view s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
};

}  // namespace

void CollectVisible(const GameObject& root, LayerMask mask, std::vector<VisibleItem>& out) {
    out.clear();
    Visit(root, nullptr, mask, out);
}

namespace {

// Answers true only when coverage is certain, as a wrong yes would lose visible items.
bool CoversCanvas(const VisibleItem& it, Vec2 canvas) {
    const Image* img = it.image;
    if (!img || it.alpha < 1 || (img->filled && img->fillAmount < 1) || img->preserveAspect) return false;
    if (it.clipped) return false;  // cut to a rectangle: what lies outside it still shows
    const Affine2& m = it.world;
    if (m.b != 0 || m.c != 0) return false;  // turned or skewed
    // Without rotation or skew two opposite corners suffice; min and max below allow for mirrored
    // scales.
    Vec2 p0 = m.Apply({it.local.x, it.local.y});
    Vec2 p1 = m.Apply({it.local.x + it.local.w, it.local.y + it.local.h});
    if (std::min(p0.x, p1.x) > 0 || std::min(p0.y, p1.y) > 0) return false;
    if (std::max(p0.x, p1.x) < canvas.x || std::max(p0.y, p1.y) < canvas.y) return false;
    return !img->sprite || img->sprite->Opaque();
}

}  // namespace

void DropCovered(std::vector<VisibleItem>& items, Vec2 canvasSize, std::vector<VisibleItem>& covered) {
    covered.clear();
    // Searches from the top and skips index 0, which has nothing beneath it. With five items and a
    // cover at 3, items 0 to 2 move to `covered` and the cover becomes the first item.
    for (size_t i = items.size(); i-- > 1;) {
        if (!CoversCanvas(items[i], canvasSize)) continue;
        covered.assign(items.begin(), items.begin() + std::ptrdiff_t(i));
        items.erase(items.begin(), items.begin() + std::ptrdiff_t(i));
        return;
    }
}

namespace {

void AddItem(Hasher& h, const VisibleItem& it) {
    h.Add(it.world);
    h.Add(it.local);
    h.Add(it.alpha);
    h.Add(it.groupAlpha);
    h.Add(it.clipped);
    if (it.clipped) h.Add(it.clip);
    if (const Image* img = it.image) {
        // Hashed by address: changes inside the same sprite go unnoticed.
        h.Add(img->sprite.get());
        h.Add(img->color);
        h.Add(img->filled);
        h.Add(img->fillMethod);
        h.Add(img->fillOrigin);
        h.Add(img->fillClockwise);
        h.Add(img->fillAmount);
        h.Add(img->preserveAspect);
        h.Add(img->sliced);
    } else if (const Text* t = it.text) {
        // The view selects the overload that reads the characters; a std::string would match the
        // template and hash its object bytes.
        h.Add(std::string_view(t->text));
        h.Add(t->color);
        h.Add(t->DrawnFontSize());
        h.Add(t->alignment);
        h.Add(t->bold);
        h.Add(t->outlineColor);
        h.Add(t->outlineWidth);
        h.Add(t->lineSpacing);
    }
}

}  // namespace

uint64_t HashVisibleItem(const VisibleItem& item) {
    Hasher h;
    AddItem(h, item);
    return h.h;
}

uint64_t HashVisible(const std::vector<VisibleItem>& items) {
    Hasher h;
    h.Add(items.size());
    for (const VisibleItem& it : items) {
        // Identity counts here, unlike in HashVisibleItem, where two objects that look alike can
        // hash the same.
        h.Add(it.object);
        AddItem(h, it);
    }
    return h.h;
}

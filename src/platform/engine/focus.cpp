/*
 * Decides which controls a tap could reach, moves the focus among them and frames the focused one
 * with four bars. OnKey, Move and PlaceRing ask IsReachable afresh, so a focus that gets covered
 * is kept: Space, Return and the arrows pass it by and the ring hides until it can be reached
 * again. The focus and the ring are bare pointers into the object tree, so Forget has to run
 * before their objects are destroyed. AfterKeys belongs after the frame's keys, PlaceRing after
 * whatever moves controls.
 */
#include "platform/engine/focus.h"

#include <algorithm>

#include "platform/engine/runtime.h"

namespace {

// A warm yellow reads on the pale panels and on the dark clock alike.
const Color kRingColor{1.0f, 0.74f, 0.12f, 1};
constexpr float kVisibleAlpha = 0.01f;

// Multiplies the enabled groups from the object up to the root: 0.1 inside 0.05 gives 0.005, which
// is under kVisibleAlpha, so the control counts as unseen.
float VisibleAlpha(const GameObject& o) {
    float alpha = 1;
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* group = p->GetComponent<CanvasGroup>(); group && group->enabled) alpha *= group->alpha;
    return alpha;
}

bool HasPointerHandler(const GameObject& o) {
    return std::any_of(o.components().begin(), o.components().end(), [](const auto& c) {
        return c->enabled && dynamic_cast<const PointerHandler*>(c.get()) != nullptr;
    });
}

// Parents come before their children, which gives Tab its order. An inactive or destroyed object
// ends the walk for its whole subtree.
void Collect(const GameObject& o, const KeyboardFocus& focus, std::vector<Component*>& out) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    for (auto& c : o.components())
        if (dynamic_cast<const Focusable*>(c.get()) && focus.IsReachable(*c)) out.push_back(c.get());
    for (auto& ch : o.children()) Collect(*ch, focus, out);
}

bool Within(const GameObject& o, const GameObject& subtree) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &subtree) return true;
    return false;
}

// The canvas-space bounds of the control's own rectangle.
Rect Bounds(const GameObject& o) {
    // A turned control has no upright rectangle of its own, so all four corners are mapped and the
    // box around them is taken: 200 x 50 turned by 90 degrees gives 50 x 200.
    Rect r = o.LocalRect();
    Affine2 m = o.LocalToWorld();
    Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                       m.Apply({r.x + r.w, r.y + r.h})};
    Vec2 lo = corners[0], hi = corners[0];
    for (Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void Bar(GameObject& ring, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 pos) {
    GameObject& bar = ring.AddChild(name);
    bar.rect.anchorMin = anchorMin;
    bar.rect.anchorMax = anchorMax;
    bar.rect.sizeDelta = size;
    bar.rect.anchoredPosition = pos;
    Image& image = bar.AddComponent<Image>();
    image.color = kRingColor;
    // The ring must not take hits, or it would swallow taps and could be the top graphic that
    // IsReachable finds.
    image.raycastTarget = false;
}

}  // namespace

bool KeyboardFocus::IsReachable(const Component& control) const {
    const GameObject& o = control.gameObject();
    auto* focusable = dynamic_cast<const Focusable*>(&control);
    if (!focusable || !focusable->TakesFocus() || !control.enabled) return false;
    if (o.IsDestroyed() || !o.activeInHierarchy() || VisibleAlpha(o) < kVisibleAlpha) return false;
    // Reachable is what a tap on its middle would reach: nothing over it, on the canvas, taking touches.
    const Vec2 centre = o.WorldCenter(), canvas = runtime_.canvasSize();
    if (!(centre.x >= 0 && centre.y >= 0 && centre.x <= canvas.x && centre.y <= canvas.y)) return false;
    const Graphic* top = runtime_.TopGraphicAt(centre);
    // The top graphic may be a label or picture inside the control, so the walk goes up from it.
    // Meeting the control first means the tap is its own; the control is compared before the
    // handler test because it may be a pointer handler itself.
    for (const GameObject* g = top ? &top->gameObject() : nullptr; g; g = g->parent()) {
        if (g == &o) return true;
        if (HasPointerHandler(*g)) return false;  // the tap would go to another control
    }
    return false;
}

std::vector<Component*> KeyboardFocus::Reachable() const {
    std::vector<Component*> list;
    Collect(runtime_.root(), *this, list);
    return list;
}

void KeyboardFocus::Set(Component* control) {
    // Traced when the focus changes to another control, not when the same one is set again or the
    // focus is cleared.
    if (control && control != current_) runtime_.trace().Event("focus", {{"path", control->gameObject().Path()}});
    current_ = control;
    ringShown_ = control != nullptr;
}

bool KeyboardFocus::OnKey(Key key) {
    // A focus that is out of reach counts as none here, so its keys return false and go on to the
    // key handlers.
    Component* focused = current_ && IsReachable(*current_) ? current_ : nullptr;
    auto* focusable = focused ? dynamic_cast<Focusable*>(focused) : nullptr;
    switch (key) {
    // With nothing to visit, Tab is left to the key handlers (the share sheet's own list).
    case Key::Tab: return Move(1);
    case Key::BackTab: return Move(-1);
    case Key::Space:
        if (!focusable) return false;
        ringShown_ = true;
        Activate(*focused);
        return true;
    case Key::Return:
        if (!focusable || !focusable->TakesReturn()) return false;
        ringShown_ = true;
        Activate(*focused);
        return true;
    case Key::Left:
    case Key::Right:
        // A control that declines the nudge leaves the arrow to the key handlers.
        if (!focusable || !focusable->Nudge(key == Key::Left ? -1 : 1)) return false;
        ringShown_ = true;
        return true;
    default: return false;
    }
}

bool KeyboardFocus::Move(int step) {
    std::vector<Component*> list = Reachable();
    // The current control stays in the list even if it is no tab stop, so that a step starts from
    // its place and not from the end of the list.
    std::erase_if(list, [this](Component* c) { return c != current_ && !dynamic_cast<Focusable*>(c)->TabStop(); });
    if (list.empty()) return false;
    const int n = int(list.size());
    auto it = std::find(list.begin(), list.end(), current_);
    int next = step > 0 ? 0 : n - 1;
    // Wraps both ways; adding n keeps the remainder from going negative. With 3 controls, back
    // from index 0 is (-1 + 3) % 3 = 2. A focus missing from the list starts at the first control
    // going forward, at the last going back.
    if (it != list.end()) next = ((int(it - list.begin()) + step) % n + n) % n;
    TextEditSession& edit = runtime_.textEdit();
    // The running edit ends before the focus moves, since the field landed on may begin its own
    // below.
    if (edit.Active()) edit.End(true);
    Set(list[size_t(next)]);
    // A field Tab lands on is edited with its text selected, so typing replaces it.
    if (auto* field = dynamic_cast<InputField*>(current_)) edit.Begin(*field);
    return true;
}

void KeyboardFocus::Activate(Component& control) {
    if (auto* focusable = dynamic_cast<Focusable*>(&control)) focusable->Activate();
}

void KeyboardFocus::AfterKeys() {
    if (!resumeEdit_) return;
    // Cleared before the checks, so a request that cannot be met now is dropped and does not start
    // an edit in some later frame.
    resumeEdit_ = false;
    auto* field = dynamic_cast<InputField*>(current_);
    if (field && IsReachable(*field) && !runtime_.textEdit().Active()) runtime_.textEdit().Begin(*field);
}

void KeyboardFocus::PointerPressed() {
    current_ = nullptr;
    ringShown_ = false;
}

void KeyboardFocus::Forget(const GameObject& going) {
    // Looks up the parents of the focused object, so removing a whole panel also drops a focus
    // deep inside it. A forgotten ring is built again by PlaceRing.
    if (current_ && Within(current_->gameObject(), going)) current_ = nullptr;
    if (ring_ && Within(*ring_, going)) ring_ = nullptr;
}

void KeyboardFocus::PlaceRing() {
    const bool show = RingShown() && IsReachable(*current_);
    if (!show) {
        HideRing();
        return;
    }
    GameObject& root = runtime_.root();
    if (!ring_) {
        ring_ = &root.AddChild("FocusRing");
        ring_->rect.anchorMin = ring_->rect.anchorMax = {0, 0};
        const float w = kRingWidth;
        // The bars are anchored to the ring's edges and moved inwards by half their width, so they
        // follow when the ring is resized and need no placing of their own.
        Bar(*ring_, "Top", {0, 1}, {1, 1}, {0, w}, {0, -w / 2});
        Bar(*ring_, "Bottom", {0, 0}, {1, 0}, {0, w}, {0, w / 2});
        Bar(*ring_, "Left", {0, 0}, {0, 1}, {w, 0}, {w / 2, 0});
        Bar(*ring_, "Right", {1, 0}, {1, 1}, {w, 0}, {-w / 2, 0});
    }
    // Drawn over everything: the last child of the root.
    if (ring_->siblingIndex() + 1 != root.childCount()) ring_->SetSiblingIndex(root.childCount() - 1);
    const Rect b = Bounds(current_->gameObject());
    ring_->rect.anchoredPosition = b.Center();
    // The margin counts on both sides: a 200 x 80 control gets a 216 x 96 ring, whose 6 wide bars
    // leave a gap of 2 around it.
    ring_->rect.sizeDelta = {b.w + 2 * kRingMargin, b.h + 2 * kRingMargin};
    if (!ring_->activeSelf()) ring_->SetActive(true);
}

void KeyboardFocus::HideRing() {
    if (ring_ && ring_->activeSelf()) ring_->SetActive(false);
}

/*
 * Implements the scene tree: transforms, the stepping of a component's routines, edits and
 * searches of the tree, and layout. Parents own children and objects own components through
 * unique_ptr, while parent_ and owner_ are plain back pointers. Runtime is told of new objects,
 * new components and changes that may affect activity. Sizes and matrices are not cached but
 * worked out up the parent chain on each call, so a changed rect counts at once.
 */
#include "platform/engine/object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/engine/runtime.h"

// --- Affine2 -----------------------------------------------------------------

Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

// A nearly zero determinant, as from a scale of 0, returns false and leaves `out` untouched. The
// translation uses the inverted a to d, so it comes last, and `out` must not be this same object.
// Scale 2 with tx 10 inverts to scale 0.5 with tx -5.
bool Affine2::Invert(Affine2& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

// --- Component -----------------------------------------------------------------

Component::~Component() = default;

// owner_ is null until AttachComponent sets it, so a component's constructor must not call this.
Runtime& Component::runtime() const { return owner_->runtime(); }

// Returns 0 when nothing was started; real ids begin at 1. A routine that finishes within its
// first step still gets an id but is never listed.
RoutineId Component::StartRoutine(Routine routine) {
    if (routine.Done()) return 0;
    if (!owner_->activeInHierarchy()) {
        runtime().log().Line("routine not started: object " + owner_->Path() + " is inactive");
        return 0;
    }
    RoutineId id = nextRoutineId_++;
    // The first step runs at once, like a direct call up to the first wait.
    routine.Begin(runtime());
    if (!routine.Done()) routines_.push_back({id, std::move(routine)});
    return id;
}

// Only marks the entry and empties its routine. The entry itself stays until ResumeRoutines
// sweeps, so HasRoutines may still say true until then.
void Component::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id) {
            r.stopped = true;
            r.routine = Routine{};
        }
}

void Component::StopAllRoutines() {
    // A routine may stop its own component's routines while it runs; its
    // frame is held by ResumeRoutines and dropped once it has suspended.
    for (auto& r : routines_) {
        r.stopped = true;
        r.routine = Routine{};
    }
}

double Component::RoutinesDueIn(double frameTime, double realTime) const {
    double due = std::numeric_limits<double>::infinity();
    for (const auto& r : routines_)
        if (!r.stopped && !r.routine.Done()) due = std::min(due, r.routine.DueIn(frameTime, realTime));
    return due;
}

void Component::ResumeRoutines() {
    int64_t frame = runtime().time().frameCount;
    size_t count = routines_.size();  // routines started now first run next frame
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (routines_[i].stopped || routines_[i].routine.Done()) continue;
        RoutineId id = routines_[i].id;
        // Moved out for the step, because the routine may start others, which can reallocate
        // routines_, or stop itself. For the same reason its entry is looked up again by id
        // afterwards, and one stopped meanwhile is not put back.
        Routine running = std::move(routines_[i].routine);
        running.Step(frame);
        for (auto& r : routines_)
            if (r.id == id) {
                if (!r.stopped && !running.Done()) r.routine = std::move(running);
                break;
            }
    }
    // Erased only after the loop, so that indexes hold while routines run.
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.stopped || r.routine.Done(); });
}

// --- GameObject ----------------------------------------------------------------

GameObject::GameObject(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {
    runtime.OnObjectCreated();
}

// Components are popped one by one because the vector's own destructor promises no order.
GameObject::~GameObject() {
    // Children first, then own components, in reverse order of creation.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag turns, as it cannot be told afterwards. Under an inactive parent the
    // effective state is false both before and after.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    runtime_->OnActiveChanged(*this, was);
}

void GameObject::SetLayerRecursive(Layer l) {
    layer = l;
    for (auto& c : children_) c->SetLayerRecursive(l);
}

// The child takes the parent's layer once; a later change reaches it only through
// SetLayerRecursive. The reference stays good as more children are added, since the vector holds
// pointers.
GameObject& GameObject::AddChild(std::string name) {
    auto child = std::make_unique<GameObject>(*runtime_, std::move(name));
    child->parent_ = this;
    child->layer = layer;
    children_.push_back(std::move(child));
    return *children_.back();
}

// The root cannot be moved, and a null parent is ignored. The object lands last among its new
// siblings.
void GameObject::SetParent(GameObject* newParent) {
    if (!parent_ || !newParent || newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    bool was = activeInHierarchy();
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // Ownership is taken out first; erasing the slot while it still held the pointer would delete
    // this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    runtime_->OnActiveChanged(*this, was);
}

// The index counts after the object is taken out: in A, B, C, D, moving A to 2 gives B, C, A, D.
// Too large an index means the end.
void GameObject::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + long(index), std::move(self));
}

// 0 stands for the root as well as for a first child.
size_t GameObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

// Empty parts are skipped, so "a//b" is "a/b", and a path without any names finds nothing. There
// is no backtracking: if two children are called "Menu" and only the second has a "Tab",
// "Menu/Tab" finds nothing.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part && !c->destroyed_) {
                next = c.get();
                break;
            }
        cur = next;
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

// A child's whole subtree comes before its next sibling, so a deep match can win over a later
// direct child. Destroyed objects are passed over with all below them.
GameObject* GameObject::FindDeep(std::string_view name) const {
    for (auto& c : children_) {
        if (c->destroyed_) continue;
        if (c->name_ == name) return c.get();
        if (GameObject* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

std::string GameObject::Path() const {
    if (!parent_) return "";
    std::string up = parent_->Path();
    return up.empty() ? name_ : up + "/" + name_;
}

// The component knows its owner and is listed before Runtime hears of it. The reference is to the
// component itself, so it survives growth of the vector during that call.
Component& GameObject::AttachComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(std::move(c));
    Component& ref = *components_.back();
    runtime_->OnComponentAdded(ref);
    return ref;
}

// --- Layout ----------------------------------------------------------------------

Vec2 GameObject::Size() const {
    if (!parent_) return rect.sizeDelta;
    Vec2 parentSize = parent_->Size();
    if (rect.coverShape.x > 0 && rect.coverShape.y > 0) {
        // The larger ratio covers both sides: shape 4 by 3 in a parent of 1000 by 500 gives k =
        // 250, thus 1000 by 750.
        float k = std::max(parentSize.x / rect.coverShape.x, parentSize.y / rect.coverShape.y);
        return rect.coverShape * k;
    }
    // Anchors 0 to 1 with sizeDelta -40 in a width of 800 give 760; where the anchors coincide,
    // sizeDelta is the size.
    return {parentSize.x * (rect.anchorMax.x - rect.anchorMin.x) + rect.sizeDelta.x,
            parentSize.y * (rect.anchorMax.y - rect.anchorMin.y) + rect.sizeDelta.y};
}

Rect GameObject::LocalRect() const {
    Vec2 s = Size();
    return {-rect.pivot.x * s.x, -rect.pivot.y * s.y, s.x, s.y};
}

Affine2 LocalToParent(const RectTransform& rect, const Rect& parentRect) {
    // With anchors apart, the pivot picks the point between them: anchors 0 and 1 with pivot 0.5
    // give the parent's middle.
    Vec2 anchorRef = {Lerp(rect.anchorMin.x, rect.anchorMax.x, rect.pivot.x),
                      Lerp(rect.anchorMin.y, rect.anchorMax.y, rect.pivot.y)};
    Vec2 pos = {parentRect.x + parentRect.w * anchorRef.x + rect.anchoredPosition.x,
                parentRect.y + parentRect.h * anchorRef.y + rect.anchoredPosition.y};
    constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
    float rz = rect.localEulerAngles.z * kDeg;
    // Tilts about x and y squash the picture, as a flat card seen at an angle.
    float sx = rect.localScale.x * std::cos(rect.localEulerAngles.y * kDeg);
    float sy = rect.localScale.y * std::cos(rect.localEulerAngles.x * kDeg);
    float cr = std::cos(rz), sr = std::sin(rz);
    // Scale applies before rotation: x scale 2 turned by 90 degrees sends local (1, 0) to 2 units
    // upwards.
    return Affine2{cr * sx, sr * sx, -sr * sy, cr * sy, pos.x, pos.y};
}

Affine2 GameObject::LocalToWorld() const {
    // The root sits at its anchored position in canvas space.
    if (!parent_) return LocalToParent(rect, Rect{});
    return parent_->LocalToWorld() * LocalToParent(rect, parent_->LocalRect());
}

Vec2 GameObject::WorldCenter() const { return LocalToWorld().Apply(LocalRect().Center()); }

bool GameObject::ScreenPointToLocal(Vec2 canvasPoint, Vec2& local) const {
    Affine2 inv;
    if (!LocalToWorld().Invert(inv)) return false;
    local = inv.Apply(canvasPoint);
    return true;
}

// Tested in local space, so rotation and scale are allowed for; points on the edge count as
// inside.
bool GameObject::ContainsScreenPoint(Vec2 canvasPoint) const {
    Vec2 local;
    return ScreenPointToLocal(canvasPoint, local) && LocalRect().Contains(local);
}

// Names must match exactly, case included.
LayerMask LayerMaskFromName(std::string_view name) {
    if (name == "UI") return LayerBit(Layer::UI);
    if (name == "Screen") return LayerBit(Layer::Screen);
    if (name == "Camera") return LayerBit(Layer::Camera);
    return 0;
}

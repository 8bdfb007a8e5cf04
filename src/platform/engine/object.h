// The scene tree: objects with a layout rectangle, an active flag, ordered
// children and components. Engine calls (creation, enable, start, per-frame)
// are dispatched by Runtime; this file only holds the tree itself.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/routine.h"

class GameObject;
class Runtime;

// Render layers; a capture draws a chosen set of them.
enum class Layer : uint8_t { UI = 0, Screen = 1, Camera = 2 };
using LayerMask = uint32_t;
constexpr LayerMask LayerBit(Layer l) { return 1u << static_cast<uint32_t>(l); }
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// The bit of the layer named "UI", "Screen" or "Camera"; 0 for any other name.
LayerMask LayerMaskFromName(std::string_view name);

// Unity-style layout rectangle. Units are reference-canvas pixels, y up.
// The rectangle's own area runs from -pivot*size to (1-pivot)*size around
// the pivot, which sits at the anchor reference point plus anchoredPosition.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    Vec3 localEulerAngles{};  // degrees; x and y tilt the picture (drawn as a cos squash)
    // When both are above 0: the rectangle keeps this shape and grows or
    // shrinks until it covers its parent (a backdrop on a window of any
    // shape, cut at the long sides, never stretched); anchors and sizeDelta
    // then give only its place.
    Vec2 coverShape{};

    // Stretch to fill the parent completely.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;  // this after o
    bool Invert(Affine2& out) const;
};

// Where a rectangle sits inside its parent, whose own area is `parentRect`:
// its pivot at the anchor point plus anchoredPosition, then rotation and
// scale about the pivot. One step of GameObject::LocalToWorld.
Affine2 LocalToParent(const RectTransform& rect, const Rect& parentRect);

class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Runtime& runtime() const;
    template<class T> T* GetComponent() const;

    // Engine calls, all on the main thread.
    virtual void Awake() {}     // creation step, once, right after the object is built
    virtual void OnEnable() {}  // the object became effectively active
    virtual void Start() {}     // once, before the first Update
    virtual void Update() {}    // every frame while effectively active and enabled
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnCanvasResized() {}  // the top canvas took another shape
    // The app ends (quit, the window closed, a signal): the last moment to keep anything.
    virtual void OnApplicationQuit() {}

    // Routines run once per frame after Update; they end with the component,
    // when it is disabled, or on StopAllRoutines.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool HasRoutines() const { return !routines_.empty(); }
    // Seconds until the first of its routines may resume (0: polled every
    // frame; infinity: none runs).
    double RoutinesDueIn(double frameTime, double realTime) const;

    bool enabled = true;

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered without a matching OnDisable
    struct RunningRoutine {
        RoutineId id;
        Routine routine;
        bool stopped = false;
    };
    std::vector<RunningRoutine> routines_;
    RoutineId nextRoutineId_ = 1;
    void ResumeRoutines();
};

class GameObject {
public:
    GameObject(Runtime& runtime, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Runtime& runtime() const { return *runtime_; }

    RectTransform rect;
    Layer layer = Layer::UI;
    void SetLayerRecursive(Layer l);

    // Active state: own flag and the effective one (every ancestor active).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Tree.
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    GameObject& AddChild(std::string name);  // new child at the end
    void SetParent(GameObject* newParent);   // keeps local layout values
    void SetSiblingIndex(size_t index);
    size_t siblingIndex() const;
    // Slash path relative to this object ("SideMenu/Tab"); first match in child order.
    GameObject* Find(std::string_view path) const;
    // First descendant (depth first, this object excluded) with that name.
    GameObject* FindDeep(std::string_view name) const;
    std::string Path() const;  // from the root, slash separated, root excluded
    bool IsDestroyed() const { return destroyed_; }

    // Components.
    template<class T, class... Args> T& AddComponent(Args&&... args);
    template<class T> T* GetComponent() const;
    template<class T> T* GetComponentInChildren(bool includeInactive = true) const;  // this object first
    template<class T> T* GetComponentInParent() const;                               // this object first
    template<class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Layout.
    Vec2 Size() const;             // actual size after anchors
    Rect LocalRect() const;        // own area in own local space (pivot at origin)
    Affine2 LocalToWorld() const;  // into canvas space (pixels, y up, origin lower left)
    Vec2 WorldCenter() const;      // centre of the own area in canvas space
    // Screen (canvas) point into this rectangle's local space; false when not invertible.
    bool ScreenPointToLocal(Vec2 canvasPoint, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 canvasPoint) const;

private:
    friend class Runtime;
    Component& AttachComponent(std::unique_ptr<Component> c);
    Runtime* runtime_;
    std::string name_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template<class T, class... Args> T& GameObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
}

template<class T> T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template<class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template<class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template<class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
}

template<class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }

// Shows or hides an object the scene may lack.
inline void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

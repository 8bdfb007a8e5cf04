#include "platform/engine/runtime.h"

#include <cmath>

#include <algorithm>
#include <unordered_set>

#include "platform/engine/canvas_shape.h"
#include "platform/engine/run_state.h"

Runtime::Runtime(Services services, std::string assetRoot) : services_(services), resources_(std::move(assetRoot)) {
    RunState::StartAll();  // a run starts clean, whatever the last one left
    resources_.SetLog(services_.log);
    root_ = std::make_unique<GameObject>(*this, "Canvas");
    root_->rect.anchorMin = root_->rect.anchorMax = {0, 0};
    root_->rect.pivot = {0, 0};
    root_->rect.sizeDelta = referenceResolution();
    root_->AddComponent<CanvasScaler>();
}

Runtime::~Runtime() {
    // The scene ends as a destroyed object does: every component gets its
    // OnDisable and OnDestroy, so nothing keeps a pointer into it.
    DestroyNow(*root_);
    // Components may reach tweens and the mixer while they are destroyed.
    tweens_.KillAll();
    root_.reset();
}

// --- creation and activation -----------------------------------------------------

namespace {
template<class F> void ForEachObject(GameObject& o, F&& f) {
    f(o);
    for (auto& c : o.children()) ForEachObject(*c, f);
}
}  // namespace

void Runtime::Awaken(GameObject& subtree) {
    // Awake may build more objects; repeat until every component has had its creation step.
    ++buildDepth_;
    for (;;) {
        std::vector<Component*> fresh;
        ForEachObject(subtree, [&](GameObject& o) {
            for (auto& c : o.components())
                if (!c->awoken_) fresh.push_back(c.get());
        });
        if (fresh.empty()) break;
        for (Component* c : fresh) {
            c->awoken_ = true;
            c->Awake();
        }
    }
    --buildDepth_;
}

void Runtime::EnableTree(GameObject& object, bool enable) {
    if (enable && !object.activeInHierarchy()) return;
    // Copy first: OnEnable/OnDisable may change the tree.
    std::vector<Component*> list;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (enable && !o->activeSelf()) continue;
        for (auto& c : o->components()) list.push_back(c.get());
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
    for (Component* c : list) {
        if (enable && c->enabled && c->awoken_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        } else if (!enable && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->StopAllRoutines();
            c->OnDisable();
        }
    }
}

void Runtime::Boot() {
    if (booted_) return;
    Awaken(*root_);
    booted_ = true;
    EnableTree(*root_, true);
}

void Runtime::OnComponentAdded(Component& c) {
    ++structureVersion_;
    if (!booted_ || buildDepth_ > 0) return;  // Boot or Instantiate runs its creation step
    c.awoken_ = true;
    c.Awake();
    if (c.enabled && c.gameObject().activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void Runtime::OnActiveChanged(GameObject& object, bool wasActive) {
    ++structureVersion_;
    if (!booted_) return;
    bool now = object.activeInHierarchy();
    if (now != wasActive) EnableTree(object, now);
}

GameObject* Runtime::Instantiate(const ObjectTemplate& tmpl, GameObject& parent) {
    ++buildDepth_;
    GameObject& root = parent.AddChild(tmpl.name);
    if (tmpl.build) tmpl.build(root);
    --buildDepth_;
    if (booted_ && buildDepth_ == 0) {
        Awaken(root);
        EnableTree(root, true);
    }
    return &root;
}

// --- destruction -----------------------------------------------------------------------

void Runtime::Destroy(GameObject& object) {
    if (&object == root_.get() || object.IsDestroyed()) return;
    ForEachObject(object, [](GameObject& o) { o.destroyed_ = true; });
    pendingDestroy_.push_back(&object);
    ++structureVersion_;  // skipped by the rest of this frame
}

void Runtime::Destroy(GameObject& object, float delaySeconds) {
    tweens_.DelayedCall(delaySeconds, [this, &object] { Destroy(object); })->SetLink(object);
}

void Runtime::FlushDestroys() {
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        std::unordered_set<GameObject*> marked(batch.begin(), batch.end());
        // Destroy only the topmost marked objects; descendants go with them.
        std::vector<GameObject*> tops;
        for (GameObject* o : batch) {
            bool underMarked = false;
            for (GameObject* p = o->parent(); p; p = p->parent())
                if (marked.count(p)) underMarked = true;
            if (!underMarked && std::find(tops.begin(), tops.end(), o) == tops.end()) tops.push_back(o);
        }
        for (GameObject* o : tops) DestroyNow(*o);
    }
}

void Runtime::DestroyNow(GameObject& object) {
    focus_.Forget(object);
    std::vector<Component*> comps;
    std::vector<GameObject*> objs;
    ForEachObject(object, [&](GameObject& o) {
        objs.push_back(&o);
        for (auto& c : o.components()) comps.push_back(c.get());
    });
    for (Component* c : comps) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        c->StopAllRoutines();
    }
    for (Component* c : comps)
        if (c->awoken_) c->OnDestroy();
    for (GameObject* o : objs) tweens_.KillLinked(o);
    for (Component* c : comps)
        if (c == pressedComponent_) pressed_ = nullptr, pressedComponent_ = nullptr;
    for (Component* c : comps) std::replace(frameList_.begin(), frameList_.end(), c, static_cast<Component*>(nullptr));
    GameObject* parent = object.parent();
    if (!parent) return;
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
    if (it != siblings.end()) siblings.erase(it);
    ++structureVersion_;
}

// --- frame loop --------------------------------------------------------------------------

void Runtime::CollectActive(GameObject& o, std::vector<Component*>& out) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    // Disabled components stay in the list: `enabled` is checked as each step runs.
    for (auto& c : o.components())
        if (c->awoken_) out.push_back(c.get());
    for (auto& ch : o.children()) CollectActive(*ch, out);
}

void Runtime::Frame(float dt, float realDt) {
    inFrame_ = true;
    wakeAfter_ = kNoTimedWork;
    ++time_.frameCount;
    if (time_.frameCount > 0) {
        time_.time += dt;
        time_.realtime += realDt;
    }
    time_.deltaTime = dt;
    time_.realDeltaTime = realDt;
    tweens_.BeginFrame(time_.time, time_.realtime);
    input_.BeginFrame();

    // The list only changes with the tree, so an idle frame walks no tree.
    if (frameListVersion_ != structureVersion_) {
        frameList_.clear();
        CollectActive(*root_, frameList_);
        frameListVersion_ = structureVersion_;
    }
    auto runnable = [this](const Component* c) {
        if (!c || !c->enabled) return false;
        if (frameListVersion_ == structureVersion_) return true;  // nothing was shown, hidden or destroyed
        return !c->gameObject().IsDestroyed() && c->gameObject().activeInHierarchy();
    };
    for (size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        if (!c->started_ && runnable(c)) {
            c->started_ = true;
            c->Start();
        }
    }
    DispatchPointer();
    DispatchWheel();
    DispatchKeys();
    for (size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        if (c && c->started_ && runnable(c)) c->Update();
    }
    tweens_.Update();
    for (size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        if (c && c->HasRoutines() && runnable(c)) c->ResumeRoutines();
    }
    FlushDestroys();
    textEdit_.ForgetIfGone();
    focus_.PlaceRing();
    if (!audioDevicePulls_) mixer_.Advance(dt);
    inFrame_ = false;
}

// --- timed work ------------------------------------------------------------------------------

void Runtime::WakeAfter(double seconds) {
    if (seconds < wakeAfter_) wakeAfter_ = std::max(0.0, seconds);  // NaN asks for nothing
}

double Runtime::NextTimedWork() const {
    // A tree changed since the last frame holds components that frame has not seen.
    if (input_.Busy() || frameListVersion_ != structureVersion_) return 0;
    double due = std::min(wakeAfter_, tweens_.DueIn());
    for (const Component* c : frameList_)
        if (due > 0 && c && c->HasRoutines()) due = std::min(due, c->RoutinesDueIn(time_.time, time_.realtime));
    if (due > 0) due = std::min(due, mixer_.SecondsToFirstEnd());
    return due;
}

namespace {
// Every component that has had its creation step, listed first: a
// notification may change the tree.
std::vector<Component*> AwokenComponents(GameObject& root) {
    std::vector<Component*> list;
    ForEachObject(root, [&](GameObject& o) {
        for (auto& c : o.components()) list.push_back(c.get());
    });
    return list;
}
}  // namespace

void Runtime::SetPaused(bool paused) {
    for (Component* c : AwokenComponents(*root_))
        if (c->awoken_) c->OnApplicationPause(paused);
}

void Runtime::FitCanvasTo(Vec2 window) {
    const Vec2 shape = CanvasShapeFor(window, referenceResolution());
    if (window.y > 0) smallestFontSize_ = int(std::ceil(kSmallestTextPixels * shape.y / window.y - 1e-3f));
    if (shape.x == root_->rect.sizeDelta.x && shape.y == root_->rect.sizeDelta.y) return;
    root_->rect.sizeDelta = shape;
    for (Component* c : AwokenComponents(*root_))
        if (c->awoken_) c->OnCanvasResized();
    RequestFrame();
}

void Runtime::SetFocus(bool focused) {
    for (Component* c : AwokenComponents(*root_))
        if (c->awoken_) c->OnApplicationFocus(focused);
}

void Runtime::Quit() {
    for (Component* c : AwokenComponents(*root_))
        if (c->awoken_) c->OnApplicationQuit();
}

// --- pointer --------------------------------------------------------------------------------

namespace {
void FindTopGraphic(const GameObject& o, Vec2 p, const Graphic*& top) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    if (auto* group = o.GetComponent<CanvasGroup>();
        group && group->enabled && (!group->interactable || !group->blocksRaycasts))
        return;
    for (auto& c : o.components()) {
        auto* g = dynamic_cast<const Graphic*>(c.get());
        if (g && g->enabled && g->raycastTarget && o.ContainsScreenPoint(p)) top = g;
    }
    for (auto& ch : o.children()) FindTopGraphic(*ch, p, top);
}
}  // namespace

const Graphic* Runtime::TopGraphicAt(Vec2 canvasPoint) const {
    const Graphic* top = nullptr;
    FindTopGraphic(*root_, canvasPoint, top);
    return top;
}

PointerHandler* Runtime::HandlerAt(Vec2 canvasPoint) const {
    const Graphic* g = TopGraphicAt(canvasPoint);
    if (!g) return nullptr;
    // The event bubbles up to the nearest object that handles pointers.
    for (const GameObject* o = &g->gameObject(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->enabled) return h;
    return nullptr;
}

namespace {
// Keys follow touches: a control that a group keeps from touches gets no keys either.
bool TakesTouches(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* group = p->GetComponent<CanvasGroup>();
            group && group->enabled && (!group->interactable || !group->blocksRaycasts))
            return false;
    return true;
}
}  // namespace

void Runtime::DispatchKeys() {
    for (Key key : input_.keysDown()) {
        // A script's keys during an edit; the desktop hands them to the edit itself.
        // A key that leaves the field goes on at once: pressed again, it would
        // meet the edit that resumes after a step, and the first Up would be lost.
        if (textEdit_.Active() && !textEdit_.KeyDown(key, false)) continue;
        if (focus_.OnKey(key)) continue;
        bool handled = false;
        // Topmost first: the last in tree order is drawn over the others.
        for (size_t i = frameList_.size(); i-- > 0 && !handled;) {
            Component* c = frameList_[i];
            auto* handler = c ? dynamic_cast<KeyHandler*>(c) : nullptr;
            if (!handler || !c->started_ || !c->enabled || c->gameObject().IsDestroyed()) continue;
            if (!c->gameObject().activeInHierarchy() || !TakesTouches(c->gameObject())) continue;
            handled = handler->OnKeyDown(key);
        }
        if (!handled) input_.KeyUnhandled(key);
    }
    focus_.AfterKeys();
}

void Runtime::DispatchWheel() {
    if (input_.wheelSteps() == 0) return;
    const Graphic* g = TopGraphicAt(input_.wheelPosition());
    for (const GameObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<WheelHandler*>(c.get()); h && c->enabled && h->OnWheel(input_.wheelSteps()))
                return;
}

void Runtime::DispatchPointer() {
    PointerEventData ev{input_.primaryPosition(), 0};
    if (input_.primaryDown()) {
        focus_.PointerPressed();  // a mouse user sees no ring
        pressed_ = HandlerAt(ev.position);
        pressedComponent_ = dynamic_cast<Component*>(pressed_);
        if (pressed_) pressed_->OnPointerDown(ev);
    }
    if (input_.primaryUp() && pressed_) {
        PointerHandler* pressed = pressed_;
        pressed_ = nullptr;
        pressedComponent_ = nullptr;
        pressed->OnPointerUp(ev);
        // OnPointerUp may have destroyed or hidden things; the hit test decides the click.
        if (HandlerAt(ev.position) == pressed) pressed->OnPointerClick(ev);
    }
}

PicturePtr Runtime::Capture(LayerMask layers, int width, int height) {
    if (!services_.capture) return nullptr;
    PicturePtr picture = services_.capture(*this, layers, width, height);
    return picture && picture->Valid() ? picture : nullptr;
}

/*
 * Suspends and resumes chains of nested coroutines. A wait stores its predicate, frame number and
 * any deadline in the awaiting routine's promise; Step follows the child links to the innermost
 * routine and resumes it once that predicate holds. Begin must run first, because the timed waits
 * read their clocks through the runtime pointer it sets.
 */
#include "platform/engine/routine.h"

#include <algorithm>

#include "platform/engine/runtime.h"
#include "platform/engine/tween.h"

namespace {
constexpr double kTimeEpsilon = 1e-6;  // accumulated frame times drift by far less

using Clock = Routine::promise_type::Clock;

void SetWait(Routine::Handle h, std::function<bool()> ready, Clock clock = Clock::None, double deadline = 0) {
    auto& p = h.promise();
    p.ready = std::move(ready);
    p.suspendedFrame = p.runtime ? p.runtime->time().frameCount : -1;
    // An untimed wait overwrites the previous clock with None, so DueIn cannot report a stale
    // deadline.
    p.deadlineClock = clock;
    p.deadline = deadline;
}
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::Begin(Runtime& runtime) {
    if (!handle_) return;
    handle_.promise().runtime = &runtime;
    handle_.resume();
}

void Routine::Step(int64_t frame) {
    if (Done()) return;
    Handle leaf = handle_;
    while (leaf.promise().child) leaf = leaf.promise().child;
    auto& p = leaf.promise();
    // A wait set in frame 7 is first tested by Step(8).
    if (p.suspendedFrame >= frame) return;  // suspended during this very frame
    if (p.ready && !p.ready()) return;
    // Cleared before resuming: the resumed code may store a new wait here, or end and have this
    // promise destroyed.
    p.ready = nullptr;
    leaf.resume();
}

double Routine::DueIn(double frameTime, double realTime) const {
    if (Done()) return 0;
    Handle leaf = handle_;
    while (leaf.promise().child) leaf = leaf.promise().child;
    const auto& p = leaf.promise();
    switch (p.deadlineClock) {
    // Deadline 10.5 at frame time 10.2 gives 0.3; a passed deadline gives 0.
    case Clock::Frame: return std::max(0.0, p.deadline - frameTime);
    case Clock::Real: return std::max(0.0, p.deadline - realTime);
    case Clock::None: break;
    }
    return 0;
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) {
    auto& child = handle_.promise();
    // Copied before the child starts, since its first wait may need the clock.
    child.runtime = awaiting.promise().runtime;
    child.parent = awaiting;
    awaiting.promise().child = handle_;
    return handle_;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    Runtime* rt = h.promise().runtime;
    double deadline = rt->time().time + seconds;
    SetWait(
        h, [rt, deadline] { return rt->time().time + kTimeEpsilon >= deadline; }, Clock::Frame, deadline);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    Runtime* rt = h.promise().runtime;
    double deadline = rt->time().realtime + seconds;
    SetWait(
        h, [rt, deadline] { return rt->time().realtime + kTimeEpsilon >= deadline; }, Clock::Real, deadline);
}

// With no predicate, the frame check in Step is the only delay.
void NextFrame::await_suspend(Routine::Handle h) const { SetWait(h, nullptr); }

void WaitUntil::await_suspend(Routine::Handle h) {
    auto c = std::move(condition);
    condition = nullptr;
    SetWait(h, std::move(c));
}

bool WaitTween::await_ready() {
    if (tween && tween->IsActive()) return false;
    tween.reset();
    return true;
}

void WaitTween::await_suspend(Routine::Handle h) {
    std::shared_ptr<Tween> t = std::move(tween);
    tween.reset();
    // The captured pointer keeps the tween alive while it is polled.
    SetWait(h, [t] { return !t->IsActive(); });
}

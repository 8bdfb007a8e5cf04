// Routines: C++20 coroutines owned by a component and resumed once per frame
// by the frame loop. A routine never resumes in the frame in which it
// suspended, so `co_await NextFrame{}` always means "next frame".
//
//   Routine Blink(Image& img) {
//       co_await WaitSeconds{0.5f};
//       co_await FadeOut(img);      // a nested Routine runs at once, in place
//   }
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class Runtime;
class Tween;
using RoutineId = uint64_t;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Runtime* runtime = nullptr;
        std::function<bool()> ready;  // resume once this holds; empty: resume next frame
        int64_t suspendedFrame = -1;
        // A timed wait also names its deadline, so that the frame loop can
        // sleep until then; any other wait is polled every frame.
        enum class Clock : uint8_t { None, Frame, Real } deadlineClock = Clock::None;
        double deadline = 0;
        Handle child;   // the nested routine being awaited, if any
        Handle parent;  // who awaits this one, if nested

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                Handle parent = h.promise().parent;
                if (!parent) return std::noop_coroutine();
                parent.promise().child = {};
                return parent;  // the awaiting routine goes on in the same frame
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Done() const { return !handle_ || handle_.done(); }

    // Runs the first step at once (up to its first wait). Used by Component::StartRoutine.
    void Begin(Runtime& runtime);
    // Resumes the innermost nested routine when its wait is over.
    void Step(int64_t frame);
    // Seconds from `now` until the innermost wait may be over: 0 for a wait
    // polled every frame.
    double DueIn(double frameTime, double realTime) const;

    // Awaiting a routine from another runs it nested, starting at once.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// --- Waits -----------------------------------------------------------------
// Each sets the condition on which the suspended routine resumes.

struct WaitSeconds {  // frame (scaled) time
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {  // wall time of the frame loop, unaffected by time scaling
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// GCC 12 may destroy a co_await temporary twice. The two waits that hold
// resources hand them to the routine before suspending and keep nothing,
// so a second destruction finds them empty.

// Checked once per frame from the next frame on, like a per-frame poll.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Resumes when the tween has completed or was killed.
struct WaitTween {
    explicit WaitTween(std::shared_ptr<Tween> t) : tween(std::move(t)) {}
    std::shared_ptr<Tween> tween;
    bool await_ready();
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// When the desktop loop runs a frame. While anything moves, frames come at
// the display rate; otherwise the loop sleeps until the runtime's next timed
// work (the next second of the clock face, a routine's wait, the end of a
// voice) or until an event, whichever is first.
//
// A sleep ends with a catch-up frame that brings the runtime's time up to
// the moment of waking before any event is handled, so that a tween or a
// wait started by that event starts from now and runs its full length, and
// timers counted by frame time stay exact. No SDL here: the loop passes in
// its wall time in seconds.
#pragma once
#include <limits>

class Runtime;

class FramePacer {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // After a stall while things moved, time jumps at most this far in one
    // frame, so an animation is not skipped; after a sleep it jumps the whole way.
    static constexpr double kMaxStallSeconds = 1.0 / 3;

    explicit FramePacer(Runtime& runtime) : runtime_(runtime) {}

    // Frames at the display rate whatever the runtime says (a scripted run
    // counts its waits in frames).
    void SetAlwaysAnimate(bool on) { alwaysAnimate_ = on; }

    // One frame at wall time `now`.
    void Frame(double now);
    // Wall time at which the next frame is due (infinity: only an event).
    // Call once after each frame; it decides whether the loop sleeps.
    // `drewChange`: a picture that changed after an event or while things
    // moved is likely to change again, so the next frame comes at the
    // display rate (a look-out frame); timed work asked for in the frame
    // that drew still comes when it was asked for, not a look-out frame's
    // request later. A frame that ran at the end of a sleep and drew what it
    // woke for needs no look-out: the idle clock wakes once a second, and
    // the camera once a picture.
    double NextFrameAt(bool drewChange);
    // Call when an event woke the loop before the frame was due, before the
    // event is handled: after a sleep, runs the catch-up frame.
    void Woke(double now);

    // No time passes for the runtime up to `now` (the app was in the background).
    void StandStill(double now) {
        last_ = now;
        slept_ = false;
        askedAt_ = kNever;
    }

    bool started() const { return started_; }
    double lastFrame() const { return last_; }

private:
    void Step(double now);
    Runtime& runtime_;
    bool alwaysAnimate_ = false;
    bool started_ = false;
    bool slept_ = false;  // the wait after the last frame is longer than a display period
    double last_ = 0;     // wall time of the last frame
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    double askedAt_ = kNever;     // wall time of timed work asked for before a look-out frame
    double sleepUntil_ = kNever;  // the end of the sleep NextFrameAt chose
    bool timed_ = false;          // the last frame ran at the end of a sleep, not for an event
};

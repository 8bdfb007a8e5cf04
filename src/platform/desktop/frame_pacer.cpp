#include "platform/desktop/frame_pacer.h"

#include <algorithm>

#include "platform/engine/runtime.h"

void FramePacer::Step(double now) {
    if (!started_) {
        runtime_.Frame(float(kFrameSeconds));
    } else {
        double elapsed = std::max(0.0, now - last_);
        double step = slept_ ? elapsed : std::min(elapsed, kMaxStallSeconds);
        runtime_.Frame(float(step), float(elapsed));
    }
    started_ = true;
    slept_ = false;
    last_ = now;
    if (now >= askedAt_) askedAt_ = kNever;  // this frame does it
}

void FramePacer::Frame(double now) {
    timed_ = slept_ && now >= sleepUntil_;
    Step(now);
}

double FramePacer::NextFrameAt(bool drewChange) {
    if (!started_) return 0;
    double paced = last_ + kFrameSeconds;
    double asked = std::min(askedAt_, last_ + runtime_.NextTimedWork());
    // The change a timed frame drew is the one it woke for (the next
    // second): nothing says another follows, so no look-out frame.
    if (alwaysAnimate_ || (drewChange && !timed_)) {
        askedAt_ = asked;
        slept_ = false;
        return paced;
    }
    askedAt_ = kNever;
    slept_ = asked - last_ > kFrameSeconds;
    sleepUntil_ = slept_ ? asked : kNever;
    return slept_ ? asked : paced;
}

void FramePacer::Woke(double now) {
    if (started_ && slept_ && now - last_ > kFrameSeconds) Step(now);
}

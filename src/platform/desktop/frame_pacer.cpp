#include "platform/desktop/frame_pacer.h"

#include <algorithm>

#include "platform/runtime.h"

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
}

void FramePacer::Frame(double now) { Step(now); }

double FramePacer::NextFrameAt(bool drewChange) {
    if (!started_) return 0;
    double paced = last_ + kFrameSeconds;
    if (alwaysAnimate_ || drewChange) {
        slept_ = false;
        return paced;
    }
    double work = runtime_.NextTimedWork();
    slept_ = work > kFrameSeconds;
    return slept_ ? last_ + work : paced;
}

void FramePacer::Woke(double now) {
    if (started_ && slept_ && now - last_ > kFrameSeconds) Step(now);
}

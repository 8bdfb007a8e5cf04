/*
 * Starts alpha fades at once or from a timer, both overloads sharing one template, and separately
 * turns curve keys into source text for the log.
 */
#include "ui/tween_extensions.h"

#include <charconv>

#include "platform/engine/runtime.h"

namespace TweenExtensions {

namespace {

template<class Target> TweenPtr DelayFade(Target& o, float endValue, float duration, float delay) {
    TweenSystem& tweens = o.runtime().tweens();
    if (delay == 0) return tweens.Fade(o, endValue, duration);
    Target* target = &o;
    // The fade's own handle is dropped when the timer fires, so the caller only ever holds the
    // timer.
    TweenPtr timer = tweens.DelayedCall(
        delay, [target, endValue, duration] { target->runtime().tweens().Fade(*target, endValue, duration); });
    // The callback keeps a raw pointer to the target, so the timer is tied to the target's game
    // object rather than left to outlive it.
    timer->SetRealTime().SetLink(o.gameObject());
    return timer;
}

// Shortest text that reads back as the same float, with the f of a float literal.
std::string FloatLiteral(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0f";
    // to_chars writes no terminating zero, hence the range up to end; 0.5 gives 0.5f and 1 gives
    // 1f.
    return std::string(buf, end) + "f";
}

const char* ModeName(WeightedMode m) {
    switch (m) {
    case WeightedMode::None: return "None";
    case WeightedMode::In: return "In";
    case WeightedMode::Out: return "Out";
    case WeightedMode::Both: return "Both";
    }
    return "None";
}

}  // namespace

TweenPtr DODelayFade(CanvasGroup& o, float endValue, float duration, float delay) {
    return DelayFade(o, endValue, duration, delay);
}

TweenPtr DODelayFade(Image& o, float endValue, float duration, float delay) {
    return DelayFade(o, endValue, duration, delay);
}

std::string KeysText(std::span<const Keyframe> keys) {
    std::string out;
    for (const Keyframe& k : keys) {
        // The last key also ends in a comma and CRLF; no keys give an empty text.
        out += "new Keyframe(" + FloatLiteral(k.time) + ", " + FloatLiteral(k.value) + ", " +
               FloatLiteral(k.inTangent) + ", " + FloatLiteral(k.outTangent) + ", " + FloatLiteral(k.inWeight) + ", " +
               FloatLiteral(k.outWeight) + ") { weightedMode = WeightedMode." + ModeName(k.weightedMode) + " },\r\n";
    }
    return out;
}

void DOPrint(std::span<const Keyframe> o, Log& log) { log.Line(KeysText(o)); }

}  // namespace TweenExtensions

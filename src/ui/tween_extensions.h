// Two small animation helpers.
#pragma once
#include <span>
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/tween.h"

class Log;
class TweenSystem;

// One key of an easing curve, as the curve editor stores it.
enum class WeightedMode { None, In, Out, Both };
struct Keyframe {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;
    float inWeight = 0, outWeight = 0;
    WeightedMode weightedMode = WeightedMode::None;
};

namespace TweenExtensions {

// Fades the alpha to endValue. With a delay of exactly 0 the fade starts now
// and is returned; otherwise a real-time timer starts it after `delay`
// seconds and the timer is returned.
TweenPtr DODelayFade(CanvasGroup& o, float endValue, float duration, float delay);
TweenPtr DODelayFade(Image& o, float endValue, float duration, float delay);

// Debugging aid: the curve's keys as constructor calls, one per line, written
// to the log as one text.
std::string KeysText(std::span<const Keyframe> keys);
void DOPrint(std::span<const Keyframe> o, Log& log);

}  // namespace TweenExtensions

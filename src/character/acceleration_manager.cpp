#include "character/acceleration_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/runtime.h"

namespace {
// Each axis strictly between -bottom and bottom becomes 0.
Vec3 DeadZone(Vec3 v, float bottom) {
    auto axis = [bottom](float a) { return a > -bottom && a < bottom ? 0.0f : a; };
    return {axis(v.x), axis(v.y), axis(v.z)};
}
// The low-pass decay would stall on the smallest subnormal instead of
// reaching 0; this far below any use it is 0.
constexpr float kLowPassRest = 1e-7f;
}  // namespace

const RunState AccelerationManager::runStart_{[] { rawValue = value = lowPassValue = {}; }};

void AccelerationManager::Awake() {
    // A new run (or a test) starts from rest.
    rawValue = value = lowPassValue = beforeValue = {};
}

void AccelerationManager::Start() {
    // The first update sees no change, whatever attitude the device starts in.
    rawValue = beforeValue = runtime().input().acceleration();
}

void AccelerationManager::Update() {
    Step(runtime().input().acceleration());
    // The signal dies away frame by frame; a still device costs nothing once it has.
    if (value.SqrLength() > 0 || lowPassValue.SqrLength() > 0) runtime().RequestFrame();
}

void AccelerationManager::Step(Vec3 reading) {
    // A broken sensor reading must not poison the signal for good.
    if (!std::isfinite(reading.x) || !std::isfinite(reading.y) || !std::isfinite(reading.z)) reading = beforeValue;
    rawValue = reading;
    value = value * ATTENUATION;
    Vec3 d = DeadZone(rawValue - beforeValue, DIFF_BOTTOM);
    if (d.x != 0 || d.y != 0 || d.z != 0) value = value + d;
    value = DeadZone(value, CUR_BOTTOM);
    beforeValue = rawValue;
    lowPassValue = lowPassValue + (value - lowPassValue) * std::clamp(lowPassFilterFactor, 0.0f, 1.0f);
    lowPassValue = DeadZone(lowPassValue, kLowPassRest);
}

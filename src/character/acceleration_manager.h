// The motion signal of the accelerometer: rises when the device is moved or
// tilted and dies away when it is held still, whatever its attitude. The
// clock character sways with it. The three vectors are shared by the whole
// app; they are in the accelerometer's device axes, in units of gravity.
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/run_state.h"

class AccelerationManager : public Component {
public:
    static constexpr float ATTENUATION = 0.9f;  // per-frame decay of Value
    static constexpr float DIFF_BOTTOM = 0.1f;  // smaller per-axis changes of the reading count as none
    static constexpr float CUR_BOTTOM = 0.01f;  // smaller axes of Value snap to 0
    static constexpr float accelerometerUpdateInterval = 1.0f / 60.0f;
    static constexpr float lowPassKernelWidthInSeconds = 0.15f;
    static constexpr float lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;

    static Vec3 RawValue() { return rawValue; }
    static Vec3 Value() { return value; }
    static Vec3 LowPassValue() { return lowPassValue; }

    // One filter step for a reading; public for the benchmarks and tests.
    void Step(Vec3 reading);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static inline Vec3 rawValue{}, value{}, lowPassValue{};
    static const RunState runStart_;  // still at each run's start
    Vec3 beforeValue{};
};

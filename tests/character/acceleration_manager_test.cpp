// The accelerometer filter, driven through the input like a device would.
#include "character/acceleration_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/test_runtime.h"

namespace {

// Feeds readings to the input one frame at a time and checks the two signals that
// AccelerationManager derives from them. Value jumps with a change of reading and then fades by a
// tenth per frame; LowPassValue follows more slowly. SetUp sets a flat reading before booting and
// runs one frame, so that reading becomes the baseline and no test begins with a jump. After that,
// each Read is one reading and one frame, which makes the number of calls the time scale of the
// checks.
class AccelerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.rt.root().AddChild("AccelerationManager").AddComponent<AccelerationManager>();
        t.rt.input().SetAcceleration(kFlat);
        t.rt.Boot();
        t.rt.Frame(kFrame);  // Start takes the first reading
    }
    void Read(Vec3 reading) {
        t.rt.input().SetAcceleration(reading);
        t.rt.Frame(kFrame);
    }
    static constexpr Vec3 kFlat{0, 0, -1};
    TestRuntime t;
};

TEST_F(AccelerationTest, StartsAtRestWhateverTheAttitude) {
    EXPECT_EQ(AccelerationManager::RawValue(), kFlat);
    EXPECT_EQ(AccelerationManager::Value(), (Vec3{}));
    EXPECT_EQ(AccelerationManager::LowPassValue(), (Vec3{}));
}

TEST_F(AccelerationTest, ChangesInsideTheDeadZoneAreIgnored) {
    Read({0.09f, 0, -1});
    EXPECT_EQ(AccelerationManager::Value(), (Vec3{}));
    // Small steps must not add up either: measured from the previous reading or from the start,
    // each axis has moved by less than 0.1.
    Read({0.09f, -0.09f, -0.95f});  // each axis below 0.1 again
    EXPECT_EQ(AccelerationManager::Value(), (Vec3{}));
    EXPECT_EQ(AccelerationManager::LowPassValue(), (Vec3{}));
}

TEST_F(AccelerationTest, AJumpDecaysByNineTenthsAndSnapsToZeroInThe33rdFrameAfter) {
    Read({0.3f, 0, -1});
    EXPECT_FLOAT_EQ(AccelerationManager::Value().x, 0.3f);
    float expected = 0.3f;
    for (int frame = 1; frame <= 32; ++frame) {
        Read({0.3f, 0, -1});
        expected *= 0.9f;
        ASSERT_NEAR(AccelerationManager::Value().x, expected, 1e-6) << "frame " << frame;
    }
    EXPECT_GT(AccelerationManager::Value().x, 0.01f);  // 32 frames after: 0.0103
    // 0.3 * 0.9^33 is about 0.0093, below 0.01, where the value is cut to exactly zero.
    Read({0.3f, 0, -1});
    EXPECT_EQ(AccelerationManager::Value().x, 0);
}

TEST_F(AccelerationTest, TheLowPassTakesANinthOfAJump) {
    Read({0.5f, 0, -1});
    // 0.5 / 9 = 0.0556.
    EXPECT_NEAR(AccelerationManager::LowPassValue().x, 0.0556f, 1e-4);
    EXPECT_EQ(AccelerationManager::LowPassValue().y, 0);
}

TEST_F(AccelerationTest, HeldStillEverythingReachesExactlyZeroAndStays) {
    Read({0.8f, -0.6f, 0});
    for (int i = 0; i < 2000; ++i) Read({0.8f, -0.6f, 0});
    EXPECT_EQ(AccelerationManager::Value(), (Vec3{}));
    EXPECT_EQ(AccelerationManager::LowPassValue(), (Vec3{}));
    Read({0.8f, -0.6f, 0});
    EXPECT_EQ(AccelerationManager::LowPassValue(), (Vec3{}));
    EXPECT_EQ(t.rt.NextTimedWork(), Runtime::kNoTimedWork) << "a still device asks for no frames";
}

TEST_F(AccelerationTest, WhileTheSignalDiesAwayEveryFrameIsAskedFor) {
    Read({0.5f, 0, -1});
    int frames = 0;
    // The limit of 1000 ends the loop if the signal never settles; the zero checks below then
    // report it.
    while (t.rt.NextTimedWork() == 0 && frames < 1000) {
        Read({0.5f, 0, -1});
        ++frames;
    }
    // From 0.5, the fade by 0.9 needs 38 frames to fall below 0.01.
    EXPECT_GT(frames, 30);
    EXPECT_EQ(AccelerationManager::Value(), (Vec3{}));
    EXPECT_EQ(AccelerationManager::LowPassValue(), (Vec3{}));
}

TEST_F(AccelerationTest, ABrokenReadingLeavesTheSignalAlone) {
    Read({0.5f, 0, -1});
    Vec3 before = AccelerationManager::Value();
    Read({std::numeric_limits<float>::quiet_NaN(), 0, -1});
    EXPECT_FLOAT_EQ(AccelerationManager::Value().x, before.x * 0.9f);
    Read({0.5f, 0, -1});  // the same reading as before the broken one: no change
    // 0.5, 0.45, 0.405: two plain fades. Had the broken reading replaced the stored one, this
    // reading would not have counted as unchanged.
    EXPECT_FLOAT_EQ(AccelerationManager::Value().x, before.x * 0.81f);
}

}  // namespace

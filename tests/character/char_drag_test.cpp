// Dragging and pinching a draggable character, and the ease-back into the
// rest limits, on the small character fixture.
#include <gtest/gtest.h>

#include "support/char_fixture.h"

namespace {

// The fixture's parent area fills the canvas; its origin is the centre.
constexpr Vec2 kCentre{540, 960};

class CharDragTest : public CharFixture {
protected:
    void SetUp() override {
        CharFixture::SetUp();
        chara->IsDraggable = true;
        chara->LoadChar(0, false);
        t.rt.Frame(kFrame);
    }
    // Finger `id` at a point of the parent area.
    void Finger(int id, Vec2 local) { t.rt.input().SetFinger(id, kCentre + local); }
    void Lift(int id) { t.rt.input().ReleaseFinger(id); }
    void Frame() { t.rt.Frame(kFrame); }
    // A press that reaches the character: the touch area calls OnCharTouch in the press frame.
    void Press(Vec2 local) {
        Finger(0, local);
        chara->OnCharTouch();
        Frame();
    }
    Vec2 Pos() const { return chara->gameObject().rect.anchoredPosition; }
    float Scale() const { return chara->gameObject().rect.localScale.x; }
    void SetScale(float s) { chara->SetPosScale(Pos(), s); }

    // Two fingers down `start` pixels apart, then moved to `end` apart; the scale after each step.
    std::pair<float, float> Pinch(float start, float end) {
        Press({-start / 2, 0});
        Finger(1, {start / 2, 0});
        Frame();
        float afterDown = Scale();
        Finger(0, {-end / 2, 0});
        Finger(1, {end / 2, 0});
        Frame();
        return {afterDown, Scale()};
    }
};

TEST_F(CharDragTest, APinchScalesByHalfPerHundredPixelsWithinTheLimits) {
    struct Case {
        float scale, start, end, expected;
    };
    const Case cases[] = {
        {1.0f, 200, 300, 1.5f},                                // +100 px: +0.5
        {1.0f, 300, 200, 0.5f},                                // -100 px
        {2.0f, 200, 300, 2.5f},       {2.8f, 200, 400, 3.0f},  // at most maxRate
        {0.7f, 400, 200, 0.5f},                                // at least minRate
        {1.0f, 200, 200.5f, 1.0025f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.start << " -> " << c.end);
        SetScale(c.scale);
        auto [afterDown, afterMove] = Pinch(c.start, c.end);
        EXPECT_FLOAT_EQ(afterDown, c.scale) << "the second finger's first frame changes nothing";
        EXPECT_NEAR(afterMove, c.expected, 1e-4);
        Lift(0);
        Lift(1);
        Frame();
        Frame();
        EXPECT_FALSE(chara->bDragStart);
    }
}

TEST_F(CharDragTest, APinchDoesNotMoveTheCharacter) {
    chara->SetPosScale({100, 50}, 1);
    Pinch(200, 300);
    EXPECT_EQ(Pos(), (Vec2{100, 50}));
}

TEST_F(CharDragTest, FingersTooCloseEndTheFrameBeforeTheEaseBack) {
    chara->SetPosScale({900, 0}, 1);  // outside the rest limits: an ease-back would move her
    Pinch(200, 300);
    chara->boundTime = 0.5f;
    chara->bFollowStartEntry = true;
    Finger(0, {10, 0});
    Finger(1, {10, 0});  // both moved onto one point
    Frame();
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    EXPECT_EQ(Pos(), (Vec2{900, 0}));
    EXPECT_FLOAT_EQ(chara->boundTime, 0.5f);
    EXPECT_TRUE(chara->bFollowStartEntry) << "step C did not run";
    Finger(0, {-50, 0});
    Finger(1, {50, 0});
    Frame();
    EXPECT_FALSE(chara->bFollowStartEntry);
    EXPECT_LT(chara->boundTime, 0.5f);
}

TEST_F(CharDragTest, ADragStopsAtTheDragLimitAndGlidesBackToTheRestLimitWithinASecond) {
    Press({0, 0});
    Finger(0, {450, 0});
    Frame();
    EXPECT_EQ(Pos(), (Vec2{450, 0}));
    Finger(0, {900, 0});
    Frame();
    EXPECT_EQ(Pos(), (Vec2{700, 0})) << "drag limit at scale 1";
    Lift(0);
    Frame();  // the touch ends
    Frame();  // no touch: the ease-back starts
    EXPECT_FALSE(chara->bDragStart);
    float last = Pos().x;
    for (int i = 0; i < 59; ++i) {
        Frame();
        ASSERT_LE(Pos().x, last) << "frame " << i;
        ASSERT_GE(Pos().x, 600);
        last = Pos().x;
    }
    EXPECT_NEAR(Pos().x, 600, 1e-3) << "on the rest limit when the second is over";
    Frame();  // sixty frame steps of 1/60 s may fall a hair short of the second
    EXPECT_EQ(Pos().x, 600);
    EXPECT_EQ(chara->boundTime, 0);

    bool traced = false;
    for (auto& e : t.trace.events)
        if (e.ev == "drag") {
            traced = true;
            EXPECT_EQ(e.fields["pos"], nlohmann::json({700.0, 0.0}));
            EXPECT_EQ(e.fields["scale"], 1.0);
        }
    EXPECT_TRUE(traced);
}

TEST_F(CharDragTest, TheFingerLeftAfterAPinchDragsOnFromWhereSheIs) {
    // Either finger may stay; whichever does, she moves with it from where she stood.
    for (int kept : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "finger " << kept << " stays");
        chara->SetPosScale({100, 50}, 1);
        Press({-100, 0});
        Finger(1, {100, 0});
        Frame();
        Finger(0, {-150, 0});
        Finger(1, {150, 0});
        Frame();
        ASSERT_EQ(Pos(), (Vec2{100, 50}));
        Lift(1 - kept);
        Frame();
        Frame();
        EXPECT_EQ(Pos(), (Vec2{100, 50}));
        Vec2 at = kept == 0 ? Vec2{-150, 0} : Vec2{150, 0};
        Finger(kept, at + Vec2{40, 20});
        Frame();
        EXPECT_EQ(Pos(), (Vec2{140, 70})) << "the drag carries on from where she is";
        Finger(kept, at + Vec2{60, 30});
        Frame();
        EXPECT_EQ(Pos(), (Vec2{160, 80}));
        Lift(kept);
        Frame();
        Frame();
        ASSERT_FALSE(chara->bDragStart);
    }
}

TEST_F(CharDragTest, TheLimitsGrowWithTheScale) {
    struct Case {
        float scale;
        Vec3 in, clipped;
    };
    const Case cases[] = {
        {1, {900, 2000, 5}, {700, 1540, 5}},      {1, {-900, -2000, 0}, {-700, -1540, 0}},
        {0.5f, {900, -2000, 0}, {500, -1120, 0}}, {3, {2000, 4000, 0}, {1500, 3220, 0}},
        {1, {100, -100, 0}, {100, -100, 0}},
    };
    for (const Case& c : cases) {
        SetScale(c.scale);
        Vec3 out = chara->_clipPos(c.in);
        EXPECT_NEAR(out.x, c.clipped.x, 1e-3) << c.scale;
        EXPECT_NEAR(out.y, c.clipped.y, 1e-3) << c.scale;
        EXPECT_EQ(out.z, c.clipped.z);
    }
}

TEST_F(CharDragTest, WithoutAPressOnHerTouchesDoNothing) {
    Finger(0, {0, 0});
    Frame();
    Finger(0, {300, 0});
    Frame();
    EXPECT_EQ(Pos(), (Vec2{0, 0}));
}

}  // namespace

/*
 * Pins down the edge behaviour of the numeric helpers: clamping, linear rescaling, bit casts
 * between float and integers, and rounding up to a multiple. Most cases sit in tables of inputs
 * and expected results, and a failure prints the inputs that identify the row. The expectations
 * include results for crossed bounds, empty spans, zero alignment and wraparound, so callers can
 * see what such input yields.
 */
#include "util/my_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

TEST(MyMathMinMax, LowerBoundIsTestedFirst) {
    struct Case {
        int32_t num, min, max, expected;
    };
    const Case cases[] = {
        {7, 0, 10, 7},
        {-1, 0, 10, 0},
        {11, 0, 10, 10},
        {0, 0, 10, 0},
        {10, 0, 10, 10},
        // Crossed bounds: below aMin gives aMin, everything else gives aMax.
        {5, 10, 0, 10},
        {15, 10, 0, 0},
        {10, 10, 0, 0},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MyMath::MinMax(c.num, c.min, c.max), c.expected) << c.num << " in " << c.min << ".." << c.max;
}

TEST(MyMathMinMax, FloatKeepsTheOrderAndPassesNaN) {
    EXPECT_EQ(MyMath::MinMax(0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_EQ(MyMath::MinMax(-0.5f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(MyMath::MinMax(1.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(MyMath::MinMax(5.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(MyMath::MinMax(15.0f, 10.0f, 0.0f), 0.0f);
    // NaN compares false with both bounds, so neither limit replaces it.
    EXPECT_TRUE(std::isnan(MyMath::MinMax(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)));
}

TEST(MyMathRatio, DividesTheUnreducedValue) {
    struct Case {
        float val, valMin, valMax, tgtMin, tgtMax, expected;
    };
    // The value is divided by the span width alone: 15 / (20 - 10) * 100 + 0 gives 150. A
    // descending target works too, as 5 / 10 * (0 - 100) + 100 gives 50.
    const Case cases[] = {
        {5, 0, 10, 0, 100, 50},    {15, 10, 20, 0, 100, 150},  // not 50: aValMin is not subtracted
        {10, 10, 20, 0, 100, 100}, {5, 0, 10, 100, 200, 150}, {5, 0, 10, 100, 0, 50},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MyMath::Ratio(c.val, c.valMin, c.valMax, c.tgtMin, c.tgtMax), c.expected) << c.val;
}

TEST(MyMathRatio, EmptySpanGivesInfinityOrNaN) {
    EXPECT_EQ(MyMath::Ratio(5, 3, 3, 0, 100), std::numeric_limits<float>::infinity());
    EXPECT_EQ(MyMath::Ratio(-5, 3, 3, 0, 100), -std::numeric_limits<float>::infinity());
    // Zero over a zero span is NaN, while a nonzero value gives an infinity with its own sign.
    EXPECT_TRUE(std::isnan(MyMath::Ratio(0, 3, 3, 0, 100)));
}

TEST(MyMathConv, ReinterpretsTheSameBits) {
    EXPECT_EQ(MyMath::ConvFloat(int32_t{0x3F800000}), 1.0f);
    EXPECT_EQ(MyMath::ConvFloat(uint32_t{0xC0000000u}), -2.0f);
    EXPECT_EQ(MyMath::ConvInt32(-2.0f), static_cast<int32_t>(0xC0000000u));
    EXPECT_EQ(MyMath::ConvUInt32(-2.0f), 0xC0000000u);
    EXPECT_EQ(MyMath::ConvUInt32(-0.0f), 0x80000000u);
    EXPECT_TRUE(std::isnan(MyMath::ConvFloat(uint32_t{0x7FC00000u})));
    // Compared as integers because -1 and INT32_MAX are NaN patterns, which would never equal
    // themselves as floats.
    for (int32_t bits : {0, 1, -1, INT32_MAX, INT32_MIN, 0x12345678})
        EXPECT_EQ(MyMath::ConvInt32(MyMath::ConvFloat(bits)), bits) << bits;
}

TEST(MyMathAlign, RoundsUpToAMultiple) {
    struct Case {
        uint32_t num, align, expected;
    };
    // An alignment of 0 yields 0. For 0xFFFFFFFD the next multiple of 4 is 2^32, which becomes 0
    // in 32 bits.
    const Case cases[] = {
        {10, 4, 12},
        {12, 4, 12},
        {0, 4, 0},
        {1, 1, 1},
        {7, 0, 0},
        {5, 3, 6},
        // Wraps in 32 bits instead of widening.
        {0xFFFFFFFFu, 4, 0},
        {0xFFFFFFFDu, 4, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MyMath::Align(c.num, c.align), c.expected) << c.num << " / " << c.align;
}

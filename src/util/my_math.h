// Clamping, range mapping and bit-level helpers for 32-bit numbers.
#pragma once
#include <cstdint>

namespace MyMath {

// The lower bound is tested first, so with aMin > aMax every value below aMin
// gives aMin and every other value gives aMax.
int32_t MinMax(int32_t aNum, int32_t aMin, int32_t aMax);
// Same order of tests; a NaN fails both and passes through.
float MinMax(float aNum, float aMin, float aMax);

// Maps aVal from the span aValMin..aValMax onto aTgtMin..aTgtMax. aVal is
// divided by the span as it is, without subtracting aValMin first; callers
// depend on that. An empty span gives infinity or NaN.
float Ratio(float aVal, float aValMin, float aValMax, float aTgtMin, float aTgtMax);

// Reinterpretation of the same 32 bits.
float ConvFloat(int32_t aNum);
float ConvFloat(uint32_t aNum);
int32_t ConvInt32(float aNum);
uint32_t ConvUInt32(float aNum);

// Rounds aNum up to a multiple of aAlign (wrapping in 32 bits); aAlign 0 gives 0.
uint32_t Align(uint32_t aNum, uint32_t aAlign);

}  // namespace MyMath

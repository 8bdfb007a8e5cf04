/*
 * Computes each result from its arguments alone, with no shared state; the conversions use
 * std::bit_cast, so 1.0f becomes 0x3F800000 and not 1.
 */
#include "util/my_math.h"

#include <bit>

namespace MyMath {

int32_t MinMax(int32_t aNum, int32_t aMin, int32_t aMax) {
    if (aNum < aMin) return aMin;
    if (aNum > aMax) return aMax;
    return aNum;
}

float MinMax(float aNum, float aMin, float aMax) {
    if (aNum < aMin) return aMin;
    if (aNum > aMax) return aMax;
    return aNum;
}

float Ratio(float aVal, float aValMin, float aValMax, float aTgtMin, float aTgtMax) {
    return aVal / (aValMax - aValMin) * (aTgtMax - aTgtMin) + aTgtMin;
}

float ConvFloat(int32_t aNum) { return std::bit_cast<float>(aNum); }
float ConvFloat(uint32_t aNum) { return std::bit_cast<float>(aNum); }
int32_t ConvInt32(float aNum) { return std::bit_cast<int32_t>(aNum); }
uint32_t ConvUInt32(float aNum) { return std::bit_cast<uint32_t>(aNum); }

uint32_t Align(uint32_t aNum, uint32_t aAlign) {
    if (aAlign == 0) return 0;
    // Integer division drops the remainder: 13 with alignment 8 is 20 / 8 = 2, giving 16, and 16
    // itself stays 16.
    return (aNum + aAlign - 1) / aAlign * aAlign;
}

}  // namespace MyMath

/*
 * Turns a time into the ordered clips of a spoken time signal. TimeVoiceClipNumbers picks the
 * numbers, and TimeVoiceClips makes a name of each. For example, 15:42 gives 2, 5, 18, 22, 35.
 */
#include "clock/voice_selection.h"

#include <cstdio>

namespace {

constexpr int kFirstWordDay = 1;    // hours 1-12
constexpr int kFirstWordNight = 2;  // hours 0 and 13-23
constexpr int kHourTwelve = 14;     // 12 and 0 on the dial
constexpr int kMinuteZero = 20;
constexpr int kClosing = 35;

// "{0}{1:00}": at least two digits.
std::string Numbered(const std::string& base, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return base + digits;
}

// In C++ the remainder of a negative value is negative or zero, so range is added before the
// second modulo: -1 in 24 becomes 23.
int Wrap(int value, int range) { return ((value % range) + range) % range; }

}  // namespace

std::vector<int> TimeVoiceClipNumbers(int hour, int minute) {
    // A time from elsewhere than the clock still names existing clips.
    const int h = Wrap(hour, 24);
    const int m = Wrap(minute, 60);

    std::vector<int> clips;
    clips.push_back(h >= 1 && h <= 12 ? kFirstWordDay : kFirstWordNight);

    const int dial = h == 0 ? 0 : (h <= 12 ? h : h - 12);
    // Hours 1-12 map to clips 3-14, so 0 and 12 share clip 14.
    clips.push_back(dial == 0 ? kHourTwelve : dial + 2);

    if (m <= 9) {
        clips.push_back(m + kMinuteZero);
    } else {
        const int tens = m / 10;
        const int units = m % 10;
        if (units == 0) {
            // Whole tens have clips of their own: 10 is 30 and 50 is 34.
            clips.push_back(tens + 29);
        } else {
            clips.push_back(tens + 14);
            clips.push_back(units + kMinuteZero);
        }
    }

    clips.push_back(kClosing);
    return clips;
}

std::vector<std::string> TimeVoiceClips(const std::string& prefix, int hour, int minute) {
    const std::string base = "Voice/" + prefix + "_time_";
    std::vector<std::string> names;
    for (int number : TimeVoiceClipNumbers(hour, minute)) names.push_back(Numbered(base, number));
    return names;
}

// The clock face of the clock and photo screens: the date line, the hour,
// minute and second, the time-signal and alarm marks, all in the clock
// colour. A view only: it shows what it is given and decides nothing.
#pragma once
#include <array>
#include <string>

#include "app/save_data.h"
#include "platform/engine/graphics.h"
#include "platform/engine/math.h"
#include "platform/engine/services.h"

struct ClockFace {
    // Weekday suffixes, Sunday first: {4} of the date line, which English leaves out.
    // untranslated: the Japanese date line's own
    static constexpr std::array<const char*, 7> weekStr = {"(日)", "(月)", "(火)", "(水)", "(木)", "(金)", "(土)"};
    // Clock colours by DateSave::ClockColor.
    static constexpr std::array<Color, 6> colors = {{
        {255 / 255.f, 255 / 255.f, 255 / 255.f, 1},
        {0 / 255.f, 161 / 255.f, 228 / 255.f, 1},
        {231 / 255.f, 2 / 255.f, 123 / 255.f, 1},
        {255 / 255.f, 241 / 255.f, 0 / 255.f, 1},
        {8 / 255.f, 241 / 255.f, 33 / 255.f, 1},
        {52 / 255.f, 51 / 255.f, 52 / 255.f, 1},
    }};

    // --- set by the scene ---------------------------------------------------
    Text* day = nullptr;
    Text* hour = nullptr;
    Text* col1 = nullptr;
    Text* min = nullptr;
    Text* col2 = nullptr;
    Text* sec = nullptr;
    Image* sound = nullptr;    // shown while a time-signal interval is set
    Text* soundTxt = nullptr;  // the interval beside it
    Image* alarm = nullptr;    // shown while an alarm is on
    Text* ampm = nullptr;      // 午前 or 午後 beside the hour, on the 12-hour dial only
    // Where ampm stands: before the hour, or after the seconds in a language
    // that writes the half of the day after the time ("7:05 AM").
    Vec2 ampmBeforeHour{}, ampmAfterTime{};
    GameObject* nextAlarm = nullptr;  // the next alarm's line ("月 7:05") beside the alarm mark
    Text* nextAlarmText = nullptr;

    // Shows `now`; the texts are formatted again only when what they show changes.
    void ShowTime(const DateTime& now, bool hour12);
    // The marks and the colour of the settings.
    void ShowSettings(const DateSave& settings);
    void SetColor(Color color);
    // The next alarm's line; empty hides it (and the mark, unless the main alarm is on).
    void ShowNextAlarm(const std::string& line);

private:
    struct Shown {
        int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
        bool hour12 = false;
        unsigned language = 0;  // Translation::Generation(): a new language redraws the date
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shown_;
    std::string nextShown_;
    bool mainAlarmOn_ = false;
};

// The date line of the clock face: "2024年03月15日(金)".
std::string ClockDateText(const DateTime& dt);
// True where the language writes 午前/午後 after the time, as English does.
bool DayHalfAfterTime();
// The hour as shown: 0-23, or 1-12 on a 12-hour dial (0 and 12 both show 12).
int ClockDisplayHour(int hour, bool hour12);

/*
 * Formats the time, date and alarm marks and paints them into the scene's texts and images.
 * Element pointers the scene left null are skipped. ShowTime and ShowNextAlarm remember what they
 * last showed and return early when it is unchanged, so they can be called each frame. The alarm
 * mark depends on both ShowSettings and ShowNextAlarm, which share mainAlarmOn_ and nextShown_ so
 * that either can be called first.
 */
#include "clock/clock_face.h"

#include <cstdio>

#include "clock/alarm_days.h"
#include "platform/engine/translation.h"
#include "util/guarded_access.h"

namespace {

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

void SetText(Text* text, const std::string& value) {
    if (text) text->text = value;
}

template<class G> void Paint(G* graphic, Color color) {
    if (graphic) graphic->color = color;
}

// Light faces get a dark rim and dark faces a light one, so every clock
// colour stands out from any background picture.
void PaintText(Text* text, Color color) {
    if (!text) return;
    text->color = color;
    // Weighted brightness from 0 to 1. Of the six clock colours only the last, at about 0.20,
    // falls below the limit and gets the light rim; the magenta one passes narrowly at about 0.33.
    const float luminance = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
    text->outlineColor = luminance > 0.3f ? Color{0.08f, 0.06f, 0.14f, 0.55f} : Color{1, 1, 1, 0.85f};
}

void Show(Graphic* graphic, bool shown) {
    if (graphic) graphic->gameObject().SetActive(shown);
}

}  // namespace

// Month names of the date line, January first.
constexpr std::array<const char*, 12> kMonthNames = {
    TrNoopC("month", "1月"), TrNoopC("month", "2月"),  TrNoopC("month", "3月"),  TrNoopC("month", "4月"),
    TrNoopC("month", "5月"), TrNoopC("month", "6月"),  TrNoopC("month", "7月"),  TrNoopC("month", "8月"),
    TrNoopC("month", "9月"), TrNoopC("month", "10月"), TrNoopC("month", "11月"), TrNoopC("month", "12月")};

std::string ClockDateText(const DateTime& dt) {
    char year[8], month[8], day[8];
    std::snprintf(year, sizeof year, "%04d", dt.year);
    std::snprintf(month, sizeof month, "%02d", dt.month);
    std::snprintf(day, sizeof day, "%02d", dt.day);
    const int weekday = dt.dayOfWeek();
    const char* suffix = ArrayExtension::IsAccess(ClockFace::weekStr, weekday) ? ClockFace::weekStr[weekday] : "";
    const char* dayName = ArrayExtension::IsAccess(kWeekdayNames, weekday) ? kWeekdayNames[size_t(weekday)] : "";
    // Months count from 1 and the array from 0, so a month of 0 or 13 fails the check and no name
    // is read out of bounds.
    const char* monthName =
        ArrayExtension::IsAccess(kMonthNames, dt.month - 1) ? kMonthNames[size_t(dt.month - 1)] : "";
    // {1} year, {2} month and {3} day in two digits, {4} "(月)"; {5} the weekday's
    // short name, {6} the day, {7} the month's short name ("Mon 4 Jan 2027").
    return FillIn(Tr("{1}年{2}月{3}日{4}"), {year, month, day, suffix, TrC(kWeekdayContext, dayName),
                                             std::to_string(dt.day), TrC("month", monthName)});
}

// The translation itself tells the order: "午前 {1}" does not start with the placeholder, while a
// text such as "{1} AM" does.
bool DayHalfAfterTime() { return Tr("午前 {1}").starts_with("{1}"); }

int ClockDisplayHour(int hour, bool hour12) {
    if (!hour12) return hour;
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

void ClockFace::ShowTime(const DateTime& now, bool hour12) {
    // Milliseconds are left out, so further frames within one second stop at the comparison. The
    // -1 fields of a fresh Shown make the first call draw.
    const Shown next{now.year, now.month, now.day, now.hour, now.minute, now.second, hour12, Translation::Generation()};
    if (next == shown_) return;
    shown_ = next;
    SetText(day, ClockDateText(now));
    SetText(hour, std::to_string(ClockDisplayHour(now.hour, hour12)));
    // The 24-hour dial writes an empty text, which clears a 午前 or 午後 left from the 12-hour one.
    SetText(ampm, hour12 ? (now.hour < 12 ? Tr("午前") : Tr("午後")) : std::string());
    if (ampm) ampm->gameObject().rect.anchoredPosition = DayHalfAfterTime() ? ampmAfterTime : ampmBeforeHour;
    SetText(min, TwoDigits(now.minute));
    SetText(sec, TwoDigits(now.second));
}

void ClockFace::ShowSettings(const DateSave& settings) {
    // The mode's numeric value is the interval shown beside the mark; 0 means no time signal.
    const int interval = static_cast<int>(settings.CurAutoPlayMode);
    Show(sound, interval != 0);
    if (interval != 0) SetText(soundTxt, std::to_string(interval));
    mainAlarmOn_ = settings.AlarmEnable;
    // With the main alarm off, an added alarm or a snooze can still be next, and its line keeps
    // the mark visible.
    Show(alarm, mainAlarmOn_ || !nextShown_.empty());
    const int color = static_cast<int>(settings.CurClockColor);
    // A colour number outside the table leaves the present colour as it is.
    if (ArrayExtension::IsAccess(colors, color)) SetColor(colors[color]);
}

void ClockFace::ShowNextAlarm(const std::string& line) {
    // The text alone is not enough: an empty first line equals the initial nextShown_, yet a line
    // the scene left active must still be hidden.
    if (line == nextShown_ && (!nextAlarm || nextAlarm->activeSelf() == !line.empty())) return;
    nextShown_ = line;
    SetText(nextAlarmText, line);
    if (nextAlarm) nextAlarm->SetActive(!line.empty());
    Show(alarm, mainAlarmOn_ || !line.empty());
}

void ClockFace::SetColor(Color color) {
    PaintText(day, color);
    PaintText(hour, color);
    PaintText(col1, color);
    PaintText(min, color);
    PaintText(col2, color);
    PaintText(sec, color);
    PaintText(ampm, color);
    PaintText(nextAlarmText, color);
    // The two marks are images and take the colour without a rim.
    Paint(sound, color);
    PaintText(soundTxt, color);
    Paint(alarm, color);
}

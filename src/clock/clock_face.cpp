#include "clock/clock_face.h"

#include <cstdio>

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
    const float luminance = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
    text->outlineColor = luminance > 0.3f ? Color{0.08f, 0.06f, 0.14f, 0.55f} : Color{1, 1, 1, 0.85f};
}

void Show(Graphic* graphic, bool shown) {
    if (graphic) graphic->gameObject().SetActive(shown);
}

}  // namespace

std::string ClockDateText(const DateTime& dt) {
    char date[64];
    std::snprintf(date, sizeof date, "%04d年%02d月%02d日", dt.year, dt.month, dt.day);
    const int weekday = dt.dayOfWeek();
    const char* suffix = ArrayExtension::IsAccess(ClockFace::weekStr, weekday) ? ClockFace::weekStr[weekday] : "";
    return std::string(date) + suffix;
}

int ClockDisplayHour(int hour, bool hour12) {
    if (!hour12) return hour;
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

void ClockFace::ShowTime(const DateTime& now, bool hour12) {
    const Shown next{now.year, now.month, now.day, now.hour, now.minute, now.second, hour12};
    if (next == shown_) return;
    shown_ = next;
    SetText(day, ClockDateText(now));
    SetText(hour, std::to_string(ClockDisplayHour(now.hour, hour12)));
    SetText(ampm, hour12 ? Tr(now.hour < 12 ? "午前" : "午後") : std::string());
    SetText(min, TwoDigits(now.minute));
    SetText(sec, TwoDigits(now.second));
}

void ClockFace::ShowSettings(const DateSave& settings) {
    const int interval = static_cast<int>(settings.CurAutoPlayMode);
    Show(sound, interval != 0);
    if (interval != 0) SetText(soundTxt, std::to_string(interval));
    mainAlarmOn_ = settings.AlarmEnable;
    Show(alarm, mainAlarmOn_ || !nextShown_.empty());
    const int color = static_cast<int>(settings.CurClockColor);
    if (ArrayExtension::IsAccess(colors, color)) SetColor(colors[color]);
}

void ClockFace::ShowNextAlarm(const std::string& line) {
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
    Paint(sound, color);
    PaintText(soundTxt, color);
    Paint(alarm, color);
}

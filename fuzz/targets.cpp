#include "fuzz/targets.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/alarm_schedule.h"
#include "app/save_data.h"
#include "character/character_template.h"
#include "platform/engine/audio.h"
#include "platform/engine/resources.h"
#include "platform/engine/runtime.h"
#include "platform/engine/script.h"
#include "platform/engine/text_edit.h"
#include "platform/engine/utf8.h"
#include "scene/timer_selector_popup.h"
#include "ui/timer_selector.h"

namespace {

std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A finding that is not a crash: the property broke.
void Require(bool holds) {
    if (!holds) std::abort();
}

// What is read back must write and read as the same record.
void Settings(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<SaveData> loaded = SaveDataFromJson(Text(data, size), &error);
    if (!loaded) return;
    std::string written = SaveDataToJson(*loaded);
    std::optional<SaveData> again = SaveDataFromJson(written, &error);
    Require(again && *again == *loaded && SaveDataToJson(*again) == written);
    (void)loaded->GetSign();
    (void)loaded->GetBootMode();
}

void ScriptText(const uint8_t* data, size_t size) {
    std::string error;
    if (!Script::Parse(Text(data, size), &error)) Require(error.rfind("line ", 0) == 0);
}

// Small pictures only: the cap itself is what keeps a large header harmless.
void Png(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    int width = 0, height = 0;
    (void)PngSize(bytes, width, height);
    std::string error;
    PicturePtr picture = DecodePng(bytes, &error, 512);
    if (picture) Require(picture->Valid() && picture->width <= 512 && picture->height <= 512);
}

// Every kind libsndfile reads; the cap holds whatever a header claims, and so
// does the resampled clip.
void Sound(const uint8_t* data, size_t size) {
    std::string error;
    AudioClipPtr clip = DecodeAudio("fuzz", std::vector<uint8_t>(data, data + size), &error);
    Require(clip || error.rfind("fuzz: ", 0) == 0);
    if (!clip) return;
    Require(clip->samples.size() <= kMaxDecodedSamples && (clip->channels == 1 || clip->channels == 2));
    AudioClipPtr played = ResampleClip(clip, kMixerRate, &error);
    if (played) Require(played->sampleRate == kMixerRate && played->samples.size() <= kMaxDecodedSamples);
}

void CharTemplate(const uint8_t* data, size_t size) {
    std::string error;
    (void)ParseCharTemplate(Text(data, size), &error);
}

// What is read back must write and read as the same schedule with nothing
// dropped, and the alarm's next day must be a day of its mask within a week.
void AlarmScheduleText(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<AlarmSchedule> read = AlarmScheduleFromJson(Text(data, size), &error);
    if (!read) return;
    std::optional<AlarmSchedule> again = AlarmScheduleFromJson(AlarmScheduleToJson(*read), &error);
    Require(again && error.empty() && *again == *read);
    if (!read->alarm) return;
    const DateTime& fire = read->alarm->fireTime;
    const int mask = WeekMaskOfIntent(read->alarm->intentData);
    std::optional<DateTime> next = NextDayInMask(fire, mask);
    Require(next.has_value() == (mask != 0));
    if (next) {
        const int64_t ahead = next->ToSerialSeconds() - fire.ToSerialSeconds();
        Require(ahead >= 0 && ahead < 7 * 86400 && ahead % 86400 == 0 && ((mask >> next->dayOfWeek()) & 1));
    }
    (void)ShortTimeText(fire);
    (void)read->Channel(read->alarm->channelId);
}

// --- typed numbers ----------------------------------------------------------------------

// The typed-number rule read plainly, code point by code point: full-width
// forms (U+FF01..U+FF5E) and the full-width space as ASCII, blanks trimmed,
// one optional sign, then decimal digits within int; anything else is 0.
int PlainTypedInt(std::string_view text) {
    std::string ascii;
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8SequenceLength(text, i);
        auto byte = [&](size_t k) { return unsigned(static_cast<unsigned char>(text[i + k])); };
        const unsigned cp = n == 3 ? (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu) : 0;
        if (cp >= 0xFF01 && cp <= 0xFF5E) ascii += char(cp - 0xFEE0);
        else if (cp == 0x3000) ascii += ' ';
        else ascii.append(text.substr(i, n));
        i += n;
    }
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t begin = 0, end = ascii.size();
    while (begin < end && blank(ascii[begin])) ++begin;
    while (end > begin && blank(ascii[end - 1])) --end;
    bool negative = false;
    if (begin < end && (ascii[begin] == '+' || ascii[begin] == '-')) negative = ascii[begin++] == '-';
    if (begin == end) return 0;
    int64_t value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (ascii[i] < '0' || ascii[i] > '9') return 0;
        value = value * 10 + (ascii[i] - '0');
        if (value > int64_t(INT_MAX) + 1) return 0;
    }
    if (negative) value = -value;
    return value < INT_MIN || value > INT_MAX ? 0 : int(value);
}

struct StillClock : LocalClock {
    DateTime Now() const override { return {}; }
};
struct DroppedLog : Log {
    void Line(std::string_view) override {}
};

// The picker's two numbers with their ranges; the day's range follows the month.
struct PickerNumber {
    int value, lo, hi;
    bool InRange(int v) const { return v >= lo && v <= hi; }
};
PickerNumber Number(const TimerSelector& popup, bool right) {
    if (auto time = std::dynamic_pointer_cast<TimeSelector>(popup.sel))
        return right ? PickerNumber{time->min, 0, 59} : PickerNumber{time->hou, 0, 23};
    auto date = std::dynamic_pointer_cast<DaySelector>(popup.sel);
    Require(date != nullptr);
    if (!right) return {date->mon, 1, 12};
    Require(date->mon >= 1 && date->mon <= 12);
    return {date->day, 1, DaySelector::dayOfmonth[size_t(date->mon - 1)]};
}

// Both numbers in range, and each field shows its number.
void RequireShown(const TimerSelector& popup) {
    for (bool right : {false, true}) {
        const PickerNumber n = Number(popup, right);
        const InputField& field = right ? *popup.RightNumText : *popup.LeftNumText;
        Require(n.InRange(n.value) && ParseTypedInt(field.text) == n.value);
    }
}

bool IsControl(char c) { return c == '\b' || c == '\r' || c == '\x1b' || c == '\x1e' || c == '\x1f'; }

// Keys typed into a field of the real picker popup, through the desktop's
// edit session. Byte 0 picks the picker (bit 0: the day one) and the field
// (bit 1: the right one); then 0x08 is Backspace, 0x0D Return, 0x1B Escape,
// 0x1E Up, 0x1F Down, and every run of other bytes is typed as one text.
// Text or Backspace begins an edit as a click on the field does; Up and Down
// without one step the picker, within one they step and the edit goes on;
// Return and Escape in one go on to the picker, which closes (and opens again).
void TypedNumber(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const bool dayPicker = data[0] & 1, right = data[0] & 2;
    const std::string_view keys(reinterpret_cast<const char*>(data) + 1, size - 1);
    StillClock clock;
    DroppedLog log;
    Runtime rt(Services{&clock, &log});
    TimerSelector& popup = BuildTimerSelector(rt.root(), "Picker", !dayPicker);
    rt.Boot();
    auto frames = [&](int n) {
        while (n-- > 0) rt.Frame(1 / 60.f);
    };
    auto open = [&] {
        if (dayPicker) popup.OpenDay(2, 14, nullptr);
        else popup.OpenTime(7, 5, 0, nullptr);
        frames(15);  // open: the box has its full size
    };
    open();
    InputField& field = right ? *popup.RightNumText : *popup.LeftNumText;
    TextEditSession& edit = rt.textEdit();
    std::string before;  // the field's text when the edit began
    auto begin = [&] {
        if (edit.Active()) return;
        Require(edit.BeginAt(field.gameObject().WorldCenter()));
        before = field.text;
    };
    for (size_t i = 0; i < keys.size();) {
        const char c = keys[i];
        if (!IsControl(c)) {
            size_t end = i;
            while (end < keys.size() && !IsControl(keys[end])) ++end;
            begin();
            edit.Type(keys.substr(i, end - i));
            Require(Utf8CodePoints(field.text) <= field.characterLimit);
            i = end;
            continue;
        }
        ++i;
        if (c == '\b') {
            begin();
            edit.Backspace();
            continue;
        }
        const Key k = c == '\r' ? Key::Return : c == '\x1b' ? Key::Escape : c == '\x1e' ? Key::Up : Key::Down;
        if (edit.Active()) {
            const std::string typed = field.text;
            edit.KeyDown(k);
            if (k == Key::Escape) Require(field.text == before);
            if (k == Key::Return) {
                const int typedValue = ParseTypedInt(typed);
                Require(typedValue == PlainTypedInt(typed));
                const PickerNumber n = Number(popup, right);
                Require(!n.InRange(typedValue) || n.value == typedValue);  // within range it is taken as typed
            }
            if (k == Key::Return || k == Key::Escape) {
                // The key goes on to the picker: it confirms or cancels, and closes.
                frames(1);
                Require(popup.IsClosing());
                RequireShown(popup);
                open();
                continue;
            }
            frames(1);
            if (edit.Active()) before = field.text;  // after a step the edit goes on, from the stepped number
            RequireShown(popup);
            continue;
        } else if (k == Key::Up || k == Key::Down) {
            rt.input().PressKey(k);
        }
        frames(1);
        RequireShown(popup);
    }
}

constexpr FuzzTarget kTargets[] = {
    {"settings", Settings},
    {"script", ScriptText},
    {"png", Png},
    {"sound", Sound},
    {"char_template", CharTemplate},
    {"alarm_schedule", AlarmScheduleText},
    {"typed_number", TypedNumber},
};

}  // namespace

std::span<const FuzzTarget> FuzzTargets() { return kTargets; }

const FuzzTarget* FindFuzzTarget(const char* name) {
    for (const FuzzTarget& t : kTargets)
        if (std::strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

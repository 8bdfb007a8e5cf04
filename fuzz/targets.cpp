#include "fuzz/targets.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "agent/alarm_agent.h"
#include "agent/alarm_schedule.h"
#include "app/save_data.h"
#include "character/character_template.h"
#include "platform/engine/audio.h"
#include "platform/engine/resources.h"
#include "platform/engine/runtime.h"
#include "platform/engine/script.h"
#include "platform/engine/text_edit.h"
#include "platform/engine/utf8.h"
#include "platform/services/picture_file.h"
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

// Any bytes as a picture file brought in: fitted within a small box or refused.
void PictureFile(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    LoadedPicture loaded = ImagePictureFiles().Decode(bytes, 96, 64);
    if (loaded.ok()) {
        const Picture& p = *loaded.picture;
        Require(p.Valid() && ((p.width <= 96 && p.height <= 64) || (p.width <= 64 && p.height <= 96)));
    } else {
        Require(!loaded.picture && loaded.problem != PictureProblem::None);
    }
    int orientation = ExifOrientation(data, size);
    Require(orientation >= 1 && orientation <= 8);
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
    // A clip without samples has nothing to resample and stays as it is.
    if (played && !played->samples.empty())
        Require(played->sampleRate == kMixerRate && played->samples.size() <= kMaxDecodedSamples);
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

// --- the alarm agent over a schedule file and the clock's jumps -------------------------

// Files in memory; a "full disk" fails every write.
class MemoryStorage : public Storage {
public:
    bool full = false;
    std::string DataFolder() const override { return "/fuzz"; }
    bool Exists(const std::string& path) const override { return files_.count(path) != 0; }
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, size_t maxBytes,
                                                 std::string* error) const override {
        auto it = files_.find(path);
        if (it == files_.end() || it->second.size() > maxBytes) {
            if (error) *error = "cannot read " + path;
            return std::nullopt;
        }
        return it->second;
    }
    bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error) override {
        if (full) {
            if (error) *error = "cannot write " + path + ": No space left on device";
            return false;
        }
        files_[path] = data;
        return true;
    }
    bool CreateDirectories(const std::string&, std::string*) override { return true; }
    bool Remove(const std::string& path, std::string*) override { return files_.erase(path), true; }
    bool Rename(const std::string&, const std::string&, std::string*) override { return false; }
    std::vector<std::string> List(const std::string&) const override { return {}; }
    std::optional<int64_t> SecondsSinceWritten(const std::string&) const override { return std::nullopt; }

private:
    std::map<std::string, std::vector<uint8_t>> files_;
};

class NullLog : public Log {
public:
    void Line(std::string_view) override {}
};

// Records the rings: an alarm rings once per occurrence, again only after a snooze.
class RingWatch : public AgentEffects {
public:
    const AlarmAgent* agent = nullptr;
    std::optional<int64_t> lastRungFire;  // the fire time in effect at the latest ring
    bool snoozed = false;
    void Show(const ShownNotification& n, bool ringing) override {
        Require(shown_.insert(n.id).second);  // an id on screen is never given twice
        if (!ringing) return;
        const auto& s = agent->schedule();
        const int64_t fire = s.alarm ? s.alarm->fireTime.ToSerialSeconds() : 0;
        Require(snoozed || !lastRungFire || fire > *lastRungFire);
        lastRungFire = fire;
        snoozed = false;
    }
    void Close(int id) override { shown_.erase(id); }
    void StartSound(const std::string&) override {}
    void StopSound() override {}
    void LaunchApp() override {}
    void Log(std::string_view) override {}

private:
    std::set<int> shown_;
};

// The schedule file's text, a zero byte, then steps of three bytes: what
// happens (wait, set the clock, answer, reload, fill or free the disk) and
// by how much.
void AgentRun(const uint8_t* data, size_t size) {
    const std::string input = Text(data, size);
    const size_t zero = std::min(input.find('\0'), input.size());
    MemoryStorage storage;
    NullLog log;
    AlarmScheduleFile file(storage, log, "/fuzz/SaveData/");
    std::string ignored;
    storage.WriteTextAtomic(file.path(), input.substr(0, zero), &ignored);

    double steady = 0;
    DateTime now{2024, 3, 15, 8, 0, 0, 0};
    auto advance = [&](int64_t seconds) {
        now = DateTime::FromSerialMillis((now.ToSerialSeconds() + seconds) * 1000);
        steady += double(seconds);
    };
    RingWatch fx;
    AlarmAgent agent(file, fx, [&steady] { return steady; });
    fx.agent = &agent;
    agent.Reload(now);
    // As the headless agent waits: from one wake to the next, never spinning.
    // A run stops after a budget of wakes: a minute's retry of a full disk
    // over weeks of waits is right, but too slow to fuzz.
    int wakes = 0;
    auto wait = [&](int64_t seconds) {
        const int64_t end = now.ToSerialSeconds() + seconds;
        for (int steps = 0;; ++steps) {
            Require(steps < 100000);
            if (++wakes > 20000) return false;
            auto wake = agent.NextWake();
            if (!wake || wake->ToSerialSeconds() > end) break;
            advance(std::max<int64_t>(0, wake->ToSerialSeconds() - now.ToSerialSeconds()));
            agent.Tick(now);
            if (agent.NextWake() == wake) advance(1);
        }
        advance(std::max<int64_t>(0, end - now.ToSerialSeconds()));
        agent.Tick(now);
        return true;
    };
    for (size_t i = zero + 1; i + 3 <= input.size(); i += 3) {
        const int v = uint8_t(input[i + 1]) * 256 + uint8_t(input[i + 2]);
        switch (uint8_t(input[i]) % 6) {
        case 0:
            if (!wait(int64_t(v) * 4)) return;
            break;
        case 1:  // the clock is set, ±22 days; the steady clock goes on
            now = DateTime::FromSerialMillis((now.ToSerialSeconds() + int64_t(v - 32768) * 60) * 1000);
            if (now.year < 1971) now = DateTime{1971, 1, 1, 0, 0, 0, 0};
            agent.Tick(now);
            break;
        case 2: {
            const auto answer = AlarmAgent::Answer(v % 3);
            if (answer == AlarmAgent::Answer::Snooze) fx.snoozed = true;
            agent.OnAnswer(agent.ringingId().value_or(v % 8), answer, now);
            break;
        }
        case 3: agent.Reload(now); break;
        case 4: storage.full = !storage.full; break;
        case 5:
            if (!wait(int64_t(v) * 60)) return;
            break;
        }
        const AlarmSchedule& s = agent.schedule();
        Require(s.shown.size() <= AlarmSchedule::kMaxShown);
        std::set<int> ids;
        for (const auto& n : s.shown) Require(ids.insert(n.id).second);
    }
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
    {"settings", Settings},  {"script", ScriptText},          {"png", Png},
    {"sound", Sound},        {"char_template", CharTemplate}, {"alarm_schedule", AlarmScheduleText},
    {"agent_run", AgentRun}, {"typed_number", TypedNumber},   {"picture_file", PictureFile},
};

}  // namespace

std::span<const FuzzTarget> FuzzTargets() { return kTargets; }

const FuzzTarget* FindFuzzTarget(const char* name) {
    for (const FuzzTarget& t : kTargets)
        if (std::strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

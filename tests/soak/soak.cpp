// Thirty simulated days of the built app, headless: a Monday-to-Friday alarm
// at 7:00 and a time signal every 15 minutes, once with a touch that answers
// each alarm and once with nobody there. Every alarm rings exactly once per
// due day, every signal plays once per matching minute outside a ringing
// alarm, and the memory of a 30-day run peaks where that of a 1-day run does.
//
// Not part of the unit suite (it takes a minute or two): run it with
//   cmake --build build --target soak
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerDay = 86400 * 60;
constexpr int kLeadSeconds = 10;                 // the start lies just before the first midnight
const DateTime kStart{2024, 3, 31, 23, 59, 50};  // a Sunday; the first whole day is Monday 1 April
// On the empty background beside the character: a touch there only answers the alarm.
constexpr const char* kAnsweringTouch = "tap 60 1700";
constexpr int kAnswerAfterSeconds = 7 * 3600 + 5;

const char* kSettings =
    R"({"DateSettings":{"CurAutoPlayMode":15,"AlarmEnable":true,"AlarmHou":7,"AlarmMin":0,"AlarmDow":62,)"
    R"("CurAlarmVoice":0,"PlyAlarmVoice":0},"VolAlarm":3,"bootMode":1,"AlarmAlert":false})";

struct DayCount {
    int alarms = 0, signals = 0, stops = 0;
};

struct SoakResult {
    std::map<int, DayCount> days;  // by date number
    std::vector<std::string> problems;
    long maxRssKb = 0;
};

// The script: `days` days from the first midnight on; an answering touch 5 s into each alarm.
std::string Script(int days, bool answer) {
    std::string s = "frames " + std::to_string(kLeadSeconds * 60) + "\n";
    for (int d = 0; d < days; ++d) {
        if (!answer) {
            s += "frames " + std::to_string(kFramesPerDay) + "\n";
            continue;
        }
        const int before = kAnswerAfterSeconds * 60;
        s += "frames " + std::to_string(before) + "\n" + kAnsweringTouch + "\n";
        s += "frames " + std::to_string(kFramesPerDay - before - 2) + "\n";  // a tap lasts two frames
    }
    return s;
}

DateTime ClockAt(double traceSeconds) {
    return DateTime::FromSerialMillis(kStart.ToSerialSeconds() * 1000 + std::llround(traceSeconds * 1000));
}

SoakResult Soak(int days, bool answer) {
    TempFolder folder;
    fs::path dir = folder.path;
    fs::create_directories(dir / "data" / "SaveData");
    std::ofstream(dir / "data" / "SaveData" / "settings.json") << kSettings;
    std::ofstream(dir / "script.txt") << Script(days, answer);
    AppRun run = RunApp({"--headless", (dir / "script.txt").string(), "--data-dir", (dir / "data").string(), "--clock",
                         kStart.ToString().substr(0, 19), "--trace", (dir / "trace.jsonl").string()},
                        dir.string(), {}, 1800);
    SoakResult result;
    result.maxRssKb = run.maxRssKb;
    if (run.exitCode != 0) {
        result.problems.push_back("exit code " + std::to_string(run.exitCode) + ": " + run.err);
        return result;
    }
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded()) continue;
        const std::string ev = e.value("ev", "");
        const DateTime at = ClockAt(e.value("t", 0.0));
        DayCount& day = result.days[at.DateNumber()];
        const std::string channel = e.value("channel", "");
        if (ev == "play" && channel == "AlarmVoiceManager") {
            ++day.alarms;
            if (at.dayOfWeek() == 0 || at.dayOfWeek() == 6 || at.hour != 7 || at.minute != 0 || at.second != 0)
                result.problems.push_back("alarm at " + at.ToString());
        } else if (ev == "play" && channel == "VoiceManager") {
            ++day.signals;
            if (at.minute % 15 != 0 || at.second != 0) result.problems.push_back("voice at " + at.ToString());
        } else if (ev == "stop" && channel == "AlarmVoiceManager") {
            ++day.stops;
            const int secondsIn = (at.hour - 7) * 3600 + at.minute * 60 + at.second;
            const int expected = answer ? 5 : 15 * 60;
            if (std::abs(secondsIn - expected) > 1) result.problems.push_back("alarm stopped at " + at.ToString());
        }
    }
    return result;
}

// What each whole day must have heard: the alarm on weekdays, and 96
// signals less the one of 7:00 that the ringing alarm covers.
void ExpectEveryDay(const SoakResult& r, int days, const char* who) {
    for (const std::string& p : r.problems) ADD_FAILURE() << who << ": " << p;
    int alarms = 0, signals = 0;
    DateTime day{2024, 4, 1, 0, 0, 0};
    for (int d = 0; d < days; ++d, day = DateTime::FromSerialMillis((day.ToSerialSeconds() + 86400) * 1000)) {
        const bool weekday = day.dayOfWeek() >= 1 && day.dayOfWeek() <= 5;
        auto it = r.days.find(day.DateNumber());
        const DayCount count = it == r.days.end() ? DayCount{} : it->second;
        EXPECT_EQ(count.alarms, weekday ? 1 : 0) << who << " " << day.ToString();
        EXPECT_EQ(count.stops, weekday ? 1 : 0) << who << " " << day.ToString();
        EXPECT_EQ(count.signals, weekday ? 95 : 96) << who << " " << day.ToString();
        alarms += count.alarms;
        signals += count.signals;
    }
    std::printf("%s: %d days, %d alarms, %d time signals, peak memory %ld KB\n", who, days, alarms, signals,
                r.maxRssKb);
}

TEST(Soak, ThirtyDaysWithATouchAnsweringEachAlarm) {
    SoakResult r = Soak(30, true);
    ExpectEveryDay(r, 30, "answered");
}

TEST(Soak, ThirtyDaysWithNobodyThere) {
    SoakResult oneDay = Soak(1, false);
    ExpectEveryDay(oneDay, 1, "nobody, day 1");
    SoakResult month = Soak(30, false);
    ExpectEveryDay(month, 30, "nobody, 30 days");
    // Flat: a month peaks within a few megabytes of a day.
    EXPECT_LT(month.maxRssKb, oneDay.maxRssKb + 8 * 1024) << "day 1: " << oneDay.maxRssKb << " KB";
    RecordProperty("peak_kb_day_1", std::to_string(oneDay.maxRssKb));
    RecordProperty("peak_kb_day_30", std::to_string(month.maxRssKb));
}

}  // namespace

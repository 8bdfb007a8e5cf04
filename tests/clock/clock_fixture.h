// The real main scene driven frame by frame at 60 frames per second with a
// settable local clock that advances with frame time. Voice clips are
// registered in memory with lengths only, so the channels play for real
// durations; every play, stop and save is noted with the clock time of its frame.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "clock/date_manager.h"
#include "platform/engine/runtime.h"
#include "scene/main_scene.h"
#include "settings/setting_menu_manager.h"
#include "support/menu_switch.h"
#include "support/test_runtime.h"

// One thing the fixture heard: a voice played or stopped, or the settings saved.
struct Heard {
    std::string ev;       // play, stop, save
    std::string channel;  // play and stop
    std::vector<std::string> clips;
    bool loop = false;
    float vol = 0;
    std::string text;  // save: the file as written
    DateTime at;       // the clock in the frame of the event
};

inline DateTime At(int year, int month, int day, int hour, int minute, int second) {
    return DateTime{year, month, day, hour, minute, second, 0};
}

inline std::string Clip(const std::string& name) { return "Voice/Char_vne/vne_" + name; }

class ClockFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1 / 60.f;
    static constexpr double kTimeClipSeconds = 0.4;  // a time signal lasts 4 or 5 of these
    static constexpr double kAlarmClipSeconds = 2;
    static constexpr double kBirthdayClipSeconds = 20;
    static constexpr double kTouchClipSeconds = 3;

    TestRuntime t;
    Runtime& rt = t.rt;
    AppManager* app = nullptr;
    DateManager* dm = nullptr;
    std::vector<Heard> heard;

    void SetUp() override {
        auto clip = [&](const std::string& name, double seconds) {
            auto c = std::make_shared<AudioClip>();
            c->name = Clip(name);
            c->length = seconds;
            rt.resources().RegisterAudioClip(c->name, c);
        };
        char number[12];  // room for any int: GCC at -O1 cannot see the range
        for (int i = 1; i <= 35; ++i) {
            std::snprintf(number, sizeof number, "%02d", i);
            clip(std::string("time_") + number, kTimeClipSeconds);
        }
        for (int i = 1; i <= 5; ++i) {
            std::snprintf(number, sizeof number, "%02d", i);
            clip(std::string("alarm_") + number, kAlarmClipSeconds);
        }
        clip("alarm_06", kBirthdayClipSeconds);
        clip("touch_01", kTouchClipSeconds);
    }

    DateSave& Settings() { return AppManager::SaveData.DateSettings; }

    // Builds the scene; the settings may be set between this and the first frame.
    void Build() {
        BuildMainScene(rt);
        rt.Boot();
        app = AppManager::Instance;
        dm = DateManager::Instance;
        ASSERT_NE(app, nullptr);
        ASSERT_NE(dm, nullptr);
    }

    void SetClock(DateTime now) { clockMs = double(now.ToSerialSeconds()) * 1000 + now.millisecond; }
    DateTime Now() const { return t.clock.now; }

    void Frame() {
        t.clock.now = DateTime::FromSerialMillis(std::llround(clockMs));
        rt.Frame(kFrame);
        NoteEvents();
        // The test scene has no character art, so the characters keep no number; voices need one.
        if (!charsNumbered && !app->isTitleFadeing && app->CurMode() != AppManager::Mode::Title) NumberCharacters();
        clockMs += 1000.0 / 60;
    }
    void Run(double seconds) {
        for (long i = std::lround(seconds * 60); i > 0; --i) Frame();
    }
    // Runs frames up to and including the first frame at or after `end`.
    void RunTo(DateTime end) {
        const double endMs = double(end.ToSerialSeconds()) * 1000 + end.millisecond;
        while (clockMs < endMs) Frame();
        Frame();
    }
    // Boots at `start` and runs until the title is over; the clock is then about 4.6 s later.
    void StartAt(DateTime start) {
        SetClock(start);
        do Frame();
        while (app->isTitleFadeing || app->CurMode() == AppManager::Mode::Title);
    }

    // A touch somewhere on the empty background, pressed in one frame and lifted in the next.
    void TouchBackground() { Tap({100, 900}); }
    void Tap(Vec2 at) {
        rt.input().SetFinger(0, at);
        Frame();
        rt.input().ReleaseFinger(0);
        Frame();
    }

    // Also what calls between frames caused, noted with the last frame's clock.
    std::vector<Heard> Events(const std::string& ev, const std::string& channel = "") {
        NoteEvents();
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (h.ev == ev && (channel.empty() || h.channel == channel)) out.push_back(h);
        return out;
    }
    std::vector<Heard> Plays(const std::string& channel) { return Events("play", channel); }

private:
    void NoteEvents() {
        for (; seen < t.trace.events.size(); ++seen) {
            const RecordingTrace::Entry& e = t.trace.events[seen];
            if (e.ev != "play" && e.ev != "stop" && e.ev != "save") continue;
            Heard h;
            h.ev = e.ev;
            h.channel = e.fields.value("channel", "");
            if (e.fields.contains("clips")) h.clips = e.fields["clips"].get<std::vector<std::string>>();
            h.loop = e.fields.value("loop", false);
            h.vol = e.fields.value("vol", 0.f);
            h.text = e.fields.value("text", "");
            h.at = t.clock.now;
            heard.push_back(std::move(h));
        }
    }
    void NumberCharacters() {
        for (CharManager* c : {AppManager::GameChar(), AppManager::PhotoChar(), AppManager::CameraChar()})
            if (c) c->SetCharNo(0);
        charsNumbered = true;
    }

    double clockMs = 0;
    size_t seen = 0;
    bool charsNumbered = false;
};

inline std::string Show(const DateTime& dt) { return dt.ToString(); }

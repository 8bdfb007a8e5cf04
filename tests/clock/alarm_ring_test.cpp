// The ring in the window: the card with 止める and スヌーズ, its keys, the
// title and the urgency, the snooze (kept for the agent too), the ring
// length and the gentle start, each as the `alarm` trace tells them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "clock/alarm_ring.h"
#include "clock/ring_settings.h"
#include "clock_fixture.h"
#include "sound/alarm_voice_manager.h"

namespace {

// Each test brings the scene to a ringing 7:00 alarm with StartRinging, answers it through
// TapObject or Key, and reads the outcome back from dm and from States(), the order of ring, stop,
// snooze and timeout in the trace. Trace entries pile up through a whole test, so expectations
// name the full list or its last entry.
class AlarmRingTest : public ClockFixture {
protected:
    // 2024-03-15 is a Friday; the alarm rings at 7:00 every day.
    void StartRinging(RingSettings ring = {}) {
        // Build comes first because it sets dm. Mask 127 sets all seven weekday bits, so a test
        // can jump on to Saturday or Sunday and still get a ring.
        Build();
        dm->SetRingSettings(ring);
        DateSave& s = Settings();
        s.AlarmEnable = true;
        s.AlarmHou = 7;
        s.AlarmMin = 0;
        s.AlarmDow = 127;
        StartAt(At(2024, 3, 15, 6, 59, 50));
        RunTo(At(2024, 3, 15, 7, 0, 1));
        ASSERT_TRUE(dm->ringing());
    }
    GameObject& Object(const std::string& path) {
        GameObject* o = rt.root().Find(path);
        // Falls back to the root object so that a missing path is reported without a null
        // dereference. ASSERT_NE cannot be used here, as it returns void.
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : rt.root();
    }
    void TapObject(const std::string& path) {
        Tap(Object(path).WorldCenter());
        Run(0.3);  // past the button's press feedback
    }
    void Key(Key key) {
        rt.input().PressKey(key);
        Frame();
    }
    std::vector<nlohmann::json> AlarmEvents() { return t.trace.FieldsOf("alarm"); }
    std::vector<std::string> States() {
        std::vector<std::string> out;
        for (const auto& e : AlarmEvents()) out.push_back(e.value("state", ""));
        return out;
    }
    bool CardShows() { return Object("AlarmRing/Card").activeInHierarchy(); }
};

TEST_F(AlarmRingTest, TheCardShowsWhichAlarmAndWhenAndTheWindowAsksForAttention) {
    StartRinging();
    EXPECT_TRUE(CardShows());
    EXPECT_EQ(Object("AlarmRing/Card/Time").GetComponent<Text>()->text, "7:00");
    EXPECT_EQ(Object("AlarmRing/Card/Name").GetComponent<Text>()->text, "ヴィオネのアラーム");
    EXPECT_EQ(Object("AlarmRing/Card/Snooze/Label").GetComponent<Text>()->text, "スヌーズ 10分");
    EXPECT_TRUE(rt.windowState().wantsAttention);
    EXPECT_NE(rt.windowState().title.find("7:00"), std::string::npos) << rt.windowState().title;
    ASSERT_EQ(AlarmEvents().size(), 1u);
    EXPECT_EQ(AlarmEvents()[0].value("state", ""), "ring");
    // The fallback -1 differs from the expected 0, so an entry without an id fails.
    EXPECT_EQ(AlarmEvents()[0].value("id", -1), 0);
    EXPECT_EQ(AlarmEvents()[0].value("minute", ""), "2024-03-15 07:00:00");

    TapObject("AlarmRing/Card/Stop");
    EXPECT_FALSE(dm->ringing());
    EXPECT_FALSE(AlarmVoiceManager::IsPlaying());
    EXPECT_FALSE(CardShows());
    EXPECT_EQ(rt.windowState(), Runtime::WindowState{});
    EXPECT_EQ(States(), (std::vector<std::string>{"ring", "stop"}));
}

// The card takes the presses that miss its buttons; elsewhere a press stops the ring as before.
TEST_F(AlarmRingTest, APressOnTheCardIsNoAnswerAPressElsewhereStops) {
    StartRinging();
    TapObject("AlarmRing/Card/Name");
    EXPECT_TRUE(dm->ringing());
    TouchBackground();
    EXPECT_FALSE(dm->ringing());
    EXPECT_EQ(States(), (std::vector<std::string>{"ring", "stop"}));
}

// Each key on a day's ring of its own: Friday, Saturday, Sunday.
TEST_F(AlarmRingTest, KeysAnswerTheRing) {
    // The fixture's Key method hides the key type here, hence `::Key`; in front of `::` only types
    // and namespaces are looked up, so Key::Return still works. Snooze stands last, so no later
    // case starts with a snooze pending.
    const struct {
        ::Key key;
        const char* state;
    } cases[] = {{Key::Return, "stop"}, {Key::Space, "stop"}, {Key::S, "snooze"}};
    StartRinging();
    int day = 15;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // StartRinging has already brought Friday's ring; the later cases jump to two seconds
        // before the next day's 7:00.
        if (day > 15) {
            SetClock(At(2024, 3, day, 6, 59, 58));
            RunTo(At(2024, 3, day, 7, 0, 1));
        }
        ++day;
        ASSERT_TRUE(dm->ringing());
        Key(c.key);
        EXPECT_FALSE(dm->ringing());
        EXPECT_EQ(States().back(), c.state);
    }
}

TEST_F(AlarmRingTest, ASnoozeRingsAgainAfterItsLengthAndIsKeptForTheAgent) {
    RingSettings ring;
    ring.SnoozeMin = 5;
    StartRinging(ring);
    EXPECT_EQ(t.notifications.snoozeSeconds, 300);
    TapObject("AlarmRing/Card/Snooze");
    ASSERT_FALSE(dm->ringing());
    ASSERT_TRUE(dm->snoozeUntil());
    // A copy, because the time is still needed after the snooze has rung.
    const DateTime until = *dm->snoozeUntil();
    // The tap comes a little over a second past 7:00, so five minutes on lies inside 7:05; the
    // seconds are left unchecked.
    EXPECT_EQ(until.hour, 7);
    EXPECT_EQ(until.minute, 5);
    ASSERT_TRUE(t.notifications.snooze);  // the agent rings it with the window closed
    EXPECT_EQ(*t.notifications.snooze, until);
    EXPECT_EQ(AlarmEvents().back().value("until", ""), NotificationTimeText(until));

    // One whole second before the snooze is due, with the milliseconds dropped: still quiet there,
    // ringing at the time itself.
    RunTo(DateTime::FromSerialMillis((until.ToSerialSeconds() - 1) * 1000));
    EXPECT_FALSE(dm->ringing());
    RunTo(until);
    EXPECT_TRUE(dm->ringing());
    EXPECT_TRUE(AlarmVoiceManager::IsPlaying());
    EXPECT_FALSE(t.notifications.snooze);  // rung here: nothing waits for the agent
    EXPECT_EQ(States(), (std::vector<std::string>{"ring", "snooze", "ring"}));
}

TEST_F(AlarmRingTest, UnansweredItStopsAfterTheRingLength) {
    RingSettings ring;
    ring.RingMin = 5;
    StartRinging(ring);
    EXPECT_EQ(t.notifications.ringSeconds, 300);
    // The length counts from the alarm's minute: 7:00:00 plus 300 s is 7:05:00, so 7:04:59 still
    // rings.
    RunTo(At(2024, 3, 15, 7, 4, 59));
    EXPECT_TRUE(dm->ringing());
    RunTo(At(2024, 3, 15, 7, 5, 0));
    EXPECT_FALSE(dm->ringing());
    EXPECT_FALSE(AlarmVoiceManager::IsPlaying());
    EXPECT_EQ(States(), (std::vector<std::string>{"ring", "timeout"}));
}

TEST_F(AlarmRingTest, AGentleStartRisesFromAQuarterOverThirtySeconds) {
    for (bool gentle : {true, false}) {
        SCOPED_TRACE(gentle);
        RingSettings ring;
        ring.GentleStart = gentle;
        // The scene is built in the first pass only. The second pass stops the ring that is still
        // going, since no new alarm starts over it, and moves to the next day.
        if (!dm) {
            StartRinging(ring);
        } else {
            dm->StopRing();
            dm->SetRingSettings(ring);
            SetClock(At(2024, 3, 16, 6, 59, 58));
            RunTo(At(2024, 3, 16, 7, 0, 1));
            ASSERT_TRUE(dm->ringing());
        }
        AudioSource* source = AlarmVoiceManager::Source();
        ASSERT_NE(source, nullptr);
        // The ramp is 0.25 + 0.75 * t / 30. About 1 s in that is 0.275, after 15 s more 0.65, both
        // within 0.05 of the expected values; 16 s later the 30 s are over and the level is
        // exactly 1.
        EXPECT_NEAR(source->RampLevel(), gentle ? 0.25 : 1.0, 0.05);
        // The fallback is the opposite of the expected value, so a missing field fails in both
        // passes.
        EXPECT_EQ(AlarmEvents().back().value("gentle", !gentle), gentle);
        Run(15);
        EXPECT_NEAR(source->RampLevel(), gentle ? 0.625 : 1.0, 0.05);
        Run(16);
        EXPECT_FLOAT_EQ(source->RampLevel(), 1.0f);
    }
}

TEST(RingSettingsFile, ValuesOutsideTheirChoicesKeepTheDefaults) {
    // A number outside the choices (7, 0, -5, 1e9), a wrong type, a null and a document that is no
    // object all end in the defaults; valid values are taken as they are.
    const struct {
        const char* json;
        RingSettings want;
    } cases[] = {
        {R"({})", {}},
        {R"({"SnoozeMin":5,"RingMin":30,"GentleStart":false})", {5, 30, false}},
        {R"({"SnoozeMin":7,"RingMin":0,"GentleStart":"no"})", {}},
        {R"({"SnoozeMin":-5,"RingMin":1e9,"GentleStart":null})", {}},
        {R"([1,2])", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(RingSettings::FromJson(nlohmann::json::parse(c.json)), c.want);
    }
    RingSettings s{20, 1, false};
    EXPECT_EQ(RingSettings::FromJson(s.ToJson()), s);
}

TEST(RingSettingsFile, ADamagedFileIsMovedAsideAndTheDefaultsServe) {
    TestRuntime t;
    const std::string folder = t.storage.DataFolder() + "/SaveData";
    std::filesystem::create_directories(folder);
    // JSON cut off in the middle. The temporary stream closes at the end of the statement, so the
    // text is on disk before Load reads it.
    std::ofstream(folder + "/ring.json") << "{\"SnoozeMin\": 5,";
    EXPECT_EQ(RingSettings::Load(t.rt), RingSettings{});
    EXPECT_FALSE(std::filesystem::exists(folder + "/ring.json"));
    bool kept = false;
    // Only the prefix is compared, as the rest of the new name is not fixed here.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        kept |= e.path().filename().string().starts_with("ring.json.broken-");
    EXPECT_TRUE(kept);
    RingSettings s{15, 10, true};
    ASSERT_TRUE(s.Save(t.rt));
    EXPECT_EQ(RingSettings::Load(t.rt), s);
}

}  // namespace

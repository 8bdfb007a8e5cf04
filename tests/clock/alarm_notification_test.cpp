// The alarm notification: the fire-time rule, the channels, what
// ApplyNotification schedules, and how a start or a return through a
// notification reaches the clock.
#include "clock/android_alarm_utility.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "clock/local_notification_manager.h"
#include "clock_fixture.h"
#include "scene/main_scene.h"
#include "sound/alarm_voice_manager.h"
#include "support/test_runtime.h"
#include "ui/dialog.h"

namespace {

using AlarmVoice = DateSave::AlarmVoice;
using Status = LocalNotificationManager::ResponseStatus;

// The rule: today at the given time if that lies more than one second ahead, otherwise the same
// time tomorrow. Weekdays play no part in it; they travel separately in the notification's intent.
TEST(AlarmFireTime, NextOccurrenceMoreThanASecondAway) {
    struct Case {
        DateTime now;
        int hour, minute;
        DateTime fire;
    };
    // The first three rows hold the edge. At 6:59:58 the gap to 7:00 is two seconds and at
    // 6:59:58.999 it is 1.001 seconds, so both still fire today; at 6:59:59 it is exactly one
    // second, which is not enough, so the fire time moves to the next day. The later rows carry
    // the date over a leap day and a year's end: 29 February 2024 gives 1 March, and 31 December
    // gives 1 January 2025.
    const Case cases[] = {
        {At(2024, 4, 1, 6, 59, 58), 7, 0, At(2024, 4, 1, 7, 0, 0)},
        {DateTime{2024, 4, 1, 6, 59, 58, 999}, 7, 0, At(2024, 4, 1, 7, 0, 0)},
        {At(2024, 4, 1, 6, 59, 59), 7, 0, At(2024, 4, 2, 7, 0, 0)},
        {At(2024, 4, 1, 7, 0, 0), 7, 0, At(2024, 4, 2, 7, 0, 0)},
        {At(2024, 4, 1, 8, 0, 0), 7, 0, At(2024, 4, 2, 7, 0, 0)},
        {At(2024, 2, 29, 23, 30, 0), 7, 0, At(2024, 3, 1, 7, 0, 0)},
        {At(2024, 12, 31, 23, 59, 30), 0, 0, At(2025, 1, 1, 0, 0, 0)},
        {At(2024, 4, 1, 0, 0, 0), 23, 59, At(2024, 4, 1, 23, 59, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AndroidAlarmUtility::FireTime(c.now, c.hour, c.minute, 0), c.fire)
            << Show(c.now) << " for " << c.hour << ":" << c.minute;
}

TEST(AlarmNotificationContent, IntentIconAndDefaults) {
    // The weekday mask is written as two upper-case hex digits, zero-padded: bit 0 is Sunday and
    // bit 6 Saturday, so Monday alone is 0x02 and Monday to Friday 0x3E. The padding matters
    // because the start compares this text with what the service already holds.
    EXPECT_EQ(AndroidAlarmUtility::WeekIntent(0x7F), "Week:0x7F");
    EXPECT_EQ(AndroidAlarmUtility::WeekIntent(0x02), "Week:0x02");
    EXPECT_EQ(AndroidAlarmUtility::WeekIntent(0x3E), "Week:0x3E");
    // A known prefix picks the icon when a voice part follows it. The bare prefix "vne", an empty
    // id and an unknown prefix all fall back to the plain icon.
    for (auto [id, icon] : {std::pair{"vne_alarm_01", "large_icon_vne"},
                            {"slm_alarm_05", "large_icon_slm"},
                            {"tlk_alarm_04", "large_icon_tlk"},
                            {"yrn_alarm_02", "large_icon_yrn"},
                            {"vne", "large_icon"},
                            {"", "large_icon"},
                            {"abc_alarm_01", "large_icon"}})
        EXPECT_EQ(AndroidAlarmUtility::_cannelId2LargeIcon(id), icon) << id;

    // The large icon is not passed in; it is derived from the channel id given as the last
    // argument.
    ScheduledNotification n =
        AndroidAlarmUtility::MakeNotification("t", "m", At(2024, 4, 2, 7, 0, 0), 2, "slm_alarm_03");
    EXPECT_EQ(n.smallIcon, "small_icon");
    EXPECT_EQ(n.largeIcon, "large_icon_slm");
    EXPECT_EQ(n.number, 1);
    // Zero means the notification does not repeat by itself, so later days depend on the schedule
    // being made again.
    EXPECT_EQ(n.repeatIntervalSeconds, 0);
    // A tap leaves the notification on display, which is why the clock has to clear it when it is
    // opened that way.
    EXPECT_FALSE(n.autoCancel);
}

// --- in the scene -------------------------------------------------------------------------------

class AlarmNotificationTest : public ClockFixture {
protected:
    // Collects the fields of the traced "notify" events with this op, in the order they happened.
    // They are copies, so a result taken before further frames does not grow with them.
    std::vector<nlohmann::json> Notify(const std::string& op) {
        std::vector<nlohmann::json> out;
        for (const auto& e : t.trace.events)
            if (e.ev == "notify" && e.fields.value("op", "") == op) out.push_back(e.fields);
        return out;
    }
    // Writes the settings and nothing else. A test that wants the schedule to follow calls
    // dm->ApplyNotification afterwards.
    void SetAlarm(bool on, int hour, int minute, int mask) {
        DateSave& s = Settings();
        s.AlarmEnable = on;
        s.AlarmHou = hour;
        s.AlarmMin = minute;
        s.AlarmDow = mask;
    }
    // A notification the service shows, as if it had fired while the app was away.
    void ShowOne() {
        ScheduledNotification shown;
        shown.channelId = "vne_alarm_01";
        t.notifications.displayed.push_back(shown);
    }
};

// Four characters with five voices each make the twenty. The order is part of the check: all
// voices of one character come before the next character's.
TEST_F(AlarmNotificationTest, EveryStartRegistersTheTwentyChannelsInOrder) {
    Build();
    Frame();
    const auto& channels = t.notifications.channels;
    ASSERT_EQ(channels.size(), 20u);
    const char* prefixes[] = {"vne", "slm", "tlk", "yrn"};
    const char* names[] = {"ヴィオネ", "セルマ", "ティルカ", "ユルネ"};
    for (int c = 0; c < 4; ++c)
        for (int v = 0; v < 5; ++v) {
            // Character c and zero-based voice v sit at c * 5 + v. For c = 2 and v = 3 that is
            // index 13, the "tlk_alarm_04" looked up again in the trace below.
            const NotificationChannel& ch = channels[size_t(c * 5 + v)];
            char number[12];  // "0" + to_string trips a false -Wrestrict of GCC 12 at -O3
            std::snprintf(number, sizeof number, "%02d", v + 1);
            EXPECT_EQ(ch.id, std::string(prefixes[c]) + "_alarm_" + number);
            EXPECT_EQ(ch.name, std::string(names[c]) + "のアラーム" + number);
            EXPECT_EQ(ch.description, ch.name);
            // The sound carries the same name as the channel, so choosing the channel is what
            // chooses the voice that is heard.
            EXPECT_EQ(ch.sound, ch.id);
            EXPECT_EQ(ch.importance, NotificationImportance::High);
            EXPECT_EQ(ch.lockScreenVisibility, LockScreenVisibility::Private);
            // One failing flag fails the whole expression; the id in the message tells which
            // channel it was.
            EXPECT_FALSE(ch.showBadge || ch.enableLights || ch.enableVibration || ch.bypassDnd) << ch.id;
        }
    EXPECT_EQ(Notify("channel").size(), 20u);
    EXPECT_EQ(Notify("channel")[13].value("id", ""), "tlk_alarm_04");
}

// The fire time is simply the next 7:00, even on a day outside the mask. Monday 8:00 is past 7:00,
// so the notification is due on Tuesday, and "Week:0x02" carries the real weekdays along with it.
TEST_F(AlarmNotificationTest, MondayOnlySetOnMondayAfterItsTimeIsDueTuesday) {
    Build();
    StartAt(At(2024, 4, 1, 8, 0, 0));  // a Monday
    SetAlarm(true, 7, 0, 0x02);
    dm->ApplyNotification();
    ASSERT_EQ(t.notifications.scheduled.size(), 1u);
    const ScheduledNotification& n = t.notifications.scheduled[0];
    EXPECT_EQ(n.fireTime, At(2024, 4, 2, 7, 0, 0));
    EXPECT_EQ(n.intentData, "Week:0x02");
    EXPECT_EQ(n.title, "ヴィオネのアラーム");
    EXPECT_EQ(n.text, "時間だぞ～");
    // The day stored is the date on which the schedule was made, as year, month and day digits: 1
    // April, not the 2 April of the fire time.
    EXPECT_EQ(Settings().AlarmDay, 20240401);
    auto events = Notify("schedule");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value("fire", ""), "2024-04-02 07:00:00");
    EXPECT_EQ(events[0].value("intent", ""), "Week:0x02");
    EXPECT_EQ(events[0].value("channel", ""), "vne_alarm_01");
}

TEST_F(AlarmNotificationTest, TheActiveCharacterAndHerNextVoiceGiveChannelTitleAndIcon) {
    Build();
    StartAt(At(2024, 4, 1, 8, 0, 0));
    // Character 2 and Voice4 must meet in one channel id, "tlk_alarm_04", from which the icon
    // follows; the title and text change with the character too.
    AppManager::ActiveChar->SetCharNo(2);
    SetAlarm(true, 7, 30, 127);
    Settings().PlyAlarmVoice = AlarmVoice::Voice4;
    dm->ApplyNotification();
    ASSERT_EQ(t.notifications.scheduled.size(), 1u);
    const ScheduledNotification& n = t.notifications.scheduled[0];
    EXPECT_EQ(n.channelId, "tlk_alarm_04");
    EXPECT_EQ(n.largeIcon, "large_icon_tlk");
    EXPECT_EQ(n.title, "ティルカのアラーム");
    EXPECT_EQ(n.text, "時間だね～");
    EXPECT_EQ(n.fireTime, At(2024, 4, 2, 7, 30, 0));

    // A voice number a damaged file may hold schedules the first voice, which is what rings.
    Settings().PlyAlarmVoice = static_cast<AlarmVoice>(9);
    dm->ApplyNotification();
    // Still one entry after the second call: applying again replaces the earlier schedule instead
    // of adding to it.
    ASSERT_EQ(t.notifications.scheduled.size(), 1u);
    EXPECT_EQ(t.notifications.scheduled[0].channelId, "tlk_alarm_01");
}

TEST_F(AlarmNotificationTest, OffOrWithoutWeekdaysOnlyClears) {
    struct Case {
        bool on;
        int mask;
        bool channels;
        size_t scheduled;
    };
    // The order of the rows matters. The first leaves a schedule behind, so the second, with no
    // weekdays, has something to clear. The third switches the alarm off, and the last has
    // everything on but a service without channels, where nothing may be scheduled.
    const Case cases[] = {{true, 0x3E, true, 1}, {true, 0, true, 0}, {false, 127, true, 0}, {true, 127, false, 0}};
    Build();
    StartAt(At(2024, 4, 1, 8, 0, 0));
    for (const Case& c : cases) {
        t.notifications.usesChannels = c.channels;
        // Put back for every row, so that each one shows the display being emptied whether or not
        // a schedule is made.
        ShowOne();
        SetAlarm(c.on, 7, 0, c.mask);
        dm->ApplyNotification();
        EXPECT_EQ(t.notifications.scheduled.size(), c.scheduled) << c.on << " " << c.mask << " " << c.channels;
        EXPECT_TRUE(t.notifications.displayed.empty());
    }
    // The last row left usesChannels false, so this request goes to a service without channels,
    // and it also passes no weekdays. The -1 reports that nothing was scheduled.
    EXPECT_EQ(AndroidAlarmUtility::RequestTime("t", "m", 7, 0, 0, 0, "vne_alarm_01"), -1);
}

TEST_F(AlarmNotificationTest, AStartWithTheNoticeShownRedrawsARandomVoiceAndReschedules) {
    TestRuntime& rt0 = t;
    std::string error;
    ASSERT_TRUE(rt0.storage.CreateDirectories(rt0.folder.path + "/SaveData", &error));
    // Written before Build so that the start finds it. The mask 62 is 0x3E, Monday to Friday, and
    // AlarmAlert set to true marks the first-time notice as already shown.
    ASSERT_TRUE(rt0.storage.WriteTextAtomic(
        rt0.folder.path + "/SaveData/settings.json",
        R"({"DateSettings":{"AlarmEnable":true,"AlarmHou":7,"AlarmMin":0,"AlarmDow":62,"CurAlarmVoice":5},"AlarmAlert":true})",
        &error));
    Build();
    // The clock is set after Build but before the first Frame, so the start logic run by that
    // frame already sees this date.
    SetClock(At(2024, 4, 5, 8, 0, 0));  // a Friday
    Frame();
    auto events = Notify("schedule");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value("fire", ""), "2024-04-06 07:00:00");  // the next 7:00, though Saturday is not in the mask
    EXPECT_EQ(events[0].value("intent", ""), "Week:0x3E");
    // The voice to play must be a concrete one after the start, since the channel is named after
    // its number; Random would name no voice.
    EXPECT_NE(Settings().PlyAlarmVoice, AlarmVoice::Random);
}

TEST_F(AlarmNotificationTest, OpenedFromTheNotificationTheTitleIsShortAndTheTimeFollows) {
    // Set before Build, as the start looks at how the app was launched. An empty notification is
    // enough: its presence makes the response Launch.
    t.notifications.launchedFrom = ScheduledNotification{};
    ShowOne();  // not removed when tapped
    Build();
    SetClock(At(2024, 4, 1, 7, 0, 20));
    Frame();
    EXPECT_EQ(LocalNotificationManager::Instance->responseStatus, Status::Launch);
    EXPECT_TRUE(t.notifications.displayed.empty());
    EXPECT_EQ(dm->alarmStep, 2);
    while (app->isTitleFadeing || app->CurMode() == AppManager::Mode::Title) Frame();
    // The title ends after about 2.35 seconds here, against 4.6 for a start that did not come from
    // the notification. Two frames of slack absorb the frame steps.
    EXPECT_NEAR(rt.time().time, 2.35, 2 * kFrame);
    Frame();
    EXPECT_EQ(Plays("VoiceManager").size(), 1u);
}

// A notification on display without a launch through it gives Background, not Launch. The time is
// still requested to be spoken and the display cleared, but the title runs at full length.
TEST_F(AlarmNotificationTest, StartedWithOneOnDisplayTheResponseIsBackground) {
    ShowOne();
    Build();
    SetClock(At(2024, 4, 1, 7, 0, 20));
    Frame();
    EXPECT_EQ(LocalNotificationManager::Instance->responseStatus, Status::Background);
    EXPECT_TRUE(t.notifications.displayed.empty());
    EXPECT_TRUE(dm->bPlayVoiceReq);
    while (app->isTitleFadeing || app->CurMode() == AppManager::Mode::Title) Frame();
    EXPECT_NEAR(rt.time().time, 4.6, 2 * kFrame);  // the full title
}

// Nothing on display and no launch through a notification: no response, and so no voice request.
TEST_F(AlarmNotificationTest, APlainStartIsNone) {
    Build();
    SetClock(At(2024, 4, 1, 7, 0, 20));
    Frame();
    EXPECT_EQ(LocalNotificationManager::Instance->responseStatus, Status::None);
    EXPECT_FALSE(dm->bPlayVoiceReq);
}

TEST_F(AlarmNotificationTest, ComingBackWithOneShownClearsItAndSpeaksTheTime) {
    Build();
    StartAt(At(2024, 4, 1, 9, 0, 0));
    rt.SetPaused(true);
    rt.SetFocus(false);  // the second report of the same change
    EXPECT_TRUE(LocalNotificationManager::IsBackground());
    ShowOne();
    rt.SetFocus(true);  // the first report of coming back acts
    EXPECT_TRUE(LocalNotificationManager::IsForeground());
    EXPECT_TRUE(t.notifications.displayed.empty());
    EXPECT_TRUE(dm->bPlayVoiceReq);
    // The flag is reset and a new notification shown so that a second reaction would be visible:
    // it would set the flag again or empty the display.
    dm->bPlayVoiceReq = false;
    ShowOne();
    rt.SetPaused(false);  // the second report: nothing more
    EXPECT_FALSE(dm->bPlayVoiceReq);
    EXPECT_EQ(t.notifications.displayed.size(), 1u);
}

// A pause need not come with the focus change; focus alone moves the state both ways. The voice
// request depends on something being on display, not on the return itself.
TEST_F(AlarmNotificationTest, LosingOnlyTheFocusCountsAsBackground) {
    Build();
    StartAt(At(2024, 4, 1, 9, 0, 0));
    rt.SetFocus(false);
    EXPECT_TRUE(LocalNotificationManager::IsBackground());
    rt.SetFocus(true);
    EXPECT_TRUE(LocalNotificationManager::IsForeground());
    EXPECT_FALSE(dm->bPlayVoiceReq);  // nothing was shown
}

TEST_F(AlarmNotificationTest, ARingOnScreenTellsTheServiceAndClearsWhatItShows) {
    Build();
    SetAlarm(true, 7, 0, 127);
    StartAt(At(2024, 4, 1, 6, 59, 50));
    RunTo(At(2024, 4, 1, 7, 0, 0));
    ASSERT_TRUE(AlarmVoiceManager::IsPlaying());
    auto rings = Notify("ring");
    // The service is told of the ring once, with the minute it belongs to.
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].value("minute", ""), "2024-04-01 07:00:00");
    // This one appears after the ring has begun and is gone a frame later, so the clearing goes on
    // while the alarm rings and is not a single act at its start.
    ShowOne();
    Frame();
    EXPECT_TRUE(t.notifications.displayed.empty());
}

TEST_F(AlarmNotificationTest, TheNoticeShowsOncePerInstallation) {
    RegisterTemplates(rt);
    Build();
    StartAt(At(2024, 4, 1, 9, 0, 0));
    GameObject& panel = rt.root();
    // Counts the dialogs that are direct children of the panel, so a box opened elsewhere would
    // not be seen.
    auto boxes = [&] {
        int n = 0;
        for (const auto& child : panel.children()) n += child->GetComponent<Dialog>() != nullptr;
        return n;
    };
    // A call with the alarm switched off must not use up the one showing: the flag stays false,
    // and the next call can still open the box.
    LocalNotificationManager::ShowFirstTimeAlert(false, &panel);  // switched off: nothing
    EXPECT_FALSE(AppManager::SaveData.AlarmAlert);
    EXPECT_EQ(boxes(), 0);

    LocalNotificationManager::ShowFirstTimeAlert(true, &panel);
    EXPECT_TRUE(AppManager::SaveData.AlarmAlert);
    // The flag is saved at once when the box opens, without waiting for an answer, so the notice
    // counts as shown from then on.
    ASSERT_EQ(Events("save").size(), 1u);
    EXPECT_NE(Events("save")[0].text.find("\"AlarmAlert\":true"), std::string::npos);
    ASSERT_EQ(boxes(), 1);
    Dialog* box = nullptr;
    for (const auto& child : panel.children())
        if (auto* d = child->GetComponent<Dialog>()) box = d;
    ASSERT_TRUE(box && box->MessageText && box->Select1Text);
    EXPECT_EQ(box->MessageText->text, LocalNotificationManager::ALERT_SUPPORTED);
    // It speaks of this desktop: the agent, its start at login and the command that starts it.
    for (const char* said : {"アラームエージェント", "ログイン時", "luminabel --alarm-agent"})
        EXPECT_NE(box->MessageText->text.find(said), std::string::npos) << said;
    for (const char* phone : {"電池", "バッテリー", "Android"})
        EXPECT_EQ(box->MessageText->text.find(phone), std::string::npos) << phone;
    EXPECT_EQ(box->MessageText->fontSize, 40);
    EXPECT_EQ(box->Select1Text->text, "はい");
    EXPECT_EQ(box->gameObject().rect.anchoredPosition, (Vec2{0, -400}));

    LocalNotificationManager::ShowFirstTimeAlert(true, &panel);  // the second time: nothing
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(Events("save").size(), 1u);
}

// A service without channels selects the other text, which warns about closing the window.
TEST_F(AlarmNotificationTest, WithoutRingingWhileClosedTheNoticeSaysSoWithoutNamingAPhone) {
    RegisterTemplates(rt);
    t.notifications.usesChannels = false;
    Build();
    StartAt(At(2024, 4, 1, 9, 0, 0));
    LocalNotificationManager::ShowFirstTimeAlert(true, &rt.root());
    Dialog* box = nullptr;
    for (const auto& child : rt.root().children())
        if (auto* d = child->GetComponent<Dialog>()) box = d;
    ASSERT_TRUE(box && box->MessageText);
    EXPECT_EQ(box->MessageText->text, LocalNotificationManager::ALERT_UNSUPPORTED);
    EXPECT_NE(box->MessageText->text.find("ウィンドウを閉じると"), std::string::npos);
    EXPECT_EQ(box->MessageText->text.find("Android"), std::string::npos);
}

// --- the schedule made to agree at start ---------------------------------------------------

// What the service holds when the window starts, and what it holds after.
struct StartScheduleCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    bool alarmOn;
    std::optional<ScheduledNotification> before;  // what the service keeps from an earlier run
    bool snoozed;                                 // a snooze from the notification waits
    // Zero where the held schedule already agrees, or where the alarm is off.
    size_t schedules;                             // `schedule` calls at start
    bool scheduledAfter;
};

// Matches the settings file of the test below in all that is compared: 7:00, the mask 62 as 0x3E,
// and the first voice of character 0. The date is the next 7:00 after the test's Friday 8:00, a
// Saturday, although Saturday is not in the mask.
ScheduledNotification Agreeing() {
    return AndroidAlarmUtility::MakeNotification("ヴィオネのアラーム", "時間だぞ～", At(2024, 4, 6, 7, 0, 0), 0x3E,
                                                 "vne_alarm_01");
}
// Takes the notification by value, so the change touches a copy. The change is a plain function
// pointer, so the lambdas passed here cannot capture anything.
ScheduledNotification With(ScheduledNotification n, void (*change)(ScheduledNotification&)) {
    change(n);
    return n;
}

class StartScheduleTest : public AlarmNotificationTest, public ::testing::WithParamInterface<StartScheduleCase> {};

TEST_P(StartScheduleTest, EveryStartMakesTheScheduleAgreeWithTheSettings) {
    const StartScheduleCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(t.storage.CreateDirectories(t.folder.path + "/SaveData", &error));
    ASSERT_TRUE(t.storage.WriteTextAtomic(t.folder.path + "/SaveData/settings.json",
                                          std::string(R"({"DateSettings":{"AlarmEnable":)") +
                                              (c.alarmOn ? "true" : "false") +
                                              R"(,"AlarmHou":7,"AlarmMin":0,"AlarmDow":62,"CurAlarmVoice":0,)"
                                              R"("PlyAlarmVoice":0},"AlarmAlert":true})",
                                          &error));
    // Placed in the service before Build, so the start meets it as something left by an earlier
    // run.
    if (c.before) t.notifications.scheduled.push_back(*c.before);
    // Nine and a half minutes after the start time set below, so the snooze is still waiting when
    // the first frame runs.
    const DateTime snooze = At(2024, 4, 5, 8, 9, 30);
    if (c.snoozed) t.notifications.snooze = snooze;
    Build();
    AppManager::GameChar()->SetCharNo(0);  // the test scene has no art to number her
    SetClock(At(2024, 4, 5, 8, 0, 0));     // a Friday
    Frame();
    EXPECT_EQ(Notify("schedule").size(), c.schedules);
    ASSERT_EQ(t.notifications.scheduled.size(), c.scheduledAfter ? 1u : 0u);
    if (c.scheduledAfter) {
        const ScheduledNotification& n = t.notifications.scheduled[0];
        EXPECT_EQ(n.channelId, "vne_alarm_01");
        EXPECT_EQ(n.intentData, "Week:0x3E");
        // Compares the time of day in minutes, 420 for 7:00. In the row that begins at 6:00, which
        // is 360, this shows that the old entry was replaced.
        EXPECT_EQ(n.fireTime.hour * 60 + n.fireTime.minute, 7 * 60);
    }
    // Making the schedule again is no answer to the snooze the user chose.
    if (c.snoozed && c.alarmOn) {
        ASSERT_TRUE(t.notifications.snooze);
        EXPECT_EQ(*t.notifications.snooze, snooze);
    }
}

// Three rows change one thing each in the agreeing schedule: the hour, the channel or the
// weekdays. Any one of them is enough for a new schedule call. With the alarm off, a held schedule
// is removed without a schedule call, hence 0 calls and nothing afterwards.
INSTANTIATE_TEST_SUITE_P(
    Starts, StartScheduleTest,
    ::testing::Values(
        StartScheduleCase{"NoScheduleForTheAlarmThatIsOn", true, std::nullopt, false, 1, true},
        StartScheduleCase{"NoScheduleAndASnooze", true, std::nullopt, true, 1, true},
        StartScheduleCase{"AScheduleThatAgrees", true, Agreeing(), false, 0, true},
        StartScheduleCase{"AScheduleThatAgreesAndASnooze", true, Agreeing(), true, 0, true},
        StartScheduleCase{"AnotherTime", true, With(Agreeing(), [](auto& n) { n.fireTime.hour = 6; }), true, 1, true},
        StartScheduleCase{"AnotherVoice", true, With(Agreeing(), [](auto& n) { n.channelId = "vne_alarm_03"; }), false,
                          1, true},
        StartScheduleCase{"OtherDays", true, With(Agreeing(), [](auto& n) { n.intentData = "Week:0x7F"; }), false, 1,
                          true},
        StartScheduleCase{"TheAlarmIsOffButScheduled", false, Agreeing(), false, 0, false},
        StartScheduleCase{"TheAlarmIsOffAndNothingScheduled", false, std::nullopt, false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The settings top panel over the real main scene: showing the stored
// settings writes nothing back; every user change stores, refreshes the
// clock face and saves; alarm changes reschedule the notification.
#include "settings/top_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_manager.h"
#include "clock/date_manager.h"
#include "sound/voice_manager.h"
#include "support/box_layout.h"
#include "support/menu_fixture.h"

namespace {

// Drives the top panel through its own handlers, through taps and through slider input, then
// checks four results: the settings in memory, the text of the settings file, the scheduled
// notifications and the recorded trace events. Tests take counts just before the action and
// compare the difference, because building the scene may already have recorded events.
class TopPanelTest : public MenuFixture {
protected:
    TopPanel& Top() { return *menu->TopPanel; }
    DateSave& Clock() { return DateManager::Settings(); }
    int Events(const char* ev) const { return t.trace.Count(ev); }
    // Adds one for each play event on the given channel. An event without a channel reads as an
    // empty string and so isn't counted for a named one.
    int Plays(const char* channel) const {
        int n = 0;
        for (auto& e : t.trace.events) n += e.ev == "play" && e.fields.value("channel", "") == channel;
        return n;
    }
    void ShowTab(TopPanel::TabType tab) {
        Top().OnTabClick(tab);
        Run(0.1f);
    }
};

// The settings are changed directly in memory, then SettingsToDisp puts them on the controls.
// Setting a switch, mark or slider could run the same handler as a user's change, which would show
// up here as a save, a sample or a notification.
TEST_F(TopPanelTest, ShowingTheSettingsWritesNothingBack) {
    DateSave& d = Clock();
    d.AlarmEnable = true;
    d.AlarmHou = 7;
    d.AlarmMin = 5;
    d.CurAlarmVoice = DateSave::AlarmVoice::Voice3;
    d.CurAutoPlayMode = DateSave::AutoPlayMode::Min_15;
    d.CurClockColor = DateSave::ClockColor(99);  // not a colour: mark 0
    d.BirthMon = 2;
    d.BirthDay = 14;
    AppManager::SaveData.VolVoice = 4;
    int saves = Saves(), plays = Events("play"), notifies = Events("notify");
    size_t scheduled = t.notifications.scheduled.size();
    Top().SettingsToDisp();
    Run(0.5f);
    EXPECT_EQ(Saves(), saves);
    EXPECT_EQ(Events("play"), plays);
    EXPECT_EQ(Events("notify"), notifies);
    EXPECT_EQ(t.notifications.scheduled.size(), scheduled);
    EXPECT_TRUE(Top().AlarmSwitch->IsOn);
    EXPECT_EQ(Top().AlarmText->text, "7:05");
    EXPECT_EQ(Top().BirthdayText->text, "2/14");
    // Marks are counted from 0, so Voice3 is mark 2. The colour 99 matches no mark and falls back
    // to mark 0.
    EXPECT_TRUE(Top().AlarmCheckGroup->Marks[2]->IsCheck());
    EXPECT_TRUE(Top().ReadCheckGroup->Marks[4]->IsCheck());
    EXPECT_TRUE(Top().ColorCheckGroup->Marks[0]->IsCheck());
    EXPECT_EQ(Top().VoiceVolSlider->slider->value(), 4);
    EXPECT_EQ(AppManager::SaveData.VolVoice, 4);
}

TEST_F(TopPanelTest, RandomVoicePlaysNoSampleButDrawsTheNextAndReschedules) {
    // The alarm has to be on, or there would be no notification to reschedule.
    Clock().AlarmEnable = true;
    ShowTab(TopPanel::TabType::時計設定);
    int plays = Plays("AlarmVoiceManager"), saves = Saves();
    Tap(Top().AlarmCheckGroup->Marks[5]->gameObject());
    Run(0.3f);
    EXPECT_EQ(Clock().CurAlarmVoice, DateSave::AlarmVoice::Random);
    // CurAlarmVoice keeps the user's choice of Random, while PlyAlarmVoice holds the voice drawn
    // for the next ring, so it must not be Random itself.
    EXPECT_NE(Clock().PlyAlarmVoice, DateSave::AlarmVoice::Random);
    EXPECT_EQ(Plays("AlarmVoiceManager"), plays);
    EXPECT_GT(Saves(), saves);
    // Exactly one: the new schedule takes the place of the old one and isn't added to it.
    ASSERT_EQ(t.notifications.scheduled.size(), 1u);
    // A named voice plays its sample.
    Tap(Top().AlarmCheckGroup->Marks[1]->gameObject());
    Run(0.3f);
    EXPECT_EQ(Clock().CurAlarmVoice, DateSave::AlarmVoice::Voice2);
    EXPECT_EQ(Plays("AlarmVoiceManager"), plays + 1);
}

// Bit i of the mask is weekday i, with Sunday as bit 0. 0x3E is binary 0111110, bits 1 to 5, so
// Monday to Friday.
struct SubmitCase {
    int mask;
    bool enabled;
    size_t scheduled;
};

TEST_F(TopPanelTest, AlarmTimeSubmitSwitchesTheAlarmByItsWeekdays) {
    // The order matters. The first case leaves the alarm on with one notification, so the second,
    // with no weekdays, shows that submitting turns it off and removes what was scheduled.
    const SubmitCase cases[] = {{0x3E, true, 1}, {0, false, 0}};
    for (const SubmitCase& c : cases) {
        SCOPED_TRACE(c.mask);
        Top().OpenTimeSelector();
        Run(0.3f);
        TimerSelector& picker = *Top().TimeSelector;
        // Every day is set on or off explicitly, so the result doesn't depend on the days the
        // picker opened with. For 0x3E, day 0 gets 0 and day 1 gets 1.
        for (int i = 0; i < 7; ++i) picker.DowCheckGroup->Select(i, (c.mask >> i) & 1);
        picker.LeftNumText->EndEdit("7");
        picker.RightNumText->EndEdit("5");
        Run(0.3f);
        // Counted after the edits, so the increase has to come from the submit.
        int saves = Saves();
        picker.OnSubmit();
        EXPECT_EQ(Clock().AlarmEnable, c.enabled);
        EXPECT_EQ(Clock().AlarmDow, c.mask);
        EXPECT_EQ(Top().AlarmText->text, "7:05");
        EXPECT_EQ(Top().AlarmSwitch->IsOn, c.enabled);
        EXPECT_EQ(t.notifications.scheduled.size(), c.scheduled);
        EXPECT_GT(Saves(), saves);
        Run(0.3f);
    }
}

// The greeting's switch is never touched: submitting the date is what turns BirthdayEnable on. The
// file is read as well, since the values in memory don't prove a save.
TEST_F(TopPanelTest, BirthdaySubmitTurnsTheGreetingOn) {
    Top().OpenDaySelector();
    Run(0.3f);
    Top().DateSelector->LeftNumText->EndEdit("2");
    Top().DateSelector->RightNumText->EndEdit("14");
    Top().DateSelector->OnSubmit();
    EXPECT_TRUE(Clock().BirthdayEnable);
    EXPECT_EQ(Clock().BirthMon, 2);
    EXPECT_EQ(Clock().BirthDay, 14);
    EXPECT_EQ(Top().BirthdayText->text, "2/14");
    EXPECT_NE(SettingsText().find("\"BirthMon\":2"), std::string::npos);
}

TEST_F(TopPanelTest, TurningAutoHideOnShowsTheControls) {
    AppManager& app = *AppManager::Instance;
    app.UIFadeCanvass.front()->alpha = 0;  // hidden by the auto-hide
    int shows = 0;
    // Each comparison adds 1 or 0, giving the number of show events so far. The same count after
    // the switch must be exactly one higher.
    for (auto& e : t.trace.events) shows += e.ev == "ui" && e.fields.value("state", "") == "show";
    Top().SelectSwitch(20, true);
    int after = 0;
    for (auto& e : t.trace.events) after += e.ev == "ui" && e.fields.value("state", "") == "show";
    EXPECT_TRUE(AppManager::SaveData.UIFadeEnable);
    EXPECT_EQ(after, shows + 1);
}

TEST_F(TopPanelTest, MovedVolumeIsInEffectButReachesTheFileWithTheNextSave) {
    ShowTab(TopPanel::TabType::アプリ設定);
    Top().SelectSwitch(30, false);  // a save, so the file exists
    Slider& slider = *Top().VoiceVolSlider->slider;
    slider.SetValue(5);
    EXPECT_EQ(AppManager::SaveData.VolVoice, 5);
    EXPECT_FLOAT_EQ(AppManager::VoiceVol(), 1);
    // The file still holds 3, the level at the time of the earlier save, although 5 is already in
    // effect. The next switch change writes the whole settings and takes the 5 along.
    EXPECT_NE(SettingsText().find("\"VolVoice\":3"), std::string::npos);
    Top().SelectSwitch(30, true);
    EXPECT_NE(SettingsText().find("\"VolVoice\":5"), std::string::npos);
}

TEST_F(TopPanelTest, DraggingAVolumeSetsWholeStepsAndPlaysASampleOnRelease) {
    ShowTab(TopPanel::TabType::アプリ設定);
    Slider& slider = *Top().UranaiVolSlider->slider;
    GameObject& o = slider.gameObject();
    Vec2 centre = o.WorldCenter();
    int plays = Plays("VoiceManager");
    t.rt.input().SetFinger(0, {centre.x - 280, centre.y});  // the left end
    Run(0.1f);
    EXPECT_EQ(AppManager::SaveData.VolUranai, 0);
    // With 280 on each side of the centre, 60 to the right is 340 of 560, or about 3.04 of 5
    // steps, which gives the whole step 3.
    t.rt.input().SetFinger(0, {centre.x + 60, centre.y});  // a little right of the middle
    Run(0.1f);
    EXPECT_EQ(AppManager::SaveData.VolUranai, 3);
    // The finger is still down here. Samples wait for the release, or a drag would start one at
    // each step it crosses.
    EXPECT_EQ(Plays("VoiceManager"), plays);
    t.rt.input().ReleaseFinger(0);
    Run(0.1f);
    EXPECT_EQ(Plays("VoiceManager"), plays + 1);
}

// Each slider's sample plays at the level just chosen (level 0 is silent,
// the alarm's too), on its channel.
TEST_F(TopPanelTest, EachVolumeSamplePlaysAtTheLevelJustChosen) {
    ShowTab(TopPanel::TabType::アプリ設定);
    const struct {
        // A pointer to member lets the table name each slider without a panel at hand;
        // Top().*c.slider picks the real one inside the loop.
        TopPanel_Slider* TopPanel::*slider;
        const char* channel;
    } cases[] = {{&TopPanel::AlarmVolSlider, "AlarmVoiceManager"},
                 {&TopPanel::VoiceVolSlider, "VoiceManager"},
                 {&TopPanel::UranaiVolSlider, "VoiceManager"}};
    for (const auto& c : cases) {
        for (int level : {0, 2, 5}) {
            SCOPED_TRACE(std::string(c.channel) + " level " + std::to_string(level));
            TopPanel_Slider& volume = *(Top().*c.slider);
            volume.slider->SetValue(float(level));
            // Only events recorded after this point are searched, so an earlier sample on the same
            // channel can't be taken for this one.
            const size_t before = t.trace.events.size();
            volume.OnRelease();
            const RecordingTrace::Entry* play = nullptr;
            for (size_t i = before; i < t.trace.events.size(); ++i)
                if (t.trace.events[i].ev == "play") play = &t.trace.events[i];
            ASSERT_NE(play, nullptr);
            EXPECT_EQ(play->fields.value("channel", ""), c.channel);
            // With 5 as the full level, level 2 must play at 0.4. A play event without a volume
            // reads as -1 and fails.
            EXPECT_FLOAT_EQ(play->fields.value("vol", -1.f), float(level) / float(SaveData::VOL_MAX));
            Run(6);  // the sample ends
        }
    }
}

// A time signal playing is never cut by a sample; a sample gives way to the next one.
TEST_F(TopPanelTest, AVoiceSampleWaitsForATimeSignalButReplacesASample) {
    ShowTab(TopPanel::TabType::アプリ設定);
    TopPanel_Slider& voice = *Top().VoiceVolSlider;
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Test/time_signal";
    clip->length = 3;
    // The clip is registered under its name first, since playback is asked for by name. It lasts 3
    // seconds and no time is run before the release, so it is certainly still playing.
    t.rt.resources().RegisterAudioClip(clip->name, clip);
    VoiceManager::PlayAudiosAndTouchGuard({clip->name}, 1, false);  // a time signal
    ASSERT_TRUE(VoiceManager::IsPlaying());
    const int plays = Plays("VoiceManager");
    voice.OnRelease();
    EXPECT_EQ(Plays("VoiceManager"), plays);
    EXPECT_TRUE(VoiceManager::IsPlaying());
    VoiceManager::Stop(false);
    voice.OnRelease();
    EXPECT_EQ(Plays("VoiceManager"), plays + 1);
    voice.OnRelease();  // the first sample still plays: this one takes its place
    EXPECT_EQ(Plays("VoiceManager"), plays + 2);
}

TEST_F(TopPanelTest, UnknownIdsStillRefreshAndSave) {
    int saves = Saves();
    // A copy, not a reference, so the later comparison is with the values from before the two
    // calls.
    DateSave before = Clock();
    Top().SelectSwitch(99, true);
    Top().SelectCheckMark(99);
    EXPECT_EQ(Saves(), saves + 2);
    EXPECT_EQ(Clock().AlarmEnable, before.AlarmEnable);
    EXPECT_EQ(Clock().CurClockColor, before.CurClockColor);
}

TEST_F(TopPanelTest, TabsShowOnePageAndFallBackToTheFirst) {
    // Starts on the third page, so that the fallback to the first is a visible change. TabType(7)
    // has no page, and IconChar likewise answers an icon number it doesn't have with 0.
    ShowTab(TopPanel::TabType::アプリ設定);
    EXPECT_FALSE(Top().Parts[0]->activeSelf());
    EXPECT_TRUE(Top().Parts[2]->activeSelf());
    ShowTab(TopPanel::TabType(7));
    EXPECT_TRUE(Top().Parts[0]->activeSelf());
    EXPECT_FALSE(Top().Parts[2]->activeSelf());
    EXPECT_EQ(Top().Tabs[0]->TabImage->color, Top().Tabs[0]->EnableImageColor);
    EXPECT_EQ(Top().Tabs[1]->TabText->color, Top().Tabs[1]->DisableTextColor);
    EXPECT_EQ(Top().IconChar->Change(9), 0);
    EXPECT_TRUE(Top().IconChar->Icons[0]->activeSelf());
}

TEST_F(TopPanelTest, TheAlarmRowShowsItsDaysBesideTheTimeWithinItsRoom) {
    struct Case {
        int mask;
        const char* days;
    };
    // 0x2A is binary 0101010, bits 1, 3 and 5, hence 月 水 金. The masks for Monday to Friday and for
    // all seven days get one word, none gets a dash, and the six days of 0x3F are spelled out, the
    // longest text here.
    const Case cases[] = {{0x3E, "平日"}, {0, "—"}, {0x2A, "月 水 金"}, {0x3F, "日 月 火 水 木 金"}, {0x7F, "毎日"}};
    ASSERT_NE(Top().AlarmDowText, nullptr);
    Text& days = *Top().AlarmDowText;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        Clock().AlarmDow = c.mask;
        Top().SettingsToDisp();
        EXPECT_EQ(days.text, c.days);
        // Checked together with the font size: a long list may be made smaller to fit the row, but
        // not below 24.
        EXPECT_LE(days.PreferredWidth(), days.gameObject().rect.sizeDelta.x);
        EXPECT_GE(days.fontSize, 24);
    }
    EXPECT_EQ(Top().AlarmText->text.find(' '), std::string::npos) << "the time's own text stays as it was";
}

// Where a suspended machine will not ring (the agent found out why), the app
// page says so in one line; where it will, the line is empty. Read each
// time the page shows.
TEST_F(TopPanelTest, TheAppPageSaysWhenASuspendedMachineWillNotRing) {
    GameObject& note = Obj("SettingMenu/TopPanel/Frame/AppPage/WakeNote/Text");
    Text* text = note.GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    ShowTab(TopPanel::TabType::アプリ設定);
    EXPECT_EQ(text->text, "");
    ShowTab(TopPanel::TabType::時計設定);
    // Set while another page is showing, because the note is read when the app page appears.
    // Without leaving and coming back, the old empty text would remain.
    t.notifications.sleepWakeProblem = "スリープ中はアラームが鳴りません（systemd が 254 より古いため）";
    ShowTab(TopPanel::TabType::アプリ設定);
    EXPECT_TRUE(note.activeInHierarchy());
    EXPECT_EQ(text->text, t.notifications.sleepWakeProblem);
    // Within the page, clear of the volume slider below it.
    const Rect line = CanvasRect(note);
    const Rect volume = CanvasRect(Obj("SettingMenu/TopPanel/Frame/AppPage/AlarmVol"));
    EXPECT_GE(line.y, volume.y + volume.h);  // y up
    EXPECT_GE(note.rect.sizeDelta.x, text->PreferredWidth());
}

}  // namespace

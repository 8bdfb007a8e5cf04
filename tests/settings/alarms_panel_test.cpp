// The panel of the added alarms over the real main scene: adding through the
// picker (決定 keeps, キャンセル drops), the switch, the time, the name, the
// delete box, the limit of ten, each kept in SaveData/alarms.json and told to
// the alarm agent; and the whole way by keyboard only.
#include "settings/alarms_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "clock/date_manager.h"
#include "settings/ring_panel.h"
#include "support/menu_fixture.h"
#include "ui/switch.h"

namespace {

constexpr const char* kPanel = "SettingMenu/AlarmsPanel";
constexpr const char* kPicker = "SettingMenu/AlarmsPanel/TimeSelector/Selector/";

class AlarmsPanelTest : public MenuFixture {
protected:
    AlarmsPanel& Panel() { return *Obj(kPanel).GetComponent<AlarmsPanel>(); }
    AddedAlarms& Alarms() { return DateManager::Instance->added; }
    AddedAlarms Saved() const {
        auto text = t.storage.ReadText(SaveFolder() + "alarms.json", size_t(1) << 20, nullptr);
        return AddedAlarms::FromJson(nlohmann::json::parse(text.value_or(""), nullptr, false));
    }
    void TapAndWait(const std::string& path) {
        Tap(path);
        Run(0.4f);
    }
    void OpenPanel() {
        TapAndWait("SettingMenu/TopPanel/Frame/ClockTab");
        TapAndWait("SettingMenu/TopPanel/Frame/ClockPage/Alarm/More");
        ASSERT_TRUE(Obj(kPanel).activeInHierarchy());
    }
    bool PickerOpen() {
        return Obj(std::string(kPicker).substr(0, std::string(kPicker).size() - 1)).activeInHierarchy();
    }
    // Adds hour:minute on the weekdays of `mask` through the picker, from 7:00.
    void AddByMouse(int minutes, int mask) {
        TapAndWait(std::string(kPanel) + "/Sheet/Add");
        ASSERT_TRUE(PickerOpen());
        for (int i = 0; i < minutes; ++i) Tap(std::string(kPicker) + "RightUp");
        for (int d = 0; d < 7; ++d)
            if ((mask >> d) & 1) Tap(std::string(kPicker) + "DowCheckGroup/Dow" + std::to_string(d));
        TapAndWait(std::string(kPicker) + "Ok");
    }
    std::string RowText(int row, const char* part) {
        return Obj(std::string(kPanel) + "/Sheet/Row" + std::to_string(row) + "/" + part).GetComponent<Text>()->text;
    }
    void Key(::Key key) {
        rt.input().PressKey(key);
        Run(0.05f);
    }
    // Tab until `path` has the focus; false when a round of the reachable controls never gets there.
    bool TabTo(const std::string& path) {
        const GameObject* want = rt.root().Find(path);
        for (size_t i = 0; want && i <= rt.focus().Reachable().size() + 1; ++i) {
            const Component* c = rt.focus().Current();
            if (c && &c->gameObject() == want) return true;
            Key(Key::Tab);
        }
        return false;
    }
};

TEST_F(AlarmsPanelTest, AnAlarmIsAddedThroughThePickerOnlyWhenItIsDecided) {
    OpenPanel();
    EXPECT_FALSE(Panel().Note->text.empty());  // says how to add one
    TapAndWait(std::string(kPanel) + "/Sheet/Add");
    ASSERT_TRUE(PickerOpen());
    TapAndWait(std::string(kPicker) + "Cancel");
    EXPECT_TRUE(Alarms().list.empty());
    EXPECT_FALSE(Obj(std::string(kPanel) + "/Sheet/Row0").activeSelf());

    AddByMouse(30, 0x3E);
    ASSERT_EQ(Alarms().list.size(), 1u);
    const AddedAlarm& a = Alarms().list[0];
    EXPECT_EQ(a.Hou, 7);
    EXPECT_EQ(a.Min, 30);
    EXPECT_EQ(a.Dow, 0x3E);
    EXPECT_TRUE(a.Enable);
    EXPECT_EQ(Saved(), Alarms());
    EXPECT_TRUE(Obj(std::string(kPanel) + "/Sheet/Row0").activeSelf());
    EXPECT_EQ(RowText(0, "Time/Value"), "7:30");
    EXPECT_EQ(RowText(0, "Days"), "平日");
    ASSERT_EQ(t.notifications.added.size(), 1u);
    EXPECT_EQ(t.notifications.added[0].content.intentData, "Week:0x3E");
    // No weekday: once only.
    AddByMouse(0, 0);
    ASSERT_EQ(Alarms().list.size(), 2u);
    EXPECT_TRUE(Alarms().list[1].OnceAt);
    EXPECT_EQ(RowText(1, "Days"), AlarmsPanel::ONCE_TEXT);
    EXPECT_TRUE(t.notifications.added[1].once);
}

TEST_F(AlarmsPanelTest, TheSwitchTheTimeTheNameAndTheDeleteBoxEachKeepTheirChange) {
    OpenPanel();
    AddByMouse(0, 127);
    const std::string row = std::string(kPanel) + "/Sheet/Row0/";
    TapAndWait(row + "Switch");
    EXPECT_FALSE(Alarms().list[0].Enable);
    EXPECT_FALSE(Saved().list[0].Enable);
    EXPECT_TRUE(t.notifications.added.empty());  // off: nothing for the agent
    // A new time switches it on again.
    TapAndWait(row + "Time");
    ASSERT_TRUE(PickerOpen());
    Tap(std::string(kPicker) + "LeftDown");
    TapAndWait(std::string(kPicker) + "Ok");
    EXPECT_EQ(RowText(0, "Time/Value"), "6:00");
    EXPECT_TRUE(Alarms().list[0].Enable);
    EXPECT_TRUE(Obj(row + "Switch").GetComponent<Switch>()->IsOn);
    // The name, cleaned of what a name cannot hold.
    Obj(row + "Label").GetComponent<InputField>()->EndEdit("ジム\n");
    Run(0.1f);
    EXPECT_EQ(Saved().list[0].Label, "ジム");
    EXPECT_EQ(t.notifications.added[0].content.title, "ジム");
    // Delete asks; いいえ keeps it, はい removes it.
    TapAndWait(row + "Delete");
    TapAndWait(std::string(kPanel) + "/Dialog/Select1");
    EXPECT_EQ(Alarms().list.size(), 1u);
    TapAndWait(row + "Delete");
    TapAndWait(std::string(kPanel) + "/Dialog/Select2");
    EXPECT_TRUE(Alarms().list.empty());
    EXPECT_TRUE(Saved().list.empty());
    EXPECT_FALSE(Obj(row.substr(0, row.size() - 1)).activeSelf());
    EXPECT_TRUE(t.notifications.added.empty());
}

TEST_F(AlarmsPanelTest, TenIsTheMost) {
    OpenPanel();
    for (int i = 0; i < 10; ++i) AddByMouse(i, 127);
    EXPECT_EQ(Alarms().list.size(), AddedAlarms::kMax);
    EXPECT_FALSE(Obj(std::string(kPanel) + "/Sheet/Add").activeSelf());
    EXPECT_EQ(Panel().Note->text, AlarmsPanel::FULL_TEXT);
    Panel().OnAdd();  // even if asked
    Run(0.3f);
    EXPECT_FALSE(PickerOpen());
    EXPECT_EQ(Alarms().list.size(), AddedAlarms::kMax);
    EXPECT_EQ(RowText(9, "Time/Value"), "7:09");
}

// A second alarm at 7:30 on weekdays with the keyboard alone.
TEST_F(AlarmsPanelTest, TheWholeWayByKeyboard) {
    ASSERT_TRUE(TabTo("SettingMenu/TopPanel/Frame/ClockTab"));
    Key(Key::Space);
    Run(0.3f);
    ASSERT_TRUE(TabTo("SettingMenu/TopPanel/Frame/ClockPage/Alarm/More"));
    Key(Key::Return);
    Run(0.4f);
    ASSERT_TRUE(Obj(kPanel).activeInHierarchy());
    ASSERT_TRUE(TabTo(std::string(kPanel) + "/Sheet/Add"));
    Key(Key::Space);
    Run(0.4f);
    ASSERT_TRUE(PickerOpen());
    ASSERT_TRUE(TabTo(std::string(kPicker) + "RightNumText"));
    for (int i = 0; i < 30; ++i) Key(Key::Up);
    for (int d = 1; d <= 5; ++d) {
        ASSERT_TRUE(TabTo(std::string(kPicker) + "DowCheckGroup/Dow" + std::to_string(d)));
        Key(Key::Space);
    }
    Key(Key::Return);
    Run(0.4f);
    ASSERT_EQ(Alarms().list.size(), 1u);
    EXPECT_EQ(Alarms().list[0].Hou, 7);
    EXPECT_EQ(Alarms().list[0].Min, 30);
    EXPECT_EQ(Alarms().list[0].Dow, 0x3E);
    // Its row is reachable too.
    EXPECT_TRUE(TabTo(std::string(kPanel) + "/Sheet/Row0/Switch"));
    EXPECT_TRUE(TabTo(std::string(kPanel) + "/Sheet/Row0/Label"));
    EXPECT_TRUE(TabTo(std::string(kPanel) + "/Sheet/Back"));
    Key(Key::Space);
    Run(0.4f);
    EXPECT_TRUE(Obj("SettingMenu/TopPanel").activeInHierarchy());
}

// The ring settings' own panel, from the clock page: each choice is used at
// once, kept in ring.json and told to the agent; reopened, it shows them.
TEST_F(AlarmsPanelTest, TheRingPanelSetsTheSnoozeTheRingLengthAndTheGentleStart) {
    TapAndWait("SettingMenu/TopPanel/Frame/ClockTab");
    TapAndWait("SettingMenu/TopPanel/Frame/ClockPage/RingBtn");
    ASSERT_TRUE(Obj("SettingMenu/RingPanel").activeInHierarchy());
    RingPanel& panel = *Obj("SettingMenu/RingPanel").GetComponent<RingPanel>();
    EXPECT_TRUE(panel.SnoozeGroup->Marks[1]->IsCheck());  // the defaults: 10 and 15 minutes, gentle
    EXPECT_TRUE(panel.LengthGroup->Marks[3]->IsCheck());
    EXPECT_TRUE(panel.GentleSwitch->IsOn);
    TapAndWait("SettingMenu/RingPanel/Sheet/Snooze/Mark4");
    TapAndWait("SettingMenu/RingPanel/Sheet/Length/Mark0");
    TapAndWait("SettingMenu/RingPanel/Sheet/Gentle/Switch");
    const RingSettings want{30, 1, false};
    EXPECT_EQ(DateManager::Instance->ring, want);
    EXPECT_EQ(RingSettings::Load(rt), want);
    EXPECT_EQ(t.notifications.snoozeSeconds, 30 * 60);
    EXPECT_EQ(t.notifications.ringSeconds, 60);
    TapAndWait("SettingMenu/RingPanel/Sheet/Back");
    EXPECT_TRUE(Obj("SettingMenu/TopPanel").activeInHierarchy());
    TapAndWait("SettingMenu/TopPanel/Frame/ClockPage/RingBtn");
    EXPECT_TRUE(panel.SnoozeGroup->Marks[4]->IsCheck());
    EXPECT_TRUE(panel.LengthGroup->Marks[0]->IsCheck());
    EXPECT_FALSE(panel.GentleSwitch->IsOn);
}

}  // namespace

#include "scene/setting_menu_screen.h"

#include <algorithm>

#include <string>
#include <vector>

#include "app/save_data.h"
#include "camera/picture_chooser_panel.h"
#include "character/char_manager.h"
#include "clock/date_manager.h"
#include "platform/engine/runtime.h"
#include "rules/voice_packs.h"
#include "scene/scene_parts.h"
#include "scene/timer_selector_popup.h"
#include "settings/alarms_panel.h"
#include "settings/bg_manager.h"
#include "settings/bg_panel.h"
#include "settings/char_panels.h"
#include "settings/char_preview.h"
#include "settings/ring_panel.h"
#include "settings/setting_menu_manager.h"
#include "settings/setting_panel_buttons.h"
#include "settings/sleep_wake_note.h"
#include "settings/top_panel.h"
#include "settings/voice_pack_button.h"
#include "ui/check_box.h"
#include "ui/panel_base.h"
#include "ui/switch.h"
#include "util/guarded_access.h"

namespace {

// The top panel that stores what its switches and marks choose, looked up
// when they send, as the menu may be rebuilt.
TopPanel* MenuTopPanel() { return SettingMenuManager::Instance ? SettingMenuManager::Instance->TopPanel : nullptr; }

using PanelButton = SettingPanelButtons::Type;

// A row of the top panel: an icon, a label and a chevron, the whole row a button.
void AddPanelRow(Runtime& rt, GameObject& parent, const char* name, const char* icon, PanelButton type,
                 const char* label, float y, float height = 150) {
    auto& row = AddButton<SettingPanelButtons>(rt, parent, name, "UI/Setting/row", {0, y}, {860, height});
    row.type = type;
    GameObject& iconObj = row.gameObject().AddChild("Icon");
    iconObj.rect.anchoredPosition = {-340, 7};
    iconObj.rect.sizeDelta = {110, 110};
    AddPicture(rt, iconObj, icon).raycastTarget = false;
    Text& text = AddLabel(row.gameObject(), "Label", label, {40, 7}, {560, 110}, 50, kRowInk);
    text.alignment = TextAnchor::MiddleLeft;
}

// A panel fills the screen; its card sits inside. Every panel starts hidden.
template<class Panel> Panel& AddPanel(GameObject& menu, const char* name) {
    GameObject& o = FullScreen(menu, name, Layer::UI);
    o.AddComponent<CanvasGroup>();
    Panel& panel = o.AddComponent<Panel>();
    o.SetActive(false);
    return panel;
}

// --- top panel: tabs and pages of controls ---------------------------------------------

// A row card holding a control on the right, its name on the left.
GameObject& AddControlRow(Runtime& rt, GameObject& page, const char* name, const char* label, float y,
                          float height = 130) {
    GameObject& row = page.AddChild(name);
    row.rect.anchoredPosition = {0, y};
    row.rect.sizeDelta = {880, height};
    Image& card = AddPicture(rt, row, "UI/Setting/tile");
    card.sliced = true;
    card.border = {40, 40, 40, 40};
    card.raycastTarget = false;
    Text& text = AddLabel(row, "Label", label, {-120, 0}, {600, height}, 46, kRowInk);
    text.alignment = TextAnchor::MiddleLeft;
    return row;
}

Switch& AddSwitch(Runtime& rt, GameObject& row, int id) {
    GameObject& o = row.AddChild("Switch");
    o.rect.anchoredPosition = {320, 0};
    o.rect.sizeDelta = {200, 96};
    AddPicture(rt, o, "UI/Controls/switch_on");
    // Each side's word in a deep ink that reads on its light track (AA).
    constexpr Color kOnInk{0.42f, 0.02f, 0.22f, 1};
    AddLabel(o, "On", "ON", {-38, 2}, {100, 60}, 32, kOnInk);
    GameObject& off = o.AddChild("Off");
    off.rect.Stretch();
    AddPicture(rt, off, "UI/Controls/switch_off").raycastTarget = false;
    AddLabel(off, "Label", "OFF", {40, 2}, {100, 60}, 32, kRowInk);
    GameObject& knob = o.AddChild("Knob");
    knob.rect.anchoredPosition = {-52, 0};  // the off place; on is mirrored
    knob.rect.sizeDelta = {84, 84};
    Image& knobImage = AddPicture(rt, knob, "UI/Controls/switch_knob");
    knobImage.raycastTarget = false;
    Switch& sw = o.AddComponent<Switch>();
    sw.ID = id;
    sw.onSend = [](int ID, bool bOn) {
        if (TopPanel* top = MenuTopPanel()) top->SelectSwitch(ID, bOn);
    };
    sw.BtnImage = &knobImage;
    sw.OffGroup = &off.AddComponent<CanvasGroup>();
    knobImage.color = sw.OffColor;
    return sw;
}

// Where a row of marks puts its name and its marks.
struct MarksLayout {
    float height = 230;
    Vec2 titlePos{-20, 70};  // above the marks, the row's whole width
    float titleWidth = 800;
    float marksLeft = -410, marksWidth = 820, marksY = -10;
};
// The name at the left and the marks beside it, for a row of few marks on a full page.
constexpr MarksLayout kMarksBesideTheName{150, {-310, 0}, 220, -190, 620, 28};

// A row of marks, one of which is chosen; mark n carries firstId + n.
template<class Mark> CheckMarkGroup& AddMarks(Runtime& rt, GameObject& page, const char* name, const char* title,
                                              float y, const std::vector<std::string>& labels, int firstId,
                                              const char* base, const char* fill, const MarksLayout& layout = {}) {
    GameObject& row = AddControlRow(rt, page, name, title, y, layout.height);
    GameObject& titleObj = row.GetComponentInChildren<Text>()->gameObject();
    titleObj.rect.anchoredPosition = layout.titlePos;
    titleObj.rect.sizeDelta.x = layout.titleWidth;
    CheckMarkGroup& group = row.AddComponent<CheckMarkGroup>();
    group.onSelect = [](int ID) {
        if (TopPanel* top = MenuTopPanel()) top->SelectCheckMark(ID);
    };
    float step = layout.marksWidth / float(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        GameObject& o = row.AddChild("Mark" + std::to_string(i));
        o.rect.anchoredPosition = {layout.marksLeft + step * (float(i) + 0.5f), layout.marksY};
        o.rect.sizeDelta = {80, 80};
        AddPicture(rt, o, base);
        Mark& mark = o.AddComponent<Mark>();
        mark.ID = firstId + int(i);
        GameObject& f = o.AddChild("Check");
        f.rect.Stretch();
        Image& image = AddPicture(rt, f, fill);
        image.raycastTarget = false;
        image.filled = true;
        image.fillAmount = 0;
        mark.CheckMarkImg = &image;
        if (!labels[i].empty())
            AddLabel(o, "Label", labels[i], {0, -66}, {std::clamp(step, 150.f, 200.f), 50}, 32, kRowInk);
        group.Marks.push_back(&mark);
    }
    return group;
}

// A pill that shows a value and opens its picker.
Text& AddPickerButton(Runtime& rt, GameObject& row, PanelButton type) {
    auto& button = AddButton<SettingPanelButtons>(rt, row, "Picker", "UI/Controls/number_field", {90, 0}, {220, 100});
    button.type = type;
    return AddLabel(button.gameObject(), "Value", "", {0, 2}, {220, 100}, 48, kRowInk);
}

TopPanel_Slider& AddVolume(Runtime& rt, GameObject& page, const char* name, const char* title, float y,
                           TopPanel::SliderType type) {
    GameObject& row = AddControlRow(rt, page, name, title, y, 180);
    // Above the slider, the row's whole width.
    GameObject& label = row.GetComponentInChildren<Text>()->gameObject();
    label.rect.anchoredPosition = {-20, 52};
    label.rect.sizeDelta.x = 800;
    GameObject& o = row.AddChild("Slider");
    o.rect.anchoredPosition = {0, -16};
    o.rect.sizeDelta = {560, 90};
    AddPicture(rt, o, "UI/touch_guard").raycastTarget = true;  // the whole strip takes the finger
    GameObject& track = o.AddChild("Track");
    track.rect.sizeDelta = {560, 32};
    AddPicture(rt, track, "UI/Controls/slider_track").raycastTarget = false;
    GameObject& fill = o.AddChild("Fill");
    fill.rect.sizeDelta = {560, 32};
    Image& fillImage = AddPicture(rt, fill, "UI/Controls/slider_fill");
    fillImage.raycastTarget = false;
    fillImage.filled = true;
    fillImage.fillMethod = FillMethod::Horizontal;
    GameObject& handle = o.AddChild("Handle");
    handle.rect.sizeDelta = {76, 76};
    Image& knob = AddPicture(rt, handle, "UI/Controls/switch_knob");
    knob.raycastTarget = false;
    knob.color = {1, 0.2784314f, 0.6470588f, 1};
    Slider& slider = o.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = float(SaveData::VOL_MAX);
    slider.wholeNumbers = true;
    slider.handleRect = &handle;
    slider.fillImage = &fillImage;
    // The values sit under the track, where the handle stops for each; small,
    // so a deeper ink than the rows' keeps them legible (AA).
    constexpr Color kTickInk{0.20f, 0.13f, 0.34f, 1};
    for (int v = 0; v <= SaveData::VOL_MAX; ++v)
        AddLabel(o, ("Tick" + std::to_string(v)).c_str(), std::to_string(v),
                 {-280 + 560.f * float(v) / float(SaveData::VOL_MAX), -56}, {60, 40}, 28, kTickInk);
    auto& volume = o.AddComponent<TopPanel_Slider>();
    volume.Type = type;
    volume.slider = &slider;
    return volume;
}

void BuildScreenPage(Runtime& rt, GameObject& page, TopPanel& top) {
    AddPanelRow(rt, page, "CharaBtn", "UI/Setting/icon_chara", PanelButton::キャラ変更, TrNoop("キャラクター変更"),
                470);
    GameObject& chara = *page.Find("CharaBtn");
    auto& icons = chara.AddComponent<TopPanel_IconChar>();
    for (size_t i = 0; i < CharManager::charName.size(); ++i) {
        Text& name = AddLabel(chara, ("Icon" + std::to_string(i)).c_str(), std::string(CharManager::charName[i]),
                              {250, 7}, {160, 80}, 32, kRowInk);
        name.alignment = TextAnchor::MiddleRight;
        icons.Icons.push_back(&name.gameObject());
    }
    top.IconChar = &icons;
    AddPanelRow(rt, page, "BGBtn", "UI/Setting/icon_bg", PanelButton::背景変更, TrNoop("背景変更"), 300);
    GameObject& bgIcon = page.Find("BGBtn")->AddChild("IconBg");
    bgIcon.rect.anchoredPosition = {260, 7};
    bgIcon.rect.sizeDelta = {64, 114};
    BGManager& thumbs = bgIcon.AddComponent<BGManager>();
    for (int i = 0; i < kBackgroundCount; ++i) {
        GameObject& t = bgIcon.AddChild("thumb_0" + std::to_string(i));
        t.rect.Stretch();
        AddPicture(rt, t, "BG/thumb_0" + std::to_string(i)).raycastTarget = false;
        thumbs.BG.push_back(&t);
    }
    top.IconBgMan = &thumbs;
    top.UIFadeSwitch = &AddSwitch(rt, AddControlRow(rt, page, "UIFade", TrNoop("ボタンを自動で隠す"), 130), 20);
    top.AccDisableSwitch =
        &AddSwitch(rt, AddControlRow(rt, page, "AccDisable", TrNoop("傾きでキャラを揺らさない"), -20), 40);
}

// Tab visits a row's controls as they stand, left to right (none overlap,
// so the drawing is the same).
void OrderLeftToRight(GameObject& row) {
    std::vector<GameObject*> children;
    for (size_t i = 0; i < row.childCount(); ++i) children.push_back(row.child(i));
    std::stable_sort(children.begin(), children.end(), [](const GameObject* a, const GameObject* b) {
        return a->rect.anchoredPosition.x < b->rect.anchoredPosition.x;
    });
    for (size_t i = 0; i < children.size(); ++i) children[i]->SetSiblingIndex(i);
}

void BuildClockPage(Runtime& rt, GameObject& page, TopPanel& top) {
    top.ReadCheckGroup = &AddMarks<CheckCircle>(
        rt, page, "ReadCheckGroup", TrNoop("時報の間隔"), 470,
        {TrNoop("なし"), TrNoop("1分"), TrNoop("5分"), TrNoop("10分"), TrNoop("15分"), TrNoop("30分")}, 0,
        "UI/Controls/check_circle", "UI/Controls/check_circle_fill");
    GameObject& alarm = AddControlRow(rt, page, "Alarm", TrNoop("アラーム"), 280);
    top.AlarmSwitch = &AddSwitch(rt, alarm, 0);
    top.AlarmText = &AddPickerButton(rt, alarm, PanelButton::時計設定_アラーム時刻);
    // Narrower than the other pills, for the ＋ of the added alarms to fit the row.
    GameObject& pill = *alarm.Find("Picker");
    pill.rect.anchoredPosition = {115, 0};
    pill.rect.sizeDelta = {180, 100};
    top.AlarmText->gameObject().rect.sizeDelta = {160, 100};  // a margin inside the pill
    // The weekdays, right before the time they go with.
    top.AlarmDowText = &AddLabel(alarm, "Days", "", {-90, 0}, {210, 100}, 32, kRowInk);
    top.AlarmDowText->alignment = TextAnchor::MiddleRight;
    // After the row's name, a little smaller for the room: the alarms added beside this one.
    alarm.Find("Label")->GetComponent<Text>()->fontSize = 40;
    auto& more = AddButton<AlarmsPanelButton>(rt, alarm, "More", "UI/Controls/number_field", {-222, 0}, {56, 90});
    more.onExec = [] { SettingMenuManager::Appear(SettingMenuManager::Panel::AlarmsPanel); };
    AddLabel(more.gameObject(), "Label", "＋", {0, 2}, {56, 90}, 40, kRowInk);
    OrderLeftToRight(alarm);
    top.AlarmCheckGroup = &AddMarks<CheckCircle>(rt, page, "AlarmCheckGroup", TrNoop("アラームボイス"), 90,
                                                 {TrNoop("ボイス1"), TrNoop("ボイス2"), TrNoop("ボイス3"),
                                                  TrNoop("ボイス4"), TrNoop("ボイス5"), TrNoop("ランダム")},
                                                 10, "UI/Controls/check_circle", "UI/Controls/check_circle_fill");
    GameObject& birthday = AddControlRow(rt, page, "Birthday", TrNoop("誕生日ボイス"), -100);
    top.BirthdaySwitch = &AddSwitch(rt, birthday, 10);
    top.BirthdayText = &AddPickerButton(rt, birthday, PanelButton::時計設定_誕生日ボイス);
    OrderLeftToRight(birthday);
    CheckMarkGroup& colours =
        AddMarks<CheckSquare>(rt, page, "ColorCheckGroup", TrNoop("時計の色"), -290, {"", "", "", "", "", ""}, 20,
                              "UI/white", "UI/Controls/check_square_fill");
    for (size_t i = 0; i < colours.Marks.size(); ++i) {
        Image* swatch = colours.Marks[i]->gameObject().GetComponent<Image>();
        swatch->color = ArrayExtension::SafeGet(DateManager::colors, int(i), Color::White());
        colours.Marks[i]->CheckMarkImg->fillMethod = FillMethod::Radial360;
    }
    top.ColorCheckGroup = &colours;
    top.Hour12Switch = &AddSwitch(rt, AddControlRow(rt, page, "Hour12", TrNoop("12時間表示"), -480), 30);
    // How every alarm rings: a panel of its own.
    auto& ring = AddButton<AlarmsPanelButton>(rt, page, "RingBtn", "UI/Setting/row", {0, -612}, {880, 110});
    ring.onExec = [] { SettingMenuManager::Appear(SettingMenuManager::Panel::RingPanel); };
    AddLabel(ring.gameObject(), "Label", TrNoop("アラームの鳴り方（スヌーズ・長さ）"), {-20, 4}, {780, 100}, 42,
             kRowInk)
        .alignment = TextAnchor::MiddleLeft;
}

void BuildAppPage(Runtime& rt, GameObject& page, TopPanel& top) {
    top.AlarmVolSlider =
        &AddVolume(rt, page, "AlarmVol", TrNoop("アラーム・時報の音量"), 460, TopPanel::SliderType::アラーム_時刻音量);
    top.VoiceVolSlider =
        &AddVolume(rt, page, "VoiceVol", TrNoop("キャラボイスの音量"), 272, TopPanel::SliderType::キャラボイス音量);
    top.UranaiVolSlider = &AddVolume(rt, page, "UranaiVol", TrNoop("占いの音量"), 84, TopPanel::SliderType::占い音量);
    // Each language is named in its own words, so that a user lost in the other one finds theirs.
    const std::vector<std::string> languages = {TrNoop("自動"),
                                                "日本語",  // untranslated: the language's own name
                                                "English"};
    top.LanguageCheckGroup = &AddMarks<CheckCircle>(rt, page, "LanguageCheckGroup", TrNoop("言語"), -90, languages,
                                                    TopPanel::kLanguageFirstId, "UI/Controls/check_circle",
                                                    "UI/Controls/check_circle_fill", kMarksBesideTheName);
    AddPanelRow(rt, page, "PhotoResetBtn", "UI/Setting/icon_photo_reset", PanelButton::アプリ設定_Photoリセット,
                TrNoop("撮影した写真を削除"), -232, 130);
    // A row per heroine: the voice pack she speaks with. Narrow rows, so that
    // the four fit above the close button.
    for (int i = 0; i < int(CharManager::charName.size()); ++i) {
        const std::string code = ArrayExtension::SafeGet(kVoiceCodes, i, static_cast<const char*>(""));
        GameObject& row = AddControlRow(rt, page, ("VoicePack_" + code).c_str(), "", -347 - 92 * float(i), 84);
        ShowTranslated(*row.GetComponentInChildren<Text>(), TrNoop("{1}の声"),
                       {std::string(CharManager::charName[size_t(i)])});
        auto& button = AddButton<VoicePackButton>(rt, row, "Pack", "UI/Controls/number_field", {200, 0}, {400, 74});
        button.charNo = i;
        button.valueText = &AddLabel(button.gameObject(), "Value", "", {0, 2}, {380, 74}, 34, kRowInk);
    }
    // Between the tabs and the volumes: the machine may not wake for the alarm.
    auto& note = page.AddChild("WakeNote").AddComponent<SleepWakeNote>();
    note.gameObject().rect.anchoredPosition = {0, 570};
    note.gameObject().rect.sizeDelta = {880, 30};
    note.NoteText = &AddLabel(note.gameObject(), "Text", "", {0, 0}, {880, 30}, SleepWakeNote::kFontSize, kRowInk);
}

// The tall card of a panel with its title on the band at the top.
GameObject& AddFrame(Runtime& rt, GameObject& panel, const char* name, const char* title, int titleSize) {
    GameObject& frame = panel.AddChild(name);
    frame.rect.sizeDelta = {1000, 1700};
    AddPicture(rt, frame, "UI/Setting/frame");  // takes the taps that miss the controls
    Text& text = AddLabel(frame, "Title", title, {0, 760}, {800, 120}, titleSize, kTitleInk);
    text.outlineColor = kTitleOutline;
    text.outlineWidth = 6;
    return frame;
}

void BuildTopPanel(Runtime& rt, GameObject& menu, SettingMenuManager& manager) {
    TopPanel& top = AddPanel<TopPanel>(menu, "TopPanel");
    GameObject& frame = AddFrame(rt, top.gameObject(), "Frame", TrNoop("設定"), 72);

    struct TabEntry {
        const char* name;
        const char* page;
        const char* label;
        TopPanel::TabType type;
        void (*build)(Runtime&, GameObject&, TopPanel&);
    };
    const TabEntry tabs[] = {
        {"ScreenTab", "ScreenPage", TrNoop("画面設定"), TopPanel::TabType::画面設定, BuildScreenPage},
        {"ClockTab", "ClockPage", TrNoop("時計設定"), TopPanel::TabType::時計設定, BuildClockPage},
        {"AppTab", "AppPage", TrNoop("アプリ設定"), TopPanel::TabType::アプリ設定, BuildAppPage}};
    for (size_t i = 0; i < std::size(tabs); ++i) {
        const TabEntry& e = tabs[i];
        auto& tab =
            AddButton<TopPanel_Tab>(rt, frame, e.name, "UI/Setting/tile", {-300 + 300.f * float(i), 640}, {290, 110});
        tab.TabImage = tab.gameObject().GetComponent<Image>();
        tab.TabImage->sliced = true;
        tab.TabImage->border = {40, 40, 40, 40};
        tab.TabText = &AddLabel(tab.gameObject(), "Label", e.label, {0, 2}, {290, 110}, 44, kTitleInk);
        tab.TabText->outlineColor = kTitleOutline;
        tab.TabText->outlineWidth = 4;
        // The tabs not shown say so by their greyed card; their names stay light on their outline.
        tab.DisableTextColor = {0.97f, 0.96f, 1, 1};
        tab.EnableImageColor = {1, 0.78f, 0.90f, 1};  // the shown tab in the app's pink
        tab.DisableImageColor = {0.80f, 0.76f, 0.92f, 1};
        tab.Type = e.type;
        top.Tabs.push_back(&tab);
        GameObject& page = frame.AddChild(e.page);
        page.rect.Stretch();
        e.build(rt, page, top);
        top.Parts.push_back(&page);
    }

    auto& close = AddPanelButton(rt, frame, "CloseBtn", "UI/Setting/btn_close", PanelButton::閉じる, TrNoop("閉じる"),
                                 {0, -740}, {400, 128});
    top.CloseBtn = &close.gameObject();
    // The pickers open over the whole panel.
    top.TimeSelector = &BuildTimerSelector(top.gameObject(), "TimeSelector", true);
    top.DateSelector = &BuildTimerSelector(top.gameObject(), "DateSelector", false);
    manager.TopPanel = &top;
    manager.Panels.push_back(&top);
}

// A choice panel: a sheet over the lower part of the screen with its title
// and the back and next buttons; the preview shows above it.
template<class Panel = PanelBase> Panel& BuildChoicePanel(Runtime& rt, GameObject& menu, SettingMenuManager& manager,
                                                          const char* name, const char* title, PanelButton back,
                                                          PanelButton next) {
    Panel& panel = AddPanel<Panel>(menu, name);
    GameObject& sheet = panel.gameObject().AddChild("Sheet");
    sheet.rect.anchorMin = sheet.rect.anchorMax = {0.5f, 0};
    sheet.rect.pivot = {0.5f, 0};
    sheet.rect.anchoredPosition = {0, 10};
    sheet.rect.sizeDelta = {1040, 800};
    AddPicture(rt, sheet, "UI/Setting/sheet");
    Text& text = AddLabel(sheet, "Title", title, {0, 330}, {800, 100}, 60, kTitleInk);
    text.outlineColor = kTitleOutline;
    text.outlineWidth = 5;
    AddPanelButton(rt, sheet, "Back", "UI/Setting/btn_back", back, TrNoop("戻る"), {-300, -300}, {320, 128}, 22);
    AddPanelButton(rt, sheet, "Next", "UI/Setting/btn_next", next, TrNoop("次へ"), {300, -300}, {320, 128}, -22);
    manager.Panels.push_back(&panel);
    return panel;
}

// A tile of a choice panel: a card holding the selection button with its
// picture and the blinking highlight around it.
PanelSelectBtn& AddTile(Runtime& rt, PanelBase& panel, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                        const std::string& picture) {
    GameObject& tile = parent.AddChild(name);
    tile.rect.anchoredPosition = pos;
    tile.rect.sizeDelta = size;
    Image& card = AddPicture(rt, tile, "UI/Setting/tile");
    card.sliced = true;
    card.border = {40, 40, 40, 40};
    GameObject& thumb = tile.AddChild("Thumb");
    thumb.rect.sizeDelta = {size.x - 24, size.y - 24};
    AddPicture(rt, thumb, picture);
    PanelSelectBtn& button = thumb.AddComponent<PanelSelectBtn>();
    GameObject& select = thumb.AddChild("Select");
    select.rect.sizeDelta = {size.x + 16, size.y + 16};
    Image& ring = AddPicture(rt, select, "UI/Setting/tile_select");
    ring.sliced = true;
    ring.border = {44, 44, 44, 44};
    ring.raycastTarget = false;
    select.SetActive(false);
    button.SelectImage = &ring;
    panel.Selects.push_back(&button);
    return button;
}

void BuildBGPanel(Runtime& rt, GameObject& menu, SettingMenuManager& manager) {
    BGPanel& panel = BuildChoicePanel<BGPanel>(rt, menu, manager, "BGPanel", TrNoop("背景選択"),
                                               PanelButton::背景変更_戻る, PanelButton::背景変更_次へ);
    GameObject& sheet = *panel.gameObject().Find("Sheet");
    constexpr float kStep = 245;
    for (int i = 0; i < kBackgroundCount; ++i)
        AddTile(rt, panel, sheet, "Tile" + std::to_string(i), {kStep * (i - (kBackgroundCount - 1) / 2.f), 10},
                {220, 390}, "BG/thumb_0" + std::to_string(i));
    // Between back and next: a picture of the user's own, through the camera's still.
    auto& choose = AddPanelButton<PictureChooserButtons>(rt, sheet, "ChoosePhoto", "UI/Setting/btn_close",
                                                         PictureChooserButtons::Type::写真を選ぶ,
                                                         PictureChooserPanel::TITLE, {0, -300}, {260, 104}, 0, 40);
    // The button is narrower than the chooser's title: a shorter word of its own in English.
    ShowTranslated(*choose.gameObject().GetComponentInChildren<Text>(), TrNoopC("button", "写真を選ぶ"), {}, "button");
    // Tab goes through the tiles, then the row under them as it stands: back, 写真を選ぶ, next.
    for (const char* name : {"Back", "ChoosePhoto", "Next"})
        if (GameObject* o = sheet.Find(name)) o->SetSiblingIndex(sheet.childCount() - 1);
}

// A confirmation panel holds only the dialog that its panel puts up.
template<class Panel = PanelBase>
void BuildConfirmPanel(GameObject& menu, SettingMenuManager& manager, const char* name) {
    manager.Panels.push_back(&AddPanel<Panel>(menu, name));
}

// Where a tile's small character stands: full length (the character tiles
// leave room for her name under her feet), or the face close up, which the
// panel frames on her face once she is loaded.
struct TileFraming {
    Vec2 pos;
    float scale;
    bool face = false;
};
constexpr TileFraming kFullLength{{0, 78}, 0.27f};
constexpr TileFraming kNamedFullLength{{0, 104}, 0.25f};
constexpr TileFraming kFaceCloseUp{{0, -100}, 0.62f, true};
constexpr float kNameHeight = 52;

// A tile with a small character of its own, cut to the tile: touches go to the tile.
void AddCharTile(Runtime& rt, PanelBase& panel, GameObject& parent, int i, Vec2 pos, Vec2 size, TileFraming framing) {
    PanelSelectBtn& button = AddTile(rt, panel, parent, "Tile" + std::to_string(i), pos, size, "UI/touch_guard");
    GameObject& window = button.gameObject().AddChild("Window");
    window.rect.Stretch();
    window.SetSiblingIndex(0);  // under the highlight
    window.AddComponent<RectMask>();
    window.AddComponent<CanvasGroup>().blocksRaycasts = false;
    GameObject& figure = window.AddChild("Char");
    figure.rect.sizeDelta = {1080, 1920};
    figure.AddComponent<CharManager>().SetPosScale(framing.pos, framing.scale);
}

// The heroine's name along the bottom of her tile.
void AddNameLabel(GameObject& tile, int character) {
    Vec2 size = tile.rect.sizeDelta;
    Text& name = AddLabel(tile, "Name", std::string(ArrayExtension::SafeGet(CharManager::charName, character, {})),
                          {0, (kNameHeight - size.y) / 2 + 14}, {size.x - 24, kNameHeight}, 36, kRowInk);
    name.outlineColor = {1, 1, 1, 0.9f};
    name.outlineWidth = 3;
}

// A row of `count` character tiles centred on the sheet, or two rows when they do not fit.
template<class Panel> void BuildCharPanel(Runtime& rt, GameObject& menu, SettingMenuManager& manager, const char* name,
                                          const char* title, PanelButton back, PanelButton next, int count,
                                          TileFraming framing) {
    Panel& panel = BuildChoicePanel<Panel>(rt, menu, manager, name, title, back, next);
    panel.FaceTiles = framing.face;
    GameObject& sheet = *panel.gameObject().Find("Sheet");
    constexpr int kPerRow = 5;
    bool twoRows = count > kPerRow;
    Vec2 size = twoRows ? Vec2{176, 226} : Vec2{220, 390};
    float step = twoRows ? 192 : 245;
    for (int i = 0; i < count; ++i) {
        int row = twoRows ? i / kPerRow : 0, col = twoRows ? i % kPerRow : i;
        int inRow = twoRows ? (row == 0 ? kPerRow : count - kPerRow) : count;
        Vec2 at{step * (col - (inRow - 1) / 2.f), twoRows ? 135.f - 240.f * row : 10.f};
        AddCharTile(rt, panel, sheet, i, at, size, framing);
    }
}

void BuildCharPanels(Runtime& rt, GameObject& menu, SettingMenuManager& manager) {
    BuildCharPanel<CharaPanel>(rt, menu, manager, "CharaPanel", TrNoop("キャラクター選択"),
                               PanelButton::キャラ選択_戻る, PanelButton::キャラ選択_次へ, CharManager::CharMax,
                               kNamedFullLength);
    // Tile i is character i.
    for (int i = 0; i < CharManager::CharMax; ++i)
        AddNameLabel(*menu.Find("CharaPanel/Sheet/Tile" + std::to_string(i)), i);
    BuildCharPanel<ClothPanel>(rt, menu, manager, "ClothPanel", TrNoop("服装選択"), PanelButton::服装選択_戻る,
                               PanelButton::服装選択_次へ, CharManager::ClothMax, kFullLength);
    BuildCharPanel<OptionPanel>(rt, menu, manager, "OptionPanel", TrNoop("オプション選択"),
                                PanelButton::オプション選択_戻る, PanelButton::オプション選択_次へ,
                                CharManager::OptionMax, kFaceCloseUp);
    BuildCharPanel<PosePanel>(rt, menu, manager, "PosePanel", TrNoop("ポーズ選択"), PanelButton::ポーズ選択_戻る,
                              PanelButton::ポーズ選択_次へ, 2, kFullLength);
    BuildCharPanel<FacePanel>(rt, menu, manager, "FacePanel", TrNoop("表情選択"), PanelButton::表情選択_戻る,
                              PanelButton::表情選択_次へ, CharManager::FacialMax, kFaceCloseUp);
}

// The character preview over a blurred clock background, under a cover that fades.
void BuildCharPreview(Runtime& rt, GameObject& menu) {
    GameObject& root = FullScreen(menu, "CharPreview", Layer::UI);
    root.AddComponent<CanvasGroup>().blocksRaycasts = false;  // the mask under it takes the touches
    GameObject& boke = FullScreen(root, "BGBoke", Layer::UI);
    BGManager& bokeSet = boke.AddComponent<BGManager>();
    for (int i = 0; i < kBackgroundCount; ++i) {
        GameObject& picture = Backdrop(boke, "boke_0" + std::to_string(i), Layer::UI);
        AddPicture(rt, picture, "BG/boke_0" + std::to_string(i)).raycastTarget = false;
        bokeSet.BG.push_back(&picture);
    }
    GameObject& figure = root.AddChild("PreviewChar");
    figure.rect.sizeDelta = {1080, 1920};
    CharManager& chara = figure.AddComponent<CharManager>();
    chara.IsAnimation = true;
    GameObject& cover = FullScreen(root, "Mask", Layer::UI);
    Image& coverImage = cover.AddComponent<Image>();
    coverImage.sprite = rt.resources().LoadSprite("UI/white");
    coverImage.color = {0.29f, 0.23f, 0.42f, 1};
    coverImage.raycastTarget = false;
    CharPreview& preview = root.AddComponent<CharPreview>();
    preview._bgBoke = &bokeSet;
    preview._char = &chara;
    preview._mask = &cover.AddComponent<CanvasGroup>();
}

// 戻る at the foot of a panel of the top panel's own: back to it.
void AddBackToTop(Runtime& rt, GameObject& sheet) {
    auto& back = AddButton<AlarmsPanelButton>(rt, sheet, "Back", "UI/Setting/btn_back", {0, -745}, {400, 128});
    back.onExec = [] { SettingMenuManager::Appear(SettingMenuManager::Panel::TopPanel); };
    Text& text = AddLabel(back.gameObject(), "Label", TrNoop("戻る"), {22, 8}, {400, 128}, 52, kTitleInk);
    text.outlineColor = kTitleOutline;
    text.outlineWidth = 4;
}

// The added alarms: ten rows, of which as many show as there are alarms,
// the add button and the way back, with a time picker of its own.
void BuildAlarmsPanel(Runtime& rt, GameObject& menu, SettingMenuManager& manager) {
    AlarmsPanel& panel = AddPanel<AlarmsPanel>(menu, "AlarmsPanel");
    GameObject& sheet = AddFrame(rt, panel.gameObject(), "Sheet", TrNoop("追加したアラーム"), 66);
    panel.Note = &AddLabel(sheet, "Note", "", {0, 632}, {880, 96}, 34, kRowInk);  // two lines between title and rows
    constexpr float kTop = 545, kStep = 116;
    for (size_t i = 0; i < panel.Rows.size(); ++i) {
        GameObject& row = sheet.AddChild("Row" + std::to_string(i));
        row.rect.anchoredPosition = {0, kTop - kStep * float(i)};
        row.rect.sizeDelta = {900, 106};
        Image& card = AddPicture(rt, row, "UI/Setting/tile");
        card.sliced = true;
        card.border = {40, 40, 40, 40};
        card.raycastTarget = false;
        AlarmsPanel::Row& parts = panel.Rows[i];
        parts.root = &row;
        parts.enable = &AddSwitch(rt, row, 0);
        parts.enable->gameObject().rect.anchoredPosition = {-335, 0};
        parts.enable->onSend = [&panel, i](int, bool on) { panel.OnSwitch(i, on); };
        auto& time = AddButton<AlarmsPanelButton>(rt, row, "Time", "UI/Controls/number_field", {-115, 0}, {210, 90});
        time.onExec = [&panel, i] { panel.OpenTime(i); };
        parts.time = &AddLabel(time.gameObject(), "Value", "", {0, 2}, {210, 90}, 40, kRowInk);
        parts.days = &AddLabel(row, "Days", "", {50, 0}, {120, 90}, 30, kRowInk);
        GameObject& field = row.AddChild("Label");
        field.rect.anchoredPosition = {228, 0};
        field.rect.sizeDelta = {226, 84};
        AddPicture(rt, field, "UI/Controls/number_field");
        InputField& input = field.AddComponent<InputField>();
        input.characterLimit = 20;
        input.textComponent = &AddLabel(field, "Text", "", {0, 2}, {206, 84}, 30, kRowInk);
        input.onEndEdit = [&panel, i](const std::string& text) { panel.OnLabel(i, text); };
        parts.label = &input;
        // Wide enough for "Delete" too.
        auto& del = AddButton<AlarmsPanelButton>(rt, row, "Delete", "UI/Controls/number_field", {398, 0}, {100, 80});
        del.onExec = [&panel, i] { panel.AskDelete(i); };
        AddLabel(del.gameObject(), "Label", TrNoop("削除"), {0, 2}, {92, 80}, 28, kRowInk);
        row.SetActive(false);
    }
    auto& add = AddButton<AlarmsPanelButton>(rt, sheet, "Add", "UI/Setting/btn_next", {0, -600}, {560, 128});
    add.onExec = [&panel] { panel.OnAdd(); };
    Text& addText = AddLabel(add.gameObject(), "Label", TrNoop("＋ アラームを追加"), {0, 8}, {560, 128}, 48, kTitleInk);
    addText.outlineColor = kTitleOutline;
    addText.outlineWidth = 4;
    panel.AddBtn = &add.gameObject();
    AddBackToTop(rt, sheet);
    panel.TimeSelector = &BuildTimerSelector(panel.gameObject(), "TimeSelector", true);
    manager.Panels.push_back(&panel);
}

// How alarms ring: the snooze length, the ring length and the gentle start.
void BuildRingPanel(Runtime& rt, GameObject& menu, SettingMenuManager& manager) {
    RingPanel& panel = AddPanel<RingPanel>(menu, "RingPanel");
    GameObject& sheet = AddFrame(rt, panel.gameObject(), "Sheet", TrNoop("アラームの鳴り方"), 66);
    const char* circle = "UI/Controls/check_circle";
    const char* fill = "UI/Controls/check_circle_fill";
    panel.SnoozeGroup = &AddMarks<CheckCircle>(
        rt, sheet, "Snooze", TrNoop("スヌーズの長さ"), 500,
        {TrNoop("5分"), TrNoop("10分"), TrNoop("15分"), TrNoop("20分"), TrNoop("30分")}, 0, circle, fill);
    panel.SnoozeGroup->onSelect = [&panel](int mark) { panel.OnSnooze(mark); };
    panel.LengthGroup = &AddMarks<CheckCircle>(
        rt, sheet, "Length", TrNoop("止めないときに鳴り続ける長さ"), 240,
        {TrNoop("1分"), TrNoop("5分"), TrNoop("10分"), TrNoop("15分"), TrNoop("20分"), TrNoop("30分")}, 0, circle,
        fill);
    panel.LengthGroup->onSelect = [&panel](int mark) { panel.OnLength(mark); };
    GameObject& gentle = AddControlRow(rt, sheet, "Gentle", TrNoop("だんだん大きく鳴らす"), 30);
    panel.GentleSwitch = &AddSwitch(rt, gentle, 0);
    panel.GentleSwitch->onSend = [&panel](int, bool on) { panel.OnGentle(on); };
    AddLabel(sheet, "GentleNote", TrNoop("最初の30秒で、\n音量の1/4から設定した音量まで上がります"), {0, -95},
             {880, 110}, 30, kRowInk);
    AddBackToTop(rt, sheet);
    manager.Panels.push_back(&panel);
}

}  // namespace

// The dimming mask, then the background preview, then the panels over both.
void BuildSettingMenu(Runtime& rt, GameObject& canvas) {
    GameObject& menu = FullScreen(canvas, "SettingMenu", Layer::UI);
    SettingMenuManager& manager = menu.AddComponent<SettingMenuManager>();

    GameObject& base = FullScreen(menu, "Base", Layer::UI);
    Image& dim = base.AddComponent<Image>();
    dim.sprite = rt.resources().LoadSprite("UI/white");
    dim.color = {0.16f, 0.10f, 0.30f, 0.55f};
    manager.Base = &base.AddComponent<CanvasGroup>();

    GameObject& preview = FullScreen(menu, "BGPreview", Layer::UI);
    preview.AddComponent<CanvasGroup>();
    BGManager& previewSet = AddBackgroundSet(rt, preview, Layer::UI);
    manager.BGPreview = &previewSet;
    BuildCharPreview(rt, menu);

    BuildTopPanel(rt, menu, manager);
    BuildBGPanel(rt, menu, manager);
    BuildConfirmPanel<BGDialog>(menu, manager, "BGDialog");
    BuildCharPanels(rt, menu, manager);
    BuildConfirmPanel<CharDialog>(menu, manager, "CharDialog");
    BuildAlarmsPanel(rt, menu, manager);
    BuildRingPanel(rt, menu, manager);
}

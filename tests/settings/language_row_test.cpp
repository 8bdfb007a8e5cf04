// The language row of アプリ設定: a choice is used at once, everywhere,
// kept in SaveData/language.json, and a message box already open is redone
// in the new language and sized again to hold it.
#include "app/language_setting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "settings/setting_panel_buttons.h"
#include "support/box_layout.h"
#include "support/language.h"
#include "support/menu_fixture.h"
#include "ui/dialog.h"

namespace {

constexpr const char* kAppPage = "SettingMenu/TopPanel/Frame/AppPage";

class LanguageRowTest : public MenuFixture {
protected:
    LanguageRowTest() : MenuFixture(LUMINABEL_ASSET_DIR) {}
    void BeforeStart() override { language_ = std::make_unique<ScopedLanguage>(Language::Japanese); }
    void TearDown() override {
        MenuFixture::TearDown();
        language_.reset();
    }
    std::string TextOf(const std::string& path) {
        Text* text = Obj(path).GetComponent<Text>();
        return text ? text->text : "";
    }
    std::string LanguageFile() const {
        return t.storage.ReadText(SaveFolder() + "language.json", 4096, nullptr).value_or("");
    }

private:
    std::unique_ptr<ScopedLanguage> language_;
};

TEST_F(LanguageRowTest, TheRowIsOnTheAppPageAndAChoiceIsUsedAtOnce) {
    EXPECT_EQ(rt.root().Find("SettingMenu/TopPanel/Frame/ScreenPage/LanguageCheckGroup"), nullptr);
    Tap("SettingMenu/TopPanel/Frame/AppTab");
    Run(0.5f);
    ASSERT_TRUE(Obj(std::string(kAppPage) + "/LanguageCheckGroup").activeInHierarchy());
    EXPECT_EQ(TextOf(std::string(kAppPage) + "/LanguageCheckGroup/Label"), "言語");

    Tap(std::string(kAppPage) + "/LanguageCheckGroup/Mark2");  // English
    Run(0.2f);
    EXPECT_EQ(TextOf("SettingMenu/TopPanel/Frame/Title"), "Settings");
    EXPECT_EQ(TextOf(std::string(kAppPage) + "/LanguageCheckGroup/Label"), "Language");
    EXPECT_EQ(TextOf("SettingMenu/TopPanel/Frame/AppTab/Label"), "App");
    EXPECT_NE(LanguageFile().find("\"en\""), std::string::npos) << LanguageFile();

    Tap(std::string(kAppPage) + "/LanguageCheckGroup/Mark1");  // 日本語
    Run(0.2f);
    EXPECT_EQ(TextOf("SettingMenu/TopPanel/Frame/Title"), "設定");
    EXPECT_NE(LanguageFile().find("\"ja\""), std::string::npos) << LanguageFile();
}

// Every text of the three pages and the clock under them changes at once,
// also those the pages compose (the alarm's days and time, the voice packs).
TEST_F(LanguageRowTest, EveryPageReadsInTheNewLanguageAtOnce) {
    Tap("SettingMenu/TopPanel/Frame/AppTab");
    Run(0.5f);
    Tap(std::string(kAppPage) + "/LanguageCheckGroup/Mark2");  // English
    Run(0.2f);
    // On the page where the choice was made, before any page is shown again.
    EXPECT_EQ(TextOf(std::string(kAppPage) + "/VoicePack_vne/Pack/Value"), "Standard");
    for (const char* tab : {"AppTab", "ScreenTab", "ClockTab"}) {
        SCOPED_TRACE(tab);
        Tap(std::string("SettingMenu/TopPanel/Frame/") + tab);
        Run(0.5f);
        std::vector<Text*> texts;
        rt.root().GetComponentsInChildren<Text>(texts, false);
        for (const Text* text : texts) {
            // A language is named in its own words, where one chooses it.
            if (text->gameObject().Path().ends_with("LanguageCheckGroup/Mark1/Label")) continue;
            EXPECT_FALSE(HoldsJapanese(text->text)) << text->gameObject().Path() << " shows " << text->text;
        }
    }
    EXPECT_EQ(TextOf("SettingMenu/TopPanel/Frame/ClockPage/Alarm/Days"), "Every day");
}

TEST_F(LanguageRowTest, AnOpenBoxIsRedoneInTheNewLanguageAndStillFits) {
    Tap("SettingMenu/TopPanel/Frame/AppTab");
    Run(0.5f);
    Tap(std::string(kAppPage) + "/PhotoResetBtn");
    Run(0.5f);
    Dialog* box = Obj("SettingMenu/TopPanel").GetComponentInChildren<Dialog>();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->MessageText->text, SettingPanelButtons::PHOTO_RESET_MESSAGE);

    const struct {
        LanguageChoice choice;
        std::string message, no, yes;
    } steps[] = {
        {LanguageChoice::English, "Delete the photos you took.\nIs that all right?", "No", "Yes"},
        {LanguageChoice::Japanese, SettingPanelButtons::PHOTO_RESET_MESSAGE, "いいえ", "はい"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.no);
        LanguageSetting::Choose(rt, step.choice);
        Run(0.1f);
        EXPECT_EQ(box->MessageText->text, step.message);
        EXPECT_EQ(box->Select1Text->text, step.no);
        EXPECT_EQ(box->Select2Text->text, step.yes);
        for (const std::string& fault : BoxLayoutFaults(*box, rt.canvasSize())) ADD_FAILURE() << fault;
    }
}

// A notice's one button keeps its own word in each language (OK, not the
// settings' Close) when the language changes under it.
TEST_F(LanguageRowTest, AnOpenNoticeKeepsItsOwnButtonWord) {
    GameObject* shown = DialogManager::Instance->CreateNotice(rt.root(), {0, 0}, AppManager::READ_ONLY_MESSAGE);
    ASSERT_NE(shown, nullptr);
    Run(0.3f);
    Dialog* box = shown->GetComponent<Dialog>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Select1Text->text, "閉じる");
    const struct {
        LanguageChoice choice;
        const char* button;
    } steps[] = {
        {LanguageChoice::English, "OK"}, {LanguageChoice::Japanese, "閉じる"}, {LanguageChoice::English, "OK"}};
    for (const auto& step : steps) {
        LanguageSetting::Choose(rt, step.choice);
        EXPECT_EQ(box->Select1Text->text, step.button);
        EXPECT_EQ(box->MessageText->text, Tr(AppManager::READ_ONLY_MESSAGE));
    }
}

}  // namespace

// The real main scene past its title with the settings menu open on the top
// panel; the characters are small in-memory templates with every part list.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "character/char_manager.h"
#include "platform/engine/resources.h"
#include "scene/main_scene.h"
#include "settings/setting_menu_manager.h"
#include "support/char_fixture.h"
#include "support/test_runtime.h"

class MenuFixture : public ::testing::Test {
protected:
    // `assetRoot`: where the pictures come from; none: every picture is missing.
    // `withChooser`: the desktop has a file chooser (t.chooser).
    explicit MenuFixture(std::string assetRoot = "", bool withChooser = false) : t(std::move(assetRoot), withChooser) {}
    TestRuntime t;
    Runtime& rt = t.rt;
    SettingMenuManager* menu = nullptr;

    // Runs before the scene starts: a test's chance to put files in place.
    virtual void BeforeStart() {}

    void SetUp() override {
        RegisterFakeCharacterTexts(rt);
        RegisterTemplates(rt);
        BeforeStart();
        BuildMainScene(rt);
        rt.Boot();
        Run(5);  // past the title
        menu = SettingMenuManager::Instance;
        ASSERT_NE(menu, nullptr);
        menu->Open();
        Run(0.5f);
    }
    void TearDown() override {
        if (SettingMenuManager::IsOpen()) menu->Close();
    }
    void Run(float seconds) { t.Run(seconds); }
    void Tap(GameObject& o) { t.Tap(o.WorldCenter()); }
    void Tap(const std::string& path) {
        GameObject* o = rt.root().Find(path);
        ASSERT_NE(o, nullptr) << path;
        Tap(*o);
    }
    GameObject& Obj(const std::string& path) {
        GameObject* o = rt.root().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : rt.root();
    }
    std::string SaveFolder() const { return t.folder.path + "/SaveData/"; }
    std::string SettingsText() const {
        return t.storage.ReadText(SaveFolder() + "settings.json", size_t(1) << 20, nullptr).value_or("");
    }
    int Saves() const {
        int n = 0;
        for (auto& e : t.trace.events) n += e.ev == "save";
        return n;
    }
};

// The end of a run: whatever the scene keeps in statics (each Instance, the
// character templates) goes with it, so a later runtime in the same process
// (the next test) never reaches into a scene that is gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_manager.h"
#include "camera/camera_manager.h"
#include "camera/screenshot_manager.h"
#include "character/char_manager.h"
#include "character/char_parts.h"
#include "clock/date_manager.h"
#include "clock/local_notification_manager.h"
#include "fortune/omikuji_manager.h"
#include "scene/main_scene.h"
#include "settings/char_preview.h"
#include "settings/setting_menu_manager.h"
#include "sound/alarm_voice_manager.h"
#include "sound/bgm_manager.h"
#include "sound/se_manager.h"
#include "sound/voice_manager.h"
#include "support/test_runtime.h"
#include "ui/dialog.h"

namespace {

struct Singleton {
    const char* name;
    const void* (*instance)();
};

const Singleton kSingletons[] = {
    {"AppManager", [] { return static_cast<const void*>(AppManager::Instance); }},
    {"CameraManager", [] { return static_cast<const void*>(CameraManager::Instance); }},
    {"ScreenshotManager", [] { return static_cast<const void*>(ScreenshotManager::Instance); }},
    {"DateManager", [] { return static_cast<const void*>(DateManager::Instance); }},
    {"LocalNotificationManager", [] { return static_cast<const void*>(LocalNotificationManager::Instance); }},
    {"OmikujiManager", [] { return static_cast<const void*>(OmikujiManager::Instance); }},
    {"CharPreview", [] { return static_cast<const void*>(CharPreview::Instance); }},
    {"SettingMenuManager", [] { return static_cast<const void*>(SettingMenuManager::Instance); }},
    {"DialogManager", [] { return static_cast<const void*>(DialogManager::Instance); }},
    {"BgmManager", [] { return static_cast<const void*>(BgmManager::Instance); }},
    {"SeManager", [] { return static_cast<const void*>(SeManager::Instance); }},
    {"VoiceManager", [] { return static_cast<const void*>(VoiceManager::Instance); }},
    {"AlarmVoiceManager", [] { return static_cast<const void*>(AlarmVoiceManager::Instance); }},
};

TEST(SceneEnd, EverySingletonOfTheMainSceneIsClearedWithItsRuntime) {
    {
        TestRuntime t;
        BuildMainScene(t.rt);
        t.rt.Boot();
        t.Run(1);
        for (const Singleton& s : kSingletons) EXPECT_NE(s.instance(), nullptr) << s.name << " was never set";
    }
    for (const Singleton& s : kSingletons) EXPECT_EQ(s.instance(), nullptr) << s.name << " outlived its scene";
}

// The template cache knows its resources by address; a runtime built in the
// very place of the last one must still get its own templates.
TEST(SceneEnd, ARuntimeInThePlaceOfTheLastBuildsItsOwnCharacters) {
    std::optional<TestRuntime> t;
    auto loaded = [&](const char* templateName) {
        t.emplace();
        for (std::string_view path : CharManager::charPartsPath)
            t->rt.resources().RegisterTemplate(std::string(path), [templateName] {
                return std::make_shared<ObjectTemplate>(
                    ObjectTemplate{templateName, [](GameObject& root) { root.AddComponent<CharParts>(); }});
            });
        CharManager& chara = t->rt.root().AddChild("Char").AddComponent<CharManager>();
        t->rt.Boot();
        chara.LoadChar(0, true);
        return chara.charInstance() ? chara.charInstance()->name() : std::string("none");
    };
    EXPECT_EQ(loaded("first"), "first");
    t.reset();
    EXPECT_EQ(loaded("second"), "second");
}

}  // namespace

// A new run starts clean whatever the last one left in the statics that
// last a run (the settings record, the active character, the menu's open
// state, the background flag, the accelerometer's signal, a channel that
// plays), even while the last run's objects are still about and never said
// goodbye.
#include <gtest/gtest.h>

#include <memory>

#include "app/app_manager.h"
#include "character/acceleration_manager.h"
#include "clock/local_notification_manager.h"
#include "scene/main_scene.h"
#include "settings/setting_menu_manager.h"
#include "sound/voice_manager.h"
#include "support/menu_switch.h"
#include "support/test_runtime.h"

namespace {

TEST(RunState, ANewRunStartsCleanWhateverTheLastLeft) {
    TestRuntime last;
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Voice/long";
    clip->length = 30;
    last.rt.resources().RegisterAudioClip(clip->name, clip);
    BuildMainScene(last.rt);
    last.rt.Boot();
    last.rt.Frame(kFrame);

    AppManager::SaveData.GameBgNo = 3;
    AppManager::SaveData.DateSettings.AlarmEnable = true;
    MenuSwitch::Set(true);
    ASSERT_NE(LocalNotificationManager::Instance, nullptr);
    LocalNotificationManager::Instance->OnApplicationPause(true);
    last.rt.root().GetComponentInChildren<AccelerationManager>()->Step({0.6f, 0.6f, 0.6f});
    VoiceManager::PlayAudios("Voice/long", 1, false);
    ASSERT_NE(AppManager::ActiveChar, nullptr);
    ASSERT_TRUE(SettingMenuManager::IsOpen());
    ASSERT_TRUE(LocalNotificationManager::IsBackground());
    ASSERT_GT(AccelerationManager::Value().SqrLength(), 0);
    ASSERT_TRUE(VoiceManager::IsPlaying());

    TestRuntime next;
    EXPECT_EQ(AppManager::SaveData, ::SaveData{});
    EXPECT_EQ(AppManager::ActiveChar, nullptr);
    EXPECT_FALSE(SettingMenuManager::IsOpen());
    EXPECT_FALSE(LocalNotificationManager::IsBackground());
    EXPECT_EQ(AccelerationManager::RawValue().SqrLength(), 0);
    EXPECT_EQ(AccelerationManager::Value().SqrLength(), 0);
    EXPECT_EQ(AccelerationManager::LowPassValue().SqrLength(), 0);
    EXPECT_FALSE(VoiceManager::IsPlaying());
    EXPECT_EQ(VoiceManager::PlayingTag(), "");
}

}  // namespace

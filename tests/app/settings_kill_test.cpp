// The app killed (SIGKILL) at random moments while it saves its settings in
// a loop, many times over: the file on disk is always the old text or the
// new one, never torn, and the next start reads it and leaves no unfinished
// save behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "platform/services/file_storage.h"
#include "platform/services/memory_notifications.h"
#include "scene/main_scene.h"
#include "support/test_runtime.h"

namespace {

constexpr int kKills = 500;
constexpr int kMaxDelayMicros = 4000;  // a save takes about this long with its two fsyncs

// The main scene on a data folder, started: what the app is after launch.
struct StartedApp {
    explicit StartedApp(const std::string& dataFolder) : storage(dataFolder) {
        BuildMainScene(rt);
        rt.Boot();
        rt.Frame(kFrame);
    }
    ManualClock clock;
    MemoryLog log;
    RecordingTrace trace;
    FileStorage storage;
    MemoryNotificationService notifications;
    FixedFontMetrics fonts;
    Runtime rt{Services{&clock, &log, &trace, &storage, &notifications, &fonts}};
};

// The settings text of the started app with the alarm volume at `volume`.
std::string SavedTextWithVolume(int volume) {
    TempFolder folder;
    StartedApp app(folder.path);
    AppManager::SaveData.VolAlarm = volume;
    AppManager::SettingsSave();
    return app.storage.ReadText(AppManager::GetSaveFolderPath() + AppManager::SETTINGS_FILE_NAME, 1 << 20, nullptr)
        .value_or("");
}

// Child: start the app and save for ever, switching between the two volumes.
[[noreturn]] void SaveForEver(const std::string& dataFolder, int readyFd) {
    StartedApp app(dataFolder);
    for (long n = 0;; ++n) {
        AppManager::SaveData.VolAlarm = n % 2 == 0 ? 4 : 1;
        AppManager::SettingsSave();
        if (n == 0 && write(readyFd, "s", 1) != 1) _exit(3);
    }
}

TEST(SettingsKill, AKillDuringASaveLeavesTheOldOrTheNewFileAndTheNextStartCleansUp) {
    const std::string oldText = SavedTextWithVolume(1), newText = SavedTextWithVolume(4);
    ASSERT_FALSE(oldText.empty());
    ASSERT_NE(oldText, newText);

    TempFolder folder;
    const std::string saveFolder = folder.path + "/SaveData/";
    const std::string settings = saveFolder + AppManager::SETTINGS_FILE_NAME;
    FileStorage storage(folder.path);
    ASSERT_TRUE(storage.CreateDirectories(saveFolder, nullptr));
    ASSERT_TRUE(storage.WriteTextAtomic(settings, oldText, nullptr));

    std::mt19937 random(20241223);
    int torn = 0, tempFilesLeftByKills = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            SaveForEver(folder.path, ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child did not start saving";
        close(ready[0]);
        usleep(useconds_t(std::uniform_int_distribution<int>(0, kMaxDelayMicros)(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";

        std::string text = storage.ReadText(settings, 1 << 20, nullptr).value_or("<none>");
        if (text != oldText && text != newText) {
            ++torn;
            ADD_FAILURE() << "after kill " << kill << " the file holds: " << text;
        }
        for (const std::string& name : storage.List(saveFolder))
            tempFilesLeftByKills += Storage::IsAtomicWriteTemp(name);

        StartedApp next(folder.path);
        EXPECT_TRUE(AppManager::SaveData.VolAlarm == 1 || AppManager::SaveData.VolAlarm == 4);
        EXPECT_EQ(storage.List(saveFolder), std::vector<std::string>{AppManager::SETTINGS_FILE_NAME})
            << "after kill " << kill;
        if (HasFailure()) break;
    }
    EXPECT_EQ(torn, 0);
    RecordProperty("kills", kKills);
    RecordProperty("files_lost", torn);
    RecordProperty("temp_files_left_by_kills", tempFilesLeftByKills);
    std::printf("kills: %d, files lost: %d, unfinished saves left by kills and removed at the next start: %d\n", kKills,
                torn, tempFilesLeftByKills);
}

}  // namespace

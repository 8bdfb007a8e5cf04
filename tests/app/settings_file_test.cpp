// The settings file under a careless machine and a hostile user: files that
// are not files, files that never end, files that fail to load, and the
// leftovers of runs that died while saving. Whatever happens, the app starts,
// nothing of the user's is lost and the folder does not fill up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "platform/engine/resources.h"
#include "platform/services/file_storage.h"
#include "platform/services/memory_notifications.h"
#include "scene/main_scene.h"
#include "settings/setting_menu_manager.h"
#include "settings/top_panel.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;
constexpr size_t kAnySize = size_t(64) << 20;

// Refuses to read the settings file as a file without read permission does
// (the tests may run as root, for whom mode 000 changes nothing).
struct NoPermissionStorage : FileStorage {
    using FileStorage::FileStorage;
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, size_t maxBytes,
                                                 std::string* error) const override {
        if (!path.ends_with("/settings.json")) return FileStorage::ReadFile(path, maxBytes, error);
        if (error) *error = "cannot read " + path + ": " + std::strerror(EACCES);
        return std::nullopt;
    }
};

class SettingsFileTest : public ::testing::Test {
protected:
    TestRuntime t;
    std::string SaveFolder() const { return t.folder.path + "/SaveData/"; }
    std::string SettingsPath() const { return SaveFolder() + "settings.json"; }

    void MakeSaveFolder() { ASSERT_TRUE(t.storage.CreateDirectories(SaveFolder(), nullptr)); }
    void WriteSettings(const std::string& text) {
        MakeSaveFolder();
        ASSERT_TRUE(t.storage.WriteTextAtomic(SettingsPath(), text, nullptr));
    }
    std::string Read(const std::string& path) const {
        return t.storage.ReadText(path, kAnySize, nullptr).value_or("<unreadable>");
    }
    // Starts the app on `storage` (the test's own by default) and runs its first frame.
    void Start(Runtime& rt) {
        BuildMainScene(rt);
        rt.Boot();
        rt.Frame(kFrame);
        ASSERT_NE(AppManager::Instance, nullptr);
    }
    void Start() { Start(t.rt); }
    std::vector<std::string> Kept() const {
        std::vector<std::string> kept;
        for (const std::string& name : t.storage.List(SaveFolder()))
            if (name.starts_with("settings.json.broken-")) kept.push_back(name);
        return kept;
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : t.log.lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

// Each way a settings file can fail to load: the app starts at once on the
// defaults, logs why, and the first save moves the old file aside unchanged
// before it writes the new one.
struct UnreadableCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* why;    // in the log line
    bool sameTextKept;  // the kept copy reads back as it was written
};

class UnreadableSettingsTest : public SettingsFileTest, public ::testing::WithParamInterface<UnreadableCase> {};

const std::string kWrongByte = "{\"DateSettings\":{\"AlarmEnable\":true,\"AlarmHou\":7},\"VolAlarm\";4,\"VolVoice\":1}";

TEST_P(UnreadableSettingsTest, StartsOnTheDefaultsAndKeepsTheOldFileAtTheFirstSave) {
    const UnreadableCase& c = GetParam();
    MakeSaveFolder();
    c.make(SettingsPath());
    t.clock.now = {2024, 5, 6, 7, 8, 9};
    Start();
    EXPECT_EQ(AppManager::SaveData, SaveData{});
    EXPECT_TRUE(Logged(SettingsPath())) << c.name;
    EXPECT_TRUE(Logged(c.why)) << c.name;
    EXPECT_TRUE(Kept().empty()) << "nothing moves before a save";

    AppManager::SaveData.VolVoice = 5;
    AppManager::SettingsSave();
    EXPECT_EQ(Read(SettingsPath()), SaveDataToJson(AppManager::SaveData));
    ASSERT_EQ(Kept(), std::vector<std::string>{"settings.json.broken-20240506-070809"}) << c.name;
    const std::string kept = SaveFolder() + Kept()[0];
    EXPECT_TRUE(Logged(kept)) << "the log says where the old file went";
    if (c.sameTextKept) {
        EXPECT_EQ(Read(kept), kWrongByte);
    }

    // Moved once: later saves replace the new file as usual.
    AppManager::SettingsSave();
    EXPECT_EQ(Kept().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableSettingsTest,
    ::testing::Values(
        UnreadableCase{
            "WrongByte",
            [](const std::string& p) { ASSERT_TRUE(FileStorage("/").WriteTextAtomic(p, kWrongByte, nullptr)); },
            "parse", true},
        UnreadableCase{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                       "not a regular file", false},
        UnreadableCase{"LinkToDevZero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
                       "not a regular file", false},
        UnreadableCase{"LinkToDevUrandom", [](const std::string& p) { fs::create_symlink("/dev/urandom", p); },
                       "not a regular file", false},
        UnreadableCase{"Huge",
                       [](const std::string& p) {
                           ASSERT_TRUE(FileStorage("/").WriteTextAtomic(p, std::string(size_t(1) << 21, ' '), nullptr));
                       },
                       "larger than 1048576 bytes", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, AFileWithoutReadPermissionIsKeptAndNeverReplacedSilently) {
    WriteSettings(kWrongByte);
    NoPermissionStorage locked(t.folder.path);
    Runtime rt(Services{&t.clock, &t.log, &t.trace, &locked, &t.notifications, &t.fonts});
    Start(rt);
    EXPECT_TRUE(Logged(std::strerror(EACCES)));
    AppManager::SettingsSave();
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Read(SaveFolder() + Kept()[0]), kWrongByte);
    EXPECT_TRUE(Logged(SaveFolder() + Kept()[0]));
}

TEST_F(SettingsFileTest, WhenTheOldFileCannotBeKeptNothingIsSaved) {
    WriteSettings(kWrongByte);
    // A folder where nothing can be renamed, such as a read-only one.
    struct Refusing : FileStorage {
        using FileStorage::FileStorage;
        bool Rename(const std::string& from, const std::string&, std::string* error) override {
            if (error) *error = "cannot rename " + from + ": " + std::strerror(EROFS);
            return false;
        }
    } refusing(t.folder.path);
    Runtime rt(Services{&t.clock, &t.log, &t.trace, &refusing, &t.notifications, &t.fonts});
    Start(rt);
    AppManager::SettingsSave();
    EXPECT_EQ(Read(SettingsPath()), kWrongByte);
    EXPECT_TRUE(Logged(std::strerror(EROFS)));
}

TEST_F(SettingsFileTest, OnlyTheNewestFewFailedFilesAreKept) {
    for (int second = 0; second < 5; ++second) {
        WriteSettings(kWrongByte + std::to_string(second));
        TestRuntime run;
        FileStorage storage(t.folder.path);
        Runtime rt(Services{&run.clock, &t.log, &run.trace, &storage, &run.notifications, &run.fonts});
        run.clock.now = {2024, 5, 6, 7, 0, second};
        Start(rt);
        AppManager::SettingsSave();
    }
    EXPECT_EQ(Kept(),
              (std::vector<std::string>{"settings.json.broken-20240506-070002", "settings.json.broken-20240506-070003",
                                        "settings.json.broken-20240506-070004"}));
    EXPECT_EQ(Read(SaveFolder() + Kept().back()), kWrongByte + "4");
}

TEST_F(SettingsFileTest, TwoFailuresInOneSecondKeepBothFiles) {
    for (int run = 0; run < 2; ++run) {
        WriteSettings(kWrongByte + std::to_string(run));
        TestRuntime other;
        FileStorage storage(t.folder.path);
        Runtime rt(Services{&t.clock, &t.log, &other.trace, &storage, &other.notifications, &other.fonts});
        Start(rt);
        AppManager::SettingsSave();
    }
    ASSERT_EQ(Kept().size(), 2u);
    EXPECT_EQ(Read(SaveFolder() + Kept()[0]), kWrongByte + "0");
    EXPECT_EQ(Read(SaveFolder() + Kept()[1]), kWrongByte + "1");
}

TEST_F(SettingsFileTest, AValidFileWithWrongValuesIsReadAsFarAsItGoesAndNotKept) {
    WriteSettings("{\"VolAlarm\":\"four\",\"VolVoice\":1,\"GameBgNo\":2.5}");
    Start();
    EXPECT_EQ(AppManager::SaveData.VolVoice, 1);
    EXPECT_EQ(AppManager::SaveData.VolAlarm, 3);
    AppManager::SettingsSave();
    EXPECT_TRUE(Kept().empty());
}

TEST_F(SettingsFileTest, StartRemovesTheLeftoversOfSavesThatDied) {
    WriteSettings("{\"VolVoice\":1}");
    for (const char* name :
         {"settings.json.tmp-a1B2c3", "screenshot.png.tmp-ZZZZZZ", "alarm_schedule.json.tmp-0ldOne"}) {
        ASSERT_TRUE(t.storage.WriteTextAtomic(SaveFolder() + name, "{\"VolVoice\":", nullptr));
        if (std::string_view(name).starts_with("alarm_schedule"))
            MakeOlder(SaveFolder() + name, int(Storage::kStaleTempSeconds) + 60);
    }
    // The agent writing its schedule just now: its temporary file stays.
    ASSERT_TRUE(t.storage.WriteTextAtomic(SaveFolder() + "alarm_schedule.json.tmp-n0W123", "{", nullptr));
    Start();
    EXPECT_EQ(t.storage.List(SaveFolder()),
              (std::vector<std::string>{"alarm_schedule.json.tmp-n0W123", "settings.json"}));
    EXPECT_EQ(AppManager::SaveData.VolVoice, 1);
}

// The kept camera picture: what is not a picture file, or is a picture too
// large to show, is left alone and logged; the start goes on.
TEST_F(SettingsFileTest, AKeptPictureThatIsNoPictureFileIsSkipped) {
    MakeSaveFolder();
    const std::string picture = SaveFolder() + AppManager::BG_FILE_NAME;
    for (auto make : std::vector<std::function<void()>>{
             [&] { ASSERT_EQ(::mkfifo(picture.c_str(), 0600), 0); },
             [&] { fs::create_symlink("/dev/zero", picture); },
         }) {
        fs::remove(picture);
        make();
        TestRuntime run;
        Runtime rt(Services{&run.clock, &run.log, &run.trace, &t.storage, &run.notifications, &run.fonts});
        Start(rt);
        ASSERT_FALSE(run.log.lines.empty());
        EXPECT_NE(run.log.lines.front().find("not a regular file"), std::string::npos) << run.log.lines.front();
    }
}

// --- what the user set is kept however the disk behaves -------------------------------------

// A disk that refuses the next `fails` writes of the settings file, as a full one does.
struct FailingSettingsDisk : FileStorage {
    using FileStorage::FileStorage;
    int fails = 0;
    bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error) override {
        if (path.ends_with("/settings.json") && fails > 0) {
            --fails;
            if (error) *error = std::strerror(ENOSPC);
            return false;
        }
        return FileStorage::WriteFileAtomic(path, data, error);
    }
};

// A schedule that cannot be written the next `fails` times.
struct FailingSchedule : MemoryNotificationService {
    using MemoryNotificationService::MemoryNotificationService;
    int fails = 0;
    int Schedule(const ScheduledNotification& n) override {
        if (fails > 0) {
            --fails;
            return -1;
        }
        return MemoryNotificationService::Schedule(n);
    }
};

struct NotSavedCase {
    const char* name;
    int settingsFails, scheduleFails;
};

class NotSavedTest : public SettingsFileTest, public ::testing::WithParamInterface<NotSavedCase> {
protected:
    int NotSavedBoxes() const {
        int n = 0;
        for (const auto& e : t.trace.events)
            n += e.ev == "dialog" && e.fields.value("state", "") == "open" &&
                 e.fields.value("message", "") == AppManager::NOT_SAVED_MESSAGE;
        return n;
    }
};

// The alarm switched on while the disk is full: the user is told once, and
// the settings and the schedule are written as soon as the disk takes them,
// so the alarm rings after all.
TEST_P(NotSavedTest, ASettingThatCannotBeWrittenIsSaidOnceAndWrittenOnceItCanBe) {
    const NotSavedCase& c = GetParam();
    WriteSettings(
        R"({"DateSettings":{"AlarmEnable":false,"AlarmHou":7,"AlarmMin":0,"AlarmDow":62},"AlarmAlert":true})");
    FailingSettingsDisk disk(t.folder.path);
    TestRuntime run;
    FailingSchedule schedule(&run.clock, &t.trace);
    run.clock.now = {2024, 4, 5, 6, 0, 0};
    Runtime rt(Services{&run.clock, &t.log, &t.trace, &disk, &schedule, &run.fonts});
    RegisterTemplates(rt);
    Start(rt);
    ASSERT_NE(SettingMenuManager::Instance, nullptr);
    disk.fails = c.settingsFails;
    schedule.fails = c.scheduleFails;
    SettingMenuManager::Instance->TopPanel->SelectSwitch(0, true);  // the alarm switch
    EXPECT_EQ(NotSavedBoxes(), 1) << c.name;
    const int left = disk.fails + schedule.fails;
    for (int i = 0; i < 10; ++i) rt.Frame(kFrame);
    EXPECT_EQ(disk.fails + schedule.fails, left) << "tried again once a minute, not on every frame";
    for (int minute = 0; minute < 6; ++minute) rt.Frame(kFrame, 61);
    EXPECT_EQ(disk.fails + schedule.fails, 0) << c.name;
    EXPECT_EQ(NotSavedBoxes(), 1) << "the box is not shown again for every retry";
    EXPECT_NE(Read(SettingsPath()).find(R"("AlarmEnable":true)"), std::string::npos) << c.name;
    ASSERT_EQ(schedule.scheduled.size(), 1u) << c.name;
    EXPECT_EQ(schedule.scheduled[0].fireTime.hour, 7);
    EXPECT_TRUE(Logged("is saved now")) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Faults, NotSavedTest,
                         ::testing::Values(NotSavedCase{"TheSettingsFile", 3, 0}, NotSavedCase{"TheSchedule", 0, 3},
                                           NotSavedCase{"Both", 2, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings file deleted while the app runs is written back from what the
// window shows when the app ends; one still there is not written again.
TEST_F(SettingsFileTest, ASettingsFileDeletedWhileTheAppRunsIsWrittenBackAtTheEnd) {
    struct Case {
        const char* name;
        bool saveFirst;  // a setting changed (and saved) before the file went
        bool remove;
    };
    for (const Case c : {Case{"deleted after the start", false, true}, Case{"deleted after a save", true, true},
                         Case{"still there", false, false}}) {
        SCOPED_TRACE(c.name);
        WriteSettings(R"({"VolVoice":1,"GameCharSetting":{"character":2}})");
        TestRuntime run;
        Runtime rt(Services{&run.clock, &run.log, &run.trace, &t.storage, &run.notifications, &run.fonts});
        Start(rt);
        if (c.saveFirst) {
            AppManager::SaveData.VolVoice = 4;
            AppManager::SettingsSave();
        }
        const std::string shown = "\"VolVoice\":" + std::to_string(AppManager::SaveData.VolVoice);
        if (c.remove) fs::remove(SettingsPath());
        int saves = 0;
        for (const auto& e : run.trace.events) saves += e.ev == "save";
        rt.Quit();
        int after = 0;
        for (const auto& e : run.trace.events) after += e.ev == "save";
        EXPECT_EQ(after, saves + (c.remove ? 1 : 0));
        if (c.remove) {
            EXPECT_NE(Read(SettingsPath()).find(shown), std::string::npos) << shown;
        }
    }
}

}  // namespace

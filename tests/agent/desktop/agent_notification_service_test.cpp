// The window's side of the schedule file at start: what it writes before
// the first frame, where every write is two fsyncs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/desktop/agent_notification_service.h"
#include "platform/render/capture.h"
#include "scene/main_scene.h"
#include "support/char_fixture.h"
#include "support/test_runtime.h"

namespace {

struct CountingStorage : FileStorage {
    using FileStorage::FileStorage;
    std::vector<std::string> written;  // paths, in order
    bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error) override {
        written.push_back(path);
        return FileStorage::WriteFileAtomic(path, data, error);
    }
};

// The main scene booted over the agent's notification service, as the window boots it.
struct WindowStart {
    explicit WindowStart(const std::string& dataDir) : storage(dataDir) {}
    ManualClock clock;
    MemoryLog log;
    CountingStorage storage;
    AgentNotificationService notifications{storage, log, storage.DataFolder(), LUMINABEL_ASSET_DIR, std::nullopt};
    FixedFontMetrics fonts;
    Runtime rt{Services{&clock, &log, nullptr, &storage, &notifications, &fonts,
                        [](Runtime& r, LayerMask layers, int w, int h) { return CaptureScene(r, layers, w, h); }},
               LUMINABEL_ASSET_DIR};
    void Boot() {
        clock.now = DateTime{2024, 3, 15, 7, 30, 5};
        RegisterFakeCharacterTexts(rt);
        RegisterTemplates(rt);
        BuildMainScene(rt);
        rt.Boot();
        rt.Frame(kFrame);  // the objects start: what the window does before it draws its first frame
    }
};

TEST(AgentNotificationServiceStart, TheChannelsOfANewDataFolderAreOneWrite) {
    TempFolder folder;
    const std::string data = folder.path + "/data";
    {
        WindowStart start(data);
        start.Boot();
        EXPECT_LE(start.storage.written.size(), 1u)
            << "before the first frame; the first: " << start.storage.written[0];
        start.notifications.SetAppOnScreen(true);  // once the first frame shows
        EXPECT_LE(start.storage.written.size(), 2u);
        AlarmScheduleFile file(start.storage, start.log, data + "/SaveData/");
        EXPECT_EQ(file.Read().channels.size(), 20u) << "every alarm voice's channel is in that one write";
        start.notifications.SetAppOnScreen(false);
    }
    WindowStart again(data);
    again.Boot();
    EXPECT_TRUE(again.storage.written.empty())
        << "unchanged channels write nothing; the first: " << again.storage.written[0];
}

}  // namespace

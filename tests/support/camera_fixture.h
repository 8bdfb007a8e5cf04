// Camera mode over the real main scene with the test camera and characters
// without art: enough to be copied, dragged and pictured.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "camera/camera_manager.h"
#include "character/char_manager.h"
#include "character/char_parts.h"
#include "scene/dialog_template.h"
#include "scene/main_scene.h"
#include "support/test_runtime.h"

// Templates and clips are registered in the constructor, which runs before SetUp, so they are in
// place when BuildMainScene and Boot run. A test then calls Enter, works on the camera through cm
// and View, and may go back with Leave; time passes only through t.Run.
class CameraModeTest : public ::testing::Test {
protected:
    CameraModeTest() {
        // Characters without art: enough to be copied and dragged.
        for (std::string_view path : CharManager::charPartsPath)
            t.rt.resources().RegisterTemplate(std::string(path), [path] {
                // The factory keeps a copy of the view, not of its characters, so the strings in
                // charPartsPath must outlive the registration.
                return std::make_shared<ObjectTemplate>(
                    ObjectTemplate{std::string(path), [](GameObject& root) { root.AddComponent<CharParts>(); }});
            });
        RegisterDialogTemplate(t.rt);
        for (auto [name, seconds] : {std::pair{"SE/long", 5.0}, std::pair{"SE/se_shutter2", 0.3}}) {
            auto clip = std::make_shared<AudioClip>();
            clip->length = seconds;
            t.rt.resources().RegisterAudioClip(name, clip);
        }
    }
    void SetUp() override {
        BuildMainScene(t.rt);
        t.rt.Boot();
        t.Run(5);  // past the title
        app = AppManager::Instance;
        // A failed ASSERT in SetUp makes gtest skip the test body, so tests can use app and cm
        // without checking them.
        ASSERT_NE(app, nullptr);
        ASSERT_NE(CameraManager::Instance, nullptr);
        cm = CameraManager::Instance;
    }
    // Into camera mode the way the side menu does it.
    void Enter() {
        app->ChangeModeAndFade(AppMode::Camera, 1.0f, 0.5f, [] { CameraManager::Instance->StartCamera(); });
        t.Run(3);
    }
    void Leave() {
        Exec<BackFromCameraButton>(cm->BackArrowButton);
        t.Run(2.5f);
    }
    template<class Button> void Exec(GameObject* o) {
        // ASSERT_NE leaves only Exec, not the test that called it; the object must also carry a
        // Button, since the component is used unchecked.
        ASSERT_NE(o, nullptr);
        o->GetComponent<Button>()->Exec();
    }
    bool Logged(const std::string& line) const { return std::count(t.log.lines.begin(), t.log.lines.end(), line) > 0; }
    RectTransform& View() { return cm->CameraImage->gameObject().rect; }
    std::vector<std::string> GalleryFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        // With ec given, a folder that does not exist yields an empty list instead of an
        // exception; the order of the names is unspecified.
        for (auto& e : std::filesystem::directory_iterator(t.folder.path + "/Pictures/Luminabel", ec))
            out.push_back(e.path().filename().string());
        return out;
    }
    int ShutterPlays() const {
        int n = 0;
        // A play counts only when its clip list is exactly the one shutter sound.
        for (auto& e : t.trace.events)
            if (e.ev == "play" && e.fields["clips"] == nlohmann::json::array({"SE/se_shutter2"})) ++n;
        return n;
    }

    TestRuntime t;
    AppManager* app = nullptr;
    CameraManager* cm = nullptr;
};

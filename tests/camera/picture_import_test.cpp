// A picture file of the user's own, dropped on the window: it opens in
// camera mode as a still with the taken-picture controls, is kept through the
// camera shot's path, and a file that cannot be used changes nothing.
#include "camera/picture_import.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/upload_button.h"
#include "camera/screenshot_manager.h"
#include "platform/engine/resources.h"
#include "platform/services/picture_file.h"
#include "settings/save_button.h"
#include "settings/setting_menu_manager.h"
#include "support/box_layout.h"
#include "support/camera_fixture.h"
#include "support/pictures.h"
#include "ui/dialog.h"

namespace {

// The text as written, before it was wrapped into lines.
std::string Unwrapped(std::string text) {
    // Spaces go as well as line breaks, since a line may be broken at a space. Expected text has
    // to pass through here too, or its own spaces would make the two differ.
    std::erase_if(text, [](char c) { return c == '\n' || c == ' '; });
    return text;
}

// A missing file gives nullopt rather than an empty vector, so "no file before, no file after"
// compares equal while a newly made empty file does not. The read is capped at 64 MiB.
std::optional<std::vector<uint8_t>> FileBytes(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    return ReadRegularFile(path, size_t(64) << 20, nullptr);
}

// The helpers work from the outside: a file goes into the test's own folder, arrives through the
// window's input, and is judged by trace events, the open box and the files under SaveData.
class PictureImportTest : public CameraModeTest {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = t.folder.path + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }
    // The two seconds of frames let the read and the screen change finish before the test looks.
    // With `pictures.held` set, the read is still waiting when this returns.
    void Drop(const std::string& path) {
        t.rt.input().DropFile(path);
        t.Run(2);
    }
    // A picture that opens and a file that fails each add one entry. A drop refused because of a
    // box or a fade adds none, so counting entries tells a refusal from a failure.
    std::vector<nlohmann::json> PictureEvents() const { return t.trace.FieldsOf("picture"); }
    Dialog* OpenBox() { return t.rt.root().GetComponentInChildren<Dialog>(false); }
    std::string KeptFile() const { return t.folder.path + "/SaveData/screenshot.png"; }
    std::string SettingsFile() const { return t.folder.path + "/SaveData/settings.json"; }
    // Return is pressed half a second after the save button, and a further second passes so that
    // the picture and the settings are on disk when the caller reads them.
    void Keep() {
        Exec<SaveButton>(cm->SaveButton);
        t.Run(0.5f);
        t.rt.input().PressKey(Key::Return);
        t.Run(1);
    }
    // Drags her by `by` canvas pixels from the middle of the screen.
    void DragHer(Vec2 by) {
        // Press and move need a frame each: both set within one frame would leave no movement to
        // see. With {100, -100} the finger goes from 540, 900 to 640, 800.
        t.rt.input().SetFinger(0, {540, 900});
        t.rt.Frame(TestRuntime::kFrame);
        t.rt.input().SetFinger(0, Vec2{540, 900} + by);
        t.rt.Frame(TestRuntime::kFrame);
        t.rt.input().ReleaseFinger(0);
        t.Run(0.1f);
    }
    // Captured at 1080 x 1920, the canvas size, so a pixel's coordinates here are canvas
    // coordinates.
    PicturePtr CameraLayer() { return t.rt.Capture(LayerMaskFromName("Camera"), 1080, 1920); }
};

// The window reads a dropped file off its frame loop: nothing is decoded
// there, the frames go on, and the still shows once the read is handed over.
TEST_F(PictureImportTest, ADroppedPictureIsReadOffTheFrameLoopAndShowsOnceRead) {
    // Holding the reads opens a gap between the drop and the finished read, in which the test can
    // look at the state.
    t.pictures.held = true;
    Drop(Write("photo.png", EncodePngRgb(Quarters(400, 300))));
    EXPECT_EQ(t.pictures.readsOnTheLoop, 0);
    // Two seconds of frames have passed by now, so a single request also shows that the import
    // does not ask again while it waits.
    ASSERT_EQ(t.pictures.asked.size(), 1u);
    EXPECT_FALSE(cm->IsStill());
    EXPECT_TRUE(PictureEvents().empty());
    t.pictures.Deliver();
    t.Run(2);
    EXPECT_EQ(app->CurMode(), AppMode::Camera);
    EXPECT_TRUE(cm->IsStill());
    ASSERT_EQ(PictureEvents().size(), 1u);
    EXPECT_EQ(t.pictures.readsOnTheLoop, 0);
}

// What comes back late is judged when it comes: an older drop gives way to
// a newer one, and a picture read while a box opened is not opened over it.
TEST_F(PictureImportTest, AReadThatComesBackLateGivesWayToWhatHappenedMeanwhile) {
    t.pictures.held = true;
    const std::string first = Write("first.png", EncodePngRgb(Quarters(400, 300)));
    const std::string second = Write("second.png", EncodePngRgb(Quarters(300, 400)));
    ASSERT_TRUE(PictureImport::Instance->Open(first));
    // The second Open is accepted while the first file is still being read. The first result is
    // then dropped without leaving even an event.
    ASSERT_TRUE(PictureImport::Instance->Open(second));
    t.pictures.Deliver();
    t.Run(2);
    std::vector<nlohmann::json> events = PictureEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["file"], second);

    // A box opens while the next file is read.
    ASSERT_TRUE(PictureImport::Instance->Open(first));
    ASSERT_TRUE(DialogManager::Instance);
    // The box is made only after Open has returned true, so the refusal has to come from a check
    // made when the read is handed over.
    ASSERT_TRUE(DialogManager::Instance->Create(t.rt.root(), {0, 0}, "別の箱", "OK"));
    t.Run(0.5f);
    t.pictures.Deliver();
    t.Run(1);
    EXPECT_EQ(PictureEvents().size(), 1u);  // still the second file's
    EXPECT_NE(
        std::find(t.log.lines.begin(), t.log.lines.end(), "Picture: " + first + " not opened: a message box is open"),
        t.log.lines.end());
}

TEST_F(PictureImportTest, ADroppedPictureOpensUprightAsAStillWithTheTakenPictureControls) {
    // Stored on its side with orientation 6, as a phone writes it: upright it is 400 x 800.
    Drop(Write("photo.jpg", EncodeJpeg(Orient(Quarters(400, 800), 8), 6)));
    EXPECT_EQ(app->CurMode(), AppMode::Camera);
    EXPECT_TRUE(cm->IsStill());
    EXPECT_TRUE(cm->IsStop());
    std::vector<nlohmann::json> events = PictureEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["file"], t.folder.path + "/photo.jpg");
    // The event gives the upright size, although the pixels in the file are stored 800 wide and
    // 400 high.
    EXPECT_EQ(events[0]["size"], nlohmann::json({400, 800}));
    EXPECT_EQ(events[0]["orientation"], 6);
    ASSERT_TRUE(cm->CameraImage->sprite);
    EXPECT_EQ(cm->CameraImage->sprite->size(), (Vec2{400, 800}));
    // The still is fitted whole into 1080 x 1920: the factors are 1080 / 400 = 2.7 and 1920 / 800
    // = 2.4, and the smaller gives 960 x 1920.
    EXPECT_NEAR(View().sizeDelta.x, 960, 1e-3);
    EXPECT_NEAR(View().sizeDelta.y, 1920, 1e-3);
    for (GameObject* shown : {cm->ShareButton, cm->SaveButton, cm->BackArrowButton}) EXPECT_TRUE(shown->activeSelf());
    for (GameObject* hidden : {cm->ShotButton, cm->RotateButton, cm->YubiButton, cm->CheckMark})
        EXPECT_FALSE(hidden->activeSelf());

    // On screen: red top left, green top right, blue bottom left, white bottom right.
    PicturePtr shown = CameraLayer();
    // The view is 960 wide and centred, so it spans x 60 to 1020. The points lie 40 pixels inside
    // its corners, one in each colour, so a wrong turn or a mirrored picture would show.
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(Near(*shown, 100, 40, kRed));
    EXPECT_TRUE(Near(*shown, 980, 40, kGreen));
    EXPECT_TRUE(Near(*shown, 100, 1880, kBlue));
    EXPECT_TRUE(Near(*shown, 980, 1880, kWhite));
}

// The loader reads a huge header's claim without holding its pixels; the
// box says the file is cut short.
TEST_F(PictureImportTest, AHugePictureHeaderCostsNoLargeAllocation) {
    std::string path = Write("huge.png", ClaimingPng(20000, 20000));
    // The open runs in a child process so that its memory peak is measured apart from the test's
    // own. `_exit` ends the child without running the exit handlers it shares with the test
    // program; the code 255 marks a failed open.
    long peak = ChildPeakMegabytes([&] {
        if (!PictureImport::Instance || !PictureImport::Instance->Open(path)) _exit(255);
    });
    EXPECT_GE(peak, 0) << "the child could not open it";
    // At four bytes a pixel, 20000 x 20000 would take 1.6 GB, far above this bound, so holding the
    // claimed pixels even briefly fails here.
    EXPECT_LT(peak, 64);
    Drop(path);
    ASSERT_NE(OpenBox(), nullptr);
    // This size still passes the size check: 40000 x 40000 is reported as TooLarge in the bad file
    // test, while 20000 x 20000 gets as far as the missing data.
    EXPECT_EQ(Unwrapped(OpenBox()->MessageText->text),
              Unwrapped(std::string(PictureImport::FAILED_MESSAGE) + PictureProblemText(PictureProblem::Damaged)));
    EXPECT_FALSE(cm->IsStill());
}

struct Entry {
    const char* what;
    AppMode::Mode from;
    bool escape;  // leaves by the Escape key instead of the button
};

// Each entry starts in another mode and leaves another way, and has to end in the mode it started
// from.
TEST_F(PictureImportTest, BackFromAStillKeepsNothingAndGoesWhereItCameFrom) {
    const Entry entries[] = {{"from the clock, button", AppMode::Game, false},
                             {"from photo mode, Escape", AppMode::Photo, true}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.what);
        app->SetMode(e.from);
        t.Run(0.5f);
        // This may be nullopt when no settings have been written yet; leaving the still must not
        // create the file either.
        std::optional<std::vector<uint8_t>> settingsBefore = FileBytes(SettingsFile());
        Drop(Write("photo.png", EncodePngRgb(Quarters(300, 300))));
        ASSERT_TRUE(cm->IsStill());
        // Moving her gives the still something that could be saved, so the unchanged settings
        // below mean more.
        DragHer({100, -100});
        if (e.escape) {
            t.rt.input().PressKey(Key::Escape);
            t.Run(2.5f);
        } else {
            Leave();
        }
        EXPECT_EQ(app->CurMode(), e.from);
        EXPECT_FALSE(cm->IsStill());
        EXPECT_FALSE(std::filesystem::exists(KeptFile()));
        EXPECT_EQ(AppManager::SaveData.PhotoScale, 0);
        EXPECT_EQ(FileBytes(SettingsFile()), settingsBefore);
    }
    app->SetMode(AppMode::Game);
    Enter();
    EXPECT_TRUE(cm->IsPlay()) << "the camera asks and opens as on a first start";
    EXPECT_NE(cm->stream(), nullptr);
    // The count covers the whole test, so one request means that neither still asked for the
    // camera.
    EXPECT_EQ(t.camera.permissionRequests, 1);
}

TEST_F(PictureImportTest, KeepingAStillStoresWhatTheScreenShowedAndHerPlace) {
    Drop(Write("photo.jpg", EncodeJpeg(Quarters(900, 1200))));
    CharManager& her = *AppManager::CameraChar();
    Vec2 start = her.gameObject().rect.anchoredPosition;
    DragHer({100, -100});
    const Vec2 moved = start + Vec2{100, -100};
    ASSERT_EQ(her.gameObject().rect.anchoredPosition, moved) << "she is dragged over a still";
    // Taken after the drag and before Keep, so it is the very screen the kept file is compared
    // with. PNG loses nothing, so the bytes can be compared exactly, even though the source is a
    // JPEG.
    PicturePtr shown = CameraLayer();
    ASSERT_NE(shown, nullptr);
    Keep();
    PicturePtr kept = LoadPngFile(KeptFile());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->width, shown->width);
    EXPECT_EQ(kept->height, shown->height);
    EXPECT_TRUE(kept->rgba == shown->rgba) << "the kept picture is what the screen showed";
    EXPECT_EQ(AppManager::SaveData.PhotoPos, moved);
    EXPECT_GT(AppManager::SaveData.PhotoScale, 0);
    // Read back from disk, not from memory. A missing key counts as 0 and fails the check.
    nlohmann::json saved = nlohmann::json::parse(*FileBytes(SettingsFile()));
    EXPECT_GT(saved.value("PhotoScale", 0.0), 0) << saved.dump();
    Leave();
    EXPECT_EQ(app->CurMode(), AppMode::Photo) << "back shows the kept picture";
    EXPECT_EQ(AppManager::PhotoChar()->gameObject().rect.anchoredPosition, moved);
}

TEST_F(PictureImportTest, AStillIsSharedAsATakenPictureIs) {
    Drop(Write("photo.png", EncodePngRgb(Quarters(600, 800))));
    Exec<UploadButton>(cm->ShareButton);
    ASSERT_EQ(t.share.requests.size(), 1u);
    ASSERT_EQ(t.share.requests[0].files.size(), 1u);
    PicturePtr post = LoadPngFile(t.share.requests[0].files[0]);
    ASSERT_NE(post, nullptr);
    // On the canvas a 600 x 800 still grows by 1.8 to 1080 x 1440, leaving 240 above and below, so
    // 100, 400 falls in its red top left quarter.
    EXPECT_TRUE(Near(*post, 100, 400, kRed)) << "the post shows the still";
    EXPECT_FALSE(std::filesystem::exists(KeptFile())) << "sharing keeps nothing";
    EXPECT_TRUE(cm->IsStill());
}

// A chooser in the settings menu opens a picture: the menu gives way to it.
TEST_F(PictureImportTest, OpeningAPictureFromTheMenuClosesIt) {
    SettingMenuManager::Instance->Open();
    t.Run(1);
    ASSERT_TRUE(SettingMenuManager::IsOpen());
    ASSERT_TRUE(PictureImport::Instance->Open(Write("photo.png", EncodePngRgb(Quarters(600, 800)))));
    t.Run(2);
    EXPECT_FALSE(SettingMenuManager::IsOpen());
    EXPECT_TRUE(cm->IsStill());
    EXPECT_EQ(app->CurMode(), AppMode::Camera);
}

// The camera is only for the live picture: a still needs none.
TEST_F(PictureImportTest, AStillOpensAndIsKeptWithoutACamera) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "camera refused" : "no camera");
        // Both flags are set on each pass, so exactly one of the two obstacles is in force at a
        // time.
        t.camera.noDevice = !refused;
        t.camera.refusePermission = refused;
        Drop(Write("photo.png", EncodePngRgb(Quarters(600, 800))));
        ASSERT_TRUE(cm->IsStill());
        Keep();
        EXPECT_TRUE(std::filesystem::exists(KeptFile()));
        Leave();
        EXPECT_EQ(app->CurMode(), AppMode::Photo);
        // Without this the second pass would find the first pass's file and prove nothing about
        // its own.
        std::filesystem::remove(KeptFile());
        app->SetMode(AppMode::Game);
        // Entering camera mode the usual way shows that the obstacle is real. The box it brings
        // has to be closed, or the next drop would be refused.
        Enter();
        EXPECT_EQ(app->CurMode(), AppMode::Game) << "the camera itself still cancels";
        ASSERT_NE(OpenBox(), nullptr);
        t.rt.input().PressKey(Key::Return);
        t.Run(1);
    }
}

TEST_F(PictureImportTest, ADropOverTheLivePictureTakesItsPlaceAndBackLeadsToTheClock) {
    Enter();
    ASSERT_TRUE(cm->IsPlay());
    Drop(Write("photo.png", EncodePngRgb(Quarters(300, 300))));
    EXPECT_TRUE(cm->IsStill());
    EXPECT_FALSE(cm->stream()->isPlaying());
    // A square of 300 grows by 1080 / 300 = 3.6, the smaller factor, to 1080 x 1080.
    EXPECT_NEAR(View().sizeDelta.x, 1080, 1e-3);
    EXPECT_NEAR(View().sizeDelta.y, 1080, 1e-3);
    Leave();
    EXPECT_EQ(app->CurMode(), AppMode::Game);
    Enter();
    EXPECT_TRUE(cm->IsPlay());
    EXPECT_TRUE(cm->stream()->isPlaying());
    EXPECT_EQ(t.camera.opens, 1) << "the kept stream plays again";
    EXPECT_NEAR(View().sizeDelta.y, 810, 1e-3) << "the view has the stream's shape again";
}

// A drop while another picture is on its way back must not be covered by it.
TEST_F(PictureImportTest, ADropDuringARestartStaysUp) {
    Enter();
    Exec<ShotButton>(cm->ShotButton);
    t.Run(0.5f);
    Exec<ShotButton>(cm->ShotButton);  // the live picture comes back in a second
    t.Run(0.1f);
    // The drop comes 0.1 seconds into the restart and then runs two seconds, so the live picture's
    // return falls due before the checks.
    Drop(Write("photo.png", EncodePngRgb(Quarters(300, 300))));
    EXPECT_TRUE(cm->IsStill());
    EXPECT_TRUE(cm->IsStop());
    EXPECT_FALSE(cm->stream()->isPlaying());
    EXPECT_TRUE(cm->SaveButton->activeSelf());
}

struct BadInput {
    const char* name;
    PictureProblem problem;
};

TEST_F(PictureImportTest, ABadFileGetsTheBoxAndChangesNothing) {
    // A good picture is kept first, so that the bad files have something they could spoil.
    Drop(Write("first.png", EncodePngRgb(Quarters(400, 400))));
    Keep();
    Leave();
    ASSERT_EQ(app->CurMode(), AppMode::Photo);
    std::optional<std::vector<uint8_t>> keptBefore = FileBytes(KeptFile());
    std::optional<std::vector<uint8_t>> settingsBefore = FileBytes(SettingsFile());
    // Both files must exist, as two missing ones would also compare equal at the end.
    ASSERT_TRUE(keptBefore && settingsBefore);
    const Vec2 posBefore = AppManager::SaveData.PhotoPos;

    std::vector<uint8_t> jpeg = EncodeJpeg(Quarters(600, 600));
    // The first half keeps the JPEG's start, so the file is still known as a picture and fails for
    // its missing end.
    Write("cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    std::vector<uint8_t> damaged = EncodePngRgb(Quarters(600, 600));
    // Sixteen bytes in the middle are changed and the header is left whole, so the fault shows
    // only when the data is decoded.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) damaged[i] ^= 0x5A;
    Write("damaged.png", damaged);
    Write("notes.png", {'h', 'e', 'l', 'l', 'o', '\n'});
    Write("tiny.png", EncodePngRgb(Quarters(32, 200)));
    Write("huge.png", ClaimingPng(40000, 40000));
    std::filesystem::create_directory(t.folder.path + "/album.png");
    // A plain open of a pipe for reading waits for a writer, and none comes here, so an import
    // that did that would hang the test.
    mkfifo((t.folder.path + "/pipe.png").c_str(), 0600);
    const BadInput cases[] = {
        {"cut.jpg", PictureProblem::Damaged},      {"damaged.png", PictureProblem::Damaged},
        {"notes.png", PictureProblem::NotPicture}, {"tiny.png", PictureProblem::TooSmall},
        {"huge.png", PictureProblem::TooLarge},    {"album.png", PictureProblem::Folder},
        {"pipe.png", PictureProblem::NotRegular},  {"gone.png", PictureProblem::Missing},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        size_t eventsBefore = PictureEvents().size();
        Drop(t.folder.path + "/" + c.name);
        EXPECT_EQ(app->CurMode(), AppMode::Photo);
        Dialog* box = OpenBox();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->MessageText, nullptr);
        EXPECT_EQ(Unwrapped(box->MessageText->text),
                  Unwrapped(std::string(PictureImport::FAILED_MESSAGE) + PictureProblemText(c.problem)));
        EXPECT_EQ(BoxLayoutFaults(*box, t.rt.referenceResolution()), std::vector<std::string>{});
        std::vector<nlohmann::json> events = PictureEvents();
        ASSERT_EQ(events.size(), eventsBefore + 1);
        EXPECT_EQ(events.back()["error"], PictureProblemText(c.problem));
        // The box must go before the next case, because a drop over an open box is refused without
        // an event.
        t.rt.input().PressKey(Key::Return);
        t.Run(1);
        EXPECT_EQ(OpenBox(), nullptr);
    }
    EXPECT_EQ(FileBytes(KeptFile()), keptBefore);
    EXPECT_EQ(FileBytes(SettingsFile()), settingsBefore);
    EXPECT_EQ(AppManager::SaveData.PhotoPos, posBefore);
    EXPECT_GT(AppManager::SaveData.PhotoScale, 0);
}

TEST_F(PictureImportTest, ADropWhileABoxIsOpenOrDuringAFadeIsRefused) {
    std::string photo = Write("photo.png", EncodePngRgb(Quarters(300, 300)));
    Drop(t.folder.path);  // a folder: the box opens
    ASSERT_NE(OpenBox(), nullptr);
    Drop(photo);
    EXPECT_EQ(app->CurMode(), AppMode::Game);
    // The one event is the folder's; the refused photo leaves only its log line.
    EXPECT_EQ(PictureEvents().size(), 1u);
    EXPECT_TRUE(Logged("Picture: " + photo + " not opened: a message box is open"));
    t.rt.input().PressKey(Key::Return);
    t.Run(1);

    // Two files at once: the first opens, the second comes during its fade.
    t.rt.input().DropFile(photo);
    // No frame runs between the two drops, so the second is waiting before the first has changed
    // the screen.
    t.rt.input().DropFile(photo);
    t.Run(2);
    EXPECT_TRUE(cm->IsStill());
    // One event from the folder and one from the first photo; the second drop adds none.
    EXPECT_EQ(PictureEvents().size(), 2u);
    EXPECT_TRUE(Logged("Picture: " + photo + " not opened: the screen is changing"));
}

}  // namespace

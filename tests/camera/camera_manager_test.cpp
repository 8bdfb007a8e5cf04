// Camera mode over the real main scene with the test camera: the state
// table, rotation and size of the picture view, shots and the shutter,
// and a refused camera.
#include "camera/camera_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/engine/text_wrap.h"
#include "platform/services/synthetic_camera.h"
#include "sound/se_manager.h"
#include "support/camera_fixture.h"
#include "ui/dialog.h"

namespace {

using State = CameraManager::State;
using CameraManagerTest = CameraModeTest;

// The missing camera's box: what is wrong, then what serves instead, in the box's lines.
std::string NoCameraBox(Runtime& rt) {
    // The expected text is wrapped with the notice's own font size and width, so it can be
    // compared with the box's text exactly, line breaks included. A change to either constant
    // moves both sides together.
    return WrapText(rt.fonts(), std::string(CameraManager::NO_CAMERA) + "\n" + CameraManager::NO_CAMERA_HINT,
                    CameraManager::NOTICE_FONT_SIZE, false, CameraManager::NOTICE_TEXT_WIDTH);
}

TEST_F(CameraManagerTest, StartingShowsTheLivePictureAndItsControls) {
    Enter();
    EXPECT_EQ(app->CurMode(), AppMode::Camera);
    EXPECT_EQ(cm->state, State::Play);
    EXPECT_TRUE(Logged("Camera Start"));
    ASSERT_NE(cm->CameraImage->sprite, nullptr) << "the view shows the stream";
    // This is the stream's own size. The view that shows it is scaled separately, to 1080 x 810
    // for this shape.
    EXPECT_EQ(cm->CameraImage->sprite->size(), (Vec2{640, 480}));
    for (GameObject* shown : {cm->BackArrowButton, cm->RotateButton, cm->ShotButton, cm->YubiButton, cm->Caution})
        EXPECT_TRUE(shown->activeSelf()) << shown->name();
    for (GameObject* hidden : {cm->CheckMark, cm->LogoIcon}) EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    // She stands where the clock character stands, in her look.
    EXPECT_EQ(AppManager::CameraChar()->gameObject().rect.anchoredPosition,
              AppManager::GameChar()->gameObject().rect.anchoredPosition);
    EXPECT_EQ(AppManager::CameraChar()->CharSetting(), AppManager::GameChar()->CharSetting());
}

TEST_F(CameraManagerTest, ASecondVisitNeitherAsksNorReopensNorTurnsThePictureAgain) {
    // The service is replaced before the first Enter, so its counters start afresh and the single
    // permission request and single opening below cover both visits. This one faces the user, so
    // its picture is mirrored as well as turned.
    t.camera = SyntheticCameraService(640, 480, true, [this] { return t.rt.time().time; });
    Enter();
    Exec<RotateButton>(cm->RotateButton);
    // Scale and angle are read after the turn, so the second visit has to keep the mirrored and
    // turned view, not merely the one it started with.
    Vec3 scale = View().localScale;
    float angle = View().localEulerAngles.z;
    Leave();
    // Leaving normally ends in End, with the stream kept but stopped, and the next visit only
    // plays it again. Start is the other resting state, from which a visit looks for a camera and
    // opens it.
    EXPECT_EQ(cm->state, State::End);
    EXPECT_TRUE(Logged("Camera End"));
    EXPECT_FALSE(cm->stream()->isPlaying());

    Enter();
    EXPECT_EQ(cm->state, State::Play);
    EXPECT_EQ(t.camera.permissionRequests, 1);
    EXPECT_EQ(t.camera.opens, 1);
    EXPECT_TRUE(cm->bRotate);
    EXPECT_EQ(View().localScale, scale);
    EXPECT_EQ(View().localEulerAngles.z, angle);
    EXPECT_TRUE(cm->stream()->isPlaying());
}

TEST_F(CameraManagerTest, RotatingTwiceComesBackAndEachTurnMirrorsAUserFacingCamera) {
    for (bool front : {false, true}) {
        SCOPED_TRACE(front ? "faces the user" : "faces away");
        t.camera = SyntheticCameraService(640, 480, front, [this] { return t.rt.time().time; });
        cm->state = State::Start;  // opens the new camera
        // The turn and the mirroring outlast a visit, so the round before would show through in
        // this one unless the flag, the scale and the angle are all put back.
        cm->bRotate = false;
        View().localScale = {1, 1, 1};
        View().localEulerAngles = {};
        Enter();
        float startX = View().localScale.x;
        EXPECT_EQ(startX, front ? -1 : 1) << "the first start mirrors a user-facing camera";
        Exec<RotateButton>(cm->RotateButton);
        EXPECT_FLOAT_EQ(View().localEulerAngles.z, -180);
        // With a user-facing camera the x scale goes from -1 to 1 on the first turn and back to -1
        // on the second. With the other camera it stays 1 throughout, and y is never mirrored.
        EXPECT_EQ(View().localScale.x, front ? -startX : startX);
        Exec<RotateButton>(cm->RotateButton);
        EXPECT_FLOAT_EQ(View().localEulerAngles.z, 0);
        EXPECT_EQ(View().localScale.x, startX);
        EXPECT_EQ(View().localScale.y, 1);
        Leave();
    }
}

TEST_F(CameraManagerTest, TheViewKeepsTheStreamsShapeWithinTheCanvas) {
    struct Case {
        int w, h, angle;
        Vec2 view;  // before the turn
    };
    // The canvas is 1080 x 1920. A 1920 x 1080 stream gets the full width of 1080 and a height of
    // 1080 * 1080 / 1920 = 607.5, and 640 x 480 gets 1080 * 480 / 640 = 810. At 90 or 270 degrees
    // the sides change places on screen, so the 1440 x 1080 view shows 1080 wide and 1440 high.
    for (Case c :
         {Case{1920, 1080, 0, {1080, 607.5f}}, Case{1080, 1920, 0, {1080, 1920}}, Case{640, 480, 0, {1080, 810}},
          // Turned a quarter, a landscape stream stands upright and fills the screen.
          Case{1920, 1080, 90, {1920, 1080}}, Case{640, 480, 270, {1440, 1080}}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.angle);
        t.camera = SyntheticCameraService(c.w, c.h, false, [this] { return t.rt.time().time; });
        t.camera.rotationAngle = c.angle;
        cm->state = State::Start;  // opens the new camera
        Enter();
        EXPECT_NEAR(View().sizeDelta.x, c.view.x, 1e-3);
        EXPECT_NEAR(View().sizeDelta.y, c.view.y, 1e-3);
        // The view turns against the stream's reported angle, and the angle is kept as it is, not
        // brought into another range: 270 gives -270.
        EXPECT_FLOAT_EQ(View().localEulerAngles.z, float(-c.angle));
        Leave();
    }
}

TEST_F(CameraManagerTest, AShotFreezesThePictureSavesTheScreenAndSwapsTheControls) {
    Enter();
    SpritePtr live = cm->CameraImage->sprite;
    Exec<ShotButton>(cm->ShotButton);
    EXPECT_EQ(cm->state, State::Stop);
    EXPECT_TRUE(Logged("Camera Stop"));
    EXPECT_FALSE(cm->stream()->isPlaying());
    EXPECT_EQ(ShutterPlays(), 1);
    EXPECT_EQ(GalleryFiles().size(), 1u);
    for (GameObject* shown : {cm->CheckMark, cm->LogoIcon, cm->ShotButton}) EXPECT_TRUE(shown->activeSelf());
    for (GameObject* hidden : {cm->BackArrowButton, cm->RotateButton, cm->YubiButton, cm->Caution})
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    SpritePtr frozen = cm->CameraImage->sprite;
    // A second of frames with the stream stopped gives any code that still refreshes the view the
    // chance to replace the picture.
    t.Run(1);
    EXPECT_EQ(cm->CameraImage->sprite, frozen) << "the taken picture stays";

    // Back does nothing while a taken picture shows.
    Exec<BackFromCameraButton>(cm->BackArrowButton);
    t.Run(2);
    EXPECT_EQ(app->CurMode(), AppMode::Camera);

    // The shutter brings the live picture back after a second.
    Exec<ShotButton>(cm->ShotButton);
    // The two runs stand on either side of the one-second wait: at 0.9 s the taken picture must
    // still show, and at 1.1 s the live one must be back.
    t.Run(0.9f);
    EXPECT_EQ(cm->state, State::Stop);
    EXPECT_EQ(cm->CameraImage->sprite, frozen);
    t.Run(0.2f);
    EXPECT_EQ(cm->state, State::Play);
    EXPECT_TRUE(Logged("Camera Restart"));
    EXPECT_NE(cm->CameraImage->sprite, frozen);
    EXPECT_TRUE(cm->BackArrowButton->activeSelf());
    EXPECT_FALSE(cm->YubiButton->activeSelf()) << "the hint stays away";

    // Leaving works again only now that the state is Play. The same button was ignored above while
    // the state was Stop.
    Leave();
    EXPECT_EQ(app->CurMode(), AppMode::Game);
    EXPECT_EQ(cm->state, State::End);
}

TEST_F(CameraManagerTest, EscapeGoesBackFromTheTakenPictureToTheLiveOneThenToTheClock) {
    Enter();
    Exec<ShotButton>(cm->ShotButton);
    // The key is handled in a frame, so each press is followed by one before the test goes on.
    auto escape = [this] {
        t.rt.input().PressKey(Key::Escape);
        t.rt.Frame(TestRuntime::kFrame);
    };
    escape();
    // The first Escape acts like the shutter on a taken picture, so it has the same one-second
    // wait. A second Escape before that has passed would still meet the taken picture.
    t.Run(1.1f);
    EXPECT_EQ(cm->state, State::Play);
    EXPECT_EQ(app->CurMode(), AppMode::Camera);
    escape();
    t.Run(2.5f);
    EXPECT_EQ(app->CurMode(), AppMode::Game);
    EXPECT_EQ(cm->state, State::End);
}

TEST_F(CameraManagerTest, WhileAnEffectPlaysTheShutterIsSilentButThePictureIsTaken) {
    Enter();
    // The effect has to be playing before the shutter is pressed, since the shutter's sound gives
    // way only to one already under way.
    SeManager::PlayAudios("SE/long", 1, false);
    Exec<ShotButton>(cm->ShotButton);
    EXPECT_EQ(cm->state, State::Stop);
    EXPECT_EQ(ShutterPlays(), 0);
    EXPECT_EQ(GalleryFiles().size(), 1u);
}

TEST_F(CameraManagerTest, ARefusedOrMissingCameraGoesBackToTheClock) {
    for (bool noDevice : {false, true}) {
        SCOPED_TRACE(noDevice ? "no camera" : "refused");
        // Each round starts with an empty log, so a line from the round before cannot satisfy the
        // checks below.
        t.log.lines.clear();
        t.camera.refusePermission = !noDevice;
        t.camera.noDevice = noDevice;
        Enter();
        EXPECT_EQ(app->CurMode(), AppMode::Game);
        // A failed start goes back to Start, not to End, and so the next visit goes through
        // permission and opening again.
        EXPECT_EQ(cm->state, State::Start);
        EXPECT_TRUE(Logged("Camera Cancel"));
        EXPECT_FALSE(Logged("Camera Start"));
    }
    // Asked again next time.
    t.camera.refusePermission = t.camera.noDevice = false;
    Enter();
    EXPECT_EQ(cm->state, State::Play);
    // One request each for the refused visit, the visit without a device and the one that worked:
    // permission is asked for even when there is no camera.
    EXPECT_EQ(t.camera.permissionRequests, 3);
}

TEST_F(CameraManagerTest, ACameraThatCannotStartSaysWhyInABoxOverTheClock) {
    struct Case {
        bool refuse, noDevice;
        std::string message;
    };
    const Case cases[] = {
        // With no camera at all, the box says how to use a picture of one's own instead.
        {false, true, NoCameraBox(t.rt)},
        {true, false, "カメラを使えません\nthe camera permission was refused"},
    };
    // Boxes are looked for among the root's direct children. A closed one may still be listed
    // there for a while, so those marked destroyed are left out.
    auto openBoxes = [this] {
        std::vector<Dialog*> boxes;
        for (const auto& child : t.rt.root().children())
            if (Dialog* d = child->GetComponent<Dialog>(); d && !child->IsDestroyed()) boxes.push_back(d);
        return boxes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        t.camera.refusePermission = c.refuse;
        t.camera.noDevice = c.noDevice;
        Enter();
        EXPECT_EQ(app->CurMode(), AppMode::Game);
        std::vector<Dialog*> boxes = openBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_TRUE(boxes[0]->MessageText && boxes[0]->Select1Text);
        EXPECT_EQ(boxes[0]->MessageText->text, c.message);
        EXPECT_EQ(boxes[0]->Select1Text->text, "閉じる");
        // The box only informs, so its second choice is hidden and the first one closes it.
        EXPECT_FALSE(boxes[0]->Select2->activeSelf());
        // Return closes the box. It has to be gone before the next case, which again expects
        // exactly one.
        t.rt.input().PressKey(Key::Return);
        t.Run(0.5f);
        EXPECT_TRUE(openBoxes().empty());
        EXPECT_EQ(app->CurMode(), AppMode::Game);
    }
}

TEST_F(CameraManagerTest, APressDragsHerAndAnyTouchPutsTheHintAway) {
    Enter();
    CharManager& her = *AppManager::CameraChar();
    // Her place is read after Enter, so the sum at the end measures the drag alone.
    Vec2 start = her.gameObject().rect.anchoredPosition;
    t.rt.input().SetFinger(0, {540, 900});
    t.rt.Frame(TestRuntime::kFrame);
    EXPECT_TRUE(her.bDragStart);
    EXPECT_FALSE(cm->YubiButton->activeSelf());
    // The finger moves by (100, -100) from its first contact, and she must move by the same
    // amount. She keeps her distance from the finger and does not jump to it.
    t.rt.input().SetFinger(0, {640, 800});
    t.rt.Frame(TestRuntime::kFrame);
    t.rt.input().ReleaseFinger(0);
    t.Run(0.1f);
    EXPECT_EQ(her.gameObject().rect.anchoredPosition, (start + Vec2{100, -100}));
    EXPECT_FALSE(her.bFollowing) << "she never follows";
}

}  // namespace

namespace {

using State = CameraManager::State;
using CameraFaultTest = CameraModeTest;

std::vector<nlohmann::json> CameraEvents(const RecordingTrace& trace) { return trace.FieldsOf("camera"); }

// Gathers the texts of the boxes now open under the root, in child order. Boxes already destroyed
// but still listed are skipped, and so are those without a message text.
std::vector<std::string> BoxTexts(Runtime& rt) {
    std::vector<std::string> texts;
    for (const auto& child : rt.root().children())
        if (Dialog* d = child->GetComponent<Dialog>(); d && !child->IsDestroyed() && d->MessageText)
            texts.push_back(d->MessageText->text);
    return texts;
}

TEST_F(CameraFaultTest, EachStartSaysWhatTheCameraSendsAndEachStopHowManyPicturesCame) {
    Enter();
    Leave();
    EXPECT_TRUE(Logged("Camera device: test (Luminabel test camera), RGBA 640x480, 30.0 fps"));
    auto frames = std::find_if(t.log.lines.begin(), t.log.lines.end(),
                               [](const std::string& l) { return l.rfind("Camera frames: ", 0) == 0; });
    ASSERT_NE(frames, t.log.lines.end());
    std::vector<nlohmann::json> events = CameraEvents(t.trace);
    // One visit gives exactly two events, the start from Enter and the stop from Leave.
    ASSERT_EQ(events.size(), 2u);
    // The whole event is compared, so a field added to it has to be added here too.
    EXPECT_EQ(events[0], (nlohmann::json{{"state", "start"},
                                         {"device", "test"},
                                         {"name", "Luminabel test camera"},
                                         {"format", "RGBA"},
                                         {"size", {640, 480}},
                                         {"fps", 30.0}}));
    EXPECT_EQ(events[1]["state"], "stop");
    EXPECT_FALSE(events[1].contains("fault"));
    // Shown about 1.5 s of the test camera's 30 a second, give or take the fades.
    EXPECT_GT(events[1]["received"].get<int>(), 20);
    EXPECT_EQ(events[1]["dropped"], 0);
    EXPECT_GT(events[1]["seconds"].get<double>(), 0.5);
    // The log line and the trace event have to give the same count, so the number looked for is
    // taken from the event.
    EXPECT_NE(frames->find(std::to_string(events[1]["received"].get<int>()) + " received, 0 dropped"),
              std::string::npos)
        << *frames;
}

TEST_F(CameraFaultTest, ACameraUnpluggedWhileItShowsEndsInTheMissingCameraBoxAndIsLookedForAgain) {
    Enter();
    ASSERT_EQ(cm->state, State::Play);
    t.camera.Unplug("VIDIOC_DQBUF: No such device (the camera was unplugged)");
    // The fault is noticed while frames run, so the test needs some time here before the mode and
    // the box can change.
    t.Run(0.5f);
    EXPECT_EQ(app->CurMode(), AppMode::Game);
    EXPECT_EQ(cm->state, State::Start);
    // A camera that fails is let go altogether, unlike one that is left normally, whose stream
    // stays for the next visit.
    EXPECT_EQ(cm->stream(), nullptr);
    EXPECT_EQ(BoxTexts(t.rt), std::vector<std::string>{NoCameraBox(t.rt)});
    EXPECT_TRUE(Logged("Camera Cancel"));
    EXPECT_TRUE(Logged("Camera: VIDIOC_DQBUF: No such device (the camera was unplugged)"));
    std::vector<nlohmann::json> events = CameraEvents(t.trace);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["state"], "stop");
    // The stop event carries the fault only when there was one. After an ordinary visit the field
    // is missing.
    EXPECT_EQ(events.back()["fault"], "VIDIOC_DQBUF: No such device (the camera was unplugged)");
    // Plugged in again: the next start opens it afresh.
    t.rt.input().PressKey(Key::Return);
    t.Run(0.5f);
    t.camera.Unplug("");
    // The count is taken after the failure and just before the new visit, so the one extra opening
    // can only come from that visit.
    int opens = t.camera.opens;
    Enter();
    EXPECT_EQ(cm->state, State::Play);
    EXPECT_EQ(t.camera.opens, opens + 1);
}

TEST_F(CameraFaultTest, ACameraTakenByAnotherProgramIsRefusedWithABoxAtTheNextVisitOrShot) {
    struct Case {
        const char* what;
        bool shot;  // taken while a picture was shown, else while camera mode was left
    };
    for (Case c : {Case{"left", false}, Case{"shot", true}}) {
        SCOPED_TRACE(c.what);
        t.camera.RefusePlay("");
        // The round starts from Start, so Enter opens a camera whatever state the round before
        // ended in.
        cm->state = State::Start;
        Enter();
        ASSERT_EQ(cm->state, State::Play);
        // The refusal is set only once the picture is showing. The first start therefore succeeds,
        // and the next attempt to play is the one that fails: the restart after a shot, or the
        // second visit.
        t.camera.RefusePlay("VIDIOC_S_FMT: Device or resource busy (another program is using the camera)");
        if (c.shot) {
            Exec<ShotButton>(cm->ShotButton);
            t.Run(0.5f);
            Exec<ShotButton>(cm->ShotButton);  // back to the live picture
            // The live picture is asked for a second after the press, so the refusal comes only
            // then. The rest of the time lets the app go back to the clock and open the box.
            t.Run(1.5f);
        } else {
            Leave();
            Enter();
        }
        EXPECT_EQ(app->CurMode(), AppMode::Game);
        EXPECT_EQ(cm->state, State::Start) << "the next start looks for a camera afresh";
        std::vector<std::string> boxes = BoxTexts(t.rt);
        ASSERT_EQ(boxes.size(), 1u);
        std::string unwrapped = boxes[0];
        // The box breaks the long message to fit its width. With the breaks turned into spaces,
        // the check covers the words, whatever place the lines are broken at.
        std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
        EXPECT_EQ(unwrapped,
                  "カメラを使えません Luminabel test camera: VIDIOC_S_FMT: Device or resource busy (another program is "
                  "using the camera)");
        // The box is closed before the next round, which would otherwise find two.
        t.rt.input().PressKey(Key::Return);
        t.Run(0.5f);
    }
    t.camera.RefusePlay("");
    // After both refusals the camera plays again in the same run, so neither of them leaves the
    // app stuck.
    Enter();
    EXPECT_EQ(cm->state, State::Play);
}

}  // namespace

// The Linux camera service: which cameras count as facing the user, and a
// stream from the kernel's virtual video driver where one is loaded.
#include "platform/services/v4l2_camera.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Only the name is judged, so the table needs no device. The word "Webcam" is not enough:
// "Integrated_Webcam_HD" counts as facing the user, "HD Pro Webcam C920" does not.
TEST(V4l2Camera, ABuiltInCameraFacesTheUserAnExternalOneOnlyWhenItsNameSaysSo) {
    struct Case {
        const char* name;
        bool facing;
    };
    for (Case c : {Case{"Integrated Camera: Integrated C", true}, Case{"Integrated_Webcam_HD", true},
                   Case{"Built-in iSight", true}, Case{"FaceTime HD Camera", true}, Case{"Front Camera", true},
                   Case{"HD Pro Webcam C920", false}, Case{"USB 2.0 Camera", false}, Case{"vivid", false}})
        EXPECT_EQ(V4l2CameraService::LooksUserFacing(c.name), c.facing) << c.name;
}

// Needs /dev/video* from the vivid module (modprobe vivid, as root).
TEST(V4l2Camera, TheVirtualVideoDriverStreamsRgbPicturesWithoutBlocking) {
    V4l2CameraService service;
    std::vector<CameraDevice> devices = service.Devices();
    auto vivid = std::find_if(devices.begin(), devices.end(),
                              [](const CameraDevice& d) { return d.name.find("vivid") != std::string::npos; });
    // The skip returns from the test, so `vivid` points at a real device in everything below.
    if (vivid == devices.end())
        GTEST_SKIP() << "no vivid device: the kernel's virtual video driver is not loaded here "
                        "(as root: modprobe vivid); the V4L2 stream is untested on this machine";
    service.RequestPermission();
    ASSERT_EQ(service.PermissionState(), CameraService::Permission::Granted);
    std::string error;
    std::unique_ptr<CameraStream> stream = service.Open(vivid->name, 640, 360, &error);
    ASSERT_NE(stream, nullptr) << error;
    // The width of 16 stands in until a picture arrives; the check for more than 16 further down
    // relies on it to show that the size came from a real frame.
    EXPECT_EQ(stream->width(), 16) << "no picture before playing";
    ASSERT_TRUE(stream->Play(&error)) << error;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    PicturePtr frame;
    // LatestFrame may give null at first, so it is asked again every 10 ms, for 5 seconds at most,
    // and the loop keeps the first picture it gets.
    while (!(frame = stream->LatestFrame()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(frame, nullptr) << "no picture within 5 s";
    EXPECT_TRUE(frame->Valid());
    // The stream is compared with its frame and not with the 640 x 360 asked for, because a V4L2
    // driver may settle on another size.
    EXPECT_EQ(stream->width(), frame->width);
    EXPECT_EQ(stream->height(), frame->height);
    EXPECT_GT(stream->width(), 16);
    stream->Stop();
    EXPECT_FALSE(stream->isPlaying());
    ASSERT_TRUE(stream->Play(&error)) << "plays again after a stop: " << error;
}

TEST(V4l2Camera, AnUnknownNameOpensNothing) {
    V4l2CameraService service;
    std::string error;
    EXPECT_EQ(service.Open("no such camera", 640, 480, &error), nullptr);
    EXPECT_NE(error, "");
}

}  // namespace

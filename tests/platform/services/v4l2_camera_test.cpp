// The Linux camera service: which cameras count as facing the user, how
// often the device folder is scanned and what a scan leaves out; and, where
// the kernel's virtual video driver (vivid) is loaded, its streams: the rate
// and format asked for, YUYV pictures, a camera another program holds, and
// one unplugged while it streams.
#include "platform/services/v4l2_camera.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/services/v4l2_format.h"
#include "support/test_runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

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

TEST(V4l2Camera, TheFormatsOfTheEnvironmentAreReadAsCodes) {
    EXPECT_EQ(
        V4l2CameraService::ParseFormats(" YUYV, MJPG,bad,,RGB3 "),
        (std::vector<uint32_t>{FourCc('Y', 'U', 'Y', 'V'), FourCc('M', 'J', 'P', 'G'), FourCc('R', 'G', 'B', '3')}));
    EXPECT_TRUE(V4l2CameraService::ParseFormats("").empty());
}

// A folder of nodes that are no cameras: files, a FIFO nobody writes to (opening it must not wait).
TEST(V4l2Camera, OneScanServesAStartAndNodesThatAreNoCamerasAreLeftOutWithTheReason) {
    TempFolder folder;
    std::ofstream(folder.path + "/video0") << "not a device";
    std::ofstream(folder.path + "/video1");
    std::ofstream(folder.path + "/audio0");
    ASSERT_EQ(mkfifo((folder.path + "/video2").c_str(), 0600), 0);
    MemoryLog log;
    V4l2CameraService service({"", {}, &log, folder.path});
    auto started = Clock::now();
    // What camera mode does at each start.
    service.RequestPermission();
    EXPECT_EQ(service.PermissionState(), CameraService::Permission::Refused);
    EXPECT_NE(service.RefusalReason().find(folder.path), std::string::npos);
    EXPECT_TRUE(service.Devices().empty());
    std::string error;
    EXPECT_EQ(service.Open("anything", 640, 480, &error), nullptr);
    EXPECT_NE(error, "");
    EXPECT_EQ(service.scans(), 1) << "asked, listed and opened on one scan";
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5)) << "a FIFO was waited on";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Camera scan: 0 of 3 nodes; skipped " + folder.path + "/video0 (not a video device), " +
                                folder.path + "/video1 (not a video device), " + folder.path +
                                "/video2 (not a video device)");
    service.RequestPermission();
    EXPECT_EQ(service.scans(), 2) << "each start scans afresh";
}

TEST(V4l2Camera, AnUnknownNameOpensNothing) {
    V4l2CameraService service;
    std::string error;
    EXPECT_EQ(service.Open("no such camera", 640, 480, &error), nullptr);
    EXPECT_NE(error, "");
}

// --- on vivid (modprobe vivid, as root; the test command does it in a virtual machine) -----------

class Vivid : public ::testing::Test {
protected:
    void SetUp() override {
        service.RequestPermission();
        for (const CameraDevice& d : service.Devices())
            if (d.name.find("vivid") != std::string::npos) name = d.name;
        if (name.empty())
            GTEST_SKIP() << "no vivid device: the kernel's virtual video driver is not loaded here "
                            "(as root: modprobe vivid); the V4L2 stream is untested on this machine";
    }
    // The first picture of a stream opened for a portrait screen, within 5 s.
    static PicturePtr FirstPicture(CameraStream& stream) {
        auto until = Clock::now() + std::chrono::seconds(5);
        PicturePtr frame;
        while (!(frame = stream.LatestFrame()) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return frame;
    }
    V4l2CameraService service;
    std::string name;
};

TEST_F(Vivid, TheVirtualVideoDriverStreamsRgbPicturesWithoutBlocking) {
    ASSERT_EQ(service.PermissionState(), CameraService::Permission::Granted);
    std::string error;
    std::unique_ptr<CameraStream> stream = service.Open(name, 640, 360, &error);
    ASSERT_NE(stream, nullptr) << error;
    EXPECT_EQ(stream->width(), 16) << "no picture before playing";
    ASSERT_TRUE(stream->Play(&error)) << error;
    PicturePtr frame = FirstPicture(*stream);
    ASSERT_NE(frame, nullptr) << "no picture within 5 s";
    EXPECT_TRUE(frame->Valid());
    EXPECT_EQ(stream->width(), frame->width);
    EXPECT_EQ(stream->height(), frame->height);
    EXPECT_GT(stream->width(), 16);
    EXPECT_TRUE(stream->Fault().empty()) << stream->Fault();
    stream->Stop();
    EXPECT_FALSE(stream->isPlaying());
    ASSERT_TRUE(stream->Play(&error)) << "plays again after a stop: " << error;
}

TEST_F(Vivid, OnlyTheCaptureNodeIsACameraAndOneScanServesTheStart) {
    std::vector<CameraDevice> devices = service.Devices();
    int vivid = 0;
    for (const CameraDevice& d : devices) vivid += d.name.find("vivid") != std::string::npos;
    EXPECT_EQ(vivid, 1) << "vivid's output and metadata nodes are no cameras";
    std::string error;
    EXPECT_NE(service.Open(name, 1080, 1920, &error), nullptr) << error;
    EXPECT_EQ(service.scans(), 1);
}

// vivid's webcam gives 30 a second up to 640 x 360, 25 at 640 x 480 and 12.5 at 1280 x 720.
TEST_F(Vivid, ItIsAskedFor30PicturesASecondAtTheSizeThatGivesThem) {
    std::string error;
    std::unique_ptr<CameraStream> stream = service.Open(name, 1080, 1920, &error);
    ASSERT_NE(stream, nullptr) << error;
    ASSERT_TRUE(stream->Play(&error)) << error;
    CameraStreamInfo info = stream->Info();
    EXPECT_EQ(info.format, "RGB3") << "its own RGB costs least";
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 360);
    EXPECT_DOUBLE_EQ(info.fps, 30);
    EXPECT_EQ(info.device.rfind("/dev/video", 0), 0u) << info.device;
    ASSERT_NE(FirstPicture(*stream), nullptr);
}

// The same colour bars through YUYV, as real webcams send them, and through vivid's RGB.
TEST_F(Vivid, YuyvPicturesShowTheSameColoursAsRgbOnes) {
    auto bars = [&](const char* format, std::vector<uint8_t>& out) {
        V4l2CameraService only({"", V4l2CameraService::ParseFormats(format), nullptr, "/dev"});
        std::string error;
        std::unique_ptr<CameraStream> stream = only.Open(name, 1080, 1920, &error);
        ASSERT_NE(stream, nullptr) << error;
        ASSERT_TRUE(stream->Play(&error)) << error;
        EXPECT_EQ(stream->Info().format, format);
        PicturePtr frame = FirstPicture(*stream);
        ASSERT_NE(frame, nullptr);
        // The middle of each of the eight bars, low in the picture (vivid writes its text at the top).
        int y = frame->height * 7 / 8;
        for (int bar = 0; bar < 8; ++bar) {
            int x = frame->width * (2 * bar + 1) / 16;
            const uint8_t* px = frame->rgba.data() + (size_t(y) * frame->width + x) * 4;
            out.insert(out.end(), px, px + 3);
        }
    };
    std::vector<uint8_t> rgb, yuyv;
    bars("RGB3", rgb);
    bars("YUYV", yuyv);
    ASSERT_EQ(rgb.size(), 24u);
    ASSERT_EQ(yuyv.size(), 24u);
    for (size_t i = 0; i < rgb.size(); ++i)
        EXPECT_NEAR(int(yuyv[i]), int(rgb[i]), 6) << "bar " << i / 3 << " channel " << i % 3;
    EXPECT_GT(rgb[0], 150) << "the first bar is white";
    EXPECT_LT(rgb[21], 30) << "the last bar is black";
}

TEST_F(Vivid, AFormatTheCameraLacksIsRefusedWithTheReason) {
    V4l2CameraService only({"", V4l2CameraService::ParseFormats("MJPG"), nullptr, "/dev"});
    std::string error;
    EXPECT_EQ(only.Open(name, 1080, 1920, &error), nullptr);
    EXPECT_NE(error.find("MJPG"), std::string::npos) << error;
}

TEST_F(Vivid, ACameraAnotherProgramStreamsFromIsRefusedAtOnceAndFreeAgainOnceItStops) {
    std::string error;
    std::unique_ptr<CameraStream> other = service.Open(name, 640, 480, &error);
    ASSERT_NE(other, nullptr) << error;
    ASSERT_TRUE(other->Play(&error)) << error;
    V4l2CameraService second;
    second.RequestPermission();
    auto started = Clock::now();
    EXPECT_EQ(second.Open(name, 640, 480, &error), nullptr);
    EXPECT_NE(error.find("another program"), std::string::npos) << error;
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
    other->Stop();  // a stopped stream lets go of the device
    std::unique_ptr<CameraStream> mine = second.Open(name, 640, 480, &error);
    ASSERT_NE(mine, nullptr) << error;
    ASSERT_TRUE(mine->Play(&error)) << error;
    EXPECT_FALSE(other->Play(&error)) << "and the first one is refused in turn";
    EXPECT_NE(error, "");
}

// Unbinds the driver as an unplugged camera goes, and binds it again; only
// where the test command says so (it changes the machine's devices).
TEST_F(Vivid, AStreamOfAnUnpluggedCameraEndsWithAFaultNotAHang) {
    const std::string driver = "/sys/bus/platform/drivers/vivid/";
    if (!std::getenv("LUMINABEL_VIVID") || access((driver + "unbind").c_str(), W_OK) != 0)
        GTEST_SKIP() << "unplugs vivid only where LUMINABEL_VIVID is set, as root";
    std::string error;
    std::unique_ptr<CameraStream> stream = service.Open(name, 640, 480, &error);
    ASSERT_NE(stream, nullptr) << error;
    ASSERT_TRUE(stream->Play(&error)) << error;
    ASSERT_NE(FirstPicture(*stream), nullptr);
    std::ofstream(driver + "unbind") << "vivid.0";
    auto until = Clock::now() + std::chrono::seconds(5);
    while (stream->Fault().empty() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(stream->Fault(), "") << "no fault within 5 s of the unplug";
    auto stopping = Clock::now();
    stream->Stop();
    EXPECT_LT(Clock::now() - stopping, std::chrono::seconds(2));
    EXPECT_FALSE(stream->Play(&error)) << "the camera is gone";
    std::ofstream(driver + "bind") << "vivid.0";
}

}  // namespace

// The test camera films at most 30 pictures a second of its clock, and a
// frame loop of 30 a second, a hair early now and then, gets every one.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/camera.h"
#include "platform/services/synthetic_camera.h"

namespace {

TEST(SyntheticCamera, FilmsANewPictureEveryThirtiethOfASecond) {
    struct Case {
        const char* loop;
        double step;
        int newPictures;  // of 60 asks
    };
    for (Case c : {Case{"30 a second", 1.0 / 30, 60}, Case{"30 a second, a little early", 1.0 / 30 - 1e-6, 60},
                   Case{"60 a second", 1.0 / 60, 30}}) {
        SCOPED_TRACE(c.loop);
        double now = 0;
        SyntheticCameraService camera(64, 48, false, [&now] { return now; });
        camera.RequestPermission();
        std::unique_ptr<CameraStream> stream = camera.Open(SyntheticCameraService::kDeviceName, 64, 48, nullptr);
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(stream->Play(nullptr));
        PicturePtr last = stream->LatestFrame();
        int fresh = 0;
        for (int i = 0; i < 60; ++i) {
            now += c.step;
            PicturePtr picture = stream->LatestFrame();
            fresh += picture != last;
            last = picture;
        }
        EXPECT_EQ(fresh, c.newPictures);
        stream->Stop();
        now += 1;
        EXPECT_EQ(stream->LatestFrame(), last) << "a stopped stream keeps its last picture";
    }
}

}  // namespace

// The share button of camera mode shares a taken picture, never the live one.
#include "app/upload_button.h"

#include <gtest/gtest.h>

#include "support/camera_fixture.h"

namespace {

class UploadButtonTest : public CameraModeTest {
protected:
    std::vector<nlohmann::json> Shares() const { return t.trace.FieldsOf("share"); }
};

TEST_F(UploadButtonTest, OnlyATakenPictureIsShared) {
    Enter();
    Exec<UploadButton>(cm->ShareButton);
    EXPECT_TRUE(Shares().empty()) << "live";

    Exec<ShotButton>(cm->ShotButton);
    Exec<UploadButton>(cm->ShareButton);
    // The trace is not cleared between the two presses, so a count of one also shows that the
    // first press, on the live picture, added nothing.
    ASSERT_EQ(Shares().size(), 1u);
    nlohmann::json post = Shares()[0];
    EXPECT_EQ(post["text"], AppManager::SNS_HASHTAG) << "no message, the hashtags alone";
    EXPECT_EQ(post["file"], AppManager::GetSaveFolderPath() + AppManager::POST_FILE_NAME);
}

}  // namespace

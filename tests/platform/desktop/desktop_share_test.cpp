// The desktop share sheet's "ピクチャに保存": the copy goes into the album
// the post names, under its name, and the notice says where.
#include "platform/desktop/desktop_share.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;

class DesktopShareTest : public ::testing::Test {
protected:
    TempFolder folder;
    MemoryLog log;
    // Members are built in the order they are declared: the gallery needs the folder's path and
    // the log, and the targets below need the gallery.
    FolderGallery gallery{folder.path + "/Pictures", &log, nullptr};
    std::vector<ShareTarget> targets = DesktopShareTargets(gallery);

    const ShareTarget& Target(const std::string& name) {
        for (const ShareTarget& target : targets)
            if (target.name == name) return target;
        // ADD_FAILURE records the miss but doesn't return, so a valid reference must still follow.
        // The last target serves for that, which needs a list that isn't empty.
        ADD_FAILURE() << "no target " << name;
        return targets.back();
    }
    // The content is plain text under a .png name: enough for these tests, which check where the
    // copy lands and not its pixels. Each call rewrites the same file.
    std::string Post() {
        std::string path = folder.path + "/post.png";
        std::ofstream(path) << "a picture";
        return path;
    }
};

TEST_F(DesktopShareTest, SavingKeepsACopyInTheAlbumAndSaysWhere) {
    ShareRequest request{{Post()}, "ルミナベル", "#ルミナベル", "", "Luminabel", "ScreenShot_20240401_070500.png"};
    ShareTargetReport report;
    ASSERT_TRUE(Target("Pictures").run(request, report)) << report.error;
    fs::path kept = fs::path(folder.path) / "Pictures" / "Luminabel" / "ScreenShot_20240401_070500.png";
    EXPECT_TRUE(fs::is_regular_file(kept));
    // `rfind` with position 0 matches only at the start, so the headline must come first; the
    // place follows on the next line.
    EXPECT_EQ(report.notice.rfind("ピクチャに保存しました\n", 0), 0u) << report.notice;
    EXPECT_NE(report.notice.find("Luminabel/ScreenShot_20240401_070500.png"), std::string::npos) << report.notice;

    // The same second again: a name of its own, and the notice names that one.
    ShareTargetReport again;
    // The first copy is still in the album, so the same file name gets " (1)" before its
    // extension.
    ASSERT_TRUE(Target("Pictures").run(request, again));
    EXPECT_NE(again.notice.find("ScreenShot_20240401_070500 (1).png"), std::string::npos) << again.notice;
}

TEST_F(DesktopShareTest, AFailedSaveSaysSoWithTheReason) {
    ShareRequest request{{folder.path + "/missing.png"}, "ルミナベル", "", "", "Luminabel", "x.png"};
    ShareTargetReport report;
    EXPECT_FALSE(Target("Pictures").run(request, report));
    EXPECT_FALSE(report.error.empty());
    // The notice is built from the reported error, so the user reads the same reason that the
    // caller gets.
    EXPECT_EQ(report.notice, "ピクチャに保存できませんでした\n" + report.error);

    ShareTargetReport none;
    // A default request lists no picture at all, a different case from a listed file that is
    // missing, and has its own fixed reason.
    EXPECT_FALSE(Target("Pictures").run(ShareRequest{}, none));
    EXPECT_EQ(none.notice, "ピクチャに保存できませんでした\nno picture");
}

}  // namespace

// The share post over the real main scene: the text with and without a
// message, the picture handed over, the logged answer, and no share when the
// post picture cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "character/char_parts.h"
#include "scene/main_scene.h"
#include "support/char_fixture.h"
#include "support/pictures.h"
#include "support/test_runtime.h"

namespace {

// Drives the whole share path: the real main scene is booted on a fixed clock, then PostSNS is
// called directly or reached by tapping the clock screen's button. A post first writes its picture
// into SaveData, then hands a request to the share service, and the tests read that request back
// from the service's list along with the log and the trace. The fixture keeps one runtime for the
// whole test, so requests and log lines pile up until a test clears them.
class SharePostTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
    AppManager* app = nullptr;

    SharePostTest() {
        RegisterArtlessCharacters(rt);
        // The time is set before the scene is built and started, because the kept file name and
        // the spoken comment both come from it. The name still ends in 070500 after the 300 frames
        // below, so those frames must not move this clock.
        t.clock.now = *DateTime::Parse("2024-04-01 07:05:00");
        BuildMainScene(rt);
        rt.Boot();
        app = AppManager::Instance;
        for (int i = 0; i < 300; ++i) rt.Frame(kFrame);  // past the title
    }
    std::string PostPath() const { return t.folder.path + "/SaveData/post.png"; }
    // Holds the finger down for one frame and lifts it in the next, so the input sees a press and
    // a release as separate steps. A missing object ends only this helper, not the test that
    // called it.
    void Tap(const char* name) {
        GameObject* o = rt.root().FindDeep(name);
        ASSERT_NE(o, nullptr) << name;
        rt.input().SetFinger(0, o->WorldCenter());
        rt.Frame(kFrame);
        rt.input().ReleaseFinger(0);
        rt.Frame(kFrame);
    }
};

TEST_F(SharePostTest, TheTextIsTheMessageAndTheHashtagsOrTheHashtagsAlone) {
    struct Case {
        const char* message;
        const char* text;
    };
    for (Case c : {Case{"ただ今、7時5分だぞ。", "ただ今、7時5分だぞ。 #ミモザ工房 #ルミナベル"},
                   Case{"", "#ミモザ工房 #ルミナベル"}}) {
        SCOPED_TRACE(c.message);
        // Both cases share one runtime, so the list is emptied first and entry 0 belongs to this
        // case.
        t.share.requests.clear();
        app->PostSNS(c.message);
        ASSERT_EQ(t.share.requests.size(), 1u);
        const ShareRequest& r = t.share.requests[0];
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.title, "ルミナベル");
        EXPECT_EQ(r.files, std::vector<std::string>{PostPath()});
        EXPECT_EQ(r.link, t.share.profileLink);
        EXPECT_EQ(r.album, "Luminabel");
        EXPECT_EQ(r.keepFileName, "ScreenShot_20240401_070500.png");
    }
}

TEST_F(SharePostTest, ThePostLinksOnlyToAConfiguredAddress) {
    app->PostSNS("");
    ASSERT_EQ(t.share.requests.size(), 1u);
    EXPECT_EQ(t.share.requests[0].link, "") << "no address is made up";
    t.share.profileLink = "https://example.org/maker";
    app->PostSNS("");
    ASSERT_EQ(t.share.requests.size(), 2u);
    EXPECT_EQ(t.share.requests[1].link, "https://example.org/maker");
}

TEST_F(SharePostTest, ThePostPictureIsTheScreenAndTheAnswerIsLogged) {
    app->PostSNS("");
    PicturePtr post = LoadPngFile(PostPath());
    ASSERT_TRUE(post && post->Valid());
    EXPECT_EQ(post->width, 1080);
    EXPECT_EQ(post->height, 1920);
    EXPECT_EQ(t.log.lines.back(), "Share result: NotDetermined, selected app: ");
    bool traced = false;
    for (auto& e : t.trace.events)
        traced |= e.ev == "share" && e.fields["file"] == PostPath() && e.fields["text"] == "#ミモザ工房 #ルミナベル";
    EXPECT_TRUE(traced);
}

TEST_F(SharePostTest, APostPictureThatCannotBeWrittenSharesNothing) {
    // A folder with something in it now stands where the picture should go, so no file can be put
    // in its place. The call also creates SaveData if it is not there yet.
    std::filesystem::create_directories(PostPath() + "/inside");
    t.log.lines.clear();
    app->PostSNS("ただ今、7時5分だぞ。");
    EXPECT_TRUE(t.share.requests.empty());
    EXPECT_EQ(t.log.lines.size(), 4u);  // the four failed writes, no share result
}

TEST_F(SharePostTest, TheClockScreensShareButtonPostsTheTimeComment) {
    Tap("ShareBtn");
    ASSERT_EQ(t.share.requests.size(), 1u);
    EXPECT_EQ(t.share.requests[0].text, "ただ今、7時5分だぞ。 #ミモザ工房 #ルミナベル");
}

}  // namespace

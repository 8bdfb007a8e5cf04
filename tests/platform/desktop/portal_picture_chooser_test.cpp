// The desktop's file chooser through the portal, against a stand-in portal
// on a private bus (tests/support/fake_portal.py): what each answer becomes,
// that it arrives on the asking thread after a wake, that only the portal is
// believed, and that the chooser ends cleanly with a dialog still open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/portal_picture_chooser.h"
#include "support/private_bus.h"
#include "support/run_app.h"
#include "support/scoped_env.h"
#include "support/test_runtime.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 30s;  // for what should come at once, on a loaded machine

// The stand-in portal, on a bus of its own, for as long as this object lives.
struct FakePortal : PrivateBusService {
    FakePortal(const std::string& logPath, const std::vector<std::string>& args)
        : PrivateBusService("fake_portal.py", WithLog(logPath, args)) {}
};

// What the chooser's thread rings, and what the asking thread got.
struct Asker {
    // Runs on the chooser's own thread. The count goes up under the mutex, so a wake that falls
    // between Await's check and its sleep is not lost.
    void Wake() {
        std::lock_guard<std::mutex> lock(mutex);
        ++wakes;
        rung.notify_all();
    }
    // Waits for wakes and delivers until `got` (by default: an answer came), or `patience` passed.
    bool Await(PortalPictureChooser& chooser, const std::function<bool()>& got = nullptr) {
        // The deadline is fixed once for the whole call, so wakes that bring no wanted answer
        // cannot stretch it.
        const auto until = std::chrono::steady_clock::now() + kPatience;
        // Read without the mutex: Done writes the answer from inside DeliverAnswers, which this
        // loop calls on its own thread.
        while (got ? !got() : !answer) {
            std::unique_lock<std::mutex> lock(mutex);
            // Comparing counts lets a wake that came before this wait still be noticed. With wakes
            // 2 and delivered 0 the wait returns at once, delivered becomes 2, and the single
            // DeliverAnswers call has to hand over what both wakes announced.
            if (!rung.wait_until(lock, until, [&] { return wakes > delivered; })) return false;
            delivered = wakes;
            // Released before delivering, because the chooser's thread takes the same mutex in
            // Wake and would otherwise be held up while answers are handed out.
            lock.unlock();
            chooser.DeliverAnswers();
        }
        return true;
    }
    // The callback keeps a bare pointer to this Asker, so the Asker has to outlive any question
    // whose answer may still be delivered.
    PictureChooser::Done Done() {
        return [this](ChooserAnswer a, const std::string& p) {
            answer = a;
            path = p;
            thread = std::this_thread::get_id();
            ++answers;
        };
    }

    std::mutex mutex;
    std::condition_variable rung;
    // Both are guarded by the mutex, and delivered never passes wakes. The fields below are not
    // guarded; they belong to the thread that delivers.
    int wakes = 0, delivered = 0;
    std::optional<ChooserAnswer> answer;
    std::string path;
    std::thread::id thread;
    // Counts every callback and is not cleared with the answer, so a question answered twice shows
    // up here.
    int answers = 0;
};

class PortalChooser : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so no test needs to check for
    // the bus tools itself.
    void SetUp() override {
        if (std::string why; !PrivateBusService::Available(folder.path, &why)) GTEST_SKIP() << why;
    }
    // Uses EXPECT because gtest's ASSERT macros return without a value and this function must
    // return one. The object comes back even when the start failed, with an empty address.
    std::unique_ptr<FakePortal> Start(const std::vector<std::string>& args) {
        auto portal = std::make_unique<FakePortal>(portalLog, args);
        EXPECT_FALSE(portal->address.empty()) << "the stand-in portal did not start";
        return portal;
    }
    // The chooser holds pointers into the fixture, to the log and through the wake callback to
    // asker. Tests keep it in a local variable, so it is gone before those members are.
    std::unique_ptr<PortalPictureChooser> Chooser(const std::string& address,
                                                  std::chrono::milliseconds replyWait = 3s) {
        return std::make_unique<PortalPictureChooser>([this] { asker.Wake(); }, &log,
                                                      PortalPictureChooser::Options{address, replyWait, ""});
    }
    // Reads the log afresh on each call, which is what lets the tests poll it for events the
    // portal has yet to write.
    std::vector<nlohmann::json> PortalEvents(const std::string& ev) {
        return EventsNamed(ParseTraceLines(ReadWholeFile(portalLog)), ev);
    }
    bool Logged(const std::string& part) const {
        for (const auto& line : log.lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    TempFolder folder;
    // Built from folder.path, so folder has to be declared above it.
    std::string portalLog = folder.path + "/portal.jsonl";
    MemoryLog log;
    Asker asker;
};

TEST_F(PortalChooser, EachAnswerOfThePortalBecomesAChoiceACancelOrNothingAvailable) {
    struct Case {
        const char* mode;
        const char* uri;
        ChooserAnswer answer;
        const char* path;
        const char* logged;  // a part of the log line, or "" for none
    };
    // The first row also checks percent-decoding: the bytes E5 A4 8F are the UTF-8 form of 夏. A
    // web address or a file URI naming another host counts as a cancel with a log line, not as a
    // missing portal, and leaves the path empty.
    const Case cases[] = {
        {"file", "file:///home/u/Pictures/%E5%A4%8F.png", ChooserAnswer::Chosen, "/home/u/Pictures/夏.png", ""},
        {"early", "file:///tmp/early.jpg", ChooserAnswer::Chosen, "/tmp/early.jpg", ""},
        {"wrong", "file:///tmp/real.png", ChooserAnswer::Chosen, "/tmp/real.png", ""},
        {"file", "https://example.com/a.png", ChooserAnswer::Cancelled, "", "no local file"},
        {"file", "file://elsewhere/a.png", ChooserAnswer::Cancelled, "", "no local file"},
        {"file", "", ChooserAnswer::Cancelled, "", "gave no file"},
        {"cancel", "", ChooserAnswer::Cancelled, "", ""},
        {"ended", "", ChooserAnswer::Cancelled, "", "response 2"},
        {"vanish", "", ChooserAnswer::Unavailable, "", "went away"},
        {"none", "", ChooserAnswer::Unavailable, "", "did not open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.uri);
        // The chooser of the previous round was destroyed at the end of the loop body, so it can
        // no longer add lines while the log is cleared.
        log.lines.clear();
        // Without this, Await would see the previous case's answer and return before the new
        // question was answered.
        asker.answer.reset();
        auto portal = Start({"--mode", c.mode, "--uri", c.uri});
        auto chooser = Chooser(portal->address);
        chooser->Choose("背景の画像", asker.Done());
        ASSERT_TRUE(asker.Await(*chooser));
        EXPECT_EQ(*asker.answer, c.answer);
        EXPECT_EQ(asker.path, c.path);
        EXPECT_EQ(asker.thread, std::this_thread::get_id());  // on the thread that delivers, never the chooser's
        if (*c.logged) EXPECT_TRUE(Logged(c.logged)) << ::testing::PrintToString(log.lines);
        else EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    }
    // Ten cases must give exactly ten callbacks over the whole loop, so a second answer to some
    // question, delivered along with a later one, would be caught.
    EXPECT_EQ(asker.answers, int(std::size(cases)));
}

TEST_F(PortalChooser, TheQuestionAsksForOnePictureModallyWithThePictureFilter) {
    auto portal = Start({"--mode", "file", "--uri", "file:///tmp/a.png"});
    auto chooser = Chooser(portal->address);
    chooser->Choose("背景の画像", asker.Done());
    ASSERT_TRUE(asker.Await(*chooser));
    auto opens = PortalEvents("open");
    ASSERT_EQ(opens.size(), 1u);
    const auto& options = opens[0]["options"];
    // The fallback values here and below are the wrong answers, so that a missing key fails too:
    // "?" for a parent that must be empty, true for a "multiple" that must be false.
    EXPECT_EQ(opens[0].value("title", ""), "背景の画像");
    EXPECT_EQ(opens[0].value("parent", "?"), "");
    EXPECT_FALSE(options.value("handle_token", "").empty());
    EXPECT_TRUE(options.value("modal", false));
    EXPECT_FALSE(options.value("multiple", true));
    // In the portal's filter format, 0 marks a glob pattern and 1 a MIME type.
    const nlohmann::json filter = nlohmann::json::parse(R"(["画像", [[0, "*.png"], [0, "*.jpg"], [0, "*.jpeg"],
        [0, "*.webp"], [1, "image/png"], [1, "image/jpeg"], [1, "image/webp"]]])");
    EXPECT_EQ(options["filters"], nlohmann::json::array({filter}));
    EXPECT_EQ(options["current_filter"], filter);
}

TEST_F(PortalChooser, APortalThatNeverRepliesIsUnavailableAfterTheWait) {
    auto portal = Start({"--mode", "silent"});
    auto chooser = Chooser(portal->address);
    const auto asked = std::chrono::steady_clock::now();
    chooser->Choose("背景の画像", asker.Done());
    ASSERT_TRUE(asker.Await(*chooser));
    // The clock started before the question was asked, so the full 3000 ms lie within the measured
    // span; the bound leaves 100 ms of slack.
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 2900ms);
    EXPECT_EQ(*asker.answer, ChooserAnswer::Unavailable);
    EXPECT_TRUE(Logged("within 3000 ms")) << ::testing::PrintToString(log.lines);
}

TEST_F(PortalChooser, ADialogThatOpensAfterTheWaitIsClosedAgain) {
    auto portal = Start({"--mode", "slow"});
    // Short enough to run out before the slow portal replies, so the dialog opens for a question
    // that has already been answered.
    auto chooser = Chooser(portal->address, 300ms);
    chooser->Choose("背景の画像", asker.Done());
    ASSERT_TRUE(asker.Await(*chooser));
    EXPECT_EQ(*asker.answer, ChooserAnswer::Unavailable);
    // The answer comes before the late dialog is closed, so the close has to be polled for
    // separately.
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (PortalEvents("close").empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    const auto closes = PortalEvents("close");
    ASSERT_EQ(closes.size(), 1u);
    // The fallbacks differ, so two missing values cannot pass as a match.
    EXPECT_EQ(closes[0].value("path", ""), PortalEvents("open")[0].value("handle", "?"));
    // The late dialog must not bring a second answer.
    EXPECT_EQ(asker.answers, 1);
}

TEST_F(PortalChooser, NoBusAtAllIsUnavailable) {
    auto chooser = Chooser("unix:path=" + folder.path + "/no-bus");
    chooser->Choose("背景の画像", asker.Done());
    ASSERT_TRUE(asker.Await(*chooser));
    EXPECT_EQ(*asker.answer, ChooserAnswer::Unavailable);
    EXPECT_TRUE(Logged("no session bus")) << ::testing::PrintToString(log.lines);
}

TEST_F(PortalChooser, ALoginWithoutASessionBusIsUnavailableAndNoBusIsStartedForIt) {
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", folder.path.c_str());  // holds no bus socket
    ScopedEnv display("DISPLAY", ":47");                        // where GLib would try dbus-launch (no X server there)
    // Declared after the three environment changes, so the chooser is destroyed before they are
    // undone.
    auto chooser = Chooser("");
    chooser->Choose("背景の画像", asker.Done());
    ASSERT_TRUE(asker.Await(*chooser));
    EXPECT_EQ(*asker.answer, ChooserAnswer::Unavailable);
    EXPECT_TRUE(Logged("no session bus")) << ::testing::PrintToString(log.lines);
}

TEST_F(PortalChooser, ASecondQuestionWhileOneIsOpenIsCancelledAndTheFirstStaysOpen) {
    auto portal = Start({"--mode", "wait"});
    auto chooser = Chooser(portal->address);
    chooser->Choose("背景の画像", asker.Done());
    Asker second;
    chooser->Choose("背景の画像", second.Done());
    // Waits through asker, because the chooser's wake rings only the fixture's Asker; the wake
    // count in second never moves. The predicate decides whose answer ends the wait.
    ASSERT_TRUE(asker.Await(*chooser, [&] { return second.answer.has_value(); }));
    EXPECT_EQ(*second.answer, ChooserAnswer::Cancelled);
    EXPECT_EQ(asker.answers, 0);
    EXPECT_TRUE(Logged("still open")) << ::testing::PrintToString(log.lines);
    // Still open: a third is refused too, and the first is answered when the portal is gone.
    Asker third;
    chooser->Choose("背景の画像", third.Done());
    ASSERT_TRUE(asker.Await(*chooser, [&] { return third.answer.has_value(); }));
    EXPECT_EQ(*third.answer, ChooserAnswer::Cancelled);
    portal.reset();
    ASSERT_TRUE(asker.Await(*chooser));
    EXPECT_EQ(*asker.answer, ChooserAnswer::Unavailable);
}

TEST_F(PortalChooser, EndingWithADialogOpenClosesItAndLeavesNothingRunning) {
    auto portal = Start({"--mode", "wait"});
    auto chooser = Chooser(portal->address);
    chooser->Choose("背景の画像", asker.Done());
    // The dialog is open once the portal has replied.
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (PortalEvents("open").empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    ASSERT_EQ(PortalEvents("open").size(), 1u);
    std::this_thread::sleep_for(200ms);  // its reply on its way back
    chooser.reset();
    EXPECT_EQ(asker.answers, 0);  // a Done still waiting is dropped
    while (PortalEvents("close").empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    const auto closes = PortalEvents("close");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].value("path", ""), PortalEvents("open")[0].value("handle", "?"));
}

TEST_F(PortalChooser, EndingWhileTheQuestionIsOnItsWayDoesNotWait) {
    auto portal = Start({"--mode", "silent"});
    for (int i = 0; i < 3; ++i) {
        // A whole minute of reply wait, so that an end which sat it out would be far beyond the 20
        // s limit below.
        auto chooser = Chooser(portal->address, 60s);
        chooser->Choose("背景の画像", asker.Done());
        // The rounds end after 0, 100 and 200 ms, to catch the question at different points on its
        // way.
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100 * i));
        const auto ending = std::chrono::steady_clock::now();
        chooser.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - ending, 20s);  // not the minute it would wait for a reply
    }
    EXPECT_EQ(asker.answers, 0);
}

TEST_F(PortalChooser, AFreshQuestionAfterAnAnswerIsAskedAgain) {
    auto portal = Start({"--mode", "cancel"});
    auto chooser = Chooser(portal->address);
    for (int i = 0; i < 2; ++i) {
        // Cleared so that the second round waits for its own answer instead of finding the first.
        asker.answer.reset();
        chooser->Choose("背景の画像", asker.Done());
        ASSERT_TRUE(asker.Await(*chooser));
        EXPECT_EQ(*asker.answer, ChooserAnswer::Cancelled);
    }
    // Two opens show that the second question really reached the portal, and was not turned away
    // as if the first were still open.
    EXPECT_EQ(PortalEvents("open").size(), 2u);
}

}  // namespace

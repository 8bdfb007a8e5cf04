// The built app driven by scripts: a tap on her face, a shake of the
// device and a finger drag across her, as the trace shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;
using Events = std::vector<nlohmann::json>;

// Each test writes a script, lets the app run it to the end as a process of its own, and then
// judges only the trace lines parsed from its output. Script and saved data live in a folder
// belonging to the test, so no settings carry over from one test to the next.
class CharTouchHeadlessTest : public ::testing::Test {
protected:
    // Runs past the title (4.6 s) and then `script`, at a time with no time signal due.
    Events Run(const std::string& script) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the app opens it.
        std::ofstream(dir / "script.txt") << "wait 5\n" << script;
        std::vector<std::string> args = {"--headless", (dir / "script.txt").string(),
                                         "--data-dir", (dir / "data").string(),
                                         "--clock",    "2024-04-01 10:17:20"};
        AppRun run = RunApp(args, dir.string());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ParseTraceLines(run.out);
    }
    // Flattens the clips of all voice plays in trace order. A play may name several clips, so the
    // result counts clips and not plays.
    static std::vector<std::string> Voices(const Events& events) {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.value("ev", "") == "play" && e.value("channel", "") == "VoiceManager")
                for (const auto& clip : e["clips"]) out.push_back(clip.get<std::string>());
        return out;
    }
    static Events Follows(const Events& events) {
        Events out;
        for (const auto& e : events)
            if (e.value("ev", "") == "follow") out.push_back(e);
        return out;
    }

    TempFolder folder;
    // Initialised from folder, so it has to be declared after it.
    fs::path dir{folder.path};
};

TEST_F(CharTouchHeadlessTest, TwoQuickTapsOnHerFaceSayHerTouchVoiceOnce) {
    const char* face = "GameBG/GameChar/Offset/Parts/Char_vne/hits/hit0/Face";
    // The second tap comes while the first voice still plays. The wait gives a wrongly started
    // second voice time to show up in the trace.
    Events events = Run(std::string("tap ") + face + "\ntap " + face + "\nwait 3\n");
    EXPECT_EQ(Voices(events), std::vector<std::string>{"Voice/Char_vne/vne_touch_01"});
}

TEST_F(CharTouchHeadlessTest, AShakeSwaysHerAndSaysHerArmVoiceOnce) {
    // Three swings from side to side, four frames each. Then the device lies flat again, and the
    // long wait lets the follow reach its end event.
    Events events =
        Run("accel 1 0 0\nframes 4\n"
            "accel -1 0 0\nframes 4\n"
            "accel 1 0 0\nframes 4\n"
            "accel 0 0 -1\nwait 6\n");
    EXPECT_EQ(Voices(events), std::vector<std::string>{"Voice/Char_vne/vne_touch_02"});
    Events follows = Follows(events);
    ASSERT_EQ(follows.size(), 2u);
    EXPECT_EQ(follows[0].value("state", ""), "start");
    EXPECT_EQ(follows[0].value("mode", ""), "tilt");
    EXPECT_EQ(follows[1].value("state", ""), "end");
}

TEST_F(CharTouchHeadlessTest, AFingerDragAcrossHerSwaysHerAndSheSettles) {
    std::string script = "touch 0 540 1200\nframes 1\n";
    // Eight moves, from 560 to 840 in steps of 40, one frame each, so the finger travels 300 units
    // from its press at 540.
    for (int x = 560; x <= 840; x += 40) script += "touch 0 " + std::to_string(x) + " 1200\nframes 1\n";
    script += "untouch 0\nwait 3\n";
    Events events = Run(script);
    Events follows = Follows(events);
    ASSERT_EQ(follows.size(), 2u);
    EXPECT_EQ(follows[0].value("state", ""), "start");
    EXPECT_EQ(follows[0].value("mode", ""), "finger");
    EXPECT_EQ(follows[1].value("state", ""), "end");
    // A follow that ended right after it started would also give two events, so the time between
    // them is checked as well.
    EXPECT_GT(follows[1]["t"].get<double>(), follows[0]["t"].get<double>() + 0.1);
    EXPECT_TRUE(Voices(events).empty()) << "a drag is no tap";
}

}  // namespace

// The desktop's log file: outside text escaped, repeated lines held back and
// counted, and the file kept to a size by rotating it to one NAME.old.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop_services.h"
#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadWholeFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct RepeatCase {
    const char* what;
    std::vector<std::pair<std::string, double>> lines;  // text, seconds
    std::vector<std::string> written;                   // with the count said at the end
};

TEST(RepeatedLines, WritesAFewRepeatsAndCountsTheRest) {
    const RepeatCase cases[] = {
        {"different lines", {{"a", 0}, {"b", 0}, {"a", 0}}, {"a", "b", "a"}},
        {"a few repeats", {{"a", 0}, {"a", 1}, {"a", 2}, {"a", 3}}, {"a", "a", "a", "a"}},
        {"many repeats, then another line",
         {{"a", 0}, {"a", 0}, {"a", 0}, {"a", 0}, {"a", 0}, {"a", 0}, {"b", 0}},
         {"a", "a", "a", "a", "(the line before came 2 more times)", "b"}},
        {"many repeats to the end",
         {{"a", 0}, {"a", 0}, {"a", 0}, {"a", 0}, {"a", 0}},
         {"a", "a", "a", "a", "(the line before came 1 more times)"}},
        {"a repeat long after is a line of its own",
         {{"a", 0}, {"a", 0}, {"a", 0}, {"a", 0}, {"a", 100}, {"a", 100}},
         {"a", "a", "a", "a", "a", "a"}},
    };
    for (const RepeatCase& c : cases) {
        RepeatedLines repeats;
        std::vector<std::string> written;
        for (const auto& [text, at] : c.lines)
            for (std::string& line : repeats.Take(text, at)) written.push_back(std::move(line));
        if (auto said = repeats.Flush()) written.push_back(*said);
        EXPECT_EQ(written, c.written) << c.what;
    }
}

// 17 000 raise messages from one client cost a handful of lines.
TEST(FileLog, AFloodOfOneLineCostsAFewLines) {
    TempFolder folder;
    const std::string path = folder.path + "/state/luminabel.log";
    {
        FileLog log(path);
        for (int i = 0; i < 17000; ++i) log.Line("a second start: the window comes to the front");
        log.Line("quit");
    }
    const std::vector<std::string> lines = FileLines(path);
    // The count is said every ten thousand lines, so a flood that never ends still shows.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "(the line before came 10000 more times)");
    EXPECT_EQ(lines[5], "(the line before came 6996 more times)");
    EXPECT_EQ(lines[6], "quit");
}

TEST(FileLog, RotatesToOneOldFileAtItsSize) {
    TempFolder folder;
    const std::string path = folder.path + "/luminabel.log";
    constexpr uint64_t kMax = 4096;
    {
        FileLog log(path, kMax);
        for (int i = 0; i < 1000; ++i) log.Line("line " + std::to_string(i) + " of a long run");
    }
    EXPECT_LE(fs::file_size(path), kMax);
    EXPECT_LE(fs::file_size(path + ".old"), kMax);
    EXPECT_FALSE(fs::exists(path + ".old.old"));
    const std::vector<std::string> lines = FileLines(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "line 999 of a long run");
    // What was rotated away last is the part just before.
    const std::vector<std::string> old = FileLines(path + ".old");
    ASSERT_FALSE(old.empty());
    EXPECT_EQ(std::stoi(old.back().substr(5)) + 1, std::stoi(lines.front().substr(5)));
}

// The window and the alarm agent append to one file: when one rotates it,
// the other goes on in the new file, not in the old one.
TEST(FileLog, TwoWritersFollowEachOthersRotation) {
    TempFolder folder;
    const std::string path = folder.path + "/luminabel.log";
    constexpr uint64_t kMax = 2048;
    {
        FileLog window(path, kMax), agent(path, kMax);
        for (int i = 0; i < 200; ++i) {
            window.Line("window " + std::to_string(i) + " ................................");
            agent.Line("agent " + std::to_string(i) + " ................................");
        }
    }
    EXPECT_LE(fs::file_size(path), kMax + 64);
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("window 199"), std::string::npos) << text;
    EXPECT_NE(text.find("agent 199"), std::string::npos) << text;
}

// A file name from the portal with a newline in it stays on its line.
TEST(FileLog, ControlCharactersAreEscaped) {
    TempFolder folder;
    const std::string path = folder.path + "/luminabel.log";
    {
        FileLog log(path);
        log.Line("Picture chooser: Chosen /home/u/evil\nPicture: forged line\x1b[2K");
    }
    const std::vector<std::string> lines = FileLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Picture chooser: Chosen /home/u/evil\\x0aPicture: forged line\\x1b[2K");
}

}  // namespace

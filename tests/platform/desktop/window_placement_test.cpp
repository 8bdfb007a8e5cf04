// The window's kept size and place: the file's form, what a broken or foreign
// file gives (nothing, so the window opens as on a first start), and how a
// kept place is fitted onto the displays there are now.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/window_placement.h"
#include "support/test_runtime.h"

namespace {

using window_geometry::FitToDisplays;
using window_geometry::Format;
using window_geometry::Parse;

// Covers the kept window geometry at three levels: its text form through Format and Parse, the
// fitting of a kept rectangle onto a list of displays, and WindowPlacement working on the file
// itself. The first two use plain values and need neither a window nor a disk. The last writes the
// file by hand into a temporary data folder, as if an earlier run had left it. Text that cannot be
// used comes back as an empty optional.
TEST(WindowGeometryFile, WhatIsWrittenReadsBack) {
    // The second case has a negative x, as on a display to the left of the main one, and the
    // full-screen flag set.
    for (WindowGeometry g : {WindowGeometry{{100, 80, 1280, 720}, false}, WindowGeometry{{-1900, 0, 540, 960}, true}}) {
        std::optional<WindowGeometry> back = Parse(Format(g));
        ASSERT_TRUE(back) << Format(g);
        EXPECT_EQ(*back, g);
    }
}

TEST(WindowGeometryFile, AFileThatIsNotOursGivesNothing) {
    // The first four are no JSON or no JSON object, and the next two lack a height or give the
    // width as a string. 1e12 and 99999999999 are valid numbers but lie beyond a 32-bit int, whose
    // limit is 2147483647.
    for (const char* text : {"", "{", "[]", "null", "{\"x\":0,\"y\":0,\"width\":640}",
                             "{\"x\":0,\"y\":0,\"width\":\"640\",\"height\":480}",
                             "{\"x\":0,\"y\":0,\"width\":100,\"height\":100}",   // smaller than the window may be
                             "{\"x\":0,\"y\":0,\"width\":1e12,\"height\":480}",  // not a size
                             "{\"x\":99999999999,\"y\":0,\"width\":640,\"height\":960}"})
        EXPECT_FALSE(Parse(text)) << text;
    // A missing or odd full-screen flag is a window.
    std::optional<WindowGeometry> g = Parse("{\"x\":5,\"y\":6,\"width\":640,\"height\":960,\"fullScreen\":1}");
    ASSERT_TRUE(g);
    // The number 1 is not a JSON true, so the flag reads as false while the rectangle is still
    // accepted.
    EXPECT_FALSE(g->fullScreen);
}

struct FitCase {
    const char* name;
    WindowRect kept;
    std::vector<WindowRect> displays;
    WindowRect expected;
};

TEST(WindowGeometryFit, AKeptPlaceLandsOnADisplay) {
    const WindowRect laptop{0, 0, 1920, 1080}, second{1920, 0, 2560, 1440};
    // The laptop spans x 0 to 1920. Centring gives (1920 - 1280) / 2 = 320 and (1080 - 720) / 2 =
    // 180; moving on whole from the right gives 1920 - 800 = 1120. A rectangle that still touches
    // a display is only shifted, while one lying wholly outside is centred.
    const std::vector<FitCase> cases = {
        {"where it was", {100, 50, 1280, 720}, {laptop}, {100, 50, 1280, 720}},
        {"on the second screen", {2500, 300, 1280, 720}, {laptop, second}, {2500, 300, 1280, 720}},
        {"the second screen unplugged: centred on the first", {2500, 300, 1280, 720}, {laptop}, {320, 180, 1280, 720}},
        {"half off the right edge: moved on whole", {1500, 100, 800, 600}, {laptop}, {1120, 100, 800, 600}},
        {"above the top: moved down", {200, -300, 540, 960}, {laptop}, {200, 0, 540, 960}},
        {"larger than the display: as large as it", {0, 0, 3000, 2000}, {laptop}, {0, 0, 1920, 1080}},
        {"no display known: as kept", {5000, 5000, 640, 960}, {}, {5000, 5000, 640, 960}},
    };
    for (const FitCase& c : cases) {
        WindowGeometry got = FitToDisplays({c.kept, true}, c.displays);
        EXPECT_EQ(got.normal, c.expected) << c.name;
        EXPECT_TRUE(got.fullScreen) << c.name << ": the full-screen flag is kept";
    }
}

TEST(WindowPlacementFile, TheFileLivesInTheDataFolderAndABrokenOneIsIgnored) {
    TempFolder folder;
    WindowPlacement placement(folder.path);
    EXPECT_EQ(placement.Path(), folder.path + "/SaveData/window.json");
    EXPECT_FALSE(placement.Kept()) << "a first start";
    // Nothing known of a window: nothing is written.
    std::string error;
    // Having nothing to save counts as success, so the caller gets no error and no file appears.
    EXPECT_TRUE(placement.Save(&error)) << error;
    EXPECT_FALSE(FileStorage(folder.path).Exists(placement.Path()));
    // An ofstream does not create folders, so the one for the file has to exist before the writes
    // below.
    ASSERT_TRUE(FileStorage(folder.path).CreateDirectories(folder.path + "/SaveData", nullptr));
    std::ofstream(placement.Path()) << "not json";
    EXPECT_FALSE(placement.Kept());
    std::ofstream(placement.Path(), std::ios::trunc) << Format({{40, 30, 1280, 720}, true});
    // The same object gave nothing a moment ago, so Kept must read the file anew at each call. The
    // temporary ofstream is closed at the end of its statement, which puts the text on disk in
    // time.
    std::optional<WindowGeometry> kept = placement.Kept();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->normal.width, 1280);
    EXPECT_TRUE(kept->fullScreen);
}

}  // namespace

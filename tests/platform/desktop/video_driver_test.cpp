// Which window system the desktop window starts on: natively on Wayland in a
// Wayland session whose compositor can serve SDL's driver, on X11 where it
// cannot, and never SDL's Wayland driver on a compositor without a seat,
// where it crashes inside SDL_Init.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/video_driver.h"

namespace {

// The offers differ in one flag at a time: Seatless clears the second, Shellless the third, and
// Silent clears all of them, as when nobody answers. All four carry the name wayland-1, which the
// error texts are searched for.
WaylandOffer Full() { return {true, true, true, "wayland-1"}; }
WaylandOffer Seatless() { return {true, false, true, "wayland-1"}; }
WaylandOffer Shellless() { return {true, true, false, "wayland-1"}; }
WaylandOffer Silent() { return {false, false, false, "wayland-1"}; }

struct DriverCase {
    const char* name;
    // In order: the driver asked for by name, whether this is a Wayland session, whether there is
    // an X display, whether a compositor was probed, and what it offered.
    VideoFacts facts;
    // Empty when no driver is named. The error flag then tells a refused start from one where
    // nothing had to be chosen.
    std::string driver;
    bool error;
    // In these cases true exactly when Wayland is chosen and an X display is there too.
    bool x11Fallback;
    std::string noteHas;  // empty: no note
};

TEST(VideoDriverChoice, FollowsTheSessionAndNeverStartsWaylandWithoutASeat) {
    // A missing seat shows the pattern: with an X display the choice is x11 and a note gives the
    // reason, without one there is no driver and an error. That holds even where Wayland was asked
    // for by name.
    const DriverCase cases[] = {
        {"X11 session", {"", false, true, false, {}}, "", false, false, ""},
        {"Wayland session", {"", true, true, true, Full()}, "wayland", false, true, "the session's own"},
        {"Wayland session without XWayland", {"", true, false, true, Full()}, "wayland", false, false, "Wayland"},
        {"seatless compositor, XWayland there",
         {"", true, true, true, Seatless()},
         "x11",
         false,
         false,
         "no input seat"},
        {"seatless compositor, no X", {"", true, false, true, Seatless()}, "", true, false, ""},
        {"compositor without top-level windows",
         {"", true, true, true, Shellless()},
         "x11",
         false,
         false,
         "xdg_wm_base"},
        {"asked for Wayland", {"wayland", false, true, true, Full()}, "wayland", false, true, "SDL_VIDEODRIVER"},
        {"asked for Wayland, seatless", {"wayland", true, true, true, Seatless()}, "x11", false, false, "runs on X11"},
        {"asked for Wayland, seatless, no X", {"wayland", true, false, true, Seatless()}, "", true, false, ""},
        {"asked for Wayland, nobody answers", {"wayland", true, false, true, Silent()}, "", true, false, ""},
        {"asked for Wayland, nobody answers, X there",
         {"wayland", true, true, true, Silent()},
         "x11",
         false,
         false,
         "does not answer"},
        {"asked for X11", {"x11", true, true, false, {}}, "", false, false, ""},
        {"asked for the off-screen driver", {"offscreen", false, false, false, {}}, "", false, false, ""},
        {"nothing set, nobody answers", {"", false, false, true, Silent()}, "", false, false, ""},
        {"nothing set, seatless wayland-0", {"", false, false, true, Seatless()}, "", true, false, ""},
        {"nothing set, a full wayland-0", {"", false, false, true, Full()}, "", false, false, ""},
        {"handed a WAYLAND_SOCKET: not probed", {"", true, true, false, {}}, "", false, false, ""},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.name);
        VideoDriverChoice choice = ChooseVideoDriver(c.facts);
        EXPECT_EQ(choice.driver, c.driver);
        // Only the presence of an error is compared here; its exact wording has a test of its own.
        EXPECT_EQ(!choice.error.empty(), c.error) << choice.error;
        EXPECT_EQ(choice.x11Fallback, c.x11Fallback);
        // An empty noteHas requires an empty note, while any other value needs only to occur in
        // it.
        if (c.noteHas.empty()) {
            EXPECT_EQ(choice.note, "");
        } else {
            EXPECT_NE(choice.note.find(c.noteHas), std::string::npos) << choice.note;
        }
        // An error has to name the display, including when nobody answered there.
        if (c.error) {
            EXPECT_NE(choice.error.find("wayland-1"), std::string::npos) << choice.error;
        }
    }
}

TEST(VideoDriverChoice, TheSeatlessErrorSaysWhyAndWhatIsMissing) {
    VideoDriverChoice choice = ChooseVideoDriver({"wayland", true, false, true, Seatless()});
    EXPECT_EQ(choice.error,
              "the Wayland compositor at wayland-1 offers no input seat (wl_seat), without which SDL's Wayland driver "
              "cannot start, and there is no X display (DISPLAY) to run the window on instead");
}

TEST(VideoDriverChoice, ProbingASocketNobodyServesFindsNobody) {
    const char* saved = std::getenv("WAYLAND_DISPLAY");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    std::string keep = saved ? saved : "";
    setenv("WAYLAND_DISPLAY", "luminabel-test-nobody-serves-this", 1);
    WaylandOffer offer = ProbeWayland();
    // Restored before the checks, so later tests in this process see the old environment even if
    // one fails. An unset variable is unset again, not left empty.
    if (saved) setenv("WAYLAND_DISPLAY", keep.c_str(), 1);
    else unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(offer.reached);
    // The name is reported even for a display that was not reached; the error texts need it.
    EXPECT_EQ(offer.display, "luminabel-test-nobody-serves-this");
}

}  // namespace

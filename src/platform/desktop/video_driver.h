// Which of SDL's window systems the window runs on. SDL 2 takes X11 where
// both are there, and its Wayland driver crashes inside SDL_Init on a
// compositor that offers no input seat (weston's headless backend, a kiosk
// without input); so the compositor is asked first, and the window runs
// natively on Wayland in a Wayland session where it can, on X11 (XWayland)
// where it cannot, and SDL_VIDEODRIVER chooses for the user who sets it.
#pragma once
#include <string>

// What a Wayland compositor offers a window, found without SDL.
struct WaylandOffer {
    bool reached = false;  // a compositor answered
    bool seat = false;     // wl_seat: input, without which SDL's driver crashes
    bool shell = false;    // xdg_wm_base: top-level windows
    std::string display;   // the socket asked, for messages
};

struct VideoFacts {
    std::string requested;        // $SDL_VIDEODRIVER, empty when unset
    bool waylandSession = false;  // $WAYLAND_DISPLAY set
    bool x11Display = false;      // $DISPLAY set: X11 or XWayland can serve
    bool probed = false;          // the compositor was asked (not over a $WAYLAND_SOCKET)
    WaylandOffer wayland;
};

// The facts of this session; asks the compositor when Wayland is in question.
VideoFacts ReadVideoFacts();

// Asks the compositor at $WAYLAND_DISPLAY (or wayland-0) what it offers.
WaylandOffer ProbeWayland();

struct VideoDriverChoice {
    std::string driver;        // the SDL driver to start; empty leaves SDL's own order
    std::string note;          // a log line on why, when it is worth one
    std::string error;         // no window system can serve: the message for the user
    bool x11Fallback = false;  // x11 may be tried if the chosen driver fails to start
};
VideoDriverChoice ChooseVideoDriver(const VideoFacts& facts);

struct SDL_Window;
// The window as the desktop portal names a dialog's parent ("x11:1a00007");
// "" where it cannot (on Wayland the window would first need exporting).
std::string PortalParentWindow(SDL_Window* window);

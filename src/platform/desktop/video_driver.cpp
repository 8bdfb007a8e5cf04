/*
 * Settles which video driver SDL should be told to start, before SDL itself touches a display.
 * ReadVideoFacts reads the environment and, when SDL might end up on Wayland, has ProbeWayland
 * connect briefly to list the compositor's globals. ChooseVideoDriver then works from those facts
 * alone; an empty driver with no error leaves SDL's own order in force. PortalParentWindow is
 * separate and needs a window that already exists.
 */
#include "platform/desktop/video_driver.h"
#include "platform/desktop/environment.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool WaylandInQuestion(const VideoFacts& f) {
    if (f.requested == "wayland") return true;
    // SDL 2 tries X11 first, then Wayland: unset, a Wayland session or a
    // session without X may end in its Wayland driver.
    return f.requested.empty() && (f.waylandSession || !f.x11Display);
}

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    auto* offer = static_cast<WaylandOffer*>(data);
    if (std::strcmp(interface, "wl_seat") == 0) offer->seat = true;
    if (std::strcmp(interface, "xdg_wm_base") == 0) offer->shell = true;
}

// Does nothing, but must be there: libwayland aborts on an event whose listener entry is null.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

// Call only when something is missing: the last return takes a lacking xdg_wm_base for granted
// once the other two are ruled out.
std::string Lacking(const WaylandOffer& w) {
    std::string name = "the Wayland compositor at " + w.display;
    if (!w.reached) return name + " does not answer";
    if (!w.seat) return name + " offers no input seat (wl_seat), without which SDL's Wayland driver cannot start";
    return name + " offers no top-level windows (xdg_wm_base)";
}

}  // namespace

WaylandOffer ProbeWayland() {
    WaylandOffer offer;
    offer.display = Env("WAYLAND_DISPLAY");
    if (offer.display.empty()) offer.display = "wayland-0";
    // With null, libwayland picks the socket by the same rule as above, WAYLAND_DISPLAY or else
    // "wayland-0", so offer.display names the one tried.
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return offer;
    offer.reached = true;
    static const wl_registry_listener listener{OnGlobal, OnGlobalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    if (registry) {
        wl_registry_add_listener(registry, &listener, &offer);
        // The globals arrive as events, and OnGlobal runs inside this call. It returns once the
        // compositor has handled the registry request, so both flags are final by then. A failure
        // midway counts as no answer.
        if (wl_display_roundtrip(display) < 0) offer.reached = false;
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return offer;
}

VideoFacts ReadVideoFacts() {
    VideoFacts f;
    f.requested = Env("SDL_VIDEODRIVER");
    f.waylandSession = !Env("WAYLAND_DISPLAY").empty();
    f.x11Display = !Env("DISPLAY").empty();
    // A $WAYLAND_SOCKET is one connection, handed over once: SDL must have it.
    if (WaylandInQuestion(f) && Env("WAYLAND_SOCKET").empty()) {
        f.probed = true;
        f.wayland = ProbeWayland();
    }
    return f;
}

VideoDriverChoice ChooseVideoDriver(const VideoFacts& f) {
    VideoDriverChoice c;
    // An unprobed compositor leaves `wayland` at its defaults, which would read as "does not
    // answer", so no conclusion is drawn from it.
    if (!WaylandInQuestion(f) || !f.probed) return c;
    const WaylandOffer& w = f.wayland;
    const bool asked = f.requested == "wayland";
    if (w.reached && w.seat && w.shell) {
        if (!asked && !f.waylandSession) return c;  // no session of its own: SDL's order finds it
        c.driver = "wayland";
        c.x11Fallback = f.x11Display;
        c.note = asked ? "window system: Wayland, as SDL_VIDEODRIVER asks"
                       : "window system: Wayland, the session's own (SDL_VIDEODRIVER=x11 runs it on XWayland)";
        return c;
    }
    // Nobody answers and nobody asked for Wayland: SDL's Wayland driver will
    // not get a connection either, and its order goes on safely.
    if (!w.reached && !asked) return c;
    // Reached when the compositor answers but lacks something, or when Wayland was asked for and
    // nobody answers. With DISPLAY=:0 and no wl_seat, the driver becomes "x11"; without DISPLAY
    // only the error is set.
    if (f.x11Display) {
        c.driver = "x11";
        c.note = Lacking(w) + "; the window runs on X11 (XWayland)";
        return c;
    }
    c.error = Lacking(w) + ", and there is no X display (DISPLAY) to run the window on instead";
    return c;
}

std::string PortalParentWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version to learn which layout of the struct the caller was built with, so it
    // must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return "";
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        char name[32];
        std::snprintf(name, sizeof name, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
        return name;
    }
#endif
    return "";
}

/*
 * Routes window and app events to the effects interface, where the first match wins. The window
 * gets the first look at an event, even a quit, and what no branch claims goes on to Input. The
 * state kept here is running_, which a quit clears, and minimized_, which HandleWindow sets and
 * clears.
 */
#include "platform/desktop/desktop_loop.h"

void DesktopLoop::Handle(const SDL_Event& e) {
    if (effects_.WindowTakes(e)) return;
    if (e.type == SDL_QUIT) {
        running_ = false;
    } else if (e.type == SDL_WINDOWEVENT) {
        HandleWindow(e.window);
    } else if (Own(e.type, events_.raise)) {
        effects_.ComeToFront();
    } else if (Own(e.type, events_.chooser)) {
        effects_.DeliverChooserAnswers();
    } else if (Own(e.type, events_.pictures)) {
        effects_.DeliverPictureReads();
    } else if (e.type == SDL_RENDER_TARGETS_RESET) {
        effects_.RedrawAll();
    } else if (e.type == SDL_RENDER_DEVICE_RESET) {
        effects_.StartDrawingOver();
    } else {
        effects_.Input(e);
    }
}

void DesktopLoop::HandleWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: effects_.SetFocus(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: effects_.SetFocus(false); break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        // A window that is minimised and then hidden sends both events; the flag lets only the
        // first one pause the app. Showing it undoes the two steps in reverse order.
        if (!minimized_) {
            effects_.SetPaused(true);
            effects_.SetOnScreen(false);
        }
        minimized_ = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        if (minimized_) {
            effects_.SetOnScreen(true);
            effects_.SetPaused(false);
        }
        minimized_ = false;
        effects_.RedrawAll();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: effects_.FollowWindowSize(); break;  // a new size makes a new kept frame
    case SDL_WINDOWEVENT_EXPOSED: effects_.RedrawAll(); break;
    default: break;
    }
}

// What the window's events do to the running app, without a display: each
// case is a row of events and the effects they have, in order.
#include "platform/desktop/desktop_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds hand-made SDL events to a DesktopLoop and checks which effects it calls and in what order.
// A table row holds the events, the expected effects as text and the state expected at the end.
// Each row gets its own recorder and loop, events go straight into Handle, and the recorded list
// is compared with the row's. The three numbers stand in SDL's user event range without being
// registered, and must differ so that the loop can tell them apart.
constexpr uint32_t kLoopRaise = SDL_USEREVENT + 1, kLoopChooser = SDL_USEREVENT + 2, kLoopPictures = SDL_USEREVENT + 3;

// Every effect appends its text to one shared list, so a wrong order or an extra call shows up as
// well as a missing one.
struct LoopRecorder : DesktopLoop::Effects {
    std::vector<std::string> done;
    bool takeF11 = false;
    void SetFocus(bool on) override { done.push_back(on ? "focus" : "unfocus"); }
    void SetPaused(bool on) override { done.push_back(on ? "pause" : "resume"); }
    void SetOnScreen(bool on) override { done.push_back(on ? "on screen" : "off screen"); }
    void RedrawAll() override { done.push_back("redraw"); }
    void FollowWindowSize() override { done.push_back("size"); }
    void ComeToFront() override { done.push_back("front"); }
    void DeliverChooserAnswers() override { done.push_back("chooser"); }
    void DeliverPictureReads() override { done.push_back("pictures"); }
    void StartDrawingOver() override { done.push_back("start over"); }
    bool WindowTakes(const SDL_Event& e) override {
        // SDL_Event is a union, so the key is read only once the type is known to be a key press.
        // Returning false records nothing here, and the event can still turn up as input.
        if (!takeF11 || e.type != SDL_KEYDOWN || e.key.keysym.sym != SDLK_F11) return false;
        done.push_back("F11");
        return true;
    }
    // The type number is part of the text, so a key press reads "input 768" and cannot pass for a
    // mouse button or a finger.
    void Input(const SDL_Event& e) override { done.push_back("input " + std::to_string(e.type)); }
};

SDL_Event EventOf(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event WindowEventOf(SDL_WindowEventID id) {
    SDL_Event e = EventOf(SDL_WINDOWEVENT);
    // SDL keeps the window event's id in a single byte, hence the cast.
    e.window.event = Uint8(id);
    return e;
}

SDL_Event KeyDownOf(SDL_Keycode sym) {
    SDL_Event e = EventOf(SDL_KEYDOWN);
    e.key.keysym.sym = sym;
    return e;
}

std::string InputOf(uint32_t type) { return "input " + std::to_string(type); }

TEST(DesktopLoop, EachEventHasItsEffects) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::string> effects;
        // The state expected after the last event of the row, not after each one.
        bool running = true, minimized = false;
        DesktopLoop::OwnEvents own = {kLoopRaise, kLoopChooser, kLoopPictures};
        // Rows are filled by position, so one that sets this must spell out the three defaults
        // before it, as the F11 row does.
        bool takeF11 = false;
    };
    const Case cases[] = {
        {"closing ends the loop", {EventOf(SDL_QUIT)}, {}, false},
        {"focus",
         {WindowEventOf(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEventOf(SDL_WINDOWEVENT_FOCUS_LOST)},
         {"focus", "unfocus"}},
        {"minimised: paused, then the agent is told; once",
         {WindowEventOf(SDL_WINDOWEVENT_MINIMIZED), WindowEventOf(SDL_WINDOWEVENT_HIDDEN)},
         {"pause", "off screen"},
         true,
         true},
        {"shown again: the agent is told, then it runs; a whole frame",
         {WindowEventOf(SDL_WINDOWEVENT_MINIMIZED), WindowEventOf(SDL_WINDOWEVENT_RESTORED)},
         {"pause", "off screen", "on screen", "resume", "redraw"}},
        {"hidden and shown",
         {WindowEventOf(SDL_WINDOWEVENT_HIDDEN), WindowEventOf(SDL_WINDOWEVENT_SHOWN)},
         {"pause", "off screen", "on screen", "resume", "redraw"}},
        {"shown while on screen only redraws",
         {WindowEventOf(SDL_WINDOWEVENT_SHOWN), WindowEventOf(SDL_WINDOWEVENT_MAXIMIZED)},
         {"redraw", "redraw"}},
        {"a new size, exposed pixels",
         {WindowEventOf(SDL_WINDOWEVENT_SIZE_CHANGED), WindowEventOf(SDL_WINDOWEVENT_RESIZED),
          WindowEventOf(SDL_WINDOWEVENT_EXPOSED)},
         {"size", "size", "redraw"}},
        {"other window events do nothing",
         {WindowEventOf(SDL_WINDOWEVENT_MOVED), WindowEventOf(SDL_WINDOWEVENT_ENTER)},
         {}},
        {"the app's own events",
         {EventOf(kLoopRaise), EventOf(kLoopChooser), EventOf(kLoopPictures)},
         {"front", "chooser", "pictures"}},
        {"render resets",
         {EventOf(SDL_RENDER_TARGETS_RESET), EventOf(SDL_RENDER_DEVICE_RESET)},
         {"redraw", "start over"}},
        {"the rest is input",
         {EventOf(SDL_MOUSEBUTTONDOWN), KeyDownOf(SDLK_a), EventOf(SDL_FINGERDOWN)},
         {InputOf(SDL_MOUSEBUTTONDOWN), InputOf(SDL_KEYDOWN), InputOf(SDL_FINGERDOWN)}},
        // A source that could not register its event never rings: its number is then someone else's.
        {"own events that could not be had are input",
         {EventOf(kLoopRaise), EventOf(kLoopChooser), EventOf(kLoopPictures)},
         {InputOf(kLoopRaise), InputOf(kLoopChooser), InputOf(kLoopPictures)},
         true,
         false,
         {}},
        {"the window's own key goes no further",
         {KeyDownOf(SDLK_F11), KeyDownOf(SDLK_a)},
         {"F11", InputOf(SDL_KEYDOWN)},
         true,
         false,
         {kLoopRaise, kLoopChooser, kLoopPictures},
         true},
    };
    for (const Case& c : cases) {
        LoopRecorder effects;
        effects.takeF11 = c.takeF11;
        DesktopLoop loop(effects, c.own);
        for (const SDL_Event& e : c.events) loop.Handle(e);
        // The whole list is compared, so a row with no effects also proves that nothing was
        // called. A failure does not stop the loop over the rows, and the name tells which one
        // failed.
        EXPECT_EQ(effects.done, c.effects) << c.name;
        EXPECT_EQ(loop.running(), c.running) << c.name;
        EXPECT_EQ(loop.minimized(), c.minimized) << c.name;
    }
}

}  // namespace

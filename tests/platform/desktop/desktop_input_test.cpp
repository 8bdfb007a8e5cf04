// What the desktop's input tells the engine about the pointer: a mouse until
// a touch screen is used, and a mouse again once the real mouse is pressed;
// the mouse that SDL makes up from a touch does not count.
#include "platform/desktop/desktop_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "support/test_runtime.h"

namespace {

SDL_Event Button(SDL_EventType type, Uint32 which) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;
    return e;
}

SDL_Event Finger(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    return e;
}

TEST(DesktopInputPointer, IsAMouseUntilATouchAndAgainAfterAMousePress) {
    TestRuntime t;
    t.rt.Boot();
    DesktopInput input(t.rt);
    EXPECT_TRUE(t.rt.input().pointerIsMouse());
    struct Step {
        SDL_Event event;
        bool mouse;
    };
    const Step steps[] = {
        {Finger(SDL_FINGERDOWN), false},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID), false},  // made up from the touch
        {Button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID), false},
        {Finger(SDL_FINGERUP), false},
        {Button(SDL_MOUSEBUTTONDOWN, 0), true},
        {Button(SDL_MOUSEBUTTONUP, 0), true},
    };
    for (const Step& s : steps) {
        input.Handle(s.event);
        t.rt.Frame(1 / 60.f);
        EXPECT_EQ(t.rt.input().pointerIsMouse(), s.mouse) << s.event.type;
    }
}

}  // namespace

// What the desktop's input tells the engine about the pointer: a mouse until
// a touch screen is used, and a mouse again once the real mouse is pressed;
// the mouse that SDL makes up from a touch does not count.
#include "platform/desktop/desktop_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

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

SDL_Event FingerAt(SDL_EventType type, float x, float y) {
    SDL_Event e = Finger(type);
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A touch is a share of the window: it lands where the canvas shows under
// it, on a HiDPI window and beside a letterboxed canvas alike, when it goes
// down and as it moves.
TEST(DesktopInputPointer, ATouchLandsOnTheCanvasPointUnderIt) {
    struct Case {
        const char* name;
        Vec2 windowPoints, drawablePixels;
        SDL_Rect viewport;
        Vec2 down, moved;              // shares of the window
        Vec2 downCanvas, movedCanvas;  // y up
    };
    const Case cases[] = {
        {"one pixel a point",
         {540, 960},
         {540, 960},
         {0, 0, 540, 960},
         {0.5f, 0.5f},
         {0.25f, 0.75f},
         {540, 960},
         {270, 480}},
        {"two pixels a point",
         {540, 960},
         {1080, 1920},
         {0, 0, 1080, 1920},
         {0.5f, 0.5f},
         {0.25f, 0.75f},
         {540, 960},
         {270, 480}},
        {"canvas beside bars",
         {1000, 960},
         {2000, 1920},
         {460, 0, 1080, 1920},
         {0.5f, 0.25f},
         {0.23f, 1},
         {540, 1440},
         {0, 0}},
    };
    for (const Case& c : cases) {
        TestRuntime t;
        t.rt.Boot();
        DesktopInput input(t.rt);
        input.SetView(c.windowPoints, c.drawablePixels, c.viewport);
        const Vec2 canvas = t.rt.canvasSize();
        const Vec2 scale{canvas.x / 1080, canvas.y / 1920};  // the expected points are for 1080 x 1920
        for (auto [type, at, want] :
             {std::tuple{SDL_FINGERDOWN, c.down, c.downCanvas}, std::tuple{SDL_FINGERMOTION, c.moved, c.movedCanvas}}) {
            input.Handle(FingerAt(type, at.x, at.y));
            t.rt.Frame(1 / 60.f);
            ASSERT_EQ(t.rt.input().touchCount(), 1) << c.name;
            Vec2 got = t.rt.input().touches()[0].position;
            EXPECT_NEAR(got.x, want.x * scale.x, 0.5f) << c.name << " " << type;
            EXPECT_NEAR(got.y, want.y * scale.y, 0.5f) << c.name << " " << type;
        }
    }
}

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Ctrl+Q ends the app as closing the window does; Ctrl+, opens the settings;
// neither fires again while the key repeats, nor without Ctrl.
TEST(DesktopInputShortcut, CtrlQQuitsAndCtrlCommaOpensTheSettingsOncePerPress) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    TestRuntime t;
    t.rt.Boot();
    DesktopInput input(t.rt);
    struct Case {
        const char* name;
        SDL_Event event;
        bool quits, preferences;
    };
    const Case cases[] = {
        {"Ctrl+Q", KeyDown(SDLK_q, KMOD_LCTRL), true, false},
        {"Ctrl+Q held", KeyDown(SDLK_q, KMOD_LCTRL, true), false, false},
        {"Q", KeyDown(SDLK_q, KMOD_NONE), false, false},
        {"Ctrl+,", KeyDown(SDLK_COMMA, KMOD_RCTRL), false, true},
        {"Ctrl+, held", KeyDown(SDLK_COMMA, KMOD_RCTRL, true), false, false},
        {",", KeyDown(SDLK_COMMA, KMOD_NONE), false, false},
    };
    for (const Case& c : cases) {
        input.Handle(c.event);
        t.rt.Frame(kFrame);
        const std::vector<Key>& keys = t.rt.input().keysDown();
        bool preferences = std::find(keys.begin(), keys.end(), Key::Preferences) != keys.end();
        SDL_Event out{};
        bool quits = SDL_PeepEvents(&out, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) == 1;
        EXPECT_EQ(quits, c.quits) << c.name;
        EXPECT_EQ(preferences, c.preferences) << c.name;
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace

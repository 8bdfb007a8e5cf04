// The yardstick of the Wayland figures, as xclock is on X11: a 540 x 960
// window that changes one small rectangle a second (a clock's seconds),
// drawn in software and presented with damage of that rectangle only. It
// runs until the compositor closes it.
//   wayland_tick
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/desktop/wayland_frame.h"

int main() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "wayland", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "wayland_tick: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    {
        WindowWithoutGl withoutGl;
        window = SDL_CreateWindow("wayland_tick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                  SDL_WINDOW_RESIZABLE | withoutGl.flags());
    }
    std::string why;
    std::unique_ptr<WaylandFrame> frame = window ? WaylandFrame::Open(window, &why) : nullptr;
    if (!frame) {
        std::fprintf(stderr, "wayland_tick: %s\n", window ? why.c_str() : SDL_GetError());
        return 1;
    }
    auto fillAll = [&] {
        SDL_FillRect(frame->frame(), nullptr, SDL_MapRGB(frame->frame()->format, 40, 60, 90));
        frame->Present({0, 0, frame->frame()->w, frame->frame()->h});
    };
    fillAll();
    Uint8 shade = 0;
    Uint64 next = SDL_GetTicks64() + 1000;
    for (bool running = true; running;) {
        SDL_Event e;
        const Uint64 now = SDL_GetTicks64();
        if (SDL_WaitEventTimeout(&e, now < next ? int(next - now) : 0)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int pw = 0, ph = 0, w = 0, h = 0;
                SDL_GetWindowSizeInPixels(window, &pw, &ph);
                SDL_GetWindowSize(window, &w, &h);
                if (frame->Resize(pw, ph, w, h)) fillAll();
            }
            continue;
        }
        next += 1000;
        const SDL_Rect digits{400, 150, 84, 68};
        shade = Uint8(shade + 37);
        SDL_FillRect(frame->frame(), &digits, SDL_MapRGB(frame->frame()->format, shade, 200, 255 - shade));
        frame->Present(digits);
    }
    frame.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

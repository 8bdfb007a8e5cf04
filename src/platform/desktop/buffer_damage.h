// Which pixels each of a window's buffers lacks. The frame is drawn once, in
// memory of the app's own; the buffers the compositor reads are copies of
// it, and a buffer it still holds cannot be written. So a change of the
// frame makes every buffer stale there, and a buffer about to be sent gets
// only its stale part copied: with two buffers in turn, this frame's
// rectangle and the last one's. The compositor is told only of what changed
// since the last buffer it was sent. No Wayland here: plain rectangles.
#pragma once
#include <SDL_rect.h>

#include <vector>

class BufferDamage {
public:
    // A frame of a new size: every buffer is made afresh.
    void Resize(int width, int height);

    // A new buffer, stale all over; its index.
    int AddBuffer();
    int buffers() const { return int(stale_.size()); }

    // The frame changed in `area` (cut to the frame).
    void Changed(const SDL_Rect& area);

    struct Send {
        SDL_Rect copy;    // frame pixels to copy into the buffer first
        SDL_Rect damage;  // what the compositor is told changed
    };
    // `buffer` goes out now: what it needs, and what to damage. Damage
    // kept from a frame that could not be sent goes with it.
    Send Take(int buffer);

private:
    SDL_Rect Clip(const SDL_Rect& r) const;

    int width_ = 0, height_ = 0;
    std::vector<SDL_Rect> stale_;
    SDL_Rect unsent_{};
};

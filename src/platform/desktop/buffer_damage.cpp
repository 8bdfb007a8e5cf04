/*
 * Keeps one stale rectangle per buffer and one unsent rectangle for the compositor: Changed grows
 * them, Take hands them out and empties them.
 */
#include "platform/desktop/buffer_damage.h"

#include "platform/render/grow_rect.h"

void BufferDamage::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    // Ends the indices given out so far; each buffer has to be added again.
    stale_.clear();
    unsent_ = {0, 0, width, height};
}

int BufferDamage::AddBuffer() {
    stale_.push_back({0, 0, width_, height_});
    return int(stale_.size()) - 1;
}

SDL_Rect BufferDamage::Clip(const SDL_Rect& r) const {
    SDL_Rect frame{0, 0, width_, height_}, cut{};
    if (!SDL_IntersectRect(&r, &frame, &cut)) return {};
    return cut;
}

void BufferDamage::Changed(const SDL_Rect& area) {
    SDL_Rect cut = Clip(area);
    if (SDL_RectEmpty(&cut)) return;
    for (SDL_Rect& s : stale_) GrowRect(s, cut);
    GrowRect(unsent_, cut);
}

BufferDamage::Send BufferDamage::Take(int buffer) {
    Send send{};
    if (buffer < 0 || buffer >= int(stale_.size())) return send;
    send.copy = stale_[size_t(buffer)];
    send.damage = unsent_;
    // Counts as up to date from here on, so the caller must really copy.
    stale_[size_t(buffer)] = {};
    unsent_ = {};
    return send;
}

/*
 * Makes and keeps scaled copies of picture parts as target textures. Get looks in the cache
 * through Find, otherwise renders a copy with Make, enters it in both the map and the recency
 * list, and lets Evict trim the oldest. The two containers mirror each other: a copy holds the
 * iterator of its list node, and Drop removes both together with the byte count.
 */
#include "platform/render/scaled_copies.h"

#include <SDL.h>

#include <functional>

ScaledCopies::~ScaledCopies() {
    for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
}

size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.owner);
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

SDL_Texture* ScaledCopies::Find(const void* owner, const SDL_Rect& from, int width, int height) {
    auto it = copies_.find(Key{owner, from.x, from.y, from.w, from.h, width, height});
    if (it == copies_.end()) return nullptr;
    // Splicing moves the node to the front without invalidating the iterator stored in the copy.
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second.texture;
}

SDL_Texture* ScaledCopies::Get(const void* owner, SDL_Texture* texture, const SDL_Rect& from, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    if (SDL_Texture* made = Find(owner, from, width, height)) return made;
    if (!texture) return nullptr;
    const Key key{owner, from.x, from.y, from.w, from.h, width, height};
    SDL_Texture* copy = Make(texture, from, width, height);
    if (!copy) return nullptr;
    lru_.push_front(key);
    // Four bytes per pixel: a 1920x1080 copy counts 8294400 bytes, so eight of them fit in
    // `kBytes` and a ninth pushes out the oldest.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    copies_.emplace(key, Copy{copy, bytes, lru_.begin()});
    bytes_ += bytes;
    // The new copy is at the front and Evict leaves at least one entry, so the pointer returned
    // below is still alive.
    Evict();
    return copy;
}

SDL_Texture* ScaledCopies::Make(SDL_Texture* texture, const SDL_Rect& from, int width, int height) {
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) return nullptr;
    // What the renderer and the picture were set to, to put back.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_BlendMode blend;
    SDL_GetTextureBlendMode(texture, &blend);
    Uint8 r, g, b, a;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);

    bool made = SDL_SetRenderTarget(renderer_, copy) == 0;
    if (made) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);  // the pixels as they are, alpha too
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        made = SDL_RenderCopy(renderer_, texture, &from, nullptr) == 0;
        SDL_RenderFlush(renderer_);
    }
    SDL_SetRenderTarget(renderer_, target);
    // The clip comes after the target, since changing the target in SDL also changes which clip is
    // in force.
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    if (!made) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    return copy;
}

void ScaledCopies::Forget(const void* owner) {
    for (auto it = copies_.begin(); it != copies_.end();) {
        // Drop erases `it`, so the next position is taken beforehand; erasing from an
        // unordered_map leaves other iterators valid.
        auto next = std::next(it);
        if (it->first.owner == owner) Drop(it);
        it = next;
    }
}

void ScaledCopies::Drop(std::unordered_map<Key, Copy, KeyHash>::iterator it) {
    SDL_DestroyTexture(it->second.texture);
    bytes_ -= it->second.bytes;
    // The list node goes while the map entry that holds its iterator still exists.
    lru_.erase(it->second.lru);
    copies_.erase(it);
}

// The least recently drawn go beyond the budget; the newest one stays.
void ScaledCopies::Evict() {
    while ((bytes_ > kBytes || lru_.size() > kEntries) && lru_.size() > 1) {
        auto it = copies_.find(lru_.back());
        if (it == copies_.end()) {
            lru_.pop_back();
            continue;
        }
        Drop(it);
    }
}

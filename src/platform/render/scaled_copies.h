// Parts of pictures scaled once to the pixel size they are drawn at, for
// SDL's software renderer. That renderer scales a clipped copy from the
// clipped rectangles, so a part of the window redrawn under a clip would
// sample a picture differently from the whole window drawn at once (lines
// along the edges of the redrawn part), and it scales anew on every draw.
// A copy at the drawn size is put down pixel for pixel, which a clip cuts
// exactly. Kept least recently used first out, within a byte budget.
#pragma once
#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

class ScaledCopies {
public:
    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // `from` of the picture `owner` stands for scaled to `width` x
    // `height`, made from `texture` if there is none yet; null when no copy
    // can be made (the caller then scales as it draws). Leaves the
    // renderer's target, clip and the texture's settings as they were.
    SDL_Texture* Get(const void* owner, SDL_Texture* texture, const SDL_Rect& from, int width, int height);
    // The copy made already, if there is one.
    SDL_Texture* Find(const void* owner, const SDL_Rect& from, int width, int height);
    // Drops the copies of a picture that is going away.
    void Forget(const void* owner);

    size_t count() const { return copies_.size(); }
    size_t bytes() const { return bytes_; }
    static constexpr size_t kBytes = 64u << 20;
    static constexpr size_t kEntries = 512;
    static constexpr int kMaxSide = 4096;  // larger copies are not kept

private:
    struct Key {
        const void* owner;
        int x, y, w, h, width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Copy {
        SDL_Texture* texture;
        size_t bytes;
        std::list<Key>::iterator lru;
    };
    SDL_Texture* Make(SDL_Texture* texture, const SDL_Rect& from, int width, int height);
    void Drop(std::unordered_map<Key, Copy, KeyHash>::iterator it);
    void Evict();

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Copy, KeyHash> copies_;
    std::list<Key> lru_;  // most recent first
    size_t bytes_ = 0;
};

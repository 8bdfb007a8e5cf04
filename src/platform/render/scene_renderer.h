// Draws a list of visible items through an SDL_Renderer: images (tint,
// alpha, fills, rotation and scale as triangle meshes) and texts (SDL_ttf,
// outlines, lines and alignment). Keeps the textures it made: sprites by
// their Sprite, texts in a small least-recently-used cache so a ticking
// clock does not pile up textures. One renderer per SDL_Renderer.
#pragma once
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/digit_glyphs.h"
#include "platform/render/font_library.h"
#include "platform/render/image_mesh.h"
#include "platform/render/scaled_copies.h"
#include "platform/render/visible_tree.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Vertex;

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the whole target black and draws `items` into `viewport`
    // (target pixels), which shows the canvas of `canvasSize` reference pixels.
    // With `area`, only that part of the target is cleared and drawn; the
    // rest keeps its pixels.
    void Draw(const std::vector<VisibleItem>& items, const SDL_Rect& viewport, Vec2 canvasSize,
              const SDL_Rect* area = nullptr);

    // The target pixels `item` can touch when drawn so: its turned corners,
    // a text's real extent and outline, rounded outwards. Empty when it draws nothing.
    SDL_Rect Bounds(const VisibleItem& item, const SDL_Rect& viewport, Vec2 canvasSize);

    // Scaled pictures are drawn from copies scaled once to their drawn size
    // (for SDL's software renderer when parts of a frame are redrawn: see
    // ScaledCopies).
    void SetScaleOnce(bool on);

    // Pictures put into textures drop their decoded pixels: the texture is
    // the one copy (a picture is read again should its texture be lost).
    void SetReleasePixels(bool on) { releasePixels_ = on; }
    // Puts the pictures of `items` into textures ahead of drawing them, for
    // at most about `budgetSeconds`; true once all of them are in. A picture
    // that would likely take longer than `roomSeconds` (until the next frame
    // with work is due) waits: one is read whole, and it would hold that frame up.
    bool Prepare(const std::vector<VisibleItem>& items, double budgetSeconds,
                 double roomSeconds = std::numeric_limits<double>::infinity());
    // Big pictures that were neither drawn nor under a cover for
    // kUnseenSeconds leave their textures (the title once it has ended, a
    // background no longer chosen); they are read again should they show.
    // A big picture drawn only through its scaled copies for as long keeps
    // the copies and leaves its full-size texture, read again for a copy at
    // another size. `now` in seconds. True when some memory was freed.
    bool ReleaseUnseen(const std::vector<VisibleItem>& drawn, const std::vector<VisibleItem>& covered, double now);
    static constexpr double kUnseenSeconds = 2.0;
    static constexpr size_t kBigPictureBytes = 1u << 20;

    size_t textCacheCount() const { return texts_.size(); }
    size_t spriteCacheCount() const { return sprites_.size(); }
    // The pixels the pictures' textures and their scaled copies hold.
    size_t pictureBytes() const;
    static constexpr size_t kTextCacheBytes = 48u << 20;
    static constexpr size_t kTextCacheEntries = 256;
    static constexpr size_t kGlyphTextEntries = 16;  // of them, made from digit glyphs
    size_t glyphTextCount() const { return glyphTexts_; }

private:
    struct SpriteTexture {
        std::weak_ptr<const Sprite> sprite;  // tells a live sprite from a new one at the same address
        SDL_Texture* texture = nullptr;      // null: the picture could not be uploaded
        bool opaque = false;                 // every pixel has full alpha
        bool flat = false;                   // one colour: drawn as a fill of `flatColor`, without a texture
        Color flatColor;
        bool big = false;             // kBigPictureBytes or more
        bool copied = false;          // a scaled copy was made of it
        bool sourceReleased = false;  // the texture went; its scaled copies stay
        int width = 0, height = 0;    // the texture's
        size_t bytes = 0;             // the texture's, while it is there
        double lastSeen = -1;         // see ReleaseUnseen
        double lastSourceUse = -1;    // drawn from the texture itself, or a copy made of it
        bool sourceUsed = false;      // so since ReleaseUnseen last looked
    };
    struct TextTexture {
        SDL_Texture* fill = nullptr;     // white; tinted when drawn
        SDL_Texture* outline = nullptr;  // white, `outlinePx` larger on every side
        int width = 0, height = 0, outlinePx = 0;
        size_t bytes = 0;
        bool fromGlyphs = false;  // every line put together from kept digit glyphs
        std::list<std::string>::iterator lru;
    };
    struct Mapping {  // canvas -> target pixels
        float ox, oy, sx, sy, canvasHeight;
    };
    struct TextPlacement {  // in the item's local space
        const TextTexture* texture = nullptr;
        Rect block, outer;  // outer: the block grown by the outline
    };

    static Mapping MappingFor(const SDL_Rect& viewport, Vec2 canvasSize);
    // A canvas rectangle (y up) in target pixels, rounded outwards.
    static SDL_Rect TargetRect(const Rect& canvasRect, const Mapping& map);
    bool PlaceText(const VisibleItem& item, const Mapping& map, TextPlacement& out);
    void DrawImage(const VisibleItem& item, const Mapping& map);
    void DrawText(const VisibleItem& item, const Mapping& map);
    // `opaqueTexture`: the texture has no transparent pixels (then, at full
    // tint alpha, it is copied without blending). `sprite`: the picture's
    // entry, whose texture is read again if it went and is needed.
    void DrawMesh(SDL_Texture* texture, bool opaqueTexture, const std::vector<MeshPoint>& mesh, const Affine2& world,
                  Color tint, const Mapping& map, SpriteTexture* sprite = nullptr);
    SpriteTexture& SpriteTextureFor(const SpritePtr& sprite);
    void Upload(const Sprite& sprite, SpriteTexture& entry);
    void DropSprite(SpriteTexture& entry);  // its texture and copies
    const TextTexture* TextTextureFor(const Text& text, int pixelSize, int outlinePx);
    void EvictTexts();
    std::list<std::string>::iterator DropText(std::list<std::string>::iterator at);  // the next in the list
    void DestroyTexture(SDL_Texture* texture);                                       // and any scaled copies of it
    void ForgetDeadSprites();

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    int maxTextureSize_ = 0;  // 0: no limit
    bool releasePixels_ = false;
    std::unordered_map<const Sprite*, SpriteTexture> sprites_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::list<std::string> textLru_;  // most recent first
    size_t textBytes_ = 0;
    size_t glyphTexts_ = 0;  // entries with fromGlyphs
    DigitGlyphs digits_;     // a ticking clock's new strings, without SDL_ttf shaping them
    std::optional<ScaledCopies> scaled_;
    std::vector<MeshPoint> mesh_;
    std::vector<SDL_Vertex> verts_;
    std::vector<uint8_t> scratch_;
    double prepareSecondsPerPixel_ = 20e-9;  // reading and uploading a picture, as measured
};

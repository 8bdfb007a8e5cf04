// Bringing a picture of the user's own in by choosing it. The desktop's file
// chooser is asked first; where there is none, or it does not answer, the
// app's own list of the pictures folder and its album serves: thumbnails a
// page at a time, decoded only for the page shown (one at a time, off the
// frame loop where the backend can, so the panel answers at once and a slow
// file holds up only its own tile) and kept for the pages seen while the
// list is open.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/picture_chooser.h"
#include "platform/engine/translation.h"
#include "platform/engine/tween.h"
#include "ui/image_button.h"

class PictureChooserPanel : public Component, public KeyHandler {
public:
    static inline PictureChooserPanel* Instance = nullptr;
    static constexpr const char* TITLE = TrNoop("写真を選ぶ");
    static constexpr const char* EMPTY_MESSAGE = TrNoop(
        "写真が見つかりません。\n画像フォルダ（ピクチャ）か、その中の\n「Luminabel」フォルダに画像を置いてください\n"
        "（PNG・JPEG・WebP）。\n画像をウィンドウにドロップしても開けます。");
    static constexpr const char* BROKEN_TILE = TrNoop("開けない画像");
    // A broken tile: BROKEN_TILE over its file's name ({1}).
    static constexpr const char* BROKEN_TILE_NAMED = TrNoop("開けない画像\n{1}");
    // Under the tiles when the folder holds more pictures than the list.
    static std::string OlderText(size_t older, size_t listed);
    static constexpr int kPageSize = 9;
    static constexpr int kCachedPages = 3;
    static constexpr float kFadeTime = 0.15f;

    // One tile of the page (set by the scene).
    struct Tile {
        GameObject* root = nullptr;
        Image* thumb = nullptr;  // fitted within its own rectangle
        Text* note = nullptr;    // says a file cannot be shown
    };

    // --- set by the scene ---------------------------------------------------
    CanvasGroup* Group = nullptr;
    std::vector<Tile> Tiles;  // kPageSize of them, in reading order
    Text* PageText = nullptr;
    Text* EmptyText = nullptr;
    Text* OlderNote = nullptr;  // how many older pictures the list leaves out
    GameObject* PrevBtn = nullptr;
    GameObject* NextBtn = nullptr;

    // Asks the desktop's chooser, or opens the app's own list.
    static void Choose();
    static void _onAnswer(ChooserAnswer answer, const std::string& path);

    void Open();
    void Close();
    bool IsOpen() const { return open_; }
    int Page() const { return page_; }
    int PageCount() const;
    int FileCount() const { return int(files_.size()); }
    size_t OlderCount() const { return older_; }
    void ShowPage(int page);
    void Step(int pages) { ShowPage(page_ + pages); }
    // Closes the list and opens the picture of tile `tile` on the page shown.
    void Pick(int tile);

    void Awake() override;
    void OnDestroy() override;
    // Decodes the next missing thumbnail of the page; a file dropped on the window closes the list.
    void Update() override;
    // Escape closes; Left and Right turn the page.
    bool OnKeyDown(Key key) override;

private:
    struct Thumb {
        bool asked = false;  // its read has been asked for
        bool done = false;
        SpritePtr sprite;  // null: the file cannot be shown
    };
    using PageThumbs = std::vector<Thumb>;
    PageThumbs& _pageThumbs();
    void _showTiles();
    void _showTile(int tile);
    std::string _brokenTileName(const Tile& t, int tile) const;
    void _forgetFarPages();
    void _release();
    void _keepFocusOnAButton();
    void _thumbRead(uint64_t list, int page, int tile, const std::string& path, const struct LoadedPicture& loaded);
    TweenPtr _fade(bool in);

    std::vector<std::string> files_;
    size_t older_ = 0;
    // The list shown since it last opened or closed: a thumbnail read for
    // an earlier one is dropped. Expired once the panel is gone.
    std::shared_ptr<uint64_t> list_ = std::make_shared<uint64_t>(0);
    bool reading_ = false;             // a thumbnail's read is out
    std::map<int, PageThumbs> pages_;  // the pages seen since the list opened
    int page_ = 0;
    bool open_ = false;
    TweenPtr fade_;
};

// The buttons that lead to a picture and those of the list.
class PictureChooserButtons : public ImageButton {
public:
    enum class Type { 写真を選ぶ = 0, 前へ = 1, 次へ = 2, 閉じる = 3, 写真 = 4 };
    Type type = Type::写真を選ぶ;  // set by the scene
    int tile = 0;                  // for 写真: the tile on the page

    void Exec() override;
};

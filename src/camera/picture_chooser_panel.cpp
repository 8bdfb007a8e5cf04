/*
 * Lets the user pick a picture file, through the platform's chooser if there is one and otherwise
 * through a paged list of thumbnails; both hand the path to PictureImport. Opening the list takes
 * the paths from the gallery, then Update asks for one thumbnail at a time and _thumbRead stores
 * the answer in pages_, a cache keyed by page number. The counter behind list_ goes up whenever
 * that cache is emptied, which is how an answer meant for an earlier list is told apart and
 * dropped.
 */
#include "camera/picture_chooser_panel.h"

#include <algorithm>
#include <cstdlib>

#include "app/app_manager.h"
#include "camera/picture_import.h"
#include "platform/engine/focus.h"
#include "platform/engine/picture_files.h"
#include "platform/engine/runtime.h"
#include "platform/engine/services.h"
#include "platform/engine/text_wrap.h"
#include "platform/engine/translated_text.h"
#include "platform/engine/translation.h"
#include "util/guarded_access.h"

namespace {
std::string FileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A thumbnail fits within its tile, inside the tile's card border.
Vec2 ThumbBounds(const PictureChooserPanel::Tile& tile) {
    constexpr float kBorder = 24;
    // The border comes off each dimension once, not per side: a 300 by 200 tile leaves 276 by 176.
    return tile.root ? tile.root->rect.sizeDelta - Vec2{kBorder, kBorder} : Vec2{};
}
}  // namespace

std::string PictureChooserPanel::OlderText(size_t older, size_t listed) {
    // The values go in by placeholder number, so the listed count comes first although it is the
    // second parameter.
    return FillIn(Tr("一覧は新しい {1} 枚まで（ほかに古い画像が {2} 枚）"),
                  {std::to_string(listed), std::to_string(older)});
}

void PictureChooserPanel::Awake() { Instance = this; }

void PictureChooserPanel::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// --- asking --------------------------------------------------------------------------------

void PictureChooserPanel::Choose() {
    if (!Instance) return;
    PictureChooser* chooser = Instance->runtime().chooser();
    if (!chooser) {
        Instance->Open();
        return;
    }
    // The answer may come after the panel has gone, so the callback captures nothing and _onAnswer
    // looks at Instance again.
    chooser->Choose(TITLE, [](ChooserAnswer answer, const std::string& path) { _onAnswer(answer, path); });
}

void PictureChooserPanel::_onAnswer(ChooserAnswer answer, const std::string& path) {
    if (!Instance) return;
    Instance->runtime().log().Line(std::string("Picture chooser: ") + ChooserAnswerName(answer) +
                                   (path.empty() ? "" : " " + path));
    switch (answer) {
    case ChooserAnswer::Chosen:
        if (PictureImport::Instance && !path.empty()) PictureImport::Instance->Open(path);
        break;
    // A chooser that exists but cannot be used ends in the same list as having none.
    case ChooserAnswer::Unavailable: Instance->Open(); break;
    case ChooserAnswer::Cancelled: break;
    }
}

// --- the list ------------------------------------------------------------------------------

int PictureChooserPanel::PageCount() const { return std::max(1, (int(files_.size()) + kPageSize - 1) / kPageSize); }

void PictureChooserPanel::Open() {
    Gallery* gallery = runtime().gallery();
    Gallery::PictureFileList list =
        gallery ? gallery->ListPictureFiles(AppManager::ALBUM_NAME) : Gallery::PictureFileList{};
    files_ = std::move(list.paths);
    older_ = list.older;
    // A thumbnail still being read for the previous list now carries an old number, and its answer
    // will be ignored.
    ++*list_;
    pages_.clear();
    page_ = 0;
    open_ = true;
    runtime().log().Line("Picture chooser: " + std::to_string(files_.size()) + " pictures" +
                         (older_ ? ", " + std::to_string(older_) + " older ones not listed" : ""));
    _fade(true);
    _showTiles();
}

void PictureChooserPanel::Close() {
    if (!open_) return;
    // Cleared before the fade ends, so keys, picks and new reads stop at once while the tiles stay
    // visible on the way out.
    open_ = false;
    _fade(false);
}

// Untouchable until shown, and from the start of its way out; inactive once gone.
TweenPtr PictureChooserPanel::_fade(bool in) {
    if (fade_) fade_->Kill();
    fade_ = nullptr;
    if (!Group) {
        gameObject().SetActive(in);
        return nullptr;
    }
    CanvasGroup& group = *Group;
    group.interactable = group.blocksRaycasts = false;
    // Only the way in resets the alpha; closing halfway through a fade in continues from the alpha
    // reached.
    if (in) {
        gameObject().SetActive(true);
        group.alpha = 0;
    }
    fade_ = runtime().tweens().Fade(group, in ? 1 : 0, kFadeTime);
    fade_->SetLink(gameObject());
    fade_->OnComplete([this, in] {
        if (!Group) return;
        Group->interactable = Group->blocksRaycasts = in;
        if (in) return;
        gameObject().SetActive(false);
        // Released only after the fade, or the thumbnails would vanish while the panel is still in
        // view.
        _release();
    });
    return fade_;
}

// A closed list holds no pictures.
void PictureChooserPanel::_release() {
    ++*list_;
    pages_.clear();
    for (const Tile& tile : Tiles)
        if (tile.thumb) tile.thumb->sprite = nullptr;
}

void PictureChooserPanel::ShowPage(int page) {
    // Pages count from 0 and PageCount is at least 1, so the range holds for an empty list too.
    // With three pages, asking for page 3 gives 2, and if that is already shown nothing is
    // redrawn.
    int shown = std::clamp(page, 0, PageCount() - 1);
    if (shown == page_) return;
    page_ = shown;
    _showTiles();
}

// 次へ pressed on to the last page goes; the keyboard's focus moves to 前へ
// (and back the other way), so Space keeps turning pages.
void PictureChooserPanel::_keepFocusOnAButton() {
    KeyboardFocus& focus = runtime().focus();
    // With no focus ring shown, the focus is left where it is.
    Component* focused = focus.RingShown() ? focus.Current() : nullptr;
    GameObject* at = focused ? &focused->gameObject() : nullptr;
    GameObject* other = nullptr;
    if (at && at == NextBtn && page_ + 1 >= PageCount()) other = PrevBtn;
    if (at && at == PrevBtn && page_ == 0) other = NextBtn;
    // A single page shows neither button, so there is nowhere to move the focus.
    if (!other || PageCount() < 2) return;
    if (auto* button = other->GetComponent<PictureChooserButtons>()) focus.Set(button);
}

// Gives the thumbnails of the page shown, making unread entries on the first visit, one per file.
// With 20 files and 8 to a page, page 2 starts at file 16 and gets 4 entries.
PictureChooserPanel::PageThumbs& PictureChooserPanel::_pageThumbs() {
    auto [it, added] = pages_.try_emplace(page_);
    if (added) {
        _forgetFarPages();
        int first = page_ * kPageSize;
        int count = std::clamp(int(files_.size()) - first, 0, kPageSize);
        it->second.resize(size_t(count));
    }
    return pages_.at(page_);
}

// Keeps the pages nearest to the one shown.
void PictureChooserPanel::_forgetFarPages() {
    // The shown page has distance 0, so it is not the one dropped while another is held. With page
    // 5 shown and 1, 4, 5 and 6 cached, page 1 goes first; returning to it reads its thumbnails
    // again.
    while (int(pages_.size()) > kCachedPages) {
        auto far = std::max_element(pages_.begin(), pages_.end(), [this](const auto& a, const auto& b) {
            return std::abs(a.first - page_) < std::abs(b.first - page_);
        });
        pages_.erase(far);
    }
}

void PictureChooserPanel::_showTiles() {
    const bool empty = files_.empty();
    if (EmptyText) EmptyText->gameObject().SetActive(empty);
    if (OlderNote) {
        OlderNote->gameObject().SetActive(older_ > 0);
        OlderNote->text = OlderText(older_, files_.size());
    }
    if (PageText) {
        PageText->gameObject().SetActive(!empty);
        PageText->text = std::to_string(page_ + 1) + " / " + std::to_string(PageCount());
    }
    // Must come before the buttons are switched below, while the focused one is still active.
    _keepFocusOnAButton();
    if (PrevBtn) PrevBtn->SetActive(page_ > 0);
    if (NextBtn) NextBtn->SetActive(page_ + 1 < PageCount());
    _pageThumbs();
    for (int i = 0; i < int(Tiles.size()); ++i) _showTile(i);
    runtime().RequestFrame();  // the first thumbnail comes with the next frame
}

// Draws one tile from its cached state: picture, still waiting, or broken. It can be called again
// whenever that state changes.
void PictureChooserPanel::_showTile(int tile) {
    const Tile* t = ArrayExtension::IsAccess(Tiles, tile) ? &Tiles[size_t(tile)] : nullptr;
    if (!t || !t->root) return;
    PageThumbs& thumbs = _pageThumbs();
    const bool used = ArrayExtension::IsAccess(thumbs, tile);
    t->root->SetActive(used);
    // A tile past the end of a short last page gets an empty Thumb, which also clears the sprite
    // left by the page before.
    const Thumb thumb = used ? thumbs[size_t(tile)] : Thumb{};
    if (t->thumb) {
        Image& image = *t->thumb;
        image.sprite = thumb.sprite;
        image.color.a = thumb.sprite ? 1.f : 0.f;
        if (thumb.sprite) image.gameObject().rect.sizeDelta = FitWithin(ThumbBounds(*t), thumb.sprite->size());
    }
    if (!t->note) return;
    // A missing sprite alone may just mean the read is not finished; done tells a failure from a
    // wait.
    const bool broken = thumb.done && !thumb.sprite;
    t->note->gameObject().SetActive(broken);
    if (broken) ShowTranslated(*t->note, BROKEN_TILE_NAMED, {_brokenTileName(*t, tile)});
}

// The file's name under the note, shortened in its middle to the tile's width.
std::string PictureChooserPanel::_brokenTileName(const Tile& t, int tile) const {
    const int index = page_ * kPageSize + tile;
    if (!ArrayExtension::IsAccess(files_, index)) return "";
    // Clear of the card's rounded rim.
    constexpr float kRim = 24;
    const float width = t.note ? t.note->gameObject().rect.sizeDelta.x - kRim : 0;
    return ShortenToWidth(runtime().fonts(), FileName(files_[size_t(index)]), t.note ? t.note->DrawnFontSize() : 0,
                          t.note && t.note->bold, width);
}

void PictureChooserPanel::Update() {
    if (!open_) return;
    // The drop opens its picture this frame; the list would only stand in front of it.
    if (!runtime().input().droppedFiles().empty()) {
        Close();
        return;
    }
    if (reading_) return;  // one at a time: the page fills in reading order
    PageThumbs& thumbs = _pageThumbs();
    auto next = std::find_if(thumbs.begin(), thumbs.end(), [](const Thumb& t) { return !t.asked; });
    if (next == thumbs.end()) return;  // the page is whole: nothing more to do until a key or a tap
    const int tile = int(next - thumbs.begin());
    const std::string path = files_[size_t(page_ * kPageSize + tile)];
    // Marked before the read ends, so a file that fails is not asked for again on every update.
    next->asked = true;
    const Tile* t = ArrayExtension::IsAccess(Tiles, tile) ? &Tiles[size_t(tile)] : nullptr;
    PictureFiles* pictures = runtime().pictures();
    if (!t || !t->thumb || !t->root || !pictures) {
        // Nothing can be read or shown here, so the entry is finished without a sprite and the
        // requested frame moves on to the next one.
        next->done = true;
        _showTile(tile);
        runtime().RequestFrame();
        return;
    }
    const Vec2 size = ThumbBounds(*t);
    // Set before the call, so that an answer given during ReadLater itself would still leave the
    // flag cleared.
    reading_ = true;
    // The weak pointer tells whether the panel still exists before `this` is used; the number
    // copied into `shown` tells whether the list is still the same.
    std::weak_ptr<uint64_t> list = list_;
    pictures->ReadLater(path, int(size.x), int(size.y),
                        [this, list, shown = *list_, page = page_, tile, path](LoadedPicture loaded) {
                            std::shared_ptr<uint64_t> alive = list.lock();
                            if (!alive) return;  // the panel is gone
                            _thumbRead(shown, page, tile, path, loaded);
                        });
}

void PictureChooserPanel::_thumbRead(uint64_t list, int page, int tile, const std::string& path,
                                     const LoadedPicture& loaded) {
    // Cleared before the checks below, since even an outdated answer ends the one read allowed;
    // otherwise no further thumbnail would be asked for.
    reading_ = false;
    runtime().RequestFrame();  // the next thumbnail, or the one just read, with the next frame
    if (list != *list_) return;
    auto it = pages_.find(page);
    if (it == pages_.end() || !ArrayExtension::IsAccess(it->second, tile)) return;  // the page was forgotten
    Thumb& thumb = it->second[size_t(tile)];
    // The page may have been forgotten and made anew during the read; setting asked again saves a
    // second read of the same file.
    thumb.asked = thumb.done = true;
    if (loaded.ok()) thumb.sprite = std::make_shared<Sprite>(FileName(path), loaded.picture);
    else runtime().log().Line("Picture chooser: " + loaded.detail);
    // An answer for another page is only stored, and appears when that page is turned to.
    if (page == page_) _showTile(tile);
}

void PictureChooserPanel::Pick(int tile) {
    int index = page_ * kPageSize + tile;
    // The tile is checked apart from the index: with 8 to a page, tile 8 on page 0 would otherwise
    // pick the first file of page 1.
    if (!open_ || tile < 0 || tile >= kPageSize || !ArrayExtension::IsAccess(files_, index)) return;
    // The list stays until the picture shows: a file that cannot be used
    // gets its box over the list, and another can be picked.
    if (PictureImport::Instance) PictureImport::Instance->Open(files_[size_t(index)]);
}

bool PictureChooserPanel::OnKeyDown(Key key) {
    // A closed panel leaves the key untaken, so Escape and the arrows keep their meaning
    // elsewhere.
    if (!open_) return false;
    switch (key) {
    case Key::Escape: Close(); return true;
    case Key::Left: Step(-1); return true;
    case Key::Right: Step(1); return true;
    default: return false;
    }
}

// --- buttons -------------------------------------------------------------------------------

void PictureChooserButtons::Exec() {
    PictureChooserPanel* panel = PictureChooserPanel::Instance;
    switch (type) {
    // Needs no panel test here, as Choose checks Instance itself.
    case Type::写真を選ぶ: PictureChooserPanel::Choose(); break;
    case Type::前へ:
        if (panel) panel->Step(-1);
        break;
    case Type::次へ:
        if (panel) panel->Step(1);
        break;
    case Type::閉じる:
        if (panel) panel->Close();
        break;
    case Type::写真:
        // The tile number counts within the page; Pick adds the offset of the page shown.
        if (panel) panel->Pick(tile);
        break;
    }
}

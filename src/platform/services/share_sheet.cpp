/*
 * Shows a modal sheet with a preview of the picture, the text and a row for each share target, and
 * answers the caller once with the outcome. Open hangs a ShareSheetPanel under the runtime's root;
 * taps and keys lead to its Choose or Cancel, and both end in Finish, which takes the panel down
 * and calls back. Sheet and panel point at each other through panel_ and owner_, and whichever
 * goes first clears the other's pointer.
 */
#include "platform/services/share_sheet.h"

#include <algorithm>

#include "platform/engine/picture_scale.h"
#include "platform/engine/resources.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "platform/services/notice_toast.h"

// --- the modal sheet ---------------------------------------------------------------

namespace {

const Color kMask{0.16f, 0.10f, 0.30f, 0.55f};
// 12 less each way than the preview frame, which leaves a border of 6 all round.
constexpr Vec2 kPreviewSize{202, 360};

// A tap on a row picks it; pressing it moves the highlight there first.
class ShareSheetRow : public Component, public PointerHandler {
public:
    ShareSheetPanel* panel = nullptr;
    int index = 0;
    void OnPointerDown(const PointerEventData&) override {
        if (panel) panel->Highlight(index);
    }
    void OnPointerClick(const PointerEventData&) override {
        if (panel) panel->Choose(index);
    }
};

// Lies over the whole screen, so a tap beside the panel cancels.
class ShareSheetMask : public Component, public PointerHandler {
public:
    ShareSheetPanel* panel = nullptr;
    void OnPointerClick(const PointerEventData&) override {
        if (panel) panel->Cancel();
    }
};

// An empty path or a sprite that does not load leaves a plain area in the fallback colour. The
// image takes no taps unless the caller turns that on, so icons and pictures do not catch those
// meant for a row.
Image& AddImage(Runtime& rt, GameObject& o, const std::string& path, Color fallback) {
    Image& image = o.AddComponent<Image>();
    image.sprite = path.empty() ? nullptr : rt.resources().LoadSprite(path);
    if (!image.sprite) image.color = fallback;
    image.raycastTarget = false;
    return image;
}

Text& AddText(GameObject& o, const std::string& s, int size, TextAnchor align, Color color) {
    Text& t = o.AddComponent<Text>();
    t.text = s;
    t.fontSize = size;
    t.alignment = align;
    t.bold = true;
    t.color = color;
    return t;
}

// Both anchors are the same point, so `size` is the full size and `pos` the offset of the pivot
// from that point.
GameObject& Place(GameObject& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    GameObject& o = parent.AddChild(name);
    o.layer = Layer::UI;
    o.rect.anchorMin = o.rect.anchorMax = anchor;
    o.rect.pivot = pivot;
    o.rect.anchoredPosition = pos;
    o.rect.sizeDelta = size;
    return o;
}

}  // namespace

// The panel may outlive the sheet; without this, its Finish or OnDestroy would reach into a sheet
// that is gone.
ModalShareSheet::~ModalShareSheet() {
    if (panel_) panel_->owner_ = nullptr;
}

void ModalShareSheet::Open(const ShareRequest& request, ShareCallback onResult) {
    // Only one panel stands at a time: the earlier request is answered NotShared before the new
    // one is shown.
    if (panel_) panel_->Cancel();
    // With nowhere to show a sheet the caller is still answered, at once.
    if (!runtime_) {
        if (onResult) onResult(ShareStatus::NotShared, "");
        return;
    }
    GameObject& o = runtime_->root().AddChild(ShareSheetPanel::kObjectName);
    o.layer = Layer::UI;
    o.rect.Stretch();
    ShareSheetPanel& panel = o.AddComponent<ShareSheetPanel>();
    // Build makes its rows from targets_, so the fields are filled before it runs.
    panel.owner_ = this;
    panel.targets_ = targets_;
    panel.onResult_ = std::move(onResult);
    panel.Build(request);
    panel_ = &panel;
    runtime_->trace().Event("share", {{"title", request.title},
                                      {"text", request.text},
                                      {"file", request.files.empty() ? std::string() : request.files.front()},
                                      {"link", request.link}});
}

void ShareSheetPanel::Build(const ShareRequest& request) {
    Runtime& rt = runtime();
    request_ = request;
    GameObject& root = gameObject();

    GameObject& mask = root.AddChild("Mask");
    mask.rect.Stretch();
    Image& dim = mask.AddComponent<Image>();
    dim.color = kMask;
    mask.AddComponent<ShareSheetMask>().panel = this;

    GameObject& panel = Place(root, "Panel", {0.5f, 0}, {0.5f, 0}, {0, 30}, {1000, 1140});
    AddImage(rt, panel, "UI/Share/panel", Color::White()).raycastTarget = true;  // a tap on the panel is no cancel

    GameObject& title = Place(panel, "Title", {0.5f, 1}, {0.5f, 0.5f}, {0, -80}, {900, 100});
    Text& titleText = AddText(title, request.title.empty() ? Tr("共有") : FillIn(Tr("{1}を共有"), {request.title}), 50,
                              TextAnchor::MiddleCenter, Color::White());
    titleText.outlineColor = kSheetInk;
    titleText.outlineWidth = 4;

    // The picture as it will be posted.
    GameObject& frame = Place(panel, "PreviewFrame", {0, 1}, {0, 1}, {66, -164}, {214, 372});
    AddImage(rt, frame, "", {0.85f, 0.80f, 0.98f, 1});
    GameObject& preview = Place(frame, "Preview", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kPreviewSize);
    Image& previewImage = AddImage(rt, preview, "", {1, 1, 1, 1});
    if (!request.files.empty()) {
        std::string error;
        // Reading, decoding or shrinking may fail; the preview then stays a plain white area, and
        // the sheet works as before.
        if (auto bytes = rt.storage().ReadFile(request.files.front(), MaxPngFileBytes(kMaxKeptPictureSide), &error))
            if (PicturePtr picture = DecodePng(*bytes, &error); picture && picture->Valid())
                // Averaged down to the frame once: drawn at a fifth of its size, the
                // picture itself would shimmer.
                if (PicturePtr thumb = ShrinkPicture(*picture, int(kPreviewSize.x), int(kPreviewSize.y)))
                    previewImage.sprite = std::make_shared<Sprite>("share preview", thumb);
    }

    constexpr int kTextSize = 38;
    constexpr float kTextWidth = 620;
    GameObject& text = Place(panel, "Text", {0, 1}, {0, 1}, {316, -172}, {kTextWidth, 360});
    std::string body = request.text + (request.link.empty() ? "" : "\n" + request.link);
    AddText(text, WrapText(rt.fonts(), body, kTextSize, true, kTextWidth), kTextSize, TextAnchor::UpperLeft, kSheetInk);

    rowPicture_ = rt.resources().LoadSprite("UI/Share/row");
    rowSelectedPicture_ = rt.resources().LoadSprite("UI/Share/row_selected");
    for (size_t i = 0; i < targets_.size(); ++i) {
        std::string name = "Target" + std::to_string(i);
        // Row tops lie at -580, -712, -844 and so on, 8 apart from the row above. Four rows end at
        // -1100 within the panel's 1140; a fifth would run past its lower edge.
        GameObject& row = Place(panel, name.c_str(), {0.5f, 1}, {0.5f, 1}, {0, -580 - float(i) * 132}, {880, 124});
        Image& image = row.AddComponent<Image>();
        // rows_, targets_ and handler.index share one numbering, on which Highlight and Choose
        // rely.
        rows_.push_back(&image);
        ShareSheetRow& handler = row.AddComponent<ShareSheetRow>();
        handler.panel = this;
        handler.index = int(i);
        GameObject& icon = Place(row, "Icon", {0, 0.5f}, {0.5f, 0.5f}, {84, 0}, {84, 84});
        AddImage(rt, icon, targets_[i].icon, {0, 0, 0, 0});
        GameObject& label = Place(row, "Label", {0, 0.5f}, {0, 0.5f}, {150, 0}, {680, 100});
        AddText(label, Tr(targets_[i].label), 44, TextAnchor::MiddleLeft, kSheetInk);
    }
    // Also gives the rows their first pictures and colours, which the loop leaves unset.
    Highlight(0);
}

void ShareSheetPanel::Highlight(int index) {
    if (rows_.empty()) return;
    int n = int(rows_.size());
    // Wraps both ways: with 3 rows, -1 gives (-1 + 3) % 3 = 2 and 3 gives 0. The added n is needed
    // because % keeps the sign in C++.
    highlighted_ = ((index % n) + n) % n;
    for (int i = 0; i < n; ++i) {
        Image* row = rows_[size_t(i)];
        bool on = i == highlighted_;
        row->sprite = on ? rowSelectedPicture_ : rowPicture_;
        // Without the pictures the rows are plain bands of the same colours.
        row->color = row->sprite ? Color::White() : (on ? Color{0.85f, 0.80f, 1, 1} : Color{0.97f, 0.95f, 1, 1});
    }
}

// Runs the target while the panel still stands, then closes it whatever the outcome. A failed
// target is logged and reported as NotShared with its name; the cancel entry gives an empty name.
// A notice is shown in either case.
void ShareSheetPanel::Choose(int index) {
    if (finished_ || index < 0 || index >= int(targets_.size())) return;
    const ShareTarget& target = targets_[size_t(index)];
    ShareTargetReport report;
    bool done = target.run && target.run(request_, report);
    if (!done && target.run) runtime().log().Line("Share: " + target.name + ": " + report.error);
    if (!report.notice.empty()) NoticeToast::Show(runtime(), report.notice);
    // A target without an action is the cancel entry.
    Finish(done ? ShareStatus::Shared : ShareStatus::NotShared, target.run ? target.name : "");
}

void ShareSheetPanel::Cancel() {
    if (!finished_) Finish(ShareStatus::NotShared, "");
}

// Sets finished_ first, so that further taps and keys cannot answer again. The sheet is unlinked
// before the callback runs, so a callback that opens the next request does not find this panel
// still in place.
void ShareSheetPanel::Finish(ShareStatus status, const std::string& target) {
    finished_ = true;
    if (owner_ && owner_->panel_ == this) owner_->panel_ = nullptr;
    owner_ = nullptr;
    runtime().Destroy(gameObject());
    // Moved out of the panel, so the call does not depend on a member of an object being
    // destroyed.
    ShareCallback callback = std::move(onResult_);
    if (callback) callback(status, target);
}

bool ShareSheetPanel::OnKeyDown(Key key) {
    // Even a finished panel swallows keys, so a second press of Return does not reach what lies
    // beneath.
    if (finished_) return true;
    switch (key) {
    case Key::Up:
    case Key::BackTab: Highlight(highlighted_ - 1); break;
    case Key::Down:
    case Key::Tab: Highlight(highlighted_ + 1); break;
    case Key::Return:
    case Key::Space: Choose(highlighted_); break;
    case Key::Escape: Cancel(); break;
    default: break;
    }
    return true;  // modal: nothing under it gets keys
}

// Without this the next Open would call Cancel on a panel that no longer exists. After Finish
// owner_ is already null and nothing happens here.
void ShareSheetPanel::OnDestroy() {
    // Gone with the scene: nobody is left to answer.
    if (owner_ && owner_->panel_ == this) owner_->panel_ = nullptr;
}

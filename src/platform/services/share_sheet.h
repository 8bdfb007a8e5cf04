// The share sheet drawn in the scene, for backends without a system one: a
// modal panel over a dimmed screen with a preview of the post and a list of
// targets. A tap, Return or Space picks the highlighted target, Up and Down
// (or Tab and Shift+Tab) move the highlight, Escape or a tap beside the
// panel cancels; what the target has to say shows as a notice once the
// sheet is gone. The panel is in the "UI" layer, so it never shows in a
// captured picture.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/services.h"
#include "platform/engine/text_wrap.h"

// What a target tells the user when it is done ("テキストをコピーしました",
// or that it failed), and for the log why it failed.
struct ShareTargetReport {
    std::string notice;
    std::string error;
};

// One thing the user can do with a post. `run` reports whether it worked.
struct ShareTarget {
    std::string label;  // shown: "テキストをコピー"
    std::string name;   // reported: "Clipboard"
    std::string icon;   // picture resource, may be missing
    std::function<bool(const ShareRequest&, ShareTargetReport& report)> run;
};

class ShareSheetPanel;

class ModalShareSheet : public ShareSheet {
public:
    explicit ModalShareSheet(std::vector<ShareTarget> targets) : targets_(std::move(targets)) {}
    ~ModalShareSheet() override;
    // The runtime whose scene shows the panel; none: every post is not shared.
    void Attach(Runtime* runtime) { runtime_ = runtime; }
    // A sheet already open is cancelled first.
    void Open(const ShareRequest& request, ShareCallback onResult) override;
    ShareSheetPanel* panel() const { return panel_; }

private:
    friend class ShareSheetPanel;
    std::vector<ShareTarget> targets_;
    Runtime* runtime_ = nullptr;
    ShareSheetPanel* panel_ = nullptr;
};

class ShareSheetPanel : public Component, public KeyHandler {
public:
    static constexpr const char* kObjectName = "ShareSheet";

    int highlighted() const { return highlighted_; }
    int targetCount() const { return int(targets_.size()); }
    void Highlight(int index);  // wraps around
    void Choose(int index);     // runs the target and closes; outside the list: nothing
    void Cancel();

    bool OnKeyDown(Key key) override;
    void OnDestroy() override;

private:
    friend class ModalShareSheet;
    void Build(const ShareRequest& request);
    void Finish(ShareStatus status, const std::string& target);

    ModalShareSheet* owner_ = nullptr;
    std::vector<ShareTarget> targets_;
    ShareRequest request_;
    ShareCallback onResult_;
    std::vector<Image*> rows_;
    SpritePtr rowPicture_, rowSelectedPicture_;
    int highlighted_ = 0;
    bool finished_ = false;
};

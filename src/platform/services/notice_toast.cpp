/*
 * Builds a short-lived text box under the runtime's root object. Show first destroys a notice
 * already there, then adds a panel with a wrapped label, and finally queues a fade and a timed
 * destroy, so the caller has nothing to clean up.
 */
#include "platform/services/notice_toast.h"

#include <algorithm>

#include "platform/engine/graphics.h"
#include "platform/engine/runtime.h"
#include "platform/engine/text_wrap.h"

namespace {
constexpr int kFontSize = 38;
constexpr float kTextWidth = 880, kPadding = 36, kFromBottom = 260;
}  // namespace

// One line stands 3 seconds, two stand 4, and four or more 6; a count below 1 is treated as one
// line.
float NoticeToast::StandSeconds(int lines) { return std::min(2.0f + 1.0f * float(std::max(lines, 1)), 6.0f); }

NoticeToast& NoticeToast::Show(Runtime& rt, const std::string& text) {
    for (const auto& child : rt.root().children())
        if (child->name() == kObjectName && !child->IsDestroyed()) rt.Destroy(*child);

    GameObject& o = rt.root().AddChild(kObjectName);
    o.layer = Layer::UI;
    o.rect.anchorMin = o.rect.anchorMax = {0.5f, 0};
    o.rect.pivot = {0.5f, 0};
    o.rect.anchoredPosition = {0, kFromBottom};
    CanvasGroup& group = o.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    group.interactable = false;

    // The size and bold flag here match the label's own, as the panel height comes from this
    // measurement.
    std::string wrapped = WrapText(rt.fonts(), text, kFontSize, true, kTextWidth);
    Vec2 measured = rt.fonts().Measure(wrapped, kFontSize, true);
    o.rect.sizeDelta = {kTextWidth + 2 * kPadding, measured.y + 2 * kPadding};
    Image& back = o.AddComponent<Image>();
    back.sprite = rt.resources().LoadSprite("UI/Share/row");
    if (back.sprite) {
        back.sliced = true;
        back.border = {44, 44, 44, 44};
    } else {
        back.color = {0.97f, 0.95f, 1, 0.95f};
    }
    back.raycastTarget = false;

    GameObject& label = o.AddChild("Text");
    label.layer = Layer::UI;
    label.rect.Stretch();
    Text& t = label.AddComponent<Text>();
    t.text = wrapped;
    t.fontSize = kFontSize;
    t.bold = true;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = kSheetInk;
    t.raycastTarget = false;

    int lines = 1 + int(std::count(wrapped.begin(), wrapped.end(), '\n'));
    NoticeToast& toast = o.AddComponent<NoticeToast>();
    rt.tweens().Fade(group, 0, kFadeSeconds)->SetDelay(StandSeconds(lines));
    // The destroy is due when the fade ends: for one line, 3 + 0.4 = 3.4 seconds after showing.
    rt.Destroy(o, StandSeconds(lines) + kFadeSeconds);
    return toast;
}

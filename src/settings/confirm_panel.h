// The base of the two confirmation panels: no slide, a fade in with a
// yes/no box under the panel, a fade out at the answer.
#pragma once
#include <functional>

#include "platform/engine/translation.h"
#include "ui/panel_base.h"

class ConfirmPanel : public PanelBase {
public:
    static constexpr const char* MESSAGE = TrNoop("この内容で決定します。\nよろしいでしょうか？");

    void OnInit() override;
    void Out(float moveTime, int to) override;

protected:
    // Shows and fades the panel in, then asks; `onAnswer` gets 1 for yes.
    void _ask(float moveTime, std::function<void(int)> onAnswer);

private:
    TweenPtr hide;
};

// The background choice: one tile per background over the live preview.
// A pick changes only the preview; the clock's background changes on the
// confirmation (BGDialog).
#pragma once
#include "settings/confirm_panel.h"
#include "ui/panel_base.h"

class BGPanel : public PanelBase {
public:
    void OnInit() override;
    void In(float moveTime, int from) override;
    void Out(float moveTime, int to) override;
    void OnChildBtnClick(int num) override;
};

// The confirmation of a background pick: fades in with a yes/no box.
class BGDialog : public ConfirmPanel {
public:
    void In(float moveTime, int from) override;
    void _onAnswer(int answer);
};

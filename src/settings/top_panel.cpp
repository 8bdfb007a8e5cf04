#include "settings/top_panel.h"

#include "platform/runtime.h"

void TopPanel::OnInit() {
    SetStartPos();
    gameObject().SetActive(false);
}

void TopPanel::In(float moveTime, int from) {
    (void)from;
    InToLeft(moveTime);
    if (!CloseBtn) return;
    if (closePop) closePop->Kill();
    CloseBtn->rect.localScale = {0, 0, 0};
    closePop = runtime().tweens().ScaleTo(*CloseBtn, {1, 1, 1}, moveTime);
    closePop->SetEase(Ease::OutBack).SetDelay(moveTime);
}

void TopPanel::Out(float moveTime, int to) {
    (void)to;
    OutToLeft(moveTime);
}

// The pickers come with the clock settings page.
void TopPanel::OpenTimeSelector() {}
void TopPanel::OpenDaySelector() {}

void TopPanel::SelectSwitch(int /*ID*/, bool /*bOn*/) {}
void TopPanel::SelectCheckMark(int /*ID*/) {}

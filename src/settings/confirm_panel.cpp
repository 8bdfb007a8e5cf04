/*
 * Fades a panel in with a yes/no question and fades it out again, keeping the fade out in hide so
 * that a reset or a new question can stop it.
 */
#include "settings/confirm_panel.h"

#include "ui/dialog.h"

void ConfirmPanel::OnInit() {
    if (hide) hide->Kill();
    gameObject().rect.anchoredPosition = {0, 0};
    gameObject().SetActive(false);
}

void ConfirmPanel::_ask(float moveTime, std::function<void(int)> onAnswer) {
    // A fade out still running would deactivate the panel at its end, while the new question is
    // up.
    if (hide) hide->Kill();
    gameObject().SetActive(true);
    FadeIn(moveTime);
    if (DialogManager::Instance)
        DialogManager::Instance->CreateYesNo(gameObject(), {0, -400}, MESSAGE, std::move(onAnswer),
                                             TextAnchor::MiddleCenter, Dialog::FONT_SIZE_DEFAULT,
                                             Dialog::BG_ALPHA_DEFAULT);
}

void ConfirmPanel::Out(float moveTime, int to) {
    (void)to;
    hide = FadeOut(moveTime);
    // The panel stays active until the fade ends; with no fade to wait for it goes at once.
    if (hide) hide->OnComplete([this] { gameObject().SetActive(false); });
    else gameObject().SetActive(false);
}

/*
 * Slides the side menu's panel between its starting x and openX and turns the arrow along with it.
 * Taps, Escape and Close all go through OnClick, which drops the request while a slide runs, so
 * one slide at a time moves the panel. isOpen changes when a slide completes, and the next toggle
 * takes its direction from it. Start must run first, since it records the closed position.
 */
#include "settings/side_menu_tab.h"

#include "platform/engine/runtime.h"

void SideMenuTab::Start() {
    if (!menuPanel) return;
    startPos = menuPanel->rect.anchoredPosition.x;
    menuPanelGroup = menuPanel->GetComponent<CanvasGroup>();
}

void SideMenuTab::OnClick() {
    if (IsSliding()) return;
    _toggle();
}

void SideMenuTab::_toggle() {
    if (!menuPanel) return;
    bool opening = !isOpen;
    float from = menuPanel->rect.anchoredPosition.x;
    slide = runtime().tweens().To(from, opening ? openX : startPos, MoveTime, [this](float x) { _place(x); });
    slide->SetEase(customEasing).SetLink(gameObject()).OnComplete([this, opening] { isOpen = opening; });
}

void SideMenuTab::_place(float x) {
    menuPanel->rect.anchoredPosition.x = x;
    // Equal ends would make the division below divide by zero.
    if (!arrow || openX == startPos) return;
    // The share of the way covered: with startPos 0 and openX -250, x = -125 gives 0.5 and turns
    // the arrow to 90 degrees.
    float opened = (x - startPos) / (openX - startPos);
    arrow->rect.localEulerAngles.z = 180 * opened;
}

void SideMenuTab::Close(float delay) {
    if (!isOpen) return;
    if (delay == 0) {
        OnClick();
        return;
    }
    // Still a close when it fires: a tap in between may have closed the menu already.
    runtime()
        .tweens()
        .DelayedCall(delay,
                     [this] {
                         if (isOpen) OnClick();
                     })
        ->SetLink(gameObject());
}

bool SideMenuTab::OnKeyDown(Key key) {
    if (key != Key::Escape || !isOpen) return false;
    OnClick();
    return true;
}

void SideMenuTab::_fade(float from, float to, float time) {
    if (!menuPanelGroup) return;
    if (fade) fade->Kill();
    // Each fade begins at its fixed end, whatever alpha the stopped one had reached.
    menuPanelGroup->alpha = from;
    fade = runtime().tweens().Fade(*menuPanelGroup, to, time);
}

void SideMenuTab::FadeOut(float time) { _fade(1, 0, time); }
void SideMenuTab::FadeIn(float time) { _fade(0, 1, time); }

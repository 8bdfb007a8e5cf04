// The tab of the side menu on the clock screen: a tap slides the menu panel
// in from the right edge or back out. Taps during a slide are ignored, and
// the open state changes only when a slide has completed.
#pragma once
#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/tween.h"
#include "ui/image_button.h"

class SideMenuTab : public ImageButtonBase, public KeyHandler, public Focusable {
public:
    static constexpr float MoveTime = 0.15f;

    // --- set by the scene ---------------------------------------------------
    GameObject* menuPanel = nullptr;
    HermiteCurve customEasing{0, 1, 0, 0};
    float openX = -250;
    GameObject* arrow = nullptr;  // turns with the slide to point the way the next tap moves the menu

    // --- taken at start -------------------------------------------------------
    float startPos = 0;
    CanvasGroup* menuPanelGroup = nullptr;

    bool IsOpen() const { return isOpen; }
    bool IsSliding() const { return slide && slide->IsActive(); }

    void Start() override;
    // Closes an open menu after `delay` seconds of scaled time; a closed one stays closed.
    void Close(float delay);
    void FadeOut(float time);
    void FadeIn(float time);
    // Escape closes the open menu.
    bool OnKeyDown(Key key) override;
    void Activate() override { OnClick(); }

protected:
    void OnClick() override;

private:
    void _toggle();
    void _place(float x);
    void _fade(float from, float to, float time);

    bool isOpen = false;
    TweenPtr slide;
    TweenPtr fade;
};

// The first panel of the settings menu, with the ways into the other
// panels and the close button, which pops in once the panel has slid in.
#pragma once
#include "ui/panel_base.h"

class TopPanel : public PanelBase {
public:
    GameObject* CloseBtn = nullptr;  // set by the scene

    void OnInit() override;
    void In(float moveTime, int from) override;
    void Out(float moveTime, int to) override;

    void OpenTimeSelector();
    void OpenDaySelector();
    // A switch flipped or a mark picked by the user (IDs as the scene sets them).
    void SelectSwitch(int ID, bool bOn);
    void SelectCheckMark(int ID);

private:
    TweenPtr closePop;
};

// The settings menu: the stack of settings panels over the dimming mask.
#pragma once
#include "platform/object.h"

class SettingMenuManager : public Component {
public:
    static inline SettingMenuManager* Instance = nullptr;

    // True while the settings menu is open.
    static bool IsOpen() { return isOpen; }

    void Awake() override;
    void OnDestroy() override;

protected:
    static void _setOpen(bool open) { isOpen = open; }

private:
    static inline bool isOpen = false;
};

// The settings menu: the dimming mask, the background and character
// previews, the top panel with its tabs and pages, and the choice panels.
#pragma once

class GameObject;
class Runtime;

// Built under `canvas` ("SettingMenu"), its panels hidden.
void BuildSettingMenu(Runtime& rt, GameObject& canvas);

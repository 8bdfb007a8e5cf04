// The popups of the time and day pickers, as the top panel holds them.
#pragma once

class GameObject;
class TimerSelector;

// A full-screen popup under `parent`, hidden until opened. With weekdays it
// is the alarm picker (seven boxes, Sunday first), without the birthday one.
TimerSelector& BuildTimerSelector(GameObject& parent, const char* name, bool weekdays);

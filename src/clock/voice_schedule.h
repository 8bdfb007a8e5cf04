// When time starts a voice: pure functions of the local time and the clock
// settings. DateManager asks them every frame and keeps the state that
// makes each voice fire once (rung, greeted, held off).
#pragma once
#include "app/save_data.h"
#include "platform/engine/services.h"

// True when the alarm settings make `dt` an alarm minute (the switch itself not looked at).
bool IsAlarmMinute(const DateSave& settings, const DateTime& dt);
// True on the user's birthday while the greeting is switched on.
bool IsBirthdayGreetingDay(const DateSave& settings, const DateTime& dt);
// True at the first second of a minute the time-signal interval divides.
bool IsTimeSignalSecond(const DateSave& settings, const DateTime& dt);

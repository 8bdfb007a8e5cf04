// When an alarm rings next, and how the clock says so: the line under the
// clock ("月 7:05") and the short notice after a change ("7時間5分後に鳴ります").
#pragma once
#include <optional>
#include <string>

#include "platform/engine/services.h"

// The first hour:minute:00 after `now` on a day of `mask` (Sunday bit 0);
// none for an empty mask. An alarm ringing in its minute now rings next on its next day.
std::optional<DateTime> NextAlarmTime(const DateTime& now, int hour, int minute, int mask);
// The earlier of two times, either of which may be missing.
std::optional<DateTime> Earlier(const std::optional<DateTime>& a, const std::optional<DateTime>& b);
// "月 7:05"; "月 午前 7:05" with the 12-hour clock.
std::string NextAlarmLine(const DateTime& at, bool hour12);
// "7時間5分後に鳴ります", "5分後に鳴ります", "2日3時間後に鳴ります"; minutes rounded up.
std::string RingsInText(const DateTime& now, const DateTime& at);

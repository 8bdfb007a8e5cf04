/*
 * Turns the alarm settings and a given moment into a notification, and compares two notifications.
 * SettingsAlarm gathers title, text, channel and fire time, then AlarmNotificationOf assembles
 * them, deriving the large icon from the channel and the intent from the weekdays. The current
 * time comes in as an argument, and nothing is scheduled here.
 */
#include "rules/alarm_notification.h"

#include <cstdio>

#include "rules/heroines.h"

namespace {
// Keeps the table lookups in range; title, subtitle and channel all go through it, so they agree
// on one heroine.
int HeroineOrFirst(int heroine) { return heroine >= 0 && heroine < kHeroineCount ? heroine : 0; }
}  // namespace

std::string AlarmTitleOf(int heroine) {
    return FillIn(Tr("{1}のアラーム"), {Tr(kHeroineNames[size_t(HeroineOrFirst(heroine))])});
}

std::string AlarmSubTitleOf(int heroine) { return AlarmSubTitleWith(kHeroineGobi[size_t(HeroineOrFirst(heroine))]); }

std::string AlarmSubTitleWith(std::string_view gobi) { return FillIn(Tr("時間{1}～"), {gobi}); }

// Voice 0 gives "_01" and 4 gives "_05"; the sixth entry, the birthday greeting, can't be reached
// from here.
std::string AlarmChannelOf(int heroine, int voice) {
    return std::string(
        kHeroineAlarmVoices[size_t(HeroineOrFirst(heroine))][size_t(voice >= 0 && voice <= 4 ? voice : 0)]);
}

// The underscore is part of the match, so an id that merely begins with the same letters as a code
// gets the plain icon.
std::string LargeIconOfChannel(const std::string& channelId) {
    for (int h = 0; h < kHeroineCount; ++h)
        if (channelId.starts_with(std::string(kVoiceCodes[h]) + "_")) return std::string(kHeroineLargeIcons[size_t(h)]);
    return "large_icon";
}

DateTime AlarmFireTime(const DateTime& now, int hour, int minute, int second) {
    DateTime midnight{now.year, now.month, now.day, 0, 0, 0, 0};
    int64_t fire = midnight.ToSerialSeconds() + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    const int64_t nowMillis = now.ToSerialSeconds() * 1000 + now.millisecond;
    // For 07:00:00, a `now` of 06:59:58.999 still gives today, while 06:59:59.000 gives tomorrow.
    // Weekdays aren't considered here; they travel in the intent.
    if (fire * 1000 <= nowMillis + 1000) fire += 86400;
    return DateTime::FromSerialMillis(fire * 1000);
}

std::string AlarmWeekIntent(int weekDays) {
    char text[32];
    std::snprintf(text, sizeof text, "Week:0x%02X", unsigned(weekDays) & 0xFFu);
    return text;
}

ScheduledNotification AlarmNotificationOf(const std::string& title, const std::string& message, const DateTime& fire,
                                          int weekDays, const std::string& channelId) {
    ScheduledNotification n;
    n.channelId = channelId;
    n.title = title;
    n.text = message;
    n.smallIcon = kAlarmSmallIcon;
    n.largeIcon = LargeIconOfChannel(channelId);
    n.fireTime = fire;
    n.number = 1;
    n.intentData = AlarmWeekIntent(weekDays);
    return n;
}

std::optional<ScheduledNotification> SettingsAlarm(const AlarmSettings& settings, const DateTime& now) {
    // No weekday counts as off, even when the alarm is enabled.
    if (!settings.enable || settings.weekDays == 0) return std::nullopt;
    return AlarmNotificationOf(AlarmTitleOf(settings.heroine), AlarmSubTitleOf(settings.heroine),
                               AlarmFireTime(now, settings.hour, settings.minute, 0), settings.weekDays,
                               AlarmChannelOf(settings.heroine, settings.voice));
}

// Date and seconds are left out on purpose of the comparison, so a schedule for today matches one
// for tomorrow at the same hour and minute.
bool RingsAs(const ScheduledNotification& scheduled, const ScheduledNotification& wanted, bool texts) {
    return scheduled.channelId == wanted.channelId && scheduled.intentData == wanted.intentData &&
           scheduled.fireTime.hour == wanted.fireTime.hour && scheduled.fireTime.minute == wanted.fireTime.minute &&
           (!texts || (scheduled.title == wanted.title && scheduled.text == wanted.text));
}

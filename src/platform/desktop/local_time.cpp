/*
 * Turns local wall-clock fields into an instant, and that instant into UTC text, through the C
 * library and the process's time zone.
 */
#include "platform/desktop/local_time.h"

std::time_t EpochOfLocal(const DateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // -1 makes mktime decide from the zone whether summer time applies.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::string UtcTextOfLocal(const DateTime& local) {
    const std::time_t at = EpochOfLocal(local);
    std::tm utc{};
    if (!gmtime_r(&at, &utc)) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

// What the command line decides for a run, shared by the headless and the
// desktop backends. main.cpp fills it; empty fields mean "the default".
#pragma once
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/engine/services.h"

struct AppOptions {
    std::string scriptPath;         // headless: required; desktop: optional driver script
    std::string dataDir;            // empty: DefaultDataDir()
    std::optional<DateTime> clock;  // local clock at start; none: the real time
    bool fromNotification = false;  // start as if opened from an alarm notification
    std::string traceFile;          // empty: standard output
    uint32_t seed = 1;              // fixed by default so that runs repeat
    std::string assetDir;           // resolved by main.cpp
    std::string camera;             // "test": the test camera; else a device to put first in the list
    std::string voicesDir;          // a voice pack folder offered beside those in the data folder
};

// $XDG_DATA_HOME/luminabel, else ~/.local/share/luminabel, else ./luminabel-data.
inline std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/luminabel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/luminabel";
    return "luminabel-data";
}

// The notification a --from-notification start acts as if it was opened
// from: an alarm of the first character, on every weekday.
inline std::optional<ScheduledNotification> LaunchNotificationFor(const AppOptions& options, const DateTime& now) {
    if (!options.fromNotification) return std::nullopt;
    ScheduledNotification n;
    n.id = 1;
    n.channelId = "vne_alarm_01";
    n.intentData = "Week:0x7F";
    n.fireTime = now;
    return n;
}

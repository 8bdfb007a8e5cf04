// What the command line decides for a run, shared by the headless and the
// desktop backends. main.cpp fills it; empty fields mean "the default".
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/services.h"

struct AppOptions {
    std::string scriptPath;         // headless: required; desktop: optional driver script
    std::string dataDir;            // the caller's choice, never empty
    std::optional<DateTime> clock;  // local clock at start; none: the real time
    // Start as if opened from this notification (its fire time: the start).
    std::optional<ScheduledNotification> launchedFrom;
    std::string traceFile;  // empty: standard output
    uint32_t seed = 1;      // fixed by default so that runs repeat
    std::string assetDir;   // resolved by main.cpp
    std::string camera;     // "test": the test camera; else a device to put first in the list
    std::string voicesDir;  // a voice pack folder offered beside those in the data folder
    // This program as it was started, found at start (ProgramPathAtStart); empty: not known.
    std::string programPath;
};

// The notification the run starts as if opened from, fired at `now`; none
// for an ordinary start.
inline std::optional<ScheduledNotification> LaunchNotificationFor(const AppOptions& options, const DateTime& now) {
    if (!options.launchedFrom) return std::nullopt;
    ScheduledNotification n = *options.launchedFrom;
    n.fireTime = now;
    return n;
}

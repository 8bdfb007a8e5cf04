// The machine's zone applied to a local wall-clock time.
#pragma once
#include <ctime>
#include <string>

#include "platform/engine/services.h"

// Seconds since the epoch of a local time; in a clock change, whatever the
// zone says for that day.
std::time_t EpochOfLocal(const DateTime& local);

// The same instant as "YYYY-MM-DD HH:MM:SS UTC".
std::string UtcTextOfLocal(const DateTime& local);

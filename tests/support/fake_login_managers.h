// The stand-ins for the user's systemd and logind (fake_login_managers.py)
// on a private bus, and what they were asked.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/private_bus.h"
#include "support/run_app.h"

struct FakeLoginManagers : PrivateBusService {
    // `args`: --systemd MODE, --logind MODE, --sleep-after S.
    FakeLoginManagers(std::string logPath, const std::vector<std::string>& args)
        : PrivateBusService("fake_login_managers.py", WithLog(logPath, args)), log(std::move(logPath)) {}
    std::vector<nlohmann::json> Events(const std::string& ev) const {
        return EventsNamed(ParseTraceLines(ReadWholeFile(log)), ev);
    }
    std::string log;
};

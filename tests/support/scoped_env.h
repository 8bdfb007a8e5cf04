// Sets an environment variable for one test and puts it back.
#pragma once
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
        _zoneChanged();
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
        _zoneChanged();
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // localtime_r keeps the zone it last read: without this, a test's zone
    // outlives it and every later test of the process reads its clock there.
    void _zoneChanged() const {
        if (std::string_view(name_) == "TZ") tzset();
    }
    const char* name_;
    std::optional<std::string> old_;
};

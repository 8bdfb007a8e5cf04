// The small JSON files the app keeps beside its settings file in the save
// folder (the ring settings, the added alarms). Each is replaced atomically;
// one that cannot be read is moved aside as NAME.broken-YYYYMMDD-HHMMSS and
// the log says so, so that a later save never overwrites what the user had.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class Runtime;

class SideFile {
public:
    // The file's JSON; none when it is missing or could not be read (then moved aside).
    static std::optional<nlohmann::json> Read(Runtime& rt, const std::string& name);
    // False, with a log line, when it could not be written.
    static bool Write(Runtime& rt, const std::string& name, const nlohmann::json& json);
    static std::string PathOf(Runtime& rt, const std::string& name);
    // Files this large are no file of the app's.
    static constexpr size_t kMaxBytes = 256 * 1024;
};

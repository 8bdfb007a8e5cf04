// How the settings file ("settings.json") is read as JSON, for the window
// and the alarm agent alike: a number literal beyond double costs only its
// own value, and a number is an int only where it fits one exactly.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The file's text as JSON; none, with *error, for a text that is not a JSON object.
std::optional<nlohmann::json> SettingsJsonOf(std::string_view text, std::string* error);
// 3 and 3.0 are 3; 3.5, 1e20 and anything not a number are none.
std::optional<int> SettingsInt(const nlohmann::json& value);
// None for anything not a finite number that rounds to a float.
std::optional<float> SettingsFloat(const nlohmann::json& value);

// The one way a data file's text becomes a JSON object.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The object `text` holds; none, with *error "not a JSON object", for
// anything else (bad JSON included).
inline std::optional<nlohmann::json> ParseJsonObject(std::string_view text, std::string* error) {
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    return root;
}

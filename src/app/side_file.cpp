/*
 * Reads and writes one named JSON file in the save folder. Both directions build the path the same
 * way and report failures through the log and an empty or false result. Read tries to rename a
 * file that yields no JSON object, to free its name for the next Write.
 */
#include "app/side_file.h"

#include <cstdio>

#include "app/app_manager.h"
#include "platform/engine/runtime.h"

namespace {

// Zero-padded so that names sort by time: 5 March 2024, 07:08:09 gives 20240305-070809.
std::string BrokenStampOf(const DateTime& t) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return stamp;
}

void MoveAside(Runtime& rt, const std::string& path, const std::string& why) {
    const std::string kept = path + ".broken-" + BrokenStampOf(rt.clock().Now());
    std::string error;
    if (rt.storage().Rename(path, kept, &error))
        rt.log().Line(path + " cannot be read (" + why + "); it is kept as " + kept);
    else rt.log().Line(path + " cannot be read (" + why + ") nor kept aside: " + error);
}

}  // namespace

std::string SideFile::PathOf(Runtime& rt, const std::string& name) {
    return rt.storage().DataFolder() + "/" + AppManager::SAVE_FOLDER_NAME + "/" + name;
}

std::optional<nlohmann::json> SideFile::Read(Runtime& rt, const std::string& name) {
    const std::string path = PathOf(rt, name);
    if (!rt.storage().Exists(path)) return std::nullopt;
    std::string error;
    std::optional<std::string> text = rt.storage().ReadText(path, kMaxBytes, &error);
    if (!text) {
        MoveAside(rt, path, error);
        return std::nullopt;
    }
    // With exceptions off, a syntax error comes back as a discarded value. Valid JSON of another
    // kind, such as [1], is turned away too.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        MoveAside(rt, path, "not a JSON object");
        return std::nullopt;
    }
    return json;
}

bool SideFile::Write(Runtime& rt, const std::string& name, const nlohmann::json& json) {
    const std::string path = PathOf(rt, name);
    const std::string folder = rt.storage().DataFolder() + "/" + AppManager::SAVE_FOLDER_NAME;
    std::string error;
    // The folder is created only when missing, and the write is tried only once the folder is
    // there.
    if ((!rt.storage().Exists(folder) && !rt.storage().CreateDirectories(folder, &error)) ||
        !rt.storage().WriteTextAtomic(path, json.dump(1), &error)) {
        rt.log().Line(path + " not saved: " + error);
        return false;
    }
    return true;
}

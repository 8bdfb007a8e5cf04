// The settings file: where it lives, reading it at start, writing it back,
// and keeping a copy of one that could not be read.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "clock/date_manager.h"
#include "platform/engine/runtime.h"
#include "settings/bg_manager.h"
#include "ui/dialog.h"

std::string AppManager::GetSaveFolderPath() {
    if (!Instance) return "";
    return Instance->runtime().storage().DataFolder() + "/" + SAVE_FOLDER_NAME + "/";
}

namespace {
// A settings file is a few hundred bytes; anything this large is not ours.
constexpr size_t kMaxSettingsFileBytes = size_t(1) << 20;
// Copies of settings files that could not be read, kept beside the new one.
constexpr const char* kBrokenMark = ".broken-";
constexpr size_t kKeptBrokenFiles = 3;

std::string StampOf(const DateTime& t) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return stamp;
}
}  // namespace

void AppManager::SettingsLoad() {
    if (!Instance) return;
    Runtime& rt = Instance->runtime();
    const std::string folder = GetSaveFolderPath();
    // Left by a run that died while saving. Only this app writes its own
    // files, so theirs go whatever their age; another writer's (the alarm
    // agent's schedule) only when too old to be a write in progress.
    std::vector<std::string> removed = rt.storage().RemoveStaleTempFiles(folder);
    for (const char* own : {SETTINGS_FILE_NAME, BG_FILE_NAME})
        for (std::string& name : rt.storage().RemoveTempFilesOf(folder + own)) removed.push_back(std::move(name));
    for (const std::string& name : removed) rt.log().Line("SettingsLoad: removed the unfinished save " + folder + name);
    const std::string path = folder + SETTINGS_FILE_NAME;
    Instance->savedVolumes_ = {SaveData.VolAlarm, SaveData.VolVoice, SaveData.VolUranai};
    Instance->settingsOnDisk_ = rt.storage().Exists(path);
    Instance->settingsRead_ = true;
    if (Instance->settingsOnDisk_) {
        std::string error;
        std::optional<std::string> text = rt.storage().ReadText(path, kMaxSettingsFileBytes, &error);
        std::optional<::SaveData> loaded = text ? SaveDataFromJson(*text, &error) : std::nullopt;
        if (!loaded) {
            rt.log().Line("SettingsLoad: " + path + ": " + error);
            Instance->settingsFileUnread_ = true;
            return;
        }
        SaveData = *loaded;
    }
    Instance->savedVolumes_ = {SaveData.VolAlarm, SaveData.VolVoice, SaveData.VolUranai};
    _fromSave_Char();
    if (DateManager::Instance) DateManager::Instance->SettingsToDisp();
}

bool AppManager::_keepUnreadSettingsFile(const std::string& folder) {
    Runtime& rt = runtime();
    const std::string path = folder + SETTINGS_FILE_NAME;
    if (!rt.storage().Exists(path)) return true;  // gone since: nothing to keep
    const std::string base = path + kBrokenMark + StampOf(rt.clock().Now());
    std::string kept = base;
    for (int n = 2; n < 100 && rt.storage().Exists(kept); ++n) kept = base + "-" + std::to_string(n);
    std::string error;
    if (!rt.storage().Rename(path, kept, &error)) {
        rt.log().Line("SettingsSave: not saved, the unreadable settings file could not be kept: " + error);
        return false;
    }
    rt.log().Line("SettingsSave: kept the settings file that could not be read as " + kept);

    // Only the newest few: the stamps sort by time.
    const std::string prefix = std::string(SETTINGS_FILE_NAME) + kBrokenMark;
    std::vector<std::string> broken;
    for (const std::string& name : rt.storage().List(folder))
        if (name.starts_with(prefix)) broken.push_back(name);
    for (size_t i = 0; i + kKeptBrokenFiles < broken.size(); ++i) {
        if (rt.storage().Remove(folder + broken[i], &error))
            rt.log().Line("SettingsSave: removed the oldest kept settings file " + folder + broken[i]);
    }
    return true;
}

void AppManager::SettingsSave() {
    if (!Instance) return;
    Runtime& rt = Instance->runtime();
    _toSave_Char();
    std::string folder = GetSaveFolderPath();
    std::string error;
    if (!rt.storage().Exists(folder) && !rt.storage().CreateDirectories(folder, &error)) {
        NotSaved("SettingsSave: " + folder + ": " + error);
        return;
    }
    // The user's settings are in a file we could not read: it is moved aside, never overwritten.
    if (Instance->settingsFileUnread_) {
        if (!Instance->_keepUnreadSettingsFile(folder)) {
            NotSaved("SettingsSave: the unreadable settings file is still in the way");
            return;
        }
        Instance->settingsFileUnread_ = false;
    }
    std::string path = folder + SETTINGS_FILE_NAME;
    std::string text = SaveDataToJson(SaveData);
    // Written to a temporary file and renamed: a failure leaves the old file whole.
    if (!rt.storage().WriteTextAtomic(path, text, &error)) {
        NotSaved("SettingsSave: " + path + ": " + error);
        return;
    }
    Instance->savedVolumes_ = {SaveData.VolAlarm, SaveData.VolVoice, SaveData.VolUranai};
    Instance->settingsOnDisk_ = true;
    rt.trace().Event("save", {{"text", text}});
}

void AppManager::NotSaved(const std::string& what) {
    if (!Instance) return;
    AppManager& app = *Instance;
    Runtime& rt = app.runtime();
    rt.log().Line(what);
    app.saveOwed_ = app.failedAgain_ = true;
    app.retryAt_ = rt.time().realtime + kSaveRetrySeconds;
    rt.WakeAfter(kSaveRetrySeconds);
    if (app.notSavedBoxShown_ || !DialogManager::Instance) return;
    app.notSavedBoxShown_ = true;
    DialogManager::Instance->CreateNotice(rt.root(), {0, 0}, NOT_SAVED_MESSAGE);
}

void AppManager::_sayIfReadOnly() {
    Runtime& rt = runtime();
    if (!rt.storage().ReadOnly()) return;
    rt.log().Line("SettingsLoad: the data folder " + rt.storage().DataFolder() +
                  " is read-only: nothing can be saved until it can be written again");
    // The box that a failed save would show says no more than this one.
    notSavedBoxShown_ = true;
    if (DialogManager::Instance) DialogManager::Instance->CreateNotice(rt.root(), {0, 0}, READ_ONLY_MESSAGE);
}

// Once a minute while something is owed; the alarm's schedule is made to
// agree with the settings in the same go.
void AppManager::_retrySaves() {
    if (!saveOwed_) return;
    const double now = runtime().time().realtime;
    if (now < retryAt_) {
        runtime().WakeAfter(retryAt_ - now);
        return;
    }
    _retryNow();
}

// Only a retry in which nothing failed clears what is owed: a save that
// works while the schedule still fails (or the other way) keeps it owed.
void AppManager::_retryNow() {
    failedAgain_ = false;
    SettingsSave();
    if (DateManager::Instance) DateManager::Instance->EnsureNotification();
    if (failedAgain_) return;
    saveOwed_ = notSavedBoxShown_ = false;
    runtime().log().Line("SettingsSave: what could not be saved is saved now");
}

bool AppManager::_volumesMoved() const {
    return savedVolumes_ != std::array<int, 3>{SaveData.VolAlarm, SaveData.VolVoice, SaveData.VolUranai};
}

void AppManager::SaveVolumesIfMoved() {
    if (Instance && Instance->_volumesMoved()) SettingsSave();
}

void AppManager::OnApplicationQuit() {
    if (!settingsRead_) return;  // ended before its start: nothing was read or set
    const std::string path = GetSaveFolderPath() + SETTINGS_FILE_NAME;
    // Deleted while the app ran: what the window shows is written back.
    const bool gone = settingsOnDisk_ && !settingsFileUnread_ && !runtime().storage().Exists(path);
    if (saveOwed_) _retryNow();
    else if (_volumesMoved() || gone) SettingsSave();
}

void AppManager::_toSave_Char() {
    if (!Instance) return;
    if (Instance->_gameChar) SaveData.GameCharSetting = Instance->_gameChar->CharSetting();
    if (Instance->_photoChar) SaveData.PhotoCharSetting = Instance->_photoChar->CharSetting();
    if (Instance->_bgMan) SaveData.GameBgNo = Instance->_bgMan->No();
}

void AppManager::_fromSave_Char() {
    if (!Instance) return;
    CharManager* gameChar = Instance->_gameChar;
    CharManager* photoChar = Instance->_photoChar;
    if (gameChar) gameChar->SetChar(SaveData.GameCharSetting);
    if (photoChar) {
        if (SaveData.PhotoScale > 0) {
            photoChar->SetChar(SaveData.PhotoCharSetting);
            photoChar->SetPosScale(SaveData.PhotoPos, SaveData.PhotoScale);
        } else if (gameChar) {
            photoChar->CopySettings(*gameChar, true);
        }
    }
    if (Instance->_bgMan) Instance->_bgMan->ChangeBg(SaveData.GameBgNo);
}

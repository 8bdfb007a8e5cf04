// The application controller: start-up behind the title, the screen modes
// and their fades, the auto-hide of the controls, the touch blocker, the
// volumes, the settings file and the photo background.
#pragma once
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_mode.h"
#include "app/save_data.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/run_state.h"
#include "platform/engine/translation.h"
#include "platform/engine/tween.h"
#include "rules/alarm_rules.h"

class BGManager;
class CharManager;
class HomeUploadButton;
class SideMenuTab;
class SwitchButton;

class AppManager : public Component {
public:
    using Mode = AppMode::Mode;

    static constexpr const char* APP_TITLE_NAME = TrNoop("ルミナベル");
    static constexpr const char* SNS_HASHTAG = TrNoop("#ミモザ工房 #ルミナベル");
    static constexpr const char* ALBUM_NAME = "Luminabel";
    static constexpr const char* SCREENSHOT_FOLDER_NAME = "ScreenShot";
    static constexpr const char* SAVE_FOLDER_NAME = "SaveData";
    static constexpr const char* BG_FILE_NAME = "screenshot.png";
    static constexpr const char* POST_FILE_NAME = "post.png";
    static constexpr const char* SETTINGS_FILE_NAME = "settings.json";

    static inline AppManager* Instance = nullptr;
    // The one settings record of the run; every subsystem changes it in place.
    static inline ::SaveData SaveData;
    // The character the current mode shows; voices and taps refer to it.
    static inline CharManager* ActiveChar = nullptr;

    // --- set by the scene ---------------------------------------------------
    CanvasScaler* _topCanvas = nullptr;
    GameObject* ClockObj = nullptr;
    GameObject* GameBG = nullptr;
    GameObject* PhotoBG = nullptr;  // first child: the picture
    GameObject* SideMenu = nullptr;
    GameObject* CameraObj = nullptr;
    GameObject* OmikujiObj = nullptr;
    GameObject* TitleObj = nullptr;
    GameObject* TouchGuardObj = nullptr;
    Image* FadeImage = nullptr;
    CharManager* _gameChar = nullptr;
    CharManager* _photoChar = nullptr;
    CharManager* _cameraChar = nullptr;
    BGManager* _bgMan = nullptr;
    ::SideMenuTab* _sideMenuTab = nullptr;
    SwitchButton* _switchBtn = nullptr;
    HomeUploadButton* _shareBtnObj = nullptr;
    std::vector<CanvasGroup*> UIFadeCanvass;  // the first entry is the one whose state is read
    float UIFadeDispTime = 6;
    float UIFadeAnimeTime = 0.2f;

    // A title or mode-change fade is running: clicks, the clock and mode changes wait.
    bool isTitleFadeing = false;

    // --- static accessors ---------------------------------------------------
    static CanvasScaler* TopCanvas() { return Instance ? Instance->_topCanvas : nullptr; }
    static CharManager* GameChar() { return Instance ? Instance->_gameChar : nullptr; }
    static CharManager* PhotoChar() { return Instance ? Instance->_photoChar : nullptr; }
    static CharManager* CameraChar() { return Instance ? Instance->_cameraChar : nullptr; }
    static BGManager* BGMan() { return Instance ? Instance->_bgMan : nullptr; }
    static ::SideMenuTab* SideMenuTab() { return Instance ? Instance->_sideMenuTab : nullptr; }
    static SwitchButton* SwitchBtn() { return Instance ? Instance->_switchBtn : nullptr; }
    static HomeUploadButton* ShareBtnObj() { return Instance ? Instance->_shareBtnObj : nullptr; }

    // A stored level 0..VOL_MAX plays with gain level / 5; whatever the file
    // says, a level outside that range plays as its nearest end.
    static float AlarmVol() { return _volumeGain(SaveData.VolAlarm); }
    static float VoiceVol() { return _volumeGain(SaveData.VolVoice); }
    static float UranaiVol() { return _volumeGain(SaveData.VolUranai); }

    // Private data folder + "/SaveData/"; empty while no controller exists.
    static std::string GetSaveFolderPath();
    static void SettingsLoad();
    static void SettingsSave();
    // Something the user set could not be written (`what` for the log): a
    // box says so once, and the saves are tried again every minute until they work.
    static void NotSaved(const std::string& what);
    static constexpr double kSaveRetrySeconds = 60;
    static constexpr const char* READ_ONLY_MESSAGE =
        TrNoop("データフォルダに書き込めません。\nこのまま使えますが、\n設定の変更は保存されません。");
    static constexpr const char* NOT_SAVED_MESSAGE =
        TrNoop("設定を保存できませんでした。\n保存できるようになるまで\n1分ごとに保存し直します。");
    static void _toSave_Char();
    static void _fromSave_Char();
    // false shows the touch blocker, true hides it.
    static void TouchEnable(bool bEnable);

    void SetMode(Mode mode);
    void SwitchMode();
    // During the part of a fade that uncovers the new screen the change is
    // made once the fade ends (the last one asked for); earlier it is refused.
    void ChangeModeAndFade(Mode mode, float fadeTime, float waitTime, std::function<void()> action = nullptr);
    bool CanModeChange() const { return !isTitleFadeing; }
    // Buttons act: no fade runs, or it is uncovering the screen it changed to,
    // which then takes the clicks (the fade lets them through).
    bool TakesClicks() const { return !isTitleFadeing || uncovering_; }
    // The title gives way at once to the screen it leads to (a click, a tap or
    // a key while it shows); later it has nothing to skip.
    void SkipTitle();
    void HideUI();
    void ShowUI();

    Mode CurMode() const { return curMode; }
    Vec2 CanvasResolution() const { return canvasResolution; }
    bool IsUiVisible() const { return isUiVisible; }

    // Photo background.
    void SetPhotoBG();
    void ClearPhotoBG();
    void SetPhotoChar();
    // Shares the current screen with `message` and the hashtags.
    void PostSNS(const std::string& message);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCanvasResized() override;  // a kept picture keeps filling the screen
    // The app ends: volumes moved since the last save, a save still owed,
    // or a settings file deleted meanwhile are written now.
    void OnApplicationQuit() override;

private:
    // The defaults and no active character at each run's start.
    static const RunState runStart_;
    static float _volumeGain(int level) {
        static_assert(::SaveData::VOL_MAX == kVolumeLevels, "the agent rings by the same levels");
        return VolumeGain(level);
    }
    Routine _fadeTitle();
    Routine _endTitleNow();
    Routine _uncoverBootScreen(float fadeTime);
    void _beginUncover();  // the fade's last part: the new screen shows and takes clicks
    void _endFade();
    Routine _changeModeAndFadeCol(Mode mode, float fadeTime, float waitTime, std::function<void()> action);
    TweenPtr _fadeTo(float alpha, float duration);
    void _setFadeAlpha(float alpha);
    void _setUiGroupsInteractive(bool interactive);
    TweenPtr _fadeUiGroups(float from, float to);  // every auto-hide group follows one tween
    void _showPhotoPicture(SpritePtr sprite, Vec2 size);
    // Moves a settings file that failed to load aside; false when it could not be.
    bool _keepUnreadSettingsFile(const std::string& folder);
    void _retrySaves();
    // A data folder that cannot be written is said once, at the start.
    void _sayIfReadOnly();
    void _retryNow();
    bool _volumesMoved() const;

    struct PendingChange {
        Mode mode;
        float fadeTime, waitTime;
        std::function<void()> action;
    };

    Mode curMode = Mode::Title;
    RoutineId titleRoutine_ = 0;  // while the title runs
    TweenPtr titleFade_;          // the title's fade of the moment
    bool uncovering_ = false;
    std::optional<PendingChange> pendingChange_;
    Vec2 canvasResolution{1080, 1920};
    float uiFadeTimer = 0;
    bool isUiVisible = true;
    // The settings file on disk failed to load: keep it before the first save.
    bool settingsFileUnread_ = false;
    // A save (or the alarm's schedule) failed: tried again at retryAt_ (loop seconds).
    bool saveOwed_ = false, notSavedBoxShown_ = false;
    bool failedAgain_ = false;  // during one retry
    bool settingsRead_ = false;
    bool settingsOnDisk_ = false;  // the settings file was there at the start or saved since
    double retryAt_ = 0;
    // The volumes as the settings file has them: sliders change them without a save.
    std::array<int, 3> savedVolumes_{};

public:
    // The settings menu closed: volumes moved meanwhile are saved.
    static void SaveVolumesIfMoved();
};

// Name of a mode as the trace writes it.
const char* ModeName(AppMode::Mode mode);

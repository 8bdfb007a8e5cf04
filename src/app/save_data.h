// The persisted settings record and the form of "settings.json".
//
// Plain value records: every field is public and persisted, nothing is
// range-checked on assignment or load. Consumers guard their own table look-ups.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_mode.h"
#include "character/pose_facial.h"
#include "platform/engine/math.h"

// Clock, alarm and birthday settings.
struct DateSave {
    // The value is the interval in minutes; the clock divides the minute by it.
    enum class AutoPlayMode : int32_t { Non = 0, Min_1 = 1, Min_5 = 5, Min_10 = 10, Min_15 = 15, Min_30 = 30 };
    enum class AlarmVoice : int32_t { Voice1 = 0, Voice2 = 1, Voice3 = 2, Voice4 = 3, Voice5 = 4, Random = 5 };
    enum class ClockColor : int32_t { White = 0, Blue = 1, Red = 2, Yellow = 3, Green = 4, Black = 5 };

    AutoPlayMode CurAutoPlayMode = AutoPlayMode::Non;
    bool AlarmEnable = false;
    int AlarmHou = 0;
    int AlarmMin = 0;
    int AlarmDow = 127;  // bit n = weekday n, Sunday = bit 0
    int AlarmDay = 0;    // year * 10000 + month * 100 + day of the last scheduling
    AlarmVoice CurAlarmVoice = AlarmVoice::Voice1;
    AlarmVoice PlyAlarmVoice = AlarmVoice::Voice1;  // what the next alarm plays, never Random once drawn
    bool BirthdayEnable = false;
    int BirthMon = 1;
    int BirthDay = 1;
    ClockColor CurClockColor = ClockColor::White;
    bool Hour12Enable = false;

    // Draws the voice of the next alarm. randomRange(min, maxExclusive) must be
    // uniform over [min, maxExclusive).
    void LotteryAlarmVoice(const std::function<int(int, int)>& randomRange);

    friend bool operator==(const DateSave&, const DateSave&) = default;
};

struct SaveData {
    static constexpr int VOL_MAX = 5;

    enum class Sign : int32_t {
        Aries = 0,
        Taurus = 1,
        Gemini = 2,
        Cancer = 3,
        Leo = 4,
        Virgo = 5,
        Libra = 6,
        Scorpio = 7,
        Sagittarius = 8,
        Capricorn = 9,
        Aquarius = 10,
        Pisces = 11,
    };

    DateSave DateSettings;
    int BirthMonth = 0;  // copies of the birthday taken at the day's fortune drawing
    int BirthDay = 0;
    int Fortune = 0;
    int FlavorNo = 0;
    int LuckyNo = 0;
    int LotteryDay = 0;  // year * 10000 + month * 100 + day; 0 = never drawn
    PoseFacial GameCharSetting;
    PoseFacial PhotoCharSetting;
    Vec2 PhotoPos;
    float PhotoScale = 0;  // > 0 exactly when a camera picture is kept as photo background
    int GameBgNo = 0;
    int VolAlarm = 3;
    int VolVoice = 3;
    int VolUranai = 3;
    bool UIFadeEnable = false;
    bool AccDisable = false;
    AppMode::Mode bootMode = AppMode::Game;
    bool AlarmAlert = false;

    // Zodiac sign of BirthMonth / BirthDay; a month outside 1-12 gives Aquarius.
    Sign GetSign() const;
    // Game when bootMode is Game, Photo for any other stored value.
    AppMode::Mode GetBootMode() const;
    bool IsPhotoEnable() const;

    friend bool operator==(const SaveData&, const SaveData&) = default;
};

// The compact JSON text of the record: keys in declaration order, enumerations
// as integers, floats in their shortest round-trip form.
std::string SaveDataToJson(const SaveData& saveData);

// Every key that can be read is taken; missing, extra and wrongly typed keys
// (including numbers that do not fit the field) leave the default. A text that
// is not a JSON object gives nullopt and, when `error` is given, the reason.
std::optional<SaveData> SaveDataFromJson(std::string_view text, std::string* error);

#include "app/save_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "rules/settings_json.h"
#include "util/guarded_access.h"
#include "util/my_math.h"

void DateSave::LotteryAlarmVoice(const std::function<int(int, int)>& randomRange) {
    if (CurAlarmVoice == AlarmVoice::Random) {
        // Clamped so that a misbehaving source still yields a playable voice.
        PlyAlarmVoice = static_cast<AlarmVoice>(MyMath::MinMax(randomRange(0, 5), 0, 4));
        return;
    }
    auto chosen = static_cast<int>(CurAlarmVoice);
    // A value from a damaged file would leave the next alarm without a voice.
    bool playable = chosen >= static_cast<int>(AlarmVoice::Voice1) && chosen <= static_cast<int>(AlarmVoice::Voice5);
    PlyAlarmVoice = playable ? CurAlarmVoice : AlarmVoice::Voice1;
}

namespace {

struct SignRange {
    SaveData::Sign before;
    int boundaryDay;
    SaveData::Sign from;
};

using S = SaveData::Sign;
constexpr std::array<SignRange, 12> signByMonth = {{
    {S::Capricorn, 20, S::Aquarius},
    {S::Aquarius, 19, S::Pisces},
    {S::Pisces, 21, S::Aries},
    {S::Aries, 20, S::Taurus},
    {S::Taurus, 21, S::Gemini},
    {S::Gemini, 22, S::Cancer},
    {S::Cancer, 23, S::Leo},
    {S::Leo, 23, S::Virgo},
    {S::Virgo, 23, S::Libra},
    {S::Libra, 24, S::Scorpio},
    {S::Scorpio, 23, S::Sagittarius},
    {S::Sagittarius, 22, S::Capricorn},
}};

}  // namespace

SaveData::Sign SaveData::GetSign() const {
    // 64-bit so that a month of INT_MIN from a damaged file cannot overflow.
    auto index = static_cast<long long>(BirthMonth) - 1;
    if (!ArrayExtension::IsAccess(signByMonth, index)) return Sign::Aquarius;
    const SignRange& range = signByMonth[static_cast<std::size_t>(index)];
    return BirthDay < range.boundaryDay ? range.before : range.from;
}

AppMode::Mode SaveData::GetBootMode() const { return bootMode == AppMode::Game ? AppMode::Game : AppMode::Photo; }

bool SaveData::IsPhotoEnable() const { return PhotoScale > 0; }

// ---------------------------------------------------------------------------
// The one list of what "settings.json" holds, in file order. A visitor gets
// Field(key, value) for every value and Object(key, record) for every nested
// record, whose fields it visits in turn; writing and reading both walk this
// list, so the two cannot disagree.

namespace {

template<class R, class Record>
concept RecordOf = std::same_as<std::remove_const_t<R>, Record>;

template<class V, RecordOf<PoseFacial> P> void VisitFields(V& v, P& pose) {
    v.Field("character", pose.character);
    v.Field("pose", pose.pose);
    v.Field("cloth", pose.cloth);
    v.Field("facial", pose.facial);
    v.Field("facialOption", pose.facialOption);
    v.Field("addOption", pose.addOption);
}

template<class V, RecordOf<Vec2> P> void VisitFields(V& v, P& vector) {
    v.Field("x", vector.x);
    v.Field("y", vector.y);
}

template<class V, RecordOf<DateSave> D> void VisitFields(V& v, D& date) {
    v.Field("CurAutoPlayMode", date.CurAutoPlayMode);
    v.Field("AlarmEnable", date.AlarmEnable);
    v.Field("AlarmHou", date.AlarmHou);
    v.Field("AlarmMin", date.AlarmMin);
    v.Field("AlarmDow", date.AlarmDow);
    v.Field("AlarmDay", date.AlarmDay);
    v.Field("CurAlarmVoice", date.CurAlarmVoice);
    v.Field("PlyAlarmVoice", date.PlyAlarmVoice);
    v.Field("BirthdayEnable", date.BirthdayEnable);
    v.Field("BirthMon", date.BirthMon);
    v.Field("BirthDay", date.BirthDay);
    v.Field("CurClockColor", date.CurClockColor);
    v.Field("Hour12Enable", date.Hour12Enable);
}

template<class V, RecordOf<SaveData> S> void VisitFields(V& v, S& save) {
    v.Object("DateSettings", save.DateSettings);
    v.Field("BirthMonth", save.BirthMonth);
    v.Field("BirthDay", save.BirthDay);
    v.Field("Fortune", save.Fortune);
    v.Field("FlavorNo", save.FlavorNo);
    v.Field("LuckyNo", save.LuckyNo);
    v.Field("LotteryDay", save.LotteryDay);
    v.Object("GameCharSetting", save.GameCharSetting);
    v.Object("PhotoCharSetting", save.PhotoCharSetting);
    v.Object("PhotoPos", save.PhotoPos);
    v.Field("PhotoScale", save.PhotoScale);
    v.Field("GameBgNo", save.GameBgNo);
    v.Field("VolAlarm", save.VolAlarm);
    v.Field("VolVoice", save.VolVoice);
    v.Field("VolUranai", save.VolUranai);
    v.Field("UIFadeEnable", save.UIFadeEnable);
    v.Field("AccDisable", save.AccDisable);
    v.Field("bootMode", save.bootMode);
    v.Field("AlarmAlert", save.AlarmAlert);
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

namespace {

// Appends keys and values of nested objects with commas where they belong.
class CompactJsonWriter {
public:
    void BeginObject(std::string_view key = {}) {
        if (!key.empty()) Key(key);
        else Separate();
        text_ += '{';
        firstInObject_ = true;
    }

    void EndObject() {
        text_ += '}';
        firstInObject_ = false;
    }

    void Int(std::string_view key, int value) {
        Key(key);
        AppendNumber(value);
    }

    void Bool(std::string_view key, bool value) {
        Key(key);
        text_ += value ? "true" : "false";
    }

    // JSON has no NaN or infinity; writing them would make the whole file
    // unreadable, so they are stored as 0, the default of every float field.
    void Float(std::string_view key, float value) {
        Key(key);
        AppendNumber(std::isfinite(value) ? value : 0.0f);
    }

    template<class E>
        requires std::is_enum_v<E>
    void Enum(std::string_view key, E value) { Int(key, static_cast<int>(value)); }

    // The field table's visitor.
    void Field(std::string_view key, int value) { Int(key, value); }
    void Field(std::string_view key, bool value) { Bool(key, value); }
    void Field(std::string_view key, float value) { Float(key, value); }
    template<class E>
        requires std::is_enum_v<E>
    void Field(std::string_view key, E value) { Enum(key, value); }
    template<class R> void Object(std::string_view key, const R& record) {
        BeginObject(key);
        VisitFields(*this, record);
        EndObject();
    }

    std::string Take() { return std::move(text_); }

private:
    void Separate() {
        if (!firstInObject_) text_ += ',';
        firstInObject_ = false;
    }

    // Keys are the record's own field names: plain ASCII, nothing to escape.
    void Key(std::string_view key) {
        Separate();
        text_ += '"';
        text_ += key;
        text_ += "\":";
    }

    template<class N> void AppendNumber(N value) {
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text_.append(buffer, result.ptr);
    }

    std::string text_;
    bool firstInObject_ = true;
};

}  // namespace

std::string SaveDataToJson(const SaveData& saveData) {
    CompactJsonWriter out;
    out.BeginObject();
    VisitFields(out, saveData);
    out.EndObject();
    return out.Take();
}

// ---------------------------------------------------------------------------
// Reading. Each field is taken only when its value has the right JSON type and
// fits the C++ type exactly; otherwise the field keeps what it had.

namespace {

using Json = nlohmann::json;

const Json* FindMember(const Json& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

void Read(const Json& object, const char* key, int& field) {
    if (const Json* value = FindMember(object, key)) {
        if (auto number = SettingsInt(*value)) field = *number;
    }
}

void Read(const Json& object, const char* key, float& field) {
    if (const Json* value = FindMember(object, key)) {
        if (auto number = SettingsFloat(*value)) field = *number;
    }
}

void Read(const Json& object, const char* key, bool& field) {
    if (const Json* value = FindMember(object, key); value && value->is_boolean()) field = value->get<bool>();
}

// Enumerations take any int: consumers guard the values they index with.
template<class E>
    requires std::is_enum_v<E>
void Read(const Json& object, const char* key, E& field) {
    if (const Json* value = FindMember(object, key)) {
        if (auto number = SettingsInt(*value)) field = static_cast<E>(*number);
    }
}

const Json* FindObject(const Json& object, const char* key) {
    const Json* value = FindMember(object, key);
    return value && value->is_object() ? value : nullptr;
}

// The field table's visitor: reads each field of the current JSON object.
class SettingsReader {
public:
    explicit SettingsReader(const Json& object) : object_(&object) {}
    template<class T> void Field(const char* key, T& field) { Read(*object_, key, field); }
    // A missing or wrongly typed member leaves the whole record as it was.
    template<class R> void Object(const char* key, R& record) {
        const Json* member = FindObject(*object_, key);
        if (!member) return;
        const Json* outer = std::exchange(object_, member);
        VisitFields(*this, record);
        object_ = outer;
    }

private:
    const Json* object_;
};

}  // namespace

std::optional<SaveData> SaveDataFromJson(std::string_view text, std::string* error) {
    const std::optional<Json> root = SettingsJsonOf(text, error);
    if (!root) return std::nullopt;
    SaveData saveData;
    SettingsReader reader(*root);
    VisitFields(reader, saveData);
    return saveData;
}

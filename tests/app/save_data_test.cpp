/*
 * Pins down how a save record behaves and how it is stored as JSON text. Two matching pairs of
 * record and text, one with defaults and one with changed values, are compared in both directions:
 * the writer must give exactly that text, and the reader must give back an equal record. Further
 * groups feed the reader damaged, partial, mistyped and extreme input, where a broken document
 * yields no record but a bad value costs just its own field. The rest check the rules computed
 * from stored values: star sign, start mode, photo visibility and the choice of alarm voice. The
 * voice tests pass in their own number source, so each draw is under the test's control.
 */
#include "app/save_data.h"

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Sign = SaveData::Sign;
using AlarmVoice = DateSave::AlarmVoice;

// Serves as the expected writer output and as reader input, so key order, the lack of spaces and
// the number form are all part of what is checked. AlarmDow 127 has its seven low bits set, and
// bootMode 1 is Game.
constexpr const char* defaultJson =
    R"({"DateSettings":{"CurAutoPlayMode":0,"AlarmEnable":false,"AlarmHou":0,"AlarmMin":0,"AlarmDow":127,)"
    R"("AlarmDay":0,"CurAlarmVoice":0,"PlyAlarmVoice":0,"BirthdayEnable":false,"BirthMon":1,"BirthDay":1,)"
    R"("CurClockColor":0,"Hour12Enable":false},"BirthMonth":0,"BirthDay":0,"Fortune":0,"FlavorNo":0,"LuckyNo":0,)"
    R"("LotteryDay":0,"GameCharSetting":{"character":0,"pose":0,"cloth":0,"facial":0,"facialOption":0,"addOption":0},)"
    R"("PhotoCharSetting":{"character":0,"pose":0,"cloth":0,"facial":0,"facialOption":0,"addOption":0},)"
    R"("PhotoPos":{"x":0,"y":0},"PhotoScale":0,"GameBgNo":0,"VolAlarm":3,"VolVoice":3,"VolUranai":3,)"
    R"("UIFadeEnable":false,"AccDisable":false,"bootMode":1,"AlarmAlert":false})";

// Every field differs from its default and from its neighbours, so a swapped
// or dropped key shows up.
SaveData ChangedRecord() {
    SaveData data;
    DateSave& date = data.DateSettings;
    date.CurAutoPlayMode = DateSave::AutoPlayMode::Min_15;
    date.AlarmEnable = true;
    date.AlarmHou = 7;
    date.AlarmMin = 30;
    // 0x3E is 62 in decimal, the form the text below uses; it sets bits 1 to 5 and clears bits 0
    // and 6, unlike the default 127.
    date.AlarmDow = 0x3E;
    date.AlarmDay = 20240131;
    // Random is stored as 5 and Voice4 as 3, because the voices count from 0.
    date.CurAlarmVoice = AlarmVoice::Random;
    date.PlyAlarmVoice = AlarmVoice::Voice4;
    date.BirthdayEnable = true;
    date.BirthMon = 12;
    date.BirthDay = 24;
    date.CurClockColor = DateSave::ClockColor::Green;
    date.Hour12Enable = true;
    data.BirthMonth = 11;
    data.BirthDay = 23;
    data.Fortune = 4;
    data.FlavorNo = 17;
    data.LuckyNo = 39;
    data.LotteryDay = 20240201;
    // The two poses carry opposite option values, 1 and 0 here against 0 and 1 in the next, so
    // mixing up facialOption and addOption shows in either one.
    data.GameCharSetting = PoseFacial(1, 2, 3, 4, 1, 0);
    data.PhotoCharSetting = PoseFacial(3, 5, 6, 7, 0, 1);
    // 0.6 has no exact binary form, so the expected text "0.6" requires the writer to give the
    // short form of the float, not the longer digits of its double value. -12.25 is exact.
    data.PhotoPos = {0.6f, -12.25f};
    data.PhotoScale = 1.5f;
    data.GameBgNo = 8;
    data.VolAlarm = 5;
    data.VolVoice = 0;
    data.VolUranai = 2;
    data.UIFadeEnable = true;
    data.AccDisable = true;
    data.bootMode = AppMode::Photo;
    data.AlarmAlert = true;
    return data;
}

// The text for ChangedRecord, key by key. A new or changed field has to be edited in both places,
// and in the default text too, or the whole-string comparisons fail.
constexpr const char* changedJson =
    R"({"DateSettings":{"CurAutoPlayMode":15,"AlarmEnable":true,"AlarmHou":7,"AlarmMin":30,"AlarmDow":62,)"
    R"("AlarmDay":20240131,"CurAlarmVoice":5,"PlyAlarmVoice":3,"BirthdayEnable":true,"BirthMon":12,"BirthDay":24,)"
    R"("CurClockColor":4,"Hour12Enable":true},"BirthMonth":11,"BirthDay":23,"Fortune":4,"FlavorNo":17,"LuckyNo":39,)"
    R"("LotteryDay":20240201,"GameCharSetting":{"character":1,"pose":2,"cloth":3,"facial":4,"facialOption":1,"addOption":0},)"
    R"("PhotoCharSetting":{"character":3,"pose":5,"cloth":6,"facial":7,"facialOption":0,"addOption":1},)"
    R"("PhotoPos":{"x":0.6,"y":-12.25},"PhotoScale":1.5,"GameBgNo":8,"VolAlarm":5,"VolVoice":0,"VolUranai":2,)"
    R"("UIFadeEnable":true,"AccDisable":true,"bootMode":2,"AlarmAlert":true})";

// A failed parse marks the test as failed but does not stop it: the caller goes on with a default
// record. The failure message holds the input and the reader's reason, so callers need no check of
// their own.
SaveData Load(const std::string& text) {
    std::string error;
    auto loaded = SaveDataFromJson(text, &error);
    EXPECT_TRUE(loaded.has_value()) << text << ": " << error;
    return loaded.value_or(SaveData{});
}

}  // namespace

// These values matter beyond the first start, since the reader falls back to them for each key
// that is absent or unusable.
TEST(SaveDataDefaults, FirstStartState) {
    SaveData data;
    const DateSave& date = data.DateSettings;
    EXPECT_EQ(date.CurAutoPlayMode, DateSave::AutoPlayMode::Non);
    EXPECT_FALSE(date.AlarmEnable);
    EXPECT_EQ(date.AlarmHou, 0);
    EXPECT_EQ(date.AlarmMin, 0);
    EXPECT_EQ(date.AlarmDow, 127);
    EXPECT_FALSE(date.BirthdayEnable);
    EXPECT_EQ(date.BirthMon, 1);
    EXPECT_EQ(date.BirthDay, 1);
    EXPECT_EQ(date.CurClockColor, DateSave::ClockColor::White);
    EXPECT_FALSE(date.Hour12Enable);
    EXPECT_EQ(data.VolAlarm, 3);
    EXPECT_EQ(data.VolVoice, 3);
    EXPECT_EQ(data.VolUranai, 3);
    EXPECT_EQ(data.GameCharSetting, PoseFacial());
    EXPECT_EQ(data.GetBootMode(), AppMode::Game);
    EXPECT_FALSE(data.IsPhotoEnable());
    EXPECT_EQ(SaveData::VOL_MAX, 5);
}

// Six different numbers are passed because swapped arguments would still compile; each value shows
// which slot it landed in.
TEST(PoseFacial, ValueConstructorTakesFieldsInDeclarationOrder) {
    PoseFacial pose(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(pose.character, 1);
    EXPECT_EQ(pose.pose, 2);
    EXPECT_EQ(pose.cloth, 3);
    EXPECT_EQ(pose.facial, 4);
    EXPECT_EQ(pose.facialOption, 5);
    EXPECT_EQ(pose.addOption, 6);
    PoseFacial copy(pose);
    EXPECT_EQ(copy, pose);
}

// One birthday and the sign it must give; the values may lie outside the calendar on purpose.
struct SignCase {
    int month;
    int day;
    Sign expected;
};

class GetSignTest : public testing::TestWithParam<SignCase> {};

TEST_P(GetSignTest, MapsBirthdayToSign) {
    SaveData data;
    data.BirthMonth = GetParam().month;
    data.BirthDay = GetParam().day;
    EXPECT_EQ(data.GetSign(), GetParam().expected) << GetParam().month << "/" << GetParam().day;
}

// Each month has one change of sign, tested by the last day of the old sign and the first day of
// the new one. The first new day moves between the 19th (February) and the 24th (October), so no
// single cut-off day would pass. Capricorn appears at both ends of the year.
INSTANTIATE_TEST_SUITE_P(
    BoundaryDays, GetSignTest,
    testing::Values(SignCase{1, 19, Sign::Capricorn}, SignCase{1, 20, Sign::Aquarius}, SignCase{2, 18, Sign::Aquarius},
                    SignCase{2, 19, Sign::Pisces}, SignCase{3, 20, Sign::Pisces}, SignCase{3, 21, Sign::Aries},
                    SignCase{4, 19, Sign::Aries}, SignCase{4, 20, Sign::Taurus}, SignCase{5, 20, Sign::Taurus},
                    SignCase{5, 21, Sign::Gemini}, SignCase{6, 21, Sign::Gemini}, SignCase{6, 22, Sign::Cancer},
                    SignCase{7, 22, Sign::Cancer}, SignCase{7, 23, Sign::Leo}, SignCase{8, 22, Sign::Leo},
                    SignCase{8, 23, Sign::Virgo}, SignCase{9, 22, Sign::Virgo}, SignCase{9, 23, Sign::Libra},
                    SignCase{10, 23, Sign::Libra}, SignCase{10, 24, Sign::Scorpio}, SignCase{11, 22, Sign::Scorpio},
                    SignCase{11, 23, Sign::Sagittarius}, SignCase{12, 21, Sign::Sagittarius},
                    SignCase{12, 22, Sign::Capricorn}));

// The day is not checked against the month; months outside 1-12, including
// the 0 of a record that never drew a fortune, give Aquarius.
INSTANTIATE_TEST_SUITE_P(OddInput, GetSignTest,
                         testing::Values(SignCase{0, 0, Sign::Aquarius}, SignCase{0, 15, Sign::Aquarius},
                                         SignCase{13, 1, Sign::Aquarius}, SignCase{-1, 1, Sign::Aquarius},
                                         SignCase{INT_MIN, 1, Sign::Aquarius}, SignCase{INT_MAX, 1, Sign::Aquarius},
                                         SignCase{2, 31, Sign::Pisces}, SignCase{12, -5, Sign::Sagittarius},
                                         SignCase{1, INT_MAX, Sign::Aquarius}));

TEST(SaveDataGetBootMode, OnlyGameStaysGame) {
    struct Case {
        int stored;
        AppMode::Mode expected;
    };
    // Stored 1 is the single value that gives Game. Zero, negative and unknown numbers all end up
    // as Photo, so a damaged value still yields a usable mode.
    const Case cases[] = {
        {0, AppMode::Photo}, {1, AppMode::Game},  {2, AppMode::Photo},  {3, AppMode::Photo},
        {4, AppMode::Photo}, {5, AppMode::Photo}, {-1, AppMode::Photo}, {INT_MAX, AppMode::Photo},
    };
    for (const Case& c : cases) {
        SaveData data;
        data.bootMode = static_cast<AppMode::Mode>(c.stored);
        EXPECT_EQ(data.GetBootMode(), c.expected) << c.stored;
    }
}

TEST(SaveDataIsPhotoEnable, OnlyPositiveScale) {
    struct Case {
        float scale;
        bool expected;
    };
    // Negative zero compares equal to zero, and a comparison with NaN is false, so both count as
    // no photo. The tiny 1e-30 must still pass, which rules out a check against a small tolerance.
    const Case cases[] = {
        {0.0f, false},  {-0.0f, false}, {-1.0f, false},
        {1e-30f, true}, {1.0f, true},   {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        SaveData data;
        data.PhotoScale = c.scale;
        EXPECT_EQ(data.IsPhotoEnable(), c.expected) << c.scale;
    }
}

TEST(LotteryAlarmVoice, RandomDrawsFromTheFiveVoices) {
    DateSave date;
    date.CurAlarmVoice = AlarmVoice::Random;
    for (int drawn = 0; drawn < 5; ++drawn) {
        // Starting at -1 makes the checks below fail if the source is never called.
        int askedMin = -1;
        int askedMax = -1;
        date.LotteryAlarmVoice([&](int min, int maxExclusive) {
            askedMin = min;
            askedMax = maxExclusive;
            return drawn;
        });
        // The upper bound is exclusive: 0 to 5 asks for 0 to 4, which are Voice1 to Voice5. Number
        // 5 is Random itself and must not be drawn.
        EXPECT_EQ(askedMin, 0);
        EXPECT_EQ(askedMax, 5);
        EXPECT_EQ(date.PlyAlarmVoice, static_cast<AlarmVoice>(drawn));
        // The setting has to stay Random; if the drawn voice replaced it, later calls would repeat
        // that voice instead of drawing again.
        EXPECT_EQ(date.CurAlarmVoice, AlarmVoice::Random);
    }
}

TEST(LotteryAlarmVoice, RandomNeverYieldsRandomWithARealSource) {
    std::mt19937 engine(12345);
    auto uniform = [&](int min, int maxExclusive) {
        // The standard distribution includes both ends, hence the minus one to match the exclusive
        // bound.
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine);
    };
    DateSave date;
    date.CurAlarmVoice = AlarmVoice::Random;
    // Six slots, one more than there are voices, so that a wrongly stored Random is counted in
    // slot 5. Any value beyond that makes at() throw.
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 500; ++i) {
        date.LotteryAlarmVoice(uniform);
        ++seen.at(static_cast<std::size_t>(date.PlyAlarmVoice));
    }
    EXPECT_EQ(seen[5], 0);
    // With 500 draws each voice is expected about 100 times, so an empty slot points to a voice
    // that cannot be reached.
    for (int voice = 0; voice < 5; ++voice) EXPECT_GT(seen[static_cast<std::size_t>(voice)], 0) << voice;
}

// The result of the source is clamped into 0 to 4: 5 becomes 4 (Voice5) and -3 becomes 0 (Voice1).
// Without the upper clamp, 5 would be stored as Random, which is not a voice to play.
TEST(LotteryAlarmVoice, SourceOutsideTheRangeStillGivesAPlayableVoice) {
    DateSave date;
    date.CurAlarmVoice = AlarmVoice::Random;
    date.LotteryAlarmVoice([](int, int) { return 5; });
    EXPECT_EQ(date.PlyAlarmVoice, AlarmVoice::Voice5);
    date.LotteryAlarmVoice([](int, int) { return -3; });
    EXPECT_EQ(date.PlyAlarmVoice, AlarmVoice::Voice1);
}

TEST(LotteryAlarmVoice, ChosenVoiceIsCopiedWithoutDrawing) {
    bool drew = false;
    auto source = [&](int, int) {
        drew = true;
        return 0;
    };
    for (AlarmVoice voice :
         {AlarmVoice::Voice1, AlarmVoice::Voice2, AlarmVoice::Voice3, AlarmVoice::Voice4, AlarmVoice::Voice5}) {
        DateSave date;
        // Starts from a fixed voice, so that for the other choices the test sees the old value
        // being overwritten.
        date.PlyAlarmVoice = AlarmVoice::Voice2;
        date.CurAlarmVoice = voice;
        date.LotteryAlarmVoice(source);
        EXPECT_EQ(date.PlyAlarmVoice, voice);
    }
    EXPECT_FALSE(drew);
}

TEST(LotteryAlarmVoice, DamagedChoiceFallsBackToTheFirstVoice) {
    for (int stored : {6, 42, -1}) {
        DateSave date;
        date.CurAlarmVoice = static_cast<AlarmVoice>(stored);
        // Both the old voice and the drawn number 2 stand for Voice3, so Voice1 can come neither
        // from leaving the field alone nor from drawing.
        date.PlyAlarmVoice = AlarmVoice::Voice3;
        date.LotteryAlarmVoice([](int, int) { return 2; });
        EXPECT_EQ(date.PlyAlarmVoice, AlarmVoice::Voice1) << stored;
    }
}

TEST(SaveDataToJson, DefaultsGiveTheFirstFile) { EXPECT_EQ(SaveDataToJson(SaveData{}), defaultJson); }

TEST(SaveDataToJson, ChangedRecordWritesEveryFieldInOrder) { EXPECT_EQ(SaveDataToJson(ChangedRecord()), changedJson); }

// JSON has no way to write NaN or infinity, and one such token would make the whole file
// unreadable. VolAlarm is set to 4 to show that the other fields still come back.
TEST(SaveDataToJson, NonFiniteFloatsAreWrittenAsZeroSoTheFileStaysReadable) {
    SaveData data;
    data.PhotoScale = std::numeric_limits<float>::quiet_NaN();
    data.PhotoPos = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    data.VolAlarm = 4;
    std::string text = SaveDataToJson(data);
    // The comma after the scale is part of the search, so a value such as 0.5 would not match.
    EXPECT_NE(text.find(R"("PhotoPos":{"x":0,"y":0},"PhotoScale":0,)"), std::string::npos) << text;
    EXPECT_EQ(Load(text).VolAlarm, 4);
}

TEST(SaveDataToJson, ExtremeIntegersAreWrittenInFull) {
    SaveData data;
    data.LotteryDay = INT_MIN;
    data.GameBgNo = INT_MAX;
    std::string text = SaveDataToJson(data);
    EXPECT_NE(text.find(R"("LotteryDay":-2147483648,)"), std::string::npos);
    EXPECT_NE(text.find(R"("GameBgNo":2147483647,)"), std::string::npos);
    SaveData loaded = Load(text);
    EXPECT_EQ(loaded.LotteryDay, INT_MIN);
    EXPECT_EQ(loaded.GameBgNo, INT_MAX);
}

TEST(SaveDataFromJson, RoundTripKeepsEveryField) {
    EXPECT_EQ(Load(SaveDataToJson(ChangedRecord())), ChangedRecord());
    EXPECT_EQ(Load(changedJson), ChangedRecord());
    EXPECT_EQ(Load(defaultJson), SaveData{});
}

TEST(SaveDataFromJson, FloatsSurviveTheShortestForm) {
    std::mt19937 engine(7);
    // Draws whole 32-bit patterns rather than a range of values, so the floats spread over all
    // exponents, including very small ones.
    std::uniform_int_distribution<uint32_t> bits;
    // Hand-picked edges come first and count toward the 2000. 16777217 is 2^24 + 1, which a float
    // cannot hold, so the constant is already rounded to 16777216.
    std::vector<float> values = {0.1f,
                                 1.0f / 3.0f,
                                 -0.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 16777217.0f};
    while (values.size() < 2000) {
        float value = std::bit_cast<float>(bits(engine));
        // NaN and infinity are left out because the writer turns them into 0, so they cannot
        // round-trip.
        if (std::isfinite(value)) values.push_back(value);
    }
    for (float value : values) {
        SaveData data;
        data.PhotoScale = value;
        SaveData loaded = Load(SaveDataToJson(data));
        EXPECT_EQ(loaded.PhotoScale, value) << value;  // -0 may come back as 0
    }
}

TEST(SaveDataFromJson, NotJsonGivesNothingAndAReason) {
    // Besides cut-off text, this covers a trailing comma, text after the end, a leading zero, a
    // byte that is not valid UTF-8 and an embedded NUL. The last string needs its length of 15,
    // since a plain literal would end at the NUL and lose the closing brace.
    const std::string texts[] = {"",
                                 "   ",
                                 "{",
                                 "not json",
                                 R"({"VolAlarm":3,})",
                                 R"({"VolAlarm":3} x)",
                                 R"({"VolAlarm":03})",
                                 "{\"a\":\"\xff\"}",
                                 std::string("{\"VolAlarm\":3\0}", 15)};
    for (const std::string& text : texts) {
        std::string error;
        EXPECT_FALSE(SaveDataFromJson(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SaveDataFromJson, JsonThatIsNotAnObjectGivesNothing) {
    for (std::string text : {"[]", "[{\"VolAlarm\":5}]", "3", "\"text\"", "null", "true"}) {
        std::string error;
        EXPECT_FALSE(SaveDataFromJson(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // The error pointer is optional; a caller that does not want the reason may pass null.
    EXPECT_FALSE(SaveDataFromJson("[]", nullptr).has_value());
}

TEST(SaveDataFromJson, DeepNestingDoesNotExhaustTheStack) {
    // A reader that calls itself once per bracket would need 200000 nested calls here. Alone, the
    // text is refused; under an unknown key it is skipped and VolAlarm is still read.
    std::string text = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_FALSE(SaveDataFromJson(text, nullptr).has_value());
    std::string nested = R"({"VolAlarm":1,"Extra":)" + text + "}";
    auto loaded = SaveDataFromJson(nested, nullptr);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->VolAlarm, 1);
}

TEST(SaveDataFromJson, PartialFileKeepsDefaultsForTheRest) {
    // Defaults are kept at each level: giving only AlarmHou leaves the rest of DateSettings alone,
    // and giving only y leaves x at 0.
    SaveData loaded = Load(R"({"VolAlarm":5,"DateSettings":{"AlarmHou":7},"PhotoPos":{"y":2.5}})");
    SaveData expected;
    expected.VolAlarm = 5;
    expected.DateSettings.AlarmHou = 7;
    expected.PhotoPos.y = 2.5f;
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(Load("{}"), SaveData{});
}

TEST(SaveDataFromJson, TheTwoBirthDayKeysAreDifferentFields) {
    // The outer key and the nested one share a name, so a lookup that ignored nesting would mix up
    // 12 and 25.
    SaveData loaded = Load(R"({"BirthDay":12,"DateSettings":{"BirthDay":25}})");
    EXPECT_EQ(loaded.BirthDay, 12);
    EXPECT_EQ(loaded.DateSettings.BirthDay, 25);
}

TEST(SaveDataFromJson, ExtraKeysAreIgnored) {
    SaveData loaded = Load(R"({"Version":9,"VolVoice":1,"DateSettings":{"Snooze":true,"AlarmMin":5},"x":{}})");
    SaveData expected;
    expected.VolVoice = 1;
    expected.DateSettings.AlarmMin = 5;
    EXPECT_EQ(loaded, expected);
}

// A value of the wrong type, or a number that does not fit the field, leaves
// that field at its default; the other fields of the same file are still read.
TEST(SaveDataFromJson, MistypedValuesKeepTheDefault) {
    // The numbers sit just past or far past a limit: 2147483648 is one more than an int holds,
    // 1e39 fits a double but not a float, and 1e400 fits neither. 3.4028236e38 would round to
    // infinity as a float. A fraction such as 3.5 is refused for an integer, not cut to 3.
    const std::string mistyped[] = {
        R"("VolAlarm":"5")",
        R"("VolAlarm":3.5)",
        R"("VolAlarm":1e20)",
        R"("VolAlarm":-1e20)",
        R"("VolAlarm":true)",
        R"("VolAlarm":null)",
        R"("VolAlarm":[5])",
        R"("VolAlarm":{"v":5})",
        R"("VolAlarm":2147483648)",
        R"("VolAlarm":-2147483649)",
        R"("VolAlarm":18446744073709551615)",
        R"("VolAlarm":1e400)",
        R"("AlarmAlert":1)",
        R"("AlarmAlert":"true")",
        R"("PhotoScale":"1")",
        R"("PhotoScale":true)",
        R"("PhotoScale":1e39)",
        R"("PhotoScale":-1e39)",
        R"("PhotoScale":1e400)",
        R"("PhotoScale":-1e400)",
        R"("PhotoScale":3.4028236e38)",
        R"("PhotoPos":{"x":1)" + std::string(400, '0') + "}",
        R"("bootMode":"Photo")",
        R"("bootMode":2.5)",
        R"("DateSettings":5)",
        R"("DateSettings":[1,2])",
        R"("DateSettings":{"CurClockColor":"Red","AlarmEnable":0,"AlarmDow":4294967295})",
        R"("GameCharSetting":{"pose":"x","cloth":1.25})",
        R"("PhotoCharSetting":null)",
        R"("PhotoPos":[1,2])",
        R"("PhotoPos":{"x":"1","y":false})",
    };
    for (const std::string& member : mistyped) {
        // LuckyNo comes after the bad member, so its 9 proves that reading went on past it.
        std::string text = "{" + member + R"(,"LuckyNo":9})";
        SaveData expected;
        expected.LuckyNo = 9;
        EXPECT_EQ(Load(text), expected) << text;
    }
}

TEST(SaveDataFromJson, NumbersThatFitAreTaken) {
    // The value decides, not the spelling: 4.0 is whole and fits an int, a plain 2 or -3 fits a
    // float, and 1E2 is 100.
    SaveData loaded = Load(R"({"VolAlarm":2147483647,"VolVoice":-2147483648,"VolUranai":4.0,"GameBgNo":-0,)"
                           R"("PhotoScale":2,"PhotoPos":{"x":-3,"y":1E2}})");
    EXPECT_EQ(loaded.VolAlarm, INT_MAX);
    EXPECT_EQ(loaded.VolVoice, INT_MIN);
    EXPECT_EQ(loaded.VolUranai, 4);
    EXPECT_EQ(loaded.GameBgNo, 0);
    EXPECT_EQ(loaded.PhotoScale, 2.0f);
    EXPECT_EQ(loaded.PhotoPos, (Vec2{-3.0f, 100.0f}));

    // 3.4028235e+38 is slightly above the largest float but rounds to it, so it must be accepted;
    // a strict comparison made in double would refuse it. 1e-400 is too small for a double and
    // becomes 0.
    SaveData edges = Load(R"({"PhotoScale":3.4028235e+38,"PhotoPos":{"x":-3.4028235e38,"y":1e-400}})");
    EXPECT_EQ(edges.PhotoScale, std::numeric_limits<float>::max());
    EXPECT_EQ(edges.PhotoPos.x, std::numeric_limits<float>::lowest());
    EXPECT_EQ(edges.PhotoPos.y, 0.0f);
}

// Only the literal itself is replaced: strings that look like numbers and
// the rest of the file are read as written.
TEST(SaveDataFromJson, AnOverflowingLiteralCostsOnlyItsField) {
    // The note holds an escaped quote followed by 2e999. Code that looks for overflowing numbers
    // must follow escapes, or it would take the string as ended there and change its text. The
    // overflowing volumes stay at their default 3, and those under the unknown key do no harm.
    SaveData loaded = Load(R"({"Note":"1e400 \" 2e999","VolAlarm":1e400,"VolVoice":-9E+999,)"
                           R"("LuckyNo":7,"PhotoScale":0.5,"Deep":[1e500,{"k":-1e309}]})");
    SaveData expected;
    expected.LuckyNo = 7;
    expected.PhotoScale = 0.5f;
    EXPECT_EQ(loaded, expected);
    // Handling overflow must not hide bad syntax: a leading zero and a missing closing brace still
    // make the whole text invalid.
    EXPECT_FALSE(SaveDataFromJson(R"({"VolAlarm":01e400})", nullptr).has_value());
    EXPECT_FALSE(SaveDataFromJson(R"({"VolAlarm":1e400)", nullptr).has_value());
}

// Range checks belong to the consumers; the record keeps what the file says.
TEST(SaveDataFromJson, OutOfRangeValuesAreKeptForConsumersToGuard) {
    // Whoever reads these fields has to check them before using them as an index or a level, since
    // 42 and -4 arrive unchanged. The two getters do so themselves: mode 9 gives Photo and month
    // 13 gives Aquarius.
    SaveData loaded = Load(R"({"DateSettings":{"CurClockColor":42,"CurAutoPlayMode":7,"AlarmHou":99},)"
                           R"("bootMode":9,"VolAlarm":-4,"BirthMonth":13})");
    EXPECT_EQ(static_cast<int>(loaded.DateSettings.CurClockColor), 42);
    EXPECT_EQ(static_cast<int>(loaded.DateSettings.CurAutoPlayMode), 7);
    EXPECT_EQ(loaded.DateSettings.AlarmHou, 99);
    EXPECT_EQ(static_cast<int>(loaded.bootMode), 9);
    EXPECT_EQ(loaded.GetBootMode(), AppMode::Photo);
    EXPECT_EQ(loaded.VolAlarm, -4);
    EXPECT_EQ(loaded.GetSign(), Sign::Aquarius);
}

// The built binary, headless: a pack dropped into the data folder's voices/
// is chosen in the app settings, and the next alarm and time signal play its
// files; a clip it lacks plays the built-in one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_app.h"
#include "support/test_runtime.h"
#include "support/voice_pack_maker.h"

namespace {

namespace fs = std::filesystem;

// Keeps the order of the trace, so `back()` of the result is the latest play on that channel.
// Events without an "ev" or "channel" field are passed over.
std::vector<nlohmann::json> PlaysOn(const std::vector<nlohmann::json>& events, const std::string& channel) {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
        if (e.value("ev", "") == "play" && e.value("channel", "") == channel) out.push_back(e);
    return out;
}

// One run covers the whole path: the script picks the pack in the settings page, the clock then
// passes 7:00 and 7:01, and the trace tells which files were played.
TEST(VoicePackHeadless, APackChosenInTheSettingsIsHeardAtTheNextAlarmAndTimeSignal) {
    TempFolder folder;
    const fs::path dir = folder.path;
    const std::string pack = (dir / "data" / "voices" / "mine").string();
    WritePackJson(pack, "わたしの声", {"vne"});
    // The pack holds just these two clips, so any other word of the time signal has to come from
    // the built-in voices.
    ASSERT_TRUE(MakeToneFile(pack + "/Char_vne/vne_alarm_01.flac", 44100, 1.0));
    ASSERT_TRUE(MakeToneFile(pack + "/Char_vne/vne_time_01.ogg", 44100, 0.4));
    fs::create_directories(dir / "data" / "SaveData");
    // The alarm at 7:00 every day, the time signal every minute.
    std::ofstream(dir / "data" / "SaveData" / "settings.json")
        << R"({"DateSettings":{"AlarmEnable":true,"AlarmHou":7,"AlarmMin":0,"AlarmDow":127,"CurAutoPlayMode":1}})";
    // The same path serves the tap in the script and, with "/Value" added, the lookup in the dump.
    const std::string row = "SettingMenu/TopPanel/Frame/AppPage/VoicePack_vne/Pack";
    // The dump must come after the tap on the row and before escape, while the page is still open.
    // The waits add up to 6.6 s before escape, 28.6 s after the next one and 83.6 s at the end, so
    // the alarm at 20 s and the signal at 80 s both fall inside the script; shortening a wait can
    // lose one of them.
    std::ofstream(dir / "script.txt") << "wait 5\n"
                                         "tap UIFadeGroup/SideMenu/Panel/Tab\nwait 0.5\n"
                                         "tap UIFadeGroup/SideMenu/Panel/Buttons/Setting\nwait 0.5\n"
                                         "tap SettingMenu/TopPanel/Frame/AppTab\nwait 0.3\n"
                                         "tap "
                                      << row
                                      << "\nwait 0.3\n"
                                         "dump\n"
                                         "screenshot "
                                      << (dir / "app_page.png").string()
                                      << "\n"
                                         "key escape\n"
                                         "wait 22\n"  // 7:00:00 at 20 s
                                         "tap 100 1000\n"
                                         "wait 55\n";  // 7:01:00 at 80 s
    AppRun run = RunApp({"--headless", (dir / "script.txt").string(), "--data-dir", (dir / "data").string(), "--clock",
                         "2024-03-15 06:59:40"},
                        dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // No --trace file is given here, so the events are read from the standard output.
    std::vector<nlohmann::json> events = ParseTraceLines(run.out);

    // Takes the first dump that holds the row's value. `e` is a reference into `events`, not a
    // copy, so that a pointer into it stays good after the loop; `events` must not change while
    // `value` is in use.
    const auto* value = [&]() -> const nlohmann::json* {
        for (const auto& e : events)
            if (e.value("ev", "") == "dump")
                if (const nlohmann::json* o = DumpedObject(e, row + "/Value")) return o;
        return nullptr;
    }();
    ASSERT_TRUE(value);
    // By default the JSON library writes characters beyond ASCII as they are, so the name can be
    // searched for directly.
    EXPECT_NE(value->dump().find("わたしの声"), std::string::npos) << value->dump();
    EXPECT_TRUE(fs::exists(dir / "data" / "SaveData" / "voice-packs.json"));

    auto alarms = PlaysOn(events, "AlarmVoiceManager");
    ASSERT_FALSE(alarms.empty());
    // An exact match on the whole array: the alarm plays one file, and it is the pack's.
    EXPECT_EQ(alarms.back()["files"], nlohmann::json::array({pack + "/Char_vne/vne_alarm_01.flac"}));

    auto voices = PlaysOn(events, "VoiceManager");
    ASSERT_FALSE(voices.empty());
    const nlohmann::json& files = voices.back()["files"];
    // This has to be an ASSERT: indexing a const JSON array beyond its end is undefined, so the
    // test must stop here when the list is too short.
    ASSERT_GE(files.size(), 4u);
    EXPECT_EQ(files[0], pack + "/Char_vne/vne_time_01.ogg");
    // 7:01: the hour word is not in the pack, so the built-in one plays.
    EXPECT_NE(files[1].get<std::string>().find("/Voice/Char_vne/vne_time_09."), std::string::npos) << files;
}

// A pack of Tilka's with one clip that plays and one too long; its folder.
std::string WriteSamplePack(const TempFolder& folder) {
    // The checks below are EXPECT because ASSERT returns without a value, which a function
    // returning a string can't do. The second clip lasts 4.0 s where a time word may last 3.0 s.
    const std::string pack = folder.path + "/sample";
    WritePackJson(pack, "見本", {"tlk"});
    EXPECT_TRUE(MakeToneFile(pack + "/Char_tlk/tlk_touch_02.mp3", 44100, 0.5));
    EXPECT_TRUE(MakeToneFile(pack + "/Char_tlk/tlk_time_20.opus", 48000, 4.0));
    return pack;
}

TEST(VoicePackHeadless, CheckVoicesReportsASamplePackAndRefusesOneThatCannotBeUsed) {
    TempFolder folder;
    const std::string pack = WriteSamplePack(folder);
    // The file starts as an Ogg file does and then breaks off, so it is present under a known name
    // but can't be decoded: it must count as unreadable, not as missing.
    std::ofstream(pack + "/Char_tlk/tlk_alarm_01.ogg") << "OggS and no more";
    AppRun run = RunApp({"--check-voices", pack, "--language", "en"}, folder.path);
    // One playable clip is enough for exit code 0, in spite of the unreadable and the too long one
    // beside it.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The summary line is matched in two pieces that leave out the number of missing clips between
    // them, so the test doesn't depend on how many clips a full set has.
    for (const std::string& line :
         {std::string("pack: 見本 by テスト, licence CC0, in ") + pack, std::string("tlk: 1 found, "),
          std::string("missing (built-in used), 1 unreadable, 1 too long"), std::string("found       tlk_touch_02.mp3"),
          std::string("missing     Char_tlk/tlk_time_01 (built-in used)"),
          std::string("unreadable  tlk_alarm_01.ogg: Voice/Char_tlk/tlk_alarm_01: "),
          std::string("too long    tlk_time_20.opus: 4.0 s, at most 3.0 s")})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;

    // A refused pack gives exit code 1, and its reason goes to the error output rather than the
    // report.
    AppRun none = RunApp({"--check-voices", folder.path + "/nowhere", "--language", "en"}, folder.path);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("cannot be used: " + folder.path + "/nowhere: no readable pack.json"), std::string::npos)
        << none.err;
}

}  // namespace

namespace {

// A pack's name is the pack maker's text: --check-voices prints it with its
// control characters escaped, so it can neither steer the terminal nor
// forge a line of the report.
TEST(VoicePackHeadless, CheckVoicesEscapesControlCharactersOfThePack) {
    TempFolder folder;
    const std::string pack = folder.path + "/hostile";
    // The length is given because the text holds a NUL, at which a plain C string would end. It
    // counts every character, each escape as one, and must be changed along with the text.
    WritePackJson(pack, std::string("evil\x1b]0;owned\x07\rpack: fine\nnul\0end", 33), {"vne"});
    ASSERT_TRUE(MakeToneFile(pack + "/Char_vne/vne_touch_01.flac", 44100, 0.5));
    AppRun run = RunApp({"--check-voices", pack, "--language", "en"}, folder.path);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The doubled backslashes look for the escapes as visible text: the carriage return must read
    // \x0d, the line feed \x0a and the NUL \x00, all on the one "pack:" line.
    EXPECT_NE(run.out.find("pack: evil\\x1b]0;owned\\x07\\x0dpack: fine\\x0anul\\x00end by"), std::string::npos)
        << run.out;
    // Line feeds are the report's own. The cast matters where char is signed: the bytes of the
    // Japanese maker's name would be negative there and fail the comparison.
    for (char c : run.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

// A clip no one would hear is reported as silent; a pack of nothing else cannot be used.
TEST(VoicePackHeadless, CheckVoicesReportsSilentClips) {
    TempFolder folder;
    const std::string pack = folder.path + "/quiet";
    WritePackJson(pack, "静か", {"tlk"});
    // One second of zero samples: the file itself is sound and decodes.
    WriteWavFile(pack + "/Char_tlk/tlk_alarm_02.wav", 22050, std::vector<int16_t>(22050));
    // Unlike the file above, this one holds a real tone, at about a ten-thousandth of full scale,
    // so it is turned down for its loudness and gets a different reason.
    ASSERT_TRUE(MakeToneFile(pack + "/Char_tlk/tlk_touch_01.flac", 44100, 1.0, -80));
    AppRun quiet = RunApp({"--check-voices", pack, "--language", "en"}, folder.path);
    EXPECT_EQ(quiet.exitCode, 1);
    // With no clip found the pack is refused, so the report is looked for in the error output; the
    // usable pack further down has its report in the standard output.
    for (const std::string& line : {std::string("tlk: 0 found, "), std::string(", 2 silent"),
                                    std::string("silent      tlk_alarm_02.wav: holds only silence (built-in used)"),
                                    std::string("silent      tlk_touch_01.flac: too quiet to be heard")})
        EXPECT_NE(quiet.err.find(line), std::string::npos) << line << "\n" << quiet.err;

    // The two silent clips stay in place; one audible clip beside them turns the same pack from
    // refused to usable.
    ASSERT_TRUE(MakeToneFile(pack + "/Char_tlk/tlk_alarm_01.flac", 44100, 1.0));
    AppRun usable = RunApp({"--check-voices", pack, "--language", "en"}, folder.path);
    EXPECT_EQ(usable.exitCode, 0) << usable.err;
    EXPECT_NE(usable.out.find("tlk: 1 found, "), std::string::npos) << usable.out;
}

}  // namespace

namespace {

// The report reads in the language of the run: Japanese under ja, English otherwise.
TEST(VoicePackHeadless, CheckVoicesSpeaksTheLanguageOfTheRun) {
    TempFolder folder;
    const std::string pack = WriteSamplePack(folder);
    // Both languages are checked against the same pack, so the found and too long entries differ
    // in wording alone.
    const struct {
        const char* language;
        std::vector<std::string> lines;
    } cases[] = {
        {"ja",
         {"パック: 見本（作: テスト、ライセンス: CC0）、場所: " + pack, "tlk: あり 1、",
          "  あり        tlk_touch_02.mp3", "  長すぎる    tlk_time_20.opus: 4.0 s、最長 3.0 s", "（内蔵の声を使用）"}},
        {"en",
         {"pack: 見本 by テスト, licence CC0, in " + pack, "tlk: 1 found, ", "  found       tlk_touch_02.mp3",
          "  too long    tlk_time_20.opus: 4.0 s, at most 3.0 s", "(built-in used)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        AppRun run = RunApp({"--check-voices", pack, "--language", c.language}, folder.path);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        for (const std::string& line : c.lines)
            EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
    // Without --language the message is expected in Japanese. `rfind` from position 0 finds a
    // match only at the very start, so nothing may be printed before it.
    AppRun none = RunApp({"--check-voices", folder.path + "/nowhere"}, folder.path);
    EXPECT_EQ(none.err.rfind("使えません: ", 0), 0u) << none.err;
}

}  // namespace

// The command line: picks the backend, finds the assets and hands both the
// options. Everything else happens in the backends.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "agent/desktop/agent_notification_service.h"
#include "agent/desktop/desktop_alarm_agent.h"
#include "agent/headless/headless_alarm_agent.h"
#include "platform/desktop/desktop_app.h"
#include "platform/desktop/desktop_services.h"
#include "platform/engine/app_options.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "platform/engine/utf8.h"
#include "platform/headless/headless_app.h"
#include "platform/render/capture.h"
#include "platform/render/font_library.h"
#include "platform/services/synthetic_camera.h"
#include "platform/services/v4l2_camera.h"
#include "rules/alarm_rules.h"
#include "rules/data_folder.h"
#include "rules/voice_pack_check.h"
#include "scene/main_scene.h"

namespace {

// The command line's help, in the language of the run. An option whose
// words are as long as the column starts its text on the next line.
struct OptionHelp {
    const char* option;
    const char* what;  // the catalog's key; '\n' continues it under the column
};
// Printed in this order. The list is for the help alone; ParseCommandLine has its own chain of
// names, so a new option goes into both.
constexpr OptionHelp kOptionHelp[] = {
    {"--headless SCRIPT", TrNoop("ウィンドウを開かずに SCRIPT を毎秒60の仮想フレームで実行する")},
    {"--script SCRIPT", TrNoop("ウィンドウを SCRIPT で実時間のまま動かす")},
    {"--data-dir DIR", TrNoop("設定と写真のフォルダ（既定: $XDG_DATA_HOME/luminabel）")},
    {"--clock \"YYYY-MM-DD HH:MM:SS[.mmm]\"", TrNoop("起動時の時刻（既定: 実際の時刻）")},
    {"--from-notification", TrNoop("アラームの通知から開いたように起動する")},
    {"--alarm-agent", TrNoop("ウィンドウを閉じている間、データフォルダのアラームを鳴らす")},
    {"--trace FILE", TrNoop("トレースを FILE に書く（既定: 標準出力）")},
    {"--seed N", TrNoop("乱数の種（既定: 1）")},
    {"--assets DIR", TrNoop("素材のフォルダ")},
    {"--voices DIR", TrNoop("データフォルダの voices/ の声に加えて DIR の声パックを選べるようにする")},
    {"--check-voices DIR", TrNoop("DIR の声パックの中身を一覧にする。使えないときは終了コード 1")},
    {"--language auto|ja|en", TrNoop("言語の設定の「自動」が指す言語（既定: デスクトップの言語。\n"
                                     "LANGUAGE, LC_ALL, LC_MESSAGES, LANG の順に見る。headless では ja）")},
    {"--camera test|DEVICE", TrNoop("カメラモードで動くテスト画像を写すか、DEVICE を先に使う\n"
                                    "（/dev/video のパスか下の一覧の名前）。headless では\n"
                                    "いつもテスト画像を使う")},
    {"--help", TrNoop("この説明と見つかったカメラ")},
    {"--version", TrNoop("バージョン")},
};

// Translated at the call, so SetUpLanguage must have run before; main does so on each path that
// prints this.
std::string Usage() {
    constexpr size_t kColumn = 24;
    std::string out =
        Tr("使い方: luminabel [オプション]\n"
           "        luminabel --headless SCRIPT [オプション]\n"
           "        luminabel --alarm-agent [--data-dir DIR] [--headless SCRIPT --clock ... --trace FILE]\n");
    out += "\n";
    for (const OptionHelp& o : kOptionHelp) {
        std::string line = "  " + std::string(o.option);
        const std::string what = Tr(o.what);
        size_t from = 0;
        // `<=` lets an option with an empty text still print its line once. After the last piece
        // `from` is size + 1, which ends the loop.
        while (from <= what.size()) {
            // Without a further '\n' find gives npos, and min turns that into the end of the text.
            const size_t to = std::min(what.find('\n', from), what.size());
            // At least one blank must separate option and text. "--language auto|ja|en" takes 2 +
            // 21 = 23 characters and just fits; the --clock entry is longer and gets a line to
            // itself.
            if (line.size() + 1 > kColumn) {
                out += line + "\n";
                line.clear();
            }
            line.resize(kColumn, ' ');
            out += line + what.substr(from, to - from) + "\n";
            // Emptied so that the next piece is padded with 24 blanks and lines up under the
            // first.
            line.clear();
            from = to + 1;
        }
    }
    return out;
}

// `app` is handed on to the backend that runs; the other fields are used up in main and
// SetUpLanguage.
struct CommandLine {
    AppOptions app;
    bool headless = false;
    bool alarmAgent = false;
    bool help = false;
    bool version = false;
    std::string checkVoices;  // a pack folder to report on
    std::string language;     // "auto", "ja", "en"; empty: the run's default
};

// False with *error set on an unknown option or a bad value.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string* error) {
    // Read left to right, stopping at the first error, with `out` holding what was read up to
    // there. A repeated option overwrites its earlier value, except for the script options.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> inlineValue;
        // "--seed=5" is split into "--seed" and "5". Just the first '=' counts, so a value may
        // hold more of them, as in "--data-dir=/tmp/a=b".
        if (auto eq = option.find('='); option.starts_with("--") && eq != std::string::npos) {
            inlineValue = option.substr(eq + 1);
            option.resize(eq);
        }
        // Takes the text after '=', even an empty one, or else the next argument whatever it looks
        // like: "--trace --seed" names a file "--seed". Options that cannot work with an empty
        // value test for it themselves.
        auto value = [&](std::string& into) {
            if (inlineValue) {
                into = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                *error = option + " needs a value";
                return false;
            }
            // Moves the outer loop's index too, so the value is not read again as an option.
            into = args[++i];
            return true;
        };
        // For options that stand alone: "--help=x" is an error rather than a value dropped in
        // silence.
        auto flag = [&] {
            if (!inlineValue) return true;
            *error = option + " takes no value";
            return false;
        };
        std::string text;
        if (option == "--help" || option == "-h") {
            if (!flag()) return false;
            out.help = true;
        } else if (option == "--version") {
            if (!flag()) return false;
            out.version = true;
        } else if (option == "--headless" || option == "--script") {
            // A path already set is the sign that a script was given, which also catches the same
            // option twice. This relies on the empty path being refused below.
            if (!out.app.scriptPath.empty()) {
                *error = "give one of --headless and --script, once";
                return false;
            }
            if (!value(out.app.scriptPath)) return false;
            if (out.app.scriptPath.empty()) {
                *error = option + " needs a script file";
                return false;
            }
            // Both options fill the same path, and this flag alone tells which backend runs it.
            out.headless = option == "--headless";
        } else if (option == "--data-dir") {
            if (!value(out.app.dataDir)) return false;
            // Empty would quietly mean the real data folder of the user.
            if (out.app.dataDir.empty()) {
                *error = "--data-dir needs a folder";
                return false;
            }
        } else if (option == "--clock") {
            if (!value(text)) return false;
            out.app.clock = DateTime::Parse(text);
            if (!out.app.clock) {
                *error = "--clock: '" + text + "' is not YYYY-MM-DD HH:MM:SS[.mmm]";
                return false;
            }
        } else if (option == "--from-notification") {
            if (!flag()) return false;
            out.app.launchedFrom = AlarmLaunchNotification();
        } else if (option == "--alarm-agent") {
            if (!flag()) return false;
            out.alarmAgent = true;
        } else if (option == "--trace") {
            if (!value(out.app.traceFile)) return false;
        } else if (option == "--seed") {
            if (!value(text)) return false;
            uint32_t seed = 0;
            // from_chars on an unsigned type accepts no sign, blank or prefix, and reports a
            // number that does not fit: "-1" and "4294967296" both fail here.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
            // The end has to be reached as well, or "12x" would pass as 12.
            if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
                *error = "--seed: '" + text + "' is not a number from 0 to 4294967295";
                return false;
            }
            out.app.seed = seed;
        } else if (option == "--camera") {
            if (!value(out.app.camera)) return false;
            if (out.app.camera.empty()) {
                *error = "--camera needs test or a device";
                return false;
            }
        } else if (option == "--voices" || option == "--check-voices") {
            // One reference picks the field, so both options share the checks below.
            std::string& dir = option == "--voices" ? out.app.voicesDir : out.checkVoices;
            if (!value(dir)) return false;
            if (dir.empty()) {
                *error = option + " needs a folder";
                return false;
            }
        } else if (option == "--language") {
            if (!value(out.language)) return false;
            // "auto" is no language of its own and is let through by name; SetUpLanguage gives it
            // its meaning.
            if (out.language != "auto" && !LanguageOfCode(out.language)) {
                *error = "--language: '" + out.language + "' is not auto, ja or en";
                return false;
            }
        } else if (option == "--assets") {
            if (!value(out.app.assetDir)) return false;
            if (out.app.assetDir.empty()) {
                *error = "--assets needs a folder";
                return false;
            }
        } else {
            *error = "unknown option " + args[i];
            return false;
        }
    }
    return true;
}

bool IsDirectory(const std::string& path) {
    // With the error_code form, a path that cannot be examined counts as no folder instead of
    // throwing out of main.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

std::string ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the working directory stands in for the binary's folder.
    return ec ? std::string(".") : exe.parent_path().string();
}

// --assets, $LUMINABEL_ASSETS, the build tree, the install prefix, next to the executable.
// The build tree is found beside the binary, not by a path baked in: a packaged
// binary must never read the assets of the tree it was built in.
std::string FindAssetDir(const std::string& fromCommandLine) {
    // A folder named by the user, here or in the environment, wins without a look at the disk;
    // main tests the final choice with HoldsAssets. So a mistyped folder ends in an error and not
    // in another folder's assets.
    if (!fromCommandLine.empty()) return fromCommandLine;
    if (const char* env = std::getenv("LUMINABEL_ASSETS"); env && *env) return env;
    if (std::string built = ExecutableDir() + "/assets"; IsDirectory(built)) return built;
    if (IsDirectory(LUMINABEL_INSTALL_ASSET_DIR)) return LUMINABEL_INSTALL_ASSET_DIR;
    // The last candidate is returned even if it does not exist, and main's message then names it.
    return ExecutableDir() + "/../share/luminabel/assets";
}

// A file every asset build holds; without it the folder is not an asset folder.
constexpr const char* kAssetMarker = "Prefab/Char/Char_vne.json";

bool HoldsAssets(const std::string& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(dir) / kAssetMarker, ec);
}

// $LUMINABEL_LOCALE, the build tree, the install prefix, next to the executable.
std::string FindLocaleDir() {
    // An empty variable counts as unset. The last folder below is returned untested, and
    // Translation::Load reports whether the texts could be read.
    if (const char* env = std::getenv("LUMINABEL_LOCALE"); env && *env) return env;
    if (std::string built = ExecutableDir() + "/locale"; IsDirectory(built)) return built;
    if (IsDirectory(LUMINABEL_INSTALL_LOCALE_DIR)) return LUMINABEL_INSTALL_LOCALE_DIR;
    return ExecutableDir() + "/../share/locale";
}

// Headless runs are Japanese unless told: their scripts and traces must not
// hang on the machine's locale.
void SetUpLanguage(const CommandLine& cl) {
    // Three cases: without --language a headless run is Japanese and the others follow the
    // environment; "auto" follows the environment even when headless; "ja" or "en" decides by
    // itself.
    Language automatic = cl.headless ? Language::Japanese : LanguageOfEnvironment();
    if (cl.language == "auto") automatic = LanguageOfEnvironment();
    else if (auto given = LanguageOfCode(cl.language)) automatic = *given;
    Translation::SetAutomatic(automatic);
    std::string error;
    // The keys are the Japanese texts themselves, so a catalog that cannot be read is worth a
    // warning just when English was to be shown.
    if (!Translation::Load(FindLocaleDir(), LUMINABEL_TEXT_DOMAIN, &error) && automatic == Language::English)
        std::cerr << "luminabel: the English texts cannot be read (" << EscapeControls(error)
                  << "); the texts stay Japanese\n";
}

void BuildScene(Runtime& runtime) {
    RegisterTemplates(runtime);
    BuildMainScene(runtime);
}

}  // namespace

// Returns 2 for a bad command line or missing assets, 1 for a voice pack that cannot be used, and
// otherwise 0 or what the backend returns. The order of the steps matters: help and version come
// before the search for assets, so they work without any.
int main(int argc, char** argv) {
    // argc may be 0; the range is then empty instead of starting past its end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    CommandLine cl;
    // Now, before an upgrade can replace the file: the agent starts the window from it.
    cl.app.programPath = ProgramPathAtStart(argc > 0 ? argv[0] : nullptr);
    std::string error;
    if (!ParseCommandLine(args, cl, &error)) {
        // Uses the options read before the error: "--language en --bogus" prints the help in
        // English, while "--bogus --language en" never got as far as the language.
        SetUpLanguage(cl);
        std::cerr << "luminabel: " << EscapeControls(error) << "\n" << Usage();
        return 2;
    }
    SetUpLanguage(cl);
    if (cl.help) {
        std::cout << Usage() << "\n" << Tr("カメラ:") << "\n";
        // Asked of the video devices directly, as no backend is running yet. The test camera is
        // printed below in any case.
        std::vector<CameraDevice> cameras = V4l2CameraService().Devices();
        for (const CameraDevice& camera : cameras)
            std::cout << "  " << camera.name << (camera.isFrontFacing ? "  " + Tr("（ユーザーを向いている）") : "")
                      << "\n";
        if (cameras.empty()) std::cout << "  " << Tr("見つかりません（/dev/video*）") << "\n";
        std::cout << "  test  (" << SyntheticCameraService::kDeviceName << ")\n";
        return 0;
    }
    if (cl.version) {
        std::cout << "luminabel " << LUMINABEL_VERSION << "\n";
        return 0;
    }
    // Replaces the option by the folder found, so the voice check, the agent and the notification
    // service all get the same one.
    cl.app.assetDir = FindAssetDir(cl.app.assetDir);
    // Without its assets the app would be a silent clock without buttons.
    if (!HoldsAssets(cl.app.assetDir)) {
        std::cerr << "luminabel: no assets in " << EscapeControls(cl.app.assetDir) << " (" << kAssetMarker
                  << " is missing); give the assets folder with --assets DIR\n";
        return 2;
    }
    if (!cl.checkVoices.empty()) {
        // Done before the data folder is settled, since a report on a pack needs the assets alone.
        // Report and exit code agree: standard output and 0 if usable, standard error and 1 if
        // not.
        VoicePackCheck check = CheckVoicePack(cl.checkVoices, cl.app.assetDir);
        (check.usable() ? std::cout : std::cerr) << FormatVoicePackCheck(check);
        return check.usable() ? 0 : 1;
    }
    // An empty --data-dir was refused while parsing, so empty here means that the option was not
    // given.
    if (cl.app.dataDir.empty()) cl.app.dataDir = DefaultDataDir();

    if (cl.alarmAgent) {
        // A path without the headless flag can only have come from --script, which drives a window
        // the agent does not have.
        if (!cl.app.scriptPath.empty() && !cl.headless) {
            std::cerr << "luminabel: --alarm-agent runs a script only with --headless\n" << Usage();
            return 2;
        }
        return cl.headless ? RunHeadlessAlarmAgent(cl.app) : RunDesktopAlarmAgent(cl.app);
    }
    if (cl.headless) {
        HeadlessOptions options;
        options.app = cl.app;
        options.buildScene = BuildScene;
        // Opened at the first capture and kept: a script may take many.
        auto fonts = std::make_shared<std::unique_ptr<FontLibrary>>();
        // The shared holder starts out empty; copies of this callback share it, so they all use
        // the one library made at the first capture.
        options.capture = [fonts](Runtime& runtime, LayerMask layers, int width, int height) {
            if (!*fonts) *fonts = std::make_unique<FontLibrary>();
            return CaptureScene(runtime, layers, width, height, fonts->get());
        };
        return RunHeadless(options);
    }
    // Holds its own copy of the options and takes the data folder from its caller, so it does not
    // depend on `cl`.
    auto notifications = [app = cl.app](Storage& storage, Log& log, const std::string& dataDir,
                                        std::optional<ScheduledNotification> launchedFrom) {
        return std::make_unique<AgentNotificationService>(storage, log, dataDir, app.assetDir, std::move(launchedFrom),
                                                          app.programPath, app.voicesDir);
    };
    return RunDesktopApp(DesktopOptions{cl.app, BuildScene, notifications});
}

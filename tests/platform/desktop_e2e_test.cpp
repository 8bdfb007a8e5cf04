// The built app with a real (off-screen) window, driven by a script.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/desktop_services.h"
#include "platform/resources.h"
#include "support/test_runtime.h"

// Runs the built program as a child process and judges it from outside, by its exit code, its
// output and the files it leaves. Each test has a temporary folder for the script, data and state,
// and RunApp returns only when the child has ended or been killed, so results are read after the
// program is gone. In the second-start test the test process itself holds the instance lock while
// the child runs.
extern char** environ;

namespace {

struct RunResult {
    int exitCode = -1;  // -1: killed after the timeout or could not start
    std::string output;
};

// Starts the binary with an argument vector (no shell), its output into a file.
RunResult RunApp(const std::vector<std::string>& args, const std::string& workDir, double timeoutSeconds) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // The inherited values are dropped before new ones are added. With two entries of one
        // name, a lookup would normally find the older one first.
        if (v.starts_with("SDL_VIDEODRIVER=") || v.starts_with("SDL_AUDIODRIVER=") || v.starts_with("XDG_STATE_HOME=")) continue;
        env.push_back(v);
    }
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("XDG_STATE_HOME=" + workDir + "/state");
    std::vector<char*> envp, argv;
    // Pointers are taken only once the vector is complete, since growing it could move the
    // strings.
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = {LUMINABEL_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string outPath = workDir + "/output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error becomes a copy of standard output after that has been opened on the file.
    // Both share one file position, so neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    RunResult result;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;

    auto start = std::chrono::steady_clock::now();
    int status = 0;
    // Polls every 20 ms instead of blocking, so that the timeout can be enforced. After the kill a
    // second wait collects the child.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > timeoutSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A program that died of a signal has no exit code, so it is reported as -1 as well.
    if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::ifstream in(outPath);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesktopEndToEnd, ScriptedWindowRunTakesAFullSizeRgbScreenshot) {
    TempFolder work;
    std::string script = work.path + "/run.txt";
    std::string shot = work.path + "/shot.png";
    std::ofstream(script) << "wait 6\nscreenshot " << shot << "\nquit\n";

    RunResult run = RunApp({"--script", script, "--data-dir", work.path + "/data", "--assets", LUMINABEL_ASSET_DIR},
                           work.path, 60);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<uint8_t> png = ReadBytes(shot);
    int width = 0, height = 0;
    ASSERT_TRUE(PngSize(png, width, height)) << "no PNG written";
    EXPECT_EQ(width, 1080);
    EXPECT_EQ(height, 1920);
    // A PNG starts with 8 bytes of signature, then 4 of length, 4 of type, 4 of width and 4 of
    // height. That puts the bit depth at byte 24 and the colour type at byte 25, and the size must
    // be checked before they are read.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[24], 8) << "8 bits a channel";
    EXPECT_EQ(png[25], 2) << "colour type 2: RGB without alpha";
}

TEST(DesktopEndToEnd, ASecondStartForTheSameDataFolderStepsAside) {
    TempFolder work;
    std::string data = work.path + "/data";
    // Must stay alive until RunApp has returned, or the child would find the folder free.
    InstanceLock first;  // this test plays the running app
    ASSERT_EQ(first.Acquire(data, nullptr), InstanceLock::Result::Acquired);

    // No script is given, so a child that did not step aside would have nothing to make it quit,
    // and the timeout would turn that into -1.
    RunResult run = RunApp({"--data-dir", data, "--assets", LUMINABEL_ASSET_DIR}, work.path, 30);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("ルミナベル is already running for this data folder"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(data), std::string::npos) << run.output;
}

TEST(DesktopEndToEnd, ABadScriptIsRefusedBeforeAWindowOpens) {
    TempFolder work;
    std::string script = work.path + "/bad.txt";
    std::ofstream(script) << "frobnicate 3\n";
    RunResult run = RunApp({"--script", script, "--data-dir", work.path + "/data"}, work.path, 30);
    // Code 2 sets the refusal apart from a normal end (0) and from a crash or timeout (-1).
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("line 1"), std::string::npos) << run.output;
}

}  // namespace

// No session bus: neither the window nor the alarm agent lets a library
// start one through dbus-launch (which would outlive them).
#include "platform/desktop/session_bus.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "support/run_app.h"
#include "support/scoped_env.h"
#include "support/test_runtime.h"

namespace {

struct BusCase {
    const char* what;
    const char* address;
    // runtimeDir says whether a folder is passed at all; socket picks the one that holds a real
    // bus socket.
    bool runtimeDir, socket;
    const char* set;  // null: left alone
};

TEST(SessionBus, OnlyAMissingBusIsNamedAsNone) {
    TempFolder folder;
    const std::string withBus = folder.path + "/with", without = folder.path + "/without";
    ASSERT_EQ(::mkdir(withBus.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(without.c_str(), 0700), 0);
    // A plain file named "bus" must not count as a bus, so looking only at whether the path exists
    // would fail the "runtime folder without a bus" case.
    std::ofstream(without + "/bus") << "a file, not a socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, (withBus + "/bus").c_str(), sizeof addr.sun_path - 1);
    // Binding is enough to create the socket file. Nothing listens on it, so a check that tried to
    // connect would be refused and the two cases that rely on the socket would fail.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const BusCase cases[] = {
        {"a bus named", "unix:path=/run/user/1000/bus", false, false, nullptr},
        {"a bus named beside a runtime folder", "unix:abstract=x", true, false, nullptr},
        {"the login's bus socket", nullptr, true, true, nullptr},
        {"an empty name and the socket", "", true, true, nullptr},
        {"nothing at all", nullptr, false, false, kNoSessionBus},
        {"an empty name", "", false, false, kNoSessionBus},
        {"a runtime folder without a bus", nullptr, true, false, kNoSessionBus},
    };
    for (const BusCase& c : cases) {
        const std::string dir = c.socket ? withBus : without;
        // An empty result means the address is to be left as it is; otherwise it holds the value
        // to set.
        auto set = SessionBusAddressToSet(c.address, c.runtimeDir ? dir.c_str() : nullptr);
        if (c.set) EXPECT_EQ(set, std::string(c.set)) << c.what;
        else EXPECT_FALSE(set) << c.what;
    }
    ::close(fd);
}

// The window started without a bus under an X display: before, SDL's libdbus
// ran dbus-launch --autolaunch, whose bus stayed after the app had gone.
TEST(SessionBus, TheWindowWithoutABusStartsNoDbusLaunch) {
    // The proof rests on tracing the program's system calls, so without strace there is nothing to
    // test.
    if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "needs strace";
    TempFolder work;
    const std::string runtimeDir = work.path + "/run";
    ASSERT_EQ(::mkdir(runtimeDir.c_str(), 0700), 0);
    const std::string script = work.path + "/run.txt", calls = work.path + "/strace.txt";
    // Lets the app run for a moment and then quit by itself, so that the exit code can be checked.
    std::ofstream(script) << "wait 1\nquit\n";
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // With -f strace follows child processes too, so a launch made by a helper is seen as well.
    // The trace goes to its own file, apart from the app's error output.
    AppRun run = RunProgram({"/usr/bin/strace", "-f", "-qq", "-e", "trace=execve", "-o", calls, AppBinary(), "--script",
                             script, "--data-dir", work.path + "/data", "--assets", LUMINABEL_ASSET_DIR},
                            work.path,
                            {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "DISPLAY=:9999",
                             "XDG_RUNTIME_DIR=" + runtimeDir, "XDG_STATE_HOME=" + work.path + "/state",
                             // LeakSanitizer cannot run under ptrace; a sanitized build would die at exit.
                             "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string traced = ReadWholeFile(calls);
    // An empty trace would let both checks below pass without proving anything.
    ASSERT_NE(traced.find("execve("), std::string::npos) << "strace saw nothing";
    // strace also records execve calls that fail, so an attempt shows even on a machine where
    // dbus-launch is not installed.
    EXPECT_EQ(traced.find("dbus-launch"), std::string::npos) << traced;
    EXPECT_EQ(traced.find("dbus-daemon"), std::string::npos) << traced;
}

}  // namespace

/*
 * Starts a Python script from tests/support under dbus-run-session and holds two pipes to it. The
 * constructor waits for the first line the script prints and keeps it as the bus address. The
 * destructor closes the script's standard input, which is its signal to end, and then reaps the
 * child.
 */
#include "support/private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "support/run_app.h"

extern char** environ;

namespace {

constexpr const char* kDbusRunSessionPath = "/usr/bin/dbus-run-session";
constexpr const char* kPythonPath = "/usr/bin/python3";
constexpr auto kStartPatience = std::chrono::seconds(30);  // on a loaded machine

}  // namespace

bool PrivateBusService::Available(const std::string& workDir, std::string* why) {
    if (::access(kDbusRunSessionPath, X_OK) != 0) {
        *why = "no dbus-run-session (Debian dbus-daemon)";
        return false;
    }
    // A missing python3 is caught here too: RunProgram then leaves the exit code at -1, which is
    // not 0 either.
    if (RunProgram({kPythonPath, "-c", "import dbus, gi"}, workDir).exitCode != 0) {
        *why = "no python3-dbus or python3-gi";
        return false;
    }
    return true;
}

PrivateBusService::PrivateBusService(const std::string& script, const std::vector<std::string>& args) {
    const std::string support = std::string(LUMINABEL_SOURCE_DIR) + "/tests/support";
    std::vector<std::string> argv = {kDbusRunSessionPath, "--config-file=" + support + "/fake_portal_bus.conf", "--",
                                     kPythonPath, support + "/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    int in[2], out[2];
    // Close-on-exec keeps the child from inheriting in[1]. If it held that end itself, closing
    // ours would never bring its standard input to an end.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry the close-on-exec flag, so 0 and 1 stay open in the
    // child.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    // The address, once the service is on the bus.
    const auto until = std::chrono::steady_clock::now() + kStartPatience;
    std::string line;
    while (pid_ > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{out[0], POLLIN, 0};
        // Waiting in slices of 100 ms lets the loop check its deadline even when the script prints
        // nothing.
        if (::poll(&p, 1, 100) != 1) continue;
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, size_t(n));
    }
    ::close(out[0]);
    // Without a complete line (timeout, early end or failed start) the address stays empty.
    if (line.find('\n') != std::string::npos) address = line.substr(0, line.find('\n'));
}

PrivateBusService::~PrivateBusService() {
    if (input_ >= 0) ::close(input_);  // its standard input closes: it ends, and its bus with it
    int status = 0;
    if (pid_ > 0)
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
}

// A stand-in service of the test's own (a Python script in tests/support)
// on a private bus of its own, for as long as this object lives: the script
// prints the bus address once it is ready and ends when its standard input
// closes, and the bus ends with it.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

class PrivateBusService {
public:
    // `script` is a file name in tests/support; `args` follow it.
    PrivateBusService(const std::string& script, const std::vector<std::string>& args);
    ~PrivateBusService();
    PrivateBusService(const PrivateBusService&) = delete;
    PrivateBusService& operator=(const PrivateBusService&) = delete;

    std::string address;  // empty: it did not start

    // `args` with "--log PATH" in front.
    static std::vector<std::string> WithLog(const std::string& logPath, std::vector<std::string> args) {
        args.insert(args.begin(), {"--log", logPath});
        return args;
    }
    // False (with the reason) where the machine lacks dbus-run-session or python3-dbus.
    static bool Available(const std::string& workDir, std::string* why);

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

/*
 * Runs a program to its end or its timeout and reads back what it wrote, with helpers that pick
 * events out of a JSON trace. RunApp puts the app's path and a default language in front of the
 * arguments and leaves the rest to RunProgram. RunProgram spawns the child with its output sent to
 * two files in the work folder, polls until it exits, then fills an AppRun from the status and
 * those files.
 */
#include "support/run_app.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

// A file that cannot be opened reads as an empty string, with no error.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<nlohmann::json> ParseTraceLines(const std::string& text) {
    std::vector<nlohmann::json> events;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (nlohmann::json::accept(line)) events.push_back(nlohmann::json::parse(line));
    return events;
}

std::vector<nlohmann::json> EventsNamed(const std::vector<nlohmann::json>& events, const std::string& ev) {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
        if (e.value("ev", "") == ev) out.push_back(e);
    return out;
}

// The result points into `dump`, so the dump must outlive it and stay unchanged while it is used.
const nlohmann::json* DumpedObject(const nlohmann::json& dump, const std::string& path) {
    if (!dump.contains("objects")) return nullptr;
    for (const auto& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

std::string AppBinary() { return LUMINABEL_BINARY; }

AppRun RunApp(const std::vector<std::string>& args, const std::string& workDir, const std::vector<std::string>& env,
              int timeoutSeconds) {
    std::vector<std::string> program = {LUMINABEL_BINARY};
    // The tests read the Japanese texts, whatever the machine's locale; a test of another language says so.
    bool languageGiven = false;
    // Both spellings count: "--language en" as two arguments and "--language=en" as one.
    for (const std::string& a : args) languageGiven |= a == "--language" || a.starts_with("--language=");
    if (!languageGiven) program.insert(program.end(), {"--language", "ja"});
    program.insert(program.end(), args.begin(), args.end());
    return RunProgram(program, workDir, env, timeoutSeconds);
}

AppRun RunProgram(const std::vector<std::string>& program, const std::string& workDir,
                  const std::vector<std::string>& env, int timeoutSeconds) {
    std::vector<std::string> argStore = program;
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Our entries replace inherited ones of the same name.
    std::vector<std::string> envStore = env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        size_t nameLen = eq ? size_t(eq - *e) : std::strlen(*e);
        bool overridden = false;
        // Comparing the name together with its "=" keeps longer names apart: "TZ=UTC" replaces an
        // inherited "TZ=..." (first 3 characters equal) but leaves "TZDIR=..." alone.
        for (const auto& mine : env) overridden |= mine.compare(0, nameLen + 1, std::string(*e, nameLen) + "=") == 0;
        if (!overridden) envStore.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string outPath = workDir + "/stdout.txt", errPath = workDir + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files take any amount of output, where a pipe nobody reads would fill and block the child.
    // Each run truncates them, so a second run in the same folder replaces the first one's output.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    AppRun run;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) {
        run.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return run;
    }
    // A hung app must fail its test, not hang the whole suite.
    int status = 0;
    struct rusage usage {};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // With WNOHANG, 0 means the child is still running. wait4 is used because it also gives the
    // resource usage of the child it reaps.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this wait ends, and it keeps the killed child from
            // staying a zombie. exitCode keeps its initial -1.
            waitpid(pid, &status, 0);
            run.err = "killed after " + std::to_string(timeoutSeconds) + " s\n";
            run.err += ReadWholeFile(errPath);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal has no exit code and gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.maxRssKb = usage.ru_maxrss;
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    return run;
}

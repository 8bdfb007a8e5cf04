// Runs the built app as a child process, with an argument vector (never a
// shell), and collects its exit code, output and trace.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct AppRun {
    int exitCode = -1;  // -1: did not start or did not exit normally
    std::string out, err;
    long maxRssKb = 0;  // peak resident memory of the run
};

// `args` without the program itself; `env` entries ("NAME=value") are added
// to this process's environment. Output and errors go through files in
// `workDir`. A run still going after `timeoutSeconds` is killed (exit code -1).
AppRun RunApp(const std::vector<std::string>& args, const std::string& workDir,
              const std::vector<std::string>& env = {}, int timeoutSeconds = 120);

// The built app's absolute path, for a run under another program (strace).
std::string AppBinary();

// The same for any program: `program` is its absolute path and its arguments.
AppRun RunProgram(const std::vector<std::string>& program, const std::string& workDir,
                  const std::vector<std::string>& env = {}, int timeoutSeconds = 120);

// One JSON value per line; lines that are not JSON are skipped.
std::vector<nlohmann::json> ParseTraceLines(const std::string& text);
std::string ReadWholeFile(const std::string& path);
// The events named `ev`, in trace order.
std::vector<nlohmann::json> EventsNamed(const std::vector<nlohmann::json>& events, const std::string& ev);
// The object at `path` in a dump event; null when the dump has none.
const nlohmann::json* DumpedObject(const nlohmann::json& dump, const std::string& path);

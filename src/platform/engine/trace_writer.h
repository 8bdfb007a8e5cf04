// The trace and its log, one JSON object per line: the headless run writes
// it always, the desktop run with --trace.
// Implements: Trace (every event as a line {"t":..,"ev":..,fields...}), Log
// (as `log` events). Does not: buffer, rotate or filter.
#pragma once
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/engine/services.h"

class TraceWriter : public Trace {
public:
    // `now` gives the virtual time of the frame an event belongs to.
    TraceWriter(std::ostream& out, std::function<double()> now);
    void Event(std::string_view ev, nlohmann::json fields) override;
    // The line Event writes, without the newline.
    static std::string Line(double t, std::string_view ev, const nlohmann::json& fields);
    // Opens --trace FILE; an empty path leaves `out` closed (the trace goes to
    // standard output). False, said on stderr, when the file cannot be written.
    static bool OpenFile(const std::string& path, std::ofstream& out);
    // Where the trace goes: `file` opened on `path`, or standard output for
    // an empty path; null, said on stderr, when the file cannot be written.
    static std::ostream* OpenOutput(const std::string& path, std::ofstream& file);
    // Whether an event could not be written (a full disk, /dev/full, a closed
    // pipe): a run whose trace is lost ends with an error, never with success.
    bool failed() const { return failed_; }
    // False, said on stderr for `path` (empty: standard output), once an event failed.
    bool CheckWritten(const std::string& path) const;

private:
    std::ostream& out_;
    std::function<double()> now_;
    bool failed_ = false;
};

class TraceLog : public Log {
public:
    explicit TraceLog(Trace& trace) : trace_(trace) {}
    void Line(std::string_view text) override;

private:
    Trace& trace_;
};

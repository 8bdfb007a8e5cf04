#include "platform/engine/trace_writer.h"

#include "platform/engine/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {
// The app's values are mostly floats; a float widened to double would read
// 0.6000000238418579, so such numbers are written in their float form (0.6).
nlohmann::json ShortFloats(nlohmann::json value) {
    if (value.is_number_float()) {
        double d = value.get<double>();
        float f = static_cast<float>(d);
        if (std::isfinite(d) && static_cast<double>(f) == d) {
            char text[32];
            auto [end, ec] = std::to_chars(text, text + sizeof text - 1, f);
            if (ec == std::errc{}) {
                *end = '\0';
                return std::strtod(text, nullptr);
            }
        }
    } else if (value.is_structured()) {
        for (auto& item : value) item = ShortFloats(std::move(item));
    }
    return value;
}

// Text from the app may hold broken UTF-8; the trace replaces it instead of throwing.
std::string Json(const nlohmann::json& value) {
    return ShortFloats(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

TraceWriter::TraceWriter(std::ostream& out, std::function<double()> now) : out_(out), now_(std::move(now)) {}

std::string TraceWriter::Line(double t, std::string_view ev, const nlohmann::json& fields) {
    // Built by hand so that t comes first with exactly three decimals, then ev.
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", std::isfinite(t) && t > 0 ? t : 0.0);
    std::string line = "{\"t\":";
    line += time;
    line += ",\"ev\":";
    line += Json(std::string(ev));
    auto field = [&](const std::string& key, const nlohmann::json& value) {
        line += ',';
        line += Json(key);
        line += ':';
        line += Json(value);
    };
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // A field must not shadow the two fixed keys.
            bool reserved = it.key() == "t" || it.key() == "ev";
            field(reserved ? "_" + it.key() : it.key(), it.value());
        }
    } else if (!fields.is_null()) {
        field("value", fields);
    }
    line += '}';
    return line;
}

void TraceWriter::Event(std::string_view ev, nlohmann::json fields) {
    out_ << Line(now_ ? now_() : 0.0, ev, fields) << '\n';
    out_.flush();  // a run that dies half way still leaves every event before it
    if (!out_) failed_ = true;
}

bool TraceWriter::CheckWritten(const std::string& path) const {
    if (!failed_) return true;
    std::cerr << "luminabel: cannot write the trace to " << (path.empty() ? "standard output" : EscapeControls(path))
              << "\n";
    return false;
}

void TraceLog::Line(std::string_view text) { trace_.Event("log", {{"text", std::string(text)}}); }

std::ostream* TraceWriter::OpenOutput(const std::string& path, std::ofstream& file) {
    if (!OpenFile(path, file)) return nullptr;
    return path.empty() ? &std::cout : &file;
}

bool TraceWriter::OpenFile(const std::string& path, std::ofstream& out) {
    if (path.empty()) return true;
    out.open(path, std::ios::trunc);
    if (out) return true;
    std::cerr << "luminabel: cannot write trace file " << EscapeControls(path) << "\n";
    return false;
}

// UTF-8 by code points, for text limits, editing and measuring. Every byte
// that is not a continuation byte (10xxxxxx) starts a code point, so broken
// text is counted, cut and edited without ever splitting a sequence.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

inline bool Utf8IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

inline size_t Utf8CodePoints(std::string_view s) {
    size_t points = 0;
    for (char c : s) points += Utf8IsContinuation(c) ? 0 : 1;
    return points;
}

// Byte length of the first `limit` code points.
inline size_t Utf8PrefixBytes(std::string_view s, size_t limit) {
    size_t points = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (Utf8IsContinuation(s[i])) continue;
        if (points == limit) return i;
        ++points;
    }
    return s.size();
}

// Drops the last code point (with a stray continuation byte, just that byte's run).
inline void Utf8PopBack(std::string& s) {
    while (!s.empty()) {
        bool lead = !Utf8IsContinuation(s.back());
        s.pop_back();
        if (lead) break;
    }
}

// Bytes of the well-formed sequence that starts at s[i]; a stray byte, or a
// sequence cut short or broken by a non-continuation byte, counts as one.
inline size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    for (size_t k = 1; k < n; ++k)
        if (i + k >= s.size() || !Utf8IsContinuation(s[i + k])) return 1;
    return n;
}

// Text from outside (a file name, a pack's name, a script's word) made safe
// for a terminal and for a log of one event a line: control characters (C0,
// DEL, C1) and bytes that are not UTF-8 are written as \xNN, so an ESC
// cannot steer the terminal and a newline cannot forge a line.
inline std::string EscapeControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    auto escape = [&out](unsigned char c) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8SequenceLength(s, i);
        const auto lead = static_cast<unsigned char>(s[i]);
        const bool control = n == 1 ? lead < 0x20 || lead >= 0x7F
                                    : n == 2 && lead == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
        if (control) {
            for (size_t k = 0; k < n; ++k) escape(static_cast<unsigned char>(s[i + k]));
        } else {
            out.append(s.substr(i, n));
        }
        i += n;
    }
    return out;
}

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

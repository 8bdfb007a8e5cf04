#include "platform/engine/text_wrap.h"

#include <string_view>
#include <vector>

#include "platform/engine/utf8.h"

namespace {

bool IsWordByte(char c) { return static_cast<unsigned char>(c) < 0x80 && c != ' ' && c != '\n'; }
bool IsBreakAfter(char c) { return std::string_view("/.-?&=_#").find(c) != std::string_view::npos; }

// Units that a line never splits: a Latin word, a hashtag (in any script),
// a space, a line break, or any other single character.
std::vector<std::string> Units(const std::string& text) {
    auto inUnit = [](char first, char c) { return first == '#' ? c != ' ' && c != '\n' : IsWordByte(c); };
    std::vector<std::string> units;
    for (size_t i = 0; i < text.size();) {
        size_t n = IsWordByte(text[i]) ? 1 : Utf8SequenceLength(text, i);
        if (IsWordByte(text[i]))
            while (i + n < text.size() && inUnit(text[i], text[i + n])) ++n;
        units.push_back(text.substr(i, n));
        i += n;
    }
    return units;
}

class LineBreaker {
public:
    LineBreaker(const FontMetrics& fonts, int fontSize, bool bold, float width)
        : fonts_(fonts), fontSize_(fontSize), bold_(bold), width_(width) {}

    void Add(const std::string& unit) {
        if (unit == "\n") return Break();
        if (Fits(line_ + unit)) {
            line_ += unit;
            return;
        }
        if (!line_.empty()) {
            Break();
            if (unit == " ") return;  // no space at the start of a line
            if (Fits(unit)) {
                line_ = unit;
                return;
            }
        }
        SplitWide(unit);
    }

    std::string Finish() { return out_ + line_; }

private:
    bool Fits(const std::string& s) const { return fonts_.Measure(s, fontSize_, bold_).x <= width_; }
    void Break() {
        while (!line_.empty() && line_.back() == ' ') line_.pop_back();  // no space at a line's end
        out_ += line_ + "\n";
        line_.clear();
    }

    // A unit wider than a whole line, on a line of its own.
    void SplitWide(std::string rest) {
        while (!Fits(rest)) {
            size_t cut = LongestFittingPrefix(rest);
            if (cut >= rest.size()) break;  // one character wider than the line still stands
            out_ += rest.substr(0, cut) + "\n";
            rest.erase(0, cut);
        }
        line_ = rest;
    }

    // Bytes of the longest head that fits, ending after a break sign when
    // one does; at least one character.
    size_t LongestFittingPrefix(const std::string& s) const {
        size_t best = 0, bestSign = 0;
        for (size_t i = 0; i < s.size();) {
            size_t next = i + Utf8SequenceLength(s, i);
            if (!Fits(s.substr(0, next))) break;
            best = next;
            if (IsBreakAfter(s[i]) && next < s.size()) bestSign = next;
            i = next;
        }
        if (bestSign > 0) return bestSign;
        return best > 0 ? best : Utf8SequenceLength(s, 0);
    }

    const FontMetrics& fonts_;
    int fontSize_;
    bool bold_;
    float width_;
    std::string out_, line_;
};

}  // namespace

std::string WrapText(const FontMetrics& fonts, const std::string& text, int fontSize, bool bold, float width) {
    LineBreaker lines(fonts, fontSize, bold, width);
    for (const std::string& unit : Units(text)) lines.Add(unit);
    return lines.Finish();
}

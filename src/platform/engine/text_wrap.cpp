#include "platform/engine/text_wrap.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/engine/utf8.h"

namespace {

bool IsWordByte(char c) { return static_cast<unsigned char>(c) < 0x80 && c != ' ' && c != '\n'; }
bool IsBreakAfter(char c) { return std::string_view("/.-?&=_#").find(c) != std::string_view::npos; }

// Where a Japanese phrase ends: after a space, a comma, a full stop, a colon
// or a closing bracket, and before an opening bracket.
bool EndsPhrase(const std::string& unit) {
    static constexpr std::string_view kEnds[] = {" ", "、", "。", "，", "．", "：", "！", "？", "）", "」", "』", "】"};
    if (!unit.empty() && unit.back() == ':') return true;
    return std::find(std::begin(kEnds), std::end(kEnds), unit) != std::end(kEnds);
}
bool StartsPhrase(const std::string& unit) { return unit == "（" || unit == "「" || unit == "『" || unit == "【"; }
// What never starts a line: a comma, a stop or a closing bracket goes with the word before it.
bool NeverStartsALine(const std::string& unit) {
    // untranslated: signs of the script, not texts
    static constexpr std::string_view kClosers[] = {"、", "。", "，", "．", "）", "」", "』", "】", "ー", "！", "？"};
    return std::find(std::begin(kClosers), std::end(kClosers), unit) != std::end(kClosers);
}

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
        if (StartsPhrase(unit)) phraseEnd_ = line_.size();
        if (Fits(line_ + unit)) return Append(unit);
        if (BreakAtPhraseEnd() && Fits(line_ + unit)) return Append(unit);
        if (NeverStartsALine(unit) && TakeLastCharacterDown()) return Append(unit);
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
    void Append(const std::string& unit) {
        line_ += unit;
        if (EndsPhrase(unit)) phraseEnd_ = line_.size();
    }

    // The line's last character starts the next line, so that a comma or a
    // closing bracket does not.
    bool TakeLastCharacterDown() {
        if (line_.empty() || static_cast<unsigned char>(line_.back()) < 0x80) return false;
        size_t last = line_.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(line_[last]) & 0xC0) == 0x80) --last;
        if (last == 0) return false;
        std::string moved = line_.substr(last);
        line_.erase(last);
        Break();
        line_ = moved;
        return true;
    }

    bool Fits(const std::string& s) const { return fonts_.Measure(s, fontSize_, bold_).x <= width_; }
    void Break() {
        while (!line_.empty() && line_.back() == ' ') line_.pop_back();  // no space at a line's end
        out_ += line_ + "\n";
        line_.clear();
        phraseEnd_ = 0;
    }

    // A line full inside a phrase breaks where its last phrase ended instead,
    // unless that would leave it shorter than a third of the width; the rest
    // goes on the next line. False when there is no such place.
    bool BreakAtPhraseEnd() {
        if (phraseEnd_ == 0 || phraseEnd_ >= line_.size()) return false;
        std::string head = line_.substr(0, phraseEnd_);
        if (fonts_.Measure(head, fontSize_, bold_).x < width_ / 3) return false;
        std::string rest = line_.substr(phraseEnd_);
        line_ = head;
        Break();
        size_t spaces = rest.find_first_not_of(' ');
        line_ = spaces == std::string::npos ? "" : rest.substr(spaces);
        return true;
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
    size_t phraseEnd_ = 0;  // bytes of line_ up to where its last phrase ended
};

}  // namespace

std::string WrapText(const FontMetrics& fonts, const std::string& text, int fontSize, bool bold, float width) {
    LineBreaker lines(fonts, fontSize, bold, width);
    for (const std::string& unit : Units(text)) lines.Add(unit);
    return lines.Finish();
}

std::string ShortenToWidth(const FontMetrics& fonts, const std::string& text, int fontSize, bool bold, float width) {
    auto fits = [&](const std::string& s) { return fonts.Measure(s, fontSize, bold).x <= width; };
    if (fits(text)) return text;
    std::vector<size_t> starts;  // of each character
    for (size_t i = 0; i < text.size(); i += Utf8SequenceLength(text, i)) starts.push_back(i);
    const std::string kEllipsis = "…";
    // Characters are taken off the middle, one from each side in turn, until it fits.
    size_t head = starts.size() / 2, tail = head;
    auto shortened = [&] { return text.substr(0, starts[head]) + kEllipsis + text.substr(starts[tail]); };
    while (head > 0 && !fits(shortened())) {
        if (tail + 1 < starts.size() && (starts.size() - tail) >= head) ++tail;
        else --head;
    }
    return shortened();
}

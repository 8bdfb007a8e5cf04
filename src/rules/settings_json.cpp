#include "rules/settings_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

using Json = nlohmann::json;

namespace {

constexpr int numberOverflowError = 406;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The JSON number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view token) {
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < token.size() && IsDigit(token[i])) ++i;
        return i > start;
    };
    if (i < token.size() && token[i] == '-') ++i;
    if (i < token.size() && token[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == token.size();
}

// True for a valid number literal whose magnitude is beyond double. Too small
// a magnitude is fine: it reads as 0.
bool OverflowsDouble(std::string_view token) {
    if (!IsJsonNumber(token)) return false;
    double value = 0;
    auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec != std::errc::result_out_of_range) return false;
    // Out of range either way; the literal's power of ten tells which way.
    std::size_t i = token[0] == '-' ? 1 : 0;
    long long integerDigits = 0;
    long long leadingZeros = 0;
    bool seenNonZero = false;
    for (; i < token.size() && IsDigit(token[i]); ++i) {
        seenNonZero = seenNonZero || token[i] != '0';
        if (seenNonZero) ++integerDigits;
    }
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && IsDigit(token[i]); ++i) {
            seenNonZero = seenNonZero || token[i] != '0';
            if (!seenNonZero) ++leadingZeros;
        }
    }
    long long exponent = 0;
    bool negativeExponent = false;
    if (i < token.size()) {
        ++i;  // 'e' or 'E'
        if (token[i] == '+' || token[i] == '-') negativeExponent = token[i++] == '-';
        for (; i < token.size(); ++i) exponent = std::min(exponent * 10 + (token[i] - '0'), 1'000'000'000LL);
    }
    long long magnitude = (integerDigits > 0 ? integerDigits - 1 : -leadingZeros - 1);
    magnitude += negativeExponent ? -exponent : exponent;
    return magnitude > 0;
}

// Outside strings, every number literal beyond double becomes null, which
// then reads as a wrongly typed value.
std::string NullOverflowingNumbers(std::string_view text) {
    std::string repaired;
    repaired.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        std::size_t end = i + 1;
        if (c == '"') {
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            repaired += text.substr(i, end - i);
        } else if (c == '-' || IsDigit(c)) {
            auto isNumberChar = [](char n) {
                return IsDigit(n) || n == '-' || n == '+' || n == '.' || n == 'e' || n == 'E';
            };
            while (end < text.size() && isNumberChar(text[end])) ++end;
            std::string_view token = text.substr(i, end - i);
            repaired += OverflowsDouble(token) ? std::string_view("null") : token;
        } else {
            repaired += c;
        }
        i = end;
    }
    return repaired;
}

}  // namespace

std::optional<Json> SettingsJsonOf(std::string_view text, std::string* error) {
    Json root;
    try {
        try {
            root = Json::parse(text.begin(), text.end());
        } catch (const Json::out_of_range& overflow) {
            // The parser rejects the whole text for one literal beyond double;
            // such a value should cost only its own field.
            if (overflow.id != numberOverflowError) throw;
            std::string repaired = NullOverflowingNumbers(text);
            root = Json::parse(repaired.begin(), repaired.end());
        }
    } catch (const Json::exception& exception) {
        if (error) *error = exception.what();
        return std::nullopt;
    }
    if (!root.is_object()) {
        if (error) *error = "settings file is not a JSON object";
        return std::nullopt;
    }
    return root;
}

std::optional<int> SettingsInt(const Json& value) {
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(highest)) return std::nullopt;
        return static_cast<int>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < lowest || number > highest) return std::nullopt;
        return static_cast<int>(number);
    }
    if (value.is_number_float()) {
        // 3.0 is taken as 3; 3.5 or 1e20 do not fit.
        auto number = value.get<double>();
        if (!std::isfinite(number) || number != std::trunc(number) || number < lowest || number > highest)
            return std::nullopt;
        return static_cast<int>(number);
    }
    return std::nullopt;
}

std::optional<float> SettingsFloat(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    auto number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    // Converting a double beyond the float range is undefined, not infinity.
    // Up to half a step above the largest float the value still rounds to it;
    // the shortest text of that float ("3.4028235e+38") lies in that margin.
    constexpr auto largest = static_cast<double>(std::numeric_limits<float>::max());
    const double roundsToLargest = largest + std::ldexp(1.0, 103);
    if (std::fabs(number) >= roundsToLargest) return std::nullopt;
    if (std::fabs(number) > largest)
        return number > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
    return static_cast<float>(number);
}

/*
 * Makes lists of empty strings, fills placeholders in text and writes 16-bit values into byte
 * buffers.
 */
#include "util/array_extension.h"

namespace ArrayExtension {

std::vector<std::string> CreateString(int num) { return std::vector<std::string>(detail::CountOf(num)); }

std::string FormatElement(std::string_view format, std::string_view text) {
    static constexpr std::string_view placeholder = "{0}";
    std::string formatted;
    std::size_t start = 0;
    for (std::size_t found = format.find(placeholder); found != std::string_view::npos;
         found = format.find(placeholder, start)) {
        formatted += format.substr(start, found - start);
        formatted += text;
        // The search resumes in the format, so a {0} inside the inserted text stays as it is.
        start = found + placeholder.size();
    }
    formatted += format.substr(start);
    return formatted;
}

void SetVal(std::span<std::uint8_t> bytes, std::uint16_t value, int offset) {
    // The sign is tested before the cast: -1 would become the largest size_t, wrap to 0 on adding
    // 1 and pass the bound.
    if (offset < 0 || static_cast<std::size_t>(offset) + 1 >= bytes.size()) return;
    auto index = static_cast<std::size_t>(offset);
    bytes[index] = static_cast<std::uint8_t>(value & 0xFFu);
    bytes[index + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace ArrayExtension

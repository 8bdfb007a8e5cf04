/*
 * Turns the bytes of a .mo file into a hash map of owned strings. FromFile only gathers the bytes;
 * FromBytes checks size, magic, revision and entry count in that order, then walks the tables of
 * originals and translations in step through MoReader. A failed check leaves through Refuse with
 * an empty catalog. Lookups touch only the map, so the bytes may go after loading.
 */
#include "platform/engine/message_catalog.h"

#include <fstream>

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

// Bounds-checked reads from the file's bytes. It holds a reference, so the bytes must outlive it
// and the views it returns.
class MoReader {
public:
    MoReader(const std::vector<uint8_t>& bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

    std::optional<uint32_t> Word(size_t at) const {
        // Testing `at` first keeps the unsigned subtraction from wrapping. In 28 bytes, 24 is the
        // last offset that holds a word.
        if (at > bytes_.size() || bytes_.size() - at < 4) return std::nullopt;
        const uint8_t* p = bytes_.data() + at;
        uint32_t v = swapped_ ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                              : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        return v;
    }

    // The string the descriptor at `at` (length, offset) points to; it must
    // end with its NUL inside the file.
    std::optional<std::string_view> String(size_t at) const {
        auto length = Word(at), offset = Word(at + 4);
        if (!length || !offset) return std::nullopt;
        // Equality is refused too, to leave room for the NUL: offset 100 with length 5 needs 106
        // bytes.
        if (*offset > bytes_.size() || bytes_.size() - *offset <= *length) return std::nullopt;
        if (bytes_[size_t(*offset) + *length] != 0) return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + *offset, *length);
    }

private:
    const std::vector<uint8_t>& bytes_;
    bool swapped_;
};

MessageCatalog Refuse(std::string* error, const char* why) {
    if (error) *error = why;
    return {};
}

}  // namespace

MessageCatalog MessageCatalog::FromBytes(const std::vector<uint8_t>& bytes, std::string* error) {
    // From here on the header words read below lie inside the file, so their fallback of 0 is not
    // reached.
    if (bytes.size() < 28) return Refuse(error, "too short for a message catalog");
    if (bytes.size() > kMaxBytes) return Refuse(error, "too large for a message catalog");
    const uint32_t magic = MoReader(bytes, false).Word(0).value_or(0);
    if (magic != kMagic && magic != kMagicSwapped) return Refuse(error, "not a message catalog");
    const MoReader mo(bytes, magic == kMagicSwapped);
    const uint32_t revision = mo.Word(4).value_or(0);
    // The upper 16 bits are the major revision; 0 and 1 are accepted.
    if ((revision >> 16) > 1) return Refuse(error, "a message catalog of an unknown revision");
    const uint32_t count = mo.Word(8).value_or(0);
    const uint32_t originals = mo.Word(12).value_or(0);
    const uint32_t translations = mo.Word(16).value_or(0);
    // Each entry takes two descriptors of 8 bytes: more than fit is a lie.
    if (count > bytes.size() / 16) return Refuse(error, "a damaged message catalog");

    MessageCatalog catalog;
    for (uint32_t i = 0; i < count; ++i) {
        auto id = mo.String(size_t(originals) + size_t(i) * 8);
        auto text = mo.String(size_t(translations) + size_t(i) * 8);
        if (!id || !text) return Refuse(error, "a damaged message catalog");
        // The header (empty msgid) and plural forms are not texts the app looks up.
        if (id->empty() || text->empty() || id->find('\0') != std::string_view::npos) continue;
        // Of duplicate msgids the first stays, as emplace does not overwrite.
        catalog.entries_.emplace(std::string(*id), std::string(*text));
    }
    return catalog;
}

MessageCatalog MessageCatalog::FromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse(error, "cannot be opened");
    std::vector<uint8_t> bytes;
    char buffer[65536];
    // The last, short read fails but still delivers bytes, hence the gcount test: 70000 bytes come
    // as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kMaxBytes) return Refuse(error, "too large for a message catalog");
    }
    return FromBytes(bytes, error);
}

std::optional<std::string_view> MessageCatalog::Find(std::string_view msgid) const {
    auto it = entries_.find(std::string(msgid));
    if (it == entries_.end()) return std::nullopt;
    // The view points into the map's string, so it must not outlive the catalog's entry.
    return std::string_view(it->second);
}

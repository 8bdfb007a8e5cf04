// A GNU gettext message catalog (.mo, as msgfmt writes it), read into
// memory once. A damaged or foreign file gives an empty catalog; no offset
// in the file is trusted before it is checked against the file's size.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class MessageCatalog {
public:
    MessageCatalog() = default;
    // Empty, with *error saying why, when `bytes` are no catalog.
    static MessageCatalog FromBytes(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static MessageCatalog FromFile(const std::string& path, std::string* error = nullptr);

    // The translation of `msgid` ("context\x04msgid" for a text with a
    // context); none when the catalog has no entry or an empty one.
    std::optional<std::string_view> Find(std::string_view msgid) const;
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Catalog files larger than this are no catalog of the app's.
    static constexpr size_t kMaxBytes = size_t(4) << 20;

private:
    std::unordered_map<std::string, std::string> entries_;
};

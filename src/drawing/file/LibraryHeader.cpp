#include "drawing/file/LibraryHeader.h"

namespace {

constexpr std::int32_t kMostItems = 100000;
constexpr std::int32_t kLongestItemName = 1000;
constexpr std::int32_t kFirstNewerVersion = 3;
constexpr std::int32_t kFirstForeignVersion = 100;
constexpr std::size_t kEntryBytes = 12; // offset, name length and type code

std::int32_t Int32Of(const unsigned char* b) {
    return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                        std::uint32_t(b[3]) << 24);
}

bool ReadInt32(std::istream& in, std::int32_t& value) {
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
    value = Int32Of(b);
    return true;
}

} // namespace

bool ReadInt32At(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t& value) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return false;
    value = Int32Of(bytes.data() + offset);
    return true;
}

LibraryHeaderCheck CheckLibraryHeader(const std::vector<std::uint8_t>& bytes) {
    std::int32_t version = 0, count = 0;
    const bool valid = ReadInt32At(bytes, 0, version) && ReadInt32At(bytes, 4, count) && version >= 0 &&
                       version < kFirstForeignVersion && count > 0 && count < kMostItems;
    if (!valid) return LibraryHeaderCheck::kNotALibrary;
    if (version >= kFirstNewerVersion) return LibraryHeaderCheck::kNewer;
    std::size_t p = 8;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t n = 0;
        if (!ReadInt32At(bytes, p + 4, n) || n < 0 || n > kLongestItemName ||
            p + std::size_t(n) + kEntryBytes > bytes.size())
            return LibraryHeaderCheck::kNotALibrary;
        p += std::size_t(n) + kEntryBytes;
    }
    return LibraryHeaderCheck::kOk;
}

std::vector<std::string> ReadLibraryItemNames(std::istream& in) {
    std::vector<std::string> names;
    std::int32_t version = 0, count = 0;
    if (!ReadInt32(in, version) || !ReadInt32(in, count) || version < 0 || count < 0 || count > kMostItems)
        return names;
    // The names cost what the stream holds: nothing is reserved from the count.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t offset = 0, length = 0, type = 0;
        if (!ReadInt32(in, offset) || !ReadInt32(in, length) || length < 0 || length > kLongestItemName) break;
        std::string name(std::size_t(length), '\0');
        if (length > 0 && !in.read(name.data(), length)) break;
        if (!ReadInt32(in, type)) break;
        names.push_back(std::move(name));
    }
    return names;
}

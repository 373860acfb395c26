/*
 * Walks the table at the head of a library file, which is a version, a count and then one
 * variable-length entry per figure, and checks it against the sizes it is given. One template
 * holds the rules, and two small sources feed it from a buffer or from a stream, so both kinds of
 * caller accept the same tables. Callers choose whether entries are kept and whether a bad entry
 * ends the walk quietly or refuses the table. The item records behind the table are not read here.
 */
#include "drawing/file/LibraryHeader.h"

#include "figures/blocks/FigureFactory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Versions 0 to 2 are walked, 3 to 99 are reported as newer, and negative ones or those from 100
// up count as no drawing.
constexpr std::int32_t kNewestVersion = 2;
constexpr std::int32_t kFirstForeignVersion = 100;
constexpr std::int32_t kMostEntries = 99999;
constexpr std::int32_t kLongestName = static_cast<std::int32_t>(kLongestLibraryName);
// The name's bytes come on top: a five-letter name makes an entry of 17 bytes.
constexpr std::uint64_t kSmallestEntry = 12; // offset, name length and type code

// Builds the value from little-endian bytes whatever the host's order; the unsigned casts keep a
// high top byte from overflowing a signed shift.
std::int32_t Int32Of(const unsigned char* b) {
    return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                        std::uint32_t(b[3]) << 24);
}

// The table's bytes from a buffer.
class SpanSource {
public:
    SpanSource(const std::uint8_t* bytes, std::size_t size) : m_at(bytes), m_left(size) {}
    // A refused read moves nothing and leaves out untouched.
    bool Read(void* out, std::size_t n) {
        if (n > m_left) return false;
        if (n > 0) std::copy(m_at, m_at + n, static_cast<std::uint8_t*>(out));
        m_at += n;
        m_left -= n;
        return true;
    }
    bool Skip(std::size_t n) {
        if (n > m_left) return false;
        m_at += n;
        m_left -= n;
        return true;
    }

private:
    const std::uint8_t* m_at;
    std::size_t m_left;
};

// The table's bytes from a stream, read as the walk goes.
class StreamSource {
public:
    explicit StreamSource(std::istream& in) : m_in(in) {}
    bool Read(void* out, std::size_t n) {
        return n == 0 || bool(m_in.read(static_cast<char*>(out), std::streamsize(n)));
    }
    bool Skip(std::size_t n) {
        // Reaching the end does not make ignore fail the stream, so the count of skipped bytes has
        // to be compared as well.
        return n == 0 || (m_in.ignore(std::streamsize(n)) && std::size_t(m_in.gcount()) == n);
    }

private:
    std::istream& m_in;
};

template <class Source> bool ReadInt32(Source& in, std::int32_t& value) {
    unsigned char b[4];
    if (!in.Read(b, 4)) return false;
    value = Int32Of(b);
    return true;
}

// The rules, once: the walk of a table whose bytes (at most available of
// them) come from the source, in a file of fileSize bytes. Without a table
// the entries are checked and not kept.
template <class Source>
LibraryTableResult WalkTable(Source& in, std::uint64_t available, std::uint64_t fileSize, LibraryTable* kept,
                             bool stopAtBad) {
    LibraryTable unkept;
    LibraryTable& table = kept ? *kept : unkept;
    table = LibraryTable{};
    std::int32_t version = 0, count = 0;
    if (available < 8 || !ReadInt32(in, version) || !ReadInt32(in, count)) return LibraryTableResult::kNotADrawing;
    if (version < 0 || version >= kFirstForeignVersion || count < 0 || count > kMostEntries)
        return LibraryTableResult::kNotADrawing;
    // Set before the newer-version return, so the caller can still tell which version was found.
    table.version = version;
    if (version > kNewestVersion) return LibraryTableResult::kNewer;
    // Checked before reserve, so a count the bytes cannot hold never allocates. With 100 bytes
    // available 92 follow the header, room for at most 7 entries of 12; a count of 8 is refused,
    // even when stopAtBad is set.
    if (std::uint64_t(count) * kSmallestEntry > available - 8) return LibraryTableResult::kNotADrawing;
    if (kept) table.entries.reserve(std::size_t(count));
    std::uint64_t left = available - 8;
    for (std::int32_t i = 0; i < count; ++i) {
        FigureTableEntry entry;
        std::int32_t length = 0;
        // The order matters: length is known to be non-negative before it is cast to unsigned, and
        // known to fit in the bytes left before the name is resized or skipped.
        bool good = ReadInt32(in, entry.offset) && ReadInt32(in, length) && length >= 0 && length <= kLongestName &&
                    std::uint64_t(length) + kSmallestEntry <= left;
        if (good && kept) {
            entry.name.resize(std::size_t(length));
            good = in.Read(entry.name.data(), std::size_t(length));
        } else if (good) {
            good = in.Skip(std::size_t(length));
        }
        good = good && ReadInt32(in, entry.typeCode);
        // The offset is compared as unsigned, so one beyond 2 GiB, which reads as negative, still
        // counts: -1 stands for 4294967295.
        good = good && entry.typeCode >= 0 && entry.typeCode < kNativeFigureCodeCount &&
               IsFigureTypeRegistered(entry.typeCode) && std::uint64_t(std::uint32_t(entry.offset)) < fileSize;
        if (!good) {
            // The entries before the bad one stay in the table, which may then hold fewer than the
            // stored count.
            if (stopAtBad) return LibraryTableResult::kOk;
            table.entries.clear();
            return LibraryTableResult::kNotADrawing;
        }
        left -= std::uint64_t(length) + kSmallestEntry;
        if (kept) table.entries.push_back(std::move(entry));
    }
    return LibraryTableResult::kOk;
}

} // namespace

LibraryTableResult ReadLibraryTable(const std::uint8_t* bytes, std::size_t size, std::uint64_t fileSize,
                                    LibraryTable& table, bool stopAtBad) {
    SpanSource in(bytes, size);
    // The file counts as at least as long as the buffer, so a fileSize given too small does not
    // refuse offsets inside it.
    return WalkTable(in, size, std::max<std::uint64_t>(fileSize, size), &table, stopAtBad);
}

bool ReadInt32At(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t& value) {
    // Testing the offset first keeps the subtraction from wrapping.
    if (offset > bytes.size() || bytes.size() - offset < 4) return false;
    value = Int32Of(bytes.data() + offset);
    return true;
}

LibraryHeaderCheck CheckLibraryHeader(const std::vector<std::uint8_t>& start, std::uint64_t fileSize) {
    // Only this many bytes are considered, and the whole table must lie within them to pass.
    const std::size_t size = std::min(start.size(), kLibraryCheckBytes);
    SpanSource in(start.data(), size);
    switch (WalkTable(in, size, std::max<std::uint64_t>(fileSize, size), nullptr, false)) {
    case LibraryTableResult::kOk: return LibraryHeaderCheck::kOk;
    case LibraryTableResult::kNewer: return LibraryHeaderCheck::kNewer;
    case LibraryTableResult::kNotADrawing: break;
    }
    return LibraryHeaderCheck::kNotALibrary;
}

std::vector<std::string> ReadLibraryItemNames(std::istream& in) {
    in.seekg(0, std::ios::end);
    // A stream that cannot seek gives -1 here and ends with no names.
    const std::streamoff end = in.tellg();
    in.seekg(0, std::ios::beg);
    if (end < 0 || !in) return {};
    StreamSource source(in);
    LibraryTable table;
    // Names ahead of a bad entry are still returned; a bad header or a newer version gives none.
    if (WalkTable(source, std::uint64_t(end), std::uint64_t(end), &table, true) != LibraryTableResult::kOk) return {};
    std::vector<std::string> names;
    names.reserve(table.entries.size());
    for (FigureTableEntry& entry : table.entries)
        names.push_back(std::move(entry.name));
    return names;
}

std::vector<std::string> ReadLibraryItemNames(const std::string& path) {
    std::error_code error;
    // The error code overload does not throw, so a missing path or a folder simply gives an empty
    // list.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return ReadLibraryItemNames(in);
}

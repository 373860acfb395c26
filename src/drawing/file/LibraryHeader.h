#pragma once
// A library file's header and figure table, and the one set of rules every
// reader of them keeps: the loader, the library tree's walk, the check a file
// passes before it is copied into the user's library folder, and the item
// names read entry by entry. A table one of them takes, none refuses.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// The longest item name a library holds, in its table and in its records
// alike: the loader refuses a longer one and WriteLibrary writes none.
inline constexpr std::size_t kLongestLibraryName = 1000;

// One entry of a drawing file's figure table.
struct FigureTableEntry {
    std::int32_t offset = 0; // of the figure's record in the file
    std::string name;
    std::int32_t typeCode = 0;
};

// The rules: at least 8 bytes; a version 0 to 2 (3 to 99 is a newer
// program's, whose table is not looked at; anything else is no library);
// 0 to 99,999 entries that the bytes after the header can hold at 12 bytes
// each; each entry a name of 0 to 1000 bytes that lies in the bytes, a
// registered type code 0 to 10 and an offset inside the file.
struct LibraryTable {
    std::int32_t version = 0;
    std::vector<FigureTableEntry> entries;
};
enum class LibraryTableResult { kOk, kNewer, kNotADrawing };

// Reads the table from the first size bytes of a file of fileSize bytes
// (size at most fileSize: the table must lie in those bytes). With stopAtBad
// an entry that fails ends the table there (the entries before it are kept,
// the result is kOk) where otherwise it makes the whole table kNotADrawing.
LibraryTableResult ReadLibraryTable(const std::uint8_t* bytes, std::size_t size, std::uint64_t fileSize,
                                    LibraryTable& table, bool stopAtBad);
inline LibraryTableResult ReadLibraryTable(const std::vector<std::uint8_t>& bytes, LibraryTable& table,
                                           bool stopAtBad = false) {
    return ReadLibraryTable(bytes.data(), bytes.size(), bytes.size(), table, stopAtBad);
}

// The little-endian int32 at the offset; false when the buffer is shorter
// than offset + 4.
bool ReadInt32At(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t& value);

// The check of a library file before it is copied: its first bytes (at most
// its first 1 MiB, which must hold the whole table) of a file of fileSize
// bytes (the buffer's size when not given) under the rules above, every
// entry good.
enum class LibraryHeaderCheck { kOk, kNewer, kNotALibrary };
LibraryHeaderCheck CheckLibraryHeader(const std::vector<std::uint8_t>& start, std::uint64_t fileSize);
inline LibraryHeaderCheck CheckLibraryHeader(const std::vector<std::uint8_t>& bytes) {
    return CheckLibraryHeader(bytes, bytes.size());
}
inline constexpr std::size_t kLibraryCheckBytes = 1048576;

// The item names of a library file's figure table, read from the stream of
// its bytes (a stream that can tell its size) under the rules above: nothing
// for a table that is not the present layout's; an entry that fails ends the
// list, the names before it kept (the entries the tree's walk keeps).
std::vector<std::string> ReadLibraryItemNames(std::istream& in);
// The same for the file at path: nothing for a path that is not a regular
// file (a pipe or a device would keep the read waiting) or cannot be opened.
std::vector<std::string> ReadLibraryItemNames(const std::string& path);

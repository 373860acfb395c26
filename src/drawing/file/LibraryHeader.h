#pragma once
// The quick reads of a library file's header and figure table that need no
// figure: the check a file passes before it is copied into the user's
// library folder, and the item names of the table read entry by entry.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// The little-endian int32 at the offset; false when the buffer is shorter
// than offset + 4.
bool ReadInt32At(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t& value);

// The check of a library file's first bytes (at most its first 1 MiB): a
// version 0 to 99 and 1 to 99,999 items make a header, a version above 2 is
// a newer program's, and every entry of the figure table (offset, name
// length of at most 1000, the name, type code) must lie in the bytes.
enum class LibraryHeaderCheck { kOk, kNewer, kNotALibrary };
LibraryHeaderCheck CheckLibraryHeader(const std::vector<std::uint8_t>& bytes);
inline constexpr std::size_t kLibraryCheckBytes = 1048576;

// The item names of a library file's figure table, read from the stream of
// its bytes: nothing for a short header, a negative version or a count
// outside 0 to 100,000; an entry that breaks off (a short read, a name
// length outside 0 to 1000) ends the list, the names before it kept.
std::vector<std::string> ReadLibraryItemNames(std::istream& in);

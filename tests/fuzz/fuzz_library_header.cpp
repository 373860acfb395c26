// A library file offered to "Add library from file..." as a hostile file
// would hand it over: the check of its first 1 MiB (header and figure table,
// no figure loaded) and the walk that lists its item names entry by entry.
//
// What must hold: the check and the full reader keep one set of rules, so a
// file the check passes the reader takes, and a table the reader takes
// within the first MiB passes the check; a file that passes the check lists
// one name per entry, the same names the full reader finds; no name is
// longer than 1000 bytes and the list never holds more names than the header
// announced.

#include <sstream>
#include <string>
#include <vector>

#include "drawing/file/LibraryFiles.h"
#include "drawing/file/LibraryHeader.h"
#include "figures/blocks/FigureFactory.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::vector<std::uint8_t> start(bytes.begin(),
                                          bytes.begin() + std::ptrdiff_t(std::min(size, kLibraryCheckBytes)));
    const LibraryHeaderCheck check = CheckLibraryHeader(start, size);

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<std::string> names = ReadLibraryItemNames(in);
    std::int32_t count = 0;
    const bool counted = ReadInt32At(bytes, 4, count);
    FUZZ_CHECK(names.empty() || (counted && names.size() <= std::size_t(count)));
    for (const std::string& name : names)
        FUZZ_CHECK(name.size() <= 1000);
    if (check == LibraryHeaderCheck::kOk) FUZZ_CHECK(names.size() == std::size_t(count));

    LibraryTable table;
    const LibraryTableResult read = ReadLibraryTable(bytes, table);
    if (check == LibraryHeaderCheck::kOk) FUZZ_CHECK(read == LibraryTableResult::kOk);
    if (read == LibraryTableResult::kOk) {
        if (size <= kLibraryCheckBytes) FUZZ_CHECK(check == LibraryHeaderCheck::kOk);
        FUZZ_CHECK(names.size() == table.entries.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            FUZZ_CHECK(names[i] == table.entries[i].name);
    }
    return 0;
}

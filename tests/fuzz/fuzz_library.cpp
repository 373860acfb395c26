// A library file as a hostile file would hand it over, through the three
// readers of its bytes: the whole load, the tree's walk of its table and the
// insertion's scan for one item (the first byte chooses which of the first
// three entries' names it looks for).
//
// What must hold: a failed load appends nothing and names one of its
// fragments; a successful one gives one item per table entry, each named
// within the limit WriteLibrary keeps, and the walk lists at least as many
// names; an item the scan finds is a whole figure.

#include <string>
#include <vector>

#include "drawing/CDraw.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/blocks/FigureFactory.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    FuzzInput input(data, size);
    const int pick = input.Byte() % 3;
    const std::vector<std::uint8_t> bytes = input.RestBytes();

    CDraw drawing;
    std::vector<std::unique_ptr<CFigure>> items;
    std::string message;
    const bool loaded = drawing.LoadLibraryBytes(nullptr, bytes, items, message);
    LibraryTable walked;
    const LibraryTableResult walk = ReadLibraryTable(bytes, walked, true);
    if (!loaded) {
        FUZZ_CHECK(items.empty());
        FUZZ_CHECK(message == "is not an OrvoCAD drawing" || message == "was made by a newer OrvoCAD" ||
                   message == "could not be read" ||
                   message == "has an item whose name is longer than 1000 bytes");
    } else {
        LibraryTable whole;
        FUZZ_CHECK(ReadLibraryTable(bytes, whole) == LibraryTableResult::kOk);
        FUZZ_CHECK(items.size() == whole.entries.size());
        FUZZ_CHECK(walk == LibraryTableResult::kOk && walked.entries.size() == items.size());
        for (const auto& item : items)
            FUZZ_CHECK(item->GetName().size() <= kLongestLibraryName);
    }
    FUZZ_CHECK(drawing.m_fileVersion == 0);
    if (walk == LibraryTableResult::kOk && !walked.entries.empty()) {
        const std::size_t at = static_cast<std::size_t>(pick) % walked.entries.size();
        std::unique_ptr<CFigure> item = ReadNamedLibraryItem(nullptr, bytes, walked.entries[at].name);
        if (item) FUZZ_CHECK(NativeFigureCode(item->GetClassName()) >= 0);
    }
    return 0;
}

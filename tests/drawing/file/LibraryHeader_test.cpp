// The quick reads of a library file: the check before "Add library from
// file..." copies it, and the item names read entry by entry.

#include "drawing/file/LibraryHeader.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <sstream>

#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"
#include "platform/bytes.h"

namespace {

// A header and a table of entries named so (each with offset 0 and type 1).
std::vector<std::uint8_t> Table(std::int32_t version, std::int32_t count, const std::vector<std::string>& names) {
    // The count is written as given, not taken from the names, so a table can promise more or
    // fewer entries than it has. With "Sofa" first, the offset is at byte 8, the name length at
    // 12, the name at 16 and the type at 20. That makes 24 bytes, and a second entry would start
    // there.
    ByteWriter w;
    w.WriteI32(version);
    w.WriteI32(count);
    for (const std::string& name : names) {
        w.WriteI32(0);
        w.WriteI32(std::int32_t(name.size()));
        for (char c : name)
            w.WriteU8(std::uint8_t(c));
        w.WriteI32(1);
    }
    return w.Data();
}

// The bytes with the int32 at the offset set to the value.
std::vector<std::uint8_t> Retyped(std::vector<std::uint8_t> bytes, std::size_t at, std::int32_t value) {
    // Lowest byte first, as the file stores it: 11 becomes 0B 00 00 00. Going through an unsigned
    // value makes -1 four bytes of FF. All four bytes must already lie within the vector.
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
    return bytes;
}

std::vector<std::string> Names(const std::vector<std::uint8_t>& bytes) {
    // Built from a range, the string keeps the zero bytes that fill most of a header; built from a
    // C string it would end at the first.
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    return ReadLibraryItemNames(in);
}

} // namespace

TEST(LibraryHeader, CheckTakesVersionsUpToTwoAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        LibraryHeaderCheck expected;
    };
    std::vector<std::uint8_t> negativeLength = Table(1, 1, {"Sofa"});
    // Bytes 12 to 15 are the length of the first name, so this makes it -1.
    negativeLength[12] = 0xFF, negativeLength[13] = 0xFF, negativeLength[14] = 0xFF, negativeLength[15] = 0xFF;
    std::vector<std::uint8_t> cut = Table(1, 2, {"Sofa", "Door"});
    // The table is 40 bytes long and loses the top byte of Door's type code.
    cut.pop_back();
    // Versions fall into three bands: 0 to 2 are taken, 3 to 99 count as newer, and the rest as no
    // library. The newer verdict comes before the table is examined, so version 99 may promise
    // five entries and have none. An offset must lie inside the file: in the 24 bytes of the Sofa
    // table 23 passes and 24 does not.
    const Case cases[] = {
        {"version 0", Table(0, 1, {"Sofa"}), LibraryHeaderCheck::kOk},
        {"version 2", Table(2, 2, {"Sofa", ""}), LibraryHeaderCheck::kOk},
        {"version 3", Table(3, 1, {"Sofa"}), LibraryHeaderCheck::kNewer},
        {"version 99, table not looked at", Table(99, 5, {}), LibraryHeaderCheck::kNewer},
        {"version 100", Table(100, 1, {"Sofa"}), LibraryHeaderCheck::kNotALibrary},
        {"negative version", Table(-1, 1, {"Sofa"}), LibraryHeaderCheck::kNotALibrary},
        {"no items, as the loader takes it", Table(1, 0, {}), LibraryHeaderCheck::kOk},
        {"negative count", Table(1, -3, {}), LibraryHeaderCheck::kNotALibrary},
        {"100,000 items", Table(1, 100000, {}), LibraryHeaderCheck::kNotALibrary},
        {"a type code no figure has", Retyped(Table(1, 1, {"Sofa"}), 20, 11), LibraryHeaderCheck::kNotALibrary},
        {"an offset past the end", Retyped(Table(1, 1, {"Sofa"}), 8, 24), LibraryHeaderCheck::kNotALibrary},
        {"an offset at the last byte", Retyped(Table(1, 1, {"Sofa"}), 8, 23), LibraryHeaderCheck::kOk},
        {"more items than entries", Table(1, 3, {"Sofa", "Door"}), LibraryHeaderCheck::kNotALibrary},
        {"a name of 1001 bytes", Table(1, 1, {std::string(1001, 'x')}), LibraryHeaderCheck::kNotALibrary},
        {"a name of 1000 bytes", Table(1, 1, {std::string(1000, 'x')}), LibraryHeaderCheck::kOk},
        {"a negative name length", negativeLength, LibraryHeaderCheck::kNotALibrary},
        {"the last type code cut short", cut, LibraryHeaderCheck::kNotALibrary},
        {"seven bytes", {1, 0, 0, 0, 1, 0, 0}, LibraryHeaderCheck::kNotALibrary},
        {"nothing", {}, LibraryHeaderCheck::kNotALibrary},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckLibraryHeader(c.bytes), c.expected) << c.what;
}

TEST(LibraryHeader, CheckTakesTheLibraryWriterOutput) {
    CDraw writer;
    CRectangle table(CVector(0, 0, 0), CVector(40, 20, 0));
    table.SetName("Table");
    // Left without a name, so the writer's output also covers an entry whose name has length zero.
    CRectangle chair(CVector(0, 0, 0), CVector(8, 8, 0));
    ByteWriter file;
    ASSERT_TRUE(writer.WriteLibrary(nullptr, file, {&table, &chair}));
    EXPECT_EQ(CheckLibraryHeader(file.Data()), LibraryHeaderCheck::kOk);
    EXPECT_EQ(Names(file.Data()), (std::vector<std::string>{"Table", ""}));
}

TEST(LibraryHeader, ItemNamesStopWhereAnEntryBreaksOffAndKeepWhatCameBefore) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> expected;
    };
    std::vector<std::uint8_t> longSecond = Table(1, 3, {"Sofa", std::string(1001, 'x'), "Door"});
    std::vector<std::uint8_t> cutName = Table(1, 2, {"Sofa", "Door"});
    // Taking 6 of the 40 bytes leaves 34: the second entry still states a length of 4 but has just
    // the "Do" of Door.
    cutName.resize(cutName.size() - 6);
    // A damaged entry ends the list and the names before it stay, but a count the bytes can't hold
    // gives no names at all. Three entries need at least 36 bytes, 12 each without a name, and the
    // Sofa table has 16 after its header, so not even Sofa is returned. The cut table passes that
    // test, with 26 bytes for two entries, and yields Sofa.
    const Case cases[] = {
        {"whole", Table(1, 2, {"Sofa", "Door"}), {"Sofa", "Door"}},
        {"a newer version's table is not read", Table(7, 1, {"Sofa"}), {}},
        {"more entries than the bytes hold", Table(1, 3, {"Sofa"}), {}},
        {"count 100,000", Table(1, 100000, {"Sofa"}), {}},
        {"a type code no figure has ends the list", Retyped(Table(1, 2, {"Sofa", "Door"}), 36, 11), {"Sofa"}},
        {"negative count", Table(1, -1, {"Sofa"}), {}},
        {"negative version", Table(-2, 1, {"Sofa"}), {}},
        {"a name too long ends the list", longSecond, {"Sofa"}},
        {"a name cut short ends the list", cutName, {"Sofa"}},
        {"four bytes", {1, 0, 0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.bytes), c.expected) << c.what;
}

// The check before a copy, the loader's table and the names walk keep one
// set of rules: what one takes, the others do not refuse.
TEST(LibraryHeader, CheckLoaderAndNamesAgree) {
    // A file longer than the part the check looks at. Its offset is later set to a place beyond
    // that part but still inside the file.
    std::vector<std::uint8_t> pastFirstMiB = Table(1, 1, {"Sofa"});
    pastFirstMiB.resize(kLibraryCheckBytes + 64);
    const std::vector<std::uint8_t> cases[] = {
        Table(1, 0, {}),
        Table(2, 2, {"Sofa", "Door"}),
        Table(1, 99999, {"Sofa"}),
        Table(1, 100000, {"Sofa"}),
        Table(100, 1, {"Sofa"}),
        Retyped(Table(1, 1, {"Sofa"}), 20, 11),
        Retyped(Table(1, 1, {"Sofa"}), 20, -1),
        Retyped(Table(1, 1, {"Sofa"}), 8, 24),
        Retyped(Table(1, 1, {"Sofa"}), 8, 1000),
        Retyped(pastFirstMiB, 8, std::int32_t(kLibraryCheckBytes + 10)),
    };
    for (const std::vector<std::uint8_t>& bytes : cases) {
        LibraryTable table;
        const LibraryTableResult loaded = ReadLibraryTable(bytes, table);
        // The check gets no more than the first kLibraryCheckBytes bytes, as it would before a
        // copy.
        const std::vector<std::uint8_t> start(bytes.begin(),
                                              bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), kLibraryCheckBytes)));
        // The full size goes along because offsets are measured against the whole file. Judged by
        // the start alone, the last case would be refused here and accepted by the loader.
        const LibraryHeaderCheck checked = CheckLibraryHeader(start, bytes.size());
        SCOPED_TRACE(::testing::Message() << bytes.size() << " bytes, count " << int(bytes[4]));
        // The two results are different enums, so they are compared just on whether the file is
        // accepted.
        EXPECT_EQ(checked == LibraryHeaderCheck::kOk, loaded == LibraryTableResult::kOk);
        std::vector<std::string> entries;
        // The names are compared for refused files too, so the loader's table has to hold the same
        // entries the names walk returns, even where loading fails.
        for (const FigureTableEntry& entry : table.entries)
            entries.push_back(entry.name);
        EXPECT_EQ(Names(bytes), entries);
    }
}

TEST(LibraryHeader, ReadInt32AtNeedsFourBytesFromTheOffset) {
    const std::vector<std::uint8_t> bytes{0x78, 0x56, 0x34, 0x12, 0xFF};
    std::int32_t value = 0;
    EXPECT_TRUE(ReadInt32At(bytes, 0, value));
    EXPECT_EQ(value, 0x12345678);
    // Offset 1 is the last that fits: it uses bytes 1 to 4 of the five.
    EXPECT_TRUE(ReadInt32At(bytes, 1, value));
    EXPECT_FALSE(ReadInt32At(bytes, 2, value));
    // The largest offset there is. Adding 4 to it wraps round to 3, so a bound tested by that sum
    // would let it through.
    EXPECT_FALSE(ReadInt32At(bytes, std::size_t(-1), value));
}

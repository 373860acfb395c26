// The quick reads of a library file: the check before "Add library from
// file..." copies it, and the item names read entry by entry.

#include "drawing/file/LibraryHeader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"
#include "platform/bytes.h"

namespace {

// A header and a table of entries named so (each with offset 0 and type 1).
std::vector<std::uint8_t> Table(std::int32_t version, std::int32_t count, const std::vector<std::string>& names) {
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

std::vector<std::string> Names(const std::vector<std::uint8_t>& bytes) {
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
    negativeLength[12] = 0xFF, negativeLength[13] = 0xFF, negativeLength[14] = 0xFF, negativeLength[15] = 0xFF;
    std::vector<std::uint8_t> cut = Table(1, 2, {"Sofa", "Door"});
    cut.pop_back();
    const Case cases[] = {
        {"version 0", Table(0, 1, {"Sofa"}), LibraryHeaderCheck::kOk},
        {"version 2", Table(2, 2, {"Sofa", ""}), LibraryHeaderCheck::kOk},
        {"version 3", Table(3, 1, {"Sofa"}), LibraryHeaderCheck::kNewer},
        {"version 99, table not looked at", Table(99, 5, {}), LibraryHeaderCheck::kNewer},
        {"version 100", Table(100, 1, {"Sofa"}), LibraryHeaderCheck::kNotALibrary},
        {"negative version", Table(-1, 1, {"Sofa"}), LibraryHeaderCheck::kNotALibrary},
        {"no items", Table(1, 0, {}), LibraryHeaderCheck::kNotALibrary},
        {"negative count", Table(1, -3, {}), LibraryHeaderCheck::kNotALibrary},
        {"100,000 items", Table(1, 100000, {}), LibraryHeaderCheck::kNotALibrary},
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
    cutName.resize(cutName.size() - 6);
    const Case cases[] = {
        {"whole", Table(1, 2, {"Sofa", "Door"}), {"Sofa", "Door"}},
        {"a newer version still lists", Table(7, 1, {"Sofa"}), {"Sofa"}},
        {"fewer entries than announced", Table(1, 100000, {"Sofa"}), {"Sofa"}},
        {"count above 100,000", Table(1, 100001, {"Sofa"}), {}},
        {"negative count", Table(1, -1, {"Sofa"}), {}},
        {"negative version", Table(-2, 1, {"Sofa"}), {}},
        {"a name too long ends the list", longSecond, {"Sofa"}},
        {"a name cut short ends the list", cutName, {"Sofa"}},
        {"four bytes", {1, 0, 0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.bytes), c.expected) << c.what;
}

TEST(LibraryHeader, ReadInt32AtNeedsFourBytesFromTheOffset) {
    const std::vector<std::uint8_t> bytes{0x78, 0x56, 0x34, 0x12, 0xFF};
    std::int32_t value = 0;
    EXPECT_TRUE(ReadInt32At(bytes, 0, value));
    EXPECT_EQ(value, 0x12345678);
    EXPECT_TRUE(ReadInt32At(bytes, 1, value));
    EXPECT_FALSE(ReadInt32At(bytes, 2, value));
    EXPECT_FALSE(ReadInt32At(bytes, std::size_t(-1), value));
}

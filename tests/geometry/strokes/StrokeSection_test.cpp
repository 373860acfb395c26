/*
 * Checks the section that stores stroke recipes by figure index, both through a write and read
 * round trip and with bytes put together by hand. Reading passes over single entries it cannot use
 * but stops at a value count it cannot follow. In the damaged sections tried here the reader stays
 * in the Ok state, so a caller can go on reading after them.
 */
#include "geometry/strokes/StrokeSection.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"

namespace {

// The width serves as a label that tells the recipes apart after reading.
StrokeRecipeData Recipe(double width) {
    StrokeRecipeData r;
    r.path = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    r.width = width;
    return r;
}

// A section written by hand: entries of (index, flag, values).
struct RawEntry {
    std::int32_t index;
    std::int32_t flag;
    // Written as it stands, whatever the size of values, so that a test can announce more or fewer
    // than follow.
    std::int32_t count;
    std::vector<double> values;
};

// Tag and entry count take 8 bytes; each entry takes 12 more plus 8 per value. The entry count is
// not checked against the entries either.
std::vector<std::uint8_t> Section(std::int32_t entryCount, const std::vector<RawEntry>& entries) {
    ByteWriter w;
    w.WriteTag("1KTS");
    w.WriteI32(entryCount);
    for (const RawEntry& e : entries) {
        w.WriteI32(e.index);
        w.WriteI32(e.flag);
        w.WriteI32(e.count);
        for (double v : e.values)
            w.WriteF64(v);
    }
    return w.Take();
}

RawEntry Entry(std::int32_t index, const StrokeRecipeData& r) {
    const std::vector<double> values = r.ToDoubles();
    return RawEntry{index, 0, static_cast<std::int32_t>(values.size()), values};
}

} // namespace

TEST(StrokeSectionTest, WritesOnlyStrokesThatStillFit) {
    const StrokeRecipeData a = Recipe(2), b = Recipe(3), c = Recipe(4);
    ByteWriter w;
    // Figure 1 has false in its last field and figure 3 has no recipe, so neither is written.
    // Figure 2 keeps its index and does not move up to 1.
    WriteStrokeSection(
        w, {{0, false, &a, true}, {1, false, &b, false}, {2, true, &c, true}, {3, false, nullptr, true}});
    w.WriteU32(0xDEADBEEF); // whatever follows the section

    ByteReader r(w.Data());
    const std::vector<StrokeSectionEntry> entries = ReadStrokeSection(r, 4);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].figureIndex, 0);
    EXPECT_FALSE(entries[0].editingPath);
    EXPECT_EQ(entries[0].recipe.width, 2);
    EXPECT_EQ(entries[1].figureIndex, 2);
    EXPECT_TRUE(entries[1].editingPath);
    EXPECT_EQ(entries[1].recipe.width, 4);
    EXPECT_EQ(r.ReadU32(), 0xDEADBEEFu);
    EXPECT_TRUE(r.Ok());
}

TEST(StrokeSectionTest, LayoutOfOneEntry) {
    const StrokeRecipeData a = Recipe(2);
    ByteWriter w;
    WriteStrokeSection(w, {{5, true, &a, true}});
    ByteReader r(w.Data());
    EXPECT_TRUE(r.MatchTag("1KTS"));
    EXPECT_EQ(r.ReadI32(), 1);
    EXPECT_EQ(r.ReadI32(), 5);
    EXPECT_EQ(r.ReadI32(), 1);
    EXPECT_EQ(r.ReadI32(), 20);
    EXPECT_EQ(r.ReadF64(), 1.0);
    // The recipe's 20 values include the version just read, which leaves 19.
    EXPECT_EQ(r.Remaining(), 19u * 8);
}

TEST(StrokeSectionTest, AnotherTagLeavesThePositionAlone) {
    ByteWriter w;
    w.WriteTag("DNE!");
    w.WriteI32(1);
    ByteReader r(w.Data());
    EXPECT_TRUE(ReadStrokeSection(r, 10).empty());
    // The tag is consumed only on a match, so the caller can still read these bytes as something
    // else.
    EXPECT_EQ(r.Position(), 0u);
    EXPECT_TRUE(r.Ok());

    // Having no bytes at all counts as having no section, not as a read error.
    ByteReader empty(nullptr, 0);
    EXPECT_TRUE(ReadStrokeSection(empty, 10).empty());
    EXPECT_TRUE(empty.Ok());
}

TEST(StrokeSectionTest, PassesOverMissingFiguresAndInvalidRecipes) {
    StrokeRecipeData bad = Recipe(2);
    bad.path.pop_back(); // three points: no whole curve
    // With three figures the indices -1 and 3 are out of range, and figure 1 gets the broken path.
    // Their values still have to be stepped over, or the last entry would be read from the wrong
    // place.
    const std::vector<std::uint8_t> bytes =
        Section(4, {Entry(-1, Recipe(1)), Entry(3, Recipe(2)), Entry(1, bad), Entry(2, Recipe(3))});
    ByteReader r(bytes);
    const std::vector<StrokeSectionEntry> entries = ReadStrokeSection(r, 3);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].figureIndex, 2);
    EXPECT_EQ(entries[0].recipe.width, 3);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(r.Ok());
}

TEST(StrokeSectionTest, StopsCleanlyAtABadCount) {
    const RawEntry good = Entry(0, Recipe(2));
    struct Case {
        const char* what;
        RawEntry bad;
    };
    // The count has to be compared with the bytes left without overflow: 0x7FFFFFFF values of 8
    // bytes do not fit in 32 bits.
    const Case cases[] = {
        {"negative count", RawEntry{1, 0, -1, {}}},
        {"count past the end", RawEntry{1, 0, 1000, {1, 0}}},
        {"huge count", RawEntry{1, 0, 0x7FFFFFFF, {}}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = Section(3, {good, c.bad, good});
        ByteReader r(bytes);
        const std::vector<StrokeSectionEntry> entries = ReadStrokeSection(r, 5);
        EXPECT_EQ(entries.size(), 1u) << c.what;
        EXPECT_TRUE(r.Ok()) << c.what;
        // 8 + 12 + 20 * 8 = 180 is where the bad entry begins, so its own header is not consumed.
        // The good entry behind it is lost, since only the count could tell where it starts.
        EXPECT_EQ(r.Position(), 8 + 12 + good.values.size() * 8) << c.what;
    }
}

TEST(StrokeSectionTest, EntryCountLargerThanTheEntries) {
    // The announced million is just an upper bound; reading ends with the bytes.
    const std::vector<std::uint8_t> bytes = Section(1000000, {Entry(0, Recipe(2))});
    ByteReader r(bytes);
    EXPECT_EQ(ReadStrokeSection(r, 1).size(), 1u);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());

    // A negative entry count reads as no entries, even though one follows.
    const std::vector<std::uint8_t> negative = Section(-5, {Entry(0, Recipe(2))});
    ByteReader n(negative);
    EXPECT_TRUE(ReadStrokeSection(n, 1).empty());
    EXPECT_TRUE(n.Ok());
}

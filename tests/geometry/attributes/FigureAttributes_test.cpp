/*
 * Checks the starting values of the attribute records, that Assign carries fields over, and how a
 * legacy item is passed over in a byte stream. The numbers of a name set start at -1, which keeps
 * an unset cost or area apart from a real zero.
 */
#include "geometry/attributes/FigureAttributes.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"

TEST(FigureAttributesTest, NameSetNumbersStartUnset) {
    FigureNameSet names;
    EXPECT_TRUE(names.name.empty() && names.description.empty() && names.author.empty());
    EXPECT_EQ(names.cost, -1.0);
    EXPECT_EQ(names.length, -1.0);
    EXPECT_EQ(names.angle, -1.0);
    EXPECT_EQ(names.area, -1.0);

    names.name = "Door";
    names.cost = 12.5;
    FigureNameSet copy;
    copy.Assign(names);
    EXPECT_EQ(copy.name, "Door");
    EXPECT_EQ(copy.cost, 12.5);
    EXPECT_EQ(copy.area, -1.0);
}

TEST(FigureAttributesTest, DefaultLayerIsHiddenAndDarkGrey) {
    const LayerRecord layer;
    // A layer that nobody fills in stays hidden, so code that creates one has to clear the flag to
    // show it.
    EXPECT_TRUE(layer.hidden);
    EXPECT_FALSE(layer.locked);
    EXPECT_FALSE(layer.active);
    EXPECT_EQ(layer.colour, 0x0F0F0Fu);
    EXPECT_EQ(layer.order, 0);
    EXPECT_EQ(layer.colourIndex, 0);

    LayerRecord other;
    other.name = "Walls";
    other.lineType = "DASHED";
    other.hidden = false;
    other.colourIndex = 3;
    LayerRecord copy;
    copy.Assign(other);
    EXPECT_EQ(copy.name, "Walls");
    EXPECT_EQ(copy.lineType, "DASHED");
    EXPECT_FALSE(copy.hidden);
    EXPECT_EQ(copy.colourIndex, 3);
}

TEST(FigureAttributesTest, SkipLegacyItemPassesSixteenBytes) {
    std::vector<std::uint8_t> bytes(20, 0);
    // The marker sits just behind the sixteen skipped bytes, so reading 7 proves that the skip
    // neither stopped short nor went too far.
    bytes[16] = 7;
    ByteReader r(bytes);
    SkipLegacyItem(r);
    EXPECT_EQ(r.Position(), 16u);
    EXPECT_EQ(r.ReadU8(), 7);
    SkipLegacyItem(r); // only 3 bytes left
    EXPECT_TRUE(r.Failed());
}

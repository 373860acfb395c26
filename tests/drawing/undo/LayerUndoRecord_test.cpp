/*
 * Pins down the one-line text that stores a layer's undo state, by formatting records, comparing
 * the exact string and parsing it back. The fields are split by bars in a fixed order: the word
 * layer, name, position, order, hidden, locked, m or d, count, and a comma-separated list of
 * figure names. Separators inside names are escaped with a backslash, and short or malformed texts
 * still parse, with zeros and empty lists for what cannot be read.
 */
#include "drawing/undo/LayerUndoRecord.h"

#include <gtest/gtest.h>

TEST(LayerUndoRecord, FormatsAndParsesThePlainText) {
    LayerRecord walls;
    walls.name = "Walls";
    walls.order = 3;
    walls.hidden = true;
    walls.locked = false;
    const std::string text = FormatLayerUndoText(walls, 2, false, 2, {"7", "8"});
    EXPECT_EQ(text, "layer|Walls|2|3|1|0|m|2|7,8");
    const LayerUndoRecord r = LayerUndoRecord::Parse(text);
    EXPECT_EQ(r.layer.name, "Walls");
    EXPECT_EQ(r.position, 2);
    EXPECT_EQ(r.layer.order, 3);
    EXPECT_TRUE(r.layer.hidden);
    EXPECT_FALSE(r.layer.locked);
    // The text has no field of its own for active. Parsing sets it true for this unlocked, kept
    // layer and false for the locked, deleted one in the next test.
    EXPECT_TRUE(r.layer.active);
    EXPECT_FALSE(r.deleted);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.figureNames, (std::vector<std::string>{"7", "8"}));

    EXPECT_EQ(FormatLayerUndoText(walls, 0, true, 0, {}), "layer|Walls|0|3|1|0|d|0|");
}

TEST(LayerUndoRecord, EscapesSeparatorsInNames) {
    LayerRecord xref;
    xref.name = "XREF|Walls,2\\a";
    xref.locked = true;
    xref.hidden = false;
    const std::vector<std::string> names = {"o1,b", "", "c|d"};
    const std::string text = FormatLayerUndoText(xref, 1, true, 3, names);
    // Each bar, comma and backslash inside a name gains a leading backslash, while the bare ones
    // still separate. The empty second name shows up as two commas in a row.
    EXPECT_EQ(text, "layer|XREF\\|Walls\\,2\\\\a|1|0|0|1|d|3|o1\\,b,,c\\|d");
    const LayerUndoRecord r = LayerUndoRecord::Parse(text);
    EXPECT_EQ(r.layer.name, xref.name);
    EXPECT_TRUE(r.layer.locked);
    EXPECT_FALSE(r.layer.active);
    EXPECT_TRUE(r.deleted);
    EXPECT_EQ(r.figureNames, names);
}

TEST(LayerUndoRecord, EmptyNamesRoundTrip) {
    LayerRecord unnamed;
    unnamed.name = "";
    unnamed.hidden = false;
    for (const std::vector<std::string>& names : std::vector<std::vector<std::string>>{
             {}, {""}, {"", ""}, {"7", ""}, {"", "7"}, {"\\"}}) {
        const std::string text = FormatLayerUndoText(unnamed, 1, false, 0, names);
        const LayerUndoRecord r = LayerUndoRecord::Parse(text);
        EXPECT_TRUE(r.complete) << text;
        EXPECT_EQ(r.layer.name, "") << text;
        EXPECT_EQ(r.position, 1) << text;
        EXPECT_EQ(r.figureNames, names) << text;
    }
    // A list holding one empty name would otherwise print like an empty list, so it is written as
    // a lone backslash. A name that really is one backslash becomes two, which keeps all three
    // cases apart.
    EXPECT_EQ(FormatLayerUndoText(unnamed, 0, true, 0, {""}), "layer||0|0|0|0|d|0|\\");
    // This text stops after the count. The missing list field is what makes it incomplete; an
    // empty list would still leave its closing bar.
    EXPECT_FALSE(LayerUndoRecord::Parse("layer||0|0|0|0|d|5").complete);
}

TEST(LayerUndoRecord, ShortAndMalformedTexts) {
    // Non-numeric x, y and z read as 0, and a tenth field is ignored. The count is not checked
    // against the list: a count of 1 with a lone comma keeps 1 but yields two empty names. The
    // last text ends in an escape with nothing after it.
    const struct {
        const char* text;
        int position, count;
        std::size_t names;
    } cases[] = {
        {"layer|A", 0, 0, 0}, {"layer|A|x|y|1|1|d|z|", 0, 0, 0}, {"", 0, 0, 0},
        {"layer|A|4|1|0|0|m|2|a,b|extra", 4, 2, 2}, {"layer|A|1|1|0|0|m|1|,", 1, 1, 2}, {"trailing\\", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const LayerUndoRecord r = LayerUndoRecord::Parse(c.text);
        EXPECT_EQ(r.position, c.position) << c.text;
        EXPECT_EQ(r.count, c.count) << c.text;
        EXPECT_EQ(r.figureNames.size(), c.names) << c.text;
    }
}

// The side panel's words for figures, numbers, colour sources, page sizes
// and line heads.
#include "ui/panel/PanelTexts.h"

#include <cmath>
#include <limits>

#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/dimensions/CDim.h"
#include "figures/text/text_fixture.h"
#include "platform/bytes.h"

#include <memory>

namespace {

// Checks the words the side panel shows: type and kind names, numbered or quoted figure labels,
// selection queries, and texts for numbers, colours and line heads. Most tests run a table of
// inputs with the exact text expected. The label test fills one drawing, takes its numbering once
// and then asks for every label by three routes that must agree. Null figures and null drawings
// are passed as well and must give empty or unnumbered results.
CFigure* Named(CFigure* figure, const std::string& name) {
    FigureNameSet names = figure->GetNameRecord();
    names.name = name;
    figure->SetNameRecord(names);
    return figure;
}

// Hands the same pointer back, so a figure can be created and marked in one expression.
CFigure* Connector(CFigure* line) {
    line->SetConnectorLine(true);
    return line;
}

} // namespace

TEST(PanelTextsTest, TypeRowAndOutlineKindOfEachClass) {
    CLibS door("Door"), unnamed;
    CLine plain, connector;
    connector.SetConnectorLine(true);
    CRectangle rectangle;
    CCercle circle, arc;
    // The tag changes the outline kind from Circle to Arc, while the type row stays the same for
    // both.
    arc.SetTag("Arc");
    CBezier curve;
    CQLine quick;
    CDim dimension;
    CTextCad text;
    const struct {
        CFigure* figure;
        const char* type;
        const char* kind;
    } cases[] = {
        {&plain, "Line", "Line"},
        {&connector, "Line", "Connector"},
        {&rectangle, "Rectangle", "Rectangle"},
        {&circle, "Circle / arc", "Circle"},
        {&arc, "Circle / arc", "Arc"},
        {&curve, "Curve", "Curve"},
        {&quick, "QLine", "QLine"},
        {&door, "Block", "Group"},
        {&unnamed, "Block", "Group"},
        {&dimension, "Dimension", "Dim"},
        {&text, "Text", "Text"},
    };
    for (const auto& c : cases) {
        std::string label, kind;
        FigureOutlineTexts(c.figure, label, kind);
        EXPECT_EQ(FigureDisplayName(c.figure), c.type) << c.type;
        EXPECT_EQ(kind, c.kind) << c.type;
    }
    // Filled beforehand, so the check fails unless a null figure clears both strings.
    std::string label = "x", kind = "y";
    FigureOutlineTexts(nullptr, label, kind);
    EXPECT_EQ(label + kind, "");
    EXPECT_EQ(FigureDisplayName(nullptr), "");
}

// No record keeps the kind tag: an arc read back from its record is still an
// arc, a circle still a circle, and the other arc tools' tags read as arcs.
TEST(PanelTextsTest, AnArcReadBackFromItsRecordIsStillAnArc) {
    RegisterFigureTypes();
    CCercle arc, tagged;
    ASSERT_TRUE(MakeArcCurve(&arc, CVector(0, 0, 0), CVector(40, 0, 0), 2.0));
    tagged.SetTag("3DotArc");
    const std::unique_ptr<CCercle> circle = CCercle::FromCentreRadius(CVector(5, 5, 0), 30);
    // Writes a figure to bytes and builds a new one from them. The checks inside are EXPECT
    // because a fatal ASSERT cannot be used in a lambda that returns a value; the caller asserts
    // on null instead.
    auto readBack = [](CFigure& figure) {
        ByteWriter w;
        EXPECT_TRUE(WriteFigureRecord(kFigureCercle, figure, w, nullptr));
        ByteReader r(w.Data());
        std::unique_ptr<CFigure> read = ReadFigureOfType(kFigureCercle, r, nullptr);
        EXPECT_NE(read, nullptr);
        return read;
    };
    const struct {
        CFigure* figure;
        bool reread;
        const char* kind;
    } cases[] = {{&arc, false, "Arc"}, {&arc, true, "Arc"}, {circle.get(), true, "Circle"}, {&tagged, false, "Arc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Owns the figure read back until the end of this pass; the raw pointer below only borrows
        // it.
        std::unique_ptr<CFigure> read = c.reread ? readBack(*c.figure) : nullptr;
        CFigure* figure = c.reread ? read.get() : c.figure;
        ASSERT_NE(figure, nullptr);
        // The tag is empty after reading, so the kind expected below has to come from the figure's
        // other data.
        if (c.reread) EXPECT_EQ(static_cast<CCercle*>(figure)->GetTag(), "");
        std::string label, kind;
        FigureOutlineTexts(figure, label, kind);
        EXPECT_EQ(kind, c.kind);
    }
}

class PanelLabelTest : public TextFixture {};

TEST_F(PanelLabelTest, UnnamedFiguresAreNumberedByKindInDrawingOrderNamedOnesCounting) {
    CDraw drawing;
    // Named figures use up a number without showing it: Wheel is the first circle, so the next one
    // is "Circle 2", and Door is the first group, so the unnamed one is "Group 2".
    CFigure* wheel = Named(new CCercle(), "Wheel");
    CFigure* circle2 = new CCercle();
    CFigure* rect1 = new CRectangle();
    CFigure* circle3 = new CCercle();
    CFigure* door = new CLibS("Door");
    CFigure* group = new CLibS();
    CFigure* connector = Connector(new CLine());
    // A given name comes back whole, with its punctuation and all its 10000 added characters; only
    // labels made from a text's contents are shortened.
    CFigure* tricky = Named(new CRectangle(), "a|b,c#d " + std::string(10000, 'x'));
    // The line break becomes one space and the trailing space goes, which gives "two lines"
    // between Windows-1252 curly quotes.
    auto twoLines = TextWith("two\r\nlines ");
    // Of the 30 letters 23 are kept and three dots follow, 26 characters between the quotes.
    auto longText = TextWith(std::string(30, 'w'));
    // Nothing but white space is left to quote, so this text falls back to its number; the two
    // quoted texts before it count, hence "Text 3".
    auto blank = TextWith(" \r\n ");
    // After release() the unique_ptrs no longer delete the texts, which are then handed to the
    // drawing as raw pointers like the other figures.
    CFigure* text1 = twoLines.release();
    CFigure* text2 = longText.release();
    CFigure* text3 = blank.release();
    for (CFigure* f : {wheel, circle2, rect1, circle3, door, group, connector, tricky, text1, text2, text3})
        ASSERT_TRUE(drawing.AddFigure(f));

    // Taken after the last figure is added, since the numbers depend on what the drawing holds and
    // in which order.
    const FigureNumbering numbers = NumberFiguresByKind(&drawing);
    const FigureNamer namer = FigureLabelFunction(&drawing);
    const struct {
        CFigure* figure;
        std::string label;
    } cases[] = {
        {wheel, "Wheel"},
        {circle2, "Circle 2"},
        {rect1, "Rectangle 1"},
        {circle3, "Circle 3"},
        {door, "Door"},
        {group, "Group 2"},
        {connector, "Connector 1"},
        {tricky, tricky->GetNameRecord().name},
        {text1, "\x93two lines\x94"},
        {text2, "\x93" + std::string(23, 'w') + "...\x94"},
        {text3, "Text 3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FigureLabel(&drawing, c.figure, &numbers), c.label);
        EXPECT_EQ(FigureLabel(&drawing, c.figure, nullptr), c.label) << "counted without a map";
        EXPECT_EQ(namer(c.figure), c.label);
    }
    // Without a drawing, or for a figure it does not list, the own label.
    EXPECT_EQ(FigureLabel(nullptr, circle2, nullptr), "Circle");
    // Never added to the drawing, so it has no place in the count and gets the bare kind, with or
    // without the map.
    CCercle loose;
    EXPECT_EQ(FigureLabel(&drawing, &loose, nullptr), "Circle");
    EXPECT_EQ(FigureLabel(&drawing, &loose, &numbers), "Circle");
    EXPECT_EQ(FigureLabel(&drawing, nullptr, nullptr), "");
    EXPECT_EQ(NumberFiguresByKind(nullptr).size(), 0u);

    // Naming the texts leaves a text being typed in alone.
    auto typed = TextWith("typing");
    // The text stays in editing while labels are asked for, both another figure's and its own, and
    // must still be in editing afterwards.
    typed->beginEdit();
    ASSERT_TRUE(typed->IsEditing());
    EXPECT_EQ(FigureLabel(&drawing, text1, &numbers), "\x93two lines\x94");
    EXPECT_EQ(FigureLabel(&drawing, typed.get(), nullptr), "\x93typing\x94");
    EXPECT_TRUE(typed->IsEditing());
    typed->ReleaseEditor();
}

TEST(PanelTextsTest, SelectedFiguresAreThoseOfTheSelection) {
    CDraw drawing;
    CFigure* a = new CRectangle();
    CFigure* b = new CRectangle();
    ASSERT_TRUE(drawing.AddFigure(a));
    ASSERT_TRUE(drawing.AddFigure(b));
    // Set directly, so the queries are tested against the selection list alone; a is in the
    // drawing but not selected.
    drawing.m_selection = {b};
    EXPECT_FALSE(IsFigureSelected(&drawing, a));
    EXPECT_TRUE(IsFigureSelected(&drawing, b));
    EXPECT_FALSE(IsFigureSelected(&drawing, nullptr));
    EXPECT_FALSE(IsFigureSelected(nullptr, b));
    EXPECT_EQ(SelectedFigureSet(&drawing), (std::unordered_set<const CFigure*>{b}));
    EXPECT_TRUE(SelectedFigureSet(nullptr).empty());
    drawing.m_selection.clear();
}

TEST(PanelTextsTest, NumbersColourSourcesAndLineHeads) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Two decimals at most, and none when the rounded value is whole: 10.004 gives "10", 10.006
    // gives "10.01", and -3.5 keeps its zero as "-3.50".
    const struct {
        double v;
        const char* text;
    } numbers[] = {{10.004, "10"},  {10.006, "10.01"}, {12, "12"},
                   {-3.5, "-3.50"}, {0.555, "0.56"},   {nan, "nan"}};
    for (const auto& c : numbers)
        EXPECT_EQ(FormatPanelNumber(c.v), c.text) << c.v;

    // By layer wins over CMYK, and with neither flag the text is empty. The packed value holds
    // cyan in its lowest byte: 0x64003214 reads 0x14 = 20, 0x32 = 50, 0x00 = 0 and 0x64 = 100.
    const struct {
        bool byLayer, cmyk;
        std::uint32_t packed;
        const char* text;
    } colours[] = {{true, true, 0x01020304, "ByLayer"},
                   {false, true, 0x64003214, "CMYK 20/50/0/100"},
                   {false, false, 0x64003214, ""},
                   {true, false, 0, "ByLayer"}};
    for (const auto& c : colours)
        EXPECT_EQ(ColourValueText(c.byLayer, c.cmyk, c.packed), c.text) << c.text;

    // Kinds 0 to 6 have names; values just outside on either side, and a very large one, must give
    // "None" as well.
    const struct {
        int kind;
        const char* name;
    } heads[] = {{0, "None"},   {1, "Arrow"},   {2, "Open arrow"}, {3, "Dot"},  {4, "Circle"},
                 {5, "Square"}, {6, "Diamond"}, {-1, "None"},      {7, "None"}, {1 << 30, "None"}};
    for (const auto& c : heads)
        EXPECT_EQ(LineHeadName(c.kind), c.name) << c.kind;
}

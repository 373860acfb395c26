/*
 * Checks the wording built from a constraint: its kind and label, the names of figures and their
 * parts, and the longer descriptions made out of these. Describe gives one line with the stored
 * parameters as they are, counted from 0. DescribeFrom and DescribeForPanel take a namer for the
 * figures and use part words such as "start", "end" and "node 3", counted from 1. Constraints are
 * made by writing their fields directly, so odd kinds and parameters can be tried too; no solving
 * takes place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"

namespace {

// A null name leaves the line unnamed, so its texts fall back to a word for its class.
std::unique_ptr<CLine> Polyline(std::vector<CVector> points, const char* name) {
    auto line = std::make_unique<CLine>(points);
    if (name != nullptr) line->SetName(name);
    return line;
}

// The side panel calls figures by their own display names; the dialog's
// line never asks the namer.
const FigureNamer kPanelNames = [](const CFigure* figure) { return "<" + ConstraintFigureName(figure) + ">"; };

// The figures are chosen for their part words: wall and door have distinct ends and inner nodes,
// ring has no ends, and segment has one edge that needs no number. They must outlive the
// constraints in `made`, which hold pointers to them.
class ConstraintTextsTest : public ::testing::Test {
protected:
    // wall: an open polyline of 3 nodes; door: one of 4; ring: a closed
    // outline of 5 points (the last on the first); segment: two nodes;
    // box: an unnamed rectangle.
    std::unique_ptr<CLine> wall =
        Polyline({CVector(0, 0, 0), CVector(100, 0, 0), CVector(100, 100, 0)}, "wall");
    std::unique_ptr<CLine> door =
        Polyline({CVector(0, 0, 0), CVector(10, 0, 0), CVector(20, 0, 0), CVector(30, 0, 0)}, "door");
    std::unique_ptr<CLine> ring = Polyline({CVector(0, 0, 0), CVector(50, 0, 0), CVector(50, 50, 0),
                                            CVector(0, 50, 0), CVector(0, 0, 0)},
                                           "ring");
    std::unique_ptr<CLine> segment = std::make_unique<CLine>(CVector(0, 0, 0), CVector(50, 0, 0));
    std::unique_ptr<CRectangle> box = std::make_unique<CRectangle>(CVector(0, 0, 0), CVector(40, 30, 0));
    std::vector<std::unique_ptr<CConstraint>> made;

    // The fixture owns the constraint and no figure has it in its list. The reference stays good
    // when `made` grows, because the vector moves the owning pointers and not the constraints. The
    // value, angle and name are left for the caller to set.
    CConstraint& Make(CFigure* a, CFigure* b, int kind, float paramA, float paramB, int serial) {
        made.push_back(std::make_unique<CConstraint>(a, b));
        CConstraint& c = *made.back();
        c.m_kind = kind;
        c.m_paramA = paramA;
        c.m_paramB = paramB;
        c.m_serial = serial;
        return c;
    }
    // Destroys the constraints while the fixture's figures still exist.
    void TearDown() override { made.clear(); }
};

TEST_F(ConstraintTextsTest, KindWordsAndLabels) {
    struct Case {
        int kind;
        float angle;
        const char* word;
    };
    // Kind 5 takes its word from the angle: 0 and -0 read Parallel, 1.5708 reads Perpendicular
    // though it is not exactly half of pi, and 0.7 is a plain Angle. Kind 4 is Perpendicular
    // whatever the angle, and numbers outside the known kinds give "Constraint".
    const Case cases[] = {{0, 0, "Point"},           {1, 0, "Vector"},        {2, 0, "Horizontal"},
                          {3, 0, "Vertical"},        {4, 0, "Perpendicular"}, {5, 0.0f, "Parallel"},
                          {5, 1.5708f, "Perpendicular"}, {5, 0.7f, "Angle"},  {5, -0.0f, "Parallel"},
                          {6, 0, "Colinear"},        {7, 0, "Equal"},         {8, 0, "Distance"},
                          {9, 0, "Connector"},       {10, 0, "Dimension"},    {11, 0, "Dimension"},
                          {12, 0, "Dimension"},      {13, 0, "Constraint"},   {-1, 0, "Constraint"},
                          {-7, 0, "Constraint"}};
    for (const Case& c : cases) {
        CConstraint& made = Make(wall.get(), door.get(), c.kind, 0, 0, 12);
        made.m_angle = c.angle;
        EXPECT_EQ(made.KindName(), c.word) << c.kind << " " << c.angle;
        EXPECT_EQ(made.GetLabel(), std::string(c.word) + " 12");
    }
    CConstraint& rails = Make(wall.get(), door.get(), kEqual, 0, 0, 12);
    EXPECT_EQ(rails.GetLabel(), "Equal 12");
    rails.m_name = "rails";
    // A name of its own replaces both word and serial in the label, while KindName goes on giving
    // the kind.
    EXPECT_EQ(rails.GetLabel(), "rails");
    EXPECT_EQ(rails.KindName(), "Equal");
}

TEST_F(ConstraintTextsTest, FigureAndPartWords) {
    EXPECT_EQ(ConstraintFigureName(wall.get()), "wall");
    // An unnamed figure is called by its class in lower case, and null gives an empty string.
    EXPECT_EQ(ConstraintFigureName(box.get()), "rectangle");
    EXPECT_EQ(ConstraintFigureName(segment.get()), "line");
    EXPECT_EQ(ConstraintFigureName(nullptr), "");

    struct Case {
        const CFigure* figure;
        int index;
        bool edge;
        const char* word;
    };
    const CLine empty;
    // Words count from 1, so index 1 is "node 2". On an open line index 0 is "start", and the last
    // index or one past it, such as 7 on the three-node wall, is "end". The closed ring has
    // numbers only. A sole edge, an empty line and null give no word, and -1 is not clamped but
    // comes out as "node 0".
    const Case cases[] = {
        {wall.get(), 0, false, "start"},   {wall.get(), 2, false, "end"},     {wall.get(), 7, false, "end"},
        {wall.get(), 1, false, "node 2"},  {wall.get(), 1, true, "edge 2"},   {ring.get(), 0, false, "node 1"},
        {ring.get(), 4, false, "node 5"},  {ring.get(), 2, true, "edge 3"},   {segment.get(), 0, true, ""},
        {segment.get(), 0, false, "start"}, {segment.get(), 1, false, "end"}, {&empty, 0, false, ""},
        {&empty, 0, true, ""},             {wall.get(), -1, false, "node 0"}, {nullptr, 0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConstraintPartName(c.figure, c.index, c.edge), c.word) << c.index << " " << c.edge;
    EXPECT_EQ(ConstraintNamedPart(kPanelNames, door.get(), 2.0f, false), "<door> (node 3)");
    // With no part word the brackets are left out as well.
    EXPECT_EQ(ConstraintNamedPart(kPanelNames, segment.get(), 0.0f, true), "<line>");
}

TEST_F(ConstraintTextsTest, OneLineDescriptionsNameFiguresAndPrintRawParameters) {
    CConstraint& distance = Make(wall.get(), door.get(), kDistance, 0, 2, 5);
    distance.m_value = 40;
    // The stored indices are printed unchanged, so door's third node is "node 2" here, while the
    // panel texts call it "node 3".
    EXPECT_EQ(distance.Describe(), "Distance 5: wall (node 0) to door (node 2), 40.0 apart");
    EXPECT_EQ(distance.SecondFigureName(), "door");
    // Horizontal concerns one edge of one figure, so the second parameter, 5, is left out.
    EXPECT_EQ(Make(segment.get(), segment.get(), kHorizontal, 0, 5, 2).Describe(), "Horizontal 2: line (edge 0)");
    // Fractions are cut off, not rounded: 1.9 prints as edge 1 and 2.9 as edge 2.
    EXPECT_EQ(Make(wall.get(), door.get(), kAngle, 1.9f, 2.9f, 6).Describe(),
              "Parallel 6: wall (edge 1) to door (edge 2)");
    // An unknown kind is worded like the edge rules, with both parameters taken as edges.
    EXPECT_EQ(Make(wall.get(), door.get(), 42, 1, 2, 9).Describe(), "Constraint 9: wall (edge 1) to door (edge 2)");
    CConstraint& corner = Make(wall.get(), door.get(), kPoint, 3, 0, 1);
    corner.m_name = "square corner";
    EXPECT_EQ(corner.Describe(), "square corner: wall (node 3) to door (node 0)");

    // For dimensions and connectors the second figure is named first, since it is the line that
    // sits on the first one. An angle dimension uses both parameters for the first figure's edges,
    // 0 and 1; the circle kind prints neither.
    EXPECT_EQ(Make(box.get(), door.get(), kDimensionAngle, 0, 1, 3).Describe(),
              "Dimension 3: door on rectangle (edge 0-1)");
    EXPECT_EQ(Make(box.get(), door.get(), kDimensionCircle, 0, 1, 3).Describe(), "Dimension 3: door on rectangle");
    // For a point dimension the second parameter picks the line's end: 0.2 still reads as start, 1
    // as end.
    EXPECT_EQ(Make(box.get(), door.get(), kDimensionPoint, 2, 0.2f, 3).Describe(),
              "Dimension 3: door start on rectangle (node 2)");
    EXPECT_EQ(Make(box.get(), door.get(), kDimensionPoint, 2, 1, 3).Describe(),
              "Dimension 3: door end on rectangle (node 2)");
    // A connector's first parameter is a port: -3 reads as floating, -1 as centre, and 0.5 as a
    // fraction shown as 50%.
    EXPECT_EQ(Make(box.get(), door.get(), kConnector, -3, 1, 4).Describe(), "Connector 4: door end on rectangle (floating)");
    EXPECT_EQ(Make(box.get(), door.get(), kConnector, -1, 0, 4).Describe(), "Connector 4: door start on rectangle (centre)");
    EXPECT_EQ(Make(box.get(), door.get(), kConnector, 0.5f, 0, 4).Describe(),
              "Connector 4: door start on rectangle (port 50%)");
}

TEST_F(ConstraintTextsTest, PanelRowsAreSeenFromTheViewpoint) {
    struct Case {
        const char* name;
        CFigure* a;
        CFigure* b;
        int kind;
        float paramA, paramB;
        // The figure whose panel is open. It becomes "this" and its own part comes first, so the
        // same Point rule reads "start to end" from wall and "end to start" from door. The mover
        // is the second figure from either side: "moves <door>" for wall is "moves this" for door.
        CFigure* viewpoint;
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"point from A", wall.get(), door.get(), kPoint, 0, 3, wall.get(), "with <door>", "start to end \xB7 moves <door>"},
        {"point from B", wall.get(), door.get(), kPoint, 0, 3, door.get(), "with <wall>", "end to start \xB7 moves this"},
        {"raw node 2 is node 3", wall.get(), door.get(), kDistance, 1, 2, wall.get(), "with <door>",
         "node 2 to node 3 \xB7 moves <door>"},
        {"two-vertex edges", segment.get(), segment.get(), kVertical, 0, 0, segment.get(), "on this object", "moves this"},
        {"closed outline", ring.get(), ring.get(), kHorizontal, 2, 3, ring.get(), "on this object",
         "edge 3 \xB7 moves this"},
        {"one figure", wall.get(), wall.get(), kEqual, 0, 1, wall.get(), "on this object",
         "edge 1 to edge 2 \xB7 moves this"},
        {"no part words", segment.get(), box.get(), kAngle, 0, 0, segment.get(), "with <rectangle>",
         "this to edge 1 \xB7 moves <rectangle>"},
        {"connector from line", box.get(), door.get(), kConnector, -3, 1, door.get(), "on <rectangle>",
         "its end at floating"},
        {"connector from shape", box.get(), door.get(), kConnector, -1, 0, box.get(), "with <door>",
         "<door> start at centre"},
        {"dimension from it", box.get(), door.get(), kDimensionPoint, 0, 0, door.get(), "on <rectangle>",
         "the dimension follows it"},
        {"dimension from the figure", box.get(), door.get(), kDimensionAngle, 0, 1, box.get(), "with <door>",
         "the dimension follows this"},
        {"kind outside", wall.get(), door.get(), 99, 1, 2, wall.get(), "with <door>",
         "edge 2 to edge 3 \xB7 moves <door>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both strings start with old text to show that DescribeFrom replaces their content and
        // does not add to it.
        std::string what = "old", text = "old";
        Make(c.a, c.b, c.kind, c.paramA, c.paramB, 1).DescribeFrom(c.viewpoint, kPanelNames, what, text);
        EXPECT_EQ(what, c.what);
        EXPECT_EQ(text, c.text);
    }
    // Two figures without part words: the mover alone.
    CLine other(CVector(0, 10, 0), CVector(50, 10, 0));
    std::string what, text;
    // Each line has just one edge, so neither side has a part word and the "to" between them goes
    // too.
    Make(segment.get(), &other, kColinear, 0, 0, 1).DescribeFrom(segment.get(), kPanelNames, what, text);
    EXPECT_EQ(what, "with <line>");
    EXPECT_EQ(text, "moves <line>");
    // Horizontal never names a second part.
    Make(wall.get(), wall.get(), kHorizontal, 0, 1, 1).DescribeFrom(wall.get(), kPanelNames, what, text);
    // The second parameter, 1, would be "edge 2" if it were used.
    EXPECT_EQ(text, "edge 1 \xB7 moves this");
}

TEST_F(ConstraintTextsTest, PanelTooltips) {
    CConstraint& distance = Make(wall.get(), door.get(), kDistance, 0, 2, 5);
    distance.m_value = 40;
    // The same data reads "node 0" and "node 2" in Describe; here the parts become "start" and
    // "node 3", and the figure that moves is added at the end.
    EXPECT_EQ(distance.DescribeForPanel(kPanelNames),
              "Distance 5: between <wall> (start) and <door> (node 3), 40.0 apart; moves <door>");
    // A rule within one figure says "on" instead of "between" and names no mover. The segment's
    // only edge goes unnamed.
    EXPECT_EQ(Make(segment.get(), segment.get(), kVertical, 0, 0, 4).DescribeForPanel(kPanelNames),
              "Vertical 4: on <line>");
    EXPECT_EQ(Make(wall.get(), wall.get(), kEqual, 0, 1, 4).DescribeForPanel(kPanelNames),
              "Equal 4: on <wall> (edge 1 and edge 2)");
    EXPECT_EQ(Make(ring.get(), ring.get(), kHorizontal, 2, 3, 4).DescribeForPanel(kPanelNames),
              "Horizontal 4: on <ring> (edge 3)");
    // Connectors keep the order used by Describe, the line's end before the shape and its port,
    // and do not say what moves.
    EXPECT_EQ(Make(box.get(), door.get(), kConnector, -3, 1, 4).DescribeForPanel(kPanelNames),
              "Connector 4: <door> end on <rectangle> (floating)");
    EXPECT_EQ(Make(box.get(), door.get(), kConnector, -1, 0, 4).DescribeForPanel(kPanelNames),
              "Connector 4: <door> start on <rectangle> (centre)");
    EXPECT_EQ(Make(box.get(), door.get(), kDimensionCircle, 0, 0, 4).DescribeForPanel(kPanelNames),
              "Dimension 4: <door> on <rectangle>");
    // An unknown kind again takes the edge wording, mover included; the segment's sole edge has no
    // word, so only wall gets brackets.
    EXPECT_EQ(Make(segment.get(), wall.get(), 77, 0, 1, 4).DescribeForPanel(kPanelNames),
              "Constraint 4: between <line> and <wall> (edge 2); moves <wall>");
}

// A class name of one letter is kept.
class NamedC : public CLine {
public:
    // Overrides the class name that the line would otherwise have, so the naming rule can be tried
    // on its shortest input.
    NamedC() { m_className = "C"; }
};

TEST_F(ConstraintTextsTest, ASingleLetterClassNameIsKept) {
    NamedC c;
    // The single letter is put in lower case like other class names, and the result is not empty.
    EXPECT_EQ(ConstraintFigureName(&c), "c");
}

} // namespace

// The DXF reader's entity steps: what each entity record asks of the drawing,
// what moves into a block, what a bad record leaves out, and the load entry.

#include "formats/dxf/CParserDxf.h"
#include "formats/dxf/RecordingDxfTarget.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A DXF file is pairs of lines, a group code and then its value. These two pieces open and close
// the ENTITIES section, so a test needs to supply only the entity records between them.
const std::string kEntitiesStart = L({"0", "SECTION", "2", "ENTITIES"});
const std::string kEnd = L({"0", "ENDSEC", "0", "EOF"});

// Starts a record with its type, layer 0 and the two subclass markers, then appends the pairs. The
// list must alternate code and value, so an odd number of strings would shift all that follows.
std::string Entity(const char* type, const char* subclass, std::initializer_list<const char*> pairs) {
    return L({"0", type, "8", "0", "100", "AcDbEntity", "100", subclass}) + L(pairs);
}

// The calls of the entities read from the ENTITIES section, without the
// layer steps.
std::vector<std::string> Calls(const std::string& entities, RecordingDxfTarget& target) {
    // The target records each request as one line of text, which lets a test compare whole
    // sequences. The target is passed in so that a test can prepare its answers and later read the
    // unfiltered calls, layer steps included.
    CParserDxf parser;
    parser.RestartScanner(kEntitiesStart + entities + kEnd);
    EXPECT_EQ(parser.Parse(target), 0) << (parser.Log.empty() ? "" : parser.Log.back());
    std::vector<std::string> calls;
    for (const std::string& call : target.calls)
        if (call.rfind("use ", 0) != 0) calls.push_back(call);
    return calls;
}

std::vector<std::string> Calls(const std::string& entities) {
    RecordingDxfTarget target;
    return Calls(entities, target);
}

// The calls of the entities of one block, without the layer steps.
std::vector<std::string> BlockCalls(const std::string& entities, RecordingDxfTarget& target) {
    // The block B has layer 0 and no base point. Its "begin" call is dropped along with the layer
    // steps, which leaves the entity calls and the "move" calls that put each made figure into the
    // block.
    CParserDxf parser;
    parser.RestartScanner(L({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B"}) + entities +
                          L({"0", "ENDBLK", "8", "0", "0", "ENDSEC"}));
    EXPECT_EQ(parser.Parse(target), 0) << (parser.Log.empty() ? "" : parser.Log.back());
    std::vector<std::string> calls;
    for (const std::string& call : target.calls)
        if (call.rfind("use ", 0) != 0 && call.rfind("begin ", 0) != 0) calls.push_back(call);
    return calls;
}

// The numbers of a recorded call after its name, split at blanks and commas.
std::vector<double> NumbersOf(const std::string& call) {
    // For "circle 1,2,0 3" the result is 1, 2, 0, 3. Two separators in a row leave an empty item,
    // which is skipped, so an empty field in a call yields no number and shifts those after it.
    std::vector<double> numbers;
    std::string item;
    // The loop runs one step past the last character so that the final number is stored too.
    for (std::size_t i = call.find(' ') + 1; i <= call.size(); ++i) {
        // The end test must come first; it keeps call[i] from being read past the text.
        if (i == call.size() || call[i] == ' ' || call[i] == ',') {
            if (!item.empty()) numbers.push_back(std::strtod(item.c_str(), nullptr));
            item.clear();
        } else {
            item += call[i];
        }
    }
    return numbers;
}

} // namespace

// Codes left out of a record mostly count as 0, as with the radius of the second circle. For a
// polyline the count is needed: without code 90 nothing is drawn even though two points follow. A
// count larger than the points present is harmless, so 5 with four x values gives four points.
// Fewer than two points make no figure.
TEST(CParserDxfEntities, EachEntityAsksForItsFigure) {
    // Splines reach the target as cubics. The degree-2 one with poles (0, 0), (2, 2), (4, 0) gets
    // inner poles two thirds of the way to the middle one, 1.333333 and 2.666667 in x, and one
    // more knot at each end. Knots are shifted and scaled to run from 0 to 1.0001, so 2 and 6
    // become 0 and 1.0001; equal knots have no span to divide by and stay as they are. A weight of
    // -2 or a missing weight becomes 1.
    const struct {
        // Printed when a case fails, to tell the table's rows apart.
        const char* what;
        // The order of the pairs matters where a code repeats: in a LINE the first value wins,
        // while in polylines and splines each code 10 starts a new point. A weight or z value
        // belongs to the point before it, so a fit point without code 31 gets z 0 and does not
        // take its neighbour's.
        std::string entity;
        // A text call lists point, content, height, style, angle and attachment. The attachment
        // counts from 1 at the top left to 9 at the bottom right. TEXT gets 7 by default and MTEXT
        // 1; codes 72 1 and 73 2 give 5 on the second point, and 72 2 gives 9. Fitted text, or
        // centred text without a second point, stays at its first point with 7. An insert call
        // lists name, angle, scale, point, columns x rows and spacing.
        std::vector<std::string> calls;
    } cases[] = {
        {"a line keeps the first of a repeated code",
         Entity("LINE", "AcDbLine", {"10", "1", "20", "2", "30", "3", "10", "9", "11", "4", "21", "5", "31", "6"}),
         {"polyline 1,2,3 4,5,6"}},
        {"a circle", Entity("CIRCLE", "AcDbCircle", {"10", "1", "20", "2", "40", "3"}), {"circle 1,2,0 3"}},
        {"a circle without a radius", Entity("CIRCLE", "AcDbCircle", {"10", "1", "20", "2"}), {"circle 1,2,0 0"}},
        {"a polyline with fewer x values than its count",
         Entity("LWPOLYLINE", "AcDbPolyline",
                {"90", "5", "70", "0", "10", "0", "20", "0", "10", "4", "20", "0", "10", "4", "20", "3", "10", "0",
                 "20", "3"}),
         {"polyline 0,0,0 4,0,0 4,3,0 0,3,0"}},
        {"a closed polyline",
         Entity("LWPOLYLINE", "AcDbPolyline",
                {"90", "3", "70", "1", "10", "0", "20", "0", "10", "4", "20", "0", "10", "4", "20", "3"}),
         {"closed 0,0,0 4,0,0 4,3,0"}},
        {"a polyline without a count", Entity("LWPOLYLINE", "AcDbPolyline", {"10", "0", "20", "0", "10", "4", "20", "0"}),
         {}},
        {"a polyline of one point", Entity("LWPOLYLINE", "AcDbPolyline", {"90", "1", "10", "0", "20", "0"}), {}},
        {"a degree-1 spline is its control polygon",
         Entity("SPLINE", "AcDbSpline",
                {"71", "1", "72", "4", "73", "2", "40", "0", "40", "0", "40", "1", "40", "1", "10", "0", "20", "0", "30",
                 "0", "10", "1", "20", "1", "30", "0"}),
         {"polyline 0,0,0 1,1,0"}},
        {"a degree-2 spline is raised to degree 3",
         Entity("SPLINE", "AcDbSpline",
                {"71", "2", "72", "6", "73", "3", "40", "0", "40", "0", "40", "0", "40", "1", "40", "1", "40", "1", "10",
                 "0", "20", "0", "30", "0", "10", "2", "20", "2", "30", "0", "10", "4", "20", "0", "30", "0"}),
         {"spline 0,0,0w1 1.333333,1.333333,0w1 2.666667,1.333333,0w1 4,0,0w1 knots 0 0 0 0 1.0001 1.0001 1.0001 "
          "1.0001"}},
        {"a text centred on its second point",
         Entity("TEXT", "AcDbText",
                {"10", "1", "20", "2", "40", "2", "1", "Hi", "7", "Notes", "72", "1", "73", "2", "11", "5", "21", "6"}),
         {"text 5,6,0 [Hi] 2 Notes 0 5"}},
        {"a text right of its second point",
         Entity("TEXT", "AcDbText", {"10", "1", "20", "2", "40", "2", "1", "Hi", "72", "2", "11", "5", "21", "6"}),
         {"text 5,6,0 [Hi] 2  0 9"}},
        {"a fitted text starts at its first point",
         Entity("TEXT", "AcDbText", {"10", "1", "20", "2", "40", "2", "1", "Hi", "72", "5", "11", "9", "21", "2"}),
         {"text 1,2,0 [Hi] 2  0 7"}},
        {"a spline's knots run from 0 to 1.0001, its weights kept",
         Entity("SPLINE", "AcDbSpline",
                {"70", "8", "71", "3", "72", "8", "73", "4", "40", "2", "40", "2", "40", "2", "40", "2", "40", "6", "40",
                 "6", "40", "6", "40", "6", "10", "0", "20", "0", "30", "0", "41", "1", "10", "1", "20", "2", "30",
                 "0", "41", "0.5", "10", "3", "20", "2", "30", "0", "41", "-2", "10", "4", "20", "0", "30", "0"}),
         {"spline 0,0,0w1 1,2,0w0.5 3,2,0w1 4,0,0w1 knots 0 0 0 0 1.0001 1.0001 1.0001 1.0001"}},
        {"equal knots stay",
         Entity("SPLINE", "AcDbSpline",
                {"72", "2", "73", "2", "40", "3", "40", "3", "10", "0", "20", "0", "30", "0", "10", "1", "20", "1",
                 "30", "0"}),
         {"spline 0,0,0w1 1,1,0w1 knots 3 3"}},
        {"a spline of fit points",
         Entity("SPLINE", "AcDbSpline",
                {"74", "3", "11", "0", "21", "0", "31", "1", "11", "5", "21", "5", "11", "9", "21", "0"}),
         {"fit 0,0,1 5,5,0 9,0,0"}},
        {"a text at its bottom left",
         Entity("TEXT", "AcDbText",
                {"10", "1", "20", "2", "30", "0", "40", "2.5", "1", "Hello", "50", "30", "7", "Notes", "72", "1"}),
         {"text 1,2,0 [Hello] 2.5 Notes 30 7"}},
        {"an mtext's chunks joined, its lines split",
         Entity("MTEXT", "AcDbMText",
                {"10", "1", "20", "2", "40", "3", "3", "Line1\\PLi", "1", "ne2\\P\\Pend", "71", "5", "7", "Notes"}),
         {"text 1,2,0 [Line1\r\nLine2\r\n\r\nend] 3 Notes 0 5"}},
        {"an mtext without an attachment", Entity("MTEXT", "AcDbMText", {"10", "1", "20", "2", "1", "A"}),
         {"text 1,2,0 [A] 0  0 1"}},
        {"an insert's grid",
         Entity("INSERT", "AcDbBlockReference",
                {"2", "Door", "10", "5.25", "20", "6", "41", "2", "50", "90", "70", "3", "71", "2", "44", "10", "45",
                 "5"}),
         {"insert Door 90 2,1,1 5.25,6,0 3x2 10,5,0"}},
        {"an insert's defaults", Entity("INSERT", "AcDbBlockReference", {"2", "Door"}),
         {"insert Door 0 1,1,1 0,0,0 1x1 0,0,0"}},
    };
    // An MTEXT's code 3 chunks must be joined with its code 1 text before the \P marks are split,
    // because a word may be cut between chunks, as "Li" and "ne2" are here.
    for (const auto& c : cases)
        EXPECT_EQ(Calls(c.entity), c.calls) << c.what;
}

TEST(CParserDxfEntities, ArcsSweepFromTheStartAngleThroughZero) {
    // An ARC carries two subclass markers: centre and radius come under AcDbCircle, the angles
    // under AcDbArc.
    const auto arc = [](const char* from, const char* to) {
        const std::vector<std::string> calls =
            Calls(Entity("ARC", "AcDbCircle",
                         {"10", "0", "20", "0", "40", "1", "100", "AcDbArc", "50", from, "51", to}));
        // An EXPECT and not an ASSERT, since an ASSERT cannot leave a function that returns a
        // value; the empty vector then fails the caller's size check.
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? std::vector<double>() : NumbersOf(calls[0]);
    };
    // From 350 to 10 degrees the arc passes through zero, so the sweep is 10 - 350 + 360 = 20
    // degrees. The seven numbers are the centre, the start point and the sweep in radians.
    const std::vector<double> wraps = arc("350", "10");
    ASSERT_EQ(wraps.size(), 7u);
    EXPECT_NEAR(wraps[3], 0.984808, 1e-6); // the start at 350 degrees
    EXPECT_NEAR(wraps[4], -0.173648, 1e-6);
    EXPECT_NEAR(wraps[6], 20 * 3.14159265358979 / 180, 1e-6);
    EXPECT_NEAR(arc("0", "270")[6], 3 * 3.14159265358979 / 2, 1e-6);
    // Equal angles give an empty sweep and not a full circle.
    EXPECT_EQ(arc("45", "45")[6], 0.0);
}

// Each figure made inside a block is followed by a "move" for it. An insert can make several
// figures at once, so it needs as many moves as were placed.
TEST(CParserDxfEntities, WhatAStepMadeInABlockMovesIntoIt) {
    RecordingDxfTarget target;
    // The number of copies the target reports for an insert; it matches the 3 x 2 grid below,
    // hence the six moves in a row.
    target.placed = 6;
    const std::string line = Entity("LINE", "AcDbLine", {"10", "1", "20", "1", "11", "2", "21", "2"});
    EXPECT_EQ(BlockCalls(Entity("TEXT", "AcDbText", {"1", "T", "40", "1"}) +
                             Entity("INSERT", "AcDbBlockReference", {"2", "Door", "70", "3", "71", "2"}) +
                             // A viewport inside a block changes nothing.
                             Entity("VIEWPORT", "AcDbViewport", {"10", "7", "20", "7", "40", "10", "41", "1"}) +
                             line,
                         target),
              (std::vector<std::string>{"text 0,0,0 [T] 1  0 7", "move", "insert Door 0 1,1,1 0,0,0 3x2 0,0,0",
                                        "move", "move", "move", "move", "move", "move", "polyline 1,1,0 2,2,0",
                                        "move"}));

    // Nothing made, nothing moved: an unknown block, a degenerate figure.
    RecordingDxfTarget declining;
    // With no copies placed and no figures made, the requests are still recorded, but no "move"
    // may follow them. A move here would act on something that was never made.
    declining.placed = 0;
    declining.make = false;
    EXPECT_EQ(BlockCalls(Entity("INSERT", "AcDbBlockReference", {"2", "Nowhere"}) + line, declining),
              (std::vector<std::string>{"insert Nowhere 0 1,1,1 0,0,0 1x1 0,0,0", "polyline 1,1,0 2,2,0"}));

    // A viewport among the entities sets the view.
    RecordingDxfTarget entities;
    EXPECT_EQ(Calls(Entity("VIEWPORT", "AcDbViewport", {"10", "7", "20", "7", "40", "10.9", "41", "1"}), entities),
              (std::vector<std::string>{"viewport 7,7,0 0,0,0 0,0,0 0,0,0 0,0,0 0 10.9 1"}));
}

// Neighbouring faces are gathered and sent as one "faces" call when a record that does not fit, or
// the end, closes the run. A quad becomes two triangles that share its first and third corners:
// 0,0,0 1,0,0 1,1,2 and 0,0,0 1,1,2 0,1,0.
TEST(CParserDxfEntities, FacesInARowOnOneLayerAndColourAreOneSurface) {
    // With and without the subclass marker, four corners or a third one
    // repeated or left out, of another colour too; the face of another layer
    // or visibility and any other record start another figure, on the faces'
    // own layer.
    const std::string quad = Entity("3DFACE", "AcDbFace", {"10", "0", "20", "0", "30", "0", "11", "1", "21", "0", "31",
                                                           "0", "12", "1", "22", "1", "32", "2", "13", "0", "23", "1",
                                                           "33", "0"});
    // The fourth corner repeats the third, so this face is a single triangle and must not add a
    // second one with no area.
    const std::string triangle =
        L({"0", "3DFACE", "8", "0", "10", "5", "20", "5", "11", "6", "21", "5", "12", "6", "22", "6", "13", "6", "23",
           "6"});
    // The fourth corner is left out altogether, which must not be read as a corner at 0,0,0.
    const std::string three = L({"0", "3DFACE", "8", "0", "10", "7", "20", "7", "11", "8", "21", "7", "12", "8", "22",
                                 "8"});
    // Only the colour, code 62, differs from the faces before it, and that does not end the run.
    const std::string green = L({"0", "3DFACE", "8", "0", "62", "3", "10", "0", "20", "0", "11", "1", "21", "0", "12",
                                 "1", "22", "1"});
    // Both the layer and the visibility, code 60, differ here.
    const std::string walls = L({"0", "3DFACE", "8", "Walls", "60", "1", "10", "0", "20", "0", "11", "1", "21", "0",
                                 "12", "1", "22", "1"});
    const std::string line = Entity("LINE", "AcDbLine", {"10", "1", "20", "1", "11", "2", "21", "2"});
    RecordingDxfTarget target;
    EXPECT_EQ(Calls(quad + triangle + three + green + line + walls, target),
              (std::vector<std::string>{"faces | 0,0,0 1,0,0 1,1,2 | 0,0,0 1,1,2 0,1,0 | 5,5,0 6,5,0 6,6,0 | "
                                        "7,7,0 8,7,0 8,8,0 | 0,0,0 1,0,0 1,1,0",
                                        "polyline 1,1,0 2,2,0", "faces | 0,0,0 1,0,0 1,1,0"}));
    // Calls returns a list without the layer steps, so they are taken from the target itself. The
    // last one must be the layer of the last surface, set before that surface is made.
    const std::vector<std::string> layers = [&] {
        std::vector<std::string> uses;
        for (const std::string& call : target.calls)
            if (call.rfind("use ", 0) == 0) uses.push_back(call);
        return uses;
    }();
    EXPECT_EQ(layers.back(), "use Walls");

    // In a block, the surface moves into it; nothing moves when none was made.
    RecordingDxfTarget block;
    // Two faces but one surface, hence a single "move".
    EXPECT_EQ(BlockCalls(triangle + three, block),
              (std::vector<std::string>{"faces | 5,5,0 6,5,0 6,6,0 | 7,7,0 8,7,0 8,8,0", "move"}));
    RecordingDxfTarget declining;
    declining.make = false;
    EXPECT_EQ(BlockCalls(triangle + line, declining),
              (std::vector<std::string>{"faces | 5,5,0 6,5,0 6,6,0", "polyline 1,1,0 2,2,0"}));
}

// The same line stands before the block, in it and after it. With BlocksOnly set just the one in
// the block is drawn and moved; the sections around it are still parsed, so the result stays 0.
TEST(CParserDxfEntities, LibraryModeMakesNothingOutsideBlocksEvenBeforeThem) {
    const std::string line = Entity("LINE", "AcDbLine", {"10", "1", "20", "1", "11", "2", "21", "2"});
    CParserDxf parser;
    RecordingDxfTarget target;
    parser.BlocksOnly = true;
    parser.RestartScanner(kEntitiesStart + line + L({"0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8",
                                                     "0", "2", "B"}) +
                          line + L({"0", "ENDBLK", "8", "0", "0", "ENDSEC"}) + kEntitiesStart + line + kEnd);
    EXPECT_EQ(parser.Parse(target), 0);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"use 0", "begin B 0  0,0,0", "use 0", "polyline 1,1,0 2,2,0",
                                                      "move"}));
}

TEST(CParserDxfEntities, AnInsertThatCannotBePlacedIsLoggedAndPlacesNothing) {
    const struct {
        const char* what;
        // Group codes and values in turn, each written as a line of its own.
        std::vector<const char*> pairs;
        const char* message;
        // A value that is not finite costs only that insert, and the load goes on with result 0. A
        // grid over 100000 copies ends it with 3, however small the excess: 100001 x 1 is already
        // refused.
        int result; // a grid beyond the bound stops the load
    } cases[] = {
        {"a scale that is not a number", {"41", "nan"}, "Skipping an Insert with a value that is not a finite number", 0},
        {"an angle beyond a float", {"50", "1e99"}, "Skipping an Insert with a value that is not a finite number", 0},
        {"a point beyond a double", {"10", "1e999"}, "Skipping an Insert with a value that is not a finite number", 0},
        {"a spacing of infinity", {"44", "inf"}, "Skipping an Insert with a value that is not a finite number", 0},
        {"a grid of 10^6 x 10^6", {"70", "1000000", "71", "1000000"}, "Skipping an Insert of more than 100000 copies",
         3},
        {"a grid of 100001", {"70", "100001"}, "Skipping an Insert of more than 100000 copies", 3},
    };
    for (const auto& c : cases) {
        // Written out by hand because Entity takes an initializer list, which cannot be made from
        // the case's vector.
        std::string entity = L({"0", "INSERT", "8", "0", "100", "AcDbEntity", "100", "AcDbBlockReference", "2", "B"});
        for (const char* line : c.pairs)
            entity += std::string(line) + "\n";
        CParserDxf parser;
        RecordingDxfTarget target;
        parser.RestartScanner(kEntitiesStart + entity + kEnd);
        EXPECT_EQ(parser.Parse(target), c.result) << c.what;
        // The layer step comes before the values are checked, so it is the one call left when the
        // insert is refused.
        EXPECT_EQ(target.calls, (std::vector<std::string>{"use 0"})) << c.what;
        bool logged = false;
        // Only the start of a log line is compared, so the parser may add details after the
        // message.
        for (const std::string& line : parser.Log)
            logged = logged || line.rfind(c.message, 0) == 0;
        EXPECT_TRUE(logged) << c.what;
    }
    // A grid of exactly 100000 is placed; a count below 1 counts as 1.
    EXPECT_EQ(Calls(Entity("INSERT", "AcDbBlockReference", {"2", "B", "70", "1000", "71", "100"})),
              (std::vector<std::string>{"insert B 0 1,1,1 0,0,0 1000x100 0,0,0"}));
    // 0.5 shows that the limit applies to fractions too: it is below 1 and becomes 1, not 0.
    EXPECT_EQ(Calls(Entity("INSERT", "AcDbBlockReference", {"2", "B", "70", "-4", "71", "0.5"})),
              (std::vector<std::string>{"insert B 0 1,1,1 0,0,0 1x1 0,0,0"}));
}

// Load wraps the parse: it notes the target's current layer, restores it at the end whatever the
// outcome, appends to the caller's messages and reports the line of an error. One parser serves
// all the loads here, so nothing of an earlier file may show up in the next.
TEST(CParserDxfEntities, ALoadRestoresTheLayerAndReportsItsErrorLine) {
    const std::string entities = L({"0", "SECTION", "2", "ENTITIES"}) +
                                 L({"0", "LINE", "8", "Walls", "100", "AcDbEntity", "100", "AcDbLine", "10", "0", "20",
                                    "0", "11", "1", "21", "1"});
    CParserDxf parser;
    RecordingDxfTarget target;
    target.current = "Normal";
    // The text already present has to survive, since Load appends to the caller's string.
    std::string messages = "before\r\n";
    const DxfLoadResult cut = parser.Load(target, entities, messages, false);
    EXPECT_EQ(cut.result, 1);
    EXPECT_EQ(cut.error, "syntax error, unexpected $end, expecting SECTION_END or ENTITY_CMN_GROUP");
    EXPECT_EQ(cut.line, 21u);
    EXPECT_EQ(target.calls.back(), "use Normal"); // the layer from before, also after an error
    EXPECT_EQ(messages, "before\r\nCatching an Entity Entry Data \n\r\n");

    // An error in the middle is found on its own line, CR LF or LF alike.
    std::string crlf;
    // The first ENDSEC closes the section properly and the second has nothing to close, so the
    // error lies in the middle of the text and not at its end.
    const std::string text = entities + L({"0", "ENDSEC", "0", "ENDSEC"});
    for (char ch : text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (const std::string& file : {text, crlf}) {
        RecordingDxfTarget again;
        std::string ignored;
        const DxfLoadResult mid = parser.Load(again, file, ignored, false);
        EXPECT_EQ(mid.result, 1);
        EXPECT_EQ(mid.error, "syntax error, unexpected SECTION_END");
        EXPECT_EQ(mid.line, 23u); // the second ENDSEC
        EXPECT_EQ(again.calls, (std::vector<std::string>{"use Walls", "polyline 0,0,0 1,1,0"})); // no name to restore
    }

    // An empty file: nothing, no message, and no success.
    RecordingDxfTarget empty;
    empty.current = "Normal";
    std::string none;
    const DxfLoadResult nothing = parser.Load(empty, "", none, false);
    // Result 4 keeps a file without sections apart from a syntax error, which gives 1. The layer
    // is still put back.
    EXPECT_EQ(nothing.result, 4);
    EXPECT_EQ(nothing.error, kDxfNoSectionMessage);
    EXPECT_EQ(none, "");
    EXPECT_EQ(empty.calls, (std::vector<std::string>{"use Normal"}));
}

// In such a locale strtod stops at the point and would read 1.5 as 1. The expected calls check the
// whole way, from reading the group values to the recorded text.
TEST(CParserDxfEntities, NumbersReadTheSameUnderACommaLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the next setlocale call may overwrite the returned string.
    const std::string saved = previous ? previous : "C";
    // Either locale will do; the second is tried only when the first is not installed. A failed
    // call changes nothing, so the test can be skipped without restoring the locale.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";
    const std::vector<std::string> calls =
        Calls(Entity("CIRCLE", "AcDbCircle", {"10", "1.5", "20", "-2.25", "40", "0.125"}) +
              Entity("INSERT", "AcDbBlockReference", {"2", "B", "10", "3.5", "41", "0.5"}));
    // The locale holds for the whole process, so it is put back before the comparison and before
    // other tests run.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(calls, (std::vector<std::string>{"circle 1.5,-2.25,0 0.125", "insert B 0 0.5,1,1 3.5,0,0 1x1 0,0,0"}));
}

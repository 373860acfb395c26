/*
 * Types command lines into a CParser bound to a drawing and checks the transcript, the figures,
 * the selection and the undo history they leave. Execute appends the echoed line and any reply to
 * the transcript, and runs the commands it reads against the CDraw and the redraw callback in its
 * CommandTarget. Commands that come before a syntax error on the same line stay done, and the
 * edits of one line are undone together. Figures are mostly judged by their bounding box or
 * vertices, within a tolerance where curves or rotation bring in rounding.
 */
#include "scripting/CParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"
#include "figures/lines/CLine.h"
#include "scripting/CommandHelp.h"

namespace {

// Gives each test an empty drawing, a parser bound to it and a count of redraw requests.
struct CommandLines : ::testing::Test {
    void SetUp() override {
        parser = CParser(CommandTarget{&draw, [this] { ++redraws; }});
    }
    // The transcript one line leaves when it starts empty.
    std::string Run(std::string_view line) {
        std::string transcript;
        parser.Execute(line, transcript);
        return transcript;
    }
    // Needs at least one figure; on an empty drawing the index would be -1.
    CFigure* Last() { return draw.GetFigure(draw.GetFigureCount() - 1); }
    std::vector<CVector> Vertices(CFigure* f) { return f->GetVertexPositions(); }
    // The figure's vertices as "x,y,z x,y,z ...".
    std::string VertexText(CFigure* f) {
        // Rounds to whole numbers so that the text can be compared exactly.
        std::string out;
        for (const CVector& v : Vertices(f))
            out += (out.empty() ? "" : " ") + std::to_string(int(std::lround(v.x))) + "," +
                   std::to_string(int(std::lround(v.y))) + "," + std::to_string(int(std::lround(v.z)));
        return out;
    }
    CAABB Box(CFigure* f) { return f->CalcBoundingBox(); }
    void SelectTwoSquares() {
        a = draw.AddOwnedFigure(MakeSquare(0, 0));        // (0,0)-(10,10)
        b = draw.AddOwnedFigure(MakeSquare(100, 50, 20)); // (100,50)-(120,70)
        // Without this, an Undo in a test could take back the squares themselves instead of the
        // line under test.
        draw.ClearUndoHistory();
        draw.m_selection = {a, b};
    }

    // Declared before the parser that holds its address: members are destroyed in reverse order,
    // so the drawing outlives the parser.
    CDraw draw;
    CParser parser;
    int redraws = 0;
    CFigure* a = nullptr;
    CFigure* b = nullptr;
};

std::string NotUnderstood(const std::string& line, const std::string& word) {
    return line + "\r\nNot understood: \"" + line + "\". Type help " + word + " for an example.\r\n";
}

TEST_F(CommandLines, EchoesTheLineAndLeavesThePrompt) {
    // The prompt stays empty until a first line has run.
    EXPECT_EQ(parser.GetPrompt(), "");
    EXPECT_EQ(Run("rect <0,0> <100,50>"), "rect <0,0> <100,50>\r\n");
    EXPECT_EQ(parser.GetPrompt(), "Command: ");
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(redraws, 1);
    // Blanks and tabs around the line are dropped before it is echoed.
    EXPECT_EQ(Run("  rect <0,0> <1,1> \t"), "rect <0,0> <1,1>\r\n");
    EXPECT_EQ(Run(""), "\r\n");
    EXPECT_EQ(draw.GetFigureCount(), 2);

    std::string transcript = "before\r\n";
    parser.Execute("qline <0,0> <1,1>", transcript);
    EXPECT_EQ(transcript, "before\r\nqline <0,0> <1,1>\r\nI am drawing a qline\r\n\r\n");
    // The parser keeps the whole transcript, including the text that was there before the call.
    EXPECT_EQ(parser.lastTranscript, transcript);
    EXPECT_EQ(draw.GetFigureCount(), 2);
}

TEST_F(CommandLines, NormalisesRotateAndScaleWithOneNumber) {
    // A final 0 is added when rotate or scale has one number after at most one point. "scale <0,0>
    // 2 1" already has its second number, and a bare "rotate" or a line with two points stays as
    // typed. The word is matched in any case but keeps its spelling, and "1.5e" counts as a
    // number.
    const struct {
        const char* line;
        const char* normal;
    } cases[] = {
        {"rotate 30", "rotate 30 0"},         {"scale <0,0> 2", "scale <0,0> 2 0"},
        {"scale <0,0> 2 1", "scale <0,0> 2 1"}, {"scale2 1.5", "scale2 1.5"},
        {"rotate", "rotate"},                 {" ROTATE 1.5e", "ROTATE 1.5e 0"},
        {"rotate <1,2> <3,4> 5", "rotate <1,2> <3,4> 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeCommandLine(c.line), c.normal) << c.line;
    // The word ends at the "<" even without a blank, and comes back in lower case.
    EXPECT_EQ(CommandFirstWord("  Rect<0,0>"), "rect");
}

TEST_F(CommandLines, SyntaxErrorsKeepTheCommandsBeforeThem) {
    // Keywords are read in lower case only, so "Rect" fails, yet the hint names the topic as
    // "rect".
    EXPECT_EQ(Run("Rect <0,0> <1,1>"), NotUnderstood("Rect <0,0> <1,1>", "rect"));
    EXPECT_EQ(Run("swivel 45 0"), "swivel 45 0\r\nUnknown command: \"swivel\". Type help for the list of commands.\r\n");
    EXPECT_EQ(Run("line <0,0>"), NotUnderstood("line <0,0>", "line"));
    EXPECT_EQ(draw.GetFigureCount(), 0);
    // "circle <0,0> 5" is already complete and is drawn before the stray 6 fails, so the count
    // rises to 1.
    EXPECT_EQ(Run("circle <0,0> 5 6"), NotUnderstood("circle <0,0> 5 6", "circle"));
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(Run("rect <0,0> <1,1>\r\ncircle <0,0> 2"), "rect <0,0> <1,1>\r\ncircle <0,0> 2\r\n");
    EXPECT_EQ(draw.GetFigureCount(), 3);
    // A carriage return and line feed may separate commands, a bare line feed may not; the rect
    // before it is still drawn.
    EXPECT_NE(Run("rect <0,0> <1,1>\ncircle <0,0> 2").find("Not understood"), std::string::npos);
    EXPECT_EQ(draw.GetFigureCount(), 4);
    // Only the rect in the third line is complete, so the five lines add one figure.
    for (const char* line : {"text", "model <0,0>", "rect <0,0> <1,1> ?", "offset <1,1>", "movecam 1"})
        EXPECT_NE(Run(line).find("Type help"), std::string::npos) << line;
    EXPECT_EQ(draw.GetFigureCount(), 5);
}

TEST_F(CommandLines, PointsAndExpressions) {
    // A point with @ is relative to the one before: (100,0) + (0,100) = (100,100).
    Run("line <0,0> @<100,0> @<0,100>");
    EXPECT_EQ(VertexText(Last()), "0,0,0 100,0,0 100,100,0");
    // After x = 5, @@<1,0> gives 11, where a single @ would give 6.
    Run("line <5,0> @@<1,0> <1,2,3>");
    const std::vector<CVector> v = Vertices(Last());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].x, 11);
    EXPECT_EQ(v[2].z, 3);
    // Distance and angle in degrees: 100 at 90 is (0,100), up to rounding.
    Run("line <0,0> 100<90");
    EXPECT_NEAR(Vertices(Last())[1].x, 0, 1e-5);
    EXPECT_NEAR(Vertices(Last())[1].y, 100, 1e-5);
    // Operators group from the right and have no precedence: 8 - 4 - 2 is 8 - (4 - 2) = 6, and 2 *
    // 3 + 4 is 2 * (3 + 4) = 14.
    Run("line <10 + 5, 20> <10, 5 + 5> <8 - 4 - 2, 2 * 3 + 4>");
    EXPECT_EQ(VertexText(Last()), "15,20,0 10,10,0 6,14,0");
    Run("circle <0,0> pi");
    EXPECT_NEAR(Box(Last()).max.x, 3.1415927, 2e-3);
    EXPECT_EQ(draw.GetLastPoint().x, 0);
    // A value of 1/0 is not a syntax error, so the line runs on and its last rect is drawn.
    Run("rect <0,0> <1,1> circle <0,0> 1/0 lookat <1,1> <2,2> rect <0,0> <5,5>");
    EXPECT_EQ(Box(Last()).max.x, 5);
}

TEST_F(CommandLines, ArcsTakeTheirFormFromWhatFollows) {
    // With an angle the first point is the centre, so a quarter turn from (500,0) reaches
    // (500,500). With three points the arc runs from the first to the second through the third,
    // here a half circle of radius 250. The last row writes that same arc in polar form: 250 *
    // 1.41421356 at 45 degrees is (250,250).
    const struct {
        const char* line;
        double maxX, maxY;
    } cases[] = {
        {"arc <0,0> <500,0> 90", 500, 500},
        {"arc <0,0> 500 0 90", 500, 500},
        {"arc <0,0> <500,0> <250,250>", 500, 250},
        {"arc <0,0> <500,0>", 500, 0},
        {"arc <0,0> 500<0 250 * 1.41421356<45", 500, 250},
    };
    for (const auto& c : cases) {
        const int before = draw.GetFigureCount();
        EXPECT_EQ(Run(c.line), std::string(c.line) + "\r\n");
        ASSERT_EQ(draw.GetFigureCount(), before + 1) << c.line;
        EXPECT_NEAR(Box(Last()).max.x, c.maxX, 0.1) << c.line;
        EXPECT_NEAR(Box(Last()).max.y, c.maxY, 0.1) << c.line;
    }
}

TEST_F(CommandLines, EditsActOnTheSelectionAsOneUndoStep) {
    SelectTwoSquares();
    EXPECT_EQ(Run("move <10,0>"), "move <10,0>\r\n");
    EXPECT_EQ(Box(a).min.x, 10);
    EXPECT_EQ(Box(b).min.x, 110);
    draw.Undo();
    EXPECT_EQ(Box(a).min.x, 0);
    EXPECT_EQ(Box(b).min.x, 100);

    // The move and the new rect share one line, so the single Undo below takes back both.
    Run("move <10,0> rect <0,0> <1,1>");
    EXPECT_EQ(draw.GetFigureCount(), 3);
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 2);
    EXPECT_EQ(Box(a).min.x, 0);

    draw.m_selection = {a, b};
    // The final 1 limits scaling to x: the box grows from 10 to 20 in x and stays 10 in y.
    Run("scale <0,0> 2 1");
    EXPECT_EQ(Box(a).max.x, 20);
    EXPECT_EQ(Box(a).max.y, 10);
    Run("moveto <0,0>");
    EXPECT_NEAR(Box(a).Center().x, 0, 1e-9);
    draw.m_selection = {a};
    // After moveto, a spans (-10,-5) to (10,5); a quarter turn swaps the extents to (-5,-10) and
    // (5,10).
    Run("rotate <0,0> 90 0");
    EXPECT_NEAR(Box(a).max.y, 10, 1e-5);
    EXPECT_NEAR(Box(a).min.x, -5, 1e-5);
    // Counts that are no integer do nothing.
    const CAABB before = Box(a);
    // 1/0 has no integer value, and 9999999999 does not fit in 32 bits.
    Run("rotate <0,0> 90 1/0 scale 2 9999999999 movenode <5,5> 1/0");
    EXPECT_EQ(Box(a).min.x, before.min.x);
    EXPECT_EQ(Box(a).max.y, before.max.y);
}

TEST_F(CommandLines, CopiesOfTheSelectionAreOneUndoStepWithTheLine) {
    SelectTwoSquares();
    // The grid includes the original: 3 * 4 - 1 = 11 copies of two figures make 22, and a 1 by 1
    // grid adds none. The angular forms count copies only, 4 * 2 = 8. Too large a request is
    // refused whole, with nothing added. In the last row the new rect is not copied along: 1 rect
    // and 2 copies make 3.
    const struct {
        const char* line;
        int added;
        const char* message;
    } cases[] = {
        {"arraycopy 3 200 4 400 1 0", 22, ""},
        {"arraycopy 3 200 4 400 0 0", 0, ""},
        {"arraycopy 1 200 1 400 1 0", 0, ""},
        {"arraycopy 3 200 4 400 1/0 0", 0, ""},
        {"arraycopy 1000 1 1000 1 1 0", 0, "Too many copies.\r\n"},
        {"angcopy <0,0> 45 4 1 0", 8, ""},
        {"polarcopy <0,0> 45 4 1 0", 8, ""},
        {"polarcopy <0,0> 45 400000 2 0", 0, "Too many copies.\r\n"},
        {"angcopy <0,0> 45 4 0 0", 0, ""},
        {"offset 2", 2, ""},
        {"rect <0,0> <1,1> arraycopy 2 200 1 0 1 0", 3, ""},
    };
    for (const auto& c : cases) {
        // Selected afresh so that each row copies the same two figures, whatever the row before
        // left selected.
        draw.m_selection = {a, b};
        EXPECT_EQ(Run(c.line), std::string(c.line) + "\r\n" + c.message) << c.line;
        EXPECT_EQ(draw.GetFigureCount(), 2 + c.added) << c.line;
        draw.Undo();
        EXPECT_EQ(draw.GetFigureCount(), 2) << c.line << ": one Undo takes the line back";
    }
    // Copies turned about the origin, or carried round unturned.
    draw.m_selection = {a};
    Run("angcopy <0,0> 90 2 1 0");
    // a and b hold indexes 0 and 1, so the copies follow at 2 and 3: turned by 90 degrees a spans
    // x from -10 to 0, by 180 degrees its top is at y = 0.
    EXPECT_NEAR(Box(draw.GetFigure(2)).min.x, -10, 1e-5);
    EXPECT_NEAR(Box(draw.GetFigure(3)).max.y, 0, 1e-5);
    draw.m_selection = {b};
    Run("polarcopy <0,0> 180 1 1 0");
    const CAABB copy = Box(Last());
    EXPECT_NEAR(copy.max.x - copy.min.x, 20, 1e-5);
    // The centre of b goes from x = 110 to -110.
    EXPECT_NEAR(copy.Center().x, -110, 1e-5);
}

TEST_F(CommandLines, DeleteBreakAndCameraCommands) {
    SelectTwoSquares();
    Run("delete 5 delete -1 delete 1/0");
    EXPECT_EQ(draw.GetFigureCount(), 2);
    // Removes a, so the pointer must not be used until it is looked up again below.
    Run("delete 0");
    ASSERT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(draw.m_selection, std::vector<CFigure*>{b});
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 2);
    // The restored figure may stand at either index, so the one that is not b is taken.
    a = draw.GetFigure(draw.GetFigure(0) == b ? 1 : 0); // a new object in its place

    CFigure* line = draw.AddOwnedFigure(std::make_unique<CLine>(CVector(0, 0, 0), CVector(100, 0, 0)));
    draw.m_selection = {line};
    Run("breakcurve 30 60"); // no hit on it yet
    EXPECT_EQ(line->GetOutlinePolylines().size(), 1u);
    // More than a query: the hit it finds on the line is what lets the same breakcurve work below.
    ASSERT_FALSE(line->HitInfoAt(CVector(50, 0, 0)).empty());
    Run("breakcurve 30 60");
    EXPECT_EQ(line->GetOutlinePolylines().size(), 2u);
    draw.Undo();
    EXPECT_EQ(line->GetOutlinePolylines().size(), 1u);

    float before[3], after[3];
    draw.GetCameraSettings(before, nullptr, nullptr, nullptr);
    Run("movecam <10,-5,2>");
    draw.GetCameraSettings(after, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(after[0] - before[0], 10);
    EXPECT_FLOAT_EQ(after[1] - before[1], -5);
    EXPECT_FLOAT_EQ(after[2] - before[2], 2);
    // Nodes that name no vertex of the first selected figure change nothing.
    draw.m_selection = {a};
    const CAABB box = Box(a);
    // Besides numbers out of range, this tries the largest 32-bit int, where adding 1 would
    // overflow.
    Run("movenode <5,5> 99 movenodeto <5,5> -3 movenode <5,5> 2147483647");
    EXPECT_EQ(Box(a).min.x, box.min.x);
    EXPECT_EQ(Box(a).max.x, box.max.x);
}

// The lines the built-in self-tests type, one after another on one drawing.
TEST_F(CommandLines, TheSelfTestLines) {
    Run("rect <-100,-50> <100,50>");
    ASSERT_EQ(draw.GetFigureCount(), 1);
    CFigure* rect = Last();
    draw.m_selection = {rect};
    // Each row starts from the box the row before left. scale2 doubles both axes, scale with a
    // final 1 doubles x only, and the turn swaps the extents. "rect 5" is the one line that is not
    // understood, and it must leave the box alone.
    const struct {
        const char* line;
        double minX, minY, maxX, maxY; // the rectangle's box after it
    } cases[] = {
        {"scale2 2", -200, -100, 200, 100},
        {"scale <0,0> 2 1", -400, -100, 400, 100},
        {"rotate <0,0> 90", -100, -400, 100, 400},
        {"rect 5", -100, -400, 100, 400},
    };
    for (const auto& c : cases) {
        const std::string reply = Run(c.line);
        EXPECT_EQ(reply.find("Not understood") != std::string::npos, std::string(c.line) == "rect 5") << reply;
        const CAABB box = Box(rect);
        EXPECT_NEAR(box.min.x, c.minX, 1e-3) << c.line;
        EXPECT_NEAR(box.min.y, c.minY, 1e-3) << c.line;
        EXPECT_NEAR(box.max.x, c.maxX, 1e-3) << c.line;
        EXPECT_NEAR(box.max.y, c.maxY, 1e-3) << c.line;
    }
    EXPECT_EQ(draw.GetFigureCount(), 1);
    Run("circle <0,0> 50");
    EXPECT_NEAR(Box(Last()).max.x, 50, 0.1);
    // The arc rises 100 over a chord of 300, so its radius is 162.5, but it stays above the chord
    // and reaches no further than x = 300.
    Run("arc <0,0> <300,0> <150,100>");
    EXPECT_NEAR(Box(Last()).max.x, 300, 0.1);
    EXPECT_GT(Box(Last()).max.y, 99);
    EXPECT_EQ(draw.GetFigureCount(), 3);
}

TEST_F(CommandLines, HelpFormsAppendTheirTexts) {
    std::string general, arc;
    AppendCommandHelp("", general);
    AppendCommandHelp("arc", arc);
    EXPECT_EQ(Run("help"), "help\r\n" + general + "\r\n");
    EXPECT_EQ(Run("help arc"), "help arc\r\n" + arc + "\r\n");
    // help takes the next word only if it is a topic. "help" and "ellipse" are not, so the general
    // text is printed and that word starts a new command; "rect" is one, so the points after it
    // fit nothing.
    EXPECT_EQ(Run("help help"), "help help\r\n" + general + general + "\r\n");
    EXPECT_EQ(Run("help ellipse <0,0> 5"), "help ellipse <0,0> 5\r\n" + general + "I am drawing an ellipse\r\n\r\n");
    EXPECT_EQ(Run("help rect <0,0> <1,1>"), NotUnderstood("help rect <0,0> <1,1>", "help"));
    EXPECT_EQ(Run("help scale2"), NotUnderstood("help scale2", "help"));
    EXPECT_EQ(redraws, 0);
}

TEST_F(CommandLines, HugeLinesEndWithAMessage) {
    std::string line = "line";
    for (int i = 0; i < 100000; ++i) line += " <" + std::to_string(i) + ",0>";
    // The line is echoed first and then refused whole, so not even a shorter figure is drawn.
    EXPECT_TRUE(Run(line).ends_with(">\r\nmemory exhausted\r\n"));
    EXPECT_EQ(draw.GetFigureCount(), 0);
    std::string chain = "circle <0,0> 1";
    for (int i = 0; i < 20000; ++i) chain += " + 1";
    EXPECT_TRUE(Run(chain).ends_with("1\r\nmemory exhausted\r\n"));
    EXPECT_EQ(draw.GetFigureCount(), 0);
    // Below the limit the same kinds of line run.
    line.resize(line.find(" <9000,"));
    EXPECT_TRUE(Run(line).ends_with(">\r\n"));
    // Each " + 1" is four characters long, so this keeps 5000 of the additions.
    chain.resize(std::string("circle <0,0> 1").size() + 4 * 5000);
    EXPECT_TRUE(Run(chain).ends_with("1\r\n"));
    EXPECT_EQ(draw.GetFigureCount(), 2);
}

TEST(CommandLineWithoutDrawing, EchoesAndSaysSo) {
    // Built without a CommandTarget, so there is no drawing to act on.
    CParser parser;
    std::string transcript;
    parser.Execute("rect <0,0> <1,1>", transcript);
    EXPECT_EQ(transcript, "rect <0,0> <1,1>\r\nNo drawing is open.\r\n");
}

} // namespace

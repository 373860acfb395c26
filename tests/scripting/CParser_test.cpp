#include "scripting/CParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"
#include "scripting/CommandHelp.h"

namespace {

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
    CFigure* Last() { return draw.GetFigure(draw.GetFigureCount() - 1); }
    std::vector<CVector> Vertices(CFigure* f) { return f->GetVertexPositions(); }
    // The figure's vertices as "x,y,z x,y,z ...".
    std::string VertexText(CFigure* f) {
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
        draw.ClearUndoHistory();
        draw.m_selection = {a, b};
    }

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
    EXPECT_EQ(parser.GetPrompt(), "");
    EXPECT_EQ(Run("rect <0,0> <100,50>"), "rect <0,0> <100,50>\r\n");
    EXPECT_EQ(parser.GetPrompt(), "Command: ");
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(Run("  rect <0,0> <1,1> \t"), "rect <0,0> <1,1>\r\n");
    EXPECT_EQ(Run(""), "\r\n");
    EXPECT_EQ(draw.GetFigureCount(), 2);

    std::string transcript = "before\r\n";
    parser.Execute("qline <0,0> <1,1>", transcript);
    EXPECT_EQ(transcript, "before\r\nqline <0,0> <1,1>\r\nI am drawing a qline\r\n\r\n");
    EXPECT_EQ(parser.lastTranscript, transcript);
    EXPECT_EQ(draw.GetFigureCount(), 2);
}

TEST_F(CommandLines, NormalisesRotateAndScaleWithOneNumber) {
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
    EXPECT_EQ(CommandFirstWord("  Rect<0,0>"), "rect");
}

TEST_F(CommandLines, SyntaxErrorsKeepTheCommandsBeforeThem) {
    EXPECT_EQ(Run("Rect <0,0> <1,1>"), NotUnderstood("Rect <0,0> <1,1>", "rect"));
    EXPECT_EQ(Run("swivel 45 0"), "swivel 45 0\r\nUnknown command: \"swivel\". Type help for the list of commands.\r\n");
    EXPECT_EQ(Run("line <0,0>"), NotUnderstood("line <0,0>", "line"));
    EXPECT_EQ(draw.GetFigureCount(), 0);
    EXPECT_EQ(Run("circle <0,0> 5 6"), NotUnderstood("circle <0,0> 5 6", "circle"));
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(Run("rect <0,0> <1,1>\r\ncircle <0,0> 2"), "rect <0,0> <1,1>\r\ncircle <0,0> 2\r\n");
    EXPECT_EQ(draw.GetFigureCount(), 3);
    EXPECT_NE(Run("rect <0,0> <1,1>\ncircle <0,0> 2").find("Not understood"), std::string::npos);
    EXPECT_EQ(draw.GetFigureCount(), 4);
    for (const char* line : {"text", "model <0,0>", "rect <0,0> <1,1> ?", "offset 50", "movecam <1,1>"})
        EXPECT_NE(Run(line).find("Type help"), std::string::npos) << line;
    EXPECT_EQ(draw.GetFigureCount(), 5);
}

TEST_F(CommandLines, PointsAndExpressions) {
    Run("line <0,0> @<100,0> @<0,100>");
    EXPECT_EQ(VertexText(Last()), "0,0,0 100,0,0 100,100,0");
    Run("line <5,0> @@<1,0> <1,2,3>");
    const std::vector<CVector> v = Vertices(Last());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].x, 11);
    EXPECT_EQ(v[2].z, 3);
    Run("line <0,0> 100<90");
    EXPECT_NEAR(Vertices(Last())[1].x, 0, 1e-5);
    EXPECT_NEAR(Vertices(Last())[1].y, 100, 1e-5);
    Run("line <10 + 5, 20> <10, 5 + 5> <8 - 4 - 2, 2 * 3 + 4>");
    EXPECT_EQ(VertexText(Last()), "15,20,0 10,10,0 6,14,0");
    Run("circle <0,0> pi");
    EXPECT_NEAR(Box(Last()).max.x, 3.1415927, 2e-3);
    EXPECT_EQ(draw.GetLastPoint().x, 0);
    Run("rect <0,0> <1,1> circle <0,0> 1/0 lookat <1,1> <2,2> rect <0,0> <5,5>");
    EXPECT_EQ(Box(Last()).max.x, 5);
}

TEST_F(CommandLines, ArcsTakeTheirFormFromWhatFollows) {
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

    Run("move <10,0> rect <0,0> <1,1>");
    EXPECT_EQ(draw.GetFigureCount(), 3);
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 2);
    EXPECT_EQ(Box(a).min.x, 0);

    draw.m_selection = {a, b};
    Run("scale <0,0> 2 1");
    EXPECT_EQ(Box(a).max.x, 20);
    EXPECT_EQ(Box(a).max.y, 10);
    Run("moveto <0,0>");
    EXPECT_NEAR(Box(a).Center().x, 0, 1e-9);
    draw.m_selection = {a};
    Run("rotate <0,0> 90 0");
    EXPECT_NEAR(Box(a).max.y, 10, 1e-5);
    EXPECT_NEAR(Box(a).min.x, -5, 1e-5);
    // Counts that are no integer do nothing.
    const CAABB before = Box(a);
    Run("rotate <0,0> 90 1/0 scale 2 9999999999 movenode <5,5> 1/0");
    EXPECT_EQ(Box(a).min.x, before.min.x);
    EXPECT_EQ(Box(a).max.y, before.max.y);
}

TEST_F(CommandLines, HelpFormsAppendTheirTexts) {
    std::string general, arc;
    AppendCommandHelp("", general);
    AppendCommandHelp("arc", arc);
    EXPECT_EQ(Run("help"), "help\r\n" + general + "\r\n");
    EXPECT_EQ(Run("help arc"), "help arc\r\n" + arc + "\r\n");
    EXPECT_EQ(Run("help help"), "help help\r\n" + general + general + "\r\n");
    EXPECT_EQ(Run("help ellipse <0,0> 5"), "help ellipse <0,0> 5\r\n" + general + "I am drawing an ellipse\r\n\r\n");
    EXPECT_EQ(Run("help rect <0,0> <1,1>"), NotUnderstood("help rect <0,0> <1,1>", "help"));
    EXPECT_EQ(Run("help scale2"), NotUnderstood("help scale2", "help"));
    EXPECT_EQ(redraws, 0);
}

TEST_F(CommandLines, HugeLinesEndWithAMessage) {
    std::string line = "line";
    for (int i = 0; i < 100000; ++i) line += " <" + std::to_string(i) + ",0>";
    EXPECT_TRUE(Run(line).ends_with(">\r\nmemory exhausted\r\n"));
    EXPECT_EQ(draw.GetFigureCount(), 0);
    std::string chain = "circle <0,0> 1";
    for (int i = 0; i < 20000; ++i) chain += " + 1";
    EXPECT_TRUE(Run(chain).ends_with("1\r\nmemory exhausted\r\n"));
    EXPECT_EQ(draw.GetFigureCount(), 0);
    // Below the limit the same kinds of line run.
    line.resize(line.find(" <9000,"));
    EXPECT_TRUE(Run(line).ends_with(">\r\n"));
    chain.resize(std::string("circle <0,0> 1").size() + 4 * 5000);
    EXPECT_TRUE(Run(chain).ends_with("1\r\n"));
    EXPECT_EQ(draw.GetFigureCount(), 2);
}

TEST(CommandLineWithoutDrawing, EchoesAndSaysSo) {
    CParser parser;
    std::string transcript;
    parser.Execute("rect <0,0> <1,1>", transcript);
    EXPECT_EQ(transcript, "rect <0,0> <1,1>\r\nNo drawing is open.\r\n");
}

} // namespace

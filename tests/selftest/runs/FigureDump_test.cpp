// The round-trip run's drawing dump on the running program's drawing.

#include "selftest/runs/FigureDump.h"

#include "app/running_app.h"
#include "drawing/exchange/DxfImport.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/format.h"
#include "platform/rich_text.h"
#include "selftest/runs/RoundTripCases.h"
#include "selftest/runs/RoundTripRun.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// getline ends a line at the line feed and adds no empty line after the last one, so "AFTER\n
// LAYERS\n" gives 2 lines. The line counts in the tests below rest on that.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives each test a running program with an empty drawing, so that figure positions start at 0 and
// the dump holds only what the test has made.
class FigureDumpTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        StartApp();
        ASSERT_TRUE(ClearDrawing(Drawing()));
    }
    // The dump of the case's drawing, built as the run builds it.
    std::string DumpOfCase(const char* name) {
        // A name that matches no case builds nothing and leaves just the title and the layers in
        // the dump, so a misspelt name shows up in the callers' line counts and searches.
        for (const RtCase& c : RoundTripCases())
            if (std::string(c.name) == name) {
                auto dc = View()->GetPreparedDC();
                c.build(Drawing(), dc.get());
            }
        std::string out;
        DumpDrawing(Drawing(), "BEFORE", out);
        return out;
    }
    // A text whose mesh holds only the points, ids from 0 in their order.
    CTextCad* TextWithVertices(const std::vector<CVector>& points) {
        // Makes a real text figure first and then replaces its mesh, so a test can choose the
        // corners freely while the face and the other text values stay those of a normal text.
        auto dc = View()->GetPreparedDC();
        CTextCad* text =
            dynamic_cast<CTextCad*>(Drawing()->CreateText(dc.get(), CVector(0, 0, 0), "T", 5, "Arial", 0, 7));
        CMesh& mesh = text->GetMesh();
        // The vertices of the letter have to go first, or they would stand before the chosen
        // corners in the dump.
        mesh.Clear();
        for (std::size_t i = 0; i < points.size(); ++i)
            mesh.AddVertex(new CVertex(points[i], 0, 0, int(i)), true);
        return text;
    }
};

TEST_F(FigureDumpTest, TheLineCaseDumpsAsItsOneLine) {
    // The whole dump is compared, so this fixes the format for a simple figure: the title, one
    // indented line for the figure with four decimals for each coordinate, then the layers.
    EXPECT_EQ(DumpOfCase("line"), "BEFORE\n"
                                  "  FIG CLine type= layer=Normal on=1 clear=0 filled=0 nodes=2 edges=1 "
                                  "pts=(10.0000,20.0000);(110.0000,70.0000)\n"
                                  "  LAYERS Normal(on=1,lock=0,clear=0,color=0)\n");
}

TEST_F(FigureDumpTest, AnEmptyDrawingDumpsItsTitleAndLayers) {
    Drawing()->DefineLayer("Walls", 0, 1, "CONTINUOUS");
    std::string out;
    DumpDrawing(Drawing(), "AFTER", out);
    const std::vector<std::string> lines = Lines(out);
    // With no figures, only the title and the layer line are left.
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(lines[0], "AFTER");
    EXPECT_EQ(lines[1].rfind("  LAYERS Normal(", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" Walls(on="), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(",color=1)"), std::string::npos) << lines[1];
}

TEST_F(FigureDumpTest, ACircleLineHoldsCentreRadiusCurveAndMesh) {
    const std::vector<std::string> lines = Lines(DumpOfCase("circle"));
    ASSERT_EQ(lines.size(), 3u);
    const std::string& line = lines[1];
    EXPECT_EQ(line.rfind("  FIG CCercle type= layer=Normal on=1 clear=0 filled=0 center=(30.0000,40.0000) "
                         "radius=25.0000 deg=",
                         0),
              0u)
        << line;
    // The curve points come before the mesh. A missing " cps=" fails here as well, since npos is
    // larger than any real position.
    EXPECT_LT(line.find(" cps="), line.find(" nodes="));
    EXPECT_NE(line.find(" edges="), std::string::npos);
    // The arc carries its type label.
    ASSERT_TRUE(ClearDrawing(Drawing()));
    EXPECT_NE(DumpOfCase("arc").find("FIG CCercle type=Arc layer=Normal"), std::string::npos);
}

TEST_F(FigureDumpTest, BlocksIndentTheirChildrenOneLevelDeeper) {
    // Three levels of blocks are built from the inside out, and each block is refreshed after its
    // children are in. The test keeps ownership of inner, middle and line.
    const std::unique_ptr<CLibS> inner = MakeBoxBlock(CVector(0, 0, 0), CVector(10, 10, 0));
    auto middle = std::make_unique<CLibS>("MIDDLE");
    middle->AddChild(inner.get());
    middle->Refresh();
    auto outer = std::make_unique<CLibS>("OUTER");
    outer->AddChild(middle.get());
    const CLine line(CVector(0, 0, 0), CVector(5, 5, 0));
    outer->AddChild(&line);
    outer->Refresh();
    // Only the outermost block is handed over: release gives up the test's ownership to the
    // drawing.
    Drawing()->AddFigure(outer.release());
    std::string out;
    DumpDrawing(Drawing(), "BEFORE", out);
    const std::vector<std::string> lines = Lines(out);
    // The title, OUTER, MIDDLE, BOX, the four lines of the box, OUTER's own line and the layers
    // make 10 lines.
    ASSERT_EQ(lines.size(), 1u + 1 + 1 + 1 + 4 + 1 + 1) << out;
    EXPECT_EQ(lines[1].rfind(
                  "  FIG CLibS type= layer=Normal on=1 clear=0 filled=0 name=OUTER children=2 center=(", 0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[2].rfind("    FIG CLibS ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("name=MIDDLE children=1"), std::string::npos);
    EXPECT_EQ(lines[3].rfind("      FIG CLibS ", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find("name=BOX children=4"), std::string::npos);
    // Each level adds two spaces: OUTER has 2, MIDDLE 4, BOX 6 and the lines of the box 8.
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(lines[std::size_t(i)].rfind("        FIG CLine ", 0), 0u) << lines[std::size_t(i)];
    // Back at 4 spaces: the line is OUTER's second child and comes after everything inside MIDDLE,
    // as the dump finishes one child before it starts the next.
    EXPECT_EQ(lines[8].rfind("    FIG CLine ", 0), 0u) << lines[8];
    // The block case's circle is a child of its block.
    ASSERT_TRUE(ClearDrawing(Drawing()));
    const std::vector<std::string> block = Lines(DumpOfCase("block"));
    ASSERT_EQ(block.size(), 8u);
    EXPECT_EQ(block[6].rfind("    FIG CCercle ", 0), 0u) << block[6];
}

TEST_F(FigureDumpTest, ATextKeepsItsLineEndsOnOneDumpLine) {
    const std::vector<std::string> lines = Lines(DumpOfCase("multiline text"));
    ASSERT_EQ(lines.size(), 3u);
    // The line end is written as the four characters \\r\\n. Raw line ends would split the figure
    // over two dump lines and break the count of 3 above.
    EXPECT_NE(lines[1].find(" text=\"Line one\\r\\nLine two\" height="), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" face=Arial pos=("), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" anchor=("), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" rot=0.00"), std::string::npos) << lines[1];
}

TEST_F(FigureDumpTest, ATextsHeightAndFaceAreThoseOfItsEditor) {
    auto dc = View()->GetPreparedDC();
    // The texts vary what could disturb the height and face: several lines, a line end at the very
    // end, an empty line in the middle, no text at all and heights that are not whole.
    const struct {
        const char* text;
        float height;
        const char* style;
    } cases[] = {
        {"Hello", 5, "Arial"},    {"Line one\r\nLine two", 4, "Arial"},
        {"ends\r\n", 3, "Arial"}, {"x", 7.3f, "Times New Roman"},
        {"", 5, "Arial"},         {"a\r\n\r\nb", 11.1f, "Courier New"},
    };
    for (const auto& c : cases)
        Drawing()->CreateText(dc.get(), CVector(0, 0, 0), c.text, c.height, c.style, 0, 7);
    // A text read from a DXF file too.
    std::string messages;
    ImportDxf(*Drawing(), dc.get(),
              "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n1\n20\n2\n40\n6.5\n1\nRead\n0\nENDSEC\n0\nEOF\n",
              false, messages);
    // Six texts from the table and one from the DXF import.
    ASSERT_EQ(Count(), 7);
    for (int i = 0; i < Count(); ++i) {
        auto* text = dynamic_cast<CTextCad*>(Figure(i));
        ASSERT_NE(text, nullptr);
        std::string line;
        // The order matters: this dump has to come before the format is asked for, so that both
        // states of the text are seen. The second dump must then give the same line.
        DumpFigure(text, line, 1); // before the text is the editor's owner
        CharFormat format;
        text->GetSelectionCharFormat(format);
        // A text without vertices has no position, so its line ends right after the face.
        EXPECT_NE(line.find(" height=" + FormatCoord(format.yHeight / 4.4) + " face=" + format.Face() +
                            (text->GetMesh().GetVertexCount() > 0 ? " pos=" : "\n")),
                  std::string::npos)
            << i << ": " << line;
        std::string again;
        DumpFigure(text, again, 1); // as the editor's owner
        EXPECT_EQ(again, line);
    }
}

TEST_F(FigureDumpTest, TheAnchorIsTheFirstCornerAlongTheText) {
    const struct {
        // The corners take their ids from their order here. With none the line has no position,
        // with one or three it has only the position of id 0, and with four it also has the anchor
        // and the rotation.
        std::vector<CVector> corners;
        const char* tail; // what the line ends with
    } cases[] = {
        {{}, " face=Arial"},
        {{CVector(1, 2, 0)}, " pos=(1.0000,2.0000)"},
        {{CVector(1, 2, 0), CVector(3, 4, 0), CVector(5, 6, 0)}, " pos=(1.0000,2.0000)"},
        // Along x the key is x + y: the lowest corner is id 3.
        {{CVector(10, 5, 0), CVector(20, 5, 0), CVector(20, 0, 0), CVector(10, 0, 0)},
         " pos=(10.0000,5.0000) anchor=(10.0000,0.0000) rot=0.00"},
        // A tie: the lower id wins.
        {{CVector(1, 0, 0), CVector(2, 0, 0), CVector(0, 1, 0), CVector(3, 3, 0)},
         " pos=(1.0000,0.0000) anchor=(1.0000,0.0000) rot=0.00"},
        // Turned a quarter: the key is y - x.
        {{CVector(0, 0, 0), CVector(0, 10, 0), CVector(-5, 10, 0), CVector(-5, 0, 0)},
         " pos=(0.0000,0.0000) anchor=(0.0000,0.0000) rot=90.00"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ClearDrawing(Drawing()));
        TextWithVertices(c.corners);
        std::string out;
        DumpFigure(Figure(0), out, 1);
        // The line end is part of the comparison, so nothing may follow the expected tail. In the
        // first case with four corners the keys are 15, 25, 20 and 10, which makes id 3 the
        // anchor; in the turned case they are 0, 10, 15 and 5, which makes it id 0.
        const std::string tail = std::string(c.tail) + "\n";
        ASSERT_GE(out.size(), tail.size());
        EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
        // With no corners " pos=" may stand nowhere in the line, not just be missing from its end.
        EXPECT_EQ(out.find(" pos="), c.corners.empty() ? std::string::npos : out.find(" pos=")) << out;
    }
}

TEST_F(FigureDumpTest, AnObjectListedTwiceIsNamedAfterItsSecondLine) {
    Drawing()->CreatePolyline({CVector(0, 0, 0), CVector(10, 0, 0)});
    Drawing()->CreatePolyline({CVector(0, 5, 0), CVector(10, 5, 0)});
    // The list names the first figure again at position 3 while it is
    // dumped, through the swap that lets figures the list does not own stand
    // for the drawing.
    std::vector<CFigure*> listed = {Figure(0), Figure(1), Figure(0)};
    Drawing()->m_figures.SwapItems(listed);
    // The count is kept apart from the list and has to be changed along with it, here and when the
    // list is put back.
    Drawing()->m_figureCount = 3;
    std::string out;
    DumpDrawing(Drawing(), "BEFORE", out);
    // Clearing is refused while the same figure is listed twice, and the list must keep its three
    // entries.
    EXPECT_FALSE(ClearDrawing(Drawing()));
    EXPECT_EQ(Drawing()->GetFigureCount(), 3);
    // The second swap brings the drawing's own list back. It stands before the ASSERT below, which
    // could leave the test early with the borrowed list still in place.
    Drawing()->m_figures.SwapItems(listed);
    Drawing()->m_figureCount = 2;
    const std::vector<std::string> lines = Lines(out);
    // The title, the two figures, the first figure again, the note about it and the layers.
    ASSERT_EQ(lines.size(), 6u) << out;
    EXPECT_EQ(lines[3], lines[1]);
    EXPECT_EQ(lines[4], "  SAME_OBJECT_AS 1");
    // The first and the last place found are the same, so the note is there once.
    EXPECT_EQ(out.find("SAME_OBJECT_AS"), out.rfind("SAME_OBJECT_AS"));
}

TEST_F(FigureDumpTest, NumbersUseAPointUnderACommaLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Kept as a copy, because a later setlocale call may overwrite the text behind the pointer.
    const std::string saved = before ? before : "C";
    // A setlocale that fails changes nothing, so the skip has no locale to put back.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    // These are EXPECTs and not ASSERTs, so a failure still reaches the line that restores the
    // locale.
    EXPECT_EQ(FormatCoord(-1.23456), "-1.2346");
    EXPECT_EQ(FormatPoint(CVector(0.5, 2, 9)), "(0.5000,2.0000)");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace

namespace {
TEST(FigureDumpFormat, CoordinatesReadAsPrintfWritesThem) {
    // Signed zeros, very large values and decimal halves of the last digit. A value such as
    // 0.00005 has no exact binary form, so the stored number lies a little to one side of the half
    // and decides the rounding.
    std::vector<double> values = {0,         -0.0,          1,      -1,      0.00005, -0.00005,
                                  0.00015,   0.12345,       2.5e-5, -2.5e-5, 1.00005, 123.45675,
                                  -84.64105, 1e7 + 0.00005, 1e12,   -3.5e15, 1e300,   6.103515625e-05};
    // A fixed start gives the same numbers in each run, so a failure can be repeated. The unsigned
    // product below wraps around by rule, which the generator relies on.
    std::uint64_t state = 42;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits fill a double's precision exactly and give a value from 0 up to but not
        // including 1.
        const double unit = double(state >> 11) / double(1ULL << 53);
        // The three scales take turns and give values within 500, 0.5 and 50 million of zero.
        values.push_back((unit - 0.5) * (i % 3 == 0 ? 1e3 : i % 3 == 1 ? 1 : 1e8));
        // A multiple of 1/20000 has a step of 0.00005, so each odd multiple lies halfway between
        // two results of four decimals: 2469 / 20000 is 0.12345.
        values.push_back(std::round(values.back() * 20000) / 20000); // on a half of the last digit
    }
    for (const double v : values)
        ASSERT_EQ(FormatCoord(v), Format("%.4f", v)) << v;
}
} // namespace

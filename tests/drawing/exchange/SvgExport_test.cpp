/*
 * Checks the SVG text made from a drawing: frame, layer groups, shapes, heads, nested blocks and
 * bad input. Most tests fill a CDraw, pass it to the fixture's Check, which exports it, reads the
 * file back and compares it with BuildSvg, then compare single lines or fragments of the returned
 * text. Expected coordinates follow from one mapping: the origin in data-orvocad-origin is the
 * extent's left and top edge moved out by a margin, x is measured from it to the right and y
 * downwards. In the cases here the margin works out as 1 plus 2% of the extent's longer side.
 * Rendering is checked just where rsvg-convert is available.
 */
#include "drawing/exchange/SvgExport.h"

#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "formats/svg/SvgFormat.h"
#include "platform/file_io.h"
#include "support/export_drawing.h"
#include "support/outside_tools.h"
#include "support/temp_folder.h"

#include <QImage>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ends in a space right before the size attributes, so a test can append the expected width,
// height and viewBox and compare a whole file byte for byte.
const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<!-- OrvoCAD drawing. 1 user unit = 1 drawing unit; y is flipped (drawing y up). -->\r\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
    "version=\"1.1\" ";

// The elements of the figures: the lines between the opening and closing
// lines of the layer groups, without those.
std::vector<std::string> Lines(const std::string& text) {
    // The result holds the whole file, header and group lines included. For a drawing with one
    // layer, index 0 is the XML declaration, 1 the comment, 2 the svg tag, 3 the background, 4 the
    // opening group and 5 the first figure; the tests rely on these positions.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the text does not end in CR LF";
            break;
        }
        lines.push_back(text.substr(at, end - at));
        // A line feed left inside a piece means some line was ended without its carriage return.
        EXPECT_EQ(lines.back().find('\n'), std::string::npos);
        at = end + 2;
    }
    return lines;
}

// Gives each test a temporary folder and the round trip through a file that most of them start
// from.
class SvgExportTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }

    // Writes the file and has rsvg-convert render it; returns the text.
    std::string Check(CDraw& drawing, const std::string& name, QImage* rendered = nullptr) {
        const std::string path = folder.File(name);
        std::string error;
        // The checks in this helper are EXPECT and not ASSERT because gtest's ASSERT macros need a
        // function returning void.
        EXPECT_TRUE(ExportSvg(drawing, path, error)) << error;
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        const std::string text(bytes.begin(), bytes.end());
        // The drawing is built a second time here, so this holds only if the file carries the text
        // unchanged and exporting leaves the drawing's output the same.
        EXPECT_EQ(text, BuildSvg(drawing));
        if (ToolAvailable("rsvg-convert")) {
            const std::string png = path + ".png";
            // At 25.4 dots an inch a millimetre of the root's size is a pixel.
            const ToolRun run =
                RunTool("rsvg-convert", {"-b", "white", "--dpi-x", "25.4", "--dpi-y", "25.4", "-o",
                                         QString::fromStdString(png), QString::fromStdString(path)});
            EXPECT_TRUE(run.ran && run.status == 0) << name << ": " << run.output;
            // Without the tool the caller's image stays null, so callers must test isNull() before
            // measuring it.
            if (rendered != nullptr) *rendered = QImage(QString::fromStdString(png));
        }
        return text;
    }

    TempFolder folder;
};

} // namespace

// With no figures the frame is that of an extent from 0 to 100 on both axes: the margin is 3,
// giving a size of 106 and the origin -3 103.
TEST_F(SvgExportTest, EmptyDrawingIsTheFrameAloneInEveryLocale) {
    CDraw drawing;
    const std::string want =
        std::string(kHead) +
        "width=\"106mm\" height=\"106mm\" viewBox=\"0 0 106 106\" data-orvocad-origin=\"-3 103\">\r\n"
        "  <rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\r\n"
        "</svg>\r\n";
    EXPECT_EQ(Check(drawing, "empty.svg"), want);
    // Copied into a string because the buffer setlocale returns may be overwritten by the next
    // call.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        CDraw comma;
        comma.AddFigure(new CLine(CVector(0, 0, 0), CVector(10.5, 0.25, 0)));
        const std::string text = BuildSvg(comma);
        // The extent is 10.5 by 0.25, so the margin is 1.21 and the origin's y is 0.25 + 1.21 =
        // 1.46. The start (0, 0) becomes 1.21 1.46 and the end (10.5, 0.25) becomes 11.71 1.21,
        // with points even though this locale writes decimal commas.
        EXPECT_NE(text.find("<path d=\"M1.21 1.46 L11.71 1.21\""), std::string::npos) << text;
        EXPECT_EQ(BuildSvg(drawing), want);
    }
    // The locale belongs to the whole process, so it must be put back for later tests. The checks
    // above are non-fatal, so a failure there still reaches this line.
    std::setlocale(LC_ALL, old.c_str());
}

TEST_F(SvgExportTest, FrameAndCoordinatesFollowTheExtent) {
    CDraw line;
    line.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 0, 0)));
    const std::vector<std::string> a = Lines(Check(line, "line.svg"));
    // Must stay fatal, since the fixed indices below would run past the end of a shorter list.
    ASSERT_EQ(a.size(), 8u);
    // Length 10 gives the margin 1.2, so the width is 10 + 2.4. The height is the margin alone,
    // twice, as the line is flat.
    EXPECT_NE(
        a[2].find(
            "width=\"12.4mm\" height=\"2.4mm\" viewBox=\"0 0 12.4 2.4\" data-orvocad-origin=\"-1.2 1.2\">"),
        std::string::npos)
        << a[2];
    EXPECT_EQ(a[4], "  <g id=\"layer-Normal\" inkscape:groupmode=\"layer\" inkscape:label=\"Normal\">");
    // rfind with position 0 tests for a prefix, which leaves the rest of the style open.
    EXPECT_EQ(a[5].rfind("    <path d=\"M1.2 1.2 L11.2 1.2\" style=\"fill:none;stroke:#0f0f0f;", 0), 0u) << a[5];
    EXPECT_EQ(a[6], "  </g>");

    CDraw rectangle;
    rectangle.AddFigure(new CRectangle(CVector(0, 0, 0), CVector(200, 50, 0)));
    QImage image;
    const std::vector<std::string> b = Lines(Check(rectangle, "rectangle.svg", &image));
    ASSERT_EQ(b.size(), 8u);
    // The longer side, 200, sets the margin of 5 for both axes: 200 + 10 by 50 + 10, with the
    // origin's y at 50 + 5. The corner (0, 0) therefore lands on 5 55.
    EXPECT_NE(
        b[2].find("width=\"210mm\" height=\"60mm\" viewBox=\"0 0 210 60\" data-orvocad-origin=\"-5 55\">"),
        std::string::npos);
    EXPECT_NE(b[5].find("5 55"), std::string::npos) << b[5];
    EXPECT_NE(b[5].find(" Z\""), std::string::npos) << b[5];
    if (!image.isNull()) {
        // One pixel per millimetre, so per user unit: the outline's ink is
        // the rectangle mapped through the origin, within two pixels.
        const QRect ink = InkBox(image);
        EXPECT_NEAR(ink.left(), 5, 2);
        EXPECT_NEAR(ink.top(), 5, 2);
        EXPECT_NEAR(ink.right(), 205, 2);
        EXPECT_NEAR(ink.bottom(), 55, 2);
    }
}

// Groups come in the order of the layer table and not of the figures: "Loose" is added first but
// follows the listed layers. "Unused" gets no group as it has no figures, and a figure with an
// empty layer name goes into group "0".
TEST_F(SvgExportTest, LayersInTableOrderWithHiddenUnlistedAndEscapedNames) {
    CDraw drawing;
    drawing.m_layers.push_back(NamedLayer("Walls", true));
    drawing.m_layers.push_back(NamedLayer("Unused", false));
    drawing.m_layers.push_back(NamedLayer("Floor 1 & <2>", false));
    AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(10, 0, 0)), "Loose");
    AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(0, 10, 0)), "Floor 1 & <2>");
    AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(5, 5, 0)), "");
    AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(-20, 0, 0)), "Walls");
    CFigure* hidden = AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(500, 500, 0)), "Walls");
    hidden->SetHidden(true);
    AddOnLayer(drawing, new CImage(), "Walls");
    const std::string text = Check(drawing, "layers.svg");
    std::vector<std::string> groups;
    for (const std::string& line : Lines(text))
        if (line.rfind("  <g ", 0) == 0) groups.push_back(line);
    // In the id each character such as a space, & or < becomes one underscore, so " & <" gives
    // four; the label keeps the real name, escaped for XML.
    EXPECT_EQ(groups, (std::vector<std::string>{
                          "  <g id=\"layer-Walls\" inkscape:groupmode=\"layer\" inkscape:label=\"Walls\" "
                          "style=\"display:none\">",
                          "  <g id=\"layer-Floor_1____2_\" inkscape:groupmode=\"layer\" "
                          "inkscape:label=\"Floor 1 &amp; &lt;2&gt;\">",
                          "  <g id=\"layer-Loose\" inkscape:groupmode=\"layer\" inkscape:label=\"Loose\">",
                          "  <g id=\"layer-0\" inkscape:groupmode=\"layer\" inkscape:label=\"0\">",
                      }));
    // The hidden layer's line counts in the extent; the hidden figure and the
    // picture neither count nor appear.
    EXPECT_NE(text.find("data-orvocad-origin=\"-21.6 11.6\""), std::string::npos) << text;
    std::size_t paths = 0;
    for (std::size_t at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1))
        ++paths;
    EXPECT_EQ(paths, 4u) << text;
}

TEST_F(SvgExportTest, CirclesArcsAndCubicCurves) {
    CDraw circle;
    circle.AddFigure(CCercle::FromCentreRadius(CVector(0, 0, 0), 10.0f).release());
    const std::string a = Check(circle, "circle.svg");
    // The circle's centre and radius are those it was made with, not a fit
    // of its samples (whose extent places the origin).
    double cx = 0, cy = 0;
    ASSERT_EQ(
        std::sscanf(a.c_str() + a.find("data-orvocad-origin"), "data-orvocad-origin=\"%lf %lf", &cx, &cy), 2);
    // The centre is (0, 0), so it is written as minus the origin's x and the origin's y, both read
    // back from the text.
    EXPECT_NE(a.find("    <circle cx=\"" + SvgNumber(-cx) + "\" cy=\"" + SvgNumber(cy) +
                     "\" r=\"10\" style=\"fill:none;"),
              std::string::npos)
        << a;
    // These radii are exact in a float, so the cast loses nothing and the printed number can be
    // compared as text.
    for (const double radius : {20.0, 0.5, 1234.5}) {
        CDraw drawing;
        drawing.AddFigure(CCercle::FromCentreRadius(CVector(3.25, -7.5, 0), float(radius)).release());
        const std::string text = BuildSvg(drawing);
        EXPECT_NE(text.find("\" r=\"" + SvgNumber(radius) + "\""), std::string::npos) << radius << "\n"
                                                                                      << text;
    }

    CDraw arc;
    auto quarter = std::make_unique<CCercle>();
    ASSERT_TRUE(MakeArcCurve(quarter.get(), CVector(0, 0, 0), CVector(10, 0, 0), M_PI / 2));
    arc.AddFigure(quarter.release());
    const std::string b = Check(arc, "arc.svg");
    const std::size_t path = b.find("    <path d=\"M11.2 11.2 A");
    ASSERT_NE(path, std::string::npos) << b;
    double rx = 0, ry = 0;
    ASSERT_EQ(std::sscanf(b.c_str() + path, "    <path d=\"M11.2 11.2 A%lf %lf", &rx, &ry), 2);
    EXPECT_NEAR(rx, 10, 0.01);
    EXPECT_EQ(rx, ry);
    // The quarter runs from (10, 0) to (0, 10), counterclockwise. The flags are no rotation, small
    // arc, and sweep 0, which is still counterclockwise on a page whose y points down.
    EXPECT_NE(b.find(" 0 0 0 1.2 1.2\" style=", path), std::string::npos) << b;

    CDraw curves;
    const std::vector<CVector> points = {CVector(0, 0, 0),   CVector(10, 20, 0),  CVector(20, 20, 0), CVector(30, 0, 0),
                                         CVector(20, -20, 0), CVector(10, -20, 0), CVector(0, 0, 0)};
    curves.AddFigure(CBezier::FromControlPoints(3, {points.begin(), points.begin() + 4}, false, nullptr).release());
    auto loop = CBezier::FromControlPoints(3, points, false, nullptr);
    // Seven control points of degree 3 need 11 knots. Four equal knots at the ends and three in
    // the middle split the curve into two cubic pieces that share the fourth point, so the points
    // can be written as they are.
    loop->uKnots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    curves.AddFigure(loop.release());
    auto spread = CBezier::FromControlPoints(3, points, false, nullptr);
    // Evenly spaced single knots don't make the curve pass through the shared point, so the same
    // control points can't serve as cubic path segments.
    spread->uKnots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    curves.AddFigure(spread.release());
    const std::vector<std::string> c = Lines(Check(curves, "curves.svg"));
    ASSERT_EQ(c.size(), 10u);
    double ox = 0, oy = 0;
    ASSERT_EQ(std::sscanf(c[2].c_str() + c[2].find("data-orvocad-origin"), "data-orvocad-origin=\"%lf %lf", &ox, &oy),
              2);
    std::string want[2];
    // Builds "M p0 C p1 p2 p3" for the single piece, and for the loop a second "C p4 p5 p6" closed
    // with Z, as its last point equals its first. A new C starts where i % 3 is 1.
    for (int k = 0; k < 2; ++k) {
        want[k] = "    <path d=\"M";
        for (std::size_t i = 0; i < (k == 0 ? 4u : 7u); ++i) {
            if (i % 3 == 1) want[k] += " C";
            else if (i != 0) want[k] += ' ';
            want[k] += SvgNumber(points[i].x - ox) + " " + SvgNumber(oy - points[i].y);
        }
        want[k] += k == 0 ? "\"" : " Z\"";
    }
    EXPECT_EQ(c[5].rfind(want[0], 0), 0u) << c[5] << "\n" << want[0];
    EXPECT_EQ(c[6].rfind(want[1], 0), 0u) << c[6] << "\n" << want[1];
    // Knots that are not in Bezier form: the outline.
    EXPECT_EQ(c[7].find(" C"), std::string::npos);
    EXPECT_NE(c[7].find(" L"), std::string::npos);
}

TEST_F(SvgExportTest, LineHeadsFollowTheirShape) {
    CDraw drawing;
    auto* line = new CLine(CVector(0, 0, 0), CVector(100, 0, 0));
    FigureSectionAttributes attributes = line->GetSectionAttributes();
    attributes.endHead = 1;
    attributes.startHead = 3;
    line->SetSectionAttributes(attributes);
    drawing.AddFigure(line);
    const std::vector<std::string> lines = Lines(Check(drawing, "heads.svg"));
    ASSERT_GE(lines.size(), 9u);
    // Length 100 gives the margin 3, so the line runs from 3 to 103. The start's circle is centred
    // on the first end and the end's triangle has its tip on the other.
    EXPECT_EQ(lines[5].rfind("    <path d=\"M3 3 L103 3\"", 0), 0u) << lines[5];
    EXPECT_EQ(lines[6].rfind("    <circle cx=\"3\" cy=\"3\" r=\"", 0), 0u) << lines[6];
    EXPECT_EQ(lines[7], "    <polygon points=\"103,3 71.2504,16.229 71.2504,-10.229\" "
                        "style=\"fill:#0f0f0f;stroke:#0f0f0f;stroke-width:1;vector-effect:non-scaling-stroke\"/>");
}

TEST_F(SvgExportTest, BlocksAreNestedGroupsNamedByClass) {
    CDraw drawing;
    // The children and the inner block are locals passed by address, so they must outlive the
    // export in Check.
    CLine child(CVector(-5, -5, 0), CVector(-1, -1, 0));
    CLine hiddenChild(CVector(0, 0, 0), CVector(1000, 0, 0));
    hiddenChild.SetHidden(true);
    CLibS inner("Chair & table");
    inner.AddChild(&child);
    inner.AddChild(&hiddenChild);
    auto outer = std::make_unique<CLibS>("");
    outer->AddChild(&inner);
    drawing.AddFigure(outer.release());
    const std::vector<std::string> lines = Lines(Check(drawing, "blocks.svg"));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[5], "    <g>");
    EXPECT_EQ(lines[6], "      <g class=\"Chair &amp; table\">");
    // The visible child's extent is 4 by 4, so the margin is 1.08 and the origin -6.08 0.08; (-5,
    // -5) becomes 1.08 5.08. The hidden child, 1000 long, neither widens the extent nor gets a
    // line.
    EXPECT_EQ(lines[7].rfind("        <path d=\"M1.08 5.08 L5.08 1.08\"", 0), 0u) << lines[7];
    EXPECT_EQ(lines[8], "      </g>");
    EXPECT_EQ(lines[9], "    </g>");
}

TEST_F(SvgExportTest, BadInputGivesValidFilesAndFailuresWriteNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CDraw drawing;
    // The hex escape \x01 ends at g, which is no hex digit, so the name has 14 characters, two of
    // them control characters that XML 1.0 does not allow. The label below shows each replaced by
    // a space.
    drawing.m_layers.push_back(NamedLayer(std::string("a(b)c\\d&e<f\x01g\x1f", 14), false));
    AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(nan, 5, 0)), "Normal");
    AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(std::numeric_limits<double>::infinity(), 5, 0)), "Normal");
    AddOnLayer(drawing, new CLine(CVector(7, 7, 0), CVector(7, 7, 0)), std::string("a(b)c\\d&e<f\x01g\x1f", 14));
    const std::string text = Check(drawing, "bad.svg");
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    EXPECT_NE(text.find("inkscape:label=\"a(b)c\\d&amp;e&lt;f g \""), std::string::npos) << text;
    // A one-point extent: a square of twice the margin.
    EXPECT_NE(text.find("width=\"2mm\" height=\"2mm\""), std::string::npos) << text;

    std::string error;
    // The folder "missing" is never created, so the file can't be opened for writing and the
    // message must begin with the full path.
    const std::string missing = folder.File("missing/plan.svg");
    EXPECT_FALSE(ExportSvg(drawing, missing, error));
    EXPECT_EQ(error.rfind("cannot write " + missing, 0), 0u) << error;
}

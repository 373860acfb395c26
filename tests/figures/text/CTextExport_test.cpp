// Texts in the exchange files: the DXF entity of one text, what the exports
// read of a text's content, and whole drawings of texts written as DXF, SVG
// and PDF and checked by the programs that read them.

#include "figures/text/CTextCad.h"

#include "drawing/CDraw.h"
#include "drawing/exchange/DxfExport.h"
#include "drawing/exchange/ExportWalk.h"
#include "drawing/exchange/PdfExport.h"
#include "drawing/exchange/SvgExport.h"
#include "figures/text/text_fixture.h"
#include "formats/dxf/DxfWriter.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "support/dxf_check.h"
#include "support/outside_tools.h"
#include "support/temp_folder.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

// The handle registry is one shared instance, so it is reset before the export and again after it:
// state left by one text can't reach the next one's groups or a later export of a whole file.
Groups EntityGroups(CTextCad& text) {
    DxfHandleRegistry::Instance().Reset();
    DxfWriter dxf;
    text.ExportDxf(dxf);
    DxfHandleRegistry::Instance().Reset();
    Groups groups;
    const std::string& all = dxf.Text();
    std::size_t at = 0;
    std::vector<std::string> lines;
    // Each line, the last one included, has to end in \r\n, since the step to end + 2 counts on a
    // break having been found.
    while (at < all.size()) {
        const std::size_t end = all.find("\r\n", at);
        lines.push_back(all.substr(at, end - at));
        at = end + 2;
    }
    // A DXF group is two lines, the code and then its value. std::stoi skips blanks padded before
    // a code, while the value is kept as written, blanks and all, so expected values have to spell
    // their padding out.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) groups.emplace_back(std::stoi(lines[i]), lines[i + 1]);
    return groups;
}

// Values come back in file order, so at(0) and back() mean the first and last one written. A group
// that is absent gives an empty vector, which is how the tests say that it must not be written.
std::vector<std::string> ValuesOf(const Groups& groups, int code) {
    std::vector<std::string> values;
    for (const auto& [c, v] : groups)
        if (c == code) values.push_back(v);
    return values;
}

class CTextExportTest : public TextFixture {
protected:
    // A text of the content made by the drawing at the point, 10 units high.
    CTextCad* Make(const std::string& content, CVector at = CVector(0, 0, 0), float degrees = 0) {
        // The cast is unchecked but passes a null through, so callers can still assert on the
        // result. The drawing keeps the figure and hands it out again by index in creation order;
        // a test must not delete it.
        return static_cast<CTextCad*>(drawing.CreateText(dc.get(), at, content, 10, "Liberation Sans", degrees, 7));
    }
    // As a member of the derived class it is destroyed before the members of TextFixture, so the
    // texts go while the device context and host they were made with still exist.
    CDraw drawing;
    TempFolder folder;
};

TEST_F(CTextExportTest, OneLineIsTextManyAreMTextAtTheLowerLeftCorner) {
    // The break at the end makes this an MTEXT although it shows one line of characters. Its 600
    // characters and the two of \P are cut at 250: two full pieces go to group 3, and the last 100
    // with the \P go to group 1.
    const std::string long600 = std::string(600, 'x') + "\r\n";
    // An angle of 0 expects no group 50 at all, not a zero, and a negative angle is brought into
    // the range from 0 up to 360: -90 is written as 270.0.
    const struct {
        std::string content;
        float degrees;
        const char* entity;
        std::vector<std::string> angle; // group 50
        std::vector<std::string> pieces; // groups 3
        std::string last;                // group 1
    } cases[] = {
        {"Hello", 0, "TEXT", {}, {}, "Hello"},
        {"Down", -90, "TEXT", {"270.0"}, {}, "Down"},
        {"Up", 90, "TEXT", {"90.0"}, {}, "Up"},
        {"ab\r\ncd", 0, "MTEXT", {}, {}, "ab\\Pcd"},
        {long600, 0, "MTEXT", {}, {std::string(250, 'x'), std::string(250, 'x')}, std::string(100, 'x') + "\\P"},
    };
    for (const auto& c : cases) {
        CTextCad* text = Make(c.content, CVector(3, 4, 0), c.degrees);
        ASSERT_NE(text, nullptr);
        const Groups groups = EntityGroups(*text);
        ASSERT_FALSE(groups.empty());
        EXPECT_EQ(groups[0].second, c.entity) << c.content;
        EXPECT_EQ(ValuesOf(groups, 50), c.angle) << c.content;
        EXPECT_EQ(ValuesOf(groups, 3), c.pieces) << c.content;
        // Comparing whole vectors also proves that the group occurs exactly once; a second group 1
        // would fail here even with the right text in the first.
        EXPECT_EQ(ValuesOf(groups, 1), std::vector<std::string>{c.last}) << c.content;
        EXPECT_EQ(ValuesOf(groups, 40), std::vector<std::string>{"10.0"}) << c.content;
        EXPECT_EQ(ValuesOf(groups, 7), std::vector<std::string>{"Liberation Sans"}) << c.content;
        // at(0) throws when the group is missing, which the test framework reports as a failure of
        // this test, where [0] would read past the end.
        EXPECT_NEAR(std::stod(ValuesOf(groups, 10).at(0)), 3, 1e-4) << c.content;
        EXPECT_NEAR(std::stod(ValuesOf(groups, 20).at(0)), 4, 1e-4) << c.content;
        if (std::string(c.entity) == "MTEXT") {
            // The blanks belong to the value: integers are right-aligned to six places. 7 is the
            // bottom left attachment point of an MTEXT, which fits an insertion point at the lower
            // left corner.
            EXPECT_EQ(ValuesOf(groups, 71), std::vector<std::string>{"     7"});
        } else {
            // A TEXT has several subclass markers in group 100, so the last one is the one
            // compared.
            EXPECT_EQ(ValuesOf(groups, 100).back(), "AcDbText");
        }
    }
    // A text without a frame is written at the origin, unturned.
    CTextCad bare;
    const Groups groups = EntityGroups(bare);
    EXPECT_EQ(ValuesOf(groups, 10), std::vector<std::string>{"0.0"});
    EXPECT_TRUE(ValuesOf(groups, 50).empty());
    // Only \r followed by \n counts as one break. The \n\r near the end is in the wrong order for
    // a pair, so it gives two \P and an empty line between d and e.
    EXPECT_EQ(CTextCad::MTextLineBreaks("a\r\nb\rc\nd\n\re"), "a\\Pb\\Pc\\Pd\\P\\Pe");
}

TEST_F(CTextExportTest, ContentIsReadWithoutTakingTheEditor) {
    CTextCad* first = Make("first\r\nline");
    CharFormat red;
    // The mask names the fields that apply. Face and size are not in it, so the height of 44
    // checked below must survive this call.
    red.dwMask = CFM_COLOR | CFM_BOLD;
    red.dwEffects = CFE_BOLD;
    // Colours are stored with red in the lowest byte, so 0x0000FF is red and not blue.
    red.crTextColor = 0x0000FF;
    first->ApplyCharFormat(dc.get(), red);
    std::string owned;
    CharFormat ownedFormat;
    // This first reading is the reference: the one taken during the other text's edit has to match
    // it.
    first->GetExportContent(owned, ownedFormat);
    CTextCad* second = Make("second");
    // The texts share one editor, so from here on it holds the second text and the first one's
    // content has to come from somewhere else.
    second->beginEdit();
    ASSERT_TRUE(second->IsEditing());
    std::string kept;
    CharFormat keptFormat;
    first->GetExportContent(kept, keptFormat);
    EXPECT_TRUE(second->IsEditing()) << "the export leaves the other text's edit alone";
    EXPECT_EQ(kept, owned);
    EXPECT_EQ(kept, "first\r\nline");
    EXPECT_EQ(keptFormat.Face(), ownedFormat.Face());
    // 10 units of height are 44 here, 4.4 to a unit, the same ratio by which the SVG test below
    // sets 88 for 20 units.
    EXPECT_EQ(keptFormat.yHeight, 44);
    EXPECT_EQ(keptFormat.crTextColor, 0x0000FFu);
    EXPECT_EQ(keptFormat.dwEffects & CFE_BOLD, CFE_BOLD);

    // A text read from a record and never in the editor: its record.
    ByteWriter out;
    first->Save(out);
    // The text is read with no parent window set, so that its record is all it has to answer from.
    CTextCad::SetParentWindow(nullptr);
    ByteReader in(out.Data().data(), out.Data().size());
    const std::unique_ptr<CTextCad> read = CTextCad::FromStream(in, nullptr);
    // Put back before the assertion below, which leaves the test when it fails and would otherwise
    // keep the null parent window for the tests that follow.
    CTextCad::SetParentWindow(&host);
    ASSERT_TRUE(read);
    std::string pending;
    CharFormat pendingFormat;
    read->GetExportContent(pending, pendingFormat);
    // The record's break is a bare \r where the editor gave \r\n, so whoever uses this content has
    // to accept both forms.
    EXPECT_EQ(pending, "first\rline");
    EXPECT_EQ(pendingFormat.yHeight, 44);
    EXPECT_EQ(pendingFormat.Face(), "Liberation Sans");
}

// The exports write a laid-out text's lines as its layout shows them: a line
// its frame wraps is two lines, each at the baseline the view draws it on,
// and a text ending in a break keeps its empty last line.
TEST_F(CTextExportTest, ExportedLinesAreTheLaidOutLines) {
    // At a width of 35 the line breaks after the blank, and the blank stays at the end of the
    // first line: "Living " and not "Living".
    const struct {
        const char* content;
        double width;
        std::vector<std::string> lines;
    } cases[] = {{"Living room", 1000, {"Living room"}},
                 {"Living room", 35, {"Living ", "room"}},
                 {"One\r\nTwo", 1000, {"One", "Two"}},
                 {"One\r\n", 1000, {"One", ""}}};
    for (const auto& c : cases) {
        CTextCad* text = Make(c.content);
        CVector v0, v1;
        double angle = 0;
        ASSERT_TRUE(text->GetExportCorner(v0, angle));
        // The frame made as narrow as the case asks, then drawn.
        CVertex* right[2] = {text->GetMesh().GetVertex(1), text->GetMesh().GetVertex(2)};
        // Vertices 1 and 2 are the frame's right edge. Both get the same x, measured from vertex
        // 0, so the unturned frame stays a rectangle and only its width changes.
        const CVector left = text->GetMesh().GetVertex(0)->GetPosition();
        for (CVertex* v : right) {
            CVector p = v->GetPosition();
            p.x = left.x + c.width;
            v->SetPosition(p);
        }
        // The order matters: the frame is changed first, then refreshed, and the drawing lays the
        // text out in the new width before the export reads the lines.
        text->Refresh();
        text->Draw(dc.get());
        ExportTextItem item;
        ASSERT_TRUE(GetExportText(*text, item)) << c.content;
        EXPECT_EQ(item.lines, c.lines) << c.content << " " << c.width;
        ASSERT_EQ(item.baselines.size(), item.lines.size()) << c.content << " " << c.width;
        // Starting at 1 leaves single lines out, as they have no line before them to be measured
        // against.
        for (std::size_t i = 1; i < item.baselines.size(); ++i) {
            // Each line a line's height (10 units, a little more) below the one before.
            EXPECT_NEAR(item.baselines[i].x, item.baselines[0].x, 0.5) << c.content << " line " << i;
            // 11.5 give or take 1.5 accepts a step of 10 to 13 units. The absolute value leaves
            // the direction of the y axis out of the check.
            EXPECT_NEAR(std::fabs(item.baselines[i].y - item.baselines[i - 1].y), 11.5, 1.5) << c.content << " line " << i;
        }
        EXPECT_FALSE(item.mirrored);
    }
}

TEST_F(CTextExportTest, DxfOfTextsReadsBackInEzdxf) {
    Make("Plain", CVector(10, 20, 0));
    Make("Turned", CVector(100, 20, 0), 30);
    Make("Two\r\nlines", CVector(10, 100, 0));
    auto* times = Make("Serif", CVector(200, 0, 0));
    // A second face makes the file need a second text style, which the check of the style table
    // below looks for.
    times->SetFaceName(dc.get(), "Times New Roman");
    const std::string path = folder.File("texts.dxf");
    std::string error;
    ASSERT_TRUE(ExportDxfFile(drawing, nullptr, path, error)) << error;
    // The skip comes after the export itself was asserted, so a failing export shows even where
    // the checker is not installed.
    if (!DxfCheckerAvailable()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    const DxfCheck check = RunDxfCheck(path);
    ASSERT_TRUE(check.ran) << check.output;
    EXPECT_TRUE(check.result["errors"].toArray().isEmpty()) << check.output;
    // Repairs count as failures too: a file that reads back only after being mended does not pass.
    EXPECT_TRUE(check.result["fixes"].toArray().isEmpty()) << check.output;
    const QJsonArray styles = check.result["styles"].toArray();
    EXPECT_TRUE(styles.contains("Liberation Sans")) << check.output;
    EXPECT_TRUE(styles.contains("Times New Roman")) << check.output;
    const QJsonArray entities = check.result["entities"].toArray();
    ASSERT_EQ(entities.size(), 4) << check.output;
    // The rows are in the order in which the texts were made and are compared by index, so the
    // export has to keep the drawing's order.
    const struct {
        const char* type;
        const char* text;
        double x, y, rotation;
        const char* style;
    } want[] = {{"TEXT", "Plain", 10, 20, 0, "Liberation Sans"},
                {"TEXT", "Turned", 100, 20, 30, "Liberation Sans"},
                {"MTEXT", "Two\\Plines", 10, 100, 0, "Liberation Sans"},
                {"TEXT", "Serif", 200, 0, 0, "Times New Roman"}};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject e = entities[i].toObject();
        EXPECT_EQ(e["type"].toString(), want[i].type);
        EXPECT_EQ(e["text"].toString(), want[i].text);
        EXPECT_NEAR(e["insert"].toArray()[0].toDouble(), want[i].x, 1e-3) << want[i].text;
        EXPECT_NEAR(e["insert"].toArray()[1].toDouble(), want[i].y, 1e-3) << want[i].text;
        EXPECT_NEAR(e["height"].toDouble(), 10, 1e-6) << want[i].text;
        EXPECT_NEAR(e["rotation"].toDouble(), want[i].rotation, 1e-3) << want[i].text;
        EXPECT_EQ(e["style"].toString(), want[i].style);
    }
}

TEST_F(CTextExportTest, SvgTextsHaveLinesTurnAndRenderAtTheirPlace) {
    const struct {
        const char* text;
        CVector at;
        float degrees;
    } texts[] = {{"Top", CVector(0, 100, 0), 0}, {"Two\r\nlines", CVector(150, 0, 0), 0}, {"Up", CVector(0, 0, 0), 90}};
    for (const auto& t : texts) Make(t.text, t.at, t.degrees);
    // Figure i is the text of row i because the drawing holds nothing else; the same pairing is
    // used for the ink check at the end.
    for (int i = 0; i < 3; ++i) {
        auto* text = static_cast<CTextCad*>(drawing.GetFigure(i));
        CharFormat big;
        big.dwMask = CFM_SIZE;
        big.yHeight = 88; // 20 units
        text->ApplyCharFormat(dc.get(), big);
    }
    const std::string path = folder.File("texts.svg");
    std::string error;
    ASSERT_TRUE(ExportSvg(drawing, path, error)) << error;
    const std::string svg = BuildSvg(drawing);
    EXPECT_NE(svg.find(">Top</tspan></text>"), std::string::npos);
    // The insertion point is on the last line's baseline. With a line step of 24, which is 1.2
    // times the size of 20, the first of two lines goes up by 24 and the second comes down by 24
    // again, with its own x to return to the left edge.
    EXPECT_NE(svg.find("dy=\"-24\">Two</tspan><tspan x=\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("dy=\"24\">lines</tspan></text>"), std::string::npos) << svg;
    // SVG's y axis points down, so a turn of 90 degrees counter-clockwise in the drawing is
    // written as -90.
    EXPECT_NE(svg.find("transform=\"rotate(-90 "), std::string::npos) << svg;
    EXPECT_NE(svg.find("font-family=\"Liberation Sans\" font-size=\"20\" fill=\"#000000\""), std::string::npos);
    if (!ToolAvailable("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
    const std::string png = path + ".png";
    // 25.4 dots per inch make one pixel per millimetre, so drawing units can be used as pixel
    // distances in the probes below.
    const ToolRun run = RunTool("rsvg-convert", {"-b", "white", "--dpi-x", "25.4", "--dpi-y", "25.4", "-o",
                                                 QString::fromStdString(png), QString::fromStdString(path)});
    ASSERT_TRUE(run.ran && run.status == 0) << run.output;
    const QImage image(QString::fromStdString(png)); // a pixel a millimetre, a unit
    double ox = 0, oy = 0;
    const std::size_t at = svg.find("data-orvocad-origin=\"");
    ASSERT_NE(at, std::string::npos);
    // 21 is the length of the attribute's name with its equals sign and opening quote, so the scan
    // starts at the first number.
    ASSERT_EQ(std::sscanf(svg.c_str() + at + 21, "%lf %lf", &ox, &oy), 2);
    for (int i = 0; i < 3; ++i) {
        CVector corner;
        double angle = 0;
        ASSERT_TRUE(static_cast<CTextCad*>(drawing.GetFigure(i))->GetExportCorner(corner, angle));
        // Rows of the picture count downwards from the origin's y, hence oy minus the corner's y.
        // The 5 taken off moves the probe 5 pixels up from the corner.
        const int x = static_cast<int>(corner.x - ox), y = static_cast<int>(oy - corner.y - 5);
        // Ink over the last line's baseline, or left of it for the turned text.
        const QRect probe = angle == 0 ? QRect(x, y - 20, 40, 20) : QRect(x - 20, y - 40, 20, 40);
        EXPECT_FALSE(InkBox(image.copy(probe)).isEmpty()) << texts[i].text;
    }
}

TEST_F(CTextExportTest, PdfTextsAreFoundByPdftotextAndPassQpdf) {
    Make("Alpha", CVector(0, 0, 0));
    Make("Beta\r\nGamma", CVector(0, 100, 0));
    Make("Delta (1)", CVector(100, 0, 0));
    Make("Turned", CVector(200, 0, 0), 45);
    // The switch outlasts this test. It is off only while the string is built, so that the
    // operators can be searched as plain text, and on again before the file for the outside tools
    // is written.
    SetPdfStreamCompression(false);
    const std::string pdf = BuildPdf(drawing);
    SetPdfStreamCompression(true);
    EXPECT_NE(pdf.find("(Beta) Tj"), std::string::npos);
    // Parentheses delimit a PDF string, so those in the content have to be escaped with a
    // backslash.
    EXPECT_NE(pdf.find("(Delta \\(1\\)) Tj"), std::string::npos);
    EXPECT_NE(pdf.find("/BaseFont /Helvetica "), std::string::npos);
    // The matrix begins with cos, sin, -sin, cos, and at 45 degrees both are 0.7071, so only the
    // third number is negative.
    EXPECT_NE(pdf.find("0.7071 0.7071 -0.7071 0.7071 "), std::string::npos) << "the turned text's matrix";
    const std::string path = folder.File("texts.pdf");
    std::string error;
    ASSERT_TRUE(ExportPdf(drawing, path, error)) << error;
    // A missing qpdf passes over this check alone; a skip here would end the test before pdftotext
    // had its turn.
    if (ToolAvailable("qpdf")) {
        const ToolRun run = RunTool("qpdf", {"--check", QString::fromStdString(path)});
        EXPECT_TRUE(run.ran && run.status == 0) << run.output;
    }
    if (!ToolAvailable("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    const ToolRun run = RunTool("pdftotext", {QString::fromStdString(path), "-"});
    ASSERT_TRUE(run.ran && run.status == 0) << run.output;
    // "Turned" is left out of the words looked for; its matrix was checked above.
    for (const char* word : {"Alpha", "Beta", "Gamma", "Delta (1)"})
        EXPECT_NE(run.output.find(word), std::string::npos) << word << " in " << run.output;
}

} // namespace

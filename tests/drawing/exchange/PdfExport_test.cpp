/*
 * Checks PDF export from drawing to file bytes, and for one large mixed drawing the SVG and DXF
 * exports too. Most tests fill a CDraw, set its page setup and pass it to the fixture's Check,
 * which exports it, verifies the file's structure and returns its bytes as text to search for
 * operators and dictionaries. Where pdftoppm is installed, rendered pages are also measured in
 * pixels; without it the image vectors stay empty and those checks are skipped. Stream compression
 * and colour settings are switches that outlast a call, so tests that change them put them back.
 */
#include "drawing/exchange/PdfExport.h"

#include "drawing/CDraw.h"
#include "drawing/page/PrintSettings.h"
#include "figures/blocks/CLibS.h"
#include "drawing/exchange/DxfExport.h"
#include "drawing/exchange/SvgExport.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/attributes/CmykColor.h"
#include "platform/file_io.h"
#include "platform/gdi/CDC.h"
#include "support/export_drawing.h"
#include "support/failing_write_calls.h"
#include "support/outside_tools.h"
#include "support/temp_folder.h"

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// PDF points per millimetre. A4's 210 mm gives 210 * 72 / 25.4 = 595.2756 points, and since pages
// are rendered at 72 dpi this is also pixels per millimetre.
constexpr double kMm = 72.0 / 25.4;

// A rectangle drawn by its fill alone, so that its ink is its box exactly.
CFigure* FilledBox(CDraw& drawing, double x0, double y0, double x1, double y1) {
    // The drawing takes over the raw pointer, so callers must not delete the figure they get back.
    // With the outline on, the pen's width would push the ink past the box and spoil the pixel
    // measurements.
    auto* box = new CRectangle(CVector(x0, y0, 0), CVector(x1, y1, 0));
    box->SetOutlineOn(false);
    box->SetFilled(1);
    drawing.AddFigure(box);
    return box;
}

// The search resumes one character after each hit, not after its end, so overlapping matches count
// separately: "aa" occurs twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Reads the number after the first "/Count " (seven characters, hence the + 7). A file without
// that key gives -1, which no expected page count equals.
int PageCount(const std::string& pdf) {
    const std::size_t at = pdf.find("/Count ");
    return at == std::string::npos ? -1 : std::atoi(pdf.c_str() + at + 7);
}

// The tests read the content streams as text: they are written as they are.
class PdfExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before any export in the test: deflated streams would hide the operators that
        // the tests search for as text.
        SetPdfStreamCompression(false);
        ASSERT_TRUE(folder.Ok());
    }
    // Runs even when a test stops at a failed ASSERT, so the switch is on again for whatever runs
    // next in the same process.
    void TearDown() override { SetPdfStreamCompression(true); }

    // Writes the file, checks that every cross-reference offset points at its
    // object, runs qpdf --check on it and, when asked, renders its pages at
    // one pixel per point.
    std::string Check(CDraw& drawing, const std::string& name, std::vector<QImage>* pages = nullptr) {
        // The name must be unique within a test unless overwriting is wanted, because it also
        // forms the prefix of the rendered images. Images are appended to pages, so a caller that
        // reuses the vector clears it first.
        const std::string path = folder.File(name);
        std::string error;
        EXPECT_TRUE(ExportPdf(drawing, path, error)) << error;
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        const std::string pdf(bytes.begin(), bytes.end());
        // Building a second time also shows that the export is repeatable: the same drawing must
        // give the same bytes twice in a row.
        EXPECT_EQ(pdf, BuildPdf(drawing)) << name << ": the file holds other bytes than the export builds";
        // Searches from the end, so that the same characters earlier in the file cannot be taken
        // for the table. The pattern is eight characters long, which puts the object count at xref
        // + 8.
        const std::size_t xref = pdf.rfind("\nxref\n0 ");
        if (xref != std::string::npos) {
            const int count = std::atoi(pdf.c_str() + xref + 8);
            // Table entries are exactly 20 bytes each. After the line with the count comes the
            // entry of object 0, which heads the free list and has no body, so it is skipped and
            // the loop starts at object 1.
            std::size_t entry = pdf.find('\n', xref + 8) + 1 + 20;
            for (int i = 1; i < count; ++i, entry += 20) {
                // The first ten characters of an entry are the zero-padded byte offset. Base 10 is
                // given explicitly because base 0 would read the leading zeros as octal.
                const std::size_t offset = std::strtoul(pdf.substr(entry, 10).c_str(), nullptr, 10);
                const std::string head = std::to_string(i) + " 0 obj\n";
                EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << name << " object " << i;
            }
        } else {
            ADD_FAILURE() << "no cross-reference table in " << name;
        }
        // A machine without qpdf passes over this step; the cross-reference check above still
        // applies there.
        if (ToolAvailable("qpdf")) {
            const ToolRun run = RunTool("qpdf", {"--check", QString::fromStdString(path)});
            EXPECT_TRUE(run.ran && run.status == 0) << name << ": " << run.output;
        }
        if (pages != nullptr && ToolAvailable("pdftoppm")) {
            const QString prefix = QString::fromStdString(folder.File(name + "-page"));
            const ToolRun run = RunTool("pdftoppm", {"-r", "72", "-png", QString::fromStdString(path), prefix});
            EXPECT_TRUE(run.ran && run.status == 0) << run.output;
            // pdftoppm pads page numbers to equal width, so sorting by name gives page order, and
            // pages[0] is the first page.
            QDir dir(QString::fromStdString(folder.Path().string()));
            for (const QString& file :
                 dir.entryList({QString::fromStdString(name) + "-page*.png"}, QDir::Files, QDir::Name))
                pages->push_back(QImage(dir.filePath(file)));
        }
        return pdf;
    }

    TempFolder folder;
};

} // namespace

TEST_F(PdfExportTest, EmptyDrawingIsTheGoldenFileInEveryLocale) {
    CDraw drawing;
    std::vector<std::uint8_t> golden;
    std::string error;
    // The variable names the test data folder; without it, "data" is looked up relative to the
    // working directory.
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    ASSERT_TRUE(ReadWholeFile(std::string(named != nullptr ? named : "data") + "/pdf/empty.pdf", golden, error));
    const std::string want(golden.begin(), golden.end());
    EXPECT_EQ(Check(drawing, "empty.pdf"), want);
    // Copied into a string because a later setlocale call may overwrite the storage that the
    // returned pointer refers to.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // German writes decimals with a comma, which would break PDF numbers if the export formatted
    // them by locale. If this locale is not installed, only the first comparison counts.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        EXPECT_EQ(BuildPdf(drawing), want);
        CDraw comma;
        // The empty drawing has no coordinates of its own, so a line with fractional ends makes
        // sure that decimals are written.
        comma.AddFigure(new CLine(CVector(0, 0, 0), CVector(10.5, 0.25, 0)));
        EXPECT_EQ(BuildPdf(comma).find(','), std::string::npos);
    }
    // The locale belongs to the whole process, so later tests would otherwise run under the German
    // one.
    std::setlocale(LC_ALL, old.c_str());
}

TEST_F(PdfExportTest, PaperOrientationAndPlacement) {
    CDraw tall;
    // Ten wide by fifty high gives an upright A4 page without setting an orientation; the 200 x
    // 100 box below turns the same paper on its side.
    tall.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 50, 0)));
    EXPECT_NE(Check(tall, "tall.pdf").find("/MediaBox [0 0 595.2756 841.8898]"), std::string::npos);

    CDraw wide;
    FilledBox(wide, 0, 0, 200, 100);
    std::vector<QImage> pages;
    EXPECT_NE(Check(wide, "wide.pdf", &pages).find("/MediaBox [0 0 841.8898 595.2756]"), std::string::npos);
    if (!pages.empty()) {
        // Fit and centred in the printable area of A4 landscape.
        const double scale = (297 - 20) * kMm / 200;
        const double top = 10 * kMm + (190 * kMm - 100 * scale) / 2;
        const QRect ink = InkBox(pages[0]);
        EXPECT_NEAR(ink.left(), 10 * kMm, 2);
        // QRect::right() and bottom() name the last pixel inside, so one is added to get the edge.
        // The tolerance of 2 pixels allows for rounding and antialiasing.
        EXPECT_NEAR(ink.right() + 1, (297 - 10) * kMm, 2);
        EXPECT_NEAR(ink.top(), top, 2);
        EXPECT_NEAR(ink.bottom() + 1, top + 100 * scale, 2);
    }

    // The size is given upright and the orientation turns it: 420 mm becomes the width, 420 * 72 /
    // 25.4 = 1190.5512 points.
    wide.m_pageSetup.paperWidth = 297;
    wide.m_pageSetup.paperHeight = 420;
    wide.m_pageSetup.orientation = PrintSettings::kLandscape;
    EXPECT_NE(Check(wide, "a3.pdf").find("/MediaBox [0 0 1190.5512 841.8898]"), std::string::npos);

    // 1 : 1, not centred: the drawing's top-left corner 10 mm from the top-left of the page.
    CDraw corner;
    // Y grows upwards in the drawing, so the box hangs below the origin and its top-left corner is
    // (0, 0). At 1 : 1 its 50 x 30 mm end at 60 mm and 40 mm on the page.
    FilledBox(corner, 0, 0, 50, -30);
    corner.m_pageSetup.fitToPage = false;
    corner.m_pageSetup.centerOnPage = false;
    pages.clear();
    Check(corner, "corner.pdf", &pages);
    if (!pages.empty()) {
        const QRect ink = InkBox(pages[0]);
        EXPECT_NEAR(ink.left(), 10 * kMm, 2);
        EXPECT_NEAR(ink.top(), 10 * kMm, 2);
        EXPECT_NEAR(ink.right() + 1, 60 * kMm, 2);
        EXPECT_NEAR(ink.bottom() + 1, 40 * kMm, 2);
    }

    // The page frame's printable area fills the printable area, never tiled.
    CDraw framed;
    // The box is 190 x 277, the printable area of upright A4 with 10 mm margins, centred on the
    // origin. It must come out edge to edge on one page although severalPages is set.
    FilledBox(framed, -95, -138.5, 95, 138.5);
    framed.m_pageSetup.showPage = true;
    framed.m_pageSetup.severalPages = true;
    framed.m_pageSetup.fitToPage = false;
    pages.clear();
    const std::string pdf = Check(framed, "framed.pdf", &pages);
    EXPECT_EQ(PageCount(pdf), 1);
    if (!pages.empty()) {
        const QRect ink = InkBox(pages[0]);
        EXPECT_NEAR(ink.left(), 10 * kMm, 2);
        EXPECT_NEAR(ink.top(), 10 * kMm, 2);
        EXPECT_NEAR(ink.right() + 1, 200 * kMm, 2);
        EXPECT_NEAR(ink.bottom() + 1, 287 * kMm, 2);
    }
}

TEST_F(PdfExportTest, TilingCountsLabelsMarksAndTheCap) {
    // Upright A4 prints 190 x 277 mm, and each further page adds that less the overlap. For 500 x
    // 400 with overlap 10, columns reach 190, 370, 550 and rows 277, 544, so 3 x 2 = 6 pages.
    // Automatic orientation turns the page for the 300 x 200 box, giving 2 x 2 = 4 where upright
    // needs 2.
    const struct {
        double width, height, overlap;
        int orientation, pages;
    } cases[] = {
        {300, 200, 10, PrintSettings::kPortrait, 2},  {500, 400, 10, PrintSettings::kPortrait, 6},
        {374, 100, 0, PrintSettings::kPortrait, 2},   {300, 200, 10, PrintSettings::kAutomatic, 4},
        {1e5, 1e5, 10, PrintSettings::kPortrait, 2500}, {500, 400, -5, PrintSettings::kPortrait, 6},
        {500, 400, 1e9, PrintSettings::kPortrait, 10},
    };
    for (const auto& c : cases) {
        CDraw drawing;
        FilledBox(drawing, 0, 0, c.width, c.height);
        drawing.m_pageSetup.fitToPage = false;
        drawing.m_pageSetup.severalPages = true;
        drawing.m_pageSetup.overlap = c.overlap;
        drawing.m_pageSetup.orientation = c.orientation;
        const std::string pdf = BuildPdf(drawing);
        EXPECT_EQ(PageCount(pdf), c.pages) << c.width << " x " << c.height << " overlap " << c.overlap;
        // The content is written once, however many pages draw it.
        EXPECT_EQ(Occurrences(pdf, "/OC /L1 BDC"), 1u);
        // Each page invokes the shared form once, so the number of invocations equals the number
        // of pages.
        EXPECT_EQ(Occurrences(pdf, "/Fm1 Do"), static_cast<std::size_t>(c.pages));
    }

    CDraw drawing;
    FilledBox(drawing, 0, 0, 500, 400);
    drawing.m_pageSetup.fitToPage = false;
    drawing.m_pageSetup.severalPages = true;
    drawing.m_pageSetup.orientation = PrintSettings::kPortrait;
    std::vector<QImage> pages;
    const std::string pdf = Check(drawing, "tiles.pdf", &pages);
    // Parentheses inside a PDF string are escaped with a backslash. Pages run along the rows, so
    // with three columns page 4 starts the second row.
    EXPECT_NE(pdf.find("(Page 1 of 6 \\(row 1, column 1\\)) Tj ET\n"), std::string::npos);
    EXPECT_NE(pdf.find("(Page 4 of 6 \\(row 2, column 1\\)) Tj ET\n"), std::string::npos);
    EXPECT_NE(pdf.find("/BaseFont /Helvetica /Encoding /WinAnsiEncoding"), std::string::npos);
    // Eight crop marks a page, and two ticks for each side that overlaps a neighbour.
    EXPECT_EQ(Occurrences(pdf, " l S\n"), 6u * 8 + 2 * (2 + 3 + 2 + 2 + 3 + 2)) << "crop marks and overlap ticks";
    ASSERT_TRUE(pages.empty() || pages.size() == 6u);
    // The printable area in pixels. A QRect made from two points includes both, hence the - 1: 10
    // mm is 28 and 200 mm is 567, so columns 28 to 566.
    const QRect area(QPoint(qRound(10 * kMm), qRound(10 * kMm)), QPoint(qRound(200 * kMm) - 1, qRound(287 * kMm) - 1));
    if (!pages.empty()) {
        // Equal sizes mean the ink touches all four sides of the area, so the tile is neither
        // shrunk nor shifted.
        EXPECT_EQ(InkBox(pages[0].copy(area)).size(), area.size()) << "the first tile is full";
    }
    for (const QImage& page : pages) {
        // Ink stays inside the printable area: nothing in the ring between
        // the area and the crop marks 1 mm outside it.
        for (const QRect& ring : {QRect(area.left() - 2, area.top(), 1, area.height()),
                                  QRect(area.right() + 2, area.top(), 1, area.height()),
                                  QRect(area.left(), area.top() - 2, area.width(), 1),
                                  QRect(area.left(), area.bottom() + 2, area.width(), 1)})
            EXPECT_TRUE(InkBox(page.copy(ring)).isEmpty());
    }
}

TEST_F(PdfExportTest, LargeFilesAreWrittenInPiecesAsBuiltOrNotAtAll) {
    // A content stream of many pieces' length, on one page and tiled over
    // 2500 pages (object text of many pieces).
    CDraw drawing;
    // Enough lines to take the file beyond 128 KiB, which the size check below confirms, so the
    // writing is exercised over many pieces.
    for (int i = 0; i < 2000; ++i)
        drawing.AddFigure(new CLine(CVector(i, 0, 0), CVector(i + 0.5, 100, 0)));
    const std::string page = Check(drawing, "long.pdf");
    EXPECT_GT(page.size(), 2u * 64 * 1024);
    drawing.m_pageSetup.fitToPage = false;
    drawing.m_pageSetup.severalPages = true;
    // This diagonal would need far more tiles than the cap allows, so the page count stops at
    // 2500.
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(1e5, 1e5, 0)));
    const std::string tiled = Check(drawing, "tiles.pdf");
    EXPECT_EQ(PageCount(tiled), 2500);

    // A write that fails leaves the file as it was.
    const std::string path = folder.File("tiles.pdf");
    for (const int step : {0, 1, 2}) {
        // Replaces the calls used for writing with a set that fails at the given step. The two
        // checks that follow are EXPECTs, so a failure there still reaches the reset.
        ActiveWriteCalls() = CallsFailingAt(step);
        std::string error;
        EXPECT_FALSE(ExportPdf(drawing, path, error)) << step;
        // rfind with position 0 looks only at the start of the text, so this is a prefix test;
        // what follows the first line is left open.
        EXPECT_EQ(error.rfind("cannot write " + path + "\n", 0), 0u) << error;
        ResetAtomicWriteCalls();
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), tiled) << step;
    }
}

TEST_F(PdfExportTest, LayersAreOptionalContentGroups) {
    CDraw drawing;
    drawing.m_layers.push_back(NamedLayer("Empty", false));
    drawing.m_layers.push_back(NamedLayer("Walls", true));
    // The figures are added in the order Loose, Walls, unnamed, which differs from the expected
    // output order: groups follow the layers, not the order of adding.
    AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(10, 0, 0)), "Loose");
    AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(0, 10, 0)), "Walls");
    AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(5, 5, 0)), "");
    const std::string pdf = Check(drawing, "layers.pdf");
    // Walls (hidden) is /L1 though two layers come before it; then Loose and "".
    EXPECT_NE(pdf.find("<< /Type /OCG /Name (Walls) >>"), std::string::npos);
    EXPECT_NE(pdf.find("<< /Type /OCG /Name (Loose) >>"), std::string::npos);
    // The layer with the empty name is written as "0". Layers without figures, here Empty and
    // Normal, get no group.
    EXPECT_NE(pdf.find("<< /Type /OCG /Name (0) >>"), std::string::npos);
    EXPECT_EQ(pdf.find("(Empty)"), std::string::npos);
    EXPECT_EQ(pdf.find("(Normal)"), std::string::npos);
    EXPECT_NE(pdf.find("/Properties << /L1 5 0 R /L2 6 0 R /L3 7 0 R >>"), std::string::npos) << pdf;
    // All three groups appear in the display order, but the hidden Walls is listed under /OFF. Its
    // figures are still written, so a viewer can switch them on.
    EXPECT_NE(pdf.find("/OCProperties << /OCGs [5 0 R 6 0 R 7 0 R ] /D << /Order [5 0 R 6 0 R 7 0 R ] "
                       "/ON [6 0 R 7 0 R ] /OFF [5 0 R ] >> >>"),
              std::string::npos)
        << pdf;
    const std::size_t walls = pdf.find("/OC /L1 BDC\n");
    const std::size_t loose = pdf.find("/OC /L2 BDC\n");
    ASSERT_NE(walls, std::string::npos);
    EXPECT_LT(walls, loose);
    EXPECT_NE(pdf.find("/OC /L3 BDC\n"), std::string::npos);
}

TEST_F(PdfExportTest, ColourOperatorsInEveryModeAndColourSpace) {
    // A figure's own CMYK value in percent, 10 becoming 0.1. The cases show that it is used only
    // in mode 0 with CMYK output on; the other modes and RGB output ignore it.
    const std::uint32_t exact = PackCmyk(10, 20, 30, 40);
    const struct {
        int mode;
        bool cmyk;
        std::uint32_t colour;
        bool line, stroke, hasCmyk;
        const char* text;
    } cases[] = {
        {0, false, 0x0000FF, true, true, false, "1 0 0 RG\n"},
        {0, false, 0x0000FF, false, false, false, "1 0 0 rg\n"},
        {0, false, 0x808080, false, false, true, "0.502 0.502 0.502 rg\n"},
        {0, true, 0x0000FF, false, false, true, "0.1 0.2 0.3 0.4 k\n"},
        {0, true, 0x0000FF, false, false, false, "0 1 1 0 k\n"},
        {0, true, 0x000000, true, true, false, "0 0 0 1 K\n"},
        {1, true, 0x808080, false, false, false, "0 0 0 0.5 k\n"},
        {1, true, 0x808080, false, false, true, "0 0 0 0.5 k\n"},
        {2, false, 0x0000FF, true, true, false, "0 0 0 RG\n"},
        {2, true, 0x0000FF, true, true, true, "0 0 0 1 K\n"},
    };
    for (const auto& c : cases) {
        SetPdfColourSettings(c.mode, c.cmyk);
        EXPECT_EQ(PdfColourOperator(c.colour, c.line, c.stroke, c.hasCmyk, exact), c.text)
            << "mode " << c.mode << " cmyk " << c.cmyk << " colour " << c.colour;
    }
    // Greyscale without CMYK and black lines' fills are greys.
    SetPdfColourSettings(1, false);
    const std::string grey = PdfColourOperator(0x0000FF, false, false, false, 0);
    SetPdfColourSettings(2, true);
    const std::string fill = PdfColourOperator(0x0000FF, false, false, false, 0);
    EXPECT_EQ(fill.rfind("0 0 0 ", 0), 0u) << fill;
    const std::size_t space = grey.find(' ');
    // The exact grey level is left open; only three equal components are required, so the first
    // number is repeated to build the expected text.
    EXPECT_EQ(grey, grey.substr(0, space) + " " + grey.substr(0, space) + " " + grey.substr(0, space) + " rg\n");
    // The export below must start from plain colour settings, so that CMYK can only come from the
    // drawing's page setup.
    SetPdfColourSettings(0, false);

    // Through the page settings: every figure colour in CMYK.
    CDraw drawing;
    drawing.m_pageSetup.pdfCmyk = true;
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 0, 0)));
    const std::string pdf = Check(drawing, "cmyk.pdf");
    EXPECT_NE(pdf.find(" K\n"), std::string::npos);
    EXPECT_EQ(pdf.find(" RG\n"), std::string::npos);
}

TEST_F(PdfExportTest, ShapesPaintOpacityCirclesAndHeads) {
    CDraw drawing;
    auto* filled = new CRectangle(CVector(0, 0, 0), CVector(20, 10, 0));
    filled->SetFilled(1);
    float half = 0.5f;
    void* event[1] = {&half}; // the event carries a pointer to the value
    filled->Update("Transparency", event);
    drawing.AddFigure(filled);
    auto* second = new CRectangle(CVector(30, 0, 0), CVector(40, 10, 0));
    second->SetFilled(1);
    // Two figures with the same opacity must share one graphics state, which is why /GS1 is
    // expected twice and /GS2 not at all.
    second->Update("Transparency", event);
    drawing.AddFigure(second);
    auto* unstroked = new CLine(CVector(0, 20, 0), CVector(10, 20, 0));
    unstroked->SetOutlineOn(false);
    drawing.AddFigure(unstroked);
    auto* arrow = new CLine(CVector(0, 30, 0), CVector(50, 30, 0));
    FigureSectionAttributes attributes = arrow->GetSectionAttributes();
    attributes.endHead = 2;
    arrow->SetSectionAttributes(attributes);
    drawing.AddFigure(arrow);
    drawing.AddFigure(CCercle::FromCentreRadius(CVector(60, 60, 0), 10.0f).release());
    // An image figure to which no picture has been given; the export must get past it and still
    // produce a valid file.
    auto* image = new CImage();
    drawing.AddFigure(image);
    const std::string pdf = Check(drawing, "shapes.pdf");
    EXPECT_EQ(Occurrences(pdf, "/GS1 gs\n"), 2u);
    EXPECT_EQ(pdf.find("/GS2"), std::string::npos);
    EXPECT_NE(pdf.find("<< /Type /ExtGState /ca 0.5 >>"), std::string::npos);
    // Each filled rectangle closes its path, then fills and strokes it in one operator. The line
    // without an outline ends its path with n, which paints nothing.
    EXPECT_EQ(Occurrences(pdf, "h\nB*\nQ\n"), 2u) << pdf;
    EXPECT_NE(pdf.find(" l\nn\nQ\n"), std::string::npos);
    // The open arrow head: white fill, a polyline.
    EXPECT_NE(pdf.find("1 1 1 rg\n0.5 w 1 J 1 j\n"), std::string::npos);
    // The circle is four Bezier quarters, not its outline.
    EXPECT_GE(Occurrences(pdf, " c\n"), 4u);
    // An upper bound on size catches a circle written as its many sample points in addition to the
    // curves.
    EXPECT_LT(pdf.size(), 6000u);
}

// The 64-bit FNV-1a hash of the bytes.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    // Reading each byte as unsigned keeps values from 0x80 up from being sign-extended into the
    // upper bits. The multiplication wraps modulo 2^64, as the hash requires.
    for (const unsigned char byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// 10^4 figures: lines, circles, arcs and closed polylines over a 1000 x 800
// field, as the drawings of the memory measurements mix them.
void AddMixedFigures(CDraw& drawing, int count) {
    for (int i = 0; i < count; ++i) {
        // Positions depend on i alone, so each run builds the same drawing. For i = 30, 1110 %
        // 1000 = 110 gives x = -390 and 1590 % 800 = 790 gives y = 390. Any change here changes
        // the sizes and hashes expected below.
        const CVector a(-500.0 + (i * 37) % 1000, -400.0 + (i * 53) % 800, 0);
        switch (i % 10) {
        case 0:
        case 1:
            drawing.AddFigure(CCercle::FromCentreRadius(a, 3.0f + static_cast<float>(i % 7)).release());
            break;
        case 2: {
            auto* arc = new CCercle();
            // Only i ending in 2 gets here, so i % 20 is 2 or 12 and the last argument is 0.5 or
            // 1.5.
            MakeArcCurveDeferred(arc, a, CVector(a.x + 4, a.y, 0), 0.3 + 0.1 * (i % 20));
            drawing.AddFigure(arc);
            break;
        }
        case 3:
            // Closed by repeating the first point at the end.
            drawing.AddFigure(new CLine(std::vector<CVector>{a, CVector(a.x + 5, a.y, 0), CVector(a.x + 5, a.y + 4, 0),
                                                             CVector(a.x, a.y + 4, 0), a}));
            break;
        default:
            drawing.AddFigure(new CLine(a, CVector(a.x + 8.125, a.y + 5.5, 0)));
        }
    }
}

// What a big drawing exports stays the bytes it always was, however its
// figures keep their samples: as made (circles and arcs unbuilt), built as
// the idle builder builds them, and with every figure's mesh asked for.
TEST_F(PdfExportTest, ABigMixedDrawingExportsTheBytesItAlwaysHas) {
    CDraw drawing;
    AddMixedFigures(drawing, 10000);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const char* stages[] = {"as made", "built by the idle builder", "meshes asked for"};
    // The stages build on one another in the same drawing, so their order matters: once the meshes
    // have been asked for, the earlier states cannot be tested again.
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stages[stage]);
        if (stage == 1) {
            EXPECT_GT(drawing.m_deferredCount, 0);
            drawing.FinishAllDeferred(&dc);
            EXPECT_EQ(drawing.m_deferredCount, 0);
        }
        if (stage == 2)
            for (CFigure* figure : drawing.m_figures)
                figure->GetMesh();
        const std::string pdf = BuildPdf(drawing), svg = BuildSvg(drawing);
        // Sizes are compared before hashes because a difference in length says more about a
        // failure than two unequal hashes. A deliberate change to an export's output needs new
        // values for both.
        EXPECT_EQ(pdf.size(), 1344186u);
        EXPECT_EQ(Fnv1a(pdf), 11562388575845635077ull);
        EXPECT_EQ(svg.size(), 1495900u);
        EXPECT_EQ(Fnv1a(svg), 2882671121513650724ull);
        const std::string path = folder.File("big" + std::to_string(stage) + ".dxf");
        std::string error;
        ASSERT_TRUE(ExportDxfFile(drawing, &dc, path, error)) << error;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        const std::string dxf(bytes.begin(), bytes.end());
        EXPECT_EQ(dxf.size(), 1514470u);
        EXPECT_EQ(Fnv1a(dxf), 3824508086401123757ull);
        if (stage == 1) {
            // The exports read the circles' and arcs' samples and the lines'
            // points: every mesh still waits.
            int waiting = 0;
            for (CFigure* figure : drawing.m_figures)
                waiting += figure->IsMeshPending() ? 1 : 0;
            EXPECT_EQ(waiting, 10000);
        }
    }
}

// Deflated content streams: the same operators, a valid file, the same pixels.
TEST_F(PdfExportTest, CompressedStreamsHoldTheSameContentAndRenderTheSamePixels) {
    CDraw single;
    // A grid of 50 columns by 40 rows, using integer division for the row: i = 1999 gives column
    // 49 and row 39, so the line starts at (196, 195).
    for (int i = 0; i < 2000; ++i)
        single.AddFigure(new CLine(CVector(i % 50 * 4.0, i / 50 * 5.0, 0), CVector(i % 50 * 4.0 + 3, i / 50 * 5.0 + 2, 0)));
    single.AddFigure(CCercle::FromCentreRadius(CVector(100, 100, 0), 40.0f).release());
    FilledBox(single, 150, 150, 190, 180);
    CDraw tiled;
    FilledBox(tiled, 0, 0, 300, 200);
    tiled.AddFigure(new CLine(CVector(0, 0, 0), CVector(300, 200, 0)));
    tiled.m_pageSetup.fitToPage = false;
    tiled.m_pageSetup.severalPages = true;
    tiled.m_pageSetup.overlap = 10;
    const struct {
        CDraw* drawing;
        const char* name;
    } cases[] = {{&single, "single"}, {&tiled, "tiled"}};
    for (const auto& c : cases) {
        std::vector<QImage> plainPages, packedPages;
        const std::string plain = Check(*c.drawing, std::string(c.name) + "-plain.pdf", &plainPages);
        SetPdfStreamCompression(true);
        const std::string packed = Check(*c.drawing, std::string(c.name) + "-packed.pdf", &packedPages);
        SetPdfStreamCompression(false);
        EXPECT_EQ(Occurrences(plain, "/FlateDecode"), 0u) << c.name;
        // One filter per stream, so none is left uncompressed.
        EXPECT_EQ(Occurrences(packed, "/FlateDecode"), Occurrences(plain, "\nstream\n")) << c.name;
        EXPECT_LT(packed.size(), plain.size()) << c.name;
        // Each stream inflates to the bytes of the plain file's stream.
        for (std::size_t a = plain.find(">>\nstream\n"), b = packed.find(">>\nstream\n"); a != std::string::npos;
             a = plain.find(">>\nstream\n", a + 1), b = packed.find(">>\nstream\n", b + 1)) {
            ASSERT_NE(b, std::string::npos) << c.name;
            const std::size_t aBegin = a + 10, bBegin = b + 10;
            const std::string want = plain.substr(aBegin, plain.find("endstream", aBegin) - aBegin);
            const std::string deflated = packed.substr(bBegin, packed.find("endstream", bBegin) - bBegin);
            // qUncompress takes the inflated length before the zlib stream.
            QByteArray framed(4, '\0');
            const auto size = static_cast<std::uint32_t>(want.size());
            // The length goes in big-endian order, highest byte first: 1000 becomes 0, 0, 3, 232.
            for (int k = 0; k < 4; ++k)
                framed[k] = static_cast<char>(size >> (24 - 8 * k));
            framed.append(deflated.data(), static_cast<qsizetype>(deflated.size()));
            EXPECT_EQ(qUncompress(framed).toStdString(), want) << c.name;
        }
        ASSERT_EQ(packedPages.size(), plainPages.size()) << c.name;
        for (std::size_t i = 0; i < plainPages.size(); ++i)
            EXPECT_TRUE(packedPages[i] == plainPages[i]) << c.name << " page " << i + 1;
    }
}

TEST_F(PdfExportTest, BadInputGivesValidFiles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The length is given explicitly: 13 bytes, counting the control character as one. In the file
    // the parentheses and the backslash are escaped and the control character becomes a space,
    // while & and < stay as they are.
    const std::string odd("a(b)c\\d&e<f\x01g", 13);
    CDraw drawing;
    drawing.m_layers.push_back(NamedLayer(odd, false));
    // One line has an end that is not a number and the other has no length, so the drawing's
    // extent is put to the test along with the page settings.
    AddOnLayer(drawing, new CLine(CVector(0, 0, 0), CVector(nan, 5, 0)), "Normal");
    AddOnLayer(drawing, new CLine(CVector(3, 3, 0), CVector(3, 3, 0)), odd);
    const struct {
        double paper, scale, overlap;
    } settings[] = {{0, 1, 10}, {210, 0, -5}, {210, -2, 1e9}, {nan, nan, nan}};
    int n = 0;
    for (const auto& s : settings) {
        drawing.m_pageSetup.paperWidth = s.paper;
        drawing.m_pageSetup.scalePaper = s.scale;
        drawing.m_pageSetup.overlap = s.overlap;
        // Each group of settings runs both fitted to one page and tiled, making eight files, bad0
        // to bad7.
        for (const bool fit : {true, false}) {
            drawing.m_pageSetup.fitToPage = fit;
            drawing.m_pageSetup.severalPages = !fit;
            const std::string pdf = Check(drawing, "bad" + std::to_string(n++) + ".pdf");
            EXPECT_EQ(pdf.find("nan"), std::string::npos);
            EXPECT_EQ(pdf.find("inf"), std::string::npos);
            EXPECT_NE(pdf.find("/Name (a\\(b\\)c\\\\d&e<f g)"), std::string::npos);
        }
    }
    std::string error;
    // The subfolder does not exist, so the export must return false and name the path in its
    // message.
    const std::string missing = folder.File("missing/plan.pdf");
    EXPECT_FALSE(ExportPdf(drawing, missing, error));
    EXPECT_EQ(error.rfind("cannot write " + missing, 0), 0u) << error;
}

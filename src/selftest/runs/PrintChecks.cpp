// The print run's check sections, in the order the run takes them: fit to
// the page, scale, margins, the page set-up in the file, colour modes, colour
// indexes and layer colours, CMYK, tiling and the screen's DPI.

#include "selftest/runs/PrintRun.h"

#include "drawing/CDraw.h"
#include "drawing/exchange/DxfExport.h"
#include "drawing/page/PagePresets.h"
#include "drawing/page/PrintSettings.h"
#include "drawing/print/PageTiling.h"
#include "figures/base/CFigure.h"
#include "geometry/CVector.h"
#include "geometry/attributes/AciColor.h"
#include "geometry/attributes/CmykColor.h"
#include "geometry/attributes/FigureAttributes.h"
#include "platform/bytes.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/text.h"
#include "selftest/TestRun.h"
#include "view/CCadView.h"
#include "view/view_rects.h"

#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// The sheet bitmap has 150 pixels per inch, so 10 mm come to about 59 pixels. An A4 sheet of 210 x
// 297 mm comes to 1240 x 1754.
constexpr double kMargin = 10 * 150 / 25.4; // 10 mm in sheet pixels
constexpr int kSheetWidth = 1240;
constexpr int kSheetHeight = 1754;

// The result of one test print. The two pixel counts stay at -1 until print() has filled them in.
struct Printed {
    CRect ink;
    int count = 0;
    PrintPlacement placement;
    int coloured = -1;
    int matching = -1;
};

// The sections share one live drawing and run in a fixed order. Those up to colourModes work on
// the caller's drawing, and colourModes empties it at its end; the later ones build their own
// figures. z0 is the view's zoom before the first print, and box0 the drawing's extent in view
// pixels at that zoom.
struct Checks {
    CCadView& view;
    CDraw& drawing;
    double z0;
    CRect box0;

    Printed print(const std::string& name, const PrintJobSettings& settings) {
        Printed out;
        DeviceMetrics metrics;
        out.ink = PrintToBitmap(&view, &drawing, name, &settings, &out.placement, &metrics, &out.count);
        // The pixel counts live in the run's shared state, so they are copied straight after the
        // print they belong to. A caller that wants matching pixels sets matchColour beforehand.
        out.coloured = PrintRun().colouredPixels;
        out.matching = PrintRun().matchingPixels;
        return out;
    }
    // Expected box width in sheet pixels at s paper millimetres per unit.
    double expectedWidth(double s) const {
        // Dividing by the zoom turns view pixels into drawing units. A box 400 pixels wide at zoom
        // 2 is 200 units; at 0.1 mm per unit that is 20 mm, or about 118 sheet pixels. A zoom of
        // zero or less is replaced by 1 to keep the division valid.
        const double zoom = z0 > 0 ? z0 : 1.0;
        return (double(box0.right) - box0.left) / zoom * s * 150 / 25.4;
    }
    // QWidget::repaint paints before it returns, while update would queue the painting for later,
    // so the next check sees a view that is up to date.
    void repaint() {
        drawing.m_dirty = true;
        view.InvalidateAll();
        view.viewport()->repaint();
    }
    // The mask keeps the three colour bytes and drops whatever the top byte holds, so results
    // compare directly with 0xBBGGRR constants.
    COLORREF stroke(CFigure* figure) const { return figure->GetColourSet().stroke & 0xFFFFFF; }
    int layerColourIndex(const std::string& name) const {
        // The loop walks its own copy of the layer list. A name that is not found gives 0.
        for (const LayerRecord& layer : std::vector<LayerRecord>(drawing.GetLayers()))
            if (layer.name == name) return layer.colourIndex;
        return 0;
    }
    // The drawing written into a memory file and read back after a reset.
    bool reload(CDC* dc, const std::vector<std::uint8_t>& file) {
        // Without the reset the figures read would mix with those already there. Figure pointers
        // taken before this call must be fetched again afterwards, as the callers do.
        ResetTestDrawing(&drawing);
        ByteReader reader(file);
        return drawing.ReadDrawing(dc, reader);
    }

    void fit();
    void scale();
    void margins();
    void pageSetup();
    void colourModes();
    void colourIndex();
    void cmyk();
    void tiling();
    void dpi();
};

int Width(const CRect& r) {
    return r.right - r.left;
}
int Height(const CRect& r) {
    return r.bottom - r.top;
}

// Three pixels of room on each side allow for rounding and soft edges: with placed.left at 60, ink
// starting at 57 passes and at 56 does not.
bool InsideGrown(const CRect& ink, const CRect& placed) {
    return placed.left - 3 <= ink.left && placed.top - 3 <= ink.top && ink.right <= placed.right + 3 &&
           ink.bottom <= placed.bottom + 3;
}

PrintJobSettings FitSettings() {
    PrintJobSettings settings;
    settings.fit = true;
    settings.defaultMargin = 10;
    return settings;
}

// The scale is in paper millimetres per drawing unit. The checks call 0.1 full size, so 0.05 is
// 50%.
PrintJobSettings ScaleSettings(double mmPerUnit) {
    PrintJobSettings settings;
    settings.fit = false;
    settings.scale = mmPerUnit;
    settings.defaultMargin = 10;
    return settings;
}

// The lines "<numbers> <op>\n" of a PDF text, each read as count numbers.
template <class Take> void ForEachOperator(const std::string& text, const std::string& op, int count, Take take) {
    // The search is case-sensitive, which matters in PDF: RG and K set the stroke colour, rg and k
    // the fill colour. The leading blank keeps the end of a longer word from matching.
    const std::string marker = " " + op + "\n";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        // The numbers run from the previous line end up to the marker. A marker at position 0 has
        // no line before it, and at - 1 would wrap around.
        const std::size_t lineEnd = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
        const std::size_t start = lineEnd == std::string::npos ? 0 : lineEnd + 1;
        const std::string numbers = text.substr(start, at - start);
        double v[4] = {0, 0, 0, 0};
        const int read = count == 3 ? std::sscanf(numbers.c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2])
                                    : std::sscanf(numbers.c_str(), "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]);
        // A line that does not give the full count of numbers is passed over in silence, so
        // callers also check how many lines they received.
        if (read == count) take(v);
    }
}

void Checks::fit() {
    const Printed p = print("fit", FitSettings());
    const CRect& placed = p.placement.target;
    ReportCheck(p.count > 2000, "fit: ink on the sheet");
    ReportCheck(p.ink.left >= kMargin - 3 && p.ink.top >= kMargin - 3 && p.ink.right <= kSheetWidth - kMargin + 3 &&
                    p.ink.bottom <= kSheetHeight - kMargin + 3,
                "fit: ink inside the 10 mm margins");
    // The drawing keeps its proportions, so one direction is enough. The usable area is about 1122
    // x 1636 pixels, and the box must be wider than about 1099 or higher than about 1603.
    ReportCheck(Width(placed) > 0.98 * (kSheetWidth - 2 * kMargin) ||
                    Height(placed) > 0.98 * (kSheetHeight - 2 * kMargin),
                "fit: the drawing's box fills the usable width or height");
    ReportCheck(std::abs((placed.left + placed.right) / 2.0 - kSheetWidth / 2.0) < 3, "fit: centred across");
    ReportCheck(p.count >= 1 && InsideGrown(p.ink, placed), "fit: all ink inside the drawing's box");
}

void Checks::scale() {
    const Printed full = print("scale100", ScaleSettings(0.1));
    // The tolerance is 2% plus 3 pixels: for an expected width of 1000, the box may be off by less
    // than 23 pixels.
    double e = expectedWidth(0.1);
    const int fullWidth = Width(full.placement.target);
    ReportCheck(full.count > 200 && std::abs(fullWidth - e) < 0.02 * e + 3,
                Format("100%%: box width %d px, expected about %.0f px", fullWidth, e));
    ReportCheck(InsideGrown(full.ink, full.placement.target), "100%: all ink inside the drawing's box");

    const Printed half = print("scale50", ScaleSettings(0.05));
    e = expectedWidth(0.05);
    const int halfWidth = Width(half.placement.target);
    ReportCheck(half.count > 100 && std::abs(halfWidth - e) < 0.02 * e + 3,
                Format("50%%: box width %d px, expected about %.0f px", halfWidth, e));

    // Printing borrows the view's drawing, so the zoom and the extent are compared with the values
    // taken before the first print. The extent may differ by 2 pixels.
    const CRect box1 = NormalisedRect(drawing.GetExtent());
    ReportCheck(std::abs(MeasureViewZoom() - z0) < 1e-6 * z0, "view projection unchanged after printing");
    ReportCheck(std::abs(box1.left - box0.left) <= 2 && std::abs(box1.right - box0.right) <= 2 &&
                    std::abs(box1.top - box0.top) <= 2 && std::abs(box1.bottom - box0.bottom) <= 2,
                Format("drawing box unchanged after printing (now (%d,%d)-(%d,%d))", box1.left, box1.top,
                       box1.right, box1.bottom));

    // This fresh print is the reference for the zoomed one, so the two are compared print against
    // print and not with a calculated width.
    const Printed again = print("scale100_again", ScaleSettings(0.1));
    const int w0 = Width(again.placement.target);
    const double s = drawing.GetViewScale();
    // Halving the view scale must not change a print made at a fixed scale. The old scale is kept
    // in s and put back at the end, so the later sections start from the same view.
    drawing.ZoomToSelection(s * 0.5, nullptr);
    repaint();
    const Printed zoomed = print("scale100_zoomed", ScaleSettings(0.1));
    const int zoomedWidth = Width(zoomed.placement.target);
    ReportCheck(zoomed.count > 200 && std::abs(zoomedWidth - w0) < 0.03 * w0 + 3,
                Format("100%% with the view zoomed: box width %d px, before %d px", zoomedWidth, w0));
    drawing.ZoomToSelection(s, nullptr);
    repaint();
}

void Checks::margins() {
    PrintJobSettings settings = FitSettings();
    // One margin overrides the default of 10 mm. 30 mm are about 177 pixels, so ink may start at
    // about 174 with the usual 3 pixels of room.
    settings.margins[PrintSettings::kLeft] = 30;
    const Printed p = print("margin_left30", settings);
    ReportCheck(p.count > 1000 && p.ink.left >= 30 * 150 / 25.4 - 3, "page: a 30 mm left margin is kept");
}

// The four margins all differ, so an exchange of two sides while writing or reading shows up in
// the comparison. The scale of 1 : 50 is also what the older-file check converts.
PrintSettings TestPageSetup() {
    PrintSettings t;
    t.paperCode = 8;
    t.paperWidth = 297;
    t.paperHeight = 420;
    t.orientation = PrintSettings::kLandscape;
    t.margins[PrintSettings::kLeft] = 15;
    t.margins[PrintSettings::kTop] = 12;
    t.margins[PrintSettings::kRight] = 8;
    t.margins[PrintSettings::kBottom] = 20;
    t.fitToPage = false;
    t.scalePaper = 1;
    t.scaleDrawing = 50;
    t.printRange = 1;
    t.centerOnPage = false;
    t.colourMode = PrintSettings::kBlackLines;
    t.pdfCmyk = true;
    t.severalPages = true;
    t.overlap = 15;
    return t;
}

void Checks::pageSetup() {
    {
        PrintSettings half;
        half.fitToPage = false;
        half.scalePaper = 1;
        half.scaleDrawing = 2;
        // With 0.1 mm per unit at full size, 1 : 2 gives 0.1 x 1 / 2 = 0.05.
        const PrintJobSettings job = MakePrintSettings(half, 0.1);
        ReportCheck(!job.fit && std::abs(job.scale - 0.05) < 1e-12, "page: scale 1 : 2 is 0.05 mm per unit");
    }
    const PrintSettings t = TestPageSetup();
    {
        const std::unique_ptr<CDC> dc = view.GetPreparedDC();
        CDC& window = *dc;
        ByteWriter m;
        // The set-up is put back to the defaults between writing and reading. Without that, the
        // comparison would pass on the value still in memory even if nothing had been read.
        drawing.m_pageSetup = t;
        drawing.WriteDrawing(&window, m);
        drawing.m_pageSetup = PrintSettings();
        reload(&window, m.Data());
        ReportCheck(drawing.m_pageSetup == t, "page: Page Setup saved in the file and read back");

        // Cutting the data at the last 1SGP tag leaves a file with no page set-up. The drawing
        // gets the test set-up first, so the defaults found afterwards must come from the reading.
        // The buffer stays cut from here on.
        m.Truncate(FindLastTag(m.Data(), "1SGP"));
        drawing.m_pageSetup = t;
        reload(&window, m.Data());
        ReportCheck(drawing.m_pageSetup == PrintSettings(), "page: a file without Page Setup opens at the defaults");

        ByteWriter block;
        t.WriteBlock(block);
        // The 32-bit number at byte 8 of the block is overwritten to make it read as one from an
        // older file. Its scale of 1 : 50 must become 1 : 500, with the unit ten times as large:
        // 1.0 / 500 equals 0.1 / 50, so the printed size is the same.
        block.Seek(8);
        block.WriteI32(5);
        ByteReader reader(block.Data());
        PrintSettings r;
        const bool read = PrintSettings::ReadBlock(r, reader);
        ReportCheck(read && std::abs(r.scalePaper - 1) < 1e-9 && std::abs(r.scaleDrawing - 500) < 1e-6 &&
                        std::abs(r.ToPaper(1.0) - t.ToPaper(0.1)) < 1e-12,
                    "page: an older file's 1 : 50 opens as 1 : 500 and prints the same size");
    }
    repaint();

    // The paper is given upright, and the orientation swaps its sides. PDF counts 72 points to the
    // inch, so 420 mm are 1190.55 points and 297 mm are 841.89.
    drawing.m_pageSetup = PrintSettings();
    drawing.m_pageSetup.paperCode = 8;
    drawing.m_pageSetup.paperWidth = 297;
    drawing.m_pageSetup.paperHeight = 420;
    drawing.m_pageSetup.orientation = PrintSettings::kLandscape;
    std::string text = ExportPdfText("print_a3.pdf");
    ReportCheck(text.find("MediaBox [0 0 1190.5512 841.8898]") != std::string::npos, "page: PDF on A3 landscape");
    drawing.m_pageSetup = PrintSettings();
    text = ExportPdfText("print_a3.pdf");
    ReportCheck(text.find("MediaBox [0 0 841.8898 595.2756]") != std::string::npos,
                "page: PDF default is still A4, turned to suit");
}

void Checks::colourModes() {
    // 0x0000FF is pure red, because red is the low byte. Its grey is 0.299 x 255, about 76 or
    // 0x4C. In mode 2 the flag decides: true gives black, false gives the same grey as mode 1.
    ReportCheck(PrintColour(0x0000FF, true, 0) == 0x0000FF && PrintColour(0x0000FF, true, 1) == 0x4C4C4C &&
                    PrintColour(0x0000FF, true, 2) == 0x000000 && PrintColour(0x0000FF, false, 2) == 0x4C4C4C,
                "mode: colours for greyscale and black lines");
    {
        PrintSettings black;
        black.colourMode = PrintSettings::kBlackLines;
        ReportCheck(MakePrintSettings(black, 0.1).colourMode == 2, "mode: Page Setup's colour mode reaches printing");
    }
    // The colours are noted by position before the three prints, to show later that a grey or
    // black print changes the output and not the figures.
    std::vector<std::pair<COLORREF, COLORREF>> saved;
    for (int i = 0; i < drawing.GetFigureCount(); ++i) {
        const CFigure::ColourSet colours = drawing.GetFigure(i)->GetColourSet();
        saved.emplace_back(colours.stroke, colours.fill);
    }
    PrintJobSettings settings = FitSettings();
    // Black pixels are counted in all three prints, so the black-lines print can be compared with
    // the one in colour. The value goes back to -1 afterwards so that it does not carry over into
    // later prints.
    PrintRun().matchColour = 0x000000;
    settings.colourMode = 0;
    const Printed colour = print("mode_colour", settings);
    settings.colourMode = 1;
    const Printed grey = print("mode_grey", settings);
    settings.colourMode = 2;
    const Printed black = print("mode_black", settings);
    PrintRun().matchColour = -1;
    ReportCheck(colour.coloured > 500, Format("mode: as drawn prints in colour (%d coloured px)", colour.coloured));
    ReportCheck(grey.coloured == 0 && grey.count > 1000,
                Format("mode: greyscale has no colour (%d coloured px of %d ink px)", grey.coloured, grey.count));
    ReportCheck(black.coloured == 0 && black.matching > colour.matching,
                Format("mode: black lines has no colour (%d coloured px) and more black (%d px, as drawn %d px)",
                       black.coloured, black.matching, colour.matching));
    // A changed number of figures fails at once, which also keeps the loop from reading past the
    // end of saved.
    bool kept = int(saved.size()) == drawing.GetFigureCount();
    for (int i = 0; kept && i < drawing.GetFigureCount(); ++i) {
        const CFigure::ColourSet colours = drawing.GetFigure(i)->GetColourSet();
        kept = colours.stroke == saved[std::size_t(i)].first && colours.fill == saved[std::size_t(i)].second;
    }
    ReportCheck(kept, "mode: the figures keep their own colours after printing");

    for (int k = 1; k <= 2; ++k) {
        drawing.m_pageSetup = PrintSettings();
        drawing.m_pageSetup.colourMode = k;
        const std::string text = ExportPdfText(k == 1 ? "print_grey.pdf" : "print_black.pdf");
        // off counts the lines that break the rule of the mode: in greyscale the three parts must
        // be equal, with black lines they must all be zero. Asking for at least four lines keeps a
        // PDF without stroke colours from passing.
        int lines = 0, off = 0;
        ForEachOperator(text, "RG", 3, [&](const double* v) {
            ++lines;
            if (k == 1 ? std::abs(v[0] - v[1]) > 0.001 || std::abs(v[1] - v[2]) > 0.001
                       : v[0] > 0.001 || v[1] > 0.001 || v[2] > 0.001)
                ++off;
        });
        const bool exported = !text.empty();
        if (k == 1)
            ReportCheck(exported && lines >= 4 && off == 0,
                        Format("mode: PDF in greyscale (%d line colours, %d not grey)", lines, off));
        else
            ReportCheck(exported && lines >= 4 && off == 0,
                        Format("mode: PDF with black lines (%d line colours, %d not black)", lines, off));
    }
    drawing.m_pageSetup = PrintSettings();
    // From here on the caller's test drawing is gone, so a check that needs it has to run before
    // this point.
    ResetTestDrawing(&drawing);
}

// The colour number of the layer "Walls" in a DXF text file, -1 when none is found.
int WallsColourInDxf(const std::string& path) {
    // A DXF text file alternates group codes and values, one to a line. This reader does not pair
    // them; it remembers the previous line instead. A file that cannot be opened gives -1.
    std::ifstream file(path);
    if (!file) return -1;
    int index = -1;
    bool inWalls = false, indexNext = false;
    std::string previous, line;
    // Group codes are often padded with blanks, and a CR may be left at the line end. Both would
    // spoil the comparisons below. The cast matters because isspace is undefined for negative
    // characters.
    const auto trim = [](std::string s) {
        const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
        while (!s.empty() && space(static_cast<unsigned char>(s.back()))) s.pop_back();
        std::size_t start = 0;
        while (start < s.size() && space(static_cast<unsigned char>(s[start]))) ++start;
        return s.substr(start);
    };
    const auto sameWord = [](const std::string& a, const char* b) {
        const std::string lower = [&] {
            std::string l = a;
            for (char& c : l) c = char(std::tolower(static_cast<unsigned char>(c)));
            return l;
        }();
        return lower == b;
    };
    while (std::getline(file, line)) {
        line = trim(line);
        if (indexNext) {
            index = std::atoi(line.c_str());
            break;
        }
        if (previous == "2" && sameWord(line, "walls"))
            inWalls = true;
        else if (inWalls && line == "62")
            indexNext = true;
        else if (inWalls && line == "0" && previous != "70")
            inWalls = false;
        previous = line;
    }
    return index;
}

void Checks::colourIndex() {
    const std::unique_ptr<CDC> prepared = view.GetPreparedDC();
    CDC* dc = prepared.get();
    ReportCheck(AciToRgb(1) == 0x0000FF && AciToRgb(5) == 0xFF0000 && RgbToAci(0x0000FF) == 1 &&
                    RgbToAci(0xFF0000) == 5,
                "colour: ACI 1 is red and 5 is blue, both ways");
    ReportCheck(AciToRgb(7) == 0x0F0F0F && RgbToAci(0x0F0F0F) == 7, "colour: the default layer colour is ACI 7");
    bool every = true;
    // The colours are compared and not the index numbers, so an index whose colour also belongs to
    // another index still passes.
    for (int i = 1; i <= 255; ++i)
        every = every && AciToRgb(RgbToAci(AciToRgb(i))) == AciToRgb(i);
    ReportCheck(every, "colour: every ACI colour maps back to itself");

    drawing.DefineLayer("Walls", 0, 0, "CONTINUOUS");
    ReportCheck(drawing.GetLayerColour("Walls") == 0x0F0F0F, "colour: a new layer has the default colour");
    // Making the layer current puts the two lines that follow on it.
    drawing.SetCurrentLayer(nullptr, "Walls");
    CFigure* a = drawing.CreatePolyline({CVector(20, 20, 0, 1), CVector(300, 20, 0, 1)});
    CFigure* b = drawing.CreatePolyline({CVector(20, 60, 0, 1), CVector(300, 220, 0, 1)});
    // The rest of the section works on both lines. Leaving early does not disturb the next
    // section, which resets the drawing itself.
    if (a == nullptr || b == nullptr) {
        ReportCheck(false, "colour: the two test lines could not be made");
        return;
    }
    // The second line is drawn thick so that its colour covers plenty of pixels in the print
    // below.
    b->SetPenWidth(8);
    // Line a keeps a colour of its own and serves as the counterpart; line b follows its layer. A
    // change of the layer's colour must reach b and leave a alone.
    a->SetColors(dc, 0x008000, a->GetColourSet().fill);
    drawing.SetFigureColorByLayer(b, 1);
    drawing.SetLayerColour("Walls", 0x1E1EDC);
    ReportCheck(stroke(b) == 0x1E1EDC, "colour: a ByLayer line takes its layer's colour");
    ReportCheck(stroke(a) == 0x008000, "colour: a line with its own colour keeps it");
    ReportCheck(layerColourIndex("Walls") == RgbToAci(0x1E1EDC),
                "colour: the layer's DXF colour index follows its colour");
    // The later checks of this section build on this blue: the print, the DXF index and the file
    // read back.
    drawing.SetLayerColour("Walls", 0xDC1E1E);
    ReportCheck(stroke(b) == 0xDC1E1E, "colour: changing the layer's colour recolours its ByLayer figures");

    drawing.SelectFigures({b}, dc);
    // The present fill is passed back in, so the stroke is the part that changes. The explicit
    // colour must clear the ByLayer flag, and setting the flag again must bring the layer's blue
    // back.
    drawing.SetSelectionStrokeAndFill(dc, 0x0096FA, b->GetColourSet().fill);
    ReportCheck(b->GetByLayerFlags() == 0 && stroke(b) == 0x0096FA, "colour: picking a colour ends ByLayer");
    drawing.SetSelectionColourFlags(1, true);
    ReportCheck(b->GetByLayerFlags() == 1 && stroke(b) == 0xDC1E1E, "colour: ByLayer set on the selection (the swatch)");
    // Index 3 is green in the ACI table, hence the expected 0x00FF00. The line goes back to Walls
    // afterwards because the remaining checks look for it there.
    drawing.DefineLayer("Other", 0, 3, "CONTINUOUS");
    drawing.MoveSelectionToLayer("Other");
    ReportCheck(stroke(b) == 0x00FF00, "colour: moved to another layer, it takes that layer's colour");
    drawing.MoveSelectionToLayer("Walls");
    repaint();

    {
        const PrintJobSettings settings = FitSettings();
        PrintPlacement placement;
        DeviceMetrics metrics;
        int ink = 0;
        // One print counts the pixels of one colour, so the same drawing is printed twice, with
        // matchColour set before each print.
        PrintRun().matchColour = 0xDC1E1E;
        PrintToBitmap(&view, &drawing, "bylayer", &settings, &placement, &metrics, &ink);
        const int blue = PrintRun().matchingPixels;
        PrintRun().matchColour = 0x008000;
        PrintToBitmap(&view, &drawing, "bylayer", &settings, &placement, &metrics, &ink);
        const int green = PrintRun().matchingPixels;
        PrintRun().matchColour = -1;
        ReportCheck(blue > 200 && green > 50,
                    Format("colour: printed in the layer's colour (%d blue px, %d green px)", blue, green));
    }

    const std::string dxfPath = RunFile(PrintRun().folder, "colour.dxf");
    std::string error;
    // The index stays at -1 when the export fails, so the check below reports that instead of a
    // colour.
    int index = -1;
    if (ExportDxfFile(drawing, dc, dxfPath, error)) index = WallsColourInDxf(dxfPath);
    ReportCheck(index == RgbToAci(0xDC1E1E),
                Format("colour: DXF export gives the layer ACI %d (wanted %d)", index, RgbToAci(0xDC1E1E)));

    ByteWriter m;
    drawing.WriteDrawing(dc, m);
    // The reload makes a and b stale. The figures are fetched again by position, which relies on
    // the file keeping their order: a first, b second.
    reload(dc, m.Data());
    CFigure* f0 = drawing.GetFigureCount() >= 2 ? drawing.GetFigure(0) : nullptr;
    CFigure* f1 = drawing.GetFigureCount() >= 2 ? drawing.GetFigure(1) : nullptr;
    ReportCheck(f0 && f1 && drawing.GetLayerColour("Walls") == 0xDC1E1E &&
                    drawing.GetLayerColour("Other") == 0x00FF00 && f0->GetByLayerFlags() == 0 &&
                    stroke(f0) == 0x008000 && f1->GetByLayerFlags() == 1 && stroke(f1) == 0xDC1E1E,
                "colour: layer colours and ByLayer saved in the file and read back");
    if (f1) {
        // A new layer colour shows that the figure still follows its layer; an equal colour alone
        // could have been stored with the figure.
        drawing.SetLayerColour("Walls", 0xC800C8);
        ReportCheck(stroke(f1) == 0xC800C8, "colour: still ByLayer after opening");
    }

    // The bytes were written before the change to 0xC800C8, so they still hold the blue. Cut at
    // the last 1LCL tag, they have no layer colours or ByLayer flags left: the layer falls back to
    // the default, while the figure shows the blue stored as its own stroke.
    m.Truncate(FindLastTag(m.Data(), "1LCL"));
    reload(dc, m.Data());
    f1 = drawing.GetFigureCount() >= 2 ? drawing.GetFigure(1) : nullptr;
    ReportCheck(f1 && drawing.GetLayerColour("Walls") == 0x0F0F0F && f1->GetByLayerFlags() == 0 &&
                    stroke(f1) == 0xDC1E1E,
                "colour: an older file opens with default layer colours and the figures' own colours");
    repaint();
}

void Checks::cmyk() {
    // The inks are percentages in the order cyan, magenta, yellow, black. Full magenta and yellow
    // make red.
    ReportCheck(CmykToRgb(PackCmyk(0, 100, 100, 0)) == 0x0000FF && CmykToRgb(PackCmyk(0, 0, 0, 100)) == 0x000000 &&
                    RgbToCmyk(0x0000FF) == PackCmyk(0, 100, 100, 0) && RgbToCmyk(0xFFFFFF) == PackCmyk(0, 0, 0, 0),
                "cmyk: conversions both ways");
    bool within = true;
    for (int n = 0; n < 64; ++n) {
        // The factors spread 64 samples over the three channels; n = 10 gives 114, 142 and 18.
        // Whole percentages are 2.55 levels apart, which is why up to 3 levels of difference are
        // accepted.
        const int r = n * 37 % 256, g = n * 91 % 256, b = n * 53 % 256;
        const std::uint32_t back = CmykToRgb(RgbToCmyk(std::uint32_t(r | g << 8 | b << 16)));
        within = within && std::abs(int(back & 0xFF) - r) <= 3 && std::abs(int(back >> 8 & 0xFF) - g) <= 3 &&
                 std::abs(int(back >> 16 & 0xFF) - b) <= 3;
    }
    ReportCheck(within, "cmyk: RGB to CMYK and back within 3 levels");

    ResetTestDrawing(&drawing);
    const std::unique_ptr<CDC> prepared = view.GetPreparedDC();
    CDC* dc = prepared.get();
    const std::uint32_t cyan = PackCmyk(100, 0, 0, 0);
    CFigure* f = drawing.CreatePolyline({CVector(20, 20, 0, 1), CVector(300, 200, 0, 1)});
    if (f) {
        drawing.SelectFigures({f}, dc);
        // The first argument selects the stroke. Cyan shows as 0xFFFF00, which is full blue and
        // green without red.
        drawing.SetSelectionColours(1, cyan, true);
    }
    ReportCheck(f && stroke(f) == 0xFFFF00 && (f->GetExportStyle().cmykFlags & 1) &&
                    f->GetExportStyle().strokeCmyk == cyan && !(f->GetByLayerFlags() & 1),
                "cmyk: a stroke given in CMYK draws in its RGB, keeps the values and leaves ByLayer");

    ByteWriter m;
    drawing.WriteDrawing(dc, m);
    // f is stale after the reload, so the figure is fetched again as g for the rest of the
    // section.
    reload(dc, m.Data());
    CFigure* g = drawing.GetFigureCount() > 0 ? drawing.GetFigure(0) : nullptr;
    ReportCheck(g && (g->GetExportStyle().cmykFlags & 1) && g->GetExportStyle().strokeCmyk == cyan &&
                    stroke(g) == 0xFFFF00,
                "cmyk: saved in the file and read back");

    drawing.m_pageSetup = PrintSettings();
    drawing.m_pageSetup.pdfCmyk = true;
    // PDF gives inks from 0 to 1, so 100% cyan is "1 0 0 0 K". Looking for " RG" as well makes
    // sure that no stroke was left in RGB; the second PDF makes the opposite test.
    const std::string t1 = ExportPdfText("cmyk_exact.pdf");
    ReportCheck(t1.find("1 0 0 0 K\n") != std::string::npos && t1.find(" RG\n") == std::string::npos,
                "cmyk: a CMYK PDF has the exact CMYK values and no RGB");
    drawing.m_pageSetup.pdfCmyk = false;
    const std::string t2 = ExportPdfText("cmyk_rgb.pdf");
    ReportCheck(t2.find("0 1 1 RG\n") != std::string::npos && t2.find(" K\n") == std::string::npos,
                "cmyk: an RGB PDF has the RGB colour");
    if (g) {
        drawing.SelectFigures({g}, dc);
        drawing.SetSelectionStrokeAndFill(dc, 0x0096FA, g->GetColourSet().fill);
        ReportCheck(!(g->GetExportStyle().cmykFlags & 1), "cmyk: picking an RGB colour ends the CMYK values");
    }
    drawing.m_pageSetup.pdfCmyk = true;
    const std::string t3 = ExportPdfText("cmyk_from_rgb.pdf");
    // The packed value holds cyan in the low byte, then magenta, yellow and black, in percent.
    // Dividing by 100 gives the PDF numbers, so a byte of 40 is written as 0.4.
    const std::uint32_t k = RgbToCmyk(0x0096FA);
    std::string expected = Format("%g %g %g %g K\n", (k & 0xFF) / 100.0, (k >> 8 & 0xFF) / 100.0,
                                  (k >> 16 & 0xFF) / 100.0, (k >> 24 & 0xFF) / 100.0);
    while (!expected.empty() && std::isspace(static_cast<unsigned char>(expected.back()))) expected.pop_back();
    ReportCheck(t3.find(expected) != std::string::npos,
                Format("cmyk: an RGB colour is converted in a CMYK PDF (%s)", expected.c_str()));

    // pdfCmyk is still on, so both settings apply together: the stroke colours must stay in CMYK
    // with cyan, magenta and yellow at zero. At least one colour must be found for the check to
    // pass.
    drawing.m_pageSetup.colourMode = PrintSettings::kGreyscale;
    const std::string t4 = ExportPdfText("cmyk_grey.pdf");
    int colours = 0, inked = 0;
    ForEachOperator(t4, "K", 4, [&](const double* v) {
        ++colours;
        if (v[0] > 0.001 || v[1] > 0.001 || v[2] > 0.001) ++inked;
    });
    ReportCheck(colours >= 1 && inked == 0,
                Format("cmyk: greyscale CMYK PDF uses black ink only (%d colours, %d with C/M/Y)", colours, inked));
    drawing.m_pageSetup = PrintSettings();
    ResetTestDrawing(&drawing);
}

void Checks::tiling() {
    // The metrics describe an A4 sheet at 150 dpi whose whole area can be printed. They are filled
    // in by hand, so the layout checks need no printer.
    DeviceMetrics q;
    q.dpiX = q.dpiY = 150;
    q.paper = CSize(kSheetWidth, kSheetHeight);
    q.printableOffset = CPoint(0, 0);
    q.printable = CSize(kSheetWidth, kSheetHeight);
    PrintJobSettings s = ScaleSettings(0.1);
    s.centre = true;
    PrintPlacement l;
    // The lambda holds s and l by reference: a change to s between two calls takes effect in the
    // next one, and each call updates l. The box is in units at zoom 1, so 3000 units at 0.1 mm
    // are 300 mm.
    const auto layout = [&](int w, int h) { ComputePageTiling(nullptr, CRect(0, 0, w, h), 1.0, s, l, &q); };

    layout(3000, 2000);
    ReportCheck(l.PageCount() == 1 && l.overflow, "tile: without several pages, a large drawing is cut off on one sheet");
    // A sheet has 210 - 2 x 10 = 190 mm of usable width, and each further one adds 180 mm because
    // of the overlap. Two sheets cover 370 mm, enough for 300, and 200 mm fit in the usable height
    // of 277.
    s.severalPages = true;
    s.overlap = 10;
    layout(3000, 2000);
    ReportCheck(l.columns == 2 && l.rows == 1 && !l.overflow,
                Format("tile: 300 x 200 mm on A4 portrait takes 2 x 1 sheets (got %d x %d)", l.columns, l.rows));
    // The drawing moves left on the second sheet, so the shift is the first position minus the
    // second: 180 mm, or 1063 pixels after rounding.
    const int x0 = l.target.left;
    s.pageIndex = 1;
    layout(3000, 2000);
    const double step = 180 * 150 / 25.4;
    const int moved = x0 - l.target.left;
    ReportCheck(l.column == 1 && std::abs(moved - std::floor(step + 0.5)) <= 2,
                Format("tile: the second sheet starts 180 mm on (moved %d px, want %.0f)", moved, step));
    s.pageIndex = 0;
    // Across, two sheets reach 370 mm and three reach 550, so 500 mm need three. Down, two sheets
    // reach 277 + 267 = 544 mm, enough for 400.
    layout(5000, 4000);
    ReportCheck(l.columns == 3 && l.rows == 2,
                Format("tile: 500 x 400 mm takes 3 x 2 sheets (got %d x %d)", l.columns, l.rows));
    s.overlap = 0;
    layout(3700, 2000);
    ReportCheck(l.columns == 2,
                Format("tile: no overlap, 374 mm (with the edge room) fits on 2 sheets of 190 mm (got %d)", l.columns));
    // severalPages is still on here, so this shows that fitting to the page takes precedence over
    // it.
    s.fit = true;
    s.overlap = 10;
    layout(5000, 4000);
    ReportCheck(l.PageCount() == 1, "tile: Fit to the page always makes one sheet");

    ResetTestDrawing(&drawing);
    {
        const std::unique_ptr<CDC> dc = view.GetPreparedDC();
        MakePrintTestDrawing(&drawing, dc.get());
    }
    // The zoom and extent are measured again because this is a newly made drawing; z0 and box0
    // belong to the earlier one.
    const double z = MeasureViewZoom();
    const CRect box = NormalisedRect(drawing.GetExtent());
    const double w = (double(box.right) - box.left) / z;
    // The scale makes the drawing 304 mm wide whatever its size in units. That is more than one
    // sheet's 190 mm and less than the 370 mm of two, so two columns are expected. The lower limit
    // of 1 avoids a division by zero.
    PrintJobSettings s2 = ScaleSettings(304 / std::max(w, 1.0));
    s2.severalPages = true;
    s2.overlap = 10;
    const int pages = GetPrintPageCount(nullptr, &drawing, s2, &q);
    int inks[2] = {0, 0};
    CRect boxes[2] = {CRect(0, 0, 0, 0), CRect(0, 0, 0, 0)};
    // When fewer than two pages come out, the loop stops early and the unused ink counts stay at
    // 0, so the check after it fails without asking for a page that is not there.
    for (int i = 0; i < 2 && i < pages; ++i) {
        s2.pageIndex = i;
        PrintPlacement placement;
        DeviceMetrics metrics;
        boxes[i] = PrintToBitmap(&view, &drawing, Format("tile_page%d", i + 1), &s2, &placement, &metrics, &inks[i]);
        if (i == 0)
            ReportCheck(pages >= 2 && placement.PageCount() == pages && placement.columns == 2,
                        Format("tile: the test drawing at %.3f mm/unit takes %d sheets (%d x %d)", s2.scale, pages,
                               placement.columns, placement.rows));
    }
    ReportCheck(inks[0] > 0 && inks[1] > 0, "tile: the first two sheets both have ink");
    // Pixels 24 to 61 are about 4 to 10 mm from the sheet's left edge. The drawing itself begins
    // at about 59, so ink further left has to be the crop marks.
    ReportCheck(Width(boxes[0]) > 0 && Height(boxes[0]) > 0 && boxes[0].left >= 24 && boxes[0].left <= 61,
                "tile: crop marks in the margin, nothing drawn beyond them");

    drawing.m_pageSetup = PrintSettings();
    drawing.m_pageSetup.fitToPage = false;
    drawing.m_pageSetup.orientation = PrintSettings::kPortrait;
    // Dividing by the drawing's width makes the number of sheets independent of its size. The same
    // set-up is exported twice, and severalPages is the one setting that changes in between.
    drawing.m_pageSetup.scalePaper = 475 / std::max(w, 1.0);
    drawing.m_pageSetup.scaleDrawing = 1;
    const std::string u1 = ExportPdfText("tile_off.pdf");
    ReportCheck(u1.find("/Count 1 ") != std::string::npos, "tile: PDF at a large scale without several pages is one page");
    drawing.m_pageSetup.severalPages = true;
    const std::string u2 = ExportPdfText("tile_on.pdf");
    // Including /Parent in the search counts the single pages and leaves out the page tree's own
    // /Pages entry. The number must agree with the tree's /Count and with the number of clipping
    // rectangles. Brackets inside a PDF string are written with a backslash, hence the escaped
    // label text.
    const int n = CountOccurrences(u2, "/Type /Page /Parent");
    ReportCheck(n >= 3 && u2.find(Format("/Count %d ", n)) != std::string::npos &&
                    CountOccurrences(u2, " re W n 1 0 0 1 ") == n && u2.find("(Page 1 of ") != std::string::npos &&
                    u2.find("\\(row 1, column 3\\)") != std::string::npos,
                Format("tile: PDF with several pages has %d pages, each clipped, with its label", n));
    drawing.m_pageSetup = PrintSettings();
    ResetTestDrawing(&drawing);
}

void Checks::dpi() {
    QScreen* screen = view.screen();
    const double viewRatio = view.devicePixelRatioF();
    // A view without a screen gives -1 here and for the DPI below, so both checks fail instead of
    // following a null pointer.
    const double screenRatio = screen ? screen->devicePixelRatio() : -1;
    ReportCheck(viewRatio == screenRatio,
                Format("dpi: the view and its screen agree on the device pixel ratio (%g, %g)", viewRatio,
                       screenRatio));
    const int viewDpi = view.logicalDpiX();
    // The screen reports its DPI as a fractional number and the widget as a whole one, so it is
    // rounded before the two are compared.
    const int screenDpi = screen ? int(std::lround(screen->logicalDotsPerInchX())) : -1;
    ReportCheck(viewDpi == screenDpi,
                Format("dpi: the screen DC and the window agree on the DPI (%d, %d)", viewDpi, screenDpi));
}
} // namespace

void RunPrintChecks(CCadView& view, CDraw& drawing, double z0, CRect box0) {
    // The braces fill the members in the order of their declaration, so view, drawing, z0 and box0
    // must stay in that order. The drawing is changed for good: after the run it is the reset one
    // that tiling leaves behind, not the one passed in.
    Checks checks{view, drawing, z0, box0};
    checks.fit();
    checks.scale();
    checks.margins();
    checks.pageSetup();
    checks.colourModes();
    checks.colourIndex();
    checks.cmyk();
    checks.tiling();
    checks.dpi();
}

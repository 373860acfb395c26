/*
 * Runs the print self test. StartPrintTestsIfRequested records the run in one shared PrintRunState
 * and starts a timer; when it fires, PrintTestsTimerProc builds a known drawing, passes it to
 * RunPrintChecks, writes the report and resets the drawing. The printing helpers draw onto a white
 * 32-bit bitmap, then measure its ink and colours and save a picture of it. They take the folder,
 * the view and the counters from the shared state, so it has to be filled before they are called.
 */
#include "selftest/runs/PrintRun.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/PdfExport.h"
#include "formats/pdf/PdfFormat.h"
#include "drawing/print/PrintDrawing.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/lines/CLine.h"
#include "geometry/CVector.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "view/CCadView.h"
#include "view/view_rects.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTimer>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {
// 210 mm / 25.4 * 150 is 1240.2 and 297 mm / 25.4 * 150 is 1753.9, both rounded.
constexpr int kSheetWidth = 1240;  // A4 at 150 dpi
constexpr int kSheetHeight = 1754;
constexpr int kSheetDpi = 150;

// Writes the low byte first whatever the byte order of the machine, as BMP fields need: 300
// (0x012C) becomes 2C 01.
void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char(v >> (8 * i) & 0xFF));
}

// The line ends of a text-mode file on the system the report is read on.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        // Each line feed gets a carriage return, even one that already has it, so the text passed
        // in must use bare line feeds.
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

void RepaintNow(CCadView& view) {
    if (CDraw* drawing = view.GetDrawing()) drawing->m_dirty = true;
    view.InvalidateAll();
    // Qt's repaint() paints before it returns, where update() would wait for the event loop, so
    // the caller can measure the view straight afterwards.
    view.viewport()->repaint();
}
} // namespace

PrintRunState& PrintRun() {
    // Built on the first call and then shared by all callers; references to it stay good until the
    // program ends.
    static PrintRunState state;
    return state;
}

// Writes an uncompressed 32-bit BMP. If the file cannot be opened, the picture is dropped silently
// and no check fails.
void SheetBitmap::SaveBmp(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    // Four bytes a pixel keep each row a multiple of four, so BMP row padding is not needed. A
    // 1240 x 1754 sheet takes 8,699,840 bytes, 8,699,894 with the 54 bytes of headers (14 + 40).
    const std::uint32_t pixelBytes = 4u * std::uint32_t(width) * std::uint32_t(height);
    std::string header;
    header += "BM";
    PutU32(header, 54 + pixelBytes);
    PutU16(header, 0);
    PutU16(header, 0);
    PutU32(header, 54);
    PutU32(header, 40);
    PutU32(header, std::uint32_t(width));
    PutU32(header, std::uint32_t(-height)); // rows from the top
    PutU16(header, 1);
    PutU16(header, 32);
    for (int i = 0; i < 6; ++i) // compression, image size, resolutions, colours
        PutU32(header, 0);
    std::fwrite(header.data(), 1, header.size(), file);
    std::vector<std::uint32_t> row(std::size_t(std::max(width, 0)));
    for (int y = 0; y < height && pixels; ++y) {
        const std::uint32_t* from = pixels + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = from[x] & 0xFFFFFFu;
            // The bytes are laid out by hand as blue, green, red, zero, so the file does not
            // depend on the machine's byte order.
            const unsigned char bytes[4] = {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16), 0};
            std::memcpy(&row[std::size_t(x)], bytes, 4);
        }
        std::fwrite(row.data(), 4, row.size(), file);
    }
    std::fclose(file);
}

// Makes a white sheet whose pixels can be read directly. The sheet is emptied first and again on a
// late failure, so false always comes with no pixels and no size.
bool CreateSheetBitmap(CDC* /*dc*/, int width, int height, SheetBitmap* sheet) {
    *sheet = SheetBitmap();
    if (width <= 0 || height <= 0) return false;
    {
        // The block ends this image's life before bits() is called below; while another QImage
        // shares the pixels, bits() first makes a copy.
        QImage white(width, height, QImage::Format_RGB32);
        if (white.isNull()) return false;
        white.fill(0xFFFFFFFFu);
        sheet->bitmap = CBitmap::FromImage(white);
    }
    QImage* image = sheet->bitmap.Image();
    // The readers find a row at y * width, which holds only if no padding follows the pixels of a
    // row.
    if (image == nullptr || image->isNull() || image->bytesPerLine() != width * 4) {
        *sheet = SheetBitmap();
        return false;
    }
    // The pointer borrows from sheet->bitmap and is good only while that bitmap keeps this pixel
    // memory.
    sheet->pixels = reinterpret_cast<std::uint32_t*>(image->bits()); // the bitmap's own copy from here on
    sheet->width = width;
    sheet->height = height;
    return true;
}

// Returns the smallest box around all pixels that are not pure white. Right and bottom lie one
// past the last ink: a single dark pixel at (10,20) gives (10,20)-(11,21) and a count of 1.
CRect FindInkBox(const SheetBitmap& sheet, int* count) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN, ink = 0;
    for (int y = 0; y < sheet.height && sheet.pixels; ++y) {
        const std::uint32_t* row = sheet.pixels + std::size_t(y) * std::size_t(sheet.width);
        int first = -1, last = -1, inRow = 0;
        for (int x = 0; x < sheet.width; ++x) {
            // The top byte is ignored. Even the faintest off-white, such as the edge of a smoothed
            // line, counts as ink.
            if ((row[x] & 0xFFFFFFu) == 0xFFFFFFu) continue;
            if (first < 0) first = x;
            last = x;
            ++inRow;
        }
        if (inRow == 0) continue;
        ink += inRow;
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
    }
    if (count) *count = ink;
    // A blank sheet would otherwise return the INT_MAX and INT_MIN starting values.
    if (ink == 0) return CRect(0, 0, 0, 0);
    return CRect(left, top, right, bottom);
}

namespace {
// One pixel 0x00RRGGBB by the rules: coloured, and matching the wanted red,
// green and blue.
bool Coloured(std::uint32_t p) {
    // Greys have equal channels and never count. (100,110,124) has a spread of exactly 24 and is
    // still not coloured; a spread of 25 is.
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return std::max(r, std::max(g, b)) - std::min(r, std::min(g, b)) > 24;
}
bool Matching(std::uint32_t p, int red, int green, int blue) {
    return std::abs(int(p >> 16 & 0xFF) - red) < 40 && std::abs(int(p >> 8 & 0xFF) - green) < 40 &&
           std::abs(int(p & 0xFF) - blue) < 40;
}
} // namespace

// matchColour holds red in its low byte, the reverse of the pixels: 0xC83C1E means red 30, green
// 60, blue 200. With -1 nothing is matched and *matching stays 0.
void CountSheetColours(const SheetBitmap& sheet, int matchColour, int* coloured, int* matching) {
    *coloured = 0;
    *matching = 0;
    if (!sheet.pixels) return;
    const std::uint32_t* pixels = sheet.pixels;
    const std::size_t n = std::size_t(sheet.width) * std::size_t(sheet.height);
    const bool match = matchColour != -1;
    const int red = matchColour & 0xFF, green = matchColour >> 8 & 0xFF, blue = matchColour >> 16 & 0xFF;
    unsigned colouredCount = 0, matchingCount = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Both passes in one, four pixels at a time: the channels are compared
    // as bytes in place, byte 0 of each word collecting the result of its
    // three channels (blue, green and red in bytes 0 to 2).
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    const __m128i limit = _mm_set1_epi32(24);
    const __m128i want = _mm_set1_epi32(red << 16 | green << 8 | blue);
    // "Less than 40" in Matching is "at most 39" here. SSE2 has no unsigned byte comparison, so
    // the code tests min(apart, 39) == apart instead.
    const __m128i near = _mm_set1_epi8(39);
    const __m128i channels = _mm_set1_epi32(0x00FFFFFF);
    __m128i colouredSum = _mm_setzero_si128(), matchingSum = _mm_setzero_si128();
    // Lane sums stay below 2^31 for sheets of fewer than 8 x 2^31 pixels.
    // Most of a sheet is paper: four white pixels are counted at once.
    std::size_t whiteBlocks = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        // The mask drops the top byte, so only blue, green and red have to be FF. 0xFFFF means
        // that all 16 bytes agree, that is, four white pixels.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, channels), channels)) == 0xFFFF) {
            ++whiteBlocks;
            continue;
        }
        // The shifts bring green and red down to byte 0, beside blue. The maximum and minimum of
        // byte 0 then run over all three channels; the upper bytes hold mixtures and are masked
        // off below.
        const __m128i v8 = _mm_srli_epi32(v, 8), v16 = _mm_srli_epi32(v, 16);
        const __m128i high = _mm_max_epu8(_mm_max_epu8(v, v8), v16);
        const __m128i low = _mm_min_epu8(_mm_min_epu8(v, v8), v16);
        const __m128i spread = _mm_and_si128(_mm_subs_epu8(high, low), lowByte);
        // A true comparison gives -1 in its lane, so subtracting it adds one.
        colouredSum = _mm_sub_epi32(colouredSum, _mm_cmpgt_epi32(spread, limit));
        if (match) {
            // Saturating subtraction gives 0 in one direction and the distance in the other, so
            // the OR is the absolute difference of each byte.
            const __m128i apart = _mm_or_si128(_mm_subs_epu8(v, want), _mm_subs_epu8(want, v));
            const __m128i close = _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(apart, near), apart), channels);
            matchingSum = _mm_sub_epi32(matchingSum, _mm_cmpeq_epi32(close, channels));
        }
    }
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), colouredSum);
    colouredCount = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), matchingSum);
    matchingCount = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    // White has no spread, so the skipped blocks add nothing to the coloured count. They match
    // only when the wanted colour is itself near white, and then each block stands for four
    // pixels.
    if (match && Matching(0xFFFFFF, red, green, blue)) matchingCount += unsigned(4 * whiteBlocks);
#endif
    // Takes the last one to three pixels after the SSE2 loop, or the whole sheet without SSE2.
    // Both paths must keep the same limits or the counts would differ between builds.
    for (; i < n; ++i) {
        colouredCount += Coloured(pixels[i]);
        if (match) matchingCount += Matching(pixels[i], red, green, blue);
    }
    *coloured = int(colouredCount);
    *matching = int(matchingCount);
}

// Searches backwards and returns the offset of the last match. 0 means not found, so offset 0
// itself is not examined; a file shorter than four bytes gives 0 too.
std::size_t FindLastTag(const std::vector<std::uint8_t>& file, const char tag[4]) {
    const std::size_t n = file.size();
    for (std::size_t p = n < 4 ? 0 : n - 4; p >= 1; --p)
        if (std::memcmp(file.data() + p, tag, 4) == 0) return p;
    return 0;
}

// Returns the whole PDF file as bytes, or an empty string when there is no view, the export fails
// or the file cannot be opened.
std::string ExportPdfText(const std::string& name) {
    CDraw* drawing = PrintRun().run.view ? PrintRun().run.view->GetDrawing() : nullptr;
    if (drawing == nullptr) return {};
    const std::string path = RunFile(PrintRun().folder, name);
    std::string error;
    // The checks read the content streams' operators as text.
    const bool compressed = PdfStreamCompression();
    SetPdfStreamCompression(false);
    const bool exported = ExportPdf(*drawing, path, error, 1.0);
    // Put back before the result is looked at, so a failed export leaves the setting as it was
    // too.
    SetPdfStreamCompression(compressed);
    if (!exported) return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

double MeasureViewZoom() {
    return ViewUnitsPerMm();
}

void ReportCheck(bool passed, const std::string& name) {
    PrintRunState& state = PrintRun();
    ++state.checksRun;
    if (passed) ++state.checksPassed;
    state.report += (passed ? "PASS " : "FAIL ") + name + "\n";
}

// Reads the counters as they stand, so it belongs after the last check.
std::string PrintSummaryLine() {
    return Format("PRINT TESTS %d/%d passed\n", PrintRun().checksPassed, PrintRun().checksRun);
}

CRect PrintToBitmap(CCadView* view, CDraw* drawing, const std::string& name, const PrintJobSettings* settings,
                    PrintPlacement* placement, DeviceMetrics* metrics, int* inkCount) {
    return PrintOntoSheet(view, drawing, name, settings, placement, metrics, inkCount, kSheetWidth, kSheetHeight);
}

// Prints once and measures the result. Width and height size only the bitmap; the metrics handed
// to PrintDrawing always describe the A4 sheet. All pointers must be valid, as they are used
// without a test.
CRect PrintOntoSheet(CCadView* view, CDraw* drawing, const std::string& name, const PrintJobSettings* settings,
                     PrintPlacement* placement, DeviceMetrics* metrics, int* inkCount, int width, int height) {
    PrintRunState& state = PrintRun();
    // -1 means not counted, and remains if the bitmap cannot be made, so it differs from a true
    // count of 0.
    state.colouredPixels = -1;
    state.matchingPixels = -1;
    CDC window(view, view->ScreenDpi());
    metrics->dpiX = metrics->dpiY = kSheetDpi;
    metrics->paper = CSize(kSheetWidth, kSheetHeight);
    metrics->printableOffset = CPoint(0, 0);
    metrics->printable = CSize(kSheetWidth, kSheetHeight);
    CRect ink(0, 0, 0, 0);
    *inkCount = 0;
    SheetBitmap sheet;
    if (!CreateSheetBitmap(&window, width, height, &sheet)) {
        ReportCheck(false, name + ": sheet bitmap");
    } else {
        CDC memory;
        memory.CreateCompatibleDC(&window);
        // The measuring below reads through sheet.pixels, so the drawing has to land in that very
        // memory and not in a copy.
        CBitmap previous = memory.SelectObject(sheet.bitmap);
        view->OnPrepareDC(&memory);
        const bool drew = PrintDrawing(&memory, drawing, *settings, placement, metrics);
        // A failed print does not stop here: the sheet is still measured and saved, so the picture
        // can show how far it got.
        ReportCheck(drew, name + ": PrintDrawing drew");
        memory.SelectObject(previous);
        ink = FindInkBox(sheet, inkCount);
        // A check that wants matching pixels must set state.matchColour before it prints.
        CountSheetColours(sheet, state.matchColour, &state.colouredPixels, &state.matchingPixels);
        sheet.SaveBmp(RunFile(state.folder, "print_" + name + ".bmp"));
    }
    const CRect& placed = placement->target;
    state.report += Format("  %s: placed (%d,%d)-(%d,%d) px, %.4f mm/unit, ink (%d,%d)-(%d,%d) %d px\n", name.c_str(),
                           placed.left, placed.top, placed.right, placed.bottom, placement->scale, ink.left, ink.top,
                           ink.right, ink.bottom, *inkCount);
    return ink;
}

// Builds the fixed drawing for the checks: a filled hexagon, a circle, an arc, a spline, two
// texts, a block and two polylines on layers of their own. Changing a position or colour here
// changes what is printed and measured.
void MakePrintTestDrawing(CDraw* drawing, CDC* dc) {
    const auto P = [](double x, double y) { return CVector(x, y, 0, 1); };
    drawing->DefineLayer("Walls", 0, 5, "CONTINUOUS");
    drawing->DefineLayer("Hidden", 0, 1, "CONTINUOUS");

    std::vector<CVector> ring;
    // Six corners 60 degrees apart on a radius of 40 around (60,60): i = 0 gives (100,60), i = 3
    // gives (20,60).
    for (int i = 0; i < 6; ++i)
        ring.push_back(P(60 + 40 * std::cos(i * 3.14159265 / 3), 60 + 40 * std::sin(i * 3.14159265 / 3)));
    auto hexagon = std::make_unique<CLine>();
    BuildMeshFromPolylines(*hexagon, {ring}, 0x2828DC);
    hexagon->SetOutlineOn(true);
    hexagon->SetStrokeColor(0x000000);
    hexagon->SetPlainFillOpacity(0.5);
    drawing->AddOwnedFigure(std::move(hexagon));

    drawing->CreateCircle(P(180, 60), 35);
    drawing->CreateArcByAngles(P(280, 60), 35, 0, 180);
    drawing->CreateSpline({P(20, 140), P(70, 200), P(120, 120), P(170, 170), P(200, 200), P(220, 120), P(240, 150)},
                          false, dc);
    drawing->CreateText(dc, P(20, 230), "OrvoCAD print", 12, "Arial", 0, 7);
    drawing->CreateText(dc, P(260, 140), "turned", 10, "Arial", 30, 7);

    auto block = std::make_unique<CLibS>();
    block->SetName("BOX");
    const CVector corners[4] = {P(240, 200), P(300, 200), P(300, 240), P(240, 240)};
    // The remainder closes the box: side 3 runs from (240,240) back to (240,200).
    for (int i = 0; i < 4; ++i) {
        CLine side(corners[i], corners[(i + 1) % 4]);
        block->AddChild(&side);
    }
    block->Refresh();
    drawing->AddOwnedFigure(std::move(block));

    drawing->SetCurrentLayer(nullptr, "Walls");
    if (CFigure* dashed = drawing->CreatePolyline({P(20, 10), P(320, 10)})) {
        dashed->SetStrokeColor(0xC83C1E);
        dashed->SetPenStyle(PS_GEOMETRIC | PS_DASH);
        dashed->SetPenWidth(3);
    }
    drawing->SetCurrentLayer(nullptr, "Hidden");
    drawing->CreatePolyline({P(20, 20), P(320, 250)});
    // Walks a copy of the list, because DefineLayer works on the drawing's own. The colour changes
    // from 1 to -1 only after the diagonal line has been created.
    for (const LayerRecord& layer : std::vector<LayerRecord>(drawing->GetLayers()))
        if (layer.name == "Hidden") drawing->DefineLayer("Hidden", 0, -1, "CONTINUOUS");
    drawing->SetCurrentLayer(nullptr, "Normal");
}

// Empties the drawing before and after the run. The selection goes first, so that it does not
// refer to figures being taken out, and the undo history is cleared again after the removal.
void ResetTestDrawing(CDraw* drawing) {
    drawing->SelectFigures({}, nullptr);
    drawing->ClearUndoHistory();
    while (drawing->GetFigureCount() > 0)
        drawing->TakeFigure(drawing->GetFigureCount() - 1);
    drawing->ClearUndoHistory();
    // Copied for the same reason as above: DeleteLayer changes the list being walked.
    for (const LayerRecord& layer : std::vector<LayerRecord>(drawing->GetLayers()))
        if (layer.name != "Normal") drawing->DeleteLayer(layer.name, true);
    drawing->SetCurrentLayer(nullptr, "Normal");
}

// Returns false and leaves the shared state alone when no folder is given. Otherwise it only
// schedules the run and returns true; the checks start later, from the event loop.
bool StartPrintTestsIfRequested(const SelfTestRun& run) {
    const std::string folder = RunVariable("ORVOCAD_RUN_PRINT_TESTS");
    if (folder.empty()) return false;
    // Creates one level only, so the parent folder must exist. The result is ignored; a folder
    // that cannot be written to shows up when the report is saved.
    QDir().mkdir(QString::fromStdString(folder));
    const SelfTestRun view = run; // run may be the state's own copy
    PrintRunState& state = PrintRun();
    state = PrintRunState();
    state.folder = folder;
    state.run = view;
    // Qt drops the timer if its context object is destroyed first, so the run does not start on a
    // frame that is gone.
    QObject* context = run.frame ? static_cast<QObject*>(run.frame) : QCoreApplication::instance();
    QTimer::singleShot(1500, context, [] { PrintTestsTimerProc(); });
    return true;
}

void PrintTestsTimerProc() {
    PrintRunState& state = PrintRun();
    const SelfTestRun run = state.run;
    CDraw* drawing = run.view ? run.view->GetDrawing() : nullptr;
    if (drawing == nullptr) {
        std::fprintf(stderr, "the print run has no view to work on\n");
        QCoreApplication::exit(1);
        return;
    }
    if (run.frame) {
        run.frame->showMaximized();
        BringToForeground(run.frame);
    }
    CCadView& view = *run.view;
    {
        // The block releases the device context before the view is repainted.
        const std::unique_ptr<CDC> dc = view.GetPreparedDC();
        ResetTestDrawing(drawing);
        MakePrintTestDrawing(drawing, dc.get());
    }
    RepaintNow(view);
    // Taken after the forced repaint and before any check, as the reference values that
    // RunPrintChecks receives.
    const double z0 = MeasureViewZoom();
    const CRect box0 = NormalisedRect(drawing->GetExtent());
    state.report += Format("view zoom %.4f, drawing box (%d,%d)-(%d,%d) logical\n", z0, box0.left, box0.top,
                           box0.right, box0.bottom);
    RunPrintChecks(view, *drawing, z0, box0);

    const std::string path = RunFile(state.folder, "print_report.txt");
    // Put together only now, when the counters are final, though the summary stands at the top of
    // the file.
    const std::string text = WithCrLf(PrintSummaryLine() + state.report);
    bool written = false;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // fclose comes first in the condition so that it runs even after a short write. It also
        // flushes, so a full disk may show only here.
        written = std::fclose(file) == 0 && written;
    }
    ResetTestDrawing(drawing);
    if (!written) {
        std::fprintf(stderr, "the print run could not write %s\n", path.c_str());
        if (run.doc) run.doc->SetModifiedFlag(false);
        QCoreApplication::exit(1);
        return;
    }
    CloseAfterRun(run);
}

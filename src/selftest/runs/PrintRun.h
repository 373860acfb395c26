#pragma once
// The print run: with ORVOCAD_RUN_PRINT_TESTS naming an output folder the
// program builds its print test drawing, prints it again and again into
// 150 dpi sheets through PrintDrawing (the same call a printer page goes
// through), exports PDF and DXF files, saves and reopens the drawing in
// memory, records named PASS/FAIL checks of fitting, scales, margins, the page
// set-up in the file, colour modes, colour indexes and layer colours, CMYK,
// tiling and the screen's DPI, writes print_report.txt and closes.

#include "platform/gdi/gdi_types.h"
#include "selftest/StartSequence.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CCadView;
class CDC;
class CDraw;
struct DeviceMetrics;
struct PrintJobSettings;
struct PrintPlacement;

// The sheet a print goes to: pixels 0x00RRGGBB (the top byte is not
// significant), rows from the top, each directly after the one above.
struct SheetBitmap {
    int width = 0;
    int height = 0;
    CBitmap bitmap;
    std::uint32_t* pixels = nullptr;

    // A top-down 32-bit BMP of 54 + 4 x width x height bytes, the top byte of
    // every pixel written 0. Nothing when the file does not open.
    void SaveBmp(const std::string& path) const;
};

// The run's state, from the start to the end of the process.
struct PrintRunState {
    std::string folder;
    SelfTestRun run;
    std::string report;
    int checksRun = 0;
    int checksPassed = 0;
    int colouredPixels = -1;
    int matchingPixels = -1;
    int matchColour = -1; // a COLORREF, or -1: no matching count
};
PrintRunState& PrintRun();

// Starts nothing when ORVOCAD_RUN_PRINT_TESTS is unset or empty; else makes
// the folder, remembers the view and arms the run 1500 ms on; true then.
bool StartPrintTestsIfRequested(const SelfTestRun& run);
// The whole run, once, from the armed timer; it ends the program (status 1
// with one line on standard error when the report cannot be written).
void PrintTestsTimerProc();

// The test drawing, added to the drawing: figures and the layers "Walls" and
// "Hidden" (off).
void MakePrintTestDrawing(CDraw* drawing, CDC* dc);
// No figures, no selection, no undo history, the layer "Normal" alone and current.
void ResetTestDrawing(CDraw* drawing);
// View units per drawing unit under the present view transform.
double MeasureViewZoom();
// One check: counted, and "PASS " or "FAIL ", the name and a line feed added.
void ReportCheck(bool passed, const std::string& name);
// "PRINT TESTS <passed>/<run> passed\n".
std::string PrintSummaryLine();

// Prints the drawing onto a fresh white 1240 x 1754 sheet at 150 dpi through
// PrintDrawing, saves it as print_<name>.bmp, sets the coloured and matching
// pixel counts (-1 first, so a sheet that could not be made leaves -1) and
// the ink count, and gives the ink box.
CRect PrintToBitmap(CCadView* view, CDraw* drawing, const std::string& name, const PrintJobSettings* settings,
                    PrintPlacement* placement, DeviceMetrics* metrics, int* inkCount);
// PrintToBitmap onto a sheet of that many pixels (the page geometry stays
// the 150 dpi A4 sheet's): a size no sheet can have fails as a sheet that
// cannot be made.
CRect PrintOntoSheet(CCadView* view, CDraw* drawing, const std::string& name, const PrintJobSettings* settings,
                     PrintPlacement* placement, DeviceMetrics* metrics, int* inkCount, int width, int height);
// A white sheet of the size; false, leaving the sheet empty, when it cannot
// be made. The context is the one the sheet is drawn with (unused here).
bool CreateSheetBitmap(CDC* dc, int width, int height, SheetBitmap* sheet);
// The box (right and bottom exclusive) and count of the pixels whose low 24
// bits are not white; (0, 0, 0, 0) and 0 on an empty sheet.
CRect FindInkBox(const SheetBitmap& sheet, int* count);
// The coloured pixels, whose largest channel exceeds their smallest by more
// than 24, and, unless the match colour is -1 (then 0), the matching pixels,
// whose red, green and blue each lie within 40 (exclusive) of the COLORREF's
// (0x00BBGGRR).
void CountSheetColours(const SheetBitmap& sheet, int matchColour, int* coloured, int* matching);

// The position of the last occurrence of the four bytes, position 0 never
// compared; 0 when there is none.
std::size_t FindLastTag(const std::vector<std::uint8_t>& file, const char tag[4]);
// The drawing under test exported as PDF into the folder under the name, its
// content streams uncompressed, read back whole; empty when the export or the
// read fails.
std::string ExportPdfText(const std::string& name);

// The check sections, in their order (PrintChecks.cpp): the test drawing is
// made, z0 is the view zoom and box0 the drawing's box at the start.
void RunPrintChecks(CCadView& view, CDraw& drawing, double z0, CRect box0);

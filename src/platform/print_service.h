#pragma once
// Printing, in the manner of file_dialog.h: the application's printer
// defaults (what the next print, printer dialog or page set-up starts from),
// the print dialog, the printer set-up and the system page set-up as
// presenters the shell installs (on Qt's print support) and answerers that
// test and agent runs install, which see every dialog first. With neither,
// or without a screen, a dialog answers Cancel.
//
// Printing itself goes through the print back end the shell installs: it
// measures the chosen printer's page and prints (or previews) the pages a
// drawer draws, one page image at a time. Without one nothing prints.
//
// Lengths are millimetres; texts are the program's Windows-1252 strings.

#include "platform/gdi/CDC.h"

#include <functional>
#include <string>

// The printer and its page.
struct PrinterDefaults {
    bool exists = true;      // false: no printer at all
    std::string printerName; // empty: the system's default printer
    std::string outputFile;  // set: the job goes into this PDF file
    int paperCode = 9;       // a paper code (9 A4, 1 Letter ...); 0 or less: the size below
    double paperWidth = 210; // the paper, short side across
    double paperHeight = 297;
    bool landscape = false;
    int dpi = 600; // the printer's resolution; 0 or less: unknown

    bool operator==(const PrinterDefaults&) const = default;
};

// The application's printer defaults (GetPrinterDeviceDefaults); false, out
// untouched, when there is no printer.
bool GetPrinterDeviceDefaults(PrinterDefaults& out);
// Makes the printer and its page the application's (SelectPrinter).
void SelectPrinter(const PrinterDefaults& printer);
// Tests: back to an A4 portrait printer at 600 dpi.
void ResetPrinterDefaults();

// The size of a paper code (short side first); false for a code without one.
bool PaperCodeSize(int code, double& width, double& height);
// The paper in millimetres as laid out: the short side across in portrait,
// the long side across in landscape.
void PrinterPaperSize(const PrinterDefaults& printer, double& width, double& height);
// The printer's page at its resolution, at most 600 dpi (an unknown one
// counts as 600), with the printable area the whole paper; false for a page
// without area.
bool PrinterPageOf(const PrinterDefaults& printer, PrinterPage& page);

// ---- Dialogs ----------------------------------------------------------------------------

// The print dialog: pages minPage .. maxPage may be chosen; the answer is
// the printer (with its output file) and the range.
struct PrintDialogRequest {
    PrinterDefaults printer;
    int minPage = 1;
    int maxPage = 1;
    bool allPages = true; // false: fromPage .. toPage
    int fromPage = 1;
    int toPage = 1;
};
using PrintDialogHandler = std::function<bool(PrintDialogRequest& request)>;
// True for Print, with the answer in request.
bool ShowPrintDialog(PrintDialogRequest& request);
void SetPrintDialogPresenter(PrintDialogHandler presenter);
void SetPrintDialogAnswerer(PrintDialogHandler answerer);

// Print Setup: the printer, its paper and orientation, edited in place.
using PrintSetupHandler = std::function<bool(PrinterDefaults& printer)>;
bool ShowPrintSetupDialog(PrinterDefaults& printer);
void SetPrintSetupPresenter(PrintSetupHandler presenter);
void SetPrintSetupAnswerer(PrintSetupHandler answerer);

// The system page set-up: paper, orientation and margins (left, top,
// right, bottom), edited in place.
struct PageSetupRequest {
    PrinterDefaults printer;
    bool hasPrinter = true; // false: the dialog starts without a preset printer
    double margins[4] = {10, 10, 10, 10};
};
using PageSetupHandler = std::function<bool(PageSetupRequest& request)>;
bool ShowPageSetupDialog(PageSetupRequest& request);
void SetPageSetupPresenter(PageSetupHandler presenter);
void SetPageSetupAnswerer(PageSetupHandler answerer);

// ---- Printing ---------------------------------------------------------------------------

// Draws page index (0-based) on the page and gives its picture (the printer
// device context's page image); false when nothing could be drawn.
using PrintPageDrawer = std::function<bool(int index, const PrinterPage& page, CBitmap& image)>;
struct PrintJob {
    PrinterDefaults printer;
    std::string title;
    int firstPage = 0; // 0-based, inclusive
    int lastPage = 0;
};
struct PrintBackend {
    // The page of the printer as the back end prints it; false when the
    // printer cannot be used.
    std::function<bool(const PrinterDefaults& printer, PrinterPage& page)> measure;
    // Prints the job's pages; false with the sentence in error.
    std::function<bool(const PrintJob& job, const PrintPageDrawer& draw, std::string& error)> print;
    // Shows the pages in a preview window until the user closes it.
    std::function<void(const PrintJob& job, const PrintPageDrawer& draw)> preview;
};
void SetPrintBackend(PrintBackend backend);
// The page of the printer: the back end's measure, else PrinterPageOf.
bool MeasurePrinter(const PrinterDefaults& printer, PrinterPage& page);
// False with "Printing is not available." without a back end.
bool PrintPages(const PrintJob& job, const PrintPageDrawer& draw, std::string& error);
// False without a back end.
bool PreviewPages(const PrintJob& job, const PrintPageDrawer& draw);
// Tests: removes the answerers; presenters and the back end stay.
void ResetPrintDialogs();

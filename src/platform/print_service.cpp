/*
 * Keeps the printer defaults, dialog handlers and print back end in one process-wide record and
 * routes each request to whichever of them is set. Dialog calls share one dispatch rule and hand
 * their answer back through the request passed by reference. Measuring a page falls back to
 * arithmetic on paper size and resolution, while printing and previewing have no fallback. Nothing
 * here locks the record.
 */
#include "platform/print_service.h"

#include "platform/message_box.h"

#include <algorithm>
#include <cmath>

namespace {
struct PrintHooks {
    PrinterDefaults printer;
    PrintDialogHandler printPresenter, printAnswerer;
    PrintSetupHandler setupPresenter, setupAnswerer;
    PageSetupHandler pagePresenter, pageAnswerer;
    PrintBackend backend;
};
// Built on the first call, so a setter may run even during another file's static initialisation.
PrintHooks& Hooks() {
    static PrintHooks hooks;
    return hooks;
}

// An answerer's result is final: when it returns false, the presenter is not tried. A handler may
// have edited the request even when the result is false.
template <typename Handler, typename Request>
bool Ask(const Handler& answerer, const Handler& presenter, Request& request) {
    if (answerer) return answerer(request);
    if (presenter && CanShowModalWindows()) return presenter(request);
    return false;
}

// Rounds to the nearest pixel: 210 mm at 600 dpi is 4960.6, giving 4961. NaN, sizes that round to
// 0 or less, and 1e6 or more give 0, which keeps the cast in range and makes PrinterPageOf fail.
int Pixels(double mm, int dpi) {
    const double px = std::floor(mm / 25.4 * dpi + 0.5);
    return px > 0 && px < 1e6 ? int(px) : 0;
}
} // namespace

bool GetPrinterDeviceDefaults(PrinterDefaults& out) {
    if (!Hooks().printer.exists) return false;
    out = Hooks().printer;
    return true;
}

void SelectPrinter(const PrinterDefaults& printer) { Hooks().printer = printer; }

void ResetPrinterDefaults() { Hooks().printer = PrinterDefaults(); }

bool PaperCodeSize(int code, double& width, double& height) {
    struct Paper {
        int code;
        double width, height;
    };
    static constexpr Paper kPapers[] = {
        {1, 215.9, 279.4}, {3, 279.4, 431.8}, {5, 215.9, 355.6}, {8, 297, 420},   {9, 210, 297},
        {11, 148, 210},    {12, 257, 364},    {13, 182, 257},    {27, 110, 220}, {66, 420, 594},
        {70, 105, 148},
    };
    for (const Paper& p : kPapers)
        if (p.code == code) {
            width = p.width;
            height = p.height;
            return true;
        }
    return false;
}

void PrinterPaperSize(const PrinterDefaults& printer, double& width, double& height) {
    double w = printer.paperWidth, h = printer.paperHeight;
    // An unknown code leaves w and h at the stored size, so the result can be ignored.
    if (printer.paperCode > 0) PaperCodeSize(printer.paperCode, w, h);
    // Sorting first lets the landscape flag alone decide orientation: a stored 297 x 210 in
    // portrait becomes 210 x 297.
    const double a = std::min(w, h);
    const double b = std::max(w, h);
    width = printer.landscape ? b : a;
    height = printer.landscape ? a : b;
}

bool PrinterPageOf(const PrinterDefaults& printer, PrinterPage& page) {
    const int dpi = printer.dpi > 0 ? std::min(printer.dpi, 600) : 600;
    double w = 0, h = 0;
    PrinterPaperSize(printer, w, h);
    // Returns before page is touched; the failure at the end comes after page is overwritten.
    if (!std::isfinite(w) || !std::isfinite(h)) return false;
    page = PrinterPage();
    page.dpiX = page.dpiY = dpi;
    page.paper = CSize(Pixels(w, dpi), Pixels(h, dpi));
    page.printableOffset = CPoint{0, 0};
    page.printable = page.paper;
    return page.paper.cx > 0 && page.paper.cy > 0;
}

bool ShowPrintDialog(PrintDialogRequest& request) {
    return Ask(Hooks().printAnswerer, Hooks().printPresenter, request);
}
void SetPrintDialogPresenter(PrintDialogHandler presenter) { Hooks().printPresenter = std::move(presenter); }
void SetPrintDialogAnswerer(PrintDialogHandler answerer) { Hooks().printAnswerer = std::move(answerer); }

bool ShowPrintSetupDialog(PrinterDefaults& printer) {
    return Ask(Hooks().setupAnswerer, Hooks().setupPresenter, printer);
}
void SetPrintSetupPresenter(PrintSetupHandler presenter) { Hooks().setupPresenter = std::move(presenter); }
void SetPrintSetupAnswerer(PrintSetupHandler answerer) { Hooks().setupAnswerer = std::move(answerer); }

bool ShowPageSetupDialog(PageSetupRequest& request) {
    return Ask(Hooks().pageAnswerer, Hooks().pagePresenter, request);
}
void SetPageSetupPresenter(PageSetupHandler presenter) { Hooks().pagePresenter = std::move(presenter); }
void SetPageSetupAnswerer(PageSetupHandler answerer) { Hooks().pageAnswerer = std::move(answerer); }

void SetPrintBackend(PrintBackend backend) { Hooks().backend = std::move(backend); }

bool MeasurePrinter(const PrinterDefaults& printer, PrinterPage& page) {
    // Each back end function is tested on its own, because calling an empty std::function throws.
    if (Hooks().backend.measure) return Hooks().backend.measure(printer, page);
    return PrinterPageOf(printer, page);
}

bool PrintPages(const PrintJob& job, const PrintPageDrawer& draw, std::string& error) {
    if (!Hooks().backend.print) {
        error = "Printing is not available.";
        return false;
    }
    return Hooks().backend.print(job, draw, error);
}

bool PreviewPages(const PrintJob& job, const PrintPageDrawer& draw) {
    if (!Hooks().backend.preview) return false;
    // The preview reports nothing back, so true means only that it ran.
    Hooks().backend.preview(job, draw);
    return true;
}

void ResetPrintDialogs() {
    PrintHooks& h = Hooks();
    h.printAnswerer = nullptr;
    h.setupAnswerer = nullptr;
    h.pageAnswerer = nullptr;
}

/*
 * Runs the print, preview and set-up commands for the view's drawing. Print and preview both go
 * through PreparePrinting, which records the visible area, settles the orientation and counts the
 * pages, and then through RunJob, whose callback draws one page at a time for the print service.
 * Page numbers are zero-based inside and one-based in the dialog. Set-up prints nothing: it
 * selects a printer and copies its paper and orientation into the drawing's page set-up.
 */
#include "view/ViewPrint.h"

#include "drawing/CDraw.h"
#include "drawing/page/PrintSettings.h"
#include "drawing/print/PrintDrawing.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/format.h"
#include "platform/message_box.h"
#include "platform/print_service.h"
#include "view/CCadView.h"
#include "view/ImageExport.h"

#include <algorithm>
#include <cmath>

namespace {
DeviceMetrics MetricsOf(const PrinterPage& page) {
    DeviceMetrics m;
    m.dpiX = page.dpiX;
    m.dpiY = page.dpiY;
    m.paper = page.paper;
    m.printableOffset = page.printableOffset;
    m.printable = page.printable;
    return m;
}

constexpr int kMostPagesAcross = 50;
} // namespace

ViewPrint::ViewPrint(CCadView* view, std::function<void()> markModified)
    : m_view(view), m_markModified(std::move(markModified)) {}

void ViewPrint::Register(CommandRegistry& registry, const void* owner) {
    registry.AddHandler(CommandLevel::View, kIdFilePrint, [this] { OnPrint(); }, owner);
    registry.AddHandler(CommandLevel::View, kIdFilePrintPreview, [this] { OnPrintPreview(); }, owner);
    registry.AddHandler(CommandLevel::View, kIdFilePrintSetup, [this] { OnPrintSetup(); }, owner);
    // All three commands share one enabling rule, checked against the view's current drawing at
    // each update. The handlers hold this, so the object must outlive their use by the registry.
    for (unsigned id : {kIdFilePrint, kIdFilePrintPreview, kIdFilePrintSetup})
        registry.AddUpdateHandler(
            CommandLevel::View, id, [this](CommandUpdate& ui) { ui.Enable(m_view->GetDrawing() != nullptr); },
            owner);
}

void ViewPrint::StoreCurrentView() {
    auto dc = m_view->GetPreparedDC();
    // The rectangle starts in device pixels; DPtoLP turns it into logical units with the mapping
    // the view has just prepared, so it follows the current zoom and scroll position.
    CRect client{0, 0, m_view->viewport()->width(), m_view->viewport()->height()};
    dc->DPtoLP(&client);
    SetPrintArea(client);
}

int ViewPrint::CountPages(CDraw* drawing, bool askAboutCap) {
    PrinterDefaults printer;
    PrinterPage page;
    // Without a usable printer the count is 1 rather than 0, because 0 means that the user
    // declined and would end the command before its dialog.
    if (!GetPrinterDeviceDefaults(printer) || !MeasurePrinter(printer, page)) return 1;
    const DeviceMetrics metrics = MetricsOf(page);
    PrintPlacement grid;
    const int count = GetPrintPageCount(nullptr, drawing, MakePrintOptions(drawing, 1.0), &metrics, &grid);
    // Either direction alone is enough to ask: a drawing that needs 60 x 2 pages brings up the
    // question. The grid holds the pages needed, while count is what the caller gets if the user
    // agrees.
    if (askAboutCap && (grid.neededColumns > kMostPagesAcross || grid.neededRows > kMostPagesAcross)) {
        const std::string text =
            Format("The drawing needs %.0f x %.0f pages; only 50 x 50 of them are printed.", grid.neededColumns,
                   grid.neededRows);
        if (ShowMessageBox(text, kMessageBoxOkCancel) != kAnswerOk) return 0;
    }
    return count;
}

bool ViewPrint::RunJob(bool preview, int first, int last, const PrinterDefaults& printer) {
    CDraw* drawing = m_view->GetDrawing();
    PrintJob job;
    job.printer = printer;
    job.title = "OrvoCAD drawing";
    job.firstPage = first;
    job.lastPage = last;
    // One page at a time at the printer's resolution (at most 600 dpi).
    const PrintPageDrawer draw = [this, drawing](int index, const PrinterPage& page, CBitmap& image) {
        CDC dc;
        if (drawing == nullptr || !dc.CreatePrinterDC(page)) return false;
        // The view's mapping has to be in place before PrintDrawing uses the context.
        m_view->OnPrepareDC(&dc);
        PrintJobSettings options = MakePrintOptions(drawing, 1.0);
        options.pageIndex = index;
        if (!PrintDrawing(&dc, drawing, options, nullptr, nullptr)) return false;
        image = dc.PageImage();
        return true;
    };
    // The preview returns its result without a message; only a failed print shows the error text.
    if (preview) return PreviewPages(job, draw);
    std::string error;
    if (!PrintPages(job, draw, error)) {
        ShowMessageBox(error);
        return false;
    }
    return true;
}

CDraw* ViewPrint::PreparePrinting() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return nullptr;
    // The order matters: MakePrintOptions may use the stored view as the printed area, and the
    // page count depends on both that area and the orientation.
    StoreCurrentView();
    drawing->m_pageSetup.ApplyPrinterOrientation(IsDrawingWide(drawing));
    m_pageCount = CountPages(drawing, true);
    // A count of 0 is the user's refusal, passed on as null so that callers stop just as they do
    // without a drawing.
    return m_pageCount > 0 ? drawing : nullptr;
}

void ViewPrint::OnPrint() {
    CDraw* drawing = PreparePrinting();
    if (drawing == nullptr) return;
    PrintDialogRequest request;
    // A missing printer does not end the command here; the dialog still opens, with the printer
    // marked as absent.
    if (!GetPrinterDeviceDefaults(request.printer)) request.printer.exists = false;
    request.maxPage = m_pageCount;
    request.toPage = m_pageCount;
    if (!ShowPrintDialog(request)) return;
    // The chosen printer counts again.
    PrinterPage page;
    if (!MeasurePrinter(request.printer, page)) {
        ShowMessageBox("The printer cannot print this page.");
        return;
    }
    const DeviceMetrics metrics = MetricsOf(page);
    // The user may have picked a printer with other paper or margins, so the earlier count no
    // longer holds. The question about a cut job is not asked a second time.
    m_pageCount = GetPrintPageCount(nullptr, drawing, MakePrintOptions(drawing, 1.0), &metrics);
    int first = 0, last = m_pageCount - 1;
    if (!request.allPages) {
        // The dialog's range is brought within the job: with 10 pages, 3 to 20 becomes indices 2
        // to 9. A reversed range such as 8 to 3 gives 7 to 7, the first page named, because last
        // cannot fall below first.
        first = std::clamp(request.fromPage - 1, 0, m_pageCount - 1);
        last = std::clamp(request.toPage - 1, first, m_pageCount - 1);
    }
    RunJob(false, first, last, request.printer);
}

void ViewPrint::OnPrintPreview() {
    CDraw* drawing = PreparePrinting();
    if (drawing == nullptr) return;
    PrinterDefaults printer;
    GetPrinterDeviceDefaults(printer);
    RunJob(true, 0, m_pageCount - 1, printer);
    // The preview covered the view: everything is painted again.
    drawing->m_dirty = true;
    m_view->InvalidateAll();
}

void ViewPrint::OnPrintSetup() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return;
    drawing->m_pageSetup.ApplyPrinterOrientation(IsDrawingWide(drawing));
    PrinterDefaults printer;
    if (!GetPrinterDeviceDefaults(printer)) printer.exists = false;
    if (!ShowPrintSetupDialog(printer)) return;
    printer.exists = true;
    SelectPrinter(printer);
    // Changes are gathered in a copy so that the comparison at the end can tell whether anything
    // differs.
    PrintSettings copy = drawing->m_pageSetup;
    // Any code that is not positive is stored as -1.
    copy.paperCode = printer.paperCode > 0 ? printer.paperCode : -1;
    copy.orientation = printer.landscape ? PrintSettings::kLandscape : PrintSettings::kPortrait;
    // The printer's paper in millimetres, the short side as the width (the
    // orientation is stored on its own).
    double w = 0, h = 0;
    PrinterPaperSize(printer, w, h);
    // If no usable size comes back, the previous paper size stays. Landscape A4, 297 x 210, is
    // stored as width 210 and height 297.
    if (std::isfinite(w) && std::isfinite(h) && w > 1 && h > 1) {
        copy.paperWidth = std::min(w, h);
        copy.paperHeight = std::max(w, h);
    }
    // Confirming the dialog with the same values must not mark the document as modified.
    if (copy == drawing->m_pageSetup) return;
    drawing->m_pageSetup = copy;
    if (m_markModified) m_markModified();
}

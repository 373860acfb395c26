/*
 * Connects the platform's print service and its three printer dialogs to Qt's print support.
 * PrinterDefaults is the common currency: Configure turns it into a QPrinter before measuring,
 * printing or showing a dialog, and ReadBack turns an accepted dialog's printer into defaults
 * again. Printing and preview share PaintPages, which asks the caller's drawer for one image per
 * page and lays it on the paper. The QPrinter objects live for one call, so what must last is
 * carried in the defaults.
 */
#include "app/print_backend.h"

#include "platform/commands/command_ids.h"
#include "platform/gdi/CDCAccess.h"
#include "platform/print_service.h"
#include "platform/text.h"

#include <QDialog>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace {
QString ToQt(const std::string& text) { return QString::fromStdU16String(Cp1252ToUtf16(text)); }
std::string FromQt(const QString& text) { return Utf16ToCp1252(text.toStdU16String()); }

// The paper codes of the page presets as Qt's page sizes.
QPageSize::PageSizeId PageIdOf(int code) {
    switch (code) {
    case 1: return QPageSize::Letter;
    case 3: return QPageSize::Tabloid;
    case 5: return QPageSize::Legal;
    case 8: return QPageSize::A3;
    case 9: return QPageSize::A4;
    case 11: return QPageSize::A5;
    case 12: return QPageSize::B4;
    case 13: return QPageSize::B5;
    case 27: return QPageSize::EnvelopeDL;
    case 66: return QPageSize::A2;
    case 70: return QPageSize::A6;
    default: return QPageSize::Custom;
    }
}
int CodeOf(QPageSize::PageSizeId id) {
    // The inverse of PageIdOf, found by trying its codes, so a code added there must be added to
    // this list too. A size without a code gives -1, which PageIdOf later maps to Custom.
    for (int code : {1, 3, 5, 8, 9, 11, 12, 13, 27, 66, 70})
        if (PageIdOf(code) == id) return code;
    return -1;
}

QPageSize PageSizeOf(const PrinterDefaults& printer) {
    const QPageSize::PageSizeId id = PageIdOf(printer.paperCode);
    if (id != QPageSize::Custom) return QPageSize(id);
    // The shorter side is always the width, because the orientation is set separately; a sheet
    // stored as 420 x 297 mm becomes 297 x 420 and is turned by the landscape flag alone.
    const double w = std::min(printer.paperWidth, printer.paperHeight);
    const double h = std::max(printer.paperWidth, printer.paperHeight);
    return QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Keeps the page images to a bounded size: 1200 becomes 600, 300 stays, and 0 or a negative value
// counts as 600.
int Dpi(const PrinterDefaults& printer) { return printer.dpi > 0 ? std::min(printer.dpi, 600) : 600; }

// The printer set to the defaults: its page, orientation, resolution and output.
void Configure(QPrinter& qprinter, const PrinterDefaults& printer) {
    if (!printer.printerName.empty()) qprinter.setPrinterName(ToQt(printer.printerName));
    if (!printer.outputFile.empty()) {
        // Comes after the printer's name, since naming a valid printer switches Qt back to native
        // output and would undo the PDF format.
        qprinter.setOutputFormat(QPrinter::PdfFormat);
        qprinter.setOutputFileName(ToQt(printer.outputFile));
    }
    qprinter.setResolution(Dpi(printer));
    // With the full page and no margins, the painter's origin is the paper's corner, which is what
    // PaintPages counts its offsets from.
    qprinter.setFullPage(true);
    qprinter.setPageSize(PageSizeOf(printer));
    qprinter.setPageOrientation(printer.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    qprinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// What the user chose in a printer dialog, back into the defaults.
void ReadBack(const QPrinter& qprinter, PrinterDefaults& printer) {
    printer.exists = true;
    // An empty name stands for the PDF printer; Configure then leaves the printer's name alone.
    printer.printerName = qprinter.outputFormat() == QPrinter::PdfFormat ? std::string()
                                                                           : FromQt(qprinter.printerName());
    printer.outputFile = FromQt(qprinter.outputFileName());
    const QPageLayout layout = qprinter.pageLayout();
    printer.paperCode = CodeOf(layout.pageSize().id());
    // The millimetres are kept beside the code, so that a paper with code -1 can be rebuilt from
    // its size. The shorter side goes to the width, as PageSizeOf expects.
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    printer.paperWidth = std::min(mm.width(), mm.height());
    printer.paperHeight = std::max(mm.width(), mm.height());
    printer.landscape = layout.orientation() == QPageLayout::Landscape;
    printer.dpi = qprinter.resolution();
}

// Works on a printer of its own, so it can be called without a job under way. The sizes are pixels
// at the printer's resolution, and the result is false when no printable area is left.
bool Measure(const PrinterDefaults& printer, PrinterPage& page) {
    QPrinter qprinter(QPrinter::HighResolution);
    Configure(qprinter, printer);
    const QRect full = qprinter.pageLayout().fullRectPixels(qprinter.resolution());
    const QRect paint = qprinter.pageLayout().paintRectPixels(qprinter.resolution());
    page = PrinterPage();
    page.dpiX = page.dpiY = qprinter.resolution() > 0 ? qprinter.resolution() : Dpi(printer);
    page.paper = CSize(full.width(), full.height());
    page.printableOffset = CPoint{paint.left() - full.left(), paint.top() - full.top()};
    page.printable = CSize(paint.width(), paint.height());
    return page.printable.cx > 0 && page.printable.cy > 0;
}

// Draws the job's pages on the printer, one page image at a time.
bool PaintPages(QPrinter& qprinter, const PrintJob& job, const PrintPageDrawer& draw, std::string& error) {
    PrinterPage page;
    // The measure follows the job's resolution, not qprinter's; in the preview the two differ, and
    // the factor k below makes up for it.
    if (!Measure(job.printer, page)) {
        error = "The printer cannot print this page.";
        return false;
    }
    QPainter painter;
    if (!painter.begin(&qprinter)) {
        error = "The printer could not be started.";
        return false;
    }
    bool drawn = false;
    for (int index = job.firstPage; index <= job.lastPage; ++index) {
        // The page is turned before the drawer is asked, so a page that fails to draw stays blank
        // in the output and later pages keep their places.
        if (index > job.firstPage) qprinter.newPage();
        CBitmap image;
        if (!draw(index, page, image) || image.Image() == nullptr) continue;
        // The painter's pixels are the printer's at its resolution, from the
        // paper's corner; a page drawn at another resolution (the preview's)
        // is laid over the same part of the paper.
        const double k = page.dpiX > 0 && qprinter.resolution() > 0 ? double(qprinter.resolution()) / page.dpiX : 1.0;
        const QImage& pixels = *image.Image();
        if (k == 1.0)
            painter.drawImage(QPoint(page.printableOffset.x, page.printableOffset.y), pixels);
        else
            painter.drawImage(QRectF(page.printableOffset.x * k, page.printableOffset.y * k, pixels.width() * k,
                                     pixels.height() * k),
                              pixels);
        drawn = true;
    }
    painter.end();
    // Also reached when lastPage lies before firstPage and the loop never runs.
    if (!drawn) error = "There is nothing to print.";
    return drawn;
}

bool Print(const PrintJob& job, const PrintPageDrawer& draw, std::string& error) {
    QPrinter qprinter(QPrinter::HighResolution);
    Configure(qprinter, job.printer);
    qprinter.setDocName(ToQt(job.title));
    return PaintPages(qprinter, job, draw, error);
}

void Preview(const PrintJob& job, const PrintPageDrawer& draw) {
    QPrinter qprinter(QPrinter::HighResolution);
    PrinterDefaults shown = job.printer;
    // With the output file cleared, Configure does not switch the preview's printer to PDF output
    // for that file.
    shown.outputFile.clear();
    // The preview needs no printer's resolution: a screen's is plenty.
    shown.dpi = std::min(Dpi(shown), 150);
    Configure(qprinter, shown);
    QPrintPreviewDialog dialog(&qprinter);
    dialog.setObjectName(QString::number(kIdFilePrintPreview));
    dialog.setWindowTitle("Print Preview");
    // The pages are drawn at the resolution the preview shows them at (up to
    // the one above), so that a one-pixel line is a pixel of the screen: the
    // preview shrinks its pages by dropping rows and columns, and a line of
    // the printer's pixels shown at 40 % would come out as scattered dots.
    // A change of the zoom draws them again.
    QPrintPreviewWidget* widget = dialog.findChild<QPrintPreviewWidget*>();
    // The resolution at which a page pixel meets a screen pixel: a zoom of 0.4 on a 96 dpi screen
    // gives 38.4, rounded to 38. The result is held between 12 and the preview's own resolution,
    // which also serves when the zoom is unknown.
    const auto wantedDpi = [&] {
        if (widget == nullptr || !(widget->zoomFactor() > 0)) return shown.dpi;
        const double dpi = widget->zoomFactor() * widget->logicalDpiY();
        return std::clamp(static_cast<int>(std::lround(dpi)), 12, shown.dpi);
    };
    int drawnDpi = 0;
    // The handlers capture this function's locals by reference, which holds because exec below
    // keeps them alive while the dialog is open.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        PrintJob shownJob = job;
        shownJob.printer = shown;
        // The resolution used is remembered in drawnDpi, for the zoom handler to compare with.
        shownJob.printer.dpi = drawnDpi = wantedDpi();
        std::string ignored;
        PaintPages(*target, shownJob, draw, ignored);
    });
    if (widget != nullptr)
        QObject::connect(widget, &QPrintPreviewWidget::previewChanged, widget, [&] {
            // Redrawing changes the preview and so brings control back here; the tolerance ends
            // that circle, since the wanted and drawn values then agree. It is 2 % but at least 1:
            // drawn at 150, a difference of 4 redraws and 3 does not. The timer lets the current
            // signal finish before the update starts.
            const int wanted = wantedDpi();
            if (drawnDpi > 0 && std::abs(wanted - drawnDpi) > std::max(1, drawnDpi / 50))
                QTimer::singleShot(0, widget, [widget] { widget->updatePreview(); });
        });
    dialog.exec();
}

bool PresentPrintDialog(PrintDialogRequest& request) {
    QPrinter qprinter(QPrinter::HighResolution);
    Configure(qprinter, request.printer);
    QPrintDialog dialog(&qprinter);
    dialog.setMinMax(request.minPage, request.maxPage);
    // The range starts out as the whole document, so accepting it unchanged prints every page from
    // minPage to maxPage.
    dialog.setFromTo(request.minPage, request.maxPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    ReadBack(qprinter, request.printer);
    // Whatever is not an explicit page range counts as all pages.
    request.allPages = qprinter.printRange() != QPrinter::PageRange;
    request.fromPage = qprinter.fromPage();
    request.toPage = qprinter.toPage();
    return true;
}

bool PresentPrintSetup(PrinterDefaults& printer) {
    QPrinter qprinter(QPrinter::HighResolution);
    Configure(qprinter, printer);
    // The print dialog serves for choosing a printer here; nothing is painted, and the choice is
    // just read back.
    QPrintDialog dialog(&qprinter);
    dialog.setWindowTitle("Print Setup");
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted) return false;
    ReadBack(qprinter, printer);
    return true;
}

bool PresentPageSetup(PageSetupRequest& request) {
    QPrinter qprinter(QPrinter::HighResolution);
    if (request.hasPrinter) Configure(qprinter, request.printer);
    // Configure has set full-page mode with zero margins; this goes back to standard mode before
    // the real margins are put in.
    qprinter.setFullPage(false);
    // The four margins are in millimetres, in the order left, top, right, bottom, both here and
    // when they are written back.
    const double* m = request.margins;
    qprinter.setPageMargins(QMarginsF(m[0], m[1], m[2], m[3]), QPageLayout::Millimeter);
    QPageSetupDialog dialog(&qprinter);
    if (dialog.exec() != QDialog::Accepted) return false;
    ReadBack(qprinter, request.printer);
    const QMarginsF margins = qprinter.pageLayout().margins(QPageLayout::Millimeter);
    request.margins[0] = margins.left();
    request.margins[1] = margins.top();
    request.margins[2] = margins.right();
    request.margins[3] = margins.bottom();
    return true;
}
} // namespace

void InstallPrintBackend() {
    PrintBackend backend;
    backend.measure = Measure;
    backend.print = Print;
    backend.preview = Preview;
    SetPrintBackend(std::move(backend));
    SetPrintDialogPresenter(PresentPrintDialog);
    SetPrintSetupPresenter(PresentPrintSetup);
    SetPageSetupPresenter(PresentPageSetup);
    // The system's default printer, when there is one, starts as the
    // application's; without a print server the PDF printer serves.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    PrinterDefaults printer;
    // GetPrinterDeviceDefaults comes first because it fills the printer whose name is tested
    // afterwards. A printer that already has a name is left alone.
    if (GetPrinterDeviceDefaults(printer) && !info.isNull() && printer.printerName.empty()) {
        printer.printerName = FromQt(info.printerName());
        const int code = CodeOf(info.defaultPageSize().id());
        // A default paper that has no code leaves the application's paper as it was.
        if (code > 0) printer.paperCode = code;
        SelectPrinter(printer);
    }
}

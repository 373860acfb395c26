/*
 * Tests how the view pans, zooms, shows the page and exports it, and registers these cases from
 * one table at the end. Most cases draw a known rectangle, note where toClient puts chosen points,
 * send a command, key or mouse event, and compare the new positions with the old. Many then read
 * pixels too, because a right mapping does not prove that the picture was redrawn. Guards on the
 * stack put the zoom and the page settings back on early returns as well. Drawing units count y
 * upwards and client pixels downwards, so a drawing that moves up gets smaller pixel rows.
 */
#include "selftest/cases/ViewCases.h"

#include "app/CMainFrame.h"
#include "app/CommandResources.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/PdfExport.h"
#include "drawing/page/PrintSettings.h"
#include "figures/base/CFigure.h"
#include "figures/lines/CRectangle.h"
#include "formats/pdf/PdfFormat.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/message_pump.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/cases/Probes.h"
#include "view/CCadView.h"
#include "view/ImageExport.h"

#include <QApplication>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

namespace {
constexpr const char* kView = "View";
// Windows virtual key codes of the arrow keys.
constexpr int kVkLeft = 0x25;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr COLORREF kWhite = 0xFFFFFF;
// The desk beside the sheet. A COLORREF has red in its lowest byte, so this is red 232, green 234,
// blue 238.
constexpr COLORREF kDesk = 0xEEEAE8;

// The view put back on every way out of a case: Zoom to Fit (with the
// Select tool) or Normal Size.
class RestoreView {
public:
    enum Kind { kZoomToFit, kNormalSize };
    RestoreView(Ctx& ctx, Kind kind) : m_ctx(ctx), m_kind(kind) {}
    ~RestoreView() {
        if (m_kind == kZoomToFit) {
            // The Select tool comes first because a case may end with another one active, as the
            // Pan Tool case does.
            m_ctx.selectTool();
            m_ctx.command(kIdViewZoomToFit, "Zoom to fit");
        } else {
            ResetZoom(m_ctx);
        }
    }
    RestoreView(const RestoreView&) = delete;
    RestoreView& operator=(const RestoreView&) = delete;

private:
    // Held by reference, so a guard must not outlive the context of its case.
    Ctx& m_ctx;
    Kind m_kind;
};

// The page settings put back on every way out.
class KeepPageSetup {
public:
    // Copies the whole settings object, so a case may change any field of the page without noting
    // which.
    explicit KeepPageSetup(Ctx& ctx) : m_ctx(ctx), m_kept(ctx.drawing->m_pageSetup) {}
    ~KeepPageSetup() {
        m_ctx.drawing->m_pageSetup = m_kept;
        m_ctx.drawing->m_dirty = true;
        m_ctx.redraw();
    }
    KeepPageSetup(const KeepPageSetup&) = delete;
    KeepPageSetup& operator=(const KeepPageSetup&) = delete;

private:
    Ctx& m_ctx;
    PrintSettings m_kept;
};

// Starts from fresh settings, which drops whatever a case had set on the page before. The cases
// count on the defaults being A4 portrait at 1:1 with margins of 10.
void ShowDefaultPage(Ctx& ctx) {
    ctx.drawing->m_pageSetup = PrintSettings();
    ctx.drawing->m_pageSetup.showPage = true;
}

CFigure* AddBox(Ctx& ctx, double x1, double y1, double x2, double y2, bool keepFill) {
    auto* box = new CRectangle();
    box->SetCorners(MakeVector(x1, y1), MakeVector(x2, y2));
    return ctx.add(box, keepFill);
}

// The rectangle FindEdge relies on: its top edge runs along y = 100 from -300 to 300, so the
// watched point (-120, 100) lies on the line, far from both corners.
CFigure* WideRectangle(Ctx& ctx) {
    CFigure* wide = AddBox(ctx, -300, -100, 300, 100, false);
    ctx.drawing->m_dirty = true;
    ctx.redraw();
    return wide;
}

// Keeps the test fill, unlike the wide rectangle: the zoom cases recognise the square by that
// colour through IsFilled.
CFigure* Square(Ctx& ctx, double x1 = -50, double y1 = -50, double x2 = 50, double y2 = 50) {
    CFigure* square = AddBox(ctx, x1, y1, x2, y2, true);
    ctx.drawing->m_dirty = true;
    ctx.redraw();
    return square;
}

// The wide tolerance of 40 accepts a fill that is drawn slightly off its nominal colour; white
// below is held to 12.
bool IsFilled(COLORREF c) {
    return ColoursNear(c, kTestFill, 40);
}
bool IsWhite(COLORREF c) {
    return ColoursNear(c, kWhite, 12);
}

CRect ClientRect(const Ctx& ctx) {
    return CRect{0, 0, ctx.view->viewport()->width(), ctx.view->viewport()->height()};
}

// Right and bottom are the viewport's width and height, one past the last pixel, hence the strict
// comparison there.
bool InClient(const Ctx& ctx, CPoint p) {
    const CRect r = ClientRect(ctx);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void Pump(int ms) {
    PumpMessages(ms);
}

// A wheel notch at a client point (its global position carried), with keys.
void Wheel(Ctx& ctx, CPoint client, int delta, Qt::KeyboardModifiers modifiers) {
    QWidget* viewport = ctx.view->viewport();
    const QPointF local(client.x, client.y);
    // The turn goes in the angle delta, where 120 is one notch and a negative number turns the
    // wheel towards the user; the pixel delta stays null. sendEvent handles the event before it
    // returns, so a local object is enough.
    QWheelEvent event(local, viewport->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

void MiddleButton(Ctx& ctx, QEvent::Type type, CPoint client) {
    QWidget* viewport = ctx.view->viewport();
    const QPointF local(client.x, client.y);
    // Follows Qt's rules for mouse events: a move has no changed button but reports the middle one
    // as held, while a release names the middle button as changed and none as held.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : Qt::MiddleButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MiddleButton;
    QMouseEvent event(type, local, viewport->mapToGlobal(local), changed, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Prints the number as it is stored, so the digits read blue, green, red: a pure red shows as
// 0000FF.
std::string Hex(COLORREF c) {
    return Format("%06X", unsigned(c & 0xFFFFFF));
}

// ---- The cases --------------------------------------------------------------------------------

void ScrollPanCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kZoomToFit);
    WideRectangle(ctx);
    QScrollBar* vertical = ctx.view->verticalScrollBar();
    QScrollBar* horizontal = ctx.view->horizontalScrollBar();
    if (!vertical->isVisible() || !horizontal->isVisible()) ctx.fail("a scroll bar is hidden; ");
    CPoint e0;
    // The place where the edge is really found on the screen, not just where it is mapped, is the
    // reference for the checks below, so the case can't go on without it.
    if (!FindEdge(ctx, e0)) {
        const CRect r = ClientRect(ctx);
        const CPoint at = ctx.toClient(-120, 100);
        ctx.fail(EdgeNotShownText(at, (r.right - r.left), (r.bottom - r.top), ScreenPixelAt(ctx, at)));
        return;
    }
    // Three steps down the scroll bar move the drawing up. One step might be too small to tell
    // from the 10 pixels of slack below.
    for (int i = 0; i < 3; ++i)
        vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Pump(100);
    const CPoint p1 = ctx.toClient(-120, 100);
    if (p1.y >= e0.y - 10) ctx.fail(Format("the drawing did not move up (row %d, was %d); ", p1.y, e0.y));
    // The mapping can be right while old pixels remain, so the old place of the edge is read from
    // the screen as well.
    if (IsInk(ScreenPixelAt(ctx, e0))) ctx.fail("the old picture is still at the edge's old place; ");
    CPoint e;
    if (!FindEdge(ctx, e)) ctx.fail("the edge is not drawn at its new place; ");
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Pump(100);
    // Compared with p1, taken after the vertical steps, so this measures the horizontal step
    // alone.
    const CPoint p2 = ctx.toClient(-120, 100);
    if (p2.x >= p1.x - 10)
        ctx.fail(Format("the right arrow did not move the drawing left (x %d, was %d); ", p2.x, p1.x));
    if (!FindEdge(ctx, e)) ctx.fail("the edge is not drawn after the right arrow; ");
}

void PanToolCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kZoomToFit);
    CFigure* wide = WideRectangle(ctx);
    const Box b0 = FigureBoxOf(wide);
    if (!ctx.command(kIdViewPanTool, "View > Pan > Pan Tool")) return;
    const CPoint e0 = ctx.toClient(-120, 100);
    const CPoint o = ctx.toClient(0, 0);
    ctx.mouse(Ctx::Mouse::Move, o, 0);
    ctx.mouse(Ctx::Mouse::Down, o, kMkLButton);
    // Five moves of 30 and 16 pixels add up to 150 and 80, the point where the button is then
    // released.
    for (int i = 1; i <= 5; ++i)
        ctx.mouse(Ctx::Mouse::Move, CPoint(o.x + 30 * i, o.y + 16 * i), kMkLButton);
    ctx.mouse(Ctx::Mouse::Up, CPoint(o.x + 150, o.y + 80), 0);
    Pump(100);
    const CPoint e1 = ctx.toClient(-120, 100);
    if (std::abs(e1.x - e0.x - 150) > 3 || std::abs(e1.y - e0.y - 80) > 3)
        ctx.fail(Format("the drawing moved by %d,%d on the screen, want 150,80; ", e1.x - e0.x, e1.y - e0.y));
    // The figure's own coordinates must not change. Dragging the rectangle instead of the view
    // would shift the picture on the screen just the same, and this tells the two apart.
    const Box b1 = FigureBoxOf(wide);
    if (std::abs(b1.minX - b0.minX) > 0.01 || std::abs(b1.minY - b0.minY) > 0.01) ctx.fail("the rectangle itself moved; ");
    if (ctx.drawing->GetSelectedCount() != 0) ctx.fail("the drag selected something; ");
    CPoint e;
    if (!FindEdge(ctx, e)) ctx.fail("the edge is not drawn after the pan; ");
}

void WheelPanCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kZoomToFit);
    // Zoom to Fit, which the case before ends with, fits the figures alone (not the hidden page), so the wide
    // rectangle fills the view's height and a tenth of it panned up takes its top edge off screen: start from
    // Normal Size, where the edge has room to move on screen.
    ResetZoom(ctx);
    WideRectangle(ctx);
    // Two points on the same edge separate the effects: panning shifts both alike, while zooming
    // changes the distance between them.
    const CPoint a0 = ctx.toClient(-120, 100), b0 = ctx.toClient(120, 100);
    const CPoint s = ctx.toClient(0, 0);
    Wheel(ctx, s, -120, Qt::ShiftModifier);
    Pump(100);
    const CPoint a1 = ctx.toClient(-120, 100), b1 = ctx.toClient(120, 100);
    // The row may differ by 1 pixel and the column has to change by at least 20. Either direction
    // is accepted.
    if (std::abs(a1.y - a0.y) > 1 || std::abs(a1.x - a0.x) < 20)
        ctx.fail(Format("Shift+wheel moved the drawing by %d,%d, want sideways; ", a1.x - a0.x, a1.y - a0.y));
    if (std::abs((b1.x - a1.x) - (b0.x - a0.x)) > 1) ctx.fail("Shift+wheel zoomed; ");
    Wheel(ctx, s, -120, Qt::ControlModifier);
    Pump(100);
    const CPoint a2 = ctx.toClient(-120, 100), b2 = ctx.toClient(120, 100);
    // Measured from the position after the Shift notch, so the sideways step does not count
    // against this one.
    if (std::abs(a2.x - a1.x) > 1 || std::abs(a2.y - a1.y) < 20)
        ctx.fail(Format("Ctrl+wheel moved the drawing by %d,%d, want up or down; ", a2.x - a1.x, a2.y - a1.y));
    if (std::abs((b2.x - a2.x) - (b1.x - a1.x)) > 1) ctx.fail("Ctrl+wheel zoomed; ");
    CPoint e;
    if (!FindEdge(ctx, e)) ctx.fail("the edge is not drawn after the wheel; ");
}

void PageShownCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kZoomToFit);
    // Declared after the view guard and so destroyed before it: the old page settings are back
    // when the closing Zoom to fit runs.
    KeepPageSetup keep(ctx);
    ShowDefaultPage(ctx);
    double s[4], p[4]; // left, bottom, right, top
    ctx.drawing->m_pageSetup.Placement(1.0, s, p);
    // The sheet is centred on the origin, so 210 x 297 runs from -105 to 105 and from -148.5 to
    // 148.5.
    if (std::abs(s[0] + 105) > 0.01 || std::abs(s[2] - 105) > 0.01 || std::abs(s[1] + 148.5) > 0.01 ||
        std::abs(s[3] - 148.5) > 0.01)
        ctx.fail(Format("A4 sheet %.1f,%.1f to %.1f,%.1f; ", s[0], s[1], s[2], s[3]));
    // A margin of 10 puts the left limit at -105 + 10 = -95 and the top one at 148.5 - 10 = 138.5.
    if (std::abs(p[0] + 95) > 0.01 || std::abs(p[3] - 138.5) > 0.01)
        ctx.fail(Format("A4 margins %.1f .. %.1f; ", p[0], p[3]));
    ctx.command(kIdViewZoomToFit, "Zoom to fit");
    ctx.drawing->m_dirty = true;
    ctx.redraw();
    const CPoint tl = ctx.toClient(-105, 148.5), br = ctx.toClient(105, -148.5);
    if (!InClient(ctx, tl) || !InClient(ctx, br)) ctx.fail("Zoom to fit does not show the whole sheet; ");
    // The point (40, 60) is on the sheet, and this case draws no figure there. The comparison is
    // exact, without the tolerance of IsWhite.
    if (const COLORREF c = ScreenPixelAt(ctx, ctx.toClient(40, 60)); c != kWhite)
        ctx.fail("the sheet is not white (" + Hex(c) + "); ");
    // Looks 12 pixels left of the sheet at half its height, so the fitted view has to leave at
    // least that much desk visible.
    if (const COLORREF c = ScreenPixelAt(ctx, CPoint(tl.x - 12, (tl.y + br.y) / 2)); c != kDesk)
        ctx.fail("beside the sheet is not the grey desk (" + Hex(c) + "); ");
    PrintSettings& page = ctx.drawing->m_pageSetup;
    page.paperCode = 8;
    page.paperWidth = 297;
    page.paperHeight = 420;
    // The paper size stays in portrait order and the orientation swaps it. At 1:2 a sheet covers
    // twice its own size in the drawing: 420 x 2 = 840 wide and 297 x 2 = 594 high.
    page.orientation = PrintSettings::kLandscape;
    page.scalePaper = 1;
    page.scaleDrawing = 2;
    page.Placement(1.0, s, p);
    if (std::abs(s[2] - s[0] - 840) > 0.01 || std::abs(s[3] - s[1] - 594) > 0.01)
        ctx.fail(Format("A3 landscape 1:2 is %.0f x %.0f; ", s[2] - s[0], s[3] - s[1]));
}

void PagePdfCase(Ctx& ctx) {
    KeepPageSetup keep(ctx);
    ShowDefaultPage(ctx);
    // Its top left corner is exactly the corner of the margins, (-95, 138.5).
    AddBox(ctx, -95, 128.5, -85, 138.5, false);
    // Lies far outside the sheet. If the export fitted its page to the figures instead of the
    // paper, this box would change the numbers checked below.
    AddBox(ctx, 500, 500, 600, 600, false);
    const std::string folder = CaseFolder(ctx.picture);
    if (folder.empty()) {
        ctx.fail("no output folder");
        return;
    }
    const std::string path = folder + "/page_test.pdf";
    std::string error;
    // The checks search the file for plain numbers, which compressed streams would hide. The
    // setting is not tied to this export, so it is switched back before the result is looked at
    // and before any return.
    SetPdfStreamCompression(false);
    const bool written = ExportPdf(*ctx.drawing, path, error, 1);
    SetPdfStreamCompression(true);
    if (!written) {
        ctx.fail("no PDF: " + error);
        return;
    }
    QFile file(QString::fromStdString(path));
    // A file that does not open gives an empty text, and both searches below then fail.
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // A PDF point is 1/72 inch: 210 mm x 72 / 25.4 = 595.2756 and 297 mm gives 841.8898.
    if (!text.contains("/MediaBox [0 0 595.2756 841.8898]")) ctx.fail("the PDF page is not A4 portrait; ");
    // PDF counts y from the bottom of the page: the margin of 10 mm is 28.3465 points from the
    // left, and 297 - 10 = 287 mm is 813.5433 points up.
    if (!text.contains("28.3465 813.5433")) ctx.fail("the rectangle is not at the page's top left margin; ");
}

void PagePngCase(Ctx& ctx) {
    KeepPageSetup keep(ctx);
    ShowDefaultPage(ctx);
    PrintSettings& page = ctx.drawing->m_pageSetup;
    page.paperCode = -1;
    // 285.75 mm / 25.4 = 11.25 inches, and 11.25 x 96 dpi = 1080 pixels.
    page.paperWidth = page.paperHeight = 285.75;
    page.orientation = PrintSettings::kPortrait;
    for (double& m : page.margins)
        m = 0;
    int w = 0, h = 0, dpi = 0;
    ImageExportSize(ctx.drawing, w, h, dpi);
    if (w != 1080 || h != 1080 || dpi != 96) ctx.fail(Format("Instagram post: %d x %d at %d dpi; ", w, h, dpi));
    CFigure* square = AddBox(ctx, -50, -50, 50, 50, false);
    // Red 220, green 30, blue 30 as a COLORREF. The square surrounds the origin, the middle of the
    // page, while the probed corner pixel lies outside it.
    square->SetFillColor(ctx.dc, 0x1E1EDC);
    const std::string folder = CaseFolder(ctx.picture);
    if (folder.empty()) {
        ctx.fail("no output folder");
        return;
    }
    const std::string path = folder + "/page_insta.png";
    std::string error;
    if (!ExportImage(ctx.drawing, path, false, 1.0, error, ctx.view)) {
        ctx.fail("no PNG: " + error + "; ");
    } else {
        COLORREF centre = 0, corner = 0;
        if (!ProbeImageFile(path, w, h, centre, corner)) {
            ctx.fail("the PNG does not open; ");
        } else {
            if (w != 1080 || h != 1080) ctx.fail(Format("the PNG is %d x %d; ", w, h));
            // Green has to be low as well, since white also has a high red value.
            if (GetRValue(centre) < 180 || GetGValue(centre) > 90)
                ctx.fail("the middle is not red (" + Hex(centre) + "); ");
            if (GetRValue(corner) < 240 || GetGValue(corner) < 240) ctx.fail("the corner is not white; ");
        }
    }
    // Back to A4 for the second size: 210 / 25.4 x 150 = 1240.2 and 297 / 25.4 x 150 = 1753.9,
    // rounded to 1240 x 1754. This part runs even if the PNG failed.
    ShowDefaultPage(ctx);
    ImageExportSize(ctx.drawing, w, h, dpi);
    if (w != 1240 || h != 1754 || dpi != 150) ctx.fail(Format("A4: %d x %d at %d dpi; ", w, h, dpi));
}

void ArrowPanCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kZoomToFit);
    CFigure* wide = WideRectangle(ctx);
    ctx.selectTool();
    // With a figure selected the arrow keys nudge it instead of moving the view, so the selection
    // has to be empty for the first half.
    ctx.deselect();
    const CPoint c0 = ctx.toClient(-120, 100);
    ctx.view->setFocus();
    ctx.key(kVkRight);
    ctx.key(kVkDown);
    Pump(100);
    const CPoint c1 = ctx.toClient(-120, 100);
    // The view goes right and down, which moves the drawing left and up on the screen.
    if (c1.x >= c0.x - 10 || c1.y >= c0.y - 10)
        ctx.fail(Format("the drawing moved by %d,%d, want left and up; ", c1.x - c0.x, c1.y - c0.y));
    const Box b0 = FigureBoxOf(wide);
    if (!ctx.clickSelect(-300, 0, 1)) return;
    ctx.key(kVkRight);
    Pump(100);
    // Any shift to the right counts, since the length of a nudge is not checked. Panning leaves
    // figure coordinates alone, so a bigger minX means that the figure itself moved.
    if (!(FigureBoxOf(ctx.figure(0)).minX > b0.minX)) ctx.fail("with a selection the arrow did not nudge it; ");
    ctx.deselect();
}

void ZoomInCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kNormalSize);
    Square(ctx);
    const double w0 = ClientDistance(ctx, -50, 0, 50, 0);
    // A fixed screen pixel, 30 units right of the square's edge. At twice the size about the
    // middle of the window, the square grows over it; the same pixel is read again after the
    // command.
    const CPoint p = ctx.toClient(80, 30);
    if (!IsWhite(ctx.grabbedPixel(p))) ctx.fail("the test point is not outside the square before zooming");
    ctx.command(kIdViewZoomIn, "View > Zoom > Zoom In");
    const double w1 = ClientDistance(ctx, -50, 0, 50, 0);
    if (std::abs(w1 / w0 - 2) > 0.05)
        ctx.fail(Format("square %.0f px wide before, %.0f after: x%.2f, want x2", w0, w1, w1 / w0));
    if (!IsFilled(ctx.grabbedPixel(p)))
        ctx.fail("the screen point outside the square before is not inside it after zooming");
    // Mapped again after zooming, 2 units inside the right edge: a picture drawn at another scale
    // than the mapping would miss it.
    if (!IsFilled(ctx.grabbedPixel(ctx.toClient(48, 30))))
        ctx.fail("the square is not drawn where the view maps it (inside its right edge)");
}

void ZoomOutCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kNormalSize);
    Square(ctx);
    const double w0 = ClientDistance(ctx, -50, 0, 50, 0);
    ctx.command(kIdViewZoomOut, "View > Zoom > Zoom Out");
    const double w1 = ClientDistance(ctx, -50, 0, 50, 0);
    // The ratio is old over new, so 300 pixels before and 200 after give 1.5. Zoom Out is
    // therefore not the inverse of Zoom In, which doubles.
    if (std::abs(w0 / w1 - 1.5) > 0.05)
        ctx.fail(Format("square %.0f px before, %.0f after: /%.2f, want /1.5", w0, w1, w0 / w1));
    if (!IsFilled(ctx.grabbedPixel(ctx.toClient(40, 0)))) ctx.fail("the square is not drawn where the view maps it");
}

void NormalSizeCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kNormalSize);
    Square(ctx);
    const CPoint a0 = ctx.toClient(-50, -50), b0 = ctx.toClient(50, 50);
    // Two steps in and one out leave the view at 2 x 2 / 1.5 = 2.67 times, so Normal Size has a
    // real change to undo.
    ctx.command(kIdViewZoomIn, "Zoom In");
    ctx.command(kIdViewZoomIn, "Zoom In");
    ctx.command(kIdViewZoomOut, "Zoom Out");
    ctx.command(kIdViewZoomNormal, "View > Zoom > Normal Size");
    const CPoint a1 = ctx.toClient(-50, -50), b1 = ctx.toClient(50, 50);
    // Two opposite corners fix both size and place: a wrong zoom or a shifted view moves at least
    // one of them.
    if (std::abs(a1.x - a0.x) > 1 || std::abs(a1.y - a0.y) > 1 || std::abs(b1.x - b0.x) > 1 ||
        std::abs(b1.y - b0.y) > 1)
        ctx.fail(Format("corners at (%d,%d)-(%d,%d), were (%d,%d)-(%d,%d)", a1.x, a1.y, b1.x, b1.y, a0.x, a0.y, b0.x,
                        b0.y));
}

void ZoomSelectionCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kNormalSize);
    Square(ctx, 350, -50, 450, 50);
    if (!ctx.clickSelect(350, 0, 1)) return;
    ctx.command(kIdViewZoomIn, "View > Zoom > Zoom In");
    // The middle of the selected square, far from the origin, has to land on the middle of the
    // window; a zoom about the old centre would push it further away.
    const CPoint m = ctx.toClient(400, 0), c = WindowCentre(ctx);
    if (std::abs(m.x - c.x) > 3 || std::abs(m.y - c.y) > 3)
        ctx.fail(Format("its middle is at (%d,%d), the window's at (%d,%d)", m.x, m.y, c.x, c.y));
}

void ZoomClickCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kNormalSize);
    Square(ctx);
    ctx.command(kIdViewZoomIn, "View > Zoom > Zoom In");
    if (!ctx.clickSelect(-50, 0, 1)) return;
    ctx.deselect();
    ctx.command(kIdDrawRectangle, "Rectangle tool");
    // The drag is given in drawing units, to the right of the square, whose edge is at 50, so the
    // two figures do not overlap.
    ctx.drag(60, 10, 90, 40);
    ctx.deselect();
    // The count is checked first because expectBox takes the new rectangle as figure 1.
    if (ctx.count() == 2)
        ctx.expectBox(1, Box{60, 10, 90, 40}, "rectangle dragged while zoomed", 3.0);
    else
        ctx.fail(Format("%d figures, want 2", ctx.count()));
}

void FitPageCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kNormalSize);
    Square(ctx, 2950, -50, 3050, 50);
    const CRect r = ClientRect(ctx);
    ctx.command(kIdViewZoomToFit, "View > Zoom > Zoom to Fit");
    const CPoint m = ctx.toClient(3000, 0);
    // The position is tested before the colour: a point outside the window has no pixel to read,
    // and the message can then say where it went.
    if (!InClient(ctx, m))
        ctx.fail(Format("the square's middle is at (%d,%d), outside the window %dx%d", m.x, m.y, (r.right - r.left), (r.bottom - r.top)));
    else if (!IsFilled(ctx.grabbedPixel(m)))
        ctx.fail("the square is not drawn where the view maps it");
}

void PanKeysCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kNormalSize);
    Square(ctx);
    const CPoint o0 = ctx.toClient(0, 0);
    ctx.command(kIdViewWalkIn, "View > Camera > Walk in");
    ctx.key(kVkLeft);
    const CPoint o1 = ctx.toClient(0, 0);
    if (o1.x == o0.x && o1.y == o0.y)
        ctx.fail("Left did not move the view");
    else if (!IsFilled(ctx.grabbedPixel(o1)))
        ctx.fail("the square is not drawn where the view maps it after panning");
    ctx.key(kVkRight);
    const CPoint o2 = ctx.toClient(0, 0);
    if (std::abs(o2.x - o0.x) > 1 || std::abs(o2.y - o0.y) > 1)
        ctx.fail(Format("after Left then Right the square is at (%d,%d), was (%d,%d)", o2.x, o2.y, o0.x, o0.y));
    // Chosen here because the guard of this case restores the zoom but not the tool.
    ctx.command(kIdEditSelect, "Select tool");
}

void WheelZoomCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kNormalSize);
    Square(ctx);
    const double w0 = ClientDistance(ctx, -50, 0, 50, 0);
    // The corner's pixel serves as the cursor position for both notches.
    const CPoint c0 = ctx.toClient(50, 50);
    Wheel(ctx, c0, 120, Qt::NoModifier);
    Pump(60);
    const double w1 = ClientDistance(ctx, -50, 0, 50, 0);
    const CPoint c1 = ctx.toClient(50, 50);
    if (std::abs(w1 / w0 - 1.25) > 0.04)
        ctx.fail(Format("square %.0f px before, %.0f after: x%.2f, want x1.25", w0, w1, w1 / w0));
    // Zooming about the cursor keeps the point under it in place; zooming about the window's
    // middle would move this corner.
    if (std::abs(c1.x - c0.x) > 2 || std::abs(c1.y - c0.y) > 2)
        ctx.fail(Format("the corner moved from (%d,%d) to (%d,%d)", c0.x, c0.y, c1.x, c1.y));
    if (!IsFilled(ctx.grabbedPixel(ctx.toClient(40, 40)))) ctx.fail("the square is not drawn where the view maps it");
    Wheel(ctx, c0, -120, Qt::NoModifier);
    Pump(60);
    const double w2 = ClientDistance(ctx, -50, 0, 50, 0);
    const CPoint c2 = ctx.toClient(50, 50);
    // One notch down has to cancel one notch up in size and in place, so the comparison is with
    // the first values.
    if (std::abs(w2 - w0) > 2 || std::abs(c2.x - c0.x) > 2 || std::abs(c2.y - c0.y) > 2)
        ctx.fail(Format("after a notch down: %.0f px (was %.0f), corner at (%d,%d) (was (%d,%d))", w2, w0, c2.x, c2.y,
                        c0.x, c0.y));
}

void MiddlePanCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kNormalSize);
    Square(ctx);
    // The second pass goes on from the view the first one left and zooms in once, so the start
    // point is mapped anew inside the loop.
    for (const char* pass : {"normal size", "zoomed in"}) {
        if (std::string(pass) == "zoomed in") ctx.command(kIdViewZoomIn, "View > Zoom > Zoom In");
        const CPoint o = ctx.toClient(0, 0);
        // Rows count downwards, so 40 pixels up is -40. The distance is the same in both passes
        // because a pan is measured in screen pixels at any zoom.
        const CPoint s(o.x + 10, o.y + 10), e(s.x + 60, s.y - 40);
        MiddleButton(ctx, QEvent::MouseButtonPress, s);
        MiddleButton(ctx, QEvent::MouseMove, CPoint(s.x + 30, s.y - 20));
        MiddleButton(ctx, QEvent::MouseMove, e);
        MiddleButton(ctx, QEvent::MouseButtonRelease, e);
        Pump(60);
        const CPoint o2 = ctx.toClient(0, 0);
        if (std::abs(o2.x - o.x - 60) > 2 || std::abs(o2.y - o.y + 40) > 2)
            ctx.fail(Format("%s: the square moved by (%d,%d), want (60,-40)", pass, o2.x - o.x, o2.y - o.y));
        if (!IsFilled(ctx.grabbedPixel(ctx.toClient(30, 30))))
            ctx.fail("the square is not drawn where the view maps it after panning");
        if (ctx.count() != 1 || ctx.drawing->GetSelectedCount() != 0)
            ctx.fail("the middle drag drew or selected something");
    }
}

void PanMenuCase(Ctx& ctx) {
    RestoreView restore(ctx, RestoreView::kNormalSize);
    Square(ctx);
    const CRect r = ClientRect(ctx);
    const CPoint o0 = ctx.toClient(0, 0);
    ctx.command(kIdViewPanLeft, "View > Pan > Left");
    const CPoint o1 = ctx.toClient(0, 0);
    // In a window 1000 pixels wide, moving the view left shifts the drawing 125 pixels to the
    // right, and the row stays.
    if (std::abs((o1.x - o0.x) - (r.right - r.left) / 8) > 2 || std::abs(o1.y - o0.y) > 2)
        ctx.fail(Format("Left moved the drawing by (%d,%d), want (%d,0)", o1.x - o0.x, o1.y - o0.y, (r.right - r.left) / 8));
    ctx.command(kIdViewPanRight, "View > Pan > Right");
    ctx.command(kIdViewPanUp, "View > Pan > Up");
    const CPoint o2 = ctx.toClient(0, 0);
    // Still measured from the start: Right has to have cancelled Left, so what remains is the step
    // of Up, an eighth of the height downwards.
    if (std::abs(o2.x - o0.x) > 2 || std::abs((o2.y - o0.y) - (r.bottom - r.top) / 8) > 2)
        ctx.fail(Format("Right then Up: moved by (%d,%d), want (0,%d)", o2.x - o0.x, o2.y - o0.y, (r.bottom - r.top) / 8));
    ctx.command(kIdViewPanDown, "View > Pan > Down");
    const CPoint o3 = ctx.toClient(0, 0);
    if (std::abs(o3.x - o0.x) > 2 || std::abs(o3.y - o0.y) > 2)
        ctx.fail(Format("after Left, Right, Up, Down: moved by (%d,%d)", o3.x - o0.x, o3.y - o0.y));
    if (ctx.count() != 1 || ctx.drawing->GetSelectedCount() != 0) ctx.fail("panning drew or selected something");
}

// Menu labels mark their shortcut letter with an ampersand, so "&View" has to match "View". The
// text is taken by value and the menu's own label stays unchanged.
std::string WithoutAmpersands(std::string text) {
    std::erase(text, '&');
    return text;
}

void ZoomFitMenuCase(Ctx& ctx) {
    const std::vector<MenuItemData>* top = ctx.mainMenu();
    const std::vector<MenuItemData>* zoom = nullptr;
    // Without a main menu the search is skipped, zoom stays null, and the failure below covers
    // that case too.
    if (top)
        for (const MenuItemData& item : *top) {
            if (WithoutAmpersands(item.label) == "View")
                for (const MenuItemData& sub : item.items)
                    if (WithoutAmpersands(sub.label) == "Zoom") zoom = &sub.items;
            if (zoom) break;
        }
    if (!zoom) {
        ctx.fail("no View > Zoom");
        return;
    }
    bool found = false;
    // Label and command have to match in the same item; a right label on another command does not
    // count.
    for (const MenuItemData& item : *zoom)
        found = found || (item.label == "Zoom to Fit" && item.id == kIdViewZoomToFit);
    if (!found) ctx.fail("no Zoom to Fit in View > Zoom");
    if (ctx.menuHasItem("View", "Reintialize All", kIdViewZoomToFit)) ctx.fail("Reintialize All still in View");
}
} // namespace

bool IsInk(COLORREF colour) {
    // All three channels have to be at most 214, so neither white nor the desk grey is ink.
    // CLR_INVALID reads as 255 in each channel, so a point off the frame is not ink either.
    return GetRValue(colour) <= 214 && GetGValue(colour) <= 214 && GetBValue(colour) <= 214;
}

COLORREF ScreenPixelAt(Ctx& ctx, CPoint client) {
    // Lets pending repaints reach the frame before it is read. The wait applies to each pixel, so
    // scanning a long column takes time.
    PumpMessages(50);
    return FramePixel(ctx.view->PresentedFrame(), client);
}

bool FindEdge(Ctx& ctx, CPoint& out) {
    // Works only with the rectangle of WideRectangle in the drawing, since the point is fixed on
    // its top edge. Searching the column allows for a line drawn a little off its mapped row.
    return FindInkInColumn(ctx.toClient(-120, 100), out, [&](CPoint at) { return ScreenPixelAt(ctx, at); });
}

double ClientDistance(const Ctx& ctx, double x1, double y1, double x2, double y2) {
    const CPoint a = ctx.toClient(x1, y1), b = ctx.toClient(x2, y2);
    // The squares are taken in 64 bits, since far zoomed points could overflow an int.
    const long long dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(double(dx * dx + dy * dy));
}

CPoint WindowCentre(const Ctx& ctx) {
    const CRect r = ClientRect(ctx);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool ProbeImageFile(const std::string& path, int& width, int& height, COLORREF& centre, COLORREF& corner) {
    width = height = 0;
    centre = corner = 0;
    QImageReader reader(QString::fromStdString(path));
    // Keeps the reader from turning the picture by its orientation data, so width and height are
    // those stored in the file.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) return false;
    // The stored pixels, not turned into the display's colour space.
    image.setColorSpace(QColorSpace());
    width = image.width();
    height = image.height();
    const auto at = [&](int x, int y) -> COLORREF {
        // A picture too small for a probe gives black there instead of an invalid read.
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        const QRgb p = image.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    centre = at(width / 2, height / 2);
    corner = at(20, 20);
    return true;
}

std::string CaseFolder(const std::string& picture) {
    const std::size_t slash = picture.find_last_of('/');
    // "/out/a.png" gives "/out". A name without a folder, or a file directly under the root, gives
    // an empty string, which the export cases report as "no output folder".
    if (slash == std::string::npos || slash == 0) return {};
    return picture.substr(0, slash);
}

std::string EdgeNotShownText(CPoint at, int width, int height, COLORREF pixel) {
    return Format("the edge is not on the screen before scrolling (at %d,%d in %dx%d, pixel %06X)", at.x, at.y, width,
                  height, unsigned(pixel & 0xFFFFFF));
}

void ViewCases(std::vector<Case>& cases) {
    struct Row {
        const char* key;
        const char* title;
        const char* expected;
        void (*body)(Ctx&);
    };
    // The order matters to a reader of the cases: Shift and Ctrl with the wheel follows the pan
    // tool, whose closing Zoom to fit it has to undo at its start.
    const Row rows[] = {
        {"scrollpan", "Scroll bars pan",
         "both scroll bars show; a click on the down arrow and on the right arrow moves the drawing on the screen, "
         "and its old place is redrawn (no strips of the old picture)",
         ScrollPanCase},
        {"pantool", "Pan tool",
         "View > Pan > Pan Tool, a drag of 150 pixels right and 80 down: the drawing follows the mouse; nothing is "
         "selected or moved",
         PanToolCase},
        {"wheelpan", "Shift and Ctrl with the wheel", "Shift+wheel pans left / right, Ctrl+wheel up / down; the zoom stays",
         WheelPanCase},
        {"pageshown", "Page shown",
         "A4 portrait at 1:1: a white sheet 210 x 297 units (1 unit = 1 mm) on a grey desk; Zoom to fit frames it; A3 "
         "landscape at 1:2 is 840 x 594",
         PageShownCase},
        {"pagepdf", "PDF of the shown page",
         "with the page shown, Save As PDF puts the page's paper (A4 portrait) and a rectangle at the page's corner "
         "lands at its margin, whatever else is drawn",
         PagePdfCase},
        {"pagepng", "PNG of a social media page",
         "an Instagram post page saves as a 1080 x 1080 PNG with the drawing on it (a red square in the middle); an A4 "
         "page is 1240 x 1754 (150 dpi)",
         PagePngCase},
        {"arrowpan", "Arrow keys pan",
         "with nothing selected the arrow keys move the view (a tenth of the window); with a selection they still "
         "nudge it",
         ArrowPanCase},
        {"zoomin", "Zoom In",
         "a square shows twice as big on screen, and what is drawn matches: a screen point just outside it is inside "
         "after zooming",
         ZoomInCase},
        {"zoomout", "Zoom Out", "a square shows 1.5 times smaller on screen", ZoomOutCase},
        {"normalsize", "Normal Size",
         "after Zoom In twice and Zoom Out, Normal Size puts the square back to its first size and place",
         NormalSizeCase},
        {"zoomselection", "Zoom In on the selection",
         "with a square at (400,0) selected, Zoom In brings it to the middle of the window", ZoomSelectionCase},
        {"zoomclick", "Click and draw when zoomed",
         "zoomed in, a click on the square's edge selects it, and a dragged rectangle has the size dragged in drawing "
         "units",
         ZoomClickCase},
        {"fitpage", "Zoom to Fit",
         "a square far off screen at (3000,0) is in the window after View > Zoom > Zoom to Fit", FitPageCase},
        {"pankeys", "Pan with the arrow keys",
         "View > Camera > Walk in, then the Left key: the view moves (the square moves on screen) and comes back with "
         "Right",
         PanKeysCase},
        {"wheelzoom", "Mouse wheel zoom at the cursor",
         "one wheel notch up with the cursor on the square's corner (50,50): 1.25 times bigger, the corner stays "
         "under the cursor; a notch down undoes it",
         WheelZoomCase},
        {"middlepan", "Middle-button drag pans",
         "dragging with the middle button by (60,-40) pixels moves the drawing by (60,-40) on screen, also when "
         "zoomed in",
         MiddlePanCase},
        {"panmenu", "Pan menu steps",
         "View > Pan > Left moves the view left by an eighth of the window (the drawing moves right); Right brings it "
         "back; Up and Down likewise",
         PanMenuCase},
        {"zoomfitmenu", "Zoom to Fit in the Zoom menu",
         "View > Zoom has Zoom In, Zoom Out, Normal Size and Zoom to Fit (the old Reintialize All)", ZoomFitMenuCase},
    };
    for (const Row& row : rows) {
        // Copied so that the lambda holds the function pointer itself; the table is local and is
        // gone when this function returns.
        void (*body)(Ctx&) = row.body;
        Add(cases, kView, row.title, nullptr, row.expected, [body](Ctx& ctx, const Shape&) { body(ctx); }, row.key);
    }
}

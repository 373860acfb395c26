/*
 * Tests connectors by working the view the way a user does: boxes are added, a connector is drawn
 * between them, then shapes or ends are dragged, deleted, undone, saved or exported. The result is
 * read back as outline points, attachment counts, pixels or file text, and compared with values
 * worked out from the boxes' corners. Figures are addressed by the order of adding, so with boxes
 * A and B first the connector is figure 2. A failure is noted through the context, and a case
 * returns early where its later steps would have nothing valid to work on. Two functions register
 * the cases; the helpers after the unnamed namespace are declared in the header for the other
 * connector groups.
 */
#include "selftest/cases/ConnectorCases.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/PdfExport.h"
#include "drawing/exchange/SvgExport.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "formats/pdf/PdfFormat.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "platform/text.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/cases/Probes.h"
#include "ui/panel/CModernPanel.h"
#include "view/CCadView.h"

#include <QFileInfo>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {
// COLORREF holds its bytes as 0x00BBGGRR, so this is red 0, green 170, blue 70 and not the RGB
// reading of the digits.
constexpr COLORREF kPortGreen = 0x46AA00;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr int kEscape = 0x1B;

// The corners may come in either order, since a device context can have its y axis running up or
// down. Points on the edge count as inside, which matters because the ends of a line lie on the
// border of its own rectangle.
bool Holds(const CRect& r, const CPoint& p) {
    return p.x >= std::min(r.left, r.right) && p.x <= std::max(r.left, r.right) &&
           p.y >= std::min(r.top, r.bottom) && p.y <= std::max(r.top, r.bottom);
}

// Zero extent in one direction is enough to count as empty, so this suits only slanted lines. The
// preview case aims its cursor at (60,140) from (-150,0) for that reason; a level line could have
// a rectangle of no height.
bool IsEmpty(const CRect& r) {
    return r.left == r.right || r.top == r.bottom;
}

// Whether one of figure i's attachments ties it to the shape.
bool AttachedTo(const Ctx& ctx, int i, const CFigure* shape) {
    // An index past the end means "not attached" instead of a bad access. Negative indices are not
    // caught, so callers must check a search result first.
    if (i >= ctx.count()) return false;
    // Only figure A of a connector constraint is compared, as that is where the shape an end is
    // tied to is looked for. Constraints of other kinds on the same figure are passed over.
    for (const auto& [owner, constraint] : ctx.drawing->ConstraintsOf(ctx.figure(i)))
        if (constraint->IsConnector() && constraint->GetFigureA() == shape) return true;
    return false;
}

// A single click sets the first end, at (-152,3) near A's right port (-150,0), and the cursor is
// then moved without a second click. The test is that the preview rectangle covers both the port
// and the cursor position.
void ConnPreviewCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.command(kIdDrawStraightConnector, "Modify > Connector > Straight Connector")) return;
    ctx.click(-152, 3);
    ctx.hoverWithCursor(60, 140);
    bool shown = false;
    {
        // The overlay is drawn into a capture before the preview rectangle is read, so that the
        // rectangle belongs to this cursor position. The inner block ends the lifetime of both
        // device contexts before the key and the tool change that follow.
        CDC window(ctx.view);
        CaptureDC capture(*ctx.view, &window);
        ctx.drawing->DrawConnectorPorts(capture.DC());
        const CPoint a = WorldToDevice(capture.DC(), -150, 0), b = WorldToDevice(capture.DC(), 60, 140);
        const CRect& preview = CDraw::ConnectorPreviewRect();
        shown = !IsEmpty(preview) && Holds(preview, a) && Holds(preview, b);
    }
    if (!shown) ctx.fail("no preview from the first end to the cursor");
    // The connector is still half drawn here; Escape and the Select tool end it, so that later
    // steps do not start with a pending first end.
    ctx.key(kEscape);
    ctx.command(kIdEditSelect, "Select tool");
}

// Moving A up by 200 takes the connector's start from (-150,0) to (-150,200) while its end stays
// at (150,0). At x = -80 the new line has run 70 of its 300 units across, so its y is 200 * 230 /
// 300 = 153.33; the old line passed through (-80,0).
void ConnRedrawnCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    // The screen is brought up to date before the drag only. A redraw after it would wipe any
    // leftover of the old line and hide what the case looks for.
    ctx.redraw();
    if (!ctx.clickSelect(-250, 0, 1)) return;
    ctx.drag(-250, 25, -250, 225);
    const COLORREF c = ctx.screenPixel(-80, 0);
    // The three colour bytes are tested one by one, so a coloured remnant is found as well as a
    // black one. The background passes with 200 or more in each.
    if ((c & 0xFF) < 200 || (c >> 8 & 0xFF) < 200 || (c >> 16 & 0xFF) < 200)
        ctx.fail(Format("the old line is still on the screen (%06X); ", unsigned(c)));
    if (!ctx.inkOnScreen(-80, 153.33333333333334)) ctx.fail("the moved line is not on the screen; ");
    ctx.deselect();
}

// The first click is close enough to A's right port to take it, while (205,22) is inside B but
// away from its centre (200,0), so that end floats. A floating end lies where the line from the
// other end towards B's centre meets B's outline, at first (150,0).
void ConnFloatCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -152, 3, 205, 22)) return;
    if (!ExpectThreeFigures(ctx)) return;
    if (const int n = AttachmentCount(ctx, 2); n != 2) {
        ctx.fail(Format("%d attachments, want 2", n));
        return;
    }
    ctx.expectPoints(2, {MakeVector(-150, 0), MakeVector(150, 0)}, "straight to B's facing side");
    if (!ctx.clickSelect(250, 0, 1)) return;
    // B goes up by 300, which puts its centre at (200,300). The line from (-150,0) to it reaches x
    // = 150 after 300 of 350 units across, at y = 300 * 300 / 350 = 257.14, still on the left
    // side, which now spans 250 to 350.
    ctx.drag(250, 25, 250, 325);
    ctx.deselect();
    std::vector<CVector> q = cases::OutlinePoints(ctx, 2);
    if (q.size() != 2 || std::abs(q.back().x - 150) > 1.5 || std::abs(q.back().y - 257.14285714285717) > 2)
        ctx.fail("after moving B: " + PointListText(q) + ", want the end at (150,257) on B's left side");
    ctx.clickSelect(250, 300, 1);
    // The move by (-425,200) puts B above A, with its centre at (-225,500), so the side facing A's
    // port is now the bottom one. Its height is taken from the figure's own box, not from the drag
    // distance.
    ctx.drag(250, 325, -175, 525);
    ctx.deselect();
    q = cases::OutlinePoints(ctx, 2);
    const Box b = FigureBoxOf(ctx.figure(1));
    if (q.size() != 2 || std::abs(q.back().y - b.minY) > 1.5)
        ctx.fail("B above A: " + PointListText(q) + ", want the end on B's bottom side");
}

// The start is A's top port (-200,50) and the other end floats in B, whose left side has its
// middle at (150,-200). The route therefore has to start upwards although B lies below, and arrive
// level from the left.
void ConnElbowSideCase(Ctx& ctx, const Shape&) {
    AddBox(ctx, -250, -50, -150, 50);
    AddBox(ctx, 150, -250, 250, -150);
    if (!ctx.connect(kIdDrawElbowConnector, -200, 50, 205, -180)) return;
    if (!ExpectThreeFigures(ctx)) return;
    std::vector<CVector> p = cases::OutlinePoints(ctx, 2);
    std::string t = PointListText(p);
    // The checks below read the second point and the last but one, so a path of two points or
    // fewer has to stop the case here.
    if (p.size() <= 2) {
        ctx.fail("no elbow: " + t);
        return;
    }
    if (!NearPoint(p[0], -200, 50, 1.5) || std::abs(p[1].x + 200) > 1.5 || p[1].y <= 50)
        ctx.fail("it does not leave A's top upwards: " + t + "; ");
    const CVector& last = p.back();
    const CVector& before = p[p.size() - 2];
    if (!NearPoint(last, 150, -200, 1.5) || std::abs(before.y + 200) > 1.5 || before.x >= 150)
        ctx.fail("it does not reach B's left side from the left: " + t + "; ");
    const Box a{-250, -50, -150, 50};
    if (PathCrossesBox(p, a) || PathCrossesBox(p, Box{150, -250, 250, -150}))
        ctx.fail("it goes through a box: " + t + "; ");
    // An elbow run may change x or y but not both; 0.01 allows for rounding. Only the first
    // slanted run is reported.
    for (std::size_t i = 1; i < p.size(); ++i)
        if (std::abs(p[i].x - p[i - 1].x) > 0.01 && std::abs(p[i].y - p[i - 1].y) > 0.01) {
            ctx.fail("a slanted run: " + t);
            break;
        }
    if (!ctx.clickSelect(250, -200, 1)) return;
    // The move by (-400,50) puts B straight below A, at (-250,-200) to (-150,-100), with a gap of
    // 50 between them. A direct route from A's top would cut through A, so the connector has to go
    // round it and still leave upwards.
    ctx.drag(250, -175, -150, -125);
    ctx.deselect();
    p = cases::OutlinePoints(ctx, 2);
    t = PointListText(p);
    if (PathCrossesBox(p, a) || PathCrossesBox(p, FigureBoxOf(ctx.figure(1))))
        ctx.fail("after moving B: through a box: " + t);
    if (p.size() > 1 && (std::abs(p[0].y - 50) > 1.5 || p[1].y <= 50))
        ctx.fail("after moving B: it does not leave A's top: " + t);
}

// Takes the end on B over to C, moves C, and then undoes both steps. With C's centre at (200,200),
// the line from (-150,0) meets C's left side at y = 200 * 300 / 350 = 171.43, the height wanted
// after the first drag.
void ConnEndDragCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    // C is added before the connector, which makes C figure 2 and the connector figure 3.
    CFigure* c = AddBox(ctx, 150, 150, 250, 250);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    if (ctx.count() != 4) {
        ctx.fail(Format("%d figures, want 4", ctx.count()));
        return;
    }
    // The connector has to be selected before its end can be dragged; (-100,0) is on the line but
    // clear of both boxes and both ends.
    if (!ctx.clickSelect(-100, 0, 1)) return;
    ctx.drag(150, 0, 205, 215);
    ctx.deselect();
    if (ctx.count() != 4) {
        ctx.fail(Format("%d figures after the drag, want 4", ctx.count()));
        return;
    }
    if (!ctx.figure(3)->IsConnectorLine()) {
        ctx.fail("the last figure is not the connector");
        return;
    }
    std::vector<CVector> r = cases::OutlinePoints(ctx, 3);
    std::string t = PointListText(r);
    if (r.size() != 2 || !NearPoint(r[0], -150, 0, 1.5)) ctx.fail("the start left A: " + t + "; ");
    if (r.size() == 2 && (std::abs(r[1].x - 150) > 1.5 || std::abs(r[1].y - 171.42857142857142) > 2))
        ctx.fail("the end is not on C's side facing A: " + t + "; ");
    // Both halves are needed: an end that gained C but kept its tie to B would sit in the right
    // place now and be pulled back by the next move of B.
    if (!AttachedTo(ctx, 3, c) || AttachedTo(ctx, 3, ctx.figure(1)))
        ctx.fail("the end is not attached to C (only); ");
    if (!ctx.clickSelect(250, 200, 1)) return;
    ctx.drag(250, 225, 250, 325);
    ctx.deselect();
    r = cases::OutlinePoints(ctx, 3);
    t = PointListText(r);
    if (r.size() == 2 && r[1].y < 200) ctx.fail("the end did not follow C up: " + t + "; ");
    // Two steps are taken back, first the move of C and then the drag of the end, which should
    // leave the connector on B again.
    ctx.command(kIdEditUndo, "Undo");
    ctx.command(kIdEditUndo, "Undo");
    ctx.deselect();
    // The connector is searched for again, so the checks do not depend on Undo keeping it at index
    // 3.
    int connector = -1;
    for (int i = 0; i < ctx.count(); ++i)
        if (ctx.figure(i)->IsConnectorLine()) connector = i;
    if (connector < 0) {
        ctx.fail("no connector after Undo");
        return;
    }
    r = cases::OutlinePoints(ctx, connector);
    if (r.size() == 2 && NearPoint(r.back(), 150, 0, 1.5)) {
        if (!AttachedTo(ctx, connector, ctx.figure(1))) ctx.fail("after Undo the end is not attached to B");
    } else {
        ctx.fail("after Undo the end is not back on B");
    }
}

// The drop point (40,-200) is well below both boxes, which reach down to -50, so there is no shape
// for the end to tie to. The attachment to B must go while the one to A stays, which leaves one.
void ConnEndFreeCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0) || !ctx.clickSelect(-100, 0, 1)) return;
    ctx.drag(150, 0, 40, -200);
    ctx.deselect();
    ctx.expectPoints(2, {MakeVector(-150, 0), MakeVector(40, -200)}, "connector");
    if (ctx.count() >= 3)
        if (const int n = AttachmentCount(ctx, 2); n != 1) ctx.fail(Format("%d attachments, want 1", n));
}

// Reads the panel's Start and End rows for the selected connector, sets an arrow, and undoes it.
// The connector must stay selected throughout, because the rows and the head setter are given no
// figure.
void ConnHeadsCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0) || !ctx.clickSelect(-100, 0, 1)) return;
    if (!ExpectThreeFigures(ctx)) return;
    ctx.redraw();
    CModernPanel* panel = ctx.frame ? ctx.frame->SidePanel() : nullptr;
    if (!panel) {
        ctx.fail("no panel (new shell off)");
        return;
    }
    const std::string start = panel->GetRowValue("Start"), end = panel->GetRowValue("End");
    if (start != "None" || end != "None")
        ctx.fail(Format("Start '%s', End '%s', want None / None; ", start.c_str(), end.c_str()));
    // The first argument picks the end rather than the start, as the check of the end head on the
    // next line shows. Head 1 is the arrow and 0 is none.
    ctx.drawing->SetConnectorHead(true, 1);
    if (ctx.figure(2)->GetEndHead() != 1) ctx.fail("no arrow set; ");
    ctx.redraw();
    if (panel->GetRowValue("End") != "Arrow") ctx.fail("the End row does not say Arrow; ");
    ctx.command(kIdEditUndo, "Undo");
    if (ctx.figure(2)->GetEndHead() != 0) ctx.fail("Undo did not take the arrow off; ");
    ctx.deselect();
}

// The drawing as PDF (content streams left uncompressed, to be read) and,
// after it, as SVG; false with "no export: " and the error otherwise.
bool ExportBoth(Ctx& ctx, const std::string& stem) {
    std::string error;
    // The compression switch outlasts the call, so it is turned back on straight after the PDF,
    // before the result is looked at; a failed export then does not leave it off.
    SetPdfStreamCompression(false);
    const bool pdf = ExportPdf(*ctx.drawing, stem + ".pdf", error, 1.0);
    SetPdfStreamCompression(true);
    // The SVG is tried only after a good PDF, so the error text reported belongs to the export
    // that failed.
    if (pdf && ExportSvg(*ctx.drawing, stem + ".svg", error)) return true;
    ctx.fail("no export: " + error);
    return false;
}

// Exports the same drawing without and with an arrow head and compares how often a shape mark
// occurs. Absolute counts would not do, because the filled boxes can write such marks too; only an
// increase points to the head.
void ConnHeadsExportCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    if (!ExpectThreeFigures(ctx)) return;
    if (ctx.picture.empty()) {
        ctx.fail("no output folder");
        return;
    }
    const std::string folder = QFileInfo(QString::fromStdString(ctx.picture)).absolutePath().toStdString();
    if (!ExportBoth(ctx, folder + "/heads0")) return;
    ctx.figure(2)->SetEndHead(1);
    const bool exported = ExportBoth(ctx, folder + "/heads1");
    // The head is taken off before the result is tested, so the drawing is left as it was on the
    // failing path too.
    ctx.figure(2)->SetEndHead(0);
    if (!exported) return;
    const std::string pdf0 = ReadFileText(folder + "/heads0.pdf"),
                      pdf1 = ReadFileText(folder + "/heads1.pdf");
    const std::string svg0 = ReadFileText(folder + "/heads0.svg"),
                      svg1 = ReadFileText(folder + "/heads1.svg");
    // In PDF content "h" closes the path and "B" fills and strokes it, so the pair marks a closed,
    // filled shape. This can be searched as text only because the streams were written
    // uncompressed.
    if (CountOccurrences(pdf1, "h B") <= CountOccurrences(pdf0, "h B")) ctx.fail("no arrow in the PDF; ");
    if (CountOccurrences(svg1, "<polygon") <= CountOccurrences(svg0, "<polygon"))
        ctx.fail("no arrow in the SVG; ");
}

void PortHoverCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.command(kIdDrawStraightConnector, "Modify > Connector > Straight Connector")) return;
    ctx.hoverWithCursor(-198, 2);
    if (ctx.drawing->m_hoverShape != ctx.figure(0)) {
        ctx.fail("box A is not the shape under the cursor");
        ctx.command(kIdEditSelect, "Select tool");
        return;
    }
    // A port parameter of -1 stands for the shape's centre. It is an assigned marker and not a
    // computed value, so the exact comparison is sound.
    if (ctx.drawing->m_portParam != -1.0f)
        ctx.fail(Format("port %.2f under the cursor, want the centre", double(ctx.drawing->m_portParam)));
    if (!ColoursNear(OverlayPixel(ctx, -200, 0), kPortGreen, 40))
        ctx.fail("the centre port is not filled green");
    const COLORREF port = OverlayPixel(ctx, -150, 0);
    if (!ColoursNear(port, kWhite, 12) || ColoursNear(port, kPortGreen, 40)) {
        CDC window(ctx.view);
        CaptureDC capture(*ctx.view, &window);
        ctx.drawing->DrawConnectorPorts(capture.DC());
        const CPoint d = WorldToDevice(capture.DC(), -150, 0);
        if (!ColoursNear(DevicePixel(capture.DC(), d.x + 5, d.y), kPortGreen, 60))
            ctx.fail("no ring at A's right port");
    }
    ctx.command(kIdEditSelect, "Select tool");
    // The cursor goes back to the same spot over A, so the tool is the only thing that differs
    // from the first hover.
    ctx.hoverWithCursor(-198, 2);
    if (ctx.drawing->m_showPorts) ctx.fail("ports still shown with the Select tool");
}

void HeadsCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    if (!ExpectThreeFigures(ctx)) return;
    // The point is 9 units before the end and 2 pixels above the line: beside the bare line, but
    // within an arrow head. It must be white first, otherwise black there later would prove
    // nothing.
    const CPoint c = ctx.toClient(141, 0);
    const CPoint p(c.x, c.y - 2);
    if (!ColoursNear(ctx.grabbedPixel(p), kWhite, 12))
        ctx.fail("the test point is not white before the head");
    if (!ctx.clickSelect(0, 0, 1)) return;
    // The head commands act on the selection, so the connector is selected before them and
    // released only afterwards, before pixels are read.
    ctx.command(kIdConnectorEndArrow, "Modify > Connector > End Head > Arrow");
    if (!ctx.checked(kIdConnectorEndArrow) || ctx.checked(kIdConnectorEndNone))
        ctx.fail("End Head > Arrow not checked");
    ctx.command(kIdConnectorStartDot, "Modify > Connector > Start Head > Dot");
    ctx.deselect();
    CFigure* line = ctx.figure(2);
    if (line->GetEndHead() != 1 || line->GetStartHead() != 3)
        ctx.fail(Format("heads %d/%d, want 3/1", int(line->GetStartHead()), int(line->GetEndHead())));
    if (!ColoursNear(ctx.grabbedPixel(p), kBlack, 40)) ctx.fail("no arrow drawn at the end");
    const CPoint s = ctx.toClient(-150, 0);
    if (!ColoursNear(ctx.grabbedPixel(CPoint(s.x, s.y - 3)), kBlack, 40))
        ctx.fail("no dot drawn at the start");
}

void HeadsSavedCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    if (!ExpectThreeFigures(ctx)) return;
    ctx.figure(2)->SetEndHead(1);
    // Opening the file rebuilds the drawing, so the connector is fetched by index again and no
    // figure pointer is carried across.
    ctx.saveAndOpen(0);
    if (ctx.count() != 3 || ctx.figure(2)->GetEndHead() != 1) {
        ctx.fail("the head is gone after opening");
        return;
    }
    if (!ctx.clickSelect(250, 25, 1)) return;
    ctx.drag(250, 25, 250, 125);
    ctx.deselect();
    ctx.expectPoints(2, {MakeVector(-150, 0), MakeVector(150, 100)}, "after moving B");
    const CPoint e = ctx.toClient(150, 100), s = ctx.toClient(-150, 0);
    const double dx = e.x - s.x, dy = e.y - s.y, len = std::hypot(dx, dy);
    const CPoint at(int(e.x - 6 * dx / len), int(e.y - 6 * dy / len));
    if (!ColoursNear(ctx.grabbedPixel(at), kBlack, 40)) ctx.fail("no arrow at the moved end");
}

// Deletes A and goes through Undo, Redo and Undo, checking the attachments after both Undos. The
// last step moves A by 100, since a restored attachment must also work: the start has to go from
// (-150,0) to (-150,100).
void UndoDeleteCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    if (!ctx.clickSelect(-250, 25, 1)) return;
    ctx.command(kIdEditClear, "Edit > Delete");
    // Two of three figures are left, so the connector must outlive the shape it was tied to.
    if (ctx.count() != 2) {
        ctx.fail("A not deleted");
        return;
    }
    ctx.command(kIdEditUndo, "Edit > Undo");
    if (FindAttachedConnector(ctx, "after Undo") < 0) return;
    ctx.command(kIdEditRedo, "Edit > Redo");
    if (ctx.count() != 2) {
        ctx.fail(Format("after Redo: %d figures, want 2", ctx.count()));
        return;
    }
    ctx.command(kIdEditUndo, "Edit > Undo");
    // The index found here is used below in place of 2, because a restored A need not return to
    // its old place in the order.
    const int i = FindAttachedConnector(ctx, "after Redo and Undo");
    if (i < 0) return;
    if (!ctx.clickSelect(-250, 25, 1)) return;
    ctx.drag(-250, 25, -250, 125);
    ctx.deselect();
    const std::vector<CVector> p = cases::OutlinePoints(ctx, i);
    if (!p.empty() && NearPoint(p.front(), -150, 100, 1.5)) return;
    ctx.fail("connector " + PointListText(p) + ", its start should follow A to (-150,100)");
}

} // namespace

void Ctx::hoverWithCursor(double x, double y) {
    // The real cursor is moved first and the move message is sent after it, so code that asks for
    // the cursor position and code that reads the message see the same point. The coordinates are
    // cut to 16 signed bits, as in a Windows mouse message. Pumping and redrawing come last, so
    // that the caller sees the settled state.
    const CPoint c = toClient(x, y);
    MoveCursor(view, c);
    mouse(Mouse::Move, CPoint(std::int16_t(c.x), std::int16_t(c.y)), 0);
    PumpMessages(60);
    redraw();
}

bool PathCrossesBox(const std::vector<CVector>& points, const Box& box) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CVector& a = points[i - 1];
        const CVector& b = points[i];
        // Exact for level and upright runs; a slanted segment may be reported though it only
        // passes a corner. The margin of 1 lets a path touch the outline: for a box whose top is
        // 50, a run from y = 50 upwards fails 50 < 49 and does not count, while one from 50 down
        // to -80 does.
        if (std::max(a.x, b.x) > box.minX + 1 && std::min(a.x, b.x) < box.maxX - 1 &&
            std::max(a.y, b.y) > box.minY + 1 && std::min(a.y, b.y) < box.maxY - 1)
            return true;
    }
    return false;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file and an empty one give the same result, so a caller counting marks in the text
    // simply finds none.
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int FindAttachedConnector(Ctx& ctx, const std::string& what) {
    if (ctx.count() != 3) {
        ctx.fail(Format("%s: %d figures, want 3", what.c_str(), ctx.count()));
        return -1;
    }
    for (int i = 0; i < ctx.count(); ++i) {
        if (!ctx.figure(i)->IsConnectorLine()) continue;
        const int n = AttachmentCount(ctx, i);
        if (n == 2) return i;
        ctx.fail(Format("%s: %d attachments, want 2", what.c_str(), n));
        return -1;
    }
    ctx.fail(what + ": no connector");
    return -1;
}

COLORREF OverlayPixel(Ctx& ctx, double x, double y) {
    CDC window(ctx.view);
    CaptureDC capture(*ctx.view, &window);
    // The overlay is drawn anew on each call from the drawing's present hover state, so the cursor
    // has to be placed before calling. The position is in drawing units, not pixels.
    ctx.drawing->DrawConnectorPorts(capture.DC());
    return capture.pixelAt(x, y);
}

void Connector3Cases(std::vector<Case>& cases) {
    // Rows are filled by position: key, title, expected text, body. The first three are plain
    // strings, so swapping them would still compile.
    AddConnectorRows(
        cases,
        {
            {"porthover", "Ports light up",
             "with the Connector tool, near box A its ports show as green circles; the one under the cursor "
             "(A's centre) is filled; other tools show none",
             PortHoverCase},
            {"heads", "Arrow head",
             "End Head > Arrow puts a filled arrow at the connector's end (150,0); the menu shows it "
             "checked; "
             "Start Head > Dot a dot at the start",
             HeadsCase},
            {"headssaved", "Heads saved and follow",
             "an arrow head stays after saving and opening, and is drawn at the new end after B moves",
             HeadsSavedCase},
            {"undodelete", "Undo deleting a connected shape",
             "delete A, Undo: A is back and the connector is attached to it again (moving A moves its "
             "start); "
             "Redo and Undo once more keep it attached",
             UndoDeleteCase},
        });
}

void ConnectorFollowCases(std::vector<Case>& cases) {
    AddConnectorRows(
        cases,
        {
            {"connpreview", "Connector preview",
             "after the first click the connector shows from that end to the cursor", ConnPreviewCase},
            {"connredrawn", "Connector redrawn while a shape moves",
             "dragging A up by 200: on the screen the old line is gone and the new one is there, without a "
             "full "
             "redraw",
             ConnRedrawnCase},
            {"connfloat", "Floating end",
             "a click inside B (not on a port): that end floats on B, at the point of its outline facing the "
             "other end, and moves round B as B moves",
             ConnFloatCase},
            {"connelbowside", "Elbow leaves its side",
             "an elbow from A's top port to B (lower right, floating): it leaves A upwards, reaches B's left "
             "side from the left, and goes through neither box",
             ConnElbowSideCase},
            {"connenddrag", "Drag a connector's end",
             "the end on B dragged into C: the end floats on C (on its side facing A); the start stays on A; "
             "Undo: back on B",
             ConnEndDragCase},
            {"connendfree", "Drag an end into space",
             "the end on B dragged to an empty place: it stays there, free (one attachment, on A)",
             ConnEndFreeCase},
            {"connheads", "Line ends",
             "Start / End rows for a connector; an arrow at the end is undoable; it takes the line's colour",
             ConnHeadsCase},
            {"connheadsexport", "Line ends in PDF and SVG",
             "an arrow at the end of a connector is written to the PDF (a filled shape) and to the SVG (a "
             "polygon)",
             ConnHeadsExportCase},
        });
}

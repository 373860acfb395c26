// The UI command cases of arranging, moving and styling figures: Group,
// Ungroup and Undo after Group; dragging two selected figures and a band
// selection of 300; one-step Undo and Redo of a big move, rotation and
// scale; Undo from the undo spill; the four stacking commands judged where
// the squares overlap; and the line style and width items of the
// right-click menu judged on the screen's pixels.

#include "selftest/uicases/UiCases.h"

#include "drawing/CDraw.h"
#include "drawing/undo/UndoSpill.h"
#include "figures/base/CFigure.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/format.h"
#include "platform/message_pump.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/uicases/CaseHelpers.h"
#include "view/CCadView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
// The rectangle (figure 0, right edge at x = -50) and the circle (figure 1,
// right edge at x = 200), both filled.
void AddPair(Ctx& ctx) {
    // The order of the two adds fixes the indexes that Group and MoveTwo rely on. UndoGroup adds a
    // line first, which moves both up by one, so it looks its figures up by shape.
    auto* rectangle = new CRectangle();
    rectangle->SetCorners(MakeVector(-150, -50), MakeVector(-50, 50));
    ctx.add(rectangle, true);
    ctx.add(CCercle::FromCentreRadius(MakeVector(150, 0), 50).release(), true);
}

// Both figures of the pair selected; false when a step failed.
bool SelectPair(Ctx& ctx) {
    // The click lands on the middle of the rectangle's right edge and the Ctrl-click on the
    // rightmost point of the circle, so each meets an outline. The count must be 1 before the
    // second click adds to it.
    if (!ctx.clickSelect(-50, 0, 1)) return false;
    ctx.ctrlClick(200, 0);
    if (ctx.drawing->GetSelectedCount() == 2) return true;
    ctx.fail("could not select both");
    return false;
}

// Compares the left and right sides only. That is enough to tell the rectangle (-150 to -50) from
// the circle (100 to 200) when their order in the drawing is not known.
bool Near(const Box& b, double minX, double maxX) {
    return std::abs(b.minX - minX) < 4 && std::abs(b.maxX - maxX) < 4;
}

// Whether some box differs from the wanted one by more than the tolerance.
bool Differs(const Box& got, const Box& want, double tolerance) {
    // A difference equal to the tolerance still passes.
    return std::abs(got.minX - want.minX) > tolerance || std::abs(got.minY - want.minY) > tolerance ||
           std::abs(got.maxX - want.maxX) > tolerance || std::abs(got.maxY - want.maxY) > tolerance;
}

// Compares figure j with grid rectangle j, so the figures must keep their order through the move,
// Undo and Redo. It stops after three failures to keep the report short, and ends with the drawing
// when that holds fewer figures; the number of figures is not judged here.
void ExpectGridMoved(Ctx& ctx, double dx, double dy, const char* what) {
    int failures = 0;
    for (int j = 0; j < kGridCount && j < ctx.count() && failures < 3; ++j) {
        const Box want = Ctx::shifted(GridRectangle(j), dx, dy);
        const Box got = FigureBoxOf(ctx.figure(j));
        if (!Differs(got, want, 3)) continue;
        ++failures;
        ctx.fail(Format("%s: rectangle %d at (%.0f,%.0f)-(%.0f,%.0f), want (%.0f,%.0f); ", what, j, got.minX, got.minY,
                        got.maxX, got.maxY, want.minX, want.minY));
    }
}

// Boxes in figure order, for ExpectBoxesAsSaved to compare by index later.
std::vector<Box> GridBoxes(const Ctx& ctx) {
    std::vector<Box> boxes;
    for (int j = 0; j < kGridCount && j < ctx.count(); ++j)
        boxes.push_back(FigureBoxOf(ctx.figure(j)));
    return boxes;
}

void ExpectBoxesAsSaved(Ctx& ctx, const std::vector<Box>& saved, const char* what) {
    int failures = 0;
    for (int j = 0; j < int(saved.size()) && j < ctx.count() && failures < 3; ++j) {
        const Box got = FigureBoxOf(ctx.figure(j));
        // Tighter than the 3 allowed in ExpectGridMoved: there a mouse drag in whole pixels
        // decides the place, here Undo and Redo have to bring back boxes read from the same
        // drawing.
        if (!Differs(got, saved[j], 0.5)) continue;
        ++failures;
        ctx.fail(Format("%s: rectangle %d is %s, want %s; ", what, j, BoxText(got).c_str(), BoxText(saved[j]).c_str()));
    }
}

// What the view shows, captured.
struct ViewCapture {
    // The picture is taken once, on construction. Whatever changes in the view afterwards needs a
    // new ViewCapture to be seen.
    explicit ViewCapture(Ctx& ctx) {
        CDC window(ctx.view);
        capture = std::make_unique<CaptureDC>(*ctx.view, &window);
        GrabView(*ctx.view, *capture);
    }
    bool dark(int x, int y) const {
        const COLORREF c = DevicePixel(capture->DC(), x, y);
        // A pixel that cannot be read counts as not dark, so a scan running past the picture adds
        // nothing.
        if (c == CLR_INVALID) return false;
        // Each channel must be below 110: black passes, while a pure blue of 200 does not.
        return GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110;
    }
    // Converts with the DC of the capture, so the result fits the coordinates that dark() takes.
    CPoint at(double x, double y) const { return WorldToDevice(capture->DC(), x, y); }
    std::unique_ptr<CaptureDC> capture;
};

// The dark pixels of the column through (-100, 0), 20 above to 20 below.
int LinePixelWidth(Ctx& ctx) {
    const ViewCapture view(ctx);
    const CPoint p = view.at(-100, 0);
    int n = 0;
    // 41 rows are looked at, so 41 is the largest answer. Dark pixels are counted wherever they
    // lie in the column, so another dark figure near (-100, 0) would be counted too.
    for (int y = p.y - 20; y <= p.y + 20; ++y)
        n += view.dark(p.x, y) ? 1 : 0;
    return n;
}

// The selection rectangle over the whole grid, sent to the view.
void BandSelect(Ctx& ctx) {
    ctx.selectTool();
    // The grid reaches from (-150, -90) to (143, 83), so the rectangle starts and ends on empty
    // ground with all of it inside.
    const CPoint p = ctx.toClient(-160, 100), q = ctx.toClient(160, -100);
    ctx.mouse(Ctx::Mouse::Move, p, 0);
    ctx.mouse(Ctx::Mouse::Down, p, kMkLButton);
    ctx.mouse(Ctx::Mouse::Move, CPoint{p.x + 1, p.y + 1}, kMkLButton);
    // Multiplying before dividing puts the eighth step exactly on q.
    for (int k = 1; k <= 8; ++k)
        ctx.mouse(Ctx::Mouse::Move, CPoint{p.x + (q.x - p.x) * k / 8, p.y + (q.y - p.y) * k / 8}, kMkLButton);
    ctx.mouse(Ctx::Mouse::Up, q, 0);
    // Lets the view work through its messages before a caller reads the selected count.
    PumpMessages(60);
}

// Rectangle 144 pressed on its left edge and dragged by (30, 40); the
// selected count right after the press.
int PressDrag(Ctx& ctx) {
    // Rectangle 144 is column 4 of row 7, so its corner is at x = -150 + 4 * 15 = -90 and y = -90
    // + 7 * 12 = -6. With a height of 5, the point (-90, -3.5) is the middle of its left edge.
    const CPoint s = ctx.toClient(-90, -3.5), t = ctx.toClient(-60, 36.5);
    ctx.mouse(Ctx::Mouse::Move, s, 0);
    ctx.mouse(Ctx::Mouse::Down, s, kMkLButton);
    // Read between the press and the first move, since the question is whether the press alone
    // reduces the selection to one figure.
    const int n = ctx.drawing->GetSelectedCount();
    for (int k = 1; k <= 8; ++k)
        ctx.mouse(Ctx::Mouse::Move, CPoint{s.x + (t.x - s.x) * k / 8, s.y + (t.y - s.y) * k / 8}, kMkLButton);
    ctx.mouse(Ctx::Mouse::Up, t, 0);
    PumpMessages(60);
    return n;
}

bool IsSelected(const CDraw& drawing, CFigure* figure) {
    for (int i = 0; i < drawing.GetSelectedCount(); ++i)
        if (drawing.GetSelected(i) == figure) return true;
    return false;
}

// The grid made, its undo history cleared and band-selected; false with the
// failure when the band did not take all 300.
bool GridSelected(Ctx& ctx) {
    AddGrid(ctx);
    // Without this the steps that added the rectangles would still be in the history, and an Undo
    // too many could take rectangles away instead of doing nothing.
    ctx.drawing->ClearUndoHistory();
    BandSelect(ctx);
    if (const int n = ctx.drawing->GetSelectedCount(); n != kGridCount) {
        ctx.fail(Format("the selection rectangle took %d of 300", n));
        return false;
    }
    return true;
}

void Group(Ctx& ctx, const Shape&) {
    AddPair(ctx);
    if (!SelectPair(ctx)) return;
    ctx.command(kIdArrangeGroup, "Arrange > Group");
    // Deselected before the checks, as in the other cases here, so they judge the drawing and not
    // a selection still in progress.
    ctx.deselect();
    if (!ctx.expectCount(1, "after Group")) return;
    if (!ctx.figure(0)->IsComposite() || ctx.figure(0)->ChildCount() != 2)
        ctx.fail("not a block of 2 (drawing: " + ctx.describe() + ")");
    // The block must span both members: from the rectangle's left side at -150 to the circle's
    // right side at 200.
    ctx.expectBox(0, Box{-150, -50, 200, 50}, "block", 4);
}

void MoveTwo(Ctx& ctx, const Shape&) {
    AddPair(ctx);
    if (!SelectPair(ctx)) return;
    // Starts on the rectangle's right edge, 20 above its middle, and moves by (60, 40). The boxes
    // are checked on both sides, so a figure that was stretched instead of moved fails as well.
    ctx.drag(-50, 20, 10, 60);
    ctx.deselect();
    if (!ctx.expectCount(2, "after the drag")) return;
    ctx.expectBox(0, Box{-90, -10, 10, 90}, "rectangle moved by (60,40)", 4);
    ctx.expectBox(1, Box{160, -10, 260, 90}, "circle moved by (60,40)", 4);
}

void MoveBig(Ctx& ctx, const Shape&) {
    AddGrid(ctx);
    BandSelect(ctx);
    if (const int n = ctx.drawing->GetSelectedCount(); n != kGridCount) {
        // The failure lists up to twelve rectangles that were missed, with their corners, which
        // shows whether a border row or scattered ones were left out.
        std::string text = Format("the selection rectangle took %d of 300; not taken:", n);
        int listed = 0;
        for (int k = 0; k < kGridCount && k < ctx.count() && listed < 12; ++k)
            if (!IsSelected(*ctx.drawing, ctx.figure(k))) {
                const Box b = FigureBoxOf(ctx.figure(k));
                text += Format(" %d (%.0f,%.0f)", k, b.minX, b.minY);
                ++listed;
            }
        ctx.fail(text);
        return;
    }
    // A wrong count is reported but does not end the case; the positions below are still checked.
    if (const int n = PressDrag(ctx); n != kGridCount)
        ctx.fail(Format("the press on a selected rectangle left %d selected; ", n));
    ctx.deselect();
    if (!ctx.expectCount(kGridCount, "after the drag")) return;
    int failures = 0;
    for (int d = 0; d < kGridCount && failures < 3; ++d) {
        // The place after the move: d = 144 gives x = 4 * 15 - 120 = -60 and y = 7 * 12 - 50 = 34,
        // which is the old corner (-90, -6) moved by (30, 40).
        const double x = (d % 20) * 15 - 120, y = (d / 20) * 12 - 50;
        const Box got = FigureBoxOf(ctx.figure(d));
        if (!Differs(got, Box{x, y, x + 8, y + 5}, 3)) continue;
        ++failures;
        ctx.fail(Format("rectangle %d at (%.0f,%.0f)-(%.0f,%.0f), want (%.0f,%.0f)-(%.0f,%.0f); ", d, got.minX,
                        got.minY, got.maxX, got.maxY, x, y, x + 8, y + 5));
    }
}

void UndoMove(Ctx& ctx, const Shape&) {
    if (!GridSelected(ctx)) return;
    PressDrag(ctx);
    ctx.deselect();
    ExpectGridMoved(ctx, 30, 40, "after the move");
    // One command has to bring the whole grid back. If the move were recorded figure by figure,
    // most rectangles would still be at the moved place and the check below would fail.
    ctx.command(kIdEditUndo, "Undo");
    PumpMessages(100);
    ExpectGridMoved(ctx, 0, 0, "after one Undo");
    ctx.command(kIdEditRedo, "Redo");
    PumpMessages(100);
    ExpectGridMoved(ctx, 30, 40, "after one Redo");
}

// Judges Undo and Redo, not the geometry of the turn or the scale: the boxes before and after the
// drag are read from the drawing, and each command must bring back one of the two sets.
void UndoTurnOrScale(Ctx& ctx, bool scale) {
    if (!GridSelected(ctx)) return;
    const std::vector<Box> before = GridBoxes(ctx);
    std::vector<CVector> path;
    if (scale) {
        if (!ctx.command(kIdTransformFreeScale, "Transform > Scale")) return;
        // The path runs straight away from the grid's centre, from an offset of (200, 150) to
        // (248, 186). The distance grows from 250 to 310, a factor of 1.24.
        for (int k = 0; k <= 12; ++k)
            path.push_back(MakeVector(kGridCentreX + 200 + 4 * k, kGridCentreY + 150 + 3 * k));
    } else {
        if (!ctx.command(kIdTransformRotate, "Transform > Rotate")) return;
        // A quarter circle of radius 220 around the grid's centre, in 24 steps of 3.75 degrees.
        for (int c = 0; c <= 24; ++c) {
            const double a = 1.570796326794895 * c / 24;
            path.push_back(MakeVector(kGridCentreX + 220 * std::cos(a), kGridCentreY + 220 * std::sin(a)));
        }
    }
    ctx.dragPath(path);
    ctx.deselect();
    // Leaves the scale or rotate tool before the drawing is judged and commands are sent.
    ctx.selectTool();
    if (!ctx.expectCount(kGridCount, "after the drag")) return;
    const std::vector<Box> after = GridBoxes(ctx);
    int changed = 0;
    for (std::size_t j = 0; j < after.size(); ++j)
        changed += Differs(after[j], before[j], 1) ? 1 : 0;
    // If the drag had done nothing, before and after would be equal and every later check would
    // pass. Not all 300 are asked for, since a rectangle near the centre may shift by less than 1.
    if (changed < 200) {
        ctx.fail(Format("the drag changed only %d of 300 rectangles", changed));
        return;
    }
    ctx.command(kIdEditUndo, "Undo");
    PumpMessages(100);
    ExpectBoxesAsSaved(ctx, before, "after one Undo");
    ctx.command(kIdEditRedo, "Redo");
    PumpMessages(100);
    ExpectBoxesAsSaved(ctx, after, "after one Redo");
    // A second Undo shows that Redo left the step in the history as one that can be taken back
    // again.
    ctx.command(kIdEditUndo, "Undo");
    PumpMessages(100);
    ExpectBoxesAsSaved(ctx, before, "after Undo again");
}

// The count of undo copies kept in memory held at a value for a scope.
class KeepInMemoryFor {
public:
    // The old value is saved in the initialiser list, before the body overwrites it. The
    // destructor puts it back on each way out of the scope, including the early return in
    // UndoStream.
    explicit KeepInMemoryFor(int n) : m_saved(UndoSpill().keepInMemory) { UndoSpill().keepInMemory = n; }
    ~KeepInMemoryFor() { UndoSpill().keepInMemory = m_saved; }
    // A copy would write the saved value back a second time at the end of its own life, so copying
    // is ruled out.
    KeepInMemoryFor(const KeepInMemoryFor&) = delete;
    KeepInMemoryFor& operator=(const KeepInMemoryFor&) = delete;

private:
    int m_saved;
};

void UndoStream(Ctx& ctx, const Shape&) {
    {
        const KeepInMemoryFor keep(4);
        auto* rectangle = new CRectangle();
        rectangle->SetCorners(MakeVector(-150, -50), MakeVector(-50, 50));
        ctx.add(rectangle, true);
        if (!ctx.clickSelect(-50, 0, 1)) return;
        // Each drag takes hold of the right edge where the last one left it: the first goes from
        // -50 to -40, the twelfth from 60 to 70. The moves add up to 120, which gives the box from
        // -30 to 70.
        for (int i = 0; i < 12; ++i)
            ctx.drag(i * 10 - 50, 20, i * 10 - 40, 20);
        ctx.expectBox(0, Box{-30, -50, 70, 50}, "after 12 moves of 10", 4);
        // Gives work that waits for the message loop time to happen before the undoing starts.
        PumpMessages(2000);
        ctx.deselect();
        // The box is tested before each Undo, so the loop stops as soon as the rectangle is back
        // and does not go on to undo its creation. The limit of 30 ends it when Undo has no
        // effect; twelve moves need fewer.
        for (int step = 0; step < 30 && ctx.count() == 1; ++step) {
            const Box b = FigureBoxOf(ctx.figure(0));
            if (std::abs(b.minX + 150) <= 1 && std::abs(b.maxX + 50) <= 1) break;
            ctx.command(kIdEditUndo, "Undo");
            PumpMessages(20);
        }
    }
    // Checked outside the braces, when the number of copies kept in memory is already back at its
    // old value.
    ctx.expectBox(0, Box{-150, -50, -50, 50}, "after Undo all the way", 4);
}

void Ungroup(Ctx& ctx, const Shape&) {
    AddPair(ctx);
    if (!ctx.clickSelect(-50, 0, 1)) return;
    ctx.ctrlClick(200, 0);
    ctx.command(kIdArrangeGroup, "Arrange > Group");
    ctx.deselect();
    // The block is picked at the rectangle's edge, where its outline still runs after grouping,
    // and must count as one selected figure.
    if (!ctx.expectCount(1, "after Group") || !ctx.clickSelect(-50, 0, 1)) return;
    ctx.command(kIdArrangeUngroup, "Arrange > Ungroup");
    ctx.deselect();
    if (!ctx.expectCount(2, "after Ungroup")) return;
    // Ungroup may give the pieces back in either order, so each one is looked for in both places.
    bool rectangle = false, circle = false;
    for (int i = 0; i < 2; ++i) {
        const Box b = FigureBoxOf(ctx.figure(i));
        rectangle = rectangle || Near(b, -150, -50);
        circle = circle || Near(b, 100, 200);
    }
    if (!rectangle || !circle) ctx.fail("pieces not where they were (drawing: " + ctx.describe() + ")");
}

void UndoGroup(Ctx& ctx, const Shape&) {
    // The line is not part of the group. It makes an Undo that restores the wrong figures, or
    // drops one that was not grouped, show up.
    ctx.addLine(-300, -200, 300, -200);
    AddPair(ctx);
    if (!ctx.clickSelect(-50, 0, 1)) return;
    ctx.ctrlClick(200, 0);
    ctx.command(kIdArrangeGroup, "Arrange > Group");
    ctx.deselect();
    if (!ctx.expectCount(2, "after Group")) return;
    ctx.command(kIdEditUndo, "Undo");
    if (!ctx.expectCount(3, "after Undo")) return;
    // Looked up by end points and not by index, so the order after Undo does not matter; a
    // negative answer means not found.
    if (ctx.findFigureWithNodes({MakeVector(-300, -200), MakeVector(300, -200)}, 3) < 0) ctx.fail("the line is gone");
    if (ctx.findFigureWithNodes({MakeVector(-150, -50), MakeVector(-50, 50)}, 3) < 0)
        ctx.fail("the rectangle is not back");
    bool circle = false;
    // The circle is known by its left and right sides, and it must be a plain figure, not a block
    // of the same width.
    for (int i = 0; i < ctx.count(); ++i)
        circle = circle || (Near(FigureBoxOf(ctx.figure(i)), 100, 200) && !ctx.figure(i)->IsComposite());
    if (!circle) ctx.fail("the circle is not back (drawing: " + ctx.describe() + ")");
}

// COLORREF has red in the lowest byte: 0xDC3C1E is red 30, green 60, blue 220, and 0x28D2F0 is red
// 240, green 210, blue 40.
constexpr COLORREF kBlue = 0xDC3C1E, kGreen = 0x3CAA1E, kYellow = 0x28D2F0;

// One stacking command: where to click to select the square, the command, and the colours wanted
// at two overlaps. In each row the first check is the overlap that must change and the second the
// one that must stay.
struct SendRow {
    const char* key;
    const char* expected;
    double clickX, clickY;
    int id;
    const char* what;
    PixelCheck first, second;
};

// The squares start with blue at the bottom, green above it and yellow on top. (25, 25) lies where
// blue and green overlap and (100, 100) where green and yellow do, so the colour seen there tells
// which of the two is above.
const SendRow kSendRows[] = {
    {"sendfront", "blue to the front: blue over green; yellow still over green", -100, -50, kIdArrangeSendToFront,
     "Arrange > Send to Front", {25, 25, 4, "blue/green overlap", kBlue}, {100, 100, 4, "green/yellow overlap", kYellow}},
    {"sendback", "yellow to the back: green over yellow; green still over blue", 160, 110, kIdArrangeSendToBack,
     "Arrange > Send to Back", {100, 100, 4, "green/yellow overlap", kGreen}, {25, 25, 4, "blue/green overlap", kGreen}},
    {"sendforward", "blue one step forward: blue over green", -100, -50, kIdArrangeSendForward,
     "Arrange > Send Forward", {25, 25, 4, "blue/green overlap", kBlue}, {100, 100, 4, "green/yellow overlap", kYellow}},
    {"sendbackward", "yellow one step back: green over yellow", 160, 110, kIdArrangeSendBackward,
     "Arrange > Send Backward", {100, 100, 4, "green/yellow overlap", kGreen}, {25, 25, 4, "blue/green overlap", kGreen}},
};

void Send(Ctx& ctx, const SendRow& row) {
    ctx.addOverlappingRects();
    if (!ctx.clickSelect(row.clickX, row.clickY, 1)) return;
    ctx.command(row.id, row.what);
    ctx.expectPixels({row.first, row.second}, Box{-100, -100, 160, 160});
}

struct LineStyleRow {
    int id;
    const char* label;
    bool gaps;
};

const LineStyleRow kLineStyles[] = {
    {kIdStyleDash, "Dash", true},
    {kIdStyleDot, "Dot", true},
    {kIdStyleDashDot, "Dash-dot", true},
    {kIdStyleDashDotDot, "Dash-dot-dot", true},
    {kIdStyleSolid, "Solid", false},
};

void LineStyle(Ctx& ctx, const LineStyleRow& row) {
    ctx.addLine(-200, 0, 200, 0);
    if (!ctx.clickSelect(-150, 0, 1)) return;
    // A new line may already be solid, so it is made dashed first; otherwise the Solid command
    // could do nothing and still pass.
    if (!row.gaps) ctx.popupCommand(kIdStyleDash, "Dash");
    if (!ctx.popupCommand(row.id, row.label)) return;
    ctx.deselect();
    // Captured after deselecting, so selection marks on the line are not counted as dark pixels.
    const ViewCapture view(ctx);
    // The scan stays 20 units inside each end of the line, so the ends themselves do not count as
    // gaps.
    const CPoint a = view.at(-180, 0), b = view.at(180, 0);
    int drawn = 0, gaps = 0;
    for (int x = a.x; x <= b.x; ++x)
        (view.dark(x, a.y) ? drawn : gaps) += 1;
    // Told apart first, because a line that is not there consists of gaps alone and would pass as
    // dashed.
    if (drawn == 0) {
        ctx.fail("the line is not drawn");
        return;
    }
    // A style with gaps needs at least 5 light pixels along the scan, and a solid line may have up
    // to 2, so a stray light pixel decides neither case.
    if (row.gaps && gaps < 5) ctx.fail(Format("no gaps (%d of %d pixels drawn)", drawn, drawn + gaps));
    if (!row.gaps && gaps > 2) ctx.fail(Format("%d gaps in a solid line", gaps));
}

// The line added, picked and given the width; false when a step failed.
bool LineWithWidth(Ctx& ctx, int id, const char* what) {
    // The line from (-200, 0) to (200, 0) must already be in the drawing. It is picked at -150, so
    // the function can be called again on the same line to change its width.
    if (!ctx.clickSelect(-150, 0, 1) || !ctx.popupCommand(id, what)) return false;
    ctx.deselect();
    return true;
}

void WidthThick(Ctx& ctx, const Shape&) {
    ctx.addLine(-200, 0, 200, 0);
    if (!LineWithWidth(ctx, kIdWidthThick, "Thick")) return;
    const int thick = LinePixelWidth(ctx);
    if (!LineWithWidth(ctx, kIdWidthNormal, "Normal")) return;
    const int normal = LinePixelWidth(ctx);
    // The widths are compared with each other, not with fixed numbers. Normal must be at least 1,
    // so a line that vanished does not pass as thinner.
    if (!(1 <= normal && normal < thick)) ctx.fail(Format("thick %d px, normal %d px", thick, normal));
}

void WidthCustom(Ctx& ctx, const Shape&) {
    ctx.addLine(-200, 0, 200, 0);
    if (!LineWithWidth(ctx, kIdWidthThick, "Thick")) return;
    const int thick = LinePixelWidth(ctx);
    if (!ctx.clickSelect(-150, 0, 1)) return;
    // The answer is prepared before the command, because the dialog opens while the command runs
    // and has to find it waiting.
    ArmDialogAnswer({{kCustomWidthValue, "12"}}, kControlOk, 0);
    if (!ctx.popupCommand(kIdWidthCustom, "Custom")) return;
    if (!McpPendingDialogAnswer().answered) {
        // An answer that was not used is withdrawn, so it cannot go to a dialog that a later case
        // opens.
        McpDisarmDialogAnswer();
        ctx.fail("Custom width dialog not answered");
        return;
    }
    ctx.deselect();
    if (const int custom = LinePixelWidth(ctx); custom <= thick)
        ctx.fail(Format("custom %d px, thick %d px", custom, thick));
}

void WidthThin(Ctx& ctx, const Shape&) {
    ctx.addLine(-200, 0, 200, 0);
    if (!LineWithWidth(ctx, kIdWidthThin, "Thin")) return;
    // Judged by itself: 0 means the line is not visible, and 1 or 2 pixels count as thin.
    if (const int thin = LinePixelWidth(ctx); thin < 1 || thin > 2) ctx.fail(Format("thin line %d px", thin));
}

std::string WithoutDashes(std::string text) {
    // Turns "Dash-dot-dot" into "Dashdotdot", which makes the case key "style_Dashdotdot".
    std::erase(text, '-');
    return text;
}
} // namespace

void ArrangeCases(std::vector<Case>& cases) {
    Add(cases, "Arrange", "Group", nullptr, "a rectangle and a circle become one block", Group, "group");
    Add(cases, "Transform", "Move two selected shapes (drag)", nullptr,
        "a rectangle and a circle selected together and dragged by the rectangle's edge move by the drag, same size",
        MoveTwo, "movetwo");
    Add(cases, "Transform", "Move a big selection (drag)", nullptr,
        "300 small rectangles selected with a selection rectangle and dragged by one of them move by the drag, same "
        "size (a selection this big is dragged as a picture and moved on release)",
        MoveBig, "movebig");
    Add(cases, "Edit", "Undo a big move in one step", nullptr,
        "300 rectangles moved together come back with one Undo, and go again with one Redo (the move is recorded as "
        "one step, not as 300 copies)",
        UndoMove, "undomove");
    // The first pass adds the rotate case and the second the scale case. The lambda keeps its own
    // copy of scale, since the variable ends with each pass while the case is run later.
    for (int i = 0; i < 2; ++i) {
        const bool scale = i == 1;
        Add(cases, "Edit", scale ? "Undo a big scale in one step" : "Undo a big rotate in one step", nullptr,
            scale ? "300 rectangles scaled together come back with one Undo, and scale again with one Redo"
                  : "300 rectangles turned together come back with one Undo, and turn again with one Redo",
            [scale](Ctx& ctx, const Shape&) { UndoTurnOrScale(ctx, scale); }, scale ? "undoscale" : "undorotate");
    }
    Add(cases, "Edit", "Undo from the undo stream", nullptr,
        "a rectangle dragged 12 times with only the 4 newest undo copies kept in memory (the rest written to the "
        "undo stream file), then Undo until it is back where it started",
        UndoStream, "undostream");
    Add(cases, "Arrange", "Ungroup", nullptr,
        "a block made with Group comes apart into its rectangle and circle, where they were", Ungroup, "ungroup");
    Add(cases, "Arrange", "Undo Group", nullptr,
        "with a line first in the drawing, grouping the rectangle and circle and undoing gives back the three figures "
        "as they were",
        UndoGroup, "undogroup");
    // The menu command is the text after "Arrange > ", reached by moving the pointer ten
    // characters on, so each row's what must begin with exactly that. Keeping a reference to the
    // row is possible because the table lasts as long as the program.
    for (const SendRow& row : kSendRows)
        Add(cases, "Arrange", row.what + std::string("Arrange > ").size(), nullptr, row.expected,
            [&row](Ctx& ctx, const Shape&) { Send(ctx, row); }, row.key);
    for (const LineStyleRow& row : kLineStyles) {
        Case c;
        c.menu = "Right-click";
        c.command = row.label;
        c.object = "line";
        c.expected = row.gaps ? "the line is drawn with gaps" : "the line is drawn without gaps (after Dash)";
        // The row is copied into the lambda, so the case does not depend on the loop variable.
        c.run = [row](Ctx& ctx) { LineStyle(ctx, row); };
        c.key = "style_" + WithoutDashes(row.label);
        cases.push_back(std::move(c));
    }
    Add(cases, "Right-click", "Line Width: Thick, Normal", nullptr, "Thick draws the line wider than Normal",
        WidthThick, "widththick");
    Add(cases, "Right-click", "Line Width: Custom", nullptr, "width 12 in the Custom dialog draws the line wider than Thick",
        WidthCustom, "widthcustom");
    Add(cases, "Right-click", "Line Width: Thin", nullptr, "Thin draws the line no wider than Normal", WidthThin,
        "widththin");
}

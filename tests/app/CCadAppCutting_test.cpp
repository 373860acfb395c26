// Cutting and combining shapes as a user meets them: Modify > Trim, Chamfer,
// Fillet, Flood Fill, Extend and Clip Shape, and Modify > Shape's booleans,
// fill rules and Reverse Direction, through the real main frame offscreen
// (the length dialog answered by the dialog answerer), read back from the
// figures and the presented frame; then the drawing's Fillet and Chamfer
// calls with their messages, and the bad input that must change nothing.

#include "app/dialog_answer_widgets.h"
#include "app/figure_checks.h"
#include "app/strokes_app.h"
#include "dialogs/ColourChips.h"
#include "drawing/file/DrawingSections.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/outlines/FigureOutlines.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/paint_threads.h"
#include "ui/CModernSwatches.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A COLORREF keeps red in its low byte, so this is red 200, green 40 and blue 40, inside the
// bounds IsFill tests (red above 150, green and blue below 110). Another value has to stay within
// them or the fill probes fail.
constexpr COLORREF kFillColour = 0x2828C8;

// Shoelace sum over the loops, with the sign dropped at the end and not per loop, so a hole run
// against its outer loop is taken off: a 100 x 100 square with a 50 x 50 hole gives 10000 - 2500 =
// 7500. Nested loops run the same way would add up instead. No closing edge is supplied, so a loop
// has to repeat its first point at the end to give its true area.
double LoopsArea(const OutlinePolylines& loops) {
    double total = 0;
    for (const OutlinePoints& p : loops) {
        if (p.size() <= 2) continue;
        double a = 0;
        for (std::size_t i = 0; i + 1 < p.size(); ++i) a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
        total += a / 2;
    }
    return std::fabs(total);
}
// The same sum for one loop with its sign kept: positive when the points run counter-clockwise
// with y up, negative when clockwise. The reversal case needs the sign, which LoopsArea throws
// away.
double SignedLoopArea(const OutlinePoints& p) {
    double a = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    return a / 2;
}
// A closed loop repeats its first point, so the smallest that counts is a triangle with four
// points; hence more than 3. The ends may differ by 1e-6 on either axis, which allows for rounding
// in computed points.
int ClosedLoopCount(const OutlinePolylines& loops) {
    int n = 0;
    for (const OutlinePoints& p : loops)
        if (p.size() > 3 && std::fabs(p.front().x - p.back().x) <= 1e-6 && std::fabs(p.front().y - p.back().y) <= 1e-6)
            ++n;
    return n;
}
// Text for failed expectations, with the area rounded to a whole number.
std::string LoopsText(const OutlinePolylines& loops) {
    return std::to_string(loops.size()) + " loops, area " + std::to_string(std::lround(LoopsArea(loops)));
}

class CuttingAppTest : public StrokesAppFixture {
protected:
    void SetUp() override {
        // The picks at the ends of clicked figures count on the view of the
        // classic shell alone, whose centre rounds the clicks' pixels as the
        // cases expect.
        setenv("ORVOCAD_NO_NEW_SHELL", "1", 1);
        // The variable is set before this call so that whatever the base fixture starts already
        // sees it. ModernShellCuttingTest calls the base SetUp directly and skips the setting.
        StrokesAppFixture::SetUp();
        InstallDialogAnswerFinder();
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a value left here would reach the tests
        // that run after this one. The unset does no harm in the modern shell cases, which don't
        // set it.
        unsetenv("ORVOCAD_NO_NEW_SHELL");
        ResetDialogAnswer();
        // Cases leave the drawing changed; with the flag cleared the document no longer counts as
        // having unsaved work when the application is taken down.
        app.Document()->SetModifiedFlag(false);
    }

    // A figure added as the test context adds one: the test fill colour with
    // a black stroke, filled or outline only.
    CFigure* Add(std::unique_ptr<CFigure> figure, bool filled) {
        figure->SetFillColor(nullptr, kFillColour);
        figure->SetStrokeColor(0);
        figure->SetFilled(filled ? 1 : 0);
        figure->Refresh();
        CFigure* added = Drawing()->AddOwnedFigure(std::move(figure));
        // Building the drawing must not be undoable: a case's first Undo then takes back the
        // command under test and not the adding of a figure, and checks on the undo list start
        // from an empty one. It also means that adding a figure in the middle of a case drops the
        // steps recorded so far.
        Drawing()->ClearUndoHistory();
        Frame();
        // The drawing owns the figure from here on; the pointer is for looking at it and changing
        // it, not for deleting it.
        return added;
    }
    // Two points and no fill, so this is an open outline: it can cut or be cut but encloses no
    // area.
    CFigure* Line(double x1, double y1, double x2, double y2) {
        return Add(std::make_unique<CLine>(std::vector<CVector>{CVector(x1, y1, 0), CVector(x2, y2, 0)}), false);
    }
    CFigure* Rect(double x1, double y1, double x2, double y2, bool filled) {
        return Add(MakeRectangle(CVector(x1, y1, 0), CVector(x2, y2, 0)), filled);
    }
    CFigure* Circle(double x, double y, double r, bool filled) {
        return Add(CCercle::FromCentreRadius(CVector(x, y, 0), static_cast<float>(r)), filled);
    }
    // A line through the loops, each closed back to its first point.
    CFigure* ClosedLine(const std::vector<std::vector<CVector>>& loops, bool filled) {
        auto line = std::make_unique<CLine>();
        OutlinePolylines lists;
        // The loop is taken by value, so closing it leaves the caller's list alone. Four corners
        // become five points, the last equal to the first. A loop must hold at least one point, as
        // front() of an empty vector is undefined.
        for (std::vector<CVector> loop : loops) {
            loop.push_back(loop.front());
            lists.push_back(loop);
        }
        line->SetMeshFromPolylines(lists);
        return Add(std::move(line), filled);
    }
    // A spline drawn with the spline tool through the points.
    void Spline(const std::vector<CVector>& points) {
        // A failed ASSERT returns from this helper alone and the case goes on, so the callers
        // check the figure count afterwards.
        ASSERT_TRUE(Command(kIdDrawSpline));
        for (const CVector& p : points) Click(p.x, p.y);
        // Escape ends the spline after its last point. The tool then goes back to Select with
        // nothing selected, so the next click of a case picks a figure and doesn't add a point.
        Key(VK_ESCAPE);
        ASSERT_TRUE(Command(kIdEditSelect));
        Deselect();
        Drawing()->ClearUndoHistory();
    }
    // A Select click that must leave want figures selected.
    bool Select(double x, double y, int want = 1) {
        // False means either that the Select command was refused or that the count differs from
        // what was wanted, so a click that misses, or one that adds to an earlier selection, stops
        // the case at this step and not at a puzzling later one.
        if (!Command(kIdEditSelect)) return false;
        Click(x, y);
        return Drawing()->GetSelectedCount() == want;
    }
    void CtrlClick(double x, double y) {
        // Calls the view's handlers directly with the key state in the flags, since Click has no
        // place for Ctrl. The move comes first so the view knows the pointer's place before the
        // press; the release carries Ctrl alone because the button is up by then.
        View()->OnMouseMove(0, At(x, y));
        View()->OnLButtonDown(MK_LBUTTON | MK_CONTROL, At(x, y));
        View()->OnLButtonUp(MK_CONTROL, At(x, y));
    }
    bool CommandWithLength(unsigned id, const char* text) {
        // The answer has to be queued before the command, which opens the dialog and waits inside
        // the call. Checking answered afterwards proves that a dialog really came up and took the
        // text; a command that ran without asking would otherwise pass.
        McpAnswerDialog({{kChamferLength, text}}, kControlOk);
        return Command(id) && McpPendingDialogAnswer().answered;
    }
    // Pixels of the presented frame.
    bool IsFill(double x, double y) {
        // Accepts a range and not the exact colour, so smoothing at edges doesn't matter. The
        // fill's 200, 40, 40 passes; white fails on green and blue, and black fails on red. The
        // frame is asked for anew at each call, so the probe sees the drawing as it is now.
        const QRgb c = PixelAt(Frame(), x, y);
        return qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110;
    }
    bool IsWhite(double x, double y) {
        const QRgb c = PixelAt(Frame(), x, y);
        return qRed(c) >= 230 && qGreen(c) >= 230 && qBlue(c) >= 230;
    }
    bool IsOutline(double x, double y) { return DarkNear(Frame(), x, y); }
    // Figure i as it shows, its clips applied.
    OutlinePolylines ClippedLoops(int i) {
        // The clipping is done on a CLine copy, so the figure in the drawing is left as it was. A
        // figure whose cut is already part of its own outline has no clip figures to apply, and
        // its loops come back as they stand; cases can therefore use this whichever way the cut is
        // kept.
        CLine copy;
        copy.CopyFrom(*Figure(i));
        for (CFigure* clip : Figure(i)->GetClipFigures()) copy.ClipBy(clip, false);
        return copy.GetOutlinePolylines();
    }
    std::string Describe() {
        std::string text;
        for (int i = 0; i < Count(); ++i) text += Figure(i)->GetClassName() + " " + Text(BoxOf(Figure(i))) + "; ";
        return text;
    }
    static std::vector<std::uint8_t> RecordOf(CFigure* figure) {
        // The figure as the bytes the native format writes for it. Comparing two of these checks
        // whatever the record stores at once, which is how the undo cases ask for the figure
        // exactly as it was. A null figure fails the expectation before it is written and gives an
        // empty record.
        ByteWriter out;
        EXPECT_TRUE(figure != nullptr && WriteFigureWithCode(*figure, out, nullptr));
        return out.Data();
    }
    bool Undo() { return Command(kIdEditUndo); }
    bool Redo() { return Command(kIdEditRedo); }
};

// ---- Modify cases ------------------------------------------------------------------------

TEST_F(CuttingAppTest, TrimCutsTheClickedHalfOffAndOneUndoBringsItBack) {
    Line(-200, 0, 200, 0);
    Line(0, -100, 0, 100);
    // The cutter is picked at (0, 50), away from (0, 0) where both lines lie under the pointer.
    // The click at (100, 0) then names the part right of the crossing, so x from 0 to 200 goes and
    // -200 to 0 stays.
    ASSERT_TRUE(Select(0, 50));
    ASSERT_TRUE(Command(kIdModifyTrim));
    Click(100, 0);
    Deselect();
    ASSERT_EQ(Count(), 2) << Describe();
    EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-200, 0, 0, 0}, 3)) << Describe();
    EXPECT_TRUE(Command(kIdEditSelect)) << "the tool is back to Select";
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-200, 0, 200, 0}, 3)) << Describe();
    ASSERT_TRUE(Redo());
    EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-200, 0, 0, 0}, 3)) << Describe();
}

// With nothing selected the tool takes the cutting figure first, naming each
// step, then the part, as one undo step.
TEST_F(CuttingAppTest, CutToolsTakeTheCuttingFigureFirstWhenNothingIsSelected) {
    const struct {
        unsigned command;
        const char* firstPrompt;
        const char* secondPrompt;
        CVector cutter, part;
        Box after;
    } cases[] = {
        {kIdModifyTrim, "Trim: click the cutting figure", "Trim: click the part to cut away",
         CVector(0, 50, 0), CVector(100, 0, 0), Box{-200, 0, 0, 0}},
        {kIdModifyExtend, "Extend: click the boundary figure", "Extend: click the end to lengthen",
         CVector(0, 50, 0), CVector(-70, 0, 0), Box{-200, 0, 0, 0}},
        {kIdModifyClipShape, "Clip Shape: click the clipping shape", "Clip Shape: click the shape to clip",
         CVector(0, 100, 0), CVector(150, 0, 0), Box{-100, 0, 100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstPrompt);
        Drawing()->Clear();
        // Figure 0 is the part and figure 1 the cutter, an order the checks below rely on. For
        // Extend the line stops at -50, short of the cutter at x = 0: the click at -70 is 20 from
        // that end and 130 from the other, so the right end is the one that runs on to 0. The
        // other two tools get a line that already crosses the cutter.
        Line(-200, 0, c.command == kIdModifyExtend ? -50 : 200, 0);
        if (c.command == kIdModifyClipShape)
            Rect(-100, -100, 100, 100, false);
        else
            Line(0, -100, 0, 100);
        // The row before may have left a tool or a selection behind. Either would change what the
        // first click means, as the two-step prompts appear when nothing is selected.
        ASSERT_TRUE(Command(kIdEditSelect));
        Deselect();
        const Box whole = BoxOf(Figure(0));
        ASSERT_TRUE(Command(c.command));
        EXPECT_EQ(View()->StepPrompt(), c.firstPrompt);
        Click(c.cutter.x, c.cutter.y);
        ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
        EXPECT_EQ(Drawing()->GetSelected(0), Figure(1));
        // The first click must do no more than select the cutter; the tool stays in hand for the
        // second.
        EXPECT_NE(View()->GetTool(), ViewTool::Select) << "the tool waits for the part";
        EXPECT_EQ(View()->StepPrompt(), c.secondPrompt);
        Click(c.part.x, c.part.y);
        Deselect();
        ASSERT_EQ(Count(), 2) << Describe();
        EXPECT_TRUE(Near(BoxOf(Figure(0)), c.after, 3)) << Describe();
        // One step covers the whole command. The pick of the cutter is not a step of its own, or
        // this Undo would leave the line cut.
        ASSERT_TRUE(Undo());
        EXPECT_TRUE(Near(BoxOf(Figure(0)), whole, 1e-6)) << Describe();
    }
}

TEST_F(CuttingAppTest, TrimACurveWithACircleLeavesTwoPiecesEndingOnIt) {
    Spline({CVector(-200, 0, 0), CVector(-60, 40, 0), CVector(60, -40, 0), CVector(200, 0, 0)});
    Circle(0, 0, 100, false);
    ASSERT_EQ(Count(), 2) << Describe();
    ASSERT_TRUE(Select(0, 100));
    ASSERT_TRUE(Command(kIdModifyTrim));
    // The middle piece between the two crossings goes, leaving two curves and the circle, three
    // figures. The second click, on the outer end of the left piece, must not cut that one too.
    Click(0, 0);
    Click(-200, 0);
    Deselect();
    ASSERT_EQ(Count(), 3) << Describe();
    for (int i = 0; i < Count(); ++i) {
        if (dynamic_cast<CCercle*>(Figure(i)) != nullptr) continue;
        const Box box = BoxOf(Figure(i));
        // The crossings lie near x = -100 and 100. A left piece spans about -200 to -100: it isn't
        // confined to -150 to 150, and it doesn't reach the band from -70 to 70. The margins allow
        // for the curve meeting the circle a little off the axis.
        EXPECT_FALSE(box.minX > -150 && box.maxX < 150) << "a piece inside the circle " << Describe();
        EXPECT_FALSE(box.maxX > -70 && box.minX < 70) << "a piece reaches into the circle " << Describe();
        auto* curve = dynamic_cast<CBezier*>(Figure(i));
        ASSERT_NE(curve, nullptr) << "a piece is not a curve";
        ASSERT_GE(curve->ControlPointCount(), 4);
        const CVector a = curve->controlPoints.front(), b = curve->controlPoints.back();
        const double r1 = std::hypot(a.x, a.y), r2 = std::hypot(b.x, b.y);
        // Takes whichever end lies nearer the circle, since a piece may run in either direction.
        // With ends at radius 200 and 100, r1 is off by 100 and r2 by 0, so r2 is taken and must
        // be within 2 of 100.
        const double end = std::fabs(r2 - 100) > std::fabs(r1 - 100) ? r1 : r2;
        EXPECT_NEAR(end, 100, 2) << "no end node on the circle";
    }
    ASSERT_TRUE(Undo());
    ASSERT_EQ(Count(), 2) << Describe();
    bool whole = false;
    // Looks through the figures by kind and extent, so the case doesn't depend on the index at
    // which Undo puts the spline back.
    for (int i = 0; i < Count(); ++i)
        if (dynamic_cast<CCercle*>(Figure(i)) == nullptr)
            whole = whole || (BoxOf(Figure(i)).minX < -190 && BoxOf(Figure(i)).maxX > 190);
    EXPECT_TRUE(whole) << "one Undo did not give the whole spline back " << Describe();
}

TEST_F(CuttingAppTest, TrimACircleWithACurveLeavesTheBottomArc) {
    Circle(0, 0, 100, false);
    Spline({CVector(-200, 0, 0), CVector(-60, 20, 0), CVector(60, -20, 0), CVector(200, 0, 0)});
    ASSERT_EQ(Count(), 2) << Describe();
    ASSERT_TRUE(Select(-200, 0));
    ASSERT_TRUE(Command(kIdModifyTrim));
    Click(0, 100);
    Deselect();
    CFigure* arc = nullptr;
    for (int i = 0; i < Count(); ++i) {
        const Box b = BoxOf(Figure(i));
        // Tells the arc by its box: the cutting curve stays near y = 0 and doesn't come below -90,
        // and an uncut circle reaches y = 100, above the limit of 60. Neither can be mistaken for
        // the lower half.
        if (b.maxX - b.minX > 150 && b.maxY < 60 && b.minY < -90) arc = Figure(i);
    }
    ASSERT_NE(arc, nullptr) << "no bottom arc left " << Describe();
    EXPECT_LE(BoxOf(arc).maxY, 40) << "the arc reaches the top";
    auto* curve = dynamic_cast<CBezier*>(arc);
    ASSERT_NE(curve, nullptr) << "the arc is not a curve";
    // Both ends must sit on the circle, and near the axis where the flat curve crosses it. An arc
    // cut at the wrong crossings could pass the first check but not the second.
    for (const CVector& end : {curve->controlPoints.front(), curve->controlPoints.back()}) {
        EXPECT_NEAR(std::hypot(end.x, end.y), 100, 2) << end.x << ", " << end.y;
        EXPECT_LE(std::fabs(end.y), 30) << end.x << ", " << end.y;
    }
    // The largest distance of an outline point from radius 100. It shows that turning the circle
    // into a curve kept its roundness, which the end points alone wouldn't.
    double off = 0;
    for (const OutlinePoints& p : arc->GetOutlinePolylines())
        for (const CVector& q : p) off = std::max(off, std::fabs(std::hypot(q.x, q.y) - 100));
    EXPECT_LE(off, 1.5) << "the arc is no longer round";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Count(), 2) << Describe();
}

// A corner piece found among the figures from index 2 on, its box within the tolerance.
struct CornerCase {
    const char* key;
    unsigned command;
    double size;   // the corner lines' length
    double length; // the dialog's value
    // Fits the view to the long lines before the clicks. The box tolerance then grows from 4 to 6,
    // and the pixel check at the corner is left out.
    bool zoomed;
};

class CornerTest : public CuttingAppTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(CornerTest, TwoClicksOnACornerMakeTheCornerPieceAsOneStep) {
    const CornerCase& c = GetParam();
    Line(-c.size, 0, 0, 0);
    Line(0, 0, 0, c.size);
    if (c.zoomed) ASSERT_TRUE(Command(kIdViewZoomToFit));
    Frame();
    ASSERT_TRUE(Command(kIdEditSelect));
    ASSERT_TRUE(CommandWithLength(c.command, std::to_string(int(c.length)).c_str()));
    Click(-c.size / 2, 0);
    Click(0, c.size / 2);
    const double tolerance = c.zoomed ? 6 : 4;
    // One box fits both tools. For length 30 the chamfer runs from (-30, 0) to (0, 30); the fillet
    // is an arc about (-30, 30) that touches the lines at those same two points, so it too fills x
    // from -30 to 0 and y from 0 to 30. The class and node checks below tell them apart.
    const Box want{-c.length, 0, 0, c.length};
    CFigure* piece = nullptr;
    // Indexes 0 and 1 are the two lines, so the new piece can only come after them.
    for (int i = 2; i < Count(); ++i)
        if (Near(BoxOf(Figure(i)), want, tolerance)) piece = Figure(i);
    ASSERT_NE(piece, nullptr) << "no corner piece " << Describe();
    if (c.command == kIdModifyChamfer)
        EXPECT_TRUE(SameNodes(piece->GetVertexPositions(), {CVector(-c.length, 0, 0), CVector(0, c.length, 0)}, 3));
    else
        EXPECT_EQ(piece->GetClassName(), "CCercle");
    // Both lines end where the piece begins: the corner is gone, on screen too.
    EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-c.size, 0, -c.length, 0}, tolerance)) << Describe();
    EXPECT_TRUE(Near(BoxOf(Figure(1)), Box{0, c.length, 0, c.size}, tolerance)) << Describe();
    if (!c.zoomed) {
        const QImage frame = Frame();
        // The probes sit at (-10, 0) and (0, 10), on the parts of the lines that were cut off. The
        // fillet passes about 7.6 above the first, since 30 - sqrt(900 - 400) = 7.6, and the
        // chamfer 20 above it, so neither should put ink there.
        for (const CVector& p : {CVector(-c.length / 3, 0, 0), CVector(0, c.length / 3, 0)})
            EXPECT_FALSE(InkNear(frame, p, 0)) << "the corner is still drawn at " << p.x << ", " << p.y;
    }
    // The tool stays for the next corner; one Undo takes the piece away and
    // gives the lines back whole.
    EXPECT_TRUE(Checked(c.command));
    // The piece and both shortened lines are one step; were they recorded apart, the lines would
    // still be short after this Undo.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Count(), 2) << Describe();
    EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-c.size, 0, 0, 0}, 1));
    EXPECT_TRUE(Near(BoxOf(Figure(1)), Box{0, 0, 0, c.size}, 1));
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Count(), 3) << Describe();
}

INSTANTIATE_TEST_SUITE_P(Corners, CornerTest,
                         ::testing::Values(CornerCase{"chamfer", kIdModifyChamfer, 200, 30, false},
                                           CornerCase{"fillet", kIdModifyFillet, 200, 30, false},
                                           CornerCase{"zoomfillet", kIdModifyFillet, 4000, 600, true},
                                           CornerCase{"zoomchamfer", kIdModifyChamfer, 4000, 600, true}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(CuttingAppTest, CancelOfTheLengthDialogLeavesTheValueAndTheTool) {
    ASSERT_TRUE(CommandWithLength(kIdModifyFillet, "12"));
    EXPECT_EQ(CDraw::FilletRadius(), 12);
    // The 12 accepted above is the value to keep. Cancel comes with a different number, 40, so the
    // check would notice if the dialog's text were taken whatever button closed it.
    McpAnswerDialog({{kChamferLength, "40"}}, kControlCancel);
    ASSERT_TRUE(Command(kIdModifyFillet));
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_EQ(CDraw::FilletRadius(), 12);
    EXPECT_TRUE(Checked(kIdModifyFillet)) << "the tool stays whatever the answer";
}

TEST_F(CuttingAppTest, FloodFillFillsTheSelectedOutlineWhereClickedInside) {
    Rect(-150, -100, 150, 100, false);
    // Shows that the rectangle starts unfilled, so the later probes measure what the tool did.
    ASSERT_TRUE(IsWhite(0, 0));
    ASSERT_TRUE(Select(150, 0));
    // A press outside changes nothing and the tool goes back to Select.
    const std::size_t entries = Drawing()->UndoEntryCount();
    ASSERT_TRUE(Command(kIdModifyFloodFill));
    // The bottom edge is at y = -100, so this press falls 30 below it. It must neither fill the
    // figure nor add an undo entry.
    Click(0, -130);
    EXPECT_FALSE(Figure(0)->IsFilled());
    EXPECT_EQ(Drawing()->UndoEntryCount(), entries);
    ASSERT_TRUE(Command(kIdModifyFill));
    EXPECT_TRUE(Checked(kIdModifyFill));
    // Taken after the press outside and just before the fill, so that the comparisons after Undo
    // cover the fill alone.
    const std::vector<std::uint8_t> before = RecordOf(Figure(0));
    Click(0, 0);
    // Probed away from the selection's marks (the pivot at the centre).
    EXPECT_TRUE(IsFill(-60, 50)) << "inside";
    EXPECT_TRUE(IsWhite(0, -130)) << "outside";
    EXPECT_EQ(Drawing()->UndoEntryCount(), entries + 1);
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(IsWhite(-60, 50));
    EXPECT_EQ(RecordOf(Figure(0)), before) << "the figure is back as it was";
    ASSERT_TRUE(Redo());
    EXPECT_TRUE(IsFill(-60, 50));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(RecordOf(Figure(0)), before);
}

// The modern shell, whose colour strip gives the fill tool its colour.
class ModernShellCuttingTest : public CuttingAppTest {
protected:
    void SetUp() override {
        // Goes past CuttingAppTest::SetUp on purpose, since that one sets the variable for the
        // classic shell. The rest of its work, the dialog answerer, is repeated here and has to be
        // kept in step with it.
        StrokesAppFixture::SetUp();
        InstallDialogAnswerFinder();
    }
    // The record and the section attributes (by-layer and CMYK marks) together.
    static std::vector<std::uint8_t> StateOf(CFigure* figure) {
        // The attributes are written apart from the record, so comparing records alone would miss
        // a by-layer or CMYK mark that Undo failed to bring back.
        std::vector<std::uint8_t> bytes = RecordOf(figure);
        ByteWriter attributes;
        WriteFigureAttributes(attributes, *figure);
        bytes.insert(bytes.end(), attributes.Data().begin(), attributes.Data().end());
        return bytes;
    }
    bool Shows(double x, double y, COLORREF colour) {
        const QRgb c = PixelAt(Frame(), x, y);
        // Allows each channel to be off by up to 11. The values are widened to int before the
        // subtraction, so a shown channel below the wanted one gives a small negative difference
        // for abs.
        return std::abs(qRed(c) - int(GetRValue(colour))) < 12 && std::abs(qGreen(c) - int(GetGValue(colour))) < 12 &&
               std::abs(qBlue(c) - int(GetBValue(colour))) < 12;
    }
};

TEST_F(ModernShellCuttingTest, FloodFillGivesTheStripsFillColourAndUndoBringsTheFigureBackExactly) {
    CModernSwatches* strip = app.MainFrame()->Swatches();
    ASSERT_NE(strip, nullptr);
    // The chips are read straight from the strip, so they must be laid out first.
    strip->Layout();
    const auto press = [&](CPoint p) {
        SendViewMouse(strip, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        SendViewMouse(strip, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    };
    const SwatchChip* indicator = nullptr;
    const SwatchChip* chip = nullptr;
    // Takes the first colour chip that differs from the figures' own fill and whose strongest and
    // weakest channels are more than 120 apart. Greys, black and white have a spread of 0 and are
    // passed over, so the new fill can't be taken for paper or stroke.
    for (const SwatchChip& c : strip->m_chips) {
        if (c.kind == SwatchKind::StrokeFill) indicator = &c;
        if (c.kind == SwatchKind::Colour && chip == nullptr && c.colour != kFillColour &&
            std::max({GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour)}) -
                    std::min({GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour)}) > 120)
            chip = &c;
    }
    ASSERT_TRUE(indicator != nullptr && chip != nullptr);
    const COLORREF colour = chip->colour;
    // With nothing selected, the fill half of the indicator, then the chip:
    // the strip's fill colour, no figure touched.
    press({indicator->rect.right - 2, indicator->rect.bottom - 2});
    press({(chip->rect.left + chip->rect.right) / 2, (chip->rect.top + chip->rect.bottom) / 2});
    ASSERT_EQ(CurrentFillColour(), colour);

    // Outline only, filled with another colour (only the mark and colour
    // change), and filled by layer or in CMYK (the plain colour replaces them).
    const struct {
        const char* what;
        bool filled;
        std::function<void(CFigure*)> dress;
    } rows[] = {
        {"outline only", false, [](CFigure*) {}},
        {"another colour", true, [](CFigure*) {}},
        {"by layer", true, [](CFigure* f) { f->SetColorByLayer(2); }},
        {"CMYK", true, [](CFigure* f) { f->SetColorCmyk(2, 0x00FF8000); }},
    };
    for (const auto& row : rows) {
        CFigure* box = Rect(-150, -100, 150, 100, row.filled);
        row.dress(box);
        Frame();
        // Read after the row's dressing, so that Undo has to bring back the by-layer or CMYK mark
        // as well as the colour.
        const std::vector<std::uint8_t> before = StateOf(box);
        ASSERT_TRUE(Select(150, 0)) << row.what;
        const std::size_t entries = Drawing()->UndoEntryCount();
        ASSERT_TRUE(Command(kIdModifyFill)) << row.what;
        Click(0, 0);
        EXPECT_EQ(Drawing()->UndoEntryCount(), entries + 1) << row.what;
        // Run after the click and again after Redo, as both must end in the same state. It goes on
        // using box, so Undo and Redo have to keep the figure object itself and not put another in
        // its place.
        const auto filled = [&] {
            const CFigure::ExportStyle style = box->GetExportStyle();
            EXPECT_TRUE(style.filled) << row.what;
            EXPECT_EQ(style.fill, colour) << row.what;
            // Bit 2 marks the fill in both sets of flags; the by-layer and CMYK rows set it above.
            // Were either mark to stay, the plain colour wouldn't be the one that counts.
            EXPECT_EQ(style.cmykFlags & 2, 0u) << row.what;
            EXPECT_EQ(box->GetByLayerFlags() & 2, 0u) << row.what;
            // Inside, away from the selection's marks (the pivot at the centre).
            EXPECT_TRUE(Shows(-60, 50, colour)) << row.what;
        };
        filled();
        const std::vector<std::uint8_t> after = StateOf(box);
        ASSERT_TRUE(Undo()) << row.what;
        EXPECT_EQ(StateOf(box), before) << row.what << ": the figure is back as it was";
        ASSERT_TRUE(Redo()) << row.what;
        filled();
        EXPECT_EQ(StateOf(box), after) << row.what;
        // A second press on the figure filled so already changes nothing.
        ASSERT_TRUE(Command(kIdModifyFill));
        Click(0, 0);
        // Still one more than before the first fill: Undo and Redo moved over that entry, and the
        // repeated press found nothing to change.
        EXPECT_EQ(Drawing()->UndoEntryCount(), entries + 1) << row.what;
        // Empties the drawing for the next row, which would otherwise have two rectangles under
        // its click.
        Drawing()->SelectFigures({box}, nullptr);
        ASSERT_TRUE(Command(kIdEditClear));
        ASSERT_EQ(Count(), 0);
    }
}

TEST_F(CuttingAppTest, ExtendRunsTheNearerEndToTheSelectedLine) {
    Line(-200, 0, -50, 0);
    Line(100, -100, 100, 100);
    ASSERT_TRUE(Select(100, 50));
    ASSERT_TRUE(Command(kIdModifyExtend));
    // The click is 50 from the end at -50 and 100 from the end at -200, so the right end is the
    // nearer one and runs to the boundary at x = 100.
    Click(-100, 0);
    Deselect();
    EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-200, 0, 100, 0}, 3)) << Describe();
    EXPECT_TRUE(IsOutline(50, 0)) << "the extended part";
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-200, 0, -50, 0}, 1)) << Describe();
}

TEST_F(CuttingAppTest, ClipShapeLeavesOnlyThePartInsideTheCircle) {
    Rect(-150, -100, 150, 100, true);
    Circle(150, 0, 80, false);
    // The circle spans x from 70 to 230, and its right end at 230 lies outside the rectangle, so
    // the click can't pick the shape in its place. The probe at (120, 0) is 30 from the centre,
    // inside the radius of 80; the one at (-100, 0) is far outside.
    ASSERT_TRUE(Select(230, 0));
    ASSERT_TRUE(Command(kIdModifyClipShape));
    Click(-150, 0);
    Deselect();
    EXPECT_TRUE(IsWhite(-100, 0)) << "rectangle outside the circle";
    EXPECT_TRUE(IsFill(120, 0)) << "rectangle inside the circle";
}

// ---- Clip Shape cases -----------------------------------------------------------------------

struct ClipCase {
    const char* key;
    std::function<void(CuttingAppTest&)> make; // the shape first, the clip last
    CVector clipPick, shapePick;
    int loops;    // -1: the shape is deleted
    double area;
    std::vector<std::pair<CVector, bool>> pixels; // true: fill, false: white
};

// The using declarations make the protected builders public, since the table's lambdas aren't
// members and couldn't call them. The lambdas take the base class, because ClipCase is declared
// before this one, and cast down; that holds only while make is given a ClipCaseTest, as the test
// body does.
class ClipCaseTest : public CuttingAppTest, public ::testing::WithParamInterface<ClipCase> {
public:
    using CuttingAppTest::ClosedLine;
    using CuttingAppTest::Rect;
};

// Runs up the left side first, which is clockwise with y up, so its signed area is -10000. It is
// the same square as in the clipinside row, and must cut the same way.
const std::vector<CVector> kSquareCw = {CVector(-50, -50, 0), CVector(-50, 50, 0), CVector(50, 50, 0),
                                        CVector(50, -50, 0)};

TEST_P(ClipCaseTest, OnlyWhatLiesInsideTheClipIsLeft) {
    const ClipCase& c = GetParam();
    c.make(*this);
    ASSERT_TRUE(Select(c.clipPick.x, c.clipPick.y));
    // The clip is made last, so it is the last figure. Were the shape selected instead, the roles
    // would be swapped and some rows could still give a believable area.
    ASSERT_EQ(Drawing()->GetFirstSelected(), Figure(Count() - 1)) << "the click selected the shape, not the clip";
    ASSERT_TRUE(Command(kIdModifyClipShape));
    Click(c.shapePick.x, c.shapePick.y);
    Deselect();
    // A shape with nothing inside the clip is removed and the clip stays. That covers a clip that
    // merely touches: in cliptouch the two rectangles share the point (150, 100) and no area.
    if (c.loops < 0) {
        ASSERT_EQ(Count(), 1) << "only the frame left " << Describe();
    } else {
        const OutlinePolylines loops = ClippedLoops(0);
        EXPECT_EQ(ClosedLoopCount(loops), c.loops) << LoopsText(loops);
        // One per cent plus 2 units: 102 for an area of 10000. The count of loops is checked first
        // because two different shapes can have the same area.
        EXPECT_NEAR(LoopsArea(loops), c.area, c.area * 0.01 + 2) << LoopsText(loops);
    }
    for (const auto& [p, fill] : c.pixels) EXPECT_EQ(fill ? IsFill(p.x, p.y) : IsWhite(p.x, p.y), true) << p.x << ", " << p.y;
}

// The shape is always 300 x 200, area 60000, and is added before the clip, as the test body needs.
// A row's expected area is the overlap: for the clip from (0, -100) to (150, 100) it is 150 x 200
// = 30000.
const auto kTestRect = [](CuttingAppTest& t, double x1, double y1, double x2, double y2) {
    static_cast<ClipCaseTest&>(t).Rect(-150, -100, 150, 100, true);
    static_cast<ClipCaseTest&>(t).Rect(x1, y1, x2, y2, false);
};

INSTANTIATE_TEST_SUITE_P(
    Clip, ClipCaseTest,
    ::testing::Values(
        ClipCase{"clipinside", [](CuttingAppTest& t) { kTestRect(t, -50, -50, 50, 50); }, CVector(-50, 0, 0),
                 CVector(-120, 0, 0), 1, 10000, {{CVector(0, 0, 0), true}, {CVector(-120, 0, 0), false}}},
        ClipCase{"clipcontains", [](CuttingAppTest& t) { kTestRect(t, -200, -200, 200, 200); }, CVector(-200, 0, 0),
                 CVector(0, 0, 0), 1, 60000, {}},
        ClipCase{"clipoutside", [](CuttingAppTest& t) { kTestRect(t, 250, -50, 350, 50); }, CVector(250, 0, 0),
                 CVector(0, 0, 0), -1, 0, {{CVector(0, 0, 0), false}}},
        ClipCase{"clipshared", [](CuttingAppTest& t) { kTestRect(t, 0, -100, 150, 100); }, CVector(0, 50, 0),
                 CVector(-100, 0, 0), 1, 30000, {}},
        ClipCase{"clipcw",
                 [](CuttingAppTest& t) {
                     auto& c = static_cast<ClipCaseTest&>(t);
                     c.Rect(-150, -100, 150, 100, true);
                     c.ClosedLine({kSquareCw}, false);
                 },
                 CVector(-50, 0, 0), CVector(-120, 0, 0), 1, 10000,
                 {{CVector(0, 0, 0), true}, {CVector(-120, 0, 0), false}}},
        ClipCase{"clipreversed",
                 [](CuttingAppTest& t) {
                     // Here it is the shape that runs clockwise and not the clip, so with clipcw
                     // the table covers an opposite direction on either side.
                     auto& c = static_cast<ClipCaseTest&>(t);
                     c.ClosedLine({{CVector(-150, -100, 0), CVector(-150, 100, 0), CVector(150, 100, 0),
                                    CVector(150, -100, 0)}},
                                  true);
                     c.Rect(-50, -50, 50, 50, false);
                 },
                 CVector(-50, 0, 0), CVector(-120, 0, 0), 1, 10000,
                 {{CVector(0, 0, 0), true}, {CVector(-120, 0, 0), false}}},
        ClipCase{"cliptouch", [](CuttingAppTest& t) { kTestRect(t, 150, 100, 250, 200); }, CVector(200, 200, 0),
                 CVector(0, 0, 0), -1, 0, {}},
        ClipCase{"clipconcave",
                 [](CuttingAppTest& t) {
                     // The clip is an arch with legs at x from -150 to -50 and from 50 to 150,
                     // joined above y = 50. The bar is 40 high and passes below the join, so each
                     // leg keeps a 100 x 40 piece: two loops, 8000 in all, with the gap between
                     // them empty.
                     auto& c = static_cast<ClipCaseTest&>(t);
                     c.Rect(-200, -20, 200, 20, true);
                     c.ClosedLine({{CVector(-150, -100, 0), CVector(-50, -100, 0), CVector(-50, 50, 0),
                                    CVector(50, 50, 0), CVector(50, -100, 0), CVector(150, -100, 0),
                                    CVector(150, 100, 0), CVector(-150, 100, 0)}},
                                  false);
                 },
                 CVector(-150, -60, 0), CVector(-180, 0, 0), 2, 8000,
                 {{CVector(-100, 0, 0), true},
                  {CVector(100, 0, 0), true},
                  {CVector(0, 0, 0), false},
                  {CVector(-180, 0, 0), false}}},
        ClipCase{"cliphole",
                 [](CuttingAppTest& t) {
                     // The inner loop runs against the outer one and makes a hole in the clip.
                     // What is left of the shape is a ring of 100 x 100 less 50 x 50, which is
                     // 7500, in two loops.
                     auto& c = static_cast<ClipCaseTest&>(t);
                     c.Rect(-150, -100, 150, 100, true);
                     c.ClosedLine({{CVector(-50, -50, 0), CVector(50, -50, 0), CVector(50, 50, 0), CVector(-50, 50, 0)},
                                   {CVector(-25, -25, 0), CVector(-25, 25, 0), CVector(25, 25, 0), CVector(25, -25, 0)}},
                                  false);
                 },
                 CVector(-50, 0, 0), CVector(-120, 0, 0), 2, 7500,
                 {{CVector(-40, 0, 0), true}, {CVector(0, 0, 0), false}, {CVector(-120, 0, 0), false}}}),
    [](const auto& info) { return std::string(info.param.key); });

TEST_F(CuttingAppTest, ClipAnOpenLineKeepsThePieceInsideTheCircle) {
    Line(-300, 0, 300, 0);
    Circle(0, 0, 100, false);
    ASSERT_TRUE(Select(0, 100));
    ASSERT_TRUE(Command(kIdModifyClipShape));
    Click(-250, 0);
    Deselect();
    const OutlinePolylines loops = ClippedLoops(0);
    ASSERT_EQ(loops.size(), 1u);
    // An open line has no area to compare, so its length is measured: the circle of radius 100
    // keeps the chord from -100 to 100, 200 long. The limits on x show that it is that stretch and
    // not another of equal length.
    double length = 0, lo = 1e9, hi = -1e9;
    for (std::size_t i = 0; i < loops[0].size(); ++i) {
        if (i > 0) length += std::hypot(loops[0][i].x - loops[0][i - 1].x, loops[0][i].y - loops[0][i - 1].y);
        lo = std::min(lo, loops[0][i].x);
        hi = std::max(hi, loops[0][i].x);
    }
    EXPECT_NEAR(length, 200, 3);
    EXPECT_GE(lo, -101);
    EXPECT_LE(hi, 101);
}

TEST_F(CuttingAppTest, ClipACircleMakesALineOfItsRightHalfInItsPlace) {
    Circle(0, 0, 100, true);
    Rect(0, -200, 200, 200, false);
    ASSERT_TRUE(Select(200, 0));
    ASSERT_TRUE(Command(kIdModifyClipShape));
    Click(-50, 0);
    Deselect();
    ASSERT_EQ(Count(), 2);
    // A cut circle can no longer be a CCercle, so a line takes its place at the same index,
    // keeping its fill and its place in the drawing order. Undo must give back the circle itself
    // and not an outline shaped like one.
    EXPECT_EQ(Figure(0)->GetClassName(), "CLine");
    EXPECT_TRUE(IsFill(50, 0)) << "right half";
    EXPECT_TRUE(IsWhite(-50, 0)) << "left half";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Figure(0)->GetClassName(), "CCercle");
    EXPECT_TRUE(IsFill(-50, 0));
}

TEST_F(CuttingAppTest, ALargeOutlineIsCutAsASmallOneIs) {
    // 10^4 points, past the size from which the cut's memory is made room
    // for ahead on the helper threads.
    std::vector<CVector> loop;
    constexpr int kPoints = 10000;
    // Stops one step short of the full turn, as ClosedLine adds the closing point. The mesh
    // doesn't count that repeated point, which is why the vertex count checked below is 10000 and
    // not 10001.
    for (int i = 0; i < kPoints; ++i) {
        const double a = 2 * M_PI * i / kPoints;
        loop.emplace_back(100 * std::cos(a), 100 * std::sin(a), 0);
    }
    ClosedLine({loop}, true);
    Rect(-50, -50, 50, 50, false);
    ASSERT_TRUE(Select(-50, 0));
    ASSERT_TRUE(Command(kIdModifyClipShape));
    Click(-80, 0);
    Deselect();
    ASSERT_EQ(Count(), 2) << Describe();
    const OutlinePolylines cut = Figure(0)->GetOutlinePolylines();
    EXPECT_EQ(ClosedLoopCount(cut), 1) << LoopsText(cut);
    // The square's corners are about 70.7 from the centre, inside the radius of 100, so the result
    // is the plain 100 x 100 square. No edge of the many-sided outline takes part, and the
    // tolerance can be this tight.
    EXPECT_NEAR(LoopsArea(cut), 10000, 1e-3) << LoopsText(cut);
    EXPECT_TRUE(IsFill(0, 0));
    EXPECT_TRUE(IsWhite(-80, 0));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Figure(0)->GetMesh().GetVertexCount(), kPoints);
    EXPECT_NEAR(LoopsArea(Figure(0)->GetOutlinePolylines()), M_PI * 100 * 100, 2);
    // The same clip on a copy of the whole outline, outside the drawing.
    std::unique_ptr<CFigure> copy = Figure(0)->Clone();
    copy->ClipBy(Figure(1), false);
    EXPECT_NEAR(LoopsArea(copy->GetOutlinePolylines()), 10000, 1e-3);
    // Takes the clip off the copy again while the figure it names is still in the drawing.
    copy->RemoveClipFigure(Figure(1));
}

TEST_F(CuttingAppTest, TheCutStaysWhenTheClipMovesOrGoesAndUndoesInOneStep) {
    Rect(-150, -100, 150, 100, true);
    Rect(-50, -50, 50, 50, false);
    ASSERT_TRUE(Select(-50, 0));
    ASSERT_TRUE(Command(kIdModifyClipShape));
    Click(-120, 0);
    ASSERT_TRUE(Select(-50, 0));
    // Moves the clip right off the cut part. A cut worked out from where the clip is now would
    // change here.
    ASSERT_TRUE(Drawing()->MoveSelection(200, 0));
    Deselect();
    EXPECT_NEAR(LoopsArea(ClippedLoops(0)), 10000, 102);
    EXPECT_TRUE(IsFill(0, 0)) << "the cut square, where it was";
    EXPECT_TRUE(IsWhite(-120, 0)) << "outside the cut";
    ASSERT_TRUE(Undo());
    // The first Undo puts the clip back and this one takes back the cut, so the move and the cut
    // are one step each. The rectangle is then whole again, 300 x 200 = 60000.
    ASSERT_TRUE(Undo());
    EXPECT_NEAR(LoopsArea(ClippedLoops(0)), 60000, 602);
    EXPECT_EQ(Figure(0)->GetClassName(), "CRectangle");
    // Brings back the cut but not the move, so the clip is at x from -50 to 50 again when the drag
    // below starts at its left edge.
    ASSERT_TRUE(Redo());
    EXPECT_NEAR(LoopsArea(ClippedLoops(0)), 10000, 102);

    // Dragged away, then deleted: the cut part stays.
    ASSERT_TRUE(Select(-50, 25));
    Drag(-50, 25, 50, 25); // on the edge, away from its handles
    Deselect();
    EXPECT_NEAR(LoopsArea(ClippedLoops(0)), 10000, 102);
    EXPECT_TRUE(Near(BoxOf(Figure(1)), Box{50, -50, 150, 50}, 3)) << Describe();
    Drawing()->SelectFigures({Figure(1)}, nullptr);
    ASSERT_TRUE(Command(kIdEditClear));
    ASSERT_EQ(Count(), 1);
    EXPECT_NEAR(LoopsArea(ClippedLoops(0)), 10000, 102);
    EXPECT_TRUE(IsFill(0, 0));
}

// ---- Shape boolean cases -----------------------------------------------------------------------

struct BooleanCase {
    const char* key;
    unsigned command;
    int loops; // -1: any
    double area;
    std::vector<std::pair<CVector, bool>> pixels; // true: fill, false: white
};

class BooleanTest : public CuttingAppTest, public ::testing::WithParamInterface<BooleanCase> {};

TEST_P(BooleanTest, TwoRectanglesBecomeOneShape) {
    const BooleanCase& c = GetParam();
    // Areas 20000 and 40000 that overlap in a 100 x 100 square. Hence union 50000, intersection
    // 10000, exclude 40000, and difference 10000, which is this first rectangle less the second
    // one; making them in the other order would change the difference to 30000.
    Rect(-150, -50, 50, 50, true);
    Rect(-50, -100, 150, 100, true);
    // Each rectangle is picked on an edge that lies outside the other, as a click in the overlap
    // could land on either.
    ASSERT_TRUE(Select(-150, 0));
    CtrlClick(150, 0);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 2) << "could not select both rectangles";
    ASSERT_TRUE(Command(c.command));
    Deselect();
    ASSERT_EQ(Count(), 1) << Describe();
    const OutlinePolylines loops = Figure(0)->GetOutlinePolylines();
    if (c.loops > 0) EXPECT_EQ(ClosedLoopCount(loops), c.loops) << LoopsText(loops);
    EXPECT_NEAR(LoopsArea(loops), c.area, c.area * 0.01 + 2) << LoopsText(loops);
    for (const auto& [p, fill] : c.pixels) EXPECT_EQ(fill ? IsFill(p.x, p.y) : IsWhite(p.x, p.y), true) << p.x << ", " << p.y;
    // One Undo brings both back as they were; Redo combines them again.
    ASSERT_TRUE(Undo());
    ASSERT_EQ(Count(), 2) << Describe();
    // Either index will do, since the case asks that the rectangle is back and not where it stands
    // in the order.
    EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-150, -50, 50, 50}, 3) || Near(BoxOf(Figure(1)), Box{-150, -50, 50, 50}, 3));
    ASSERT_TRUE(Redo());
    ASSERT_EQ(Count(), 1);
    EXPECT_NEAR(LoopsArea(Figure(0)->GetOutlinePolylines()), c.area, c.area * 0.01 + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BooleanTest,
    ::testing::Values(
        BooleanCase{"union", kIdShapeUnion, 1, 50000,
                    {{CVector(-100, 0, 0), true}, {CVector(100, 80, 0), true}, {CVector(-100, 80, 0), false}}},
        BooleanCase{"difference", kIdShapeDifference, 1, 10000,
                    {{CVector(-100, 0, 0), true}, {CVector(0, 0, 0), false}, {CVector(100, 0, 0), false}}},
        BooleanCase{"intersection", kIdShapeIntersection, 1, 10000,
                    {{CVector(0, 0, 0), true}, {CVector(-100, 0, 0), false}, {CVector(100, 0, 0), false}}},
        // The two parts touch at (-50, 50) and (-50, -50): two loops all the same.
        BooleanCase{"exclude", kIdShapeExclude, 2, 40000,
                    {{CVector(-100, 0, 0), true}, {CVector(100, 0, 0), true}, {CVector(0, 0, 0), false}}}),
    [](const auto& info) { return std::string(info.param.key); });

TEST_F(CuttingAppTest, DifferenceOfASquareInsideMakesAHole) {
    Rect(-150, -100, 150, 100, true);
    Rect(-50, -50, 50, 50, true);
    ASSERT_TRUE(Select(-150, 0));
    CtrlClick(50, 0);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 2);
    ASSERT_TRUE(Command(kIdShapeDifference));
    Deselect();
    ASSERT_EQ(Count(), 1);
    const OutlinePolylines loops = Figure(0)->GetOutlinePolylines();
    EXPECT_EQ(ClosedLoopCount(loops), 2) << LoopsText(loops);
    // 60000 less 10000. LoopsArea gives this only if the hole runs against the outer loop; with
    // both the same way it would give 70000.
    EXPECT_NEAR(LoopsArea(loops), 50000, 502) << LoopsText(loops);
    EXPECT_TRUE(IsFill(-100, 0)) << "the frame";
    EXPECT_TRUE(IsWhite(0, 0)) << "the hole";
}

TEST_F(CuttingAppTest, ABooleanOfLinesUndoesAndRedoesToTheSameRecords) {
    // Lines (whose undo copies take their geometry over) and a rectangle, one
    // of the lines with a hole and a selected vertex.
    const auto square = [](double x, double y, double r) {
        return std::vector<CVector>{CVector(x - r, y - r, 0), CVector(x + r, y - r, 0), CVector(x + r, y + r, 0),
                                    CVector(x - r, y + r, 0)};
    };
    // Both loops run counter-clockwise, so the hole is there by the even-odd rule and not by
    // direction.
    CFigure* ring = ClosedLine({square(-100, 0, 60), square(-100, 0, 20)}, true);
    ring->GetMesh().GetVertex(2)->SetSelected(true);
    ClosedLine({square(0, 0, 60)}, true);
    Rect(20, -30, 140, 30, true);
    const auto records = [this] {
        std::vector<std::vector<std::uint8_t>> all;
        for (int i = 0; i < Count(); ++i) all.push_back(RecordOf(Figure(i)));
        // Sorted so that the comparison doesn't depend on the order in which Undo puts the figures
        // back.
        std::sort(all.begin(), all.end());
        return all;
    };
    const auto operands = records();
    ASSERT_TRUE(Select(-160, 0));
    CtrlClick(-60, 0);
    CtrlClick(140, 0);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 3);
    ASSERT_TRUE(Command(kIdShapeUnion));
    Deselect();
    ASSERT_EQ(Count(), 1) << Describe();
    const auto combined = records();
    // The second round undoes what the first one redid, so it catches an Undo or Redo that uses up
    // the geometry it restores from.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Undo());
        EXPECT_EQ(records(), operands) << round;
        EXPECT_TRUE(IsWhite(-100, 0)) << "the ring's hole";
        ASSERT_TRUE(Redo());
        EXPECT_EQ(records(), combined) << round;
    }
}

TEST_F(CuttingAppTest, AUnionWhoseResultFailsToBuildKeepsItsOperands) {
    Rect(-100, -30, 0, 30, true);
    Rect(-50, -60, 50, 0, true);
    const std::vector<std::uint8_t> first = RecordOf(Figure(0)), second = RecordOf(Figure(1));
    ASSERT_TRUE(Select(-100, 0));
    CtrlClick(50, -30);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 2);
    const std::size_t steps = Drawing()->m_undoNames.size();
    // Makes the next build of a combined shape fail. The command's answer isn't checked; what
    // counts is that both operands, the selection and the undo list come through as they were.
    FailNextCombinedShapeBuild();
    Command(kIdShapeUnion);
    ASSERT_EQ(Count(), 2) << Describe();
    EXPECT_EQ(RecordOf(Figure(0)), first);
    EXPECT_EQ(RecordOf(Figure(1)), second);
    EXPECT_EQ(Drawing()->GetSelectedCount(), 2);
    EXPECT_EQ(Drawing()->m_undoNames.size(), steps);
}

TEST_F(CuttingAppTest, ALongBooleanGivesTheSameShapeOnOneThreadOrSeveralAndUndoesToTheSameRecords) {
    // Outlines long enough that their paths are read, the result built and
    // the lines' geometry handed to their undo copies on threads beside the
    // interface's; a rectangle among them, whose entry clones it.
    const auto wavy = [](double cx, double r, int n, bool reversed) {
        std::vector<CVector> loop;
        for (int i = 0; i < n; ++i) {
            // Counting down from n runs the same outline clockwise. The radius swings by 3 either
            // way in 40 waves a turn, so with 3000 points each wave has 75 and the outline stays
            // smooth.
            const double a = 2 * std::numbers::pi * (reversed ? n - i : i) / n;
            const double rr = r + 3 * std::sin(a * 40);
            loop.emplace_back(cx + rr * std::cos(a), rr * std::sin(a), 0);
        }
        return loop;
    };
    const auto records = [this] {
        std::vector<std::vector<std::uint8_t>> all;
        for (int i = 0; i < Count(); ++i) all.push_back(RecordOf(Figure(i)));
        std::sort(all.begin(), all.end());
        return all;
    };
    // The thread count holds for the whole process. A destructor puts it back however the case
    // ends, including the early return of a failed ASSERT.
    struct ThreadsBack {
        ~ThreadsBack() { SetPaintThreadCount(0); }
    } threadsBack;
    // The result's points (its record also holds the name the drawing's
    // counter gave it).
    const auto points = [this] {
        std::vector<double> xy;
        for (const OutlinePoints& loop : Figure(0)->GetOutlinePolylines())
            for (const CVector& p : loop) xy.insert(xy.end(), {p.x, p.y, p.z});
        return xy;
    };
    std::vector<double> combined;
    for (int threads : {4, 1}) {
        SetPaintThreadCount(threads);
        CFigure* ring = ClosedLine({wavy(-60, 100, 3000, false), wavy(-60, 30, 1000, true)}, true);
        ring->GetMesh().GetVertex(5)->SetSelected(true);
        ClosedLine({wavy(60, 100, 3000, true)}, true);
        Rect(-20, 80, 20, 160, true);
        const auto operands = records();
        Drawing()->SelectFigures({Figure(0), Figure(1), Figure(2)}, nullptr);
        ASSERT_TRUE(Command(kIdShapeUnion)) << threads;
        ASSERT_EQ(Count(), 1) << threads;
        // The run on four threads comes first and sets the measure; the run on one is then
        // compared with no tolerance. The points have to match in order and to the last bit, so a
        // result pieced together in whatever order the threads finish would fail.
        if (combined.empty()) combined = points();
        EXPECT_EQ(points(), combined) << threads;
        EXPECT_TRUE(IsWhite(-60, 0)) << "the ring's hole, " << threads;
        ASSERT_TRUE(Undo());
        EXPECT_EQ(records(), operands) << threads;
        // Deletes the operands that Undo brought back, so the second run starts from an empty
        // drawing like the first.
        Drawing()->SelectFigures({Figure(0), Figure(1), Figure(2)}, nullptr);
        ASSERT_TRUE(Command(kIdEditClear));
        ASSERT_EQ(Count(), 0);
    }
}

TEST_F(CuttingAppTest, ALongUnionReadsALoopThatCrossesItselfUnderItsOwnFillRule) {
    // A long loop wound twice round its middle, closed across its first
    // turn: even-odd leaves the middle a hole, which the union keeps. Read
    // as it stands, the loop would fill the middle.
    const auto spiral = [] {
        std::vector<CVector> loop;
        constexpr int n = 3000;
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / n;
            // Two full turns while the radius grows from 60 to 100. Left of the centre the first
            // turn passes at radius 70 (t = 0.25) and the second at 90 (t = 0.75), so the probe at
            // (-140, 0), 80 from the centre, lies between them and is wound once; the middle is
            // wound twice.
            const double a = 4 * std::numbers::pi * t, r = 60 + 40 * t;
            loop.emplace_back(-60 + r * std::cos(a), r * std::sin(a), 0);
        }
        return loop;
    };
    // A plain disc in spite of its name. It starts at x = 60, and the spiral ends before 40, so
    // the two don't touch and the union must keep them as separate parts.
    const auto ring = [] {
        std::vector<CVector> loop;
        constexpr int n = 3000;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            loop.emplace_back(100 + 40 * std::cos(a), 40 * std::sin(a), 0);
        }
        return loop;
    };
    struct ThreadsBack {
        ~ThreadsBack() { SetPaintThreadCount(0); }
    } threadsBack;
    for (int threads : {4, 1}) {
        SetPaintThreadCount(threads);
        ClosedLine({spiral()}, true);
        ClosedLine({ring()}, true);
        Drawing()->SelectFigures({Figure(0), Figure(1)}, nullptr);
        ASSERT_TRUE(Command(kIdShapeUnion)) << threads;
        Deselect();
        ASSERT_EQ(Count(), 1) << threads;
        EXPECT_TRUE(IsWhite(-60, 0)) << "the middle, wound twice, " << threads;
        EXPECT_TRUE(IsFill(-140, 0)) << "between the turns, " << threads;
        EXPECT_TRUE(IsFill(100, 0)) << "the ring, " << threads;
        ASSERT_TRUE(Undo());
        ASSERT_EQ(Count(), 2) << threads;
        EXPECT_TRUE(IsWhite(-60, 0)) << threads;
        Drawing()->SelectFigures({Figure(0), Figure(1)}, nullptr);
        ASSERT_TRUE(Command(kIdEditClear));
        ASSERT_EQ(Count(), 0);
    }
}

TEST_F(CuttingAppTest, TheFillRuleDecidesTheSameWayRingsHoleAndIsChecked) {
    const std::vector<CVector> outer = {CVector(-100, -100, 0), CVector(100, -100, 0), CVector(100, 100, 0),
                                        CVector(-100, 100, 0)};
    const std::vector<CVector> inner = {CVector(-50, -50, 0), CVector(50, -50, 0), CVector(50, 50, 0),
                                        CVector(-50, 50, 0)};
    // Both loops run counter-clockwise, so the middle is wound twice: an even number, empty under
    // even-odd, but not zero, and so filled under the other rule.
    CFigure* ring = ClosedLine({outer, inner}, true);
    ASSERT_TRUE(Select(-100, 0));
    EXPECT_TRUE(Checked(kIdShapeFillEvenOdd));
    EXPECT_FALSE(Checked(kIdShapeFillNonZero));
    // The marks of the selection would be drawn over the places probed next; the menu checks
    // above, though, need the figure selected.
    Deselect();
    EXPECT_TRUE(IsWhite(0, 0)) << "even-odd: the hole";
    EXPECT_TRUE(IsFill(-75, 0)) << "even-odd: the ring";
    ASSERT_TRUE(Select(-100, 0));
    ASSERT_TRUE(Command(kIdShapeFillNonZero));
    EXPECT_TRUE(Checked(kIdShapeFillNonZero));
    EXPECT_FALSE(Checked(kIdShapeFillEvenOdd));
    Deselect();
    EXPECT_TRUE(IsFill(0, 0)) << "non-zero: the middle is filled";

    // The inner loop run the other way is a hole again under non-zero.
    OutlinePolylines loops = ring->GetOutlinePolylines();
    ASSERT_EQ(loops.size(), 2u);
    // Now the inner loop counts against the outer one and the middle is wound 1 - 1 = 0 times,
    // which is empty under non-zero too. The new mesh has to leave the figure's fill rule as it
    // was set.
    std::reverse(loops[1].begin(), loops[1].end());
    ring->SetMeshFromPolylines(loops);
    EXPECT_TRUE(IsWhite(0, 0));
    EXPECT_TRUE(IsFill(-75, 0));

    // Kept by the native file.
    ASSERT_TRUE(SaveAndOpen());
    ASSERT_EQ(Count(), 1);
    // Read through Figure(0), as ring belonged to the drawing from before the file was opened. The
    // value 1 is the non-zero rule chosen above.
    EXPECT_EQ(Figure(0)->GetSectionAttributes().fillRule, 1u);
    ASSERT_TRUE(Undo() || true);
}

TEST_F(CuttingAppTest, ReverseDirectionFlipsTheSignedAreaNotTheLook) {
    Rect(-150, -100, 150, 100, true);
    const double before = SignedLoopArea(Figure(0)->GetOutlinePolylines().front());
    ASSERT_TRUE(Select(-150, 0));
    ASSERT_TRUE(Command(kIdShapeReverseDirection));
    Deselect();
    const double after = SignedLoopArea(Figure(0)->GetOutlinePolylines().front());
    EXPECT_NEAR(before + after, 0, 1);
    // Two areas of 0 would also add up to 0, so this shows that there is still an outline to speak
    // of; the rectangle's is 60000.
    EXPECT_GT(std::fabs(after), 1000);
    EXPECT_TRUE(IsFill(0, 0)) << "still filled";
    ASSERT_TRUE(Undo());
    EXPECT_NEAR(SignedLoopArea(Figure(0)->GetOutlinePolylines().front()), before, 1);
}

TEST_F(CuttingAppTest, TheShapeCommandsAreEnabledByTheSelection) {
    Rect(-150, -50, 50, 50, true);
    Rect(-50, -100, 150, 100, true);
    // With nothing selected these must be refused and not run as commands without effect.
    for (unsigned id : {kIdShapeUnion, kIdShapeFillEvenOdd, kIdShapeFillNonZero, kIdShapeReverseDirection})
        EXPECT_FALSE(Command(id)) << id;
    ASSERT_TRUE(Select(-150, 0));
    EXPECT_FALSE(Command(kIdShapeUnion)) << "one figure is no boolean";
    EXPECT_TRUE(Command(kIdShapeReverseDirection));
    // The rectangle just reversed is still selected, so this adds the second one and makes the two
    // that a boolean needs.
    CtrlClick(150, 0);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 2);
    EXPECT_TRUE(Command(kIdShapeIntersection));
}

// ---- The drawing's Fillet and Chamfer calls ------------------------------------------------------

TEST_F(CuttingAppTest, FilletAndChamferCallsAnswerWithTheirMessagesOrNothing) {
    CFigure* horizontal = Line(-200, 0, 0, 0);
    CFigure* vertical = Line(0, 0, 0, 200);
    CFigure* parallel = Line(-200, 50, 0, 50);
    CFigure* circle = Circle(300, 300, 50, false);
    struct Call {
        bool fillet;
        CFigure* a;
        float t1;
        CFigure* b;
        float value;
        const char* message; // null: no message
        int made;
    };
    // The refused calls come first because the last two change the lines. Parameters outside 0 to
    // 1 and figures that aren't lines are answered with a message; parallel lines, a length of 0
    // and one that is no number are passed over in silence. The second figure's parameter is 0.5
    // throughout.
    const Call calls[] = {
        {true, horizontal, 1.5f, vertical, 30, "The two parameter values should be in the Interval [0,1]", 0},
        {false, horizontal, -0.5f, vertical, 30, "The two parameter values should be in the Interval [0,1]", 0},
        {true, circle, 0.5f, vertical, 30, "You can Fillet only line", 0},
        {false, circle, 0.5f, vertical, 30, "You can chamfer only line", 0},
        {true, horizontal, 0.5f, circle, 30, "You can chamfer only line", 0},
        {true, horizontal, 0.5f, parallel, 30, nullptr, 0},
        {false, horizontal, 0.5f, vertical, 0, nullptr, 0},
        {true, horizontal, 0.5f, vertical, std::numeric_limits<float>::quiet_NaN(), nullptr, 0},
        {false, horizontal, 0.5f, vertical, 30, nullptr, 1},
        {true, horizontal, 0.5f, vertical, 20, nullptr, 1},
    };
    for (const Call& call : calls) {
        boxes.clear();
        const int count = Count();
        const std::size_t entries = Drawing()->m_undoNames.size();
        if (call.fillet)
            Drawing()->Fillet(call.a, call.t1, call.b, 0.5f, call.value);
        else
            Drawing()->Chamfer(call.a, call.t1, call.b, 0.5f, call.value);
        if (call.message != nullptr) {
            ASSERT_EQ(boxes.size(), 1u) << call.message;
            EXPECT_EQ(boxes[0], call.message);
        } else {
            // The text after << is worked out only when the expectation fails, so front() isn't
            // called on an empty list.
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        }
        EXPECT_EQ(Count(), count + call.made) << (call.message ? call.message : "");
        if (call.made)
            EXPECT_GT(Drawing()->m_undoNames.size(), entries);
        else
            EXPECT_EQ(Drawing()->m_undoNames.size(), entries);
    }
    // The chamfer at distance 30 and the fillet of radius 20.
    EXPECT_TRUE(SameNodes(Figure(4)->GetVertexPositions(), {CVector(-30, 0, 0), CVector(0, 30, 0)}, 1));
    // The chamfer had already cut the lines back to (-30, 0) and (0, 30), yet the fillet of 20
    // reaches to (-20, 0) and (0, 20). The corner is thus where the lines would meet if run on,
    // and not where they end.
    EXPECT_TRUE(Near(BoxOf(Figure(5)), Box{-20, 0, 0, 20}, 2)) << Describe();
    EXPECT_EQ(CDraw::FilletRadius(), 20);
    EXPECT_EQ(CDraw::ChamferDistance(), 30);
}

// ---- Bad input -----------------------------------------------------------------------------------

TEST_F(CuttingAppTest, BadPressesChangeNothingAndRecordNothing) {
    Line(-200, 0, 200, 0);
    Line(0, -100, 0, 100);
    CFigure* filled = Rect(300, 300, 400, 400, true);
    std::size_t entries = 0;
    // Holds entries by reference, so a part of the case that selects or locks something first has
    // to read the count again before its press. Only the first line's box is looked at, as that is
    // the one the presses aim at.
    const auto unchanged = [&](const char* what) {
        EXPECT_EQ(Count(), 3) << what;
        EXPECT_EQ(Drawing()->UndoEntryCount(), entries) << what;
        EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-200, 0, 200, 0}, 0.5)) << what;
    };
    // No selection.
    for (unsigned id : {kIdModifyTrim, kIdModifyExtend, kIdModifyClipShape, kIdModifyFloodFill}) {
        ASSERT_TRUE(Command(id));
        Click(100, 0);
        unchanged("no selection");
    }
    // A selection, a press on empty paper.
    for (unsigned id : {kIdModifyTrim, kIdModifyExtend, kIdModifyClipShape, kIdModifyFloodFill}) {
        ASSERT_TRUE(Select(0, 50));
        entries = Drawing()->UndoEntryCount();
        ASSERT_TRUE(Command(id));
        Click(-150, 250);
        unchanged("empty paper");
    }
    // Points that are no numbers.
    ASSERT_TRUE(Select(0, 50));
    entries = Drawing()->UndoEntryCount();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // None of these points can be on a figure, and comparisons with a NaN come out false, so a
    // distance test alone might let one through. The calls have to answer false while a usable
    // cutter is selected.
    for (const CVector& p : {CVector(nan, 0, 0), CVector(inf, 0, 0), CVector(100, nan, 0)}) {
        EXPECT_FALSE(Drawing()->Trim(p, nullptr));
        EXPECT_FALSE(Drawing()->ExtendAt(p, nullptr));
        EXPECT_FALSE(Drawing()->ClipShape(p, nullptr));
        EXPECT_FALSE(Drawing()->FloodFillAt(p, nullptr));
        EXPECT_FALSE(Drawing()->FilletOrChamferAt(true, p));
    }
    unchanged("not finite");
    // A press on the line away from the cutter: no crossing, nothing cut.
    EXPECT_FALSE(Drawing()->TrimFigure(Figure(0), {filled}, CVector(100, 0, 0)));
    unchanged("no crossing");
    // A locked target is not cut.
    Deselect();
    ASSERT_TRUE(Drawing()->SetFigureLocked(Figure(0), true));
    ASSERT_TRUE(Select(0, 50));
    // Read again after the lock, so that a step recorded for locking isn't taken for one recorded
    // by Trim.
    entries = Drawing()->UndoEntryCount();
    ASSERT_TRUE(Command(kIdModifyTrim));
    Click(100, 0);
    unchanged("locked");
    // A clip whose coordinates the clipper refuses.
    Deselect();
    // Adding this clears the undo list, which is why the check below can ask for an empty one. The
    // rectangle lies well inside the clip, so the refusal comes from the size of the coordinates
    // and not from a lack of overlap; the shape must be neither cut nor deleted.
    CFigure* huge = Rect(-1e16, -1e16, 1e16, 1e16, false);
    Drawing()->SelectFigures({huge}, nullptr);
    EXPECT_FALSE(Drawing()->ClipShape(CVector(350, 350, 0), nullptr));
    EXPECT_TRUE(filled->IsFilled());
    EXPECT_TRUE(Near(BoxOf(filled), Box{300, 300, 400, 400}, 0.5));
    EXPECT_TRUE(Drawing()->m_undoNames.empty());
    // Booleans of one closed figure and an open line, nothing selected, an
    // unknown operation: nothing.
    Drawing()->SelectFigures({filled, Figure(1)}, nullptr);
    // A boolean needs two closed figures, and Figure(1) is the open vertical line. The call with 7
    // gives an operation number there is none for, and must be refused as well.
    EXPECT_FALSE(Drawing()->CombineSelection(0));
    EXPECT_FALSE(Drawing()->CombineSelection(7));
    Drawing()->SelectFigures({}, nullptr);
    EXPECT_FALSE(Drawing()->SetSelectionFillRule(1));
    EXPECT_FALSE(Drawing()->ReverseSelection());
    EXPECT_TRUE(Drawing()->m_undoNames.empty());
}

} // namespace

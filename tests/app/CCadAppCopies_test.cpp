// The Transform menu's copies and the node tool as a user meets them: the
// commands by id on the real main frame, the array, angle and offset dialogs
// answered by the dialog answerer, clicks and drags on the view, and one
// Undo per command.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/dialog_answer_widgets.h"
#include "app/figure_checks.h"
#include "app/running_app.h"
#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/outlines/FigureOutlines.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Map = std::function<CVector(CVector)>;

// The dialog answers a user types.
const std::vector<DialogAnswerField> kAngleAnswer = {{kChooseAngleRotation, "90"},
                                                     {kChooseAngleCopies, "3"},
                                                     {kChooseAngleLevels, "1"},
                                                     {kChooseAngleLevelDistance, "1"}};
// Two rows by three columns on one level give 2 x 3 x 1 = 6 figures, the original among them, so
// the array case below counts 6. The row and column spacings differ so that a mix-up of the two
// would show in the centres.
const std::vector<DialogAnswerField> kArrayAnswer = {
    {kRectArrayRows, "2"},         {kRectArrayColumns, "3"}, {kRectArrayColumnSpacing, "400"},
    {kRectArrayRowSpacing, "300"}, {kRectArrayLevels, "1"},  {kRectArrayLevelSpacing, "0"}};
// Every outline of the parallel copy case must end up 20 away from the original, so box sides move
// by 20 and an arc of radius 100 becomes one of 120 or 80.
const std::vector<DialogAnswerField> kOffsetAnswer = {{kOffsetDistance, "20"}};
// The spline pen's clicks of the test spline (four or fewer would make none).
const std::pair<double, double> kSplineClicks[] = {{-100, 0}, {-60, 50}, {0, -40}, {60, 50}, {100, 0}};

// Shared steps for all the tests here. World coordinates go in, At turns them into view points,
// and the mouse events reach the view as a user's would. Helpers that contain ASSERT_ macros must
// return void, because a failed assertion leaves the helper with a plain return; the ones that
// report a result return bool for the caller to assert on.
class CCadAppCopiesTest : public RunningAppFixture {
public: // the shapes' makers draw through these
    void SetUp() override {
        // The call names ShellFixture itself, so a SetUp of the class in between would not run
        // from here; StartApp is called explicitly on the next line instead.
        ShellFixture::SetUp();
        StartApp();
        InstallDialogAnswerFinder();
    }
    void TearDown() override {
        ResetDialogAnswer();
        // The tests leave edits behind in the document, so its modified mark is taken off before
        // the application goes down.
        app.Document()->SetModifiedFlag(false);
    }


    // A new empty drawing with the select tool.
    void Reset() {
        // The select tool comes first, so that no drawing or click tool is still active while its
        // figures are cleared away.
        ASSERT_TRUE(Run(kIdEditSelect));
        Drawing()->Clear();
        // The history is emptied after the drawing, not before, so that clearing the figures
        // cannot remain as a step that a later Undo would bring back.
        Drawing()->ClearUndoHistory();
        Frame();
    }
    // Hands the figure over to the drawing and returns a plain pointer to it, which is good only
    // as long as the drawing keeps that figure; Reset ends that. The history is cleared on every
    // call, so the first Undo afterwards belongs to the command under test and not to the adding.
    CFigure* Add(std::unique_ptr<CFigure> figure) {
        CFigure* added = Drawing()->AddOwnedFigure(std::move(figure));
        added->Refresh();
        Drawing()->ClearUndoHistory();
        Frame();
        return added;
    }
    CFigure* AddLine(double x1, double y1, double x2, double y2) {
        return Add(std::make_unique<CLine>(CVector(x1, y1, 0), CVector(x2, y2, 0)));
    }

    // Press and release fall on the same point with no move between them, which separates a click
    // from a drag. The release passes NoButton as the held buttons, since Qt reports the state
    // after the event.
    void Click(double x, double y) {
        const CPoint p = At(CVector(x, y, 0));
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    // A press, eight moves and a release.
    void Drag(CVector from, CVector to) {
        Mouse(QEvent::MouseButtonPress, At(from), Qt::LeftButton, Qt::LeftButton);
        // The moves are evenly spaced and the last one, k = 8, lands on the target itself: from x
        // = 100 to x = 0 they go to 87.5, 75 and so on down to 0. A move names no button of its
        // own and reports the left one as held, as Qt does in a real drag.
        for (int k = 1; k <= 8; ++k)
            Mouse(QEvent::MouseMove,
                  At(CVector(from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8, 0)), Qt::NoButton,
                  Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(to), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    // The Select tool, and a click on empty paper.
    void Deselect() {
        // Running Select first matters: with a click tool still active, the press below would be
        // taken as one of that tool's points instead of clearing the selection.
        ASSERT_TRUE(Run(kIdEditSelect));
        // The point is given in view coordinates, not world ones, close to the corner of the view.
        // The test shapes have to stay clear of that corner, or the press would select one of
        // them.
        Mouse(QEvent::MouseButtonPress, CPoint{8, 8}, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, CPoint{8, 8}, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    // True only when the selection holds exactly the wanted number of figures after the click, so
    // a press that misses, or one that adds to an older selection, fails in the caller's
    // ASSERT_TRUE.
    bool ClickSelect(CVector world, int want) {
        Click(world.x, world.y);
        Frame();
        return Drawing()->GetSelectedCount() == want;
    }
    bool Run(unsigned id) {
        const bool ran = Commands().Run(id);
        // Lets anything the command has queued run before the caller looks at the drawing or the
        // active tool.
        QApplication::processEvents();
        return ran;
    }
    // The command with its dialog answered; false when the dialog was not.
    bool RunWithDialog(unsigned id, const std::vector<DialogAnswerField>& fields, int button = kControlOk) {
        // The answer must be laid out before the command runs, because Run does not come back
        // until the dialog has closed.
        McpAnswerDialog(fields, button);
        const bool ran = Run(id);
        // A command that runs without ever showing its dialog gives false here. Cancel counts as
        // an answer too, so the tests that cancel can also assert on this result.
        return ran && McpPendingDialogAnswer().answered;
    }
};

// ---- The shapes ------------------------------------------------------------------------

// A test shape: its maker (with the tools for the curves), a point on its
// outline that picks it, one the drags start from, and whether it is judged
// by its box.
struct Shape {
    const char* key;
    // Takes the fixture as an argument because the arc and the spline are drawn with the real
    // tools, through its Run, Click and Drag.
    std::function<void(CCadAppCopiesTest&)> make;
    CVector pick;
    CVector second;
    // Chooses the comparison in ExpectMapped: true compares bounding boxes within 4, false
    // compares the nodes one set against the other within 3.
    bool curved;
};

} // namespace

// Adds the shape table and the checks that compare a figure with its original under a mapping.
// Each case starts from MakeShape, so the shape under test is figure 0 and whatever a case adds
// follows in order.
class CopyCasesTest : public CCadAppCopiesTest {
protected:
    void MakeShape(const Shape& shape) {
        Reset();
        shape.make(*this);
        // A drawing tool that made no figure, or left more than one behind, is caught here, before
        // a case relies on the figure indexes.
        ASSERT_EQ(Count(), 1) << shape.key;
        // Needed again after Reset, because shapes drawn with the tools do not pass through Add
        // and may have left undo steps of their own.
        Drawing()->ClearUndoHistory();
        // The arc's maker leaves its drawing tool active, and the cases expect their first click
        // to select.
        ASSERT_TRUE(Run(kIdEditSelect));
        Frame();
    }
    // The table behind every copy case. Both points must lie on the outline: for the circle of
    // radius 80 the second one is (80 cos 45, -80 sin 45) = (56.5685, -56.5685). The rectangle is
    // centred on (0, -10) and not on the origin, so a command that took the origin for the shape's
    // centre would miss.
    std::vector<Shape> Shapes() {
        return {
            {"rect", [](CCadAppCopiesTest& t) { t.Add(MakeRectangle(CVector(-100, -50, 0), CVector(100, 30, 0))); },
             CVector(100, 0, 0), CVector(-100, 0, 0), false},
            {"circl", [](CCadAppCopiesTest& t) { t.Add(CCercle::FromCentreRadius(CVector(0, 0, 0), 80)); },
             CVector(80, 0, 0), CVector(56.5685, -56.5685, 0), true},
            {"pline",
             [](CCadAppCopiesTest& t) {
                 // An open line of two sides with three nodes. Its box is 300 by 200, but only the
                 // bottom and the right side carry a line, which is why the parallel copy case
                 // treats it apart from the closed shapes.
                 t.Add(std::make_unique<CLine>(
                     std::vector<CVector>{CVector(-150, -100, 0), CVector(150, -100, 0), CVector(150, 100, 0)}));
             },
             CVector(-75, -100, 0), CVector(75, -100, 0), false},
            {"block",
             [](CCadAppCopiesTest& t) {
                 auto block = std::make_unique<CLibS>();
                 const auto rect = MakeRectangle(CVector(-100, -50, 0), CVector(100, 50, 0));
                 // AddChild gets a plain pointer. The rectangle stays owned by the local variable
                 // and is destroyed when this maker returns.
                 block->AddChild(rect.get());
                 t.Add(std::move(block));
             },
             CVector(100, 0, 0), CVector(-100, 30, 0), false},
            {"arc",
             [](CCadAppCopiesTest& t) {
                 // The two clicks set the ends and the drag pulls the arc up to (0, 100), which
                 // gives the upper half of a circle of radius 100. Both pick points lie on it at
                 // 45 degrees: 100 x 0.707107 = 70.7107.
                 ASSERT_TRUE(t.Run(kIdDrawArc3Points));
                 t.Click(-100, 0);
                 t.Click(100, 0);
                 t.Drag(CVector(100, 0, 0), CVector(0, 100, 0));
             },
             CVector(70.7107, 70.7107, 0), CVector(-70.7107, 70.7107, 0), true},
            {"spline",
             [](CCadAppCopiesTest& t) {
                 ASSERT_TRUE(t.Run(kIdDrawSpline));
                 for (const auto& [x, y] : kSplineClicks) t.Click(x, y);
                 // Going back to Select ends the pen, so the five clicks become one finished
                 // spline.
                 ASSERT_TRUE(t.Run(kIdEditSelect));
             },
             CVector(-100, 0, 0), CVector(100, 0, 0), true},
        };
    }
    // Figure i against figure 0's nodes (or box) before the command, mapped.
    void ExpectMapped(int i, const std::vector<CVector>& nodes, const Box& box, const Map& map, bool byBox,
                      const char* what) {
        // Stops before Figure(i) is asked for an index that does not exist, when a command made
        // fewer figures than expected.
        ASSERT_LT(i, Count()) << what;
        if (byBox) {
            // Starts inside out, with the minimum above the maximum, so the first mapped corner
            // sets all four sides.
            Box want{1e300, 1e300, -1e300, -1e300};
            // All four corners are mapped and boxed again, since a mapping may turn the shape and
            // another corner may then be the lowest or the leftmost. For the circle of radius 80
            // turned by 90 degrees about (300, 0), the corners give x from 220 to 380 and y from
            // -380 to -220.
            for (const CVector& c : {CVector(box.minX, box.minY, 0), CVector(box.maxX, box.minY, 0),
                                     CVector(box.maxX, box.maxY, 0), CVector(box.minX, box.maxY, 0)}) {
                const CVector p = map(c);
                want = {std::min(want.minX, p.x), std::min(want.minY, p.y), std::max(want.maxX, p.x),
                        std::max(want.maxY, p.y)};
            }
            EXPECT_TRUE(Near(BoxOf(Figure(i)), want, 4)) << what << " " << Text(BoxOf(Figure(i))) << " want "
                                                         << Text(want);
        } else {
            // Nodes are compared as mapped points, which tells a flip from a shift even where both
            // would leave the same box.
            std::vector<CVector> want;
            for (const CVector& p : nodes) want.push_back(map(p));
            EXPECT_TRUE(SameNodes(Nodes(Figure(i)), want, 3)) << what << " " << Text(BoxOf(Figure(i)));
        }
    }
    // One Undo takes the command's copies away, one Redo brings them back.
    void ExpectOneUndoStep(int before) {
        // The parameter is the count before the command: 1 for the shape alone, 2 when a mirror
        // axis stands beside it. The count with the copies has to be read here, before Undo takes
        // them away, to judge the Redo.
        const int after = Count();
        ASSERT_TRUE(Run(kIdEditUndo));
        EXPECT_EQ(Count(), before) << "one Undo";
        ASSERT_TRUE(Run(kIdEditRedo));
        EXPECT_EQ(Count(), after) << "one Redo";
    }
};

// Takes each shape through all the copy commands. Each block builds the shape anew, so one case's
// copies, selection and history cannot reach the next. The traces name shape and command, since
// the same assertions run many times.
TEST_F(CopyCasesTest, TheTransformCopiesOverEveryShape) {
    const Map identity = [](CVector p) { return p; };
    for (const Shape& shape : Shapes()) {
        MakeShape(shape);
        // The box and nodes are measured once and serve as the reference for every block below,
        // though each block makes a new figure. That holds because a maker gives the same shape
        // every time it is called.
        const Box b = BoxOf(Figure(0));
        const std::vector<CVector> n = Nodes(Figure(0));
        const double cx = b.CentreX(), cy = b.CentreY();
        // The index follows the order of adding: 0 is the shape, then comes the axis or rail line
        // where a case has one, then the copies.
        const auto expect = [&](int i, const Map& map, const char* what) {
            ExpectMapped(i, n, b, map, shape.curved, what);
        };
        // The spline is picked on its curve, between its nodes.
        CVector pick = shape.pick, second = shape.second;
        if (auto* curve = dynamic_cast<CBezier*>(Figure(0)); curve && std::string(shape.key) == "spline") {
            const std::vector<CVector4>& s = curve->samplePoints;
            // Takes the sample three eighths of the way along the curve; with 80 samples that
            // would be number 30. The point is copied out because the samples go away with this
            // figure at the next MakeShape.
            pick = s[3 * s.size() / 8];
            second = pick;
        }
        // Captures the pick by reference, so it uses the spline's replaced point. It needs a
        // single figure selected, with the axis or rail line left out.
        const auto select = [&] { return ClickSelect(pick, 1); };

        {
            SCOPED_TRACE(std::string(shape.key) + " mirror");
            MakeShape(shape);
            // The vertical axis x = 300, to the right of every shape. It becomes figure 1, so the
            // mirror image is figure 2.
            AddLine(300, -250, 300, 250);
            ASSERT_TRUE(select());
            ASSERT_TRUE(Run(kIdTransformMirror));
            // The command has only armed its tool at this point; the click on the axis below does
            // the mirroring, and the tool then gives way to Select by itself.
            EXPECT_TRUE(Commands().Update(kIdTransformMirror).radio);
            Click(300, 60);
            EXPECT_EQ(View()->GetTool(), ViewTool::Select);
            Deselect();
            ASSERT_EQ(Count(), 3);
            expect(0, identity, "original");
            // Mirrored about x = 300, a point at x goes to 600 - x: the rectangle's right side at
            // 100 lands on 500 and its left side at -100 on 700.
            expect(2, [](CVector p) { return CVector(600 - p.x, p.y, 0); }, "mirror image");
            ExpectOneUndoStep(2);
        }
        {
            SCOPED_TRACE(std::string(shape.key) + " mirrornocopy");
            MakeShape(shape);
            AddLine(300, -250, 300, 250);
            ASSERT_TRUE(select());
            ASSERT_TRUE(Run(kIdTransformMirrorWithoutCopy));
            Click(300, 60);
            Deselect();
            // Without a copy the shape itself moves, so the count stays at shape plus axis. A
            // count could not show the Undo here, so the shape's place is checked before and after
            // it.
            ASSERT_EQ(Count(), 2);
            expect(0, [](CVector p) { return CVector(600 - p.x, p.y, 0); }, "mirrored");
            ASSERT_TRUE(Run(kIdEditUndo));
            expect(0, identity, "undone");
        }
        {
            SCOPED_TRACE(std::string(shape.key) + " symcopy");
            MakeShape(shape);
            // The copy's centre goes where a mirror image's would, but the shape is not flipped,
            // so every point moves by the same amount. With cx = 0 that is 600: the side at x =
            // 100 goes to 700, where the mirror would put it at 500.
            const double d = 2 * (300 - cx);
            AddLine(300, -250, 300, 250);
            ASSERT_TRUE(select());
            ASSERT_TRUE(Run(kIdTransformSymmetricCopy));
            Click(300, 60);
            Deselect();
            ASSERT_EQ(Count(), 3);
            expect(2, [d](CVector p) { return CVector(p.x + d, p.y, 0); }, "copy");
            ExpectOneUndoStep(2);
        }
        // Both commands place copies round the centre that the Rotate tool shows, so they share
        // the set-up and differ only in whether a copy turns with its place.
        for (const unsigned id : {kIdTransformPolarCopy, kIdTransformAngularArray}) {
            SCOPED_TRACE(std::string(shape.key) + (id == kIdTransformPolarCopy ? " polarcopy" : " angcopy"));
            MakeShape(shape);
            ASSERT_TRUE(select());
            // Rotate serves only to move the centre: it starts at the middle of the shape's box
            // and is dragged 300 to the right. It has to happen before the command, which uses the
            // centre it finds.
            ASSERT_TRUE(Run(kIdTransformRotate));
            Drag(CVector(cx, cy, 0), CVector(cx + 300, cy, 0)); // the rotation centre
            ASSERT_TRUE(RunWithDialog(id, kAngleAnswer));
            EXPECT_EQ(View()->GetTool(), ViewTool::Select);
            Deselect();
            // Three copies at steps of 90 degrees, plus the original, which stays.
            ASSERT_EQ(Count(), 4);
            expect(0, identity, "original");
            // The shape's centre lies at (-300, 0) from the rotation centre, and 90 degrees
            // counterclockwise takes that to (0, -300). A polar copy keeps its heading, so every
            // point shifts by (300, -300). An angular copy turns as well, so each point's own
            // offset (dx, dy) from the rotation centre becomes (-dy, dx).
            if (id == kIdTransformPolarCopy)
                expect(1, [](CVector p) { return CVector(p.x + 300, p.y - 300, 0); }, "first copy");
            else
                expect(1, [&](CVector p) { return CVector(cx + 300 - (p.y - cy), cy + (p.x - cx - 300), 0); },
                       "first copy");
            ExpectOneUndoStep(1);
        }
        {
            SCOPED_TRACE(std::string(shape.key) + " parallelcopy");
            MakeShape(shape);
            ASSERT_TRUE(select());
            ASSERT_TRUE(RunWithDialog(kIdTransformParallelCopy, kOffsetAnswer));
            EXPECT_EQ(View()->GetTool(), ViewTool::Select);
            Deselect();
            ASSERT_EQ(Count(), 2);
            const Box c = BoxOf(Figure(1));
            const auto near = [](double a, double b, double t) { return std::abs(a - b) < t; };
            // The side the copy falls on is left open: 20 outwards or 20 inwards both pass, but a
            // mixture of the two does not.
            bool outside = false, inside = false;
            const std::string key = shape.key;
            if (key == "pline") {
                // Each side of the open line moves at right angles to itself. Outwards, the bottom
                // goes from -100 to -120 and the right side from 150 to 170, while the free ends
                // keep minX at -150 and maxY at 100.
                outside = near(c.minX, b.minX, 3) && near(c.maxX, b.maxX + 20, 3) && near(c.minY, b.minY - 20, 3) &&
                          near(c.maxY, b.maxY, 3);
                inside = near(c.minX, b.minX, 3) && near(c.maxX, b.maxX - 20, 3) && near(c.minY, b.minY + 20, 3) &&
                         near(c.maxY, b.maxY, 3);
            } else if (key == "arc") {
                // The arc's radius of 100 becomes 120 or 80 about the same centre. Only the left,
                // right and top sides are compared.
                for (const double r : {120.0, 80.0})
                    outside = outside || (near(c.minX, -r, 4) && near(c.maxX, r, 4) && near(c.maxY, r, 4));
            } else if (key == "spline") {
                // An offset spline has no simple box to expect. At least one side must move by
                // more than 3, so the copy does not lie on the original, and none by 25 or more,
                // which leaves some room above the offset of 20.
                const double d[] = {c.minX - b.minX, c.maxX - b.maxX, c.minY - b.minY, c.maxY - b.maxY};
                bool differs = false, close = true;
                for (const double v : d) {
                    differs = differs || std::abs(v) > 3;
                    close = close && std::abs(v) < 25;
                }
                outside = differs && close;
            } else {
                // A closed shape grows or shrinks on all four sides: the rectangle's box of -100,
                // -50, 100, 30 becomes -120, -70, 120, 50 or -80, -30, 80, 10.
                outside = Near(c, Box{b.minX - 20, b.minY - 20, b.maxX + 20, b.maxY + 20}, 3);
                inside = Near(c, Box{b.minX + 20, b.minY + 20, b.maxX - 20, b.maxY - 20}, 3);
            }
            EXPECT_TRUE(outside || inside) << "copy at " << Text(c) << ", want 20 outside or inside " << Text(b);
            ExpectOneUndoStep(1);
        }
        {
            SCOPED_TRACE(std::string(shape.key) + " arraycopy");
            MakeShape(shape);
            ASSERT_TRUE(select());
            ASSERT_TRUE(RunWithDialog(kIdTransformRectangularArray, kArrayAnswer));
            EXPECT_EQ(View()->GetTool(), ViewTool::Select);
            Deselect();
            ASSERT_EQ(Count(), 6);
            // Looks for each cell among all the figures, so the order in which the copies were
            // added does not matter. Columns must run to the right, but rows may run up or down:
            // row 2, column 3 is looked for at cx + 800 and cy + 300 or cy - 300. The width must
            // match too, so a stretched copy is not taken for a hit.
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c) {
                    bool found = false;
                    for (int i = 0; i < Count(); ++i) {
                        const Box f = BoxOf(Figure(i));
                        found = found || (std::abs(f.CentreX() - (cx + 400 * c)) <= 3 &&
                                          (std::abs(f.CentreY() - (cy + 300 * r)) <= 3 ||
                                           std::abs(f.CentreY() - (cy - 300 * r)) <= 3) &&
                                          std::abs(f.Width() - b.Width()) <= 3);
                    }
                    EXPECT_TRUE(found) << "no copy in row " << r + 1 << ", column " << c + 1;
                }
            ExpectOneUndoStep(1);
        }
        {
            SCOPED_TRACE(std::string(shape.key) + " slide");
            MakeShape(shape);
            // The rail must be added before the shape is picked, because AddLine draws a new
            // figure and clears the history. It lies level at y = -250, below every shape.
            CFigure* rail = AddLine(-300, -250, 300, -250);
            // The rail's looks are noted before it is clicked as the line to slide along, so that
            // the end of the case can show that being chosen left no mark on it.
            const auto stroke = rail->GetColourSet().stroke;
            const bool filled = rail->IsFilled() != 0;
            ASSERT_TRUE(select());
            ASSERT_TRUE(Run(kIdTransformSlide));
            Click(100, -250);
            // The drag goes 120 across and 60 up, but along a level rail only the 120 may take
            // effect.
            Drag(second, CVector(second.x + 120, second.y + 60, 0));
            Deselect();
            expect(0, [](CVector p) { return CVector(p.x + 120, p.y, 0); }, "slid");
            EXPECT_EQ(Figure(1)->GetColourSet().stroke, stroke) << "the rail line changed colour";
            EXPECT_EQ(Figure(1)->IsFilled() != 0, filled);
        }
        {
            SCOPED_TRACE(std::string(shape.key) + " slideends");
            MakeShape(shape);
            AddLine(-300, -250, 300, -250);
            ASSERT_TRUE(select());
            ASSERT_TRUE(Run(kIdTransformSlide));
            Click(100, -250);
            // Going back to Select ends the slide. The same drag as in the case before must now
            // move the shape freely, by the full 120 and 60.
            Deselect();
            ASSERT_TRUE(select());
            Drag(second, CVector(second.x + 120, second.y + 60, 0));
            Deselect();
            expect(0, [](CVector p) { return CVector(p.x + 120, p.y + 60, 0); }, "moved");
        }
    }
}

// The drag starts in the middle of the right side, where the selected rectangle has a resize
// handle, and goes 300 to the left. As a resize it would pull the right side onto the left one; as
// a slide it must move the whole box from -150..150 to -450..-150.
TEST_F(CCadAppCopiesTest, SlideByAResizeHandleMovesAlongTheLineKeepingTheSize) {
    Add(MakeRectangle(CVector(-150, -100, 0), CVector(150, 100, 0)));
    AddLine(-300, -250, 300, -250);
    // Picked on the top side away from its middle, so the press selects the rectangle by its
    // outline.
    ASSERT_TRUE(ClickSelect(CVector(75, 100, 0), 1));
    ASSERT_TRUE(Run(kIdTransformSlide));
    Click(100, -250);
    Drag(CVector(150, 0, 0), CVector(-150, 0, 0));
    Deselect();
    const Box r = BoxOf(Figure(0));
    EXPECT_TRUE(Near(r, Box{-450, -100, -150, 100}, 3)) << Text(r);
}

TEST_F(CCadAppCopiesTest, CancelledDialogsKeepTheirToolAndAPressAsksAgain) {
    // Every command of the Transform menu and the node tool can run.
    for (unsigned id : {kIdTransformRectangularArray, kIdTransformArraySecondForm, kIdTransformAngularArray,
                        kIdTransformPolarCopy, kIdTransformParallelCopy, kIdTransformSymmetricCopy,
                        kIdTransformSymmetricCopy2, kIdTransformMirrorWithoutCopy, kIdTransformSlide,
                        kIdTransformMirror, kIdModifySelectedObject, kIdTransformInsertNode,
                        kIdTransformDeleteNode, kIdTransformBreakCurve, kIdTransformCloseCurve,
                        kIdFormatConvertToCurves})
        EXPECT_TRUE(Commands().Update(id).enabled) << id;
    Add(MakeRectangle(CVector(-100, -50, 0), CVector(100, 50, 0)));
    // Each command is paired with the tool that must be active after Cancel: the array and polar
    // commands keep their own tool, ready for another press, while the parallel copy goes back to
    // Select.
    for (const auto& [id, tool] :
         {std::pair{kIdTransformRectangularArray, ViewTool::RectangularArray}, {kIdTransformArraySecondForm, ViewTool::ArraySecondForm},
          {kIdTransformAngularArray, ViewTool::AngularArray}, {kIdTransformPolarCopy, ViewTool::PolarCopy}, {kIdTransformParallelCopy, ViewTool::Select}}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(ClickSelect(CVector(100, 0, 0), 1));
        // The selecting click may already have added entries, so the test compares with this count
        // instead of expecting an empty history.
        const std::size_t entries = Drawing()->m_undoNames.size(); // the press's snapshots
        ASSERT_TRUE(RunWithDialog(id, {}, kControlCancel));
        EXPECT_EQ(View()->GetTool(), tool);
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(Drawing()->m_undoNames.size(), entries);
        ASSERT_TRUE(Run(kIdEditSelect));
    }
    // Cancelled, the array tool stays: the next press opens the dialog again.
    ASSERT_TRUE(ClickSelect(CVector(100, 0, 0), 1));
    ASSERT_TRUE(RunWithDialog(kIdTransformRectangularArray, {}, kControlCancel));
    EXPECT_TRUE(Commands().Update(kIdTransformRectangularArray).radio);
    // No command runs this time: the answer is laid out for the dialog that the next press on the
    // view will open by itself. Fields not named here keep what the dialog shows.
    McpAnswerDialog({{kRectArrayRows, "1"}, {kRectArrayColumns, "4"}, {kRectArrayColumnSpacing, "250"}},
                    kControlOk);
    Click(400, 300);
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_EQ(View()->GetTool(), ViewTool::Select);
    ASSERT_EQ(Count(), 4);
    // Four columns 250 apart put the last one at 3 x 250 = 750 from the original's centre at 0.
    EXPECT_NEAR(BoxOf(Figure(3)).CentreX(), 750, 1e-6);
    // The second form makes rows and columns only.
    ASSERT_TRUE(ClickSelect(CVector(100, 0, 0), 1));
    // Levels are filled in on purpose. Were they used, 2 rows x 5 levels would make 9 new figures;
    // only the one of the second row may appear, at y = 150 and z = 0.
    ASSERT_TRUE(RunWithDialog(kIdTransformArraySecondForm, {{kRectArrayRows, "2"},
                                                            {kRectArrayColumns, "1"},
                                                            {kRectArrayRowSpacing, "150"},
                                                            {kRectArrayLevels, "5"},
                                                            {kRectArrayLevelSpacing, "9"}}));
    EXPECT_EQ(Count(), 5);
    EXPECT_NEAR(BoxOf(Figure(4)).CentreY(), 150, 1e-6);
    EXPECT_NEAR(Figure(4)->CalcBoundingBox().min.z, 0, 1e-9) << "no levels";
}

TEST_F(CCadAppCopiesTest, RefusedValuesKeepTheDialogOpenAndChangeNothing) {
    Add(MakeRectangle(CVector(-100, -50, 0), CVector(100, 50, 0)));
    struct Case {
        unsigned id;
        std::vector<DialogAnswerField> fields;
        const char* message;
    };
    // Each message is the beginning of the expected text, starting with the name of the refused
    // field. C's own number parsing accepts "nan" as a floating value, so those rows cover input
    // that may parse and still be no usable distance.
    const Case cases[] = {
        {kIdTransformAngularArray,
         {{kChooseAngleRotation, "90"}, {kChooseAngleCopies, "0"}},
         "Number of copies: Please enter an integer between 1 and 1000."},
        {kIdTransformPolarCopy,
         {{kChooseAngleRotation, "90"}, {kChooseAngleCopies, "3"}, {kChooseAngleLevelDistance, "1001"}},
         "Distance between levels: Please enter a number"},
        {kIdTransformPolarCopy,
         {{kChooseAngleRotation, "ninety"}},
         "Angle of  Rotation: Please enter an integer."},
        {kIdTransformRectangularArray,
         {{kRectArrayRows, "2"}, {kRectArrayColumnSpacing, "nan"}},
         "Column Spacing: Please enter an integer."},
        {kIdTransformParallelCopy, {{kOffsetDistance, "nan"}}, "Offset Distance: Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(ClickSelect(CVector(100, 0, 0), 1));
        const std::size_t entries = Drawing()->m_undoNames.size();
        // Message boxes collected in earlier rounds are dropped, so that the first one found below
        // comes from this case.
        boxes.clear();
        // The refused answer leaves the dialog open; a later Cancel closes it.
        McpAnswerDialog(c.fields, kControlOk);
        // Must be set before Run, which stays inside the open dialog: the timer fires in the
        // dialog's own event loop and replaces the refused answer with Cancel. Without it the
        // dialog would never close and the test would hang. The delay leaves time for the first
        // answer to be tried before it is replaced.
        QTimer::singleShot(600, [] { McpAnswerDialog({}, kControlCancel); });
        ASSERT_TRUE(Run(c.id));
        ASSERT_FALSE(boxes.empty());
        // rfind with position 0 can match only at the start, so this checks that the box text
        // begins with the message.
        EXPECT_EQ(boxes.front().rfind(c.message, 0), 0u) << boxes.front();
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(Drawing()->m_undoNames.size(), entries);
        ASSERT_TRUE(Run(kIdEditSelect));
    }
    // Copies with nothing selected, and a press of a click tool on empty
    // paper, change nothing either; the tool stays for the next press.
    Deselect();
    Drawing()->ClearUndoHistory();
    // The dialog still opens with nothing selected, and a valid answer then has nothing to copy.
    // The count at the end of the test covers these two commands as well as the tools below.
    ASSERT_TRUE(RunWithDialog(kIdTransformRectangularArray, kArrayAnswer));
    ASSERT_TRUE(RunWithDialog(kIdTransformParallelCopy, kOffsetAnswer));
    for (const auto& [id, tool] : {std::pair{kIdTransformMirror, ViewTool::Mirror}, {kIdTransformMirrorWithoutCopy, ViewTool::MirrorWithoutCopy},
                                   {kIdTransformSymmetricCopy, ViewTool::SymmetricCopy}, {kIdTransformSymmetricCopy2, ViewTool::SymmetricCopy2},
                                   {kIdTransformSlide, ViewTool::Slide}}) {
        ASSERT_TRUE(ClickSelect(CVector(100, 0, 0), 1));
        const std::size_t entries = Drawing()->m_undoNames.size();
        ASSERT_TRUE(Run(id));
        // The point (400, 300) is far from the rectangle, so the press finds no line to use as an
        // axis or a rail.
        Click(400, 300);
        EXPECT_EQ(View()->GetTool(), tool) << id;
        EXPECT_EQ(Drawing()->m_undoNames.size(), entries);
        EXPECT_FALSE(Figure(0)->IsPicked());
        // Mirror took the press as its axis's first point: the next press
        // would end the axis, so the select tool comes back first.
        ASSERT_TRUE(Run(kIdEditSelect));
    }
    EXPECT_EQ(Count(), 1);
}

// ---- The node tool ----------------------------------------------------------------------

namespace {
// The node cases' shapes and what each node command must do to them.
struct NodeShape {
    const char* key;
    std::function<std::unique_ptr<CFigure>()> make;
    // A point on the outline, used to select the shape before the node command runs.
    CVector pick;
};

// Returns makers and not figures, because each case needs a fresh one to hand to the drawing.
std::vector<NodeShape> NodeShapes() {
    return {
        {"rect", [] { return MakeRectangle(CVector(-150, -100, 0), CVector(150, 100, 0)); }, CVector(150, 0, 0)},
        {"polyg",
         [] {
             std::vector<CVector> ring;
             // Seven points for six corners: the last repeats the first, which closes the hexagon.
             // With radius 110 the corners are (110, 0), (55, 95.26) and so on, and the pick point
             // (82.5, -47.63) is the middle of the side between (55, -95.26) and (110, 0).
             for (int i = 0; i <= 6; ++i)
                 ring.push_back(CVector(110 * std::cos(i * 3.14159265 / 3), 110 * std::sin(i * 3.14159265 / 3), 0));
             auto line = std::make_unique<CLine>();
             line->SetMeshFromPolylines({ring});
             return std::unique_ptr<CFigure>(std::move(line));
         },
         CVector(82.5, -47.63, 0)},
        {"pline",
         [] {
             return std::make_unique<CLine>(
                 std::vector<CVector>{CVector(-150, -100, 0), CVector(150, -100, 0), CVector(150, 100, 0)});
         },
         CVector(-75, -100, 0)},
        {"circl", [] { return std::unique_ptr<CFigure>(CCercle::FromCentreRadius(CVector(0, 0, 0), 100)); },
         CVector(100, 0, 0)},
        {"block",
         [] {
             auto block = std::make_unique<CLibS>();
             const auto rect = MakeRectangle(CVector(-150, -100, 0), CVector(150, 100, 0));
             block->AddChild(rect.get());
             return std::unique_ptr<CFigure>(std::move(block));
         },
         CVector(150, 0, 0)},
    };
}

// Marks a value in the case table that is not checked. It cannot be 0 or -1, since both are real
// expectations there.
constexpr int kAny = INT_MIN;

// Gives 0 for a figure that is not a curve, so the totals can add it up over any mixture of
// figures.
int ControlPoints(CFigure* figure) {
    auto* curve = dynamic_cast<CBezier*>(figure);
    return curve != nullptr ? curve->ControlPointCount() : 0;
}

// Every polyline of the outline must return to its first point. An empty outline counts as open,
// and so does one of fewer than three points, since two points on the same spot would otherwise
// pass as a ring.
bool IsClosed(CFigure* figure) {
    const OutlinePolylines outline = figure->GetOutlinePolylines();
    if (outline.empty()) return false;
    for (const auto& polyline : outline)
        if (polyline.size() < 3 || !polyline.front().Equals(polyline.back())) return false;
    return true;
}
} // namespace

// Runs each node command on each shape and compares the totals before and after it, then after one
// Undo.
TEST_F(CCadAppCopiesTest, TheNodeCommandsOnEveryShapeAreOneUndoEach) {
    struct Case {
        const char* key;
        unsigned command;
        std::vector<CVector> clicks;
        // The node, edge and control point columns are changes, not totals. closed is 1 for
        // closed, 0 for open and kAny where it is not checked.
        int figures, nodes, edges, controlPoints, closed;
    };
    // On a line, a new node splits one edge into two, so nodes and edges both grow by 1, while
    // closing the open pline adds only an edge. The circle is a chain of cubic pieces, where one
    // node more or less means three control points. Two break points leave a ring as one open
    // figure and the open pline as two. A block must not change at all.
    const Case cases[] = {
        {"rect", kIdTransformInsertNode, {CVector(0, -100, 0)}, 1, 1, 1, kAny, 1},
        {"rect", kIdTransformDeleteNode, {CVector(150, 100, 0)}, 1, -1, -1, kAny, 1},
        {"rect", kIdTransformBreakCurve, {CVector(-50, -100, 0), CVector(50, -100, 0)}, 1, kAny, kAny, kAny,
         0},
        {"rect", kIdTransformCloseCurve, {CVector(150, 0, 0)}, 1, 0, 0, kAny, 1},
        {"polyg", kIdTransformInsertNode, {CVector(82.5, 47.63, 0)}, 1, 1, 1, kAny, 1},
        {"polyg", kIdTransformDeleteNode, {CVector(110, 0, 0)}, 1, -1, -1, kAny, 1},
        {"polyg", kIdTransformBreakCurve, {CVector(-82.5, -47.63, 0), CVector(82.5, -47.63, 0)}, 1, kAny,
         kAny, kAny, 0},
        {"polyg", kIdTransformCloseCurve, {CVector(82.5, -47.63, 0)}, 1, 0, 0, kAny, 1},
        {"pline", kIdTransformInsertNode, {CVector(0, -100, 0)}, 1, 1, 1, kAny, 0},
        {"pline", kIdTransformDeleteNode, {CVector(150, -100, 0)}, 1, -1, -1, kAny, 0},
        {"pline", kIdTransformBreakCurve, {CVector(-50, -100, 0), CVector(50, -100, 0)}, 2, kAny, kAny, kAny,
         0},
        {"pline", kIdTransformCloseCurve, {CVector(150, 0, 0)}, 1, 0, 1, kAny, 1},
        {"circl", kIdTransformInsertNode, {CVector(70.71, -70.71, 0)}, 1, kAny, kAny, 3, kAny},
        {"circl", kIdTransformDeleteNode, {CVector(0, 100, 0)}, 1, kAny, kAny, -3, kAny},
        {"circl", kIdTransformBreakCurve, {CVector(100, 0, 0), CVector(0, 100, 0)}, 1, kAny, kAny, kAny,
         kAny},
        {"circl", kIdTransformCloseCurve, {CVector(100, 0, 0)}, 1, kAny, kAny, 0, kAny},
        {"block", kIdTransformInsertNode, {CVector(0, -100, 0)}, 1, 0, 0, kAny, kAny},
        {"block", kIdTransformDeleteNode, {CVector(150, 100, 0)}, 1, 0, 0, kAny, kAny},
        {"block", kIdTransformBreakCurve, {CVector(-50, -100, 0), CVector(50, -100, 0)}, 1, 0, 0, kAny, kAny},
        {"block", kIdTransformCloseCurve, {CVector(150, 0, 0)}, 1, 0, 0, kAny, kAny},
    };
    // Adds up over all figures, so the numbers can still be compared when a break has turned one
    // figure into two.
    const auto totals = [this] {
        int nodes = 0, edges = 0, controls = 0;
        for (int i = 0; i < Count(); ++i) {
            nodes += Figure(i)->GetMesh().GetVertexCount();
            edges += Figure(i)->GetMesh().GetEdgeCount();
            controls += ControlPoints(Figure(i));
        }
        return std::array<int, 3>{nodes, edges, controls};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.command));
        Reset();
        NodeShape shape;
        // NodeShapes builds a new list for each case, which lasts only for this loop, so the
        // matching entry is copied out of it.
        for (const NodeShape& s : NodeShapes())
            if (std::string(s.key) == c.key) shape = s;
        Add(shape.make());
        const auto before = totals();
        ASSERT_TRUE(ClickSelect(shape.pick, 1));
        ASSERT_TRUE(Run(c.command));
        // The command must stay active until its clicks arrive; a break needs two of them.
        EXPECT_TRUE(Commands().Update(c.command).radio);
        for (const CVector& p : c.clicks) Click(p.x, p.y);
        Deselect();
        ASSERT_EQ(Count(), c.figures);
        const auto after = totals();
        const int wanted[] = {c.nodes, c.edges, c.controlPoints};
        const char* names[] = {"nodes", "edges", "control points"};
        for (int k = 0; k < 3; ++k) {
            if (wanted[k] != kAny) {
                EXPECT_EQ(after[k] - before[k], wanted[k]) << names[k];
            }
        }
        // Every figure is held to the same answer, so both pieces of a broken line must be open.
        if (c.closed != kAny) {
            for (int i = 0; i < Count(); ++i) EXPECT_EQ(IsClosed(Figure(i)), c.closed == 1) << "figure " << i;
        }
        // One Undo gives the shape back as it was.
        ASSERT_TRUE(Run(kIdEditUndo));
        ASSERT_EQ(Count(), 1);
        // Compares the counts of nodes, edges and control points exactly, not their positions.
        EXPECT_EQ(totals(), before);
    }
}

TEST_F(CCadAppCopiesTest, NodeCommandsOnATextOrAWrongSelectionChangeNothing) {
    auto text = std::make_unique<CTextCad>();
    // The press and the release set two opposite corners, so the text's frame runs from -150 to
    // 150 and from -80 to 80. The clicks below fall on that frame or on the rectangle beside it.
    text->OnCreateButtonDown(CVector(-150, 80, 0));
    text->OnCreateButtonUp(CVector(150, -80, 0));
    CFigure* added = Add(std::move(text));
    CFigure* rect = Add(MakeRectangle(CVector(200, -50, 0), CVector(300, 50, 0)));
    struct Case {
        std::vector<CFigure*> selection;
        unsigned command;
        std::vector<CVector> clicks;
    };
    // The clicks are where the command would work on a single selected rectangle. What must stop
    // it is the selection: a text, no figure at all, or two figures together.
    const Case cases[] = {
        {{added}, kIdTransformInsertNode, {CVector(0, -80, 0)}},
        {{added}, kIdTransformDeleteNode, {CVector(150, 80, 0)}},
        {{added}, kIdTransformBreakCurve, {CVector(-50, -80, 0), CVector(50, -80, 0)}},
        {{}, kIdTransformInsertNode, {CVector(250, -50, 0)}},
        {{added, rect}, kIdTransformDeleteNode, {CVector(300, 50, 0)}},
        {{added, rect}, kIdTransformBreakCurve, {CVector(220, -50, 0), CVector(280, -50, 0)}},
        {{}, kIdTransformBreakCurve, {CVector(220, -50, 0), CVector(280, -50, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Held in a variable so that it lives until SelectFigures has finished with the plain
        // pointer.
        auto dc = View()->GetPreparedDC();
        Drawing()->SelectFigures(c.selection, dc.get());
        ASSERT_TRUE(Run(c.command));
        for (const CVector& p : c.clicks) Click(p.x, p.y);
        EXPECT_EQ(Count(), 2);
        // The history was emptied by the last Add and is not cleared between cases, so selecting
        // must not add to it either. The call to back() is evaluated only when the check fails,
        // and the list then has an entry.
        EXPECT_TRUE(Drawing()->m_undoNames.empty()) << Drawing()->m_undoNames.back();
        ASSERT_TRUE(Run(kIdEditSelect));
    }
}

TEST_F(CCadAppCopiesTest, TheNodeToolDragsTheNodeOfAFigureNotSelected) {
    CFigure* wall = AddLine(-200, 0, 0, 0);
    CFigure* door = AddLine(50, 0, 150, 100);
    // The point of the test is a drag without a selecting click first, so nothing may be selected
    // at the start.
    ASSERT_EQ(Drawing()->GetSelectedCount(), 0);
    ASSERT_TRUE(Run(kIdModifySelectedObject));
    // The wall's free end pulled down: that node moves, the wall turns.
    Drag(CVector(-200, 0, 0), CVector(-200, -100, 0));
    // Dragged nodes may be up to 3 off, since the drag passes through view points. Figures that
    // must not move are held to 1e-6.
    EXPECT_TRUE(SameNodes(Nodes(wall), {CVector(-200, -100, 0), CVector(0, 0, 0)}, 3)) << Text(BoxOf(wall));
    EXPECT_TRUE(SameNodes(Nodes(door), {CVector(50, 0, 0), CVector(150, 100, 0)}, 1e-6));
    // The drag itself has to select the wall, as nothing else did.
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    EXPECT_EQ(Drawing()->GetSelected(0), wall) << "the wall alone is selected";
    EXPECT_EQ(View()->GetTool(), ViewTool::Node);
    ASSERT_TRUE(Run(kIdEditUndo));
    // The press, its selection and the drag must together make one undo step, so a single Undo
    // brings the node back.
    EXPECT_TRUE(SameNodes(Nodes(wall), {CVector(-200, 0, 0), CVector(0, 0, 0)}, 1e-6)) << "one step";

    // A press on the door away from its nodes selects it as the Select tool
    // does, and the drag moves it whole.
    Drag(CVector(100, 50, 0), CVector(100, 80, 0));
    // The press was on the middle of the door, (100, 50), and went 30 up, so both ends rise by 30:
    // (50, 0) to (50, 30) and (150, 100) to (150, 130).
    EXPECT_TRUE(SameNodes(Nodes(door), {CVector(50, 30, 0), CVector(150, 130, 0)}, 3)) << Text(BoxOf(door));
    EXPECT_TRUE(SameNodes(Nodes(wall), {CVector(-200, 0, 0), CVector(0, 0, 0)}, 1e-6));
    ASSERT_TRUE(Run(kIdEditUndo));

    // With Ctrl the press adds the door to the selection and moves no node.
    ASSERT_TRUE(Run(kIdEditSelect));
    ASSERT_TRUE(ClickSelect(CVector(-100, 0, 0), 1));
    ASSERT_TRUE(Run(kIdModifySelectedObject));
    // This is one of the door's end nodes, where a press without Ctrl would take hold of the node.
    // The events are sent directly because Click has no way to pass a modifier.
    const CPoint end = At(CVector(150, 100, 0));
    Mouse(QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Drawing()->GetSelectedCount(), 2);
    EXPECT_TRUE(SameNodes(Nodes(door), {CVector(50, 0, 0), CVector(150, 100, 0)}, 1e-6));
}

TEST_F(CCadAppCopiesTest, TheNodeToolDragsACirclesSeamAndTheNodeEditsOfCurves) {
    // "tcircleseam": the node where the circle closes dragged 50 out: both
    // ends go there and it stays closed; one Undo puts it back.
    CFigure* circle = Add(CCercle::FromCentreRadius(CVector(0, 0, 0), 100));
    circle->SetFilled(0);
    ASSERT_TRUE(ClickSelect(CVector(100, 0, 0), 1));
    auto* curve = dynamic_cast<CBezier*>(Figure(0));
    ASSERT_NE(curve, nullptr);
    // More than four control points means more than one cubic piece, so the circle has other nodes
    // besides the one where it closes.
    ASSERT_GT(curve->ControlPointCount(), 4);
    // Copied by value, because the drag changes the figure and the Undo is judged against the old
    // place.
    const CVector s = curve->controlPoints[0];
    ASSERT_TRUE(Run(kIdModifySelectedObject));
    EXPECT_EQ(View()->GetTool(), ViewTool::Node);
    EXPECT_EQ(View()->GetSubMode(), 12);
    EXPECT_TRUE(Commands().Update(kIdModifySelectedObject).radio);
    Drag(s, CVector(s.x - 50, s.y, 0));
    // The figure is fetched again after the drag, and again after the Undo, instead of trusting
    // the earlier pointer to outlive the edit.
    curve = dynamic_cast<CBezier*>(Figure(0));
    const CVector a = curve->controlPoints[0];
    const CVector b = curve->controlPoints[static_cast<std::size_t>(curve->ControlPointCount() - 1)];
    EXPECT_NEAR(a.x, s.x - 50, 2);
    EXPECT_NEAR(a.y, s.y, 2);
    // The two ends are compared much more tightly with each other than with the target: the drag
    // may land a little off, but both ends must land together.
    EXPECT_NEAR(a.x, b.x, 0.001) << "it stays closed";
    EXPECT_NEAR(a.y, b.y, 0.001);
    EXPECT_EQ(View()->GetTool(), ViewTool::Node) << "the node tool stays";
    ASSERT_TRUE(Run(kIdEditUndo));
    curve = dynamic_cast<CBezier*>(Figure(0));
    EXPECT_NEAR(curve->controlPoints[0].x, s.x, 1e-6);

    // A polyline's corner dragged: that node moves, the others stay.
    Reset();
    Add(std::make_unique<CLine>(
        std::vector<CVector>{CVector(-150, -100, 0), CVector(150, -100, 0), CVector(150, 100, 0)}));
    ASSERT_TRUE(ClickSelect(CVector(-75, -100, 0), 1));
    ASSERT_TRUE(Run(kIdModifySelectedObject));
    Drag(CVector(150, -100, 0), CVector(200, -150, 0));
    // Only the middle node may differ from the original. A corner that moved the whole line or
    // scaled it would shift the other two as well.
    EXPECT_TRUE(SameNodes(Nodes(Figure(0)), {CVector(-150, -100, 0), CVector(200, -150, 0), CVector(150, 100, 0)}, 3))
        << Text(BoxOf(Figure(0)));
    ASSERT_TRUE(Run(kIdEditUndo));
    EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-150, -100, 150, 100}, 1e-6)) << Text(BoxOf(Figure(0)));

    // The curves of the Transform menu's node commands: the arc and the
    // spline, with the points of their clicks (the spline's from its nodes).
    struct CurvePoints {
        CVector pick, insert, remove, break1, break2;
    };
    struct CurveRow {
        const char* key;
        std::function<void()> make;
        // A function and not fixed points, because the spline's clicks depend on the nodes of the
        // curve just made. The arc ignores the argument: its radius of 100 is known, and (70.7,
        // 70.7) lies on it at 45 degrees.
        std::function<CurvePoints(CBezier&)> points;
    };
    const CurveRow rows[] = {
        {"arc",
         [this] {
             ASSERT_TRUE(Run(kIdDrawArc3Points));
             Click(-100, 0);
             Click(100, 0);
             Drag(CVector(100, 0, 0), CVector(0, 100, 0));
             ASSERT_TRUE(Run(kIdEditSelect));
         },
         [](CBezier&) {
             return CurvePoints{CVector(70.7, 70.7, 0), CVector(70.7, 70.7, 0), CVector(0, 100, 0),
                                CVector(-70.7, 70.7, 0), CVector(70.7, 70.7, 0)};
         }},
        {"spline",
         [this] {
             ASSERT_TRUE(Run(kIdDrawSpline));
             for (const auto& [x, y] : kSplineClicks) Click(x, y);
             ASSERT_TRUE(Run(kIdEditSelect));
         },
         [](CBezier& curve) {
             // The pen's clicks are the nodes (every third control point):
             // picked, inserted and broken between them; the second deleted.
             // The chain holds its first click four times, so its first
             // segment has no length: the node goes between the first two
             // clicks, on the second segment.
             const auto between = [&curve](int node) {
                 // In a chain of cubic pieces the nodes are control points 0, 3, 6 and so on, with
                 // two handles between neighbours. between(1) therefore takes the middle of
                 // control points 3 and 6.
                 const CVector& a = curve.controlPoints[static_cast<std::size_t>(3 * node)];
                 const CVector& b = curve.controlPoints[static_cast<std::size_t>(3 * node + 3)];
                 return CVector((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
             };
             return CurvePoints{between(2), between(1), curve.controlPoints[3], between(1), between(3)};
         }},
    };
    for (const CurveRow& row : rows) {
        SCOPED_TRACE(row.key);
        CurvePoints at;
        // Builds the curve anew and works out its click points from it, so both always belong to
        // the figure now in the drawing. The reference cast throws if the maker gave something
        // other than a curve.
        const auto made = [&] {
            Reset();
            row.make();
            Drawing()->ClearUndoHistory();
            at = row.points(dynamic_cast<CBezier&>(*Figure(0)));
            return ControlPoints(Figure(0));
        };
        int n = made();
        // Taken once from the first curve and used again in the break check further down, as each
        // round makes the same curve.
        const Box box = BoxOf(Figure(0));
        {
            ASSERT_TRUE(ClickSelect(at.pick, 1));
            ASSERT_TRUE(Run(kIdTransformInsertNode));
            Click(at.insert.x, at.insert.y);
            Deselect();
            // Splitting one cubic piece in two adds a node and two handles, three control points
            // in all, and need not change the course of the curve. The box check makes sure it did
            // not.
            EXPECT_EQ(ControlPoints(Figure(0)), n + 3) << "insertnode";
            EXPECT_TRUE(Near(BoxOf(Figure(0)), box, 4)) << "same curve " << Text(BoxOf(Figure(0)));
        }

        n = made();
        ASSERT_TRUE(ClickSelect(at.pick, 1));
        ASSERT_TRUE(Run(kIdTransformDeleteNode));
        Click(at.remove.x, at.remove.y);
        Deselect();
        EXPECT_EQ(ControlPoints(Figure(0)), n - 3) << "deletenode";

        made();
        ASSERT_TRUE(ClickSelect(at.pick, 1));
        ASSERT_TRUE(Run(kIdTransformBreakCurve));
        Click(at.break1.x, at.break1.y);
        Click(at.break2.x, at.break2.y);
        Deselect();
        ASSERT_EQ(Count(), 2) << "break";
        // Each piece must be narrower than the whole curve by more than 1; two figures that were
        // full copies would fail here.
        for (int i = 0; i < 2; ++i) EXPECT_LT(BoxOf(Figure(i)).Width(), box.Width() - 1) << i;
        ASSERT_TRUE(Run(kIdEditUndo));
        EXPECT_EQ(Count(), 1) << "one Undo";

        made();
        ASSERT_TRUE(ClickSelect(at.pick, 1));
        ASSERT_TRUE(Run(kIdTransformCloseCurve));
        Click(at.pick.x, at.pick.y);
        Deselect();
        auto* closed = dynamic_cast<CBezier*>(Figure(0));
        ASSERT_NE(closed, nullptr);
        const CVector first = closed->controlPoints.front();
        const CVector last = closed->controlPoints[static_cast<std::size_t>(closed->ControlPointCount() - 1)];
        // Closing is judged by the two ends meeting within 1, whatever way the gap was filled.
        EXPECT_TRUE(std::abs(first.x - last.x) < 1 && std::abs(first.y - last.y) < 1) << "close";
    }
}

TEST_F(CCadAppCopiesTest, ParallelCopiesOfACircleAndAnArcAreConcentric) {
    // Round 0 is a full circle and round 1 the upper half circle, both with radius 100 about the
    // origin.
    for (const int number : {0, 1}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(Run(kIdEditSelect));
        Drawing()->Clear();
        if (number == 1) {
            ASSERT_TRUE(Run(kIdDrawArc3Points));
            Click(-100, 0);
            Click(100, 0);
            Drag(CVector(100, 0, 0), CVector(0, 100, 0));
            ASSERT_TRUE(Run(kIdEditSelect));
        } else {
            Add(CCercle::FromCentreRadius(CVector(0, 0, 0), 100))->SetFilled(0);
        }
        Deselect();
        ASSERT_EQ(Count(), 1);
        // (0, 100) lies on the circle and on the arc alike, so one click serves both rounds.
        ASSERT_TRUE(ClickSelect(CVector(0, 100, 0), 1));
        // Calls the drawing directly, without the dialog, which the parallel copy case above
        // already goes through.
        Drawing()->OffsetSelection(20);
        Deselect();
        ASSERT_EQ(Count(), 2);
        auto* copy = dynamic_cast<CBezier*>(Figure(1));
        ASSERT_NE(copy, nullptr) << "the copy is no curve";
        const double r0 = std::hypot(copy->controlPoints[0].x, copy->controlPoints[0].y);
        EXPECT_TRUE(std::abs(r0 - 120) <= 1.5 || std::abs(r0 - 80) <= 1.5) << r0;
        // Only the nodes, every third control point, lie on the curve. The handles lie outside it:
        // for quarter pieces of radius 120 they would be about 137 from the centre, so checking
        // them would fail a correct copy.
        for (std::size_t k = 0; k < copy->controlPoints.size(); k += 3)
            EXPECT_NEAR(std::hypot(copy->controlPoints[k].x, copy->controlPoints[k].y), r0, 1.5) << k;
    }
}

TEST_F(CCadAppCopiesTest, ConvertToCurvesAddsACurveOfTheSelectedRectangle) {
    Add(MakeRectangle(CVector(-100, -50, 0), CVector(100, 50, 0)));
    ASSERT_TRUE(ClickSelect(CVector(100, 0, 0), 1));
    ASSERT_TRUE(Commands().Update(kIdFormatConvertToCurves).enabled);
    ASSERT_TRUE(Run(kIdFormatConvertToCurves));
    // The rectangle stays and its curve is added after it as figure 1, so one Undo must bring the
    // count back to 1.
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Figure(1)->GetClassName(), "CBezier");
    EXPECT_TRUE(Near(BoxOf(Figure(1)), BoxOf(Figure(0)), 1e-6));
    ASSERT_TRUE(Run(kIdEditUndo));
    EXPECT_EQ(Count(), 1);
}

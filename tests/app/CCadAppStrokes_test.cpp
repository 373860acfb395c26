// The stroke commands and the calligraphic pen as a user meets them: figures
// selected with the Select tool, Modify > Shape commands by id, the pen
// dragged through the view, Undo, and a save and reopen.

#include "app/strokes_app.h"

#include "app/dialog_answer_widgets.h"
#include "figures/blocks/CLibS.h"
#include "figures/curves/CBezier.h"
#include "geometry/splines/CurveFit.h"
#include "geometry/strokes/StrokeRecipeData.h"
#include "platform/Profile.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"

#include <clocale>

namespace {

// Runs stroke commands by id and through the mouse, then checks the figures, their stroke recipes
// and the pixels of the presented frame. A recipe holds the path and nib a stroke is made from;
// the tests follow it from creation through conversion to a path and back, moves, stretches, undo
// and a save and reopen. Areas worked out by hand stand in for exact outlines, with a tolerance
// for flattened curves. Commands act on the current selection, so each test selects its figures
// before running one. The pen profile test needs no window and stands outside the fixture.
class CCadAppStrokesTest : public StrokesAppFixture {
protected:
    // An arch through three points, 300 wide and 60 high, drawn with a 20 wide nib at 30 degrees.
    // It is curved so that the tests using it cover more than a straight band.
    StrokeRecipeData NibRecipe() {
        StrokeRecipeData recipe;
        recipe.kind = StrokeRecipeData::kBroadNib;
        recipe.path = CatmullRomToBezier({{-150, 0}, {0, 60}, {150, 0}});
        recipe.width = 20;
        recipe.angle = 30;
        return recipe;
    }
};

TEST_F(CCadAppStrokesTest, StrokeToOutlineMakesTheStrokeAFilledShapeInOneUndoStep) {
    AddLine(-150, 0, 150, 0, 20);
    ClickSelect(0, 0);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    ASSERT_TRUE(Command(kIdShapeStrokeToOutline));
    Deselect();
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(Figure(0)->IsFilled());
    EXPECT_NEAR(Area(Figure(0)), 6000, 60) << "a 300 x 20 band with butt ends";
    const QImage frame = Frame();
    // The stroke covers y from -10 to 10, so 6 lies within it and 25 well outside.
    EXPECT_TRUE(DarkNear(frame, -100, 6)) << "inside the old stroke";
    EXPECT_GT(qGray(PixelAt(frame, -100, 25)), 220) << "outside it";

    ASSERT_TRUE(Command(kIdEditUndo));
    ASSERT_EQ(Count(), 1);
    EXPECT_FALSE(Figure(0)->IsFilled());
    // The pen width shows that Undo brought back the stroked line itself and not just an unfilled
    // outline.
    EXPECT_EQ(Figure(0)->GetPenWidth(), 20);
    ASSERT_TRUE(Command(kIdEditRedo));
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(Figure(0)->IsFilled());
}

TEST_F(CCadAppStrokesTest, AFilledRectangleKeepsItsFillAndGetsTheRingOfItsStroke) {
    CFigure* box = AddRectangle(-150, -100, 150, 100, true);
    box->SetPenWidth(10);
    // The click is on the left edge, x = -150, halfway up.
    ClickSelect(-150, 0);
    ASSERT_TRUE(Command(kIdShapeStrokeToOutline));
    Deselect();
    ASSERT_EQ(Count(), 2) << "the fill and the ring";
    // A ring has two loops, its outer and its inner boundary.
    EXPECT_EQ(Loops(Figure(1)), 2);
    // The 10 wide pen straddles the edge by 5 on each side: 310 x 210 less 290 x 190 is 65100 -
    // 55100 = 10000.
    EXPECT_NEAR(Area(Figure(1)), 10000, 150);
    const QImage frame = Frame();
    const QRgb fill = PixelAt(frame, -100, 40);
    EXPECT_GT(qRed(fill), 150);
    EXPECT_LT(qGreen(fill), 100) << "the fill";
    // The left side of the ring runs from x = -155 to -145, so -153 and -147 test both halves of
    // the old stroke.
    EXPECT_TRUE(DarkNear(frame, -153, 40)) << "the ring outside the edge";
    EXPECT_TRUE(DarkNear(frame, -147, 40)) << "the ring inside the edge";
    EXPECT_GT(qGray(PixelAt(frame, -170, 40)), 220) << "outside";
    ASSERT_TRUE(Command(kIdEditUndo));
    EXPECT_EQ(Count(), 1);
}

TEST_F(CCadAppStrokesTest, TheCalligraphicPenStrokesThickAcrossItsNibAndThinAlongIt) {
    View()->m_pen = CalligraphyPen();
    View()->m_pen.width = 30;
    View()->m_pen.angle = 45;
    View()->m_pen.hairline = 0.1;
    View()->m_pen.taper = 0;
    View()->SetPenLoaded(true);
    ASSERT_TRUE(Command(kIdDrawCalligraphicPen));
    EXPECT_EQ(View()->GetTool(), ViewTool::Pen);

    // A press and release in one place makes nothing.
    Press(0, 100);
    Release(0, 100);
    EXPECT_EQ(Count(), 0);

    std::vector<CVector> across;
    // 31 points, 10 apart, from x = -150 to 150.
    for (int i = 0; i <= 30; ++i) across.emplace_back(10.0 * i - 150, 0, 0);
    Press(across.front().x, across.front().y);
    for (const CVector& p : across) Move(p.x, p.y);
    // While dragging, the live stroke is on the presented frame.
    EXPECT_TRUE(DarkNear(Frame(), -100, 0, 80));
    Release(across.back().x, across.back().y);
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(Figure(0)->IsFilled());
    // Area over the 300 length gives the mean thickness. A 30 wide nib at 45 degrees, drawn level,
    // covers 30 * sin 45 = 21.2, inside the 19 to 25 allowed.
    const double thick = Area(Figure(0)) / 300;
    EXPECT_GE(thick, 19);
    EXPECT_LE(thick, 25);

    // Along the nib, exactly at 45 degrees on the screen.
    const CPoint from = At(-100, 50);
    // The handlers get client points directly, so every step is exactly 19 pixels right and 19 up
    // (client y grows downwards). Converting from drawing points could round a step off the 45
    // degree line.
    View()->OnLButtonDown(MK_LBUTTON, from);
    for (int j = 1; j <= 20; ++j) View()->OnMouseMove(MK_LBUTTON, CPoint{from.x + 19 * j, from.y - 19 * j});
    View()->OnLButtonUp(0, CPoint{from.x + 380, from.y - 380});
    ASSERT_EQ(Count(), 2);
    // Both ends are converted back to drawing units because Area is compared with a length there,
    // not in pixels.
    const CVector a = View()->ClientToWorld(from), b = View()->ClientToWorld(CPoint{from.x + 380, from.y - 380});
    EXPECT_LT(Area(Figure(1)) / std::hypot(b.x - a.x, b.y - a.y), 5) << "a hairline along the nib";
    StrokeRecipeData recipe;
    EXPECT_TRUE(Drawing()->GetFigureStroke(Figure(1), recipe));
    EXPECT_EQ(recipe.kind, 0);

    const QImage frame = Frame();
    EXPECT_TRUE(DarkNear(frame, -100, 5));
    EXPECT_GT(qGray(PixelAt(frame, -100, 25)), 220);
    // One Undo per stroke.
    ASSERT_TRUE(Command(kIdEditUndo));
    EXPECT_EQ(Count(), 1);
}

TEST_F(CCadAppStrokesTest, ASelectedClosedShapeBecomesTheNib) {
    View()->SetPenLoaded(true);
    CFigure* nib = AddRectangle(-5, -5, 5, 5, false);
    Drawing()->SelectFigures({nib}, nullptr);
    ASSERT_TRUE(Command(kIdDrawCalligraphicPen));
    EXPECT_FALSE(View()->m_penNib.empty());
    // An open shape gives no nib.
    CFigure* line = AddLine(0, 50, 100, 50);
    // The first run left a nib in place. Running the command with an open line must clear it, not
    // keep the earlier shape.
    Drawing()->SelectFigures({line}, nullptr);
    ASSERT_TRUE(Command(kIdDrawCalligraphicPen));
    EXPECT_TRUE(View()->m_penNib.empty());
}

TEST_F(CCadAppStrokesTest, ThePenSettingsDialogSavesThePenAndCancelKeepsTheTool) {
    InstallDialogAnswerFinder();
    const std::vector<DialogAnswerField> pen = {{kCalligraphyNibWidth, "12.5"},
                                                {kCalligraphyNibAngle, "30"},
                                                {kCalligraphyThinnestLine, "30"},
                                                {kCalligraphyTaperedEnds, "5"}};
    // The answer is set up before the command, since the dialog opens while the command runs. The
    // second run below gets its own answer.
    McpAnswerDialog(pen, kControlCancel);
    ASSERT_TRUE(Command(kIdDrawCalligraphicPenSettings));
    // Even a cancelled dialog leaves the pen loaded; only the switch to the pen tool is held back.
    EXPECT_TRUE(View()->IsPenLoaded());
    EXPECT_EQ(View()->GetTool(), ViewTool::Select) << "cancelled";

    McpAnswerDialog(pen, kControlOk);
    ASSERT_TRUE(Command(kIdDrawCalligraphicPenSettings));
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_EQ(View()->GetTool(), ViewTool::Pen);
    EXPECT_DOUBLE_EQ(View()->m_pen.width, 12.5);
    // The dialog takes the thinnest line as a percentage, while the pen and the profile hold a
    // fraction: 30 becomes 0.3.
    EXPECT_DOUBLE_EQ(View()->m_pen.hairline, 0.3);
    EXPECT_EQ(GetProfileString("Pen", "Width", ""), "12.5");
    EXPECT_EQ(GetProfileString("Pen", "Hairline", ""), "0.3");
}

TEST(CalligraphyPenProfile, ReadsNumbersWithAPointAndKeepsDefaultsForBadEntries) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the returned
    // pointer refers to.
    const std::string saved = old ? old : "C";
    // A comma locale when the system has one; the numbers stay the same.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    CalligraphyPen pen;
    pen.width = 2.5;
    pen.angle = -12.25;
    CalligraphyPen::Save(pen);
    EXPECT_EQ(GetProfileString("Pen", "Width", ""), "2.5");
    CalligraphyPen read = CalligraphyPen::Load();
    EXPECT_DOUBLE_EQ(read.width, 2.5);
    EXPECT_DOUBLE_EQ(read.angle, -12.25);
    // These replace the good values just saved, so reading 2.5 or -12.25 again would show that a
    // stale value was kept instead of the default.
    WriteProfileString("Pen", "Width", "0");
    WriteProfileString("Pen", "Angle", "steep");
    read = CalligraphyPen::Load();
    EXPECT_DOUBLE_EQ(read.width, 6.0) << "a width not above 0";
    EXPECT_DOUBLE_EQ(read.angle, 40.0) << "no number";
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(CCadAppStrokesTest, EditStrokePathGivesThePathAndStrokeToOutlineMakesTheSameStrokeAgain) {
    const StrokeRecipeData recipe = NibRecipe();
    CFigure* stroke = Drawing()->AddStrokeFigure(recipe, 0xFFFFFFFFu);
    ASSERT_NE(stroke, nullptr);
    // Measured now, because the command below puts a path in place of this figure and the pointer
    // is not used after that.
    const double area = Area(stroke);
    EXPECT_FALSE(Command(kIdShapeEditStrokePath)) << "nothing selected";
    Drawing()->SelectFigures({stroke}, nullptr);
    ASSERT_TRUE(Command(kIdShapeEditStrokePath));
    ASSERT_EQ(Count(), 1);
    auto* path = dynamic_cast<CBezier*>(Figure(0));
    ASSERT_NE(path, nullptr);
    // The path comes back with as many control points as the recipe had, so it was not fitted
    // again from the outline.
    EXPECT_EQ(path->ControlPointCount(), static_cast<int>(recipe.path.size()));
    EXPECT_FALSE(path->IsFilled());
    EXPECT_TRUE(path->GetStrokeRecipe().trusted);

    Drawing()->SelectFigures({path}, nullptr);
    EXPECT_FALSE(Command(kIdShapeEditStrokePath)) << "a path is no stroke outline";
    ASSERT_TRUE(Command(kIdShapeStrokeToOutline));
    ASSERT_EQ(Count(), 1);
    StrokeRecipeData again;
    ASSERT_TRUE(Drawing()->GetFigureStroke(Figure(0), again));
    EXPECT_EQ(again.kind, 0);
    // The outline is rebuilt from the path, so the area may differ by 2 percent.
    EXPECT_NEAR(Area(Figure(0)), area, 0.02 * area);
    ASSERT_TRUE(Command(kIdEditUndo));
    ASSERT_EQ(Count(), 1);
    // The figure is fetched again by index, as the commands and Undo may change which object is in
    // the drawing.
    EXPECT_NE(dynamic_cast<CBezier*>(Figure(0)), nullptr) << "Undo gives the path back";
}

TEST_F(CCadAppStrokesTest, SweepingACircleAlongALineMakesARoundEndedBandAndKeepsTheCircle) {
    AddLine(-150, 0, 150, 0);
    CFigure* circle = Drawing()->CreateCircle(CVector(-150, 100, 0), 10);
    ASSERT_NE(circle, nullptr);
    circle->SetFilled(1);
    Drawing()->SelectFigures({Figure(0)}, nullptr);
    EXPECT_FALSE(Command(kIdShapeSweepAlongPath)) << "one figure selected";
    Drawing()->SelectFigures({Figure(0), circle}, nullptr);
    ASSERT_TRUE(Command(kIdShapeSweepAlongPath));
    ASSERT_EQ(Count(), 2);
    // The line is used up by the sweep, so the circle moves from index 1 to 0 and the new band
    // follows it.
    EXPECT_EQ(Figure(0), circle);
    // The band is 300 * 20 = 6000, and its two half-round ends of radius 10 add 100 * pi, about
    // 314.16. The tolerance is about 1 percent.
    EXPECT_NEAR(Area(Figure(1)), 6314.159265, 63);
    StrokeRecipeData recipe;
    ASSERT_TRUE(Drawing()->GetFigureStroke(Figure(1), recipe));
    EXPECT_EQ(recipe.kind, 1);
    const QImage frame = Frame();
    EXPECT_TRUE(DarkNear(frame, -100, 6));
    EXPECT_GT(qGray(PixelAt(frame, -100, 16)), 220);
    ASSERT_TRUE(Command(kIdEditUndo));
    EXPECT_EQ(Count(), 2) << "the line is back, the band gone";
    // The line and circle were both selected before the sweep, but Undo does not bring that
    // selection back.
    EXPECT_EQ(Drawing()->GetSelectedCount(), 0);
}

TEST_F(CCadAppStrokesTest, ARecipeSurvivesSaveAndOpenExactlyAndAPathKeepsItsFlag) {
    const StrokeRecipeData recipe = NibRecipe();
    ASSERT_NE(Drawing()->AddStrokeFigure(recipe, 0xFFFFFFFFu), nullptr);
    StrokeRecipeData path = recipe;
    path.path = CatmullRomToBezier({{-150, -100}, {0, -40}, {150, -100}});
    ASSERT_NE(Drawing()->AddStrokeFigure(path, 0xFFFFFFFFu), nullptr);
    // Only the second stroke is turned into a path, so the saved file holds one outline and one
    // editable path.
    Drawing()->SelectFigures({Figure(1)}, nullptr);
    ASSERT_TRUE(Command(kIdShapeEditStrokePath));
    ASSERT_TRUE(SaveAndOpen());
    ASSERT_EQ(Count(), 2);
    StrokeRecipeData read;
    ASSERT_TRUE(Drawing()->GetFigureStroke(Figure(0), read));
    EXPECT_EQ(read.kind, recipe.kind);
    EXPECT_DOUBLE_EQ(read.width, 20);
    EXPECT_DOUBLE_EQ(read.angle, 30);
    ASSERT_EQ(read.path.size(), recipe.path.size());
    for (std::size_t i = 0; i < read.path.size(); ++i) {
        EXPECT_NEAR(read.path[i].x, recipe.path[i].x, 1e-9);
        EXPECT_NEAR(read.path[i].y, recipe.path[i].y, 1e-9);
    }
    EXPECT_FALSE(Figure(0)->GetStrokeRecipe().trusted) << "an outline is anchored to its points";
    // Anchored, it follows the figure's own edits no further.
    OutlinePolylines loops = Figure(0)->GetOutlinePolylines();
    loops.front()[1].x += 5;
    // The last point of a loop repeats its first, so it is set again to keep the loop closed after
    // the edit.
    loops.front().back() = loops.front().front();
    Figure(0)->SetMeshFromPolylines(loops);
    EXPECT_FALSE(Drawing()->GetFigureStroke(Figure(0), read));
    EXPECT_TRUE(Figure(1)->GetStrokeRecipe().trusted) << "the path edited as a path";
    Drawing()->SelectFigures({Figure(1)}, nullptr);
    ASSERT_TRUE(Command(kIdShapeStrokeToOutline));
    // Changing the first figure's outline leaves the recipe of the second usable.
    ASSERT_TRUE(Drawing()->GetFigureStroke(Figure(1), read));
    EXPECT_EQ(read.kind, 0);
}

TEST_F(CCadAppStrokesTest, ARecipeFollowsAMoveAndAStretchAndIsDroppedByANodeEdit) {
    StrokeRecipeData recipe;
    recipe.path = PolylineToBezier({{-100, 0}, {100, 0}});
    recipe.width = 20;
    // The nib stands upright across a level path, so it adds hardly any length to the 200 long
    // band. That lets the stretch below be checked against the path's own length.
    recipe.angle = 90;
    recipe.taper = 0;
    CFigure* stroke = Drawing()->AddStrokeFigure(recipe, 0xFFFFFFFFu);
    ASSERT_NE(stroke, nullptr);
    Drawing()->SelectFigures({stroke}, nullptr);
    ASSERT_TRUE(Drawing()->MoveSelection(30, 20));
    StrokeRecipeData moved;
    ASSERT_TRUE(Drawing()->GetFigureStroke(stroke, moved));
    // The recipe's path moves with the figure: -100 + 30 = -70 and 0 + 20 = 20.
    EXPECT_NEAR(moved.path.front().x, -70, 1e-6);
    EXPECT_NEAR(moved.path.front().y, 20, 1e-6);
    double x1, y1, x2, y2;
    ASSERT_TRUE(Drawing()->SelectionBounds(x1, y1, x2, y2));
    // Twice the width at the same height: the path grows from 200 to 400 while the nib width stays
    // near 20.
    ASSERT_TRUE(Drawing()->ResizeSelection(2 * (x2 - x1), y2 - y1));
    ASSERT_TRUE(Drawing()->GetFigureStroke(stroke, moved));
    EXPECT_NEAR(std::hypot(moved.path.back().x - moved.path.front().x, moved.path.back().y - moved.path.front().y),
                400, 1);
    EXPECT_NEAR(moved.width, 20, 0.5);

    OutlinePolylines loops = stroke->GetOutlinePolylines();
    // With the closing point repeated, even a triangle has four points, so more than three makes
    // index 1 a real corner apart from both ends.
    ASSERT_GT(loops.front().size(), 3u);
    loops.front()[1].x += 7;
    loops.front().back() = loops.front().front();
    stroke->SetMeshFromPolylines(loops);
    EXPECT_FALSE(Drawing()->GetFigureStroke(stroke, moved));
}

TEST_F(CCadAppStrokesTest, BadInputMakesNothingAndLeavesNoUndoEntry) {
    // A recipe that gives no loop, and one with points that are not numbers.
    StrokeRecipeData empty;
    EXPECT_EQ(Drawing()->AddStrokeFigure(empty, 0xFFFFFFFFu), nullptr);
    StrokeRecipeData nan = NibRecipe();
    // One bad coordinate is enough for the whole recipe to be refused.
    nan.path[1].x = std::nan("");
    EXPECT_EQ(Drawing()->AddStrokeFigure(nan, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(Count(), 0);

    // Blocks carry no stroke: Stroke to Outline and the sweep leave them.
    AddLine(0, 0, 100, 0, 5);
    AddRectangle(0, 20, 50, 60, false);
    // Grouping from index 0 takes the line and the rectangle into one block. The circle is made
    // afterwards and stays outside, which gives the count of 2 at the end.
    CFigure* block = Drawing()->GroupFiguresFrom(0, "B");
    ASSERT_NE(block, nullptr);
    CFigure* circle = Drawing()->CreateCircle(CVector(0, 100, 0), 10);
    // Read after all the figures are made, so that only an entry left by the refused calls could
    // change it.
    const std::size_t undo = Drawing()->m_undoNames.size();
    Drawing()->SelectFigures({block}, nullptr);
    // Called on the drawing itself, so the refusal comes from the operation and not from a
    // disabled command.
    EXPECT_FALSE(Drawing()->StrokeToOutline());
    Drawing()->SelectFigures({block, circle}, nullptr);
    EXPECT_FALSE(Drawing()->SweepAlongPath(false));
    EXPECT_EQ(Drawing()->m_undoNames.size(), undo);
    EXPECT_EQ(Count(), 2);
}

} // namespace

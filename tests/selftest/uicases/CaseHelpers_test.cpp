/*
 * Checks the shared helpers of the UI cases in two layers. The plain tests call the geometry, grid
 * and prefill helpers with literal numbers and need no window. The fixture tests start the
 * program, bind a context to it and let the helpers draw, pick and hide dialogs there, reading the
 * result from the drawing and from the context's ok flag and failure text. The guards, the armed
 * dialog answer and the undo spill settings are reached through global functions, so the fixture
 * or the test itself has to put them back.
 */
#include "selftest/uicases/CaseHelpers.h"

#include "app/dialog_answer_widgets.h"
#include "selftest/ui_case_app.h"
#include "drawing/CDraw.h"
#include "drawing/undo/UndoSpill.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "platform/dialog_answer.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiGuards.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
TEST(CaseHelpers, AQuarterTurnIsCounterClockwiseAboutTheCentre) {
    const CVector p = RotateQuarterTurn(MakeVector(10, 0), 0, 0);
    EXPECT_DOUBLE_EQ(p.x, 0);
    EXPECT_DOUBLE_EQ(p.y, 10);
    // The offset from the centre is turned, not the point itself: (0,0) lies (-300,0) from
    // (300,0), the turn makes that (0,-300), and adding the centre back gives (300,-300).
    const CVector q = RotateQuarterTurn(MakeVector(0, 0), 300, 0); // the polar copy's shift
    EXPECT_DOUBLE_EQ(q.x, 300);
    EXPECT_DOUBLE_EQ(q.y, -300);
}

TEST(CaseHelpers, AnglesBetweenDirectionsAreOfLinesAndMinusOneForNone) {
    struct Row {
        CVector a, b;
        double want;
    };
    // Lines have no sense of direction, so (1,0) against (-2,0) reads 0 and not 180. A vector
    // without length has no angle, and -1 keeps that case apart from the 0 of parallel lines.
    const Row rows[] = {
        {MakeVector(1, 0), MakeVector(0, 5), 90},
        {MakeVector(1, 0), MakeVector(3, 0), 0},
        {MakeVector(1, 0), MakeVector(-2, 0), 0}, // opposite directions
        {MakeVector(1, 1), MakeVector(0, 1), 45},
        {MakeVector(0, 0), MakeVector(1, 0), -1},
        {MakeVector(1, 0), MakeVector(0, 0), -1},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(AngleBetween(row.a, row.b), row.want, 1e-9) << row.a.x << "," << row.a.y;
}

TEST(CaseHelpers, ControlPointsAreCountedOnCurvesOnly) {
    CLine line(MakeVector(0, 0), MakeVector(10, 0));
    EXPECT_EQ(ControlPointCount(&line), -1);
    EXPECT_FALSE(IsClosedCurve(&line));
    CBezier single;
    single.controlPoints = {MakeVector(0, 0)};
    EXPECT_EQ(ControlPointCount(&single), 1);
    EXPECT_FALSE(IsClosedCurve(&single)) << "fewer than 2 control points";
    CBezier curve;
    // The end is 0.9 off on both axes, about 1.27 from the start in a straight line, and still
    // counts as closed. The gap is therefore judged per axis, with less than 1 allowed on each.
    curve.controlPoints = {MakeVector(0, 0), MakeVector(5, 5), MakeVector(10, 0), MakeVector(0.9, -0.9)};
    EXPECT_EQ(ControlPointCount(&curve), 4);
    EXPECT_TRUE(IsClosedCurve(&curve));
    curve.controlPoints.back() = MakeVector(1, 0);
    EXPECT_FALSE(IsClosedCurve(&curve)) << "1 apart is not closed";
}

TEST(CaseHelpers, TheGridHas20ColumnsOf15And15RowsOf12AroundItsCentre) {
    struct Row {
        int i;
        Box want;
    };
    // Index i stands for column i % 20 and row i / 20, each box 8 wide and 5 high with its corner
    // at (-150 + 15 * column, -90 + 12 * row). For 144 that is column 4, row 7: -150 + 60 = -90
    // and -90 + 84 = -6.
    const Row rows[] = {
        {0, {-150, -90, -142, -85}},
        {19, {135, -90, 143, -85}},
        {20, {-150, -78, -142, -73}},
        {144, {-90, -6, -82, -1}}, // (-90, -3.5) on its left edge
        {299, {135, 78, 143, 83}},
    };
    for (const Row& row : rows) {
        const Box b = GridRectangle(row.i);
        EXPECT_EQ(BoxText(b), BoxText(row.want)) << row.i;
    }
    // The union ends at the far edge of the last box, not at a full pitch, so the centre is (-150
    // + 143) / 2 = -3.5 across and (-90 + 83) / 2 = -3.5 up.
    Box all;
    for (int i = 0; i < kGridCount; ++i) {
        const Box b = GridRectangle(i);
        all.add(MakeVector(b.minX, b.minY));
        all.add(MakeVector(b.maxX, b.maxY));
    }
    EXPECT_EQ(BoxText(all), BoxText(Box{-150, -90, 143, 83}));
    EXPECT_DOUBLE_EQ(all.centreX(), kGridCentreX);
    EXPECT_DOUBLE_EQ(all.centreY(), kGridCentreY);
}

TEST(CaseHelpers, ThePrefilledDistanceIsReadAsANumber) {
    // The prefilled text may differ from the wanted number by 1, as 99.0 shows, while 1.5 is too
    // much. An empty result means the prefill is right; otherwise the failure quotes the field's
    // text as it stands, even when that is empty.
    EXPECT_EQ(PrefillFailure("100", 100), "");
    EXPECT_EQ(PrefillFailure("100.5", 100), "");
    EXPECT_EQ(PrefillFailure("99.0", 100), "");
    EXPECT_EQ(PrefillFailure("101.5", 100), "dialog not prefilled with 100 but 101.5");
    EXPECT_EQ(PrefillFailure("abc", 100), "dialog not prefilled with 100 but abc") << "not a number reads 0";
    EXPECT_EQ(PrefillFailure("", 100), "dialog not prefilled with 100 but ");
}

// The helpers on the running program, with the context the runner makes.
class CaseHelpersAppTest : public UiCaseAppFixture {
protected:
    // The context is bound last because it works on the running program.
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        InstallDialogAnswerFinder();
        StartApp();
        BindContext();
    }
    // The answer is disarmed and the guards go back to a default UiRunGuards before the base
    // fixture ends, so neither is carried into the next test.
    void TearDown() override {
        McpDisarmDialogAnswer();
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
    // The case of that key from the program's case list, run on the context.
    bool RunCase(const std::string& key, bool reset = true) {
        for (const Case& c : AllCases())
            if (c.key == key) {
                // With reset false the case meets the drawing as the test has prepared it.
                if (reset) ctx.reset();
                c.run(ctx);
                return true;
            }
        // False tells of an unknown key only. A case that ran and failed still returns true, so a
        // caller has to look at ctx.ok as well.
        return false;
    }
};

TEST_F(CaseHelpersAppTest, TheBentPolylineHasThreeNodesAndTwoEdges) {
    AddBentPolyline(ctx);
    ASSERT_EQ(ctx.count(), 1);
    const std::vector<CVector> nodes = ctx.nodes(0);
    ASSERT_EQ(nodes.size(), 3u);
    const double want[3][2] = {{-200, 0}, {0, 0}, {100, 100}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(nodes[i].x, want[i][0], 1e-9) << i;
        EXPECT_NEAR(nodes[i].y, want[i][1], 1e-9) << i;
    }
    EXPECT_FALSE(ctx.figure(0)->IsFilled()) << "an outline only";
    // Each edge is the later node minus the earlier one: (0,0) - (-200,0) = (200,0), then
    // (100,100) - (0,0) = (100,100). The 45 is thus the change of direction at the bend, not the
    // inner angle of 135 at the middle node.
    CVector first, second;
    ASSERT_TRUE(PolylineEdges(ctx, first, second));
    EXPECT_NEAR(first.x, 200, 1e-9);
    EXPECT_NEAR(first.y, 0, 1e-9);
    EXPECT_NEAR(second.x, 100, 1e-9);
    EXPECT_NEAR(second.y, 100, 1e-9);
    EXPECT_NEAR(AngleBetween(first, second), 45, 1e-9);
}

TEST_F(CaseHelpersAppTest, APolylineOfFewerThanThreeNodesHasNoEdgesAndTheOutputsStay) {
    // Values that no edge here would give, so a write to the outputs on the failing path would
    // show.
    CVector first = MakeVector(7, 8), second = MakeVector(9, 10);
    EXPECT_FALSE(PolylineEdges(ctx, first, second)) << "no figure";
    ctx.addLine(-200, 0, 0, 0);
    EXPECT_FALSE(PolylineEdges(ctx, first, second));
    EXPECT_EQ(first.x, 7);
    EXPECT_EQ(second.y, 10);
}

TEST_F(CaseHelpersAppTest, TwoLinesAreSelectedByAClickAndACtrlClick) {
    // The numbers are the first line, the second line, then one pick for each: (-100,0) and
    // (100,50) are the midpoints.
    ASSERT_TRUE(SelectTwoLines(ctx, -200, 0, 0, 0, 50, 0, 150, 100, -100, 0, 100, 50));
    EXPECT_EQ(ctx.count(), 2);
    EXPECT_EQ(Drawing()->GetSelectedCount(), 2);
    EXPECT_TRUE(ctx.ok) << ctx.failure;
}

TEST_F(CaseHelpersAppTest, APickBesideTheSecondLineFailsWithItsText) {
    // The second pick is now (100,-80), 130 below the midpoint of the second line, so it hits
    // neither line.
    EXPECT_FALSE(SelectTwoLines(ctx, -200, 0, 0, 0, 50, 0, 150, 100, -100, 0, 100, -80));
    EXPECT_FALSE(ctx.ok);
    EXPECT_NE(ctx.failure.find("could not select both lines"), std::string::npos) << ctx.failure;
}

TEST_F(CaseHelpersAppTest, OnlyShownDialogsAreCountedAndTheWalkHidesThem) {
    const int before = CountVisibleDialogs();
    // Both dialogs have the frame as parent but live on the stack. They are destroyed when the
    // test body ends, before the frame, and so the frame does not delete them.
    QDialog hidden(app.MainFrame());
    QDialog shown(app.MainFrame());
    shown.show();
    QApplication::processEvents();
    EXPECT_EQ(CountVisibleDialogs(), before + 1) << "a hidden dialog does not count";
    EXPECT_TRUE(HideDialogProc(app.MainFrame(), 0)) << "the main window is not a dialog and the walk goes on";
    EXPECT_TRUE(app.MainFrame()->isVisible());
    // The walk hides each visible dialog, not just the one made here, hence 0 afterwards and not
    // the earlier count.
    ForEachTopLevelWindow(HideDialogProc, 0);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_EQ(CountVisibleDialogs(), 0);
}

TEST_F(CaseHelpersAppTest, TheOverlappingSquaresFollowWhatIsThereAndKeepTheirOwnFills) {
    // A line drawn beforehand shifts the squares to indices 1 to 3, so the helper is seen to add
    // to a drawing that is not empty.
    ctx.addLine(-300, -200, 300, -200);
    ctx.addOverlappingRects();
    ASSERT_EQ(ctx.count(), 4);
    const COLORREF fills[] = {0xDC3C1E, 0x3CAA1E, 0x28D2F0};
    const Box boxes[] = {{-100, -100, 50, 50}, {0, 0, 150, 150}, {60, 60, 160, 160}};
    for (int i = 0; i < 3; ++i) {
        CFigure* square = ctx.figure(i + 1);
        EXPECT_TRUE(square->IsFilled()) << i;
        // The mask compares the three colour bytes and ignores the top byte of the COLORREF.
        EXPECT_EQ(square->GetColourSet().fill & 0xFFFFFF, fills[i]) << i;
        EXPECT_EQ(BoxText(FigureBoxOf(square)), BoxText(boxes[i])) << i;
    }
}

// The cases on the program: a spill file that cannot be made leaves every
// snapshot in memory, and Undo brings the rectangle back all the same.
TEST_F(CaseHelpersAppTest, UndoFromTheStreamWorksFromMemoryWhenNoSpillFileCanBeWritten) {
    const int keep = UndoSpill().keepInMemory;
    // The folder does not exist, so no spill file can be opened there and file stays null.
    // fileAttempted then shows that the fallback was really taken and not merely never needed.
    UndoSpill().folder = folder.File("no/such/folder");
    ASSERT_TRUE(RunCase("undostream"));
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    EXPECT_TRUE(UndoSpill().fileAttempted) << "the spill tried to write";
    EXPECT_EQ(UndoSpill().file, nullptr);
    EXPECT_EQ(UndoSpill().keepInMemory, keep) << "the count kept in memory is put back";
    ResetUndoSpill();
}

TEST_F(CaseHelpersAppTest, TheCountKeptInMemoryIsPutBackWhenTheStreamCaseEndsEarly) {
    const int keep = UndoSpill().keepInMemory;
    // On a locked layer the rectangle cannot be picked and the body ends there.
    ctx.reset();
    Drawing()->LockLayer(nullptr, "Normal");
    // The reset was done by hand before the lock; false keeps RunCase from resetting again after
    // it.
    ASSERT_TRUE(RunCase("undostream", false));
    EXPECT_FALSE(ctx.ok);
    EXPECT_EQ(UndoSpill().keepInMemory, keep);
}
} // namespace

/*
 * Checks how CDraw records transformations for undo. BeginMove starts recording the selection, the
 * figures are then transformed directly, and EndMove turns the result into one numbered move entry
 * that Undo and Redo replay. An undo, a deletion or the destruction of the drawing also ends an
 * open recording. Recording uses a process-wide hook and g_moveDrawing, so several tests check
 * that both are null afterwards. The remaining tests cover the snapshots taken at a mouse press,
 * the tool-started flag and the camera's separate undo lists.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/undo/MoveTracking.h"
#include "drawing/undo/UndoSpill.h"
#include "figures/base/FigureTransformState.h"
#include "figures/blocks/CLibS.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"

namespace {

// Line i starts at (i, 0), so a figure's untouched position tells its index. The creations stay in
// the undo history unless a test clears them.
std::vector<CFigure*> AddLines(CDraw& draw, int count) {
    std::vector<CFigure*> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(draw.AddOwnedFigure(std::make_unique<CLine>(CVector(i, 0, 0), CVector(i + 3, 1, 0))));
    return lines;
}

double FirstX(const CFigure* figure) {
    return figure->GetVertexPositions()[0].x;
}

double FirstY(const CFigure* figure) {
    return figure->GetVertexPositions()[0].y;
}

} // namespace

TEST(CDrawMove, RotatingManyLinesIsOneMoveEntryBothWays) {
    CDraw draw;
    const auto lines = AddLines(draw, 300);
    draw.m_selection = lines;
    // Names and mementos belong together, so both lists are emptied at once.
    draw.m_undoNames.clear();
    draw.m_undoMementos.clear();
    ASSERT_TRUE(draw.BeginMove());
    EXPECT_TRUE(draw.BeginMove()); // already recording
    for (CFigure* line : lines)
        line->Rotate(0.5f, 3);
    // Taken before EndMove, as the state that Redo has to reach again.
    const double turnedX = FirstX(lines[7]);
    const double turnedY = FirstY(lines[7]);
    draw.EndMove();
    // All 300 lines share one entry, numbered from 1 in a new drawing.
    EXPECT_EQ(draw.m_undoNames, std::vector<std::string>{"move@1"});
    EXPECT_EQ(PreTransformHook(), nullptr);
    EXPECT_EQ(g_moveDrawing, nullptr);
    draw.Undo();
    EXPECT_NEAR(FirstX(lines[7]), 7.0, 1e-6);
    EXPECT_NEAR(FirstY(lines[7]), 0.0, 1e-6);
    // The stored angle has to come back along with the points, or the next rotation would start
    // from a wrong value.
    EXPECT_NEAR(lines[7]->GetRotation(), 0.0, 1e-12);
    draw.Redo();
    EXPECT_NEAR(FirstX(lines[7]), turnedX, 1e-6);
    EXPECT_NEAR(FirstY(lines[7]), turnedY, 1e-6);
    EXPECT_NEAR(lines[7]->GetRotation(), 0.5, 1e-6);
}

TEST(CDrawMove, SelectionOfAnotherClassIsNotRecorded) {
    CDraw draw;
    auto lines = AddLines(draw, 3);
    // One figure of this class is enough to refuse the whole selection; the three lines are not
    // recorded on their own.
    lines.push_back(draw.AddOwnedFigure(std::make_unique<CLibS>()));
    draw.m_selection = lines;
    EXPECT_FALSE(draw.BeginMove());
    EXPECT_FALSE(draw.m_moveActive);
    EXPECT_EQ(PreTransformHook(), nullptr);
}

TEST(CDrawMove, AMoveThatChangesNothingPushesNothing) {
    CDraw draw;
    draw.m_selection = AddLines(draw, 250);
    const auto names = draw.m_undoNames;
    ASSERT_TRUE(draw.BeginMove());
    draw.EndMove();
    EXPECT_EQ(draw.m_undoNames, names);
    EXPECT_TRUE(draw.m_moveRecords.empty());
    // An empty move uses up no number, so the next real one would still be move@1.
    EXPECT_EQ(draw.m_nextMoveNumber, 1);
}

TEST(CDrawMove, NewMoveDropsTheUndoneRecordAndItsRedoEntry) {
    CDraw draw;
    const auto lines = AddLines(draw, 2);
    draw.m_selection = lines;
    for (int i = 0; i < 2; ++i) {
        draw.BeginMove();
        lines[0]->Move(CVector(1, 0, 0, 0));
        draw.EndMove();
    }
    EXPECT_EQ(draw.m_undoNames.back(), "move@2");
    draw.Undo();
    EXPECT_EQ(draw.m_redoNames, std::vector<std::string>{"move@2"});
    draw.m_selection = lines; // undo empties the selection
    draw.BeginMove();
    lines[1]->Move(CVector(0, 1, 0, 0));
    draw.EndMove();
    // The undone move's number is not given out again: after move@2 was undone, the next one is 3.
    EXPECT_EQ(draw.m_undoNames.back(), "move@3");
    EXPECT_TRUE(draw.m_redoNames.empty());
    // Record 2 could be reached only through the redo entry just dropped. Record 1 stays because
    // its undo entry still needs it.
    EXPECT_EQ(draw.m_moveRecords.count(2), 0u);
    EXPECT_EQ(draw.m_moveRecords.count(1), 1u);
}

TEST(CDrawMove, FrameDragIsUndoneByItsDisplacement) {
    CDraw draw;
    const auto lines = AddLines(draw, 2);
    // The figures move without BeginMove; EndFrameMove is told the displacement afterwards.
    for (CFigure* line : lines)
        line->Move(CVector(5, 5, 0, 0));
    draw.EndFrameMove(lines, CVector(5, 5, 0, 0));
    EXPECT_TRUE(draw.m_moveRecords.at(1).matrices.empty());
    draw.Undo();
    EXPECT_NEAR(FirstX(lines[1]), 1.0, 1e-9);
    EXPECT_NEAR(FirstY(lines[1]), 0.0, 1e-9);
}

TEST(CDrawMove, UndoAndDeletionEndAPendingRecord) {
    CDraw draw;
    const auto lines = AddLines(draw, 3);
    draw.m_selection = {lines[1], lines[2]};
    draw.BeginMove();
    lines[1]->Rotate(1.0f, 3);
    // The open recording is closed first and so becomes the newest step.
    draw.Undo(); // the rotation, not the creation before it
    EXPECT_EQ(draw.GetFigureCount(), 3);
    EXPECT_NEAR(FirstX(lines[1]), 1.0, 1e-6);

    draw.m_selection = {lines[1], lines[2]};
    draw.BeginMove();
    lines[2]->Rotate(1.0f, 3);
    // Deleting closes the recording too, which puts the rotation below the deletion in the
    // history.
    draw.DeleteSelection(nullptr);
    EXPECT_FALSE(draw.m_moveActive);
    EXPECT_EQ(draw.GetFigureCount(), 1);
    draw.Undo(); // both back in one step
    EXPECT_EQ(draw.GetFigureCount(), 3);
    draw.Undo(); // the rotation, replayed on the restored figures
    // Searched by id instead of through lines[2], because that figure was deleted and restored in
    // between.
    for (CFigure* figure : draw.m_figures) {
        if (figure->GetId() == "2") {
            EXPECT_NEAR(FirstX(figure), 2.0, 1e-6);
        }
    }
    // What remains are the creations of the three lines.
    EXPECT_TRUE(draw.m_undoNames.size() == 3u);
}

TEST(CDrawMove, PressSnapshotsBelowTheLimitAndPutsOffAbove) {
    CDraw draw;
    draw.SnapshotSelectionAtPress(nullptr); // empty drawing
    EXPECT_TRUE(draw.m_undoNames.empty());

    auto lines = AddLines(draw, 200);
    const std::size_t before = draw.m_undoNames.size();
    // A planted redo entry shows whether a press clears the redo history.
    draw.m_redoNames = {"order|0|1"};
    // 199 figures are one below the limit, so each gets its memento at once.
    draw.m_selection.assign(lines.begin(), lines.begin() + 199);
    draw.SnapshotSelectionAtPress(nullptr);
    EXPECT_EQ(draw.m_undoNames.size(), before + 199);
    // The number counts the entries before this one that belong to the same step: 198 and itself
    // make 199.
    EXPECT_EQ(draw.m_undoNames.back(), "Memento#198"); // one step
    EXPECT_FALSE(draw.m_snapshotTaken);
    EXPECT_EQ(draw.m_redoNames.size(), 1u); // a click keeps the redo history

    draw.m_selection = lines;
    draw.SnapshotSelectionAtPress(nullptr);
    EXPECT_EQ(draw.m_undoNames.size(), before + 199);
    // At 200 figures the press only raises this flag, leaving the mementos to the first drag step.
    // That step then adds 200 entries, from 199 to 399, and lowers the flag.
    EXPECT_TRUE(draw.m_snapshotTaken);
    draw.SnapshotSelection(); // the first drag step that cannot record a move
    EXPECT_EQ(draw.m_undoNames.size(), before + 399);
    EXPECT_FALSE(draw.m_snapshotTaken);

    CFigure* image = draw.AddOwnedFigure(std::make_unique<CImage>());
    const std::size_t withImage = draw.m_undoNames.size();
    draw.m_selection = {image};
    // Raised by hand to show that a press on an image lowers a flag left from before and stores
    // nothing.
    draw.m_snapshotTaken = true;
    draw.SnapshotSelectionAtPress(nullptr);
    EXPECT_EQ(draw.m_undoNames.size(), withImage);
    EXPECT_FALSE(draw.m_snapshotTaken);
}

TEST(CDrawMove, ToolStartedIsTakenOnce) {
    CDraw draw;
    EXPECT_FALSE(draw.TakeToolStarted());
    draw.m_toolStarted = true;
    // Reading the flag also lowers it, so a second caller gets false.
    EXPECT_TRUE(draw.TakeToolStarted());
    EXPECT_FALSE(draw.TakeToolStarted());
}

TEST(CDrawMove, CameraStepRestoresOnceThenDoesNothing) {
    CDraw draw;
    const CVector before = draw.m_camera.GetXAxis();
    // The memento has to be stored before the zoom changes, as it holds the state to go back to.
    draw.PushMementoOf(&draw.m_camera, "Scale");
    draw.m_camera.SetZoom(4.0f);
    const CVector after = draw.m_camera.GetXAxis();
    ASSERT_NE(after.x, before.x);
    draw.UndoCameraStep(true);
    EXPECT_DOUBLE_EQ(draw.m_camera.GetXAxis().x, before.x);
    EXPECT_EQ(draw.m_cameraRedoNames, std::vector<std::string>{"Scale"});
    ASSERT_EQ(draw.m_cameraRedoMementos.size(), 1u);
    // The redo memento holds the zoomed camera, saved as the undo replaced it.
    EXPECT_DOUBLE_EQ(static_cast<CCAM*>(draw.m_cameraRedoMementos[0]->GetSnapshot())->GetXAxis().x, after.x);
    // With no camera step left, the call changes neither the camera nor the redo list.
    draw.UndoCameraStep(true);
    EXPECT_DOUBLE_EQ(draw.m_camera.GetXAxis().x, before.x);
    EXPECT_EQ(draw.m_cameraRedoNames.size(), 1u);
}

TEST(CDrawMove, DestroyedDrawingLeavesNoHook) {
    {
        CDraw draw;
        draw.m_selection = AddLines(draw, 1);
        draw.BeginMove();
        EXPECT_EQ(g_moveDrawing, &draw);
    }
    EXPECT_EQ(g_moveDrawing, nullptr);
    EXPECT_EQ(PreTransformHook(), nullptr);
}

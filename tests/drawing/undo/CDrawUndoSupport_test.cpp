/*
 * Checks, on a CDraw holding one or two short lines, how recorded moves are replayed and how one
 * figure is swapped for another. The move tests store a MoveRecord in m_moveRecords under a number
 * they choose and replay it with ApplyMoveRecord, 1.0 for forward and -1.0 for back. The swap test
 * then looks at everything that referred to the old figure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/lines/CLine.h"

namespace {

// An index past the last vertex gives false instead of a bad read. The tolerance absorbs rounding
// from the replay; z is not compared.
bool At(const CFigure* figure, std::size_t i, double x, double y) {
    const auto p = figure->GetVertexPositions();
    return i < p.size() && std::fabs(p[i].x - x) < 1e-9 && std::fabs(p[i].y - y) < 1e-9;
}

TEST(CDrawUndoSupport, PlainMoveReplaysBothWaysSkippingDeletedFigures) {
    CDraw drawing;
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 0, 0)));
    drawing.AddFigure(new CLine(CVector(5, 5, 0), CVector(6, 5, 0)));
    CFigure* a = drawing.GetFigure(0);
    MoveRecord record;
    record.AddFigure(a);
    record.AddFigure(drawing.GetFigure(1));
    record.displacement = CVector(2, 3, 0, 0);
    drawing.m_moveRecords[7] = record;

    drawing.ApplyMoveRecord(7, 1.0);
    EXPECT_TRUE(At(a, 0, 2, 3));
    EXPECT_TRUE(At(drawing.GetFigure(1), 0, 7, 8));
    drawing.TakeFigure(1); // deleted meanwhile
    // Cleared so that the check below proves the backward replay itself sets it.
    drawing.m_dirty = false;
    drawing.ApplyMoveRecord(7, -1.0);
    EXPECT_TRUE(At(a, 0, 0, 0));
    EXPECT_TRUE(drawing.m_dirty);
    drawing.ApplyMoveRecord(99, 1.0); // no such record
    EXPECT_TRUE(At(a, 0, 0, 0));
}

TEST(CDrawUndoSupport, MatrixMoveRestoresPositionsAndAngles) {
    CDraw drawing;
    drawing.AddFigure(new CLine(CVector(1, 0, 0), CVector(2, 0, 0)));
    CFigure* line = drawing.GetFigure(0);
    MoveRecord record;
    record.AddFigure(line);
    record.matrices.push_back({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); // 90 degrees about the origin
    record.anglesBefore = {0.0};
    record.anglesAfter = {90.0};
    drawing.m_moveRecords[1] = record;

    drawing.ApplyMoveRecord(1, 1.0);
    // The matrix's first four numbers send the x axis to (0, 1), so the ends (1, 0) and (2, 0)
    // land on (0, 1) and (0, 2).
    EXPECT_TRUE(At(line, 0, 0, 1));
    EXPECT_TRUE(At(line, 1, 0, 2));
    EXPECT_EQ(line->GetRotation(), 90.0);
    drawing.ApplyMoveRecord(1, -1.0);
    EXPECT_TRUE(At(line, 0, 1, 0));
    EXPECT_TRUE(At(line, 1, 2, 0));
    EXPECT_EQ(line->GetRotation(), 0.0);

    // A singular matrix leaves the figure.
    drawing.m_moveRecords[1].matrices[0] = {};
    drawing.ApplyMoveRecord(1, 1.0);
    EXPECT_TRUE(At(line, 0, 1, 0));
}

TEST(CDrawUndoSupport, ReplaceFigureRetargetsSnapshotsAndForgetsTheOldOne) {
    CDraw drawing;
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 0, 0)));
    CFigure* old = drawing.GetFigure(0);
    drawing.m_selection.push_back(old);
    drawing.m_hoverFigure = old;
    drawing.PushFigureMemento(0, "Memento");
    MoveRecord record;
    record.AddFigure(old);
    drawing.m_moveRecords[3] = record;

    auto copy = old->Clone();
    // Taken before the move below, which leaves copy empty.
    CFigure* replacement = copy.get();
    ASSERT_TRUE(drawing.ReplaceFigure(0, std::move(copy)));
    EXPECT_EQ(drawing.GetFigure(0), replacement);
    EXPECT_TRUE(drawing.m_selection.empty());
    EXPECT_EQ(drawing.m_hoverFigure, nullptr);
    for (const auto& m : drawing.m_undoMementos)
        EXPECT_EQ(m->GetFigure(), replacement);
    EXPECT_EQ(drawing.m_moveRecords[3].figures[0], replacement);
    // Pointer and serial are stored side by side, so both must switch to the new figure.
    EXPECT_EQ(drawing.m_moveRecords[3].serials[0], replacement->GetSerial());

    // With one figure held, index 1 is out of range.
    EXPECT_FALSE(drawing.ReplaceFigure(1, std::make_unique<CLine>()));
    EXPECT_FALSE(drawing.ReplaceFigure(0, nullptr));
    EXPECT_EQ(drawing.m_figureCount, 1);
}

} // namespace

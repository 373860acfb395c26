/*
 * Checks how a memento takes a clone of a figure, writes that clone back into the live figure, and
 * notices when the figure is gone. The memento is handed a raw pointer, so the tests own the
 * figures and can destroy them underneath it. The last test turns to byte records: it writes a
 * line, reads it back through the factory function and watches the shared centre change.
 */
#include "drawing/undo/CMemento.h"

#include <gtest/gtest.h>

#include "drawing/drawing_figures.h"
#include "figures/base/FigureTransformState.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "platform/bytes.h"

TEST(CMemento, KeepsACloneOnlyWhenAsked) {
    auto figure = MakeSquare(0, 0);
    CMemento with(figure.get());
    CMemento without(figure.get(), false);
    CMemento empty(nullptr);

    EXPECT_TRUE(with.HasSnapshot());
    EXPECT_NE(with.GetSnapshot(), figure.get());
    EXPECT_FALSE(without.HasSnapshot());
    EXPECT_EQ(without.GetSnapshot(), nullptr);
    // Without a held clone the result is null; no fresh copy of the live figure is made in its
    // place.
    EXPECT_EQ(without.CloneSnapshot(), nullptr);
    EXPECT_FALSE(empty.HasSnapshot());
    EXPECT_FALSE(empty.IsFigureLive());
    empty.Restore(); // nothing to restore, no crash
}

TEST(CMemento, RestoreCopiesTheCloneBack) {
    auto figure = MakeSquare(0, 0);
    CMemento memento(figure.get());
    figure->Move(CVector(5, 0, 0));
    figure->Refresh();
    // Guards the test itself: if the move had no effect on the box, the check after Restore would
    // pass without proving anything.
    ASSERT_NE(figure->GetBoundingBox().min.x, 0.0);

    memento.Restore();
    EXPECT_EQ(figure->GetBoundingBox().min.x, 0.0);
    // The caller owns this copy. It is a separate object from the held clone but has equal bounds,
    // so changing it leaves the memento's state alone.
    std::unique_ptr<CFigure> copy = memento.CloneSnapshot();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), memento.GetSnapshot());
    EXPECT_EQ(copy->GetBoundingBox(), memento.GetSnapshot()->GetBoundingBox());
}

TEST(CMemento, ForgetsAFigureThatWasDeleted) {
    auto figure = MakeSquare(0, 0);
    CMemento memento(figure.get());
    const std::uint64_t serial = figure->GetSerial();
    EXPECT_EQ(memento.GetFigureSerial(), serial);
    EXPECT_TRUE(memento.IsFigureLive());

    figure.reset();
    EXPECT_FALSE(memento.IsFigureLive());
    memento.Restore(); // the live figure is gone: nothing is written

    // A new figure, wherever it lands, is not the remembered one.
    auto other = MakeSquare(1, 1);
    // The allocator may reuse the freed address, so comparing pointers alone could take this
    // square for the old one. Only SetFigure binds the memento to it.
    EXPECT_FALSE(memento.IsFigureLive());
    memento.SetFigure(other.get());
    EXPECT_TRUE(memento.IsFigureLive());
}

TEST(CMemento, CreateFigureFromFileReadsSnapshotsButNoPictures) {
    CLine line(CVector(10, 20, 0), CVector(30, 20, 0));
    ByteWriter writer;
    ASSERT_TRUE(WriteFigureRecord(0, line, writer, nullptr));
    const std::vector<std::uint8_t> bytes = writer.Take();

    // The shared centre outlives a single call, so it is zeroed first. The 20, 20 expected below
    // is the midpoint of (10, 20) and (30, 20) and can then only come from the read.
    SharedCenter() = CVector(0, 0, 0);
    ByteReader reader(bytes);
    std::unique_ptr<CFigure> read = CreateFigureFromFile(0, reader, nullptr);
    ASSERT_NE(read, nullptr) << reader.Error();
    EXPECT_EQ(read->GetClassName(), "CLine");
    EXPECT_DOUBLE_EQ(SharedCenter().x, 20.0); // the centre is published
    EXPECT_DOUBLE_EQ(SharedCenter().y, 20.0);

    for (int code : {7, 11, -1}) {
        // Each code gets its own reader, so neither the position nor the error text of an earlier
        // attempt carries over.
        ByteReader other(bytes);
        EXPECT_EQ(CreateFigureFromFile(code, other, nullptr), nullptr) << code;
        EXPECT_EQ(other.Error(), "unknown figure type " + std::to_string(code));
    }
}

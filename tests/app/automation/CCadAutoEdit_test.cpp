// The edit object driven over the bus: selecting, grouping, closing and
// moving figures given as shapes, one undo step each, and its kind checks.
#include "app/automation/automation_fixture.h"
#include "app/figure_checks.h"
#include "figures/curves/CBezier.h"

#include <cmath>

namespace {
const QString kDrawingPath = QStringLiteral("/Canvas/Drawing");
const QString kEditPath = QStringLiteral("/Canvas/Edit");

class AutoEditTest : public AutomationFixture {
protected:
    // n lines, each 10 above the last, and their shapes.
    std::vector<QString> Lines(int n) {
        std::vector<QString> shapes;
        for (int i = 0; i < n; ++i) {
            // Line i runs from (0, 10i) to (100, 10i + 50), so the boxes of three lines are
            // (0,0)-(100,50), (0,10)-(100,60) and (0,20)-(100,70). They all have the same slope
            // and do not cross, which the Trim check on parallel lines depends on.
            Ok(kDrawingPath, kDrawingIface, QStringLiteral("AddLine"), {0.0, 10.0 * i, 100.0, 10.0 * i + 50});
            // LastShape reads the newest figure, so it has to be asked before the next line is
            // added. In a drawing that starts empty shapes[i] then belongs to Figure(i).
            shapes.push_back(LastShape());
        }
        return shapes;
    }
    // The canvas's Shape property serves as a shape argument that stands for no figure. It differs
    // from a shape whose figure was deleted, which Move refuses.
    QString NoFigure() { return Object(QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Shape")); }
};

TEST_F(AutoEditTest, SelectAddsTheShapesFigureAndSelectNodeDoesTheSame) {
    const std::vector<QString> shapes = Lines(3);
    Ok(kEditPath, kEditIface, QStringLiteral("Select"), {Path(shapes[0])});
    Ok(kEditPath, kEditIface, QStringLiteral("SelectNode"), {Path(shapes[2]), Short(5)});
    ASSERT_EQ(Drawing()->GetSelectedCount(), 2);
    EXPECT_EQ(Drawing()->GetSelected(0), Figure(0));
    EXPECT_EQ(Drawing()->GetSelected(1), Figure(2));
    // A shape without a figure selects nothing.
    Ok(kEditPath, kEditIface, QStringLiteral("Select"), {Path(NoFigure())});
    EXPECT_EQ(Drawing()->GetSelectedCount(), 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoEditTest, MoveTakesTheShapesFigureOrElseTheSelection) {
    const std::vector<QString> shapes = Lines(3);
    const Box first = BoxOf(Figure(0)), second = BoxOf(Figure(1)), third = BoxOf(Figure(2));
    // The shape's figure only, as one undo step.
    Ok(kEditPath, kEditIface, QStringLiteral("Move"), {Path(shapes[1]), Path(Vector(7, -3, 0))});
    // The second line's box (0,10)-(100,60) becomes (7,7)-(107,57).
    EXPECT_TRUE(Near(BoxOf(Figure(1)), second.Shifted(7, -3), 1e-6)) << Text(BoxOf(Figure(1)));
    EXPECT_TRUE(Near(BoxOf(Figure(0)), first, 1e-9));
    Drawing()->Undo();
    EXPECT_TRUE(Near(BoxOf(Figure(1)), second, 1e-6));
    // Without a figure: every selected figure.
    Drawing()->SelectFigures({Figure(0), Figure(2)}, nullptr);
    Ok(kEditPath, kEditIface, QStringLiteral("Move"), {Path(NoFigure()), Path(Vector(0, 20, 0))});
    EXPECT_TRUE(Near(BoxOf(Figure(0)), first.Shifted(0, 20), 1e-6));
    EXPECT_TRUE(Near(BoxOf(Figure(2)), third.Shifted(0, 20), 1e-6));
    EXPECT_TRUE(Near(BoxOf(Figure(1)), second, 1e-9));
    // One Undo has to bring both figures back: moving a selection is one step, not one per figure.
    Drawing()->Undo();
    EXPECT_TRUE(Near(BoxOf(Figure(0)), first, 1e-6));
    EXPECT_TRUE(Near(BoxOf(Figure(2)), third, 1e-6));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoEditTest, MoveNodeMovesOneVertexOfTheFigure) {
    const std::vector<QString> shapes = Lines(1);
    const std::vector<CVector> before = Figure(0)->GetVertexPositions();
    Ok(kEditPath, kEditIface, QStringLiteral("MoveNode"), {Path(shapes[0]), Short(1), Path(Vector(5, 5, 0))});
    const std::vector<CVector> after = Figure(0)->GetVertexPositions();
    ASSERT_EQ(after.size(), before.size());
    int moved = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The loop does not assume which index node 1 has. It skips the vertices that kept their
        // exact coordinates, checks that the others moved by (5, 5) and leaves it to the count to
        // demand exactly one.
        if (after[i].x == before[i].x && after[i].y == before[i].y) continue;
        ++moved;
        EXPECT_DOUBLE_EQ(after[i].x, before[i].x + 5);
        EXPECT_DOUBLE_EQ(after[i].y, before[i].y + 5);
    }
    EXPECT_EQ(moved, 1);
    Drawing()->Undo();
    EXPECT_TRUE(SameNodes(Figure(0)->GetVertexPositions(), before, 1e-9));
    // A node no vertex carries moves nothing.
    Ok(kEditPath, kEditIface, QStringLiteral("MoveNode"),
       {Path(shapes[0]), Short(-300), Path(Vector(5, 5, 0))});
    // -300 fits a 16-bit integer and so arrives as it is. Ok also expects a normal reply here: an
    // unknown node is not an error.
    EXPECT_TRUE(SameNodes(Figure(0)->GetVertexPositions(), before, 1e-9));
}

TEST_F(AutoEditTest, CloseClosesAnOpenCurveAsOneStep) {
    const QString points =
        Collection({Vector(0, 0, 0), Vector(10, 20, 0), Vector(30, 20, 0), Vector(40, 0, 0)});
    Ok(kDrawingPath, kDrawingIface, QStringLiteral("AddSpline"), {Path(points)});
    auto* curve = dynamic_cast<CBezier*>(Figure(Count() - 1));
    ASSERT_NE(curve, nullptr);
    ASSERT_FALSE(curve->IsClosedChain());
    Ok(kEditPath, kEditIface, QStringLiteral("Close"), {Path(LastShape())});
    EXPECT_TRUE(curve->IsClosedChain());
    Drawing()->Undo();
    // The figure is looked up again, so this check does not depend on Undo keeping the same object
    // that curve points to.
    EXPECT_FALSE(dynamic_cast<CBezier*>(Figure(Count() - 1))->IsClosedChain());
    // A shape without a figure: nothing, and nothing said.
    const std::size_t entries = Drawing()->UndoEntryCount();
    Ok(kEditPath, kEditIface, QStringLiteral("Close"), {Path(NoFigure())});
    // An equal entry count shows that a Close with nothing to do leaves no empty step on the undo
    // stack.
    EXPECT_EQ(Drawing()->UndoEntryCount(), entries);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoEditTest, GroupGathersTheWholeDrawingIntoOneBlock) {
    const std::vector<QString> shapes = Lines(3);
    Ok(kEditPath, kEditIface, QStringLiteral("Group"), {Path(shapes[0]), Path(NoFigure())});
    // One shape and one figureless shape were passed, yet all three lines go into the block: the
    // arguments do not limit what is grouped. The children leave the top level, so three figures
    // become one.
    ASSERT_EQ(Count(), 1);
    auto* block = dynamic_cast<CLibS*>(Figure(0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->ChildCount(), 3);
    Drawing()->Undo();
    EXPECT_EQ(Count(), 3);
}

TEST_F(AutoEditTest, WrongKindsShowTheMembersMessageAndChangeNothing) {
    const std::vector<QString> shapes = Lines(2);
    const QString v = Vector(5, 5, 0);
    const Box box = BoxOf(Figure(0));
    struct Case {
        const char* member;
        QVariantList args;
        const char* message;
    };
    // One wrong argument is enough in each row, whatever its position: a vector where a shape
    // belongs, a shape where Move and Trim want a vector, the root path, or an object of another
    // kind such as /Canvas or /Utils. The texts are compared exactly, so rewording a message in
    // the program means changing its row.
    const std::vector<Case> cases = {
        {"Select", {Path(v)}, "The object to be selected should be a shape"},
        {"SelectNode", {Path(QStringLiteral("/")), Short(0)}, "The object to be selected should be a shape"},
        {"Close", {Path(v)}, "Bad parameters to Move"},
        {"Move", {Path(shapes[0]), Path(shapes[1])}, "Bad parameters to Move"},
        {"Move", {Path(v), Path(v)}, "Bad parameters to Move"},
        {"MoveNode", {Path(QStringLiteral("/Canvas")), Short(0), Path(v)}, "Bad parameters to Move"},
        {"Group", {Path(shapes[0]), Path(v)}, "Bad parameters"},
        {"Chamfer", {Path(v), 0.5, Path(shapes[1]), 0.5, 2.0}, "Bad parameters"},
        {"Fillet", {Path(shapes[0]), 0.5, Path(QStringLiteral("/Utils")), 0.5, 2.0}, "Bad parameters"},
        {"Trim", {Path(v), Path(shapes[1]), Path(v)}, "Bad parameters"},
        {"Trim", {Path(shapes[0]), Path(shapes[1]), Path(shapes[0])}, "Bad parameters"},
    };
    const std::size_t entries = Drawing()->UndoEntryCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        boxes.clear();
        const QDBusMessage reply = Call(kEditPath, kEditIface, QString::fromLatin1(c.member), c.args);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorMessage().toStdString(), c.message);
        EXPECT_TRUE(boxes.empty()); // the client's error, never a box
    }
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Drawing()->GetSelectedCount(), 0);
    EXPECT_TRUE(Near(BoxOf(Figure(0)), box, 1e-9));
    EXPECT_EQ(Drawing()->UndoEntryCount(), entries);
    // With the right kinds but parallel lines Trim cuts nothing and answers false.
    EXPECT_FALSE(Ok(kEditPath, kEditIface, QStringLiteral("Trim"), {Path(shapes[0]), Path(shapes[1]), Path(v)})
                     .toBool());
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Drawing()->UndoEntryCount(), entries);
}

TEST_F(AutoEditTest, ChamferFilletAndTrimJoinAndCutTheShapesFigures) {
    Ok(kDrawingPath, kDrawingIface, QStringLiteral("AddLine"), {-200.0, 0.0, 0.0, 0.0});
    const QString horizontal = LastShape();
    Ok(kDrawingPath, kDrawingIface, QStringLiteral("AddLine"), {0.0, 0.0, 0.0, 200.0});
    const QString vertical = LastShape();
    struct Case {
        const char* member;
        double t1, value;
        Box piece;
        // A text means an error reply and a box with that text; an empty text means no box and no
        // piece, with the reply left unchecked.
        const char* message; // null: the corner piece is made
    };
    // The lines meet at the origin at a right angle. A chamfer of 30 joins (-30,0) to (0,30), and
    // a fillet of radius 20 touches the lines at (-20,0) and (0,20), which gives the boxes in the
    // first two rows. The parameter 1.5 lies outside [0,1], and a chamfer of 0 makes no piece.
    const Case cases[] = {
        {"Chamfer", 0.5, 30, {-30, 0, 0, 30}, nullptr},
        {"Fillet", 0.25, 20, {-20, 0, 0, 20}, nullptr},
        {"Fillet", 1.5, 20, {}, "The two parameter values should be in the Interval [0,1]"},
        {"Chamfer", 0.5, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        boxes.clear();
        const std::size_t entries = Drawing()->UndoEntryCount();
        const QDBusMessage reply = Call(kEditPath, kEditIface, QString::fromLatin1(c.member),
                                        {Path(horizontal), c.t1, Path(vertical), 0.5, c.value});
        if (c.message == nullptr) {
            ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
            ASSERT_EQ(Count(), 3);
            EXPECT_TRUE(Near(BoxOf(Figure(2)), c.piece, 2)) << Text(BoxOf(Figure(2)));
            // One Undo takes the piece and the lines' snapshots.
            Drawing()->Undo();
            EXPECT_EQ(Drawing()->UndoEntryCount(), entries);
        } else if (*c.message != 0) {
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
            EXPECT_EQ(reply.errorMessage().toStdString(), c.message);
            // Unlike a wrong kind, a bad parameter value is also shown in a box.
            EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(Count(), 2);
    }

    // Trim: the line across the vertical one loses the part around the point.
    Ok(kDrawingPath, kDrawingIface, QStringLiteral("AddLine"), {-200.0, 100.0, 200.0, 100.0});
    const QString across = LastShape();
    EXPECT_TRUE(Ok(kEditPath, kEditIface, QStringLiteral("Trim"),
                   {Path(across), Path(vertical), Path(Vector(100, 100, 0))})
                    .toBool());
    // The line across meets the vertical one at (0,100). The point (100,100) lies to the right of
    // it, so that half goes and (-200,100)-(0,100) is left.
    EXPECT_TRUE(Near(BoxOf(Figure(2)), Box{-200, 100, 0, 100}, 1)) << Text(BoxOf(Figure(2)));
    Drawing()->Undo();
    EXPECT_TRUE(Near(BoxOf(Figure(2)), Box{-200, 100, 200, 100}, 1e-6));
    // A point that is no number is refused before anything is read.
    const QDBusMessage reply = Call(kEditPath, kEditIface, QStringLiteral("Fillet"),
                                    {Path(horizontal), 0.5, Path(vertical), 0.5, std::nan("")});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(Count(), 3);
}

TEST_F(AutoEditTest, AShapeWhoseFigureIsGoneIsRefused) {
    const std::vector<QString> shapes = Lines(2);
    // With Figure(1) selected, a Move that mistook the dead shape for no figure would shift it by
    // 50 and be noticed.
    Drawing()->SelectFigures({Figure(1)}, nullptr);
    const Box kept = BoxOf(Figure(1));
    // Deleting index 0 moves the surviving line down to Figure(0), which is why kept is compared
    // with that index below.
    ASSERT_TRUE(Drawing()->DeleteFigureAt(0));
    // Never read, and never taken for "no figure" (which would move the selection).
    const QDBusMessage reply =
        Call(kEditPath, kEditIface, QStringLiteral("Move"), {Path(shapes[0]), Path(Vector(50, 0, 0))});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorMessage().toStdString(), "Bad parameters to Move");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Near(BoxOf(Figure(0)), kept, 1e-9));
    // The shape object still answers on the bus after its figure is gone; its figure property
    // reads as empty.
    EXPECT_EQ(Get(shapes[0], kShapeIface, QStringLiteral("figure")).toString(), QString());
}
} // namespace

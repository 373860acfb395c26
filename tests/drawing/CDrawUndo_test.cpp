/*
 * Drives the undo and redo of CDraw from outside and reads its stacks after the steps. A history
 * entry is a text name; some names own a snapshot on a stack beside the names, so the two have to
 * be pushed and popped together. Undo moves what it consumes to the redo side under a matching
 * name, and Redo moves it back. The tests build a small drawing, keep ids or clones of its
 * figures, edit, walk the history and compare. Several push entries by hand to reach states that
 * the ordinary commands would not leave behind.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>

#include "drawing/LayerUndoRecord.h"
#include "drawing/drawing_figures.h"
#include "figures/CConstraint.h"
#include "figures/CImage.h"
#include "figures/CLibS.h"
#include "figures/CLine.h"
#include "figures/CRectangle.h"

namespace {

// The drawing takes ownership of the line; the returned pointer only serves to find and compare
// it, and must not be used once the figure is removed. The line runs from (x, 0) to (x + 5, 2), so
// its first vertex shows how far it was moved.
CFigure* AddLine(CDraw& draw, double x) {
    return draw.AddOwnedFigure(std::make_unique<CLine>(CVector(x, 0, 0), CVector(x + 5, 2, 0)));
}

bool TakesSnapshot(const std::string& name) {
    // Searching backwards from position 0 makes this a prefix test, so "create#2" and "create
    // dima" count too. The other names have to match whole. Names such as "order|3|0" or "cvalue"
    // own no snapshot here.
    return name.rfind("create", 0) == 0 || name == "delete" || name == "replace" || name == "Memento";
}

// Each side's snapshots pair one to one with the names that take them.
void ExpectStacksInStep(const CDraw& draw) {
    const auto count = [](const std::vector<std::string>& names) {
        return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), TakesSnapshot));
    };
    // A name popped without its snapshot would leave later undos paired with the wrong figure
    // state, which is why both sides are checked and not only the one just used.
    EXPECT_EQ(count(draw.m_undoNames), draw.m_undoMementos.size());
    EXPECT_EQ(count(draw.m_redoNames), draw.m_redoMementos.size());
    EXPECT_EQ(draw.GetFigureCount(), static_cast<int>(draw.m_figures.size()));
}

// The ids come in list order, so comparing two results also compares the drawing order, which the
// map from Keep cannot show.
std::vector<std::string> Ids(const CDraw& draw) {
    std::vector<std::string> ids;
    for (CFigure* figure : draw.m_figures)
        ids.push_back(figure->GetId());
    return ids;
}

// Clones of the figures by id, to compare a drawing with a later state.
std::map<std::string, std::unique_ptr<CFigure>> Keep(const CDraw& draw) {
    // The clones are independent of the drawing, so later moves and deletions leave them as they
    // were. Two figures with one id would share a single entry, and the size check in
    // ExpectSameFigures would then fail.
    std::map<std::string, std::unique_ptr<CFigure>> kept;
    for (CFigure* figure : draw.m_figures)
        kept[figure->GetId()] = figure->Clone();
    return kept;
}

void ExpectSameFigures(const CDraw& draw, const std::map<std::string, std::unique_ptr<CFigure>>& kept) {
    // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
    ASSERT_EQ(draw.m_figures.size(), kept.size());
    for (CFigure* figure : draw.m_figures) {
        // Figures are matched by id and not by position or address, because a figure brought back
        // by undo or redo may be another object. Its id has to be the old one.
        const auto found = kept.find(figure->GetId());
        ASSERT_NE(found, kept.end()) << figure->GetId();
        EXPECT_TRUE(figure->IsSameAs(found->second.get())) << figure->GetId();
    }
}

} // namespace

TEST(CDrawUndo, UndoAndRedoOfACreationTravelAsDeleteAndCreate) {
    CDraw draw;
    draw.AddOwnedFigure(std::make_unique<CRectangle>(CVector(0, 0, 0), CVector(10, 5, 0)));
    const auto kept = Keep(draw);
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 0);
    // The redo entry is named after what was done to the figure: undoing a "create" leaves a
    // "delete", and redoing that leaves a "create" again.
    EXPECT_EQ(draw.m_redoNames, std::vector<std::string>{"delete"});
    draw.Redo();
    ExpectSameFigures(draw, kept);
    EXPECT_EQ(draw.m_undoNames, std::vector<std::string>{"create"});
    EXPECT_TRUE(draw.m_redoNames.empty());
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, EmptyStacksAndEmptyDrawingChangeNothing) {
    CDraw draw;
    draw.Undo();
    draw.Redo();
    EXPECT_EQ(draw.GetFigureCount(), 0);
    // A "create" with no figure takes its snapshot with it.
    draw.m_undoNames.push_back("create");
    // The snapshot is pushed along with its name and holds no figure. Undo has to cope with the
    // null and still pop both; popping the name alone would leave 0 names against 1 snapshot.
    draw.m_undoMementos.push_back(std::make_unique<CMemento>(nullptr, false));
    draw.Undo();
    ExpectStacksInStep(draw);
    EXPECT_TRUE(draw.m_undoNames.empty());
}

TEST(CDrawUndo, CreationUndoRemovesTheFigureItNamesAfterReordering) {
    CDraw draw;
    CFigure* a = AddLine(draw, 0);
    CFigure* b = AddLine(draw, 10);
    draw.m_figures.MoveItem(1, 0); // b drawn first, with no entry of its own
    // The list now reads b, a. An undo that simply removed the last figure would take a away, so
    // the figure has to be found through its entry.
    draw.Undo();                   // b's creation
    ASSERT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(draw.GetFigure(0), a);
    (void)b;
}

// A change of order is an entry of its own, made of text only: "order|3|0" means from index 3 to
// index 0. Undoing it must leave the four creations below it untouched.
TEST(CDrawUndo, SendToBackIsUndoneByItself) {
    CDraw draw;
    for (int i = 0; i < 4; ++i)
        AddLine(draw, i * 10);
    const std::vector<std::string> before = Ids(draw);
    // ChangeOrder is given no figure; the highlighted one is what it moves.
    draw.GetFigure(3)->MarkHighlighted();
    draw.ChangeOrder("back");
    EXPECT_EQ(draw.m_undoNames.back(), "order|3|0");
    EXPECT_EQ(Ids(draw)[0], "3");
    draw.Undo();
    EXPECT_EQ(Ids(draw), before);
    draw.Redo();
    EXPECT_EQ(Ids(draw)[0], "3");
    draw.Undo();
    // The first undo takes back the repeated change of order, so only this second one reaches a
    // creation.
    draw.Undo(); // the creation of "3", wherever it stands
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "1", "2"}));
}

TEST(CDrawUndo, UndoAfterAnImageRemovesTheImage) {
    CDraw draw;
    CFigure* line = AddLine(draw, 0);
    // The image needs a creation entry like the line's. Without one the first undo would remove
    // the line and leave the image standing.
    draw.AddOwnedFigure(std::make_unique<CImage>());
    draw.Undo();
    ASSERT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(draw.GetFigure(0), line);
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 0);
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, RedoAfterNewWorkDoesNothingAndIdsNeverRepeat) {
    CDraw draw;
    AddLine(draw, 0);
    AddLine(draw, 10);
    draw.Undo();
    // Ids are handed out as "0", "1", "2" and an undone "1" is not given again. Reusing it would
    // let old entries that name "1" hit the new line. Adding the line also empties the redo side,
    // so the Redo below finds nothing.
    CFigure* fresh = AddLine(draw, 20);
    EXPECT_EQ(fresh->GetId(), "2");
    EXPECT_TRUE(draw.m_redoNames.empty());
    draw.Redo();
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "2"}));
}

TEST(CDrawUndo, CreateDimAndUpdateEntriesAreConsumedWithoutRedo) {
    for (const char* name : {"create dima", "create update line"}) {
        CDraw draw;
        AddLine(draw, 0);
        // Only the name is replaced; the snapshot pushed by AddLine stays and has to be popped
        // with it. Undo then consumes the entry, keeps the line and leaves nothing to redo.
        draw.m_undoNames.back() = name;
        draw.Undo();
        EXPECT_EQ(draw.GetFigureCount(), 1) << name;
        EXPECT_TRUE(draw.m_undoNames.empty());
        EXPECT_TRUE(draw.m_redoNames.empty());
        ExpectStacksInStep(draw);
    }
}

TEST(CDrawUndo, GroupCountTravelsBetweenTheSides) {
    CDraw draw;
    for (int i = 0; i < 3; ++i)
        AddLine(draw, i * 10);
    // The number counts the further entries that go along with the tagged one, so "create#2"
    // undoes three lines in one step.
    draw.TagLastCreate(2);
    EXPECT_EQ(draw.m_undoNames.back(), "create#2");
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 0);
    // The count ends up on the entry at the top, where the next Redo looks first. The lines were
    // undone as 2, 1, 0, so they are redone as 0, 1, 2 and the old order returns.
    EXPECT_EQ(draw.m_redoNames, (std::vector<std::string>{"delete", "delete", "delete#2"}));
    draw.Redo();
    EXPECT_EQ(draw.GetFigureCount(), 3);
    EXPECT_EQ(draw.m_undoNames, (std::vector<std::string>{"create", "create", "create#2"}));
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "1", "2"}));
    ExpectStacksInStep(draw);
}

// A snapshot equal to the figure's present state would make an undo with no visible effect, so
// Undo passes over it and goes on to the next entry.
TEST(CDrawUndo, UnchangedMementosAreSkippedInALoop) {
    CDraw draw;
    CFigure* line = AddLine(draw, 0);
    draw.PushMemento(line);
    line->Move(CVector(3, 0, 0, 0));
    draw.PushMemento(line); // changed nothing since
    // So many equal entries show that they are skipped in a loop: one nested call for each could
    // exhaust the call stack. From the bottom the stack holds the creation, a snapshot at x = 0,
    // one at x = 3 and then these, also at x = 3.
    for (int i = 0; i < 100000; ++i) {
        draw.m_undoNames.push_back("Memento");
        draw.m_undoMementos.push_back(std::make_unique<CMemento>(line, false));
    }
    draw.Undo();
    // Every unchanged entry and the second snapshot went; the move is undone.
    EXPECT_EQ(draw.m_undoNames.size(), 1u);
    EXPECT_EQ(draw.m_redoNames, std::vector<std::string>{"Memento"});
    // Undo stopped at the first snapshot that differs, the one taken before the move, so x goes
    // from 3 back to 0 and only the creation is left.
    EXPECT_NEAR(line->GetVertexPositions()[0].x, 0.0, 1e-9);
    draw.Redo();
    EXPECT_NEAR(line->GetVertexPositions()[0].x, 3.0, 1e-9);
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, AGroupCountBeyondTheStackStopsAtTheEmptyStack) {
    CDraw draw;
    AddLine(draw, 0);
    // The count asks for a million further entries where there are none. Undo has to check for an
    // empty stack on each round and not rely on the number.
    draw.TagLastCreate(1000000);
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 0);
    EXPECT_TRUE(draw.m_undoNames.empty());
}

TEST(CDrawUndo, MalformedOrderAndLayerTextsChangeNothing) {
    CDraw draw;
    AddLine(draw, 0);
    AddLine(draw, 10);
    const auto ids = Ids(draw);
    const auto layers = draw.m_layers.size();
    // The texts lack fields, hold a word where a number belongs, give a negative index, an index
    // of 2 where two figures allow 0 and 1, a number too large for a 32-bit int, or an empty layer
    // name.
    for (const char* text : {"order|", "order|1", "order|1|x", "order|-1|0", "order|0|2", "order|99999999999|0", "layer|",
                             "layer||0|0|0|0|d|5|", "move@", "move@x", "nonsense"}) {
        draw.m_undoNames.push_back(text);
        // Undo must not go on to the entry below a text it cannot read, because that is a creation
        // and a line would vanish from the ids.
        draw.Undo();
        EXPECT_EQ(Ids(draw), ids) << text;
        EXPECT_EQ(draw.m_layers.size(), layers) << text;
        // Whatever the undo left on the redo side goes first, so that Redo meets this text and
        // nothing else.
        draw.m_redoNames.clear();
        draw.m_redoNames.push_back(text);
        draw.Redo();
        EXPECT_EQ(Ids(draw), ids) << text;
        // Cuts the names back to the two creations, whose snapshots are still in place, so the
        // next text starts from the same state.
        draw.m_undoNames.resize(2);
    }
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, UndoWithoutRedoKeepsTheRedoSideAndDropsMoveRecords) {
    CDraw draw;
    CFigure* line = AddLine(draw, 0);
    draw.m_redoNames.push_back("order|0|0");
    draw.EndFrameMove({line}, CVector(4, 0, 0, 0));
    // Set again after the move is recorded, so the redo side has known contents whatever the
    // recording did to it.
    draw.m_redoNames = {"order|0|0"};
    // EndFrameMove records the shift without applying it, so the line is moved here. Undo takes 4
    // off again and x returns to 0; without this step it would end at -4.
    line->Move(CVector(4, 0, 0, 0));
    // With false nothing is passed to the redo side. The move record then has no entry left that
    // refers to it, so it has to go as well.
    draw.Undo(false);
    EXPECT_NEAR(line->GetVertexPositions()[0].x, 0.0, 1e-9);
    EXPECT_TRUE(draw.m_moveRecords.empty());
    EXPECT_EQ(draw.m_redoNames, std::vector<std::string>{"order|0|0"});
}

TEST(CDrawUndo, DeletedLayerComesBackWithItsFiguresInOneStep) {
    CDraw draw;
    AddLine(draw, 0);
    FakeLayerList control;
    // The name holds the same "|" that separates the fields of a layer entry. It has to survive
    // being written into the text and parsed back, or undo would restore a layer under another
    // name.
    draw.AddLayerToList(&control, "XREF|Walls");
    draw.MakeLayerCurrent("XREF|Walls");
    AddLine(draw, 10);
    AddLine(draw, 20);
    draw.MakeLayerCurrent("Normal");
    const auto kept = Keep(draw);
    const auto layers = draw.m_layers;

    // Two refusals come first: "Normal" cannot be deleted, and neither can a layer that does not
    // exist. The lines stay as they are, as the count after the real deletion shows.
    EXPECT_FALSE(draw.DeleteLayer("Normal", true));
    EXPECT_FALSE(draw.DeleteLayer("Nowhere", true));
    // With true the figures go with their layer: two of three lines vanish. A single Undo has to
    // bring back the layer and both lines.
    ASSERT_TRUE(draw.DeleteLayer("XREF|Walls", true));
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(draw.m_layers.size(), 1u);
    EXPECT_EQ(LayerUndoRecord::Parse(draw.m_undoNames.back()).layer.name, "XREF|Walls");
    draw.Undo();
    ExpectSameFigures(draw, kept);
    ASSERT_EQ(draw.m_layers.size(), layers.size());
    EXPECT_EQ(draw.m_layers[0].name, layers[0].name);
    draw.Redo();
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(draw.m_layers.size(), 1u);
    ExpectStacksInStep(draw);
    // The second undo works from what Redo recorded and not from the entry made by DeleteLayer, so
    // the way round is checked once more.
    draw.Undo();
    ExpectSameFigures(draw, kept);
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, LayerDeletedWithMovedFiguresGivesThemBack) {
    CDraw draw;
    FakeLayerList control;
    draw.AddLayerToList(&control, "Walls");
    draw.MakeLayerCurrent("Walls");
    CFigure* line = AddLine(draw, 0);
    // With false the figures survive and change to "Normal". Undo has to remember which ones were
    // moved, since by then their layer record no longer tells.
    ASSERT_TRUE(draw.DeleteLayer("Walls", false));
    EXPECT_EQ(line->GetLayerRecord().name, "Normal");
    // The deleted layer was the current one, so the current layer falls back too; otherwise new
    // figures would be put on a layer that is gone.
    EXPECT_EQ(draw.m_currentLayer.name, "Normal");
    draw.Undo();
    EXPECT_EQ(line->GetLayerRecord().name, "Walls");
    draw.Redo();
    EXPECT_EQ(line->GetLayerRecord().name, "Normal");
}

TEST(CDrawUndo, ClearUndoHistoryEmptiesBothSides) {
    CDraw draw;
    CFigure* line = AddLine(draw, 0);
    draw.EndFrameMove({line}, CVector(1, 0, 0, 0));
    // Undoing the move while the creation stays gives both sides something to clear.
    draw.Undo();
    draw.m_snapshotTaken = true;
    draw.ClearUndoHistory();
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_TRUE(draw.m_redoNames.empty());
    EXPECT_TRUE(draw.m_undoMementos.empty());
    EXPECT_TRUE(draw.m_moveRecords.empty());
    EXPECT_FALSE(draw.m_snapshotTaken);
}

TEST(CDrawUndo, MoveFigureToIndexClampsAndRefusesNoMove) {
    CDraw draw;
    CFigure* a = AddLine(draw, 0);
    AddLine(draw, 10);
    CLine outside;
    EXPECT_FALSE(draw.MoveFigureToIndex(&outside, 0));
    // The target is clamped before it is compared: -5 becomes 0, where a already stands, so
    // nothing moves and the call returns false.
    EXPECT_FALSE(draw.MoveFigureToIndex(a, -5));
    EXPECT_TRUE(draw.MoveFigureToIndex(a, 50));
    // The entry holds the clamped target. With two figures 50 becomes 1, and the raw number would
    // be an index that undo could not use.
    EXPECT_EQ(draw.m_undoNames.back(), "order|0|1");
    EXPECT_EQ(draw.GetFigure(1), a);
}

// A seeded run of edits, undos and redos over lines, boxes, blocks and a
// picture keeps the stacks in step; undoing everything gives back the first
// figures and redoing everything the last.
TEST(CDrawUndo, RandomRunKeepsStacksInStepAndRoundTrips) {
    CDraw draw;
    // The fixed seed lets a failing run be repeated with the same build.
    std::mt19937 random(29);
    const auto kept0 = Keep(draw);
    // Gives 0 to n - 1. The remainder needs n above 0, which is why the cases below test count
    // before they pick a figure.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 400; ++step) {
        const int count = draw.GetFigureCount();
        switch (pick(9)) {
        case 0:
            AddLine(draw, pick(100));
            break;
        case 1:
            draw.AddOwnedFigure(std::make_unique<CRectangle>(CVector(pick(50), 0, 0), CVector(60, 9, 0)));
            break;
        case 2:
            if (count > 0) {
                CFigure* figure = draw.GetFigure(pick(count));
                // The snapshot has to be taken before the move, since it holds the state that undo
                // returns to.
                draw.PushMemento(figure);
                figure->Move(CVector(1, 2, 0, 0));
            }
            break;
        case 3:
            // With more than two figures the first and the last are two different ones, so the
            // group never gets the same figure twice.
            if (count > 2) {
                draw.m_selection = {draw.GetFigure(0), draw.GetFigure(count - 1)};
                draw.GroupSelection(nullptr);
            }
            break;
        case 4:
            if (count > 0) {
                draw.m_selection = {draw.GetFigure(pick(count))};
                if (pick(2)) draw.UngroupSelection(nullptr);
                else draw.DeleteSelection(nullptr);
            }
            break;
        case 5:
            if (count > 1) draw.MoveFigureToIndex(draw.GetFigure(pick(count)), pick(count));
            break;
        // Two of the nine numbers undo and one redoes, so the run often adds new work while the
        // redo side still holds entries.
        case 6:
        case 7:
            draw.Undo();
            break;
        default:
            draw.Redo();
            break;
        }
        ExpectStacksInStep(draw);
        // Stops at the first bad step; the following ones would only repeat the same failure.
        if (HasFailure()) return;
    }
    // These loops end only because each call consumes at least one entry; an entry left in place
    // would hang the test.
    while (!draw.m_redoNames.empty())
        draw.Redo();
    const auto last = Keep(draw);
    while (!draw.m_undoNames.empty()) {
        draw.Undo();
        ExpectStacksInStep(draw);
    }
    // The drawing was empty when kept0 was taken, so undoing everything has to leave no figure at
    // all.
    ExpectSameFigures(draw, kept0);
    while (!draw.m_redoNames.empty())
        draw.Redo();
    ExpectSameFigures(draw, last);
}

// Two lines and a distance of 12.5 between them that the first one holds.
CConstraint* AddDistance(CDraw& draw, CFigure*& a, CFigure*& b) {
    // Both line pointers are handed back through the reference parameters. The constraint is
    // attached to a alone; b is only referred to, which is why the tests also ask for it from b's
    // side.
    a = AddLine(draw, 0);
    b = AddLine(draw, 10);
    auto* constraint = new CConstraint(a, b);
    a->AppendConstraint(constraint);
    constraint->MakeDistance(a, 0, b, 1, 12.5);
    return constraint;
}

TEST(CDrawUndo, ConstraintValueEntriesRestoreAndSkipGoneConstraints) {
    CDraw draw;
    CFigure* a = nullptr;
    CFigure* b = nullptr;
    CConstraint* constraint = AddDistance(draw, a, b);
    EXPECT_EQ(draw.ConstraintsOf(b).size(), 1u);
    EXPECT_TRUE(draw.ContainsConstraint(constraint));

    // A value change as the value command records it.
    draw.m_undoConstraintValues.push_back({constraint, constraint->GetValue(), new CMemento(b, true)});
    draw.m_undoNames.push_back("cvalue");
    constraint->SetValue(20.0);
    draw.Undo();
    EXPECT_EQ(constraint->GetValue(), 12.5);
    EXPECT_EQ(draw.m_redoNames.back(), "cvalue");
    draw.Redo();
    EXPECT_EQ(constraint->GetValue(), 20.0);
    EXPECT_EQ(draw.m_undoNames.back(), "cvalue");

    // Once the constraint is gone its entry is consumed and the next undone.
    EXPECT_TRUE(draw.RemoveConstraint(constraint));
    EXPECT_FALSE(draw.ContainsConstraint(constraint));
    EXPECT_FALSE(draw.RemoveConstraint(constraint));
    const int figures = draw.GetFigureCount();
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), figures - 1);
    EXPECT_TRUE(draw.m_undoConstraintValues.empty());
}

TEST(CDrawUndo, SetConstraintValueChecksKindAndRangeAndRecordsTheOldValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // result is what the call returns, changed whether the value was set and an entry pushed. They
    // differ only for a distance that is already there. Angles are allowed from 0 to 180 with both
    // ends, distances only above 0. NaN needs care because every ordering comparison with it is
    // false.
    const struct {
        int kind;
        double value;
        bool result, changed;
    } cases[] = {
        {kAngle, 0, true, true},        {kAngle, 90, true, true},     {kAngle, 180, true, true},
        {kAngle, 181, false, false},    {kAngle, -1, false, false},   {kAngle, nan, false, false},
        {kDistance, 90, true, true},    {kDistance, 0, false, false}, {kDistance, -1, false, false},
        {kDistance, nan, false, false}, {kDistance, 12.5, true, false},
        {kDistance, 12.5 + 5e-10, true, false}, // equal within 1e-9: true, nothing pushed
        {kColinear, 3, false, false},   {kConnector, 3, false, false},
    };
    for (const auto& k : cases) {
        CDraw draw;
        CFigure* a = nullptr;
        CFigure* b = nullptr;
        CConstraint* c = AddDistance(draw, a, b);
        // MakeAngle takes radians, 45 degrees being about 0.785, while SetValue and GetValue work
        // in degrees. For the other kinds only the kind is overwritten, so the distance of 12.5
        // stays underneath.
        if (k.kind == kAngle) c->MakeAngle(a, 0, b, 0, static_cast<float>(45 * 3.14159265358979 / 180));
        else if (k.kind != kDistance) c->m_kind = k.kind;
        if (k.kind == kAngle) c->SetValue(45);
        // Read back and not assumed to be 45, since the undo further down is compared exactly with
        // it.
        const double before = c->GetValue();
        // A "delete" entry needs a snapshot beside it, here a null one. A refused or unchanged
        // value must leave this redo entry alone, an accepted one must drop it.
        draw.m_redoNames.push_back("delete"); // a redo side to be emptied
        draw.m_redoMementos.push_back(nullptr);
        const std::size_t undo = draw.m_undoNames.size();

        EXPECT_EQ(draw.SetConstraintValue(c, k.value), k.result) << k.kind << " " << k.value;
        if (!k.changed) {
            EXPECT_EQ(c->GetValue(), before) << k.kind << " " << k.value;
            EXPECT_EQ(draw.m_undoNames.size(), undo);
            EXPECT_EQ(draw.m_redoNames.size(), 1u);
            continue;
        }
        EXPECT_NEAR(c->GetValue(), k.value, 1e-5);
        // The figures are brought in line once per change, not once for the value and again for
        // the entry.
        EXPECT_EQ(c->EnforceCalls(), 1);
        ASSERT_EQ(draw.m_undoNames.back(), "cvalue");
        EXPECT_TRUE(draw.m_redoNames.empty());
        draw.Undo();
        EXPECT_EQ(c->GetValue(), before);
        draw.Redo();
        EXPECT_NEAR(c->GetValue(), k.value, 1e-5);
    }
}

TEST(CDrawUndo, SetConstraintValueRefusesConstraintsOutsideTheDrawing) {
    CDraw draw;
    CFigure* a = nullptr;
    CFigure* b = nullptr;
    CConstraint* c = AddDistance(draw, a, b);
    CFigure loose;
    CConstraint outside(&loose, &loose);
    // The kind and the value are valid, so being outside the drawing is the only reason left to
    // refuse it.
    outside.MakeDistance(&loose, 0, &loose, 0, 1);
    EXPECT_FALSE(draw.SetConstraintValue(&outside, 5));
    EXPECT_FALSE(draw.SetConstraintValue(nullptr, 5));
    ASSERT_TRUE(draw.RemoveConstraint(c));
    EXPECT_FALSE(draw.SetConstraintValue(c, 5)); // removed: its pointer is never read
    // The empty test comes first because back() on an empty vector is undefined.
    EXPECT_TRUE(draw.m_undoNames.empty() || draw.m_undoNames.back() != "cvalue");
}

TEST(CDrawUndo, ConstraintAddAndDeleteEntriesTravelAsData) {
    CDraw draw;
    CFigure* a = nullptr;
    CFigure* b = nullptr;
    CConstraint* made = AddDistance(draw, a, b);
    made->m_name = "gap";
    // Redo may build a new object, so the serial number and not the address tells that it is the
    // same constraint.
    const int serial = made->m_serial;
    draw.PushConstraintAdd(a);
    EXPECT_EQ(draw.m_undoNames.back(), "cadd");

    draw.Undo();
    EXPECT_TRUE(a->GetConstraints().empty());
    draw.Redo();
    ASSERT_EQ(a->GetConstraints().size(), 1u);
    // Fetched from the figure again, because the undo took the first object off and made must not
    // be used any more.
    CConstraint* again = a->GetConstraints().back();
    EXPECT_EQ(again->m_serial, serial);
    EXPECT_EQ(again->m_name, "gap");
    EXPECT_EQ(again->GetValue(), 12.5);
    // The link to the second figure has to be found again from the stored data, or the constraint
    // would hold on to nothing.
    EXPECT_EQ(again->GetFigureB(), b);

    // With true the removal records a "cdel" entry, so it can be undone like the addition.
    ASSERT_TRUE(draw.RemoveConstraint(again, true));
    EXPECT_EQ(draw.m_undoNames.back(), "cdel");
    EXPECT_TRUE(a->GetConstraints().empty());
    draw.Undo();
    ASSERT_EQ(a->GetConstraints().size(), 1u);
    EXPECT_EQ(a->GetConstraints().back()->m_serial, serial);
    draw.Redo();
    EXPECT_TRUE(a->GetConstraints().empty());
    draw.Undo();
    ASSERT_EQ(a->GetConstraints().size(), 1u);

    // With its owner deleted the entry below is consumed quietly.
    draw.m_selection = {a};
    draw.DeleteSelection(nullptr);
    // The name and its snapshot are both dropped by hand, so the stacks stay paired. The next
    // entry is now the "cadd" of a constraint whose figure no longer exists.
    draw.m_undoNames.erase(draw.m_undoNames.end() - 1); // drop the deletion, keep its figure gone
    draw.m_undoMementos.pop_back();
    const std::size_t edits = draw.m_undoConstraintEdits.size();
    draw.Undo();
    EXPECT_LT(draw.m_undoConstraintEdits.size(), edits);
    ExpectStacksInStep(draw);
}

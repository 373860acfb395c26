#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <tuple>

#include "drawing/drawing_figures.h"
#include "drawing/undo/LayerUndoRecord.h"
#include "drawing/undo/UndoSpill.h"
#include "figures/blocks/CLibS.h"
#include "figures/constraints/CConstraint.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "mesh/CVertex.h"
#include "mesh/ElementPool.h"
#include "platform/file_io.h"
#include "platform/ui_timer.h"
#include "support/temp_folder.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVO_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVO_TEST_UNDER_ASAN 1
#endif
#endif
#if ORVO_TEST_UNDER_ASAN
// The sanitizer runtime's count of the bytes allocated and not yet freed (its
// allocator interface; GCC ships the function without the header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

CFigure* AddLine(CDraw& draw, double x) {
    return draw.AddOwnedFigure(std::make_unique<CLine>(CVector(x, 0, 0), CVector(x + 5, 2, 0)));
}

// The name without a group count behind "#".
std::string Untagged(const std::string& name) {
    const std::size_t hash = name.rfind('#');
    if (hash == std::string::npos || name.rfind("layer|", 0) == 0 || hash + 1 == name.size() ||
        name.find_first_not_of("0123456789", hash + 1) != std::string::npos)
        return name;
    return name.substr(0, hash);
}

bool TakesSnapshot(const std::string& tagged) {
    const std::string name = Untagged(tagged);
    return name.rfind("create", 0) == 0 || name == "delete" || name == "replace" || name == "Memento";
}

// Each side's snapshots and constraint records pair one to one with the
// names that take them.
void ExpectStacksInStep(const CDraw& draw) {
    const auto count = [](const std::vector<std::string>& names) {
        return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), TakesSnapshot));
    };
    const auto countOf = [](const std::vector<std::string>& names, std::initializer_list<const char*> kinds) {
        return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [&](const std::string& name) {
            return std::any_of(kinds.begin(), kinds.end(), [&](const char* kind) { return Untagged(name) == kind; });
        }));
    };
    EXPECT_EQ(count(draw.m_undoNames), draw.m_undoMementos.size());
    EXPECT_EQ(count(draw.m_redoNames), draw.m_redoMementos.size());
    EXPECT_EQ(countOf(draw.m_undoNames, {"cvalue"}), draw.m_undoConstraintValues.size());
    EXPECT_EQ(countOf(draw.m_redoNames, {"cvalue"}), draw.m_redoConstraintValues.size());
    EXPECT_EQ(countOf(draw.m_undoNames, {"cadd", "cdel"}), draw.m_undoConstraintEdits.size());
    EXPECT_EQ(countOf(draw.m_redoNames, {"cadd", "cdel"}), draw.m_redoConstraintEdits.size());
    EXPECT_EQ(draw.GetFigureCount(), static_cast<int>(draw.m_figures.size()));
}

// Every constraint of the drawing as (owner id, serial, A id, B id, name,
// value), sorted: figures are matched by id since a restored one is new.
using ConstraintRow = std::tuple<std::string, int, std::string, std::string, std::string, double>;
std::vector<ConstraintRow> ConstraintRows(const CDraw& draw) {
    std::vector<ConstraintRow> rows;
    for (CFigure* owner : draw.m_figures)
        for (CConstraint* c : owner->GetConstraints())
            rows.emplace_back(owner->GetId(), c->m_serial, c->GetFigureA()->GetId(), c->GetFigureB()->GetId(),
                              c->m_name, c->GetValue());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::string> Ids(const CDraw& draw) {
    std::vector<std::string> ids;
    for (CFigure* figure : draw.m_figures)
        ids.push_back(figure->GetId());
    return ids;
}

// Clones of the figures by id, to compare a drawing with a later state.
std::map<std::string, std::unique_ptr<CFigure>> Keep(const CDraw& draw) {
    std::map<std::string, std::unique_ptr<CFigure>> kept;
    for (CFigure* figure : draw.m_figures)
        kept[figure->GetId()] = figure->Clone();
    return kept;
}

void ExpectSameFigures(const CDraw& draw, const std::map<std::string, std::unique_ptr<CFigure>>& kept) {
    ASSERT_EQ(draw.m_figures.size(), kept.size());
    for (CFigure* figure : draw.m_figures) {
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
    draw.Undo();                   // b's creation
    ASSERT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(draw.GetFigure(0), a);
    (void)b;
}

TEST(CDrawUndo, SendToBackIsUndoneByItself) {
    CDraw draw;
    for (int i = 0; i < 4; ++i)
        AddLine(draw, i * 10);
    const std::vector<std::string> before = Ids(draw);
    draw.GetFigure(3)->MarkHighlighted();
    draw.ChangeOrder("back");
    EXPECT_EQ(draw.m_undoNames.back(), "order|3|0");
    EXPECT_EQ(Ids(draw)[0], "3");
    draw.Undo();
    EXPECT_EQ(Ids(draw), before);
    draw.Redo();
    EXPECT_EQ(Ids(draw)[0], "3");
    draw.Undo();
    draw.Undo(); // the creation of "3", wherever it stands
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "1", "2"}));
}

TEST(CDrawUndo, UndoAfterAnImageRemovesTheImage) {
    CDraw draw;
    CFigure* line = AddLine(draw, 0);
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
    CFigure* fresh = AddLine(draw, 20);
    EXPECT_EQ(fresh->GetId(), "2");
    EXPECT_TRUE(draw.m_redoNames.empty());
    draw.Redo();
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "2"}));
}

TEST(CDrawUndo, CreateUpdateEntryIsConsumedWithoutRedo) {
    CDraw draw;
    AddLine(draw, 0);
    draw.m_undoNames.back() = "create update line";
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_TRUE(draw.m_redoNames.empty());
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, CreateDimEntryTakesTheFigureAwayAndRedoBringsItBack) {
    CDraw draw;
    AddLine(draw, 0);
    draw.m_undoNames.back() = "create dima";
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 0);
    draw.Redo();
    EXPECT_EQ(draw.GetFigureCount(), 1);
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, GroupCountTravelsBetweenTheSides) {
    CDraw draw;
    for (int i = 0; i < 3; ++i)
        AddLine(draw, i * 10);
    draw.TagLastCreate(2);
    EXPECT_EQ(draw.m_undoNames.back(), "create#2");
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 0);
    EXPECT_EQ(draw.m_redoNames, (std::vector<std::string>{"delete", "delete", "delete#2"}));
    draw.Redo();
    EXPECT_EQ(draw.GetFigureCount(), 3);
    EXPECT_EQ(draw.m_undoNames, (std::vector<std::string>{"create", "create", "create#2"}));
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "1", "2"}));
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, AnyEntryCarriesAGroupAndRedoBindsWhatItMadeAgain) {
    CDraw draw;
    CFigure* a = AddLine(draw, 0);
    CFigure* b = AddLine(draw, 10);
    draw.ClearUndoHistory();
    draw.MoveFigureToIndex(b, 0);
    draw.PushMemento(a);
    a->Move(CVector(0, 4, 0, 0));
    draw.TagLastEntry(1);
    EXPECT_EQ(draw.m_undoNames, (std::vector<std::string>{"order|1|0", "Memento#1"}));
    draw.TagLastEntry(3); // tagged already
    EXPECT_EQ(draw.m_undoNames.back(), "Memento#1");
    draw.Undo();
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "1"}));
    EXPECT_NEAR(a->GetVertexPositions()[0].y, 0, 1e-9);
    EXPECT_EQ(draw.m_redoNames, (std::vector<std::string>{"Memento", "order|1|0#1"}));
    draw.Redo();
    EXPECT_EQ(draw.m_undoNames, (std::vector<std::string>{"order|1|0", "Memento#1"}));
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"1", "0"}));
    EXPECT_NEAR(a->GetVertexPositions()[0].y, 4, 1e-9);
    draw.Undo();
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "1"}));
    EXPECT_NEAR(a->GetVertexPositions()[0].y, 0, 1e-9);
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, AnUnchangedSnapshotInsideAGroupNeverLetsUndoPastIt) {
    CDraw draw;
    CFigure* a = AddLine(draw, 0);
    CFigure* b = AddLine(draw, 10);
    CFigure* c = AddLine(draw, 20);
    draw.ClearUndoHistory();
    draw.PushMemento(c);
    c->Move(CVector(7, 0, 0, 0)); // the entry below the group
    draw.m_selection = {a, b};
    draw.PushSelectionMementos();
    EXPECT_EQ(draw.m_undoNames, (std::vector<std::string>{"Memento", "Memento", "Memento#1"}));
    b->Move(CVector(0, 3, 0, 0)); // a stays as it was
    draw.Undo();
    EXPECT_NEAR(b->GetVertexPositions()[0].y, 0, 1e-9);
    EXPECT_NEAR(c->GetVertexPositions()[0].x, 27, 1e-9);
    EXPECT_EQ(draw.m_undoNames, std::vector<std::string>{"Memento"});
    EXPECT_EQ(draw.m_redoNames, std::vector<std::string>{"Memento"}); // one reversal: no group
    draw.Redo();
    EXPECT_NEAR(b->GetVertexPositions()[0].y, 3, 1e-9);
    // A group that changed nothing at all is passed over like one snapshot.
    draw.PushSelectionMementos();
    draw.Undo();
    EXPECT_NEAR(b->GetVertexPositions()[0].y, 0, 1e-9);
    EXPECT_NEAR(c->GetVertexPositions()[0].x, 27, 1e-9);
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, UnchangedMementosAreSkippedInALoop) {
    CDraw draw;
    CFigure* line = AddLine(draw, 0);
    draw.PushMemento(line);
    line->Move(CVector(3, 0, 0, 0));
    draw.PushMemento(line); // changed nothing since
    for (int i = 0; i < 100000; ++i) {
        draw.m_undoNames.push_back("Memento");
        draw.m_undoMementos.push_back(std::make_unique<CMemento>(line, false));
    }
    draw.Undo();
    // Every unchanged entry and the second snapshot went; the move is undone.
    EXPECT_EQ(draw.m_undoNames.size(), 1u);
    EXPECT_EQ(draw.m_redoNames, std::vector<std::string>{"Memento"});
    EXPECT_NEAR(line->GetVertexPositions()[0].x, 0.0, 1e-9);
    draw.Redo();
    EXPECT_NEAR(line->GetVertexPositions()[0].x, 3.0, 1e-9);
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, CanUndoOnlyWhenUndoWouldChangeSomethingAndCanRedoWithAnEntry) {
    CDraw draw;
    EXPECT_FALSE(draw.CanUndo());
    EXPECT_FALSE(draw.CanRedo());
    CFigure* line = AddLine(draw, 0);
    draw.ClearUndoHistory();
    // Snapshots equal to their figure, as a press that moved nothing leaves.
    for (int i = 0; i < 3; ++i)
        draw.PushMemento(line);
    EXPECT_FALSE(draw.CanUndo());
    draw.Undo();
    EXPECT_EQ(line->GetVertexPositions()[0].x, 0.0);
    EXPECT_FALSE(draw.CanRedo());
    // A change below unchanged snapshots is found through them.
    draw.PushMemento(line);
    line->Move(CVector(3, 0, 0, 0));
    draw.PushMemento(line);
    EXPECT_TRUE(draw.CanUndo());
    draw.Undo();
    EXPECT_NEAR(line->GetVertexPositions()[0].x, 0.0, 1e-9);
    EXPECT_FALSE(draw.CanUndo());
    EXPECT_TRUE(draw.CanRedo());
    draw.Redo();
    EXPECT_FALSE(draw.CanRedo());
    EXPECT_TRUE(draw.CanUndo());
    // A snapshot of a figure that is gone changes nothing; a creation does.
    draw.ClearUndoHistory();
    draw.PushMemento(line);
    ASSERT_TRUE(draw.DeleteFigureAt(0));
    EXPECT_TRUE(draw.CanUndo());
    draw.m_undoNames.pop_back(); // the deletion's own entry
    draw.m_undoMementos.pop_back();
    EXPECT_FALSE(draw.CanUndo());
    AddLine(draw, 10);
    EXPECT_TRUE(draw.CanUndo());
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, AFadeGuideSurvivesUndo) {
    CDraw draw;
    CFigure* line = AddLine(draw, 0);
    line->SetGuideFade({CVector(0, 0, 0), CVector(5, 2, 0)}, 0.5f);
    const std::unique_ptr<CFigure> kept = line->Clone();
    draw.PushMemento(line);
    line->SetGuideFade({CVector(1, 1, 0), CVector(2, 1, 0), CVector(5, 0, 0)}, 0.25f);
    EXPECT_FALSE(line->IsSameAs(kept.get()));
    draw.Undo();
    EXPECT_TRUE(line->HasFade());
    EXPECT_TRUE(line->IsSameAs(kept.get()));
}

TEST(CDrawUndo, AGroupCountBeyondTheStackStopsAtTheEmptyStack) {
    CDraw draw;
    AddLine(draw, 0);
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
    for (const char* text : {"order|", "order|1", "order|1|x", "order|-1|0", "order|0|2", "order|99999999999|0", "layer|",
                             "layer||0|0|0|0|d|5", "move@", "move@x", "nonsense"}) {
        draw.m_undoNames.push_back(text);
        draw.Undo();
        EXPECT_EQ(Ids(draw), ids) << text;
        EXPECT_EQ(draw.m_layers.size(), layers) << text;
        draw.m_redoNames.clear();
        draw.m_redoNames.push_back(text);
        draw.Redo();
        EXPECT_EQ(Ids(draw), ids) << text;
        draw.m_undoNames.resize(2);
    }
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, UndoWithoutRedoKeepsTheRedoSideAndDropsMoveRecords) {
    CDraw draw;
    CFigure* line = AddLine(draw, 0);
    draw.m_redoNames.push_back("order|0|0");
    draw.EndFrameMove({line}, CVector(4, 0, 0, 0));
    draw.m_redoNames = {"order|0|0"};
    line->Move(CVector(4, 0, 0, 0));
    draw.Undo(false);
    EXPECT_NEAR(line->GetVertexPositions()[0].x, 0.0, 1e-9);
    EXPECT_TRUE(draw.m_moveRecords.empty());
    EXPECT_EQ(draw.m_redoNames, std::vector<std::string>{"order|0|0"});
}

TEST(CDrawUndo, DeletedLayerComesBackWithItsFiguresInOneStep) {
    CDraw draw;
    AddLine(draw, 0);
    FakeLayerList control;
    draw.AddLayerToList(&control, "XREF|Walls");
    draw.MakeLayerCurrent("XREF|Walls");
    AddLine(draw, 10);
    AddLine(draw, 20);
    draw.MakeLayerCurrent("Normal");
    const auto kept = Keep(draw);
    const auto layers = draw.m_layers;

    EXPECT_FALSE(draw.DeleteLayer("Normal", true));
    EXPECT_FALSE(draw.DeleteLayer("Nowhere", true));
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
    draw.Undo();
    ExpectSameFigures(draw, kept);
    ExpectStacksInStep(draw);
}

// A drawing file may name a layer "" and a figure ""; undo and redo treat
// them as any other names.
TEST(CDrawUndo, EmptyLayerAndFigureNamesComeBack) {
    CDraw draw;
    LayerRecord unnamed;
    unnamed.name = "";
    draw.m_layers.push_back(unnamed);
    CFigure* line = AddLine(draw, 0);
    line->SetLayer(unnamed);
    line->SetId("");
    ASSERT_TRUE(draw.DeleteLayer("", false));
    EXPECT_EQ(draw.m_layers.size(), 1u);
    EXPECT_EQ(line->GetLayerRecord().name, "Normal");
    draw.Undo();
    ASSERT_EQ(draw.m_layers.size(), 2u);
    EXPECT_EQ(draw.m_layers[1].name, "");
    EXPECT_EQ(line->GetLayerRecord().name, "");
    draw.Redo();
    EXPECT_EQ(draw.m_layers.size(), 1u);
    EXPECT_EQ(line->GetLayerRecord().name, "Normal");
    draw.Undo();
    EXPECT_EQ(draw.m_layers.size(), 2u);
    ExpectStacksInStep(draw);
}

TEST(CDrawUndo, LayerDeletedWithMovedFiguresGivesThemBack) {
    CDraw draw;
    FakeLayerList control;
    draw.AddLayerToList(&control, "Walls");
    draw.MakeLayerCurrent("Walls");
    CFigure* line = AddLine(draw, 0);
    ASSERT_TRUE(draw.DeleteLayer("Walls", false));
    EXPECT_EQ(line->GetLayerRecord().name, "Normal");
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
    EXPECT_FALSE(draw.MoveFigureToIndex(a, -5));
    EXPECT_TRUE(draw.MoveFigureToIndex(a, 50));
    EXPECT_EQ(draw.m_undoNames.back(), "order|0|1");
    EXPECT_EQ(draw.GetFigure(1), a);
}

// A distance between two lines (vertex 0 of a, vertex 1 of b) held by a.
CConstraint* Connect(CFigure* a, CFigure* b, double distance) {
    auto* constraint = new CConstraint(a, b);
    a->AppendConstraint(constraint);
    constraint->MakeDistance(a, 0, b, 1, distance);
    return constraint;
}

namespace {
// A distance between the lines' ends that the first one holds.
void TieEnds(CFigure* a, CFigure* b, double distance) {
    auto* constraint = new CConstraint(a, b);
    a->AppendConstraint(constraint);
    constraint->MakeDistance(a, 1, b, 1, distance);
}
} // namespace

// A seeded run of edits, undos and redos over lines, boxes, blocks, a picture
// and constraints keeps the stacks in step; undoing everything gives back the
// first figures and constraints and redoing everything the last.
TEST(CDrawUndo, RandomRunKeepsStacksInStepAndRoundTrips) {
    CDraw draw;
    for (int i = 0; i < 4; ++i)
        AddLine(draw, i * 10);
    draw.AddOwnedFigure(std::make_unique<CRectangle>(CVector(0, 0, 0), CVector(60, 9, 0)));
    draw.AddOwnedFigure(std::make_unique<CImage>());
    Connect(draw.GetFigure(0), draw.GetFigure(1), 7.0);
    Connect(draw.GetFigure(2), draw.GetFigure(1), 9.0);
    draw.ClearUndoHistory();
    const auto kept0 = Keep(draw);
    const auto constraints0 = ConstraintRows(draw);
    std::mt19937 random(29);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto lines = [&] {
        std::vector<CFigure*> found;
        for (CFigure* figure : draw.m_figures)
            if (figure->GetClassName() == "CLine") found.push_back(figure);
        return found;
    };
    auto anyConstraint = [&]() -> CConstraint* {
        const auto all = ConstraintRows(draw);
        if (all.empty()) return nullptr;
        const int serial = std::get<1>(all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))]);
        for (CFigure* owner : draw.m_figures)
            for (CConstraint* c : owner->GetConstraints())
                if (c->m_serial == serial) return c;
        return nullptr;
    };
    for (int step = 0; step < 500; ++step) {
        const int count = draw.GetFigureCount();
        switch (pick(12)) {
        case 0:
            AddLine(draw, pick(100));
            break;
        case 1:
            draw.AddOwnedFigure(std::make_unique<CRectangle>(CVector(pick(50), 0, 0), CVector(60, 9, 0)));
            break;
        case 2:
            if (count > 0) {
                CFigure* figure = draw.GetFigure(pick(count));
                draw.PushMemento(figure);
                figure->Move(CVector(1, 2, 0, 0));
            }
            break;
        case 3:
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
        case 6: {
            const auto found = lines();
            if (found.size() > 1) {
                CFigure* a = found[static_cast<std::size_t>(pick(static_cast<int>(found.size())))];
                CFigure* b = found[static_cast<std::size_t>(pick(static_cast<int>(found.size())))];
                if (a != b) {
                    auto before = std::make_unique<CMemento>(b, true);
                    Connect(a, b, 1 + pick(20));
                    b->Move(CVector(0, 1, 0, 0)); // as the rule would move it
                    draw.PushConstraintAdd(a, std::move(before));
                }
            }
            break;
        }
        case 7:
            if (CConstraint* c = anyConstraint()) {
                if (pick(2)) draw.RemoveConstraint(c, true);
                else draw.SetConstraintValue(c, c->GetValue() + 1);
            }
            break;
        case 8:
        case 9:
            draw.Undo();
            break;
        default:
            draw.Redo();
            break;
        }
        ExpectStacksInStep(draw);
        if (HasFailure()) return;
    }
    while (!draw.m_redoNames.empty())
        draw.Redo();
    const auto last = Keep(draw);
    const auto constraintsLast = ConstraintRows(draw);
    while (!draw.m_undoNames.empty()) {
        draw.Undo();
        ExpectStacksInStep(draw);
    }
    ExpectSameFigures(draw, kept0);
    EXPECT_EQ(ConstraintRows(draw), constraints0);
    while (!draw.m_redoNames.empty())
        draw.Redo();
    ExpectSameFigures(draw, last);
    EXPECT_EQ(ConstraintRows(draw), constraintsLast);
}

// A new distance moves figure B, and the wave moves a figure tied to B by a
// distance of its own: undo gives back all three and redo the changed ones.
TEST(CDrawUndo, ConstraintValueStepCoversTheFiguresTheWaveMoved) {
    CDraw draw;
    CFigure* a = AddLine(draw, 0);
    CFigure* b = AddLine(draw, 10);
    CFigure* c = AddLine(draw, 20);
    CConstraint* first = Connect(a, b, 12.5);
    TieEnds(b, c, 5.0);
    draw.ClearUndoHistory();
    const auto before = Keep(draw);
    ASSERT_TRUE(draw.SetConstraintValue(first, 30.0));
    ASSERT_FALSE(c->IsSameAs(before.at(c->GetId()).get()));
    const auto after = Keep(draw);
    draw.Undo();
    ExpectSameFigures(draw, before);
    draw.Redo();
    ExpectSameFigures(draw, after);
}

// Every kind of entry whose change sends a wave through b to a third line c
// (tied to b by a distance of its own) gives back all three on undo and the
// changed ones on redo, again and again; without the tie the entry keeps no
// partner snapshots.
TEST(CDrawUndo, EveryEntryCoversTheFiguresItsWaveMoved) {
    struct Case {
        const char* name;
        std::function<void(CDraw&, CFigure* a, CFigure* b)> edit;
        std::function<std::size_t(const CDraw&)> partners;
    };
    const CVector d(4, 3, 0, 0);
    const auto moveRecordPartners = [](const CDraw& draw) { return draw.m_moveRecords.rbegin()->second.partners.size(); };
    const Case cases[] = {
        {"frame move",
         [&](CDraw& draw, CFigure*, CFigure* b) {
             PartnerSnapshots partners = draw.SnapshotPartners({b}, true);
             b->Move(d);
             b->NotifyMoved();
             draw.EndFrameMove({b}, d, std::move(partners));
         },
         moveRecordPartners},
        {"recorded transform",
         [&](CDraw& draw, CFigure*, CFigure* b) {
             draw.m_selection = {b};
             ASSERT_TRUE(draw.BeginMove());
             b->Move(d);
             b->NotifyMoved();
             draw.EndMove();
         },
         moveRecordPartners},
        {"constraint add",
         [](CDraw& draw, CFigure* a, CFigure* b) {
             auto before = std::make_unique<CMemento>(b, true);
             PartnerSnapshots partners = draw.SnapshotPartners(b);
             ASSERT_TRUE(a->AddDistanceConstraint({a, 0}, {b, 1}, 30.0));
             draw.PushConstraintAdd(a, std::move(before), std::move(partners));
         },
         [](const CDraw& draw) { return draw.m_undoConstraintEdits.back().partners.size(); }},
        {"memento",
         [&](CDraw& draw, CFigure*, CFigure* b) {
             draw.PushMemento(b);
             b->Move(d);
             b->NotifyMoved();
         },
         [](const CDraw& draw) { return draw.m_undoMementos.back()->m_partners.size(); }},
    };
    for (const Case& test : cases)
        for (const bool tied : {true, false}) {
            SCOPED_TRACE(std::string(test.name) + (tied ? " tied" : " alone"));
            CDraw draw;
            CFigure* a = AddLine(draw, 0);
            CFigure* b = AddLine(draw, 10);
            CFigure* c = AddLine(draw, 20);
            if (tied) TieEnds(b, c, 5.0);
            draw.ClearUndoHistory();
            const auto before = Keep(draw);
            test.edit(draw, a, b);
            if (HasFatalFailure()) return;
            ASSERT_FALSE(b->IsSameAs(before.at(b->GetId()).get()));
            EXPECT_EQ(c->IsSameAs(before.at(c->GetId()).get()), !tied);
            if (!tied) {
                EXPECT_EQ(test.partners(draw), 0u);
            }
            const auto after = Keep(draw);
            for (int round = 0; round < 2; ++round) {
                draw.Undo();
                ExpectSameFigures(draw, before);
                draw.Redo();
                ExpectSameFigures(draw, after);
            }
            ExpectStacksInStep(draw);
        }
}

// Two lines and a distance of 12.5 between them that the first one holds.
CConstraint* AddDistance(CDraw& draw, CFigure*& a, CFigure*& b) {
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
    ConstraintValueRecord record;
    record.constraint = constraint;
    record.oldValue = constraint->GetValue();
    record.memento = new CMemento(b, true);
    draw.m_undoConstraintValues.push_back(std::move(record));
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
        if (k.kind == kAngle) c->MakeAngle(a, 0, b, 0, static_cast<float>(45 * 3.14159265358979 / 180));
        else if (k.kind != kDistance) c->m_kind = k.kind;
        if (k.kind == kAngle) c->SetValue(45);
        const double before = c->GetValue();
        draw.m_redoNames.push_back("delete"); // a redo side to be emptied
        draw.m_redoMementos.push_back(nullptr);
        const std::size_t undo = draw.m_undoNames.size();
        draw.m_modified = false;

        EXPECT_EQ(draw.SetConstraintValue(c, k.value), k.result) << k.kind << " " << k.value;
        if (!k.changed) {
            EXPECT_EQ(c->GetValue(), before) << k.kind << " " << k.value;
            EXPECT_EQ(draw.m_undoNames.size(), undo);
            EXPECT_EQ(draw.m_redoNames.size(), 1u);
            EXPECT_FALSE(draw.m_modified);
            continue;
        }
        EXPECT_TRUE(draw.m_modified); // like every undo entry
        EXPECT_NEAR(c->GetValue(), k.value, 1e-5);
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
    outside.MakeDistance(&loose, 0, &loose, 0, 1);
    EXPECT_FALSE(draw.SetConstraintValue(&outside, 5));
    EXPECT_FALSE(draw.SetConstraintValue(nullptr, 5));
    ASSERT_TRUE(draw.RemoveConstraint(c));
    EXPECT_FALSE(draw.SetConstraintValue(c, 5)); // removed: its pointer is never read
    EXPECT_TRUE(draw.m_undoNames.empty() || draw.m_undoNames.back() != "cvalue");
}

TEST(CDrawUndo, ConstraintAddAndDeleteEntriesTravelAsData) {
    CDraw draw;
    CFigure* a = nullptr;
    CFigure* b = nullptr;
    CConstraint* made = AddDistance(draw, a, b);
    made->m_name = "gap";
    const int serial = made->m_serial;
    draw.PushConstraintAdd(a);
    EXPECT_EQ(draw.m_undoNames.back(), "cadd");

    draw.Undo();
    EXPECT_TRUE(a->GetConstraints().empty());
    draw.Redo();
    ASSERT_EQ(a->GetConstraints().size(), 1u);
    CConstraint* again = a->GetConstraints().back();
    EXPECT_EQ(again->m_serial, serial);
    EXPECT_EQ(again->m_name, "gap");
    EXPECT_EQ(again->GetValue(), 12.5);
    EXPECT_EQ(again->GetFigureB(), b);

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
    draw.m_undoNames.erase(draw.m_undoNames.end() - 1); // drop the deletion, keep its figure gone
    draw.m_undoMementos.pop_back();
    const std::size_t edits = draw.m_undoConstraintEdits.size();
    draw.Undo();
    EXPECT_LT(draw.m_undoConstraintEdits.size(), edits);
    ExpectStacksInStep(draw);
}

// Figures b (on layer "Walls") and c around a: a holds a-b, b holds b-c.
struct ConstrainedDrawing {
    CDraw draw;
    FakeLayerList control;
    CFigure* a = nullptr;
    CFigure* b = nullptr;
    CFigure* c = nullptr;
    ConstrainedDrawing() {
        a = AddLine(draw, 0);
        draw.AddLayerToList(&control, "Walls");
        draw.MakeLayerCurrent("Walls");
        b = AddLine(draw, 10);
        draw.MakeLayerCurrent("Normal");
        c = AddLine(draw, 20);
        Connect(a, b, 12.5)->m_name = "gap";
        Connect(b, c, 4.0);
        draw.ClearUndoHistory();
    }
};

// Every deletion keeps the constraints of what it deletes: undo brings them
// back as they were, redo takes them away again, however many of their
// figures went in the same command.
TEST(CDrawUndo, DeletionsKeepTheirConstraintsForUndo) {
    struct Case {
        const char* name;
        std::function<void(ConstrainedDrawing&)> remove;
        int undos;
    };
    const Case cases[] = {
        {"delete one", [](ConstrainedDrawing& d) { d.draw.m_selection = {d.b}; d.draw.DeleteSelection(nullptr); }, 1},
        {"delete both ends",
         [](ConstrainedDrawing& d) { d.draw.m_selection = {d.a, d.b, d.c}; d.draw.DeleteSelection(nullptr); }, 3},
        {"group", [](ConstrainedDrawing& d) { d.draw.m_selection = {d.b, d.c}; d.draw.GroupSelection(nullptr); }, 1},
        {"layer", [](ConstrainedDrawing& d) { ASSERT_TRUE(d.draw.DeleteLayer("Walls", true)); }, 1},
        {"undone creation",
         [](ConstrainedDrawing& d) {
             d.draw.m_undoNames = {"create"};
             d.draw.m_undoMementos.push_back(std::make_unique<CMemento>(d.c, false));
             d.draw.Undo();
             d.draw.m_undoNames.swap(d.draw.m_redoNames);
             d.draw.m_undoMementos.swap(d.draw.m_redoMementos);
         },
         1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ConstrainedDrawing d;
        const auto before = ConstraintRows(d.draw);
        ASSERT_EQ(before.size(), 2u);
        test.remove(d);
        const auto after = ConstraintRows(d.draw);
        EXPECT_LT(after.size(), before.size());
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < test.undos; ++i)
                d.draw.Undo();
            EXPECT_EQ(ConstraintRows(d.draw), before);
            ExpectStacksInStep(d.draw);
            for (int i = 0; i < test.undos; ++i)
                d.draw.Redo();
            EXPECT_EQ(ConstraintRows(d.draw), after);
            ExpectStacksInStep(d.draw);
        }
    }
}

TEST(CDrawUndo, ReplacementKeepsTheConstraintsOfTheObjectItTookOut) {
    ConstrainedDrawing d;
    const auto before = ConstraintRows(d.draw);
    // A conversion puts a new object in b's place, as "replace" records it.
    auto memento = std::make_unique<CMemento>(d.b, true);
    d.draw.StoreConstraintsForMemento(memento.get(), d.b);
    std::unique_ptr<CFigure> converted = d.b->Clone();
    CFigure* fresh = converted.get();
    ASSERT_TRUE(d.draw.ReplaceFigure(1, std::move(converted)));
    memento->SetFigure(fresh);
    d.draw.m_undoMementos.push_back(std::move(memento));
    d.draw.m_undoNames.push_back("replace");
    EXPECT_TRUE(ConstraintRows(d.draw).empty());
    d.draw.Undo();
    EXPECT_EQ(ConstraintRows(d.draw), before);
    d.draw.Redo();
    EXPECT_TRUE(ConstraintRows(d.draw).empty());
    d.draw.Undo();
    EXPECT_EQ(ConstraintRows(d.draw), before);
    ExpectStacksInStep(d.draw);
}

// The snapshot given with an added constraint puts figure B back as it was
// before the rule moved it; redo puts it where the rule had it.
TEST(CDrawUndo, ConstraintAddCarriesFigureBBothWays) {
    CDraw draw;
    CFigure* a = AddLine(draw, 0);
    CFigure* b = AddLine(draw, 10);
    const double y0 = b->GetVertexPositions()[0].y;
    auto before = std::make_unique<CMemento>(b, true);
    Connect(a, b, 12.5);
    b->Move(CVector(0, 3, 0, 0));
    draw.PushConstraintAdd(a, std::move(before));
    for (int round = 0; round < 2; ++round) {
        draw.Undo();
        EXPECT_TRUE(a->GetConstraints().empty());
        EXPECT_NEAR(b->GetVertexPositions()[0].y, y0, 1e-9);
        draw.Redo();
        EXPECT_EQ(a->GetConstraints().size(), 1u);
        EXPECT_NEAR(b->GetVertexPositions()[0].y, y0 + 3, 1e-9);
    }
    // An owner without constraints takes no entry; its snapshot is freed.
    const auto names = draw.m_undoNames;
    draw.PushConstraintAdd(b, std::make_unique<CMemento>(b, true));
    EXPECT_EQ(draw.m_undoNames, names);
    ExpectStacksInStep(draw);
}

// Constraint entries recorded before their owner was deleted and brought back
// act on the constraint made again, both ways.
TEST(CDrawUndo, ConstraintEntriesFollowTheirFiguresBack) {
    CDraw draw;
    CFigure* a = AddLine(draw, 0);
    CFigure* b = AddLine(draw, 10);
    CConstraint* made = Connect(a, b, 12.5);
    draw.PushConstraintAdd(a);
    ASSERT_TRUE(draw.SetConstraintValue(made, 20.0));
    draw.m_selection = {a};
    draw.DeleteSelection(nullptr);

    draw.Undo(); // the deletion: a comes back with its constraint
    EXPECT_EQ(ConstraintRows(draw).size(), 1u);
    draw.Undo(); // the value, on the constraint made again
    ASSERT_EQ(ConstraintRows(draw).size(), 1u);
    EXPECT_EQ(std::get<5>(ConstraintRows(draw)[0]), 12.5);
    draw.Undo(); // the addition
    EXPECT_TRUE(ConstraintRows(draw).empty());
    draw.Redo();
    draw.Redo();
    ASSERT_EQ(ConstraintRows(draw).size(), 1u);
    EXPECT_EQ(std::get<5>(ConstraintRows(draw)[0]), 20.0);
    draw.Redo();
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_TRUE(ConstraintRows(draw).empty());
    ExpectStacksInStep(draw);
}

namespace {
// A ring of 2,000 lines tied start to start, with the ends of lines 700 and
// 701 tied too (by a distance that line 700 holds); the history is empty.
std::vector<CFigure*> AddRing(CDraw& draw, CConstraint** ends) {
    constexpr std::size_t kRing = 2000;
    std::vector<CFigure*> ring;
    for (std::size_t i = 0; i < kRing; ++i)
        ring.push_back(AddLine(draw, static_cast<double>(i) * 20.0));
    for (std::size_t i = 0; i < kRing; ++i) {
        CFigure* next = ring[(i + 1) % kRing];
        auto* link = new CConstraint(next, ring[i]);
        ring[i]->AppendConstraint(link);
        link->MakeDistance(next, 0, ring[i], 0, i + 1 == kRing ? 20.0 * (kRing - 1) : 20.0);
    }
    auto* tie = new CConstraint(ring[701], ring[700]);
    ring[700]->AppendConstraint(tie);
    tie->MakeDistance(ring[701], 1, ring[700], 1, 20.0);
    if (ends != nullptr) *ends = tie;
    draw.ClearUndoHistory();
    return ring;
}
} // namespace

// In a ring of lines tied start to start, a new distance between two ends
// moves one line: the value change snapshots the few figures its wave
// reaches, not the group, and undo and redo stay exact, again and again.
TEST(CDrawUndo, ValueChangeInALargeRingSnapshotsOnlyTheFiguresTheWaveReaches) {
    CDraw draw;
    CConstraint* ends = nullptr;
    const std::vector<CFigure*> ring = AddRing(draw, &ends);
    const auto before = Keep(draw);
    std::size_t reached = 0;
    {
        PartnerRecording watch({});
        ASSERT_TRUE(draw.SetConstraintValue(ends, 35.0));
        reached = watch.Count();
    }
    EXPECT_GT(reached, 0u);
    EXPECT_LT(reached, 10u);
    ASSERT_EQ(draw.m_undoConstraintValues.size(), 1u);
    EXPECT_LE(draw.m_undoConstraintValues.back().partners.size(), reached);
    ASSERT_FALSE(ring[700]->IsSameAs(before.at(ring[700]->GetId()).get()));
    const auto after = Keep(draw);
    for (int round = 0; round < 2; ++round) {
        draw.Undo();
        ExpectSameFigures(draw, before);
        draw.Redo();
        ExpectSameFigures(draw, after);
    }
}

// A memento on a line of the ring whose edit (two steps, each its own wave)
// moves that line's end: the entry keeps the one line the waves moved, as it
// was before the first, not the linked ring, and undo and redo stay exact.
TEST(CDrawUndo, MementoInALargeRingSnapshotsOnlyTheFiguresItsEditMoves) {
    CDraw draw;
    const std::vector<CFigure*> ring = AddRing(draw, nullptr);
    const auto before = Keep(draw);
    draw.PushMemento(ring[701]);
    const CVector end = ring[701]->GetMeshVertexPosition(1);
    ring[701]->MoveParamPointTo(CVector(end.x + 1, end.y + 4, 0), 1.0f, 0);
    ring[701]->MoveParamPointTo(CVector(end.x + 3, end.y + 9, 0), 1.0f, 0);
    ASSERT_FALSE(ring[700]->IsSameAs(before.at(ring[700]->GetId()).get()));
    draw.EndMementoRecording();
    ASSERT_EQ(draw.m_undoNames, std::vector<std::string>{"Memento"});
    const PartnerSnapshots& partners = draw.m_undoMementos.back()->m_partners;
    ASSERT_EQ(partners.size(), 1u);
    EXPECT_EQ(partners.front()->GetFigure(), ring[700]);
    EXPECT_TRUE(partners.front()->GetSnapshot()->IsSameAs(before.at(ring[700]->GetId()).get()));
    const auto after = Keep(draw);
    for (int round = 0; round < 2; ++round) {
        draw.Undo();
        ExpectSameFigures(draw, before);
        draw.Redo();
        ExpectSameFigures(draw, after);
    }
    ExpectStacksInStep(draw);
}

// A memento whose edit never comes, followed by another entry: its recording
// ends there, so it keeps nothing of the waves that follow; the newer entry
// keeps them, and undo and redo stay exact (the newer entry's undone while its
// own recording, if any, is still open).
TEST(CDrawUndo, AMementoFollowedByAnotherEntryKeepsNothingOfTheLaterWaves) {
    struct Case {
        const char* name;
        std::function<void(CDraw&, CFigure* a, CConstraint* tie)> second;
    };
    const Case cases[] = {
        {"memento",
         [](CDraw& draw, CFigure* a, CConstraint*) {
             draw.PushMemento(a);
             a->Move(CVector(3, 4, 0, 0));
             a->NotifyMoved();
         }},
        {"value",
         [](CDraw& draw, CFigure*, CConstraint* tie) { ASSERT_TRUE(draw.SetConstraintValue(tie, 9.0)); }},
        // As the fast drag's release: the move's own recording opens first.
        {"frame move",
         [](CDraw& draw, CFigure* a, CConstraint*) {
             const CVector d(3, 4, 0, 0);
             PartnerRecording recording({a}, true);
             a->Move(d);
             a->NotifyMoved();
             draw.EndFrameMove({a}, d, recording.Take());
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CDraw draw;
        CFigure* a = AddLine(draw, 0);
        CFigure* b = AddLine(draw, 10);
        CFigure* c = AddLine(draw, 20);
        // a pulls c, and c pulls b.
        CConstraint* tie = Connect(a, c, 20.0);
        TieEnds(b, c, 10.0);
        draw.ClearUndoHistory();
        const auto before = Keep(draw);
        draw.PushMemento(b);
        test.second(draw, a, tie);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(c->IsSameAs(before.at(c->GetId()).get()));
        ASSERT_FALSE(b->IsSameAs(before.at(b->GetId()).get()));
        EXPECT_TRUE(draw.m_undoMementos.front()->m_partners.empty());
        EXPECT_FALSE(draw.m_undoMementos.front()->IsRecording());
        const auto after = Keep(draw);
        for (int round = 0; round < 2; ++round) {
            while (!draw.m_undoNames.empty())
                draw.Undo();
            ExpectSameFigures(draw, before);
            while (!draw.m_redoNames.empty())
                draw.Redo();
            ExpectSameFigures(draw, after);
        }
        ExpectStacksInStep(draw);
    }
}

namespace {
// The bytes the program holds: the allocator's count in sanitizer builds
// (where the element pools are bypassed), else the heap in use with the
// blocks the vertex and edge pools carved.
std::size_t HeldBytes() {
#if ORVO_TEST_UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks + VertexPool().BlocksMade() * VertexPool().BlockSize() +
           EdgePool().BlocksMade() * EdgePool().BlockSize();
#endif
}

// A ring of rectangles, each with five constraints: horizontal and vertical
// sides, an equal and a parallel side with its neighbour and a distance to
// the neighbour's corner, which chains the ring so that a new distance moves
// every rectangle. The distances are returned; the history is empty.
std::vector<CConstraint*> AddRectangleRing(CDraw& draw, int n) {
    for (int i = 0; i < n; ++i)
        draw.AddOwnedFigure(std::make_unique<CRectangle>(CVector(i * 20.0, 0, 0), CVector(i * 20.0 + 10, 5, 0)));
    std::vector<CConstraint*> distances;
    for (int i = 0; i < n; ++i) {
        CFigure* r = draw.GetFigure(i);
        CFigure* next = draw.GetFigure((i + 1) % n);
        r->AddHorizontalConstraint({r, 0});
        r->AddVerticalConstraint({r, 1});
        r->AddEqualConstraint({next, 0}, {r, 0});
        r->AddParallelConstraint({next, 1}, {r, 1});
        r->AddDistanceConstraint({next, next->GetMesh().GetVertices().front()->m_id},
                                 {r, r->GetMesh().GetVertices().front()->m_id}, 20.0);
        distances.push_back(r->GetConstraints().back());
    }
    draw.ClearUndoHistory();
    return distances;
}
} // namespace

// Values set again and again in a ring whose every change moves all of it:
// the history holds a snapshot of each moved rectangle, and what is cleared,
// or undone and redone, is let go and its memory used again, so the figures
// alive and the bytes held stay flat from round to round while the values
// (and so the positions) keep changing.
TEST(CDrawUndo, ValuesSetAgainAndAgainLetGoWhatIsClearedOrUndone) {
    constexpr int kRing = 24;
    constexpr int kValues = 3;
    constexpr int kRounds = 8;
    struct Case {
        const char* name;
        // One round after the values were set: leaves the history as it found it.
        std::function<void(CDraw&)> round;
        bool clears; // the values are set anew each round and the history cleared
    };
    const Case cases[] = {
        {"set and clear", [](CDraw& draw) { draw.ClearUndoHistory(); }, true},
        {"undo and redo",
         [](CDraw& draw) {
             for (int i = 0; i < kValues; ++i)
                 draw.Undo();
             EXPECT_EQ(draw.UndoEntryCount(), 0u);
             for (int i = 0; i < kValues; ++i)
                 draw.Redo();
             EXPECT_EQ(draw.UndoEntryCount(), static_cast<std::size_t>(kValues));
         },
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CDraw draw;
        const std::vector<CConstraint*> distances = AddRectangleRing(draw, kRing);
        const std::size_t liveEmpty = CFigure::LiveFigureCount();
        double value = 20.0;
        const auto setValues = [&] {
            value += 1.0;
            for (int i = 0; i < kValues; ++i)
                ASSERT_TRUE(draw.SetConstraintValue(distances[static_cast<std::size_t>(i * kRing / kValues)], value));
        };
        setValues();
        // Every value moved the whole ring, and its entry keeps each rectangle.
        const std::size_t liveHeld = CFigure::LiveFigureCount();
        ASSERT_GE(liveHeld, liveEmpty + static_cast<std::size_t>(kValues * kRing));
        std::size_t liveAfter = 0;
        std::size_t bytesAfter = 0;
        std::size_t bytesHeld = 0;
        for (int round = 0; round < kRounds; ++round) {
            if (test.clears && round > 0) setValues();
            if (HasFatalFailure()) return;
            EXPECT_EQ(CFigure::LiveFigureCount(), liveHeld) << "round " << round;
            const std::size_t held = HeldBytes();
            test.round(draw);
            const std::size_t live = CFigure::LiveFigureCount();
            const std::size_t bytes = HeldBytes();
            if (test.clears) {
                EXPECT_EQ(live, liveEmpty) << "round " << round;
            }
            // The first round sets the buffers and the pools up; from then on
            // nothing grows.
            if (round == 0) {
                liveAfter = live;
                bytesAfter = bytes;
                bytesHeld = held > bytes ? held - bytes : 0;
                continue;
            }
            EXPECT_EQ(live, liveAfter) << "round " << round;
            EXPECT_LE(bytes, bytesAfter + 16 * 1024) << "round " << round;
        }
#if ORVO_TEST_UNDER_ASAN
        // The count sees the snapshots: a cleared history gave back at least
        // a rectangle's object for each.
        if (test.clears) {
            EXPECT_GT(bytesHeld, static_cast<std::size_t>(kValues * kRing) * sizeof(CRectangle));
        }
#else
        (void)bytesHeld;
#endif
    }
}

namespace {
// The undo spill on a folder of its own, keeping the newest `keep` entries of
// each kind in memory, with a timer that only notes that it runs; put back
// at the end.
class SpillFor {
public:
    explicit SpillFor(int keep) {
        UndoSpillState& spill = UndoSpill();
        spill.folder = m_folder.Path().string();
        spill.keepInMemory = keep;
        spill.mouseButtonDown = [] { return false; };
        spill.clockMs = [] { return 0.0; };
        spill.makeTimer = [] { return std::make_unique<NoteTimer>(); };
    }
    ~SpillFor() { ResetUndoSpill(); }
    SpillFor(const SpillFor&) = delete;
    SpillFor& operator=(const SpillFor&) = delete;
    bool Ok() const { return m_folder.Ok(); }

private:
    struct NoteTimer : RepeatingTimer {
        bool active = false;
        void Start(int, std::function<void()>) override { active = true; }
        void Stop() override { active = false; }
        bool IsActive() const override { return active; }
    };
    TempFolder m_folder;
};

// The clones the undo side holds in memory (each entry's own snapshot and its
// partners): of all entries, or of those older than the newest `keep` of
// each kind.
std::size_t ClonesInMemory(const CDraw& draw, std::size_t keep = 0) {
    std::size_t n = 0;
    const auto add = [&](const CMemento* own, const PartnerSnapshots& partners) {
        n += own != nullptr && own->HasMemorySnapshot() ? 1 : 0;
        for (const auto& partner : partners)
            n += partner && partner->HasMemorySnapshot() ? 1 : 0;
    };
    const auto older = [&](const auto& entries, auto&& visit) {
        std::size_t left = entries.size() > keep ? entries.size() - keep : 0;
        for (auto it = entries.begin(); left > 0; ++it, --left)
            visit(*it);
    };
    older(draw.m_undoMementos, [&](const auto& m) { add(m.get(), m ? m->m_partners : PartnerSnapshots{}); });
    older(draw.m_undoConstraintValues, [&](const ConstraintValueRecord& r) { add(r.memento, r.partners); });
    older(draw.m_undoConstraintEdits, [&](const ConstraintEditRecord& r) { add(r.memento.get(), r.partners); });
    older(draw.m_moveRecords, [&](const auto& entry) { add(nullptr, entry.second.partners); });
    return n;
}

// Undoing everything gives back the figures and constraints as they were
// before (`before`, `rowsBefore`) and redoing everything, the spill ticking
// after each step, gives back those of now, twice over.
void UndoAllAndRedoAllTwice(CDraw& draw, const std::map<std::string, std::unique_ptr<CFigure>>& before,
                            const std::vector<ConstraintRow>& rowsBefore) {
    const auto after = Keep(draw);
    const auto rowsAfter = ConstraintRows(draw);
    for (int round = 0; round < 2; ++round) {
        while (!draw.m_undoNames.empty())
            draw.Undo();
        ExpectSameFigures(draw, before);
        EXPECT_EQ(ConstraintRows(draw), rowsBefore);
        while (!draw.m_redoNames.empty()) {
            draw.Redo();
            draw.SpillMementos();
        }
        ExpectSameFigures(draw, after);
        EXPECT_EQ(ConstraintRows(draw), rowsAfter);
    }
    ExpectStacksInStep(draw);
}
} // namespace

// Values set again and again in a ring whose every change moves all of it,
// the spill timer ticking between them: only the newest entries keep their
// clones in memory, so the figures alive and the bytes held stay at what two
// entries hold however many changes come, and undoing and redoing them all
// from the spill file gives back every rectangle and value exactly.
TEST(CDrawUndo, ValueChangesKeepOnlyTheNewestEntriesInMemory) {
    constexpr int kRing = 24;
    constexpr int kKeep = 2;
    constexpr int kChanges = 12;
    SpillFor spill(kKeep);
    ASSERT_TRUE(spill.Ok());
    CDraw draw;
    const std::vector<CConstraint*> distances = AddRectangleRing(draw, kRing);
    const auto before = Keep(draw);
    const auto rowsBefore = ConstraintRows(draw);
    const std::size_t liveEmpty = CFigure::LiveFigureCount();
    std::size_t perEntry = 0; // clones of one entry
    std::size_t entryBytes = 0; // bytes one entry held
    std::size_t keptBytes = 0; // bytes held after the first spill
    double value = 20.0;
    for (int i = 0; i < kChanges; ++i) {
        SCOPED_TRACE(i);
        const std::size_t bytesBefore = HeldBytes();
        ASSERT_TRUE(draw.SetConstraintValue(distances[static_cast<std::size_t>(i % 3 * kRing / 3)], value += 1.0));
        if (i == 0) {
            perEntry = CFigure::LiveFigureCount() - liveEmpty;
            entryBytes = HeldBytes() - bytesBefore;
            ASSERT_GE(perEntry, static_cast<std::size_t>(kRing));
        }
        // The timer runs once a change is older than the kept ones.
        EXPECT_EQ(draw.m_spillTimer != 0, i >= kKeep);
        draw.SpillMementos();
        EXPECT_EQ(draw.m_spillTimer, 0u);
        EXPECT_EQ(ClonesInMemory(draw, kKeep), 0u);
        EXPECT_EQ(CFigure::LiveFigureCount() - liveEmpty, std::min(i + 1, kKeep) * perEntry);
        // From the first spill on, what a spilled entry still holds in
        // memory (its file positions and partner list) is a small part of
        // its clones.
        if (i == kKeep) keptBytes = HeldBytes();
        if (i > kKeep) {
            EXPECT_LE(HeldBytes(), keptBytes + static_cast<std::size_t>(i - kKeep) * entryBytes / 8);
        }
    }
    ASSERT_NE(GetUndoSpillFile(), nullptr);
    EXPECT_GT(GetUndoSpillFile()->Size(), 0);
    UndoAllAndRedoAllTwice(draw, before, rowsBefore);
    EXPECT_EQ(ClonesInMemory(draw, kKeep), 0u);
}

// Every kind of entry that keeps clones of linked figures, made four times
// with the spill timer ticking between them and one entry of each kind kept in
// memory: the older entries' clones all go to the spill file, and undoing
// everything and redoing everything from there gives back each figure and
// constraint exactly, twice over.
TEST(CDrawUndo, OlderEntriesOfEveryKindSpillAndComeBackExactly) {
    constexpr int kRing = 8;
    constexpr int kEdits = 4;
    struct Case {
        const char* name;
        // Edit i of the ring's rectangles and the triples of lines (a, b, c:
        // c tied to b), i from 0.
        std::function<void(CDraw&, int i, const std::vector<CFigure*>& lines)> edit;
    };
    const auto rectangle = [](CDraw& draw, int i) { return draw.GetFigure(i % kRing); };
    const CVector d(4, 3, 0, 0);
    const Case cases[] = {
        {"value",
         [](CDraw& draw, int i, const std::vector<CFigure*>&) {
             CConstraint* distance = draw.GetFigure(i % kRing)->GetConstraints().back();
             ASSERT_TRUE(draw.SetConstraintValue(distance, 21.0 + i));
         }},
        {"frame move",
         [&](CDraw& draw, int i, const std::vector<CFigure*>&) {
             CFigure* r = rectangle(draw, i);
             PartnerRecording recording({r}, true);
             r->Move(d);
             r->NotifyMoved();
             draw.EndFrameMove({r}, d, recording.Take());
         }},
        {"recorded transform",
         [&](CDraw& draw, int i, const std::vector<CFigure*>&) {
             CFigure* r = rectangle(draw, i);
             draw.m_selection = {r};
             ASSERT_TRUE(draw.BeginMove());
             r->Move(d);
             r->NotifyMoved();
             draw.EndMove();
         }},
        {"memento",
         [&](CDraw& draw, int i, const std::vector<CFigure*>&) {
             CFigure* r = rectangle(draw, i);
             draw.PushMemento(r);
             r->Move(d);
             r->NotifyMoved();
         }},
        {"constraint add",
         [](CDraw& draw, int i, const std::vector<CFigure*>& lines) {
             CFigure* a = lines[static_cast<std::size_t>(3 * i)];
             CFigure* b = lines[static_cast<std::size_t>(3 * i + 1)];
             auto before = std::make_unique<CMemento>(b, true);
             PartnerSnapshots partners = draw.SnapshotPartners(b);
             ASSERT_TRUE(a->AddDistanceConstraint({a, 0}, {b, 1}, 30.0));
             draw.PushConstraintAdd(a, std::move(before), std::move(partners));
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SpillFor spill(1);
        ASSERT_TRUE(spill.Ok());
        CDraw draw;
        AddRectangleRing(draw, kRing);
        std::vector<CFigure*> lines;
        for (int i = 0; i < kEdits; ++i) {
            lines.push_back(AddLine(draw, 300.0 + 40 * i));
            lines.push_back(AddLine(draw, 310.0 + 40 * i));
            lines.push_back(AddLine(draw, 320.0 + 40 * i));
            TieEnds(lines[lines.size() - 2], lines.back(), 5.0);
        }
        draw.ClearUndoHistory();
        const auto before = Keep(draw);
        const auto rowsBefore = ConstraintRows(draw);
        for (int i = 0; i < kEdits; ++i) {
            test.edit(draw, i, lines);
            if (HasFatalFailure()) return;
            draw.EndMementoRecording();
            // The entry before it holds its clones until the tick.
            if (i > 0) {
                EXPECT_GT(ClonesInMemory(draw, 1), 0u) << i;
            }
            draw.SpillMementos();
            EXPECT_EQ(ClonesInMemory(draw, 1), 0u) << i;
        }
        EXPECT_GT(ClonesInMemory(draw), 0u) << "the newest entry keeps its clones";
        UndoAllAndRedoAllTwice(draw, before, rowsBefore);
    }
}

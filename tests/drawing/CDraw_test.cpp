/*
 * Checks the bookkeeping of CDraw: the figures it owns, the undo and redo lists, the layers, the
 * clipboard and the raw pointers it keeps to its own figures. An undo step is one entry in a list
 * of mementos and one in a list of names, pushed together, and a new step empties the redo lists.
 * Selection, hover, picks and queues point at figures without owning them, so a figure that leaves
 * must be removed from them. Mementos may outlast their figure and therefore know it by address
 * plus serial.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "drawing/drawing_figures.h"
#include "figures/images/CImage.h"

namespace {
// Passes ownership to the drawing, which also pushes a "create" undo entry. The returned pointer
// is valid as long as the drawing holds the figure.
CFigure* Add(CDraw& draw, std::unique_ptr<CFigure> figure) {
    return draw.AddOwnedFigure(std::move(figure));
}

// Puts one entry in each of the three redo lists, which run in parallel, without a real undo. Call
// it after the figures are added, since adding empties these lists again.
void FillRedoSide(CDraw& draw, CFigure* figure) {
    draw.m_redoMementos.push_back(std::make_unique<CMemento>(figure));
    draw.m_redoNames.push_back("delete");
    draw.m_redoConstraintValues.push_back({});
}

void ExpectRedoEmpty(const CDraw& draw) {
    EXPECT_TRUE(draw.m_redoMementos.empty());
    EXPECT_TRUE(draw.m_redoNames.empty());
    EXPECT_TRUE(draw.m_redoConstraintValues.empty());
}
} // namespace

// The current layer is a record of its own beside the layer list, so both must start out as
// Normal. A new drawing asks for its first paint but counts as unmodified.
TEST(CDraw, NewDrawingHasOneCurrentNormalLayer) {
    CDraw draw;
    ASSERT_EQ(draw.m_layers.size(), 1u);
    const LayerRecord& layer = draw.m_layers[0];
    EXPECT_EQ(layer.name, "Normal");
    EXPECT_EQ(layer.order, 0);
    EXPECT_TRUE(layer.active);
    EXPECT_FALSE(layer.locked);
    EXPECT_FALSE(layer.hidden);
    EXPECT_EQ(draw.m_currentLayer.name, "Normal");
    EXPECT_TRUE(draw.m_currentLayer.active);
    EXPECT_FALSE(draw.m_currentLayer.hidden);

    EXPECT_TRUE(draw.m_dirty);
    EXPECT_FALSE(draw.m_modified);
    EXPECT_EQ(draw.GetFigureCount(), 0);
    EXPECT_EQ(draw.GetSelectedCount(), 0);
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_EQ(draw.m_lastPoint.z, 1.0);
    EXPECT_EQ(draw.m_lastPoint.w, 1.0);
    EXPECT_EQ(draw.m_nearestPoint.z, 1.0);
    EXPECT_FLOAT_EQ(draw.m_portParam, -2.0f);
    EXPECT_EQ(draw.m_nextMoveNumber, 1);
    EXPECT_EQ(draw.m_zoomFactor, 0.5);
    EXPECT_TRUE(draw.m_showAxes);
}

TEST(CDraw, AddFigureNamesWithTheRunningNumber) {
    CDraw draw;
    for (int i = 0; i < 3; ++i)
        Add(draw, MakeSquare(i, 0));
    EXPECT_EQ(draw.GetFigure(0)->GetId(), "0");
    EXPECT_EQ(draw.GetFigure(1)->GetId(), "1");
    EXPECT_EQ(draw.GetFigure(2)->GetId(), "2");

    draw.TakeFigure(2); // deleting does not lower the counter
    // The id comes from a counter and not from the list length: with two figures left the next is
    // "3", so the removed "2" is not given out again.
    CFigure* next = Add(draw, MakeSquare(9, 9));
    EXPECT_EQ(next->GetId(), "3");
    EXPECT_EQ(draw.GetFigureCount(), 3);
    // The name list keeps the removed figure's entry, four names against three figures, so its
    // positions do not match those of the figures.
    EXPECT_EQ(draw.m_figureNames, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(draw.m_createdCount, 4);
    EXPECT_EQ(draw.m_nameCounter, 4);
    EXPECT_TRUE(draw.m_modified); // each "create" entry marks the drawing
}

TEST(CDraw, AddFigureTakesTheCurrentLayerAndOneCreateEntry) {
    CDraw draw;
    draw.UseLayer("Walls");
    CFigure* figure = Add(draw, MakeSquare(0, 0));
    EXPECT_EQ(figure->GetLayerRecord().name, "Walls");

    ASSERT_EQ(draw.m_undoNames, std::vector<std::string>{"create"});
    ASSERT_EQ(draw.m_undoMementos.size(), 1u);
    EXPECT_EQ(draw.m_undoMementos[0]->GetFigure(), figure);
    // A "create" entry carries no snapshot: there is no earlier state to restore, and undoing it
    // removes the figure.
    EXPECT_FALSE(draw.m_undoMementos[0]->HasSnapshot());
}

TEST(CDraw, AddFigureRecordsPicturesToo) {
    // A picture without its "create" entry would make Undo remove it with
    // another figure's entry.
    CDraw draw;
    CFigure* picture = Add(draw, std::make_unique<CImage>());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(picture->GetId(), "0");
    ASSERT_EQ(draw.m_undoNames, std::vector<std::string>{"create"});
    EXPECT_EQ(draw.m_undoMementos[0]->GetFigure(), picture);
}

TEST(CDraw, AddFigureEmptiesTheRedoSide) {
    CDraw draw;
    CFigure* first = Add(draw, MakeSquare(0, 0));
    FillRedoSide(draw, first);
    // Redo steps lead on from the state that was undone; after a new figure they would be replayed
    // on a drawing they do not fit.
    Add(draw, MakeSquare(1, 1));
    ExpectRedoEmpty(draw);
}

TEST(CDraw, AddFigureRefusesNullAndOtherPositions) {
    CDraw draw;
    EXPECT_FALSE(draw.AddFigure(nullptr));
    auto figure = MakeSquare(0, 0);
    // Position 0 is refused even though it would be the end of the empty list; a call without a
    // position appends.
    EXPECT_FALSE(draw.AddFigure(figure.get(), 0));
    EXPECT_FALSE(draw.AddFigure(figure.get(), 5));
    EXPECT_EQ(draw.GetFigureCount(), 0);
    EXPECT_EQ(draw.m_nameCounter, 0);
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_TRUE(figure->GetId().empty()); // still the caller's, untouched
    EXPECT_EQ(draw.AddOwnedFigure(nullptr), nullptr);
}

// A count below the list length hides the entries behind it, and one above it is cut to the
// length. Null is not found, and a negative count finds nothing.
TEST(CDraw, FigureListContainsLooksOnlyWithinTheCount) {
    CDraw draw;
    CFigure* a = Add(draw, MakeSquare(0, 0));
    CFigure* b = Add(draw, MakeSquare(1, 0));
    const std::vector<CFigure*>& list = draw.m_figures.Items();
    EXPECT_TRUE(FigureListContains(list, 2, b));
    EXPECT_FALSE(FigureListContains(list, 1, b));
    EXPECT_TRUE(FigureListContains(list, 1, a));
    EXPECT_FALSE(FigureListContains(list, 2, nullptr));
    EXPECT_FALSE(FigureListContains(list, -1, a));
    EXPECT_FALSE(FigureListContains(list, 99, nullptr));
    EXPECT_TRUE(FigureListContains(list, 99, b)); // a count past the end stops at the end

    // A remembered figure is the same only with the same serial.
    EXPECT_TRUE(FigureListContains(list, 2, b, b->GetSerial()));
    // Same address, other serial: that stands for a different figure, such as one that was given
    // the memory of a deleted one.
    EXPECT_FALSE(FigureListContains(list, 2, b, a->GetSerial()));
}

TEST(CDraw, RedrawSelectionKeepsTheUnionBox) {
    CDraw draw;
    draw.m_dirty = false;
    draw.RedrawSelection(nullptr);
    EXPECT_TRUE(draw.m_dirty);
    EXPECT_TRUE(draw.m_prevSelectionBox.IsEmpty());

    CFigure* a = Add(draw, MakeSquare(0, 0));
    // The squares have side 10 unless told otherwise, so the union runs from (0, 0) to (30, 40).
    CFigure* b = Add(draw, MakeSquare(20, 30));
    draw.m_selection = {a, b};
    draw.m_dirty = false;
    draw.RedrawSelection(nullptr);
    EXPECT_TRUE(draw.m_dirty);
    EXPECT_DOUBLE_EQ(draw.m_prevSelectionBox.min.x, 0.0);
    EXPECT_DOUBLE_EQ(draw.m_prevSelectionBox.max.x, 30.0);
    EXPECT_DOUBLE_EQ(draw.m_prevSelectionBox.max.y, 40.0);

    draw.m_selection.clear();
    // An empty selection has to reset the box, or the area of the earlier selection would stay
    // remembered.
    draw.RedrawSelection(nullptr);
    EXPECT_TRUE(draw.m_prevSelectionBox.IsEmpty());
}

// The prefix decides, not the whole name: "create#3" counts as a creation and gets no snapshot,
// while the other names clone the figure so that Undo has a state to bring back.
TEST(CDraw, PushersCloneUnlessTheNameBeginsWithCreate) {
    const struct {
        const char* name;
        bool clone;
    } rows[] = {{"create", false},   {"create rectangle", false},
                {"create#3", false}, {"Memento", true},
                {"delete", true},    {"replace", true}};
    for (const auto& row : rows) {
        CDraw draw;
        CFigure* figure = Add(draw, MakeSquare(0, 0));
        // Adding the figure left its own "create" entry; without this clearing the count below
        // would be 3. The redo side is filled afterwards because adding empties it.
        draw.m_undoMementos.clear();
        draw.m_undoNames.clear();
        FillRedoSide(draw, figure);

        draw.PushFigureMemento(0, row.name);
        draw.PushMementoFor(figure, row.name);
        ASSERT_EQ(draw.m_undoMementos.size(), 2u) << row.name;
        EXPECT_EQ(draw.m_undoNames, (std::vector<std::string>{row.name, row.name}));
        for (const auto& memento : draw.m_undoMementos) {
            EXPECT_EQ(memento->HasSnapshot(), row.clone) << row.name;
            EXPECT_EQ(memento->GetFigure(), figure);
        }
        ExpectRedoEmpty(draw);
    }
}

// A push must establish that the figure is in the drawing before it touches the lists: emptying
// the redo side for a refused push would lose redo steps with nothing gained.
TEST(CDraw, PushersRefuseWhatIsNotInTheDrawing) {
    CDraw draw;
    CFigure* figure = Add(draw, MakeSquare(0, 0));
    FillRedoSide(draw, figure);
    auto stranger = MakeSquare(5, 5);

    draw.PushMementoFor(stranger.get(), "Memento");
    draw.PushMementoFor(nullptr, "Memento");
    draw.PushFigureMemento(-1, "Memento");
    draw.PushFigureMemento(1, "Memento");
    EXPECT_EQ(draw.m_undoNames.size(), 1u); // only the "create" of the figure
    EXPECT_EQ(draw.m_redoNames.size(), 1u); // bad input changes nothing

    // A picture is recorded like any figure, with a clone.
    CFigure* picture = Add(draw, std::make_unique<CImage>());
    draw.PushMementoFor(picture, "Memento");
    EXPECT_EQ(draw.m_undoNames.back(), "Memento");
    EXPECT_TRUE(draw.m_undoMementos.back()->HasSnapshot());
    EXPECT_EQ(draw.m_undoMementos.size(), draw.m_undoNames.size());
}

// Camera snapshots stay out of the figure history: a zoom adds no step to the figures' undo list
// and leaves the redo side filled, where a figure push would empty it.
TEST(CDraw, CameraSnapshotsGoOnTheirOwnStack) {
    CDraw draw;
    CFigure* figure = Add(draw, MakeSquare(0, 0));
    FillRedoSide(draw, figure);
    draw.PushMementoOf(&draw.m_camera, "Scale");
    ASSERT_EQ(draw.m_cameraUndoNames, std::vector<std::string>{"Scale"});
    ASSERT_EQ(draw.m_cameraUndoMementos.size(), 1u);
    EXPECT_TRUE(draw.m_cameraUndoMementos[0]->HasSnapshot());
    EXPECT_EQ(draw.m_cameraUndoMementos[0]->GetSnapshot()->GetClassName(), draw.m_camera.GetClassName());
    EXPECT_EQ(draw.m_undoNames.size(), 1u);
    EXPECT_EQ(draw.m_redoNames.size(), 1u);

    CImage picture;
    draw.PushMementoOf(&picture, "Scale");
    draw.PushMementoOf(nullptr, "Scale");
    EXPECT_EQ(draw.m_cameraUndoNames.size(), 1u);
}

// The clipboard holds clones in selection order, here b before a although a comes first in the
// drawing. A copy drops the previous content, and copying an empty selection leaves the clipboard
// empty.
TEST(CDraw, CopySelectionReplacesTheClipboard) {
    CDraw draw;
    CFigure* a = Add(draw, MakeSquare(0, 0));
    CFigure* b = Add(draw, MakeSquare(20, 0));
    draw.m_selection = {b, a};
    draw.CopySelectionToClipboard();
    ASSERT_EQ(draw.m_clipboard.size(), 2u);
    EXPECT_NE(draw.m_clipboard[0].get(), b);
    EXPECT_EQ(draw.m_clipboard[0]->GetBoundingBox(), b->GetBoundingBox()); // in place
    EXPECT_EQ(draw.m_clipboard[1]->GetBoundingBox(), a->GetBoundingBox());

    draw.m_selection = {a};
    draw.CopySelectionToClipboard();
    ASSERT_EQ(draw.m_clipboard.size(), 1u);
    EXPECT_EQ(draw.m_clipboard[0]->GetBoundingBox(), a->GetBoundingBox());

    draw.m_selection.clear();
    draw.CopySelectionToClipboard();
    EXPECT_TRUE(draw.m_clipboard.empty());
}

TEST(CDraw, AccessorsAnswerNullOutsideTheirLists) {
    CDraw draw;
    EXPECT_EQ(draw.GetFirstSelected(), nullptr);
    EXPECT_EQ(draw.GetFigure(0), nullptr);
    CFigure* a = Add(draw, MakeSquare(0, 0));
    draw.m_selection = {a};
    EXPECT_EQ(draw.GetFirstSelected(), a);
    EXPECT_EQ(draw.GetSelected(0), a);
    EXPECT_EQ(draw.GetSelected(-1), nullptr);
    EXPECT_EQ(draw.GetSelected(1), nullptr);
    EXPECT_EQ(draw.GetFigure(-1), nullptr);
    EXPECT_EQ(draw.GetFigure(1), nullptr);
    EXPECT_EQ(draw.TakeFigure(1), nullptr);

    EXPECT_FALSE(draw.HasPendingTextLayout());
    draw.m_pendingTextLayout.push_back(a);
    EXPECT_TRUE(draw.HasPendingTextLayout());
}

TEST(CDraw, TakeFigureForgetsEveryReferenceToIt) {
    CDraw draw;
    CFigure* keep = Add(draw, MakeSquare(0, 0));
    CFigure* gone = Add(draw, MakeSquare(20, 0));
    // The figure stands twice in the selection, so removing the first match alone would leave a
    // dangling pointer. The other figure fills some of the slots to show that references to it
    // survive.
    draw.m_selection = {gone, keep, gone};
    draw.m_gripFigures = {keep, gone};
    draw.m_gripFigureCount = 2;
    draw.m_hoverOn = true;
    draw.m_hoverFigure = gone;
    draw.m_activeText = gone;
    draw.m_pendingFigure = gone;
    draw.m_portFigure = gone;
    draw.m_portParam = 0.5f;
    draw.m_pickedFigure = gone;
    draw.m_pickedFigure2 = keep;
    draw.m_pickedFigure3 = gone;
    draw.m_startAnchor = gone;
    draw.m_endAnchor = gone;
    draw.m_connectorEnds[0] = keep;
    draw.m_connectorEnds[1] = gone;
    draw.m_dragConnector = gone;
    draw.m_dragPortIndex = 1;
    draw.m_toolFigure = gone;
    draw.m_pendingTextLayout = {gone, keep};
    draw.m_textFillQueue = {{gone, gone->GetSerial()}, {keep, keep->GetSerial()}};
    draw.m_dragCache.figures = {gone};
    draw.m_dragCache.anchor = gone;

    // Ownership passes to the caller, so the figure is still alive here; the drawing must have
    // dropped its pointers before the caller destroys it.
    std::unique_ptr<CFigure> taken = draw.TakeFigure(1);
    ASSERT_EQ(taken.get(), gone);
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(draw.m_selection, std::vector<CFigure*>{keep});
    EXPECT_EQ(draw.m_gripFigures, std::vector<CFigure*>{keep});
    EXPECT_EQ(draw.m_gripFigureCount, 1);
    // Flags and indexes that describe a forgotten figure fall back with its pointer: the hover
    // flag here, the port parameter and the drag port index below.
    EXPECT_FALSE(draw.m_hoverOn);
    EXPECT_EQ(draw.m_hoverFigure, nullptr);
    EXPECT_EQ(draw.m_activeText, nullptr);
    EXPECT_EQ(draw.m_pendingFigure, nullptr);
    EXPECT_EQ(draw.m_portFigure, nullptr);
    EXPECT_LT(draw.m_portParam, -1.5f);
    EXPECT_EQ(draw.m_pickedFigure, nullptr);
    EXPECT_EQ(draw.m_pickedFigure2, keep);
    EXPECT_EQ(draw.m_pickedFigure3, nullptr);
    EXPECT_EQ(draw.m_startAnchor, nullptr);
    EXPECT_EQ(draw.m_endAnchor, nullptr);
    EXPECT_EQ(draw.m_connectorEnds[0], keep);
    EXPECT_EQ(draw.m_connectorEnds[1], nullptr);
    EXPECT_EQ(draw.m_dragConnector, nullptr);
    EXPECT_EQ(draw.m_dragPortIndex, -1);
    EXPECT_EQ(draw.m_toolFigure, nullptr);
    EXPECT_EQ(draw.m_pendingTextLayout, std::vector<CFigure*>{keep});
    ASSERT_EQ(draw.m_textFillQueue.size(), 1u);
    EXPECT_EQ(draw.m_textFillQueue.count(keep), 1u);
    EXPECT_TRUE(draw.m_dragCache.figures.empty());
    EXPECT_EQ(draw.m_dragCache.anchor, nullptr);

    draw.ForgetFigure(nullptr); // harmless
}

TEST(CDraw, UndoSnapshotsOutliveTheirFigures) {
    CDraw draw;
    Add(draw, MakeSquare(0, 0));
    draw.PushFigureMemento(0, "Memento");
    // The reference is to the memento itself, not to the list's slot, so it stays valid when the
    // next Add makes the list grow.
    const CMemento& memento = *draw.m_undoMementos.back();
    EXPECT_TRUE(FigureListContains(draw.m_figures.Items(), draw.m_figureCount, memento.GetFigure(),
                                   memento.GetFigureSerial()));
    // Destroys the figure at once, so the allocator is free to hand its address to the square
    // added next. An address test alone could then take the new figure for the old one; the serial
    // tells them apart.
    draw.TakeFigure(0).reset();
    Add(draw, MakeSquare(0, 0)); // may land at the freed address
    EXPECT_FALSE(FigureListContains(draw.m_figures.Items(), draw.m_figureCount, memento.GetFigure(),
                                    memento.GetFigureSerial()));
    EXPECT_FALSE(memento.IsFigureLive());
}

TEST(CDraw, MarkStrokeByLayerAddsTheStrokeBit) {
    CDraw draw;
    CFigure* figure = Add(draw, MakeSquare(0, 0));
    figure->SetColorByLayer(2);
    MarkStrokeByLayer(figure);
    // The stroke bit 1 joins the 2 already set, giving 3, so the colour setting is kept.
    EXPECT_EQ(figure->GetByLayerFlags(), 3u);

    CLibS block("Door");
    MarkStrokeByLayer(&block); // blocks (and the dimensions built on them) are left alone
    EXPECT_EQ(block.GetByLayerFlags(), 0u);
    MarkStrokeByLayer(nullptr);
}

TEST(CDraw, RefreshAndRecentreMovesTheReferencePoint) {
    auto figure = MakeSquare(10, 20, 30);
    figure->SetReferencePoint(CVector(0, 0, 0));
    figure->RefreshAndRecentre();
    EXPECT_DOUBLE_EQ(figure->GetReferencePoint().x, 25.0);
    EXPECT_DOUBLE_EQ(figure->GetReferencePoint().y, 35.0);

    CFigure empty;
    empty.SetReferencePoint(CVector(1, 2, 0));
    // A figure without a mesh has no box to take a centre from, so the point stays.
    empty.RefreshAndRecentre();
    EXPECT_DOUBLE_EQ(empty.GetReferencePoint().x, 1.0);
}

// The guard notes the figure count when built and compares it when destroyed, so the repaint mark
// appears at the closing brace of the scope and not before. A null drawing is accepted.
TEST(CDraw, FigureCountGuardMarksAChangedCount) {
    CDraw draw;
    draw.m_dirty = false;
    { FigureCountGuard guard(&draw); }
    EXPECT_FALSE(draw.m_dirty);
    {
        FigureCountGuard guard(&draw);
        Add(draw, MakeSquare(0, 0));
        EXPECT_FALSE(draw.m_dirty); // AddFigure leaves the flag to its callers
    }
    EXPECT_TRUE(draw.m_dirty);
    { FigureCountGuard guard(nullptr); }
}

TEST(CDraw, SetZoomTakesOnlyPositiveFiniteFactors) {
    CDraw draw;
    const float before = GetZoomScale();
    // The cast keeps all four values double; a braced list that mixes float and double would not
    // compile here.
    for (double bad : {0.0, -2.0, std::nan(""), double(INFINITY)}) {
        draw.m_dirty = false;
        draw.SetZoom(bad);
        EXPECT_FALSE(draw.m_dirty);
        EXPECT_EQ(GetZoomScale(), before);
    }
    draw.SetZoom(2.0);
    EXPECT_TRUE(draw.m_dirty);
    EXPECT_NE(GetZoomScale(), before);
}

TEST(CDraw, DestructionFreesEverythingItOwns) {
    auto draw = std::make_unique<CDraw>();
    CFigure* a = Add(*draw, MakeSquare(0, 0));
    Add(*draw, MakeSquare(20, 0));
    draw->m_selection = {a};
    draw->CopySelectionToClipboard();
    draw->PushMementoFor(a, "Memento");
    FillRedoSide(*draw, a);
    draw->PushMementoOf(&draw->m_camera, "Init");
    const std::size_t live = CFigure::LiveFigureCount();
    // Read while the figure exists: after the reset the pointer dangles and must not be followed.
    const std::uint64_t serial = a->GetSerial();
    draw.reset();
    EXPECT_LT(CFigure::LiveFigureCount(), live);
    EXPECT_FALSE(CFigure::IsLive(a, serial));
}

TEST(CDraw, ClearEmptiesTheDrawingButKeepsClipboardBlocksAndPage) {
    CDraw draw;
    draw.UseLayer("Walls");
    CFigure* a = Add(draw, std::make_unique<CLine>(CVector(0, 0, 0), CVector(5, 5, 0)));
    CFigure* b = Add(draw, MakeSquare(20, 0));
    draw.m_selection = {a, b};
    draw.m_hoverOn = true;
    draw.m_hoverFigure = a;
    draw.m_activeText = b;
    draw.m_pickedFigure = a;
    draw.m_toolFigure = b;
    draw.m_pendingTextLayout = {a};
    draw.m_textFillQueue = {{b, b->GetSerial()}};
    ConstraintValueRecord valueRecord;
    valueRecord.oldValue = 1.0;
    valueRecord.memento = new CMemento(a);
    draw.m_undoConstraintValues.push_back(std::move(valueRecord));
    draw.m_undoConstraintEdits.emplace_back();
    draw.m_moveRecords[7] = MoveRecord();
    FillRedoSide(draw, a);
    // Both figures are copied while both are selected, which gives the two clones expected below;
    // the selection is cut to one for BeginMove and then widened again.
    draw.CopySelectionToClipboard();
    draw.m_memoryBlocks.push_back(std::make_unique<CLibS>());
    draw.m_pageSetup.paperCode = 8;
    draw.m_selection = {a};
    ASSERT_TRUE(draw.BeginMove());
    draw.m_selection = {a, b};
    draw.m_modified = true;
    draw.m_dirty = false;

    // The clipboard can outlast the clearing because it holds clones, not pointers to the figures
    // that go.
    draw.Clear();
    EXPECT_EQ(draw.GetFigureCount(), 0);
    EXPECT_EQ(draw.GetSelectedCount(), 0);
    EXPECT_EQ(draw.m_hoverFigure, nullptr);
    EXPECT_FALSE(draw.m_hoverOn);
    EXPECT_EQ(draw.m_activeText, nullptr);
    EXPECT_EQ(draw.m_pickedFigure, nullptr);
    EXPECT_EQ(draw.m_toolFigure, nullptr);
    EXPECT_TRUE(draw.m_pendingTextLayout.empty());
    EXPECT_TRUE(draw.m_textFillQueue.empty());
    EXPECT_FALSE(draw.m_moveActive);
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_TRUE(draw.m_undoMementos.empty());
    ExpectRedoEmpty(draw);
    EXPECT_TRUE(draw.m_undoConstraintValues.empty());
    EXPECT_TRUE(draw.m_undoConstraintEdits.empty());
    EXPECT_TRUE(draw.m_moveRecords.empty());
    ASSERT_EQ(draw.m_layers.size(), 1u);
    EXPECT_EQ(draw.m_layers[0].name, "Normal");
    EXPECT_EQ(draw.m_currentLayer.name, "Normal");
    EXPECT_FALSE(draw.m_currentLayer.hidden);
    // Unlike taking a single figure out, clearing starts the numbering again, so the next id is
    // "0".
    EXPECT_EQ(draw.m_nameCounter, 0);
    EXPECT_FALSE(draw.m_modified);
    EXPECT_TRUE(draw.m_dirty);
    EXPECT_EQ(draw.m_clipboard.size(), 2u);
    EXPECT_EQ(draw.m_memoryBlocks.size(), 1u);
    EXPECT_EQ(draw.m_pageSetup.paperCode, 8);

    // The drawing works as a new one afterwards.
    CFigure* again = Add(draw, MakeSquare(5, 5));
    EXPECT_EQ(again->GetId(), "0");
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 0);
}

// Every undo entry, Undo and Redo mark the drawing modified; the snapshots a
// press takes do not, until the selection moves.
TEST(CDraw, UndoEntriesUndoAndRedoMarkTheDrawingModified) {
    CDraw draw;
    CFigure* a = Add(draw, MakeSquare(0, 0));
    Add(draw, MakeSquare(20, 0));
    EXPECT_TRUE(draw.m_modified);

    draw.m_modified = false;
    draw.m_selection = {a};
    // A press may end without a move, so the snapshot it takes must not count as a change yet.
    draw.SnapshotSelectionAtPress(nullptr);
    EXPECT_EQ(draw.m_undoNames.back(), "Memento");
    EXPECT_FALSE(draw.m_modified);

    // The order matters: Undo needs the reordering before it, and Redo needs that Undo.
    const std::vector<std::function<void()>> steps = {
        [&] { draw.MoveFigureToIndex(a, 1); },
        [&] { draw.Undo(); },
        [&] { draw.Redo(); },
        [&] { draw.PushMemento(a); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        draw.m_modified = false;
        steps[i]();
        EXPECT_TRUE(draw.m_modified) << i;
    }
    // Nothing to undo or redo marks nothing.
    CDraw empty;
    empty.Undo();
    empty.Redo();
    EXPECT_FALSE(empty.m_modified);
}

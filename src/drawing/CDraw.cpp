/*
 * Keeps a drawing's figures, selection, layers and undo entries in step. The figure list owns the
 * figures, while the selection, grips, tool picks and drag state hold bare pointers to them;
 * ForgetFigure must clear those before a figure leaves the list, as TakeFigure and Clear do.
 * Adding a figure gives it an id and the current layer, appends it and pushes a "create" entry,
 * which ends a running recording and drops the redo side. m_figureCount mirrors the list's size
 * and has to be set again after each change. A repaint is asked for by setting m_dirty.
 */
#include "drawing/CDraw.h"

#include "drawing/LineHeads.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>

#include "drawing/snap/constraints/ConstraintWave.h"
#include "drawing/undo/MoveTracking.h"
#include "figures/base/CFigure.h"
#include "platform/ui_timer.h"

namespace {
constexpr std::uint32_t kStrokeByLayer = 1;

// Tests the start of the name only, as rfind may not look beyond position 0. PushFigureMemento
// uses it to decide whether an entry needs a clone.
bool StartsWithCreate(const std::string& name) {
    return name.rfind("create", 0) == 0;
}

// The pointer is cast to the base class before the comparison, so members of derived figure types
// can be passed too.
template <typename T> void NullIf(T*& pointer, const CFigure* figure) {
    if (pointer != nullptr && static_cast<const CFigure*>(pointer) == figure) pointer = nullptr;
}

void EraseAll(std::vector<CFigure*>& list, const CFigure* figure) {
    std::erase(list, const_cast<CFigure*>(figure));
}
} // namespace

CDraw::CDraw() {
    // The figures of this drawing announce their moves to the constraint wave.
    ConstraintWave::InstallConstraintWave();
    m_figures.CountPendingIn(&m_deferredCount);
    m_nearestPoint = CVector(0, 0, 1, 1);
    m_lastPoint = CVector(0, 0, 1, 1);
    ResetTransform();
    ResetCamera();
    m_camera.Reset();
    m_layers.clear();
    m_currentLayer.name = "Normal";
    m_currentLayer.active = true;
    m_currentLayer.locked = false;
    m_currentLayer.hidden = false;
    // The list gets its own copy, so a later change to m_currentLayer does not reach the entry in
    // m_layers by itself.
    m_layers.push_back(m_currentLayer);
}

CDraw::~CDraw() {
    StopSpillTimer();
    // The move tracking is shared between drawings, so it is reset only when it refers to this
    // one.
    if (g_moveDrawing == this) ResetMoveTracking();
    // Figures first, then the redo and the undo snapshots: the snapshots'
    // clones are independent figures and only remember the live ones.
    m_selection.clear();
    m_figures.Clear();
    m_figureCount = 0;
    m_redoMementos.clear();
    m_redoNames.clear();
    m_undoMementos.clear();
    m_undoNames.clear();
    for (auto* records : {&m_undoConstraintValues, &m_redoConstraintValues}) {
        // The constraint records hold bare memento pointers, so clearing the vectors alone would
        // leak them.
        for (const ConstraintValueRecord& record : *records)
            delete record.memento;
        records->clear();
    }
}

void CDraw::Clear() {
    // The lists that ForgetFigure searches go first, so forgetting every
    // figure stays one pass however many there are.
    m_selection.clear();
    m_gripFigures.clear();
    m_gripFigureCount = 0;
    m_pendingTextLayout.clear();
    m_textFillQueue.clear();
    m_dragCache = DragCache();
    m_connectorStarted = false; // a connector half placed goes with the drawing
    // The figures are still alive and listed here. This pass clears the remaining tool, hover and
    // connector pointers before m_figures.Clear() destroys what they point to.
    for (std::size_t i = 0; i < m_figures.size(); ++i)
        ForgetFigure(m_figures[i]);
    // The recording ends without an entry; the undo and redo sides, their
    // constraint records and the move records go with the figures they name.
    ClearUndoHistory();
    if (g_moveDrawing == this) ResetMoveTracking();
    m_figures.Clear();
    m_figureCount = 0;
    m_dxfBlocks.clear();
    m_dxfBlock = nullptr;
    m_dxfBlockChildren.clear();
    m_constraintPicks.clear();
    m_segmentPicks = {};
    m_pointPicks = {};
    m_panelConstraintPending = 0;
    m_breakFigure = nullptr;
    m_breakPoints.clear();
    m_splineTemplate = std::make_unique<CBezier>();
    m_curveInProgress = false;

    m_fileVersion = 0;
    // The counter and the names start again together, so the next figure added gets the id "0".
    m_nameCounter = 0;
    m_figureNames.clear();
    m_nearestPoint = CVector(0, 0, 1, 1);
    m_lastPoint = CVector(0, 0, 1, 1);
    m_createdCount = 0;
    m_crosshairShown = false;

    ResetTransform();
    ResetCamera();
    m_camera.Reset();

    m_layers.clear();
    m_modified = false;
    m_zoomFactor = 0.5;
    m_toolPreviewStarted = false;
    m_dragged = false;
    m_toolStarted = false;
    m_lastHit = false;
    m_dirty = true;
    // A fresh record first, so that no other setting of the old current layer carries over into
    // "Normal".
    m_currentLayer = LayerRecord();
    m_currentLayer.name = "Normal";
    m_currentLayer.active = true;
    m_currentLayer.locked = false;
    m_currentLayer.hidden = false;
    m_layers.push_back(m_currentLayer);
}

void CDraw::PrintFigures(CDC* dc) {
    if (dc == nullptr) return;
    // The drawing DC is shared by all figures, so the one in use is remembered and put back after
    // the loop. Leaving the loop early by a return would keep the printer's DC in place for the
    // next paint.
    CDC* previous = CFigure::GetDrawDC();
    CFigure::SetDrawDC(dc);
    for (std::size_t i = 0; i < m_figures.size(); ++i) {
        CFigure* figure = m_figures[i];
        if (figure == nullptr || figure->IsHidden() || figure->GetLayerRecord().hidden) continue;
        figure->Draw(dc);
        // The heads follow their own figure at once, so they lie over it but under the figures
        // that come later in the list.
        DrawLineHeadsGdi(dc, figure);
    }
    CFigure::SetDrawDC(previous);
}

// ---- Figures ----------------------------------------------------------------

bool CDraw::AddFigure(CFigure* figure, int position) {
    // Only -1, meaning the end of the list, is accepted as the position. On false nothing has
    // changed and the caller still owns the figure; on true the drawing owns it.
    if (figure == nullptr || position != -1) return false;
    // The id comes from a running counter and not from the list's size. After "0", "1" and "2" the
    // next is "3", even when one of them was taken out meanwhile.
    const std::string id = std::to_string(m_nameCounter);
    figure->SetId(id);
    figure->SetLayer(m_currentLayer);
    m_figureNames.push_back(id);
    ++m_createdCount;
    ++m_nameCounter;
    m_figures.Append(std::unique_ptr<CFigure>(figure));
    // The count must be right before the undo entry is pushed, because that entry finds the new
    // figure at m_figureCount - 1: index 0 for the first.
    m_figureCount = static_cast<std::int32_t>(m_figures.size());
    PushFigureMemento(m_figureCount - 1, "create");
    return true;
}

CFigure* CDraw::AddOwnedFigure(std::unique_ptr<CFigure> figure) {
    CFigure* raw = figure.get();
    // Ownership is released only after AddFigure accepted the figure. When it refuses, the
    // unique_ptr still holds the figure and deletes it on return.
    if (!AddFigure(raw)) return nullptr;
    figure.release();
    return raw;
}

void CDraw::ReserveFigureRoom(std::size_t count) {
    // Grown at least twofold when grown at all, so that loads one after
    // another do not copy the lists each time.
    const auto room = [count](std::size_t size, std::size_t capacity) {
        // 0 means there is room enough. With size 100 and capacity 120, 10 more give 0, while 30
        // more give the larger of 130 and 240, so 240.
        return size + count <= capacity ? 0 : std::max(size + count, 2 * capacity);
    };
    if (const std::size_t n = room(m_figures.size(), m_figures.Items().capacity())) m_figures.Reserve(n);
    for (auto* names : {&m_figureNames, &m_undoNames})
        if (const std::size_t n = room(names->size(), names->capacity())) names->reserve(n);
    // The undo lists are grown as well because each figure added pushes one entry there.
    if (const std::size_t n = room(m_undoMementos.size(), m_undoMementos.capacity())) m_undoMementos.reserve(n);
}

CFigure* CDraw::GetFigure(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_figures.size()) return nullptr;
    return m_figures[static_cast<std::size_t>(index)];
}

// Clears the drawing's working pointers to the figure but neither deletes it nor takes it out of
// the figure list. Undo entries are not touched. State that makes sense only with the figure, such
// as the dimension clicks or the break points, is reset along with its pointer.
void CDraw::ForgetFigure(const CFigure* figure) {
    if (figure == nullptr) return;
    EraseAll(m_selection, figure);
    EraseAll(m_gripFigures, figure);
    // The count may not exceed the shortened list: 5 grips with a count of 5 become 4 and 4.
    m_gripFigureCount =
        std::min<std::int32_t>(m_gripFigureCount, static_cast<std::int32_t>(m_gripFigures.size()));
    EraseAll(m_pendingTextLayout, figure);
    m_textFillQueue.erase(const_cast<CFigure*>(figure));
    EraseAll(m_dragCache.figures, figure);
    NullIf(m_dragCache.anchor, figure);
    NullIf(m_toolLine, figure);
    NullIf(m_toolQLine, figure);
    if (figure == m_dimFigure) {
        m_dimFigure = nullptr;
        m_dimPlacing = false;
        m_dimClicks = 0;
    }
    NullIf(m_startAnchor, figure);
    NullIf(m_endAnchor, figure);
    NullIf(m_pickedFigure, figure);
    NullIf(m_pickedFigure2, figure);
    NullIf(m_pickedFigure3, figure);
    NullIf(m_pendingFigure, figure);
    NullIf(m_cornerPick, figure);
    if (m_breakFigure == figure) {
        m_breakFigure = nullptr;
        m_breakPoints.clear();
    }
    if (m_portFigure == figure) {
        m_portFigure = nullptr;
        m_portParam = -2.0f;
    }
    if (m_hoverFigure == figure) {
        m_hoverFigure = nullptr;
        m_hoverOn = false;
    }
    NullIf(m_hoverShape, figure);
    if (m_dragConnector == figure) {
        m_dragConnector = nullptr;
        m_dragConnectorEnd = -1;
        m_dragConnectorMemento.reset();
    }
    // Tested after the block above, so it covers both a connector just dropped and one that was
    // not set at all.
    if (m_dragConnector == nullptr) m_dragPortIndex = -1;
    for (CFigure*& end : m_connectorEnds)
        NullIf(end, figure);
    NullIf(m_activeText, figure);
    NullIf(m_toolFigure, figure);
}

std::unique_ptr<CFigure> CDraw::TakeFigure(int index) {
    CFigure* figure = GetFigure(index);
    if (figure == nullptr) return nullptr;
    // Forgetting comes before the removal, since the caller may delete the figure as soon as it
    // has it. The result is null for an index out of range.
    ForgetFigure(figure);
    std::unique_ptr<CFigure> taken = m_figures.Take(static_cast<std::size_t>(index));
    m_figureCount = static_cast<std::int32_t>(m_figures.size());
    return taken;
}

// ---- Selection --------------------------------------------------------------

CFigure* CDraw::GetFirstSelected() const {
    return m_selection.empty() ? nullptr : m_selection.front();
}

CFigure* CDraw::GetSelected(int index) const {
    if (index < 0 || index >= GetSelectedCount()) return nullptr;
    return m_selection[static_cast<std::size_t>(index)];
}

void CDraw::RedrawSelection(CDC* dc) {
    CAABB box;
    for (CFigure* figure : m_selection)
        if (figure != nullptr) box.Merge(figure->GetBoundingBox());
    // The box from the last call is redrawn too, so that a selection that has moved also leaves
    // its old place clean.
    if (!m_prevSelectionBox.IsEmpty()) RedrawBox(dc, m_prevSelectionBox);
    RedrawBox(dc, box);
    m_prevSelectionBox = box;
}

void CDraw::RedrawBox(CDC* /*dc*/, CAABB /*box*/) {
    // The paint repaints the whole drawing; the box only says where.
    m_dirty = true;
}

// ---- Undo snapshots and clipboard -------------------------------------------

void CDraw::PushUndoEntry(std::unique_ptr<CMemento> memento, std::string name) {
    // A running recording belongs to the entry before this one, so it ends before the new entry
    // goes on top. Mementos and names are pushed as a pair and must keep the same length. The redo
    // side is left to the caller.
    EndMementoRecording();
    m_undoMementos.push_back(std::move(memento));
    m_undoNames.push_back(std::move(name));
    m_modified = true;
}

void CDraw::ClearRedo() {
    // The move records are looked up by the redo names, so this has to run before the names are
    // cleared.
    DropMoveRecordsOf(m_redoNames);
    m_redoConstraintEdits.clear();
    for (const ConstraintValueRecord& record : m_redoConstraintValues)
        delete record.memento;
    m_redoMementos.clear();
    m_redoNames.clear();
    m_redoConstraintValues.clear();
}

void CDraw::PushFigureMemento(int index, std::string name) {
    // Pictures are recorded like any figure: without their "create" entry an
    // Undo after inserting one would remove it with another figure's entry.
    CFigure* figure = GetFigure(index);
    if (figure == nullptr) return;
    // Both flags are read before the name is moved into the entry, after which it can no longer be
    // compared. A "create" entry takes no clone, as there is no earlier state of the figure to
    // keep.
    const bool clone = !StartsWithCreate(name);
    const bool recorded = name == "Memento";
    PushUndoEntry(std::make_unique<CMemento>(figure, clone), std::move(name));
    // Started after the push, because PushUndoEntry ends whatever recording is running.
    if (recorded) StartMementoRecording({figure});
    ClearRedo();
}

void CDraw::PushMementoFor(CFigure* figure, std::string name) {
    const int index = m_figures.IndexOf(figure);
    // A figure that is not in this drawing's list gets no entry, and the redo side then stays as
    // it was.
    if (index < 0 || index >= m_figureCount) return;
    PushFigureMemento(index, std::move(name));
}

void CDraw::PushMementoOf(CFigure* figure, std::string name) {
    if (figure == nullptr || figure->GetClassName() == "CImage") return;
    m_cameraUndoMementos.push_back(std::make_unique<CMemento>(figure, true));
    m_cameraUndoNames.push_back(std::move(name));
    // The three camera lists grow together. The depth places the entry among the ordinary ones:
    // with 4 undo names present it stores 4, so it comes after the fourth. Unlike PushUndoEntry,
    // this neither marks the drawing as modified nor ends a recording.
    m_cameraUndoDepths.push_back(m_undoNames.size());
}

void CDraw::CopySelectionToClipboard() {
    // The old content goes even when nothing is selected. The clipboard holds clones, so later
    // edits to the selected figures do not change it.
    m_clipboard.clear();
    for (CFigure* figure : m_selection) {
        if (figure == nullptr) continue;
        const CVector centre = figure->GetCenter();
        m_clipboard.push_back(figure->CloneMovedBy(centre, centre));
    }
}

// ---- View -------------------------------------------------------------------

void CDraw::SetZoom(double factor) {
    // The camera takes single precision: 1e300 or 1e-60 would become no factor.
    const float zoom = static_cast<float>(factor);
    // A refused factor leaves both the camera and the dirty flag as they were.
    if (!std::isfinite(zoom) || !(zoom > 0.0f)) return;
    m_camera.SetZoom(zoom);
    m_dirty = true;
}

// ---- Free functions -----------------------------------------------------------

void MarkStrokeByLayer(CFigure* figure) {
    if (figure == nullptr || dynamic_cast<const CLibS*>(figure) != nullptr) return;
    // The bit is added to the flags already set, so flags of 4 become 5 and the others survive.
    figure->SetColorByLayer(figure->GetByLayerFlags() | kStrokeByLayer);
}

bool FigureListContains(const std::vector<CFigure*>& figures, int count, const CFigure* figure) {
    if (figure == nullptr) return false;
    // Only the first count entries are searched. With 5 entries and a count of 3 the fourth is not
    // found; a negative count searches none, and one beyond the list is cut to its size.
    const std::size_t n = std::min(figures.size(), static_cast<std::size_t>(std::max(count, 0)));
    return std::find(figures.begin(), figures.begin() + static_cast<std::ptrdiff_t>(n), figure) !=
           figures.begin() + static_cast<std::ptrdiff_t>(n);
}

bool FigureListContains(const std::vector<CFigure*>& figures, int count, const CFigure* figure,
                        std::uint64_t serial) {
    // The order matters: the pointer may be stale, so the figure is read only once the list is
    // known to hold it. The serial then tells a new figure at a reused address from the one that
    // was remembered.
    return FigureListContains(figures, count, figure) && figure->GetSerial() == serial;
}

FigureCountGuard::FigureCountGuard(CDraw* drawing)
    : m_drawing(drawing), m_count(drawing ? drawing->m_figureCount : 0) {}

// Runs on every way out of the guarded scope, so 5 figures at the start and 6 at the end ask for a
// repaint even after an early return. The drawing must outlive the guard; a null one is ignored.
FigureCountGuard::~FigureCountGuard() {
    if (m_drawing != nullptr && m_drawing->m_figureCount != m_count) m_drawing->m_dirty = true;
}

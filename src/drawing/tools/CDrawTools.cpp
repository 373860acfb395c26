// The drawing's tool controller and its Select tool: picking at a press, the
// screen frame of a press on empty canvas, and dragging the selection.

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "drawing/CDraw.h"
#include "drawing/OutlineGeometry.h"
#include "drawing/undo/CMemento.h"
#include "figures/base/CFigure.h"
#include "figures/curves/CBezier.h"
#include "figures/base/FigureInteraction.h"
#include "figures/text/CTextCad.h"
#include "platform/screen_types.h"

namespace {
const char kSelectTool[] = "select";

// Membership of the selection without a walk per figure.
class SelectionSet {
public:
    explicit SelectionSet(const std::vector<CFigure*>& selection) : m_selection(selection) {
        if (selection.size() > 16) m_set.insert(selection.begin(), selection.end());
    }
    bool Contains(const CFigure* figure) const {
        if (m_selection.size() > 16) return m_set.count(figure) != 0;
        return std::find(m_selection.begin(), m_selection.end(), figure) != m_selection.end();
    }

private:
    const std::vector<CFigure*>& m_selection;
    std::unordered_set<const CFigure*> m_set;
};

// The screen rectangle enclosing a box's projected corners (a flat box needs
// only its four); false for an empty box.
struct ScreenRect {
    int left, top, right, bottom;
};
bool ScreenRectOf(const CAABB& box, ScreenRect& out) {
    if (box.IsEmpty()) return false;
    const int corners = box.min.z == box.max.z ? 4 : 8;
    for (int n = 0; n < corners; ++n) {
        const CPoint p = box.Corner(n).ToScreenPoint();
        if (n == 0) {
            out = {p.x, p.y, p.x, p.y};
            continue;
        }
        out.left = std::min(out.left, p.x);
        out.right = std::max(out.right, p.x);
        out.top = std::min(out.top, p.y);
        out.bottom = std::max(out.bottom, p.y);
    }
    return true;
}

// Whether every projected corner of a box lies inside the rectangle (its
// edges included), which is whether the box's screen rectangle does; false
// for an empty box. The first corner outside ends the test.
bool ScreenBoxInside(const CAABB& box, const ScreenRect& frame) {
    if (box.IsEmpty()) return false;
    const int corners = box.min.z == box.max.z ? 4 : 8;
    for (int n = 0; n < corners; ++n) {
        const CPoint p = box.Corner(n).ToScreenPoint();
        if (p.x < frame.left || p.x > frame.right || p.y < frame.top || p.y > frame.bottom) return false;
    }
    return true;
}

constexpr float kHitBoxMargin = 20.0f; // as the figures' own hit test grows their box

void Deselect(std::vector<CFigure*>& selection) {
    for (CFigure* figure : selection)
        if (figure != nullptr) {
            const bool grouped = figure->IsGroupSelected() != 0;
            figure->SetSelected(0);
            figure->SetGroupSelected(0);
            // A figure that shared the selection's frame takes its own box again.
            if (grouped) figure->Refresh();
        }
    selection.clear();
}
} // namespace

bool CDraw::IsSelectable(const CFigure* figure) {
    if (figure == nullptr || figure->IsHidden() || figure->IsLocked()) return false;
    const LayerRecord& layer = figure->GetLayerRef();
    return !layer.hidden && !layer.locked;
}

// ---- Tool controller -------------------------------------------------------------

bool CDraw::OnToolButtonDown(const std::string& name, unsigned keyFlags, CVector point, CDC* dc) {
    if (name != kSelectTool)
        return DrawingToolDown(name, point, dc) || CurveToolDown(name, point) || PenToolDown(name, point) ||
               SurfaceToolDown(name, point, dc) || TextToolDown(name, point) || DimToolDown(name, point, dc);
    m_toolStarted = true;
    select(keyFlags, 0, point, dc);
    return true;
}

bool CDraw::OnToolMouseMove(const std::string& name, bool band, CDC* dc, CVector point) {
    if (name != kSelectTool)
        return DrawingToolMove(name, band, dc, point) || CurveToolMove(name, band, dc, point) ||
               PenToolMove(name, band, dc, point) || SurfaceToolMove(name, band, dc, point) ||
               TextToolMove(name, band, dc, point) || DimToolMove(name, band, dc, point);
    if (m_frameSelecting) {
        m_frameEnd = point;
        m_selectFrame.InputPointPreview(true, point);
        m_selectFrame.DrawRubberBand(band ? 1u : 0u, dc, point);
        return true;
    }
    if (m_lastHit) {
        // Both ends from the mouse state's logical points, so that the steps
        // add up to the drag exactly.
        const CVector from = CVector::FromScreenPointF(m_mouse.GetDownPointF());
        const CVector to = CVector::FromScreenPointF(m_mouse.GetLastPointF());
        DragSelection(nullptr, dc, from, to, 0);
    }
    return true;
}

bool CDraw::OnToolButtonUp(const std::string& name, unsigned /*keyFlags*/, CVector point, CDC* dc, bool click) {
    FigureCountGuard guard(this);
    if (name != kSelectTool)
        return DrawingToolUp(name, point, dc, click) || CurveToolUp(name, dc) || PenToolUp(name, point, dc) ||
               SurfaceToolUp(name, point, dc, click) || TextToolUp(name, point, dc, click) ||
               DimToolUp(name, point, dc, click);
    if (m_frameSelecting) {
        EndFrameSelection(point, dc);
    } else if (m_lastHit) {
        EndSelectionDrag();
    }
    return true;
}

bool CDraw::AddToolFigure(CFigure* figure, const std::string& undoName) {
    if (!AddFigure(figure)) return false;
    if (!m_undoNames.empty() && m_undoNames.back() == "create") m_undoNames.back() = undoName;
    return true;
}

// ---- Select --------------------------------------------------------------------------

void CDraw::select(unsigned keyFlags, int /*mode*/, CVector point, CDC* dc) {
    // Shift adds as Ctrl does, as users of other programs expect.
    const bool add = (keyFlags & (MK_CONTROL | MK_SHIFT)) != 0;
    m_frameSelecting = false;
    m_dragMoved = false;
    m_dragTotal = CVector(0, 0, 0, 0);

    CFigure* hit = nullptr;
    bool wasSelected = false;
    const CPoint pressed = point.ToScreenPoint();
    {
        const SelectionSet selected(m_selection);
        for (int i = m_figureCount - 1; i >= 0 && hit == nullptr; --i) {
            CFigure* figure = m_figures[static_cast<std::size_t>(i)];
            if (!IsSelectable(figure)) continue;
            const bool inSelection = selected.Contains(figure);
            // Far from an unselected figure's box its hit test can only miss:
            // spare it the refresh and the outline walk. The text that holds
            // the editor hears every miss: a click outside ends its edit.
            if (!inSelection && figure != CTextCad::ActiveText()) {
                CAABB grown = figure->GetBoundingBox();
                grown.Inflate(kHitBoxMargin);
                ScreenRect r;
                if (ScreenRectOf(grown, r) &&
                    (pressed.x < r.left || pressed.x > r.right || pressed.y < r.top || pressed.y > r.bottom)) {
                    figure->SetSelected(0);
                    continue;
                }
            }
            bool found;
            {
                HandleSuppressionScope suppress(!inSelection);
                found = figure->HitTest(point);
            }
            // The hit test sees outlines only; a picture, and a filled figure
            // by its fill, are also taken inside.
            if (!found && figure->GetClassName() == "CImage" && !figure->IsOutsideOutline(point)) found = true;
            if (!found && figure->IsFilled() && PointInFigureOutline(figure, point)) found = true;
            if (found) {
                hit = figure;
                wasSelected = inSelection;
            }
        }
    }

    if (hit != nullptr) {
        if (!wasSelected) {
            if (!add) Deselect(m_selection);
            m_selection.push_back(hit);
        }
        m_lastHit = true;
    } else {
        if (!add) Deselect(m_selection);
        m_lastHit = false;
        // The frame starts where the button went down.
        m_selectFrame = CRectangle();
        m_selectFrame.SetKind(1);
        m_selectFrame.OnCreateButtonDown(point);
        m_frameStart = point;
        m_frameEnd = point;
        m_frameSelecting = true;
    }
    // The hit tests clear the mark of the figures they miss.
    for (CFigure* figure : m_selection)
        if (figure != nullptr) figure->SetSelected(1);
    // A press that is no drag of the selection ends what Slide set: the
    // figures left out of the new selection move freely again.
    if (!(hit != nullptr && wasSelected))
        ClearPickedMarks(m_figures.Items(), m_figureCount, FigureSet(m_selection.begin(), m_selection.end()));

    UpdateSelectionInfo(point);
    RedrawSelection(dc);
    if (m_lastHit) {
        m_pressUndoBase = m_undoNames.size();
        SnapshotSelectionAtPress(dc);
    }
}

void CDraw::EndFrameSelection(CVector point, CDC* dc) {
    if (!m_frameSelecting) return;
    m_frameSelecting = false;
    m_frameEnd = point;
    // The frame as seen on the screen: its four corners from the two ends.
    const CPoint a = m_frameStart.ToScreenPoint();
    const CPoint b = m_frameEnd.ToScreenPoint();
    CAABB box;
    box.Update(m_frameStart);
    box.Update(m_frameEnd);
    box.Update(CVector::FromScreenPoint(CPoint{a.x, b.y}));
    box.Update(CVector::FromScreenPoint(CPoint{b.x, a.y}));
    m_selectFrame.SetBoundingBox(box);

    // What CInter::FigureBoxInsideSelection answers for each figure, with the
    // frame's screen rectangle made once: the figure's screen rectangle lies
    // inside it, shared edges included.
    ScreenRect frame;
    if (!ScreenRectOf(box, frame)) return;
    const SelectionSet selected(m_selection);
    std::vector<CFigure*> taken;
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (!IsSelectable(figure) || selected.Contains(figure)) continue;
        if (ScreenBoxInside(figure->GetBoundingBox(), frame)) taken.push_back(figure);
    }
    for (CFigure* figure : taken) {
        figure->MarkSelected();
        m_selection.push_back(figure);
    }
    UpdateSelectionInfo(point);
    RedrawSelection(dc);
    m_dirty = true;
}

void CDraw::ScreenToSnappedPoint(CPoint screen, float* x, float* y, float* z, CDC* dc) {
    CVector point = CVector::FromScreenPoint(screen);
    if (IsSnapEnabled()) SnapPoint(point, dc);
    if (x) *x = static_cast<float>(point.x);
    if (y) *y = static_cast<float>(point.y);
    if (z) *z = static_cast<float>(point.z);
}

// ---- Drags --------------------------------------------------------------------------

bool CDraw::DragSelection(void* /*view*/, CDC* dc, CVector a, CVector b, int mode) {
    SnapshotSelection();
    // A key step has no press before it: it records its own undo step, as a
    // press would, so that Undo takes it back with what its waves moved.
    const bool nudge = mode != 0 && !m_selection.empty();
    if (nudge && !(GetSelectedCount() >= kPressSnapshotLimit && BeginMove())) PushSelectionMementos();
    if (!m_selection.empty() && m_selection.front() != nullptr && m_selection.front()->IsGroupSelected()) {
        CAABB group;
        for (CFigure* figure : m_selection)
            if (figure != nullptr) group.Merge(figure->CalcBoundingBox());
        for (CFigure* figure : m_selection)
            if (figure != nullptr) figure->SetBoundingBox(group);
    }
    // A step that goes nowhere (the move inside a click) moves nothing: it
    // leaves the redo side, and the click leaves no undo step.
    const bool displaced = mode != 0 || a.x != b.x || a.y != b.y || a.z != b.z;
    bool moved = false;
    for (CFigure* figure : m_selection) {
        if (figure == nullptr) continue;
        figure->SetDragging(1);
        moved = displaced;
        if (mode == 0)
            figure->DragPreview(0, dc, a, b);
        else {
            figure->Nudge(dc, mode);
            figure->NotifyMoved(); // what is tied to it follows
        }
        m_dragged = true;
    }
    if (moved) {
        if (!m_dragMoved) ClearRedo();
        m_dragMoved = true;
        if (mode == 0) m_dragTotal = CVector(m_dragTotal.x + (b.x - a.x), m_dragTotal.y + (b.y - a.y),
                                             m_dragTotal.z + (b.z - a.z), 0);
    }
    if (nudge) {
        EndMove();
        EndMementoRecording();
    }
    UpdateSelectionInfo(b);
    m_mouse.SetDownPointF(m_mouse.GetLastPointF());
    return moved;
}

namespace {
void DropUnchangedPressSnapshots(CDraw& d) {
    // A click that moved nothing leaves no step: its press's snapshots go
    // when every one of them still equals its figure (as Undo would pass
    // them over), and only when nothing else was recorded since the press.
    if (d.m_undoNames.size() <= d.m_pressUndoBase) return;
    const std::size_t k = d.m_undoNames.size() - d.m_pressUndoBase;
    if (d.m_undoMementos.size() < k) return;
    for (std::size_t i = 0; i < k; ++i) {
        const std::string& name = d.m_undoNames[d.m_pressUndoBase + i];
        if (name != "Memento" && name.rfind("Memento#", 0) != 0) return;
        const CMemento* memento = d.m_undoMementos[d.m_undoMementos.size() - k + i].get();
        if (!d.SnapshotChangesNothing(memento) ||
            !std::all_of(memento->m_partners.begin(), memento->m_partners.end(), IsUnchanged))
            return;
    }
    d.m_undoNames.resize(d.m_pressUndoBase);
    d.m_undoMementos.resize(d.m_undoMementos.size() - k);
}
} // namespace

void CDraw::EndSelectionDrag() {
    const bool moved = m_dragMoved;
    m_dragMoved = false;
    // The press's partners are those the drag's waves moved.
    EndMementoRecording();
    if (!moved) {
        DropUnchangedPressSnapshots(*this);
        return;
    }
    if (m_selection.size() < 2 || m_undoNames.size() < m_pressUndoBase) return;
    // The snapshots of this press (taken at the press, or put off to the
    // first step): one "Memento" per selected figure, bound into one step,
    // and nothing else since.
    const std::size_t k = m_undoNames.size() - m_pressUndoBase;
    if (k != m_selection.size() || m_undoMementos.size() < k) return;
    for (std::size_t i = m_pressUndoBase; i < m_undoNames.size(); ++i)
        if (m_undoNames[i] != "Memento" && m_undoNames[i].rfind("Memento#", 0) != 0) return;
    // Only a plain move of the whole selection is replayed by a displacement.
    for (CFigure* figure : m_selection)
        if (figure == nullptr || figure->IsPicked() || figure->GetSelectState() == 2) return;
    PartnerSnapshots partners = std::move(m_undoMementos.back()->m_partners);
    // Selected figures tied to each other move each other in the replay's
    // waves: their own snapshots join the partners.
    for (std::size_t i = m_undoMementos.size() - k; i < m_undoMementos.size(); ++i) {
        const CFigure* figure = m_undoMementos[i] ? m_undoMementos[i]->GetFigure() : nullptr;
        const auto tied = ConstraintsOf(figure);
        if (std::any_of(tied.begin(), tied.end(), [figure](const auto& held) {
                return held.second->GetFigureA() != figure || held.second->GetFigureB() != figure;
            }))
            partners.push_back(std::shared_ptr<CMemento>(std::move(m_undoMementos[i])));
    }
    m_undoNames.resize(m_pressUndoBase);
    m_undoMementos.resize(m_undoMementos.size() - k);
    EndFrameMove(m_selection, m_dragTotal, std::move(partners));
}

void CDraw::FinishPendingWork(CDC* dc) {
    if (m_figureCount == 0) return;
    // A finished tool leaves no found snap or locked guide behind.
    if (IsSnapEnabled()) ResetSnaps();
    // A text left last ends its edit, or hides the editor it still holds (a
    // hit test far outside every frame).
    if (CFigure* lastFigure = m_figures[static_cast<std::size_t>(m_figureCount - 1)];
        lastFigure != nullptr && lastFigure->GetClassNameRef() == "CTextCad") {
        auto* text = static_cast<CTextCad*>(lastFigure);
        if (text->EditingFlag())
            text->EndEdit();
        else
            text->HitTest(CVector(-1e100, -1e100, 0));
    }
    // A pen curve still open ends its input. Only the pen's own figure is
    // finished: ending the input of any other curve would cut off a last
    // segment whose handle lies on its end.
    CFigure* pending = std::exchange(m_pendingFigure, nullptr);
    CFigure* last = m_figures[static_cast<std::size_t>(m_figureCount - 1)];
    if (m_selection.empty() && m_curveInProgress && last == pending && last != nullptr &&
        last->GetClassName() == "CBezier") {
        m_splineTemplate->ResetPenTool();
        static_cast<CBezier*>(last)->EndPenCurve();
    }
    m_curveInProgress = false;
    for (CFigure* figure : m_selection) {
        if (figure == nullptr) continue;
        if (figure == pending && figure->GetClassName() == "CBezier") {
            m_splineTemplate->ResetPenTool();
            static_cast<CBezier*>(figure)->EndPenCurve();
        }
        const std::string& name = figure->GetClassName();
        if (name != "CLibS" && name != "CTextCad") figure->MarkSelected();
    }
    RedrawSelection(dc);
}

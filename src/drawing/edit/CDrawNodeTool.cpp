// The node tool: the selected figures show their nodes, a press on a node
// picks it and the drag moves it (a curve's node with its handles, and both
// ends of a closed curve's seam); a plain press on a node of a figure not
// selected selects that figure alone and picks its node; a press elsewhere
// selects as the Select tool does, and the nodes of what it selected show
// at the release.

#include <algorithm>

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/curves/CBezier.h"

void CDraw::BeginNodeEdit(CDC* /*dc*/) {
    m_gripFigures = ListedFigures(m_selection);
    m_gripFigureCount = static_cast<std::int32_t>(m_gripFigures.size());
    for (CFigure* figure : m_gripFigures) {
        figure->SetGroupSelected(0);
        figure->SetSelectState(0);
        // A lattice starts again around the shape as it stands.
        if (auto* curve = dynamic_cast<CBezier*>(figure); curve != nullptr && curve->hasDeformer)
            curve->ReapplyDeformer();
        figure->Refresh();
    }
    m_dirty = true;
}

bool CDraw::NodeToolDown(unsigned keyFlags, CVector point, CDC* dc) {
    m_nodeFigure = nullptr;
    m_nodeMoved = false;
    // The topmost selected figure with a node under the point.
    for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it) {
        CFigure* figure = *it;
        if (!IsSelectable(figure) || m_figures.IndexOf(figure) < 0) continue;
        figure->SetGroupSelected(0);
        if (figure->HitTestVertex(point, 0)) return PickNodeOf(figure);
    }
    // A plain press on a node of a figure not selected: the figure alone is
    // selected for node editing and the drag moves that node.
    if ((keyFlags & (MK_SHIFT | MK_CONTROL)) == 0)
        if (CFigure* figure = UnselectedFigureWithNodeAt(point)) {
            SelectShape(figure, dc, false);
            BeginNodeEdit(dc);
            if (figure->HitTestVertex(point, 0)) return PickNodeOf(figure);
        }
    OnToolButtonDown("select", keyFlags, point, dc);
    return false;
}

bool CDraw::PickNodeOf(CFigure* figure) {
    figure->SetSelectState(0);
    figure->SetSelected(1);
    m_nodeFigure = figure;
    m_nodeSerial = figure->GetSerial();
    m_lastHit = false;
    m_frameSelecting = false;
    m_toolStarted = true;
    return true;
}

CFigure* CDraw::UnselectedFigureWithNodeAt(CVector point) {
    for (int i = m_figureCount - 1; i >= 0; --i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (figure == nullptr || !IsSelectable(figure) || figure->IsComposite() ||
            std::find(m_selection.begin(), m_selection.end(), figure) != m_selection.end() ||
            !figure->IsNearBounds(point))
            continue;
        const CFigure::PickMarks marks = figure->GetPickMarks();
        const bool hit = figure->HitTestVertex(point, 0);
        figure->RestorePickMarks(marks);
        if (hit) return figure;
    }
    return nullptr;
}

void CDraw::NodeToolMove(CDC* dc) {
    CFigure* figure = m_nodeFigure;
    if (figure == nullptr || !CFigure::IsLive(figure, m_nodeSerial)) return;
    const CVector from = CVector::FromScreenPointF(m_mouse.GetDownPointF());
    const CVector to = CVector::FromScreenPointF(m_mouse.GetLastPointF());
    if (!m_nodeMoved) {
        // The first step snapshots the figure: a click on a node is no change.
        EndMove();
        PushMemento(figure);
        m_nodeMoved = true;
    }
    if (dynamic_cast<CBezier*>(figure) != nullptr) {
        figure->SetSelectState(0);
        figure->DragPreview(0, dc, from, to);
    } else {
        // The vertices the press picked.
        figure->GetMesh().DragVertices(from, to);
        figure->Refresh();
        figure->NotifyMoved();
    }
    m_dragged = true;
    m_mouse.SetDownPointF(m_mouse.GetLastPointF());
    m_dirty = true;
}

bool CDraw::IsNodeDragging() const {
    return m_nodeFigure != nullptr && CFigure::IsLive(m_nodeFigure, m_nodeSerial);
}

void CDraw::NodeToolUp(CVector point, CDC* dc, bool click) {
    if (CFigure* figure = m_nodeFigure; figure != nullptr) {
        m_nodeFigure = nullptr;
        if (CFigure::IsLive(figure, m_nodeSerial) && m_nodeMoved) {
            figure->Refresh();
            EndMementoRecording();
        }
        m_nodeMoved = false;
        m_toolStarted = false;
        m_dirty = true;
        return;
    }
    OnToolButtonUp("select", 0, point, dc, click);
    BeginNodeEdit(dc);
}

bool CDraw::IsOnSelectedOutline(CVector point) {
    if (m_selection.size() != 1 || m_selection.front() == nullptr) return false;
    CFigure* figure = m_selection.front();
    const CFigure::PickMarks marks = figure->GetPickMarks();
    const bool hit = figure->HitTestOutline(point);
    figure->RestorePickMarks(marks);
    return hit;
}


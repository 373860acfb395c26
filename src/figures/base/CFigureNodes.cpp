// Outline and node editing: the small operations through which the node
// commands (close, break, delete and add node), the copy commands and the
// creation tools hand a figure new outlines or edit its mesh.

#include <algorithm>
#include <utility>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/outlines/FigureOutlines.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

void CFigure::SetOutline(std::vector<CVector> listA, std::vector<CVector> listB) {
    OutlineList() = std::move(listA);
    m_outline2 = std::move(listB);
    Refresh();
}

void CFigure::BreakBetween(CVector p, CVector q) {
    GetMesh().BreakBetween(p, q);
}

bool CFigure::IsClosed(CVector /*point*/) {
    if (GetMesh().GetVertexCount() == 0) return false;
    // The close-curve command asks this: open ends are joined to the nearest
    // free starts when the outline is not one loop already.
    return GetMesh().IsSingleLoop() || GetMesh().CloseGaps();
}

void CFigure::DeleteVertexAt(CVector point, CVector /*unused*/) {
    // Only the vertex nearest to the click on the screen (the first of equals),
    // so a node beside the one meant is never taken with it.
    double px = 0, py = 0;
    point.ToScreenXY(px, py);
    int nearest = -1;
    CVertex* chosen = nullptr;
    double best = 0;
    for (const auto& [id, vertex] : GetMesh().VertexMap()) {
        if (!vertex || !CVector::IsNearOnScreen(point, vertex->m_position)) continue;
        double vx = 0, vy = 0;
        vertex->m_position.ToScreenXY(vx, vy);
        const double d = (vx - px) * (vx - px) + (vy - py) * (vy - py);
        if (!chosen || d < best) {
            nearest = id;
            chosen = vertex;
            best = d;
        }
    }
    if (!chosen) return;
    auto& picked = GetMesh().PickedVertices();
    picked.clear();
    picked.emplace(nearest, chosen);
    GetMesh().SetSelectionMode(1);
    m_selected = 1;
    m_selectState = 0;
    GetMesh().DeletePickedVertices();
}

CVector CFigure::InsertVertexAt(CVector point, CVector /*unused*/) {
    m_outlineCursorB = 0;
    SplitMeshAt(point);
    return point;
}

void CFigure::AppendEndPoints() {
    OutlineList().push_back(RareOrDefault().endA);
    m_outline2.push_back(RareOrDefault().endB);
    Refresh();
}

void CFigure::ReshapeOutline(CVector point) {
    // Collapses both outline lists onto the line through the reference point
    // at the angle of (reference point - point), each point keeping its
    // distance from the reference point.
    Rare().prevOutline = OutlineList();
    Rare().prevOutline2 = m_outline2;
    const double a0 = CVector::Sub(m_refPoint, point).Angle(false);
    if (!OutlineList().empty()) m_rotation = CVector::Sub(m_refPoint, OutlineList().back()).Angle(false);
    for (std::vector<CVector>* list : {&OutlineList(), &m_outline2})
        for (CVector& q : *list) {
            const double length = CVector::Length(CVector::Sub(m_refPoint, q), false);
            q = CVector::Sub(m_refPoint, CVector::FromPolar(length, a0, false));
        }
    OnTransformed();
}

void CFigure::ReverseDirection() {
    OutlinePolylines lists = GetOutlinePolylines();
    for (OutlinePoints& list : lists)
        std::reverse(list.begin(), list.end());
    SetMeshFromPolylines(lists);
}

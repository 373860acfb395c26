// The curve figure's outline bookkeeping: the refresh from mesh and control
// points, a surface's mesh following its outline lists, the rotation of the
// outline, and a few small overrides.

#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"

#include <algorithm>
#include <utility>

#include "geometry/CTVector.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CVertex.h"
#include "render3d/CRender.h"

void CBezier::Refresh() {
    if (m_meshPending) [[unlikely]] {
        // A curve built and left alone keeps no room for a list B it lacks.
        std::vector<CVector>().swap(m_outline2);
        RefreshFromSamples();
        return;
    }
    m_outline2.clear();
    // Unless the figure is group selected, the figure's refresh makes the
    // outline again from the mesh's vertices when there is one: then the
    // outline is not first made here as well.
    const auto& vertices = GetMesh().VertexMap();
    if (!IsGroupSelected() &&
        std::any_of(vertices.begin(), vertices.end(), [](const auto& entry) { return entry.second != nullptr; })) {
        CFigure::Refresh();
        return;
    }
    OutlineList().clear();
    // One buffer of the final size (a circle's outline grew through four).
    OutlineList().reserve(GetMesh().VertexMap().size() + controlPoints.size());
    for (const auto& [id, vertex] : GetMesh().VertexMap())
        if (vertex) OutlineList().push_back(vertex->GetPosition());
    OutlineList().insert(OutlineList().end(), controlPoints.begin(), controlPoints.end());
    CFigure::Refresh();
}

// Refresh with the mesh still to be made: the outline and box its vertices
// would give, read from the samples they would be made of.
void CBezier::RefreshFromSamples() {
    const std::size_t n = SampleMeshSize();
    if (IsGroupSelected()) {
        // The vertices and the control points; the box stays.
        DropOutline();
        std::vector<CVector>& outline = m_outlineList;
        outline.reserve(n + controlPoints.size());
        outline.insert(outline.end(), samplePoints.begin(), samplePoints.begin() + static_cast<std::ptrdiff_t>(n));
        outline.insert(outline.end(), controlPoints.begin(), controlPoints.end());
    } else {
        // CFigure::Refresh: the outline of the vertices and their box. The
        // outline is those samples: it is read from them when first asked for.
        m_box.Reset();
        for (std::size_t i = 0; i < n; ++i)
            m_box.Update(samplePoints.Point(i));
        DeferOutline();
    }
    DeferGrips();
}

void CBezier::ApplyOutlineToMesh(std::vector<CVector> listA, std::vector<CVector> listB) {
    if (!isSurface) return;
    OutlineList() = std::move(listA);
    m_outline2 = std::move(listB);
    // Vertices beyond the list keep their positions.
    std::size_t next = 0;
    for (const auto& [id, vertex] : GetMesh().VertexMap()) {
        if (next >= OutlineList().size()) break;
        if (vertex) vertex->SetPosition(OutlineList()[next++]);
    }
    Refresh();
}

void CBezier::SetOutline(std::vector<CVector> listA, std::vector<CVector> listB) {
    if (isSurface) ApplyOutlineToMesh(std::move(listA), std::move(listB));
}

void CBezier::RotateToward(int axis, CVector first, CVector second) {
    if (hasDeformer && deformer && m_selectState == 0) {
        deformer->RotateToward(axis, first, second);
        FollowLattice();
        return;
    }
    Rare().prevOutline2 = m_outline2;
    Rare().prevOutline = OutlineList();
    m_rotation = CVector::Sub(m_refPoint, second).Angle(false) - CVector::Sub(m_refPoint, first).Angle(false);

    CTVector t;
    t.PushTransform();
    t.IdentityTransform();
    t.Translate(CVector::Negate(m_refPoint));
    if (axis == 1)
        t.RotateX(m_rotation);
    else if (axis == 2)
        t.RotateY(m_rotation);
    else
        t.RotateZ(m_rotation);
    t.Translate(m_refPoint);
    t.Apply();
    for (CVector& p : OutlineList())
        p.MulTransformProjective(p);
    for (CVector& p : m_outline2)
        p.MulTransformProjective(p);
    if (isSurface) {
        for (const auto& [id, vertex] : GetMesh().VertexMap())
            if (vertex) vertex->TransformFrom(*vertex);
        // The grid turns with its surface, so the next build keeps the turn.
        for (CVector& p : controlGrid)
            p.MulTransformProjective(p);
    } else {
        // The control points turn too and the curve is built again from them:
        // turning only the outline and the samples lasted until the next
        // build, which put the curve back where it was.
        ApplyTransform();
    }
    t.PopTransform();
}

bool CBezier::MeasureAngleAt(CVector /*point*/) {
    return false;
}

bool CBezier::SnapToCurve(CVector& point) {
    if (!OutlineList().empty()) {
        for (const CVector& end : {OutlineList().front(), OutlineList().back()})
            if (CVector::Length(CVector::Sub(point, end), false) < 20.0) {
                point = end;
                return true;
            }
    }
    if (HitTestOutline(point)) {
        // The hit parameter counts from the hit edge's start vertex: its sample.
        const std::size_t index = RareOrDefault().hitParam > 0.0 ? static_cast<std::size_t>(RareOrDefault().hitParam) : 0;
        const double t = index < uParams.size() ? std::as_const(uParams)[index] : 0.0;
        point = EvaluateNurbsPoint(uDegree, controlPolygon, uControlCount, t, uKnots);
        return true;
    }
    return false;
}

std::unique_ptr<CFigure> CBezier::CloneMovedBy(CVector from, CVector to) const {
    return CFigure::CloneMovedBy(from, to);
}

void CBezier::RasteriseScene(CDC* dc) {
    GetRenderer().Rasterise(dc);
}

// The curve figure's overrides of the figure's geometry operations: its box,
// its control moves, its samples, the pick of its control points, its reset
// and its direction at a parameter; and the sizing and shared-preview
// operations kept beside them.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace {

// Longer lists are damaged counts: the sizing operations leave them.
constexpr std::int64_t kMaxSizedList = 1 << 20;

// Nothing in the program sets it; the deformer asks for it.
CMesh* g_sharedPreviewMesh = nullptr;

} // namespace

CAABB CBezier::CalcBoundingBox() {
    // What a refresh of a plain copy gives (the box of the built mesh, or the
    // box as it stands for a curve not built yet), without making the copy:
    // the selection state and the group mark are left as they are.
    const std::uint8_t groupSelected = m_groupSelected;
    const int selectState = m_selectState;
    const CAABB box = CFigure::CalcBoundingBox();
    m_groupSelected = groupSelected;
    m_selectState = selectState;
    return box;
}

bool CBezier::GetControlBox(const CBezier& curve, CAABB* box) {
    if (!curve.isSurface || box == nullptr) return false;
    bool added = false;
    for (const auto& [id, vertex] : curve.GetMesh().VertexMap()) {
        if (vertex == nullptr) continue;
        CVector position = vertex->GetPosition();
        if (std::isnan(position.x) || !(std::fabs(position.x) < 1e12)) continue;
        position.w = 1;
        box->Update(position);
        added = true;
    }
    return added;
}

void CBezier::MoveControls(const CVector& delta) {
    if (hasDeformer && deformer && m_selectState == 0) deformer->MoveControls(delta);
}

std::unique_ptr<std::vector<CVector>> CBezier::SampleCurve() {
    SettleMesh(); // the samples change below: the mesh of these first
    SetOutline(OutlineList(), m_outline2);
    const int S = uSampleCount;
    if (S < 1 || S > kMaxEditSamples) return nullptr;
    auto points = std::make_unique<std::vector<CVector>>(static_cast<std::size_t>(S) + 1);
    if (uParams.size() < static_cast<std::size_t>(S) + 1) uParams.resize(static_cast<std::size_t>(S) + 1);
    FillUniform(uMin, uMax, S, uParams);
    const int count = std::clamp(uControlCount, 0, static_cast<int>(controlPolygon.size()));
    for (int i = 0; i <= S; ++i) {
        // The last point at the end of the range.
        const double t = i < S ? uParams[static_cast<std::size_t>(i)] : uMax;
        (*points)[static_cast<std::size_t>(i)] =
            EvaluateNurbsPoint(uDegree, controlPolygon, count, t, uKnots);
    }
    return points;
}

bool CBezier::HitTestVertex(CVector point, unsigned mode) {
    if (hasDeformer && deformer && deformer->HitTestVertex(point, mode)) {
        m_selectState = 0;
        return true;
    }
    auto pick = [&](const std::vector<CVector>& points, std::int64_t count) {
        count = std::min<std::int64_t>(count, static_cast<std::int64_t>(points.size()));
        for (std::int64_t i = 0; i < count; ++i) {
            if (!CVector::IsNearOnScreen(points[static_cast<std::size_t>(i)], point)) continue;
            // A curve picked with others is moved whole, never by a node.
            if (m_groupSelected) return false;
            m_selected = 1;
            m_selectState = 0;
            return true;
        }
        return false;
    };
    if (!isSurface) {
        SetOutline(OutlineList(), m_outline2);
        return pick(controlPolygon, std::int64_t{uControlCount} + 1);
    }
    EnsureGridSize(2500);
    ApplyOutlineToMesh(OutlineList(), m_outline2);
    const std::int64_t columns = std::int64_t{uControlCount} + 1, rows = std::int64_t{vControlCount} + 1;
    if (columns <= 0 || rows <= 0) return false;
    return pick(controlGrid, columns * rows);
}

void CBezier::ResetGeometry() {
    const std::size_t n = std::min(OutlineList().size(), controlPolygon.size());
    const CVector pick = RareOrDefault().hitPoint;
    std::fill(controlPolygon.begin(), controlPolygon.begin() + static_cast<std::ptrdiff_t>(n), pick);
    CFigure::ResetGeometry();
}

CVector CBezier::GetParamDirection(float parameter) {
    const int n = uSampleCount;
    if (n < 1 || n > kMaxSampleCount || !std::isfinite(parameter)) return CVector(0, 0, 0, 0);
    const float scaled = parameter * static_cast<float>(n - 1);
    const int i = std::clamp(static_cast<int>(scaled), 0, n);
    const int lo = i > 0 ? i - 1 : i;
    const int hi = i < n ? i + 1 : i;
    Rare().params = {static_cast<float>(lo) / static_cast<float>(n),
                     static_cast<float>(hi) / static_cast<float>(n)};
    return CFigure::GetParamDirection(0.0f);
}

std::vector<double> CBezier::GetSizedKnots() {
    const std::int64_t size = std::int64_t{uControlCount} + uDegree + 2;
    if (size >= 0 && size <= kMaxSizedList) uKnots.resize(static_cast<std::size_t>(size));
    return uKnots;
}

std::vector<CVector> CBezier::GetSizedControlPolygon() {
    const std::int64_t size = std::int64_t{uControlCount} + 1;
    if (size >= 0 && size <= kMaxSizedList) controlPolygon.resize(static_cast<std::size_t>(size));
    return controlPolygon;
}

CMesh* CBezier::SharedPreviewMesh() {
    return g_sharedPreviewMesh;
}

void CBezier::DrawSharedMeshAt(CVector point, CDC* dc) {
    CMesh* mesh = SharedPreviewMesh();
    if (mesh == nullptr || dc == nullptr) return;
    const CVector origin;
    mesh->DragVertices(origin, point);
    mesh->Draw(dc);
    mesh->DragVertices(point, origin);
}

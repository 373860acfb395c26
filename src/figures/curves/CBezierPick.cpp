// Selecting and dragging curves: the hit test (a surface by its projected
// triangles and its sample grid), the drag step with the tangent partners of
// a node, the XOR pass after a transform step, and the selection state.

#include <cmath>
#include <cstdlib>
#include <vector>

#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "geometry/CPlane.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"

namespace {

CVector ScreenVector(CPoint p) {
    return CVector(p.x, p.y, 0.0, 1.0);
}

// Shifts x, y and z and leaves w as it was, so a moved control point keeps its w whatever the w of
// d is.
void MoveBy(CVector& p, const CVector& d) {
    p.x += d.x;
    p.y += d.y;
    p.z += d.z;
}

} // namespace

// State 1 also puts the mesh in selection mode 0; other states leave the mesh's mode alone.
void CBezier::SetSelectState(int state) {
    m_selectState = state;
    if (state == 1) GetMesh().SetSelectionMode(0);
}

// Surfaces and volumes go to their own test. For a plain curve the base figure decides, and the
// stored previous reference point and the pivot mark are dropped whether or not it was hit.
bool CBezier::HitTest(CVector point) {
    if (isSurface || isVolume) return HitTestSurface(point);
    const bool hit = CFigure::HitTest(point);
    ResetRare(&RareMembers::prevRefPoint);
    m_pivotShown = 0;
    return hit;
}

// Works in screen pixels in two passes: first the inside of each projected triangle, then the
// edges along the rows of the sample grid. Only the second pass sets hitIndex and hitRow, so after
// a triangle hit they still hold older values.
bool CBezier::HitTestSurface(CVector point) {
    const CPoint p = point.ToScreenPoint();
    const CVector screenPoint = ScreenVector(p);
    // The first triangle in mesh order that contains the point ends the test; depth is not
    // compared.
    for (const CTriangle* t : GetMesh().Triangles()) {
        if (t == nullptr) continue;
        const CPlane plane = CPlane::FromThreePoints(t->GetVertex(0)->m_position.ToScreenPoint(),
                                                     t->GetVertex(1)->m_position.ToScreenPoint(),
                                                     t->GetVertex(2)->m_position.ToScreenPoint());
        const CVector b = plane.Barycentric(screenPoint);
        // The bounds are strict: a point exactly on a side or corner is not inside this triangle
        // and is left to the other triangles or to the edge pass.
        if (b.x > 0 && b.x < 1 && b.y > 0 && b.y < 1 && b.z > 0 && b.z < 1) {
            m_selected = 1;
            m_selectState = 1;
            GetMesh().SetSelectionMode(0);
            return true;
        }
        m_selected = 0;
        GetMesh().SetSelectionMode(3);
    }
    EnsureGridSize(2500);
    const int n = uControlCount;
    const int deg = uDegree;
    const std::int64_t nu = uSampleCount;
    const std::int64_t nv = vSampleCount;
    // The highest knot index read below. As deg is at most last, checking last against the size
    // covers both reads.
    const std::size_t last = static_cast<std::size_t>(std::max(n, 0)) + static_cast<std::size_t>(std::max(deg, 0));
    if (deg < 0 || n < 0 || last >= uKnots.size() || nu < 0 || nv < 0) return false;
    // The knot values at both ends of the range, scaled to sample columns: knots running from 0 to
    // 1 with 50 samples give i0 = 0 and i1 = 50, so c runs from 0 to 49 and each c names the edge
    // from column c to c + 1.
    const double i0d = uKnots[static_cast<std::size_t>(deg)] * static_cast<double>(nu);
    const double i1d = uKnots[last] * static_cast<double>(nu);
    // Written as a negated comparison so that NaN fails too. The limit must hold before the casts,
    // since converting a double that does not fit the integer type is undefined.
    if (!(std::fabs(i0d) < 1e9) || !(std::fabs(i1d) < 1e9)) return false;
    const std::int64_t i0 = static_cast<std::int64_t>(i0d);
    const std::int64_t i1 = static_cast<std::int64_t>(i1d);
    sampleBegin = static_cast<std::int32_t>(i0);
    sampleEnd = static_cast<std::int32_t>(i1);
    // The lengths below pass through the work plane's axes. When these are
    // orthonormal they are plain distances, and an edge whose middle lies
    // farther from the point along x or y than |dx| + |dy| of its half (a
    // bound of the half length) plus the 20-pixel reach cannot be hit; a
    // pixel to spare covers the rounding.
    CVector u, v;
    u.SetToPlaneU();
    v.SetToPlaneV();
    const bool orthonormalPlane =
        std::fabs(u.Dot(u) - 1.0) < 1e-12 && std::fabs(v.Dot(v) - 1.0) < 1e-12 && std::fabs(u.Dot(v)) < 1e-12;
    // Along a row each edge starts at the previous one's end: its screen
    // point is projected once.
    const CVertex* previousEnd = nullptr;
    CPoint previousEndScreen;
    for (std::int64_t r = 0; r <= nv; ++r) {
        for (std::int64_t c = i0; c < i1; ++c) {
            // Vertex ids run row by row, nu + 1 to a row. With nu = 50, i0 = 0, r = 2 and c = 3
            // the edge joins ids 105 and 106.
            const std::int64_t id = (nu + 1) * r + c - i0;
            if (id < 0 || id + 1 > 0x7fffffff) continue;
            const CVertex* a = GetMesh().GetVertex(static_cast<int>(id));
            const CVertex* b = GetMesh().GetVertex(static_cast<int>(id + 1));
            if (a == nullptr || b == nullptr) continue; // a missing vertex: the edge is skipped
            // Comparing pointers keeps the reuse right at a new row or after a skipped edge: the
            // start vertex then differs from the stored end and is projected afresh.
            const CPoint A = a == previousEnd ? previousEndScreen : a->m_position.ToScreenPoint();
            const CPoint B = b->m_position.ToScreenPoint();
            previousEnd = b;
            previousEndScreen = B;
            const CPoint M{(A.x + B.x) / 2, (A.y + B.y) / 2};
            if (orthonormalPlane) {
                const double reach = std::fabs(static_cast<double>(M.x) - A.x) +
                                     std::fabs(static_cast<double>(M.y) - A.y) + 21.0;
                if (std::fabs(static_cast<double>(M.x) - p.x) > reach ||
                    std::fabs(static_cast<double>(M.y) - p.y) > reach) {
                    m_selected = 0;
                    continue;
                }
            }
            const double half = CVector::Length(CVector::Sub(ScreenVector(M), ScreenVector(A)), false);
            const double m = CVector::Length(CVector::Sub(ScreenVector(M), screenPoint), false);
            const CVector direction = CVector::Sub(ScreenVector(B), ScreenVector(A));
            const double dist = direction.DistanceToLine(CVector::Sub(screenPoint, ScreenVector(A)), nullptr);
            // The distance to the line alone would also accept points far beyond the edge's ends,
            // so the distance to the middle limits the reach. For A = (0, 0) and B = (100, 0),
            // half is 50: the point (115, 3) has m of about 65 and hits, while (125, 3) has about
            // 75 and misses.
            if (dist < 5 && m <= half + 20) {
                m_selected = 1;
                hitIndex = static_cast<std::int32_t>(c);
                hitRow = static_cast<std::int32_t>(r);
                m_selectState = 1;
                return true;
            }
            m_selected = 0;
        }
    }
    return false;
}

// Moves the first control point found near the start of the drag, together with its partners. The
// points are laid out as anchor, handle, handle, anchor, so an index divisible by 3 is an anchor.
void CBezier::DragNode(CDC* dc, CVector from, CVector to) {
    const CVector d = CVector::Sub(to, from);
    const int n = ControlPointCount();
    // The curve counts as closed when its first and last points coincide; the two are then moved
    // together below so that it stays closed.
    const bool closed = n >= 5 && std::fabs(controlPoints[0].x - controlPoints[n - 1].x) <= 1e-6 &&
                        std::fabs(controlPoints[0].y - controlPoints[n - 1].y) <= 1e-6 &&
                        std::fabs(controlPoints[0].z - controlPoints[n - 1].z) <= 1e-6;
    bool moved = false;
    for (int i = 0; i < n; ++i) {
        Rare().endA = controlPoints[i];
        if (!CVector::IsNearOnScreen(controlPoints[i], from) || (m_groupSelected && m_embedded)) continue;
        m_groupSelected = 0;
        // At most one node is dragged per call. Without this, a later point also near the start,
        // such as the last anchor of a closed curve already moved with the first, would be shifted
        // again.
        if (moved) continue;
        moved = true;
        MoveBy(controlPoints[i], d);
        const CVector back(-d.x, -d.y, -d.z, 1.0);
        // A dragged handle pushes the handle across its anchor the opposite way, which keeps the
        // midpoint of the two in place. Dragging point 4 by (3, 0, 0) moves point 2 by (-3, 0, 0)
        // around anchor 3. Handles next to the first or last anchor have no such partner here,
        // even on a closed curve.
        switch (i % 3) {
        case 1:
            if (i - 1 != 0 && i - 2 >= 0) MoveBy(controlPoints[i - 2], back);
            break;
        case 2:
            if (i + 1 != n - 1 && i + 2 < n) MoveBy(controlPoints[i + 2], back);
            break;
        default:
            // An anchor takes its neighbouring handles along by the same step, so the tangents
            // there keep their direction and length.
            if (i == 0) {
                if (n > 1) MoveBy(controlPoints[1], d);
                if (closed) {
                    MoveBy(controlPoints[n - 1], d);
                    MoveBy(controlPoints[n - 2], d);
                }
            } else if (i == n - 1) {
                MoveBy(controlPoints[n - 2], d);
                if (closed) {
                    MoveBy(controlPoints[0], d);
                    MoveBy(controlPoints[1], d);
                }
            } else {
                MoveBy(controlPoints[i - 1], d);
                if (i + 1 < n) MoveBy(controlPoints[i + 1], d);
            }
            break;
        }
    }
    if (moved) {
        rasterDirty = true;
        if (!isSurface && dc != nullptr) BuildCurve(dc);
    }
}

// Tries the cases in order: an active deformer takes the whole drag, then a transform mode, then a
// node drag (state 0) or the base figure's drag (state 1).
void CBezier::DragPreview(int mode, CDC* dc, CVector from, CVector to) {
    if (hasDeformer && m_selectState == 0 && deformer) {
        deformer->DragPreview(mode, dc, from, to);
        FollowLattice();
        return;
    }
    if (m_highlightState == 4 || m_selectState == 2) {
        Rare().prevOutline2 = m_outline2;
        Rare().prevOutline = OutlineList();
        switch (m_transformMode) {
        case 4: RotateToward(-1, from, to); break;
        // Drawing the handles changes no shape here, so this mode leaves without marking the
        // raster dirty or building the curve.
        case 5: DrawTransformHandles(dc, from, to); return;
        case 1: ScaleByHandle(2, from, to); break;
        case 2: ScaleByHandle(1, from, to); break;
        default: ScaleByHandle(-1, from, to); break;
        }
        rasterDirty = true;
        if (!isSurface) {
            DrawRubberBand(m_redrawMark, dc, CVector(0, 0, 0));
            BuildCurve(dc);
            return;
        }
        // A surface's grid moved with the outline (ApplyTransform, RotateToward).
    }
    Rare().prevOutline2 = m_outline2;
    Rare().prevOutline = OutlineList();
    if (m_selectState == 0)
        DragNode(dc, from, to);
    else if (m_selectState == 1)
        CFigure::DragPreview(mode, dc, from, to);
    if (isSurface) {
        // Mesh vertices beyond outline list A keep their positions.
        std::size_t k = 0;
        // Vertices and outline points are paired by position, so list A has to be in the vertex
        // map's order.
        for (const auto& [id, vertex] : GetMesh().VertexMap()) {
            if (k >= OutlineList().size()) break;
            if (vertex != nullptr) vertex->SetPosition(OutlineList()[k]);
            ++k;
        }
    }
}

void CBezier::AfterTransform(CDC* dc) {
    if (isSurface) return;
    // Runs before the check of dc, so the deformer is told even when there is nothing to draw on.
    if (hasDeformer && m_selectState == 0 && deformer) deformer->AfterTransform(dc);
    if (dc == nullptr) return;
    CPen pen;
    pen.CreatePen(PS_SOLID, m_penWidth, m_strokeBrush.lbColor);
    const CPen previousPen = dc->SelectObject(pen);
    // In this mode, drawing the same lines a second time restores the pixels beneath them.
    const int previousRop = dc->SetROP2(R2_NOTXORPEN);
    if (!m_redrawMark) GetMesh().Draw(dc);
    ExtraHook(dc);
    if (!m_groupSelected && !m_embedded) {
        dc->SetROP2(previousRop);
        Refresh();
    }
    // The earlier pen goes back into the DC before the local pen goes out of scope.
    dc->SelectObject(previousPen);
}

namespace {
bool NearGridPoint(const CVector& p, const CVector& q) {
    return std::fabs(p.x - q.x) <= 1e-6 && std::fabs(p.y - q.y) <= 1e-6 && std::fabs(p.z - q.z) <= 1e-6 &&
           std::fabs(p.w - q.w) <= 1e-6;
}
} // namespace

// Figures that are not both curves have no controls to compare and count as the same. Surfaces are
// compared by grid and plain curves by control points, with a tolerance of 1e-6 per coordinate.
bool SameCurveControls(const CFigure& a, const CFigure& b) {
    const auto* ca = dynamic_cast<const CBezier*>(&a);
    const auto* cb = dynamic_cast<const CBezier*>(&b);
    if (ca == nullptr || cb == nullptr) return true;
    if (ca->IsSurface() || cb->IsSurface()) {
        // Surfaces agree in their grids: counts and the points they use.
        if (ca->IsSurface() != cb->IsSurface() || ca->uControlCount != cb->uControlCount ||
            ca->vControlCount != cb->vControlCount || ca->wControlCount != cb->wControlCount || !ca->HasFiniteGrid() ||
            !cb->HasFiniteGrid())
            return ca->IsSurface() == cb->IsSurface() && !ca->HasFiniteGrid() && !cb->HasFiniteGrid();
        // Each direction has one point more than its count: counts of 3, 3 and 0 give 4 * 4 * 1 =
        // 16 points.
        const std::size_t count = static_cast<std::size_t>((ca->uControlCount + 1) * (ca->vControlCount + 1) *
                                                           (ca->wControlCount + 1));
        for (std::size_t i = 0; i < count; ++i)
            if (!NearGridPoint(ca->controlGrid[i], cb->controlGrid[i])) return false;
        return true;
    }
    if (ca->ControlPointCount() != cb->ControlPointCount()) return false;
    for (std::size_t i = 0; i < ca->controlPoints.size(); ++i) {
        const CVector& p = ca->controlPoints[i];
        const CVector& q = cb->controlPoints[i];
        // Only x and y are compared, so curves differing just in z or w count as the same. The
        // negated form makes a NaN coordinate count as a difference.
        if (!(std::fabs(p.x - q.x) <= 1e-6) || !(std::fabs(p.y - q.y) <= 1e-6)) return false;
    }
    return true;
}

// The "Grid" caps of a tessellated surface: a flat patch over the box of the
// ring that closes one end, refined by knot insertion at the ring's points,
// whose cells become candidate triangles that the cap clipping keeps or cuts
// by the ring (CBezierCapClip.cpp).
//
// The ring is read through the work-plane map M, and the cap's vertices are
// placed by M again: the fixed planes' maps are their own inverses.

#include "figures/curves/CBezier.h"

#include "figures/base/OutlineInsideTest.h"
#include "figures/surfaces/SurfaceCaps.h"
#include "geometry/ViewState.h"
#include "geometry/finite.h"
#include "geometry/splines/BSpline.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace {

constexpr double kNoExtent = 1e15; // CAABB::ToUnit's answer on an axis of zero extent

CVector Mapped(const CVector& p) {
    return WorkPlaneMap(p.x, p.y, p.z);
}

// Whether Mapped leaves every point as it is (the front plane).
bool WorkPlaneIsPlain() {
    double a[3][3];
    WorkPlaneAxes(a);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a[i][j] != (i == j ? 1.0 : 0.0)) return false;
    return true;
}

// The point that Mapped takes to p: the cap is laid out where Mapped put the
// ring, and its vertices join the ring's own vertices where they are. A
// plane whose axes span no space keeps p as it is.
CVector Unmapped(const CVector& p) {
    double a[3][3];
    WorkPlaneAxes(a);
    // Mapped(q) = q.x a[0] + q.y a[1] + q.z a[2]: solve for q by Cramer's rule.
    auto det = [](const double* r0, const double* r1, const double* r2) {
        return r0[0] * (r1[1] * r2[2] - r1[2] * r2[1]) - r0[1] * (r1[0] * r2[2] - r1[2] * r2[0]) +
               r0[2] * (r1[0] * r2[1] - r1[1] * r2[0]);
    };
    const double d = det(a[0], a[1], a[2]);
    if (!(std::fabs(d) > 1e-300) || !std::isfinite(d)) return p;
    const double v[3] = {p.x, p.y, p.z};
    const CVector q(det(v, a[1], a[2]) / d, det(a[0], v, a[2]) / d, det(a[0], a[1], v) / d, p.w);
    return IsFinitePoint(q) ? q : p;
}

// One direction of the refinement on the homogeneous grid. counts are the
// point counts per direction (u, v, w); dir picks the direction.
bool InsertAlong(int dir, double t, int p, std::vector<double>& U, std::vector<CVector>& grid,
                 std::array<int, 3>& n, std::vector<CVector>& scratch) {
    if (t == 0.0 || t == 1.0 || !std::isfinite(t) || p < 0) return false;
    const int nd = n[static_cast<std::size_t>(dir)];
    const std::int64_t m = std::int64_t{nd} + p + 1;
    // The span search reads entry m + 1 and the new knot vector fills 0 .. m + 1.
    if (static_cast<std::int64_t>(U.size()) < m + 2)
        U.resize(static_cast<std::size_t>(m + 2), U.empty() ? 0.0 : U.back());
    int k = 0;
    for (std::int64_t i = 0; i <= m; ++i)
        if (U[static_cast<std::size_t>(i)] <= t && t < U[static_cast<std::size_t>(i + 1)])
            k = static_cast<int>(i);
    // Only a value inside the knot range is accepted input.
    if (k < p || k > nd || !(U[static_cast<std::size_t>(p)] <= t && t < U[static_cast<std::size_t>(nd) + 1]))
        return false;
    for (int i = k - p + 1; i <= k; ++i)
        if (!(U[static_cast<std::size_t>(i + p)] - U[static_cast<std::size_t>(i)] > 0)) return false;

    const std::array<std::int64_t, 3> before = {std::int64_t{n[0]} + 1, std::int64_t{n[1]} + 1,
                                                std::int64_t{n[2]} + 1};
    std::array<std::int64_t, 3> after = before;
    after[static_cast<std::size_t>(dir)] += 1;
    scratch.clear();
    scratch.reserve(static_cast<std::size_t>(after[0] * after[1] * after[2]));
    auto oldIndex = [&](std::int64_t a, std::int64_t b, std::int64_t c) {
        return static_cast<std::size_t>(a + before[0] * (b + before[1] * c));
    };
    // In layout order: u fastest, then v, then w.
    for (std::int64_t c = 0; c < after[2]; ++c)
        for (std::int64_t b = 0; b < after[1]; ++b)
            for (std::int64_t a = 0; a < after[0]; ++a) {
                std::array<std::int64_t, 3> at = {a, b, c};
                const std::int64_t i = at[static_cast<std::size_t>(dir)];
                if (i <= k - p) {
                    scratch.push_back(grid[oldIndex(at[0], at[1], at[2])]);
                } else if (i >= k + 1) {
                    at[static_cast<std::size_t>(dir)] = i - 1;
                    scratch.push_back(grid[oldIndex(at[0], at[1], at[2])]);
                } else {
                    const double lo = U[static_cast<std::size_t>(i)];
                    const double hi = U[static_cast<std::size_t>(i + p)];
                    const double alpha = (t - lo) / (hi - lo);
                    const double beta = (hi - t) / (hi - lo);
                    const CVector& Pi = grid[oldIndex(at[0], at[1], at[2])];
                    at[static_cast<std::size_t>(dir)] = i - 1;
                    const CVector& Pj = grid[oldIndex(at[0], at[1], at[2])];
                    // Homogeneous blend, then back to Cartesian by the blended weight.
                    const double w = alpha * Pi.w + beta * Pj.w;
                    double x = alpha * Pi.x * Pi.w + beta * Pj.x * Pj.w;
                    double y = alpha * Pi.y * Pi.w + beta * Pj.y * Pj.w;
                    double z = alpha * Pi.z * Pi.w + beta * Pj.z * Pj.w;
                    if (w != 0) x /= w, y /= w, z /= w;
                    scratch.emplace_back(x, y, z, w);
                }
            }
    grid.swap(scratch);
    // The knot goes in after U[k]; a vector with room beyond the new last
    // knot keeps its length, as writing the knots by index would.
    const bool hadRoom = static_cast<std::int64_t>(U.size()) >= m + 3;
    U.insert(U.begin() + k + 1, t);
    if (hadRoom) U.pop_back();
    n[static_cast<std::size_t>(dir)] = nd + 1;
    return true;
}

} // namespace

void CBezier::RefineControlGrid(double tU, double tV, double tW, int pU, int pV, int pW,
                                std::vector<double>& knotsU, std::vector<double>& knotsV,
                                std::vector<double>& knotsW, std::vector<CVector>& grid, int& nU, int& nV,
                                int& nW) {
    if (nU < 0 || nV < 0 || nW < 0) return;
    const std::int64_t points = (std::int64_t{nU} + 1) * (std::int64_t{nV} + 1) * (std::int64_t{nW} + 1);
    if (points > static_cast<std::int64_t>(grid.size())) return;
    std::array<int, 3> n = {nU, nV, nW};
    // The grid from here on holds exactly the counted points.
    grid.resize(static_cast<std::size_t>(points));
    std::vector<CVector> scratch;
    InsertAlong(0, tU, pU, knotsU, grid, n, scratch);
    InsertAlong(1, tV, pV, knotsV, grid, n, scratch);
    InsertAlong(2, tW, pW, knotsW, grid, n, scratch);
    nU = n[0], nV = n[1], nW = n[2];
}

namespace {

// Whether the value is one of the knots already (exact comparison).
bool IsKnot(const std::vector<double>& knots, double value) {
    return std::find(knots.begin(), knots.end(), value) != knots.end();
}

// The basis of one direction at one parameter: the values and derivatives at
// the control points that take part, in index order.
struct ActiveBasis {
    std::vector<int> index;
    std::vector<double> value, derivative;
};

// EvaluateNurbsSurfaceDerivative of the patch at its knots, the same sums in
// the same order over only the control points whose terms are not zero: the
// basis of every column and row is made once, not once a vertex.
class PatchDerivatives {
public:
    PatchDerivatives(const std::vector<CVector>& grid, int nu, int nv, const std::vector<double>& ku,
                     const std::vector<double>& kv)
        : m_grid(grid), m_cols(static_cast<std::size_t>(nu) + 1) {
        Fill(m_u, nu, ku);
        Fill(m_v, nv, kv);
    }
    // dS/du (alongU) or dS/dv at (knot m of u, knot l of v).
    CVector At(int m, int l, bool alongU) const {
        const Basis& bu = m_u[static_cast<std::size_t>(m)];
        const Basis& bv = m_v[static_cast<std::size_t>(l)];
        const ActiveBasis& iu = alongU ? bu.withDerivative : bu.plain;
        const ActiveBasis& jv = alongU ? bv.plain : bv.withDerivative;
        for (bool weighted : {true, false}) {
            double A[4] = {0, 0, 0, 0}, D[4] = {0, 0, 0, 0};
            for (std::size_t a = 0; a < iu.index.size(); ++a)
                for (std::size_t b = 0; b < jv.index.size(); ++b) {
                    const CVector& P = m_grid[static_cast<std::size_t>(iu.index[a]) +
                                              m_cols * static_cast<std::size_t>(jv.index[b])];
                    const double wt = weighted ? P.w : 1.0;
                    const double basis = iu.value[a] * jv.value[b];
                    A[0] += basis * P.x * wt, A[1] += basis * P.y * wt, A[2] += basis * P.z * wt,
                        A[3] += basis * wt;
                    const double d = alongU ? iu.derivative[a] * jv.value[b] : iu.value[a] * jv.derivative[b];
                    D[0] += d * P.x * wt, D[1] += d * P.y * wt, D[2] += d * P.z * wt, D[3] += d * wt;
                }
            const double W = A[3];
            if (W == 0.0) continue;
            const double W2 = W * W;
            return CVector((W * D[0] - D[3] * A[0]) / W2, (W * D[1] - D[3] * A[1]) / W2,
                           (W * D[2] - D[3] * A[2]) / W2, 1.0);
        }
        return CVector(0, 0, 0, 1);
    }

private:
    // A direction's basis at one knot: the terms the other direction's
    // derivative reads (values only) and those its own derivative reads.
    struct Basis {
        ActiveBasis plain, withDerivative;
    };
    static void Fill(std::vector<Basis>& out, int n, const std::vector<double>& knots) {
        std::vector<double> values, derivatives;
        out.resize(static_cast<std::size_t>(n) + 1);
        for (int k = 0; k <= n; ++k) {
            BSplineBasisAll(1, knots[static_cast<std::size_t>(k)], knots, n, values, &derivatives);
            Basis& basis = out[static_cast<std::size_t>(k)];
            for (int i = 0; i <= n; ++i) {
                const double value = values[static_cast<std::size_t>(i)];
                const double derivative = derivatives[static_cast<std::size_t>(i)];
                if (value != 0.0) {
                    basis.plain.index.push_back(i);
                    basis.plain.value.push_back(value);
                    basis.plain.derivative.push_back(derivative);
                }
                if (value != 0.0 || derivative != 0.0) {
                    basis.withDerivative.index.push_back(i);
                    basis.withDerivative.value.push_back(value);
                    basis.withDerivative.derivative.push_back(derivative);
                }
            }
        }
    }
    const std::vector<CVector>& m_grid;
    std::size_t m_cols;
    std::vector<Basis> m_u, m_v;
};

} // namespace

void CBezier::BuildCaps(bool bottom, bool top) {
    Refresh();
    const std::int64_t U = uSampleCount, V = vSampleCount, W = wSampleCount;
    CMesh& mesh = GetMesh();
    const bool identity = WorkPlaneIsPlain();
    for (int end = 0; end < 2; ++end) {
        if (!(end == 0 ? top : bottom)) continue;
        if (U < 1 || V < 0 || W < 0) continue;
        const std::int64_t first = end == 0 ? 0 : (U + 1) * (V + (V + 1) * W);
        if (first + U > INT32_MAX) continue;

        // A. The ring through the work-plane map, and its box.
        std::vector<CVector> ring;
        ring.reserve(static_cast<std::size_t>(U) + 1);
        CAABB box;
        bool whole = true;
        for (std::int64_t i = 0; i <= U && whole; ++i) {
            const CVertex* vertex = mesh.GetVertex(static_cast<int>(first + i));
            whole = vertex != nullptr;
            if (!whole) break;
            const CVector q = Mapped(vertex->GetPosition());
            whole = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
            box.Update(q);
            ring.push_back(q);
        }
        if (!whole) continue;

        // B. The 2 x 2 x 2 degree-1 patch over the box's corners.
        std::vector<CVector> grid(8);
        for (int j = 0; j < 8; ++j)
            grid[static_cast<std::size_t>(j)] = box.Corner(j);
        int nu = 1, nv = 1, nw = 1;
        std::vector<double> ku(50, 0.0), kv(50, 0.0), kw(50, 0.0);
        MakeClampedKnots(1, 1, ku, 0.0, 1.0);
        MakeClampedKnots(1, 1, kv, 0.0, 1.0);

        // C. A grid line at every ring point: u at its x, v counted from the box's top.
        for (const CVector& q : ring) {
            const CVector unit = box.ToUnit(q);
            if (unit.x != kNoExtent && !IsKnot(ku, unit.x))
                RefineControlGrid(unit.x, 0, 0, 1, 1, 1, ku, kv, kw, grid, nu, nv, nw);
            if (unit.y != kNoExtent && !IsKnot(kv, unit.y))
                RefineControlGrid(0, unit.y, 0, 1, 1, 1, ku, kv, kw, grid, nu, nv, nw);
        }

        // D. The ring is the outline while the cap is built: each point to its
        // successor, and back to the first when the ring does not repeat it.
        OutlineList() = ring;
        m_outline2.assign(ring.begin() + 1, ring.end());
        OutlineList().pop_back();
        if (!ring.back().Equals(ring.front())) {
            OutlineList().push_back(ring.back());
            m_outline2.push_back(ring.front());
        }

        // E. The vertices of the patch's first layer, row by row.
        std::unordered_set<const CVertex*> before;
        if (!identity)
            for (const auto& [id, vertex] : mesh.VertexMap())
                before.insert(vertex);
        const OutlineInsideTest inside(OutlineList(), m_outline2);
        const PatchDerivatives derivatives(grid, nu, nv, ku, kv);
        const std::size_t cols = static_cast<std::size_t>(nu) + 1;
        std::vector<CapCorner> cap;
        cap.reserve(cols * (static_cast<std::size_t>(nv) + 1));
        for (int l = 0; l <= nv; ++l)
            for (int mIndex = 0; mIndex <= nu; ++mIndex) {
                const double u = ku[static_cast<std::size_t>(mIndex)];
                const double v = kv[static_cast<std::size_t>(l)];
                const CVector du = derivatives.At(mIndex, l, true);
                const CVector dv = derivatives.At(mIndex, l, false);
                CVector normal = du.Cross(dv);
                const double length = CVector::Length3(normal);
                normal = length > 0 ? CVector(normal.x / length, normal.y / length, normal.z / length, 1.0)
                                    : CVector(0, 0, 0, 1.0);
                const CVector& pg =
                    grid[static_cast<std::size_t>(mIndex) + cols * static_cast<std::size_t>(l)];
                // The cap is laid out and clipped where Mapped put the ring;
                // its box is that of where it ends up (step I).
                m_box.Update(Unmapped(pg));
                auto* vertex = new CVertex(pg, static_cast<float>(u), static_cast<float>(v), -1);
                vertex->SetNormal(normal);
                mesh.AddVertex(vertex);
                cap.push_back({vertex, !inside.IsOutside(pg)});
            }

        // F. Five edges a cell, every cell's before any triangle.
        const std::size_t cells = static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv);
        std::vector<std::array<CEdge*, 5>> edges;
        edges.reserve(cells);
        for (int a = 0; a < nv; ++a)
            for (int b = 0; b < nu; ++b) {
                const std::size_t k = static_cast<std::size_t>(b) + cols * static_cast<std::size_t>(a);
                CVertex* c0 = cap[k].vertex;
                CVertex* c1 = cap[k + 1].vertex;
                CVertex* c2 = cap[k + cols + 1].vertex;
                CVertex* c3 = cap[k + cols].vertex;
                edges.push_back({new CEdge(c0, c1), new CEdge(c1, c2), new CEdge(c2, c3), new CEdge(c3, c0),
                                 new CEdge(c0, c2)});
            }

        // G. Two candidates a cell, counter-clockwise in (u, v).
        std::vector<CapCandidate> candidates;
        candidates.reserve(2 * cells);
        std::size_t cell = 0;
        for (int a = 0; a < nv; ++a)
            for (int b = 0; b < nu; ++b, ++cell) {
                const std::size_t k = static_cast<std::size_t>(b) + cols * static_cast<std::size_t>(a);
                const std::array<CEdge*, 5>& e = edges[cell];
                candidates.push_back({{cap[k], cap[k + 1], cap[k + cols + 1]}, {e[0], e[1], e[4]}});
                candidates.push_back({{cap[k + cols + 1], cap[k + cols], cap[k]}, {e[2], e[3], e[4]}});
            }

        // H. What lies inside the ring joins the mesh.
        ClipCapTriangles(candidates);

        // I. The cap's vertices, those of the patch and those the clip cut,
        // go back through the map once, to where the ring's own vertices are.
        if (!identity)
            for (const auto& [id, vertex] : mesh.VertexMap())
                if (vertex != nullptr && !before.contains(vertex)) vertex->SetPosition(Unmapped(vertex->GetPosition()));
    }
    Refresh();
}

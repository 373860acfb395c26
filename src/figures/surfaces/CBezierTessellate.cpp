// The surface mesh of the curve figure: one vertex per sample of the control
// grid, five edges and two triangles per cell of every boundary face, and the
// hand-over to the software renderer or the wireframe drawing.
//
// Vertex (k along u, j along v, i along w) has id k + (U + 1)(j + (V + 1) i);
// the caps and the smoothing rely on that numbering and on the cell order.

#include "figures/curves/CBezier.h"
#include "geometry/finite.h"
#include "figures/deformer/CFFD.h"

#include "figures/camera/CCAM.h"
#include "figures/curves/MeshStroke.h"
#include "figures/outlines/FillPixelPool.h"
#include "figures/surfaces/SurfaceBuilding.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "geometry/splines/BSpline.h"
#include "mesh/CEdge.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr std::int64_t kMaxSurfaceSamples = std::int64_t{1} << 24;

// The basis values of one direction at every sample, non-zero runs only.
struct DirectionBasis {
    std::vector<int> first;          // index of the run's first control point, per sample
    std::vector<int> length;         // run length, per sample
    std::vector<std::size_t> offset; // where the run starts in values
    std::vector<double> values;
    std::vector<double> derivatives;

    void Build(int p, int n, const std::vector<double>& knots, const std::vector<double>& params, int samples) {
        std::vector<double> all, allDerivatives;
        first.assign(static_cast<std::size_t>(samples) + 1, 0);
        length.assign(static_cast<std::size_t>(samples) + 1, 0);
        offset.assign(static_cast<std::size_t>(samples) + 1, 0);
        values.clear();
        derivatives.clear();
        for (int s = 0; s <= samples; ++s) {
            BSplineBasisAll(p, params[static_cast<std::size_t>(s)], knots, n, all, &allDerivatives);
            int lo = 0, hi = -1;
            for (int i = 0; i <= n && i < static_cast<int>(all.size()); ++i) {
                if (all[static_cast<std::size_t>(i)] != 0.0 || allDerivatives[static_cast<std::size_t>(i)] != 0.0) {
                    if (hi < 0) lo = i;
                    hi = i;
                }
            }
            const std::size_t at = static_cast<std::size_t>(s);
            first[at] = lo;
            length[at] = hi < 0 ? 0 : hi - lo + 1;
            offset[at] = values.size();
            for (int i = lo; i <= hi; ++i) {
                values.push_back(all[static_cast<std::size_t>(i)]);
                derivatives.push_back(allDerivatives[static_cast<std::size_t>(i)]);
            }
        }
    }
};

CVector Unit(const CVector& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0) || !std::isfinite(length)) return CVector(0, 0, 0, 1);
    return CVector(v.x / length, v.y / length, v.z / length, 1.0);
}

// Enough knots for n + 1 points of degree p, each of them a number: a file's
// knot that is not (read as it was stored) would make every sample nowhere.
bool KnotsFit(const std::vector<double>& knots, int n, int p) {
    const std::int64_t used = std::int64_t{n} + p + 2;
    if (static_cast<std::int64_t>(knots.size()) < used) return false;
    return std::all_of(knots.begin(), knots.begin() + used, [](double k) { return std::isfinite(k); });
}

// The sums over the first layer at one sample: the surface point's (S over
// ssum) and the two derivatives' numerators.
struct FirstLayerSums {
    double S[3] = {0, 0, 0}, Au[3] = {0, 0, 0}, Av[3] = {0, 0, 0};
    double ssum = 0, wu = 0, wv = 0;

    // The unit normal du x dv, (0, 0, 0) without a weight.
    CVector Normal() const {
        if (ssum == 0) return CVector(0, 0, 0, 1);
        const double s0 = S[0] / ssum, s1 = S[1] / ssum, s2 = S[2] / ssum;
        const CVector du((Au[0] - wu * s0) / ssum, (Au[1] - wu * s1) / ssum, (Au[2] - wu * s2) / ssum, 1);
        const CVector dv((Av[0] - wv * s0) / ssum, (Av[1] - wv * s1) / ssum, (Av[2] - wv * s2) / ssum, 1);
        return Unit(du.Cross(dv));
    }
};

FirstLayerSums SumFirstLayer(const std::vector<CVector>& grid, std::size_t cols, const DirectionBasis& bu,
                             const DirectionBasis& bv, std::size_t ku, std::size_t jv) {
    FirstLayerSums s;
    for (int b = 0; b < bv.length[jv]; ++b) {
        const double Nv = bv.values[bv.offset[jv] + static_cast<std::size_t>(b)];
        const double dNv = bv.derivatives[bv.offset[jv] + static_cast<std::size_t>(b)];
        const std::size_t rowStart = cols * static_cast<std::size_t>(bv.first[jv] + b);
        for (int a = 0; a < bu.length[ku]; ++a) {
            const double Nu = bu.values[bu.offset[ku] + static_cast<std::size_t>(a)];
            const double dNu = bu.derivatives[bu.offset[ku] + static_cast<std::size_t>(a)];
            const CVector& P = grid[rowStart + static_cast<std::size_t>(bu.first[ku] + a)];
            const double f = Nu * Nv * P.w, fu = dNu * Nv * P.w, fv = Nu * dNv * P.w;
            s.S[0] += f * P.x, s.S[1] += f * P.y, s.S[2] += f * P.z, s.ssum += f;
            s.Au[0] += fu * P.x, s.Au[1] += fu * P.y, s.Au[2] += fu * P.z, s.wu += fu;
            s.Av[0] += fv * P.x, s.Av[1] += fv * P.y, s.Av[2] += fv * P.z, s.wv += fv;
        }
    }
    return s;
}

// SumFirstLayer at samples ku and ku + 1 of one row, whose runs have the same
// length: the same products and sums in the same order for each, two at a
// time in the two lanes of a vector register where there are such.
void SumFirstLayerPair(const std::vector<CVector>& grid, std::size_t cols, const DirectionBasis& bu,
                       const DirectionBasis& bv, std::size_t ku, std::size_t jv, FirstLayerSums (&out)[2]) {
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    __m128d S0 = zero, S1 = zero, S2 = zero, ssum = zero;
    __m128d U0 = zero, U1 = zero, U2 = zero, wu = zero;
    __m128d V0 = zero, V1 = zero, V2 = zero, wv = zero;
    const int length = bu.length[ku];
    const double* values0 = bu.values.data() + bu.offset[ku];
    const double* values1 = bu.values.data() + bu.offset[ku + 1];
    const double* derivatives0 = bu.derivatives.data() + bu.offset[ku];
    const double* derivatives1 = bu.derivatives.data() + bu.offset[ku + 1];
    for (int b = 0; b < bv.length[jv]; ++b) {
        const __m128d Nv = _mm_set1_pd(bv.values[bv.offset[jv] + static_cast<std::size_t>(b)]);
        const __m128d dNv = _mm_set1_pd(bv.derivatives[bv.offset[jv] + static_cast<std::size_t>(b)]);
        const std::size_t rowStart = cols * static_cast<std::size_t>(bv.first[jv] + b);
        const CVector* P0 = grid.data() + rowStart + static_cast<std::size_t>(bu.first[ku]);
        const CVector* P1 = grid.data() + rowStart + static_cast<std::size_t>(bu.first[ku + 1]);
        for (int a = 0; a < length; ++a) {
            const __m128d Nu = _mm_set_pd(values1[a], values0[a]);
            const __m128d dNu = _mm_set_pd(derivatives1[a], derivatives0[a]);
            const CVector& p = P0[a];
            const CVector& q = P1[a];
            const __m128d x = _mm_set_pd(q.x, p.x), y = _mm_set_pd(q.y, p.y), z = _mm_set_pd(q.z, p.z);
            const __m128d w = _mm_set_pd(q.w, p.w);
            const __m128d f = _mm_mul_pd(_mm_mul_pd(Nu, Nv), w);
            const __m128d fu = _mm_mul_pd(_mm_mul_pd(dNu, Nv), w);
            const __m128d fv = _mm_mul_pd(_mm_mul_pd(Nu, dNv), w);
            S0 = _mm_add_pd(S0, _mm_mul_pd(f, x)), S1 = _mm_add_pd(S1, _mm_mul_pd(f, y));
            S2 = _mm_add_pd(S2, _mm_mul_pd(f, z)), ssum = _mm_add_pd(ssum, f);
            U0 = _mm_add_pd(U0, _mm_mul_pd(fu, x)), U1 = _mm_add_pd(U1, _mm_mul_pd(fu, y));
            U2 = _mm_add_pd(U2, _mm_mul_pd(fu, z)), wu = _mm_add_pd(wu, fu);
            V0 = _mm_add_pd(V0, _mm_mul_pd(fv, x)), V1 = _mm_add_pd(V1, _mm_mul_pd(fv, y));
            V2 = _mm_add_pd(V2, _mm_mul_pd(fv, z)), wv = _mm_add_pd(wv, fv);
        }
    }
    auto lanes = [&out](__m128d v, double FirstLayerSums::*field) {
        double both[2];
        _mm_storeu_pd(both, v);
        out[0].*field = both[0];
        out[1].*field = both[1];
    };
    auto lanes3 = [&out](__m128d v, double (FirstLayerSums::*field)[3], int c) {
        double both[2];
        _mm_storeu_pd(both, v);
        (out[0].*field)[c] = both[0];
        (out[1].*field)[c] = both[1];
    };
    lanes3(S0, &FirstLayerSums::S, 0), lanes3(S1, &FirstLayerSums::S, 1), lanes3(S2, &FirstLayerSums::S, 2);
    lanes3(U0, &FirstLayerSums::Au, 0), lanes3(U1, &FirstLayerSums::Au, 1), lanes3(U2, &FirstLayerSums::Au, 2);
    lanes3(V0, &FirstLayerSums::Av, 0), lanes3(V1, &FirstLayerSums::Av, 1), lanes3(V2, &FirstLayerSums::Av, 2);
    lanes(ssum, &FirstLayerSums::ssum), lanes(wu, &FirstLayerSums::wu), lanes(wv, &FirstLayerSums::wv);
#else
    out[0] = SumFirstLayer(grid, cols, bu, bv, ku, jv);
    out[1] = SumFirstLayer(grid, cols, bu, bv, ku + 1, jv);
#endif
}
// The point of sample (ku, jv, iw) summed in long double: finite control
// points whose weighted sums overflow a double still have a point. Where
// even that is no number (a basis that is none), the sample's first control
// point stands in, so that no vertex lies nowhere.
CVector WideSamplePoint(const std::vector<CVector>& grid, std::size_t cols, std::size_t rows, const DirectionBasis& bu,
                        const DirectionBasis& bv, const DirectionBasis& bw, std::size_t ku, std::size_t jv,
                        std::size_t iw, bool firstLayerOnly) {
    long double A[3] = {0, 0, 0}, wsum = 0;
    const int layers = firstLayerOnly ? 1 : bw.length[iw];
    for (int c = 0; c < layers; ++c) {
        const long double Nw = firstLayerOnly ? 1.0L : bw.values[bw.offset[iw] + static_cast<std::size_t>(c)];
        const std::size_t layer = firstLayerOnly ? 0 : cols * rows * static_cast<std::size_t>(bw.first[iw] + c);
        for (int b = 0; b < bv.length[jv]; ++b) {
            const long double Nv = bv.values[bv.offset[jv] + static_cast<std::size_t>(b)];
            const std::size_t rowStart = layer + cols * static_cast<std::size_t>(bv.first[jv] + b);
            for (int a = 0; a < bu.length[ku]; ++a) {
                const long double Nu = bu.values[bu.offset[ku] + static_cast<std::size_t>(a)];
                const CVector& P = grid[rowStart + static_cast<std::size_t>(bu.first[ku] + a)];
                const long double f = Nu * Nv * Nw * P.w;
                A[0] += f * P.x, A[1] += f * P.y, A[2] += f * P.z;
                wsum += f;
            }
        }
    }
    if (wsum != 0) {
        const CVector P(static_cast<double>(A[0] / wsum), static_cast<double>(A[1] / wsum),
                        static_cast<double>(A[2] / wsum), 1.0);
        if (IsFinitePoint(P)) return P;
    }
    const std::size_t layer = firstLayerOnly ? 0 : cols * rows * static_cast<std::size_t>(bw.first[iw]);
    const CVector& first =
        grid[layer + cols * static_cast<std::size_t>(bv.first[jv]) + static_cast<std::size_t>(bu.first[ku])];
    return IsFinitePoint(first) ? CVector(first.x, first.y, first.z, 1.0) : CVector(0, 0, 0, 1);
}
} // namespace

bool CBezier::SurfaceSamplesFit() const {
    const std::int64_t U = uSampleCount, V = vSampleCount, W = wSampleCount;
    if (U < 0 || V < 0 || W < 0) return false;
    if ((U + 1) * (V + 1) * (W + 1) > kMaxSurfaceSamples) return false;
    if (uControlCount < 0 || vControlCount < 0 || wControlCount < 0 || uDegree < 0 || vDegree < 0 || wDegree < 0)
        return false;
    const std::int64_t points = (std::int64_t{uControlCount} + 1) * (std::int64_t{vControlCount} + 1) *
                                (std::int64_t{wControlCount} + 1);
    if (points > static_cast<std::int64_t>(controlGrid.size())) return false;
    return KnotsFit(uKnots, uControlCount, uDegree) && KnotsFit(SurfaceKnots(vKnots), vControlCount, vDegree) &&
           KnotsFit(SurfaceKnots(wKnots), wControlCount, wDegree) && static_cast<std::int64_t>(SurfaceParamSize(wParams)) >= W + 1;
}

bool CBezier::EvaluateSurfaceVertices(bool inPlace, bool evaluatorOnly) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    if (!SurfaceSamplesFit()) return false;
    const int U = uSampleCount, V = vSampleCount, W = wSampleCount;
    if (uParams.size() < static_cast<std::size_t>(U) + 1 || vParams.size() < static_cast<std::size_t>(V) + 1)
        return false;
    const int nu = uControlCount, nv = vControlCount, nw = wControlCount;
    const std::size_t cols = static_cast<std::size_t>(nu) + 1;
    const std::size_t rows = static_cast<std::size_t>(nv) + 1;
    CMesh& mesh = GetMesh();

    auto store = [&](int k, int j, int i, const CVector& P, const CVector& N) {
        const int id = k + (U + 1) * (j + (V + 1) * i);
        const float u = static_cast<float>(uParams[static_cast<std::size_t>(k)]);
        const float v = static_cast<float>(vParams[static_cast<std::size_t>(j)]);
        if (inPlace) {
            CVertex* vertex = mesh.GetVertex(id);
            if (vertex == nullptr) return;
            CVertex value(P, u, v, id);
            value.SetNormal(N);
            vertex->CopyFrom(value);
            vertex->SetNormal(N);
            vertex->SetPosition(P);
            return;
        }
        auto* vertex = new CVertex(P, u, v, id);
        vertex->SetNormal(N);
        mesh.SetVertex(id, vertex);
    };

    // The bilinear grid sampled at its own points: the control points are the samples.
    const bool gridPath = !evaluatorOnly && uDegree == 1 && vDegree == 1 && nu == U && nv == V && W == 0;
    if (gridPath) {
        for (int j = 0; j <= V; ++j) {
            const std::size_t r = cols * static_cast<std::size_t>(j);
            for (int k = 0; k <= U; ++k) {
                const std::size_t at = r + static_cast<std::size_t>(k);
                const CVector& P = controlGrid[at];
                CVector du = k < nu ? CVector::Sub(controlGrid[at + 1], P) : CVector(0, 0, 0, 1);
                if (CVector::Length3(du) < 1e-9 && k > 0) du = CVector::Sub(P, controlGrid[at - 1]);
                const CVector dv = CVector::Sub(controlGrid[cols * static_cast<std::size_t>(std::min(j + 1, nv)) + k],
                                                controlGrid[cols * static_cast<std::size_t>(std::max(j - 1, 0)) + k]);
                store(k, j, 0, P, Unit(du.Cross(dv)));
                GetMesh().Bounds().Update(P);
            }
        }
        return true;
    }

    if (!inPlace)
        mesh.Reserve((std::size_t{static_cast<unsigned>(U)} + 1) * (std::size_t{static_cast<unsigned>(V)} + 1) *
                         (std::size_t{static_cast<unsigned>(W)} + 1),
                     0);
    // The basis of each direction once per sample, reused for every point.
    DirectionBasis bu, bv, bw;
    bu.Build(uDegree, nu, uKnots, uParams, U);
    bv.Build(vDegree, nv, vKnots, vParams, V);
    bw.Build(wDegree, nw, wKnots, wParams, W);
    // The normal is the first layer's as a surface, the same on every layer:
    // made once per (u, v) sample and kept for the layers after the first.
    std::vector<CVector4> normals;
    if (W > 0) normals.resize((static_cast<std::size_t>(U) + 1) * (static_cast<std::size_t>(V) + 1));
    CAABB& bounds = mesh.Bounds();
    for (int i = 0; i <= W; ++i) {
        const std::size_t iw = static_cast<std::size_t>(i);
        // A layer whose only term is the first layer at weight 1 has the
        // first layer's surface point, which the normal's sums hold already.
        const bool firstLayerOnly = i == 0 && bw.length[iw] == 1 && bw.first[iw] == 0 &&
                                    bw.values[bw.offset[iw]] == 1.0;
        for (int j = 0; j <= V; ++j) {
            const std::size_t jv = static_cast<std::size_t>(j);
            // The point and normal of sample k from its sums.
            auto finish = [&](int k, double (&A)[3], double wsum, const FirstLayerSums* sums) {
                const std::size_t sample = static_cast<std::size_t>(k) + (static_cast<std::size_t>(U) + 1) * jv;
                CVector N(0, 0, 0, 1);
                if (sums != nullptr) {
                    if (firstLayerOnly) {
                        A[0] = sums->S[0], A[1] = sums->S[1], A[2] = sums->S[2];
                        wsum = sums->ssum;
                    }
                    N = sums->Normal();
                    if (W > 0) normals[sample] = N;
                } else {
                    N = normals[sample];
                }
                CVector P(0, 0, 0, 1);
                if (wsum != 0) P = CVector(A[0] / wsum, A[1] / wsum, A[2] / wsum, 1.0);
                if (!IsFinitePoint(P))
                    P = WideSamplePoint(controlGrid, cols, rows, bu, bv, bw, static_cast<std::size_t>(k), jv, iw,
                                        firstLayerOnly);
                bounds.Update(P);
                store(k, j, i, P, N);
            };
            for (int k = 0; k <= U;) {
                const std::size_t ku = static_cast<std::size_t>(k);
                double A[3] = {0, 0, 0}, wsum = 0;
                if (firstLayerOnly && k < U && bu.length[ku] == bu.length[ku + 1]) {
                    // Two samples side by side, each with its own sums in its own order.
                    FirstLayerSums pair[2];
                    SumFirstLayerPair(controlGrid, cols, bu, bv, ku, jv, pair);
                    double A1[3] = {0, 0, 0};
                    finish(k, A, 0, &pair[0]);
                    finish(k + 1, A1, 0, &pair[1]);
                    k += 2;
                    continue;
                }
                // The point over every layer; the derivatives over the first
                // layer as a surface, as the surface derivative has them.
                if (!firstLayerOnly) {
                    for (int c = 0; c < bw.length[iw]; ++c) {
                        const double Nw = bw.values[bw.offset[iw] + static_cast<std::size_t>(c)];
                        const std::size_t layer = cols * rows * static_cast<std::size_t>(bw.first[iw] + c);
                        for (int b = 0; b < bv.length[jv]; ++b) {
                            const double Nv = bv.values[bv.offset[jv] + static_cast<std::size_t>(b)];
                            const std::size_t rowStart = layer + cols * static_cast<std::size_t>(bv.first[jv] + b);
                            for (int a = 0; a < bu.length[ku]; ++a) {
                                const double Nu = bu.values[bu.offset[ku] + static_cast<std::size_t>(a)];
                                const CVector& P = controlGrid[rowStart + static_cast<std::size_t>(bu.first[ku] + a)];
                                const double f = Nu * Nv * Nw * P.w;
                                A[0] += f * P.x, A[1] += f * P.y, A[2] += f * P.z;
                                wsum += f;
                            }
                        }
                    }
                }
                if (i == 0) {
                    const FirstLayerSums sums = SumFirstLayer(controlGrid, cols, bu, bv, ku, jv);
                    finish(k, A, wsum, &sums);
                } else {
                    finish(k, A, wsum, nullptr);
                }
                ++k;
            }
        }
    }
    return true;
}

namespace {
// One face of the sample grid: A x B cells; Id(a, b) the vertex id of its
// corner (a, b).
struct Face {
    int A = 0, B = 0;
    std::int64_t base = 0, stepA = 0, stepB = 0;
    int Id(int a, int b) const { return static_cast<int>(base + stepA * a + stepB * b); }
};

// The face's cells: five edges a cell, kept in order for the triangles over
// them. An edge takes the mesh's next free id, which need not follow the one
// before when the edge table has gaps: the triangles go by the edges made,
// never by ids counted on.
void MakeFaceEdges(CMesh& mesh, const Face& face, std::vector<std::array<CEdge*, 5>>& made) {
    // A vertex inside a face gets ten edges and six triangles: room for them
    // at once, not by doubling.
    for (int b = 0; b <= face.B; ++b)
        for (int a = 0; a <= face.A; ++a)
            if (CVertex* vertex = mesh.GetVertex(face.Id(a, b)))
                vertex->ReserveLinks(CVertex::kGridEdges, CVertex::kGridTriangles);
    for (int b = 0; b < face.B; ++b)
        for (int a = 0; a < face.A; ++a) {
            CVertex* q00 = mesh.GetVertex(face.Id(a, b));
            CVertex* q10 = mesh.GetVertex(face.Id(a + 1, b));
            CVertex* q11 = mesh.GetVertex(face.Id(a + 1, b + 1));
            CVertex* q01 = mesh.GetVertex(face.Id(a, b + 1));
            made.push_back({new CEdge(q00, q10), new CEdge(q10, q11), new CEdge(q11, q01), new CEdge(q01, q00),
                            new CEdge(q00, q11)});
        }
}

void MakeFaceTriangles(const std::vector<std::array<CEdge*, 5>>& made) {
    for (const std::array<CEdge*, 5>& e : made) {
        CTriangle::FromEdges(e[0], e[1], e[4]);
        CTriangle::FromEdges(e[2], e[3], e[4]);
    }
}

// The corners of the faces, face after face and row by row, when the faces
// can be built cell by cell: every corner stored and belonging to the mesh,
// and the edge table dense up to the first edge id, so that new edges take
// that id and the ones after it in the order they are made. Empty otherwise.
std::vector<CVertex*> CornersForOnePass(const CMesh& mesh, const std::vector<Face>& faces, int firstEdge) {
    std::vector<CVertex*> corners;
    const CMesh::EdgeTable& edges = mesh.EdgeMap();
    if (firstEdge < 0 || !edges.IsDense() || edges.size() != static_cast<std::size_t>(firstEdge)) return corners;
    std::size_t count = 0;
    for (const Face& face : faces)
        count += (static_cast<std::size_t>(face.A) + 1) * (static_cast<std::size_t>(face.B) + 1);
    corners.reserve(count);
    for (const Face& face : faces)
        for (int b = 0; b <= face.B; ++b)
            for (int a = 0; a <= face.A; ++a) {
                CVertex* vertex = mesh.GetVertex(face.Id(a, b));
                if (vertex == nullptr || vertex->GetMesh() != &mesh) return {};
                corners.push_back(vertex);
            }
    return corners;
}

// The faces' cells, face by face: the same edges (same ids, same order) and
// triangles as all edges of the faces first and then all triangles, with
// each cell's triangles made while its vertices and edges are fresh.
void MakeFacesInOnePass(CMesh& mesh, const std::vector<Face>& faces, const std::vector<CVertex*>& corners) {
    std::size_t at = 0;
    for (const Face& face : faces) {
        CVertex* const* q = corners.data() + at;
        const std::size_t row = static_cast<std::size_t>(face.A) + 1;
        const std::size_t count = row * (static_cast<std::size_t>(face.B) + 1);
        at += count;
        // Room for the links of each row before its first link (see
        // MakeFaceEdges), while the row is about to be used.
        for (std::size_t i = 0; i < row; ++i)
            q[i]->ReserveLinks(CVertex::kGridEdges, CVertex::kGridTriangles);
        for (int b = 0; b < face.B; ++b, q += row) {
            // The row's positions are asked for too: the cells' triangles read
            // them, and they were last written when the samples were made.
            for (std::size_t i = row; i < 2 * row; ++i) {
                q[i]->ReserveLinks(CVertex::kGridEdges, CVertex::kGridTriangles);
                PrefetchLine(&q[i]->m_position);
            }
            for (std::size_t a = 0; a < static_cast<std::size_t>(face.A); ++a) {
                CVertex* q00 = q[a];
                CVertex* q10 = q[a + 1];
                CVertex* q11 = q[a + 1 + row];
                CVertex* q01 = q[a + row];
                CEdge* e0 = mesh.AppendEdge(q00, q10);
                CEdge* e1 = mesh.AppendEdge(q10, q11);
                CEdge* e2 = mesh.AppendEdge(q11, q01);
                CEdge* e3 = mesh.AppendEdge(q01, q00);
                CEdge* e4 = mesh.AppendEdge(q00, q11);
                CTriangle::FromStoredEdges(e0, e1, e4);
                CTriangle::FromStoredEdges(e2, e3, e4);
            }
        }
    }
}

// The faces' cells: every face's edges first, then the triangles over them
// in the same order, or the same elements cell by cell where that is safe.
void MakeFaces(CMesh& mesh, const std::vector<Face>& faces, int& edge) {
    const std::vector<CVertex*> corners = CornersForOnePass(mesh, faces, edge);
    if (!corners.empty()) {
        MakeFacesInOnePass(mesh, faces, corners);
        for (const Face& face : faces)
            edge += 5 * face.A * face.B;
        return;
    }
    std::vector<std::array<CEdge*, 5>> made;
    for (const Face& face : faces)
        MakeFaceEdges(mesh, face, made);
    MakeFaceTriangles(made);
    for (const Face& face : faces)
        edge += 5 * face.A * face.B;
}

} // namespace

void MakeFaceCells(CMesh& mesh, int A, int B, int baseVertex, int rowStride, int baseEdge) {
    const std::vector<Face> faces = {{A, B, baseVertex, 1, rowStride}};
    MakeFaces(mesh, faces, baseEdge);
}

int SurfaceCellTriangleCount(int U, int V, int W) {
    const std::int64_t uv = std::int64_t{U} * V, uw = std::int64_t{U} * W, vw = std::int64_t{V} * W;
    std::int64_t cells = W > 0 ? 2 * uv : uv;
    if (W > 0) cells += (V > 0 ? 2 : 1) * uw + (U > 0 ? 2 : 1) * vw;
    return static_cast<int>(2 * cells);
}

// The boundary faces, family by family: w held (u by v), v held (u by w), u
// held (v by w); the second face of a family only where its direction has
// samples beyond the first.
void MakeSurfaceCells(CMesh& mesh, int U, int V, int W) {
    const std::int64_t du = 1, dv = std::int64_t{U} + 1, dw = dv * (std::int64_t{V} + 1);
    std::vector<std::vector<Face>> families(3);
    families[0].push_back({U, V, 0, du, dv});
    if (W > 0) families[0].push_back({U, V, dw * W, du, dv});
    if (W > 0) {
        families[1].push_back({U, W, 0, du, dw});
        if (V > 0) families[1].push_back({U, W, dv * V, du, dw});
        families[2].push_back({V, W, 0, dv, dw});
        if (U > 0) families[2].push_back({V, W, du * U, dv, dw});
    }
    std::int64_t edges = 0;
    for (const std::vector<Face>& family : families)
        for (const Face& face : family)
            edges += 5 * std::int64_t{face.A} * face.B;
    if (edges > 0 && edges <= INT32_MAX) {
        mesh.Reserve(mesh.VertexMap().size(), static_cast<std::size_t>(edges));
        mesh.ReserveTriangles(mesh.Triangles().size() + static_cast<std::size_t>(edges / 5 * 2));
    }
    int edge = 0;
    for (const std::vector<Face>& family : families)
        MakeFaces(mesh, family, edge);
}

void CBezier::RestoreSurfaceCells() {
    if (!isSurface) return;
    CMesh& mesh = GetMesh();
    if (!SurfaceSamplesFit()) {
        // A grid that cannot be sampled keeps the mesh it was stored with,
        // but no vertex of it that lies nowhere: it goes with its edges and
        // triangles, as a cap vertex does below.
        std::vector<int> nowhere;
        for (const auto& [id, vertex] : mesh.VertexMap())
            if (vertex != nullptr && !IsFinitePoint(vertex->GetPosition())) nowhere.push_back(id);
        for (int id : nowhere)
            mesh.RemoveVertex(id);
        return;
    }
    const int U = uSampleCount, V = vSampleCount, W = wSampleCount;
    const int count = (U + 1) * (V + 1) * (W + 1);
    if (mesh.GetVertexCount() == 0) return;
    bool whole = mesh.GetVertexCount() >= count;
    for (int id = 0; whole && id < count; ++id)
        whole = mesh.GetVertex(id) != nullptr;
    if (!whole) {
        // A stored mesh that lacks part of the grid is no use: the grid's
        // own vertices and cells take its place.
        mesh.Clear();
        if (EvaluateSurfaceVertices()) MakeSurfaceCells(mesh, U, V, W);
        else mesh.Clear();
        return;
    }
    // The triangles after the cells (caps), by their vertices' ids.
    const int cells = SurfaceCellTriangleCount(U, V, W);
    std::vector<std::array<int, 3>> extra;
    const std::vector<CTriangle*>& triangles = mesh.Triangles();
    for (std::size_t t = static_cast<std::size_t>(std::max(cells, 0)); t < triangles.size(); ++t) {
        const CTriangle* triangle = triangles[t];
        if (triangle == nullptr) continue;
        std::array<int, 3> ids{};
        bool whole = true;
        for (int k = 0; k < 3; ++k) {
            const CVertex* vertex = triangle->GetVertex(k);
            whole = whole && vertex != nullptr;
            ids[static_cast<std::size_t>(k)] = vertex != nullptr ? vertex->m_id : -1;
        }
        if (whole) extra.push_back(ids);
    }
    std::vector<CVertex*> kept;
    kept.reserve(mesh.VertexMap().size());
    for (const auto& [id, old] : mesh.VertexMap()) {
        if (old == nullptr) continue;
        // A cap vertex beyond the grid (an id past it, or below 0) is kept as
        // stored, unless it lies nowhere: its triangles go with it.
        const CVector p = old->GetPosition();
        if ((id < 0 || id >= count) && !IsFinitePoint(p)) continue;
        auto* vertex = new CVertex(old->GetPosition(), 0.0f, 0.0f, id);
        vertex->CopyFrom(*old);
        vertex->m_id = id;
        kept.push_back(vertex);
    }
    mesh.Clear();
    for (CVertex* vertex : kept)
        mesh.SetVertex(vertex->m_id, vertex);
    MakeSurfaceCells(mesh, U, V, W);
    for (const std::array<int, 3>& ids : extra) {
        CVertex* a = mesh.GetVertex(ids[0]);
        CVertex* b = mesh.GetVertex(ids[1]);
        CVertex* c = mesh.GetVertex(ids[2]);
        if (a != nullptr && b != nullptr && c != nullptr && a != b && b != c && a != c)
            CTriangle::FromVertices(a, b, c);
    }
}

void CBezier::MakeGridMesh() {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    CMesh& mesh = GetMesh();
    // A grid that cannot be sampled keeps the mesh it has.
    if (!SurfaceSamplesFit()) return;
    mesh.QueueForSoftwareRender();
    FillUniformInside(uMin, uMax, uSampleCount, uParams);
    FillUniformInside(vMin, vMax, vSampleCount, vParams);
    sampleBegin = 0;
    const double end = uKnots[static_cast<std::size_t>(uControlCount + uDegree)] * uSampleCount;
    sampleEnd = std::isfinite(end) && std::fabs(end) < 2e9 ? static_cast<std::int32_t>(end) : 0;
    isSurface = true;
    BuildSurfaceMesh();
    mesh.Clear();
    EvaluateSurfaceVertices();
    rasterDirty = false;
    Refresh();
    MakeSurfaceCells(mesh, uSampleCount, vSampleCount, wSampleCount);
}

namespace {
// Whether the three corners from i on make a face: numbers, and apart.
bool IsFace(const std::vector<CVector>& corners, std::size_t i) {
    const CVector& a = corners[i];
    const CVector& b = corners[i + 1];
    const CVector& c = corners[i + 2];
    return IsFinitePoint(a) && IsFinitePoint(b) && IsFinitePoint(c) && !SameXYZ(a, b) && !SameXYZ(b, c) &&
           !SameXYZ(a, c);
}
} // namespace

bool CBezier::MakeFaceSurface(const std::vector<CVector>& corners) {
    std::size_t first = 0;
    while (first + 2 < corners.size() && !IsFace(corners, first))
        first += 3;
    if (first + 2 >= corners.size()) return false;
    MakePlaneFromCorners(corners[first], corners[first]);
    MakeGridMesh();
    if (!isSurface) return false;
    CMesh& mesh = GetMesh();
    // One vertex a distinct corner: faces that share a corner share it. Each
    // corner's normal is the sum of its faces' (their areas weigh).
    struct Corner {
        CVertex* vertex;
        CVector normal;
    };
    std::vector<Corner> normals;
    std::map<std::array<double, 3>, std::size_t> byPlace;
    const auto cornerAt = [&](const CVector& p) {
        auto [at, fresh] = byPlace.try_emplace({p.x, p.y, p.z}, normals.size());
        if (fresh) {
            CVertex* vertex = mesh.AddVertex(new CVertex(CVector(p.x, p.y, p.z, 1.0), 0.0f, 0.0f, -1));
            mesh.Bounds().Update(vertex->GetPosition());
            normals.push_back({vertex, CVector(0, 0, 0, 1)});
        }
        return at->second;
    };
    std::size_t made = 0;
    for (std::size_t i = first; i + 2 < corners.size(); i += 3) {
        if (!IsFace(corners, i)) continue;
        const CVector& a = corners[i];
        const CVector& b = corners[i + 1];
        const CVector& c = corners[i + 2];
        const std::size_t at[3] = {cornerAt(a), cornerAt(b), cornerAt(c)};
        CTriangle::FromVertices(normals[at[0]].vertex, normals[at[1]].vertex, normals[at[2]].vertex);
        ++made;
        const CVector n = CVector::Sub(b, a).Cross(CVector::Sub(c, a));
        for (std::size_t k : at) {
            CVector& sum = normals[k].normal;
            sum = CVector(sum.x + n.x, sum.y + n.y, sum.z + n.z, 1.0);
        }
    }
    for (const auto& [vertex, sum] : normals) {
        const double length = CVector::Length3(sum);
        vertex->SetNormal(length > 0 && std::isfinite(length)
                              ? CVector(sum.x / length, sum.y / length, sum.z / length, 1.0)
                              : CVector(0, 0, 1, 1.0));
    }
    Refresh();
    return made > 0;
}

void CBezier::Tessellate(CDC* dc) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    CMesh& mesh = GetMesh();
    if (!isSurface) {
        if (!SurfaceSamplesFit()) return;
        MakeGridMesh();
    }
    if (rasterDirty && !deformerHoldsShape) {
        if (EvaluateSurfaceVertices(true)) Refresh();
        rasterDirty = false;
    }
    // Lattice edits show while the lattice is being edited, shaded or not;
    // the mesh keeps the bent shape afterwards.
    if (hasDeformer && deformer && m_selectState == 0) {
        DeformByLattice(evalPoints);
        Refresh();
    }
    ShadeOrStroke(dc);
}

void CBezier::ShadeOrStroke(CDC* dc) {
    CMesh& mesh = GetMesh();
    if (SurfacesShaded()) {
        const LightSettings& light = SurfaceLight();
        const CCVector fill =
            CCVector::FromColorRef(SurfaceShadeColour(IsFilled() != 0, GetColourSet().fill));
        const CCVector diffuse(light.diffuse[0], light.diffuse[1], light.diffuse[2]);
        LightingRecord& shading = Shading();
        shading.firstValue = static_cast<float>(m_opacity);
        shading.specularExponent = light.glossiness;
        shading.eyePosition = ProcessCamera().GetPosition();
        shading.lightPosition = light.lightPosition;
        shading.colour1 = diffuse;
        shading.colour2 = CCVector(light.specular, light.specular, light.specular);
        shading.colour3 = diffuse;
        shading.colour4 = fill;
        shading.colour5 = CCVector(light.ambient[0], light.ambient[1], light.ambient[2]);
        shading.colour6 = fill;
        const FillPixelArray* pixels = GetFillPixels();
        const bool picture = pixels != nullptr && !pixels->empty() && GetFillRows() > 0 && GetFillCols() > 0;
        mesh.SetTexture(picture ? reinterpret_cast<const float*>(pixels->data()) : nullptr,
                        picture ? GetFillCols() : 0, picture ? GetFillRows() : 0, &shading);
        mesh.QueueForSoftwareRender();
    } else if (dc != nullptr) {
        DrawMeshStroked(*this, dc);
    }
}

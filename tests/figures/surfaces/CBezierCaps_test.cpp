// The grid caps: refining a control grid by knot insertion, the cap patch
// over a surface's end ring and the clipping of its candidates by the ring.

#include "figures/curves/CBezier.h"

#include "figures/surfaces/SurfaceCaps.h"
#include "figures/surfaces/surface_bands.h"
#include "geometry/CAABB.h"
#include "geometry/CPolygon.h"
#include "geometry/ViewState.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The 2 x 2 x 2 degree-1 lattice over [0, 10] x [0, 20] x [0, 30].
struct Lattice {
    // Control points with the u index running fastest, then v, then w.
    std::vector<CVector> grid;
    std::vector<double> ku, kv, kw;
    // Highest control point index in each direction, not the count: 1 means two points.
    int nu = 1, nv = 1, nw = 1;
    Lattice() {
        // The bits of j choose the corner: bit 0 is x, bit 1 is y, bit 2 is z. So j = 5 gives (10,
        // 0, 30).
        for (int j = 0; j < 8; ++j)
            grid.emplace_back(j & 1 ? 10 : 0, j & 2 ? 20 : 0, j & 4 ? 30 : 0, 1);
        // A clamped degree-1 vector over two points needs only four knots, 0 0 1 1. The other
        // entries of the 50 are spare room, so size() does not tell how many knots are in use.
        for (auto* k : {&ku, &kv, &kw}) {
            k->assign(50, 0.0);
            MakeClampedKnots(1, 1, *k, 0.0, 1.0);
        }
    }
    // Takes one knot value for each of u, v and w, where 0 asks for no insertion. The grid, knot
    // vectors and counts are all updated in place.
    void Refine(double a, double b, double c) {
        CBezier::RefineControlGrid(a, b, c, 1, 1, 1, ku, kv, kw, grid, nu, nv, nw);
    }
    const CVector& At(int i, int j, int k) const {
        // The strides come from the current nu and nv, so lookups stay right after Refine has
        // enlarged the grid.
        return grid[static_cast<std::size_t>(i + (nu + 1) * (j + (nv + 1) * k))];
    }
};

TEST(CBezierRefineControlGrid, OneKnotAlongADegreeOneDirection) {
    struct Case {
        double t;
        double x; // of the new middle layer
    };
    for (const Case c : {Case{0.5, 5.0}, Case{0.25, 2.5}}) {
        // In degree 1 the new layer is the plain blend of its two neighbours, so t = 0.25 puts it
        // at x = 0.25 * 10 = 2.5. Three layers of 2 x 2 points make 12.
        Lattice l;
        l.Refine(c.t, 0, 0);
        EXPECT_EQ(l.nu, 2);
        EXPECT_EQ(l.nv, 1);
        EXPECT_EQ(l.grid.size(), 12u);
        // The knots in use number nu + degree + 2, here 2 + 1 + 2 = 5; entries past them are
        // padding and are not compared.
        EXPECT_EQ(std::vector<double>(l.ku.begin(), l.ku.begin() + 5),
                  (std::vector<double>{0, 0, c.t, 1, 1}));
        EXPECT_EQ(l.ku.size(), 50u) << "the vector keeps its length";
        for (int j = 0; j <= 1; ++j)
            for (int k = 0; k <= 1; ++k) {
                EXPECT_DOUBLE_EQ(l.At(1, j, k).x, c.x);
                EXPECT_DOUBLE_EQ(l.At(1, j, k).y, j * 20.0);
                EXPECT_DOUBLE_EQ(l.At(1, j, k).w, 1.0);
                EXPECT_DOUBLE_EQ(l.At(2, j, k).x, 10.0);
            }
    }
}

TEST(CBezierRefineControlGrid, DirectionsInOrderAndValuesThatAskForNothing) {
    Lattice l;
    // Inserting in both u and v gives 3 x 3 x 2 = 18 points. The point (1, 1, 1) lies on both new
    // layers: x = 0.5 * 10, y = 0.25 * 20, and z stays at the upper 30.
    l.Refine(0.5, 0.25, 0);
    EXPECT_EQ(l.nu, 2);
    EXPECT_EQ(l.nv, 2);
    EXPECT_EQ(l.nw, 1);
    ASSERT_EQ(l.grid.size(), 18u);
    EXPECT_DOUBLE_EQ(l.At(1, 1, 1).x, 5.0);
    EXPECT_DOUBLE_EQ(l.At(1, 1, 1).y, 5.0);
    EXPECT_DOUBLE_EQ(l.At(1, 1, 1).z, 30.0);

    const std::vector<CVector> before = l.grid;
    // Only a value strictly between the end knots inserts anything. The ends themselves, values
    // outside them and NaN, for which every ordered comparison is false, must leave the counts
    // alone.
    for (double t : {0.0, 1.0, -0.5, 2.0, std::nan("")}) {
        l.Refine(t, t, t);
        EXPECT_EQ(l.nu, 2) << t;
        EXPECT_EQ(l.nv, 2) << t;
        EXPECT_EQ(l.nw, 1) << t;
        EXPECT_EQ(l.grid.size(), before.size()) << t;
    }
}

TEST(CBezierRefineControlGrid, WeightsBlendInHomogeneousForm) {
    // The weights blend to (1 + 3) / 2 = 2. Blending the positions without their weights would
    // give x = 5 instead of 7.5.
    std::vector<CVector> grid = {CVector(0, 0, 0, 1), CVector(10, 0, 0, 3)};
    std::vector<double> ku = {0, 0, 1, 1, 0}, kv = {0, 1}, kw = {0, 1};
    int nu = 1, nv = 0, nw = 0;
    CBezier::RefineControlGrid(0.5, 0, 0, 1, 0, 0, ku, kv, kw, grid, nu, nv, nw);
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_DOUBLE_EQ(grid[1].w, 2.0);
    EXPECT_DOUBLE_EQ(grid[1].x, 7.5) << "(0.5 * 0 * 1 + 0.5 * 10 * 3) / 2";
    EXPECT_DOUBLE_EQ(grid[2].w, 3.0);
}

TEST(CBezierRefineControlGrid, ARepeatedKnotAndKnotVectorsThatGrow) {
    std::vector<CVector> grid = {CVector(0, 0, 0, 1), CVector(4, 0, 0, 1), CVector(8, 0, 0, 1)};
    // Five entries are exactly what nu = 2 in degree 1 uses, so the insertion has to lengthen the
    // vector to six. The value 0.5 is already a knot and becomes a double one.
    std::vector<double> ku = {0, 0, 0.5, 1, 1}, kv = {0, 1}, kw = {0, 1};
    int nu = 2, nv = 0, nw = 0;
    CBezier::RefineControlGrid(0.5, 0, 0, 1, 0, 0, ku, kv, kw, grid, nu, nv, nw);
    EXPECT_EQ(nu, 3);
    EXPECT_EQ(std::vector<double>(ku.begin(), ku.begin() + 6), (std::vector<double>{0, 0, 0.5, 0.5, 1, 1}));

    // The caps' 50-entry vectors take more than 46 knots.
    Lattice l;
    // Sixty insertions take nu from 1 to 61, which needs 61 + 1 + 2 = 64 knots and so outgrows the
    // 50 entries.
    for (int i = 1; i <= 60; ++i)
        l.Refine(i / 61.0, 0, 0);
    EXPECT_EQ(l.nu, 61);
    ASSERT_GE(l.ku.size(), 64u);
    // Two clamped zeros come first, so the i-th inserted knot sits at index i + 1.
    for (int i = 1; i <= 60; ++i)
        EXPECT_DOUBLE_EQ(l.ku[static_cast<std::size_t>(i + 1)], i / 61.0);
    // In degree 1 control point i lies at the parameter of knot i + 1, so point 30 has x = 10 * 30
    // / 61.
    EXPECT_DOUBLE_EQ(l.At(30, 1, 0).x, 10.0 * 30 / 61.0);
}

TEST(CBezierRefineControlGrid, TheRefinedGridDescribesTheSameVolume) {
    // Degree 2 in u, 1 in v and w, rational.
    std::vector<CVector> grid;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i)
                grid.emplace_back(i * 10.0 + j, j * 7.0 + i * i, k * 5.0 + i, 1.0 + 0.5 * ((i + j + k) % 3));
    std::vector<double> ku = {0, 0, 0, 0.5, 1, 1, 1}, kv = {0, 0, 1, 1}, kw = {0, 0, 1, 1};
    // Copies of the unrefined volume, needed because the refinement overwrites its arguments.
    const std::vector<CVector> g0 = grid;
    const std::vector<double> ku0 = ku, kv0 = kv, kw0 = kw;
    int nu = 3, nv = 1, nw = 1;
    CBezier::RefineControlGrid(0.3, 0.6, 0.45, 2, 1, 1, ku, kv, kw, grid, nu, nv, nw);
    EXPECT_EQ(nu, 4);
    EXPECT_EQ(nv, 2);
    EXPECT_EQ(nw, 2);
    // The samples include the inserted values 0.3, 0.6 and 0.45 themselves, where a wrong choice
    // of knot span would show, as well as points to either side of them.
    for (double u : {0.0, 0.1, 0.3, 0.55, 0.99})
        for (double v : {0.0, 0.6, 0.8})
            for (double w : {0.0, 0.45, 0.7}) {
                // Knot insertion changes the description but not the shape, so both grids must
                // give the same point at the same parameters, up to rounding.
                const CVector a = EvaluateNurbsVolumePoint(2, 1, 1, g0, 3, 1, 1, u, v, w, ku0, kv0, kw0);
                const CVector b = EvaluateNurbsVolumePoint(2, 1, 1, grid, nu, nv, nw, u, v, w, ku, kv, kw);
                EXPECT_NEAR(a.x, b.x, 1e-9);
                EXPECT_NEAR(a.y, b.y, 1e-9);
                EXPECT_NEAR(a.z, b.z, 1e-9);
            }
}

struct MeshCounts {
    int vertices, edges, triangles;
};
MeshCounts CountsOf(CBezier& s) {
    return {s.GetMesh().GetVertexCount(), s.GetMesh().GetEdgeCount(), s.GetMesh().GetTriangleCount()};
}

TEST(CBezierBuildCaps, NoFlagChangesNothingAndACornerRingMakesOneCell) {
    auto s = Band(Square(100), 40);
    ASSERT_TRUE(s->IsSurface());
    const MeshCounts band = CountsOf(*s);
    EXPECT_EQ(band.vertices, 10);
    s->BuildCaps(false, false);
    EXPECT_EQ(CountsOf(*s).vertices, band.vertices);
    EXPECT_EQ(CountsOf(*s).edges, band.edges);
    EXPECT_EQ(CountsOf(*s).triangles, band.triangles);

    // The second flag caps the first ring, here at z = 0, and the first flag caps the last row.
    // Four corners give a 2 x 2 grid: four new vertices, not shared with the band, and one cell of
    // two triangles with four sides and a diagonal, hence five edges.
    s->BuildCaps(false, true);
    const MeshCounts capped = CountsOf(*s);
    EXPECT_EQ(capped.vertices, band.vertices + 4);
    EXPECT_EQ(capped.edges, band.edges + 5);
    EXPECT_EQ(capped.triangles, band.triangles + 2) << "both candidates lie inside";
    for (int i = 0; i < 4; ++i) {
        const CVertex* v = s->GetMesh().GetVertex(band.vertices + i);
        ASSERT_NE(v, nullptr);
        EXPECT_DOUBLE_EQ(v->GetPosition().z, 0.0);
        EXPECT_NEAR(v->GetNormal().x, 0.0, 1e-12);
        EXPECT_NEAR(v->GetNormal().y, 0.0, 1e-12);
        EXPECT_NEAR(v->GetNormal().z, 1.0, 1e-12);
        // Column m carries knot m: columns 0 and 1 both carry 0.
        EXPECT_EQ(v->CurveParam(), 0.0f);
    }
}

TEST(CBezierBuildCaps, TopFirstThenBottomWithIdsFollowing) {
    auto s = Band(Square(100, 5), 40);
    // The top comes first although its flag is the second argument. The band holds ids 0 to 9, so
    // the top's four vertices get 10 to 13 and the bottom's 14 to 17.
    s->BuildCaps(true, true);
    ASSERT_EQ(s->GetMesh().GetVertexCount(), 18);
    for (int id = 10; id < 14; ++id)
        EXPECT_DOUBLE_EQ(s->GetMesh().GetVertex(id)->GetPosition().z, 5.0) << "the top: the first ring";
    for (int id = 14; id < 18; ++id)
        EXPECT_DOUBLE_EQ(s->GetMesh().GetVertex(id)->GetPosition().z, 45.0) << "the bottom: the last row";
    EXPECT_EQ(s->GetMesh().GetTriangleCount(), 8 + 4);
}

// In a work plane other than the front one the ring goes through the plane's
// map, the cap is laid out and clipped there, and its vertices come back
// through the map once: the cap lies on its ring, as in the front plane, the
// pieces the clip cuts too.
TEST(CBezierBuildCaps, InAnotherWorkPlaneTheCapLiesOnItsRing) {
    struct Case {
        const char* plane;
        std::vector<CVector> ring;
    };
    std::vector<CVector> diamond;
    // Taking i % 4 makes the fifth point repeat the first bit for bit, so the ring closes without
    // a rounding gap. The corners lie at the middles of the sides of a 100 x 100 box, which makes
    // the clip cut triangles.
    for (int i = 0; i <= 4; ++i) {
        const double a = M_PI / 2 * (i % 4);
        diamond.emplace_back(50 + 50 * std::cos(a), 50 + 50 * std::sin(a), -3, 1);
    }
    const Case cases[] = {{"top", Square(100, 5)}, {"left", Square(100, 7)}, {"top", diamond}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plane);
        // The plane is a setting outside the surface, so it has to be in place before the band is
        // built and stay until the cap is done.
        SetProjectionPlane(c.plane);
        auto s = Band(c.ring, 40);
        const int before = s->GetMesh().GetVertexCount();
        const int triangles = s->GetMesh().GetTriangleCount();
        s->BuildCaps(false, true);
        // The front plane is restored before the next assertion, since a failing ASSERT leaves the
        // test at once and would pass the other plane on to later tests.
        SetProjectionPlane("front");
        ASSERT_GT(s->GetMesh().GetTriangleCount(), triangles);
        CAABB ring;
        for (const CVector& p : c.ring)
            ring.Update(p);
        for (const auto& [id, vertex] : s->GetMesh().VertexMap()) {
            // Ids below the old vertex count belong to the band; the rest are the cap's grid
            // corners and the points added by cuts.
            if (id < before) continue;
            const CVector p = vertex->GetPosition();
            EXPECT_NEAR(p.z, c.ring[0].z, 1e-9) << id;
            EXPECT_GE(p.x, ring.min.x - 1e-9) << id;
            EXPECT_LE(p.x, ring.max.x + 1e-9) << id;
            EXPECT_GE(p.y, ring.min.y - 1e-9) << id;
            EXPECT_LE(p.y, ring.max.y + 1e-9) << id;
        }
    }
}

TEST(CBezierBuildCaps, RingPointsPlaceGridLinesAndOnlyInsideTrianglesJoin) {
    // A point on the box's lower side: one u knot, no v knot.
    const std::vector<CVector> side = {CVector(0, 0, 0, 1),     CVector(50, 0, 0, 1),  CVector(100, 0, 0, 1),
                                       CVector(100, 100, 0, 1), CVector(0, 100, 0, 1), CVector(0, 0, 0, 1)};
    auto s = Band(side, 10);
    const int before = s->GetMesh().GetVertexCount();
    s->BuildCaps(false, true);
    // The point (50, 0) adds a column at x = 50 but no row, so the grid is 3 columns by 2 rows, 6
    // vertices.
    EXPECT_EQ(s->GetMesh().GetVertexCount(), before + 6);

    // A twelve-sided ring: every cap triangle's centroid lies inside it.
    std::vector<CVector> ring;
    for (int i = 0; i <= 12; ++i) {
        const double a = 2 * M_PI * (i % 12) / 12.0;
        ring.emplace_back(100 * std::cos(a), 100 * std::sin(a), 0, 1);
    }
    auto round = Band(ring, 30);
    const int first = round->GetMesh().GetTriangleCount();
    round->BuildCaps(false, true);
    const CPolygon polygon(ring);
    const auto& triangles = round->GetMesh().Triangles();
    ASSERT_GT(static_cast<int>(triangles.size()), first + 12);
    double area = 0;
    for (std::size_t t = static_cast<std::size_t>(first); t < triangles.size(); ++t) {
        const CVector a = triangles[t]->GetVertex(0)->GetPosition(),
                      b = triangles[t]->GetVertex(1)->GetPosition(),
                      c = triangles[t]->GetVertex(2)->GetPosition();
        // The mean of the corners is the centroid. Inside the ring it shows the triangle was
        // rightly kept, even where its corners lie on the ring.
        const CVector g((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, 0, 1);
        const double piece = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        // Points a rounding apart give grid lines a rounding apart: slivers on the ring.
        if (piece > 1e-6) {
            EXPECT_TRUE(polygon.ContainsPoint(g)) << t;
        }
        area += piece;
    }
    // The exact area is 12 * 100 * 100 * sin(30 degrees) / 2 = 30000. The centroid check alone
    // would pass a cap with large holes; the sum must exceed 27000.
    EXPECT_GT(area, 0.9 * 30000.0) << "the dodecagon's area is 30000";
}

TEST(CBezierBuildCaps, BadRingsAddOnlyWhatLiesInsideThem) {
    struct Case {
        const char* name;
        std::vector<CVector> ring;
    };
    const std::vector<Case> cases = {
        {"repeated points",
         {CVector(0, 0, 0, 1), CVector(0, 0, 0, 1), CVector(100, 0, 0, 1), CVector(100, 0, 0, 1),
          CVector(100, 100, 0, 1), CVector(0, 100, 0, 1), CVector(0, 0, 0, 1)}},
        {"a flat box",
         {CVector(0, 0, 0, 1), CVector(50, 0, 0, 1), CVector(100, 0, 0, 1), CVector(0, 0, 0, 1)}},
        {"one point", {CVector(5, 5, 0, 1), CVector(5, 5, 0, 1), CVector(5, 5, 0, 1)}},
        {"a bow tie",
         {CVector(0, 0, 0, 1), CVector(100, 100, 0, 1), CVector(100, 0, 0, 1), CVector(0, 100, 0, 1),
          CVector(0, 0, 0, 1)}},
    };
    for (const Case& c : cases) {
        auto s = Band(c.ring, 10);
        const int before = s->GetMesh().GetTriangleCount();
        // A ring may add no triangles at all, so no minimum is asked for. What is added must have
        // finite corners within the box from 0 to 100, which holds each of these rings.
        s->BuildCaps(true, true);
        const CPolygon polygon(c.ring);
        for (std::size_t t = static_cast<std::size_t>(before); t < s->GetMesh().Triangles().size(); ++t) {
            const CTriangle* triangle = s->GetMesh().Triangles()[t];
            for (int k = 0; k < 3; ++k) {
                const CVector p = triangle->GetVertex(k)->GetPosition();
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
                EXPECT_TRUE(p.x >= -1e-9 && p.x <= 100 + 1e-9 && p.y >= -1e-9 && p.y <= 100 + 1e-9) << c.name;
            }
        }
    }
}

// The clipping on its own: a ring set as the outline and hand-made candidates.
class CapProbe : public CBezier {
public:
    // The ring must be closed, its last point repeating the first, and not empty. The lists get
    // segment starts and segment ends, so entry i of both together is one side: five points give
    // four sides.
    void SetRing(const std::vector<CVector>& ring) {
        OutlineList().assign(ring.begin(), ring.end() - 1);
        m_outline2.assign(ring.begin() + 1, ring.end());
    }
    // The caller states whether the corner is inside; nothing is computed from the ring. The
    // vertex goes to the mesh with id -1 and gets its number there, in order of adding.
    CapCorner Add(double x, double y, bool inside, float u = 0, float v = 0) {
        auto* vertex = new CVertex(CVector(x, y, 0, 1), u, v, -1);
        GetMesh().AddVertex(vertex);
        return {vertex, inside};
    }
};

TEST(CBezierClipCapTriangles, KeepsDropsAndCutsCandidates) {
    // A notch from the top down to (50, 10).
    const std::vector<CVector> notch = {CVector(0, 0, 0, 1),   CVector(100, 0, 0, 1), CVector(100, 100, 0, 1),
                                        CVector(50, 10, 0, 1), CVector(0, 100, 0, 1), CVector(0, 0, 0, 1)};
    CapProbe probe;
    probe.SetRing(notch);
    CapCandidate outsideCentroid;
    // All three corners lie on the ring and count as inside, but the centroid (50, 70) falls in
    // the notch, so the candidate is dropped.
    outsideCentroid.corners = {probe.Add(0, 100, true), probe.Add(50, 10, true), probe.Add(100, 100, true)};
    CapCandidate noneInside;
    // This triangle overlaps the ring, yet with no corner flagged inside it is dropped and not
    // cut.
    noneInside.corners = {probe.Add(-50, -50, false), probe.Add(150, -50, false), probe.Add(50, 150, false)};
    CapCandidate whole;
    // The centroid (50, 6) lies below the notch's tip at y = 10, so the triangle is kept with its
    // own vertices.
    whole.corners = {probe.Add(10, 5, true), probe.Add(90, 5, true), probe.Add(50, 8, true)};
    probe.ClipCapTriangles({outsideCentroid, noneInside, whole});
    ASSERT_EQ(probe.GetMesh().GetTriangleCount(), 1);
    EXPECT_EQ(probe.GetMesh().Triangles()[0]->GetVertex(0), whole.corners[0].vertex);
    EXPECT_EQ(probe.GetMesh().GetVertexCount(), 9) << "dropping and keeping add no vertex";

    // The right side of a square crosses two edges at their midpoints.
    CapProbe square;
    square.SetRing(Square(100));
    CapCandidate across;
    // Only the second corner lies beyond x = 100. The side to it from (50, 50) is cut at (100,
    // 50), the one from (50, 90) at (100, 70).
    across.corners = {square.Add(50, 50, true, 0, 0), square.Add(150, 50, false, 1, 0),
                      square.Add(50, 90, true, 0, 1)};
    square.ClipCapTriangles({across});
    ASSERT_EQ(square.GetMesh().GetVertexCount(), 5);
    // The three corners took ids 0 to 2, so the cut points are 3 and 4. Their parameters are
    // interpolated like their positions: halfway between (1, 0) and (0, 1) is (0.5, 0.5).
    const CVertex* vq = square.GetMesh().GetVertex(3);
    const CVertex* vr = square.GetMesh().GetVertex(4);
    EXPECT_NEAR(vq->GetPosition().x, 100, 1e-9);
    EXPECT_NEAR(vq->GetPosition().y, 50, 1e-9);
    EXPECT_FLOAT_EQ(vq->CurveParam(), 0.5f);
    EXPECT_FLOAT_EQ(vq->m_secondParam, 0.0f);
    EXPECT_NEAR(vr->GetPosition().y, 70, 1e-9);
    EXPECT_FLOAT_EQ(vr->CurveParam(), 0.5f);
    EXPECT_FLOAT_EQ(vr->m_secondParam, 0.5f);
    // What remains is the quad (50, 50), (100, 50), (100, 70), (50, 90), which takes two
    // triangles.
    EXPECT_EQ(square.GetMesh().GetTriangleCount(), 2) << "both inside pieces";
}

} // namespace

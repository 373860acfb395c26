// The polygon caps: the end rings triangulated over their own vertices.

#include "figures/curves/CBezier.h"

#include "figures/surfaces/surface_bands.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// n corners of a regular polygon of radius 100, counter-clockwise or not,
// closed by repeating the first unless open.
std::vector<CVector> Regular(int n, bool clockwise = false, bool open = false) {
    std::vector<CVector> ring;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -1 : 1) * 2 * M_PI * i / n;
        ring.emplace_back(100 * std::cos(a), 100 * std::sin(a), 0, 1);
    }
    if (!open) ring.push_back(ring.front());
    return ring;
}

int CapTriangles(const std::vector<CVector>& ring, bool bottom, bool top) {
    auto s = Band(ring, 25);
    const int vertices = s->GetMesh().GetVertexCount();
    const int before = s->GetMesh().GetTriangleCount();
    s->BuildPolygonCaps(bottom, top);
    EXPECT_EQ(s->GetMesh().GetVertexCount(), vertices) << "no vertex is added";
    // Every cap triangle joins vertices of one ring.
    const int last = static_cast<int>(ring.size());
    for (std::size_t t = static_cast<std::size_t>(before); t < s->GetMesh().Triangles().size(); ++t) {
        const CTriangle* triangle = s->GetMesh().Triangles()[t];
        const bool first = triangle->GetVertex(0)->m_id < last;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(triangle->GetVertex(k)->m_id < last, first);
    }
    return s->GetMesh().GetTriangleCount() - before;
}

TEST(CBezierBuildPolygonCaps, ConvexRingsGetAllTheirTrianglesWhateverTheirTurn) {
    struct Case {
        const char* name;
        std::vector<CVector> ring;
        bool bottom, top;
        int triangles;
    };
    const std::vector<Case> cases = {
        {"no flag", Regular(6), false, false, 0},
        {"top of a counter-clockwise hexagon", Regular(6), false, true, 4},
        {"bottom of the same", Regular(6), true, false, 4},
        {"both", Regular(6), true, true, 8},
        {"clockwise top", Regular(6, true), false, true, 4},
        {"clockwise bottom", Regular(6, true), true, false, 4},
        {"an open ring is closed", Regular(6, false, true), false, true, 4},
        {"a triangle", Regular(3), false, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CapTriangles(c.ring, c.bottom, c.top), c.triangles) << c.name;
}

TEST(CBezierBuildPolygonCaps, CollinearRepeatedAndCrossingRingsStayInTheirLists) {
    // A square sampled at its corners and midpoints: the straight samples are no ears.
    const std::vector<CVector> sides = {CVector(0, 0, 0, 1),     CVector(50, 0, 0, 1),  CVector(100, 0, 0, 1),
                                        CVector(100, 50, 0, 1),  CVector(100, 100, 0, 1), CVector(50, 100, 0, 1),
                                        CVector(0, 100, 0, 1),   CVector(0, 50, 0, 1),  CVector(0, 0, 0, 1)};
    const int straight = CapTriangles(sides, false, true);
    EXPECT_GT(straight, 0);
    EXPECT_LT(straight, 6);
    // A repeated sample and a bow tie: whatever the triangulation finds, no more.
    std::vector<CVector> repeated = Regular(6);
    repeated.insert(repeated.begin() + 2, repeated[2]);
    EXPECT_LE(CapTriangles(repeated, true, true), 10);
    const std::vector<CVector> bowTie = {CVector(0, 0, 0, 1), CVector(100, 100, 0, 1), CVector(100, 0, 0, 1),
                                         CVector(0, 100, 0, 1), CVector(0, 0, 0, 1)};
    EXPECT_LE(CapTriangles(bowTie, true, true), 4);
    // Every point on one line.
    const std::vector<CVector> flat = {CVector(0, 0, 0, 1), CVector(50, 0, 0, 1), CVector(100, 0, 0, 1),
                                       CVector(0, 0, 0, 1)};
    EXPECT_LE(CapTriangles(flat, true, true), 2);
}

} // namespace

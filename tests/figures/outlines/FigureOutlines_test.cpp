/*
 * Checks how the directed edges of a mesh become vertex chains, point lists and integer grid
 * paths, and tests two helpers for screen extents and scaled rounding. MeshEdgeChains is compared
 * with ReferenceChains, a plain and slow walk written here, and MeshOutlinePolylines must give one
 * list per chain in the same order. VisitMeshChainGridPaths must hand its callback what
 * ToClipperPath makes of those lists, so that the two routes agree. LayoutMeshes supplies
 * generated meshes for both comparisons. The order in which edges are built matters, because it
 * decides where a chain starts and which branch it takes.
 */
#include "figures/outlines/FigureOutlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "figures/outlines/ChainGridPaths.h"
#include "geometry/CAABB.h"
#include "mesh/mesh_builders.h"
#include "support/vector_expect.h"

namespace {

// A closed chain names its first vertex twice, so three edges give four entries, and the point
// list keeps that repeat.
TEST(MeshEdgeChains, ClosedTriangleEndsWithItsFirstVertex) {
    CMesh mesh;
    const auto v = AddChain(mesh, {{0, 0}, {10, 0}, {0, 10}}, true);
    const auto chains = MeshEdgeChains(mesh);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0], (std::vector<CVertex*>{v[0], v[1], v[2], v[0]}));
    const auto lists = MeshOutlinePolylines(mesh);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 4u);
    ExpectPoint(lists[0][3], 0, 0);
    ExpectPoint(lists[0][1], 10, 0);
}

TEST(MeshEdgeChains, SeparateSegmentsGiveOneChainEach) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {1, 0}});
    AddChain(mesh, {{5, 5}, {6, 5}});
    const auto lists = MeshOutlinePolylines(mesh);
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0].size(), 2u);
    ASSERT_EQ(lists[1].size(), 2u);
    ExpectPoint(lists[1][0], 5, 5);
    ExpectPoint(lists[1][1], 6, 5);
}

// At b both edges are free, and the first chain takes the one built first. It ends at c, which no
// edge leaves. The edge left over then starts a chain of its own, so b appears in both chains.
TEST(MeshEdgeChains, BranchTakesTheFirstListedEdgeAndStartsAnotherChainLater) {
    // 0 -> 1, then from 1 two edges: to 2 (listed first) and to 3.
    CMesh mesh;
    CVertex* a = AddPoint(mesh, 0, 0);
    CVertex* b = AddPoint(mesh, 1, 0);
    CVertex* c = AddPoint(mesh, 2, 0);
    CVertex* d = AddPoint(mesh, 1, 1);
    // The pointer is not kept: building a CEdge between two points of the mesh is enough for the
    // mesh to list it.
    new CEdge(a, b);
    new CEdge(b, c);
    new CEdge(b, d);
    const auto chains = MeshEdgeChains(mesh);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0], (std::vector<CVertex*>{a, b, c}));
    EXPECT_EQ(chains[1], (std::vector<CVertex*>{b, d}));
}

// The rule, spelled out: a chain starts at the first unused edge of the list
// and goes on with the first unused edge leaving its end, until none is left
// or it has come back to its start.
std::vector<std::vector<CVertex*>> ReferenceChains(const CMesh& mesh) {
    // Edges lacking an end are left out here, so the walk below can use GetStart and GetEnd
    // without checking.
    std::vector<CEdge*> edges;
    for (const auto& [id, edge] : mesh.EdgeMap())
        if (edge && edge->HasEnds()) edges.push_back(edge);
    std::vector<bool> used(edges.size());
    std::vector<std::vector<CVertex*>> chains;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        if (used[k]) continue;
        used[k] = true;
        std::vector<CVertex*> chain{edges[k]->GetStart(), edges[k]->GetEnd()};
        // The condition is tested before the first step, so an edge that starts and ends on one
        // vertex is already a complete chain. Only a return to the first vertex closes a chain;
        // meeting a middle vertex again does not stop it.
        for (std::size_t current = k; chain.back() != chain.front();) {
            // Searching from the front at each step is slow but follows the rule literally. The
            // edges before k are all used by now, so a match can only lie after k.
            std::size_t next = 0;
            while (next < edges.size() && (used[next] || edges[next]->GetStart() != edges[current]->GetEnd())) ++next;
            if (next == edges.size()) break;
            used[next] = true;
            chain.push_back(edges[next]->GetEnd());
            current = next;
        }
        chains.push_back(chain);
    }
    return chains;
}

// Meshes of the given edge count: one chain in list order (layout 0), loops
// round the points then a repeated edge (1), or edges at random (2 and 3).
class LayoutMeshes {
public:
    // Layout 1 with 16 edges has 10 points: edges 0 to 9 close a loop, edges 10 to 14 run from
    // point 0 to point 5, and edge 15 repeats 0 to 1. That makes three chains of 11, 6 and 2
    // vertices.
    void Fill(CMesh& mesh, unsigned edges, int layout) {
        std::vector<CVertex*> points;
        // Layouts 1 to 3 get about half as many points as edges, so vertices are shared. Even 3
        // edges give 3 points, which keeps the ranges passed to Random above zero.
        const unsigned pointCount = layout == 0 ? edges + 1 : edges / 2 + 2;
        for (unsigned i = 0; i < pointCount; ++i)
            points.push_back(AddPoint(mesh, i, i % 7));
        for (unsigned e = 0; e < edges; ++e) {
            if (layout == 0) new CEdge(points[e], points[e + 1]); // one chain in list order
            else if (layout == 1 && e + 1 < edges) new CEdge(points[e % pointCount], points[(e + 1) % pointCount]);
            else if (layout == 1) new CEdge(points[0], points[1]); // a closing loop, then a repeat
            else {
                const unsigned a = Random(pointCount);
                // The offset from a is 1 to pointCount - 1, so an edge never ends where it starts.
                // With 3 points, a = 2 and a draw of 1, the end is (2 + 1 + 1) % 3 = 1.
                new CEdge(points[a], points[(a + 1 + Random(pointCount - 1)) % pointCount]);
            }
        }
    }

private:
    // Returns a value from 0 to n - 1; n must not be 0. The unsigned arithmetic wraps by design,
    // and the low 8 bits are dropped because they repeat soonest in a generator of this kind.
    unsigned Random(unsigned n) {
        m_seed = m_seed * 1664525u + 1013904223u;
        return (m_seed >> 8) % n;
    }
    // The fixed start value gives the same meshes in each run. The value carries over from one
    // Fill to the next, so layouts 2 and 3 differ, and reordering the calls changes the meshes
    // that follow.
    unsigned m_seed = 12345;
};

TEST(MeshEdgeChains, FollowTheRuleInMeshesSmallAndLargeInAndOutOfOrder) {
    LayoutMeshes layouts;
    for (unsigned edges : {3u, 15u, 16u, 17u, 40u, 300u}) {
        for (int layout = 0; layout < 4; ++layout) {
            CMesh mesh;
            layouts.Fill(mesh, edges, layout);
            EXPECT_EQ(MeshEdgeChains(mesh), ReferenceChains(mesh)) << edges << " edges, layout " << layout;
            const auto lists = MeshOutlinePolylines(mesh);
            const auto chains = ReferenceChains(mesh);
            ASSERT_EQ(lists.size(), chains.size());
            for (std::size_t c = 0; c < chains.size(); ++c) {
                ASSERT_EQ(lists[c].size(), chains[c].size());
                // Comparing x is enough: Fill gives point i the x value i, so no two vertices
                // share it.
                for (std::size_t i = 0; i < chains[c].size(); ++i)
                    EXPECT_EQ(lists[c][i].x, chains[c][i]->m_position.x);
            }
        }
    }
}

// What VisitMeshChainGridPaths gives, and what ToClipperPath makes of each
// of MeshOutlinePolylines' lists, as (closed, path or nothing) pairs.
using GridChains = std::vector<std::pair<bool, std::optional<GridPath>>>;
// A refused path is kept as an empty optional, so it still takes its place in the list and later
// chains stay aligned in the comparison.
GridChains VisitedGridChains(const CMesh& mesh) {
    GridChains out;
    VisitMeshChainGridPaths(mesh, [&out](std::optional<GridPath>&& path, bool closed) {
        out.emplace_back(closed, std::move(path));
    });
    return out;
}
GridChains ReferenceGridChains(const CMesh& mesh) {
    GridChains out;
    for (const OutlinePoints& list : MeshOutlinePolylines(mesh)) {
        bool closed = false;
        std::optional<GridPath> path = ToClipperPath(list, closed);
        // ToClipperPath sets closed, so the pair can only be built after this call.
        out.emplace_back(closed, std::move(path));
    }
    return out;
}

TEST(VisitMeshChainGridPaths, GivesWhatToClipperPathMakesOfEachChainInAndOutOfListOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::vector<std::pair<double, double>>> chains; // listed one after another
        // One flag per chain; true adds an edge from its last point back to its first.
        std::vector<bool> closed;
    };
    // The chains with NaN or 5e15 must come out empty without stopping the walk, so a good loop
    // follows each. An empty path holds no coordinates, which lets the results compare equal in
    // spite of the NaN. The value 0.0004 rounds to grid 0 and merges with the point before it.
    const Case cases[] = {
        {"a closed square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, {true}},
        {"a closed triangle: three points are never closed", {{{0, 0}, {1, 0}, {0, 1}}}, {true}},
        {"points a grid step apart and repeated", {{{0, 0}, {0.0004, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}}, {true}},
        {"a square, an open run, a square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{5, 5}, {6, 5}, {6, 7}}, {{9, 9}, {10, 9}, {10, 10}, {9, 10}}},
         {true, false, true}},
        {"an open run ending the list", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{5, 5}, {6, 5}}}, {true, false}},
        {"a point the grid refuses", {{{0, 0}, {nan, 0}, {1, 1}, {0, 1}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}}, {true, true}},
        {"a point beyond the grid, then a good loop", {{{0, 0}, {5e15, 0}, {1, 1}}, {{5, 5}, {6, 5}, {6, 6}}}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMesh mesh;
        for (std::size_t k = 0; k < c.chains.size(); ++k) {
            std::vector<CVertex*> v;
            for (const auto& [x, y] : c.chains[k]) v.push_back(AddPoint(mesh, x, y));
            // Each edge is listed right after the one it continues, with the closing edge last, so
            // these meshes are in walking order.
            for (std::size_t i = 0; i + 1 < v.size(); ++i) new CEdge(v[i], v[i + 1]);
            if (c.closed[k]) new CEdge(v.back(), v.front());
        }
        EXPECT_EQ(VisitedGridChains(mesh), ReferenceGridChains(mesh));
    }
    // An open run whose end a later edge leaves, and meshes out of order:
    // the walk searches there.
    {
        CMesh mesh;
        CVertex* a = AddPoint(mesh, 0, 0);
        CVertex* b = AddPoint(mesh, 1, 0);
        CVertex* c = AddPoint(mesh, 5, 5);
        CVertex* d = AddPoint(mesh, 6, 5);
        CVertex* e = AddPoint(mesh, 1, 1);
        new CEdge(a, b);
        // Listed between two edges of the loop, this one has to be skipped on the way from b to e.
        // It comes out afterwards as the second chain.
        new CEdge(c, d);
        new CEdge(b, e);
        new CEdge(e, a);
        const GridChains chains = VisitedGridChains(mesh);
        EXPECT_EQ(chains, ReferenceGridChains(mesh));
        ASSERT_EQ(chains.size(), 2u);
        EXPECT_TRUE(chains[0].first); // a, b, e and back to a
        ASSERT_TRUE(chains[0].second);
        // The chain holds a, b, e, a; the repeated a is dropped from the closed path.
        EXPECT_EQ(chains[0].second->size(), 3u);
    }
    LayoutMeshes layouts;
    for (unsigned edges : {3u, 16u, 300u})
        for (int layout = 0; layout < 4; ++layout) {
            CMesh mesh;
            layouts.Fill(mesh, edges, layout);
            EXPECT_EQ(VisitedGridChains(mesh), ReferenceGridChains(mesh)) << edges << " edges, layout " << layout;
        }
}

TEST(MeshEdgeChains, EmptyMeshGivesNoChains) {
    CMesh mesh;
    // A point without edges belongs to no chain.
    AddPoint(mesh, 1, 1);
    EXPECT_TRUE(MeshEdgeChains(mesh).empty());
}

// The grid has 1000 steps per unit, and the closing point is reported through the flag instead of
// being stored, so five points become four.
TEST(ToClipperPath, ClosedSquareDropsTheRepeatedPoint) {
    bool closed = false;
    const auto path = ToClipperPath({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0),
                                     CVector(0, 0, 0)},
                                    closed);
    ASSERT_TRUE(path);
    EXPECT_TRUE(closed);
    EXPECT_EQ(*path, (GridPath{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
}

// A list of three points counts as open even when the last equals the first. At 1000 steps per
// unit 0.0004 becomes 0.4 and rounds to 0, so all three fall on one grid point and one is kept.
TEST(ToClipperPath, ThreePointsAreNeverClosedAndDuplicatesAreDropped) {
    bool closed = true;
    const auto path = ToClipperPath({CVector(0, 0, 0), CVector(0.0004, 0, 0), CVector(0, 0, 0)}, closed);
    ASSERT_TRUE(path);
    EXPECT_FALSE(closed);
    EXPECT_EQ(*path, (GridPath{{0, 0}}));
    // Halves round up: -0.0005 becomes -0.5 and then 0, while 1.0006 becomes 1000.6 and then 1001.
    const auto half = ToClipperPath({CVector(-0.0005, 1.0006, 0)}, closed);
    ASSERT_TRUE(half);
    EXPECT_EQ(*half, (GridPath{{0, 1001}}));
}

TEST(ToClipperPath, RefusesCoordinatesItCannotConvert) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One bad coordinate refuses the whole list, even between good points, and closed is reset to
    // false. Besides NaN and infinities this covers finite values too large once scaled.
    for (const CVector& bad : {CVector(nan, 0, 0), CVector(0, inf, 0), CVector(-inf, 0, 0), CVector(5e15, 0, 0),
                               CVector(0, -1e300, 0)}) {
        bool closed = true;
        EXPECT_FALSE(ToClipperPath({CVector(0, 0, 0), bad, CVector(1, 1, 0)}, closed));
        EXPECT_FALSE(closed);
    }
    bool closed = false;
    // 4e15 scales to 4e18 and is accepted, while 5e15 above scales to 5e18 and is refused, so the
    // limit lies between them.
    EXPECT_TRUE(ToClipperPath({CVector(4e15, -4e15, 0)}, closed));
}

TEST(BoxScreenExtent, ProjectsTheCornersAndWidensAFlatBox) {
    UseIdentityView();
    CAABB box;
    box.Update(CVector(0, 0, 0));
    box.Update(CVector(10, 20, 0));
    double x, y, w, h;
    BoxScreenExtent(box, x, y, w, h);
    EXPECT_NEAR(x, 550, 1e-9);
    EXPECT_NEAR(y, -445, 1e-9);
    EXPECT_NEAR(w, 10, 1e-9);
    EXPECT_NEAR(h, 20, 1e-9);
    // A box holding a single point has no extent on screen; width and height are then raised to
    // exactly 1.
    CAABB flat;
    flat.Update(CVector(3, 3, 0));
    BoxScreenExtent(flat, x, y, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
}

// Halves go towards positive infinity: 7.5 gives 8, 4.5 gives 5 and -4.5 gives -4. Products beyond
// the int range are clamped and NaN gives 0, since converting such a double to int directly is
// undefined in C++.
TEST(RoundScaled, RoundsHalfUpAndStaysInRange) {
    EXPECT_EQ(RoundScaled(5, 1.5), 8);
    EXPECT_EQ(RoundScaled(3, 1.5), 5);
    EXPECT_EQ(RoundScaled(-3, 1.5), -4);
    EXPECT_EQ(RoundScaled(7, 1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundScaled(7, -1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundScaled(7, std::nan("")), 0);
}

} // namespace

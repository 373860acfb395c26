/*
 * Hangs a lattice on curves, a circle and spheres through AttachDeformer, moves lattice vertices
 * and compares the resulting mesh with points taken before the edit. Attaching records local
 * coordinates for the target's points; a later Rebuild, Tessellate or BuildCurve turns them back
 * into positions through the lattice, so the tests call one of these after an edit. Lattice ids
 * run along x first, then y, then z, and mesh points are matched with local coordinates by their
 * place in the two lists. The view and the current transform are shared state: the fixture resets
 * the view, and the tests pop what they push.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "figures/surfaces/SurfaceSmoothing.h"
#include "geometry/CTVector.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"

namespace {

// The view lives outside the figures and one test zooms it without undoing that, so it is set
// again before each test; otherwise results would depend on the order in which the tests run.
class DeformerTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// Degree 1 through two points gives a plain segment, so the box is exactly the one spanned by a
// and b and expected lattice points can be worked out by hand. Two ends at z = 0 give a box with
// no depth.
std::unique_ptr<CBezier> Straight(CVector a, CVector b) {
    return CBezier::FromControlPoints(1, {a, b}, false, nullptr);
}

// A cubic B-spline in the plane z = 0, its box 0..100 by about -10..45.
std::unique_ptr<CBezier> Wave() {
    return CBezier::FromControlPoints(3, {{0, 0, 0}, {30, 60, 0}, {70, -20, 0}, {100, 40, 0}}, false, nullptr);
}

// The tessellation has to come before any AttachDeformer: a surface without a mesh gets no
// deformer, as the test of empty targets shows.
std::unique_ptr<CBezier> Sphere() {
    auto s = std::make_unique<CBezier>();
    s->BuildSphereSurface(CVector(10, 20, 30), 50.0f);
    s->Tessellate(nullptr);
    return s;
}

// Null entries are left out, so index i here equals index i in localCoords just as long as the
// mesh has no null vertex.
std::vector<CVector> MeshPoints(const CFigure& f) {
    std::vector<CVector> out;
    for (const auto& [id, v] : f.GetMesh().VertexMap())
        if (v) out.push_back(v->GetPosition());
    return out;
}

// Gives the largest difference along a single axis, not the distance in space: points (3, 4, 0)
// apart yield 4. Lists of unequal length fail the test but are still compared up to the shorter
// one, and two empty lists give 0.
double Farthest(const std::vector<CVector>& a, const std::vector<CVector>& b) {
    EXPECT_EQ(a.size(), b.size());
    double d = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        d = std::max({d, std::fabs(a[i].x - b[i].x), std::fabs(a[i].y - b[i].y), std::fabs(a[i].z - b[i].z)});
    return d;
}

// Changes the mesh vertex alone; the figure has to be rebuilt before its own points follow. A
// missing id fails the test, yet ASSERT_NE leaves just this helper and the caller runs on.
void MoveLatticeVertex(CBezier& c, int id, CVector by) {
    CVertex* v = c.deformer->latticeMesh.GetVertex(id);
    ASSERT_NE(v, nullptr);
    CVector p = v->GetPosition();
    v->SetPosition(CVector(p.x + by.x, p.y + by.y, p.z + by.z));
}

} // namespace

TEST_F(DeformerTest, LatticeKindsSubdivideTheBox) {
    // One lattice kind and what it must produce. Along an axis of n points last is n - 1 and
    // points is n cubed. With degree 1 there are n + 2 knots, the end ones doubled: 3 points give
    // 0, 0, 0.5, 1, 1.
    struct Row {
        const char* kind;
        int points;
        int last;
        std::vector<double> knots;
    };
    // The last two rows pin the fallback: a kind that is not known, or one that differs just in
    // letter case, gives the 2x2x2 lattice instead of no deformer.
    const Row rows[] = {
        {"2x2x2", 8, 1, {0, 0, 1, 1}},
        {"3x3x3", 27, 2, {0, 0, 0.5, 1, 1}},
        {"4x4x4", 64, 3, {0, 0, 1.0 / 3, 2.0 / 3, 1, 1}},
        {"5x5x5", 8, 1, {0, 0, 1, 1}},
        {"3X3X3", 8, 1, {0, 0, 1, 1}},
    };
    for (const Row& row : rows) {
        auto c = Straight(CVector(0, 0, 0), CVector(4, 2, 0));
        c->AttachDeformer(row.kind);
        ASSERT_NE(c->deformer, nullptr) << row.kind;
        const CFFD& d = *c->deformer;
        EXPECT_EQ(d.latticePoints.size(), static_cast<std::size_t>(row.points)) << row.kind;
        EXPECT_EQ(d.latticeMesh.VertexMap().size(), static_cast<std::size_t>(row.points)) << row.kind;
        EXPECT_EQ(d.lastX, row.last);
        EXPECT_EQ(d.lastZ, row.last);
        EXPECT_EQ(d.degreeY, 1u);
        for (std::size_t i = 0; i < row.knots.size(); ++i) {
            EXPECT_DOUBLE_EQ(d.knotsX[i], row.knots[i]) << row.kind << " knot " << i;
            EXPECT_DOUBLE_EQ(d.knotsZ[i], row.knots[i]) << row.kind << " knot " << i;
        }
        EXPECT_EQ(d.GetColourSet().fill, 0x00FF00u);
    }
    // The worked points of "3x3x3" over (0, 0, 0)-(4, 2, 0).
    auto c = Straight(CVector(0, 0, 0), CVector(4, 2, 0));
    // Three points per axis cut the box into halves. Index 1 is one step in x, 4 / 2 = 2; index 3
    // is one step in y, 2 / 2 = 1; index 26 = 2 + 3 * 2 + 9 * 2 is the far corner.
    c->AttachDeformer("3x3x3");
    const std::vector<CVector>& p = c->deformer->latticePoints;
    EXPECT_TRUE(p[1].Equals(CVector(2, 0, 0)));
    EXPECT_TRUE(p[3].Equals(CVector(0, 1, 0)));
    EXPECT_TRUE(p[26].Equals(CVector(4, 2, 0)));
    // "4x4x4" takes t in single precision: 1/3 and 2/3 of 3 are not 1 and 2.
    auto d = Straight(CVector(0, 0, 0), CVector(3, 3, 0));
    d->AttachDeformer("4x4x4");
    // The comparison is exact on purpose. The float nearest to 1/3 lies slightly above it, and
    // three times that is 1.0000000298; computing t in double would give 1 and fail here. The last
    // point has t = 1 and stays exact.
    EXPECT_EQ(d->deformer->latticePoints[1].x, 1.0000000298023224);
    EXPECT_EQ(d->deformer->latticePoints[2].x, 2.0000000596046448);
    EXPECT_EQ(d->deformer->latticePoints[3].x, 3.0);
}

TEST_F(DeformerTest, LatticeMeshJoinsGridNeighbours) {
    // Edges as laid down, some twice: 12, 66 and 192.
    for (const auto& [kind, edges] : {std::pair{"2x2x2", 12u}, std::pair{"3x3x3", 66u}, std::pair{"4x4x4", 192u}}) {
        auto c = Wave();
        c->AttachDeformer(kind);
        const CFFD& d = *c->deformer;
        EXPECT_EQ(d.latticeMesh.EdgeMap().size(), edges) << kind;
        // Id distance to the next point in y and in z; the next in x is 1 away. For 3x3x3 these
        // are 3 and 9.
        const int nx = d.lastX + 1, layer = nx * (d.lastY + 1);
        std::set<std::pair<int, int>> distinct;
        for (const auto& [id, e] : d.latticeMesh.EdgeMap()) {
            const int a = e->GetStart()->m_id, b = e->GetEnd()->m_id;
            const int step = b - a;
            EXPECT_TRUE(step == 1 || step == nx || step == layer) << kind << " " << a << "-" << b;
            // Start ids are always the lower ones, as the steps above are positive, so an edge
            // laid down twice gives the same pair and is counted once.
            distinct.insert({a, b});
        }
        const int n = d.lastX + 1;
        // Each of the 3 directions has n - 1 edges on each of n * n lines: 12, 54 and 144. Against
        // the 66 and 192 laid down, 3x3x3 repeats 12 edges and 4x4x4 repeats 48.
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(3 * (n - 1) * n * n)) << kind << ": every grid edge";
        for (const auto& [id, v] : d.latticeMesh.VertexMap())
            EXPECT_TRUE(v->GetPosition().Equals(d.latticePoints[static_cast<std::size_t>(id)]));
    }
}

TEST_F(DeformerTest, LocalCoordinatesSpanTheBox) {
    auto c = Straight(CVector(0, 0, 0), CVector(4, 2, 0));
    ASSERT_EQ(c->uSampleCount, 150);
    c->AttachDeformer("2x2x2");
    const std::vector<CVector>& local = c->deformer->localCoords;
    // 150 steps along the curve have 151 ends, so index 75 below is the middle sample.
    ASSERT_EQ(local.size(), 151u);
    // The ends lie on the box's faces: inside, at 0 and 1; z is flat.
    EXPECT_DOUBLE_EQ(local.front().x, 0.0);
    EXPECT_DOUBLE_EQ(local.front().y, 0.0);
    EXPECT_DOUBLE_EQ(local.back().x, 1.0);
    EXPECT_DOUBLE_EQ(local.back().y, 1.0);
    EXPECT_EQ(local[75].z, 1e15);
    // No y flip: y runs up with the drawing.
    CAABB box;
    box.Update(CVector(0, 0, 0));
    box.Update(CVector(10, 20, 30));
    // y is 5 / 20 = 0.25, where a flipped axis would give 0.75. z lies on the upper face, 30 / 30
    // = 1, and still counts as inside.
    const CVector inside = CFFD::LocalCoordinate(box, CVector(5, 5, 30));
    EXPECT_DOUBLE_EQ(inside.y, 0.25);
    EXPECT_DOUBLE_EQ(inside.z, 1.0);
    // Just x = 11 leaves the box, while z = 5 is well within 0..30. Yet z is expected to be -1
    // too: one axis outside marks the whole point, so a coordinate must not be used axis by axis.
    const CVector outside = CFFD::LocalCoordinate(box, CVector(11, 5, 5));
    EXPECT_EQ(outside.x, -1.0);
    EXPECT_EQ(outside.z, -1.0);
}

TEST_F(DeformerTest, AnUneditedLatticeLeavesEveryTargetWhereItWas) {
    for (const char* kind : {"2x2x2", "3x3x3", "4x4x4"}) {
        auto wave = Wave();
        const std::vector<CVector> before = MeshPoints(*wave);
        wave->AttachDeformer(kind);
        wave->Rebuild(nullptr);
        // The tolerance has to cover the single-precision t of 4x4x4: over a width of 100 its
        // inner points sit about 1e-6 off the even spacing, which shifts the curve by about as
        // much even without an edit.
        EXPECT_LT(Farthest(MeshPoints(*wave), before), 1e-5) << kind;

        auto circle = CCercle::FromCentreRadius(CVector(5, 5, 0), 40.0f);
        ASSERT_NE(circle, nullptr);
        const std::vector<CVector> ring = MeshPoints(*circle);
        circle->AttachDeformer(kind);
        ASSERT_NE(circle->deformer, nullptr) << kind;
        circle->Rebuild(nullptr);
        EXPECT_LT(Farthest(MeshPoints(*circle), ring), 1e-5) << kind;

        auto sphere = Sphere();
        const std::vector<CVector> ball = MeshPoints(*sphere);
        sphere->AttachDeformer(kind);
        ASSERT_NE(sphere->deformer, nullptr) << kind;
        // A surface is bent just in this state. In state 1 Tessellate leaves the mesh as it was,
        // and the comparison below would hold without the lattice having been evaluated.
        sphere->SetSelectState(0);
        sphere->Tessellate(nullptr);
        EXPECT_LT(Farthest(MeshPoints(*sphere), ball), 1e-5) << kind;
    }
}

TEST_F(DeformerTest, ALatticeCornerBendsTheCurveOnlyFromItsFirstLayer) {
    auto flat = Wave();
    const std::vector<CVector> before = MeshPoints(*flat);
    flat->AttachDeformer("2x2x2");
    // Corner 7 (maximum x and y, upper z layer) alone: nothing moves.
    MoveLatticeVertex(*flat, 7, CVector(0, 50, 0));
    flat->Rebuild(nullptr);
    EXPECT_LT(Farthest(MeshPoints(*flat), before), 1e-9);
    // Corner 3 (same place, layer 0) pulls the end up; the start stays.
    MoveLatticeVertex(*flat, 3, CVector(0, 50, 0));
    flat->Rebuild(nullptr);
    const std::vector<CVector> bent = MeshPoints(*flat);
    // These coordinates date from the attachment and refer to the unbent curve, which is why they
    // can predict the bent one below: at (0.5, 0.5) the pull of 50 raises the sample by 12.5. x
    // stays, as the corner moved in y alone.
    const std::vector<CVector>& local = flat->deformer->localCoords;
    ASSERT_EQ(bent.size(), before.size());
    double top = -1e300;
    for (std::size_t i = 0; i < bent.size(); ++i) {
        // Bilinear over the first layer: corner 3 weighs u v.
        EXPECT_NEAR(bent[i].y, before[i].y + 50 * local[i].x * local[i].y, 1e-6) << i;
        EXPECT_NEAR(bent[i].x, before[i].x, 1e-6) << i;
        top = std::max(top, bent[i].y);
    }
    EXPECT_GT(top, before.back().y + 40);
    EXPECT_DOUBLE_EQ(flat->GetBoundingBox().max.y, top) << "the box follows the bent curve";

    // Moved with its lattice, the bent curve keeps its shape.
    CTVector t;
    // ApplyTransform takes no argument and uses the current transform, so the translation has to
    // be applied before it. The push and the pop keep it from reaching the later steps.
    t.PushTransform();
    t.IdentityTransform();
    t.Translate(CVector(200, 0, 0));
    t.Apply();
    flat->ApplyTransform();
    t.PopTransform();
    const std::vector<CVector> moved = MeshPoints(*flat);
    ASSERT_EQ(moved.size(), bent.size());
    for (std::size_t i = 0; i < moved.size(); i += 25)
        EXPECT_NEAR(moved[i].x, bent[i].x + 200, 1e-6) << i;

    // Control points moved apart from the lattice: the boxes no longer meet
    // and nothing is bent.
    for (CVector& p : flat->controlPoints)
        p.x += 5000;
    // The lattice stays behind, 5000 units away. x has changed with the control points, so y alone
    // is compared with the curve as it was before the lattice was attached.
    flat->Rebuild(nullptr);
    const std::vector<CVector> apart = MeshPoints(*flat);
    for (std::size_t i = 0; i < apart.size(); i += 25)
        EXPECT_NEAR(apart[i].y, before[i].y, 1e-9) << i;
}

TEST_F(DeformerTest, ASurfaceBendsWithItsLatticeAndSmoothingKeepsOneEntryPerVertex) {
    auto sphere = Sphere();
    sphere->AttachDeformer("2x2x2");
    // Taken before the corner moves, so that the check on the bounding box further down compares
    // with the unbent extent.
    const CAABB box = sphere->deformer->LatticeBox();
    const std::vector<CVector> ball = MeshPoints(*sphere);
    MoveLatticeVertex(*sphere, 7, CVector(0, 0, 40));
    sphere->SetSelectState(1); // outside vertex editing the mesh stays
    sphere->Tessellate(nullptr);
    EXPECT_LT(Farthest(MeshPoints(*sphere), ball), 1e-9);
    sphere->SetSelectState(0);
    sphere->Tessellate(nullptr);
    const std::vector<CVector> bent = MeshPoints(*sphere);
    // The trilinear value: each vertex rises by 40 u v w.
    const std::vector<CVector>& local = sphere->deformer->localCoords;
    ASSERT_EQ(local.size(), ball.size());
    // A vertex in the middle of the box, at (0.5, 0.5, 0.5), rises by 40 / 8 = 5. The outline is
    // checked at the same index, because it has to follow the bent mesh and not the smooth sphere.
    for (std::size_t i = 0; i < bent.size(); i += 37) {
        const CVector c = local[i];
        EXPECT_NEAR(bent[i].z, ball[i].z + 40 * c.x * c.y * c.z, 1e-6) << i;
        EXPECT_NEAR(sphere->GetOutlineA()[i].z, bent[i].z, 1e-9) << i;
    }
    EXPECT_GT(sphere->GetBoundingBox().max.z, box.max.z);

    // Steps of 4 and 6 give 5 * 7 = 35 vertices. The local coordinates must be made anew for them,
    // since a list left from the old mesh would pair vertices with foreign coordinates. The range
    // check below rules out the -1 that marks a point outside the box.
    ASSERT_TRUE(SmoothSurface(sphere.get(), 4, 6, -1));
    EXPECT_EQ(sphere->deformer->localCoords.size(), static_cast<std::size_t>(5 * 7));
    EXPECT_EQ(sphere->GetMesh().VertexMap().size(), 35u);
    for (const CVector& c : sphere->deformer->localCoords) {
        EXPECT_GE(c.x, 0.0);
        EXPECT_LE(c.x, 1.0);
    }
}

TEST_F(DeformerTest, PicksDragsMovesAndTurnsOfLatticeVertices) {
    auto c = Wave();
    c->AttachDeformer("2x2x2");
    CFFD& d = *c->deformer;
    // A copy of the box before any edit: the checks below measure moved and unmoved vertices
    // against these original corners.
    const CAABB box = d.LatticeBox();
    const CVector corner3 = box.Corner(3);
    // Reads the picks anew at each call and sorts them by id, so the order in which vertices were
    // picked plays no part.
    auto picked = [&d] {
        std::set<int> ids;
        for (auto it = d.latticeMesh.PickedVerticesBegin(); it != d.latticeMesh.PickedVerticesEnd(); ++it)
            ids.insert(it->first);
        return ids;
    };
    // Before any pick the scope is a new mesh's: a drag moves the picked, none.
    EXPECT_EQ(d.latticeMesh.GetSelectionMode(), 3);
    c->SetSelectState(0);
    c->DragPreview(0, nullptr, CVector(0, 0, 0), CVector(5, 5, 0));
    EXPECT_TRUE(d.latticeMesh.GetVertex(3)->GetPosition().Equals(corner3));

    // Mode 0 at corner 3 of a flat curve picks it and corner 7 with it.
    ASSERT_TRUE(c->HitTestVertex(CVector(corner3.x + 3, corner3.y - 2, 0), 0));
    EXPECT_EQ(c->GetSelectState(), 0);
    EXPECT_EQ(picked(), (std::set<int>{3, 7}));
    EXPECT_EQ(d.latticeMesh.GetSelectionMode(), 1);
    c->DragPreview(0, nullptr, CVector(0, 0, 0), CVector(5, 7, 0));
    EXPECT_TRUE(d.latticeMesh.GetVertex(7)->GetPosition().Equals(CVector(corner3.x + 5, corner3.y + 7, 0)));
    EXPECT_TRUE(d.latticeMesh.GetVertex(1)->GetPosition().Equals(box.Corner(1)));
    // A miss: false, nothing picked, the deformer's state 3; the curve's own
    // control points are then asked.
    EXPECT_FALSE(d.HitTestVertex(CVector(500, 500, 0), 0));
    EXPECT_TRUE(picked().empty());
    EXPECT_EQ(d.GetSelectState(), 3);
    // A mode other than the known ones picks nothing, even exactly on a corner.
    EXPECT_FALSE(d.HitTestVertex(box.Corner(0), 7));
    // Mode 1 picks the x slice of the vertices near the point, mode 2 adds
    // the y slice.
    ASSERT_TRUE(d.HitTestVertex(box.Corner(0), 1));
    EXPECT_EQ(picked(), (std::set<int>{0, 2, 4, 6}));
    // Empties the picks of mode 1, so that the set after the next hit shows the y slice alone: ids
    // 0 and 1, and 4 and 5 one layer up.
    EXPECT_FALSE(d.HitTestVertex(CVector(500, 500, 0), 0));
    ASSERT_TRUE(d.HitTestVertex(box.Corner(1), 2));
    EXPECT_EQ(picked(), (std::set<int>{0, 1, 4, 5}));

    // MoveControls takes the picked vertices through the current transform.
    ASSERT_TRUE(d.HitTestVertex(box.Corner(0), 0));
    CTVector t;
    t.PushTransform();
    t.IdentityTransform();
    t.Translate(CVector(0, -30, 0));
    t.Apply();
    // The point passed in must have no influence: vertex 0 is expected to move by the translation
    // of -30 in y, not by 99.
    c->MoveControls(CVector(99, 99, 0));
    t.PopTransform();
    EXPECT_TRUE(d.latticeMesh.GetVertex(0)->GetPosition().Equals(CVector(box.min.x, box.min.y - 30, 0)));
    EXPECT_TRUE(d.latticeMesh.GetVertex(2)->GetPosition().Equals(box.Corner(2)));

    // Mode 2 turns the picked vertices about the curve's reference point,
    // about the y axis: a half turn mirrors x about it.
    c->SetReferencePoint(CVector(50, 0, 0));
    ASSERT_TRUE(d.HitTestVertex(box.Corner(2), 0));
    // From +x to -x is a half turn. About x = 50 it takes x to 2 * 50 - x, hence the 100 -
    // box.min.x below, and leaves y alone.
    c->RotateToward(2, CVector(1, 0, 0), CVector(-1, 0, 0));
    const CVector turned = d.latticeMesh.GetVertex(2)->GetPosition();
    EXPECT_NEAR(turned.x, 100 - box.min.x, 1e-9);
    EXPECT_NEAR(turned.y, box.max.y, 1e-9);

    // A hit on the lattice outline drags every vertex.
    d.UpdateLatticePoints();
    // Vertex 1 is not at the corner picked last, so its move below shows that mode 0 drags
    // regardless of the picks.
    d.latticeMesh.SetSelectionMode(0);
    const CVector before1 = d.latticeMesh.GetVertex(1)->GetPosition();
    c->DragPreview(0, nullptr, CVector(0, 0, 0), CVector(1, 2, 0));
    EXPECT_TRUE(d.latticeMesh.GetVertex(1)->GetPosition().Equals(CVector(before1.x + 1, before1.y + 2, 0)));
}

TEST_F(DeformerTest, AttachingAgainKeepsOneDeformerAndNothingAttachesToEmptyTargets) {
    auto c = Wave();
    c->AttachDeformer("2x2x2");
    const CFFD* first = c->deformer.get();
    c->AttachDeformer("4x4x4");
    ASSERT_NE(c->deformer, nullptr);
    EXPECT_EQ(c->deformer->kind, "4x4x4");
    EXPECT_EQ(c->deformer->latticePoints.size(), 64u);
    EXPECT_TRUE(c->hasDeformer);
    EXPECT_TRUE(c->deformerHoldsShape);
    (void)first;

    CBezier empty; // no control points: no samples
    empty.AttachDeformer("2x2x2");
    EXPECT_EQ(empty.deformer, nullptr);
    EXPECT_FALSE(empty.hasDeformer);
    CBezier surface;
    surface.isSurface = true; // no mesh
    surface.AttachDeformer("3x3x3");
    EXPECT_EQ(surface.deformer, nullptr);

    // A lattice point that is not a number bends nothing.
    auto w = Wave();
    const std::vector<CVector> before = MeshPoints(*w);
    w->AttachDeformer("2x2x2");
    w->deformer->latticeMesh.GetVertex(3)->SetPosition(CVector(std::nan(""), 0, 0));
    w->Rebuild(nullptr);
    EXPECT_LT(Farthest(MeshPoints(*w), before), 1e-9);

    // A copy keeps the lattice edits.
    auto bent = Wave();
    bent->AttachDeformer("3x3x3");
    // Id 8 = 2 + 3 * 2 is the corner of maximum x and y in the first z layer, the layer that bends
    // a flat curve.
    MoveLatticeVertex(*bent, 8, CVector(0, 30, 0));
    bent->Rebuild(nullptr);
    std::unique_ptr<CFigure> copy = bent->Clone();
    auto& twin = static_cast<CBezier&>(*copy);
    ASSERT_NE(twin.deformer, nullptr);
    EXPECT_NE(twin.deformer.get(), bent->deformer.get());
    // A target still pointing at the source would make the copy's deformer work on the wrong
    // figure, or on a destroyed one once the source is gone.
    EXPECT_EQ(twin.deformer->target, &twin);
    // Computes the copy's points again from its own lattice; without this the comparison would
    // just look at a copied mesh.
    twin.Rebuild(nullptr);
    EXPECT_LT(Farthest(MeshPoints(twin), MeshPoints(*bent)), 1e-12);
}

TEST_F(DeformerTest, ABentChainKeepsItsShapeWhenFlattenedAtAnotherScale) {
    CBezier chain;
    chain.controlPoints = {{0, 0, 0}, {10, 30, 0}, {20, 30, 0}, {30, 0, 0}, {40, -30, 0}, {50, -30, 0}, {60, 0, 0}};
    CDC dc;
    chain.BuildCurve(&dc);
    chain.AttachDeformer("3x3x3");
    ASSERT_NE(chain.deformer, nullptr);
    const std::size_t samples = chain.deformer->localCoords.size();
    MoveLatticeVertex(chain, 8, CVector(10, 20, 0));
    chain.BuildCurve(&dc);
    const std::vector<CVector> near = MeshPoints(chain);
    UseZoomedView(6); // flattened again, into more points
    // Both caches are dropped after the view has changed; otherwise the earlier flattening could
    // be used again and the zoom would have no effect.
    chain.flattenCacheValid = false;
    chain.segmentFlattenCache.clear();
    CDC zoomed;
    chain.BuildCurve(&zoomed);
    EXPECT_NE(chain.samplePoints.size() + 1, samples) << "the flattening changed";
    // The coordinates of the first flattening stay in force, so the bent mesh keeps its number of
    // points and their places at another zoom.
    EXPECT_EQ(chain.deformer->localCoords.size(), samples);
    EXPECT_LT(Farthest(MeshPoints(chain), near), 1e-9);
    // Its record carries as many local coordinates as it holds.
    ByteWriter w;
    chain.deformer->Save(w);
    ByteReader r(w.Data());
    // Opened with no target and as another kind than the saved 3x3x3, so the number of coordinates
    // has to come from the record itself.
    CFFD back(nullptr, "2x2x2");
    ASSERT_TRUE(back.Open(r)) << r.Error();
    EXPECT_EQ(back.localCoords.size(), samples);
}


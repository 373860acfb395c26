/*
 * Checks how Tessellate turns a control grid into the vertices, edges and triangles of the
 * figure's mesh, and what becomes of that mesh when it is edited, shaded, hit, dragged or stored.
 * Sample counts are intervals, so U by V gives (U + 1) * (V + 1) vertices, numbered along u first,
 * and a cell adds five edges and two triangles. The first call builds these elements; after an
 * edit, rasterDirty makes the next call move the same vertices. Light and shading are shared
 * settings, which the fixture resets around each case.
 */
#include <gtest/gtest.h>

#include "figures/blocks/FigureFactory.h"
#include "figures/camera/CCAM.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "figures/surfaces/surface_profiles.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "figures/surfaces/SurfaceBuilding.h"
#include "mesh/CEdge.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"

#include <cmath>
#include <memory>

#include "platform/bytes.h"

namespace {

class BezierTessellateTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseIdentityView();
        ResetSurfaceSettings();
    }
    void TearDown() override { ResetSurfaceSettings(); }
};

int Id(const CVertex* v) { return v ? v->m_id : -1; }

// A cubic loft of three wavy profiles.
void Loft(CBezier& s) {
    std::vector<std::unique_ptr<CBezier>> profiles;
    for (int k = 0; k < 3; ++k)
        profiles.push_back(SplineProfile(3, {{0, 0, 40.0 * k}, {30, 20, 40.0 * k}, {60, -10, 40.0 * k + 5}, {90, 0, 40.0 * k}}));
    ASSERT_TRUE(s.BuildSurface("loft", Pointers(profiles), 3, 0.0f));
}

TEST_F(BezierTessellateTest, CountsIdsAndTrianglesOfTheCells) {
    // U = 2, V = 1, W = 0: 6 vertices, 2 cells, 10 edges, 4 triangles.
    CBezier s;
    Loft(s);
    s.uSampleCount = 2;
    s.vSampleCount = 1;
    s.Tessellate(nullptr);
    ASSERT_TRUE(s.IsSurface());
    const CMesh& mesh = s.GetMesh();
    EXPECT_EQ(mesh.GetVertexCount(), 6);
    // A cell makes five edges, its four sides and the diagonal. Two cells make 10 although only 9
    // are distinct: the side between them is made once for each cell.
    EXPECT_EQ(mesh.GetEdgeCount(), 10);
    ASSERT_EQ(mesh.GetTriangleCount(), 4);
    for (int id = 0; id < 6; ++id)
        ASSERT_NE(mesh.GetVertex(id), nullptr) << id;
    const CTriangle* t0 = mesh.GetTriangle(0);
    const CTriangle* t1 = mesh.GetTriangle(1);
    EXPECT_EQ(Id(t0->GetVertex(0)), 0);
    EXPECT_EQ(Id(t0->GetVertex(1)), 1);
    EXPECT_EQ(Id(t0->GetVertex(2)), 4);
    // The second triangle starts at the far corner and goes back: 4, 3, 0 turns the same way as 0,
    // 1, 4, so both face the same side.
    EXPECT_EQ(Id(t1->GetVertex(0)), 4);
    EXPECT_EQ(Id(t1->GetVertex(1)), 3);
    EXPECT_EQ(Id(t1->GetVertex(2)), 0);
    // The diagonal runs from Q00 to Q11.
    EXPECT_EQ(Id(mesh.GetEdge(4)->GetStart()), 0);
    EXPECT_EQ(Id(mesh.GetEdge(4)->GetEnd()), 4);

    // Every sample and normal agrees with the kernel; u is the texture float.
    for (int j = 0; j <= 1; ++j)
        for (int k = 0; k <= 2; ++k) {
            const CVertex* v = mesh.GetVertex(k + 3 * j);
            const double u = s.uParams[static_cast<std::size_t>(k)], w = s.vParams[static_cast<std::size_t>(j)];
            EXPECT_LT(Distance(v->GetPosition(), GridPoint(s, u, w)), 1e-9);
            const CVector du = EvaluateNurbsSurfaceDerivative(s.uDegree, s.vDegree, s.controlGrid, s.uControlCount,
                                                              s.vControlCount, u, w, s.uKnots, s.vKnots, true, false);
            const CVector dv = EvaluateNurbsSurfaceDerivative(s.uDegree, s.vDegree, s.controlGrid, s.uControlCount,
                                                              s.vControlCount, u, w, s.uKnots, s.vKnots, false, true);
            // The order of the product decides the side the normal points to; dv cross du would
            // give the opposite one.
            CVector n = du.Cross(dv);
            const double length = CVector::Length3(n);
            EXPECT_LT(Distance(v->GetNormal(), CVector(n.x / length, n.y / length, n.z / length)), 1e-9);
            EXPECT_EQ(v->CurveParam(), static_cast<float>(u));
        }
    // The last sample stops just short of 1, so it falls inside the last knot span and not on its
    // end.
    EXPECT_NEAR(s.uParams[2], 1 - 1e-9, 1e-15);

    // A second call changes nothing.
    const CVector before = mesh.GetVertex(2)->GetPosition();
    s.Tessellate(nullptr);
    EXPECT_EQ(mesh.GetVertexCount(), 6);
    EXPECT_EQ(mesh.GetEdgeCount(), 10);
    EXPECT_EQ(mesh.GetTriangleCount(), 4);
    EXPECT_TRUE(mesh.GetVertex(2)->GetPosition().Equals(before));

    // An edit moves the vertices in place: same ids, same edges and triangles.
    const CVertex* kept = mesh.GetVertex(2);
    // The blend factors of a sample add up to one, so raising all control points by 10 raises each
    // vertex by 10.
    for (CVector& p : s.controlGrid)
        p.z += 10;
    // The flag announces the edit, and the call clears it once the vertices have moved. Edges and
    // triangles refer to vertices, not to positions, so they need no rebuilding.
    s.rasterDirty = true;
    s.Tessellate(nullptr);
    EXPECT_FALSE(s.rasterDirty);
    EXPECT_EQ(mesh.GetVertex(2), kept);
    EXPECT_NEAR(mesh.GetVertex(2)->GetPosition().z, before.z + 10, 1e-9);
    EXPECT_EQ(mesh.GetEdgeCount(), 10);
    EXPECT_EQ(mesh.GetTriangleCount(), 4);
    EXPECT_EQ(Id(mesh.GetTriangle(1)->GetVertex(0)), 4);
    // Unless the deformer holds the shape.
    s.deformerHoldsShape = true;
    // With clamped knots vertex 0 sits on control point 0, so without the hold this edit would
    // lift it by the full 10.
    s.controlGrid[0].z += 10;
    s.rasterDirty = true;
    const CVector held = mesh.GetVertex(0)->GetPosition();
    s.Tessellate(nullptr);
    EXPECT_TRUE(mesh.GetVertex(0)->GetPosition().Equals(held));
}

TEST_F(BezierTessellateTest, AVolumeGetsSixFacesFamilyByFamily) {
    CBezier box;
    box.BuildBoxVolume(CVector(0, 0, 0), 100.0f);
    box.Tessellate(nullptr);
    const CMesh& mesh = box.GetMesh();
    // One interval on each axis gives 2 * 2 * 2 vertices, shared by the faces. Six faces of one
    // cell make 6 * 5 = 30 edges and 6 * 2 = 12 triangles.
    EXPECT_EQ(mesh.GetVertexCount(), 8);
    EXPECT_EQ(mesh.GetEdgeCount(), 30);
    ASSERT_EQ(mesh.GetTriangleCount(), 12);
    // Faces: w 0, w 1, v 0, v 1, u 0, u 1 (two triangles each).
    auto face = [&](int t) {
        std::vector<CVector> corners;
        for (int i = 0; i < 3; ++i)
            corners.push_back(mesh.GetTriangle(t)->GetVertex(i)->GetPosition());
        return corners;
    };
    for (const CVector& p : face(0)) EXPECT_NEAR(p.z, -100, 1e-6);
    for (const CVector& p : face(2)) EXPECT_NEAR(p.z, 100, 1e-6);
    for (const CVector& p : face(4)) EXPECT_NEAR(p.y, -100, 1e-6);
    for (const CVector& p : face(6)) EXPECT_NEAR(p.y, 100, 1e-6);
    for (const CVector& p : face(8)) EXPECT_NEAR(p.x, -100, 1e-6);
    for (const CVector& p : face(10)) EXPECT_NEAR(p.x, 100, 1e-6);
    // V = 0 with W > 0: one face of family 2 and both of family 3 without cells.
    CBezier thin;
    thin.BuildBoxVolume(CVector(0, 0, 0), 10.0f);
    // This leaves 2 samples along u, 1 along v and 2 along w, so 4 vertices. The w and u faces
    // have 1 * 0 cells, and the two v faces would fall on each other, so one is made, with 2
    // triangles.
    thin.vSampleCount = 0;
    thin.Tessellate(nullptr);
    EXPECT_EQ(thin.GetMesh().GetVertexCount(), 4);
    EXPECT_EQ(thin.GetMesh().GetTriangleCount(), 2);
}

TEST_F(BezierTessellateTest, APlaneSampledAtItsCornersAndASphereClosedAtItsSeam) {
    CBezier plane;
    plane.MakePlaneFromCorners(CVector(0, 0, 0), CVector(100, 50, 0));
    plane.Tessellate(nullptr);
    const CMesh& mesh = plane.GetMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 4);
    for (int id = 0; id < 4; ++id) {
        EXPECT_TRUE(mesh.GetVertex(id)->GetPosition().Equals(plane.controlGrid[static_cast<std::size_t>(id)]));
        EXPECT_NEAR(mesh.GetVertex(id)->GetNormal().z, 1.0, 1e-12) << "backward difference at the last column";
    }
    CBezier sphere;
    sphere.BuildSphereSurface(CVector(0, 0, 0), 100.0f);
    sphere.Tessellate(nullptr);
    EXPECT_EQ(sphere.GetMesh().GetVertexCount(), 6 * 9);
    // The seam: first and last v samples at the same places, distinct vertices.
    for (int k = 0; k <= 5; ++k) {
        const CVertex* a = sphere.GetMesh().GetVertex(k);
        // Rows are six long, so 6 * 8 leads to the ninth and last one. The two sides of the seam
        // share places but not vertices, so moving a vertex on one side does not move its partner.
        const CVertex* b = sphere.GetMesh().GetVertex(k + 6 * 8);
        EXPECT_NE(a, b);
        EXPECT_LT(Distance(a->GetPosition(), b->GetPosition()), 1e-6);
    }
}

// A 5 x 2 degree-1 grid of finite points whose weighted sums pass the largest
// double: every sample lies between its points all the same.
TEST_F(BezierTessellateTest, FinitePointsNeverGiveAVertexNowhere) {
    CBezier s;
    s.MakePlaneFromCorners(CVector(0, 0, 0), CVector(1, 1, 0));
    s.uDegree = s.vDegree = 1;
    s.uControlCount = 4;
    s.vControlCount = 1;
    MakeClampedKnots(4, 1, s.uKnots, 0.0, 1.0);
    MakeClampedKnots(1, 1, s.vKnots, 0.0, 1.0);
    for (int i = 0; i < 10; ++i)
        s.controlGrid[static_cast<std::size_t>(i)] = CVector(1.5e308 * (i % 5) / 4, 1e308 * (i / 5), 0, 4);
    s.uSampleCount = 8;
    s.vSampleCount = 3;
    s.Tessellate(nullptr);
    const CMesh& mesh = s.GetMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 9 * 4);
    for (const auto& [id, vertex] : mesh.VertexMap()) {
        ASSERT_NE(vertex, nullptr);
        const CVector p = vertex->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << id;
        EXPECT_LE(p.x, 1.5e308) << id;
    }
}

TEST_F(BezierTessellateTest, GridsThatCannotBeSampledKeepTheirMesh) {
    struct Row {
        const char* what;
        void (*spoil)(CBezier&);
    };
    // Each row breaks one thing that sampling needs. The first asks for 5000 * 5000 = 25 million
    // cells, and the last leaves three knots where a clamped cubic repeats its end knot four
    // times.
    const Row rows[] = {
        {"too many samples", [](CBezier& s) { s.uSampleCount = s.vSampleCount = 5000; }},
        {"negative samples", [](CBezier& s) { s.vSampleCount = -3; }},
        {"a short grid", [](CBezier& s) {
             // The counts claim 61 * 61 = 3721 points while the list holds 4, so the size has to
             // be compared before the points are read.
             s.controlGrid.resize(4);
             s.uControlCount = 60;
             s.vControlCount = 60;
         }},
        {"short knots", [](CBezier& s) { s.uKnots.resize(3); }},
    };
    for (const Row& row : rows) {
        CBezier s;
        // Loft fills the grid only and the mesh is still empty, so a count of 0 below means that
        // the refused call added nothing.
        Loft(s);
        row.spoil(s);
        s.Tessellate(nullptr);
        EXPECT_FALSE(s.IsSurface()) << row.what;
        EXPECT_EQ(s.GetMesh().GetVertexCount(), 0) << row.what;
    }
}

// A surface record whose grid cannot be sampled keeps the mesh it was stored
// with, but never a vertex of it that lies nowhere, though its grid is finite.
TEST_F(BezierTessellateTest, AStoredMeshOfAGridThatCannotBeSampledLosesItsVerticesNowhere) {
    RegisterFigureTypes();
    CBezier s;
    Loft(s);
    s.uSampleCount = 4;
    s.vSampleCount = 2;
    s.Tessellate(nullptr);
    ASSERT_TRUE(s.IsSurface());
    const int vertices = s.GetMesh().GetVertexCount();
    // The mesh has to be made before this line: afterwards the grid cannot be sampled, so the
    // reader has only the stored vertices to go by.
    s.uDegree = 201326592; // no knot vector holds it: the grid cannot be sampled
    ASSERT_TRUE(s.HasFiniteGrid());
    // Vertex 7 = 2 + 5 * 1 is an inner one of the 5 by 3 samples. Six of the 16 triangles use it,
    // so ten do not depend on it.
    s.GetMesh().GetVertex(7)->SetPosition(CVector(0, std::nan(""), 0, 1));
    ByteWriter w;
    ASSERT_TRUE(WriteFigureRecord(kFigureBezier, s, w, nullptr));
    ByteReader r(w.Data());
    const std::unique_ptr<CFigure> read = ReadFigureOfType(kFigureBezier, r, nullptr);
    ASSERT_NE(read, nullptr);
    const CMesh& mesh = read->GetMesh();
    EXPECT_EQ(mesh.GetVertexCount(), vertices - 1);
    // The ids are not closed up after the loss: 14 vertices remain and 7 stays a gap.
    EXPECT_EQ(mesh.GetVertex(7), nullptr);
    for (const auto& [id, vertex] : mesh.VertexMap()) {
        const CVector p = vertex->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << id;
    }
    EXPECT_GT(mesh.GetTriangleCount(), 0) << "the rest of the stored mesh stays";
}

TEST_F(BezierTessellateTest, TheShadingRecordGoesWithTheMeshWhenShaded) {
    CBezier s;
    Loft(s);
    // Red is in the low byte: 0x00336699 is red 0x99, green 0x66 and blue 0x33.
    s.SetColourSet(CFigure::ColourSet{0, 0, 0x00336699u});
    s.Tessellate(nullptr);
    EXPECT_EQ(s.GetMesh().ShadingRecord(), nullptr) << "wireframe: nothing handed over";
    LightSettings light;
    light.glossiness = 7.0f;
    light.ambient[0] = 0.2;
    light.diffuse[1] = 0.4;
    SetSurfaceLight(light);
    SetSurfacesShaded(true);
    // The grid was not edited since the last call, so this one hands the record over to a mesh
    // that is already built.
    s.Tessellate(nullptr);
    const LightingRecord* record = s.GetMesh().ShadingRecord();
    // The mesh only points at the record; the surface holds it in shadingRecord. The same pointer
    // is read again after the next call, so the record must be refilled in place and not replaced.
    ASSERT_EQ(record, s.shadingRecord.get());
    EXPECT_EQ(record->firstValue, 1.0f);
    EXPECT_EQ(record->specularExponent, 7.0f);
    EXPECT_TRUE(record->eyePosition.Equals(ProcessCamera().GetPosition()));
    EXPECT_TRUE(record->lightPosition.Equals(CVector(-200000, -400000, 600000)));
    // Diffuse, specular grey, diffuse: the order the older builders fill too.
    EXPECT_DOUBLE_EQ(record->colour1.green, 0.4);
    EXPECT_DOUBLE_EQ(record->colour2.red, 0.08);
    EXPECT_DOUBLE_EQ(record->colour3.green, 0.4);
    EXPECT_DOUBLE_EQ(record->colour5.red, 0.2);
    // Without a fill the light falls on a neutral light grey, not on the
    // black of the default fill colour; a fill set is the colour lit.
    EXPECT_DOUBLE_EQ(record->colour4.red, 0xC8 / 255.0);
    EXPECT_DOUBLE_EQ(record->colour4.blue, 0xC8 / 255.0);
    s.SetFilled(1);
    s.Tessellate(nullptr);
    EXPECT_DOUBLE_EQ(record->colour4.red, 0x99 / 255.0);
    EXPECT_DOUBLE_EQ(record->colour4.blue, 0x33 / 255.0);
    EXPECT_DOUBLE_EQ(record->colour6.green, 0x66 / 255.0);
}

TEST_F(BezierTessellateTest, HitsInsideTrianglesAndNearGridEdgesAndADragKeepsTheShape) {
    CBezier plane;
    plane.MakePlaneFromCorners(CVector(0, 0, 0), CVector(200, 100, 0));
    plane.uSampleCount = plane.vSampleCount = 1;
    plane.Tessellate(nullptr);
    ASSERT_TRUE(plane.IsSurface());
    EXPECT_TRUE(plane.HitTest(CVector(100, 40, 0)));
    // Under the identity view a unit counts as a pixel: 3 below the edge is within the reach of 5,
    // and 12 below it is not.
    EXPECT_TRUE(plane.HitTest(CVector(60, -3, 0))) << "within 5 pixels of the grid edge";
    EXPECT_FALSE(plane.HitTest(CVector(60, -12, 0)));
    EXPECT_FALSE(plane.HitTest(CVector(400, 300, 0)));

    std::vector<CVector> before;
    for (const auto& [id, v] : plane.GetMesh().VertexMap())
        before.push_back(v->GetPosition());
    plane.SetSelectState(1);
    // The vertices move by the difference of the two points, (130 - 100, 60 - 40) = (30, 20). The
    // map is walked in the same order before and after, so k pairs each vertex with its old
    // position.
    plane.DragPreview(0, nullptr, CVector(100, 40, 0), CVector(130, 60, 0));
    std::size_t k = 0;
    for (const auto& [id, v] : plane.GetMesh().VertexMap()) {
        const CVector p = v->GetPosition();
        EXPECT_NEAR(p.x - before[k].x, 30, 1e-9) << id;
        EXPECT_NEAR(p.y - before[k].y, 20, 1e-9) << id;
        ++k;
    }
}

} // namespace

// Cells made on a mesh whose edge table has a gap: new edges fill the gap
// first, and each triangle still lies over the edges of its own cell.
TEST(MakeFaceCellsTest, TrianglesLieOverTheirOwnEdgesWhenEdgeIdsHaveGaps) {
    CMesh mesh;
    for (int id = 0; id < 6; ++id)
        mesh.SetVertex(id, new CVertex(CVector(10.0 * (id % 3), 10.0 * (id / 3), 0), 0.0f, 0.0f, id));
    // Both old edges run between these two vertices, which belong to no cell. A triangle given
    // edge 0 or 2 by mistake then fails the check of the ends at the bottom.
    mesh.SetVertex(10, new CVertex(CVector(-50, 0, 0), 0.0f, 0.0f, 10));
    mesh.SetVertex(11, new CVertex(CVector(-50, 20, 0), 0.0f, 0.0f, 11));
    for (int id : {0, 2}) {
        auto* old = new CEdge();
        old->SetEnds(mesh.GetVertex(10), mesh.GetVertex(11));
        old->SetId(id);
        ASSERT_TRUE(mesh.AddEdge(old, true));
    }
    ASSERT_EQ(mesh.GetEdgeCount(), 2);
    // Two cells add 2 * 5 = 10 edges to the 2 already there. The count is 2, yet id 2 is taken and
    // 1 is free, so a new edge's id cannot be worked out from the count; the triangles need the
    // ids the edges really received.
    MakeFaceCells(mesh, 2, 1, 0, 3, mesh.GetEdgeCount());
    EXPECT_EQ(mesh.GetEdgeCount(), 12);
    ASSERT_EQ(mesh.GetTriangleCount(), 4);
    for (int t = 0; t < 4; ++t) {
        const CTriangle* triangle = mesh.GetTriangle(t);
        ASSERT_NE(triangle, nullptr);
        const CVertex* corners[3] = {triangle->GetVertex(0), triangle->GetVertex(1), triangle->GetVertex(2)};
        for (int e = 0; e < 3; ++e) {
            SCOPED_TRACE(testing::Message() << "triangle " << t << " edge " << e);
            const CEdge* edge = mesh.GetEdge(triangle->GetEdgeId(e));
            ASSERT_NE(edge, nullptr);
            for (const CVertex* end : {edge->GetStart(), edge->GetEnd()})
                EXPECT_TRUE(end == corners[0] || end == corners[1] || end == corners[2]);
        }
    }
}

#include "figures/lines/RectangleMesh.h"

#include <gtest/gtest.h>

#include "geometry/CAABB.h"
#include "geometry/ViewState.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "support/vector_expect.h"

namespace {
struct VertexRow {
    double x, y, z;
    float param, u, v;
};

void ExpectMesh(const CMesh& mesh, const std::vector<VertexRow>& rows) {
    ASSERT_EQ(mesh.GetVertexCount(), static_cast<int>(rows.size()));
    std::size_t i = 0;
    for (const auto& [id, vertex] : mesh.VertexMap()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(id, static_cast<int>(i));
        ExpectNear(vertex->GetPosition(), rows[i].x, rows[i].y, rows[i].z);
        EXPECT_FLOAT_EQ(vertex->CurveParam(), rows[i].param);
        EXPECT_FLOAT_EQ(vertex->m_texU, rows[i].u);
        EXPECT_FLOAT_EQ(vertex->m_texV, rows[i].v);
        ++i;
    }
    // Four sides, each from a corner to the next, the last closing the loop.
    ASSERT_EQ(mesh.GetEdgeCount(), 4);
    int n = 0;
    for (const auto& [id, edge] : mesh.EdgeMap()) {
        EXPECT_EQ(edge->GetStart()->m_id, n);
        EXPECT_EQ(edge->GetEnd()->m_id, (n + 1) % 4);
        ++n;
    }
}
} // namespace

TEST(RectangleMesh, FrontPlaneCornersParametersAndTextureCoordinates) {
    CMesh mesh;
    CAABB box;
    BuildRectangleMesh(CVector(0, 0, 0), CVector(10, 5, 0), mesh, box);
    // Texture v runs down from the top of the box.
    ExpectMesh(mesh, {{0, 0, 0, 0.0f, 0, 1}, {10, 0, 0, 0.25f, 1, 1}, {10, 5, 0, 0.5f, 1, 0}, {0, 5, 0, 0.75f, 0, 0}});
    ExpectNear(box.min, 0, 0, 0);
    ExpectNear(box.max, 10, 5, 0);
    EXPECT_TRUE(mesh.IsSingleLoop());
}

TEST(RectangleMesh, RebuildReplacesTheMeshAndOnlyPlaneComponentsCount) {
    SetProjectionPlane("top");
    CMesh mesh;
    CAABB box;
    BuildRectangleMesh(CVector(1, 1, 1), CVector(2, 2, 2), mesh, box);
    // Second call: the mesh starts afresh (ids from 0 again). In the top plane
    // U = x and V = -z; the y difference is dropped.
    const auto corners = BuildRectangleMesh(CVector(0, 7, 0), CVector(10, 9, 5), mesh, box);
    ExpectNear(corners[0], 0, 7, 0);
    ExpectNear(corners[1], 10, 7, 0);
    ExpectNear(corners[2], 10, 7, 5);
    ExpectNear(corners[3], 0, 7, 5);
    ASSERT_EQ(mesh.GetVertexCount(), 4);
    EXPECT_EQ(mesh.VertexMap().begin()->first, 0);
    ExpectNear(box.min, 0, 7, 0);
    ExpectNear(box.max, 10, 7, 5);
}

TEST(RectangleMesh, EqualCornersGiveADegenerateLoop) {
    CMesh mesh;
    CAABB box;
    BuildRectangleMesh(CVector(3, 4, 0), CVector(3, 4, 0), mesh, box);
    EXPECT_EQ(mesh.GetVertexCount(), 4);
    EXPECT_EQ(mesh.GetEdgeCount(), 4);
    for (const auto& [id, vertex] : mesh.VertexMap())
        ExpectNear(vertex->GetPosition(), 3, 4, 0);
    ExpectNear(box.min, 3, 4, 0);
    ExpectNear(box.max, 3, 4, 0);
}

/*
 * Checks the operations that change a figure's vertices and outline lists: closing, deleting,
 * inserting, breaking, reversing and reshaping. Most tests build the mesh from polylines, run one
 * operation and read the result back as counts or polylines, so they depend on the order of the
 * points and not only on their positions. Others work on a probe without a mesh, where the outline
 * lists are the only data and must survive a refresh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "figures/base/CFigure.h"
#include "figures/field_probe.h"
#include "figures/outlines/FigureOutlines.h"
#include "geometry/identity_view.h"
#include "mesh/CMesh.h"
#include "support/vector_expect.h"

namespace {
class FigureNodesTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// Corners of a square of side 100 in walking order. A polyline that ends on its first point again
// describes a loop.
const CVector kA(0, 0, 0), kB(100, 0, 0), kC(100, 100, 0), kD(0, 100, 0);

void ExpectList(const OutlinePoints& list, const std::vector<CVector>& expected) {
    // The size is checked first because the loop indexes both lists. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        ExpectNear(list[i], expected[i].x, expected[i].y, expected[i].z);
}
} // namespace

// IsClosed is more than a query: asked about an open chain, it adds the missing edge and then
// answers true, so calling it can change the mesh. An empty figure answers false.
TEST_F(FigureNodesTest, IsClosedTellsLoopsAndClosesGaps) {
    FieldProbe empty;
    EXPECT_FALSE(empty.IsClosed(kA));

    FieldProbe square;
    square.SetMeshFromPolylines({{kA, kB, kC, kD, kA}});
    EXPECT_TRUE(square.IsClosed(kA));

    // An open chain gets its end joined to its start.
    FieldProbe open;
    open.SetMeshFromPolylines({{kA, kB, kC, kD}});
    EXPECT_EQ(open.GetMesh().GetEdgeCount(), 3);
    EXPECT_TRUE(open.IsClosed(kA));
    EXPECT_EQ(open.GetMesh().GetEdgeCount(), 4);
}

TEST_F(FigureNodesTest, DeleteVertexAtTakesOnlyTheNearestVertex) {
    // Two vertices 4 pixels apart, both within 10 pixels of the click.
    FieldProbe figure;
    figure.SetMeshFromPolylines({{kA, CVector(50, 0, 0), CVector(54, 0, 0), kB}});
    // The click is 1 from the vertex at x = 54 and 3 from the one at x = 50, so only the former
    // goes although both are in reach.
    figure.DeleteVertexAt(CVector(53, 0, 0), CVector());
    EXPECT_EQ(figure.GetMesh().GetVertexCount(), 3);
    const std::vector<CVector> left = figure.GetVertexPositions();
    ExpectNear(left[1], 50, 0, 0);
    // The selection falls back to the vertex before the deleted one, and the select state is
    // cleared.
    EXPECT_EQ(figure.m_selected, 1);
    EXPECT_EQ(figure.m_selectState, 0);
    // The neighbours are joined.
    ExpectList(figure.GetOutlinePolylines().at(0), {kA, CVector(50, 0, 0), kB});

    // Equal distances: the smaller id goes.
    FieldProbe tie;
    tie.SetMeshFromPolylines({{kA, CVector(50, 0, 0), CVector(54, 0, 0), kB}});
    // Both inner vertices are 2 away. The one at x = 50 has the smaller id and goes, which moves x
    // = 54 up to index 1.
    tie.DeleteVertexAt(CVector(52, 0, 0), CVector());
    ExpectNear(tie.GetVertexPositions()[1], 54, 0, 0);

    // A miss and a mesh of two vertices delete nothing.
    tie.DeleteVertexAt(CVector(500, 500, 0), CVector());
    EXPECT_EQ(tie.GetMesh().GetVertexCount(), 3);
    // Two vertices are the minimum: even a click right on one of them removes nothing.
    FieldProbe two;
    two.SetMeshFromPolylines({{kA, kB}});
    two.DeleteVertexAt(kA, CVector());
    EXPECT_EQ(two.GetMesh().GetVertexCount(), 2);
}

TEST_F(FigureNodesTest, InsertBreakAndAppend) {
    FieldProbe figure;
    figure.SetMeshFromPolylines({{kA, kB}});
    // Splits the edge at the click and returns the new position: one edge between two vertices
    // becomes two edges over three.
    const CVector p = figure.InsertVertexAt(CVector(40, 0, 0), CVector());
    ExpectNear(p, 40, 0, 0);
    EXPECT_EQ(figure.GetMesh().GetVertexCount(), 3);
    EXPECT_EQ(figure.GetMesh().GetEdgeCount(), 2);

    FieldProbe broken;
    broken.SetMeshFromPolylines({{kA, kB}});
    // Breaking between x = 20 and x = 60 leaves two separate polylines where there was one.
    broken.BreakBetween(CVector(20, 0, 0), CVector(60, 0, 0));
    EXPECT_EQ(broken.GetOutlinePolylines().size(), 2u);

    FieldProbe ends;
    ends.Rare().endA = CVector(1, 2, 0);
    ends.Rare().endB = CVector(3, 4, 0);
    ends.AppendEndPoints();
    // The second call shows that points are appended rather than replaced: both lists end with two
    // entries, and endB is what lands in m_outline2.
    ends.AppendEndPoints();
    ASSERT_EQ(ends.OutlineList().size(), 2u);
    ExpectNear(ends.m_outline2[1], 3, 4, 0);
    EXPECT_TRUE(ends.m_box.IsEmpty()); // no mesh: the lists stay, the box as it was
}

TEST_F(FigureNodesTest, SetOutlineRefreshesFromTheMesh) {
    FieldProbe meshless;
    meshless.SetOutline({kA, kB}, {kB, kC});
    ASSERT_EQ(meshless.OutlineList().size(), 2u); // kept: nothing to rebuild from
    EXPECT_EQ(meshless.m_outline2.size(), 2u);

    FieldProbe figure;
    figure.SetMeshFromPolylines({{kA, kB, kC}});
    // With a mesh present, the first list passed in doesn't survive: the refresh refills it with
    // the mesh's three vertices. The second list keeps its one point.
    figure.SetOutline({kD}, {kD});
    EXPECT_EQ(figure.OutlineList().size(), 3u); // rebuilt from the vertices
    ASSERT_EQ(figure.m_outline2.size(), 1u);
}

TEST_F(FigureNodesTest, ReverseDirectionOfOpenAndClosedChains) {
    FieldProbe open;
    open.SetMeshFromPolylines({{kA, kB, kC}});
    open.ReverseDirection();
    ExpectList(open.GetOutlinePolylines().at(0), {kC, kB, kA});

    FieldProbe closed;
    closed.SetMeshFromPolylines({{kA, kB, kC, kD, kA}});
    closed.ReverseDirection();
    const OutlinePolylines lists = closed.GetOutlinePolylines();
    ASSERT_EQ(lists.size(), 1u);
    // A closed chain keeps its starting point and only the walk round it turns, unlike the open
    // chain above, whose start becomes its end.
    ExpectList(lists[0], {kA, kD, kC, kB, kA});
    EXPECT_TRUE(closed.GetMesh().IsSingleLoop());
}

TEST_F(FigureNodesTest, ReshapeCollapsesOntoOneLineAndRecordsCopies) {
    FieldProbe figure;
    figure.m_refPoint = CVector(0, 0, 0);
    figure.OutlineList() = {CVector(3, 4, 0), CVector(0, 2, 0)};
    figure.m_outline2 = {CVector(-1, 0, 0)};
    // Each point keeps its distance from the reference point but is put on the line through it at
    // the given angle. (3, 4) is 5 away and becomes (-5, 0); (0, 2) becomes (-2, 0); (-1, 0) is
    // already there.
    figure.ReshapeOutline(CVector(-10, 0, 0)); // angle of (ref - p) is 0
    // The outline as it was before the change is kept here.
    ExpectNear(figure.Rare().prevOutline[0], 3, 4, 0);
    ExpectNear(figure.OutlineList()[0], -5, 0, 0, 1e-9);
    ExpectNear(figure.OutlineList()[1], -2, 0, 0, 1e-9);
    ExpectNear(figure.m_outline2[0], -1, 0, 0, 1e-9);
    // The rotation comes from the last point of the first list before it moved: (0, 0) - (0, 2)
    // points straight down, which is -pi/2.
    EXPECT_NEAR(figure.m_rotation, -1.5707963267948966, 1e-12); // angle of ref - (0, 2)
}

TEST_F(FigureNodesTest, NameAndLayerRecordsAreCopies) {
    FieldProbe figure;
    figure.Names().name = "door";
    figure.m_layer.name = "Walls";
    FigureNameSet names = figure.GetNameRecord();
    LayerRecord layer = figure.GetLayerRecord();
    // Changes are made to the returned records only; the figure must still report its own names
    // afterwards.
    names.name = "x";
    layer.name = "y";
    EXPECT_EQ(figure.GetName(), "door");
    EXPECT_EQ(figure.GetLayerRecord().name, "Walls");
    EXPECT_TRUE(layer.active);
}

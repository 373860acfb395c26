/*
 * Checks short figure operations one at a time: fade and texture queries, renaming, placing,
 * moving the nearest vertex, drawing a placeholder box and extending a box over nested blocks.
 * Tests fill a figure's mesh directly, call `Refresh` where the box has to follow, run one
 * operation and look at vertices, box or pixels. Several operations have two names, and those
 * pairs are compared with each other.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "figures/blocks/CLibS.h"
#include "figures/gdi_fill_probe.h"
#include "figures/lines/CLine.h"
#include "figures/outlines/FillBitmap.h"
#include "mesh/CVertex.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/d2d_on_dc.h"
#include "support/vector_expect.h"

namespace {

struct SmallOpsProbe : GdiFillProbe {
    using CFigure::m_box;
    using CFigure::m_fadeKind;
};

class CFigureSmallOps : public ::testing::Test {
protected:
    // Screen positions depend on the view, so each test starts from the same one.
    void SetUp() override { UseIdentityView(); }
};

} // namespace

TEST_F(CFigureSmallOps, FadeAndTextureQuestions) {
    SmallOpsProbe f;
    EXPECT_FALSE(f.HasFade());
    EXPECT_FALSE(f.HasTexture());
    EXPECT_FALSE(f.IsTextureTiled());
    // Kind 2, the default, is the one that means no fade; 0 counts as a fade.
    for (int kind : {0, 1, 3, 4}) {
        f.m_fadeKind = kind;
        EXPECT_TRUE(f.HasFade()) << kind;
    }
    // The file name alone makes `HasTexture` true; no pixels are loaded here. Mapping 0 then makes
    // it tiled.
    f.Rare().fillImageFile = "brick.png";
    f.m_fillMapping = 0;
    EXPECT_TRUE(f.HasTexture());
    EXPECT_TRUE(f.IsTextureTiled());
}

TEST_F(CFigureSmallOps, SetNameKeepsTheRestOfTheNameRecord) {
    SmallOpsProbe f;
    FigureNameSet names;
    names.name = "old";
    names.description = "a wall";
    names.author = "me";
    names.cost = 12;
    f.SetNameRecord(names);
    f.SetName("new");
    const FigureNameSet now = f.GetNameRecord();
    EXPECT_EQ(now.name, "new");
    EXPECT_EQ(now.description, "a wall");
    EXPECT_EQ(now.author, "me");
    EXPECT_EQ(now.cost, 12);
}

TEST_F(CFigureSmallOps, PlaceScaledRotatedMovesScalesAndTurnsOntoTheTarget) {
    // Runs the same placement under both names. Scaling has to come before turning: the offset (1,
    // 0) becomes (2, 0), then (0, 2). In the reverse order the y factor 3 would apply and the
    // point would land on (5, 8).
    for (bool viaOtherName : {false, true}) {
        SmallOpsProbe f;
        AddChain(f.GetMesh(), {{1, 0}, {2, 0}});
        f.Refresh();
        if (viaOtherName)
            f.ScaleRotateAbout(CVector(1, 0, 0), 2, 3, 90, CVector(5, 5, 0));
        else
            f.PlaceScaledRotated(CVector(1, 0, 0), 2, 3, 90, CVector(5, 5, 0));
        const auto points = f.GetVertexPositions();
        ASSERT_EQ(points.size(), 2u);
        ExpectNear(points[0], 5, 5, 0, 1e-6);
        ExpectNear(points[1], 5, 7, 0, 1e-6); // (1, 0) scaled to (2, 0), turned to (0, 2)
        EXPECT_NEAR(f.m_box.max.y, 7, 1e-6);  // refreshed
    }
}

TEST_F(CFigureSmallOps, MoveNearestVertexToTakesTheFirstOfEquals) {
    SmallOpsProbe f;
    AddChain(f.GetMesh(), {{0, 0}, {10, 0}, {5, 8}});
    f.MoveNearestVertexTo(CVector(5, 0, 0)); // as near to vertex 0 as to vertex 1
    ExpectNear(f.GetMeshVertexPosition(0), 5, 0, 0, 0);
    ExpectNear(f.GetMeshVertexPosition(1), 10, 0, 0, 0);
    // Vertex 2 at (5, 8) is 1 away, while vertex 0, moved to (5, 0) above, is 7 away.
    f.MoveNearestVertexTo(CVector(5, 7, 0));
    ExpectNear(f.GetMeshVertexPosition(2), 5, 7, 0, 0);
    SmallOpsProbe empty;
    empty.MoveNearestVertexTo(CVector(1, 1, 0)); // nothing to move
}

TEST_F(CFigureSmallOps, BoxPlaceholderFillsTheProjectedBoxAtLeastOnePixel) {
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 30, 30);
    bitmap.Image()->fill(0xFFFFFFFFu);
    CDC dc;
    dc.SelectObject(bitmap);
    const CPoint corner = CVector(0, 0, 0).ToScreenPoint();
    // Shifts the origin so that world (0, 0) lands on pixel (5, 5). The box then covers about 5 to
    // 15 both ways, and the point at (20, -20) falls on (25, 25).
    dc.SetWindowOrg(corner.x - 5, corner.y - 5);

    SmallOpsProbe box;
    AddChain(box.GetMesh(), {{0, 0}, {10, -10}});
    box.Refresh();
    SmallOpsProbe point; // a box without extent
    AddChain(point.GetMesh(), {{20, -20}, {20, -20}});
    point.Refresh();
    SmallOpsProbe empty;
    vrk::D2DRenderer renderer;
    ASSERT_TRUE(BeginD2DOnDC(&renderer, &dc));
    box.RenderBoxPlaceholder(&renderer, 0x0000FF);
    point.RenderBoxPlaceholder(&renderer, 0xFF0000);
    // A figure without vertices and a null renderer are both accepted; the sampled pixels must
    // keep their colours.
    empty.RenderBoxPlaceholder(&renderer, 0x00FF00);
    box.RenderBoxPlaceholder(nullptr, 0x00FF00);
    ASSERT_TRUE(EndD2DOnDC(&renderer));
    const QImage& image = *bitmap.Image();
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFF0000u); // red inside the box
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(image.pixel(25, 25) & 0xFFFFFF, 0xFFFFFFu); // the point still shows
}

TEST_F(CFigureSmallOps, OtherNamesRunTheSameOperations) {
    SmallOpsProbe f;
    AddChain(f.GetMesh(), {{0, 0}, {10, 0}, {10, -10}, {0, -10}}, true);
    f.Refresh();
    f.SetNodePosition(CVector(1, 1, 0), 0);
    ExpectNear(f.GetMeshVertexPosition(0), 1, 1, 0, 0);
    f.SetMeshVertexPosition(CVector(2, 2, 0), 0);
    ExpectNear(f.GetMeshVertexPosition(0), 2, 2, 0, 0);
    // `SetModified` sets the flag that `IsFilled` reports.
    f.SetModified(1);
    EXPECT_EQ(f.IsFilled(), 1);
    EXPECT_EQ(f.SupportsD2D(), f.IsSimpleLine());
    EXPECT_EQ(CollectEdgeChains(f.GetMesh()).size(), MeshOutlinePolylines(f.GetMesh()).size());
    EXPECT_EQ(ClampToByte(254.6), ToByte(254.6));
    // The box ends at x = 10, so 40 units away still counts as near and 490 does not.
    EXPECT_TRUE(f.IsNearBox(CVector(50, 0, 0)));
    EXPECT_FALSE(f.IsNearBox(CVector(500, 0, 0)));
    double x1, y1, w1, h1, x2, y2, w2, h2;
    ScreenRectOfBox(f.GetBoundingBox(), x1, y1, w1, h1);
    BoxScreenExtent(f.GetBoundingBox(), x2, y2, w2, h2);
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(h1, h2);
}

TEST_F(CFigureSmallOps, ExtendBoxByVerticesCoversNestedBlocksAndKeepsWhatTheBoxHeld) {
    CLine a(CVector(0, 0, 0), CVector(10, 5, 0));
    // The blocks are given the addresses of these locals. Being declared later, the blocks are
    // destroyed before their children.
    CLine b(CVector(-20, 3, 0), CVector(-15, 40, 0));
    CLibS inner;
    inner.AddChild(&b);
    CLibS outer;
    outer.AddChild(&a);
    outer.AddChild(&inner);
    CAABB box;
    box.Update(CVector(100, 100, 0));
    outer.ExtendBoxByVertices(box);
    // The minimum x comes from `b`, two levels down, and the minimum y from `a`. The maximum stays
    // at the (100, 100) already in the box.
    EXPECT_EQ(box.min.x, -20);
    EXPECT_EQ(box.min.y, 0);
    EXPECT_EQ(box.max.x, 100);
    EXPECT_EQ(box.max.y, 100);

    CAABB plain;
    a.ExtendBoxByVertices(plain);
    EXPECT_EQ(plain.min.x, 0);
    EXPECT_EQ(plain.max.y, 5);
}

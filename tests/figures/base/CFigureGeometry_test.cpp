#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/field_probe.h"
#include "geometry/identity_view.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/gdi/gdi_types.h"
#include "support/vector_expect.h"

namespace {
class FigureGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// The outline lists of a closed polygon: segment i runs from corner i to corner i + 1.
void SetRing(FieldProbe& f, const std::vector<CVector>& corners) {
    f.OutlineList() = corners;
    f.m_outline2.assign(corners.begin() + 1, corners.end());
    f.m_outline2.push_back(corners.front());
}
} // namespace

TEST_F(FigureGeometryTest, IsOutsideOutline) {
    FieldProbe square;
    SetRing(square, {CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0)});
    struct Case {
        double x, y;
        bool outside;
    } cases[] = {
        {0.5, 0.5, false}, {2, 0.5, true}, {0, 0.5, false}, {0, 0, false}, {-0.5, 0.5, true}, {0.5, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(square.IsOutsideOutline(CVector(c.x, c.y, 0)), c.outside);
    }
    // A point on the line of the bottom side, beyond the corner: the first
    // half-line runs along the side through both corners.
    EXPECT_TRUE(square.IsOutsideOutline(CVector(-1, 0, 0)));
    // Far from the sides of a large square the point is still inside.
    FieldProbe large;
    SetRing(large, {CVector(0, 0, 0), CVector(100, 0, 0), CVector(100, 100, 0), CVector(0, 100, 0)});
    EXPECT_FALSE(large.IsOutsideOutline(CVector(50, 50, 0)));
    EXPECT_FALSE(large.IsOutsideOutline(CVector(50, 100 - 50 * std::tan(0.2617993877991492), 0)));
    EXPECT_TRUE(large.IsOutsideOutline(CVector(150, 50, 0)));
    // Unpaired entries and zero-length segments are ignored; no segments: outside.
    large.OutlineList().push_back(CVector(500, 500, 0));
    large.m_outline2.insert(large.m_outline2.begin() + 2, CVector(50, 50, 0));
    large.OutlineList().insert(large.OutlineList().begin() + 2, CVector(50, 50, 0));
    EXPECT_FALSE(large.IsOutsideOutline(CVector(40, 50, 0)));
    FieldProbe none;
    EXPECT_TRUE(none.IsOutsideOutline(CVector(0, 0, 0)));
}

TEST_F(FigureGeometryTest, IsOutsideOutlineRetriesThroughAVertex) {
    // A point level with a corner of a triangle: the first half-line meets the
    // corner, the second (15 degrees up) crosses one side.
    FieldProbe triangle;
    SetRing(triangle, {CVector(0, 0, 0), CVector(10, 5, 0), CVector(0, 10, 0)});
    EXPECT_FALSE(triangle.IsOutsideOutline(CVector(2, 5, 0)));
    EXPECT_TRUE(triangle.IsOutsideOutline(CVector(-2, 5, 0)));
}

TEST_F(FigureGeometryTest, MeshToWorkPlaneMapsEveryVertex) {
    SetProjectionPlane("top");
    FieldProbe figure;
    figure.SetMeshFromPolylines({{CVector(1, 2, 3), CVector(4, 5, 6)}});
    figure.MeshToWorkPlane();
    // x U + y V + z N with U = x, V = -z, N = y.
    ExpectNear(figure.GetVertexPositions()[0], 1, 3, -2);
    ExpectNear(figure.GetVertexPositions()[1], 4, 6, -5);
}

TEST_F(FigureGeometryTest, ParameterMoves) {
    // A polyline with vertex parameters 0, 1, 2.
    auto make = [] {
        auto f = std::make_unique<FieldProbe>();
        f->SetMeshFromPolylines({{CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 10, 0)}});
        return f;
    };
    // t = 0 moves vertex 0: to the point plus 2 along the first edge.
    auto a = make();
    a->MoveVertexAlong(CVector(1, 1, 0), 2, 0);
    ExpectNear(a->GetVertexPositions()[0], 3, 1, 0);
    // t = 1.5 moves vertex 2 along the step from parameter 0 to parameter 2;
    // t = 0.5 moves vertex 1 along the step from parameter 0 (not from the
    // marker of parameter -1) to parameter 1.
    auto b = make();
    b->MoveVertexAlong(CVector(5, 5, 0), 1, 1.5f);
    ExpectNear(b->GetVertexPositions()[2], 5 + 1 / std::sqrt(2.0), 5 + 1 / std::sqrt(2.0), 0, 1e-6);
    b->MoveVertexAlong(CVector(5, 5, 0), 1, 0.5f);
    ExpectNear(b->GetVertexPositions()[1], 6, 5, 0, 1e-6);
    // Beyond the vertex count, negative or not a number: nothing moves.
    auto c = make();
    for (float t : {4.0f, -1.0f, std::nanf("")})
        c->MoveVertexAlong(CVector(50, 50, 0), 1, t);
    ExpectNear(c->GetVertexPositions()[1], 10, 0, 0);

    // Scaled: t = 2 moves vertex 2 halfway from vertex 1 toward the point.
    auto d = make();
    d->MoveVertexScaled(CVector(10, 30, 0), 2);
    ExpectNear(d->GetVertexPositions()[2], 10, 15, 0, 1e-6);
    // t = 0.5: vertex 1 goes to vertex 0 + 2 (point - vertex 0).
    auto e = make();
    e->MoveVertexScaled(CVector(3, 1, 0), 0.5f);
    ExpectNear(e->GetVertexPositions()[1], 6, 2, 0, 1e-6);

    // ReapplyAtPoint finds the vertex at the point and leaves it there.
    auto f = make();
    f->ReapplyAtPoint(CVector(10, 0, 0));
    ExpectNear(f->GetVertexPositions()[1], 10, 0, 0);
    EXPECT_EQ(f->OutlineList().size(), 3u);
}

TEST_F(FigureGeometryTest, PerpendicularSnaps) {
    struct Case {
        double cursorX;
        bool snaps;
    } cases[] = {{9.9, true}, {10.0, false}, {-9.9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursorX);
        // Direction along x turns to y: the line through the anchor is x = 0.
        CVector direction(3, 0, 0);
        CVector cursor(c.cursorX, 7, 0);
        EXPECT_EQ(CFigure::SnapPerpendicular(direction, CVector(0, 0, 0), cursor), c.snaps);
        ExpectNear(direction, 0, 3, 0, 1e-12);
        ExpectNear(cursor, c.snaps ? 0 : c.cursorX, 7, 0, 1e-12);
    }
    // The foot snap: onto x = 0, then back along the original direction. What
    // is left of the cursor after the first foot lies along the original
    // direction, so the second step always lands.
    CVector direction(1, 0, 0);
    CVector anchor(0, 0, 0);
    CVector cursor(4, 5, 0);
    EXPECT_TRUE(CFigure::SnapPerpendicularFoot(direction, anchor, cursor));
    ExpectNear(direction, 0, 1, 0, 1e-12);
    ExpectNear(anchor, 0, 5, 0, 1e-12);
    ExpectNear(cursor, 4, 5, 0, 1e-12);
}

TEST_F(FigureGeometryTest, MirrorPositionCopyKeepsTheOrientation) {
    FieldProbe axis;
    FieldProbe figure;
    figure.SetMeshFromPolylines({{CVector(-7, 0, 0), CVector(-3, 0, 0), CVector(-3, 1, 0)}});
    EXPECT_EQ(axis.MirrorPositionCopy(&figure), nullptr); // no hit points
    axis.Rare().hitPoints = {CVector(0, 0, 0), CVector(0, 5, 0), CVector(0, 0, 0)};
    EXPECT_EQ(axis.MirrorPositionCopy(&figure), nullptr); // an axis without length
    axis.Rare().hitPoints = {CVector(0, 0, 0), CVector(0, 5, 0), CVector(0, 10, 0)};
    EXPECT_EQ(axis.MirrorPositionCopy(nullptr), nullptr);
    std::unique_ptr<CFigure> copy = axis.MirrorPositionCopy(&figure);
    ASSERT_NE(copy, nullptr);
    const std::vector<CVector> p = copy->GetVertexPositions();
    ExpectNear(p[0], 3, 0, 0, 1e-9); // centre -5 becomes 5, same orientation
    ExpectNear(p[2], 7, 1, 0, 1e-9);
    EXPECT_TRUE(axis.Rare().hitPoints.empty());
    ExpectNear(axis.Rare().endB, 0, 10, 0);
}

TEST_F(FigureGeometryTest, FillPixelsFromABitmap) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFFFF0000); // top left red
    image.setPixel(1, 0, 0xFF00FF00);
    image.setPixel(0, 1, 0xFF0000FF);
    image.setPixel(1, 1, 0x00000000);
    const CBitmap bitmap = CBitmap::FromImage(image);
    FieldProbe figure;
    figure.SetFillPixelsFromBitmap(nullptr, bitmap);
    ASSERT_NE(figure.GetFillPixels(), nullptr);
    EXPECT_EQ(figure.GetFillRows(), 2);
    EXPECT_EQ(figure.GetFillCols(), 2);
    const FillTexel& first = (*figure.GetFillPixels())[0];
    EXPECT_EQ(first.r, 255.0f);
    EXPECT_EQ(first.g, 0.0f);
    EXPECT_EQ(first.a, 255.0f);
    EXPECT_EQ((*figure.GetFillPixels())[2].b, 255.0f); // record row 1 is the bottom row
    // A bitmap without pixels leaves none.
    figure.SetFillPixelsFromBitmap(nullptr, CBitmap());
    EXPECT_EQ(figure.GetFillPixels(), nullptr);
    EXPECT_EQ(figure.GetFillRows(), 0);
}

TEST_F(FigureGeometryTest, MeshWithinViewChoosesWhatConcernsTheFigure) {
    // With the identity view the window spans x -550..550 and y -425..425.
    FieldProbe small;
    small.SetMeshFromPolylines({{CVector(0, 0, 0), CVector(10, 10, 0)}});
    std::unique_ptr<CMesh> inside = small.MeshWithinView();
    EXPECT_EQ(inside->GetVertexCount(), 2);

    FieldProbe huge;
    huge.SetMeshFromPolylines({{CVector(-1000, -1000, 0), CVector(1000, 1000, 0)}});
    std::unique_ptr<CMesh> window = huge.MeshWithinView();
    ASSERT_EQ(window->GetVertexCount(), 4);
    CAABB box;
    for (const auto& [id, v] : window->VertexMap())
        box.Update(v->GetPosition());
    ExpectPoint(box.min, -550, -425);
    ExpectPoint(box.max, 550, 425);

    FieldProbe across;
    across.SetMeshFromPolylines({{CVector(0, 0, 0), CVector(1000, 0, 0)}});
    std::unique_ptr<CMesh> merged = across.MeshWithinView();
    EXPECT_GT(merged->GetVertexCount(), 4); // the line, split where it leaves the window, and the window
}

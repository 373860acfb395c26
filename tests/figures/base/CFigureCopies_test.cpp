#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/field_probe.h"
#include "geometry/identity_view.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

namespace {
constexpr double kPi = 3.14159265358979;

class FigureCopiesTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// A 2 x 2 square centred at (cx, cy).
void MakeSquare(FieldProbe& f, double cx, double cy) {
    f.SetMeshFromPolylines({{CVector(cx - 1, cy - 1, 0), CVector(cx + 1, cy - 1, 0), CVector(cx + 1, cy + 1, 0),
                             CVector(cx - 1, cy + 1, 0), CVector(cx - 1, cy - 1, 0)}});
}

CVector CentreOf(CFigure& f) {
    return f.GetCenter();
}

// The plain copies of RotateCopies carry only outline lists: read them from
// the figure's record (counts at 120, list A's points from 128 on).
struct OutlineCounts {
    int a = 0;
    int b = 0;
    CVector first;
};
OutlineCounts OutlineOf(CFigure& f) {
    ByteWriter w;
    f.Save(w);
    const std::vector<std::uint8_t> bytes = w.Take();
    ByteReader r(bytes);
    r.Seek(120);
    OutlineCounts out;
    out.a = r.ReadI32();
    out.b = r.ReadI32();
    out.first.Read(r);
    return out;
}
} // namespace

TEST_F(FigureCopiesTest, CloneMovedByAndLinearArrays) {
    FieldProbe figure;
    MakeSquare(figure, 0, 0);
    std::unique_ptr<CFigure> moved = figure.CloneMovedBy(CVector(1, 1, 0), CVector(4, 5, 0));
    ExpectPoint(CentreOf(*moved), 3, 4);
    ExpectPoint(CentreOf(figure), 0, 0);

    const auto copies = figure.LinearArrayCopies(0, 2, 3, 10, 5, 1, 0);
    const double expected[][2] = {{10, 0}, {20, 0}, {0, 5}, {10, 5}, {20, 5}};
    ASSERT_EQ(copies.size(), 5u);
    for (std::size_t i = 0; i < copies.size(); ++i)
        ExpectPoint(CentreOf(*copies[i]), expected[i][0], expected[i][1]);
    for (auto [rows, cols, layers] : {std::tuple{0, 3, 1}, std::tuple{2, -1, 1}, std::tuple{2, 3, 0}, std::tuple{1, 1, 1}})
        EXPECT_TRUE(figure.LinearArrayCopies(0, rows, cols, 10, 5, layers, 1).empty());
}

TEST_F(FigureCopiesTest, AngularArrays) {
    FieldProbe figure;
    MakeSquare(figure, 10, 0);
    figure.m_refPoint = CVector(0, 0, 0);
    const auto copies = figure.AngularArrayCopies(nullptr, kPi / 2, 4, 1, 0, 0);
    const double expected[][2] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}};
    ASSERT_EQ(copies.size(), 4u);
    for (std::size_t i = 0; i < copies.size(); ++i)
        ExpectPoint(CentreOf(*copies[i]), expected[i][0], expected[i][1], 1e-9);

    // Keep: the copy only travels, its first vertex stays the lower left corner.
    const auto kept = figure.AngularArrayCopies(nullptr, kPi / 4, 1, 1, 0, 1);
    ASSERT_EQ(kept.size(), 1u);
    const CVector c = CentreOf(*kept[0]);
    ExpectPoint(kept[0]->GetVertexPositions()[0], c.x - 1, c.y - 1, 1e-9);
    ExpectPoint(c, 10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 1e-9);

    EXPECT_EQ(figure.AngularArrayCopies(nullptr, 0.1 * kPi / 180, 7, 1, 0, 0).size(), 7u);
    const auto rings = figure.AngularArrayCopies(nullptr, kPi / 2, 2, 2, 5, 0);
    ASSERT_EQ(rings.size(), 4u);
    EXPECT_NEAR(rings[2]->GetVertexPositions()[0].z - rings[0]->GetVertexPositions()[0].z, 5, 1e-9);
    EXPECT_TRUE(figure.AngularArrayCopies(nullptr, 1, 0, 1, 0, 0).empty());
    EXPECT_TRUE(figure.AngularArrayCopies(nullptr, 1, 3, 0, 0, 0).empty());
}

TEST_F(FigureCopiesTest, MirrorCopyOf) {
    FieldProbe axis;
    FieldProbe other;
    MakeSquare(other, 5, 0);
    EXPECT_EQ(axis.MirrorCopyOf(nullptr, &other), nullptr); // no hit points
    axis.Rare().hitPoints = {CVector(0, 0, 0), CVector(0, 5, 0), CVector(0, 10, 0)};
    EXPECT_EQ(axis.MirrorCopyOf(nullptr, nullptr), nullptr);
    std::unique_ptr<CFigure> copy = axis.MirrorCopyOf(nullptr, &other);
    ASSERT_NE(copy, nullptr);
    ExpectPoint(CentreOf(*copy), -5, 0, 1e-9);
    EXPECT_TRUE(axis.Rare().hitPoints.empty());

    // A centre on the line: reflected in the line's normal, so a shape on the
    // line flips across it.
    FieldProbe onLine;
    onLine.SetMeshFromPolylines({{CVector(-1, 0, 0), CVector(3, 4, 0)}});
    axis.Rare().hitPoints = {CVector(1, -10, 0), CVector(1, 0, 0), CVector(1, 10, 0)};
    std::unique_ptr<CFigure> flipped = axis.MirrorCopyOf(nullptr, &onLine);
    ASSERT_NE(flipped, nullptr);
    ExpectPoint(flipped->GetVertexPositions()[0], 3, 0, 1e-9);
    ExpectPoint(flipped->GetVertexPositions()[1], -1, 4, 1e-9);

    axis.Rare().hitPoints = {CVector(2, 2, 0), CVector(2, 2, 0), CVector(2, 2, 0)};
    EXPECT_EQ(axis.MirrorCopyOf(nullptr, &other), nullptr); // an axis without length
}

TEST_F(FigureCopiesTest, OffsetCopyThroughAPoint) {
    FieldProbe figure;
    figure.SetMeshFromPolylines({{CVector(0, 0, 0), CVector(10, 0, 0)}});
    std::unique_ptr<CFigure> copy = figure.OffsetCopyThrough(nullptr, CVector(5, 3, 0));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetVertexPositions().size(), 2u);
    EXPECT_NEAR(std::fabs(copy->GetVertexPositions()[0].y), 3, 1e-4);
}

TEST_F(FigureCopiesTest, RotateCopies) {
    FieldProbe figure;
    MakeSquare(figure, 10, 0);
    figure.m_refPoint = CVector(0, 0, 0);
    // The step is the angle from h (the middle of frame points 0 and 4) to the
    // target, seen from the pivot: a quarter turn here.
    ASSERT_GE(figure.FramePoints().size(), 5u);
    const CVector h = CVector::Add(figure.FramePoints()[0], figure.FramePoints()[4]).Divide(2);
    std::vector<std::unique_ptr<CFigure>> out;
    figure.RotateCopies(nullptr, CVector(-h.y, h.x, 0), out, 0);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(figure.Rare().prevOutline.size(), 4u);
    const OutlineCounts first = OutlineOf(*out[0]);
    EXPECT_EQ(first.a, 3); // consecutive pairs of the four vertices
    EXPECT_EQ(first.b, 3);
    ExpectPoint(first.first, 1, 9, 1e-9); // (9, -1) turned a quarter
    // Keeping the orientation: moved only.
    std::vector<std::unique_ptr<CFigure>> kept;
    figure.RotateCopies(nullptr, CVector(-h.y, h.x, 0), kept, 1);
    ASSERT_EQ(kept.size(), 4u);
    ExpectPoint(OutlineOf(*kept[0]).first, 9 - h.y - h.x, -1 + h.x - h.y, 1e-9);
    // A target in line with h gives no step and no copies.
    std::vector<std::unique_ptr<CFigure>> none;
    EXPECT_TRUE(figure.RotateCopies(nullptr, CVector::Scale(h, 2), none, 0).empty());
}

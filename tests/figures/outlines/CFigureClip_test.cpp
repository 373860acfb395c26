/*
 * Builds figures from polylines, runs clipping, trimming and offsetting on them, and compares the
 * mesh, the outline and the list of clip figures with values worked out by hand. Points go in
 * through SetMeshFromPolylines; results are read back as vertex and edge counts, outline polylines
 * or a bounding box. The small geometry helpers repeat the first point to close a ring, and the
 * tests rely on that to tell closed outlines from open ones. Most expectations use simple squares,
 * so each number can be checked on paper.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <limits>
#include <vector>

#include "figures/blocks/FigureFactory.h"
#include "figures/figure_probe.h"
#include "figures/lines/CLine.h"
#include "mesh/mesh_builders.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

namespace {

constexpr double kPi = 3.14159265358979;

// With x0 < x1 and y0 < y1 the ring runs counter-clockwise. The offset and fill rule tests depend
// on that direction.
std::vector<CVector> Square(double x0, double y0, double x1, double y1) {
    return {CVector(x0, y0, 0), CVector(x1, y0, 0), CVector(x1, y1, 0), CVector(x0, y1, 0), CVector(x0, y0, 0)};
}

// Gives n + 1 points. The last is a copy of the first, not a computed angle of 2 pi, so the ring
// closes exactly, without a rounding gap.
std::vector<CVector> Circle(double cx, double cy, double r, int n) {
    std::vector<CVector> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(cx + r * std::cos(2 * kPi * i / n), cy + r * std::sin(2 * kPi * i / n), 0);
    points.push_back(points.front());
    return points;
}

std::size_t Vertices(const FigureProbe& f) {
    return f.GetMesh().GetVertices().size();
}

std::size_t Edges(const FigureProbe& f) {
    return f.GetMesh().GetEdges().size();
}

TEST(FigureClip, SquareByACircleInsideIsTheCircle) {
    FigureProbe square;
    square.SetMeshFromPolylines({Square(0, 0, 100, 100)});
    FigureProbe circle;
    circle.SetMeshFromPolylines({Circle(50, 50, 20, 32)});
    EXPECT_EQ(square.ClipBy(&circle, true), 0);
    EXPECT_EQ(Vertices(square), 32u);
    EXPECT_EQ(Edges(square), 32u);
    const auto lists = square.GetOutlinePolylines();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].size(), 33u);
    // The clip rounds coordinates to thousandths, which moves a point by up to 0.0005 on each
    // axis, about 0.0007 in all. The tolerance of 1e-3 leaves room for that.
    for (const CVector& p : lists[0])
        EXPECT_NEAR(std::hypot(p.x - 50, p.y - 50), 20, 1e-3);
    ASSERT_EQ(square.GetClipFigures().size(), 1u);
    EXPECT_EQ(square.GetClipFigures()[0], &circle);
    // ClipBy has already listed the circle, so adding it again must not create a duplicate entry.
    EXPECT_EQ(square.AddClipFigure(&circle), 0);
    EXPECT_EQ(square.GetClipFigures().size(), 1u);
}

// Flattens the lists into values that compare exactly. The marker row after each list makes the
// same points split differently compare as unequal.
std::vector<std::array<double, 4>> Coordinates(const std::vector<std::vector<CVector>>& lists) {
    std::vector<std::array<double, 4>> out;
    for (const auto& list : lists) {
        for (const CVector& p : list) out.push_back({p.x, p.y, p.z, p.w});
        out.push_back({-1, -1, -1, -1}); // between lists
    }
    return out;
}

// Comparing written bytes covers whatever the figure's record holds, not just its geometry.
std::vector<std::uint8_t> RecordOf(CFigure& figure) {
    ByteWriter out;
    EXPECT_TRUE(WriteFigureWithCode(figure, out, nullptr));
    return out.Data();
}

TEST(FigureClip, KeepingTheFigureAsItWasGivesWhatACopyBeforeTheClipGives) {
    struct Case {
        const char* name;
        std::vector<CVector> clip;
        bool freeVertexId; // a mesh whose elements are copied, not handed over
    };
    const Case cases[] = {
        {"cut", Circle(100, 50, 40, 64), false},
        {"cut, a free vertex id", Circle(100, 50, 40, 64), true},
        {"an open clipper cuts nothing", {CVector(0, 0, 0), CVector(50, 80, 0)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLine plain, keeping, clip;
        // Both lines get identical contents, so a later difference can come only from the way they
        // were clipped.
        for (CLine* line : {&plain, &keeping}) {
            line->SetMeshFromPolylines({Square(0, 0, 100, 100), Square(20, 20, 40, 40)});
            line->SetFilled(1);
            line->GetMesh().GetVertex(2)->SetSelected(true);
            if (c.freeVertexId) line->GetMesh().RemoveVertex(5);
        }
        clip.SetMeshFromPolylines({c.clip});
        // The copy must be taken before plain is clipped, because it is the reference for what
        // ClipByKeepingBefore puts into before.
        const std::unique_ptr<CFigure> copy = plain.Clone();
        plain.ClipBy(&clip, false);
        CLine before;
        keeping.ClipByKeepingBefore(&clip, before);
        EXPECT_EQ(RecordOf(before), RecordOf(*copy));
        EXPECT_EQ(Coordinates({before.GetOutlineA(), before.GetOutlineB()}),
                  Coordinates({copy->GetOutlineA(), copy->GetOutlineB()}));
        EXPECT_EQ(before.GetClipFigures(), copy->GetClipFigures());
        EXPECT_EQ(RecordOf(keeping), RecordOf(plain));
        EXPECT_EQ(Coordinates(keeping.GetOutlinePolylines()), Coordinates(plain.GetOutlinePolylines()));
        EXPECT_EQ(keeping.GetClipFigures(), plain.GetClipFigures());
    }
}

TEST(FigureClip, OpenPolylineKeepsItsInsidePiecesOpen) {
    FigureProbe line;
    line.SetMeshFromPolylines({{CVector(-10, 5, 0), CVector(5, 5, 0), CVector(5, 20, 0), CVector(8, 20, 0),
                                CVector(8, 5, 0), CVector(20, 5, 0)}});
    FigureProbe frame;
    frame.SetMeshFromPolylines({Square(0, 0, 10, 10)});
    line.ClipBy(&frame, true);
    const auto lists = line.GetOutlinePolylines();
    // The path enters at (0, 5), turns at (5, 5) and leaves at (5, 10); it comes back at (8, 10),
    // turns at (8, 5) and leaves at (10, 5). That makes two pieces of three points and two edges
    // each.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(Vertices(line), 6u);
    EXPECT_EQ(Edges(line), 4u); // no closing edges
    for (const auto& list : lists) {
        ASSERT_EQ(list.size(), 3u);
        for (const CVector& p : list) {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 10);
            EXPECT_LE(p.y, 10);
        }
    }
}

TEST(FigureClip, OpenOrBadClippersLeaveTheFigureButAreListed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::vector<CVector>> clippers[] = {
        {{CVector(0, 0, 0), CVector(50, 0, 0), CVector(50, 50, 0)}},
        {{CVector(0, 0, 0), CVector(nan, 0, 0), CVector(50, 50, 0), CVector(0, 0, 0)}},
        {Square(0, 0, 1e16, 1e16)},
    };
    // An open path, a ring with a NaN and a ring with huge coordinates must each leave the four
    // vertices and four edges alone, yet still be recorded as a clip figure.
    for (const auto& lists : clippers) {
        FigureProbe square;
        square.SetMeshFromPolylines({Square(0, 0, 100, 100)});
        FigureProbe clipper;
        clipper.SetMeshFromPolylines(lists);
        square.ClipBy(&clipper, false);
        EXPECT_EQ(Vertices(square), 4u);
        EXPECT_EQ(Edges(square), 4u);
        EXPECT_EQ(square.GetClipFigures().size(), 1u);
    }
    // A subject the clipper cannot take stays as it is.
    FigureProbe far;
    far.SetMeshFromPolylines({Square(0, 0, 1e16, 100)});
    FigureProbe frame;
    frame.SetMeshFromPolylines({Square(0, 0, 10, 10)});
    far.ClipBy(&frame, false);
    EXPECT_EQ(Vertices(far), 4u);
    FigureProbe none;
    // A null clipper on an empty figure is accepted and also returns 0.
    EXPECT_EQ(none.ClipBy(nullptr, false), 0);
}

TEST(FigureClip, FillRuleOneKeepsTheOverlap) {
    // Two overlapping squares, both counter-clockwise: even-odd leaves the
    // overlap out (a hole), non-zero joins them into one outline.
    auto clipOf = [](std::uint32_t rule) {
        FigureProbe f;
        f.SetMeshFromPolylines({Square(0, 0, 10, 10), Square(5, 5, 15, 15)});
        f.m_fillRule = rule;
        FigureProbe frame;
        // The frame surrounds both squares, so it cuts nothing off and the number of outlines
        // depends on the fill rule alone.
        frame.SetMeshFromPolylines({Square(-100, -100, 100, 100)});
        frame.m_fillRule = rule;
        f.ClipBy(&frame, false);
        return f.GetOutlinePolylines().size();
    };
    EXPECT_EQ(clipOf(1), 1u);
    EXPECT_GT(clipOf(0), 1u);
}

TEST(FigureClip, CoordinatesComeBackOnAThousandthGrid) {
    FigureProbe f;
    f.SetMeshFromPolylines({{CVector(1.0004, 1.0006, 0), CVector(5, 1.0006, 0), CVector(5, 5, 0),
                             CVector(1.0004, 5, 0), CVector(1.0004, 1.0006, 0)}});
    FigureProbe frame;
    frame.SetMeshFromPolylines({Square(0, 0, 10, 10)});
    f.ClipBy(&frame, false);
    f.Refresh();
    // 1.0004 rounds down to 1.000 and 1.0006 up to 1.001. The tight tolerance would reject the
    // unrounded input.
    ExpectPoint(f.m_box.min, 1.0, 1.001, 1e-12);
}

TEST(FigureClip, NothingInsideEmptiesMeshAndOutline) {
    FigureProbe f;
    f.SetMeshFromPolylines({Square(0, 0, 10, 10)});
    FigureProbe frame;
    frame.SetMeshFromPolylines({Square(50, 50, 60, 60)});
    f.ClipBy(&frame, false);
    // A closed clipper that misses the figure removes everything, unlike an open one, which leaves
    // the figure whole.
    EXPECT_EQ(Vertices(f), 0u);
    EXPECT_TRUE(f.OutlineList().empty());
}

TEST(FigureClip, TrimDistanceAndOffsets) {
    UseIdentityView();
    FigureProbe line;
    line.SetMeshFromPolylines({{CVector(0, 0, 0), CVector(100, 0, 0)}});
    FigureProbe cutter;
    cutter.SetMeshFromPolylines({{CVector(50, -10, 0), CVector(50, 10, 0)}});
    EXPECT_TRUE(line.TrimWith({}, &cutter).empty());
    EXPECT_EQ(Edges(line), 1u);
    // The cutter crosses at x = 50 and the picked point x = 80 lies to its right, so the part from
    // 50 to 100 goes and one edge from 0 to 50 remains.
    EXPECT_TRUE(line.TrimWith({CVector(80, 0, 0)}, &cutter).empty());
    EXPECT_EQ(Edges(line), 1u);
    ExpectPoint(line.m_box.max, 50, 0, 1e-6);

    EXPECT_NEAR(std::fabs(cutter.DistanceTo(CVector(53, 0, 0))), 3, 1e-5);
    FigureProbe empty;
    // With no edges the distance is huge rather than 0, so an empty figure cannot look like the
    // nearest one.
    EXPECT_GT(empty.DistanceTo(CVector()), 1e9);

    FigureProbe square;
    square.SetMeshFromPolylines({Square(0, 0, 10, 10)});
    square.m_groupSelected = 1;
    auto copy = square.OffsetCopy(1);
    ASSERT_TRUE(copy);
    // The offset moves both sides: a distance of 1 gives 10 - 2 = 8, and -1 below gives 10 + 2 =
    // 12.
    const CAABB inner = copy->CalcBoundingBox();
    EXPECT_NEAR(inner.max.x - inner.min.x, 8, 1e-4); // inward for a counter-clockwise outline
    FigureProbe target;
    target.CopyFromOffset(&square, -1);
    const CAABB outer = target.CalcBoundingBox();
    EXPECT_NEAR(outer.max.x - outer.min.x, 12, 1e-4);
}

} // namespace

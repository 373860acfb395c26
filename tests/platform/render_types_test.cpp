/*
 * Pins down the plain types handed to the renderer: colours, styles, rectangles, paths and
 * matrices. A path appends segments to a packed list that must give them back bit for bit. Its
 * changes draw new numbers from one revision counter shared by all paths, while a copy keeps its
 * source's number until it changes. Matrices act on row vectors and can be solved from three pairs
 * of points.
 */
#include "platform/render_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>

TEST(RenderTypesTest, DefaultsAreOpaqueBlackAndEmpty) {
    RgbaColor c;
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
    FillStyle fill;
    EXPECT_EQ(fill.fillRule, 0);
    EXPECT_EQ(fill.colour.a, 1.0f);
    PaintStyle pen;
    EXPECT_EQ(pen.width, 0.0);
    EXPECT_FALSE(pen.hairline);
    EXPECT_TRUE(pen.dashes.empty());
    ImageSource image;
    EXPECT_EQ(image.owner, nullptr);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.key, 0u);
    EXPECT_EQ(image.width, 0);
    ScreenOutlineCache cache;
    EXPECT_TRUE(cache.chains.empty());
    // The bounds start inverted, minimum above maximum, so an empty cache has no extent.
    EXPECT_GT(cache.minX, cache.maxX);
    EXPECT_GT(cache.minY, cache.maxY);
    EXPECT_EQ(cache.topologyKey, 0u);
    EXPECT_EQ(cache.viewKey, 0u);
}

TEST(RenderTypesTest, ColorRefIgnoresTheFlagByte) {
    // red 0, green 128, blue 255
    for (std::uint32_t flags : {0x00000000u, 0x02000000u, 0xFF000000u}) {
        // The low byte is red: 0x00FF8000 reads as red 0x00, green 0x80 = 128 and blue 0xFF. The
        // top byte is not alpha, so the colour is opaque even when that byte is 0.
        RgbaColor c = RgbaColor::FromColorRef(flags | 0x00FF8000u);
        EXPECT_EQ(c.r, 0.0f);
        EXPECT_EQ(c.g, 128.0f / 255.0f);
        EXPECT_EQ(c.b, 1.0f);
        EXPECT_EQ(c.a, 1.0f);
    }
}

TEST(RenderTypesTest, SettersStoreValuesAsGiven) {
    RgbaColor c;
    // Values outside 0 to 1 are not clamped.
    c.Set(2.0f, -1.0f, 0.5f, 0.25f);
    EXPECT_EQ(c.r, 2.0f);
    EXPECT_EQ(c.g, -1.0f);
    RectD r;
    r.Set(10, 20, 5, 1); // not normalised
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 1);
    PointD p;
    EXPECT_EQ(p.Set(3, 4).y, 4);
}

TEST(RenderTypesTest, PaintStyleCopiesItsDashes) {
    PaintStyle a;
    a.width = 2.5;
    a.hairline = true;
    a.dashes = {4, 2, 1, 2};
    PaintStyle b = a;
    // Changed after the copy, to show that the two styles do not share their dashes.
    a.dashes[0] = 9;
    EXPECT_EQ(b.width, 2.5);
    EXPECT_TRUE(b.hairline);
    EXPECT_EQ(b.dashes, (std::vector<double>{4, 2, 1, 2}));
}

TEST(RenderTypesTest, SegmentsKeepTheirPointsInTheirSlots) {
    PathGeometry path;
    path.MoveTo({3, 4});
    path.LineTo({5, 6});
    path.BezierTo({1, 2}, {3, 4}, {5, 6});
    path.Close();
    ASSERT_EQ(path.segments.size(), 4u);
    // A move keeps its point twice, in p0 and p2, with p1 at zero.
    const PathSegment& move = path.segments[0];
    EXPECT_EQ(move.kind, 1);
    EXPECT_EQ(move.p0.x, 3);
    EXPECT_EQ(move.p0.y, 4);
    EXPECT_EQ(move.p1.x, 0);
    EXPECT_EQ(move.p1.y, 0);
    EXPECT_EQ(move.p2.x, 3);
    EXPECT_EQ(move.p2.y, 4);
    // A line uses p0 alone, while a Bezier has its control points in p0 and p1 and its end in p2.
    // Code that wants a segment's end point must therefore look at the kind first.
    const PathSegment& line = path.segments[1];
    EXPECT_EQ(line.kind, 0);
    EXPECT_EQ(line.p0.x, 5);
    EXPECT_EQ(line.p2.x, 0);
    const PathSegment& bezier = path.segments[2];
    EXPECT_EQ(bezier.kind, 2);
    EXPECT_EQ(bezier.p0.x, 1);
    EXPECT_EQ(bezier.p1.x, 3);
    EXPECT_EQ(bezier.p2.y, 6);
    const PathSegment& close = path.segments[3];
    EXPECT_EQ(close.kind, 3);
    EXPECT_EQ(close.p0.x, 0);
    EXPECT_EQ(close.p2.y, 0);
    EXPECT_TRUE(path.closed);
    path.LineTo({7, 7}); // appending after a close keeps the flag
    EXPECT_TRUE(path.closed);
    path.Clear();
    EXPECT_TRUE(path.segments.empty());
    EXPECT_FALSE(path.closed);
}

namespace {
// Every field of the segment, to the bit (the padding after the kind aside).
bool SameSegmentBits(const PathSegment& a, const PathSegment& b) {
    // Compared as bytes because == would call -0 equal to 0 and a NaN different from itself.
    return a.kind == b.kind && std::memcmp(&a.p0, &b.p0, sizeof(PointD)) == 0 &&
           std::memcmp(&a.p1, &b.p1, sizeof(PointD)) == 0 && std::memcmp(&a.p2, &b.p2, sizeof(PointD)) == 0;
}
} // namespace

TEST(RenderTypesTest, PackedSegmentsReadBackBitForBit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The first four rows have the shapes that the path calls produce. The later ones fill a slot
    // that is normally zero, break the p0 and p2 pairing, or carry unusual values or kinds, and a
    // packed form must not lose any of that.
    const PathSegment table[] = {
        {kPathMoveTo, {3, 4}, {}, {3, 4}},
        {kPathLineTo, {5, 6}, {}, {}},
        {kPathBezierTo, {1, 2}, {3, 4}, {5, 6}},
        {kPathClose, {}, {}, {}},
        {kPathLineTo, {5, 6}, {7, 8}, {}},      // a line with a p1: held whole
        {kPathLineTo, {5, 6}, {}, {0, 9}},      // and with a p2
        {kPathMoveTo, {3, 4}, {}, {3, 5}},      // a move whose p2 is not its p0
        {kPathMoveTo, {3, 4}, {1, 0}, {3, 4}},  // a move with a p1
        {kPathClose, {0, 1}, {}, {}},           // a close with a point
        {kPathLineTo, {-0.0, 0.0}, {-0.0, 0}, {}}, // -0 is not 0
        {kPathMoveTo, {nan, -inf}, {}, {nan, -inf}},
        {kPathBezierTo, {inf, nan}, {-0.0, 1e-310}, {-1e300, 0}},
        {7, {1, 2}, {3, 4}, {5, 6}}, // a kind the list does not know
        {-1, {}, {}, {}},
    };
    const std::size_t n = std::size(table);
    PathSegmentList pushed;
    for (const PathSegment& s : table)
        pushed.push_back(s);
    // Given all at once, over a list that held more, and over an empty one.
    PathSegmentList over;
    // Forty Beziers are more than the 14 rows of the table, so assign has to discard the old tail
    // as well as overwrite the front.
    for (int k = 0; k < 40; ++k)
        over.push_back(table[2]);
    over.assign(std::begin(table), std::end(table));
    PathSegmentList fresh;
    fresh.assign(std::begin(table), std::end(table));
    for (const PathSegmentList* list : {&pushed, &over, &fresh}) {
        ASSERT_EQ(list->size(), n);
        std::size_t i = 0;
        for (const PathSegment s : *list) {
            // Stops a walk that runs too long before it reads past the table; the count after the
            // loop catches one that ends early.
            ASSERT_LT(i, n);
            EXPECT_TRUE(SameSegmentBits(s, table[i])) << i;
            // Iterating and indexing are both checked, since each has to unpack the segment
            // correctly.
            EXPECT_TRUE(SameSegmentBits((*list)[i], table[i])) << i;
            ++i;
        }
        EXPECT_EQ(i, n);
    }
    over.assign(table, table);
    EXPECT_TRUE(over.empty());
    EXPECT_TRUE(over.begin() == over.end());
}

TEST(RenderTypesTest, EveryPathStateHasItsOwnRevision) {
    EXPECT_EQ(NextRevision(), 1); // the counter starts at 0 in every test
    PathGeometry a;
    PathGeometry b;
    // Construction already takes a number: 1 went to the direct call, so the paths get 2 and 3.
    // Another path made before these would shift both.
    EXPECT_EQ(a.revision, 2);
    EXPECT_EQ(b.revision, 3);
    a.MoveTo({1, 1});
    b.MoveTo({1, 1});
    // The two paths hold the same geometry, yet their numbers differ: a revision names a state of
    // a path, not its content.
    EXPECT_NE(a.revision, b.revision);
    EXPECT_GT(b.revision, a.revision);

    PathGeometry empty;
    std::int64_t before = empty.revision;
    // Clearing takes a new number even when there was nothing to clear.
    empty.Clear();
    EXPECT_GT(empty.revision, before);

    std::int64_t stamp = a.revision;
    PathGeometry copy = a;
    // The copy has the same geometry, so whatever is keyed by the revision still fits it. Its
    // first change gives it a number of its own and leaves the source's alone.
    EXPECT_EQ(copy.revision, stamp);
    copy.LineTo({2, 2});
    EXPECT_NE(copy.revision, stamp);
    EXPECT_EQ(a.revision, stamp);
}

TEST(RenderTypesTest, MatrixMapsRowVectors) {
    Matrix2D m;
    m.m11 = 1, m.m12 = 2, m.m21 = 3, m.m22 = 4, m.dx = 5, m.dy = 6;
    // x is 10 * 1 + 100 * 3 + 5 = 315 and y is 10 * 2 + 100 * 4 + 6 = 426; m21 carries y into x.
    PointD q = m.Apply({10, 100});
    EXPECT_EQ(q.x, 10 * 1 + 100 * 3 + 5);
    EXPECT_EQ(q.y, 10 * 2 + 100 * 4 + 6);
    m.Identity();
    EXPECT_EQ(m.m11, 1);
    EXPECT_EQ(m.m12, 0);
    EXPECT_EQ(m.m21, 0);
    EXPECT_EQ(m.m22, 1);
    EXPECT_EQ(m.dx, 0);
    EXPECT_EQ(m.dy, 0);
}

TEST(RenderTypesTest, FromTrianglesMapsEachSourcePointOntoItsTarget) {
    // Each array holds three x, y pairs. (0, 0) to (5, 5) gives the offset, (1, 0) to (7, 5) gives
    // m11 = 7 - 5 = 2, and (0, 1) to (5, 8) gives m22 = 8 - 5 = 3.
    const double source[6] = {0, 0, 1, 0, 0, 1};
    const double target[6] = {5, 5, 7, 5, 5, 8};
    Matrix2D m;
    ASSERT_TRUE(Matrix2D::FromTriangles(source, target, m));
    EXPECT_EQ(m.m11, 2);
    EXPECT_EQ(m.m12, 0);
    EXPECT_EQ(m.m21, 0);
    EXPECT_EQ(m.m22, 3);
    EXPECT_EQ(m.dx, 5);
    EXPECT_EQ(m.dy, 5);

    const double skewSource[6] = {1, 2, 4, -1, -3, 5};
    const double skewTarget[6] = {10, 0, 2, 7, -6, 4};
    ASSERT_TRUE(Matrix2D::FromTriangles(skewSource, skewTarget, m));
    for (int i = 0; i < 3; ++i) {
        PointD q = m.Apply({skewSource[2 * i], skewSource[2 * i + 1]});
        // This triangle needs all six coefficients and a division by its determinant of -3, so
        // rounding is allowed for.
        EXPECT_NEAR(q.x, skewTarget[2 * i], 1e-12);
        EXPECT_NEAR(q.y, skewTarget[2 * i + 1], 1e-12);
    }
}

TEST(RenderTypesTest, FromTrianglesRefusesCollinearSources) {
    Matrix2D m;
    // A marker value: a refused call must leave the output matrix alone.
    m.m11 = 42;
    const double target[6] = {5, 5, 7, 5, 5, 8};
    const double collinear[6] = {0, 0, 1, 0, 2, 0};
    EXPECT_FALSE(Matrix2D::FromTriangles(collinear, target, m));
    // The determinant is 1e-13, not zero, so the refusal works by a threshold. Solving anyway
    // would give coefficients near 3e13.
    const double nearlyCollinear[6] = {0, 0, 1, 0, 0, 1e-13};
    EXPECT_FALSE(Matrix2D::FromTriangles(nearlyCollinear, target, m));
    EXPECT_EQ(m.m11, 42); // untouched
}

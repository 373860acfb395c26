// SVG geometry: numbers, transform lists, path data and arcs.

#include "formats/svg/SvgGeometry.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// The subpaths as text: "M x,y" then per segment "L x,y" or "C x,y x,y x,y",
// "Z" when closed, numbers to 4 decimals.
std::string Describe(const std::vector<SvgSubpath>& subpaths) {
    const auto n = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", std::fabs(v) < 5e-5 ? 0.0 : v);
        return std::string(text);
    };
    std::string out;
    for (const SvgSubpath& s : subpaths) {
        if (!out.empty()) out += " | ";
        out += "M" + n(s.x) + "," + n(s.y);
        for (const SvgSegment& g : s.segments) {
            if (g.kind == 0)
                out += " L" + n(g.x) + "," + n(g.y);
            else
                out += " C" + n(g.c1x) + "," + n(g.c1y) + " " + n(g.c2x) + "," + n(g.c2y) + " " + n(g.x) + "," +
                       n(g.y);
        }
        if (s.closed) out += " Z";
    }
    return out;
}

} // namespace

TEST(SvgGeometry, ReadsNumbersAsTheClassicLocaleWithoutOverflow) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"10mm", 10}, {"  -2.5e1x", -25}, {"+.5", 0.5}, {"1e", 1}, {"1e999", -7}, {"nan", -7}, {"inf", -7},
        {"", -7},     {"x1", -7},         {"1e-400", 0}, {"50%", 50}, {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSvgNumber(c.text, -7), c.value) << c.text;
    EXPECT_EQ(ParseSvgNumberList("1,2 3,,4 x 5e999 6"), (std::vector<double>{1, 2, 3, 4, 999, 6}));
}

TEST(SvgGeometry, ReadsEveryDecimalToTheSameBitsAsFromChars) {
    // Short decimals take the exact shortcut, long ones and far exponents the
    // library: both must give the correctly rounded double.
    std::vector<std::string> texts = {"0.1",   "0.3",  "123456789012345678", "9007199254740993", "1.7976931348623157e308",
                                      "4.9e-324", "1e22", "1e23", "123.456e-20", "0.000000000000000000001234",
                                      "-0",    "-0.0", "00000000000000000000000001.5", "2.2250738585072014e-308"};
    std::uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        const int digits = 1 + int(seed >> 60) + int((seed >> 56) & 7);
        std::string text = std::to_string(seed >> 1).substr(0, std::size_t(digits));
        text.insert(std::size_t((seed >> 40) % (text.size() + 1)), ".");
        if ((seed >> 30) & 1) text += "e" + std::to_string(int((seed >> 20) % 60) - 30);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 0;
        std::from_chars(text.data() + (text[0] == '-'), text.data() + text.size(), expected);
        if (text[0] == '-') expected = -expected;
        // Alone, and with text behind it: numbers followed by 16 bytes or
        // more are read eight digits at a time.
        for (const std::string& within : {text, text + " 0123456789abcdef", text + "e+"}) {
            const double read = ParseSvgNumber(within, -7);
            EXPECT_EQ(std::signbit(read), std::signbit(expected)) << within;
            EXPECT_EQ(read, expected) << within;
        }
    }
}

TEST(SvgGeometry, TransformListsApplyFromTheLast) {
    const struct {
        const char* text;
        double x, y; // where (1, 1) goes
    } cases[] = {
        {"translate(10)", 11, 1},
        {"scale(2)", 2, 2},
        {"scale(2, 3)", 2, 3},
        {"rotate(90, 5, 5)", 9, 1},
        {"rotate(90)", -1, 1},
        {"translate(10,0) scale(2)", 12, 2},
        {"translate(10,0), foo(3) scale(2)", 12, 2},
        {"matrix(1 0 0 1 3 4)", 4, 5},
        {"matrix(1 0 0 1 3)", 1, 1},
        {"skewX(45)", 2, 1},
        {"skewY(45)", 1, 2},
        {"translate(5", 1, 1},
        {"scale(0)", 0, 0},
    };
    for (const auto& c : cases) {
        const CVector p = ParseSvgTransform(c.text).Apply(1, 1);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.text;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.text;
    }
}

TEST(SvgGeometry, MatrixTellsSimilarities) {
    EXPECT_TRUE((SvgMatrix{2, 0, 0, -2, 0, 0}.IsSimilarity()));
    EXPECT_TRUE(ParseSvgTransform("rotate(30) scale(3)").IsSimilarity());
    EXPECT_FALSE((SvgMatrix{2, 0, 0, 1, 0, 0}.IsSimilarity()));
    EXPECT_DOUBLE_EQ((SvgMatrix{2, 0, 0, -2, 0, 0}.ScaleFactor()), 2.0);
}

TEST(SvgGeometry, ReadsPathData) {
    const struct {
        const char* d;
        const char* subpaths;
    } cases[] = {
        {"M 10 10 L 20 10 L 20 20 Z", "M10,10 L20,10 L20,20 Z"},
        {"M 0 0 H 10 V 10 H 0 Z", "M0,0 L10,0 L10,10 L0,10 Z"},
        {"M0 0 10 0 10 10", "M0,0 L10,0 L10,10"},
        {"m 10 10 l 5 0", "M10,10 L15,10"},
        {"M10-5L.5.5", "M10,-5 L0.5,0.5"},
        {"M 0 0 C 0 10 10 10 10 0", "M0,0 C0,10 10,10 10,0"},
        {"M0 0 C0 1 2 1 2 0 S4 -1 4 0", "M0,0 C0,1 2,1 2,0 C2,-1 4,-1 4,0"},
        {"M0 0 S1 1 2 0", "M0,0 C0,0 1,1 2,0"},
        {"M0 0 Q3 3 6 0", "M0,0 C2,2 4,2 6,0"},
        {"M0 0 Q3 3 6 0 T12 0", "M0,0 C2,2 4,2 6,0 C8,-2 10,-2 12,0"},
        {"M 0 0 X 5 5 L 10 10", "M0,0 L10,10"},
        {"M 0 0 XL 5 5", "M0,0"}, // the byte after the unknown letter goes too
        {"M 0 0 L 10", "M0,0"},
        {"M 0 0 L 1 1 Z 5 5 L 2 2", "M0,0 L1,1 L2,2 Z"},
        {"L 5 5", "M0,0 L5,5"},
        {"M 1e999 0 L 1 1", ""},
        // Numbers that each read fine but run the point past the doubles: the path is refused.
        {"M 0 0 v 1e308 v 1e308", ""},
        {"m 1e308 0 m 1e308 0", ""},
        {"M 0 0 L 1 1 l 1.7e308 0 l 1.7e308 0", ""},
        {"M 1e308 0 Q -1e308 0 1e308 0 T 0 0", ""}, // the reflected control point
        {"M 0 0 a 5 5 0 0 1 1e308 0 a 5 5 0 0 1 1e308 0", ""},
        {"10 10 M 1 1 h 1 v 1 z m 1 1 l 1 0", "M1,1 L2,1 L2,2 Z | M2,2 L3,2"},
        {"M 0 0 A 5 5 0 0 1 10 0 A 0 5 0 0 1 20 0",
         "M0,0 C0,-2.761 2.239,-5 5,-5 C7.761,-5 10,-2.761 10,0 L20,0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(ParseSvgPathData(c.d)), c.subpaths) << c.d;
}

TEST(SvgGeometry, ArcsFollowTheEndpointConversion) {
    // A half circle: its record, two quarter pieces, the end exact.
    std::vector<SvgSubpath> half = ParseSvgPathData("M 0 0 A 5 5 0 0 1 10 0");
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].arcSegments, 2);
    EXPECT_NEAR(half[0].arc.cx, 5, 1e-12);
    EXPECT_NEAR(half[0].arc.cy, 0, 1e-12);
    EXPECT_NEAR(half[0].arc.sweep, kPi, 1e-12);
    EXPECT_EQ(half[0].segments.back().x, 10);
    EXPECT_EQ(half[0].segments.back().y, 0);

    // Compact flags: large arc 1, sweep 1, end (10, 10).
    std::vector<SvgSubpath> compact = ParseSvgPathData("M 0 0 A 5 5 0 1110 10");
    ASSERT_EQ(compact.size(), 1u);
    EXPECT_EQ(compact[0].segments.back().x, 10);
    EXPECT_EQ(compact[0].segments.back().y, 10);
    EXPECT_NEAR(compact[0].arc.sweep, kPi, 1e-9); // radii enlarged to a half circle, turning positive

    // Radii too small are enlarged to reach the end.
    std::vector<SvgSubpath> small = ParseSvgPathData("M 0 0 A 1 1 0 0 1 10 0");
    EXPECT_NEAR(small[0].arc.rx, 5, 1e-9);
    // Unequal radii record no arc; an arc after a segment neither.
    EXPECT_EQ(ParseSvgPathData("M 0 0 A 5 3 0 0 1 10 0")[0].arcSegments, 0);
    EXPECT_EQ(ParseSvgPathData("M 0 0 L 1 0 A 5 5 0 0 1 10 0")[0].arcSegments, 0);
    // An arc ending where it starts adds nothing; huge radii stay finite.
    EXPECT_TRUE(ParseSvgPathData("M 3 3 A 5 5 0 0 1 3 3")[0].segments.empty());
    const std::vector<SvgSubpath> huge = ParseSvgPathData("M 0 0 A 1e300 1e300 0 0 1 10 0");
    for (const SvgSegment& s : huge[0].segments)
        EXPECT_TRUE(std::isfinite(s.c1x) && std::isfinite(s.c2y) && std::isfinite(s.x));
    // A missing flag ends the path.
    EXPECT_TRUE(ParseSvgPathData("M 0 0 A 5 5 0 2 1 10 0")[0].segments.empty());
}

TEST(SvgGeometry, SegmentListsCopyMoveAndGrowLarge) {
    // Long enough for its numbers to leave the small buffers on the way.
    constexpr int kCount = 300000;
    SvgSegmentList list;
    for (int i = 0; i < kCount; ++i) {
        if (i % 3 == 0)
            list.PushCubic(i, -i, 2 * i, 0.5, i + 0.25, i);
        else
            list.PushLine(i, -0.5 * i);
    }
    const auto check = [&](const SvgSegmentList& l) {
        ASSERT_EQ(l.size(), std::size_t(kCount));
        int i = 0;
        for (const SvgSegment& s : l) {
            if (i % 3 == 0) {
                ASSERT_TRUE(s.kind == 1 && s.c1x == i && s.c1y == -i && s.c2x == 2 * i && s.c2y == 0.5 &&
                            s.x == i + 0.25 && s.y == i)
                    << i;
            } else {
                ASSERT_TRUE(s.kind == 0 && s.x == i && s.y == -0.5 * i) << i;
            }
            ++i;
        }
        EXPECT_EQ(l.back().x, kCount - 1);
    };
    check(list);
    SvgSegmentList copy = list;
    check(copy);
    SvgSegmentList moved = std::move(copy);
    check(moved);
    EXPECT_TRUE(copy.empty());
    copy = moved;
    moved = SvgSegmentList{};
    check(copy);
    EXPECT_TRUE(moved.empty() && moved.begin() == moved.end());
    // Reassigned from a short list, a large one keeps only that.
    copy = {SvgSegment{0, 0, 0, 0, 0, 1, 2}};
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy.back().y, 2);
}

TEST(SvgGeometry, EllipsesAndFlattening) {
    const SvgSubpath ellipse = SvgEllipseSubpath(0, 0, 4, 2);
    EXPECT_EQ(ellipse.segments.size(), 4u);
    EXPECT_TRUE(ellipse.closed);
    EXPECT_EQ(ellipse.arcSegments, 0);
    const std::vector<CVector> points = FlattenSvgSubpath(ellipse, SvgMatrix{1, 0, 0, -1, 0, 10});
    ASSERT_EQ(points.size(), 1u + 4 * 16);
    EXPECT_TRUE(SvgPointsCoincide(points.front(), points.back()));
    EXPECT_NEAR(points[16].x, 0, 1e-9); // a quarter round: the bottom in the flipped frame
    EXPECT_NEAR(points[16].y, 8, 1e-9);
    for (const CVector& p : points)
        EXPECT_NEAR(p.x * p.x / 16 + (p.y - 10) * (p.y - 10) / 4, 1, 1e-3);
}

/*
 * Checks how curves are flattened into point loops, how glyph records turn into such loops, and
 * how font faces are found. A sink collects figures from lines and cubics, with its tolerance
 * deciding how many points a cubic gets. The glyph call gives one list of loops per record, placed
 * by the record's transform and empty where there is nothing to draw. Face lookups are remembered,
 * which the tests observe through a counter.
 */
#include "platform/render/glyph_outlines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vrk::GlyphRecord;
using vrk::LoopSink;
using vrk::PointLoop;

TEST(LoopSinkTest, FlattensCubicsByTheirControlPolygon) {
    struct Case {
        double length, tolerance;
        std::size_t points;
    };
    // k = ceil(sqrt(L / t)) between 2 and 64; a tolerance under 0.05 counts as 0.05.
    for (const Case& c : {Case{1, 0.25, 2}, Case{10000, 0.25, 64}, Case{1, 0.001, 5}, Case{9, 1, 3}}) {
        LoopSink sink(c.tolerance);
        sink.BeginFigure({0, 0});
        // The control points lie on one line, so L is the length itself. 1 / 0.25 gives 2; 10000 /
        // 0.25 gives 200, cut to 64; 1 / 0.001 is taken as 1 / 0.05, whose root 4.47 rounds up to
        // 5; 9 / 1 gives 3.
        const LoopSink::Bezier b{{c.length / 3, 0}, {2 * c.length / 3, 0}, {c.length, 0}};
        sink.AddBeziers(&b, 1);
        ASSERT_EQ(sink.Loops().size(), 1u);
        // The extra point is the figure's start.
        EXPECT_EQ(sink.Loops()[0].size(), 1 + c.points) << c.length << " " << c.tolerance;
        EXPECT_DOUBLE_EQ(sink.Loops()[0].back().x, c.length);
    }
    EXPECT_EQ(LoopSink(0.01).Tolerance(), 0.05);
}

TEST(LoopSinkTest, EndFigureDropsARepeatedFirstPoint) {
    LoopSink sink(0.25);
    sink.BeginFigure({0, 0});
    const PointD pts[3] = {{1, 0}, {1, 1}, {0, 0}};
    // The third point repeats the start. Loops close implicitly, so ending the figure leaves three
    // of the four points.
    sink.AddLines(pts, 3);
    sink.EndFigure();
    EXPECT_EQ(sink.Loops()[0].size(), 3u);
    sink.Clear();
    EXPECT_TRUE(sink.Loops().empty());
}

GlyphRecord Record(char16_t ch, double size = 40) {
    GlyphRecord r;
    r.character = ch;
    r.family = L"Arial";
    r.size = size;
    return r;
}

TEST(GlyphRunsToLoopsTest, LetterOHasTwoClosedLoopsAndBlanksHaveNone) {
    const GlyphRecord records[] = {Record(u'o'), Record(u' '), Record(u'\r'), Record(u'\n'), Record(0),
                                   Record(u'o', 0), Record(u'o', -3)};
    std::vector<std::vector<PointLoop>> loops;
    ASSERT_TRUE(vrk::GlyphRunsToLoops(records, std::size(records), 0.25, loops));
    // Blanks, a zero size and a negative size keep their empty entries, so loops[i] still belongs
    // to records[i].
    ASSERT_EQ(loops.size(), std::size(records));
    ASSERT_EQ(loops[0].size(), 2u) << "the outer contour and the counter";
    for (const PointLoop& loop : loops[0]) {
        ASSERT_GE(loop.size(), 3u);
        EXPECT_FALSE(std::fabs(loop.front().x - loop.back().x) < 1e-6 && std::fabs(loop.front().y - loop.back().y) < 1e-6);
        // Above the baseline (y down), within the em.
        for (const PointD& p : loop) {
            EXPECT_LE(p.y, 1);
            EXPECT_GE(p.y, -40);
        }
    }
    for (std::size_t i = 1; i < std::size(records); ++i) EXPECT_TRUE(loops[i].empty()) << i;
}

TEST(GlyphRunsToLoopsTest, TheRecordTransformPlacesTheOutline) {
    GlyphRecord r = Record(u'I');
    r.transform.dx = 500;
    r.transform.dy = 300;
    // Heights above the baseline are negative before the flip, so afterwards the letter reaches
    // from 300 upwards in y. The bound of 299 leaves one unit of slack.
    r.transform.m22 = -1; // flipped
    std::vector<std::vector<PointLoop>> loops;
    ASSERT_TRUE(vrk::GlyphRunsToLoops(&r, 1, 0.25, loops));
    ASSERT_FALSE(loops[0].empty());
    for (const PointD& p : loops[0][0]) {
        EXPECT_GE(p.x, 500);
        EXPECT_GE(p.y, 299);
    }
}

TEST(FontFaceTest, MissingFamiliesFallBackToArialAndAreLookedUpOnce) {
    // The counter carries over from earlier lookups, so only its growth is compared.
    const std::size_t before = vrk::FontFaceLookups();
    const vrk::FontFace* a = vrk::FindFontFace(L"No Such Face Anywhere", 400, false);
    const vrk::FontFace* b = vrk::FindFontFace(L"No Such Face Anywhere", 400, false);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(vrk::FontFaceLookups(), before + 1);
    // This lookup has no Arial fallback: a missing family gives null here, while FindFontFace
    // above returned a face.
    EXPECT_EQ(vrk::FontFaceFromGdi(L"No Such Face Anywhere", 400, false), nullptr);
    EXPECT_NE(vrk::FontFaceFromGdi(L"Arial", 700, true), nullptr);
    // 32 characters or more: past the face table, to the installed families.
    EXPECT_EQ(vrk::FontFaceFromGdi(std::wstring(32, L'A'), 400, false), nullptr);
    EXPECT_NE(vrk::FindFontFace(std::wstring(32, L'A'), 400, false), nullptr);
}

} // namespace

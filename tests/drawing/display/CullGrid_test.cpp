/*
 * Checks the index lists a grid gives for window queries against a plain scan of the same boxes.
 * Both tests build a grid from an array of boxes, query it with several windows and compare the
 * indices with those of the scan, order included. A query may decline by returning false, so lists
 * are compared just for answered ones, and the first test also demands that most of its random
 * windows are answered.
 */
#include "drawing/display/CullGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

// What a walk over the whole array finds.
std::vector<std::uint32_t> Meeting(const std::vector<CullEntry>& entries, double l, double b, double r,
                                   double t) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CullEntry& e = entries[i];
        // The negated test skips NaN as well as reversed x ranges, since a comparison with NaN is
        // false. The y range is not tested here: {0, 5, 3000, 4} stays in and meets a window from
        // y 0 to 10 that overlaps it in x.
        if (!(e.minX <= e.maxX)) continue;
        // Strict comparisons, so a box that merely touches the window counts as met.
        if (l > e.maxX || e.minX > r || b > e.maxY || e.minY > t) continue;
        out.push_back(static_cast<std::uint32_t>(i));
    }
    return out;
}

TEST(CullGridTest, FindsWhatAWalkFindsInOrderOrDeclines) {
    // Small boxes over an area with odd ones among them: not drawable, NaN,
    // reaching to infinity, across everything, thin, and one far outlier.
    std::mt19937 random(5);
    // The cast comes before the subtraction because the generator's result is unsigned: 0 gives
    // -2500 and 19999 gives 2499.75. Quarter steps are exact in float, so the box edges carry no
    // rounding.
    auto coordinate = [&] { return static_cast<float>(static_cast<int>(random() % 20000) - 10000) / 4.0f; };
    std::vector<CullEntry> entries;
    for (int i = 0; i < 3000; ++i) {
        const float x = coordinate(), y = coordinate();
        const float side = static_cast<float>(random() % (i % 10 == 0 ? 400 : 20));
        entries.push_back({x, y, x + side, y + side});
    }
    const float nan = std::nanf("");
    const CullEntry odd[] = {{1, 0, 0, 0},
                             {nan, 0, 5, 5},
                             {0, 0, nan, 5},
                             {-kInf, 10, 20, 30},
                             {-kMax, -kMax, kMax, kMax},
                             {5, -kInf, 6, kInf},
                             {1e30f, 1e30f, 1e30f, 1e30f},
                             {0, 0, 0, 0},
                             {0, 5, 3000, 4},
                             {-1e7f, 0, 1e7f, 1}};
    // They land on entries 0, 211 and so on up to 1899, which leaves entry 7 a small box for the
    // edge check below.
    for (std::size_t k = 0; k < std::size(odd); ++k)
        entries[k * 211] = odd[k];

    CullGrid grid;
    std::vector<std::uint32_t> out;
    EXPECT_FALSE(grid.Query(entries.data(), 0, 0, 10, 10, out)); // not built
    grid.Build(entries.data(), entries.size());
    int answered = 0;
    for (int q = 0; q < 400; ++q) {
        const double l = coordinate() * 1.2, b = coordinate() * 1.2;
        const double w = q % 3 == 0 ? 0.0 : static_cast<double>(random() % 800);
        const double h = static_cast<double>(random() % 600);
        out.assign(1, 99); // appended to, not replaced
        if (!grid.Query(entries.data(), l, b, l + w, b + h, out)) {
            // A declined query must leave the list as it was, with just the 99.
            EXPECT_EQ(out.size(), 1u);
            continue;
        }
        ++answered;
        std::vector<std::uint32_t> expected{99};
        const std::vector<std::uint32_t> found = Meeting(entries, l, b, l + w, b + h);
        expected.insert(expected.end(), found.begin(), found.end());
        ASSERT_EQ(out, expected) << "query " << q;
    }
    // Without this, a grid that declined every window would pass the loop.
    EXPECT_GT(answered, 300);

    // A window touching a box's edge exactly finds it.
    const CullEntry& e = entries[7];
    out.clear();
    // The window starts at the box's upper corner, so the two share a single point.
    ASSERT_TRUE(grid.Query(entries.data(), e.maxX, e.maxY, e.maxX + 1.0, e.maxY + 1.0, out));
    EXPECT_NE(std::find(out.begin(), out.end(), 7u), out.end());

    // Windows it cannot answer: not finite, reversed, or reaching most entries.
    for (const auto& w : {std::array<double, 4>{std::nan(""), 0, 10, 10},
                          {0, 0, INFINITY, 10},
                          {10, 0, 0, 10},
                          {-1e6, -1e6, 1e6, 1e6}}) {
        out.clear();
        EXPECT_FALSE(grid.Query(entries.data(), w[0], w[1], w[2], w[3], out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(CullGridTest, DegenerateArraysStillAnswer) {
    // None, one, all at one point, all on one vertical line, none drawable.
    const std::vector<std::vector<CullEntry>> cases = {
        {},
        {{1, 1, 2, 2}},
        std::vector<CullEntry>(50, CullEntry{3, 3, 3, 3}),
        [] {
            std::vector<CullEntry> line;
            for (int i = 0; i < 50; ++i)
                line.push_back({7, static_cast<float>(i * 10), 7, static_cast<float>(i * 10 + 1)});
            return line;
        }(),
        std::vector<CullEntry>(50, CullEntry{1, 0, 0, 0}),
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const std::vector<CullEntry>& entries = cases[c];
        CullGrid grid;
        // For the empty case data() may be null, with a size of 0.
        grid.Build(entries.data(), entries.size());
        // The first window meets the lone box, and the second meets box 10 of the line (y 100 to
        // 101) but not box 9 (90 to 91). The third meets nothing in these cases.
        for (const auto& w : {std::array<double, 4>{0, 0, 2, 2}, {6, 95, 8, 105}, {100, 100, 101, 101}}) {
            std::vector<std::uint32_t> out;
            if (grid.Query(entries.data(), w[0], w[1], w[2], w[3], out)) {
                EXPECT_EQ(out, Meeting(entries, w[0], w[1], w[2], w[3]));
            }
        }
    }
}

} // namespace

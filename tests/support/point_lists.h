/*
 * Compares point lists pair by pair and finds the bounding box of a set of paths.
 */
#pragma once
// Comparing lists of PointD in tests.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/render_types.h"

inline void ExpectPointsNear(const std::vector<PointD>& actual, const std::vector<PointD>& expected,
                             double tolerance = 0.0) {
    // Lists of different length end the comparison here, before an index can pass the end of the
    // shorter one; the calling test itself runs on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

struct PointBounds {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
};

// The box around every point of every path.
inline PointBounds BoundsOf(const std::vector<std::vector<PointD>>& paths) {
    // Starts inside out so that the first point sets all four sides. Without points it stays so,
    // and Width() is negative.
    PointBounds b;
    for (const auto& path : paths) {
        for (const PointD& p : path) {
            b.minX = p.x < b.minX ? p.x : b.minX;
            b.minY = p.y < b.minY ? p.y : b.minY;
            b.maxX = p.x > b.maxX ? p.x : b.maxX;
            b.maxY = p.y > b.maxY ? p.y : b.maxY;
        }
    }
    return b;
}

#pragma once
// Comparing lists of PointD in tests.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/render_types.h"

inline void ExpectPointsNear(const std::vector<PointD>& actual, const std::vector<PointD>& expected,
                             double tolerance = 0.0) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

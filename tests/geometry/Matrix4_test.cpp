/*
 * Checks a flat 16-element matrix inverse by multiplying it back with its source, and checks that
 * matrices counted as singular are refused.
 */
#include "geometry/Matrix4.h"

#include <gtest/gtest.h>

TEST(Matrix4, MultiplyAndInvert) {
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double out[16];
    ASSERT_TRUE(InvertMatrix4(identity, out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], identity[i]);

    // A rotation with a translation, needing a row swap on the way.
    const double m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 5, -3, 1, 1};
    ASSERT_TRUE(InvertMatrix4(m, out));
    double product[16];
    MultiplyMatrix4(product, m, out);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], identity[i], 1e-12) << i;
    // The output is also the left operand, so entries written too early would spoil later sums.
    MultiplyMatrix4(product, product, m); // in place
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], m[i], 1e-12) << i;

    double untouched[16] = {7};
    const double zeroColumn[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_FALSE(InvertMatrix4(zeroColumn, untouched));
    EXPECT_EQ(untouched[0], 7);
    // Invertible on paper, yet the 1e-13 pivot must count as zero.
    const double tiny[16] = {1e-13, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_FALSE(InvertMatrix4(tiny, untouched));
}

/*
 * Checks how a texture edge is set up between two frames, each tying a screen point to a u, v
 * pair. The end with the greater y is the top, and the walk starts there.
 */
#include "geometry/TextureMapping.h"

#include <gtest/gtest.h>

TEST(TextureMappingTest, BuildStartsAtTheTopEnd) {
    // Either order of the ends gives the same walk.
    const TextureFrame top(CPoint{5, 20}, 0, 0);
    const TextureFrame bottom(CPoint{8, 10}, 1, 1);
    const CRect box{5, 20, 8, 10};
    for (bool swapped : {false, true}) {
        TextureMapping edge;
        edge.Build(swapped ? bottom : top, swapped ? top : bottom, box);
        EXPECT_EQ(edge.u, 0);
        EXPECT_EQ(edge.v, 0);
        // The ends are 20 - 10 = 10 rows apart and u goes from 0 to 1, so each row adds 0.1.
        EXPECT_DOUBLE_EQ(edge.du, 0.1);
        EXPECT_DOUBLE_EQ(edge.dv, 0.1);
        EXPECT_EQ(edge.steps, 0);
        EXPECT_EQ(edge.uTop, 0);
        EXPECT_EQ(edge.uBottom, 1);
        EXPECT_EQ(edge.vBottom, 1);

        const CVector b = edge.CornerB();
        EXPECT_EQ(b.z, 20);
        EXPECT_EQ(b.w, 1);
        const CVector a = edge.CornerA();
        EXPECT_EQ(a.x, 1);
        EXPECT_EQ(a.y, 1);
        EXPECT_EQ(a.z, 10);
    }
}

TEST(TextureMappingTest, HorizontalEdgeDoesNotWalk) {
    TextureMapping edge;
    // Both ends have y = 4, so there is no height to divide by and the increments must come out as
    // 0.
    edge.Build(TextureFrame(CPoint{0, 4}, 0, 0), TextureFrame(CPoint{9, 4}, 1, 0.5), CRect{0, 4, 9, 4});
    EXPECT_EQ(edge.du, 0);
    EXPECT_EQ(edge.dv, 0);
}

TEST(TextureMappingTest, FrameKeepsItsPointAndCoordinates) {
    const TextureFrame f(CPoint{-3, 7}, 0.25, 0.75);
    EXPECT_EQ(f.point, (CPoint{-3, 7}));
    EXPECT_EQ(f.u, 0.25);
    EXPECT_EQ(f.v, 0.75);
    EXPECT_EQ(f.extra, 0);
    EXPECT_EQ(f.shade[2], 0);
}

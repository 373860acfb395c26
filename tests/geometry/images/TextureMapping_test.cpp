/*
 * Checks how a texture edge is set up and walked down scanline by scanline. Build orders the two
 * ends by height, larger y first, and derives the change of u and v per line. The steppers then
 * set x for a given line and advance the coordinates, starting over when these leave the range 0
 * to 1. The first step sets only x, which the edge tracks through its steps count.
 */
#include "geometry/images/TextureMapping.h"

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
        // Both coordinates go from 0 to 1 over 20 - 10 = 10 lines.
        EXPECT_DOUBLE_EQ(edge.du, 0.1);
        EXPECT_DOUBLE_EQ(edge.dv, 0.1);
        EXPECT_EQ(edge.steps, 0);
        EXPECT_EQ(edge.uTop, 0);
        EXPECT_EQ(edge.uBottom, 1);
        EXPECT_EQ(edge.vBottom, 1);

        // A corner carries u and v in x and y and the height in z: B is the top end at 20, A the
        // bottom end at 10.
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
    edge.Build(TextureFrame(CPoint{0, 4}, 0, 0), TextureFrame(CPoint{9, 4}, 1, 0.5), CRect{0, 4, 9, 4});
    // The ends share one y, so there is no height to divide by and the steps are 0.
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

TEST(TextureMappingTest, SteppersSetXFirstThenStepAndWrap) {
    // An edge from (0, 10) down to (10, 0): x equals 10 - y on every line.
    const CRect box{0, 10, 10, 0};
    auto make = [&] {
        TextureMapping edge;
        edge.Build(TextureFrame(CPoint{0, 10}, 0.95, 0.95), TextureFrame(CPoint{10, 0}, 0.95, 0.95), box);
        // Both ends have equal coordinates, so Build gives steps of 0; these are set by hand to
        // force a wrap.
        edge.du = 0.1;
        edge.dv = 0.1;
        return edge;
    };
    TextureMapping both = make();
    TextureMapping onlyV = make();
    StepEdgeToScanline(both, 10);
    StepEdgeToScanlineWrapV(onlyV, 10);
    for (const TextureMapping* e : {&both, &onlyV}) {
        EXPECT_EQ(e->x, 0);
        EXPECT_EQ(e->steps, 1);
        EXPECT_EQ(e->u, 0.95); // the first step only sets x
    }
    StepEdgeToScanline(both, 7);
    StepEdgeToScanlineWrapV(onlyV, 7);
    EXPECT_EQ(both.x, 3);
    EXPECT_EQ(both.u, 0.0); // above 1 starts again at 0
    EXPECT_EQ(both.v, 0.0);
    EXPECT_DOUBLE_EQ(onlyV.u, 1.05); // u is not wrapped for a stretched texture
    EXPECT_EQ(onlyV.v, 0.0);

    // Below 0 becomes 1.
    TextureMapping down = make();
    down.u = down.v = 0.05;
    down.du = down.dv = -0.1;
    // Pretends the first step is done, so this call moves u at once: 0.05 - 0.1 = -0.05, which
    // becomes 1.
    down.steps = 1;
    StepEdgeToScanline(down, 5);
    EXPECT_EQ(down.u, 1.0);
    EXPECT_EQ(down.v, 1.0);
    EXPECT_EQ(down.x, 5);
    EXPECT_EQ(down.steps, 2);
}

TEST(TextureMappingTest, ASteppedEdgeParallelToTheLineStays) {
    TextureMapping edge;
    edge.Build(TextureFrame(CPoint{0, 4}, 0, 0), TextureFrame(CPoint{9, 4}, 1, 1), CRect{0, 4, 9, 4});
    // 77 lies outside the edge's span of 0 to 9, so a recomputed x would be noticed.
    edge.x = 77;
    StepEdgeToScanline(edge, 4);
    EXPECT_EQ(edge.x, 77);
    EXPECT_EQ(edge.steps, 0);
}

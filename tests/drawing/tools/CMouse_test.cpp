/*
 * Checks that all CMouse objects work on one shared state and that its fractional points are
 * rounded for the integer getters. The state outlives the objects, so a value set through one is
 * read through another. Each test ends with a reset, since the first expects zeros at its start.
 */
#include "drawing/tools/CMouse.h"

#include <gtest/gtest.h>

TEST(CMouse, EveryObjectSharesOneState) {
    CMouse a;
    EXPECT_EQ(a.GetDownPoint(), (CPoint{0, 0}));
    EXPECT_FALSE(a.IsPressed());
    EXPECT_FALSE(a.IsMoved());

    {
        CMouse writer;
        writer.SetDownPoint({12, -7});
        writer.SetLastPoint({3, 4});
        writer.SetPressed(true);
        writer.SetMoved(true);
    }
    CMouse b;
    EXPECT_EQ(a.GetDownPoint(), (CPoint{12, -7}));
    EXPECT_EQ(b.GetLastPoint(), (CPoint{3, 4}));
    EXPECT_TRUE(b.IsPressed());
    EXPECT_TRUE(b.IsMoved());

    ResetMouseState();
    EXPECT_EQ(b.GetLastPoint(), (CPoint{0, 0}));
    EXPECT_FALSE(a.IsPressed());
}

TEST(CMouse, PointsKeepTheirFractionAndRoundForTheWholeUnitReaders) {
    CMouse mouse;
    // Halves round upwards, so 2.5 gives 3 and -2.5 gives -2. Values beyond the int range stop at
    // its limits.
    struct Case {
        CPointF exact;
        CPoint rounded;
    } cases[] = {{{12.25, -7.75}, {12, -8}}, {{2.5, -2.5}, {3, -2}}, {{-0.49, 0.49}, {0, 0}}, {{1e12, -1e12}, {2147483647, -2147483647 - 1}}};
    for (const Case& c : cases) {
        mouse.SetDownPointF(c.exact);
        mouse.SetLastPointF(c.exact);
        EXPECT_EQ(mouse.GetDownPointF(), c.exact);
        EXPECT_EQ(mouse.GetDownPoint(), c.rounded) << c.exact.x;
        EXPECT_EQ(mouse.GetLastPoint(), c.rounded) << c.exact.x;
    }
    // A whole point set the old way reads back exactly.
    mouse.SetLastPoint({5, -9});
    EXPECT_EQ(mouse.GetLastPointF(), (CPointF{5, -9}));
    ResetMouseState();
}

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

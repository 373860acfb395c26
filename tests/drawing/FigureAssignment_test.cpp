// Copy-assignment of the figure classes that have their own, and the copies
// of the small records the drawing keeps.
#include <gtest/gtest.h>

#include "drawing/DxfTextStyle.h"
#include "figures/CRectangle.h"

TEST(FigureAssignment, RectangleCopiesKindCornersOutlineAndMesh) {
    CRectangle source(CVector(0, 0, 0), CVector(40, 30, 0));
    source.SetKind(1); // a screen rectangle
    source.SetName("frame");
    CRectangle target(CVector(5, 5, 0), CVector(6, 6, 0));

    target = source;
    EXPECT_EQ(target.GetKind(), source.GetKind());
    EXPECT_EQ(target.GetBoundingBox(), source.GetBoundingBox());
    EXPECT_EQ(target.GetName(), "frame");
    EXPECT_EQ(target.GetClassName(), "CRectangle");
    EXPECT_EQ(target.GetOutlinePolylines().size(), source.GetOutlinePolylines().size());
    EXPECT_NE(target.GetSerial(), source.GetSerial());

    // The copy owns its own mesh: moving the source leaves it where it was.
    const CAABB before = target.GetBoundingBox();
    source.Move(CVector(100, 0, 0));
    source.Refresh();
    EXPECT_EQ(target.GetBoundingBox(), before);
}

TEST(FigureAssignment, DxfTextStyleDefaultsAndCopies) {
    DxfTextStyle style;
    EXPECT_TRUE(style.name.empty());
    EXPECT_TRUE(style.fontName.empty());
    EXPECT_EQ(style.fromDxf, 0);
    EXPECT_EQ(style.height, 0.0f);
    EXPECT_EQ(style.widthFactor, 1.0f);

    style = {"Notes", "Arial", 1, 2.5f, 0.8f};
    DxfTextStyle copy = style;
    style.name = "Changed";
    EXPECT_EQ(copy.name, "Notes");
    EXPECT_EQ(copy.fontName, "Arial");
    EXPECT_EQ(copy.widthFactor, 0.8f);
}

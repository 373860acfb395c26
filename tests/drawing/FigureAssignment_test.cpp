// Copy-assignment of the figure classes that have their own, and the copies
// of the small records the drawing keeps.
#include <gtest/gtest.h>

#include "drawing/DxfTextStyle.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/blocks/CLibS.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"

// The target begins with other corners, so a member the assignment forgets would show. The serial
// is the exception that must not be copied: it tells one object from another, and mementos rely on
// that to recognise their figure.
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
    // Copied before the original changes, so text shared between the two would show up as
    // "Changed".
    DxfTextStyle copy = style;
    style.name = "Changed";
    EXPECT_EQ(copy.name, "Notes");
    EXPECT_EQ(copy.fontName, "Arial");
    EXPECT_EQ(copy.widthFactor, 0.8f);
}

TEST(FigureAssignment, FigureTableEntryStartsEmptyAndCopiesMemberWise) {
    FigureTableEntry entry;
    EXPECT_EQ(entry.offset, 0);
    EXPECT_TRUE(entry.name.empty());
    // The braces fill the members in the order offset, name, typeCode.
    entry = {120, "Door", 5};
    FigureTableEntry copy = entry;
    entry.name = "Window";
    EXPECT_EQ(copy.offset, 120);
    EXPECT_EQ(copy.name, "Door");
    EXPECT_EQ(copy.typeCode, 5);
}

TEST(FigureAssignment, BlockClonesTheChildrenOfTheSource) {
    CLine piece(CVector(0, 0, 0), CVector(10, 0, 0));
    auto source = std::make_unique<CLibS>("Door");
    for (int i = 0; i < 3; ++i)
        source->AddChild(&piece);
    CLibS target("Window");
    target.AddChild(&piece);
    target.AddChild(&piece);

    // The two children already in the target must go: the result is 3, not 5. Sharing the source's
    // children instead of cloning them would leave the target with dangling pointers once the
    // source is destroyed below.
    target = *source;
    ASSERT_EQ(target.ChildCount(), 3);
    EXPECT_EQ(target.GetName(), "Door");
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(target.Child(i), source->Child(i));

    source->Child(0)->Move(CVector(100, 0, 0));
    source->Child(0)->Refresh();
    EXPECT_NE(target.Child(0)->GetBoundingBox(), source->Child(0)->GetBoundingBox());

    source.reset(); // the copy keeps its own children
    target.Child(2)->Refresh();
    EXPECT_EQ(target.Child(2)->GetBoundingBox().max.x, 10.0);

    CLibS& self = target;
    // An assignment that dropped the old children before cloning would find none left to clone
    // here and end with 0.
    target = self; // self-assignment keeps the children
    EXPECT_EQ(target.ChildCount(), 3);
}

TEST(FigureAssignment, ImageCopiesItsPixelsAndFrame) {
    const std::uint32_t pixels[6] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF, 0xFF000000, 0xFF123456};
    CImage source;
    // 3 by 2 pixels take exactly the six values of the array. The call passes no length, so size
    // and array have to agree.
    source.SetPixels(3, 2, pixels);
    source.SetCorners(CVector(0, 0, 0), CVector(30, 20, 0));
    CImage target;

    target = source;
    EXPECT_EQ(target.width, 3);
    EXPECT_EQ(target.height, 2);
    ASSERT_EQ(target.pixels, source.pixels);
    // Equal content in different buffers: the write to the target's first pixel has to leave the
    // source's 0xFF0000FF alone.
    EXPECT_NE(target.GetPixels(), source.GetPixels()); // its own copy
    target.GetPixels()[0] = 0;
    EXPECT_EQ(source.GetPixels()[0], 0xFF0000FFu);
    CRectangle targetFrame = target.GetFrame();
    CRectangle sourceFrame = source.GetFrame();
    EXPECT_EQ(targetFrame.GetBoundingBox(), sourceFrame.GetBoundingBox());
    EXPECT_EQ(target.GetBoundingBox(), source.GetBoundingBox());
    EXPECT_EQ(target.GetClassName(), "CImage");
}

/*
 * Checks that the pixel buffer of a bitmap and a device context with that bitmap selected work on
 * one memory, so a write through either shows in the other.
 */
#include "platform/gdi/bitmap_pixels.h"

#include <gtest/gtest.h>

#include "platform/gdi/CDC.h"
#include "platform/gdi/gdi_types.h"

TEST(BitmapPixels, WritesLandInTheBitmapThatADeviceContextDrawsOn) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 5, 3));
    CDC dc;
    dc.SelectObject(bitmap);
    dc.FillSolidRect(0, 0, 5, 3, RGB(255, 255, 255));

    const PixelBuffer pixels = BitmapPixels(bitmap);
    ASSERT_FALSE(pixels.Empty());
    EXPECT_EQ(pixels.width, 5);
    EXPECT_EQ(pixels.height, 3);
    EXPECT_GE(pixels.stride, 5);
    // The stride counts pixels, not bytes: stride + 2 is column 2 of row 1, the pixel read below
    // by GetPixel(2, 1).
    EXPECT_EQ(pixels.bits[pixels.stride + 2], 0xFFFFFFFFu);
    pixels.bits[pixels.stride + 2] = 0xFF102030u; // 0xAARRGGBB
    EXPECT_EQ(dc.GetPixel(2, 1), RGB(0x10, 0x20, 0x30));
    // The copy shares the pixels, as a bitmap handle does.
    const CBitmap copy = bitmap;
    EXPECT_EQ(BitmapPixels(copy).bits, pixels.bits);
}

TEST(BitmapPixels, BitmapWithoutPixelsGivesNothing) {
    EXPECT_TRUE(BitmapPixels(CBitmap()).Empty());
}

#include "figures/base/CFigure.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ColourFigure : CFigure {
    using CFigure::m_byLayerFlags;
    using CFigure::m_cmykFlags;
    using CFigure::m_fillCmyk;
    using CFigure::m_filled;
    using CFigure::m_fillKind;
    using CFigure::m_fillMapping;
    using CFigure::m_fillRgb;
    using CFigure::m_layer;
    using CFigure::m_strokeBrush;
    using CFigure::m_strokeCmyk;
    using CFigure::m_strokeRgb;

    // A textured, tiled, unfilled figure whose colours follow nothing.
    void MakeTextured() {
        Rare().fillImageFile = "brick.png";
        m_fillKind = 1;
        m_fillMapping = 0;
        m_filled = 0;
        ASSERT_TRUE(ReplaceFillPixels(std::make_unique<FillPixelArray>(1, FillTexel{1, 2, 3, 255}), 1, 1));
    }
    bool FillIsPlain() const {
        return Rare().fillImageFile.empty() && m_fillKind == 0 && m_fillMapping == 1 && m_filled == 1;
    }
};

constexpr std::uint32_t kCyan100 = 100;

} // namespace

TEST(CFigureColor, CmykSetsStrokeAndFillKeepingTheFlagByte) {
    ColourFigure f;
    f.m_byLayerFlags = 3;
    f.MakeTextured();
    f.SetColorCmyk(3, kCyan100);
    EXPECT_EQ(f.m_strokeBrush.lbColor, 0x02FFFF00u);
    EXPECT_EQ(f.m_strokeRgb, 0xFFFF00u);
    EXPECT_EQ(f.m_fillRgb, 0xFFFF00u);
    EXPECT_EQ(f.m_strokeCmyk, kCyan100);
    EXPECT_EQ(f.m_fillCmyk, kCyan100);
    EXPECT_EQ(f.m_cmykFlags, 3u);
    EXPECT_EQ(f.m_byLayerFlags, 0u);
    EXPECT_FALSE(f.FillIsPlain()); // the fill state is not touched
    EXPECT_NE(f.GetFillPixels(), nullptr);

    ColourFigure strokeOnly;
    strokeOnly.m_byLayerFlags = 3;
    strokeOnly.SetColorCmyk(1, 100u << 24); // black
    EXPECT_EQ(strokeOnly.m_strokeBrush.lbColor, 0x02000000u);
    EXPECT_EQ(strokeOnly.m_cmykFlags, 1u);
    EXPECT_EQ(strokeOnly.m_byLayerFlags, 2u);
    EXPECT_EQ(strokeOnly.m_fillRgb, 0u);
}

TEST(CFigureColor, ByLayerTakesTheLayerColourAndClearsThoseCmykMarks) {
    ColourFigure f;
    f.m_layer.colour = 0x112233;
    f.m_cmykFlags = 3;
    f.SetColorByLayer(2);
    EXPECT_EQ(f.m_cmykFlags, 1u); // bit 1 cleared, bit 0 kept
    EXPECT_EQ(f.m_byLayerFlags, 2u);
    EXPECT_EQ(f.m_fillRgb, 0x112233u);
    EXPECT_EQ(f.m_strokeBrush.lbColor, 0x020F0F0Fu);

    f.SetColorByLayer(0x103); // other bits are stored as given
    EXPECT_EQ(f.m_byLayerFlags, 0x103u);
    EXPECT_EQ(f.m_cmykFlags, 0u);
    EXPECT_EQ(f.m_strokeBrush.lbColor, 0x02112233u);
    EXPECT_EQ(f.m_strokeRgb, 0x112233u);

    // SetLayer copies the record and applies its colour; a texture keeps its fill colour.
    LayerRecord layer = f.m_layer;
    layer.colour = 0x445566;
    layer.name = "Walls";
    f.m_fillKind = 1;
    f.SetLayer(layer);
    EXPECT_EQ(f.m_layer.name, "Walls");
    EXPECT_EQ(f.m_strokeRgb, 0x445566u);
    EXPECT_EQ(f.m_strokeBrush.lbColor, 0x02445566u);
    EXPECT_EQ(f.m_fillRgb, 0x112233u);
    EXPECT_EQ(f.m_byLayerFlags, 0x103u);
    f.m_fillKind = 0;
    f.SetLayer(layer);
    EXPECT_EQ(f.m_fillRgb, 0x445566u);
}

TEST(CFigureColor, SetColorsKeepsTheMarksOfAColourThatDoesNotChange) {
    ColourFigure f;
    f.m_byLayerFlags = 3;
    f.m_cmykFlags = 3;
    f.m_fillRgb = 0x00ABCDEF;
    f.MakeTextured();
    f.SetColors(nullptr, 0x050F0F0F, 0x00123456); // the stroke's low 24 bits are the current ones
    EXPECT_EQ(f.m_byLayerFlags, 1u);
    EXPECT_EQ(f.m_cmykFlags, 1u);
    EXPECT_EQ(f.m_strokeBrush.lbColor, 0x050F0F0Fu); // the flag byte from the argument
    EXPECT_EQ(f.m_strokeRgb, 0x050F0F0Fu);
    EXPECT_EQ(f.m_fillRgb, 0x00123456u);
    EXPECT_TRUE(f.FillIsPlain());
    EXPECT_EQ(f.GetFillPixels(), nullptr); // dropped, with or without a context

    f.SetColors(nullptr, 0x000F0F10, 0x01123456); // both change (the fill in its top byte)
    EXPECT_EQ(f.m_byLayerFlags, 0u);
    EXPECT_EQ(f.m_cmykFlags, 0u);
}

TEST(CFigureColor, StrokeAndFillSettersClearOnlyTheirOwnMarks) {
    ColourFigure f;
    f.m_byLayerFlags = 3;
    f.m_cmykFlags = 3;
    f.SetStrokeColor(0x00123456);
    EXPECT_EQ(f.m_strokeBrush.lbColor, 0x00123456u); // the flag byte 0x02 is replaced
    EXPECT_EQ(f.m_strokeRgb, 0x00123456u);
    EXPECT_EQ(f.m_byLayerFlags, 2u);
    EXPECT_EQ(f.m_cmykFlags, 2u);

    f.MakeTextured();
    f.SetFillColor(nullptr, 0x00FF0000);
    EXPECT_EQ(f.m_byLayerFlags, 0u);
    EXPECT_EQ(f.m_cmykFlags, 0u);
    EXPECT_EQ(f.m_fillRgb, 0x00FF0000u);
    EXPECT_TRUE(f.FillIsPlain());          // at once
    EXPECT_NE(f.GetFillPixels(), nullptr); // without a context the pixels wait for a reload
    f.ReloadFillImage(nullptr);
    EXPECT_EQ(f.GetFillPixels(), nullptr);
    EXPECT_EQ(f.m_strokeBrush.lbColor, 0x00123456u);
}

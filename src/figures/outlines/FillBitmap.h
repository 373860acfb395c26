#pragma once
// The packed textures of picture fills: the byte rounding of texels, the
// texel lookup of the GDI fills and the process-wide cache through which
// figures with equal packed textures share one vector.

#include <cstddef>
#include <cstdint>

// x + 0.5 truncated toward zero and clamped to 0..255 (0 for not a number).
int ToByte(double x);
int ToByte(float x);
// The same rounding under its other name.
inline int ClampToByte(double x) {
    return ToByte(x);
}

// The opacity a figure paints with: a value that is not finite counts as 1.
double PaintOpacity(double opacity);

// Looks texels up in a packed texture: tiled textures wrap, stretched ones
// clamp to the edge.
struct TexelSampler {
    bool wrap = false;
    std::int32_t cols = 0;
    std::int32_t rows = 0;
    const std::uint32_t* texels = nullptr; // rows x cols, row by row

    // The texel at (x, y); 0 for a sampler without texels.
    std::uint32_t SampleTexel(std::int32_t x, std::int32_t y) const;
};

// The cache maps content hashes to packed textures without keeping them
// alive; entries whose texture died are purged when it holds more than this.
inline constexpr std::size_t kFillBitmapCachePurgeAbove = 4096;
// Entries in the cache, live or not.
std::size_t FillBitmapCacheSize();

// Forgets every entry.
void ClearFillBitmapCache();

// Set while RenderD2D runs a figure's Render inside a layer it pushed.
bool IsInsideFadeLayer();

// Empties the cache and clears the inside-layer flag (tests).
void ResetFigurePaintState();

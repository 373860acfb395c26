#pragma once
// The antialiased renderer. It keeps its name from the Direct2D renderer whose
// role it plays; here it draws with QPainter on the image of the device
// context that BeginD2DOnDC binds it to, and lays text out with QTextLayout.
// Everything it makes from the records it is given (colours, pens, dash
// patterns, text formats, font faces, paths, bitmaps, fade masks) is kept in
// caches keyed by the value it was made from and reused while that value
// stays the same; the painter paths of short stroked outlines alone are built
// on the spot each time, which costs less than finding them. No Qt in this
// header.

#include "platform/render/IRenderer.h"
#include "platform/screen_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CDC;

namespace vrk {

// Cache keys.
// A << 24 | R << 16 | G << 8 | B, each channel x 255 + 0.5 in single precision,
// truncated and clamped to 0..255.
std::uint32_t ColorKey(const RgbaColor& colour);
// 32-bit FNV-1a of the dash lengths' bytes (little-endian doubles) in the high
// half, OR the width x 16 + 0.5 as an unsigned integer.
std::uint64_t DashKey(const PaintStyle& style);
// 32-bit FNV-1a of the family's UTF-16 units (low byte, then high byte) in the
// high half, OR the size x 4 + 0.5 as an unsigned integer.
std::uint64_t TextFormatKey(const TextStyle& style);
// Family, '|', weight in decimal, then "|i" for italic or "|n".
std::wstring FontFaceKey(const std::wstring& family, std::uint32_t weight, bool italic);

// StrokePath takes outlines of at most this many segments by value: it
// builds their painter path on the spot and keeps nothing by their address.
constexpr std::size_t kMaxUnkeptStrokeSegments = 16;

class D2DRenderer : public IRenderer {
public:
    D2DRenderer();
    ~D2DRenderer() override;

    // Makes the target. Painting on images needs no device, so this only
    // fails when the renderer has been told it has none.
    bool CreateTarget();
    // Binds the target to the device context's image and the rectangle (device
    // pixels) that the pass covers; pixel (0, 0) of the target is the
    // rectangle's top-left corner. False without an image or for an empty
    // rectangle.
    bool BindDC(CDC* dc, const CRect* rect);
    // After BindDC, before BeginDraw: the pass changes only the pixels of the
    // device rectangle (clipped to it; its alpha bytes kept and reported),
    // while the target and the transform stay those of the whole rectangle.
    // False, binding unchanged, when the rectangle misses it.
    bool RestrictToRect(const CRect& deviceRect);
    // Drops every cached object made for the target (masks, bitmaps, paths,
    // colours, dash patterns) and the target itself.
    void DropDeviceResources();

    bool BeginDraw() override;
    bool EndDraw() override;
    void Clear(const RgbaColor& colour) override;
    void SetTransform(const Matrix2D& m) override;
    void PushTransform() override;
    void PopTransform() override;
    void StrokePolyline(const PointD* points, std::size_t count, const PaintStyle& pen) override;
    void FillPolygon(const PointD* points, std::size_t count, const FillStyle& fill,
                     const PaintStyle* pen) override;
    void StrokeBezier(const PointD* points, std::size_t count, const PaintStyle& pen) override;
    void DrawEllipse(const RectD& box, const FillStyle& fill, const PaintStyle* pen) override;
    void DrawRectangle(const RectD& box, const FillStyle& fill, const PaintStyle* pen) override;
    void DrawDot(const PointD& at, const RgbaColor& colour) override;
    void FillPath(const PathGeometry& path, const FillStyle& fill) override;
    void StrokePath(const PathGeometry& path, const PaintStyle& style) override;
    // Outlines of at most kMaxUnkeptStrokeSegments segments stroked with a
    // solid pen of a pixel or less go to the painter as one path.
    void StrokeSinglePaths(const std::uint8_t* kinds, const float* coords, const SinglePathPiece* pieces,
                           std::size_t count, const PaintStyle& style) override;
    RectD MeasureText(const std::wstring& text, const TextStyle& style) override;
    void DrawText(const PointD& at, const std::wstring& text, const TextStyle& style) override;
    void FillPathWithBitmap(const PathGeometry& path, const PixelSource& source,
                            const Matrix2D& brushTransform, int extendMode, float opacity) override;
    void ForgetBitmap(const void* owner) override;
    // Drops what was built for the path (its owner is going away).
    void ForgetPath(const PathGeometry* path);
    Matrix2D GetTransform() override;
    void DrawGlyphRuns(const GlyphRecord* glyphs, std::size_t count) override;
    void SetAntialias(bool on) override;
    void PushOpacity(float opacity) override;
    void PopOpacity() override;
    void PushGradientOpacity(const PointD& from, const PointD& to, float opacityFrom, float opacityTo,
                             bool radial) override;
    void SetOutlinesOff(bool off) override;
    void PushPathFade(const void* owner, std::uint64_t guideKey, const PointD* guide, std::size_t count,
                      const RectD& box, float opacityStart, float opacityEnd) override;
    void StrokeDashedPolyline(const PointD* points, std::size_t count, const PaintStyle& style) override;

    // The width a StrokePath style is drawn with: a hairline is one target
    // pixel; any other stroke its width rounded up to whole target pixels.
    double EffectiveStrokeWidth(const PaintStyle& style) const;

    // For diagnostics and tests: what the caches and stacks hold.
    struct Stats {
        std::size_t layers = 0;      // open layers, pushes that made none included
        std::size_t emptyLayers = 0; // pushes that made no layer
        std::size_t maskBrushes = 0;
        std::size_t brushes = 0;
        std::size_t strokeStyles = 0;
        std::size_t textFormats = 0;
        std::size_t fontFaces = 0;
        std::size_t geometries = 0;
        std::size_t bitmaps = 0;
        std::size_t fadeMasks = 0;
        std::size_t geometryBuilds = 0; // path geometries made since construction
        std::size_t bitmapBuilds = 0;
        std::size_t fadeMaskBuilds = 0;
        std::size_t hairlineStrokes = 0; // strokes drawn through HairlinePen since construction
    };
    Stats GetStats() const;

    // The path-fade mask kept for an owner.
    struct FadeMaskInfo {
        int width = 0; // mask pixels
        int height = 0;
        int left = 0; // target pixel of the mask's top-left corner
        int top = 0;
        double scale = 1.0; // mask pixels per target pixel
    };
    bool GetFadeMaskInfo(const void* owner, FadeMaskInfo* info) const;

    // The colour a brush was made with for a colour key; false when none was.
    bool GetBrushColour(std::uint32_t colorKey, RgbaColor* colour) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vrk

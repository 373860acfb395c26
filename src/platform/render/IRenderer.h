#pragma once
// The 2D drawing interface through which figures paint themselves antialiased.
// Points, boxes and widths are world units, which the world transform
// (SetTransform) takes to target pixels; on a device-context pass world units
// are the device context's logical units. Pens of StrokePolyline, FillPolygon,
// StrokeBezier, DrawEllipse and DrawRectangle count their dash lengths in
// stroke widths; styles of StrokePath and StrokeDashedPolyline count them in
// world units. No Qt here.

#include "platform/render_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vrk {

// One glyph for DrawGlyphRuns.
struct GlyphRecord {
    char16_t character = 0; // UTF-16 code unit
    // Maps the glyph's em space (origin on the baseline at the glyph's start, y
    // down) to target pixels; it replaces the world transform for the glyph.
    Matrix2D transform;
    std::wstring family;
    double size = 12.0; // em size in the glyph's own space
    std::uint32_t weight = 400;
    bool italic = false;
    bool underline = false;
    RgbaColor colour;
};

// The text of MeasureText and DrawText.
struct TextStyle {
    std::wstring family;
    double size = 0.0; // em size in world units
    RgbaColor colour;
};

// The pixels of a bitmap fill: owner identifies them (ForgetBitmap takes the
// same value), key changes whenever they change; rows from the top, each
// 0xAARRGGBB with straight alpha; no pixels when width or height is 0 or less.
using PixelSource = ImageSource;

class IRenderer {
public:
    IRenderer() = default;
    virtual ~IRenderer() = default;
    IRenderer(const IRenderer&) = delete;
    IRenderer& operator=(const IRenderer&) = delete;

    // Pass control: nothing is drawn outside a successful BeginDraw and its
    // EndDraw; EndDraw is false when the pass failed.
    virtual bool BeginDraw() = 0;
    virtual bool EndDraw() = 0;
    virtual void Clear(const RgbaColor& colour) = 0;

    virtual void SetTransform(const Matrix2D& m) = 0;
    virtual void PushTransform() = 0;
    virtual void PopTransform() = 0; // nothing when none was pushed

    // Open polyline; pen.width world units wide when above 0, else 1; nothing
    // under 2 points or while outlines are off.
    virtual void StrokePolyline(const PointD* points, std::size_t count, const PaintStyle& pen) = 0;
    // Closed polygon filled with the fill's rule, then outlined with the pen
    // when given (also while outlines are off); nothing under 2 points.
    virtual void FillPolygon(const PointD* points, std::size_t count, const FillStyle& fill,
                             const PaintStyle* pen) = 0;
    // The first point, then (control, control, end) triples; points after the
    // last whole triple are ignored; nothing under 4 points or while outlines
    // are off.
    virtual void StrokeBezier(const PointD* points, std::size_t count, const PaintStyle& pen) = 0;
    virtual void DrawEllipse(const RectD& box, const FillStyle& fill, const PaintStyle* pen) = 0;
    virtual void DrawRectangle(const RectD& box, const FillStyle& fill, const PaintStyle* pen) = 0;
    // A filled circle of radius 1.5 world units.
    virtual void DrawDot(const PointD& at, const RgbaColor& colour) = 0;
    virtual void FillPath(const PathGeometry& path, const FillStyle& fill) = 0;
    // A hairline is one target pixel wide; any other stroke whole target
    // pixels, its width rounded up.
    virtual void StrokePath(const PathGeometry& path, const PaintStyle& style) = 0;

    // (0, 0, width including trailing white space, height) of the text laid
    // out in a 10000 x 10000 box; all zero when it cannot be laid out.
    virtual RectD MeasureText(const std::wstring& text, const TextStyle& style) = 0;
    // The layout box runs from the point to the world point (10000, 10000).
    virtual void DrawText(const PointD& at, const std::wstring& text, const TextStyle& style) = 0;

    // Fills the path (even-odd) with the pixels; brushTransform takes the pixel
    // grid into world space; extendMode 1 tiles, others stretch the edge pixels.
    virtual void FillPathWithBitmap(const PathGeometry&, const PixelSource&, const Matrix2D&, int, float) {}
    virtual void ForgetBitmap(const void*) {}
    virtual Matrix2D GetTransform() { return Matrix2D(); }
    virtual void DrawGlyphRuns(const GlyphRecord*, std::size_t) {}
    virtual void SetAntialias(bool) {}

    // Opacity layers: each push opens one layer, the next PopOpacity closes the
    // most recent one.
    virtual void PushOpacity(float) {}
    virtual void PopOpacity() {}
    virtual void PushGradientOpacity(const PointD&, const PointD&, float opacityFrom, float, bool) {
        PushOpacity(opacityFrom);
    }
    virtual void SetOutlinesOff(bool) {}
    virtual void PushPathFade(const void*, std::uint64_t, const PointD*, std::size_t, const RectD&,
                              float opacityStart, float) {
        PushOpacity(opacityStart);
    }
    // Strokes like StrokePath, also while outlines are off.
    virtual void StrokeDashedPolyline(const PointD* points, std::size_t count, const PaintStyle& style) {
        StrokePolyline(points, count, style);
    }
    // Outline `i` of StrokeSinglePaths: kinds[firstKind] .. kinds[firstKind +
    // kindCount - 1] (PathSegmentKind values, 4 for any other kind), whose
    // points' coordinates follow one another from coords[firstCoord]: an x, y
    // pair for a move or a line, three for a curve, none for a close or any
    // other kind.
    struct SinglePathPiece {
        std::uint32_t firstKind = 0;
        std::uint32_t kindCount = 0;
        std::uint32_t firstCoord = 0;
    };
    // Strokes `count` short outlines held in single precision, as the
    // antialiased renderer draws them, with one style, as StrokePath of each
    // in turn would, with the same pixels; a renderer may draw them as one
    // batch. Every coordinate was finite in double precision before it was
    // rounded, and none may be left out as not finite. Here in double
    // precision again.
    virtual void StrokeSinglePaths(const std::uint8_t* kinds, const float* coords, const SinglePathPiece* pieces,
                                   std::size_t count, const PaintStyle& style) {
        PathGeometry path;
        for (std::size_t i = 0; i < count; ++i) {
            path.segments.clear();
            const float* c = coords + pieces[i].firstCoord;
            auto point = [&c] {
                const PointD p{c[0], c[1]};
                c += 2;
                return p;
            };
            for (std::uint32_t k = 0; k < pieces[i].kindCount; ++k) {
                PathSegment s;
                s.kind = kinds[pieces[i].firstKind + k];
                if (s.kind == kPathMoveTo) s.p0 = s.p2 = point();
                if (s.kind == kPathLineTo) s.p0 = point();
                if (s.kind == kPathBezierTo) {
                    s.p0 = point();
                    s.p1 = point();
                    s.p2 = point();
                }
                path.segments.push_back(s);
            }
            StrokePath(path, style);
        }
    }
};

} // namespace vrk

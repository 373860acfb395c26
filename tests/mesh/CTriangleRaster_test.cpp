/*
 * Rasterises single triangles into a small in-memory canvas and checks which pixels, colours and
 * depth keys they leave. Corners get their screen point, depth and shade by hand, so the results
 * depend on the rasteriser and not on any projection or lighting. Most tests build a mesh, draw
 * with a black surface on white and read pixels back; the mesh owns the corners and triangles. The
 * rules covered are edge coverage, rejected input, cutting at the border, depth order, colour
 * arithmetic, opacity and texture mapping.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/TriangleRaster.h"

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Pixels and depth keys of a small target, white and empty.
struct Canvas {
    int width, height;
    std::vector<std::uint32_t> pixels;
    std::vector<float> depth;
    // Depth starts at the lowest float because the larger key wins, so the first triangle drawn at
    // a pixel passes whichever sign its keys have.
    Canvas(int w, int h)
        : width(w), height(h), pixels(std::size_t(w) * h, kWhite),
          depth(std::size_t(w) * h, std::numeric_limits<float>::lowest()) {}
    // The target points into this canvas's vectors, so the canvas must outlive it; drawing changes
    // pixels and depth directly.
    RasterTarget Target(bool perspective = false) {
        return RasterTarget{pixels.data(), width, depth.data(), width, height, perspective};
    }
    // Drops the top byte, so results compare as plain red, green, blue values.
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x] & 0xFFFFFF; }
    // '#' where something was drawn.
    std::string Rows() const {
        std::string s;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                s += pixels[std::size_t(y) * width + x] == kWhite ? '.' : '#';
            s += '\n';
        }
        return s;
    }
};

// A corner already shaded: its screen point, depth and white shade.
CVertex* ShadedCorner(CMesh& mesh, int x, int y, float depth = 0.5f, float u = 0, float v = 0) {
    // Adds a new vertex each time, even at a point used before, so triangles made this way share
    // places but not corner objects.
    CVertex* vertex = mesh.AddVertex(new CVertex(CVector(x, y, 0), u, v, -1));
    vertex->m_screenX = x;
    vertex->m_screenY = y;
    vertex->m_depth = depth;
    vertex->m_visible = true;
    vertex->m_shade = VertexColour{1, 1, 1, 0};
    return vertex;
}

struct Corner {
    int x, y;
};

CTriangle* ShadedTriangle(CMesh& mesh, Corner a, Corner b, Corner c, float depth = 0.5f) {
    return CTriangle::FromVertices(ShadedCorner(mesh, a.x, a.y, depth), ShadedCorner(mesh, b.x, b.y, depth),
                                   ShadedCorner(mesh, c.x, c.y, depth));
}

// A default surface has zero in the three fill channels, so tests set just the channels they need.
RasterSurface Black(double opacity = 1) {
    RasterSurface surface;
    surface.opacity = opacity;
    return surface;
}
} // namespace

TEST(CTriangleRaster, FillsThePixelsWhoseCentresAreInsideWithTopAndLeftEdgesIncluded) {
    // The hypotenuse from (4, 0) to (0, 4) passes through the centres of
    // (3, 0), (2, 1), (1, 2) and (0, 3); it is a bottom-right edge here.
    for (bool reversed : {false, true}) {
        CMesh mesh;
        Canvas canvas(5, 5);
        // Swaps the second and third corner, which turns the winding round; both directions must
        // fill the same pixels.
        CTriangle* t = reversed ? ShadedTriangle(mesh, {0, 0}, {0, 4}, {4, 0})
                                : ShadedTriangle(mesh, {0, 0}, {4, 0}, {0, 4});
        t->Rasterise(canvas.Target(), Black());
        EXPECT_EQ(canvas.Rows(), "###..\n"
                                 "##...\n"
                                 "#....\n"
                                 ".....\n"
                                 ".....\n")
            << "reversed " << reversed;
    }
}

TEST(CTriangleRaster, SharedEdgeIsCoveredOnce) {
    struct Pair {
        Corner a, b, c, d; // triangles a b c and c b d share the edge b c
    };
    const Pair pairs[] = {
        {{0, 0}, {4, 0}, {0, 4}, {4, 4}}, // diagonal through pixel centres
        {{1, 0}, {6, 1}, {2, 5}, {7, 6}}, // slanted
        {{0, 0}, {6, 3}, {0, 3}, {3, 7}}, // horizontal
        {{0, 0}, {3, 1}, {3, 6}, {7, 3}}, // vertical
    };
    for (const Pair& p : pairs) {
        CMesh mesh;
        Canvas first(10, 8), second(10, 8);
        ShadedTriangle(mesh, p.a, p.b, p.c)->Rasterise(first.Target(), Black());
        // Names the shared edge in the opposite direction to the first triangle. Each half has a
        // canvas of its own, because on a common one a pixel covered twice would look like one
        // covered once.
        ShadedTriangle(mesh, p.c, p.b, p.d)->Rasterise(second.Target(), Black());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_FALSE(first.At(x, y) == 0 && second.At(x, y) == 0) << x << "," << y;
    }
    // Together the two halves of a square fill it, each pixel once.
    CMesh mesh;
    Canvas first(4, 4), second(4, 4);
    ShadedTriangle(mesh, {0, 0}, {4, 0}, {0, 4})->Rasterise(first.Target(), Black());
    ShadedTriangle(mesh, {4, 4}, {0, 4}, {4, 0})->Rasterise(second.Target(), Black());
    // Comparing the two booleans as unequal demands exactly one owner per pixel, so it finds gaps
    // as well as overlaps. The diagonal centres, such as (3, 0), fall to the second half: 6 pixels
    // against 10.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_NE(first.At(x, y) == 0, second.At(x, y) == 0) << x << "," << y;
}

TEST(CTriangleRaster, DrawsNothingForDegenerateHiddenOrInvalidCorners) {
    CMesh mesh;
    CTriangle* line = ShadedTriangle(mesh, {0, 0}, {2, 2}, {4, 4});
    CTriangle* point = ShadedTriangle(mesh, {1, 1}, {1, 1}, {1, 1});
    CTriangle* behind = ShadedTriangle(mesh, {0, 0}, {4, 0}, {0, 4});
    // One hidden corner is enough to drop the whole triangle; it is not cut.
    behind->GetVertex(1)->m_visible = false;
    CTriangle* nanDepth = ShadedTriangle(mesh, {0, 0}, {4, 0}, {0, 4});
    nanDepth->GetVertex(2)->m_depth = std::numeric_limits<float>::quiet_NaN();
    // A corner this far out makes the triangle be refused as a whole, unlike the moderately
    // oversized one in the next test, which is cut to the target.
    CTriangle* far = ShadedTriangle(mesh, {0, 0}, {1 << 30, 0}, {0, 4});
    Canvas canvas(5, 5);
    for (CTriangle* t : {line, point, behind, nanDepth, far})
        t->Rasterise(canvas.Target(), Black());
    EXPECT_EQ(canvas.Rows(), ".....\n.....\n.....\n.....\n.....\n");

    // An empty target or a missing depth buffer takes no writes.
    CTriangle* fine = ShadedTriangle(mesh, {0, 0}, {4, 0}, {0, 4});
    RasterTarget noDepth = canvas.Target();
    noDepth.depth = nullptr;
    fine->Rasterise(noDepth, Black());
    RasterTarget empty = canvas.Target();
    empty.width = 0;
    fine->Rasterise(empty, Black());
    // This pixel lies inside the triangle, so it would be black had either call drawn.
    EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFu);
}

TEST(CTriangleRaster, TriangleBeyondTheTargetIsCutAtItsBorder) {
    CMesh mesh;
    Canvas canvas(4, 3);
    // The long side runs along x + y = 20, while the farthest pixel centre is (3.5, 2.5) with a
    // sum of 6, so the whole target is covered.
    ShadedTriangle(mesh, {-20, -20}, {40, -20}, {-20, 40})->Rasterise(canvas.Target(), Black());
    EXPECT_EQ(canvas.Rows(), "####\n####\n####\n");
}

TEST(CTriangleRaster, NearerKeyWinsInEitherProjection) {
    // Perspective keys are -depth, parallel keys depth: the winner flips.
    for (bool perspective : {false, true}) {
        CMesh mesh;
        Canvas canvas(4, 4);
        RasterSurface red = Black(), blue = Black();
        red.fill[0] = 1;
        blue.fill[2] = 1;
        CTriangle* lowDepth = ShadedTriangle(mesh, {0, 0}, {8, 0}, {0, 8}, 0.25f);
        CTriangle* highDepth = ShadedTriangle(mesh, {0, 0}, {8, 0}, {0, 8}, 0.75f);
        // The lower depth is drawn first. In perspective its key -0.25 beats -0.75 and red stays;
        // in parallel 0.75 beats 0.25 and blue replaces it.
        lowDepth->Rasterise(canvas.Target(perspective), red);
        highDepth->Rasterise(canvas.Target(perspective), blue);
        EXPECT_EQ(canvas.At(1, 1), perspective ? 0xFF0000u : 0x0000FFu);
        // Index 5 is pixel (1, 1) in a row of 4; the buffer keeps the key with its sign, not the
        // raw depth.
        EXPECT_FLOAT_EQ(canvas.depth[5], perspective ? -0.25f : 0.75f);
    }
}

TEST(CTriangleRaster, LitColourIsBaseTimesShadePlusHighlightClampedAndRounded) {
    CMesh mesh;
    Canvas canvas(4, 4);
    CTriangle* t = ShadedTriangle(mesh, {0, 0}, {8, 0}, {0, 8});
    for (int i = 0; i < 3; ++i) {
        // All three corners get the same values, so interpolation cannot affect the result and
        // only the colour formula is tested.
        t->GetVertex(i)->m_shade = VertexColour{0.5f, 1, 2, 0};
        t->GetVertex(i)->m_highlight = VertexColour{0.1f, 0, 0, 0};
    }
    RasterSurface surface = Black();
    surface.fill[0] = 0.5;
    surface.fill[1] = 0.2;
    surface.fill[2] = 0.8;
    t->Rasterise(canvas.Target(), surface);
    // red 0.5 * 0.5 + 0.1 = 0.35 -> floor(89.25 + 0.5) = 89; green 0.2 -> 51; blue 1.6 clamps to 255.
    EXPECT_EQ(canvas.At(1, 1), 0x5933FFu);
    EXPECT_EQ(canvas.pixels[5] >> 24, 0xFFu);
}

TEST(CTriangleRaster, OpacityBlendsWritesOrSkips) {
    struct Case {
        double opacity;
        std::uint32_t pixel;
        bool depthWritten;
    };
    // Opacity above 1 acts as 1. At 0.5, black over white gives 127.5, which rounds to 128, or
    // 0x80, and the depth is still written. Zero, negative and NaN leave the depth alone too, so
    // an invisible triangle hides nothing behind it.
    const Case cases[] = {
        {1.0, 0x000000, true},   {2.0, 0x000000, true},
        {0.5, 0x808080, true},   {0.0, 0xFFFFFF, false},
        {-1.0, 0xFFFFFF, false}, {std::numeric_limits<double>::quiet_NaN(), 0xFFFFFF, false}};
    for (const Case& c : cases) {
        CMesh mesh;
        Canvas canvas(4, 4);
        ShadedTriangle(mesh, {0, 0}, {8, 0}, {0, 8})->Rasterise(canvas.Target(), Black(c.opacity));
        EXPECT_EQ(canvas.At(1, 1), c.pixel) << c.opacity;
        EXPECT_EQ(canvas.depth[5] == 0.5f, c.depthWritten) << c.opacity;
    }
}

TEST(CTriangleRaster, FillPictureMapsWithItsFirstRowOnTopAndWraps) {
    // Two columns, two rows: red and green above, blue and black below.
    const float texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255};
    RasterSurface surface = Black();
    surface.texture = texels;
    surface.columns = 2;
    surface.rows = 2;
    struct Case {
        float uLeft, uRight; // u at the left and right corners
        float vTop, vBottom; // v at the top and bottom corners
        std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    // v = 1 is the top of the picture. In the first case the top pixel centres have v = 0.875 and
    // land in the first row. The last case has v = -1.125 there, which must wrap downwards to
    // 0.875 as well; merely dropping the sign or the whole part would pick the other row.
    const Case cases[] = {{0, 1, 1, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0x000000},
                          {0, 1, 0, 1, 0x0000FF, 0x000000, 0xFF0000, 0x00FF00},
                          {1, 0, 1, 0, 0x00FF00, 0xFF0000, 0x000000, 0x0000FF},
                          {2, 3, 3, 2, 0xFF0000, 0x00FF00, 0x0000FF, 0x000000},
                          {-1, 0, -1, -2, 0xFF0000, 0x00FF00, 0x0000FF, 0x000000}};
    for (const Case& c : cases) {
        CMesh mesh;
        Canvas canvas(4, 4);
        CVertex* a = ShadedCorner(mesh, 0, 0, 0.5f, c.uLeft, c.vTop);
        CVertex* b = ShadedCorner(mesh, 4, 0, 0.5f, c.uRight, c.vTop);
        CVertex* d = ShadedCorner(mesh, 4, 4, 0.5f, c.uRight, c.vBottom);
        CVertex* e = ShadedCorner(mesh, 0, 4, 0.5f, c.uLeft, c.vBottom);
        // The two triangles share corners a and d and their diagonal, so each pixel of the square
        // belongs to one of them.
        CTriangle::FromVertices(a, b, d)->Rasterise(canvas.Target(), surface);
        CTriangle::FromVertices(a, d, e)->Rasterise(canvas.Target(), surface);
        // Pixel centres have u fractions 0.125, 0.375, 0.625 and 0.875, or the reverse, so the
        // colour changes at x = 2 and no sample falls on a texel border.
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(canvas.At(x, 0), x < 2 ? c.topLeft : c.topRight) << c.uLeft << " " << c.vTop;
            EXPECT_EQ(canvas.At(x, 3), x < 2 ? c.bottomLeft : c.bottomRight) << c.uLeft << " " << c.vTop;
        }
    }
}

/*
 * Draws shaded, optionally textured triangles into a pixel buffer with a depth test. Prepare turns
 * the screen points, depths and colours left by CVertex::Shade into three corners with a positive
 * area, and RasteriseTriangle walks the pixels of their box. Coverage is decided in exact integer
 * arithmetic on doubled coordinates, where corners are even and pixel centres odd; the same edge
 * values divided by the area then weight depth, texture position and colour. Shade must therefore
 * have run on all three vertices first.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/LightingRecord.h"
#include "mesh/TriangleRaster.h"

namespace {
// Screen points beyond this many pixels are not drawn: it keeps every edge
// function product of the doubled coordinates well inside 64 bits.
constexpr std::int64_t kCoordinateLimit = std::int64_t(1) << 28;

bool MakeCorner(const CVertex* vertex, bool perspective, RasterCorner& corner) {
    if (!vertex || !vertex->m_visible || !std::isfinite(vertex->m_depth)) return false;
    const std::int64_t x = vertex->m_screenX, y = vertex->m_screenY;
    // At the limit a doubled coordinate is 2^29, a difference at most 2^30 and a product at most
    // 2^60, so EdgeValue's difference of two products still fits.
    if (x > kCoordinateLimit || x < -kCoordinateLimit || y > kCoordinateLimit || y < -kCoordinateLimit)
        return false;
    corner.x = 2 * x;
    corner.y = 2 * y;
    // The depth test keeps the larger key. Negating the depth under perspective makes the smaller
    // depth win there, while without perspective the larger one wins.
    corner.key = perspective ? -double(vertex->m_depth) : double(vertex->m_depth);
    corner.u = vertex->CurveParam();
    corner.v = vertex->m_secondParam;
    corner.shade[0] = vertex->m_shade.red;
    corner.shade[1] = vertex->m_shade.green;
    corner.shade[2] = vertex->m_shade.blue;
    corner.highlight[0] = vertex->m_highlight.red;
    corner.highlight[1] = vertex->m_highlight.green;
    corner.highlight[2] = vertex->m_highlight.blue;
    return true;
}

// Which side of the line from a to b the point p lies on, times the doubled length.
std::int64_t EdgeValue(const RasterCorner& a, const RasterCorner& b, std::int64_t px, std::int64_t py) {
    // With a = (0, 0) and b = (8, 0), the point (0, 8) gives 8 * 8 - 0 = 64, and a point on the
    // line gives 0.
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// 0 to 1; NaN gives 0.
double Unit(double c) {
    return c > 0 ? (c < 1 ? c : 1) : 0;
}

std::uint32_t Channel(double c) {
    // Rounds to the nearest level: 0.5 gives floor(127.5 + 0.5) = 128.
    return static_cast<std::uint32_t>(std::floor(Unit(c) * 255 + 0.5));
}

// Into [0, 1); what is not finite gives 0.
double Wrap(double t) {
    if (!std::isfinite(t)) return 0;
    const double w = t - std::floor(t);
    // -0.25 wraps to 0.75. A tiny negative such as -1e-20 rounds to exactly 1 in the subtraction,
    // which would fall outside the range, so it becomes 0.
    return w < 1 ? w : 0;
}

int Cell(double t, int count) {
    const int i = static_cast<int>(t * count);
    // The clamp matters for t = 1, which the caller reaches with 1 - v when v is 0: the product
    // equals count, one past the last cell.
    return std::clamp(i, 0, count - 1);
}
} // namespace

RasterSurface RasterSurface::Of(const CMesh& mesh) {
    RasterSurface surface;
    const LightingRecord* shading = mesh.ShadingRecord();
    if (!shading) return surface;
    surface.opacity = shading->firstValue;
    surface.fill[0] = shading->colour4.red;
    surface.fill[1] = shading->colour4.green;
    surface.fill[2] = shading->colour4.blue;
    if (mesh.TexturePixels() && mesh.TextureColumns() > 0 && mesh.TextureRows() > 0) {
        surface.texture = mesh.TexturePixels();
        surface.columns = mesh.TextureColumns();
        surface.rows = mesh.TextureRows();
    }
    return surface;
}

bool CTriangle::Prepare(const RasterTarget& target, TriangleSetup& setup) const {
    for (int i = 0; i < 3; ++i)
        if (!MakeCorner(m_vertices[i], target.perspective, setup.corner[i])) return false;
    RasterCorner* c = setup.corner;
    // Eight times the area in pixels: corners (0, 0), (4, 0) and (0, 4) give 64 for an area of 8.
    setup.area = EdgeValue(c[0], c[1], c[2].x, c[2].y);
    if (setup.area == 0) return false;
    if (setup.area < 0) {
        // Whole corners are exchanged, so depth, texture position and colours move along with the
        // points. Both windings are drawn, and inside points always get positive weights.
        std::swap(c[1], c[2]);
        setup.area = -setup.area;
    }
    return true;
}

void CTriangle::Rasterise(const RasterTarget& target, const RasterSurface& surface) const {
    TriangleSetup setup;
    if (Prepare(target, setup)) RasteriseTriangle(setup, target, surface);
}

void RasteriseTriangle(const TriangleSetup& setup, const RasterTarget& target, const RasterSurface& surface) {
    // Written as a negated comparison so that a NaN opacity draws nothing either.
    if (target.Empty() || !(surface.opacity > 0) || setup.area <= 0) return;
    const RasterCorner* c = setup.corner;

    // Pixel x has its centre at 2x + 1 in doubled units: the centres inside the
    // corners' box are those of pixels min / 2 to max / 2 - 1.
    const std::int64_t minX = std::min({c[0].x, c[1].x, c[2].x}) / 2;
    const std::int64_t maxX = std::max({c[0].x, c[1].x, c[2].x}) / 2 - 1;
    const std::int64_t minY = std::min({c[0].y, c[1].y, c[2].y}) / 2;
    const std::int64_t maxY = std::max({c[0].y, c[1].y, c[2].y}) / 2 - 1;
    // Clamped to the target while still 64 bits wide, so the narrowing to int cannot cut off a
    // large coordinate.
    const int x0 = static_cast<int>(std::max<std::int64_t>(minX, 0));
    const int x1 = static_cast<int>(std::min<std::int64_t>(maxX, target.width - 1));
    const int y0 = static_cast<int>(std::max<std::int64_t>(minY, 0));
    const int y1 = static_cast<int>(std::min<std::int64_t>(maxY, target.height - 1));
    if (x0 > x1 || y0 > y1) return;

    // The weight of corner i is the edge value of the opposite edge, from
    // corner i + 1 to corner i + 2. A centre exactly on an edge counts only for
    // a top edge (horizontal, running right) or a left edge (running up).
    std::int64_t stepX[3], stepY[3], rowStart[3], bias[3];
    for (int i = 0; i < 3; ++i) {
        const RasterCorner& a = c[(i + 1) % 3];
        const RasterCorner& b = c[(i + 2) % 3];
        const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
        // One pixel is two doubled units, hence the factor 2 in both steps. For doubled corners
        // (0, 0), (8, 0) and (0, 8), pixel (0, 0) has its centre at (1, 1) and weights 48, 8 and
        // 8, which add up to the area 64.
        stepX[i] = -2 * dy;
        stepY[i] = 2 * dx;
        rowStart[i] = EdgeValue(a, b, 2 * std::int64_t(x0) + 1, 2 * std::int64_t(y0) + 1);
        // The weights are whole numbers, so -1 rejects exactly the value 0. Two triangles on
        // either side of a shared edge run along it in opposite directions, so a centre on that
        // edge is drawn by one of them and not by both.
        bias[i] = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : -1;
    }

    const double area = static_cast<double>(setup.area);
    const double opacity = surface.opacity;
    const bool blend = opacity < 1;
    for (int y = y0; y <= y1; ++y) {
        std::int64_t w[3] = {rowStart[0], rowStart[1], rowStart[2]};
        std::uint32_t* row = target.pixels + y * target.stride;
        // Depth rows are packed at the target's width, while pixel rows are stride apart.
        float* depthRow = target.depth + static_cast<std::ptrdiff_t>(y) * target.width;
        for (int x = x0; x <= x1; ++x, w[0] += stepX[0], w[1] += stepX[1], w[2] += stepX[2]) {
            if ((w[0] + bias[0]) < 0 || (w[1] + bias[1]) < 0 || (w[2] + bias[2]) < 0) continue;
            const double b0 = w[0] / area, b1 = w[1] / area, b2 = w[2] / area;
            // Rounded to float before the comparison because the depth buffer holds floats; an
            // unrounded key could beat its own stored value. On a tie the earlier pixel stays.
            const float key = static_cast<float>(b0 * c[0].key + b1 * c[1].key + b2 * c[2].key);
            if (!(key > depthRow[x])) continue;

            double base[3] = {surface.fill[0], surface.fill[1], surface.fill[2]};
            if (surface.texture) {
                const double u = Wrap(b0 * c[0].u + b1 * c[1].u + b2 * c[2].u);
                const double v = Wrap(b0 * c[0].v + b1 * c[1].v + b2 * c[2].v);
                const int column = Cell(u, surface.columns), texRow = Cell(1 - v, surface.rows);
                // A texel is four floats, of which the first three are used, scaled so that 255 is
                // full intensity.
                const float* texel =
                    surface.texture + (static_cast<std::ptrdiff_t>(texRow) * surface.columns + column) * 4;
                for (int k = 0; k < 3; ++k)
                    base[k] = texel[k] / 255.0;
            }
            double lit[3];
            for (int k = 0; k < 3; ++k) {
                const double shade = b0 * c[0].shade[k] + b1 * c[1].shade[k] + b2 * c[2].shade[k];
                const double highlight =
                    b0 * c[0].highlight[k] + b1 * c[1].highlight[k] + b2 * c[2].highlight[k];
                // The highlight is added after the product, so the surface colour does not tint
                // it.
                lit[k] = Unit(base[k] * shade + highlight);
            }
            if (blend) {
                const std::uint32_t old = row[x];
                const double dst[3] = {((old >> 16) & 0xFF) / 255.0, ((old >> 8) & 0xFF) / 255.0,
                                       (old & 0xFF) / 255.0};
                for (int k = 0; k < 3; ++k)
                    lit[k] = opacity * lit[k] + (1 - opacity) * dst[k];
            }
            row[x] = 0xFF000000u | (Channel(lit[0]) << 16) | (Channel(lit[1]) << 8) | Channel(lit[2]);
            // Stored for blended pixels too, so whatever is drawn later behind them fails the
            // depth test; the drawing order matters for translucent surfaces.
            depthRow[x] = key;
        }
        for (int i = 0; i < 3; ++i)
            rowStart[i] += stepY[i];
    }
}

// The scanline fills of a figure: the last resort of the GDI fill, which scan
// converts the outline in device pixels and computes every pixel from the
// texture mode, and the pre-pass that keeps the blended colours of a tiled
// texture's frame. Both touch only the visible device pixels, so a deep zoom
// costs no more than the view shows.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "figures/base/CFigure.h"
#include "figures/outlines/FillBitmap.h"
#include "figures/outlines/GdiFill.h"
#include "figures/outlines/ScanEdges.h"
#include "geometry/images/TextureMapping.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"

namespace {

using scan_edges::MakeScanEdge;
using scan_edges::ScanEdgeTable;
using scan_edges::ScanSpan;

constexpr const char* kHatchMemoryProblem = "Problem with getting memory for hatch";
constexpr const char* kHatchProblem = "Problem with the function Hatch";
constexpr const char* kImageProblem = "Problem in the Image function";

// Converts with the mapping the DC has at the moment of the call, so both fills build their edge
// table before they open the DeviceUnitsScope. With flatten the point is projected as if it lay at
// z 0.
CPoint DevicePoint(const CDC& dc, CVector position, bool flatten) {
    if (flatten) position.z = 0;
    CPoint p = position.ToScreenPoint();
    dc.LPtoDP(&p);
    return p;
}

// The mesh's edges in id order as edge records; du and dv from the caller
// when given (tiled textures).
std::vector<TextureMapping> EdgeTable(const CMesh& mesh, const CDC& dc, bool flatten) {
    std::vector<TextureMapping> table;
    for (const auto& [id, edge] : mesh.EdgeMap()) {
        // An edge without both ends has no line to scan and is left out.
        if (edge == nullptr || edge->GetStart() == nullptr || edge->GetEnd() == nullptr) continue;
        const CVertex& a = *edge->GetStart();
        const CVertex& b = *edge->GetEnd();
        TextureMapping record;
        if (MakeScanEdge(DevicePoint(dc, a.m_position, flatten), a.m_texU, a.m_texV,
                     DevicePoint(dc, b.m_position, flatten), b.m_texU, b.m_texV, record))
            table.push_back(record);
    }
    return table;
}

// Colour channels on the 0 to 255 scale, kept as doubles so that blending rounds nothing before
// ToColorRef.
struct Rgb {
    double r, g, b;
};

Rgb FromColorRef(COLORREF c) {
    return {static_cast<double>(GetRValue(c)), static_cast<double>(GetGValue(c)),
            static_cast<double>(GetBValue(c))};
}

// Clamps first, then drops the fraction: 300 gives 255 and 64.25 gives 64.
int Channel(double value) {
    return static_cast<int>(std::clamp(value, 0.0, 255.0));
}

COLORREF ToColorRef(const Rgb& c) {
    return RGB(Channel(c.r), Channel(c.g), Channel(c.b));
}

// The weight a belongs to the upper colour: 200 under 100 at 0.25 gives 0.75 * 200 + 0.25 * 100 =
// 175.
Rgb Mix(const Rgb& under, const Rgb& over, double a) {
    return {(1 - a) * under.r + a * over.r, (1 - a) * under.g + a * over.g, (1 - a) * under.b + a * over.b};
}

// The texel of the fill pixels at (u, v); null without pixels or outside them.
const FillTexel* TexelAt(const FillPixelArray* pixels, int rows, int cols, double u, double v) {
    if (pixels == nullptr || rows <= 0 || cols <= 0) return nullptr;
    // Scaling by rows - 1 puts v = 1 on the last row instead of one past it: with 5 rows, v = 0.5
    // gives row 2 and v = 1 gives row 4.
    const double row = std::trunc((rows - 1) * v);
    const double col = std::trunc((cols - 1) * u);
    // Written as a negated range test so that a NaN coordinate, which fails each comparison, is
    // turned away before the casts below.
    if (!(row >= 0 && row < rows && col >= 0 && col < cols)) return nullptr;
    const std::size_t index =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col);
    // The array may hold fewer texels than rows * cols, so its real size has the last word.
    return index < pixels->size() ? &(*pixels)[index] : nullptr;
}

// The frame rectangle's pixel at (x, y) in the pre-pass results; null when
// it lies outside or holds no result.
FillTexel* StoredResult(CFigure::GdiFillState& state, int x, int y) {
    const CRect& r = state.rect;
    // Right and bottom are exclusive. For a rectangle from (10, 5) with right at 20, pixel (12, 7)
    // is entry 2 * 10 + 2 = 22.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return nullptr;
    const std::size_t index =
        static_cast<std::size_t>(y - r.top) * static_cast<std::size_t>(r.right - r.left) +
        static_cast<std::size_t>(x - r.left);
    return index < state.texels.size() ? &state.texels[index] : nullptr;
}

void ReportPaintFailure(CFigure::GdiFillState& state, const char* text) {
    // One flag serves both fills, so a figure that fails on every repaint writes a single message,
    // whichever fill failed first.
    if (state.failureReported) return;
    state.failureReported = true;
    std::fprintf(stderr, "OrvoCAD: %s\n", text);
}

} // namespace

void CFigure::FillPatternScanlines(CDC* dc, COLORREF colour, bool picture) {
    // Unless a picture is asked for, the two polygon fills are tried in turn, and the pixel loop
    // below runs only when both return false.
    if (!picture && (FillOpaquePolygonsGdi(dc, colour) || FillTranslucentPolygonsGdi(dc, colour))) return;
    if (dc == nullptr) return;
    try {
        const auto positions = GetMesh().GetVertexPositions();
        OutlineList().assign(positions.begin(), positions.end());
        // Painting never changes the figure: open ends are joined on a copy.
        std::unique_ptr<CMesh> closed;
        // Points at the figure's own mesh or at the joined copy; closed is declared outside the
        // block below so that the copy outlives its use here. If the gaps can't be closed, nothing
        // is painted.
        const CMesh* outline = &GetMesh();
        if (!GetMesh().IsSingleLoop()) {
            closed = std::make_unique<CMesh>(GetMesh());
            if (!closed->CloseGaps()) return;
            outline = closed.get();
        }
        const bool tiled = m_fillMapping == 0;
        const int rows = GetFillRows();
        const int cols = GetFillCols();
        std::vector<TextureMapping> table = EdgeTable(*outline, *dc, true);
        if (table.empty()) return;
        if (tiled)
            for (TextureMapping& e : table) {
                // Replaces the edge's own steps: u stays put and v moves by its range over the
                // texture rows, so 0 to 1 over 50 rows steps by 0.02. Without rows the step is 0,
                // which avoids a division by zero.
                e.du = 0;
                e.dv = rows > 0 ? (e.vBottom - e.vTop) / rows : 0.0;
            }

        gdi_fill::DeviceUnitsScope device(*dc);
        if (!device.Ok()) return;
        const CRect visible = gdi_fill::VisibleDeviceArea(*dc);
        const FillPixelArray* pixels = GetFillPixels();
        const double op = std::clamp(PaintOpacity(m_opacity), 0.0, 1.0);
        const Rgb fill = FromColorRef(colour);
        const int kind = m_fillKind;

        // The span arrives by value, so stepping its u and v changes only this copy. Both of its
        // ends are painted.
        ScanEdgeTable(table, visible, tiled, cols, [&](int y, ScanSpan span) {
            for (int x = span.from; x <= span.to; ++x) {
                const COLORREF screen = dc->GetPixel(x, y);
                // GetPixel gives CLR_INVALID outside the clipping region. Such a pixel is not
                // painted, but u and v still step below, so the texture doesn't shift for the rest
                // of the span.
                if (screen != CLR_INVALID) {
                    const Rgb s = FromColorRef(screen);
                    const FillTexel* t = TexelAt(pixels, rows, cols, span.u, span.v);
                    const Rgb texel = t ? Rgb{t->r, t->g, t->b} : Rgb{};
                    bool paint = true;
                    Rgb out{};
                    switch (kind) {
                    // Needs no texel, so this kind paints even when the figure has no fill pixels.
                    case 0:
                        out = Mix(s, fill, op);
                        break;
                    case 1:
                        // A result kept by FillTextureScanlines wins. It already holds screen,
                        // texel and opacity mixed, so it is written as it is; mixing it again
                        // would apply the opacity twice. Otherwise texel alpha and figure opacity
                        // multiply: alpha 51 at opacity 0.5 weighs 0.2 * 0.5 = 0.1.
                        if (const FillTexel* stored = tiled ? StoredResult(Rare().gdiFillState, x, y) : nullptr;
                            stored && stored->a != 0)
                            out = {stored->r, stored->g, stored->b};
                        else if (t)
                            out = Mix(s, texel, t->a / 255.0 * op);
                        else
                            paint = false;
                        break;
                    case 2:
                        // The texel replaces the screen colour; neither its alpha nor the figure's
                        // opacity counts.
                        out = texel;
                        paint = t != nullptr;
                        break;
                    case 3:
                        // Here the opacity is the strength of the tint over the texel, and the
                        // screen doesn't show through: texel 200 with fill 100 at 0.25 gives 175.
                        out = Mix(texel, fill, op);
                        paint = t != nullptr;
                        break;
                    case 4:
                        // Multiplies the two colours: white in one leaves the other as it is,
                        // black gives black, and 128 with 128 gives about 64. The opacity plays no
                        // part.
                        out = {texel.r / 255 * fill.r / 255 * 255, texel.g / 255 * fill.g / 255 * 255,
                               texel.b / 255 * fill.b / 255 * 255};
                        paint = t != nullptr;
                        break;
                    default:
                        paint = false;
                        break;
                    }
                    if (paint) dc->SetPixelV(x, y, ToColorRef(out));
                }
                span.u = WrapTextureCoord(span.u + span.du);
                span.v = WrapTextureCoord(span.v + span.dv);
            }
        });
    } catch (...) {
        // Whatever is thrown ends here, so a failed paint doesn't reach the caller; pixels already
        // set stay on the screen.
        ReportPaintFailure(Rare().gdiFillState, kImageProblem);
    }
}

// Paints nothing on the DC: it reads the screen and keeps the mixed colours in gdiFillState, by
// device pixel. FillPatternScanlines picks them up for fill kind 1 with a tiled mapping, so this
// has to run before it.
void CFigure::FillTextureScanlines(CDC* dc) {
    if (dc == nullptr) return;
    try {
        RefreshFrame(true);
        if (RareOrDefault().frameHandles.size() < 8) return;
        // Overwrites m_outline2 on each call with the first eight handles, which is why fewer than
        // eight end the pre-pass.
        m_outline2.assign(RareOrDefault().frameHandles.begin(), RareOrDefault().frameHandles.begin() + 8);
        // The open chain through the eight frame corners, textured from its
        // own frame box.
        CFigure frame;
        frame.SetMeshFromPolylines(OutlinePolylines{m_outline2});
        frame.RefreshFrame(true);
        const int rows = GetFillRows();
        const int cols = GetFillCols();
        // Unlike the pattern fill, this keeps the z of the frame points when projecting them.
        std::vector<TextureMapping> table = EdgeTable(frame.GetMesh(), *dc, false);
        for (TextureMapping& e : table) {
            e.du = 0;
            // One texture row per step, with v running downwards: 50 rows give -0.02.
            e.dv = rows > 0 ? -1.0 / rows : 0.0;
        }

        CRect rect = GetFrameBox().ScreenRect();
        dc->LPtoDP(&rect);
        gdi_fill::DeviceUnitsScope device(*dc);
        if (!device.Ok()) return;
        // The mapping may have swapped the rectangle's sides, hence the min and max below. The one
        // added to include the far edge is summed as long long, so a coordinate at the int limit
        // can't overflow: sides 10 and 20 give 10 to 21, eleven pixels.
        const CRect visible = gdi_fill::VisibleDeviceArea(*dc);
        // The frame rectangle (both edges included) within the visible area.
        const CRect clipped{
            std::max(std::min(rect.left, rect.right), visible.left),
            std::max(std::min(rect.top, rect.bottom), visible.top),
            static_cast<int>(std::min<long long>(std::max(rect.left, rect.right) + 1LL, visible.right)),
            static_cast<int>(std::min<long long>(std::max(rect.top, rect.bottom) + 1LL, visible.bottom))};
        // Earlier results go first, so each return from here on leaves none that the fill could
        // take for current ones.
        Rare().gdiFillState.rect = CRect{};
        Rare().gdiFillState.texels.clear();
        if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return;
        try {
            // A reported scratch failure takes the same path as a real allocation failure.
            if (gdi_fill::TakeScratchFailure()) throw std::bad_alloc();
            Rare().gdiFillState.texels.assign(static_cast<std::size_t>(clipped.right - clipped.left) *
                                             static_cast<std::size_t>(clipped.bottom - clipped.top),
                                         FillTexel{});
        } catch (const std::exception&) {
            Rare().gdiFillState.texels.clear();
            ReportPaintFailure(Rare().gdiFillState, kHatchMemoryProblem);
            return;
        }
        // Set only once the texels exist, since StoredResult computes its index from this
        // rectangle's width.
        Rare().gdiFillState.rect = clipped;

        const FillPixelArray* pixels = GetFillPixels();
        const double op = std::clamp(PaintOpacity(m_opacity), 0.0, 1.0);
        ScanEdgeTable(table, visible, true, cols, [&](int y, ScanSpan span) {
            for (int x = span.from; x <= span.to; ++x) {
                FillTexel* result = StoredResult(Rare().gdiFillState, x, y);
                const FillTexel* t = result ? TexelAt(pixels, rows, cols, span.u, span.v) : nullptr;
                // The screen is read only where there is both a place for the result and a texel;
                // otherwise CLR_INVALID stands in, so the test below also guards both pointers.
                const COLORREF screen = t ? dc->GetPixel(x, y) : CLR_INVALID;
                if (screen != CLR_INVALID) {
                    // The alpha of 1 stored with the mix is a mark that the pixel holds a result,
                    // not an opacity; the fill tests it against 0.
                    const Rgb mixed = Mix(FromColorRef(screen), Rgb{t->r, t->g, t->b}, t->a / 255.0 * op);
                    *result = FillTexel{static_cast<float>(mixed.r), static_cast<float>(mixed.g),
                                        static_cast<float>(mixed.b), 1.0f};
                }
                span.u = WrapTextureCoord(span.u + span.du);
                span.v = WrapTextureCoord(span.v + span.dv);
            }
        });
    } catch (...) {
        ReportPaintFailure(Rare().gdiFillState, kHatchProblem);
    }
}

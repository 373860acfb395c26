// The GDI fills of a figure drawn on a device context: the solid outline fill
// and stroke, the plain opaque and translucent polygon fills, and the
// textured fill that resamples the texture into a bitmap and blends it once.
#include <algorithm>
#include <climits>
#include <cmath>

#include "figures/base/CFigure.h"
#include "figures/outlines/FillBitmap.h"
#include "figures/outlines/GdiFill.h"
#include "platform/gdi/CDC.h"
#include "platform/render/d2d_on_dc.h"

namespace gdi_fill {

namespace {
// Bookkeeping behind the section count and the requested scratch failure; one instance serves the
// whole process.
struct FillTestState {
    std::uint64_t sectionsMade = 0;
    bool failScratch = false;
};
FillTestState& TestState() {
    static FillTestState state;
    return state;
}
} // namespace

// Makes logical units equal device pixels for the life of the object. Coordinates that depend on
// the caller's mapping must be converted before it is constructed.
DeviceUnitsScope::DeviceUnitsScope(CDC& dc) : m_dc(dc), m_level(dc.SaveDC()) {
    // When the state cannot be saved, the context is left as it is and the destructor restores
    // nothing.
    if (m_level <= 0) return;
    if (dc.GetGraphicsMode() == GM_ADVANCED) {
        // GDI accepts the return to compatible mode only with an identity world transform, so the
        // transform is reset first.
        dc.ModifyWorldTransform(nullptr, MWT_IDENTITY);
        dc.SetGraphicsMode(GM_COMPATIBLE);
    }
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
}

DeviceUnitsScope::~DeviceUnitsScope() {
    // Restoring also removes clip regions selected since the save, which the fills below rely on.
    if (m_level > 0) m_dc.RestoreDC(m_level);
}

// Saves the state but leaves the units unchanged, for drawing in the caller's logical coordinates.
SavedStateScope::SavedStateScope(CDC& dc) : m_dc(dc), m_level(dc.SaveDC()) {}

SavedStateScope::~SavedStateScope() {
    if (m_level > 0) m_dc.RestoreDC(m_level);
}

CRect VisibleDeviceArea(const CDC& dc) {
    CRect clip;
    const int kind = dc.GetClipBox(&clip);
    if (kind == NULLREGION || kind == RGN_ERROR) return CRect{};
    const CSize size = GetDCTargetSize(&dc);
    // Taking the minimum and maximum of each pair copes with a clip box whose sides are swapped.
    // The result is cut to the target: a clip from -10 to 500 on a target 300 wide gives 0 to 300.
    CRect area{std::max(0, std::min(clip.left, clip.right)), std::max(0, std::min(clip.top, clip.bottom)),
               std::min(size.cx, std::max(clip.left, clip.right)),
               std::min(size.cy, std::max(clip.top, clip.bottom))};
    if (area.right <= area.left || area.bottom <= area.top) return CRect{};
    return area;
}

bool MakeTopDownSection(CBitmap& bitmap, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    BITMAPINFOHEADER header;
    header.biWidth = width;
    // A negative height puts the top row first, and 32-bit rows need no padding, so pixel (x, y)
    // is word y * width + x. FillAlphaBlend writes its rows on that basis.
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    if (!bitmap.CreateDIBSection(header) || bitmap.Bits() == nullptr) return false;
    ++TestState().sectionsMade;
    return true;
}

std::uint64_t SectionsMade() {
    return TestState().sectionsMade;
}

void FailNextScratchAllocation(bool fail) {
    TestState().failScratch = fail;
}

// Reading the flag clears it, so one request is reported only once.
bool TakeScratchFailure() {
    const bool fail = TestState().failScratch;
    TestState().failScratch = false;
    return fail;
}

void ResetState() {
    TestState() = FillTestState{};
}

} // namespace gdi_fill

namespace {

using Rings = std::vector<std::vector<CPoint>>;

// The rings of more than two points in device pixels, flattened for the
// polygon calls, and their bounding box (right and bottom inclusive).
struct DevicePolygons {
    // The rings lie back to back; counts says how many points belong to each, in the same order.
    std::vector<CPoint> points;
    std::vector<int> counts;
    // Starts inverted so that the first point sets all four sides; it means nothing while the set
    // is empty.
    CRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};

    bool Empty() const { return counts.empty(); }
};

DevicePolygons ToDevicePolygons(const CDC& dc, const Rings& rings) {
    DevicePolygons out;
    for (const auto& ring : rings) {
        // Two points enclose no area, and the GDI calls take their counts as int.
        if (ring.size() <= 2 || ring.size() > static_cast<std::size_t>(INT_MAX)) continue;
        std::vector<CPoint> device = ring;
        // Converts a copy, leaving the caller's rings in logical units. It uses the mapping in
        // force now, so it has to run before a DeviceUnitsScope replaces that mapping.
        dc.LPtoDP(device.data(), static_cast<int>(device.size()));
        for (const CPoint& p : device) {
            out.box.left = std::min(out.box.left, p.x);
            out.box.top = std::min(out.box.top, p.y);
            out.box.right = std::max(out.box.right, p.x);
            out.box.bottom = std::max(out.box.bottom, p.y);
        }
        out.points.insert(out.points.end(), device.begin(), device.end());
        out.counts.push_back(static_cast<int>(device.size()));
    }
    return out;
}

// Clip drawing to the polygons (device pixels) when their region can be made.
void ClipToPolygons(CDC& dc, const DevicePolygons& polygons, int mode) {
    CRgn region;
    // The intersection can only narrow the clip already set. GDI copies the region, so the local
    // object may go afterwards.
    if (region.CreatePolyPolygonRgn(polygons.points.data(), polygons.counts.data(),
                                    static_cast<int>(polygons.counts.size()), mode))
        dc.ExtSelectClipRgn(&region, RGN_AND);
}

// PolyPolygon of the rings of more than two points (logical units) with the
// brush, no pen and the fill rule's mode. False when there is no such ring.
bool PaintRings(CDC& dc, const Rings& rings, COLORREF colour, std::uint32_t fillRule) {
    // The rings are gathered for a single call so that the fill rule sees them together; painted
    // one by one, an inner ring would be filled instead of leaving a hole.
    std::vector<CPoint> points;
    std::vector<int> counts;
    for (const auto& ring : rings) {
        if (ring.size() <= 2 || ring.size() > static_cast<std::size_t>(INT_MAX)) continue;
        points.insert(points.end(), ring.begin(), ring.end());
        counts.push_back(static_cast<int>(ring.size()));
    }
    if (counts.empty()) return false;
    gdi_fill::SavedStateScope saved(dc);
    CBrush brush;
    brush.CreateSolidBrush(colour & 0xFFFFFFu);
    dc.SelectObject(brush);
    dc.SelectObject(CPen::Stock(NULL_PEN));
    dc.SetPolyFillMode(gdi_fill::PolyFillModeOf(fillRule));
    dc.PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()));
    return true;
}

// The texel-to-screen map followed by the logical-to-device map.
Matrix2D Then(const Matrix2D& a, const Matrix2D& b) {
    // Points are row vectors, x' = x * m11 + y * m21 + dx, and a is applied before b. A shift by
    // 10 followed by a scale of 2 gives dx = 20.
    Matrix2D c;
    c.m11 = a.m11 * b.m11 + a.m12 * b.m21;
    c.m12 = a.m11 * b.m12 + a.m12 * b.m22;
    c.m21 = a.m21 * b.m11 + a.m22 * b.m21;
    c.m22 = a.m21 * b.m12 + a.m22 * b.m22;
    c.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
    c.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
    return c;
}

// Gives one ring per list in the same order, short lists included; FillSolidGdi pairs them by
// index.
Rings ToScreenRings(const OutlinePolylines& lists) {
    Rings rings;
    rings.reserve(lists.size());
    for (const OutlinePoints& list : lists) {
        std::vector<CPoint> ring;
        ring.reserve(list.size());
        for (const CVector& p : list)
            ring.push_back(p.ToScreenPoint());
        rings.push_back(std::move(ring));
    }
    return rings;
}

// A closed list repeats its first point at the end, so a triangle has four points. Only x and y
// are compared.
bool IsClosedList(const OutlinePoints& list) {
    return list.size() >= 4 && std::fabs(list.front().x - list.back().x) < 1e-6 &&
           std::fabs(list.front().y - list.back().y) < 1e-6;
}

} // namespace

int CFigure::GetScreenRings(std::vector<std::vector<CPoint>>& rings) const {
    rings = ToScreenRings(GetOutlinePolylines());
    return static_cast<int>(rings.size());
}

void CFigure::FillSolidGdi(CDC* dc, bool fill) {
    if (dc == nullptr) return;
    const OutlinePolylines lists = GetOutlinePolylines();
    if (lists.empty()) return;
    const Rings rings = ToScreenRings(lists);
    if (fill) {
        Rings closed;
        // Whether an outline is closed is tested in drawing units, because on whole pixels a small
        // open chain could seem to meet its start. Open outlines are stroked but not filled.
        for (std::size_t i = 0; i < lists.size(); ++i)
            if (IsClosedList(lists[i])) closed.push_back(rings[i]);
        PaintRings(*dc, closed, m_fillRgb, m_fillRule);
    }
    // The stroke comes after the fill so that it lies on top of it.
    gdi_fill::SavedStateScope saved(*dc);
    dc->SelectObject(MakeStrokePen());
    for (const auto& ring : rings)
        if (ring.size() > 1 && ring.size() <= static_cast<std::size_t>(INT_MAX))
            dc->Polyline(ring.data(), static_cast<int>(ring.size()));
}

bool CFigure::FillOpaquePolygonsGdi(CDC* dc, COLORREF colour) {
    // Takes plain fills with an opacity from 0.999 up; FillTranslucentPolygonsGdi takes those
    // below, so the two share the range without overlap.
    if (dc == nullptr || !RareOrDefault().fillImageFile.empty() || !(PaintOpacity(m_opacity) >= 0.999)) return false;
    Rings rings;
    if (GetScreenRings(rings) == 0) return false;
    // Open outlines are filled here too, as PolyPolygon closes each ring itself.
    return PaintRings(*dc, rings, colour, m_fillRule);
}

bool CFigure::FillTranslucentPolygonsGdi(CDC* dc, COLORREF colour) {
    const double opacity = PaintOpacity(m_opacity);
    if (dc == nullptr || !RareOrDefault().fillImageFile.empty() || !(opacity < 0.999)) return false;
    // Nothing would show, so the fill counts as done.
    if (opacity <= 0.001) return true;
    Rings rings;
    if (GetScreenRings(rings) == 0) return false;
    // The polygons are converted while the caller's mapping still holds; the scope below replaces
    // it.
    const DevicePolygons polygons = ToDevicePolygons(*dc, rings);
    if (polygons.Empty()) return false;

    gdi_fill::DeviceUnitsScope device(*dc);
    if (!device.Ok()) return false;
    CRect clip;
    dc->GetClipBox(&clip);
    const long long left = std::max(polygons.box.left, clip.left);
    const long long top = std::max(polygons.box.top, clip.top);
    // The sum is formed in 64 bits so that a clip edge at INT_MAX does not overflow.
    const long long right = std::min<long long>(polygons.box.right, clip.right + 1LL);
    const long long bottom = std::min<long long>(polygons.box.bottom, clip.bottom + 1LL);
    if (right - left <= 0 || bottom - top <= 0) return true;

    CBitmap pixel;
    // One pixel of the colour is stretched over the whole box; the clip region gives the shape and
    // the constant alpha the opacity.
    if (!gdi_fill::MakeTopDownSection(pixel, 1, 1)) return false;
    // The section's words have red in the third byte and blue in the lowest, the reverse of a
    // COLORREF.
    pixel.Bits()[0] = static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
                      static_cast<std::uint32_t>(GetGValue(colour)) << 8 |
                      static_cast<std::uint32_t>(GetBValue(colour));
    ClipToPolygons(*dc, polygons, gdi_fill::PolyFillModeOf(m_fillRule));
    CDC memory;
    memory.CreateCompatibleDC(dc);
    memory.SelectObject(pixel);
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    // Rounds to the nearest step: an opacity of 0.5 gives 128.
    blend.SourceConstantAlpha =
        static_cast<std::uint8_t>(std::clamp(static_cast<int>(opacity * 255 + 0.5), 0, 255));
    // Without a source alpha format the pixel's zero top byte is ignored.
    blend.AlphaFormat = 0;
    dc->AlphaBlend(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top), &memory, 0, 0, 1, 1, blend);
    return true;
}

bool CFigure::FillAlphaBlend(CDC* dc) {
    // Works backwards from the screen: for each visible device pixel the inverted map finds a
    // place in the texture, four texels are averaged there, and the finished bitmap is blended
    // once through the polygons. Each false return comes before anything is painted.
    const FillPixelArray* pixels = GetFillPixels();
    if (dc == nullptr || RareOrDefault().fillImageFile.empty() || m_fillKind < 1 || m_fillKind > 4 || pixels == nullptr)
        return false;
    Matrix2D toScreen;
    if (!HasTextureCoords() || !TextureToScreenMatrix(toScreen)) return false;
    // Brings the packed texture up to date before it is read below; an unchanged fill costs only
    // the quick key.
    BuildFillBitmap();
    Rings rings;
    if (GetScreenRings(rings) == 0) return false;

    // LPtoDP rounds to whole pixels, so the probes lie far apart: at 0.3 pixels per unit, one unit
    // would round to 0 but 1000 give 300.
    CPoint probe[3] = {{0, 0}, {1000, 0}, {0, 1000}};
    dc->LPtoDP(probe, 3);
    const Matrix2D map = Then(toScreen, Matrix2D::FromDeviceProbe(probe[0], probe[1], probe[2]));
    const double det = map.m11 * map.m22 - map.m12 * map.m21;
    const bool finite = std::isfinite(map.m11) && std::isfinite(map.m12) && std::isfinite(map.m21) &&
                        std::isfinite(map.m22) && std::isfinite(map.dx) && std::isfinite(map.dy) &&
                        std::isfinite(det);
    // The inverse below divides by the determinant, so a collapsed or non-finite map is refused.
    if (!finite || !(std::fabs(det) >= 1e-12)) return false;
    const DevicePolygons polygons = ToDevicePolygons(*dc, rings);
    if (polygons.Empty()) return false;

    gdi_fill::DeviceUnitsScope device(*dc);
    if (!device.Ok()) return false;
    CRect clip;
    dc->GetClipBox(&clip);
    // Only the part inside the clip box is sampled, which keeps the bitmap no larger than what can
    // be seen.
    const int left = std::max(polygons.box.left, clip.left);
    const int top = std::max(polygons.box.top, clip.top);
    const int right = std::min(polygons.box.right, clip.right);
    const int bottom = std::min(polygons.box.bottom, clip.bottom);
    if (right <= left || bottom <= top) return true;
    const int width = right - left;
    const int height = bottom - top;

    CBitmap section;
    if (!gdi_fill::MakeTopDownSection(section, width, height)) return false;
    const std::int32_t rows = GetFillRows();
    const std::int32_t cols = GetFillCols();
    const std::size_t needed = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    // The sampler indexes by rows and columns without knowing the array's length, so the length is
    // checked here.
    if (!RareOrDefault().fillBitmap || rows <= 0 || cols <= 0 || RareOrDefault().fillBitmap->size() < needed) return false;
    TexelSampler sampler;
    sampler.wrap = m_fillMapping == 0;
    sampler.rows = rows;
    sampler.cols = cols;
    sampler.texels = RareOrDefault().fillBitmap->data();
    // Only kind 1 takes its opacity at this point: kind 3 has it mixed into the colours already,
    // and kinds 2 and 4 do not use it.
    const double k = m_fillKind == 1 ? std::clamp(PaintOpacity(m_opacity), 0.0, 1.0) : 1.0;

    // The inverse of the map's linear part, applied to pixel centres.
    const double i11 = map.m22 / det, i21 = -map.m21 / det, i12 = -map.m12 / det, i22 = map.m11 / det;
    std::uint32_t* out = section.Bits();
    for (int i = 0; i < height; ++i) {
        const double py = i + top + 0.5 - map.dy;
        for (int j = 0; j < width; ++j) {
            const double px = j + left + 0.5 - map.dx;
            // Texel n has its centre at n + 0.5, so taking off 0.5 makes a position of 3.5 give
            // exactly texel 3 with no share of its neighbour.
            const double s = px * i11 + py * i21 - 0.5;
            const double t = px * i12 + py * i22 - 0.5;
            const double s0 = std::floor(s);
            const double t0 = std::floor(t);
            const double fs = s - s0;
            const double ft = t - t0;
            // Far outside the texture every sample wraps or clamps alike; keep
            // the indices in the int range.
            const auto x0 = static_cast<std::int32_t>(std::clamp(s0, -1e9, 1e9));
            const auto y0 = static_cast<std::int32_t>(std::clamp(t0, -1e9, 1e9));
            const std::uint32_t texel[4] = {sampler.SampleTexel(x0, y0), sampler.SampleTexel(x0 + 1, y0),
                                            sampler.SampleTexel(x0, y0 + 1),
                                            sampler.SampleTexel(x0 + 1, y0 + 1)};
            // The weights add up to 1: fs = 0.25 and ft = 0.5 give 0.375, 0.125, 0.375 and 0.125.
            const double weight[4] = {(1 - fs) * (1 - ft), fs * (1 - ft), (1 - fs) * ft, fs * ft};
            double red = 0, green = 0, blue = 0, alpha = 0;
            for (int n = 0; n < 4; ++n) {
                // Colours are multiplied by their alpha before averaging, so a transparent texel
                // adds no colour at the picture's edges. AlphaBlend also expects its source in
                // this form.
                const double a = static_cast<double>(texel[n] >> 24) * (1.0 / 255.0);
                blue += weight[n] * static_cast<double>(texel[n] & 0xFF) * a;
                green += weight[n] * static_cast<double>((texel[n] >> 8) & 0xFF) * a;
                red += weight[n] * static_cast<double>((texel[n] >> 16) & 0xFF) * a;
                alpha += weight[n] * a;
            }
            // The factor k scales colour and alpha alike, which keeps the pixel premultiplied:
            // opaque red at k = 0.5 becomes alpha 128 and red 128.
            out[static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + static_cast<std::size_t>(j)] =
                static_cast<std::uint32_t>(ToByte(alpha * 255 * k)) << 24 |
                static_cast<std::uint32_t>(ToByte(red * k)) << 16 |
                static_cast<std::uint32_t>(ToByte(green * k)) << 8 |
                static_cast<std::uint32_t>(ToByte(blue * k));
        }
    }

    // This fill takes the even-odd rule whatever the figure's fill rule.
    ClipToPolygons(*dc, polygons, ALTERNATE);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    memory.SelectObject(section);
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    // The opacity is already in the pixels, so the constant alpha must stay at full.
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    // Source and target have the same size, so the pixels are not resampled a second time.
    dc->AlphaBlend(left, top, width, height, &memory, 0, 0, width, height, blend);
    return true;
}

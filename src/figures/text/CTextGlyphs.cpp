// A text's laid glyphs as output: the renderer's glyph records and their
// key, the renderer path, and the glyphs' outlines as line figures.

#include <cmath>

#include "figures/text/CTextCad.h"
#include "figures/text/TextCold.h"
#include "geometry/CTVector.h"
#include "geometry/perf_log.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"
#include "platform/render/glyph_outlines.h"
#include "platform/text.h"

namespace {

// Takes a drawing point through whole screen units and then through t. The half pixel subtracted
// cancels the one OutlineMap adds: with no other shift, screen point (10, 20) comes out as (10,
// 20).
PointD ToRenderPoint(const Matrix2D& t, const CVector& p) {
    const CPoint s = p.ToScreenPoint();
    return {s.x * t.m11 + s.y * t.m21 + t.dx - 0.5, s.x * t.m12 + s.y * t.m22 + t.dy - 0.5};
}

double Distance(const CVector& a, const CVector& b) {
    return CVector::Length(CVector::Sub(a, b), false);
}

// Mixes the bits of the value, not its rounded amount, so two different values never lead from the
// same h to the same result. The order of calls matters.
void Mix(std::uint64_t& h, double v) {
    h = (h ^ std::bit_cast<std::uint64_t>(v)) * 1099511628211ull;
}

std::wstring WideFace(const std::string& face) {
    // Cuts the name at its first NUL or after 32 characters, whichever comes first; without a NUL,
    // find returns npos and the 32 wins.
    std::string name = face.substr(0, std::min<std::size_t>(face.find('\0'), 32));
    const std::u16string units = Cp1252ToUtf16(name);
    return std::wstring(units.begin(), units.end());
}

// The map from logical units to device pixels of a probe, as the renderer
// takes it (pixel centres).
Matrix2D OutlineMap(const Probe& p) {
    Matrix2D t = Matrix2D::FromDeviceProbe(p[0], p[1], p[2]);
    t.dx += 0.5;
    t.dy += 0.5;
    return t;
}

// Glyph records for the map and their outline loops.
bool GlyphLoops(CTextCad& text, const Matrix2D& t, std::vector<std::vector<vrk::PointLoop>>& loops) {
    std::vector<vrk::GlyphRecord> records;
    // One record goes in per laid glyph, in layout order. Both callers pair loops[i] with
    // L.glyphs[i] for the colour, so no glyph may be skipped on the way.
    text.BuildGlyphRecords(t, records);
    return vrk::GlyphRunsToLoops(records.data(), records.size(), 0.25, loops);
}

} // namespace

// Counts rebuilds of the records, not drawings: a Render whose key is unchanged does not raise it.
// It is 0 until the first Render creates the cache.
int CTextCad::GlyphBuildCount() const {
    return m_glyphs ? m_glyphs->builds : 0;
}

// Places each glyph by its anchor, turns it along the frame's edges and sizes it for the present
// view. The output is emptied first and stays empty without a layout, without frame corners or
// when an edge has no length.
void CTextCad::BuildGlyphRecords(const Matrix2D& t, std::vector<vrk::GlyphRecord>& out) {
    out.clear();
    CVector v0, v1, v3;
    if (!m_layout || !FrameCorners(v0, v1, v3)) return;
    const TextLayoutCache& L = *m_layout;
    const PointD r0 = ToRenderPoint(t, v0), r1 = ToRenderPoint(t, v1), r3 = ToRenderPoint(t, v3);
    const double ex = r1.x - r0.x, ey = r1.y - r0.y, fx = r3.x - r0.x, fy = r3.y - r0.y;
    const double lx = std::hypot(ex, ey), ly = std::hypot(fx, fy);
    // Written as negated comparisons so that a NaN length is rejected as well as zero; the
    // divisions below need both lengths positive.
    if (!(lx > 0) || !(ly > 0) || !std::isfinite(lx) || !std::isfinite(ly)) return;
    // Unit axes of the text. For a frame whose second edge ran up the screen, L.side is -1 and
    // turns that axis round: an edge of (0, -50) gives (0, -1) and then (0, 1), so the glyphs stay
    // upright.
    const double uxx = ex / lx, uxy = ey / lx, uyx = fx / ly * L.side, uyy = fy / ly * L.side;
    // With box scaling on, the geometric mean of the two stretches since the layout: a frame laid
    // out at 100 by 50 and now 400 by 50 gives sqrt(4 * 1) = 2.
    double b = 1;
    if (m_scaleWithBox && L.frameWidth > 0 && L.frameHeight > 0)
        b = std::sqrt((Distance(v1, v0) / L.frameWidth) * (Distance(v3, v0) / L.frameHeight));
    // The zoom since the layout: 150 now against 100 then gives 1.5.
    const double z = L.pixelsPer100 > 0 ? ScreenLengthPer100() / L.pixelsPer100 : 1.0;
    const double g = z * b;
    out.reserve(L.glyphs.size());
    // The face converts once for a run of glyphs of one face.
    const std::string* lastFace = nullptr;
    std::wstring family;
    for (const LaidGlyph& glyph : L.glyphs) {
        vrk::GlyphRecord r;
        const std::u16string ch = Cp1252ToUtf16(std::string_view(&glyph.ch, 1));
        r.character = ch.empty() ? u'\0' : ch[0];
        const PointD p = ToRenderPoint(t, glyph.anchor);
        // The matrix carries direction and position only. Zoom and box scale enter through r.size,
        // so putting them here too would apply them twice.
        r.transform.m11 = uxx;
        r.transform.m12 = uxy;
        r.transform.m21 = uyx;
        r.transform.m22 = uyy;
        r.transform.dx = p.x;
        r.transform.dy = p.y;
        if (lastFace == nullptr || *lastFace != glyph.font.lfFaceName) {
            family = WideFace(glyph.font.lfFaceName);
            lastFace = &glyph.font.lfFaceName;
        }
        r.family = family;
        const int h = glyph.font.lfHeight;
        // A negative lfHeight is a character height, a positive one a cell height that includes
        // leading, hence the division: 24 gives 20. For negative heights glyph.height is
        // preferred, as it keeps the fraction that lfHeight has rounded away.
        r.size = (h < 0 ? (glyph.height > 0 ? glyph.height : -double(h)) : h / 1.2) * g;
        r.weight = glyph.font.lfWeight > 0 ? static_cast<std::uint32_t>(glyph.font.lfWeight) : 400;
        r.italic = glyph.font.lfItalic != 0;
        r.underline = glyph.font.lfUnderline != 0;
        r.colour = RgbaColor::FromColorRef(glyph.colour);
        out.push_back(std::move(r));
    }
}

// Hashes what BuildGlyphRecords reads: matrix, frame corners, layout measures and each glyph's
// fields. A new input there must be mixed in here as well, or Render keeps drawing old records
// after it changes.
std::uint64_t CTextCad::RenderKey(const Matrix2D& t) {
    std::uint64_t h = CTVector().ViewStateHash();
    for (const double v : {t.m11, t.m12, t.m21, t.m22, t.dx, t.dy}) Mix(h, v);
    CVector v0, v1, v3;
    if (FrameCorners(v0, v1, v3))
        for (const CVector* v : {&v0, &v1, &v3})
            for (const double c : {v->x, v->y, v->z, v->w}) Mix(h, c);
    const TextLayoutCache& L = Layout();
    Mix(h, m_scaleWithBox ? 1.0 : 0.0);
    Mix(h, L.frameWidth);
    Mix(h, L.frameHeight);
    Mix(h, L.side);
    Mix(h, L.pixelsPer100);
    Mix(h, double(L.glyphs.size()));
    for (const LaidGlyph& g : L.glyphs) {
        for (const double c : {g.anchor.x, g.anchor.y, g.anchor.z, g.anchor.w}) Mix(h, c);
        Mix(h, double(static_cast<unsigned char>(g.ch)));
        Mix(h, double(g.colour));
        Mix(h, double(g.font.lfHeight));
        Mix(h, g.height);
        Mix(h, double(g.font.lfWeight));
        Mix(h, double(g.font.lfItalic));
        Mix(h, double(g.font.lfUnderline));
        std::uint64_t face = 1469598103934665603ull;
        for (const char c : g.font.lfFaceName) {
            if (c == 0) break;
            face = (face ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        Mix(h, double(face));
    }
    // A computed 0 becomes 1, so 0 is never the key of real records.
    return h == 0 ? 1 : h;
}

void CTextCad::Render(vrk::IRenderer* renderer) {
    {
        ProfileScopeGuard can("text.canrender");
        if (renderer == nullptr || !IsSimpleLine()) return;
    }
    const Matrix2D t = renderer->GetTransform();
    if (!m_glyphs) m_glyphs = std::make_unique<GlyphCache>();
    std::uint64_t key;
    {
        ProfileScopeGuard scope("text.key");
        key = RenderKey(t);
    }
    // With an equal key the cached records go to the renderer as they are; only a changed key
    // costs a rebuild.
    if (key != m_glyphs->key) {
        ProfileScopeGuard scope("text.build");
        BuildGlyphRecords(t, m_glyphs->records);
        m_glyphs->key = key;
        ++m_glyphs->builds;
    }
    ProfileScopeGuard scope("text.drawglyphs");
    renderer->DrawGlyphRuns(m_glyphs->records.data(), m_glyphs->records.size());
}

// Fills the glyphs through GDI. The loops come out in device pixels under viewProbe and are taken
// back through editorProbe into the logical units that dc draws in.
void CTextCad::DrawGlyphOutlines(CDC* dc, const Probe& viewProbe, const Probe& editorProbe) {
    std::vector<std::vector<vrk::PointLoop>> loops;
    GlyphLoops(*this, OutlineMap(viewProbe), loops);
    const CPen oldPen = dc->SelectObject(CPen::Stock(NULL_PEN));
    // Alternate filling leaves inner loops open, such as the hole of an "o", whichever way they
    // run. It needs all loops of a glyph in one PolyPolygon call.
    const int oldFill = dc->SetPolyFillMode(ALTERNATE);
    const TextLayoutCache& L = Layout();
    std::vector<CPoint> points;
    std::vector<int> counts;
    for (std::size_t i = 0; i < loops.size() && i < L.glyphs.size(); ++i) {
        // A glyph without loops, such as a space, is passed over but keeps its index, so later
        // colours still match.
        if (loops[i].empty()) continue;
        points.clear();
        counts.clear();
        for (const vrk::PointLoop& loop : loops[i]) {
            for (const PointD& p : loop) {
                double x, y;
                DeviceToProbe(editorProbe, p.x, p.y, x, y);
                // A point that cannot be mapped goes to the origin, and the clamp to a billion
                // keeps the rounded value within an int.
                if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
                points.push_back(CPoint{static_cast<int>(std::lround(std::clamp(x, -1e9, 1e9))),
                                        static_cast<int>(std::lround(std::clamp(y, -1e9, 1e9)))});
            }
            counts.push_back(static_cast<int>(loop.size()));
        }
        CBrush brush;
        brush.CreateSolidBrush(L.glyphs[i].colour);
        const CBrush oldBrush = dc->SelectObject(brush);
        dc->PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()));
        // The glyph's brush must leave dc before it is destroyed at the end of this pass.
        dc->SelectObject(oldBrush);
    }
    if (oldFill != 0) dc->SetPolyFillMode(oldFill);
    dc->SelectObject(oldPen);
}

// Makes sure there is a valid layout with glyphs, drawing once if needed, and reports whether
// there is. A null dc gives false even when the layout is usable, since GetOutlines goes on to use
// dc.
bool CTextCad::LayOutOffScreen(CDC* dc) {
    auto usable = [this] {
        const TextLayoutCache& L = Layout();
        return L.current && L.valid && !L.glyphs.empty();
    };
    if (dc != nullptr && !usable()) {
        // Laid out off the screen: a drawing on a 1 x 1 memory picture.
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(dc, 1, 1);
        const CBitmap old = memory.SelectObject(bitmap);
        memory.SetMapMode(dc->GetMapMode());
        memory.SetWindowOrg(dc->GetWindowOrg());
        memory.SetViewportOrg(dc->GetViewportOrg());
        // Only these two modes accept extents. The mode must be set first, and in the isotropic
        // mode the window extent before the viewport extent, which is adjusted to it.
        if (dc->GetMapMode() == MM_ISOTROPIC || dc->GetMapMode() == MM_ANISOTROPIC) {
            memory.SetWindowExt(dc->GetWindowExt().cx, dc->GetWindowExt().cy);
            memory.SetViewportExt(dc->GetViewportExt().cx, dc->GetViewportExt().cy);
        }
        Draw(&memory);
        // The bitmap is destroyed before the memory DC, being declared after it, so it must be
        // deselected here.
        memory.SelectObject(old);
    }
    return dc != nullptr && usable();
}

// Gives one line figure per glyph that has loops, in the glyph's colour and on the text's layer;
// the caller owns them. The result is empty if the layout, the loops or the inverse mapping fails.
std::vector<std::unique_ptr<CLine>> CTextCad::GetOutlines(CDC* dc) {
    std::vector<std::unique_ptr<CLine>> result;
    if (!LayOutOffScreen(dc)) return result;
    // Three points 1000 units apart show how dc maps logical to device units; the wide spacing
    // keeps whole-pixel rounding small in the factors below.
    Probe q{CPoint{0, 0}, CPoint{1000, 0}, CPoint{0, 1000}};
    dc->LPtoDP(q.data(), 3);
    std::vector<std::vector<vrk::PointLoop>> loops;
    if (!GlyphLoops(*this, OutlineMap(q), loops)) return result;
    const double b = (q[1].x - q[0].x) / 1000.0, c = (q[2].x - q[0].x) / 1000.0;
    const double d = (q[1].y - q[0].y) / 1000.0, e = (q[2].y - q[0].y) / 1000.0;
    const double det = b * e - c * d;
    if (det == 0) return result;
    const CVector F0 = CVector::FromScreenPoint(CPoint{0, 0});
    const CVector H = CVector::Sub(CVector::FromScreenPoint(CPoint{1000, 0}), F0);
    const CVector M = CVector::Sub(CVector::FromScreenPoint(CPoint{0, 1000}), F0);
    const TextLayoutCache& L = Layout();
    for (std::size_t i = 0; i < loops.size() && i < L.glyphs.size(); ++i) {
        if (loops[i].empty()) continue;
        std::vector<std::vector<CVector>> polylines;
        polylines.reserve(loops[i].size());
        for (const vrk::PointLoop& loop : loops[i]) {
            std::vector<CVector> line;
            line.reserve(loop.size());
            for (const PointD& p : loop) {
                const double u = p.x - q[0].x, v = p.y - q[0].y;
                // Inverts the mapping to get logical units. With b = e = 0.5 and c = d = 0, det is
                // 0.25, and a point 100 right and 50 down gives X = 200, Y = 100.
                const double X = (e * u - c * v) / det, Y = (-d * u + b * v) / det;
                // FromScreenPoint takes whole points, so the outline point is built from fractions
                // of the two 1000-unit steps instead, here 0.2 of H and 0.1 of M, which keeps
                // curves smooth.
                line.push_back(CVector::Add(F0, CVector::Add(CVector::Scale(H, X / 1000), CVector::Scale(M, Y / 1000))));
            }
            polylines.push_back(std::move(line));
        }
        auto figure = std::make_unique<CLine>();
        BuildMeshFromPolylines(*figure, polylines, L.glyphs[i].colour);
        figure->SetLayer(GetLayerRecord());
        result.push_back(std::move(figure));
    }
    return result;
}

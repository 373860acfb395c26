/*
 * Chooses between Direct2D and GDI and brackets Direct2D drawing on a device context. State()
 * holds the shared renderer, the tile renderers and the one active pass. BeginD2DOnDC probes the
 * mapping, saves and resets the device context, binds the renderer to the drawable rectangle and
 * hands it the mapping as its transform; EndD2DOnDC must follow to restore the device context.
 * Tile passes take a mapping probed beforehand and record nothing in State(), so several can be
 * open together.
 */
#include "platform/render/d2d_on_dc.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CDCAccess.h"
#include "platform/render/D2DRenderer.h"

#include <QRegion>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
// Process-wide, user-interface thread only.
struct D2DState {
    std::unique_ptr<vrk::D2DRenderer> renderer;
    std::vector<std::unique_ptr<vrk::D2DRenderer>> tiles;
    // Set by the first GetD2DRenderer call whatever its outcome, so a failed CreateTarget is not
    // tried again until ResetD2DState.
    bool asked = false;
    CDC* activeDC = nullptr;
    int savedDC = 0;
    bool failNextEnd = false;
};

D2DState& State() {
    static D2DState state;
    return state;
}
} // namespace

Matrix2D Matrix2D::FromDeviceProbe(const CPoint& p0, const CPoint& p1, const CPoint& p2) {
    Matrix2D m;
    // The 1000 must match the probe points in DeviceMapping. Device points are whole pixels, so
    // the long probe keeps the rounding small per unit: p0.x = 10 and p1.x = 2510 give m11 = 2.5.
    m.m11 = (double(p1.x) - p0.x) / 1000.0;
    m.m12 = (double(p1.y) - p0.y) / 1000.0;
    m.m21 = (double(p2.x) - p0.x) / 1000.0;
    m.m22 = (double(p2.y) - p0.y) / 1000.0;
    m.dx = p0.x;
    m.dy = p0.y;
    return m;
}

bool UseDirect2D() {
    const char* value = std::getenv("ORVOCAD_RENDERER");
    if (!value) return true;
    const std::string v(value);
    // Only the exact three letters select GDI: "Gdi" does, while "gdi " with a trailing space
    // leaves Direct2D on. The check also keeps the loop's indexes in range.
    if (v.size() != 3) return true;
    for (size_t i = 0; i < 3; ++i)
        if (std::tolower(static_cast<unsigned char>(v[i])) != "gdi"[i]) return true;
    return false;
}

vrk::D2DRenderer* GetD2DRenderer() {
    D2DState& s = State();
    if (s.asked) return s.renderer.get();
    s.asked = true;
    if (!UseDirect2D()) return nullptr;
    s.renderer = std::make_unique<vrk::D2DRenderer>();
    if (s.renderer->CreateTarget()) return s.renderer.get();
    s.renderer.reset();
    std::fputs("OrvoCAD: Direct2D unavailable, using GDI\n", stderr);
    return nullptr;
}

vrk::D2DRenderer* ExistingD2DRenderer() {
    return State().renderer.get();
}

CSize GetDCTargetSize(const CDC* dc) {
    if (!dc) return {};
    const CSize bitmap = dc->GetCurrentBitmap().GetSize();
    // Both sides must exceed 1, since a fresh GDI memory context holds a 1 x 1 placeholder bitmap.
    // A 200 x 1 bitmap therefore falls through to the window's image too.
    if (bitmap.cx > 1 && bitmap.cy > 1) return bitmap;
    if (dc->GetWindow()) {
        const QImage* image = CDCAccess::Target(*dc);
        if (image) return {image->width(), image->height()};
    }
    return {};
}

namespace {
// The device context's mapping as the renderer's world transform.
bool DeviceMapping(CDC* dc, Matrix2D& m) {
    CPoint probe[3] = {{0, 0}, {1000, 0}, {0, 1000}};
    if (!dc->LPtoDP(probe, 3)) return false;
    m = Matrix2D::FromDeviceProbe(probe[0], probe[1], probe[2]);
    // GDI puts a logical point on device pixel (i, j); its centre is at
    // (i + 0.5, j + 0.5) for the renderer.
    m.dx += 0.5;
    m.dy += 0.5;
    return true;
}
} // namespace

vrk::D2DRenderer* TileD2DRenderer(std::size_t index) {
    D2DState& s = State();
    if (!UseDirect2D()) return nullptr;
    // Fills the list in order, so asking for tile 3 first makes tiles 0 to 3. A failure keeps
    // those already made, and the next call tries again. The unique_ptr elements keep returned
    // pointers valid while the vector grows.
    while (s.tiles.size() <= index) {
        auto renderer = std::make_unique<vrk::D2DRenderer>();
        if (!renderer->CreateTarget()) return nullptr;
        s.tiles.push_back(std::move(renderer));
    }
    return s.tiles[index].get();
}

bool D2DDeviceMapping(CDC* dc, Matrix2D* mapping) {
    return dc && mapping && DeviceMapping(dc, *mapping);
}

bool BeginD2DTileOnDC(vrk::D2DRenderer* renderer, CDC* dc, const CRect& band, const Matrix2D& mapping) {
    if (!renderer || !dc) return false;
    const CSize size = GetDCTargetSize(dc);
    if (size.cx <= 0 || size.cy <= 0) return false;
    // The rectangle one pass binds (the surface cut to the clip's box) and
    // the same transform, in the same precision, with the band as the clip:
    // every band rasterises the figures exactly where one pass does, so no
    // seam shows.
    CRect rect{0, 0, size.cx, size.cy};
    QRegion clip;
    if (CDCAccess::ClipRegion(*dc, &clip)) {
        const QRect box = clip.boundingRect() & QRect(0, 0, size.cx, size.cy);
        if (box.isEmpty()) return false;
        // QRect::right() and bottom() name the last pixel inside, CRect's edges the one after it:
        // left 10 and width 5 give right() 14, hence 15.
        rect = {box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    }
    if (!renderer->BindDC(dc, &rect) || !renderer->RestrictToRect(band) || !renderer->BeginDraw()) return false;
    Matrix2D m = mapping;
    // With rect.left 100, a dx of 0.5 becomes -99.5, so device pixel 100 falls on the target's
    // pixel 0.
    m.dx -= rect.left;
    m.dy -= rect.top;
    renderer->SetTransform(m);
    renderer->SetAntialias(false);
    return true;
}

bool EndD2DTileOnDC(vrk::D2DRenderer* renderer) {
    return renderer && renderer->EndDraw();
}

void ForgetPathInRenderers(const PathGeometry* path) {
    D2DState& s = State();
    // Goes to the stored renderers directly, because GetD2DRenderer could create one just to
    // forget a path.
    if (s.renderer) s.renderer->ForgetPath(path);
    for (auto& tile : s.tiles)
        tile->ForgetPath(path);
}

bool BeginD2DOnDC(vrk::D2DRenderer* renderer, CDC* dc) {
    D2DState& s = State();
    if (!renderer || !dc || s.activeDC) return false;
    const CSize size = GetDCTargetSize(dc);
    if (size.cx <= 0 || size.cy <= 0) return false;
    Matrix2D m;
    if (!DeviceMapping(dc, m)) return false;
    // Saved before the mapping is touched; each later failure returns to this level so that the
    // caller gets its device context back unchanged.
    const int saved = dc->SaveDC();
    if (saved == 0) return false;
    // The probe took the world transform in; from here logical units are pixels.
    dc->ModifyWorldTransform(nullptr, MWT_IDENTITY);
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    CRect rect{0, 0, size.cx, size.cy};
    CRect clip;
    // GetClipBox answers in logical units, so it has to come after the reset to MM_TEXT, when
    // those are device pixels and compare directly with the surface.
    const int kind = dc->GetClipBox(&clip);
    if (kind == NULLREGION) {
        // Nothing of the surface can be drawn on: no pass rather than an unclipped one.
        dc->RestoreDC(saved);
        return false;
    }
    if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
        rect = {std::max(rect.left, clip.left), std::max(rect.top, clip.top),
                std::min(rect.right, clip.right), std::min(rect.bottom, clip.bottom)};
        // A clip beside the surface gives crossed edges: 900 to 1000 on a surface 800 wide leaves
        // left 900 and right 800.
        if (rect.right <= rect.left || rect.bottom <= rect.top) {
            dc->RestoreDC(saved);
            return false;
        }
    }
    if (!renderer->BindDC(dc, &rect) || !renderer->BeginDraw()) {
        dc->RestoreDC(saved);
        return false;
    }
    // The target's pixel (0, 0) is the rectangle's top-left corner.
    m.dx -= rect.left;
    m.dy -= rect.top;
    renderer->SetTransform(m);
    renderer->SetAntialias(false);
    // Recorded only once everything has succeeded, so a failed start does not block the next one.
    s.activeDC = dc;
    s.savedDC = saved;
    return true;
}

bool EndD2DOnDC(vrk::D2DRenderer* renderer) {
    D2DState& s = State();
    if (!s.activeDC) return false;
    bool result = renderer && renderer->EndDraw();
    if (s.failNextEnd) {
        s.failNextEnd = false;
        result = false;
    }
    // Runs for a failed pass or a null renderer too, so a caller redrawing with GDI has its own
    // mapping and clip again.
    s.activeDC->RestoreDC(s.savedDC);
    s.activeDC = nullptr;
    s.savedDC = 0;
    return result;
}

bool IsD2DOnDCActive() {
    return State().activeDC != nullptr;
}

void FailNextEndD2DOnDCForTesting() {
    State().failNextEnd = true;
}

void ResetD2DState() {
    // Destroys the renderers, so pointers obtained earlier must not be used afterwards. The next
    // GetD2DRenderer reads the environment again.
    State() = D2DState();
}

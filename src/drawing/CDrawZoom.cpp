// The drawing's zoom commands, the extent of its figures and the DXF viewport.

#include <cmath>

#include "drawing/CDraw.h"
#include "drawing/display/FigurePrefetch.h"
#include "geometry/finite.h"
#include "figures/base/CFigure.h"
#include "figures/lines/CRectangle.h"
#include "geometry/ViewState.h"

namespace {
// Whether the figure's own layer record hides it.
bool OnHiddenLayer(const CFigure* figure) { return figure->GetLayerRef().hidden; }

bool IsFinite(const CVector& v) { return IsFinitePoint(v); }

// Eye at the origin, zoom factor 1.
void ResetCameraView(CCAM& camera) {
    camera.ResetZoom();
    camera.CenterOn(nullptr);
    camera.SetZoom(1.0f);
    camera.SnapToUnitScale();
}

// Whether a box may be merged into the fit: not empty, not beyond 1e30.
bool IsFittable(const CAABB& box) {
    // Only x is compared. A NaN fails the comparison as well, so that box is dropped too.
    return std::fabs(box.Corner(0).x) <= 1e30 && std::fabs(box.Corner(2).x) <= 1e30;
}
} // namespace

// Fits the shown figures, and the page when it is shown, into the window. The factor is the
// extent's size divided by the window's size under a reset camera, and it is also handed out
// through the pointer when that is not null.
void CDraw::ZoomToFit(double* factor) {
    m_dirty = true;
    // Saved before the reset below, so undo returns to the view the user had.
    PushMementoOf(&m_camera, "Extent");
    ResetCameraView(m_camera);

    // The window in drawing units under the reset camera.
    const CVector size = CVector::ViewportSize();
    const CVector origin = CVector::Origin();
    const CVector a = CVector::FromScreenPoint(CPoint{static_cast<int>(origin.x), static_cast<int>(origin.y)});
    const CVector b = CVector::FromScreenPoint(CPoint{static_cast<int>(size.x), static_cast<int>(size.y)});
    const CAABB window = CRectangle(a, b).CalcBoundingBox();

    CAABB figures;
    bool found = false;
    // Bound by fetching the scattered figures and their vertices: each step of
    // the chase is asked for some places ahead.
    const std::size_t count = m_figures.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Figure 100 is asked for at k = 36, 52 and 76, so each stage can follow what the one
        // before has fetched. The bounds tests keep the look-ahead inside the list.
        if (k + 64 < count) figure_prefetch::BoxAndLayer(m_figures[k + 64]);
        if (k + 48 < count) figure_prefetch::MeshStage(m_figures[k + 48]);
        if (k + 24 < count) figure_prefetch::VerticesStage(m_figures[k + 24]);
        CFigure* figure = m_figures[k];
        if (figure == nullptr || OnHiddenLayer(figure)) continue;
        const CAABB box = figure->CalcBoundingBox();
        if (!IsFittable(box)) continue;
        figures.Merge(box);
        found = true;
    }
    CAABB extent;
    if (found) {
        const CVector c0 = figures.Corner(0), c3 = figures.Corner(3);
        const double mx = 0.04 * (c3.x - c0.x), my = 0.04 * (c3.y - c0.y);
        // The larger of the two margins is used on all sides: figures from (0, 0) to (100, 50)
        // give 4 and 2, so the extent runs from (-4, -4) to (104, 54). Depth is flattened to z =
        // 0.
        const double m = mx > my ? mx : my;
        extent.Update(CVector(c0.x - m, c0.y - m, 0.0));
        extent.Update(CVector(c3.x + m, c3.y + m, 0.0));
    }
    // The page frame is never drawn: it is fitted only when nothing else is.
    if (!found && !m_pageSetup.showPage) extent.Merge(m_pageFrame.CalcBoundingBox());
    if (m_pageSetup.showPage) {
        double page[4], printable[4];
        m_pageSetup.Placement(1.0, page, printable);
        // The page has its own margin for each axis, 4 percent of that side, and widens an extent
        // the figures have already set.
        const double mx = 0.04 * (page[2] - page[0]), my = 0.04 * (page[3] - page[1]);
        extent.Update(CVector(page[0] - mx, page[1] - my, 0.0));
        extent.Update(CVector(page[2] + mx, page[3] + my, 0.0));
    }

    // The distance from corner 0 gives the width for corner 1 and the height for corner 2.
    auto side = [](const CAABB& box, int corner) {
        return CVector::Length(CVector::Sub(box.Corner(corner), box.Corner(0)), false);
    };
    const float h = static_cast<float>(side(extent, 2) / side(window, 2));
    const float w = static_cast<float>(side(extent, 1) / side(window, 1));
    // The larger ratio wins so that both sides fit: an extent of 108 by 58 in a window of 200 by
    // 100 gives 0.54 and 0.58, and 0.58 is used.
    const float fit = w > h ? w : h;
    // Nothing to fit, or a window without size: the reset camera stays.
    if (extent.IsEmpty() || !std::isfinite(fit) || !(fit > 0.0f)) {
        m_zoomFactor = 1.0;
        if (factor != nullptr) *factor = 1.0;
        return;
    }
    m_zoomFactor = fit;
    if (factor != nullptr) *factor = fit;
    m_camera.CenterOn(&extent);
    m_camera.SetZoom(fit);
}

void CDraw::ZoomNormal() {
    m_dirty = true;
    // The snapshot has to be taken before the reset, which overwrites the camera.
    PushMementoOf(&m_camera, "Init");
    ResetCameraView(m_camera);
}

// A given figure decides the centre; without one the whole selection does; with neither, or with
// an empty box, only the zoom changes.
void CDraw::ZoomToSelection(double factor, CFigure* figure) {
    const float zoom = static_cast<float>(factor);
    // Tested after narrowing to float, since a tiny factor such as 1e-60 is positive as a double
    // but becomes 0 here. A refused factor leaves no undo entry.
    if (!std::isfinite(zoom) || !(zoom > 0.0f)) return;
    m_dirty = true;
    PushMementoOf(&m_camera, "Scale");
    if (figure != nullptr) {
        const CAABB box = figure->GetBoundingBox();
        if (!box.IsEmpty()) m_camera.CenterOn(&box);
    } else if (!m_selection.empty()) {
        CAABB box;
        for (CFigure* selected : m_selection)
            if (selected != nullptr) box.Merge(selected->CalcBoundingBox());
        if (!box.IsEmpty()) m_camera.CenterOn(&box);
    }
    m_camera.SetZoom(zoom);
}

CAABB CDraw::BoxOfShownLayers() {
    CAABB box;
    for (const LayerRecord& layer : m_layers) {
        if (layer.hidden) continue;
        // Figures are matched to layers by name, so one whose layer name is not in m_layers adds
        // nothing. The whole figure list is walked once for each shown layer.
        for (CFigure* figure : m_figures)
            if (figure != nullptr && figure->GetLayerRef().name == layer.name) box.Merge(figure->GetBoundingBox());
    }
    return box;
}

CRect CDraw::GetExtent() {
    const CAABB box = BoxOfShownLayers();
    if (box.IsEmpty()) return CRect{};
    // Corner 2 has the low x and high y, corner 1 the reverse: a box from (0, 0) to (10, 5) gives
    // (0, 5) and (10, 0).
    const CPoint topLeft = box.Corner(2).ToScreenPoint();
    const CPoint bottomRight = box.Corner(1).ToScreenPoint();
    return CRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

double CDraw::GetViewScale() const { return static_cast<double>(GetZoomScale()); }

void CDraw::SetViewScale(double scale) { SetZoom(scale); }

// Moves the view through the camera's Pan and returns 1 on every call.
int CDraw::OrbitCamera(int mode, const CVector& a, const CVector& b) {
    m_camera.Pan(mode, a, b);
    m_dirty = true;
    return 1;
}

void CDraw::PanCameraExactly(const CVector& a, const CVector& b) {
    m_camera.PanExactly(a, b);
    m_dirty = true;
}

CPoint CDraw::ResizeViewport(int width, int height) {
    // Must be read before SetViewport replaces it.
    const CPoint previous = GetViewportPoint();
    SetViewport(width, height);
    return previous;
}

// The first match in list order decides, and further highlighted figures are ignored. With no
// match the camera is not moved.
void CDraw::CenterOnHighlighted(const CVector& /*point*/) {
    for (CFigure* figure : m_figures) {
        if (figure == nullptr || OnHiddenLayer(figure) || !IsFigureHighlighted(figure)) continue;
        const CAABB box = figure->GetBoundingBox();
        m_camera.CenterOn(&box);
        return;
    }
}

void CDraw::ApplyDxfViewport(CDC* /*dc*/, const CVector& origin, float height) {
    const float w = static_cast<float>(CVector::WindowTopLeft().x - CVector::WindowBottomRightExport().x);
    const float f = std::fabs(w / height);
    // A zero height makes f infinite or NaN and a zero window width makes it 0; both are refused.
    // The reciprocal is tested too, because a very small f would overflow it.
    if (!std::isfinite(f) || !(f > 0.0f) || !std::isfinite(1.0f / f) || !IsFinite(origin)) return;
    CTVector view;
    view.BuildViewPreset(CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), CVector(0, 0, 1, 0),
                         CVector(origin.x, origin.y, origin.z, 1.0));
    // A window 200 units wide and a height of 50 give f = 4 and a zoom of 0.25. With no figure
    // passed, a current selection is centred on.
    ZoomToSelection(1.0 / f, nullptr);
}

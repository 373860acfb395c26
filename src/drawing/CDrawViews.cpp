// The drawing's standard views, snap planes and the camera's turns.

#include <cmath>

#include "drawing/CDraw.h"
#include "drawing/display/FigurePrefetch.h"
#include "figures/base/CFigure.h"
#include "figures/base/FigureBox.h"
#include "geometry/ViewState.h"

namespace {
constexpr std::string_view kPerspective = "perpective";
// SetStandardView accepts these words and kPerspective, and refuses all others.
constexpr std::string_view kViewWords[] = {"front", "back", "top", "bottom", "left",
                                           "right", "NE",   "NW",  "SW",     "SE"};

// One NaN or infinite coordinate would spoil the union of all the boxes, so such a box is left out
// entirely.
bool FiniteBox(const CAABB& box) {
    return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.min.z) &&
           std::isfinite(box.max.x) && std::isfinite(box.max.y) && std::isfinite(box.max.z);
}
} // namespace

// Works in two stages: the finite boxes of all figures are kept between calls, and the union of
// the shown ones is formed anew each time. Layer visibility is not part of the kept data, so
// hiding a layer needs no rebuild.
CAABB CDraw::VisibleFiguresBox() const {
    const std::size_t count = m_figures.size();
    // Read before the boxes are taken: an edit counted during the loop leaves the stored number
    // behind, and the next call rebuilds.
    const std::uint64_t edits = FigureBox::Edits();
    if (!m_viewBoxesTaken || edits != m_viewBoxEdits || m_figures.Revision() != m_viewBoxListRevision) {
        m_viewBoxes.clear();
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) figure_prefetch::Box(m_figures[i + kAhead]);
            CFigure* figure = m_figures[i];
            if (figure == nullptr) continue;
            const CAABB each = figure->GetBoundingBox();
            if (each.IsEmpty() || !FiniteBox(each)) continue;
            // The index stays valid only while the list revision is unchanged, which is why the
            // revision is part of the test above.
            m_viewBoxes.push_back(ViewBoxEntry{{each.min.x, each.min.y, each.min.z},
                                               {each.max.x, each.max.y, each.max.z},
                                               static_cast<std::uint32_t>(i)});
        }
        m_viewBoxesTaken = true;
        m_viewBoxEdits = edits;
        m_viewBoxListRevision = m_figures.Revision();
    }
    // A box inside the union so far cannot change it, shown or not, so only
    // the figures whose box reaches out are asked for their layer.
    CAABB box;
    for (const ViewBoxEntry& entry : m_viewBoxes) {
        if (!box.IsEmpty() && entry.min[0] >= box.min.x && entry.min[1] >= box.min.y && entry.min[2] >= box.min.z &&
            entry.max[0] <= box.max.x && entry.max[1] <= box.max.y && entry.max[2] <= box.max.z)
            continue;
        // No null test is needed, since null figures never enter m_viewBoxes.
        if (m_figures[entry.index]->GetLayerRef().hidden) continue;
        CAABB each;
        each.min = CVector(entry.min[0], entry.min[1], entry.min[2]);
        each.max = CVector(entry.max[0], entry.max[1], entry.max[2]);
        box.Merge(each);
    }
    return box;
}

bool CDraw::SetStandardView(std::string_view word) {
    if (word == kPerspective) {
        if (IsPerspective()) {
            // Off: back to what the drawing's own camera shows (its zoom and
            // place kept), without the tilt.
            m_camera.RebuildViewMatrices();
            TogglePerspective();
        } else {
            m_camera.TogglePerspectiveView(nullptr);
        }
    } else {
        bool known = false;
        for (std::string_view each : kViewWords)
            known = known || word == each;
        // An unknown word returns before the camera or any flag is changed.
        if (!known) return false;
        CAABB box = VisibleFiguresBox();
        // With no visible figure the view is applied around the origin instead of an empty box.
        if (box.IsEmpty()) box.Update(CVector(0.0, 0.0, 0.0, 1.0));
        m_camera.ApplyNamedView(word, &box);
    }
    // Every accepted word except "front" sets this, the perspective word included, whether it
    // switches on or off.
    m_view3D = word != "front";
    m_dirty = true;
    return true;
}

void CDraw::SnapToPlane(std::string_view word) {
    CTVector builder;
    builder.SetViewPreset(word);
}

void CDraw::TurnCamera(int mode, const CVector& a, const CVector& b, bool ownAxes) {
    m_camera.Turn(mode, a, b, ownAxes ? 1 : 0);
    // The last point becomes the new down point, so a following turn measured from it does not
    // repeat this movement.
    m_mouse.SetDownPointF(m_mouse.GetLastPointF());
    m_dirty = true;
}

void CDraw::CameraCommand(int axis, float angle, bool ownAxes) {
    if (!std::isfinite(angle)) return;
    // The rotation comes after centring on the first highlighted figure that is shown; without one
    // the camera's centre stays. The point passed is not read.
    CenterOnHighlighted(CVector());
    m_camera.RotateAbout(axis, angle, ownAxes ? 1 : 0);
    m_dirty = true;
}

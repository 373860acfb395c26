// The dimension tools of the tool controller: the linear, radial, angular,
// leader, multiline and outer-arrow dimensions, made with the mouse and tied
// by constraints to the figures they measure.

#include <cmath>

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/text/dimensions/CDim.h"
#include "figures/text/dimensions/CDimL.h"
#include "mesh/PickTolerance.h"

namespace {
// The CDimL kinds are kept apart from these because DimToolDown builds a different class for them;
// "leader" and "multline" share CDim with the measuring kinds.
bool IsDimTool(const std::string& name) {
    return name == "DimV" || name == "DimH" || name == "DimF" || name == "DimR" || name == "DimD" ||
           name == "DimA" || name == "leader" || name == "multline";
}
bool IsDimLTool(const std::string& name) {
    return name == "DimL" || name == "DimLH" || name == "DimLV";
}
// NearestNode skips these classes, so a dimension cannot snap to another dimension or to the one
// being dragged.
bool IsDimensionClass(const std::string& name) {
    return name == "CDim" || name == "CDimA" || name == "CDimL";
}
// A hit record that names an edge: points, and different first and third.
bool IsEdgeRecord(const std::vector<CVector>& record) {
    // The size test has to come first, as record[2] exists only from three entries on.
    return record.size() >= 3 && record[0].Differs(record[2]);
}
// DimToolUp writes this name over the plain "create" entry once the dimension is finished. The
// leader and the multiline take the general "create dim".
const char* UndoNameOf(const std::string& tool) {
    if (tool == "DimR" || tool == "DimD") return "create dimd";
    if (tool == "DimA") return "create dima";
    if (IsDimLTool(tool)) return "create diml";
    return "create dim";
}
} // namespace

// ---- Snapping to nodes ------------------------------------------------------------

bool CDraw::NearestNode(CVector& out, CVector p, CFigure** figure, int* node) {
    // Callers pass the same variable as out and p. That works because p is a copy: moving out to a
    // node does not shift the point that later nodes are measured from. With no node in reach,
    // out, figure and node stay as they were.
    const double tolerance = PickToleranceState().world;
    double best = tolerance;
    bool found = false;
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* candidate = m_figures[static_cast<std::size_t>(i)];
        if (candidate == nullptr || candidate->IsHidden() || IsDimensionClass(candidate->GetClassNameRef())) continue;
        const LayerRecord& layer = candidate->GetLayerRef();
        if (layer.locked || layer.hidden) continue;
        const OutlinePolylines lists = candidate->GetOutlinePolylines();
        for (std::size_t l = 0; l < lists.size(); ++l)
            for (std::size_t k = 0; k < lists[l].size(); ++k) {
                const CVector& q = lists[l][k];
                const double d = std::hypot(q.x - p.x, q.y - p.y);
                // A node exactly at the tolerance still counts, and among equals the first one
                // found stays. With a tolerance of 5, a node at 5 is taken, a second at 5 is
                // skipped and one at 3 replaces it. The negated test also rejects a distance that
                // is not a number.
                if (!(d <= best) || (found && d == best)) continue;
                best = d;
                found = true;
                out = CVector(q.x, q.y, p.z, 1);
                if (figure) *figure = candidate;
                // Only points of the first polyline get an index. A point of a later polyline
                // still attracts the cursor but reports -1, and the callers make no link from
                // that.
                if (node) *node = l == 0 ? static_cast<int>(k) : -1;
            }
    }
    return found;
}

// ---- The tool steps ---------------------------------------------------------------

namespace {
// The end's snap: the nearest node, remembered for the end's link.
struct EndSnap {
    CFigure* figure = nullptr;
    int node = -1;
};
} // namespace

// False means only that the name is no dimension tool; a press that hits nothing or just waits
// still returns true. The new figure joins the drawing at the press, and m_dimFigure keeps
// pointing at it for the moves and the release.
bool CDraw::DimToolDown(const std::string& name, CVector point, CDC* dc) {
    if (!IsDimTool(name) && !IsDimLTool(name)) return false;
    m_toolStarted = true;
    // A press while a dimension is placed, or while an angle given by clicks
    // waits for the click in its wedge, only waits for its release.
    if (m_dimPlacing || (IsAngleWaitingForWedge() && name == m_dimTool)) return true;
    // Anything left half made by another dimension tool goes first.
    if (m_dimFigure != nullptr && !(name == "DimA" && m_dimTool == "DimA" && m_dimClicks == 1)) DropPendingFigure();
    // Snaps left from an earlier dimension would otherwise be linked to this one at its release.
    m_dimSnapFigure[0] = m_dimSnapFigure[1] = nullptr;
    m_dimSnapNode[0] = m_dimSnapNode[1] = -1;

    if (IsDimLTool(name)) {
        auto dim = std::make_unique<CDimL>();
        dim->SetKind(name);
        CFigure* snapped = nullptr;
        NearestNode(point, point, &snapped, nullptr);
        dim->OnCreateButtonDown(point);
        m_dimFigure = AddOwnedFigure(std::move(dim));
        m_dimTool = name;
        return true;
    }
    if (name == "DimR" || name == "DimD") {
        auto owned = std::make_unique<CDim>();
        CDim* dim = owned.get();
        dim->KindFromName(name);
        dim->OnCreateButtonDown(point);
        // Without a hit below this stays null, and the release then makes no link to a circle.
        m_dimPickFigure[0] = nullptr;
        for (int i = 0; i < m_figureCount; ++i) {
            CFigure* figure = m_figures[static_cast<std::size_t>(i)];
            if (figure == nullptr || figure->GetClassNameRef() != "CCercle" || !IsSelectable(figure)) continue;
            const std::vector<CVector> record = figure->HitInfoAt(point);
            UnmarkIfNotSelected(figure);
            if (!IsEdgeRecord(record)) continue;
            figure->Refresh();
            CVector centre;
            double radius = 0;
            // When no circle can be estimated, the bounding box stands in: a box from x = 10 to x
            // = 50 gives a radius of 20 around the box centre. The release estimates again and
            // makes no link if that fails.
            if (!EstimateCircle(figure, centre, radius)) {
                const CAABB box = figure->GetBoundingBox();
                radius = (box.max.x - box.min.x) / 2;
                centre = box.Center();
            }
            dim->SetRadius(static_cast<float>(radius));
            dim->AddPicks(record);
            dim->Regenerate(dc);
            m_dimPickFigure[0] = figure;
            // The serial is kept beside the pointer so that the release can ask IsLive whether
            // this figure still exists before using it.
            m_dimPickSerial[0] = figure->GetSerial();
            m_dimCircleCentre = centre;
            break;
        }
        m_dimFigure = AddOwnedFigure(std::move(owned));
        m_dimTool = name;
        return true;
    }
    if (name == "DimA") {
        // The count starts again unless the angle waits for its second edge.
        CDim* pending = m_dimTool == "DimA" ? dynamic_cast<CDim*>(m_dimFigure) : nullptr;
        // The zero count is tested before the index, which would otherwise be -1.
        if (pending == nullptr || !pending->IsPending() || m_figureCount == 0 ||
            m_figures[static_cast<std::size_t>(m_figureCount - 1)] != pending)
            m_dimClicks = 0;
        for (int i = 0; i < m_figureCount; ++i) {
            CFigure* figure = m_figures[static_cast<std::size_t>(i)];
            if (figure == nullptr || figure == pending || !IsSelectable(figure)) continue;
            const std::string& cls = figure->GetClassNameRef();
            if (cls != "CLine" && cls != "CRectangle") continue;
            const std::vector<CVector> record = figure->HitInfoAt(point);
            UnmarkIfNotSelected(figure);
            if (!IsEdgeRecord(record)) continue;
            // k can only be 0 or 1: a count of 1 survives the checks above only with a pending
            // angle, and the other counts have been reset. So the first edge creates the
            // dimension, and pending is not null when the second edge is added.
            const int k = m_dimClicks;
            m_dimPickFigure[k] = figure;
            m_dimPickSerial[k] = figure->GetSerial();
            m_dimPickRecord[k] = record;
            if (k == 0) {
                auto owned = std::make_unique<CDim>();
                owned->KindFromName(name);
                owned->OnCreateButtonDown(point);
                owned->AddPicks(record);
                m_dimFigure = AddOwnedFigure(std::move(owned));
                m_dimTool = name;
                m_dimClicks = 1;
            } else {
                pending->AddPicks(record);
                pending->Regenerate(dc);
                m_dimClicks = 2; // built: the release finishes it
                m_dirty = true;
            }
            return true;
        }
        // A press that misses every edge leaves the count alone, so a first edge already picked is
        // kept for the next try.
        return true;
    }

    // Linear kinds, leader and multiline: press, drag, release.
    auto owned = std::make_unique<CDim>();
    CDim* dim = owned.get();
    dim->KindFromName(name);
    EndSnap snap;
    // The press point itself moves to the node, so the hit tests and the start point below use the
    // snapped position. The leader and the multiline do not snap.
    if (dim->IsLinear()) NearestNode(point, point, &snap.figure, &snap.node);
    // Unlike the radial and angular searches, this one does not stop at the first hit: each figure
    // with an edge under the point adds its pick.
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (figure == nullptr || !figure->IsNearBounds(point)) continue;
        const std::vector<CVector> record = figure->HitInfoAt(point);
        UnmarkIfNotSelected(figure);
        if (IsEdgeRecord(record)) dim->AddMeasuredPick(figure, record);
    }
    dim->OnCreateButtonDown(point);
    m_dimFigure = AddOwnedFigure(std::move(owned));
    m_dimTool = name;
    if (snap.figure != nullptr && snap.node >= 0) {
        m_dimSnapFigure[0] = snap.figure;
        m_dimSnapSerial[0] = snap.figure->GetSerial();
        m_dimSnapNode[0] = snap.node;
    }
    if (m_dimFigure != nullptr && (name == "leader" || name == "multline")) m_dirty = true;
    return true;
}

bool CDraw::DimToolMove(const std::string& name, bool band, CDC* dc, CVector point) {
    if (!IsDimTool(name) && !IsDimLTool(name)) return false;
    if (m_dimFigure == nullptr || name != m_dimTool) return true;
    // Until both edges are known there is no arc to follow the cursor.
    if (name == "DimA" && m_dimClicks < 2) return true;
    const bool drawn = m_dimFigure->DrawRubberBand(band ? 1u : 0u, dc, point);
    // What changed the figure's children asks for a redraw; the line's band is XOR.
    const CDim* dim = dynamic_cast<const CDim*>(m_dimFigure);
    // The cast relies on m_dimFigure holding either a CDim or a CDimL, the two classes DimToolDown
    // creates. A further class would need its own case here.
    const bool pending = dim != nullptr ? dim->IsPending() : static_cast<CDimL*>(m_dimFigure)->IsPending();
    if (!pending || name == "leader" || name == "multline" || name == "DimR" || name == "DimD") m_dirty = true;
    return drawn;
}

// The linear kinds take two releases: the first ends the drag and starts the placement, the second
// ends the placement. An angle needs a release for each edge and, if the second edge was clicked
// rather than dragged, one more for the wedge.
bool CDraw::DimToolUp(const std::string& name, CVector point, CDC* dc, bool click) {
    if (!IsDimTool(name) && !IsDimLTool(name)) return false;
    if (m_dimPlacing) {
        // The click that ends the placement.
        m_dimPlacing = false;
        // Only the tool lets go of the dimension; the figure stays in the drawing.
        m_dimFigure = nullptr;
        m_dirty = true;
        return true;
    }
    if (m_dimFigure == nullptr || name != m_dimTool) return true;
    if (name == "DimA" && m_dimClicks == 1) return true; // waits for the second edge
    // A click on the second edge: the wedge comes from the next click, and
    // the arc follows the cursor until then.
    if (name == "DimA" && m_dimClicks == 2 && click) {
        // DimToolDown lets the next press pass without picking, and its release comes back here
        // with this count, sets the wedge at the release point and goes on to the links.
        m_dimClicks = kDimAngleWaitsForWedge;
        return true;
    }
    if (name == "DimA" && m_dimClicks == kDimAngleWaitsForWedge) m_dimFigure->DrawRubberBand(0, dc, point);

    CFigure* figure = m_dimFigure;
    CDim* dim = dynamic_cast<CDim*>(figure);
    // A length is given by a drag: a click measures nothing and makes nothing.
    if (click && ((dim != nullptr && dim->IsLinear()) || dynamic_cast<CDimL*>(figure) != nullptr)) {
        DropPendingFigure();
        m_dirty = true;
        return true;
    }
    if (auto* linear = dynamic_cast<CDimL*>(figure)) {
        // Only the position is snapped. No figure or node is asked for, and the linking below
        // deals with CDim alone.
        NearestNode(point, point, nullptr, nullptr);
        linear->OnCreateButtonUp(point);
        linear->Regenerate(dc);
    } else if (dim != nullptr && dim->IsPending() && name != "DimR" && name != "DimD" && name != "DimA") {
        EndSnap snap;
        if (dim->IsLinear()) NearestNode(point, point, &snap.figure, &snap.node);
        for (int i = 0; i < m_figureCount; ++i) {
            CFigure* other = m_figures[static_cast<std::size_t>(i)];
            // The dimension is already in the list at this point and must not measure itself.
            if (other == nullptr || other == dim || !other->IsNearBounds(point)) continue;
            const std::vector<CVector> record = other->HitInfoAt(point);
            UnmarkIfNotSelected(other);
            if (IsEdgeRecord(record)) dim->AddMeasuredPick(other, record);
        }
        // The leader and the multiline reach the release point even without a move.
        if (name == "leader" || name == "multline") dim->DrawRubberBand(0, dc, point);
        dim->OnCreateButtonUp(point);
        dim->Regenerate(dc);
        if (snap.figure != nullptr && snap.node >= 0) {
            m_dimSnapFigure[1] = snap.figure;
            m_dimSnapSerial[1] = snap.figure->GetSerial();
            m_dimSnapNode[1] = snap.node;
        }
    }
    // This has to come before the undo entry is renamed, because DropPendingFigure removes a
    // figure only while its entry still reads "create".
    if (dim != nullptr && dim->IsDegenerate()) {
        DropPendingFigure();
        m_dirty = true;
        return true;
    }
    // Finished: its undo entry takes the tool's name, and the links follow.
    const std::string undoName = UndoNameOf(name);
    if (!m_undoNames.empty() && m_undoNames.back() == "create") m_undoNames.back() = undoName;
    if (dim != nullptr && dim->IsLinear()) {
        // Index 0 is the node from the press and 1 the node from the release. Either may be
        // missing: a drag from a node into empty space makes one link.
        for (int end = 0; end < 2; ++end) {
            CFigure* measured = m_dimSnapFigure[end];
            if (measured == nullptr || !CFigure::IsLive(measured, m_dimSnapSerial[end])) continue;
            auto* link = new CConstraint(measured, dim);
            link->MakeDimensionPoint(measured, m_dimSnapNode[end], dim, end);
            measured->AppendConstraint(link);
        }
    } else if (dim != nullptr && dim->IsRadial()) {
        CFigure* circle = m_dimPickFigure[0];
        if (circle != nullptr && CFigure::IsLive(circle, m_dimPickSerial[0])) {
            CVector centre;
            double radius = 0;
            if (EstimateCircle(circle, centre, radius)) {
                const CVector end = dim->LeaderEnd();
                auto* link = new CConstraint(circle, dim);
                // The leader's end is passed relative to the centre: with the centre at (10, 10)
                // and the end at (25, 30) the offset is (15, 20).
                link->MakeDimensionCircle(circle, dim, CVector(end.x - centre.x, end.y - centre.y, 0, 1));
                circle->AppendConstraint(link);
            }
        }
    } else if (dim != nullptr && dim->IsAngular()) {
        CVector centre, s, e;
        double r = 0;
        if (dim->ArcGeometry(centre, s, e, r)) {
            for (int k = 0; k < 2; ++k) {
                CFigure* edge = m_dimPickFigure[k];
                if (edge == nullptr || !CFigure::IsLive(edge, m_dimPickSerial[k]) || m_dimPickRecord[k].size() < 4)
                    continue;
                // The fourth entry of the record carries the indices of the edge's two ends. They
                // are checked against the current outline, which may have fewer points.
                const int i0 = ParamToInt(m_dimPickRecord[k][3].x);
                const int i1 = ParamToInt(m_dimPickRecord[k][3].y);
                const std::vector<CVector> points = FirstPolyline(edge);
                if (i0 < 0 || i1 < 0 || std::size_t(i0) >= points.size() || std::size_t(i1) >= points.size()) continue;
                const double dx = points[std::size_t(i1)].x - points[std::size_t(i0)].x;
                const double dy = points[std::size_t(i1)].y - points[std::size_t(i0)].y;
                // The smaller cross product picks the arc leg more nearly parallel to the edge,
                // and the dot product tells whether both point the same way. For s = (1, 0), e =
                // (0, 1) and an edge of (0, -4), the products are 0 with e and 4 with s, so the
                // leg is 1, and the dot product of -4 makes the sign -1. A tie goes to leg 0.
                const int leg = std::fabs(dx * e.y - dy * e.x) < std::fabs(dx * s.y - dy * s.x) ? 1 : 0;
                const CVector& along = leg == 1 ? e : s;
                const int sign = dx * along.x + dy * along.y < 0 ? -1 : 1;
                auto* link = new CConstraint(edge, dim);
                link->MakeDimensionAngle(edge, i0, i1, dim, leg, sign, k);
                edge->AppendConstraint(link);
            }
        }
    }
    m_dimClicks = 0;
    m_dirty = true;
    // The linear kinds slide with the cursor until the next click.
    const bool placed = (dim != nullptr && dim->IsLinear()) || dynamic_cast<CDimL*>(figure) != nullptr;
    // While placing, m_dimFigure must stay set, since DimToolMove slides the dimension through it.
    m_dimPlacing = placed;
    if (!placed) m_dimFigure = nullptr;
    return true;
}

// The tool state is cleared in every case, but the figure is destroyed only if it is the last in
// the list and owns the newest undo entry, still named "create". A finished dimension that was
// being placed therefore stays in the drawing.
void CDraw::DropPendingFigure() {
    CFigure* figure = std::exchange(m_dimFigure, nullptr);
    m_dimPlacing = false;
    m_dimClicks = 0;
    if (figure == nullptr || m_figureCount == 0 || m_figures[static_cast<std::size_t>(m_figureCount - 1)] != figure)
        return;
    // Only what was never finished: a finished dimension has its own entry.
    if (m_undoNames.empty() || m_undoNames.back() != "create" || m_undoMementos.empty() ||
        m_undoMementos.back() == nullptr || m_undoMementos.back()->GetFigure() != figure)
        return;
    // Name and memento go together, as the two lists are read as pairs from the back.
    m_undoNames.pop_back();
    m_undoMementos.pop_back();
    DestroyFigureAt(m_figureCount - 1);
    m_dirty = true;
}

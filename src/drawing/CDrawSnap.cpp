// The drawing's side of snapping: the queries the snap engine asks, over the
// shown figures in drawing order, and the wrappers the view and the commands
// call.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "drawing/CDraw.h"
#include "geometry/CRay.h"
#include "geometry/ViewState.h"
#include "mesh/PickTolerance.h"

namespace {
// The process-wide snap flag (user-interface thread only).
bool g_snapEnabled = false;

using PickMarksList = std::vector<std::pair<CFigure*, CFigure::PickMarks>>;

// The marks of the figure and, for a composite, of its children, which the
// outline hit test may set.
void SavePickMarks(CFigure* figure, PickMarksList& out) {
    out.emplace_back(figure, figure->GetPickMarks());
    const int count = figure->ChildCount();
    for (int i = 0; i < count; ++i)
        if (CFigure* child = figure->ChildAt(i)) SavePickMarks(child, out);
}
// How far, in drawing units along x and y, a figure's outline may lie from
// the pointer and still be within a figure's snap reach (the larger of the
// pick tolerance and the 20 pixels of the point snaps, with room for
// rounding): only in a view that maps x and y to the screen by scales alone,
// without perspective, where depth does not move a point on the screen.
bool FrontViewReach(double& reachX, double& reachY) {
    if (IsPerspective()) return false;
    double ox = 0, oy = 0, xx = 0, xy = 0, yx = 0, yy = 0, zx = 0, zy = 0;
    CVector(0, 0, 0).ToScreenXY(ox, oy);
    CVector(1, 0, 0).ToScreenXY(xx, xy);
    CVector(0, 1, 0).ToScreenXY(yx, yy);
    CVector(0, 0, 1).ToScreenXY(zx, zy);
    const double sx = std::fabs(xx - ox);
    const double sy = std::fabs(yy - oy);
    if (xy != oy || yx != ox || zx != ox || zy != oy || !(sx > 0) || !(sy > 0) || !std::isfinite(sx) ||
        !std::isfinite(sy))
        return false;
    const double pixels = std::max(PickTolerance(), 20.0) + 4.0;
    reachX = pixels / sx;
    reachY = pixels / sy;
    return true;
}
} // namespace

void CDraw::SetSnapEnabled(bool on) {
    g_snapEnabled = on;
}

bool CDraw::IsSnapEnabled() {
    return g_snapEnabled;
}

bool CDraw::SnapPoint(CVector& point, CDC* dc) {
    m_snap.SetDrawing(this);
    m_snap.FindAll(point, dc);
    return true;
}

bool CDraw::TrackSnap(CVector& point, CDC* dc) {
    m_snap.SetDrawing(this);
    m_snap.Track(point, dc);
    return false;
}

void CDraw::BeginSnapPass() {
    if (m_snapPassDepth++ > 0) return;
    m_snapPassBuilt = false;
    m_snapCandidatesValid = false;
}

void CDraw::EndSnapPass() {
    if (m_snapPassDepth == 0 || --m_snapPassDepth > 0) return;
    m_snapPass.clear();
    m_snapNear.clear();
    m_snapCandidates.clear();
    m_snapPassBuilt = false;
    m_snapCandidatesValid = false;
}

bool CDraw::IsSnapShown(const CFigure* figure) const {
    if (figure == nullptr || figure->IsHidden()) return false;
    const LayerRecord& own = figure->GetLayerRef();
    for (const LayerRecord& layer : m_layers)
        if (layer.name == own.name) return !layer.hidden;
    return !own.hidden;
}

namespace {
// Whether the point lies in the box grown by the margin on each axis (bounds
// inclusive), as CAABB::Inflate and CAABB::Contains test it.
bool InGrownBox(const double min[3], const double max[3], const CVector& p, double margin) {
    return min[0] - margin <= p.x && p.x <= max[0] + margin && min[1] - margin <= p.y && p.y <= max[1] + margin &&
           min[2] - margin <= p.z && p.z <= max[2] + margin;
}
constexpr double kNearBox = 100.0;
// How far the point may move from where a pass first looked before its walks
// go over every figure again.
constexpr double kNearSlack = 400.0;
} // namespace

void CDraw::BuildSnapPass(const CVector& point) {
    m_snapPass.clear();
    m_snapNear.clear();
    m_snapPass.reserve(m_figures.size());
    for (CFigure* figure : m_figures) {
        if (!IsSnapShown(figure)) continue;
        const CAABB box = figure->GetBoundingBox();
        m_snapPass.push_back({figure, {box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z}, false});
        if (InGrownBox(m_snapPass.back().min, m_snapPass.back().max, point, kNearBox + kNearSlack))
            m_snapNear.push_back(m_snapPass.size() - 1);
    }
    m_snapNearCentre = point;
    m_snapPassBuilt = true;
}

template <typename Visit>
void CDraw::ForSnapEntries(const CVector& point, double reach, Visit visit) {
    if (!m_snapPassBuilt) BuildSnapPass(point);
    // A figure within reach of the point lies within kNearBox + kNearSlack of
    // the centre while the point stays this close to it.
    const double slack = kNearBox + kNearSlack - reach;
    if (std::fabs(point.x - m_snapNearCentre.x) <= slack && std::fabs(point.y - m_snapNearCentre.y) <= slack &&
        std::fabs(point.z - m_snapNearCentre.z) <= slack) {
        for (std::size_t index : m_snapNear)
            if (visit(m_snapPass[index])) return;
        return;
    }
    for (SnapPassEntry& entry : m_snapPass)
        if (visit(entry)) return;
}

std::vector<CFigure*> CDraw::SnapCandidates(const CVector& point) {
    std::vector<CFigure*> candidates;
    if (m_snapPassDepth == 0) {
        for (CFigure* figure : m_figures)
            if (IsSnapShown(figure) && figure->IsNearBounds(point)) candidates.push_back(figure);
        return candidates;
    }
    // Within a pass the point moves only when a query snaps it: the walk of
    // an unchanged point is not repeated.
    if (m_snapCandidatesValid && m_snapCandidatesPoint.x == point.x && m_snapCandidatesPoint.y == point.y &&
        m_snapCandidatesPoint.z == point.z)
        return m_snapCandidates;
    ForSnapEntries(point, kNearBox, [&](SnapPassEntry& entry) {
        if (!InGrownBox(entry.min, entry.max, point, kNearBox)) return false;
        if (!entry.refreshed) {
            // Refreshed once per pass, where the stored box says it is near.
            entry.refreshed = true;
            const bool near = entry.figure->IsNearBounds(point);
            const CAABB box = entry.figure->GetBoundingBox();
            entry.min[0] = box.min.x, entry.min[1] = box.min.y, entry.min[2] = box.min.z;
            entry.max[0] = box.max.x, entry.max[1] = box.max.y, entry.max[2] = box.max.z;
            if (!near) return false;
        }
        candidates.push_back(entry.figure);
        return false;
    });
    m_snapCandidates = candidates;
    m_snapCandidatesPoint = point;
    m_snapCandidatesValid = true;
    return candidates;
}

bool CDraw::SnapByKind(CVector& point, CVector& direction, CDC* dc, const char* kind) {
    const std::string word(kind);
    for (CFigure* figure : SnapCandidates(point))
        if (figure->GetSnapPoint(point, direction, word, dc)) return true;
    return false;
}

bool CDraw::SnapNearest(CVector& point, CVector& direction, CDC* dc) {
    return SnapByKind(point, direction, dc, "nearest");
}

bool CDraw::SnapMidpoint(CVector& point, CVector& direction, CDC* dc) {
    return SnapByKind(point, direction, dc, "midpoint");
}

bool CDraw::SnapEndpoint(CVector& point, CVector& direction, CDC* dc) {
    return SnapByKind(point, direction, dc, "endpoint");
}

bool CDraw::SnapCentre(CVector& point, CDC* dc) {
    return SnapByKind(point, m_snapScratch, dc, "center");
}

bool CDraw::SnapIntersection(CVector& point, CDC*) {
    CFigure* first = nullptr;
    PickMarksList marks;
    for (CFigure* figure : SnapCandidates(point)) {
        marks.clear();
        SavePickMarks(figure, marks);
        const bool hit = figure->HitTestOutline(point);
        for (const auto& [marked, saved] : marks)
            marked->RestorePickMarks(saved);
        if (!hit) continue;
        if (first == nullptr) {
            first = figure;
            continue;
        }
        CVector meeting;
        first->IntersectHitRays(*figure, meeting);
        // Parallel or collinear edges meet nowhere: the marker is no point.
        if (CRay::IsNoMeeting(meeting)) return false;
        point = meeting;
        return true;
    }
    return false;
}

bool CDraw::SnapOnAnyFigure(CVector& point, CDC* dc) {
    const std::string word("nearest");
    // Nothing but a figure whose outline lies within a few pixels of the
    // point can answer; in a plain front view that reach is a box in x and y.
    double reachX = 0.0;
    double reachY = 0.0;
    const bool front = FrontViewReach(reachX, reachY);
    const auto inReach = [&](const double min[3], const double max[3]) {
        return !front || (min[0] - reachX <= point.x && point.x <= max[0] + reachX && min[1] - reachY <= point.y &&
                          point.y <= max[1] + reachY);
    };
    if (m_snapPassDepth > 0) {
        // Beyond the near entries' reach (a view zoomed far out, or not a
        // front view) every entry is walked.
        const double reach = front ? std::max(reachX, reachY) : kNearBox + kNearSlack + 1.0;
        bool found = false;
        ForSnapEntries(point, reach, [&](const SnapPassEntry& entry) {
            found = inReach(entry.min, entry.max) && entry.figure->GetSnapPoint(point, m_snapScratch, word, dc);
            return found;
        });
        return found;
    }
    for (CFigure* figure : m_figures) {
        if (!IsSnapShown(figure)) continue;
        const CAABB box = figure->GetBoundingBox();
        const double min[3] = {box.min.x, box.min.y, box.min.z};
        const double max[3] = {box.max.x, box.max.y, box.max.z};
        if (inReach(min, max) && figure->GetSnapPoint(point, m_snapScratch, word, dc)) return true;
    }
    return false;
}

void CDraw::SnapApparentIntersection(CVector&) {}

void CDraw::SnapTangent(CVector&, CDC*) {}

bool CDraw::ToggleSnapMode(const char* name) {
    if (!m_snap.ToggleMode(name)) return false;
    SetSnapEnabled(true);
    return true;
}

bool CDraw::IsSnapModeOn(const char* name) {
    const std::int32_t* flag = m_snap.ModeFlag(name);
    return flag != nullptr && *flag != 0;
}

void CDraw::ClearSnapModes() {
    m_snap.ClearModes();
}

bool CDraw::ToggleGrid() {
    const bool on = m_snap.ToggleGrid() != 0;
    if (on) SetSnapEnabled(true);
    m_dirty = true;
    return on;
}

bool CDraw::ApplySnapSettings(const SnapSettings& settings, CDC* dc) {
    return m_snap.ApplySettings(settings, this, dc);
}

bool CDraw::ResetSnaps() {
    m_snap.ResetSnaps();
    return true;
}

// The drawing's side of snapping: the queries the snap engine asks, over the
// shown figures in drawing order, and the wrappers the view and the commands
// call.
#include <string>
#include <utility>
#include <vector>

#include "drawing/CDraw.h"
#include "geometry/CRay.h"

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
    if (m_snapPassDepth++ == 0) m_snapPassRefreshed = false;
}

void CDraw::EndSnapPass() {
    if (m_snapPassDepth > 0 && --m_snapPassDepth == 0) m_snapPassRefreshed = false;
}

bool CDraw::IsSnapShown(const CFigure* figure) const {
    if (figure == nullptr || figure->IsHidden()) return false;
    const LayerRecord& own = figure->GetLayerRef();
    for (const LayerRecord& layer : m_layers)
        if (layer.name == own.name) return !layer.hidden;
    return !own.hidden;
}

std::vector<CFigure*> CDraw::SnapCandidates(const CVector& point) {
    const bool boxesOnly = m_snapPassDepth > 0 && m_snapPassRefreshed;
    std::vector<CFigure*> candidates;
    for (CFigure* figure : m_figures) {
        if (!IsSnapShown(figure)) continue;
        bool near = false;
        if (boxesOnly) {
            CAABB grown = figure->GetBoundingBox();
            grown.Inflate(100);
            near = grown.Contains(point);
        } else {
            near = figure->IsNearBounds(point);
        }
        if (near) candidates.push_back(figure);
    }
    if (m_snapPassDepth > 0) m_snapPassRefreshed = true;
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
    for (CFigure* figure : m_figures)
        if (IsSnapShown(figure) && figure->GetSnapPoint(point, m_snapScratch, word, dc)) return true;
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

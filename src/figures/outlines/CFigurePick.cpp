// Hit tests of a figure (the select step's test, the outline test and the
// vertex picks) and the small setters of the selection state.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/lines/RectangleMesh.h"
#include "mesh/CMesh.h"

namespace {
// The select step looks this far (drawing units) around the box.
constexpr float kHitBoxMargin = 20.0f;

const CVector kZero(0, 0, 0, 0);

bool IsZeroVector(const CVector& v) {
    return std::fabs(v.x) <= 1e-6 && std::fabs(v.y) <= 1e-6 && std::fabs(v.z) <= 1e-6;
}

// A vertex id of a hit record (stored as a double).
int HitId(double v) {
    return v > INT_MIN && v < INT_MAX ? static_cast<int>(v) : -1;
}

// The fraction of the way from s to e at which foot lies, 0..1.
double FractionAlong(const CVector& s, const CVector& e, const CVector& foot) {
    const CVector d = CVector::Sub(e, s);
    const double dd = d.Dot(d);
    if (!(dd > 0)) return 0.0;
    const double f = CVector::Sub(foot, s).Dot(d) / dd;
    return std::clamp(f, 0.0, 1.0);
}

// The drawing point under a screen point given as doubles (truncated to int).
CVector ScreenCornerPoint(double x, double y) {
    auto toInt = [](double v) {
        if (!(v > INT_MIN && v < INT_MAX)) return 0;
        return static_cast<int>(v);
    };
    return CVector::FromScreenPoint(CPoint{toInt(x), toInt(y)});
}
} // namespace

void CFigure::PlaceReferenceAtHandle(const CVector& point) {
    if (m_transformMode != 4 && m_transformMode != 5) {
        CVector anchor;
        if (m_box.HitHandle(point, anchor)) m_refPoint = anchor;
    } else if (m_transformMode == 4) {
        m_rotation = 0;
        if (IsZeroVector(RareOrDefault().prevRefPoint)) m_refPoint = m_box.Center();
    }
}

bool CFigure::HitTest(CVector point) {
    if (HitHandle(point)) {
        PlaceReferenceAtHandle(point);
        m_selected = 1;
        m_selectState = 2;
        return true;
    }

    CAABB grown = m_box;
    grown.Inflate(kHitBoxMargin);
    // An empty box (never refreshed) spans every screen point once projected.
    if (m_box.IsEmpty() || !grown.HitTestScreen(point.ToScreenPoint())) {
        m_selected = 0;
        ResetRare(&RareMembers::prevRefPoint);
        m_pivotShown = 0;
        return false;
    }

    CVector foot;
    float param = 0.0f;
    CVector hit;
    bool found = false;
    CVector start;
    CVector end;
    if (m_clipFigures.empty()) {
        found = GetMesh().NearestEdge(point, foot, param, hit);
        if (found) {
            start = GetMesh().GetVertexPosition(HitId(hit.x));
            end = GetMesh().GetVertexPosition(HitId(hit.y));
        }
    } else {
        // The shape as shown: a plain copy of the outline (no pixels, nothing
        // of this figure's lists touched) clipped by the clip figures and by
        // the window.
        CFigure shown;
        shown.GetMesh() = GetMesh();
        shown.m_fillRule = m_fillRule;
        CFigure window;
        const CVector viewport = CVector::ViewportSize();
        BuildRectangleMesh(ScreenCornerPoint(0, 0), ScreenCornerPoint(viewport.x, viewport.y), window.GetMesh(),
                           window.m_box);
        std::vector<CFigure*> clips = m_clipFigures;
        clips.push_back(&window);
        for (CFigure* clip : clips)
            if (clip != nullptr) shown.ClipBy(clip, true);
        found = shown.GetMesh().NearestEdge(point, foot, param, hit);
        if (found) {
            start = shown.GetMesh().GetVertexPosition(HitId(hit.x));
            end = shown.GetMesh().GetVertexPosition(HitId(hit.y));
        }
    }

    if (!found) {
        Rare().hitPoints.assign(3, CVector(0, 0, 0, 1));
        m_selected = 0;
        ResetRare(&RareMembers::prevRefPoint);
        m_pivotShown = 0;
        return false;
    }
    Rare().hitPoint = foot;
    m_selected = 1;
    m_selectState = 1;
    Rare().hitParam = param;
    m_refPoint = m_box.Center();
    Rare().hitPoints = {start, Rare().hitPoint, end};
    return true;
}

bool CFigure::HitTestOutline(CVector point) {
    Refresh();
    if (HitHandle(point) && m_ignoreHandles == 0) m_selectState = 2;

    CVector foot;
    float param = 0.0f;
    CVector hit;
    if (!GetMesh().NearestEdge(point, foot, param, hit)) {
        ResetRare(&RareMembers::hitPoints);
        m_selected = 0;
        return false;
    }
    Rare().hitPoint = foot;
    const int startId = HitId(hit.x);
    const int endId = HitId(hit.y);
    const CVector start = GetMesh().GetVertexPosition(startId);
    const CVector end = GetMesh().GetVertexPosition(endId);
    m_selected = 1;
    m_selectState = 1;
    // Whole edges count from the start vertex's id; the fraction is the hit's
    // place along this edge whatever curve parameters the vertices carry.
    Rare().hitParam = startId + FractionAlong(start, end, foot);
    Rare().hitPoints = {start, Rare().hitPoint, end, CVector(startId, endId, Rare().hitParam, 1.0)};
    return true;
}

bool CFigure::HitTestVertex(CVector point, unsigned) {
    int id = -1;
    return PickVertex(point, id);
}

bool CFigure::PickVertex(CVector point, int& id) {
    if (!GetMesh().PickVertex(point, id)) return false;
    MarkVertexSelected();
    return true;
}

std::vector<CVector> CFigure::HitInfoAt(CVector point) {
    HitTestOutline(point);
    return RareOrDefault().hitPoints;
}

std::vector<CVector> CFigure::GetHitInfo() {
    return RareOrDefault().hitPoints;
}

void CFigure::SetSelectState(int state) {
    m_selectState = state;
}

void CFigure::SetPicked(int picked) {
    m_picked = static_cast<std::uint8_t>(picked);
}

CFigure* CFigure::ClearFilled(CDC*) {
    m_filled = 0;
    return this;
}

void CFigure::SetEmbedded(int embedded) {
    m_embedded = static_cast<std::uint8_t>(embedded);
}

void CFigure::SetGroupSelected(std::uint8_t groupSelected) {
    m_groupSelected = groupSelected;
}

void CFigure::SetDragVector(CVector start, CVector end) {
    Rare().dragEnd = end;
    Rare().dragVector = CVector::CopyDiff(start, end);
}

void CFigure::ResetGeometry() {
    GetMesh().Clear();
    OutlineList().clear();
    m_outline2.clear();
    m_highlightState = 0;
    m_selected = 0;
    m_layer.active = false;
    m_layer.hidden = true;
}

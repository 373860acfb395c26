// The transforms of a figure: every geometric change goes through the
// process-wide transform builder between a push and a pop of the transform
// pair, so the caller's pair is unchanged afterwards. Rotations, scales and
// mirrors end with a "move" notification; a plain Move sends none.

#include <array>
#include <cmath>
#include <list>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/base/FigureMoves.h"
#include "figures/base/FigureTransformState.h"
#include "figures/constraints/CConstraint.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/gdi/gdi_types.h"

namespace {
PreTransformHookFn g_preTransformHook = nullptr;
CVector g_sharedCenter;

constexpr float kPiSingle = 3.1415927f;
constexpr double kHalfPi = 1.570796326794895;

// Pushes the transform pair and starts an identity transform; the pop comes
// with the end of the scope, so no path leaves the caller's pair changed.
class TransformScope {
public:
    TransformScope() {
        m_builder.PushTransform();
        m_builder.IdentityTransform();
    }
    ~TransformScope() { m_builder.PopTransform(); }
    TransformScope(const TransformScope&) = delete;
    TransformScope& operator=(const TransformScope&) = delete;
    CTVector& operator*() { return m_builder; }
    CTVector* operator->() { return &m_builder; }

private:
    CTVector m_builder;
};

bool IsFinite(double v) {
    return std::isfinite(v);
}

// x·U + y·V + z·N with the work plane's axes.
CVector PlaneDelta(const CVector& delta) {
    return WorkPlaneMap(delta.x, delta.y, delta.z);
}

// Frame point 8, or grip 8 while there are no frame points.
CVector FrameCentre(const std::vector<CVector>& frame, const std::array<CVector, 9>& grips) {
    return frame.size() > 8 ? frame[8] : grips[8];
}
} // namespace

PreTransformHookFn& PreTransformHook() {
    return g_preTransformHook;
}

CVector& SharedCenter() {
    return g_sharedCenter;
}

void ResetFigureTransformState() {
    g_preTransformHook = nullptr;
    g_sharedCenter = CVector(0, 0, 0, 1);
}

CVector CFigure::PointAt(float t) const {
    return GetMesh().PointAt(t);
}

void CFigure::ApplyTransform() {
    if (g_preTransformHook) g_preTransformHook(this);
    TransformMesh();
    m_refPoint.MulTransformProjective(m_refPoint);
}

void CFigure::SetBoundingBox(CAABB box) {
    m_box = box;
    FrameBox() = box;
    // The grips and frame points are made when first used: a group
    // selection gives every member the group's box.
    DeferGrips();
    UpdateFrameHandles();
}

void CFigure::OnTransformed() {}

void CFigure::Rotate(float angle, int axis) {
    m_rotation = angle;
    {
        TransformScope t;
        t->Translate(CVector::Negate(m_refPoint));
        if (axis == 1)
            t->RotateX(m_rotation);
        else if (axis == 2)
            t->RotateY(m_rotation);
        else
            t->RotateZ(m_rotation);
        t->Translate(m_refPoint);
        t->Apply();
        ApplyTransform();
    }
    OnTransformed();
    NotifyMoved();
}

void CFigure::Scale(float factor, int axis) {
    {
        TransformScope t;
        t->Translate(CVector::Negate(m_refPoint));
        const double k = factor;
        if (axis == 1)
            t->Scale(k, 1, 1);
        else if (axis == 2)
            t->Scale(1, k, 1);
        else if (axis == 3)
            t->Scale(1, 1, k);
        else
            t->Scale(k, k, k);
        t->Translate(m_refPoint);
        t->Apply();
        ApplyTransform();
        MoveControls(CVector::Sub(FrameCentre(FramePoints(), Grips()), m_zeroVector));
    }
    OnTransformed();
    NotifyMoved();
}

void CFigure::Mirror(bool vertical, CVector point) {
    {
        TransformScope t;
        t->Translate(CVector::Negate(point));
        if (vertical)
            t->Scale(1, -1, 1);
        else
            t->Scale(-1, 1, 1);
        t->Translate(point);
        t->Apply();
        ApplyTransform();
    }
    OnTransformed();
    NotifyMoved();
}

void CFigure::Move(CVector delta) {
    Rare().prevOutline = OutlineList();
    Rare().prevOutline2 = m_outline2;
    const CVector d = PlaneDelta(delta);
    if (MovesMeshOnly() && g_preTransformHook == nullptr && IsFinite(d.x) && IsFinite(d.y) && IsFinite(d.z)) {
        // The matrix the builder composes for the translation (as in
        // MoveVertex), on the vertices and the reference point.
        const double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.0 + d.x, 0.0 + d.y, 0.0 + d.z, 1}};
        TransformMesh(&m);
        m_refPoint.MulMatrixProjective(m, m_refPoint);
        return; // MoveControls is CFigure's, which does nothing
    }
    TransformScope t;
    t->Translate(d);
    t->Apply();
    ApplyTransform();
    MoveControls(d);
}

void CFigure::MoveVertex(CVector delta, float t) {
    CVertex* vertex = GetMesh().VertexAtParam(t);
    if (!vertex) return; // no vertex carries t: nothing moves
    const CVector d = PlaneDelta(delta);
    if (IsFinite(d.x) && IsFinite(d.y) && IsFinite(d.z)) {
        // The matrix the transform builder composes for a finite translation
        // (the identity times it: 0 + d gives its zero signs), without the
        // builder's inverse, which solves four linear systems and which a
        // move of one vertex never reads.
        const double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.0 + d.x, 0.0 + d.y, 0.0 + d.z, 1}};
        vertex->m_position.MulMatrixProjective(m, vertex->m_position);
    } else {
        TransformScope scope;
        scope->Translate(d);
        scope->Apply();
        vertex->m_position.MulTransformProjective(vertex->m_position);
    }
    MoveControls(d);
}

void CFigure::StepMove(CDC* /*dc*/, int code) {
    // The step in work-plane coordinates; Move maps it onto the plane's axes.
    CVector s(0, 0, 0);
    switch (code) {
    case 1: s.x = -10; break;
    case 2: s.x = 10; break;
    case 11: s.y = 10; break;
    case 12: s.y = -10; break;
    case 21: s.z = 10; break;
    case 22: s.z = -10; break;
    default: break;
    }
    CFigure::Move(s);
}

void CFigure::ScaleByHandle(int axis, CVector from, CVector to) {
    const std::vector<CVector>& frame = FramePoints();
    if (frame.size() < 13) return;
    const CVector c = frame[8];
    auto ratio = [&](const CVector& edgePoint) {
        const CVector e = CVector::Sub(edgePoint, c);
        CVector foot;
        e.DistanceToLine(CVector::Sub(to, c), &foot);
        return CVector::Length(foot, false) / CVector::Length(e, false);
    };
    const double sx = ratio(frame[10]);
    const double sy = ratio(frame[9]);
    double sz = 1;
    if (axis == 3) {
        const CPoint a = from.ToScreenPoint();
        const CPoint b = to.ToScreenPoint();
        sz = static_cast<float>(CVector::Length(CVector(a.x, a.y, 0), false) /
                                CVector::Length(CVector(b.x, b.y, 0), false));
    }
    double kx = 1, ky = 1, kz = 1;
    if (axis == 1) {
        kx = sx;
    } else if (axis == 2) {
        ky = sy;
    } else if (axis == 3) {
        kz = sz;
    } else {
        kx = sx;
        ky = sy;
    }
    // A frame without extent gives no factor: the figure stays as it is.
    if (!IsFinite(kx) || !IsFinite(ky) || !IsFinite(kz)) return;
    Rare().prevOutline2 = m_outline2;
    Rare().prevOutline = OutlineList();
    m_outlineCursorB = 0;
    {
        TransformScope t;
        t->Translate(CVector::Negate(m_refPoint));
        t->Scale(kx, ky, kz);
        t->Translate(m_refPoint);
        t->Apply();
        ApplyTransform();
        MoveControls(CVector::Sub(c, m_zeroVector));
    }
    Refresh();
    OnTransformed();
}

CFigure* CFigure::ScaleCopyInto(double factor, CFigure* target) {
    if (!(m_groupSelected && m_embedded)) Refresh();
    const CVector c = FrameCentre(FramePoints(), Grips());
    std::vector<CVector> positions;
    {
        TransformScope t;
        t->Translate(CVector::Negate(c));
        const double k = static_cast<float>(factor);
        t->Scale(k, k, k);
        t->Translate(c);
        t->Apply();
        ApplyTransform();
        for (const auto& [id, vertex] : GetMesh().VertexMap())
            if (vertex) positions.push_back(vertex->m_position);
    }
    if (!target) return target;
    std::vector<CVector> first;
    std::vector<CVector> second;
    if (positions.size() > 1) {
        first.assign(positions.begin(), positions.end() - 1);
        second.assign(positions.begin() + 1, positions.end());
    }
    target->AssignOutline(std::move(first), std::move(second));
    return target;
}

void CFigure::PlaceAt(CVector target, float t, bool flip) {
    const CVector p = PointAt(t);
    Move(CVector::Sub(target, p));
    if (flip) Rotate(kPiSingle, 0);
}

void CFigure::CenterAt(CVector target) {
    Refresh();
    if (m_box.IsEmpty()) return;
    Move(CVector::Sub(target, m_box.Center()));
}

void CFigure::AlignTo(CFigure* other, float tOther, float tThis, int mode) {
    if (!other) return;
    const CVector p = other->PointAt(tOther);
    const CVector q = PointAt(tThis);
    Move(CVector::Sub(p, q));
    SetReferencePoint(PointAt(tThis));
    if (mode != 1 && mode != 2) return;
    const double a = GetParamDirection(0).Angle(false);
    const double b = other->GetParamDirection(0).Angle(false);
    if (mode == 1)
        Rotate(static_cast<float>(kHalfPi + b - a), 0);
    else
        Rotate(static_cast<float>(b - a), 0);
}

void CFigure::OrientTo(CFigure* other, float t) {
    if (!other) return;
    Refresh();
    const CVector span = CVector::Sub(other->PointAt(other->RareOrDefault().spanB), other->PointAt(other->RareOrDefault().spanA));
    const float a = static_cast<float>(span.Angle(false));
    const float b = static_cast<float>(CVector::Sub(PointAt(t), m_box.Center()).Angle(false));
    Rotate(b - a, 0);
}

CAABB CFigure::CalcBoundingBox() {
    // What a refresh of a plain copy would give, without the copy: the box of
    // the vertex positions, or the box as it stands for a mesh without any.
    CAABB box;
    bool any = false;
    if (m_meshPending && !m_buildPending) {
        // The positions a waiting mesh will have, in id order, read where
        // they wait: a group selection of many figures makes no mesh.
        std::size_t count = 0;
        const CVector4* points = PendingMeshPoints(count);
        for (std::size_t i = 0; points != nullptr && i < count; ++i)
            box.Update(points[i]);
        return points != nullptr && count != 0 ? box : m_box;
    }
    for (const auto& [id, vertex] : GetMesh().VertexMap()) {
        if (!vertex) continue;
        box.Update(vertex->m_position);
        any = true;
    }
    return any ? box : m_box;
}

CVector CFigure::MoveParamPointTo(CVector target, float t, int mode) {
    if (mode == 0) {
        // The vertex's readers join the wave; the figure is refreshed when the
        // wave ends, not per vertex.
        FigureMoves::Scope wave;
        const CVector delta = CVector::Sub(target, PointAt(t));
        CVertex* vertex = GetMesh().VertexAtParam(t);
        MoveVertex(delta, t);
        if (vertex != nullptr) FigureMoves::VerticesMoved(this, &vertex, 1);
        else Refresh();
        return delta;
    }
    Refresh();
    const CVector delta = CVector::Sub(target, PointAt(t));
    if (mode == 1) Move(delta);
    return delta;
}

void CFigure::CenterReferencePoint() {
    if (m_pivotShown) return;
    Refresh();
    m_refPoint = m_box.Center();
}

void CFigure::BuildDashPattern(std::vector<double>& out) const {
    out.clear();
    if (m_dashes && !m_dashes->empty()) {
        out.assign(m_dashes->begin(), m_dashes->end());
        return;
    }
    const double w = m_penWidth < 2 ? 1 : m_penWidth;
    switch (m_penStyle & PS_STYLE_MASK) {
    case PS_DASH: out = {18 * w, 6 * w}; break;
    case PS_DOT: out = {3 * w, 3 * w}; break;
    case PS_DASHDOT: out = {9 * w, 6 * w, 3 * w, 6 * w}; break;
    case PS_DASHDOTDOT: out = {9 * w, 3 * w, 3 * w, 3 * w, 3 * w, 3 * w}; break;
    default: break;
    }
}

CVector CFigure::GetParamDirection(float /*unused*/) {
    if (RareOrDefault().params.size() < 2) return CVector(0, 0, 0, 0);
    return CVector::CopyDiff(PointAt(RareOrDefault().params[0]), PointAt(RareOrDefault().params[1]));
}

void CFigure::RotateToward(int axis, CVector /*unused*/, CVector target) {
    const float a = static_cast<float>(CVector::Sub(target, m_refPoint).Angle(false));
    Rotate(static_cast<float>(-m_rotation), axis);
    Rotate(a, axis);
    m_rotation = a;
    Refresh();
}

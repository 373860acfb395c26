// Solving of constraints: Apply with the routine of each kind, Enforce and the
// routing of connector lines. The routines compare the figures with the cached
// vectors, take the side that changed as the driver and move the other side;
// the moves they make (SetMeshPoint, MoveParamPointTo, direct vertex writes)
// only queue further work in the running wave (ConstraintWave.h).
#include <cmath>
#include <unordered_set>

#include "drawing/snap/constraints/ConnectorRoute.h"
#include "geometry/finite.h"
#include "drawing/snap/constraints/ConstraintGeom.h"
#include "drawing/snap/constraints/ConstraintWave.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/constraints/ConnectorRegistry.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace {

constexpr double kRightAngle = 1.570796326794895;

int CheckedId(float value) {
    return ParamToInt(static_cast<double>(value));
}

const CEdge* EdgeOf(const CFigure* figure, float id) {
    return figure != nullptr ? figure->GetMesh().GetEdge(CheckedId(id)) : nullptr;
}

// Selector -1 asks for the edge's direction vector, while 0 and 1 in the two helpers below ask for
// its ends. None of them checks the figure for null, so callers test the edge with EdgeOf or
// EdgesExist first.
CVector Direction(const CFigure* figure, float id) {
    return figure->GetMeshPoint(CheckedId(id), -1);
}

CVector EdgeStart(const CFigure* figure, float id) {
    return figure->GetMeshPoint(CheckedId(id), 0);
}

CVector EdgeEnd(const CFigure* figure, float id) {
    return figure->GetMeshPoint(CheckedId(id), 1);
}

double PlaneLength(const CVector& v) {
    return CVector::Length(v, false);
}

CVector ChooseAngled(const CVector& base, const CVector& reference, double angle, double length) {
    return ConstraintGeom::ChooseAngledDirection(base, reference, angle, length);
}

CVector ScaleTo(const CVector& v, double length) {
    return ConstraintGeom::ScaleToLength(v, length);
}

// Slides b's edge onto a's line and announces its moved vertices to the wave.
void ShiftOntoLine(CFigure* a, float edgeA, CFigure* b, float edgeB) {
    const int idB = CheckedId(edgeB);
    ConstraintGeom::ShiftEdgeOntoLine(a, CheckedId(edgeA), b, idB);
    CVertex* vertices[2] = {ConstraintGeom::EdgeVertex(b, idB, false), ConstraintGeom::EdgeVertex(b, idB, true)};
    // The shift writes vertex positions directly, so the wave has to be told separately. With a
    // vertex missing nothing was shifted and there is nothing to announce.
    if (vertices[0] == nullptr || vertices[1] == nullptr) return;
    ConstraintWave::VerticesMoved(b, vertices, vertices[0] == vertices[1] ? 1 : 2);
}

// Gives the edge a direction unless that is no finite vector (a run of
// disagreeing rules can grow or shrink an edge without bound).
bool SetEdge(CFigure* figure, const CVector& direction, int edge, int which) {
    // Callers take false as a sign to stop, so a bad direction never reaches the mesh through
    // here.
    if (!IsFinitePoint(direction)) return false;
    figure->SetMeshPoint(direction, edge, which);
    return true;
}

bool EdgesExist(const CConstraint& c) {
    return EdgeOf(c.m_figureA, c.m_paramA) != nullptr && EdgeOf(c.m_figureB, c.m_paramB) != nullptr;
}

} // namespace

// While a wave is running the constraint is only queued and the answer is false, which therefore
// does not mean that the rule already held. Otherwise this call opens a wave, acts, and finishes
// the wave before returning, so that the follow-up work is dealt with inside the call.
bool CConstraint::Apply(CFigure* moved) {
    if (ConstraintWave::Running()) {
        ConstraintWave::Queue(this, moved);
        return false;
    }
    ConstraintWave::Scope wave;
    if (m_kind == kConnector) {
        // Outside a wave the line is routed at once, and the answer says so.
        ++m_applyCalls;
        // ApplyConnector would only mark the line and answer true, so the router is called
        // directly to learn whether a route was made.
        const bool routed = RouteConnector();
        wave.Finish();
        return routed;
    }
    const bool acted = ConstraintWave::Act(this, moved);
    wave.Finish();
    return acted;
}

// The call is counted even when a figure is missing. The moved figure matters only to the point
// and perpendicular rules; the others find the changed side from their cached vectors or simply
// follow A.
bool CConstraint::ApplyKind(CFigure* moved) {
    ++m_applyCalls;
    if (m_figureA == nullptr || m_figureB == nullptr) return false;
    switch (m_kind) {
    case kPoint: return ApplyPoint(moved);
    case kVector: return ApplyVector();
    case kHorizontal: return ApplyHorizontal();
    case kVertical: return ApplyVertical();
    case kPerpendicular: return ApplyPerpendicular(moved);
    case kAngle: return ApplyAngle();
    case kColinear: return ApplyColinear();
    case kEqual: return ApplyEqual();
    case kDistance: return ApplyDistance();
    case kConnector: return ApplyConnector();
    case kDimensionPoint: return ApplyDimensionPoint();
    case kDimensionCircle: return ApplyDimensionCircle();
    case kDimensionAngle: return ApplyDimensionAngle();
    default: return false; // unknown kinds do nothing
    }
}

// Keeps point A minus point B equal to m_offset. A is tested first, so it drives when both points
// have changed. With offset (2, 0), moving A to (12, 5) sends B to (10, 5).
bool CConstraint::ApplyPoint(CFigure* moved) {
    if (moved != m_figureA && moved != m_figureB) return false;
    if (m_figureA->GetMesh().VertexAtParam(m_paramA) == nullptr ||
        m_figureB->GetMesh().VertexAtParam(m_paramB) == nullptr || !IsFinitePoint(m_offset))
        return false;
    const CVector pA = m_figureA->PointAt(m_paramA);
    const CVector pB = m_figureB->PointAt(m_paramB);
    if (!IsFinitePoint(pA) || !IsFinitePoint(pB)) return false;
    if (pA.Differs(m_lastA)) {
        const CVector target = CVector::Sub(pA, m_offset);
        // Both caches are written before the move. When the move makes this rule run again, B at
        // its target matches m_lastB and the rule stops instead of answering its own change.
        m_lastB = target;
        m_lastA = pA;
        if (!IsFinitePoint(target)) return false;
        m_figureB->MoveParamPointTo(target, m_paramB, 0);
        return true;
    }
    if (pB.Differs(m_lastB)) {
        const CVector target = CVector::Add(pB, m_offset);
        m_lastA = target;
        m_lastB = pB;
        if (!IsFinitePoint(target)) return false;
        m_figureA->MoveParamPointTo(target, m_paramA, 0);
        return true;
    }
    return false;
}

// Keeps A's length at m_value times B's, and B's angle at A's angle plus m_angle. With value 2 and
// a quarter turn, A (10, 0) gives B length 5 along (0, 5); starting from B, the same numbers lead
// back to A (10, 0). The value must be above 0 because it is a divisor in one direction.
bool CConstraint::ApplyVector() {
    if (!EdgesExist(*this) || !std::isfinite(m_value) || !(m_value > 0.0f) || !std::isfinite(m_angle))
        return false;
    const CVector dA = Direction(m_figureA, m_paramA);
    const CVector dB = Direction(m_figureB, m_paramB);
    if (!IsFinitePoint(dA) || !IsFinitePoint(dB)) return false;
    if (dA.Differs(m_lastA)) {
        const CVector v = CVector::Scale(dA, 1.0 / static_cast<double>(m_value));
        m_lastB = CVector::FromPolar(PlaneLength(v), dA.Angle(false) + m_angle, false);
        m_lastA = dA;
        if (!SetEdge(m_figureB, m_lastB, CheckedId(m_paramB), 0)) return false;
        return true;
    }
    if (dB.Differs(m_lastB)) {
        const CVector v = CVector::Scale(dB, static_cast<double>(m_value));
        m_lastA = CVector::FromPolar(PlaneLength(v), dB.Angle(false) - m_angle, false);
        m_lastB = dB;
        if (!SetEdge(m_figureA, m_lastA, CheckedId(m_paramA), 0)) return false;
        return true;
    }
    return false;
}

// Uses edge A alone. The new length is the old one times the cosine of its angle, which is the
// edge's projection on the first axis: (3, 4) has length 5 and cosine 0.6 and becomes (3, 0). The
// cosine's sign keeps a leftward edge pointing left.
bool CConstraint::ApplyHorizontal() {
    if (EdgeOf(m_figureA, m_paramA) == nullptr) return false;
    const CVector d = Direction(m_figureA, m_paramA);
    if (!IsFinitePoint(d)) return false;
    const float a = static_cast<float>(d.Angle(false));
    if (a == 0.0f) return false;
    m_lastA = CVector::Scale(CVector::FromPolar(PlaneLength(d), 0.0, false), static_cast<double>(std::cos(a)));
    if (!SetEdge(m_figureA, m_lastA, CheckedId(m_paramA), 0)) return false;
    return true;
}

// Unlike the horizontal rule this keeps the full length, so (3, 4) becomes (0, 5). The result
// always points along the positive second axis, whichever way the edge ran before.
bool CConstraint::ApplyVertical() {
    if (EdgeOf(m_figureA, m_paramA) == nullptr) return false;
    const CVector d = Direction(m_figureA, m_paramA);
    if (!IsFinitePoint(d)) return false;
    const float a = static_cast<float>(d.Angle(false));
    // The angle was rounded to float, so tiny errors in the double do not make an upright edge
    // count as tilted.
    if (a == 1.5707964f) return false;
    m_lastA = CVector::FromPolar(PlaneLength(d), kRightAngle, false);
    if (!SetEdge(m_figureA, m_lastA, CheckedId(m_paramA), 0)) return false;
    return true;
}

// The angle rule proper applies only when both edges belong to the one figure that moved; any
// other case is handled as a point constraint. The angle comes from m_angle and is not fixed at a
// right angle.
bool CConstraint::ApplyPerpendicular(CFigure* moved) {
    if (moved != m_figureA || m_figureA != m_figureB) return ApplyPoint(moved);
    if (!EdgesExist(*this) || !std::isfinite(m_angle)) return false;
    CFigure* f = m_figureA;
    const int edgeA = CheckedId(m_paramA);
    const int edgeB = CheckedId(m_paramB);
    const CVector dA = Direction(f, m_paramA);
    const CVector dB = Direction(f, m_paramB);
    if (!IsFinitePoint(dA) || !IsFinitePoint(dB)) return false;
    if (dA.Differs(m_lastA)) {
        const CVector sA = EdgeStart(f, m_paramA);
        const CVector eA = EdgeEnd(f, m_paramA);
        // Which end of A moved decides the last argument passed for B's edge. The start is tested
        // first, so it decides when both ends have moved.
        if (sA.Differs(m_lastStartA)) {
            m_lastB = CVector::FromPolar(PlaneLength(dB), dA.Angle(false) - m_angle, false);
            m_lastStartA = sA;
            m_lastA = dA;
            if (!SetEdge(f, m_lastB, edgeB, 0)) return false;
            // Read back only after B was set: both edges are in one figure, so turning B may have
            // moved A's other end. A stale value would look like a fresh change next time.
            m_lastEndA = EdgeEnd(f, m_paramA);
        } else if (eA.Differs(m_lastEndA)) {
            m_lastB = CVector::FromPolar(PlaneLength(dB), dA.Angle(false) - m_angle, false);
            m_lastEndA = eA;
            m_lastA = dA;
            if (!SetEdge(f, m_lastB, edgeB, 1)) return false;
            m_lastStartA = EdgeStart(f, m_paramA);
        }
        return true;
    }
    if (dB.Differs(m_lastB)) {
        // Edge order gives the default, and a moved end of B overrides it with 1 below.
        int keep = m_paramB > m_paramA ? 1 : 0;
        const CVector eB = EdgeEnd(f, m_paramB);
        if (eB.Differs(m_lastEndB)) {
            m_lastA = CVector::FromPolar(PlaneLength(dA), dB.Angle(false) - m_angle, false);
            m_lastEndB = eB;
            keep = 1;
            m_lastB = dB;
            if (!SetEdge(f, m_lastA, edgeA, 1)) return false;
            m_lastStartB = EdgeStart(f, m_paramB);
        }
        m_lastB = dB;
        // If B's end did not move, m_lastA still holds the direction cached earlier, and A is put
        // back to it. Otherwise it holds the direction just worked out from B.
        if (!SetEdge(f, m_lastA, edgeA, keep)) return false;
        return true;
    }
    return false;
}

// The changed edge drives, A before B. The other edge keeps its length and takes whichever of the
// four allowed directions lies nearest to its present one, so it does not jump to the far side.
bool CConstraint::ApplyAngle() {
    if (!EdgesExist(*this) || !std::isfinite(m_angle)) return false;
    const CVector dA = Direction(m_figureA, m_paramA);
    const CVector dB = Direction(m_figureB, m_paramB);
    if (!IsFinitePoint(dA) || !IsFinitePoint(dB)) return false;
    if (dA.Differs(m_lastA)) {
        const CVector d = ChooseAngled(dA, dB, m_angle, PlaneLength(dB));
        if (!SetEdge(m_figureB, d, CheckedId(m_paramB), 0)) return false;
    } else if (dB.Differs(m_lastB)) {
        const CVector d = ChooseAngled(dB, dA, m_angle, PlaneLength(dA));
        if (!SetEdge(m_figureA, d, CheckedId(m_paramA), 1)) return false;
    } else {
        return false;
    }
    // Read back from the meshes instead of storing the computed direction, because edges that
    // share a vertex can both change when one is set. The failing returns above skip this, so the
    // change is still seen on the next call.
    m_lastA = Direction(m_figureA, m_paramA);
    m_lastB = Direction(m_figureB, m_paramB);
    return true;
}

bool CConstraint::ApplyColinear() {
    if (!EdgesExist(*this)) return false;
    const CVector dA = Direction(m_figureA, m_paramA);
    const CVector dB = Direction(m_figureB, m_paramB);
    const CVector sA = EdgeStart(m_figureA, m_paramA);
    const CVector sB = EdgeStart(m_figureB, m_paramB);
    if (!IsFinitePoint(dA) || !IsFinitePoint(dB) || !IsFinitePoint(sA) || !IsFinitePoint(sB)) return false;
    // The start is compared as well as the direction, since an edge can slide sideways to another
    // line without turning.
    if (dA.Differs(m_lastA) || sA.Differs(m_lastStartA)) {
        // Angle 0 allows the driver's direction and its opposite, so B keeps its sense: with A
        // (10, 0) and B (-3, 1), B becomes about (-3.16, 0).
        const CVector d = ChooseAngled(dA, dB, 0.0, PlaneLength(dB));
        if (!SetEdge(m_figureB, d, CheckedId(m_paramB), 0)) return false;
        // Turning comes first. The shift puts only the start vertex on the line and keeps the
        // direction, so an edge not yet parallel would leave the line again.
        ShiftOntoLine(m_figureA, m_paramA, m_figureB, m_paramB);
    } else if (dB.Differs(m_lastB) || sB.Differs(m_lastStartB)) {
        const CVector d = ChooseAngled(dB, dA, 0.0, PlaneLength(dA));
        if (!SetEdge(m_figureA, d, CheckedId(m_paramA), 1)) return false;
        ShiftOntoLine(m_figureB, m_paramB, m_figureA, m_paramA);
    } else {
        return false;
    }
    m_lastA = Direction(m_figureA, m_paramA);
    m_lastB = Direction(m_figureB, m_paramB);
    m_lastStartA = EdgeStart(m_figureA, m_paramA);
    m_lastStartB = EdgeStart(m_figureB, m_paramB);
    return true;
}

// Only the length is passed on and each edge keeps its own direction: A (6, 8) has length 10, so B
// (3, 0) becomes (10, 0). An edge of no length is laid along the work plane's first axis.
bool CConstraint::ApplyEqual() {
    if (!EdgesExist(*this)) return false;
    const CVector dA = Direction(m_figureA, m_paramA);
    const CVector dB = Direction(m_figureB, m_paramB);
    if (!IsFinitePoint(dA) || !IsFinitePoint(dB)) return false;
    if (dA.Differs(m_lastA)) {
        if (!SetEdge(m_figureB, ScaleTo(dB, PlaneLength(dA)), CheckedId(m_paramB), 0)) return false;
    } else if (dB.Differs(m_lastB)) {
        if (!SetEdge(m_figureA, ScaleTo(dA, PlaneLength(dB)), CheckedId(m_paramA), 1)) return false;
    } else {
        return false;
    }
    m_lastA = Direction(m_figureA, m_paramA);
    m_lastB = Direction(m_figureB, m_paramB);
    return true;
}

namespace {

// The distance rule's vertices, or false when one is gone, they are one
// vertex, or the distance is no finite number above 0.
bool DistanceVertices(const CConstraint& c, CVertex*& a, CVertex*& b) {
    // The figures are not checked for null here; ApplyKind and Enforce turn such constraints away
    // before this is reached.
    a = c.m_figureA->GetMeshVertex(CheckedId(c.m_paramA));
    b = c.m_figureB->GetMeshVertex(CheckedId(c.m_paramB));
    return a != nullptr && b != nullptr && a != b && std::isfinite(c.m_value) && c.m_value > 0.0f &&
           IsFinitePoint(a->m_position) && IsFinitePoint(b->m_position);
}

// Puts `moving` at the distance from `fixed` along the line through both.
void PlaceAtDistance(CFigure* figure, CVertex* moving, const CVertex* fixed, float distance) {
    // With the fixed vertex at (0, 0), the moving one at (3, 4) and distance 10, the result is (6,
    // 8). Two vertices on the same spot give no line, and the moving one then goes along the work
    // plane's first axis.
    const CVector placed = CVector::Add(
        fixed->m_position,
        ScaleTo(CVector::Sub(moving->m_position, fixed->m_position), static_cast<double>(distance)));
    if (!IsFinitePoint(placed)) return;
    moving->m_position = placed;
    CVertex* moved[1] = {moving};
    // The position was written straight into the vertex, so the change must be made known: to the
    // wave if one is running, else by refreshing the figure.
    if (ConstraintWave::Running()) ConstraintWave::VerticesMoved(figure, moved, 1);
    else figure->Refresh();
}

} // namespace

bool CConstraint::ApplyDistance() {
    CVertex* vA = nullptr;
    CVertex* vB = nullptr;
    if (!DistanceVertices(*this, vA, vB)) return false;
    if (vA->m_position.Differs(m_lastA)) {
        PlaceAtDistance(m_figureB, vB, vA, m_value);
    } else if (vB->m_position.Differs(m_lastB)) {
        PlaceAtDistance(m_figureA, vA, vB, m_value);
    } else {
        return false;
    }
    // PlaceAtDistance gives no answer, so the caches take the positions as they now stand, even if
    // the move was refused.
    m_lastA = vA->m_position;
    m_lastB = vB->m_position;
    return true;
}

// Does no routing itself. True means that the line was marked in the wave, not that a path was
// found.
bool CConstraint::ApplyConnector() {
    if (m_figureB == nullptr) return false;
    ConstraintWave::MarkLine(m_figureB, this);
    return true;
}

// Imposes the rule without asking what changed. For angle, colinear, equal and distance, A always
// drives and B is set even if the caches match, which is what Apply would skip. Connectors are
// routed at once, and the remaining kinds go through the wave with A named as the moved figure.
bool CConstraint::Enforce() {
    ++m_enforceCalls;
    ConstraintWave::Scope wave;
    ConstraintWave::BeforeMove(m_figureA);
    ConstraintWave::BeforeMove(m_figureB);
    bool acted = false;
    if (m_figureA == nullptr || m_figureB == nullptr) {
        acted = false;
    } else if (m_kind == kAngle || m_kind == kColinear) {
        if (!EdgesExist(*this) || !std::isfinite(m_angle)) return false;
        const CVector dA = Direction(m_figureA, m_paramA);
        const CVector dB = Direction(m_figureB, m_paramB);
        if (!IsFinitePoint(dA) || !IsFinitePoint(dB)) return false;
        const double angle = m_kind == kAngle ? static_cast<double>(m_angle) : 0.0;
        if (!SetEdge(m_figureB, ChooseAngled(dA, dB, angle, PlaneLength(dB)), CheckedId(m_paramB), 0)) return false;
        if (m_kind == kColinear) ShiftOntoLine(m_figureA, m_paramA, m_figureB, m_paramB);
        // Refreshing the caches here keeps a later Apply from taking this move for a new change.
        m_lastA = Direction(m_figureA, m_paramA);
        m_lastB = Direction(m_figureB, m_paramB);
        if (m_kind == kColinear) {
            m_lastStartA = EdgeStart(m_figureA, m_paramA);
            m_lastStartB = EdgeStart(m_figureB, m_paramB);
        }
        acted = true;
    } else if (m_kind == kEqual) {
        if (!EdgesExist(*this)) return false;
        const CVector dA = Direction(m_figureA, m_paramA);
        const CVector dB = Direction(m_figureB, m_paramB);
        if (!IsFinitePoint(dA) || !IsFinitePoint(dB)) return false;
        if (!SetEdge(m_figureB, ScaleTo(dB, PlaneLength(dA)), CheckedId(m_paramB), 0)) return false;
        m_lastA = Direction(m_figureA, m_paramA);
        m_lastB = Direction(m_figureB, m_paramB);
        acted = true;
    } else if (m_kind == kDistance) {
        CVertex* vA = nullptr;
        CVertex* vB = nullptr;
        if (!DistanceVertices(*this, vA, vB)) return false;
        PlaceAtDistance(m_figureB, vB, vA, m_value);
        m_lastA = vA->m_position;
        m_lastB = vB->m_position;
        acted = true;
    } else if (m_kind == kConnector) {
        acted = RouteConnector();
    } else {
        acted = ConstraintWave::Act(this, m_figureA);
    }
    // The range test leans on the order of the kind values, so a new kind placed between these two
    // would be marked as well.
    if (acted && m_kind >= kPoint && m_kind <= kDistance) ConstraintWave::MarkActed(this);
    wave.Finish();
    return acted;
}

// Rebuilds the whole line, not just the end this constraint holds, so both ends are gathered again
// from all the connector constraints that can be found.
bool CConstraint::RouteConnector() {
    CFigure* line = m_figureB;
    if (line == nullptr) return false;
    ConstraintWave::BeforeMove(line);
    const OutlinePolylines outline = line->GetOutlinePolylines();
    // The first and last outline points stand in for ends that no constraint holds, so at least
    // two points are needed.
    if (outline.empty() || outline.front().size() < 2) return false;

    ConnectorRegistry()[line].insert(this);
    CFigure* figure[2] = {nullptr, nullptr};
    float param[2] = {-1.0f, -1.0f};
    const CVector defaults[2] = {outline.front().front(), outline.front().back()};
    // The ends come from every connector constraint of the line, in its own
    // list and in the lists of the figures linked to it; the last one found
    // for an end wins.
    std::unordered_set<const CFigure*> seen{line};
    auto take = [&](const CFigure* owner) {
        for (const CConstraint* c : owner->GetConstraints()) {
            if (c == nullptr || c->m_kind != kConnector || c->m_figureB != line) continue;
            // Parameter B tells the ends apart: 0 is the start and 1 the end, with the split at
            // 0.5.
            const int end = c->m_paramB < 0.5f ? 0 : 1;
            figure[end] = c->m_figureA;
            param[end] = c->m_paramA;
        }
    };
    take(line);
    for (CObserver* observer : line->observers) {
        auto* other = CObserver::FigureOf(observer);
        if (other != nullptr && seen.insert(other).second) take(other);
    }

    const int style = ParamToRoundedInt(m_value);
    CVector point[2];
    CFigure* shape[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        point[k] = figure[k] != nullptr ? figure[k]->GetPortPoint(param[k]) : defaults[k];
        // An end attached to another connector line still takes its point from that line, but is
        // handed on without a shape, so the router treats it as a free end and has no box to avoid
        // there.
        shape[k] = figure[k] != nullptr && !figure[k]->IsConnectorLine() ? figure[k] : nullptr;
    }
    ConnectorRoute::Path route =
        ConnectorRoute::Build(shape[0], param[0], point[0], shape[1], param[1], point[1], style);
    for (CVector& p : route) {
        // The route is checked before the mesh is replaced, so a bad point leaves the old line in
        // place.
        if (!IsFinitePoint(p)) return false;
        p.z = 0.0;
    }

    ConstraintWave::Scope wave;
    line->SetMeshFromPolylines({route});
    ConstraintWave::MeshReplaced(line);
    // The re-routed line announces its move, except to its own connectors.
    ConstraintWave::SetAnnouncingLine(line);
    line->NotifyMoved();
    // Cleared straight after the notice, so that later moves of the line are announced to its
    // connectors again.
    ConstraintWave::SetAnnouncingLine(nullptr);
    wave.Finish();
    return true;
}

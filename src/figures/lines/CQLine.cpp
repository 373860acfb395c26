/*
 * Holds the second point of each segment to one of two directions, then builds outline and mesh
 * from the result. InputPoint hands first points to the base line's input step; in step 2
 * ConstrainSecondPoint writes the held point to endB. A button-up stores endB and marks the
 * outline dirty, and CommitSegment, called after it, turns the newest start and end into geometry.
 */
#include "figures/lines/CQLine.h"

#include <cmath>

#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"

namespace {

// A direction shorter than this has none: the second point stays.
constexpr double kMinDirection = 1e-12;

} // namespace

CQLine::CQLine() {
    m_className = "CQLine";
    m_outlineDirty = 1;
    CFigure::SetDragVector(m_zeroVector, m_zeroVector);
}

CQLine::~CQLine() = default;

bool CQLine::Open(ByteReader& file) {
    if (!CLine::Open(file)) return false;
    m_className = "CQLine";
    return true;
}

CVector CQLine::ConstrainSecondPoint(CVector p) {
    const CVector s = RareOrDefault().endA;
    CVector u, n;
    u.SetToPlaneU();
    n.SetToPlaneV();
    bool uValid = true, nValid = true;
    if (m_kind == "qpline" || m_kind == "qtline") {
        const CRay& refRay = RareOrDefault().refRay;
        const CVector along = CVector::Sub(refRay.second, refRay.start);
        const double alongLength = CVector::Length(along, false);
        uValid = alongLength >= kMinDirection;
        if (uValid) u = along.Divide(alongLength);
        CRay ray = refRay;
        // Runs from the ray's closest point to p, so n points to the side of the ray on which p
        // lies.
        const CVector across = CVector::Sub(p, ray.ClosestPoint(p));
        const double acrossLength = CVector::Length(across, false);
        nValid = uValid && std::isfinite(acrossLength) && acrossLength >= kMinDirection;
        if (nValid) n = across.Divide(acrossLength);
        // Replaced after n was taken, so the pointer sets the sense of n while length, axis and
        // side come from the ray's end.
        if (m_kind == "qtline") p = refRay.second;
    }
    const CVector g = CVector::Sub(p, s);
    const double length = CVector::Length(g, false);
    CVector ps = p, ss = s;
    ps.WorldToScreenInPlace();
    ss.WorldToScreenInPlace();
    const double dx = ps.x - ss.x;
    const double dy = ps.y - ss.y;
    // Mostly across on the screen: along u; else along n.
    const bool acrossScreen = std::fabs(dx) > std::fabs(dy);
    const CVector& axis = acrossScreen ? u : n;
    // Without a usable axis endB keeps its earlier value.
    if (!(acrossScreen ? uValid : nValid)) return p;
    const double side = g.Dot(axis);
    // The full distance is laid along the axis, not its projection: s (0,0) and p (3,4), with axes
    // X and Y and an even screen scale, choose n and give endB (0,5).
    if (side != 0.0 && std::isfinite(side))
        Rare().endB = CVector::Add(s, CVector::Scale(axis, side > 0.0 ? length : -length));
    return p;
}

void CQLine::InputPoint(const CVector& point) {
    if (m_inputState != 2) {
        InputFirstPoint(point, m_ownLastInput);
        return;
    }
    const CVector p = ConstrainSecondPoint(point);
    if (m_buttonUpFlag) {
        // The constrained end is stored, but the next first point is tested against p, the
        // unconstrained one.
        Input().secondInputs.push_back(RareOrDefault().endB);
        m_ownLastInput = p;
        m_outlineDirty = 1;
        m_inputState = 3;
    }
    ClearInputGates();
}

bool CQLine::CommitSegment() {
    const InputState& input = InputOrDefault();
    if (!m_outlineDirty || input.firstInputs.empty() || input.secondInputs.empty()) return false;
    const CVector s = input.firstInputs.back();
    const CVector e = input.secondInputs.back();
    if (!OutlineList().empty() && !m_outline2.empty() && CVector::IsNearOnScreen(m_outline2.back(), s)) {
        OutlineList().push_back(s);
        m_outline2.push_back(e);
        GetMesh().Clear();
        // Three starts get the parameters 0, 1/3 and 2/3, and the last end gets 1.
        const float n = static_cast<float>(OutlineList().size());
        CVertex* previous = nullptr;
        for (std::size_t i = 0; i < OutlineList().size(); ++i)
            previous = AppendChainVertex(GetMesh(), previous, OutlineList()[i], static_cast<float>(i) / n);
        AppendChainVertex(GetMesh(), previous, e, 1.0f);
        m_outlineDirty = 0;
        return false;
    }
    OutlineList() = {s};
    m_outline2 = {e};
    m_box.Reset();
    m_box.Update(s);
    m_box.Update(e);
    MakeSegmentMesh(s, e, 0.0f, 1.0f);
    return true;
}

CLine::InputSnapshot CQLine::SaveInput() const {
    InputSnapshot s = CLine::SaveInput();
    s.own = m_ownLastInput;
    return s;
}

void CQLine::RestoreInput(const InputSnapshot& snapshot) {
    CLine::RestoreInput(snapshot);
    m_ownLastInput = snapshot.own;
}

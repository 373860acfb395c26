// Notifications and constraint links of a figure: the "Transparency" and
// "move" events, links between figures, the mesh-point access the constraints
// use and the constraint adders.
#include "figures/base/CFigure.h"
#include "figures/base/FigureMoves.h"
#include "figures/constraints/CConstraint.h"
#include "geometry/observer_events.h"
#include "mesh/CEdge.h"

#include <algorithm>

void CFigure::Update(const std::string& name, void* data) {
    if (name == events::kTransparency) {
        const float* value = data != nullptr ? static_cast<const float*>(static_cast<void**>(data)[0]) : nullptr;
        if (value == nullptr) return;
        // Not a number reads as 0, like every value not above 0.
        m_opacity = *value > 0.0f ? *value : 0.0f;
        if (!(m_opacity < 1.0)) m_opacity = 1.0;
        OnOpacityChanged();
    } else if (name == events::kMove) {
        // The constraints of this list that involve the mover join the wave
        // (all of them without a mover); those that acted in it already are
        // skipped, so a loop of mutual moves stops.
        CFigure* mover = data != nullptr ? static_cast<CFigure*>(static_cast<void**>(data)[0]) : nullptr;
        FigureMoves::Scope wave;
        FigureMoves::OwnListMoved(this, mover);
    }
}

void CFigure::AttachTo(CSubject* subject) {
    if (subject == nullptr) return;
    subject->Attach(this);
    m_notifyOnMove = 1;
    if (auto* figure = dynamic_cast<CFigure*>(subject)) figure->m_notifyOnMove = 1;
}

void CFigure::Attach(CObserver* observer) {
    CSubject::Attach(observer);
    if (auto* figure = CObserver::FigureOf(observer)) figure->NoteReferrer(this);
}

void CFigure::NotifyMoved() {
    if (!m_notifyOnMove) return;
    // One wave for the whole announcement: the linked figures hand over
    // their constraints first, in attach order, then this figure.
    FigureMoves::Scope wave;
    void* payload[2] = {static_cast<CFigure*>(this), nullptr};
    NotifyObservers(events::kMove, payload);
    CFigure::Update(events::kMove, payload);
}

void CFigure::NotifyClicked() {
    NotifyObservers(events::kClick, nullptr);
}

CVector CFigure::GetMeshPoint(int edgeId, int which) const {
    CVector point(0, 0, 0, 1);
    GetMesh().GetEdgePoint(point, edgeId, which);
    return point;
}

void CFigure::SetMeshPoint(const CVector& value, int edgeId, int which) {
    const CEdge* edge = GetMesh().GetEdge(edgeId);
    if (edge == nullptr) return;
    CVertex* moved = which <= 0 ? edge->GetEnd() : which == 1 ? edge->GetStart() : nullptr;
    FigureMoves::Scope wave;
    if (moved == nullptr) {
        // Nothing moves, but the figure's constraints are applied again all
        // the same (those not busy), as after any other call.
        FigureMoves::OwnListMoved(this, nullptr);
        return;
    }
    GetMesh().SetEdgeVector(value, edgeId, which);
    FigureMoves::VerticesMoved(this, &moved, 1);
}

CVertex* CFigure::GetMeshVertex(int id) const {
    return GetMesh().GetVertex(id);
}

// ---- The constraint list ---------------------------------------------------------

void CFigure::AppendConstraint(CConstraint* constraint) {
    if (constraint == nullptr) return;
    m_constraints.push_back(constraint);
    // The figures it names must find this list when they die.
    if (constraint->m_figureA != nullptr) constraint->m_figureA->NoteReferrer(this);
    if (constraint->m_figureB != nullptr) constraint->m_figureB->NoteReferrer(this);
}

std::unique_ptr<CConstraint> CFigure::TakeConstraint(CConstraint* constraint) {
    auto it = std::find(m_constraints.begin(), m_constraints.end(), constraint);
    if (constraint == nullptr || it == m_constraints.end()) return nullptr;
    m_constraints.erase(it);
    if (m_lastConstraint == constraint) m_lastConstraint = nullptr;
    return std::unique_ptr<CConstraint>(constraint);
}

std::vector<CFigure*> CFigure::ConstraintHolders() const {
    std::vector<CFigure*> holders;
    for (const Referrer& r : m_referrers)
        if (IsLive(r.figure, r.serial)) holders.push_back(r.figure);
    std::sort(holders.begin(), holders.end(),
              [](const CFigure* x, const CFigure* y) { return x->GetSerial() < y->GetSerial(); });
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    holders.insert(holders.begin(), const_cast<CFigure*>(this));
    return holders;
}

// ---- Adders ------------------------------------------------------------------------

bool CFigure::MakeConstraint(const ConstraintPick& a, const ConstraintPick& b, int kind, float angle,
                             double distance) {
    const bool byVertex = kind == kPoint || kind == kDistance;
    auto names = [byVertex](const ConstraintPick& pick) {
        if (pick.figure == nullptr) return false;
        const CMesh& mesh = pick.figure->GetMesh();
        return byVertex ? mesh.GetVertex(pick.id) != nullptr : mesh.GetEdge(pick.id) != nullptr;
    };
    if (!names(a) || !names(b)) return false;
    // A vector constraint needs two edges of some length; a refused one makes
    // no constraint and no link.
    if (kind == kVector && !CConstraint::CanMakeVector(a.figure, static_cast<float>(a.id), b.figure,
                                                       static_cast<float>(b.id)))
        return false;

    auto constraint = std::make_unique<CConstraint>(a.figure, b.figure);
    CConstraint* c = constraint.get();
    m_lastConstraint = c;
    const float idA = static_cast<float>(a.id);
    const float idB = static_cast<float>(b.id);
    switch (kind) {
    case kPoint: c->MakePoint(a.figure, a.id, b.figure, b.id); break;
    case kVector: c->MakeVector(a.figure, idA, b.figure, idB); break;
    case kHorizontal: c->MakeHorizontal(a.figure, idA); break;
    case kVertical: c->MakeVertical(a.figure, idA); break;
    case kAngle: c->MakeAngle(a.figure, idA, b.figure, idB, angle); break;
    case kColinear: c->MakeColinear(a.figure, idA, b.figure, idB); break;
    case kEqual: c->MakeEqual(a.figure, idA, b.figure, idB); break;
    case kDistance: c->MakeDistance(a.figure, a.id, b.figure, b.id, distance); break;
    default: break;
    }
    AppendConstraint(constraint.release());

    switch (kind) {
    case kAngle:
    case kColinear:
    case kEqual:
    case kDistance: c->Enforce(); break;
    case kHorizontal:
    case kVertical: c->Apply(a.figure); break;
    default: break; // the point and vector kinds record the present geometry as their rule
    }
    return true;
}

bool CFigure::AddPerpendicularConstraint(const ConstraintPick& a, const ConstraintPick& b) {
    return MakeConstraint(a, b, kAngle, 1.5707964f, 0.0);
}

bool CFigure::AddParallelConstraint(const ConstraintPick& a, const ConstraintPick& b) {
    return MakeConstraint(a, b, kAngle, 0.0f, 0.0);
}

bool CFigure::AddColinearConstraint(const ConstraintPick& a, const ConstraintPick& b) {
    return MakeConstraint(a, b, kColinear, 0.0f, 0.0);
}

bool CFigure::AddEqualConstraint(const ConstraintPick& a, const ConstraintPick& b) {
    return MakeConstraint(a, b, kEqual, 0.0f, 0.0);
}

bool CFigure::AddDistanceConstraint(const ConstraintPick& a, const ConstraintPick& b, double distance) {
    return MakeConstraint(a, b, kDistance, 0.0f, distance);
}

bool CFigure::AddHorizontalConstraint(const ConstraintPick& a) {
    return MakeConstraint(a, a, kHorizontal, 0.0f, 0.0);
}

bool CFigure::AddVerticalConstraint(const ConstraintPick& a) {
    return MakeConstraint(a, a, kVertical, 0.0f, 0.0);
}

bool CFigure::AddVectorConstraint(const ConstraintPick& a, const ConstraintPick& b) {
    return MakeConstraint(a, b, kVector, 0.0f, 0.0);
}

bool CFigure::AddPointConstraint(const ConstraintPick& a, const ConstraintPick& b) {
    return MakeConstraint(a, b, kPoint, 0.0f, 0.0);
}

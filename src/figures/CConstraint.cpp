/*
 * Makes constraints in two steps: the constructor takes a serial number and links the figures,
 * then one Make call sets the kind and caches the present geometry. The Make calls read the
 * figures passed to them and leave the stored figure pointers alone, so they must get the
 * constructor's figures in the same order.
 */
#include "figures/CConstraint.h"

#include "figures/CFigure.h"
#include "mesh/CVertex.h"

int& ConstraintSerialCounter() {
    static int counter = 0;
    return counter;
}

void ResetConstraintSerial() {
    ConstraintSerialCounter() = 0;
}

CConstraint::CConstraint(CFigure* a, CFigure* b)
    : m_serial(++ConstraintSerialCounter()), m_figureA(a), m_figureB(b) {
    // One null figure is enough to skip both registrations; a figure constrained to itself is
    // attached once.
    if (a != nullptr && b != nullptr) {
        a->AttachTo(b);
        if (a != b) b->AttachTo(a);
    }
}

namespace {

// Edge ids travel as floats; they are read back by truncation.
int EdgeId(float id) {
    return static_cast<int>(id);
}

CVector Direction(const CFigure* figure, float edge) {
    // Index -1 asks for the edge's direction, while 0 asks for its start point.
    return figure->GetMeshPoint(EdgeId(edge), -1);
}

CVector VertexPosition(const CFigure* figure, int id) {
    const CVertex* vertex = figure->GetMeshVertex(id);
    return vertex != nullptr ? vertex->GetPosition() : CVector();
}

} // namespace

void CConstraint::SetEdges(CFigure* a, float edgeA, CFigure* b, float edgeB) {
    m_paramA = edgeA;
    m_paramB = edgeB;
    m_lastA = Direction(a, edgeA);
    m_lastB = Direction(b, edgeB);
}

void CConstraint::MakePoint(CFigure* a, int vertexA, CFigure* b, int vertexB) {
    m_kind = kPoint;
    const CVertex* va = a->GetMeshVertex(vertexA);
    const CVertex* vb = b->GetMeshVertex(vertexB);
    // This kind stores the vertex's curve parameter instead of its id, since PointAt looks the
    // point up by parameter.
    m_paramA = va != nullptr ? va->m_curveParam : 0.0f;
    m_paramB = vb != nullptr ? vb->m_curveParam : 0.0f;
    m_lastA = a->GetMesh().PointAt(m_paramA);
    m_lastB = b->GetMesh().PointAt(m_paramB);
    // A minus B, so B plus the offset gives A: A at (5, 2) and B at (3, 1) keep (2, 1).
    m_offset = CVector::Sub(m_lastA, m_lastB);
}

void CConstraint::MakeVector(CFigure* a, float edgeA, CFigure* b, float edgeB) {
    m_kind = kVector;
    SetEdges(a, edgeA, b, edgeB);
    const double lengthB = CVector::Length(m_lastB, false);
    // An edge B of no length has no ratio to keep: 0 marks it.
    m_value = lengthB != 0.0 ? static_cast<float>(CVector::Length(m_lastA, false) / lengthB) : 0.0f;
    // B minus A, so swapping the figures flips the sign.
    m_angle = static_cast<float>(m_lastB.Angle(false) - m_lastA.Angle(false));
}

void CConstraint::MakeHorizontal(CFigure* a, float edgeA) {
    m_kind = kHorizontal;
    m_paramA = edgeA;
    m_lastA = Direction(a, edgeA);
}

void CConstraint::MakeVertical(CFigure* a, float edgeA) {
    m_kind = kVertical;
    m_paramA = edgeA;
    m_lastA = Direction(a, edgeA);
}

void CConstraint::MakeAngle(CFigure* a, float edgeA, CFigure* b, float edgeB, float angle) {
    m_kind = kAngle;
    SetEdges(a, edgeA, b, edgeB);
    m_angle = angle;
}

void CConstraint::MakeColinear(CFigure* a, float edgeA, CFigure* b, float edgeB) {
    m_kind = kColinear;
    SetEdges(a, edgeA, b, edgeB);
    m_angle = 0.0f;
    // Directions alone cannot tell colinear edges from merely parallel ones, so the start points
    // are cached too.
    m_lastStartA = a->GetMeshPoint(EdgeId(edgeA), 0);
    m_lastStartB = b->GetMeshPoint(EdgeId(edgeB), 0);
}

void CConstraint::MakeEqual(CFigure* a, float edgeA, CFigure* b, float edgeB) {
    m_kind = kEqual;
    SetEdges(a, edgeA, b, edgeB);
}

void CConstraint::MakeDistance(CFigure* a, int vertexA, CFigure* b, int vertexB, double distance) {
    m_kind = kDistance;
    m_paramA = static_cast<float>(vertexA);
    m_paramB = static_cast<float>(vertexB);
    // The requested distance, not the measured one, so it can differ from the gap between the
    // cached positions.
    m_value = static_cast<float>(distance);
    m_lastA = VertexPosition(a, vertexA);
    m_lastB = VertexPosition(b, vertexB);
}

bool CConstraint::Apply(CFigure*) {
    ++m_applyCalls;
    return false;
}

bool CConstraint::Enforce() {
    ++m_enforceCalls;
    return false;
}

/*
 * Builds constraint records, keeps track of which are alive, and copies them for undo and redo.
 * The constructor takes a serial number, enters the object in a live set and links its two
 * figures; a Make operation then gives it a kind, float parameters and, for most kinds, vectors
 * read from the geometry as it stands. Edge ids, vertex ids and indices share the same few float
 * fields, so the kind decides how each field is read. Snapshot and Restore carry those fields
 * across a deletion, and RefreshCache re-reads vectors once figures are back in place.
 */
#include "figures/constraints/CConstraint.h"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "figures/base/CFigure.h"
#include "figures/constraints/ConnectorRegistry.h"
#include "mesh/CVertex.h"

int& ConstraintSerialCounter() {
    static int counter = 0;
    return counter;
}

void ResetConstraintSerial() {
    ConstraintSerialCounter() = 0;
}

int ParamToInt(double value) {
    // Truncation of a value outside the int range is undefined; such a value
    // (and NaN, which fails both tests) names nothing.
    constexpr double kLow = static_cast<double>(std::numeric_limits<int>::min()) - 1.0;
    // Both bounds are exact in a double and exclusive: 2147483647.9 passes and truncates to
    // 2147483647, while 2147483648.0 gives -1.
    constexpr double kHigh = static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
    if (!(value > kLow && value < kHigh)) return -1;
    return static_cast<int>(value);
}

namespace {

// The constraints made and not yet deleted; never destroyed, since
// constraints may die during exit.
std::unordered_set<const CConstraint*>& LiveConstraints() {
    static auto* live = new std::unordered_set<const CConstraint*>;
    return *live;
}

} // namespace

bool CConstraint::IsLive(const CConstraint* constraint) {
    return constraint != nullptr && LiveConstraints().count(constraint) != 0;
}

// The member initialisers have already set both figures to null when the body runs, so SetFigures
// compares against null and returns at once for a constraint made without figures.
CConstraint::CConstraint(CFigure* a, CFigure* b) : m_serial(++ConstraintSerialCounter()) {
    LiveConstraints().insert(this);
    SetFigures(a, b);
}

void CConstraint::SetFigures(CFigure* a, CFigure* b) {
    // An unchanged pair is not linked a second time, so MakeConnector and the dimension kinds may
    // pass the constructor's own figures again. The comparison is ordered: the same two figures
    // exchanged count as a new pair.
    if (a == m_figureA && b == m_figureB) return;
    m_figureA = a;
    m_figureB = b;
    // Each hears the other's moves, and a dying one finds the other's list.
    if (a != nullptr && b != nullptr) {
        a->AttachTo(b);
        if (a != b) b->AttachTo(a);
    }
}

CConstraint::~CConstraint() {
    // Erased first, so IsLive already answers false while the rest of the destructor runs.
    LiveConstraints().erase(this);
    // Looked for whatever the kind now is, so a connector whose kind was
    // overwritten leaves no entry behind.
    if (m_kind == kConnector || !ConnectorRegistry().empty()) ForgetConnector(this);
}

int CConstraint::NodeIndex(int which) const {
    return ParamToRoundedInt(which == 0 ? m_paramA : m_paramB);
}

namespace {

// Edge ids travel as floats; they are read back by truncation.
int EdgeId(float id) {
    return ParamToInt(id);
}

// Index -1 asks for the edge's direction vector, whose length MakeVector uses as the edge length;
// 0 and 1 ask for the start and end points.
CVector Direction(const CFigure* figure, float edge) {
    return figure->GetMeshPoint(EdgeId(edge), -1);
}

// A missing vertex gives a default vector, which a caller cannot tell from a real position;
// RefreshCache therefore tests the vertex itself first.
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

// The vertex ids are not kept: each becomes a curve parameter, 0 when the vertex is missing. The
// points are then read back through those stored parameters, so the offset belongs to exactly what
// the constraint remembers.
void CConstraint::MakePoint(CFigure* a, int vertexA, CFigure* b, int vertexB) {
    m_kind = kPoint;
    const CVertex* va = a->GetMeshVertex(vertexA);
    const CVertex* vb = b->GetMeshVertex(vertexB);
    m_paramA = va != nullptr ? va->CurveParam() : 0.0f;
    m_paramB = vb != nullptr ? vb->CurveParam() : 0.0f;
    m_lastA = a->GetMesh().PointAt(m_paramA);
    m_lastB = b->GetMesh().PointAt(m_paramB);
    m_offset = CVector::Sub(m_lastA, m_lastB);
}

bool CConstraint::CanMakeVector(const CFigure* a, float edgeA, const CFigure* b, float edgeB) {
    return a != nullptr && b != nullptr && CVector::Length(Direction(a, edgeA), false) > 0.0 &&
           CVector::Length(Direction(b, edgeB), false) > 0.0;
}

bool CConstraint::MakeVector(CFigure* a, float edgeA, CFigure* b, float edgeB) {
    // Tested before the kind is set, so a refusal leaves the constraint as it was, and the
    // division below has a divisor above 0.
    if (!CanMakeVector(a, edgeA, b, edgeB)) return false;
    m_kind = kVector;
    SetEdges(a, edgeA, b, edgeB);
    m_value = static_cast<float>(CVector::Length(m_lastA, false) / CVector::Length(m_lastB, false));
    // The difference runs from A to B while the ratio is A over B. Lengths 6 and 3 with angles 0.5
    // and 1.25 store a ratio of 2 and a difference of 0.75. The difference is not wrapped into a
    // range here.
    m_angle = static_cast<float>(m_lastB.Angle(false) - m_lastA.Angle(false));
    return true;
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

void CConstraint::MakePerpendicular(CFigure* a, float edgeA, CFigure* b, float edgeB) {
    m_kind = kPerpendicular;
    SetEdges(a, edgeA, b, edgeB);
    m_lastStartA = a->GetMeshPoint(EdgeId(edgeA), 0);
    m_lastEndA = a->GetMeshPoint(EdgeId(edgeA), 1);
    m_lastStartB = b->GetMeshPoint(EdgeId(edgeB), 0);
    m_lastEndB = b->GetMeshPoint(EdgeId(edgeB), 1);
    m_angle = 1.5707964f;
}

void CConstraint::MakeAngle(CFigure* a, float edgeA, CFigure* b, float edgeB, float angle) {
    m_kind = kAngle;
    SetEdges(a, edgeA, b, edgeB);
    // Radians are expected here, whereas SetValue takes degrees.
    m_angle = angle;
}

void CConstraint::MakeColinear(CFigure* a, float edgeA, CFigure* b, float edgeB) {
    m_kind = kColinear;
    SetEdges(a, edgeA, b, edgeB);
    m_angle = 0.0f;
    m_lastStartA = a->GetMeshPoint(EdgeId(edgeA), 0);
    m_lastStartB = b->GetMeshPoint(EdgeId(edgeB), 0);
}

void CConstraint::MakeEqual(CFigure* a, float edgeA, CFigure* b, float edgeB) {
    m_kind = kEqual;
    // No number is stored for this rule; the edge lengths are present only in the two cached
    // directions.
    SetEdges(a, edgeA, b, edgeB);
}

void CConstraint::MakeDistance(CFigure* a, int vertexA, CFigure* b, int vertexB, double distance) {
    m_kind = kDistance;
    m_paramA = static_cast<float>(vertexA);
    m_paramB = static_cast<float>(vertexB);
    // The wanted distance is stored as given, not measured, so it may differ from the gap between
    // the two cached positions.
    m_value = static_cast<float>(distance);
    m_lastA = VertexPosition(a, vertexA);
    m_lastB = VertexPosition(b, vertexB);
}

void CConstraint::MakeConnector(CFigure* shape, float port, CFigure* line, int end, int style) {
    m_kind = kConnector;
    SetFigures(shape, line);
    m_paramA = port;
    m_paramB = static_cast<float>(end);
    m_value = static_cast<float>(style);
}

void CConstraint::MakeDimensionPoint(CFigure* figure, int pointIndex, CFigure* dimension, int dimensionEnd) {
    m_kind = kDimensionPoint;
    SetFigures(figure, dimension);
    m_paramA = static_cast<float>(pointIndex);
    m_paramB = static_cast<float>(dimensionEnd);
}

void CConstraint::MakeDimensionCircle(CFigure* circle, CFigure* dimension, const CVector& offset) {
    m_kind = kDimensionCircle;
    SetFigures(circle, dimension);
    m_offset = offset;
}

void CConstraint::MakeDimensionAngle(CFigure* figure, int i0, int i1, CFigure* dimension, int leg, int sign,
                                     int pick) {
    m_kind = kDimensionAngle;
    SetFigures(figure, dimension);
    m_paramA = static_cast<float>(i0);
    m_paramB = static_cast<float>(i1);
    m_value = static_cast<float>(leg);
    // For this kind m_value and m_angle hold the leg and the sign, not a distance or radians; code
    // reading either field must look at the kind first.
    m_angle = static_cast<float>(sign);
    m_offset = CVector(pick, 0, 0, 1);
    // The parameters are stored by now, so each early return below leaves out only the edge
    // direction.
    if (figure == nullptr || i0 < 0 || i1 < 0) return;
    const OutlinePolylines outline = figure->GetOutlinePolylines();
    if (outline.empty()) return;
    const OutlinePoints& points = outline.front();
    if (static_cast<std::size_t>(i0) >= points.size() || static_cast<std::size_t>(i1) >= points.size()) return;
    const CVector& p0 = points[static_cast<std::size_t>(i0)];
    const CVector& p1 = points[static_cast<std::size_t>(i1)];
    // Points (2, 1) and (5, 5) give (3, 4); z is dropped.
    m_lastA = CVector(p1.x - p0.x, p1.y - p0.y, 0, 1);
}

bool EstimateCircle(const CFigure* figure, CVector& centre, double& radius) {
    if (figure == nullptr) return false;
    const OutlinePolylines outline = figure->GetOutlinePolylines();
    if (outline.empty() || outline.front().size() < 3) return false;
    const OutlinePoints& points = outline.front();
    // Counting the repeat would pull the centre towards it: the closed square (0,0), (2,0), (2,2),
    // (0,2), (0,0) has m = 4, centre (1, 1) and radius 1.414, but averaging five points would give
    // (0.8, 0.8).
    const std::size_t m = points.size() - 1; // the last repeats the first on a closed outline
    double sx = 0.0, sy = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        sx += points[i].x;
        sy += points[i].y;
    }
    const double cx = sx / static_cast<double>(m);
    const double cy = sy / static_cast<double>(m);
    double sum = 0.0;
    for (std::size_t i = 0; i < m; ++i)
        sum += std::sqrt((points[i].x - cx) * (points[i].x - cx) + (points[i].y - cy) * (points[i].y - cy));
    const double r = sum / static_cast<double>(m);
    // A point that is not finite leaves no circle (NaN fails the test too).
    if (!(r > 0.0) || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
    centre = CVector(cx, cy, 0, 1);
    radius = r;
    return true;
}

double CConstraint::GetValue() const {
    if (m_kind == kDistance) return static_cast<double>(m_value);
    if (m_kind != kAngle) return 0.0;
    // Angles within 0.0001 radian, about 0.0057 degrees, of zero or the right angle read as exact
    // values, which hides the single-precision rounding of the stored angle. An angle of -90
    // degrees is not snapped.
    if (std::fabs(m_angle) < 0.0001f) return 0.0;
    if (std::fabs(static_cast<double>(m_angle) - 1.570796326794895) < 0.0001) return 90.0;
    return static_cast<double>(m_angle * 180.0f) / 3.14159265358979;
}

// Only the number changes; no figure moves here and the cached vectors stay. The value is not
// checked: a distance of 0 is stored, and the solving routine then moves nothing.
void CConstraint::SetValue(double value) {
    if (m_kind == kDistance) {
        m_value = static_cast<float>(value);
    } else if (m_kind == kAngle) {
        if (std::fabs(value) < 1e-6) m_angle = 0.0f;
        else if (std::fabs(value - 90.0) < 1e-6) m_angle = 1.5707963705062866f;
        else m_angle = static_cast<float>(value * 3.14159265358979 / 180.0);
    }
}

void CConstraint::RefreshCache() {
    if (m_figureA == nullptr || m_figureB == nullptr) return;
    if (m_kind == kDistance) {
        // A vertex that is gone keeps its last seen position instead of being overwritten by the
        // default vector.
        if (m_figureA->GetMeshVertex(ParamToInt(m_paramA)) != nullptr)
            m_lastA = VertexPosition(m_figureA, ParamToInt(m_paramA));
        if (m_figureB->GetMeshVertex(ParamToInt(m_paramB)) != nullptr)
            m_lastB = VertexPosition(m_figureB, ParamToInt(m_paramB));
    } else if (m_kind == kAngle || m_kind == kColinear || m_kind == kEqual) {
        m_lastA = Direction(m_figureA, m_paramA);
        m_lastB = Direction(m_figureB, m_paramB);
        m_lastStartA = m_figureA->GetMeshPoint(EdgeId(m_paramA), 0);
        m_lastStartB = m_figureB->GetMeshPoint(EdgeId(m_paramB), 0);
    }
}

// The wave flags and call counts are not copied, so a restored constraint starts with them at
// false and 0. A new field that undo must keep has to be added here, in ConstraintSnapshot and in
// Restore.
void CConstraint::Snapshot(ConstraintSnapshot& out) const {
    out.m_kind = m_kind;
    out.m_serial = m_serial;
    out.m_paramA = m_paramA;
    out.m_paramB = m_paramB;
    out.m_value = m_value;
    out.m_angle = m_angle;
    out.m_offset = m_offset;
    out.m_lastA = m_lastA;
    out.m_lastB = m_lastB;
    out.m_lastStartA = m_lastStartA;
    out.m_lastEndA = m_lastEndA;
    out.m_lastStartB = m_lastStartB;
    out.m_lastEndB = m_lastEndB;
    out.m_name = m_name;
}

CConstraint* ConstraintSnapshot::Restore(CFigure* a, CFigure* b) const {
    auto* constraint = new CConstraint(a, b);
    // Fields are set directly rather than through a Make operation, which would recompute the
    // cached vectors from the present geometry.
    constraint->m_kind = m_kind;
    // The constructor has already used up a number: with the counter at 7, restoring serial 3
    // leaves it at 8, and the next new constraint gets 9.
    constraint->m_serial = m_serial;
    constraint->m_paramA = m_paramA;
    constraint->m_paramB = m_paramB;
    constraint->m_value = m_value;
    constraint->m_angle = m_angle;
    constraint->m_offset = m_offset;
    constraint->m_lastA = m_lastA;
    constraint->m_lastB = m_lastB;
    constraint->m_lastStartA = m_lastStartA;
    constraint->m_lastEndA = m_lastEndA;
    constraint->m_lastStartB = m_lastStartB;
    constraint->m_lastEndB = m_lastEndB;
    constraint->m_name = m_name;
    return constraint;
}

#pragma once
// A geometric constraint between two figures, or between two parts of one
// figure: two points keep their offset, an edge stays horizontal, two edges
// stay parallel, and so on. A constraint remembers what its figures looked
// like when it last acted (its cached vectors) and restores its rule when one
// of them moves.
//
// This is the constraint's data and its making: the members, the kinds, the
// serial numbers, the registration of the two figures with each other, the
// Make operations of the thirteen kinds, the small queries and the circle
// estimate of the circle-dimension kind. Solving (Apply, Enforce, the per-kind
// routines and the connector routing) lives in
// drawing/snap/constraints/ConstraintSolve.cpp and runs in waves
// (ConstraintWave.h).
//
// A constraint sits in exactly one figure's constraint list, which owns it
// (CFigure::AppendConstraint). Deleting a constraint does not touch any list or
// link: whoever deletes one takes it out of its owner's list first.

#include <functional>
#include <string>

#include "geometry/CVector.h"

class CFigure;

// What a caller calls a figure in the sentences that describe constraints
// (the side panel passes its display names); Windows-1252 text.
using FigureNamer = std::function<std::string(const CFigure*)>;

enum ConstraintKind {
    kPoint = 0,
    kVector = 1,
    kHorizontal = 2,
    kVertical = 3,
    kPerpendicular = 4,
    kAngle = 5,
    kColinear = 6,
    kEqual = 7,
    kDistance = 8,
    kConnector = 9,
    kDimensionPoint = 10,
    kDimensionCircle = 11,
    kDimensionAngle = 12,
};

class CConstraint {
public:
    // Kind -1, not busy, the next serial number; a becomes an observer of b
    // and, when they differ, b of a, so both hear each other's moves (both
    // figures become linked). Null figures are not registered.
    CConstraint(CFigure* a, CFigure* b);
    // A connector leaves the connector registry (its line's entry goes with
    // the line's last connector). Lists and links are not touched.
    virtual ~CConstraint();

    CConstraint(const CConstraint&) = delete;
    CConstraint& operator=(const CConstraint&) = delete;

    // Whether the pointer names a constraint not yet deleted; it is not read,
    // so a stale pointer can be asked about.
    static bool IsLive(const CConstraint* constraint);

    // The Make operations: each sets the kind, the parameters and the cached
    // vectors from the figures' present geometry. Edge and vertex ids are
    // stored as floats; the ids must exist in the figures' meshes (the adders
    // of CFigure check them first). The figure arguments of the edge and
    // vertex kinds are read, not stored; MakeConnector and the dimension kinds
    // store theirs as A and B, linking figures other than the constructor's.
    void MakePoint(CFigure* a, int vertexA, CFigure* b, int vertexB);
    // False, changing nothing, when either edge has no length: the ratio
    // divides by one of them and the solver by the other.
    bool MakeVector(CFigure* a, float edgeA, CFigure* b, float edgeB);
    // Whether both edges have a length, as MakeVector needs.
    static bool CanMakeVector(const CFigure* a, float edgeA, const CFigure* b, float edgeB);
    void MakeHorizontal(CFigure* a, float edgeA);
    void MakeVertical(CFigure* a, float edgeA);
    // Both directions and the four end points; the angle is the
    // single-precision right angle.
    void MakePerpendicular(CFigure* a, float edgeA, CFigure* b, float edgeB);
    void MakeAngle(CFigure* a, float edgeA, CFigure* b, float edgeB, float angle);
    void MakeColinear(CFigure* a, float edgeA, CFigure* b, float edgeB);
    void MakeEqual(CFigure* a, float edgeA, CFigure* b, float edgeB);
    void MakeDistance(CFigure* a, int vertexA, CFigure* b, int vertexB, double distance);
    // A = the shape, B = the connector line; the port parameter (negative:
    // the shape's box centre), the line's end (0 or 1) and the route style.
    // Nothing is cached.
    void MakeConnector(CFigure* shape, float port, CFigure* line, int end, int style);
    // A = the measured figure, B = the dimension: the outline point index and
    // the dimension's end.
    void MakeDimensionPoint(CFigure* figure, int pointIndex, CFigure* dimension, int dimensionEnd);
    // A = the circle-like figure, B = its radial dimension; the offset of the
    // dimension's placement point from the estimated centre.
    void MakeDimensionCircle(CFigure* circle, CFigure* dimension, const CVector& offset);
    // A = the figure, B = the angular dimension: two outline point indices,
    // the leg (0 or 1), the sign (+1 or -1) and the pick number (offset x).
    // m_lastA becomes the step from point i0 to point i1 of A's first outline
    // polyline when both lie in it, else stays as it was.
    void MakeDimensionAngle(CFigure* figure, int i0, int i1, CFigure* dimension, int leg, int sign, int pick);

    // Re-establishes the rule after `moved` changed; true when something moved.
    // Outside a wave it opens one and runs it to its end; inside one it only
    // queues the constraint (the answer is then false).
    bool Apply(CFigure* moved);
    // Establishes a freshly made rule once, moving B (kinds 5 to 8), else as
    // Apply with A; in a wave of its own unless one runs.
    bool Enforce();

    // The routine of the kind alone, inside a wave: compares the figures with
    // the cached vectors and moves the other side; true when it moved
    // something. Unknown kinds answer false. A routine
    // whose edge, vertex or point is gone, or whose stored values are
    // degenerate (not finite, a distance or ratio not above 0, a distance
    // from a vertex to itself), moves nothing and answers false.
    bool ApplyKind(CFigure* moved);
    bool ApplyPoint(CFigure* moved);
    bool ApplyVector();
    bool ApplyHorizontal();
    bool ApplyVertical();
    bool ApplyPerpendicular(CFigure* moved);
    bool ApplyAngle();
    bool ApplyColinear();
    bool ApplyEqual();
    bool ApplyDistance();
    // Marks the connector line for routing once the wave's queue is empty.
    bool ApplyConnector();
    // The dimension kinds: B, a dimension, follows A. The end tied to A's
    // outline point moves onto it (10); the radial dimension follows A's
    // estimated circle (11); one leg of the angle lies along A's edge, the
    // other staying (12). False, changing nothing, when B is no dimension of
    // the kind or A's point, circle or edge is gone or degenerate.
    bool ApplyDimensionPoint();
    bool ApplyDimensionCircle();
    bool ApplyDimensionAngle();
    // The leg of the angular dimension B that A's edge follows (0 the start
    // leg, 1 the end leg), from the edge direction last seen; -1 when B has
    // no arc or none was seen. The sign says whether the edge points against
    // that leg (-1).
    int DimensionLeg(int* sign) const;
    // Routes B, the connector line, from all its connector constraints and
    // gives it the path; the line's re-routing then counts as its whole move.
    // False, changing nothing, when the line has fewer than 2 outline points
    // or the path is not finite.
    bool RouteConnector();

    bool Involves(const CFigure* figure) const { return figure == m_figureA || figure == m_figureB; }
    // B when the figure is A, otherwise A.
    CFigure* Other(const CFigure* figure) const { return figure == m_figureA ? m_figureB : m_figureA; }
    CFigure* GetFigureA() const { return m_figureA; }
    CFigure* GetFigureB() const { return m_figureB; }
    int GetKind() const { return m_kind; }
    // The rounded parameter of A (which 0) or of B (else): an outline point
    // index, the dimension end; -1 for a value no int holds.
    int NodeIndex(int which) const;
    // The kinds with an editable value: distance and angle.
    bool HasValue() const { return m_kind == kDistance || m_kind == kAngle; }
    bool IsAngle() const { return m_kind == kAngle; }
    bool IsConnector() const { return m_kind == kConnector; }
    bool IsDimensionPoint() const { return m_kind == kDimensionPoint; }
    bool IsDimensionCircle() const { return m_kind == kDimensionCircle; }
    bool IsDimensionAngle() const { return m_kind == kDimensionAngle; }

    // The value the user edits: the distance (kind 8), the angle in degrees
    // (kind 5, a stored right or zero angle reads exactly 90 or 0), else 0.
    double GetValue() const;
    // Sets the distance or the angle from degrees (90 and 0 store the exact
    // single-precision right and zero angles); other kinds ignore it.
    void SetValue(double value);
    // Re-reads the cached vectors from the figures (after undo or redo put
    // figures back): vertex positions for kind 8, edge directions and start
    // points for kinds 5 to 7.
    void RefreshCache();
    // The value copy undo keeps (below).
    void Snapshot(struct ConstraintSnapshot& out) const;
    int GetSerial() const { return m_serial; }

    // The words that show a constraint to the user (ConstraintTexts.cpp),
    // built from its present fields; Windows-1252 text.
    // The kind's word ("Distance", "Parallel", "Constraint" for no kind).
    std::string KindName() const;
    // The user's name, else the kind's word and the serial ("Equal 12").
    std::string GetLabel() const;
    // One line for the Properties dialog's list, with raw parameters.
    std::string Describe() const;
    // The two lines of the side panel's row as seen from the viewpoint
    // figure: with what (or on what) and which parts, and which figure moves.
    void DescribeFrom(const CFigure* viewpoint, const FigureNamer& namer, std::string& what,
                      std::string& text) const;
    // The panel row's tooltip sentence.
    std::string DescribeForPanel(const FigureNamer& namer) const;
    // The one-line description's name of figure B.
    std::string SecondFigureName() const;

    // How often the kind's routine ran (from Apply or in a wave) and how
    // often Enforce was called.
    int ApplyCalls() const { return m_applyCalls; }
    int EnforceCalls() const { return m_enforceCalls; }

    bool m_busy = false;  // acted in the running wave; cleared when the wave ends
    bool m_queued = false; // waiting in the running wave's queue
    int m_kind = -1;       // with the flags, the figures and the parameters: what a wave reads

private:
    int m_applyCalls = 0;
    int m_enforceCalls = 0;

public:
    int m_serial = 0;
    CFigure* m_figureA = nullptr;
    CFigure* m_figureB = nullptr; // equal to A for the one-figure kinds
    float m_paramA = 0.0f;        // edge id, vertex id or curve parameter of A, by kind
    float m_paramB = 0.0f;
    float m_value = 0.0f;         // distance (8), length ratio (1)
    float m_angle = 0.0f;         // radians: angle (5, 0 for 6), angle difference (1)
    std::string m_name;           // given by the user; empty for the default label
    CVector m_offset;             // fixed offset between two points (0)
    CVector m_lastA;              // A's point or edge direction as last seen
    CVector m_lastB;
    CVector m_lastStartA;         // start and end points of the edges as last seen
    CVector m_lastEndA;
    CVector m_lastStartB;
    CVector m_lastEndB;

private:
    // Stores the figures; figures new to the constraint are linked as the
    // constructor links its own.
    void SetFigures(CFigure* a, CFigure* b);
    // The two edge ids and their present directions.
    void SetEdges(CFigure* a, float edgeA, CFigure* b, float edgeB);
};

// The float parameters that carry integers (edge and vertex ids, point
// indices, the dimension end, the connector style) are read back through
// these: ParamToInt truncates toward zero, ParamToRoundedInt adds 0.5 first.
// A value that is not finite or lies outside the int range gives -1, which
// names nothing.
int ParamToInt(double value);
inline int ParamToRoundedInt(float value) {
    return ParamToInt(static_cast<double>(value) + 0.5);
}

// Estimates a circle from the figure's first outline polyline, leaving out its
// last point (the closing repeat of the first): the centre is the mean of the
// points (z 0), the radius their mean distance from it. False, writing
// nothing, with fewer than 3 points, a point that is not finite, or radius 0.
bool EstimateCircle(const CFigure* figure, CVector& centre, double& radius);

// The figure's name for the one-line description: its own name, else its
// class name without the leading 'C', in lower case ("rectangle").
std::string ConstraintFigureName(const CFigure* figure);
// The word for node or edge index of the figure's outline: "start", "end",
// "node 3", "edge 2"; empty for an edge of a two-vertex line and for a figure
// without vertices.
std::string ConstraintPartName(const CFigure* figure, int index, bool edge);
// namer(figure), then " (" part word ")" when there is a word for the
// rounded parameter.
std::string ConstraintNamedPart(const FigureNamer& namer, const CFigure* figure, float parameter, bool edge);

// The process-wide counter of constraint serial numbers: each new constraint
// takes the next value, so the first is number 1. A reader of stored
// constraints raises it to the largest number it read.
int& ConstraintSerialCounter();
// Back to 0 (tests).
void ResetConstraintSerial();

// The value copy of a constraint that undo and redo keep: every member but
// the figures, which the undo entry keeps beside it.
struct ConstraintSnapshot {
    int m_kind = -1;
    int m_serial = 0;
    float m_paramA = 0.0f;
    float m_paramB = 0.0f;
    float m_value = 0.0f;
    float m_angle = 0.0f;
    CVector m_offset;
    CVector m_lastA;
    CVector m_lastB;
    CVector m_lastStartA;
    CVector m_lastEndA;
    CVector m_lastStartB;
    CVector m_lastEndB;
    std::string m_name;

    // A new constraint between the two figures (registered with each other)
    // with every member copied, its old serial included; the serial counter
    // is not lowered. The caller appends it to the owner's list.
    CConstraint* Restore(CFigure* a, CFigure* b) const;
};

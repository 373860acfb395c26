#pragma once
// A geometric constraint between two figures, or between two parts of one
// figure: two points keep their offset, an edge stays horizontal, two edges
// stay parallel, and so on. A constraint remembers what its figures looked
// like when it last acted (its cached vectors) and restores its rule when one
// of them moves.
//
// This is the constraint's data and its making: the members, the kinds, the
// serial numbers, the registration of the two figures with each other and the
// Make operations of the point, vector, horizontal, vertical, angle, colinear,
// equal and distance kinds. Solving (Apply, Enforce, the per-kind routines and
// the connector routing) lives in drawing/snap/constraints/ConstraintSolve.cpp
// and runs in waves (ConstraintWave.h).
//
// A constraint sits in exactly one figure's constraint list, which owns it
// (CFigure::AppendConstraint). Deleting a constraint does not touch any list or
// link: whoever deletes one takes it out of its owner's list first.

#include <string>

#include "geometry/CVector.h"

class CFigure;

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
    virtual ~CConstraint() = default;

    CConstraint(const CConstraint&) = delete;
    CConstraint& operator=(const CConstraint&) = delete;

    // The Make operations: each sets the kind, the parameters and the cached
    // vectors from the figures' present geometry. Edge and vertex ids are
    // stored as floats; the ids must exist in the figures' meshes (the adders
    // of CFigure check them first).
    void MakePoint(CFigure* a, int vertexA, CFigure* b, int vertexB);
    void MakeVector(CFigure* a, float edgeA, CFigure* b, float edgeB);
    void MakeHorizontal(CFigure* a, float edgeA);
    void MakeVertical(CFigure* a, float edgeA);
    void MakeAngle(CFigure* a, float edgeA, CFigure* b, float edgeB, float angle);
    void MakeColinear(CFigure* a, float edgeA, CFigure* b, float edgeB);
    void MakeEqual(CFigure* a, float edgeA, CFigure* b, float edgeB);
    void MakeDistance(CFigure* a, int vertexA, CFigure* b, int vertexB, double distance);

    // Re-establishes the rule after `moved` changed; true when something moved.
    // Outside a wave it opens one and runs it to its end; inside one it only
    // queues the constraint (the answer is then false).
    bool Apply(CFigure* moved);
    // Establishes a freshly made rule once, moving B (kinds 5 to 8), else as
    // Apply with A; in a wave of its own unless one runs.
    bool Enforce();

    // The routine of the kind alone, inside a wave: compares the figures with
    // the cached vectors and moves the other side; true when it moved
    // something. Kinds 10 to 12 and unknown kinds answer false. A routine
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

    // How often the kind's routine ran (from Apply or in a wave) and how
    // often Enforce was called.
    int ApplyCalls() const { return m_applyCalls; }
    int EnforceCalls() const { return m_enforceCalls; }

    bool m_busy = false;  // acted in the running wave; cleared when the wave ends
    bool m_queued = false; // waiting in the running wave's queue
    std::string m_name;   // given by the user; empty for the default label
    int m_serial = 0;
    CFigure* m_figureA = nullptr;
    CFigure* m_figureB = nullptr; // equal to A for the one-figure kinds
    float m_paramA = 0.0f;        // edge id, vertex id or curve parameter of A, by kind
    float m_paramB = 0.0f;
    float m_value = 0.0f;         // distance (8), length ratio (1)
    float m_angle = 0.0f;         // radians: angle (5, 0 for 6), angle difference (1)
    CVector m_offset;             // fixed offset between two points (0)
    CVector m_lastA;              // A's point or edge direction as last seen
    CVector m_lastB;
    CVector m_lastStartA;         // start and end points of the edges as last seen
    CVector m_lastEndA;
    CVector m_lastStartB;
    CVector m_lastEndB;
    int m_kind = -1;

private:
    // The two edge ids and their present directions.
    void SetEdges(CFigure* a, float edgeA, CFigure* b, float edgeB);

    int m_applyCalls = 0;
    int m_enforceCalls = 0;
};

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

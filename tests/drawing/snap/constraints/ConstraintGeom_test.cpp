/*
 * Checks plane-geometry helpers that pick a direction at an angle, slide an edge onto a line,
 * scale a vector and find an edge's vertex. Figures are built from point lists by GiveChain, and
 * edges are addressed by id, the first being 0. Results are read back through GetMeshPoint, where
 * 0 asks for the edge's start, 1 for its end and -1 for the vector from start to end.
 */
#include "drawing/snap/constraints/ConstraintGeom.h"

#include <gtest/gtest.h>

#include <cmath>

#include "figures/base/CFigure.h"
#include "figures/figure_probe.h"
#include "mesh/CVertex.h"
#include "support/vector_expect.h"

namespace {

constexpr double kPi = 3.14159265358979;

TEST(ConstraintGeom, ChooseAngledDirectionTakesTheCandidateNearestTheReference) {
    const struct {
        CVector base, reference;
        double angle, length, x, y;
    } cases[] = {
        {CVector(1, 0, 0), CVector(0.1, -5, 0), kPi / 2, 2, 0, -2},
        {CVector(1, 0, 0), CVector(0.1, 5, 0), kPi / 2, 2, 0, 2},
        // Angle 0: the base direction or its opposite, each offered twice.
        {CVector(0, 3, 0), CVector(0.2, -1, 0), 0, 4, 0, -4},
        {CVector(0, 3, 0), CVector(0.2, 1, 0), 0, 4, 0, 4},
        {CVector(1, 1, 0), CVector(-3, 0.5, 0), kPi / 4, 1, -1, 0},
        // A tie goes to the first candidate, base angle plus the angle.
        {CVector(1, 0, 0), CVector(0, 0, 0), kPi / 2, 1, 0, 1},
    };
    for (const auto& k : cases) {
        // In the 45 degree row the base itself lies at 45, so the candidates are 90 and 0 with
        // their opposites 270 and 180; (-3, 0.5) is nearest to 180, giving (-1, 0). The base's own
        // length of 1.41 does not reach the result.
        const CVector v = ConstraintGeom::ChooseAngledDirection(k.base, k.reference, k.angle, k.length);
        ExpectPoint(v, k.x, k.y, 1e-12);
    }
}

TEST(ConstraintGeom, ShiftEdgeOntoLineMovesBothVerticesAlongTheNormal) {
    FigureProbe a, b;
    GiveChain(a, {{0, 0}, {10, 0}});
    GiveChain(b, {{3, 4}, {8, 4}});
    ConstraintGeom::ShiftEdgeOntoLine(&a, 0, &b, 0);
    ExpectPoint(b.GetMeshPoint(0, 0), 3, 0);
    ExpectPoint(b.GetMeshPoint(0, 1), 8, 0);

    // A slanted line: b's start lands on it, its direction is kept.
    FigureProbe slant, edge;
    GiveChain(slant, {{0, 0}, {1, 1}});
    GiveChain(edge, {{2, 0}, {3, 1}});
    // The foot of the perpendicular from (2, 0) to the line y = x is (1, 1).
    ConstraintGeom::ShiftEdgeOntoLine(&slant, 0, &edge, 0);
    const CVector start = edge.GetMeshPoint(0, 0);
    EXPECT_NEAR(start.x, start.y, 1e-12);
    ExpectPoint(edge.GetMeshPoint(0, -1), 1, 1, 1e-12);

    // Nothing moves for an a edge of no length or an absent edge.
    FigureProbe point, c;
    GiveChain(point, {{5, 5}, {5, 5}});
    GiveChain(c, {{3, 4}, {8, 4}});
    ConstraintGeom::ShiftEdgeOntoLine(&point, 0, &c, 0);
    // Both chains have the single edge 0, so id 7 is absent on either side.
    ConstraintGeom::ShiftEdgeOntoLine(&a, 7, &c, 0);
    ConstraintGeom::ShiftEdgeOntoLine(&a, 0, &c, 7);
    ConstraintGeom::ShiftEdgeOntoLine(&a, 0, nullptr, 0);
    ExpectPoint(c.GetMeshPoint(0, 0), 3, 4);
    ExpectPoint(c.GetMeshPoint(0, 1), 8, 4);
}

TEST(ConstraintGeom, ScaleToLengthAndEdgeVertex) {
    CVector v(3, 4, 9);
    v.w = 0.5;
    // The length is taken in x and y alone: (3, 4) is 5 long, so both double, and z = 9 plays no
    // part.
    const CVector scaled = ConstraintGeom::ScaleToLength(v, 10);
    ExpectNear(scaled, 6, 8, 0);
    EXPECT_EQ(scaled.w, 0.5);
    // With x and y both zero there is no direction to keep, and the result falls back to +x.
    ExpectNear(ConstraintGeom::ScaleToLength(CVector(0, 0, 7), 10), 10, 0, 0);
    ExpectNear(ConstraintGeom::ScaleToLength(CVector(-2, 0, 0), 3), -3, 0, 0);

    FigureProbe figure;
    GiveChain(figure, {{1, 2}, {5, 6}});
    const CVertex* start = ConstraintGeom::EdgeVertex(&figure, 0, false);
    const CVertex* end = ConstraintGeom::EdgeVertex(&figure, 0, true);
    ASSERT_TRUE(start != nullptr && end != nullptr);
    ExpectPoint(start->GetPosition(), 1, 2);
    ExpectPoint(end->GetPosition(), 5, 6);
    EXPECT_EQ(ConstraintGeom::EdgeVertex(&figure, 1, true), nullptr);
    EXPECT_EQ(ConstraintGeom::EdgeVertex(&figure, -1, false), nullptr);
    EXPECT_EQ(ConstraintGeom::EdgeVertex(nullptr, 0, false), nullptr);
}

} // namespace

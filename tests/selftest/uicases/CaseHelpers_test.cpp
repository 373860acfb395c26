#include "selftest/uicases/CaseHelpers.h"

#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
TEST(CaseHelpers, AQuarterTurnIsCounterClockwiseAboutTheCentre) {
    const CVector p = RotateQuarterTurn(MakeVector(10, 0), 0, 0);
    EXPECT_DOUBLE_EQ(p.x, 0);
    EXPECT_DOUBLE_EQ(p.y, 10);
    const CVector q = RotateQuarterTurn(MakeVector(0, 0), 300, 0); // the polar copy's shift
    EXPECT_DOUBLE_EQ(q.x, 300);
    EXPECT_DOUBLE_EQ(q.y, -300);
}

TEST(CaseHelpers, AnglesBetweenDirectionsAreOfLinesAndMinusOneForNone) {
    struct Row {
        CVector a, b;
        double want;
    };
    const Row rows[] = {
        {MakeVector(1, 0), MakeVector(0, 5), 90},
        {MakeVector(1, 0), MakeVector(3, 0), 0},
        {MakeVector(1, 0), MakeVector(-2, 0), 0}, // opposite directions
        {MakeVector(1, 1), MakeVector(0, 1), 45},
        {MakeVector(0, 0), MakeVector(1, 0), -1},
        {MakeVector(1, 0), MakeVector(0, 0), -1},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(AngleBetween(row.a, row.b), row.want, 1e-9) << row.a.x << "," << row.a.y;
}

TEST(CaseHelpers, ControlPointsAreCountedOnCurvesOnly) {
    CLine line(MakeVector(0, 0), MakeVector(10, 0));
    EXPECT_EQ(ControlPointCount(&line), -1);
    EXPECT_FALSE(IsClosedCurve(&line));
    CBezier single;
    single.controlPoints = {MakeVector(0, 0)};
    EXPECT_EQ(ControlPointCount(&single), 1);
    EXPECT_FALSE(IsClosedCurve(&single)) << "fewer than 2 control points";
    CBezier curve;
    curve.controlPoints = {MakeVector(0, 0), MakeVector(5, 5), MakeVector(10, 0), MakeVector(0.9, -0.9)};
    EXPECT_EQ(ControlPointCount(&curve), 4);
    EXPECT_TRUE(IsClosedCurve(&curve));
    curve.controlPoints.back() = MakeVector(1, 0);
    EXPECT_FALSE(IsClosedCurve(&curve)) << "1 apart is not closed";
}

} // namespace

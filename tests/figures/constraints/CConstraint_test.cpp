/*
 * Pins down what CConstraint stores and answers: serial numbers, links to its two figures, the
 * geometry each Make operation caches, value conversion, snapshots and index rounding. The figures
 * are small polylines, so each cached vector can be worked out by hand. A constraint links its
 * figures when it is constructed or when a Make operation names them, and the death of a figure
 * takes the constraint out of its owner's list. Remaking one object with another kind is allowed,
 * and several tests rely on it. EstimateCircle, which works on a figure's mesh, is checked at the
 * end.
 */
#include "figures/constraints/CConstraint.h"

#include "figures/base/CFigure.h"
#include "figures/figure_probe.h"
#include "support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

TEST(CConstraint, ConstructionNumbersAndLinks) {
    FigureProbe a, b;
    // The absolute numbers 1, 2 and 3 below require the serial counter to stand at its start when
    // this test begins.
    CConstraint first(&a, &b);
    CConstraint second(&a, &a);
    EXPECT_EQ(first.m_serial, 1);
    EXPECT_EQ(second.m_serial, 2);
    EXPECT_EQ(first.GetKind(), -1);
    EXPECT_FALSE(first.m_busy);
    EXPECT_TRUE(a.IsLinked() && b.IsLinked());
    // a observes b, b observes a, and a observes itself once.
    EXPECT_EQ(b.observers.size(), 1u);
    // One observer comes from the first constraint and one from the second. Registering both sides
    // of the self link would make it 3.
    EXPECT_EQ(a.observers.size(), 2u);
    EXPECT_TRUE(first.Involves(&a) && first.Involves(&b));
    EXPECT_EQ(first.Other(&a), &b);
    EXPECT_EQ(first.Other(&b), &a);
    EXPECT_FALSE(first.Apply(&a));
    EXPECT_FALSE(first.Enforce());
    // A kind without a routine: Enforce runs it through Apply with A.
    EXPECT_EQ(first.ApplyCalls(), 2);
    // ApplyCalls stands at 2 because the direct Apply above counts once and Enforce adds another
    // through its own call.
    EXPECT_EQ(first.EnforceCalls(), 1);
    CConstraint loose(nullptr, nullptr); // registers nothing
    EXPECT_EQ(loose.m_serial, 3);

    auto* dying = new CConstraint(nullptr, nullptr);
    EXPECT_TRUE(CConstraint::IsLive(dying) && CConstraint::IsLive(&first));
    delete dying;
    // The pointer dangles by now, so IsLive may compare the address but not follow it. No
    // constraint is constructed between the delete and this question, since a new one could land
    // on the same address and make the answer true.
    EXPECT_FALSE(CConstraint::IsLive(dying)); // asked without reading it
    EXPECT_FALSE(CConstraint::IsLive(nullptr));
}

TEST(CConstraint, MakeOperationsCacheThePresentGeometry) {
    FigureProbe a, b;
    // Edge 0 of a is the vector (4, 0) of length 4, edge 0 of b is (0, 2) of length 2. The
    // expected caches below follow from these two.
    GiveChain(a, {{0, 0}, {4, 0}});
    GiveChain(b, {{1, 1}, {1, 3}});
    CConstraint c(&a, &b);

    c.MakeVector(&a, 0, &b, 0);
    EXPECT_EQ(c.GetKind(), kVector);
    EXPECT_FLOAT_EQ(c.m_value, 2.0f);                       // 4 / 2
    EXPECT_FLOAT_EQ(c.m_angle, static_cast<float>(M_PI / 2)); // b's angle minus a's
    ExpectPoint(c.m_lastA, 4, 0);
    ExpectPoint(c.m_lastB, 0, 2);

    // The same object is made again as another kind. m_angle held pi / 2 from the vector kind and
    // has to return to 0, so a Make must not leave values of the kind before it.
    c.MakeColinear(&a, 0, &b, 0);
    EXPECT_EQ(c.GetKind(), kColinear);
    EXPECT_EQ(c.m_angle, 0.0f);
    ExpectPoint(c.m_lastStartA, 0, 0);
    ExpectPoint(c.m_lastStartB, 1, 1);

    // Here the numbers name vertices, not edges: vertex 1 of a is (4, 0), vertex 0 of b is (1, 1),
    // and the offset is A minus B, (3, -1).
    c.MakePoint(&a, 1, &b, 0);
    EXPECT_EQ(c.GetKind(), kPoint);
    EXPECT_EQ(c.m_paramA, 1.0f);
    EXPECT_EQ(c.m_paramB, 0.0f);
    ExpectPoint(c.m_offset, 3, -1);

    // The distance is stored as given and not measured: the two vertices are about 3.16 apart, yet
    // m_value is 12.5. That number is exact in a float, so plain equality works.
    c.MakeDistance(&a, 0, &b, 1, 12.5);
    EXPECT_EQ(c.GetKind(), kDistance);
    EXPECT_EQ(c.m_paramB, 1.0f);
    EXPECT_EQ(c.m_value, 12.5f);
    ExpectPoint(c.m_lastB, 1, 3);

    // A kind with one figure puts its edge in the A fields, even though b was the second figure at
    // construction.
    c.MakeHorizontal(&b, 0);
    EXPECT_EQ(c.GetKind(), kHorizontal);
    ExpectPoint(c.m_lastA, 0, 2);
}

TEST(CConstraint, VectorOfAZeroLengthEdgeIsRefused) {
    FigureProbe a, b;
    GiveChain(a, {{0, 0}, {4, 0}});
    GiveChain(b, {{1, 1}, {1, 1}});
    CConstraint c(&a, &b);
    // Either edge of no length refuses, leaving the constraint as it was.
    EXPECT_FALSE(c.MakeVector(&a, 0, &b, 0));
    // The edge of no length is tried in both places, because a length ratio fails with it as
    // divisor and means nothing with it as dividend.
    EXPECT_FALSE(c.MakeVector(&b, 0, &a, 0));
    // The refusal must come before the first write, so the kind is still -1 and the value still 0.
    EXPECT_EQ(c.GetKind(), -1);
    EXPECT_EQ(c.m_value, 0.0f);

    // The adder makes no constraint and no link.
    FigureProbe owner, empty;
    // New figures are needed here: a and b were linked when c was constructed, so IsLinked would
    // be true for them whatever the adder did.
    GiveChain(owner, {{0, 0}, {4, 0}});
    GiveChain(empty, {{2, 2}, {2, 2}});
    EXPECT_FALSE(owner.AddVectorConstraint({&owner, 0}, {&empty, 0}));
    EXPECT_TRUE(owner.GetConstraints().empty());
    EXPECT_FALSE(owner.IsLinked() || empty.IsLinked());
    // An edge may be constrained to itself. The list then holds 1 entry, which also shows that the
    // refused call before it added nothing.
    EXPECT_TRUE(owner.AddVectorConstraint({&owner, 0}, {&owner, 0}));
    EXPECT_EQ(owner.GetConstraints().size(), 1u);
}

TEST(CConstraint, ValueReadsAndWritesDistancesAndAngles) {
    FigureProbe a, b;
    GiveChain(a, {{0, 0}, {4, 0}});
    GiveChain(b, {{1, 1}, {1, 3}});
    CConstraint c(&a, &b);
    EXPECT_EQ(c.GetValue(), 0.0); // no kind yet
    // Without a kind the number has no meaning, so the write is dropped instead of being kept for
    // a later Make.
    c.SetValue(7.0);
    EXPECT_EQ(c.m_value, 0.0f);

    c.MakeDistance(&a, 0, &b, 1, 12.5);
    EXPECT_EQ(c.GetValue(), 12.5);
    // 0.1 has no exact float, so the check compares with 0.1f. Reading it back as a double would
    // not give 0.1.
    c.SetValue(0.1);
    EXPECT_EQ(c.m_value, 0.1f);

    c.MakeAngle(&a, 0, &b, 0, 0.5f);
    // Degrees go in, float radians are stored, degrees come out. The float nearest pi / 2 converts
    // to about 90.0000025, so reading exactly 90 needs snapping. -0.0000001 degrees is about
    // -1.7e-9 radians, which a float can hold, so the stored 0 is snapped too. 45 is not snapped,
    // and its row repeats the float multiplication by 180 before the double division, because the
    // comparison is exact.
    const struct {
        double set;
        float stored;
        double read;
    } cases[] = {
        {90.0, 1.5707963705062866f, 90.0},
        {90.0000001, 1.5707963705062866f, 90.0},
        {0.0, 0.0f, 0.0},
        {-0.0000001, 0.0f, 0.0},
        {45.0, static_cast<float>(45.0 * 3.14159265358979 / 180.0),
         static_cast<double>(static_cast<float>(45.0 * 3.14159265358979 / 180.0) * 180.0f) / 3.14159265358979},
    };
    for (const auto& k : cases) {
        c.SetValue(k.set);
        EXPECT_EQ(c.m_angle, k.stored) << k.set;
        EXPECT_EQ(c.GetValue(), k.read) << k.set;
    }
    c.MakeHorizontal(&a, 0);
    EXPECT_EQ(c.GetValue(), 0.0);
}

TEST(CConstraint, SnapshotRestoresEveryMemberAndKeepsTheSerial) {
    FigureProbe a, b;
    GiveChain(a, {{0, 0}, {4, 0}});
    GiveChain(b, {{1, 1}, {1, 3}});
    CConstraint c(&a, &b);
    c.MakeDistance(&a, 0, &b, 1, 12.5);
    c.m_name = "gap";
    // The name and this point get values unlike a default, so a member that Restore forgot would
    // show.
    c.m_lastEndB = CVector(9, 8, 7);
    ConstraintSnapshot kept;
    c.Snapshot(kept);
    // The temporary takes the next serial number and dies at the end of the statement; its number
    // marks where the counter stood before the restore.
    const int counter = CConstraint(nullptr, nullptr).m_serial;

    // The caller owns what Restore returns, hence the unique_ptr. The figures are handed in anew.
    // c is still alive, so for a while two constraints carry the same serial.
    const std::unique_ptr<CConstraint> back(kept.Restore(&a, &b));
    EXPECT_EQ(back->m_serial, c.m_serial);
    EXPECT_EQ(back->GetKind(), kDistance);
    EXPECT_EQ(back->m_name, "gap");
    EXPECT_EQ(back->GetValue(), 12.5);
    EXPECT_EQ(back->m_paramB, 1.0f);
    ExpectPoint(back->m_lastB, 1, 3);
    ExpectPoint(back->m_lastEndB, 9, 8);
    EXPECT_EQ(back->GetFigureA(), &a);
    EXPECT_EQ(back->GetFigureB(), &b);
    // The counter is not lowered: the next constraint gets a higher number.
    EXPECT_GT(CConstraint(nullptr, nullptr).m_serial, counter);
}

TEST(CConstraint, RefreshCacheRereadsTheFigures) {
    FigureProbe a, b;
    GiveChain(a, {{0, 0}, {4, 0}});
    GiveChain(b, {{1, 1}, {1, 3}});
    CConstraint distance(&a, &b);
    distance.MakeDistance(&a, 0, &b, 1, 5);
    CConstraint horizontal(&a, &a);
    horizontal.MakeHorizontal(&a, 0);
    // Vertex 1 of b goes from (1, 3) to (6, 7). The cache keeps the old point until RefreshCache
    // is called.
    b.Move(CVector(5, 4, 0, 0));
    distance.RefreshCache();
    ExpectPoint(distance.m_lastB, 6, 7);
    const CVector before = horizontal.m_lastA;
    // The turn changes the direction of a's edge, so a refresh of this kind would alter m_lastA.
    // The copy taken before it is what must still be there.
    a.Rotate(1.0f, 3);
    horizontal.RefreshCache(); // not a kind it refreshes
    ExpectPoint(horizontal.m_lastA, before.x, before.y);
}

TEST(CConstraint, MakeTableOfThePerpendicularConnectorAndDimensionKinds) {
    FigureProbe a, b;
    // Edge 0 is (4, 0) and edge 1 is (0, 3). They meet at (4, 0), which therefore appears below
    // both as the end of A and as the start of B.
    GiveChain(a, {{0, 0}, {4, 0}, {4, 3}});
    GiveChain(b, {{1, 1}, {1, 3}});

    CConstraint perpendicular(&a, &a);
    perpendicular.MakePerpendicular(&a, 0, &a, 1);
    EXPECT_EQ(perpendicular.GetKind(), kPerpendicular);
    EXPECT_EQ(perpendicular.m_angle, 1.5707964f);
    ExpectPoint(perpendicular.m_lastA, 4, 0);
    ExpectPoint(perpendicular.m_lastB, 0, 3);
    ExpectPoint(perpendicular.m_lastStartA, 0, 0);
    ExpectPoint(perpendicular.m_lastEndA, 4, 0);
    ExpectPoint(perpendicular.m_lastStartB, 4, 0);
    ExpectPoint(perpendicular.m_lastEndB, 4, 3);

    // The connector and dimension kinds store their figures as A and B;
    // the connector caches nothing.
    CConstraint connector(&a, &b);
    // The figures are named in the opposite order to the constructor's. The ones given to the Make
    // win, so A becomes b and B becomes a.
    connector.MakeConnector(&b, -1.0f, &a, 1, 2);
    EXPECT_EQ(connector.GetKind(), kConnector);
    EXPECT_EQ(connector.GetFigureA(), &b);
    EXPECT_EQ(connector.GetFigureB(), &a);
    EXPECT_EQ(connector.m_paramA, -1.0f);
    EXPECT_EQ(connector.m_paramB, 1.0f);
    EXPECT_EQ(connector.m_value, 2.0f);
    ExpectPoint(connector.m_lastA, 0, 0);

    CConstraint point(&a, &b);
    point.MakeDimensionPoint(&a, 2, &b, 1);
    EXPECT_EQ(point.GetKind(), kDimensionPoint);
    EXPECT_EQ(point.GetFigureA(), &a);
    EXPECT_EQ(point.GetFigureB(), &b);
    // NodeIndex(0) reads m_paramA and NodeIndex(1) reads m_paramB, each rounded to a whole number.
    EXPECT_EQ(point.NodeIndex(0), 2);
    EXPECT_EQ(point.NodeIndex(1), 1);

    CConstraint circle(&a, &b);
    circle.MakeDimensionCircle(&a, &b, CVector(5, -2, 0));
    EXPECT_EQ(circle.GetKind(), kDimensionCircle);
    ExpectPoint(circle.m_offset, 5, -2);

    // The angle kind caches the step between two outline points when both
    // lie in the outline, and keeps its default otherwise.
    const struct {
        // The outline is (0, 0), (4, 0), (4, 3). From point 0 to 2 the step is (4, 3), from 2 to 1
        // it is (0, -3). Index 3 is one past the end and -1 lies before the start, so those rows
        // expect (0, 0).
        int i0, i1;
        bool cached;
        double x, y;
    } angles[] = {{0, 2, true, 4, 3}, {2, 1, true, 0, -3}, {0, 3, false, 0, 0}, {-1, 1, false, 0, 0}};
    for (const auto& k : angles) {
        CConstraint angle(&a, &b);
        // The last three arguments end up in m_value, m_angle and the x of m_offset. They are
        // stored even when the indices lie outside the outline.
        angle.MakeDimensionAngle(&a, k.i0, k.i1, &b, 1, -1, 7);
        EXPECT_EQ(angle.GetKind(), kDimensionAngle);
        EXPECT_EQ(angle.GetFigureB(), &b);
        EXPECT_EQ(angle.m_paramA, static_cast<float>(k.i0));
        EXPECT_EQ(angle.m_value, 1.0f);
        EXPECT_EQ(angle.m_angle, -1.0f);
        ExpectPoint(angle.m_offset, 7, 0);
        EXPECT_EQ(angle.m_offset.w, 1.0);
        ExpectPoint(angle.m_lastA, k.x, k.y);
        EXPECT_EQ(angle.m_lastA.z, 0.0) << k.i0 << "," << k.i1 << (k.cached ? " cached" : "");
    }
    FigureProbe bare; // no outline at all
    CConstraint none(&bare, &b);
    none.MakeDimensionAngle(&bare, 0, 1, &b, 0, 1, 1);
    ExpectPoint(none.m_lastA, 0, 0);
}

TEST(CConstraint, FiguresStoredByAMakeAreLinkedSoTheirDeathClearsTheList) {
    auto shape = std::make_unique<FigureProbe>();
    FigureProbe line;
    GiveChain(*shape, {{0, 0}, {4, 0}});
    GiveChain(line, {{9, 9}, {12, 9}});
    // Made, appended to its owner, then given its figures, as the tools do.
    auto* connector = new CConstraint(nullptr, nullptr);
    // The constraint has no figures at this point, so the links checked below can come only from
    // MakeConnector. From here on the line holds the constraint, which is why the test does not
    // delete it.
    line.AppendConstraint(connector);
    connector->MakeConnector(shape.get(), 0.5f, &line, 0, 1);
    EXPECT_TRUE(shape->IsLinked() && line.IsLinked());
    // The dying shape removes the constraint from the line's list, although the line is the owner.
    // The raw pointer must not be used after this.
    shape.reset();
    EXPECT_TRUE(line.GetConstraints().empty());
}

TEST(CConstraint, KindQueriesAndCheckedIndices) {
    // Only the angle and distance kinds carry a value a user can read or set. 42 stands for a kind
    // the class does not know, and each query must answer false for it.
    const struct {
        int kind;
        bool value, angle, connector, dimPoint, dimCircle, dimAngle;
    } kinds[] = {
        {kPoint, false, false, false, false, false, false},
        {kAngle, true, true, false, false, false, false},
        {kDistance, true, false, false, false, false, false},
        {kConnector, false, false, true, false, false, false},
        {kDimensionPoint, false, false, false, true, false, false},
        {kDimensionCircle, false, false, false, false, true, false},
        {kDimensionAngle, false, false, false, false, false, true},
        {42, false, false, false, false, false, false},
    };
    for (const auto& k : kinds) {
        CConstraint c(nullptr, nullptr);
        // Writing the kind directly skips the Make operations, so the queries can be asked without
        // any figure.
        c.m_kind = k.kind;
        EXPECT_EQ(c.HasValue(), k.value) << k.kind;
        EXPECT_EQ(c.IsAngle(), k.angle) << k.kind;
        EXPECT_EQ(c.IsDimensionPoint(), k.dimPoint) << k.kind;
        EXPECT_EQ(c.IsDimensionCircle(), k.dimCircle) << k.kind;
        EXPECT_EQ(c.IsDimensionAngle(), k.dimAngle) << k.kind;
        EXPECT_EQ(c.IsConnector(), k.connector) << k.kind;
    }

    // Indices round by adding 0.5; values no int holds name nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Rounding adds 0.5 and then cuts towards zero: 2.6 becomes 3.1 and gives 3, -0.7 becomes -0.2
    // and gives 0, -3 becomes -2.5 and gives -2. The last row is the largest float below 2^31, so
    // it still fits an int, while 3e9 does not and gives -1. The range must be tested before the
    // cast, as casting such a float to int is undefined in C++.
    const struct {
        float param;
        int rounded, truncated;
    } params[] = {{2.0f, 2, 2},    {2.6f, 3, 2},       {-0.7f, 0, 0},        {-3.0f, -2, -3},
                  {nan, -1, -1},   {inf, -1, -1},      {-inf, -1, -1},       {3e9f, -1, -1},
                  {-3e9f, -1, -1}, {2147483520.0f, 2147483520, 2147483520}};
    for (const auto& k : params) {
        CConstraint c(nullptr, nullptr);
        c.m_paramA = k.param;
        c.m_paramB = k.param;
        EXPECT_EQ(c.NodeIndex(0), k.rounded) << k.param;
        EXPECT_EQ(c.NodeIndex(1), k.rounded) << k.param;
        EXPECT_EQ(ParamToInt(k.param), k.truncated) << k.param;
    }

    // A distance constraint whose vertex ids are not numbers refreshes nothing.
    FigureProbe a, b;
    GiveChain(a, {{0, 0}, {4, 0}});
    GiveChain(b, {{1, 1}, {1, 3}});
    CConstraint distance(&a, &b);
    distance.MakeDistance(&a, 0, &b, 1, 5);
    // The ids are spoiled after the Make, so the caches already hold good points. a then moves by
    // (1, 1): a refresh that still read its vertex 0 would store (1, 1) where (0, 0) is expected.
    distance.m_paramA = nan;
    distance.m_paramB = 3e9f;
    a.Move(CVector(1, 1, 0, 0));
    distance.RefreshCache();
    ExpectPoint(distance.m_lastA, 0, 0);
    ExpectPoint(distance.m_lastB, 1, 3);
    CConstraint angle(&a, &b);
    angle.MakeAngle(&a, 0, &b, 0, 0.0f);
    angle.m_paramA = -inf;
    angle.RefreshCache(); // an edge no int names reads as no edge
    ExpectPoint(angle.m_lastB, 0, 2);
}

TEST(CConstraint, EstimateCircle) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The centre is the mean of all points but the last, which for a closed outline repeats the
    // first. The square gives (1, 1) and radius sqrt(2). In the second row the mean of (0, 0) and
    // (4, 0) is (2, 0), and the far point (9, 9) has no say. Two points are too few, and
    // coincident ones would give radius 0.
    const struct {
        const char* what;
        std::vector<CVector> points;
        bool found;
        double cx, cy, radius;
    } cases[] = {
        {"square", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, true, 1, 1, std::sqrt(2.0)},
        {"three points, last left out", {{0, 0, 0}, {4, 0, 0}, {9, 9, 0}}, true, 2, 0, 2},
        {"two-point line", {{0, 0, 0}, {2, 0, 0}}, false, 0, 0, 0},
        {"coincident points", {{3, 3, 0}, {3, 3, 0}, {3, 3, 0}, {3, 3, 0}}, false, 0, 0, 0},
        {"not a number", {{0, 0, 0}, {nan, 0, 0}, {2, 2, 0}, {0, 0, 0}}, false, 0, 0, 0},
        {"infinite", {{0, 0, 0}, {inf, 0, 0}, {2, 2, 0}, {0, 0, 0}}, false, 0, 0, 0},
    };
    for (const auto& k : cases) {
        CFigure figure;
        figure.SetMeshFromPolylines({k.points});
        // The -7 values are markers: on a refusal both outputs must still hold them.
        CVector centre(-7, -7, -7);
        double radius = -7;
        EXPECT_EQ(EstimateCircle(&figure, centre, radius), k.found) << k.what;
        if (k.found) {
            EXPECT_NEAR(centre.x, k.cx, 1e-12) << k.what;
            EXPECT_NEAR(centre.y, k.cy, 1e-12) << k.what;
            EXPECT_EQ(centre.z, 0.0);
            EXPECT_NEAR(radius, k.radius, 1e-12) << k.what;
        } else {
            ExpectPoint(centre, -7, -7); // untouched
            EXPECT_EQ(radius, -7) << k.what;
        }
    }
    CFigure empty;
    CVector centre;
    double radius = 0;
    EXPECT_FALSE(EstimateCircle(&empty, centre, radius));
    EXPECT_FALSE(EstimateCircle(nullptr, centre, radius));
}

} // namespace

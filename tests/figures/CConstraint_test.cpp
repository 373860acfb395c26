/*
 * Exercises a constraint between two figures through probe figures with small, known point chains.
 * Construction links the figures and draws a serial number; a Make call then sets the kind and
 * caches the geometry as it stands at that moment. The remaining tests cover refused input, the
 * conversion of values, copying through a snapshot, and which cached points follow a figure once
 * it has moved.
 */
#include "figures/CConstraint.h"

#include "figures/CFigure.h"
#include "figures/figure_probe.h"
#include "support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(CConstraint, ConstructionNumbersAndLinks) {
    FigureProbe a, b;
    CConstraint first(&a, &b);
    CConstraint second(&a, &a);
    // Serials come from a counter shared by all constraints, so these literals depend on it being
    // at its start when the test begins.
    EXPECT_EQ(first.m_serial, 1);
    EXPECT_EQ(second.m_serial, 2);
    EXPECT_EQ(first.GetKind(), -1);
    EXPECT_FALSE(first.m_busy);
    EXPECT_TRUE(a.IsLinked() && b.IsLinked());
    // a observes b, b observes a, and a observes itself once.
    EXPECT_EQ(b.observers.size(), 1u);
    EXPECT_EQ(a.observers.size(), 2u);
    EXPECT_TRUE(first.Involves(&a) && first.Involves(&b));
    EXPECT_EQ(first.Other(&a), &b);
    EXPECT_EQ(first.Other(&b), &a);
    // With no kind set there is nothing to apply or enforce. Both return false, yet the calls are
    // still counted.
    EXPECT_FALSE(first.Apply(&a));
    EXPECT_FALSE(first.Enforce());
    EXPECT_EQ(first.ApplyCalls(), 1);
    EXPECT_EQ(first.EnforceCalls(), 1);
    CConstraint loose(nullptr, nullptr); // registers nothing
    EXPECT_EQ(loose.m_serial, 3);
}

TEST(CConstraint, MakeOperationsCacheThePresentGeometry) {
    FigureProbe a, b;
    GiveChain(a, {{0, 0}, {4, 0}});
    GiveChain(b, {{1, 1}, {1, 3}});
    CConstraint c(&a, &b);

    c.MakeVector(&a, 0, &b, 0);
    EXPECT_EQ(c.GetKind(), kVector);
    EXPECT_FLOAT_EQ(c.m_value, 2.0f);                       // 4 / 2
    EXPECT_FLOAT_EQ(c.m_angle, static_cast<float>(M_PI / 2)); // b's angle minus a's
    // For this kind the cache holds edge vectors, not points: b's edge is (1, 3) - (1, 1) = (0,
    // 2).
    ExpectPoint(c.m_lastA, 4, 0);
    ExpectPoint(c.m_lastB, 0, 2);

    c.MakeColinear(&a, 0, &b, 0);
    EXPECT_EQ(c.GetKind(), kColinear);
    EXPECT_EQ(c.m_angle, 0.0f);
    ExpectPoint(c.m_lastStartA, 0, 0);
    ExpectPoint(c.m_lastStartB, 1, 1);

    // Here the indices pick points, not edges, and are kept as floats. The offset is a's point
    // minus b's: (4, 0) - (1, 1) = (3, -1).
    c.MakePoint(&a, 1, &b, 0);
    EXPECT_EQ(c.GetKind(), kPoint);
    EXPECT_EQ(c.m_paramA, 1.0f);
    EXPECT_EQ(c.m_paramB, 0.0f);
    ExpectPoint(c.m_offset, 3, -1);

    // The distance is stored as given, not measured: (0, 0) and (1, 3) are only about 3.16 apart.
    // The cached B is now the point itself.
    c.MakeDistance(&a, 0, &b, 1, 12.5);
    EXPECT_EQ(c.GetKind(), kDistance);
    EXPECT_EQ(c.m_paramB, 1.0f);
    EXPECT_EQ(c.m_value, 12.5f);
    ExpectPoint(c.m_lastB, 1, 3);

    c.MakeHorizontal(&b, 0);
    EXPECT_EQ(c.GetKind(), kHorizontal);
    // Setting the kind does not level the edge; the cache still shows b's vertical (0, 2).
    ExpectPoint(c.m_lastA, 0, 2);
}

TEST(CConstraint, VectorOfAZeroLengthEdgeIsRefused) {
    FigureProbe a, b;
    GiveChain(a, {{0, 0}, {4, 0}});
    GiveChain(b, {{1, 1}, {1, 1}});
    CConstraint c(&a, &b);
    // Either edge of no length refuses, leaving the constraint as it was.
    EXPECT_FALSE(c.MakeVector(&a, 0, &b, 0));
    EXPECT_FALSE(c.MakeVector(&b, 0, &a, 0));
    EXPECT_EQ(c.GetKind(), -1);
    EXPECT_EQ(c.m_value, 0.0f);

    // The adder makes no constraint and no link.
    FigureProbe owner, empty;
    GiveChain(owner, {{0, 0}, {4, 0}});
    GiveChain(empty, {{2, 2}, {2, 2}});
    EXPECT_FALSE(owner.AddVectorConstraint({&owner, 0}, {&empty, 0}));
    EXPECT_TRUE(owner.GetConstraints().empty());
    EXPECT_FALSE(owner.IsLinked() || empty.IsLinked());
    // An edge paired with itself is accepted, since its length is not zero. This shows that the
    // earlier refusal came from the empty edge and left the owner usable.
    EXPECT_TRUE(owner.AddVectorConstraint({&owner, 0}, {&owner, 0}));
    EXPECT_EQ(owner.GetConstraints().size(), 1u);
}

TEST(CConstraint, ValueReadsAndWritesDistancesAndAngles) {
    FigureProbe a, b;
    GiveChain(a, {{0, 0}, {4, 0}});
    GiveChain(b, {{1, 1}, {1, 3}});
    CConstraint c(&a, &b);
    EXPECT_EQ(c.GetValue(), 0.0); // no kind yet
    // Without a kind the write is dropped, so the stored value stays 0.
    c.SetValue(7.0);
    EXPECT_EQ(c.m_value, 0.0f);

    c.MakeDistance(&a, 0, &b, 1, 12.5);
    EXPECT_EQ(c.GetValue(), 12.5);
    c.SetValue(0.1);
    EXPECT_EQ(c.m_value, 0.1f);

    c.MakeAngle(&a, 0, &b, 0, 0.5f);
    // Angles are set and read in degrees but stored as float radians. An offset of 0.0000001
    // degrees disappears: -0.0000001 is stored as exactly 0, although a float could hold the tiny
    // radian value. The 45 degree row spells out the same float and double steps as the round
    // trip, because the result need not be exactly 45.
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
    // Set by hand to a value unlike any point of the figures, so a snapshot that skipped this
    // member would be noticed.
    c.m_lastEndB = CVector(9, 8, 7);
    ConstraintSnapshot kept;
    c.Snapshot(kept);
    // The temporary uses up a number just to read the counter, which puts it above the serial of
    // c.
    const int counter = CConstraint(nullptr, nullptr).m_serial;

    // The figures are supplied anew on restore, and the caller owns the returned constraint, hence
    // the unique_ptr.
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
    // Moves b's second point from (1, 3) to (6, 7). The distance cache is expected to show that
    // after RefreshCache.
    b.Move(CVector(5, 4, 0, 0));
    distance.RefreshCache();
    ExpectPoint(distance.m_lastB, 6, 7);
    const CVector before = horizontal.m_lastA;
    a.Rotate(1.0f, 3);
    // Rotating a changes its edge, but the horizontal constraint must keep the vector cached by
    // MakeHorizontal.
    horizontal.RefreshCache(); // not a kind it refreshes
    ExpectPoint(horizontal.m_lastA, before.x, before.y);
}

} // namespace

// The routine of each constraint kind, applied once from outside a wave.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/figure_probe.h"
#include "mesh/CVertex.h"
#include "support/vector_expect.h"

namespace {

constexpr double kDeg = 3.14159265358979 / 180.0;

CVector Vertex(const CFigure& f, int id) {
    return f.GetMeshVertexPosition(id);
}

// Writes the position field directly, so no constraint reacts to the move; the test then calls
// Apply itself and sees the effect of that one call.
void Put(FigureProbe& f, int id, double x, double y) {
    f.GetMeshVertex(id)->m_position = CVector(x, y, 0.0, 1.0);
}

double EdgeAngle(const CFigure& f, int edge) {
    return f.GetMeshPoint(edge, -1).Angle(true) / kDeg;
}

double EdgeLength(const CFigure& f, int edge) {
    return CVector::Length(f.GetMeshPoint(edge, -1), true);
}

// A constraint owned by `owner`, filled by `make`.
template <typename Make> CConstraint* Own(CFigure& owner, CFigure* a, CFigure* b, Make make) {
    auto* c = new CConstraint(a, b);
    owner.AppendConstraint(c);
    make(*c);
    return c;
}

// Horizontal drops the end onto the start's height and keeps x, so (10, 10) becomes (10, 0) and
// the edge gets shorter. Vertical keeps the length and points the edge up, so (0, -10) and (10, 0)
// both become (0, 10).
TEST(ConstraintSolve, HorizontalProjectsAndVerticalTurnsUp) {
    struct Case {
        bool horizontal;
        double ex, ey;     // the edge's end, its start at the origin
        bool acts;
        double rx, ry;     // the end afterwards
    };
    const Case cases[] = {
        {true, 10, 10, true, 10, 0},  {true, -10, 5, true, -10, 0}, {true, 7, 0, false, 7, 0},
        {false, 0, -10, true, 0, 10}, {false, 10, 0, true, 0, 10},  {false, 0, 4, false, 0, 4},
    };
    for (const Case& c : cases) {
        FigureProbe f;
        GiveChain(f, {{0, 0}, {c.ex, c.ey}});
        CConstraint* k = Own(f, &f, &f, [&](CConstraint& m) {
            if (c.horizontal) m.MakeHorizontal(&f, 0);
            else m.MakeVertical(&f, 0);
        });
        // Apply reports whether it moved something: an edge that already obeys the rule, such as
        // (7, 0) for Horizontal, gives false.
        EXPECT_EQ(k->Apply(&f), c.acts) << c.ex << "," << c.ey;
        ExpectPoint(Vertex(f, 1), c.rx, c.ry, 1e-5);
        ExpectPoint(Vertex(f, 0), 0, 0);
        EXPECT_FALSE(k->m_busy); // marks end with the wave
    }
}

// The edges start out at right angles, a 4 long and b 5 long, so a parallel rule is broken at
// first while a perpendicular one already holds.
struct TwoEdges : ::testing::Test {
    void SetUp() override {
        GiveChain(a, {{0, 0}, {4, 0}});
        GiveChain(b, {{0, 10}, {0, 15}});
    }
    FigureProbe a, b;
};

TEST_F(TwoEdges, PointKeepsTheOffsetTestingAFirst) {
    // This must come before the constraint is made, because MakePoint records the offset from the
    // positions it finds: A minus B, here (0, 0) - (-5, 0) = (5, 0).
    Put(b, 0, -5, 0);
    CConstraint* c = Own(b, &a, &b, [&](CConstraint& m) { m.MakePoint(&a, 0, &b, 0); });
    ExpectPoint(c->m_offset, 5, 0);
    Put(a, 0, 1, 2);
    EXPECT_TRUE(c->Apply(&a));
    // B is placed at A minus the offset: (1, 2) - (5, 0) = (-4, 2). When B leads, A goes to B plus
    // the offset: (-10, 0) + (5, 0) = (-5, 0).
    ExpectPoint(Vertex(b, 0), -4, 2);
    Put(b, 0, -10, 0);
    EXPECT_TRUE(c->Apply(&b));
    ExpectPoint(Vertex(a, 0), -5, 0);
    // Both moved: only B follows.
    Put(a, 0, 0, 0);
    Put(b, 0, 50, 50);
    EXPECT_TRUE(c->Apply(&a));
    ExpectPoint(Vertex(b, 0), -5, 0);
    ExpectPoint(Vertex(a, 0), 0, 0);
    EXPECT_FALSE(c->Apply(&a)); // nothing changed since
    FigureProbe stranger;
    Put(a, 0, 3, 3);
    // A has moved again, but the figure passed in is neither end of the constraint, so nothing is
    // done.
    EXPECT_FALSE(c->Apply(&stranger));
}

TEST_F(TwoEdges, ParallelTurnsTheOtherEdgeTheLeastWay) {
    struct Case {
        double turnA;     // degrees A's edge is turned to
        double expectedB; // B's angle afterwards
    };
    // Parallel ignores the sense of an edge. With A at 120 degrees, B can lie at 120 or -60; from
    // 0 the shorter turn is 60 degrees, so it ends at -60.
    for (Case t : {Case{30, 30}, Case{120, -60}}) {
        FigureProbe fa, fb;
        GiveChain(fa, {{0, 0}, {4, 0}});
        GiveChain(fb, {{0, 10}, {6, 10}});
        CConstraint* c = Own(fb, &fa, &fb, [&](CConstraint& m) { m.MakeAngle(&fa, 0, &fb, 0, 0.0f); });
        Put(fa, 1, 4 * std::cos(t.turnA * kDeg), 4 * std::sin(t.turnA * kDeg));
        EXPECT_TRUE(c->Apply(&fa));
        EXPECT_NEAR(EdgeAngle(fb, 0), t.expectedB, 1e-6) << t.turnA;
        EXPECT_NEAR(EdgeLength(fb, 0), 6, 1e-9);
        ExpectPoint(Vertex(fb, 0), 0, 10); // turned about its start
    }
    // Turning B turns A about its end.
    CConstraint* c = Own(b, &a, &b, [&](CConstraint& m) { m.MakeAngle(&a, 0, &b, 0, 0.0f); });
    // b starts out perpendicular to a, so the rule has to be brought into force before a later
    // move of b can be tested. Both 90 degree turns are equally short, which is why the checks
    // below accept either sense.
    c->Enforce();
    EXPECT_NEAR(b.GetMeshPoint(0, -1).y, 0, 1e-9); // parallel, either sense
    Put(b, 1, b.GetMeshVertexPosition(0).x, 15);
    EXPECT_TRUE(c->Apply(&b));
    ExpectPoint(Vertex(a, 1), 4, 0);
    EXPECT_NEAR(std::fabs(EdgeAngle(a, 0)), 90, 1e-6);
}

TEST_F(TwoEdges, PerpendicularAdderTurnsTheSecondEdge) {
    ASSERT_TRUE(b.AddPerpendicularConstraint({&a, 0}, {&b, 0}));
    // The rule already held when it was added, so B is knocked out of line by hand. Apply then has
    // to turn B, 5 long before and after, against A's new direction (4, 4).
    Put(b, 1, 5, 10); // B horizontal now: the next move of A fixes it
    Put(a, 1, 4, 4);
    EXPECT_TRUE(b.GetLastConstraint()->Apply(&a));
    const CVector dA = a.GetMeshPoint(0, -1);
    const CVector dB = b.GetMeshPoint(0, -1);
    EXPECT_NEAR(dA.x * dB.x + dA.y * dB.y, 0, 1e-5);
    EXPECT_NEAR(EdgeLength(b, 0), 5, 1e-5);
}

TEST_F(TwoEdges, EqualColinearAndDistance) {
    // Equal: A from 4 to 6 long; B takes 6 along its direction, start fixed.
    CConstraint* equal = Own(b, &a, &b, [&](CConstraint& m) { m.MakeEqual(&a, 0, &b, 0); });
    Put(a, 1, 6, 0);
    // B takes A's length itself, not the ratio they had when the rule was made: 5 becomes 6, where
    // keeping 4 to 5 would have given 7.5.
    EXPECT_TRUE(equal->Apply(&a));
    ExpectPoint(Vertex(b, 0), 0, 10);
    ExpectPoint(Vertex(b, 1), 0, 16);
    b.TakeConstraint(equal);

    // Colinear: A shifted sideways by 3 takes B with it.
    FigureProbe c1, c2;
    GiveChain(c1, {{0, 0}, {10, 0}});
    GiveChain(c2, {{20, 0}, {25, 0}});
    CConstraint* colinear = Own(c2, &c1, &c2, [&](CConstraint& m) { m.MakeColinear(&c1, 0, &c2, 0); });
    Put(c1, 0, 0, 3);
    Put(c1, 1, 10, 3);
    EXPECT_TRUE(colinear->Apply(&c1));
    // Only the sideways part changes: c2 keeps x = 20 and 25 while its height follows c1's line
    // from 0 to 3.
    ExpectPoint(Vertex(c2, 0), 20, 3);
    ExpectPoint(Vertex(c2, 1), 25, 3);

    // Distance 20: B's vertex slides along the joining line.
    FigureProbe d1, d2;
    GiveChain(d1, {{0, 0}, {1, 0}});
    GiveChain(d2, {{30, 0}, {31, 0}});
    CConstraint* distance = Own(d2, &d1, &d2, [&](CConstraint& m) { m.MakeDistance(&d1, 0, &d2, 0, 20.0); });
    // Enforce needs no prior move: it holds d1's vertex and pulls d2's from 30 in to 20.
    EXPECT_TRUE(distance->Enforce());
    ExpectPoint(Vertex(d2, 0), 20, 0);
    Put(d1, 0, 0, -5);
    EXPECT_TRUE(distance->Apply(&d1));
    const CVector v = CVector::Sub(Vertex(d2, 0), Vertex(d1, 0));
    EXPECT_NEAR(CVector::Length(v, true), 20, 1e-9);
    // From (0, -5) to (20, 0) the joining vector is (20, 5), about 20.6 long. Shortening it to 20
    // must keep its 4 to 1 slope.
    EXPECT_NEAR(v.x / v.y, 20.0 / 5.0, 1e-9);
}

TEST_F(TwoEdges, StaleOrDegenerateDataMovesNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        void (*spoil)(CConstraint&, FigureProbe& a, FigureProbe& b);
    };
    const Case cases[] = {
        {"edge gone", [](CConstraint& k, FigureProbe& a, FigureProbe& b) { k.MakeEqual(&a, 0, &b, 0); k.m_paramB = 7; }},
        {"edge id NaN",
         [](CConstraint& k, FigureProbe& a, FigureProbe& b) {
             // Each row that spoils a field does so after the Make call, since that call fills in
             // the same fields.
             k.MakeAngle(&a, 0, &b, 0, 0.0f);
             k.m_paramA = std::numeric_limits<float>::quiet_NaN();
         }},
        {"huge id",
         [](CConstraint& k, FigureProbe& a, FigureProbe&) {
             k.MakeHorizontal(&a, 0);
             // 3e9 lies beyond the largest 32-bit int, 2147483647, and converting such a float to
             // int is undefined in C++.
             k.m_paramA = 3e9f;
         }},
        {"vertex gone",
         [](CConstraint& k, FigureProbe& a, FigureProbe& b) { k.MakeDistance(&a, 0, &b, 0, 5.0); k.m_paramB = 9; }},
        {"distance NaN",
         [](CConstraint& k, FigureProbe& a, FigureProbe& b) {
             k.MakeDistance(&a, 0, &b, 0, 5.0);
             k.m_value = std::numeric_limits<float>::quiet_NaN();
         }},
        {"distance 0", [](CConstraint& k, FigureProbe& a, FigureProbe& b) { k.MakeDistance(&a, 0, &b, 0, 0.0); }},
        {"distance to itself",
         [](CConstraint& k, FigureProbe& a, FigureProbe&) {
             k.MakeDistance(&a, 1, &a, 1, 5.0);
             // Both ends are now the same vertex, so there is no joining line to slide along.
             k.m_figureB = &a;
         }},
        {"ratio 0", [](CConstraint& k, FigureProbe& a, FigureProbe& b) { k.MakeVector(&a, 0, &b, 0); k.m_value = 0; }},
        {"point gone", [](CConstraint& k, FigureProbe& a, FigureProbe& b) { k.MakePoint(&a, 0, &b, 0); k.m_paramB = 0.5f; }},
        {"unknown kind", [](CConstraint& k, FigureProbe&, FigureProbe&) { k.m_kind = 40; }},
        {"dimension kind", [](CConstraint& k, FigureProbe&, FigureProbe&) { k.m_kind = kDimensionPoint; }},
    };
    for (const Case& c : cases) {
        FigureProbe fa, fb;
        GiveChain(fa, {{0, 0}, {4, 3}});
        GiveChain(fb, {{0, 10}, {5, 12}});
        CConstraint* k = Own(fb, &fa, &fb, [&](CConstraint& m) { c.spoil(m, fa, fb); });
        // A really moves here, so a false from Apply comes from the spoiled data and not from
        // there being no change to follow.
        Put(fa, 0, -1, -1); // A moved
        Put(fa, 1, 3, 7);
        EXPECT_FALSE(k->Apply(&fa)) << c.name;
        // Enforce acts without waiting for a move, so it has to refuse the same data on its own.
        // The positions checked next are those set before the two calls.
        EXPECT_FALSE(k->Enforce()) << c.name;
        ExpectPoint(Vertex(fb, 0), 0, 10);
        ExpectPoint(Vertex(fb, 1), 5, 12);
        ExpectPoint(Vertex(fa, 1), 3, 7);
    }
    (void)nan;
}

} // namespace

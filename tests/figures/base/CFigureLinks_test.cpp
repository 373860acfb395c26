/*
 * Exercises how figures are tied together: by constraints that one figure owns but that may name
 * others, and by observer lists that carry move and click events. An adder checks its references,
 * stores the constraint in the figure it was called on and links the figures involved. A later
 * move comes back through Update, which runs the constraints concerned, with a busy mark on each
 * so that one wave doesn't run it twice. The tests count calls on the constraints and compare
 * logged strings, so the order of events is checked as well as the result. Transparency events,
 * edge-relative mesh points and removal of a constraint are covered too.
 */
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/figure_probe.h"
#include "geometry/observer_events.h"
#include "support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Records what it is told, in order, into a shared log.
struct Recorder : CObserver {
    // Borrowed, not owned: the vector must outlive the recorder. Several recorders share one log,
    // which is what makes their relative order visible.
    std::vector<std::string>* log;
    std::string tag;
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    // The data pointer is ignored, so an entry holds just tag and event, such as "one:move".
    void Update(const std::string& name, void*) override { log->push_back(tag + ":" + name); }
};

// A figure whose Update override logs; NotifyMoved must bypass it for itself.
struct LoggingFigure : FigureProbe {
    std::vector<std::string>* log = nullptr;
    int opacityChanges = 0;
    // Logs first and then forwards to the base, so the constraints still react as they would
    // without the override. With a null log it only forwards.
    void Update(const std::string& name, void* data) override {
        if (log) log->push_back("override:" + name);
        CFigure::Update(name, data);
    }
    void OnOpacityChanged() override { ++opacityChanges; }
};

// Packs the value the way Update expects it: an array of pointers whose first slot points to the
// float. Both live on this stack frame, so the data is valid only during the call.
void SendTransparency(CFigure& figure, float value) {
    void* data[1] = {&value};
    figure.Update(events::kTransparency, data);
}

TEST(CFigureLinks, TransparencyClampsToZeroToOne) {
    struct Case {
        float given;
        double opacity;
    };
    LoggingFigure f;
    int changes = 0;
    // The values cover the inside of the range, both sides beyond it, NaN, which must end as 0,
    // and infinity, which must end as 1. The figure is reused, so each case starts from the
    // opacity the previous one left.
    for (Case c : {Case{0.5f, 0.5}, Case{-1.0f, 0.0}, Case{1.7f, 1.0}, Case{1.0f, 1.0},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0.0},
                   Case{std::numeric_limits<float>::infinity(), 1.0}}) {
        SendTransparency(f, c.given);
        EXPECT_EQ(f.m_opacity, c.opacity) << c.given;
        // The hook must run once per event even if the opacity stays the same: 1.7 and then 1.0
        // both give 1.0, yet the count rises twice.
        EXPECT_EQ(f.opacityChanges, ++changes);
    }
    f.Update(events::kTransparency, nullptr); // no data: nothing
    void* noValue[1] = {nullptr};
    // Here the array exists but its slot is null, which must count as no data too.
    f.Update(events::kTransparency, noValue);
    f.Update("transparency", noValue); // names are exact
    EXPECT_EQ(f.opacityChanges, changes);
}

// Gives each test two unlinked figures. a has one edge of length 10; b has edge 0 up to (0, 10)
// and edge 1 from there to (5, 10), so its edge ids are 0 and 1 and its vertex ids 0 to 2.
struct LinkedPair : ::testing::Test {
    void SetUp() override {
        GiveChain(a, {{0, 0}, {10, 0}});
        GiveChain(b, {{0, 0}, {0, 10}, {5, 10}});
    }
    FigureProbe a, b;
};

TEST_F(LinkedPair, AddersMakeTheirKinds) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas in the table captures
        // anything.
        bool (*add)(FigureProbe&, FigureProbe&);
        int kind;
        float angle;
        // Expected calls right after adding. Angle, colinear, equal and distance constraints are
        // enforced once, horizontal and vertical ones are applied once, and vector and point ones
        // are left alone.
        int enforce;
        int apply;
    };
    const Case cases[] = {
        {"perpendicular", [](FigureProbe& a, FigureProbe& b) { return b.AddPerpendicularConstraint({&a, 0}, {&b, 1}); },
         kAngle, 1.5707964f, 1, 0},
        {"parallel", [](FigureProbe& a, FigureProbe& b) { return b.AddParallelConstraint({&a, 0}, {&b, 1}); }, kAngle,
         0.0f, 1, 0},
        {"colinear", [](FigureProbe& a, FigureProbe& b) { return b.AddColinearConstraint({&a, 0}, {&b, 1}); },
         kColinear, 0.0f, 1, 0},
        {"equal", [](FigureProbe& a, FigureProbe& b) { return b.AddEqualConstraint({&a, 0}, {&b, 1}); }, kEqual, 0.0f,
         1, 0},
        {"distance", [](FigureProbe& a, FigureProbe& b) { return b.AddDistanceConstraint({&a, 1}, {&b, 2}, 7.5); },
         kDistance, 0.0f, 1, 0},
        {"horizontal", [](FigureProbe&, FigureProbe& b) { return b.AddHorizontalConstraint({&b, 1}); }, kHorizontal,
         0.0f, 0, 1},
        {"vertical", [](FigureProbe&, FigureProbe& b) { return b.AddVerticalConstraint({&b, 0}); }, kVertical, 0.0f, 0,
         1},
        {"vector", [](FigureProbe& a, FigureProbe& b) { return b.AddVectorConstraint({&a, 0}, {&b, 1}); }, kVector,
         0.0f, 0, 0},
        {"point", [](FigureProbe& a, FigureProbe& b) { return b.AddPointConstraint({&a, 1}, {&b, 0}); }, kPoint, 0.0f,
         0, 0},
    };
    // The constraints pile up on b over the loop, so the running count serves both as the expected
    // list size and as the expected serial, which starts at 1.
    std::size_t count = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(c.add(a, b)) << c.name;
        ASSERT_EQ(b.GetConstraints().size(), ++count) << c.name;
        CConstraint* made = b.GetConstraints().back();
        EXPECT_EQ(b.GetLastConstraint(), made) << c.name;
        EXPECT_EQ(made->GetKind(), c.kind) << c.name;
        EXPECT_EQ(made->m_serial, static_cast<int>(count)) << c.name;
        // Perpendicular and parallel share the kind kAngle and are told apart only by the angle, a
        // quarter turn in float precision against 0.
        if (c.kind == kAngle) {
            EXPECT_EQ(made->m_angle, c.angle) << c.name;
        }
        EXPECT_EQ(made->EnforceCalls(), c.enforce) << c.name;
        EXPECT_EQ(made->ApplyCalls(), c.apply) << c.name;
    }
    EXPECT_TRUE(a.IsLinked());
    EXPECT_TRUE(b.IsLinked());
    // The figure the adder is called on owns the constraint; a is linked as a partner but gets no
    // entry of its own.
    EXPECT_TRUE(a.GetConstraints().empty());
    // The enforced distance holds between the two vertices as they now are.
    CConstraint* distance = b.GetConstraints()[4];
    EXPECT_EQ(distance->m_value, 7.5f);
    ExpectPoint(distance->m_lastA, a.GetMeshVertexPosition(1).x, a.GetMeshVertexPosition(1).y);
    ExpectPoint(distance->m_lastB, b.GetMeshVertexPosition(2).x, b.GetMeshVertexPosition(2).y);
    EXPECT_NEAR(CVector::Length(CVector::Sub(distance->m_lastB, distance->m_lastA), true), 7.5, 1e-5);
}

// b has edges 0 and 1 and a has vertices 0 and 1, so 9, 5 and -1 name nothing, and a null figure
// is refused as well. A refusal must leave no trace in the list, the links or the observers.
TEST_F(LinkedPair, AdderGivenAnAbsentIdMakesNothing) {
    EXPECT_FALSE(b.AddPerpendicularConstraint({&a, 0}, {&b, 9}));
    EXPECT_FALSE(b.AddDistanceConstraint({&a, 5}, {&b, 0}, 1.0));
    EXPECT_FALSE(b.AddHorizontalConstraint({&b, -1}));
    EXPECT_FALSE(b.AddEqualConstraint({nullptr, 0}, {&b, 0}));
    EXPECT_TRUE(b.GetConstraints().empty());
    EXPECT_EQ(b.GetLastConstraint(), nullptr);
    EXPECT_FALSE(a.IsLinked());
    EXPECT_FALSE(b.IsLinked());
    EXPECT_TRUE(a.observers.empty() && b.observers.empty());
    // No serial was drawn either.
    ASSERT_TRUE(b.AddEqualConstraint({&a, 0}, {&b, 0}));
    // The first constraint that succeeds gets serial 1, so the four refusals used up none.
    EXPECT_EQ(b.GetLastConstraint()->m_serial, 1);
}

TEST_F(LinkedPair, HorizontalConstraintRunsOncePerMove) {
    ASSERT_TRUE(b.AddHorizontalConstraint({&b, 1}));
    CConstraint* c = b.GetLastConstraint();
    // Adding a horizontal constraint already applies it once, so the count starts at 1, not 0.
    EXPECT_EQ(c->ApplyCalls(), 1);
    EXPECT_EQ(b.observers.size(), 1u); // attached to itself
    b.NotifyMoved();
    // The move reaches b twice, as its own observer and through its own reaction, but the busy
    // mark holds the constraint to one run: 1 becomes 2.
    EXPECT_EQ(c->ApplyCalls(), 2);
    EXPECT_FALSE(c->m_busy);
}

TEST_F(LinkedPair, MoveQueuesTheConstraintsInvolvingTheMover) {
    ASSERT_TRUE(b.AddEqualConstraint({&a, 0}, {&b, 0}));
    ASSERT_TRUE(b.AddParallelConstraint({&a, 0}, {&b, 1}));
    FigureProbe c;
    GiveChain(c, {{0, 0}, {3, 0}});
    ASSERT_TRUE(b.AddHorizontalConstraint({&c, 0})); // owned by b, names only c
    CConstraint* first = b.GetConstraints()[0];
    CConstraint* second = b.GetConstraints()[1];
    CConstraint* third = b.GetConstraints()[2];
    // Taken as a baseline because the adder has already applied this constraint.
    const int thirdCalls = third->ApplyCalls();

    // A constraint that acted in the running wave is skipped.
    first->m_busy = true;
    // The first slot names the mover. The cast to CFigure* comes before the conversion to void*,
    // since a void* must be turned back into the same type it was made from.
    void* self[2] = {static_cast<CFigure*>(&b), nullptr};
    b.Update(events::kMove, self);
    EXPECT_EQ(first->ApplyCalls(), 0);
    EXPECT_EQ(second->ApplyCalls(), 1);
    EXPECT_EQ(third->ApplyCalls(), thirdCalls); // does not involve b
    first->m_busy = false;

    // Moved by another figure: the constraints involving it, once each, and
    // no mark outlives the wave.
    void* other[2] = {static_cast<CFigure*>(&a), nullptr};
    // The mover is now a, so b runs those of its constraints that name a. The third names only c
    // and keeps its count.
    b.Update(events::kMove, other);
    EXPECT_EQ(first->ApplyCalls(), 1);
    EXPECT_EQ(second->ApplyCalls(), 2);
    EXPECT_EQ(third->ApplyCalls(), thirdCalls);
    EXPECT_FALSE(first->m_busy || second->m_busy);

    // No data: the whole list.
    b.Update(events::kMove, nullptr);
    EXPECT_EQ(first->ApplyCalls(), 2);
    EXPECT_EQ(second->ApplyCalls(), 3);
    EXPECT_EQ(third->ApplyCalls(), thirdCalls + 1);

    b.Update("moved", other); // another name changes nothing
    EXPECT_EQ(second->ApplyCalls(), 3);
}

TEST(CFigureLinksNotify, ObserversFirstThenTheBaseReaction) {
    std::vector<std::string> log;
    LoggingFigure f;
    f.log = &log;
    Recorder one(&log, "one"), two(&log, "two");
    f.NotifyMoved(); // not linked: nothing, not even to itself
    EXPECT_TRUE(log.empty());

    // f is attached first and is therefore told first. The log expected below has two override
    // entries, one per attachment; the base reaction adds no third because it doesn't pass through
    // the override.
    f.AttachTo(&f); // f observes itself through its override
    f.Attach(&one);
    f.Attach(&two);
    GiveChain(f, {{0, 0}, {1, 0}});
    ASSERT_TRUE(f.AddHorizontalConstraint({&f, 0}));
    log.clear();
    // The set-up has already run the constraint, so only the increase over this count is
    // meaningful.
    const int before = f.GetLastConstraint()->ApplyCalls();
    f.NotifyMoved();
    // The constraint attached f to itself a second time, after one and two.
    EXPECT_EQ(log, (std::vector<std::string>{"override:move", "one:move", "two:move", "override:move"}));
    // Two attachments of itself through the override, then the base reaction,
    // all in one wave: the constraint runs once.
    EXPECT_EQ(f.GetLastConstraint()->ApplyCalls(), before + 1);

    log.clear();
    // Clicks travel through the same list in the same order as moves.
    f.NotifyClicked();
    EXPECT_EQ(log, (std::vector<std::string>{"override:click", "one:click", "two:click", "override:click"}));
}

TEST(CFigureLinksNotify, AttachToLinksBothFigures) {
    FigureProbe a, b;
    CSubject plain;
    a.AttachTo(&b);
    EXPECT_TRUE(a.IsLinked());
    EXPECT_TRUE(b.IsLinked());
    FigureProbe c;
    // The target may be a subject that is no figure; the observer is still marked as linked.
    c.AttachTo(&plain);
    EXPECT_TRUE(c.IsLinked());
    EXPECT_EQ(plain.observers.size(), 1u);
    c.AttachTo(nullptr);
    // Locals are destroyed in reverse order, so c goes before plain. Detaching here leaves no
    // pointer to c in plain's list.
    plain.Detach(&c);
}

TEST_F(LinkedPair, MeshPointAccess) {
    // The second argument selects what is returned: 0 the start of the edge, 1 its end, -1 the
    // vector from start to end. For edge 1 that is (5, 10) - (0, 10) = (5, 0).
    ExpectNear(b.GetMeshPoint(1, 0), 0, 10, 0);
    ExpectNear(b.GetMeshPoint(1, 1), 5, 10, 0);
    ExpectNear(b.GetMeshPoint(1, -1), 5, 0, 0);
    ExpectNear(b.GetMeshPoint(7, 0), 0, 0, 0); // absent edge
    b.SetVertexPosition(CVector(0, 10, 0), 2); // edge 1 now has no length
    const CVector zero = b.GetMeshPoint(1, -1);
    ExpectNear(zero, 0, 0, 0);
    // The vector of an edge without length is zero in x, y and z but keeps w at 1.
    EXPECT_EQ(zero.w, 1.0);

    ASSERT_TRUE(b.AddEqualConstraint({&a, 0}, {&b, 0}));
    CConstraint* c = b.GetLastConstraint();
    // The value is relative to the other end of the edge: start (0, 0) plus (3, 0) puts vertex 1
    // at (3, 0). An equal constraint isn't applied when added, so this is its first run.
    b.SetMeshPoint(CVector(3, 0, 0), 0, 0); // end := start + value
    ExpectPoint(b.GetMeshVertexPosition(1), 3, 0);
    EXPECT_EQ(c->ApplyCalls(), 1);
    // Now the start moves: (3, 0) - (1, 1) = (2, -1).
    b.SetMeshPoint(CVector(1, 1, 0), 0, 1); // start := end - value
    ExpectPoint(b.GetMeshVertexPosition(0), 2, -1);
    EXPECT_EQ(c->ApplyCalls(), 2);
    b.SetMeshPoint(CVector(50, 50, 0), 0, 2); // moves nothing, yet applies the constraints again
    ExpectPoint(b.GetMeshVertexPosition(0), 2, -1);
    ExpectPoint(b.GetMeshVertexPosition(1), 3, 0);
    EXPECT_EQ(c->ApplyCalls(), 3);
    c->m_busy = true; // a busy one is left alone
    b.SetMeshPoint(CVector(50, 50, 0), 0, 2);
    EXPECT_EQ(c->ApplyCalls(), 3);
    c->m_busy = false;
    b.SetMeshPoint(CVector(1, 1, 0), 99, 0); // absent edge: nothing at all
    EXPECT_EQ(c->ApplyCalls(), 3);
    EXPECT_EQ(b.GetMeshVertex(99), nullptr);
}

TEST_F(LinkedPair, TakingAConstraintHandsItBack) {
    ASSERT_TRUE(b.AddEqualConstraint({&a, 0}, {&b, 0}));
    CConstraint* c = b.GetLastConstraint();
    // Ownership passes to the caller, so c stays valid while taken lives. It can thus be passed in
    // again below, where b no longer knows it and returns null.
    std::unique_ptr<CConstraint> taken = b.TakeConstraint(c);
    EXPECT_EQ(taken.get(), c);
    EXPECT_TRUE(b.GetConstraints().empty());
    EXPECT_EQ(b.GetLastConstraint(), nullptr);
    EXPECT_EQ(b.TakeConstraint(c), nullptr);
}

} // namespace

// The drawing object driven over the bus: every adding member, their kind
// checks and what bad input leaves behind.
#include "app/automation/automation_fixture.h"
#include "app/figure_checks.h"
#include "figures/circles/CCercle.h"
#include "geometry/ViewState.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {
const QString kDrawingPath = QStringLiteral("/Canvas/Drawing");

class AutoDrawingTest : public AutomationFixture {};

TEST_F(AutoDrawingTest, AddLineIsOneUndoStepAndShowsOnlyAfterRefresh) {
    // QImage shares its pixels between copies, so copy() takes a deep one: the comparisons below
    // need the frame as it was before the line was added.
    const QImage before = View()->PresentedFrame().copy();
    const int count = Get(kDrawingCollectionPath, kDrawingCollectionIface, QStringLiteral("Count")).toInt();
    Ok(kDrawingPath, kDrawingIface, QStringLiteral("AddLine"), {0.0, 0.0, 100.0, 50.0});
    // The starting count came over the bus and this one from the drawing itself, so the check also
    // shows that the two agree.
    ASSERT_EQ(Count(), count + 1);
    EXPECT_EQ(Get(kDrawingCollectionPath, kDrawingCollectionIface, QStringLiteral("Count")).toInt(),
              count + 1);
    EXPECT_EQ(Figure(Count() - 1)->GetClassNameRef(), "CLine");
    // The four numbers are two x, y pairs, (0, 0) and (100, 50), and both nodes get z 0.
    EXPECT_TRUE(SameNodes(Nodes(Figure(Count() - 1)), {CVector(0, 0, 0), CVector(100, 50, 0)}, 1e-9));
    EXPECT_EQ(Drawing()->m_undoNames.back(), "create");
    // Nothing repaints until the client asks.
    QApplication::processEvents();
    // Running the events first gives this check its meaning: a repaint already queued by AddLine
    // would have been drawn by now and would change the frame.
    EXPECT_EQ(View()->PresentedFrame(), before);
    Ok(QStringLiteral("/Window"), kWindowIface, QStringLiteral("Refresh"));
    QApplication::processEvents();
    EXPECT_NE(View()->PresentedFrame(), before);
    // A single Undo must bring back the old count. If adding took two steps, the line could still
    // be there after it.
    Drawing()->Undo();
    EXPECT_EQ(Count(), count);
    EXPECT_TRUE(boxes.empty());
}

// Each adding member with good arguments: the class it adds and its nodes
// or circle.
TEST_F(AutoDrawingTest, EveryAddingMemberAddsItsFigure) {
    // args is a function, not a ready list, so a case's vectors and collections are made only when
    // its turn comes, and a failure while making them is reported under that member's name.
    struct Case {
        const char* member;
        std::function<QVariantList()> args;
        const char* className;
        std::function<void(CFigure*)> check;
    };
    // The numbers are captured by value because the returned check runs long after this call has
    // ended. The check returns void, as ASSERT_NE requires, and stops there if the figure is no
    // circle instead of using a null pointer.
    auto circle = [](double x, double y, double r) {
        return [=](CFigure* f) {
            auto* c = dynamic_cast<CCercle*>(f);
            ASSERT_NE(c, nullptr);
            EXPECT_NEAR(c->GetCentre().x, x, 1e-4);
            EXPECT_NEAR(c->GetCentre().y, y, 1e-4);
            EXPECT_NEAR(c->GetRadius(), r, 1e-4);
        };
    };
    const std::vector<Case> cases = {
        {"AddRectangle",
         [] {
             // These are two opposite corners: x runs from 10 to 50 and y from 20 to 40, which is
             // the box expected back.
             return QVariantList{10.0, 20.0, 50.0, 40.0};
         },
         "CRectangle",
         [](CFigure* f) {
             EXPECT_TRUE(Near(BoxOf(f), {10, 20, 50, 40}, 1e-6)) << Text(BoxOf(f));
         }},
        {"AddLinev",
         [&] {
             return QVariantList{Path(Vector(0, 0, 0)), Path(Vector(10, 0, 5))};
         },
         "CLine",
         [](CFigure* f) {
             const std::vector<CVector> nodes = f->GetVertexPositions();
             // The size is asserted first so that nodes[1] is known to exist.
             ASSERT_EQ(nodes.size(), 2u);
             EXPECT_EQ(nodes[1].x, 10);
             EXPECT_EQ(nodes[1].z, 5); // vectors keep their z
         }},
        {"AddCircle",
         [&] {
             return QVariantList{Path(Vector(5, 6, 0)), 10.0};
         },
         "CCercle", circle(5, 6, 10)},
        {"AddCirclev",
         [&] {
             // The two vectors are the ends of a diameter: (0, 0) and (20, 0) give centre (10, 0)
             // and radius 10.
             return QVariantList{Path(Vector(0, 0, 0)), Path(Vector(20, 0, 0))};
         },
         "CCercle", circle(10, 0, 10)},
        {"AddCircle3",
         [&] {
             // All three points lie 10 from the origin, so the one circle through them has its
             // centre at (0, 0) and radius 10.
             return QVariantList{Path(Vector(10, 0, 0)), Path(Vector(0, 10, 0)), Path(Vector(-10, 0, 0))};
         },
         "CCercle", circle(0, 0, 10)},
        {"AddArc2",
         [&] {
             // The end points are 20 apart along x. Only the width is checked, so this case says
             // nothing about the side on which the arc bulges.
             return QVariantList{Path(Vector(10, 0, 0)), Path(Vector(-10, 0, 0))};
         },
         "CCercle", [](CFigure* f) { EXPECT_NEAR(BoxOf(f).Width(), 20, 1e-3); }},
        {"AddArc3",
         [&] {
             // The three points lie on the circle of radius 10 about the origin. The arc has to
             // reach (0, 10), its highest point, so the box ends at y 10.
             return QVariantList{Path(Vector(10, 0, 0)), Path(Vector(-10, 0, 0)), Path(Vector(0, 10, 0))};
         },
         "CCercle", [](CFigure* f) { EXPECT_NEAR(BoxOf(f).maxY, 10, 1e-3); }},
        {"AddPolyLine",
         [&] {
             return QVariantList{Path(Collection({Vector(0, 0, 0), Vector(10, 0, 0), Vector(10, 10, 0),
                                                  Vector(20, 10, 0), Vector(20, 30, 0)}))};
         },
         "CLine",
         [](CFigure* f) {
             const std::vector<CVector> nodes = f->GetVertexPositions();
             ASSERT_EQ(nodes.size(), 5u); // in the order they were added
             EXPECT_EQ(nodes[2].x, 10);
             EXPECT_EQ(nodes[2].y, 10);
             EXPECT_EQ(nodes[4].y, 30);
         }},
        {"AddSpline",
         [&] {
             // The points zigzag between y 0 and 10. A smooth curve may swing a little past them,
             // which is why the box is compared with a tolerance of 0.5.
             return QVariantList{
                 Path(Collection({Vector(0, 0, 0), Vector(10, 10, 0), Vector(20, 0, 0), Vector(30, 10, 0)}))};
         },
         "CBezier",
         [](CFigure* f) {
             // Fitted through the points: its box reaches them.
             EXPECT_TRUE(Near(BoxOf(f), {0, 0, 30, 10}, 0.5)) << Text(BoxOf(f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Figures pile up from case to case, since nothing is undone, so the count is read anew
        // each turn. It is also the index of the figure about to be added.
        const int count = Count();
        const std::size_t entries = Drawing()->UndoEntryCount();
        Ok(kDrawingPath, kDrawingIface, QString::fromLatin1(c.member), c.args());
        ASSERT_EQ(Count(), count + 1);
        CFigure* added = Figure(count);
        EXPECT_EQ(added->GetClassNameRef(), c.className);
        c.check(added);
        // One call makes one undo entry, however many points it was given.
        EXPECT_EQ(Drawing()->UndoEntryCount(), entries + 1);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoDrawingTest, VectorsGoByRecordOrByCoordinatesAsEachMemberReads) {
    // x written as 0.1 reads back as the single-precision 0.1, and a circle
    // made by record has that x widened.
    const QString v = Object(QStringLiteral("/Utils"), kUtilsIface, QStringLiteral("Vector"));
    EXPECT_EQ(Get(v, kVectorIface, QStringLiteral("x")).toDouble(), 0.0);
    EXPECT_EQ(Get(v, kVectorIface, QStringLiteral("z")).toDouble(), 0.0);
    ASSERT_EQ(Set(v, kVectorIface, QStringLiteral("x"), 0.1).type(), QDBusMessage::ReplyMessage);
    // 0.1 has no exact form in single precision: 0.1f widened is about 0.1000000015. The
    // comparison is exact, so the expected value has to take the same way through float.
    EXPECT_EQ(Get(v, kVectorIface, QStringLiteral("x")).toDouble(), double(0.1f));
    Ok(kDrawingPath, kDrawingIface, QStringLiteral("AddCircle"), {Path(v), 5.0});
    auto* circle = dynamic_cast<CCercle*>(Figure(Count() - 1));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetCentre().x, double(0.1f));
    // Init then reads what it was given.
    Ok(v, kVectorIface, QStringLiteral("Init"), {1.5, 2.0, 3.0});
    // 1.5, 2 and 3 are exact in single precision, so no rounding shows here.
    EXPECT_EQ(Get(v, kVectorIface, QStringLiteral("x")).toDouble(), 1.5);
    EXPECT_EQ(Get(v, kVectorIface, QStringLiteral("y")).toDouble(), 2.0);
    EXPECT_EQ(Get(v, kVectorIface, QStringLiteral("z")).toDouble(), 3.0);
    // Changing the vector after the call leaves the figure as it was made.
    Ok(v, kVectorIface, QStringLiteral("Init"), {100.0, 100.0, 0.0});
    // The circle keeps its own centre: x stays at the widened 0.1f and does not follow the vector
    // to 100.
    EXPECT_EQ(circle->GetCentre().x, double(0.1f));
}

TEST_F(AutoDrawingTest, ANewVectorHoldsTheDefaultPointOfThePerspectiveView) {
    // The name has to be spelled as SetStandardView accepts it. If the view did not change, the
    // rest would prove nothing, so both steps are asserted.
    ASSERT_TRUE(Drawing()->SetStandardView("perpective"));
    ASSERT_TRUE(IsPerspective());
    // The z of a default CVector depends on the current view, so it must be read after the switch
    // to perspective.
    const double depth = CVector().z;
    // With a depth of 0, a vector that ignored the view would pass the checks below as well.
    ASSERT_NE(depth, 0.0);
    const QString v = Object(QStringLiteral("/Utils"), kUtilsIface, QStringLiteral("Vector"));
    EXPECT_EQ(Get(v, kVectorIface, QStringLiteral("z")).toDouble(), double(float(depth)));
    // By record the circle keeps the depth as stored.
    Ok(kDrawingPath, kDrawingIface, QStringLiteral("AddCircle"), {Path(v), 5.0});
    auto* circle = dynamic_cast<CCercle*>(Figure(Count() - 1));
    ASSERT_NE(circle, nullptr);
    // The property above reads rounded to single precision, but the circle must get the unrounded
    // depth, so this compares with depth itself and not with its float form.
    EXPECT_EQ(circle->GetCentre().z, depth);
}

// Wrong kinds show the member's message once, answer the client an error
// with the same text and add nothing.
TEST_F(AutoDrawingTest, WrongKindsShowTheMessageOnceAndAddNothing) {
    // One object of each kind is made before the cases and shared by them. They are real objects
    // with valid paths, so a refusal is about their kind and not about an unknown path.
    const QString shape = Object(QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Shape"));
    const QString vector = Vector(1, 2, 0);
    const QString empty = Collection({});
    struct Case {
        const char* member;
        QVariantList args;
    };
    // The wrong object stands in different places, alone, first or last, so checking only the
    // first argument would not be enough. "/" means no object and is refused like a wrong kind.
    const std::vector<Case> cases = {
        {"AddCircle", {Path(shape), 10.0}},
        {"AddCircle3", {Path(shape), Path(QStringLiteral("/")), Path(QStringLiteral("/Canvas"))}},
        {"AddLinev", {Path(vector), Path(empty)}},
        {"AddCirclev", {Path(QStringLiteral("/")), Path(vector)}},
        {"AddSpline", {Path(vector)}},
        {"AddPolyLine", {Path(shape)}},
        {"AddArc", {Path(shape), 5.0}},
        {"AddArc2", {Path(vector), Path(shape)}},
        {"AddArc3", {Path(vector), Path(vector), Path(kDrawingCollectionPath)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        boxes.clear();
        const int count = Count();
        const QDBusMessage reply = Call(kDrawingPath, kDrawingIface, QString::fromLatin1(c.member), c.args);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorMessage().toStdString(), "Problem getting the vector Object");
        // The text travels in the reply alone. The list is emptied at the start of each turn, so a
        // box seen here would belong to this case.
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Count(), count);
    }
}

TEST_F(AutoDrawingTest, PointListsThatGiveNothingAddNothing) {
    // Read once for the whole test: the shapes and vectors made along the way are no figures, so
    // the same number must still hold at the end.
    const int count = Count();
    // An empty collection: nothing, and nothing said.
    Ok(kDrawingPath, kDrawingIface, QStringLiteral("AddSpline"), {Path(Collection({}))});
    EXPECT_TRUE(boxes.empty());
    // A shape among the points: an error for the client, no box.
    const QString shape = Object(QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Shape"));
    const QDBusMessage reply = Call(kDrawingPath, kDrawingIface, QStringLiteral("AddSpline"),
                                    {Path(Collection({Vector(0, 0, 0), shape, Vector(5, 5, 0)}))});
    // One element that is no vector spoils the whole list: no curve is drawn through the two good
    // points either.
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(boxes.empty());
    // The members that are not settled add nothing and say so, naming what to use instead.
    const struct {
        const char* member;
        QVariantList args;
        const char* message;
    } unsettled[] = {
        {"AddRectanglev",
         {Path(Vector(0, 0, 0)), Path(Vector(5, 5, 0))},
         "AddRectanglev adds nothing: use AddRectangle with the corners' coordinates."},
        {"AddArc",
         {Path(Vector(0, 0, 0)), 5.0},
         "AddArc adds nothing: use AddArc2 or AddArc3 with the arc's points."},
    };
    // AddArc checks kinds before it gives this answer: with a shape it reports the vector problem,
    // and only with a real vector, as here, does it name the members to use instead.
    for (const auto& c : unsettled) {
        const QDBusMessage refused = Call(kDrawingPath, kDrawingIface, QString::fromLatin1(c.member), c.args);
        EXPECT_EQ(refused.errorName(), QStringLiteral("org.orvocad.OrvoCAD.Error.Failed")) << c.member;
        EXPECT_EQ(refused.errorMessage().toStdString(), c.message);
    }
    EXPECT_EQ(Count(), count);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoDrawingTest, BadNumbersAndPathsChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int count = Count();
    // Read before the case list is built, because building it already makes a vector, and that
    // must not leave an undo entry.
    const std::size_t entries = Drawing()->UndoEntryCount();
    struct Case {
        const char* member;
        QVariantList args;
        const char* message; // the program's own, "" for the bus's
    };
    // Single precision ends near 3.4e38, so 1e300 would become infinite when narrowed; a
    // finiteness check on the double alone would let it through. A NaN radius gets the same text
    // from AddCircle as an object of the wrong kind.
    const std::vector<Case> cases = {
        {"AddLine", {nan, 0.0, 10.0, 10.0}, "Bad parameters"},
        {"AddRectangle", {0.0, 0.0, inf, 10.0}, "Bad parameters"},
        // Finite as a double, not in single precision.
        {"AddLine", {0.0, 0.0, 1e300, 10.0}, "Bad parameters"},
        {"AddCircle", {Path(Vector(0, 0, 0)), nan}, "Problem getting the vector Object"},
        // A path that names nothing, a text for a number, too few arguments.
        {"AddCircle", {Path(QStringLiteral("/Objects/999999")), 5.0}, ""},
        {"AddLine", {QStringLiteral("zero"), 0.0, 10.0, 10.0}, ""},
        {"AddLine", {0.0, 0.0, 10.0}, ""},
        {"NoSuchMember", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        boxes.clear();
        const QDBusMessage reply = Call(kDrawingPath, kDrawingIface, QString::fromLatin1(c.member), c.args);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        // Where the bus itself refuses the call, the wording is not the program's, so only the
        // error type is checked.
        if (*c.message != 0) {
            EXPECT_EQ(reply.errorMessage().toStdString(), c.message);
        }
        EXPECT_TRUE(boxes.empty());
    }
    // One check after the loop covers all the cases, as none of them may add a figure.
    EXPECT_EQ(Count(), count);
    // The vectors the cases made are objects, not figures: no undo entry either.
    EXPECT_EQ(Drawing()->UndoEntryCount(), entries);
}
} // namespace

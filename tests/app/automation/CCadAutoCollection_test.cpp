// Collections, the drawing collection, shapes and vectors over the bus: what
// they hold, their read-only properties and the 16-bit counts.
#include "app/automation/AutoObjects.h"
#include "app/automation/CCadAutoCanvas.h"
#include "app/automation/CCadAutoCollection.h"
#include "app/automation/CCadAutoDrawing.h"
#include "app/automation/CCadAutoUtils.h"
#include "app/automation/CCadAutoVector.h"
#include "app/automation/automation_fixture.h"

namespace {
// Tests compare the error name with this rather than accept any error, so a refused write is told
// apart from, say, a property that does not exist.
const QString kReadOnly = QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");

// Collections and the drawing collection each answer Item with a 16-bit index and give back an
// object path, so one helper serves the two and takes the interface as an argument.
class AutoCollectionTest : public AutomationFixture {
protected:
    // An index with nothing behind it is no error here: the call still succeeds and the path that
    // comes back is "/".
    QString Item(const QString& collection, const QString& iface, int index) {
        return qvariant_cast<QDBusObjectPath>(Ok(collection, iface, QStringLiteral("Item"), {Short(index)}))
            .path();
    }
};

TEST_F(AutoCollectionTest, ACollectionHoldsWhatWasAddedInOrder) {
    const QString a = Vector(1, 0, 0), b = Vector(2, 0, 0), c = Vector(3, 0, 0);
    const QString list = Collection({a, b, c});
    EXPECT_EQ(Get(list, kCollectionIface, QStringLiteral("Count")).toInt(), 3);
    EXPECT_EQ(Item(list, kCollectionIface, 0), a);
    EXPECT_EQ(Item(list, kCollectionIface, 2), c);
    // Three elements sit at 0 to 2, so 3 is one past the end and -1 one before the start. Both
    // must answer "/", not wrap round or fail.
    EXPECT_EQ(Item(list, kCollectionIface, 3), QStringLiteral("/"));
    EXPECT_EQ(Item(list, kCollectionIface, -1), QStringLiteral("/"));
    // Any object goes in, no object too, without a kind check.
    Ok(list, kCollectionIface, QStringLiteral("Add"), {Path(QStringLiteral("/"))});
    Ok(list, kCollectionIface, QStringLiteral("Add"), {Path(QStringLiteral("/Canvas"))});
    // The "/" entry takes a place like any other: 3 vectors, then no object at index 3 and the
    // canvas at index 4, which makes 5. The refused path added below must not count either.
    EXPECT_EQ(Get(list, kCollectionIface, QStringLiteral("Count")).toInt(), 5);
    EXPECT_EQ(Item(list, kCollectionIface, 4), QStringLiteral("/Canvas"));
    // A path that names nothing is refused.
    EXPECT_EQ(
        Call(list, kCollectionIface, QStringLiteral("Add"), {Path(QStringLiteral("/Objects/0"))}).errorName(),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    Ok(list, kCollectionIface, QStringLiteral("Clear"));
    EXPECT_EQ(Get(list, kCollectionIface, QStringLiteral("Count")).toInt(), 0);
    // A default QDBusObjectPath has an empty path, so "/" also shows that a real path came back
    // and not a failed conversion.
    EXPECT_EQ(Get(list, kCollectionIface, QStringLiteral("begin")).value<QDBusObjectPath>().path(),
              QStringLiteral("/"));
}

TEST_F(AutoCollectionTest, ReadOnlyPropertiesRefuseWrites) {
    const QString list = Collection({});
    const QString shape = Object(QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Shape"));
    struct Case {
        QString path, iface, name;
        QVariant value;
    };
    // The counts are given a 16-bit number and the others an object path, so the refusal should
    // come from the property being read-only and not from a value of the wrong type.
    const std::vector<Case> cases = {
        {list, kCollectionIface, QStringLiteral("Count"), Short(4)},
        {list, kCollectionIface, QStringLiteral("end"), Path(shape)},
        {kDrawingCollectionPath, kDrawingCollectionIface, QStringLiteral("Count"), Short(0)},
        {QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Transform"), Path(shape)},
        {QStringLiteral("/Window"), kWindowIface, QStringLiteral("camera"), Path(QStringLiteral("/"))},
        {QStringLiteral("/Canvas/Drawing"), kDrawingIface, QStringLiteral("DrawingCollection"), Path(list)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(Set(c.path, c.iface, c.name, c.value).errorName(), kReadOnly);
    }
    // Surface and a vector's v take writes and change nothing.
    EXPECT_EQ(Set(QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Surface"), Path(shape)).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(Object(QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Surface")),
              QStringLiteral("/"));
    const QString v = Vector(1, 2, 3);
    EXPECT_EQ(Set(v, kVectorIface, QStringLiteral("v"), Path(shape)).type(), QDBusMessage::ReplyMessage);
    // Reading v gives the vector's own path, not a new object as each read of the canvas's Shape
    // does. The shape written above has not replaced it.
    EXPECT_EQ(Object(v, kVectorIface, QStringLiteral("v")), v);
    EXPECT_EQ(Get(v, kVectorIface, QStringLiteral("x")).toDouble(), 1.0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoCollectionTest, DrawingCollectionItemsAreNewShapesOnTheFigures) {
    const QString drawing = QStringLiteral("/Canvas/Drawing");
    Ok(drawing, kDrawingIface, QStringLiteral("AddLine"), {0.0, 0.0, 10.0, 0.0});
    Ok(drawing, kDrawingIface, QStringLiteral("AddRectangle"), {0.0, 0.0, 10.0, 10.0});
    const int count = Get(kDrawingCollectionPath, kDrawingCollectionIface, QStringLiteral("Count")).toInt();
    // Both sides must agree before going on, because count - 1 is used below as an index into the
    // bus collection and into the drawing's own figures.
    ASSERT_EQ(count, Count());
    const QString newest = Item(kDrawingCollectionPath, kDrawingCollectionIface, count - 1);
    const QString again = Item(kDrawingCollectionPath, kDrawingCollectionIface, count - 1);
    EXPECT_NE(newest, again); // two objects, one figure
    const QString id = Get(newest, kShapeIface, QStringLiteral("figure")).toString();
    // The figure id is what links a shape object to the drawing: two shapes with different paths
    // but the same id stand for the same figure.
    EXPECT_EQ(id.toStdString(), Figure(count - 1)->GetId());
    EXPECT_EQ(Get(again, kShapeIface, QStringLiteral("figure")).toString(), id);
    EXPECT_EQ(Item(kDrawingCollectionPath, kDrawingCollectionIface, count), QStringLiteral("/"));
    EXPECT_EQ(Item(kDrawingCollectionPath, kDrawingCollectionIface, -1), QStringLiteral("/"));
    // Shapes from the canvas have no figure; one is given by the figure's id.
    const QString shape = Object(QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Shape"));
    // Each read of Shape makes another object, so the path has to be kept in a variable to go on
    // working with the same shape.
    EXPECT_NE(Object(QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Shape")), shape);
    EXPECT_EQ(Get(shape, kShapeIface, QStringLiteral("figure")).toString(), QString());
    const QString first = QString::fromStdString(Figure(0)->GetId());
    ASSERT_EQ(Set(shape, kShapeIface, QStringLiteral("figure"), first).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Get(shape, kShapeIface, QStringLiteral("figure")).toString(), first);
    EXPECT_EQ(Set(shape, kShapeIface, QStringLiteral("figure"), QStringLiteral("no such id")).type(),
              QDBusMessage::ErrorMessage);
    // The refused id must not clear or replace the figure set before it, so the shape still reads
    // the first figure's id.
    EXPECT_EQ(Get(shape, kShapeIface, QStringLiteral("figure")).toString(), first);
}

// Counts are 16-bit: a collection of 32768 elements reads -32768 and gives
// an empty point list; the drawing collection's count wraps the same way.
TEST_F(AutoCollectionTest, CountsPastSixteenBitsWrap) {
    // This test calls the objects directly, without the bus, so it can read the real number of
    // elements next to the 16-bit count that clients see.
    AutoObjects& objects = *app.Automation().Objects();
    auto* a = AutoCast<CCadAutoVector>(objects.Utils().Vector());
    auto* b = AutoCast<CCadAutoVector>(objects.Utils().Vector());
    b->Init(10, 20, 0);
    auto* list = AutoCast<CCadAutoCollection>(objects.Utils().Collection());
    list->Add(a);
    list->Add(b);
    // The loop has to measure Elements(), whose size does not wrap. A signed 16-bit Count() stops
    // at 32767 and would never reach 32768.
    while (list->Elements().size() < 32768)
        list->Add(a);
    EXPECT_EQ(list->Count(), -32768);
    const int count = Count();
    // The call succeeds although the list holds 32768 elements: the negative count leaves no
    // points to read, so no figure is added.
    EXPECT_TRUE(objects.Canvas().Drawing().AddPolyLine(list).Ok());
    EXPECT_EQ(Count(), count);
    // 65538 elements read as 2: the line from a to b.
    while (list->Elements().size() < 65538)
        list->Add(a);
    // 65538 - 65536 = 2, so only the first two elements are seen. They are a and b because those
    // were added first; all the later ones are a.
    EXPECT_EQ(list->Count(), 2);
    EXPECT_TRUE(objects.Canvas().Drawing().AddPolyLine(list).Ok());
    ASSERT_EQ(Count(), count + 1);
    EXPECT_EQ(Figure(count)->GetVertexPositions().size(), 2u);
    objects.FreeUnheld(); // no client holds them: they go
    // Nothing is left, so a, b and list point at freed objects from here on and must not be used.
    EXPECT_EQ(objects.MadeCount(), 0u);
}
} // namespace

// The automation objects on the bus: the service name, introspection,
// object lifetimes by client, and calls kept one at a time.
#include "app/automation/AutoObjects.h"
#include "app/automation/automation_fixture.h"
#include "platform/message_box.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QThread>
#include <unistd.h>

namespace {
const QString kUnknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");

class AutomationBusTest : public AutomationFixture {
protected:
    QString Introspect(const QString& path) {
        return Ok(path, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"))
            .toString();
    }
    std::size_t Made() { return app.Automation().Objects()->MadeCount(); }
    // Runs the program's events until the made objects drop to the count.
    bool WaitForMade(std::size_t count) {
        QElapsedTimer timer;
        timer.start();
        while (Made() != count && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return Made() == count;
    }
};

TEST_F(AutomationBusTest, TheServiceAndItsObjectsIntrospect) {
    EXPECT_EQ(service, QStringLiteral("org.orvocad.OrvoCAD"));
    const QString root = Introspect(QStringLiteral("/"));
    for (const char* child : {"<node name=\"Window\"/>", "<node name=\"Canvas\"/>", "<node name=\"Utils\"/>"})
        EXPECT_TRUE(root.contains(QLatin1String(child))) << child;
    const QString drawing = Introspect(QStringLiteral("/Canvas/Drawing"));
    EXPECT_TRUE(drawing.contains(QLatin1String("<interface name=\"org.orvocad.OrvoCAD.Drawing\">")));
    EXPECT_TRUE(
        drawing.contains(QLatin1String("<property name=\"DrawingCollection\" type=\"o\" access=\"read\"/>")));
    EXPECT_TRUE(drawing.contains(QLatin1String("<method name=\"AddLine\">\n      <arg name=\"x1\" type=\"d\" "
                                               "direction=\"in\"/>")));
    EXPECT_TRUE(drawing.contains(QLatin1String("<node name=\"DrawingCollection\"/>")));
    // A made object carries Release; the fixed ones do not.
    const QString vector = Vector(1, 2, 3);
    EXPECT_TRUE(Introspect(vector).contains(QLatin1String("org.orvocad.OrvoCAD.Object")));
    EXPECT_FALSE(Introspect(QStringLiteral("/Window")).contains(QLatin1String("org.orvocad.OrvoCAD.Object")));
    EXPECT_TRUE(Introspect(QStringLiteral("/Objects"))
                    .contains(QStringLiteral("<node name=\"%1\"/>").arg(vector.mid(9))));
    EXPECT_EQ(Call(QStringLiteral("/Nowhere"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
                   QStringLiteral("Introspect"))
                  .errorName(),
              kUnknownObject);
}

TEST_F(AutomationBusTest, ObjectsGoWhenReleasedUnlessACollectionHoldsThem) {
    const std::size_t base = Made();
    const QString vector = Vector(1, 2, 3);
    const QString list = Collection({vector});
    EXPECT_EQ(Made(), base + 2);
    // The collection keeps the vector after the client lets it go.
    Ok(vector, QLatin1String(kAutomationObjectInterface), QStringLiteral("Release"));
    EXPECT_EQ(Get(vector, kVectorIface, QStringLiteral("y")).toDouble(), 2.0);
    EXPECT_EQ(Call(vector, QLatin1String(kAutomationObjectInterface), QStringLiteral("Release")).type(),
              QDBusMessage::ErrorMessage); // held no more by this client
    Ok(list, QLatin1String(kAutomationObjectInterface), QStringLiteral("Release"));
    EXPECT_EQ(Made(), base);
    EXPECT_EQ(GetProperty(vector, kVectorIface, QStringLiteral("x")).errorName(), kUnknownObject);
    // The program's own objects have no Release: they stay.
    EXPECT_EQ(
        Call(QStringLiteral("/Window"), QLatin1String(kAutomationObjectInterface), QStringLiteral("Release"))
            .errorName(),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    EXPECT_TRUE(Get(QStringLiteral("/Window"), kWindowIface, QStringLiteral("Visible")).toBool());
}

TEST_F(AutomationBusTest, AClientsObjectsGoWhenItLeavesTheBus) {
    const std::size_t base = Made();
    QDBusConnection other = Connect();
    auto make = [&](const QString& path, const QString& iface, const QString& name) {
        QDBusMessage reply = CallOn(other, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {iface, name});
        return qvariant_cast<QDBusObjectPath>(
                   qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant())
            .path();
    };
    const QString a = make(QStringLiteral("/Utils"), kUtilsIface, QStringLiteral("Collection"));
    const QString b = make(QStringLiteral("/Utils"), kUtilsIface, QStringLiteral("Collection"));
    // Two collections that hold each other, and a vector in one of them.
    CallOn(other, a, kCollectionIface, QStringLiteral("Add"), {Path(b)});
    CallOn(other, b, kCollectionIface, QStringLiteral("Add"), {Path(a)});
    CallOn(other, b, kCollectionIface, QStringLiteral("Add"),
           {Path(make(QStringLiteral("/Utils"), kUtilsIface, QStringLiteral("Vector")))});
    // This client's own object stays.
    const QString mine = Vector(0, 0, 0);
    ASSERT_EQ(Made(), base + 4);
    Disconnect(other);
    EXPECT_TRUE(WaitForMade(base + 1));
    EXPECT_EQ(Get(mine, kVectorIface, QStringLiteral("x")).toDouble(), 0.0);
    // A client that leaves while its call waits to run: the object the call
    // makes has nobody to go to and goes at once.
    const int before = Vector(0, 0, 0).mid(9).toInt();
    QDBusConnection leaving = Connect();
    QDBusMessage read = QDBusMessage::createMethodCall(service, QStringLiteral("/Utils"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    read.setArguments({kUtilsIface, QStringLiteral("Vector")});
    leaving.asyncCall(read);
    QThread::msleep(200); // the call reaches the program, which runs nothing yet
    Disconnect(leaving);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // It was made (its number is taken) and it went.
    EXPECT_EQ(Vector(0, 0, 0).mid(9).toInt(), before + 2);
    EXPECT_EQ(Made(), base + 3);
}

TEST_F(AutomationBusTest, ASecondInstanceTakesTheNameWithItsProcessId) {
    AutomationBus second;
    setenv("DBUS_SESSION_BUS_ADDRESS", s_bus->Address().c_str(), 1);
    unsetenv("ORVOCAD_NO_DBUS");
    ASSERT_TRUE(second.Start(app.MainFrame()));
    setenv("ORVOCAD_NO_DBUS", "1", 1);
    EXPECT_EQ(second.ServiceName(), "org.orvocad.OrvoCAD-" + std::to_string(::getpid()));
    second.Stop();
    EXPECT_FALSE(second.IsRunning());
    EXPECT_FALSE(
        client.interface()->isServiceRegistered(QStringLiteral("org.orvocad.OrvoCAD-%1").arg(::getpid())));
}

TEST_F(AutomationBusTest, WithoutASessionBusNothingStartsAndNothingIsSaid) {
    AutomationBus bus;
    // Switched off.
    EXPECT_FALSE(bus.Start(app.MainFrame()));
    unsetenv("ORVOCAD_NO_DBUS");
    // No address and no runtime socket.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string oldRuntime = runtime != nullptr ? runtime : "";
    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    EXPECT_FALSE(bus.Start(app.MainFrame()));
    // An address where no bus listens.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder.File("no-bus")).c_str(), 1);
    EXPECT_FALSE(bus.Start(app.MainFrame()));
    setenv("ORVOCAD_NO_DBUS", "1", 1);
    if (oldRuntime.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    EXPECT_FALSE(bus.IsRunning());
    EXPECT_TRUE(boxes.empty());
}

// A failed call gets its message back as its error and no box shows, so
// nothing waits on a user and the next call runs at once.
TEST_F(AutomationBusTest, AFailedCallAnswersItsMessageAndShowsNoBox) {
    const QString shape = Object(QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Shape"));
    const QDBusMessage refused = Call(QStringLiteral("/Canvas/Drawing"), kDrawingIface,
                                      QStringLiteral("AddCircle"), {Path(shape), 5.0});
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_EQ(refused.errorMessage().toStdString(), "Problem getting the vector Object");
    EXPECT_TRUE(boxes.empty());
    QDBusConnection other = Connect();
    CallOn(other, QStringLiteral("/Canvas/Drawing"), kDrawingIface, QStringLiteral("AddLine"),
           {0.0, 0.0, 10.0, 10.0});
    EXPECT_EQ(Count(), 1);
    Disconnect(other);
}

// Every interface introspection lists answers Properties: the made objects'
// Release interface has none.
TEST_F(AutomationBusTest, TheObjectInterfaceHasNoProperties) {
    const QString vector = Vector(1, 2, 3);
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QDBusMessage all =
        Call(vector, properties, QStringLiteral("GetAll"), {QLatin1String(kAutomationObjectInterface)});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
    EXPECT_TRUE(qdbus_cast<QVariantMap>(all.arguments().value(0)).isEmpty());
    EXPECT_EQ(Call(vector, properties, QStringLiteral("Get"),
                   {QLatin1String(kAutomationObjectInterface), QStringLiteral("x")})
                  .errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"));
    // The vector's own properties stay where they are.
    const QDBusMessage own = Call(vector, properties, QStringLiteral("GetAll"), {kVectorIface});
    EXPECT_EQ(qdbus_cast<QVariantMap>(own.arguments().value(0)).value(QStringLiteral("y")).toDouble(), 2.0);
}
} // namespace

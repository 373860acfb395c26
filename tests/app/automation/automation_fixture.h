/*
 * Runs the program and its bus clients in one process and on one thread, and gives tests short
 * calls for talking to it. One bus serves a whole suite, while each test starts the program anew
 * and connects a client of its own. SetUp puts the private bus address into the environment before
 * the start, because the program has to find it there. Requests go through CallOn, which turns the
 * event loop so that the program can answer; Ok, Get, Set and Object build on it, and Vector and
 * Collection make arguments out of those.
 */
#pragma once
// The program started offscreen on a private session bus, and a client on
// that bus that drives it as another program would: method calls and
// property reads and writes by object path, answered while the program's
// event loop runs.

#include "app/automation/AutomationBus.h"
#include "app/running_app.h"
#include "support/private_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>

inline const QString kWindowIface = QStringLiteral("org.orvocad.OrvoCAD.Window");
inline const QString kCanvasIface = QStringLiteral("org.orvocad.OrvoCAD.Canvas");
inline const QString kUtilsIface = QStringLiteral("org.orvocad.OrvoCAD.Utils");
inline const QString kDrawingIface = QStringLiteral("org.orvocad.OrvoCAD.Drawing");
inline const QString kEditIface = QStringLiteral("org.orvocad.OrvoCAD.Edit");
inline const QString kDrawingCollectionIface = QStringLiteral("org.orvocad.OrvoCAD.DrawingCollection");
inline const QString kCameraIface = QStringLiteral("org.orvocad.OrvoCAD.Camera");
inline const QString kShapeIface = QStringLiteral("org.orvocad.OrvoCAD.Shape");
inline const QString kVectorIface = QStringLiteral("org.orvocad.OrvoCAD.Vector");
inline const QString kCollectionIface = QStringLiteral("org.orvocad.OrvoCAD.Collection");
inline const QString kDrawingCollectionPath = QStringLiteral("/Canvas/Drawing/DrawingCollection");

// Qt sends a plain QString as a D-Bus string; the wrapper makes the argument an object path, which
// is another type on the bus.
inline QVariant Path(const QString& path) {
    return QVariant::fromValue(QDBusObjectPath(path));
}

class AutomationFixture : public RunningAppFixture {
protected:
    static void SetUpTestSuite() { s_bus = new PrivateSessionBus; }
    static void TearDownTestSuite() {
        delete s_bus;
        s_bus = nullptr;
    }

    void SetUp() override {
        RunningAppFixture::SetUp();
        if (s_bus->Address().empty()) GTEST_SKIP() << "no private session bus: " << s_bus->Why();
        // Copied into a string because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) m_oldAddress = old;
        setenv("DBUS_SESSION_BUS_ADDRESS", s_bus->Address().c_str(), 1);
        // Cleared for StartApp and set again right after it, so the bus is switched on for this
        // one start.
        unsetenv("ORVOCAD_NO_DBUS");
        StartApp();
        setenv("ORVOCAD_NO_DBUS", "1", 1);
        ASSERT_TRUE(app.Automation().IsRunning());
        service = QString::fromStdString(app.Automation().ServiceName());
        client = Connect();
    }

    void TearDown() override {
        for (const QString& name : m_clients)
            QDBusConnection::disconnectFromBus(name);
        if (m_oldAddress.empty())
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            setenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress.c_str(), 1);
    }

    // Another client on the private bus.
    QDBusConnection Connect() {
        static int clients = 0;
        // Qt returns the existing connection for a name already in use, so the counter runs on
        // across tests and gives each client a new name.
        const QString name = QStringLiteral("automation-test-client-%1").arg(++clients);
        m_clients.push_back(name);
        return QDBusConnection::connectToBus(QString::fromStdString(s_bus->Address()), name);
    }
    // The connection closes once no object refers to it.
    void Disconnect(QDBusConnection& connection) {
        // The name is read first, since the next line replaces the connection with an unconnected
        // one to drop its reference.
        const QString name = connection.name();
        connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(name);
    }

    // One call, waited for while the program's event loop runs.
    QDBusMessage CallOn(QDBusConnection& connection, const QString& path, const QString& iface,
                        const QString& method, const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, iface, method);
        message.setArguments(args);
        QDBusPendingCall pending = connection.asyncCall(message, 10000);
        QDBusPendingCallWatcher watcher(pending);
        // A blocking call would stop the thread the program needs for its answer, so the loop runs
        // until the watcher reports. A call unanswered after 10 s finishes with an error reply;
        // the 15 s timer is the last way out, and reply() then gives an invalid message, which
        // fails the callers' type checks.
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        if (!pending.isFinished()) loop.exec();
        return pending.reply();
    }
    QDBusMessage Call(const QString& path, const QString& iface, const QString& method,
                      const QVariantList& args = {}) {
        return CallOn(client, path, iface, method, args);
    }
    // A call that must succeed, and its first answer.
    QVariant Ok(const QString& path, const QString& iface, const QString& method,
                const QVariantList& args = {}) {
        QDBusMessage reply = Call(path, iface, method, args);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply.arguments().value(0);
    }
    QDBusMessage GetProperty(const QString& path, const QString& iface, const QString& name) {
        return Call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                    {iface, name});
    }
    QVariant Get(const QString& path, const QString& iface, const QString& name) {
        QDBusMessage reply = GetProperty(path, iface, name);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << name.toStdString() << ": " << reply.errorMessage().toStdString();
        // Properties.Get wraps the value in a variant, which is taken off here so that callers can
        // convert it directly.
        return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
    }
    QDBusMessage Set(const QString& path, const QString& iface, const QString& name, const QVariant& value) {
        return Call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                    {iface, name, QVariant::fromValue(QDBusVariant(value))});
    }
    // The path of an object a read gives.
    QString Object(const QString& path, const QString& iface, const QString& name) {
        return qvariant_cast<QDBusObjectPath>(Get(path, iface, name)).path();
    }
    QString Vector(double x, double y, double z) {
        // Callers hold several vectors at once, such as the four points of a spline, so they rely
        // on each read of the property giving a new object.
        const QString v = Object(QStringLiteral("/Utils"), kUtilsIface, QStringLiteral("Vector"));
        Ok(v, kVectorIface, QStringLiteral("Init"), {x, y, z});
        return v;
    }
    QString Collection(const std::vector<QString>& elements) {
        const QString c = Object(QStringLiteral("/Utils"), kUtilsIface, QStringLiteral("Collection"));
        for (const QString& element : elements)
            Ok(c, kCollectionIface, QStringLiteral("Add"), {Path(element)});
        return c;
    }
    // The shape of the newest figure.
    QString LastShape() {
        const int count =
            Get(kDrawingCollectionPath, kDrawingCollectionIface, QStringLiteral("Count")).toInt();
        // Item counts from 0 and takes a 16-bit index, so with three figures the newest is item 2.
        return qvariant_cast<QDBusObjectPath>(Ok(kDrawingCollectionPath, kDrawingCollectionIface,
                                                 QStringLiteral("Item"),
                                                 {QVariant::fromValue(qint16(count - 1))}))
            .path();
    }
    // A plain int would go out as a 32-bit integer; the value has to fit -32768 to 32767.
    static QVariant Short(int value) { return QVariant::fromValue(qint16(value)); }

    static inline PrivateSessionBus* s_bus = nullptr;
    QString service;
    QDBusConnection client{QString()};

private:
    std::vector<QString> m_clients;
    std::string m_oldAddress;
};

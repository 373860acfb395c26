/*
 * Answers D-Bus calls on the automation objects through one virtual object that receives the
 * messages for the root path and all paths below it. A message is queued, resolved to an object
 * and a member of its kind, has its arguments checked and turned into AutoValue, and the member's
 * AutoReply becomes a reply or an error. Objects handed to a client are held under its bus name
 * until it releases them or leaves, and FreeUnheld runs after each call. Start makes the
 * connection, registers the object and then takes the service name; Stop undoes this in reverse.
 */
#include "app/automation/AutomationBus.h"

#include "app/automation/AutoMembers.h"
#include "app/automation/AutoObjects.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <QVariantMap>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kFailed = QStringLiteral("org.orvocad.OrvoCAD.Error.Failed");

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The session bus's address: the environment's, else the user's runtime
// socket. Never the system bus, never a bus started on demand.
std::string SessionBusAddress() {
    // A variable that is set but empty counts as unset, here and for the runtime directory below.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != 0)
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == 0) return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    // With XDG_RUNTIME_DIR=/run/user/1000 the result is unix:path=/run/user/1000/bus, if that is a
    // socket. An empty result makes Start give up before it tries to connect.
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    return "unix:path=" + socket;
}

// QVariant would also convert a text such as "5" or a boolean to a number, so Decode asks here
// first and refuses those.
bool IsNumberType(int id) {
    switch (id) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Worded to follow "must be" in Decode's refusal. A letter not listed counts as text, as it does
// in Decode and Encode.
const char* TypeWords(char type) {
    switch (type) {
    case 'd':
        return "a number";
    case 'n':
        return "a whole number from -32768 to 32767";
    case 'b':
        return "true or false";
    case 'o':
        return "an object path";
    default:
        return "a text";
    }
}
} // namespace

// Exists from a successful Start until Stop; a null m_impl is how the outer class knows it is not
// running. Calls run on the thread this object belongs to.
class AutomationBus::Impl : public QDBusVirtualObject {
public:
    // The watcher is built from m_connection and not from the parameter, which has been moved from
    // by then. This relies on m_connection being declared before m_watcher.
    Impl(CMainFrame* frame, QDBusConnection connection, QString connectionName)
        : m_objects(frame), m_connection(std::move(connection)), m_connectionName(std::move(connectionName)),
          m_watcher(QString(), m_connection, QDBusServiceWatcher::WatchForUnregistration) {
        QObject::connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                         [this](const QString& client) { ClientLeft(client); });
    }

    AutoObjects m_objects;
    QDBusConnection m_connection;
    QString m_connectionName;
    QString m_service;

    QString introspect(const QString& path) const override { return Introspection(path); }

    // Returning true tells Qt that the message is dealt with, so Qt sends no error of its own. The
    // real answer goes out from Receive, possibly much later.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        // Every call runs on the user-interface thread, one at a time.
        if (QThread::currentThread() != thread()) {
            // The message is captured by value because the caller's reference may end before the
            // queued call runs. With this object as context, Qt drops the queued call if the
            // object is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, message] { Receive(message); }, Qt::QueuedConnection);
            return true;
        }
        Receive(message);
        return true;
    }

private:
    // What a call answers. A failure goes back to the client as its error,
    // never as a message box: a box would wait on a user the client has not
    // got and hold every later call until closed.
    struct Outcome {
        // Left default-constructed, it has the type InvalidMessage, which Receive takes as nothing
        // to send.
        QDBusMessage reply;
    };

    // If a member runs an event loop of its own, another message can arrive in the middle of it.
    // That nested entry only queues its message and returns; the outer loop takes it up when the
    // current member is done, so calls are answered in order of arrival.
    void Receive(const QDBusMessage& message) {
        m_queue.push_back(message);
        // A call that arrives while a member runs waits for it.
        if (m_busy) return;
        m_busy = true;
        while (!m_queue.empty()) {
            // Copied out before the pop, which destroys the queue's own element.
            const QDBusMessage next = m_queue.front();
            m_queue.pop_front();
            Outcome outcome = Dispatch(next);
            if (outcome.reply.type() != QDBusMessage::InvalidMessage) m_connection.send(outcome.reply);
            // The order matters: the reply goes out first, then the clients found gone are
            // dropped, and FreeUnheld comes last so that it sees the references as those
            // departures left them.
            for (const QString& client : std::exchange(m_left, {}))
                ClientLeft(client);
            m_objects.FreeUnheld();
        }
        m_busy = false;
    }

    static Outcome Error(const QDBusMessage& call, const QString& name, const std::string& text) {
        return {call.createErrorReply(name, Q(text))};
    }

    // Turns one call into its answer: introspection first, then the object, the shared interfaces
    // and last the members of the object's kind. D-Bus lets a caller leave the interface out, so
    // an empty one is matched by the member name.
    Outcome Dispatch(const QDBusMessage& call) {
        if (call.type() != QDBusMessage::MethodCallMessage) return {};
        const QString path = call.path();
        const QString iface = call.interface();
        const std::string member = call.member().toStdString();
        // Comes before the object lookup because "/" and "/Objects" have a document although no
        // automation object stands behind it.
        if (iface == kIntrospectable || (iface.isEmpty() && member == "Introspect")) {
            const QString xml = Introspection(path);
            if (xml.isEmpty())
                return Error(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                             "No object at " + path.toStdString() + ".");
            return {call.createReply(xml)};
        }
        CCadAutoObject* object = nullptr;
        if (!m_objects.Find(path.toStdString(), object) || object == nullptr)
            return Error(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                         "No object at " + path.toStdString() + ".");
        if (iface == kProperties) return Properties(call, *object, member);
        // Only objects with a number other than 0, the made ones, can be released. On the others a
        // Release without an interface goes on to the member lookup below, while one that names
        // this interface is an unknown method.
        if (iface == kAutomationObjectInterface ||
            (iface.isEmpty() && member == "Release" && object->Number() != 0)) {
            if (member != "Release" || object->Number() == 0)
                return Error(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                             "No method " + member + " on " + path.toStdString() + ".");
            // The reference is looked up under the caller's bus name, the same key that Hold files
            // it under.
            if (!m_objects.ReleaseClientRef(object, call.service().toStdString()))
                return Error(call, kFailed, "This client holds no reference to " + path.toStdString() + ".");
            return {call.createReply()};
        }
        if (!iface.isEmpty() && iface != QLatin1String(AutoInterface(object->Kind())))
            return Error(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                         "The object " + path.toStdString() + " has no interface " + iface.toStdString() +
                             ".");
        // The false asks for a method; Properties passes true to get a property.
        const AutoMember* found = FindAutoMember(object->Kind(), member, false);
        if (found == nullptr)
            return Error(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                         "No method " + member + " in " + AutoInterface(object->Kind()) + ".");
        const QVariantList arguments = call.arguments();
        // The count must match exactly, as no argument is optional. This also keeps the index into
        // arguments in range below.
        if (arguments.size() != static_cast<qsizetype>(found->params.size()))
            return Error(call, kInvalidArgs,
                         std::string(found->name) + " takes " + std::to_string(found->params.size()) +
                             " arguments, not " + std::to_string(arguments.size()) + ".");
        // All arguments are decoded before the member is called, so a bad second argument means
        // the member never runs with only the first.
        std::vector<AutoValue> values;
        for (std::size_t i = 0; i < found->params.size(); ++i) {
            AutoValue value;
            Outcome refused;
            if (!Decode(call, *found, found->params[i].type, found->params[i].name, arguments[qsizetype(i)],
                        value, refused))
                return refused;
            values.push_back(std::move(value));
        }
        return Answer(call, found->type, found->call(*object, values));
    }

    // A value of the member's type from what the client sent; false with the
    // refusal filled in.
    bool Decode(const QDBusMessage& call, const AutoMember& member, char type, const char* name,
                const QVariant& given, AutoValue& value, Outcome& refused) {
        QVariant arg = given;
        // A variant is unwrapped by one level. The value of a Set arrives this way, since its
        // D-Bus type is v.
        if (arg.userType() == qMetaTypeId<QDBusVariant>()) arg = qvariant_cast<QDBusVariant>(arg).variant();
        const int id = arg.userType();
        auto wrongType = [&] {
            refused = Error(call, kInvalidArgs,
                            std::string(member.name) + ": " + name + " must be " + TypeWords(type) + ".");
            return false;
        };
        switch (type) {
        case 'd': {
            if (!IsNumberType(id)) return wrongType();
            const double number = arg.toDouble();
            // R4: the number must stay finite in single precision.
            if (!std::isfinite(static_cast<float>(number))) {
                // For example 1e39 is a valid double but becomes infinite as a float, so it is
                // refused here.
                refused =
                    Error(call, kInvalidArgs, member.message != nullptr ? member.message : kBadParameters);
                return false;
            }
            value = AutoValue::Number(number);
            return true;
        }
        case 'n': {
            // A double is refused even when it is whole, so 3.0 does not pass for 3 and nothing is
            // rounded.
            if (!IsNumberType(id) || id == QMetaType::Double) return wrongType();
            // Tested before the signed conversion, which would wrap: 18446744073709551615 would
            // become -1 and pass the range check.
            if (id == QMetaType::ULongLong && arg.toULongLong() > 32767) return wrongType();
            const qlonglong whole = arg.toLongLong();
            if (whole < -32768 || whole > 32767) return wrongType();
            value = AutoValue::Short(int(whole));
            return true;
        }
        case 'b':
            if (id != QMetaType::Bool) return wrongType();
            value = AutoValue::Bool(arg.toBool());
            return true;
        case 'o': {
            QString path;
            if (id == qMetaTypeId<QDBusObjectPath>())
                path = qvariant_cast<QDBusObjectPath>(arg).path();
            else if (id == QMetaType::QString)
                path = arg.toString();
            else
                return wrongType();
            CCadAutoObject* object = nullptr;
            // Only a failed lookup is refused. If Find accepts the path but gives no object, the
            // member receives a null object and has to deal with it.
            if (!m_objects.Find(path.toStdString(), object)) {
                refused = Error(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                std::string(member.name) + ": no object at " + path.toStdString() + ".");
                return false;
            }
            value = AutoValue::Object(object);
            return true;
        }
        default:
            if (id != QMetaType::QString) return wrongType();
            value = AutoValue::Text(arg.toString().toStdString());
            return true;
        }
    }

    // The reverse of Decode. The member's type letter, not the value's own type, decides which
    // field is read, so the two must agree.
    QVariant Encode(char type, const AutoValue& value) {
        switch (type) {
        case 'd':
            return value.number;
        case 'n':
            // D-Bus type n is a 16-bit integer; a plain int would go out as type i and contradict
            // the introspection document.
            return QVariant::fromValue(static_cast<qint16>(value.integer));
        case 'b':
            return value.flag;
        case 'o':
            // D-Bus has no null and does not allow an empty object path, so "/" stands for no
            // object.
            return QVariant::fromValue(
                QDBusObjectPath(Q(value.object != nullptr ? value.object->Path() : "/")));
        default:
            return Q(value.text);
        }
    }

    Outcome Answer(const QDBusMessage& call, char type, const AutoReply& reply) {
        switch (reply.status) {
        case AutoReply::Status::Message:
            return Error(call, kInvalidArgs, reply.text);
        case AutoReply::Status::Error:
            return Error(call, kFailed, reply.text);
        case AutoReply::Status::NotSupported:
            return Error(call, QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"), reply.text);
        case AutoReply::Status::Ok:
            break;
        }
        // Type 0 marks a call without a result. The client still gets an empty reply, which tells
        // it that the call is done.
        if (type == 0) return {call.createReply()};
        // The reference is taken here, before Receive reaches FreeUnheld, so that a newly made
        // object outlives the call that returned it.
        Hold(call, reply.value);
        return {call.createReply(Encode(type, reply.value))};
    }

    // A made object handed to the client is the client's until it releases it.
    void Hold(const QDBusMessage& call, const AutoValue& value) {
        if (value.type != AutoValue::Type::Object || value.object == nullptr || value.object->Number() == 0)
            return;
        const QString client = call.service();
        m_objects.AddClientRef(value.object, client.toStdString());
        // The insert reports true only for a client not yet in the set, so one that gets ten
        // objects is watched and asked about once.
        if (m_watched.insert(client).second) {
            // Watching starts before the query below, so a client that leaves between the two is
            // still noticed.
            m_watcher.addWatchedService(client);
            // A client that left before it was watched is never announced:
            // it is let go once its answer is sent (the answer names objects
            // that must live until then).
            QDBusConnectionInterface* bus = m_connection.interface();
            if (bus != nullptr && !bus->isServiceRegistered(client).value()) m_left.push_back(client);
        }
    }

    // Reached from the watcher's signal and from Receive for the names in m_left. Taking the name
    // out of m_watched lets a later Hold watch it afresh.
    void ClientLeft(const QString& client) {
        m_watched.erase(client);
        m_watcher.removeWatchedService(client);
        m_objects.DropClient(client.toStdString());
    }

    // Serves Get, Set and GetAll. Reading past the end with args.value gives an invalid QVariant,
    // which turns into an empty text, so a call with too few arguments gets as far as the count
    // check without an index out of range.
    Outcome Properties(const QDBusMessage& call, CCadAutoObject& object, const std::string& method) {
        const QVariantList args = call.arguments();
        const QString iface = args.value(0).toString();
        // The interface of Release, listed on made objects, has no properties.
        if (iface == QLatin1String(kAutomationObjectInterface) && object.Number() != 0) {
            if (method == "GetAll") return {call.createReply(QVariant::fromValue(QVariantMap()))};
            return Error(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                         "No property " + args.value(1).toString().toStdString() + " in " +
                             kAutomationObjectInterface + ".");
        }
        if (!iface.isEmpty() && iface != QLatin1String(AutoInterface(object.Kind())))
            return Error(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                         "The object " + object.Path() + " has no interface " + iface.toStdString() + ".");
        if (method == "GetAll") {
            QVariantMap all;
            for (const AutoMember& member : AutoMembers(object.Kind())) {
                if (!member.property) continue;
                const AutoReply reply = member.call(object, {});
                // A property that cannot be read at the moment is left out rather than failing the
                // whole map.
                if (!reply.Ok()) continue;
                // An object in the map counts as handed out, just as from Get, so the client has
                // to release it too.
                Hold(call, reply.value);
                all.insert(QLatin1String(member.name), Encode(member.type, reply.value));
            }
            return {call.createReply(QVariant::fromValue(all))};
        }
        const std::string name = args.value(1).toString().toStdString();
        const AutoMember* member = FindAutoMember(object.Kind(), name, true);
        // Get takes the interface and the name, Set the value as well. The count must be right
        // before args[2] is used below.
        if (member == nullptr || (method != "Get" && method != "Set") ||
            args.size() != (method == "Get" ? 2 : 3))
            return Error(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                         "No property " + name + " in " + AutoInterface(object.Kind()) + ".");
        if (method == "Get") {
            const AutoReply reply = member->call(object, {});
            if (!reply.Ok()) return Answer(call, member->type, reply);
            Hold(call, reply.value);
            // Get's result has the D-Bus type v, so the value is wrapped in a QDBusVariant. Answer
            // would send it bare, which is why only failures go through it here.
            return {call.createReply(QVariant::fromValue(QDBusVariant(Encode(member->type, reply.value))))};
        }
        // Tested before the value is decoded, so the client hears that the property is read-only
        // and not that its value has the wrong type.
        if (!member->writable)
            return Error(call, QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                         std::string("The property ") + member->name + " is read-only.");
        AutoValue value;
        Outcome refused;
        if (!Decode(call, *member, member->type, "the value", args[2], value, refused)) return refused;
        // Type 0 gives Set its empty reply, whatever the type of the property.
        return Answer(call, 0, member->write(object, value));
    }

    // The introspection document of the path; empty when it names nothing.
    QString Introspection(const QString& path) const {
        const std::string at = path.toStdString();
        std::vector<std::string> children;
        CCadAutoObject* object = nullptr;
        // For "/" and "/Objects" the object stays null, so their documents list only the child
        // nodes and the Introspectable interface.
        if (at == "/") {
            children = {"Window", "Canvas", "Utils"};
            if (m_objects.MadeCount() != 0) children.push_back("Objects");
        } else if (at == "/Objects") {
            // Child names are relative to the node: "/Objects/12" gives "12".
            for (const std::string& made : m_objects.MadePaths())
                children.push_back(made.substr(made.rfind('/') + 1));
        } else if (!m_objects.Find(at, object) || object == nullptr) {
            // Dispatch turns the empty text into an UnknownObject error.
            return {};
        } else if (at == "/Canvas") {
            children = {"Drawing", "Edit"};
        } else if (at == "/Canvas/Drawing") {
            children = {"DrawingCollection"};
        }
        QString xml = QStringLiteral(
            "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n");
        if (object != nullptr) {
            xml += QStringLiteral("  <interface name=\"%1\">\n")
                       .arg(QLatin1String(AutoInterface(object->Kind())));
            // GetAll walks the same table, so a property added there is both announced and read
            // without a change here.
            for (const AutoMember& member : AutoMembers(object->Kind())) {
                if (member.property) {
                    xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                               .arg(QLatin1String(member.name), QChar(member.type),
                                    member.writable ? QStringLiteral("readwrite") : QStringLiteral("read"));
                    continue;
                }
                xml += QStringLiteral("    <method name=\"%1\">\n").arg(QLatin1String(member.name));
                for (const AutoParam& param : member.params)
                    xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n")
                               .arg(QLatin1String(param.name), QChar(param.type));
                if (member.type != 0)
                    xml += QStringLiteral("      <arg name=\"result\" type=\"%1\" direction=\"out\"/>\n")
                               .arg(QChar(member.type));
                xml += QStringLiteral("    </method>\n");
            }
            xml += QStringLiteral("  </interface>\n");
            // Release is announced only on the objects where Dispatch accepts it.
            if (object->Number() != 0)
                xml += QStringLiteral(
                           "  <interface name=\"%1\">\n    <method name=\"Release\"/>\n  </interface>\n")
                           .arg(QLatin1String(kAutomationObjectInterface));
            xml += QStringLiteral(
                "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
                "    <method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
                "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" "
                "direction=\"out\"/></method>\n"
                "    <method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
                "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" "
                "direction=\"in\"/></method>\n"
                "    <method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
                "<arg name=\"values\" type=\"a{sv}\" direction=\"out\"/></method>\n"
                "  </interface>\n");
        }
        xml += QStringLiteral("  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
                              "    <method name=\"Introspect\"><arg name=\"xml_data\" type=\"s\" "
                              "direction=\"out\"/></method>\n  </interface>\n");
        for (const std::string& child : children)
            xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(Q(child));
        xml += QStringLiteral("</node>\n");
        return xml;
    }

    QDBusServiceWatcher m_watcher;
    // A client is in this set from the first made object it is given until ClientLeft.
    std::set<QString> m_watched;
    std::vector<QString> m_left; // clients found gone while their call ran
    std::deque<QDBusMessage> m_queue;
    // True while Receive works through the queue. It is used on this object's thread alone, so it
    // needs no lock.
    bool m_busy = false;
};

AutomationBus::AutomationBus() = default;

// Stop has to run: destroying Impl alone would not close the named connection, which Qt keeps for
// the whole process.
AutomationBus::~AutomationBus() {
    Stop();
}

// A running service is stopped first, even if the new start then fails. Each failure after the
// connection attempt undoes the steps already taken and leaves m_impl null, so Start can be called
// again.
bool AutomationBus::Start(CMainFrame* frame) {
    Stop();
    if (const char* off = std::getenv("ORVOCAD_NO_DBUS");
        off != nullptr && *off != 0 && std::string(off) != "0")
        return false;
    const std::string address = SessionBusAddress();
    if (address.empty()) return false;
    static int started = 0;
    // Qt files connections by name for the whole process and would return an existing one for a
    // name in use. The counter gives each attempt its own: orvocad-automation-1, then
    // orvocad-automation-2.
    const QString name = QStringLiteral("orvocad-automation-%1").arg(++started);
    QDBusConnection connection = QDBusConnection::connectToBus(Q(address), name);
    if (!connection.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return false;
    }
    auto impl = std::make_unique<Impl>(frame, connection, name);
    // SubPath sends the calls for all paths below "/" to impl as well. This comes before the
    // service name is taken, so a client that sees the name finds the objects answering.
    if (!connection.registerVirtualObject(QStringLiteral("/"), impl.get(), QDBusConnection::SubPath)) {
        QDBusConnection::disconnectFromBus(name);
        return false;
    }
    // A second instance takes the name with its process id.
    QString service = QLatin1String(kAutomationService);
    if (!connection.registerService(service)) {
        // With process id 4321 the name becomes org.orvocad.OrvoCAD-4321.
        service += QStringLiteral("-%1").arg(::getpid());
        if (!connection.registerService(service)) {
            // The connection still points at impl, which is destroyed on return, so it is
            // unregistered first.
            connection.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
            QDBusConnection::disconnectFromBus(name);
            return false;
        }
    }
    impl->m_service = service;
    // Moving the pointer leaves the object where it is, so the address registered above stays
    // valid.
    m_impl = std::move(impl);
    return true;
}

// The service name goes first, so that new clients no longer find it, then the object's
// registration, then Impl, and the connection last. Does nothing when not running.
void AutomationBus::Stop() {
    if (!m_impl) return;
    // Copied because the string belongs to Impl, which is gone when the connection is closed.
    const QString name = m_impl->m_connectionName;
    m_impl->m_connection.unregisterService(m_impl->m_service);
    m_impl->m_connection.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    m_impl.reset();
    QDBusConnection::disconnectFromBus(name);
}

bool AutomationBus::IsRunning() const {
    return m_impl != nullptr;
}

std::string AutomationBus::ServiceName() const {
    return m_impl ? m_impl->m_service.toStdString() : std::string();
}

// The pointer leads into Impl, so it is valid only until the next Stop or Start.
AutoObjects* AutomationBus::Objects() const {
    return m_impl ? &m_impl->m_objects : nullptr;
}

// BlueZ's object manager on a test's own bus: owns "org.bluez" and lists the
// objects of a JSON file ({path: {interface: {property: value}}}).
//   fake_bluez BUS_ADDRESS OBJECTS_JSON
// Prints "fake_bluez ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

namespace {

// Serves a fixed snapshot: the map is filled before construction and no method changes it, so
// repeated calls get the same objects.
class ObjectManager final : public QDBusVirtualObject {
public:
    explicit ObjectManager(ManagedObjects objects)
        : m_objects(std::move(objects))
    {
    }
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Returning false leaves the call to QtDBus, which answers with an error. Both names must
        // match, so a call that leaves out its interface is turned down too.
        if (message.interface() != QLatin1String("org.freedesktop.DBus.ObjectManager")
            || message.member() != QLatin1String("GetManagedObjects"))
            return false;
        connection.send(message.createReply(QVariant::fromValue(m_objects)));
        return true;
    }

private:
    ManagedObjects m_objects;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fake_bluez BUS_ADDRESS OBJECTS_JSON\n");
        return 2;
    }
    // QtDBus can only marshal these nested maps once they are registered, so this comes before any
    // reply is sent. The reply then has the signature a{oa{sa{sv}}}.
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<ManagedObjects>();
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    ManagedObjects objects;
    // Text that does not parse to a JSON object gives an empty one here, so the service still
    // starts and lists nothing.
    const QJsonObject paths = QJsonDocument::fromJson(file.readAll()).object();
    for (auto path = paths.begin(); path != paths.end(); ++path) {
        Interfaces interfaces;
        const QJsonObject byInterface = path.value().toObject();
        for (auto interface = byInterface.begin(); interface != byInterface.end(); ++interface)
            interfaces.insert(interface.key(), interface.value().toObject().toVariantMap());
        objects.insert(QDBusObjectPath(path.key()), interfaces);
    }
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("bluez"));
    ObjectManager manager(objects);
    // The object goes up before the name, so a client that waits for the name finds the object
    // already there. A failed bus connection ends here as well, because neither registration can
    // succeed on it.
    if (!bus.registerVirtualObject(QStringLiteral("/"), &manager) || !bus.registerService(QStringLiteral("org.bluez"))) {
        std::fprintf(stderr, "fake_bluez: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("fake_bluez ready\n");
    // Output to a pipe is buffered in blocks; without the flush, a parent waiting for the line
    // would not see it while the loop runs.
    std::fflush(stdout);
    return app.exec();
}

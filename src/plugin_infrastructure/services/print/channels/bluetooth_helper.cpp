/*
 * Asks BlueZ over D-Bus for its objects and reduces the answer to whether there is an adapter and
 * which devices are paired. queryBluez makes the asynchronous call, objectsOf unpacks the reply
 * into plain maps, and readBluezObjects picks out what is needed without touching the bus.
 * getPaired and hasAdapter each run a fresh query, so their answers are not cached.
 */
#include "services/print/channels/bluetooth_helper.h"

#include "common/logging/log_util.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <qcoro/qcorosignal.h>

namespace {

// Bounds the wait for a reply: after 5 seconds Qt ends the call with an error message, which
// queryBluez answers with nothing.
constexpr int kBluezCallTimeoutMs = 5'000;

QDBusConnection bluezBus(const QString &busAddress)
{
    if (busAddress.isEmpty())
        return QDBusConnection::systemBus();
    // One named connection per bus; a later call reuses it.
    const QString name = QStringLiteral("pos-bluez-") + busAddress;
    // This constructor only looks the name up; for a name not yet in use it gives an unconnected
    // object.
    QDBusConnection connection(name);
    if (connection.isConnected())
        return connection;
    // A connection that failed keeps its name; drop it so that this call tries again.
    QDBusConnection::disconnectFromBus(name);
    return QDBusConnection::connectToBus(busAddress, name);
}

// a{oa{sa{sv}}}, read by hand so that no type has to be registered.
BluezObjects objectsOf(const QDBusArgument &argument)
{
    BluezObjects objects;
    // The begin and end calls must mirror the signature level by level; queryBluez checks that
    // signature before it comes here.
    argument.beginMap();
    while (!argument.atEnd()) {
        argument.beginMapEntry();
        QDBusObjectPath path;
        argument >> path;
        QMap<QString, QVariantMap> interfaces;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            QString interface;
            QVariantMap properties;
            // Qt reads the innermost a{sv} into a QVariantMap by itself, so only the two outer
            // maps are walked by hand.
            argument >> interface >> properties;
            argument.endMapEntry();
            interfaces.insert(interface, properties);
        }
        argument.endMap();
        argument.endMapEntry();
        objects.insert(path.path(), interfaces);
    }
    argument.endMap();
    return objects;
}

} // namespace

namespace BluetoothHelper {

BluezState readBluezObjects(const BluezObjects &objects)
{
    BluezState state;
    // QMap iterates by key, which is what puts the paired devices in object-path order.
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        if (object->contains(QStringLiteral("org.bluez.Adapter1")))
            state.hasAdapter = true;
        const auto device = object->constFind(QStringLiteral("org.bluez.Device1"));
        // A missing Paired property reads as false, so such a device is skipped.
        if (device == object->cend() || !device->value(QStringLiteral("Paired")).toBool())
            continue;
        // A device with neither a Name nor an Alias is still listed, with an empty name.
        QString name = device->value(QStringLiteral("Name")).toString();
        if (name.isEmpty())
            name = device->value(QStringLiteral("Alias")).toString();
        state.paired.append(QVariantMap{{QStringLiteral("name"), name},
                                        {QStringLiteral("address"), device->value(QStringLiteral("Address")).toString()}});
    }
    return state;
}

QCoro::Task<std::optional<BluezState>> queryBluez(QString busAddress)
{
    QDBusConnection bus = bluezBus(busAddress);
    if (!bus.isConnected()) {
        logI(QStringLiteral("Bluetooth: no D-Bus to ask BlueZ"));
        co_return std::nullopt;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.bluez"), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
        QStringLiteral("GetManagedObjects"));
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, kBluezCallTimeoutMs));
    // The call may have finished already; then there is no signal to wait for and the reply is
    // read at once.
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher.reply();
    // objectsOf relies on exactly this layout, and constFirst on there being an argument, so any
    // other reply stops here.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QStringLiteral("a{oa{sa{sv}}}")) {
        logI(QStringLiteral("Bluetooth: BlueZ did not answer: ") + reply.errorName());
        co_return std::nullopt;
    }
    co_return readBluezObjects(objectsOf(reply.arguments().constFirst().value<QDBusArgument>()));
}

QCoro::Task<std::optional<QList<QVariantMap>>> getPaired(QString busAddress)
{
    const std::optional<BluezState> state = co_await queryBluez(busAddress);
    // An adapter without paired devices gives an empty list instead, so the two cases can be told
    // apart.
    if (!state || !state->hasAdapter)
        co_return std::nullopt;
    co_return state->paired;
}

QCoro::Task<bool> hasAdapter(QString busAddress)
{
    const std::optional<BluezState> state = co_await queryBluez(busAddress);
    // A query that failed counts as no adapter.
    co_return state && state->hasAdapter;
}

} // namespace BluetoothHelper

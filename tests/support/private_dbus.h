#pragma once

#include <QProcess>
#include <QString>

// A D-Bus daemon of the test's own, stopped with the object; and the fake
// BlueZ that tests put on it.
class PrivateDbus {
public:
    PrivateDbus() = default;
    ~PrivateDbus();
    PrivateDbus(const PrivateDbus &) = delete;
    PrivateDbus &operator=(const PrivateDbus &) = delete;

    static bool available();
    // False when the daemon does not come up.
    bool start();
    QString address() const { return m_address; }

    // Starts fake_bluez (next to the test program) listing objectsJson; false
    // when it does not own its name. Stopped with the object.
    bool startFakeBluez(const QByteArray &objectsJson, const QString &folder);

private:
    static void stop(QProcess &process);

    QProcess m_daemon;
    QProcess m_bluez;
    QString m_address;
};

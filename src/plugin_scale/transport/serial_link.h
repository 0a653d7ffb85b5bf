#pragma once

#include "scale_settings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

struct sp_port;
class QSocketNotifier;

// One open serial port: reads arrive on the event loop through a notifier on
// the port's descriptor (no reader thread).
class SerialLink : public QObject {
    Q_OBJECT
public:
    // The order the line is set up in: the serial path configures everything
    // at once; the USB path sets DTR and RTS on first, then flow control, then
    // the port parameters.
    enum class SetupOrder { serial, usb };

    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    // The name's target, since libserialport only knows a tty by its own
    // name (a link such as /dev/serial/by-id/… would be refused).
    static QString resolvedName(const QString &name);

    bool open(const QString &name, const ScaleLineParams &params, SetupOrder order);
    bool isOpen() const { return m_port != nullptr; }
    QString name() const { return m_name; }
    // The count of bytes accepted; 0 or less when none was.
    qsizetype write(const QByteArray &bytes);
    bool close();

signals:
    void received(const QByteArray &bytes);
    // A hang-up or a failed read; the port is closed already.
    void lost(const QString &reason);

private:
    void readAvailable();

    sp_port *m_port = nullptr;
    QString m_name;
    QSocketNotifier *m_notifier = nullptr;
};

/*
 * Wraps a libserialport port for the Qt event loop. open() resolves the name, opens and configures
 * the tty, and only then stores the port and sets a notifier on its descriptor. The notifier
 * drives readAvailable(), which passes bytes on as received or, on a hang-up or error, closes the
 * port and reports lost. Every failed step of open() releases what it had acquired, so m_port is
 * either null or fully configured.
 */
#include "serial_link.h"

#include <QSocketNotifier>

#include <libserialport.h>

#include <climits>
#include <cstdlib>

namespace {

// sp_port_config is freed when it goes out of scope.
struct SerialConfig {
    // Stays null when the allocation fails; both configure functions check it before use.
    sp_port_config *config = nullptr;
    SerialConfig() { sp_new_config(&config); }
    ~SerialConfig() { sp_free_config(config); }
    SerialConfig(const SerialConfig &) = delete;
    SerialConfig &operator=(const SerialConfig &) = delete;
};

sp_parity parityOf(int parity)
{
    switch (parity) {
    case 1:
        return SP_PARITY_ODD;
    case 2:
        return SP_PARITY_EVEN;
    default:
        return SP_PARITY_NONE;
    }
}

sp_flowcontrol flowOf(int flowCtrl)
{
    // 1 selects XON/XOFF; every other value means no flow control.
    return flowCtrl == 1 ? SP_FLOWCONTROL_XONXOFF : SP_FLOWCONTROL_NONE;
}

bool configureAtOnce(sp_port *port, const ScaleLineParams &params)
{
    SerialConfig config;
    if (!config.config)
        return false;
    // The chain stops at the first refused value, so the port itself is touched only once the
    // whole configuration has been accepted.
    return sp_set_config_baudrate(config.config, params.baudRate) == SP_OK
           && sp_set_config_stopbits(config.config, params.stopBits) == SP_OK
           && sp_set_config_bits(config.config, params.dataBits) == SP_OK
           && sp_set_config_parity(config.config, parityOf(params.parity)) == SP_OK
           && sp_set_config_flowcontrol(config.config, flowOf(params.flowCtrl)) == SP_OK
           && sp_set_config(port, config.config) == SP_OK;
}

bool configureInUsbOrder(sp_port *port, const ScaleLineParams &params)
{
    // The port parameters go as one configuration: set one at a time, the
    // values read back in between can make the line refuse a single change.
    SerialConfig config;
    // DTR, RTS and flow control act on the port at once, so a later failure leaves them set;
    // open() then closes the port.
    return config.config && sp_set_dtr(port, SP_DTR_ON) == SP_OK
           && sp_set_rts(port, SP_RTS_ON) == SP_OK
           && sp_set_flowcontrol(port, flowOf(params.flowCtrl)) == SP_OK
           && sp_set_config_baudrate(config.config, params.baudRate) == SP_OK
           && sp_set_config_bits(config.config, params.dataBits) == SP_OK
           && sp_set_config_stopbits(config.config, params.stopBits) == SP_OK
           && sp_set_config_parity(config.config, parityOf(params.parity)) == SP_OK
           // Set again, or the configuration carries no XON/XOFF state.
           && sp_set_config_flowcontrol(config.config, flowOf(params.flowCtrl)) == SP_OK
           && sp_set_config(port, config.config) == SP_OK;
}

} // namespace

SerialLink::SerialLink(QObject *parent)
    : QObject(parent)
{
}

SerialLink::~SerialLink()
{
    close();
}

QString SerialLink::resolvedName(const QString &name)
{
    char resolved[PATH_MAX];
    if (!::realpath(name.toLocal8Bit().constData(), resolved))
        return QString();
    return QString::fromLocal8Bit(resolved);
}

bool SerialLink::open(const QString &name, const ScaleLineParams &params, SetupOrder order)
{
    close();
    // Resolved afresh at each open, so a link that now points to another tty is followed.
    const QString target = resolvedName(name);
    if (target.isEmpty())
        return false;
    sp_port *port = nullptr;
    if (sp_get_port_by_name(target.toLocal8Bit().constData(), &port) != SP_OK)
        return false;
    if (sp_open(port, SP_MODE_READ_WRITE) != SP_OK) {
        sp_free_port(port);
        return false;
    }
    const bool configured = order == SetupOrder::usb ? configureInUsbOrder(port, params)
                                                     : configureAtOnce(port, params);
    int handle = -1;
    // The notifier needs a real descriptor, so a port without one counts as a failed open.
    if (!configured || sp_get_port_handle(port, &handle) != SP_OK || handle < 0) {
        sp_close(port);
        sp_free_port(port);
        return false;
    }
    m_port = port;
    // The name as given, not its target; it stays readable after close().
    m_name = name;
    m_notifier = new QSocketNotifier(handle, QSocketNotifier::Read, this);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, &SerialLink::readAvailable);
    return true;
}

qsizetype SerialLink::write(const QByteArray &bytes)
{
    if (!m_port || bytes.isEmpty())
        return 0;
    return sp_nonblocking_write(m_port, bytes.constData(), size_t(bytes.size()));
}

bool SerialLink::close()
{
    if (m_notifier) {
        // Later: close may run inside the notifier's own signal.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (!m_port)
        return true;
    // The port is freed even when closing fails; the result only reports that failure.
    const bool closed = sp_close(m_port) == SP_OK;
    sp_free_port(m_port);
    m_port = nullptr;
    return closed;
}

void SerialLink::readAvailable()
{
    char chunk[4096];
    // Takes at most 4096 bytes; what remains keeps the descriptor readable, so the notifier fires
    // again.
    const int count = sp_nonblocking_read(m_port, chunk, sizeof chunk);
    if (count > 0) {
        // A slot may call close() here, so nothing touches the members afterwards.
        emit received(QByteArray(chunk, count));
        return;
    }
    // Readable with nothing to read is a hang-up: the descriptor would stay
    // readable for ever, so the notifier goes off before anything else.
    m_notifier->setEnabled(false);
    const QString reason = count == 0 ? QStringLiteral("hang-up") : QStringLiteral("read failed");
    // Closed before lost goes out, so a slot can call open() again straight away.
    close();
    emit lost(reason);
}

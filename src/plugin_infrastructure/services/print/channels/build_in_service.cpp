/*
 * Sends bytes to a serial port on a worker thread and turns a failure's text into a PosError.
 * writeToPort opens, writes, drains and closes the port within one call, so it is not held between
 * prints, and the drawer command takes the same path as a ticket.
 */
#include "services/print/channels/build_in_service.h"

#include "common/pos_error.h"
#include "services/print/escpos/esc_pos_generator.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <libserialport.h>

#include <memory>

namespace {

// Only for a port that was opened: it closes first, then frees the handle.
struct PortClose {
    void operator()(sp_port *port) const
    {
        sp_close(port);
        sp_free_port(port);
    }
};

// Empty on success, else the failure's text.
QString writeToPort(const QByteArray &name, const QByteArray &bytes)
{
    sp_port *raw = nullptr;
    if (sp_get_port_by_name(name.constData(), &raw) != SP_OK)
        return QStringLiteral("serial port %1 does not exist").arg(QString::fromUtf8(name));
    // The port is not open yet, so it is only freed here; PortClose takes over once the open has
    // succeeded.
    if (sp_open(raw, SP_MODE_WRITE) != SP_OK) {
        sp_free_port(raw);
        return QStringLiteral("serial port %1 cannot be opened").arg(QString::fromUtf8(name));
    }
    std::unique_ptr<sp_port, PortClose> port(raw);
    sp_set_baudrate(raw, BuildInService::baudRate);
    const sp_return written = sp_blocking_write(raw, bytes.constData(), size_t(bytes.size()),
                                                BuildInService::writeTimeoutMs);
    // The write gives a negative code on an error and a short count on a timeout, and both fail.
    // An error on 300 bytes is reported as 0 of 300.
    if (written < 0 || qsizetype(written) != bytes.size())
        return QStringLiteral("serial port %1 took %2 of %3 bytes")
            .arg(QString::fromUtf8(name))
            .arg(qMax(0, int(written)))
            .arg(bytes.size());
    // Waits until the buffered bytes have been sent, before the port is closed on return.
    sp_drain(raw);
    return {};
}

} // namespace

BuildInService::BuildInService(QString portName)
    : m_portName(std::move(portName))
{
}

QCoro::Task<bool> BuildInService::print(QByteArray bytes) const
{
    if (m_portName.isEmpty())
        throw PosError(QStringLiteral("built-in printer is not configured"));
    const QByteArray name = m_portName.toUtf8();
    // The write blocks; it runs off the event loop. The future is made
    // before the await: a capturing lambda inside the co_await expression
    // had its captures destroyed twice.
    QFuture<QString> write = QtConcurrent::run(&writeToPort, name, bytes);
    // The worker hands its failure back as text, so the exception is thrown here, in the awaiting
    // coroutine.
    const QString failure = co_await write;
    if (!failure.isEmpty())
        throw PosError(failure);
    co_return true;
}

QCoro::Task<bool> BuildInService::openCashdrawer() const
{
    co_return co_await print(EscPosGenerator::openDrawer());
}

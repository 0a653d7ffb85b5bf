#pragma once

#include "schedule_task/async_mutex.h"
#include "services/print/enums/printer_enums.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// One open link to a printer.
class PrinterConnection {
public:
    virtual ~PrinterConnection() = default;
    // All bytes written, or false on the first error.
    [[nodiscard]] virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
    virtual void close() = 0;
};

// Holds one connection per kind of printer. A print takes the kind's lock
// for its whole open, send and close, so a queued print and a cashier's
// print never interleave on one connection.
class PrinterAccess {
public:
    static constexpr int connectTimeoutMs = 5'000;
    static constexpr int writeTimeoutMs = 10'000;

    PrinterAccess() = default;
    PrinterAccess(const PrinterAccess &) = delete;
    PrinterAccess &operator=(const PrinterAccess &) = delete;

    AsyncMutex &lockOf(ExtraPrinterType kind) { return m_locks[size_t(kind)]; }

    // An open replaces the earlier connection of its kind.
    [[nodiscard]] QCoro::Task<bool> openNetwork(QString address, quint16 port);
    // By vendor and product id when given, else by the "manufacturer product" name.
    [[nodiscard]] QCoro::Task<bool> openUsb(QString deviceName, QString vendorId, QString productId);
    void setConnection(ExtraPrinterType kind, std::unique_ptr<PrinterConnection> connection);
    // What openUsb opens with; tests put a fake USB transport in place (an
    // empty one restores the device's).
    using UsbOpener = std::function<std::unique_ptr<PrinterConnection>(
        const QString &deviceName, const QString &vendorId, const QString &productId)>;
    void setUsbOpener(UsbOpener opener) { m_usbOpener = std::move(opener); }

    // A network connection is closed after the write.
    [[nodiscard]] QCoro::Task<bool> send(QByteArray bytes, ExtraPrinterType kind);
    // A pause of delayMs after each chunk; a network connection is closed after the last.
    [[nodiscard]] QCoro::Task<bool> sendChunks(QList<QByteArray> chunks, std::optional<int> delayMs,
                                               ExtraPrinterType kind);
    void close(ExtraPrinterType kind);

    // The process's one facility.
    static PrinterAccess &shared();

private:
    std::array<std::unique_ptr<PrinterConnection>, 4> m_connections;
    std::array<AsyncMutex, 4> m_locks;
    UsbOpener m_usbOpener;
};

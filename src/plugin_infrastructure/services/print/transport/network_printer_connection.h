#pragma once

#include "services/print/transport/printer_access.h"

#include <QTcpSocket>

#include <memory>

// Raw bytes to a network printer's TCP port.
class NetworkPrinterConnection : public PrinterConnection {
public:
    // Nothing when the printer does not accept within the time-out.
    [[nodiscard]] static QCoro::Task<std::unique_ptr<NetworkPrinterConnection>> connectTo(QString address,
                                                                                         quint16 port,
                                                                                         int timeoutMs);
    [[nodiscard]] QCoro::Task<bool> write(QByteArray bytes) override;
    void close() override;

private:
    NetworkPrinterConnection() = default;
    std::unique_ptr<QTcpSocket> m_socket = std::make_unique<QTcpSocket>();
};

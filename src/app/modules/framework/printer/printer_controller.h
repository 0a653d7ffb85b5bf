#pragma once

#include "modules/framework/printer/printer_state.h"

#include "core/screen_controller_base.h"
#include "services/print/model/print_result.h"
#include "services/print/model/ticket_printer.h"

#include <QByteArray>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class BindingScope;

// The ticket printer screen: lists USB and paired Bluetooth printers, builds
// a network printer from the typed address, prints a test receipt or label
// on the chosen one and stores it as the terminal's ticket printer.
class PrinterController : public ScreenControllerBase {
    Q_OBJECT
public:
    using UsbLister = std::function<QStringList()>;
    using PairedLister = std::function<QCoro::Task<std::optional<QList<QVariantMap>>>()>;

    // Paired printers that speak CPCL, by name, in the order they are tested.
    static const QStringList &cpclModels();

    PrinterController();
    ~PrinterController() override;

    PrinterState &state() { return m_state; }
    const QString &ipAddress() const { return m_ipAddress; }
    const QString &portText() const { return m_portText; }
    const std::optional<TicketPrinter> &selectedPrinter() const { return m_selectedPrinter; }
    const std::optional<TicketPrinter> &defaultPrinter() const { return m_defaultPrinter; }

    QCoro::Task<> initState(std::optional<TicketPrinter> defaultPrinter);
    QCoro::Task<std::optional<TicketPrinter>> fetchFromConfig();
    QCoro::Task<> btScan();
    QCoro::Task<> selectDevice(TicketPrinter printer);
    QCoro::Task<> setIpAddress(QString text);
    QCoro::Task<> setPort(QString text);
    // Drops the choice; USB lists its printers again.
    QCoro::Task<> changePrinterType(ExtraPrinterType type);
    // The outcome, also shown as a snack bar ("success" or "error"); with no
    // printer chosen, the message "should_config_printer".
    QCoro::Task<PrintResult> printReceiveTest();
    QCoro::Task<PrintResult> printCommand(QByteArray bytes);
    QByteArray testReceiptCommand() const;
    QByteArray testTsplCommand() const;
    QCoro::Task<> savePrinterConfig();
    // "ok": the chosen printer becomes the default and is stored; answers it.
    QCoro::Task<std::optional<TicketPrinter>> confirm();

    void onClose() override;

    // Tests list their own devices; empty functions restore the platform's.
    static void setUsbLister(UsbLister lister);
    static void setPairedLister(PairedLister lister);

signals:
    // The chosen printer or the fields changed without a state field doing so.
    void selectionChanged();

private:
    TicketPrinter networkPrinter(const QString &address, const QString &port) const;
    void offerDefault(const TicketPrinter &listed);

    PrinterState m_state;
    QString m_ipAddress;
    QString m_portText = QStringLiteral("9100");
    std::optional<TicketPrinter> m_selectedPrinter;
    std::optional<TicketPrinter> m_defaultPrinter;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

namespace PrinterBinding {
void dependencies(BindingScope &scope);
} // namespace PrinterBinding

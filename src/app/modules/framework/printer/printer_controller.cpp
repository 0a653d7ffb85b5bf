#include "printer_controller.h"

#include "modules/framework/printer/printer_test_print.h"

#include "config/config_x_service.h"
#include "core/binding_scope.h"
#include "data/services/local_storage_service.h"
#include "global_widgets/dialog/app_dialog.h"

#include "common/json.h"
#include "common/logging/log_util.h"
#include "services/print/channels/bluetooth_helper.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/label/label_commands.h"
#include "services/print/transport/printer_access.h"
#include "services/print/transport/usb_printer_connection.h"
#include "utils/text_tables.h"

#include <algorithm>

namespace {

PrinterController::UsbLister &usbLister()
{
    static PrinterController::UsbLister lister;
    return lister;
}

PrinterController::PairedLister &pairedLister()
{
    static PrinterController::PairedLister lister;
    return lister;
}

bool sameDevice(const TicketPrinter &a, const TicketPrinter &b)
{
    return a.deviceName == b.deviceName && a.address == b.address;
}

} // namespace

const QStringList &PrinterController::cpclModels()
{
    static const QStringList models{QStringLiteral("E3PLUS"), QStringLiteral("HM-Q3"),
                                    QStringLiteral("HM-T300"), QStringLiteral("HM-A300")};
    return models;
}

PrinterController::PrinterController() = default;
PrinterController::~PrinterController() = default;

void PrinterController::setUsbLister(UsbLister lister)
{
    usbLister() = std::move(lister);
}

void PrinterController::setPairedLister(PairedLister lister)
{
    pairedLister() = std::move(lister);
}

QCoro::Task<> PrinterController::initState(std::optional<TicketPrinter> defaultPrinter)
{
    std::weak_ptr<bool> alive = m_alive;
    m_defaultPrinter = std::move(defaultPrinter);
    if (!m_defaultPrinter) {
        std::optional<TicketPrinter> stored = co_await fetchFromConfig();
        if (alive.expired())
            co_return;
        m_defaultPrinter = std::move(stored);
    }
    if (!m_defaultPrinter || !m_defaultPrinter->typePrinter) {
        m_state.printerType = ExtraPrinterType::usb;
    } else {
        TicketPrinter printer = *m_defaultPrinter;
        m_state.printerType = *printer.typePrinter;
        if (printer.typePrinter == ExtraPrinterType::network) {
            if (printer.address)
                m_ipAddress = *printer.address;
            if (printer.port)
                m_portText = *printer.port;
            m_state.isLabelPrinter = printer.mode == PrinterModeTypes::TSPL;
            // A stored CPCL network printer becomes ESC.
            printer.mode = m_state.isLabelPrinter ? PrinterModeTypes::TSPL : PrinterModeTypes::ESC;
            m_selectedPrinter = printer;
            m_state.isSelected = true;
        } else if (printer.typePrinter == ExtraPrinterType::buildin) {
            m_selectedPrinter = printer;
            m_state.isSelected = true;
        }
    }
    emit selectionChanged();
    co_await btScan();
}

QCoro::Task<std::optional<TicketPrinter>> PrinterController::fetchFromConfig()
{
    try {
        const LocalSetting setting = co_await LocalStorageService::getLocalSetting();
        if (!setting.ticketPrinterInfo || setting.ticketPrinterInfo->isEmpty())
            co_return std::nullopt;
        const std::optional<Json> json = PosJson::tryParse(setting.ticketPrinterInfo->toUtf8());
        if (!json || !json->is_object())
            co_return std::nullopt;
        co_return TicketPrinter::fromJson(*json);
    } catch (const std::exception &) {
        // An unreadable stored printer opens the screen as for none.
        co_return std::nullopt;
    }
}

void PrinterController::offerDefault(const TicketPrinter &listed)
{
    if (m_selectedPrinter || !m_defaultPrinter || !sameDevice(listed, *m_defaultPrinter))
        return;
    m_selectedPrinter = listed;
    m_state.isSelected = true;
    emit selectionChanged();
}

QCoro::Task<> PrinterController::btScan()
{
    std::weak_ptr<bool> alive = m_alive;
    const ExtraPrinterType type = m_state.printerType;
    if (type == ExtraPrinterType::bluetooth) {
        m_state.isBluetooth = true;
        const PairedLister lister = pairedLister();
        QCoro::Task<std::optional<QList<QVariantMap>>> listing =
            lister ? lister() : BluetoothHelper::getPaired();
        const std::optional<QList<QVariantMap>> paired = co_await std::move(listing);
        if (alive.expired())
            co_return;
        if (!paired) {
            AppDialog::showToast(QStringLiteral("Bluetooth is not available on this terminal"));
            co_return;
        }
        QList<TicketPrinter> devices = m_state.devices;
        for (const QVariantMap &device : *paired) {
            TicketPrinter printer;
            printer.deviceName = device.value(QStringLiteral("name")).toString();
            printer.address = device.value(QStringLiteral("address")).toString();
            printer.typePrinter = type;
            printer.isBle = m_state.isBluetooth.value();
            printer.mode = PrinterModeTypes::ESC;
            for (const QString &model : cpclModels())
                if (printer.deviceName->contains(model)) {
                    printer.mode = PrinterModeTypes::CPCL;
                    break;
                }
            const bool listed = std::any_of(devices.cbegin(), devices.cend(), [&](const TicketPrinter &known) {
                return sameDevice(known, printer);
            });
            if (!listed)
                devices.append(printer);
            offerDefault(printer);
        }
        m_state.devices = devices;
        m_state.deviceCount = int(devices.size());
        co_return;
    }
    m_state.devices = QList<TicketPrinter>();
    m_state.deviceCount = 0;
    // Network printers are typed, not listed.
    if (type == ExtraPrinterType::network)
        co_return;
    const QStringList names = usbLister() ? usbLister()() : UsbPrinterConnection::listUsbPrinters();
    QList<TicketPrinter> devices;
    for (const QString &name : names) {
        TicketPrinter printer;
        printer.deviceName = name;
        printer.typePrinter = type;
        printer.isBle = m_state.isBluetooth.value();
        // A USB printer takes ESC/POS; CPCL goes only through the label channel.
        printer.mode = PrinterModeTypes::ESC;
        devices.append(printer);
        offerDefault(printer);
    }
    m_state.devices = devices;
    m_state.deviceCount = int(devices.size());
}

QCoro::Task<> PrinterController::selectDevice(TicketPrinter printer)
{
    if (m_selectedPrinter) {
        const TicketPrinter &previous = *m_selectedPrinter;
        const bool otherDevice =
            previous.address != printer.address ||
            (previous.typePrinter == ExtraPrinterType::usb && previous.vendorId != printer.vendorId);
        if (otherDevice && previous.typePrinter) {
            const ExtraPrinterType kind =
                *previous.typePrinter == ExtraPrinterType::buildin ? ExtraPrinterType::usb : *previous.typePrinter;
            PrinterAccess::shared().close(kind);
        }
    }
    m_selectedPrinter = std::move(printer);
    m_state.isSelected = true;
    emit selectionChanged();
    co_return;
}

TicketPrinter PrinterController::networkPrinter(const QString &address, const QString &port) const
{
    TicketPrinter printer;
    printer.deviceName = address;
    printer.address = address;
    printer.port = port;
    printer.state = false;
    printer.isBle = false;
    printer.typePrinter = ExtraPrinterType::network;
    printer.mode = m_state.isLabelPrinter ? PrinterModeTypes::TSPL : PrinterModeTypes::ESC;
    return printer;
}

QCoro::Task<> PrinterController::setIpAddress(QString text)
{
    m_ipAddress = text;
    const TicketPrinter printer = networkPrinter(text, m_portText);
    co_await selectDevice(printer);
}

QCoro::Task<> PrinterController::setPort(QString text)
{
    if (text.isEmpty())
        text = QStringLiteral("9100");
    m_portText = text;
    const TicketPrinter printer = networkPrinter(m_ipAddress, text);
    co_await selectDevice(printer);
}

QCoro::Task<> PrinterController::changePrinterType(ExtraPrinterType type)
{
    m_state.printerType = type;
    m_selectedPrinter.reset();
    m_state.isSelected = false;
    m_state.isBluetooth = false;
    if (type == ExtraPrinterType::buildin) {
        // The terminal's own printer has no listing: choosing the kind chooses it.
        TicketPrinter builtIn;
        builtIn.deviceName = QStringLiteral("BUILD-IN");
        builtIn.typePrinter = ExtraPrinterType::buildin;
        builtIn.isBle = false;
        builtIn.mode = PrinterModeTypes::ESC;
        m_selectedPrinter = builtIn;
        m_state.isSelected = true;
    }
    emit selectionChanged();
    if (type == ExtraPrinterType::usb)
        co_await btScan();
    else {
        m_state.devices = QList<TicketPrinter>();
        m_state.deviceCount = 0;
    }
}

QByteArray PrinterController::testReceiptCommand() const
{
    const EscPosGenerator generator(6);
    return generator.reset() + generator.text(QStringLiteral("Test Print"), {.align = EscAlign::center}) +
           generator.text(PrinterTestPrint::timeText());
}

QByteArray PrinterController::testTsplCommand() const
{
    TSPLPrinterHelper label;
    label.cleanCommand();
    label.cls();
    label.size(40, 30);
    label.text(QStringLiteral("Test Print"), 140, 60);
    label.text(PrinterTestPrint::timeText(), 50, 90);
    label.text(QStringLiteral("This is a test label"), 50, 120);
    label.print(1);
    return label.getCommand();
}

QCoro::Task<PrintResult> PrinterController::printReceiveTest()
{
    // The button shows before an address is typed: say why nothing prints.
    if (!m_selectedPrinter) {
        const QString message = Texts::lookup(QStringLiteral("should_config_printer"));
        co_await AppDialog::showMessageDialog(message);
        co_return PrintResult{false, message};
    }
    const bool label =
        m_state.isLabelPrinter && m_selectedPrinter->typePrinter == ExtraPrinterType::network;
    const QByteArray bytes = label ? testTsplCommand() : testReceiptCommand();
    co_return co_await printCommand(bytes);
}

QCoro::Task<PrintResult> PrinterController::printCommand(QByteArray bytes)
{
    if (!m_selectedPrinter)
        co_return PrintResult{false, QString()};
    const TicketPrinter printer = *m_selectedPrinter;
    const EscPosGenerator generator(6);
    const ExtraPrinterType kind = printer.typePrinter.value_or(ExtraPrinterType::network);
    if (kind == ExtraPrinterType::buildin || kind == ExtraPrinterType::usb)
        bytes += generator.feed(2);
    bytes += generator.cut(true);
    co_return co_await PrinterTestPrint::send(printer, bytes);
}

QCoro::Task<> PrinterController::savePrinterConfig()
{
    if (!m_selectedPrinter)
        co_return;
    const TicketPrinter printer = *m_selectedPrinter;
    LocalSetting setting = co_await LocalStorageService::getLocalSetting();
    setting.ticketPrinterName = printer.deviceName;
    setting.ticketPrinterInfo = PosJson::dump(printer.toJson());
    LocalStorageService::setLocalSetting(setting);
}

QCoro::Task<std::optional<TicketPrinter>> PrinterController::confirm()
{
    if (!m_selectedPrinter)
        co_return std::nullopt;
    const TicketPrinter printer = *m_selectedPrinter;
    configXService().defaultPrinter = printer;
    co_await savePrinterConfig();
    co_return printer;
}

void PrinterController::onClose()
{
    m_alive = std::make_shared<bool>(true);
}

void PrinterBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<PrinterController>([] { return std::make_shared<PrinterController>(); });
}

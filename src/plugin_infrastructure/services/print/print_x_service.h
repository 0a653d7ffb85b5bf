#pragma once

#include "common/provider_types.h"
#include "dataservices/model/boolean_result.h"
#include "services/print/channels/bluetooth_printer_helper.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/model/print_commands.h"
#include "services/print/model/print_full_content.h"
#include "services/print/model/print_result.h"
#include "services/print/model/ticket_printer.h"
#include "services/print_job/model/print_complete_req.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class PrinterAccess;
struct InfrastructurePrintSettings;

// Tells the queue how a job went; its result says whether to go on.
using PrintedCallBack = std::function<QCoro::Task<BooleanResult>(PrintCompleteReq, ProviderTypes)>;
using PrintCommandsBuilder = std::function<QCoro::Task<PrintCommands>()>;
using PrintFullContentBuilder = std::function<QCoro::Task<QList<PrintFullContent>>()>;

// Where the transports reach their printers.
struct PrintTransportSettings {
    quint16 networkPrinterPort = 9100;
    QString builtInSerialPort;
};

// The terminal's one print service. Long-lived, one per process, reached
// through printXService(). Every call answers a PrintResult.
class PrintXService {
public:
    static constexpr int bluetoothRetries = 10;

    PrintXService();
    virtual ~PrintXService();
    PrintXService(const PrintXService &) = delete;
    PrintXService &operator=(const PrintXService &) = delete;

    // Makes the generator and reads the transports' settings from the options.
    void onInit();
    void configure(const InfrastructurePrintSettings &settings);
    void setTransportSettings(PrintTransportSettings settings) { m_settings = std::move(settings); }
    void setBluetoothChannel(std::shared_ptr<EscBluetoothChannel> channel);
    // Without a channel of the caller's, the RFCOMM one follows the facility.
    void setPrinterAccess(PrinterAccess *access);

    // A plain text; with a callback and a job id, the job is reported
    // printed (4) before the bytes go, and failed (3) when they do not.
    [[nodiscard]] QCoro::Task<PrintResult> printTicket(QString jobId, TicketPrinter printer, QString text,
                                                       ProviderTypes callbackProviderType,
                                                       PrintedCallBack printedCallBack);
    [[nodiscard]] QCoro::Task<PrintResult> printTicketCommand(TicketPrinter printer, PrintCommandsBuilder builder);
    // Every copy of every content; the first failing copy ends it. A content
    // without port, instruction set, count or commands fails with a PosError.
    [[nodiscard]] QCoro::Task<PrintResult> printTicketFullCommand(PrintFullContentBuilder builder);
    // An A4 document through the system print dialog (2 cm margins).
    [[nodiscard]] QCoro::Task<PrintResult> printNormal(QString html, bool landscape);
    // A built-in drawer's failure reaches the caller as a PosError.
    [[nodiscard]] QCoro::Task<PrintResult> openDrawer(TicketPrinter printer);

    static PrinterModeTypes stringToPrinterModeTypes(const QString &text)
    {
        return PrinterEnums::stringToPrinterModeTypes(text);
    }
    static ExtraPrinterType stringToExtraPrinterType(const QString &text)
    {
        return PrinterEnums::stringToExtraPrinterType(text);
    }

    const EscPosGenerator &generator() const { return *m_generator; }

private:
    class PrintTicketService;

    std::unique_ptr<PrintTicketService> ticketService(const TicketPrinter &printer) const;

    std::shared_ptr<EscPosGenerator> m_generator;
    PrintTransportSettings m_settings;
    PrinterAccess *m_access;
    std::shared_ptr<EscBluetoothChannel> m_bluetooth;
    bool m_ownBluetooth = true;
};

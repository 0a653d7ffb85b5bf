/*
 * Sends tickets, ready-made printer bytes and drawer commands to receipt printers, and HTML
 * documents to the system print dialog. A ticket call makes a short-lived worker with its own copy
 * of the printer and settings, which takes the lock for the printer's kind, opens the connection,
 * builds or receives the bytes and sends them. Workers share the generator, the Bluetooth channel
 * and the printer access, so the lock is held from opening to the last byte. Exceptions caught in
 * a worker come back as a failed PrintResult.
 */
#include "services/print/print_x_service.h"

#include "common/logging/log_util.h"
#include "common/logging/stack_trace.h"
#include "common/pos_error.h"
#include "config/infrastructure_print_settings.h"
#include "dataservices/infra_error_codes.h"
#include "services/print/channels/build_in_service.h"
#include "services/print/channels/rfcomm_bluetooth_channel.h"
#include "services/print/html/html_converter.h"
#include "services/print/html/system_print_dialog.h"
#include "services/print/label/label_commands.h"
#include "services/print/transport/printer_access.h"
#include "startup/infra_global.h"
#include "config/infrastructure_options.h"

namespace {

PrintResult readyResult()
{
    return {true, QStringLiteral("success")};
}

PrintResult notConnected()
{
    return {false, QStringLiteral("connect fail")};
}

PrintResult sentResult(bool sent)
{
    const PrintResult result{sent, sent ? InfraErrorCodes::success() : InfraErrorCodes::fail()};
    logI(QStringLiteral("Printer Result: ") + result.message);
    return result;
}

} // namespace

// The work of one print call on one ticket printer.
class PrintXService::PrintTicketService {
public:
    // The generator and channel are shared and the settings copied, so a run that is suspended
    // keeps what it began with even if the service is configured anew meanwhile. The access is
    // held by reference and must outlive the run.
    PrintTicketService(TicketPrinter printer, std::shared_ptr<EscPosGenerator> generator, PrinterAccess &access,
                       PrintTransportSettings settings, std::shared_ptr<EscBluetoothChannel> bluetooth)
        : m_printer(std::move(printer))
        , m_generator(std::move(generator))
        , m_access(access)
        , m_settings(std::move(settings))
        , m_bluetooth(std::move(bluetooth))
    {
    }

    // A printer without a type counts as a network printer, for the lock as well as for opening,
    // sending and closing.
    ExtraPrinterType kind() const { return m_printer.typePrinter.value_or(ExtraPrinterType::network); }

    // Opens the printer, claims the job through the callback, then sends the bytes, all under one
    // lock. Failures before, during and after the claim are reported to the queue when the call
    // has a job to report on.
    QCoro::Task<PrintResult> printProcess(PrintMethods action, QString jobId, QString text,
                                          PrintedCallBack printedCallBack, ProviderTypes callbackProviderType)
    {
        // Both a callback and a job id are needed. The drawer call passes neither, so it runs
        // through the same steps without reports.
        const bool reports = printedCallBack && !jobId.isEmpty();
        // This lambda is no coroutine itself: it fills the request at once and hands back the
        // callback's task. The captured references point into this coroutine's frame, which lives
        // until that task has been awaited.
        auto report = [&](int code, QString message) -> QCoro::Task<BooleanResult> {
            PrintCompleteReq req;
            req.jobId = jobId;
            req.printResult = code;
            req.printMessage = std::move(message);
            return printedCallBack(std::move(req), callbackProviderType);
        };
        // Declared outside the try because co_await is not allowed inside a catch handler; the
        // text is carried out of it for the report below.
        QString failure;
        try {
            // The guard lives to the end of the try block, so opening, claiming and sending form
            // one unit and another run waiting for this lock cannot slip its bytes in between.
            AsyncMutex::Guard guard = co_await m_access.lockOf(kind()).lock();
            const PrintResult ready = co_await printerReady(action);
            if (!ready.success) {
                if (reports)
                    co_await report(PrintCompleteReq::failed, ready.message);
                co_return ready;
            }
            if (reports) {
                // The report of 4 comes first: it keeps another run off the job.
                const BooleanResult owned = co_await report(PrintCompleteReq::printed, QStringLiteral("success"));
                // An unset answer counts as a refusal. No bytes are sent, the connection just
                // opened is closed, and the caller still gets the ready result, which is a
                // success.
                if (!owned.result.value_or(false)) {
                    m_access.close(kind());
                    co_return ready;
                }
            }
            const PrintResult result = co_await printExecute(action, text);
            // A job whose bytes did not go out is due again.
            if (reports && !result.success)
                co_await report(PrintCompleteReq::failed, result.message);
            co_return result;
        } catch (const std::exception &e) {
            failure = exceptionText(e);
            logE(QStringLiteral("Print process error: ") + failure + QStringLiteral(", stackTrace: "),
                 QString(), currentStackTrace());
        }
        // Reached after an exception only. The guard went with the try block, so this report is
        // made without holding the printer's lock.
        if (reports)
            co_await report(PrintCompleteReq::failed, failure);
        co_return PrintResult{false, failure};
    }

    // The builder runs after the printer has answered, so an unreachable printer costs no build.
    // An exception from the builder becomes a failed result like one from the transport.
    QCoro::Task<PrintResult> printCommandProcess(PrintCommandsBuilder builder)
    {
        try {
            AsyncMutex::Guard guard = co_await m_access.lockOf(kind()).lock();
            const PrintResult ready = co_await printerReady(PrintMethods::printTicket);
            if (!ready.success)
                co_return ready;
            const PrintCommands commands = co_await builder();
            co_return sentResult(co_await printEscPosList(commands));
        } catch (const std::exception &e) {
            logE(QStringLiteral("Print command error: ") + exceptionText(e));
            co_return PrintResult{false, exceptionText(e)};
        }
    }

    // The same steps as printCommandProcess for bytes that are already built. Passing printTicket
    // to printerReady is what makes it open the connection.
    QCoro::Task<PrintResult> printDirectCommandProcess(PrintCommands commands)
    {
        try {
            AsyncMutex::Guard guard = co_await m_access.lockOf(kind()).lock();
            const PrintResult ready = co_await printerReady(PrintMethods::printTicket);
            if (!ready.success)
                co_return ready;
            co_return sentResult(co_await printEscPosList(commands));
        } catch (const std::exception &e) {
            logE(QStringLiteral("Print command error: ") + exceptionText(e));
            co_return PrintResult{false, exceptionText(e)};
        }
    }

    // Opens the connection that fits the printer's kind and leaves the outcome in m_ready. It must
    // run under the kind's lock and before anything is sent.
    QCoro::Task<PrintResult> printerReady(PrintMethods action)
    {
        // Just these two actions need a connection; another one is answered as ready without
        // touching the printer.
        if (action != PrintMethods::printTicket && action != PrintMethods::drawer)
            co_return readyResult();
        switch (kind()) {
        case ExtraPrinterType::usb:
            m_ready = co_await m_access.openUsb(m_printer.deviceName.value_or(QString()),
                                                m_printer.vendorId.value_or(QString()),
                                                m_printer.productId.value_or(QString()));
            break;
        case ExtraPrinterType::network:
            // The record's "port" never decides: the configured one does.
            m_ready = co_await m_access.openNetwork(m_printer.address.value_or(QString()),
                                                    m_settings.networkPrinterPort);
            break;
        case ExtraPrinterType::bluetooth:
            // The count starts again here, so a run that opens the printer has its full number of
            // retries.
            m_bluetoothAttempts = 0;
            co_await tryConnectBluetooth();
            break;
        case ExtraPrinterType::buildin:
            // There is nothing to open ahead: the built-in printer's service is made from the
            // serial port setting when the bytes are sent.
            m_ready = true;
            break;
        }
        const PrintResult result = m_ready ? readyResult() : notConnected();
        logI(QStringLiteral("Printer Ready: ") + result.message);
        co_return result;
    }

    // One first attempt plus up to bluetoothRetries more, so with 10 retries a printer that does
    // not answer is tried 11 times, without a pause added here, before the run gives up.
    QCoro::Task<> tryConnectBluetooth()
    {
        m_ready = co_await BluetoothPrinterHelper::connect(m_printer, m_bluetooth);
        while (!m_ready && m_bluetoothAttempts < PrintXService::bluetoothRetries) {
            ++m_bluetoothAttempts;
            m_ready = co_await BluetoothPrinterHelper::connect(m_printer, m_bluetooth);
        }
    }

    // The drawer action sends the opening bytes alone and ignores the text. Otherwise the
    // printer's mode picks the command language, ESC when the mode is unset.
    QCoro::Task<PrintResult> printExecute(PrintMethods action, QString text)
    {
        QByteArray bytes;
        if (action == PrintMethods::drawer) {
            bytes = EscPosGenerator::openDrawer();
        } else {
            logI(QStringLiteral("Build ESC Start"));
            switch (m_printer.mode.value_or(PrinterModeTypes::ESC)) {
            case PrinterModeTypes::ESC:
                bytes = buildESCCommands(text);
                break;
            case PrinterModeTypes::CPCL:
                bytes = buildCPCLCommands(text);
                break;
            case PrinterModeTypes::TSPL:
                bytes = buildTSPLCommands(text);
                break;
            }
        }
        logI(QStringLiteral("printe ESC Start"));
        co_return sentResult(co_await _printEscPos(bytes));
    }

    QByteArray buildESCCommands(const QString &text) const
    {
        EscTextStyle centred;
        centred.align = EscAlign::center;
        // The code table command must come before the text that it applies to; the feed and the
        // cut follow the text. The explicit lengths fix how many bytes are taken from each
        // literal.
        return QByteArray("\x1b\x74\x10", 3) + m_generator->text(text, centred) + QByteArray("\x1b\x64\x01", 3)
               + m_generator->cut(false);
    }

    // The text goes into the label in one printText call, without being split at line breaks as
    // the TSPL builder does.
    static QByteArray buildCPCLCommands(const QString &text)
    {
        CPCLPrinterHelper label;
        label.setPageArea(0, 200, 200, 100, 1);
        label.printText(text, 0, 0, 10);
        label.goToNextLabel();
        return label.getCommand();
    }

    static QByteArray buildTSPLCommands(const QString &text)
    {
        TSPLPrinterHelper label;
        label.cleanCommand();
        label.cls();
        label.size(40, 30);
        // Lines are placed by hand, 30 apart: three lines stand at y 10, 40 and 70. An empty line
        // still takes its 30.
        int y = 10;
        for (const QString &line : text.split(u'\n')) {
            label.text(line, 10, y);
            y += 30;
        }
        label.print(1);
        return label.getCommand();
    }

    QCoro::Task<bool> _printEscPos(QByteArray bytes)
    {
        if (kind() == ExtraPrinterType::buildin)
            co_return co_await BuildInService(m_settings.builtInSerialPort).print(bytes);
        // A failed send closes the connection, so the next run does not go on with one that has
        // just failed.
        const bool sent = co_await m_access.send(bytes, kind());
        if (!sent)
            m_access.close(kind());
        co_return sent;
    }

    // Sends chunks with the pause between them, except on the built-in printer, which gets them
    // joined into one block and without the delay.
    QCoro::Task<bool> printEscPosList(PrintCommands commands)
    {
        if (kind() == ExtraPrinterType::buildin) {
            QByteArray all;
            for (const QByteArray &chunk : std::as_const(commands.chunks))
                all += chunk;
            co_return co_await BuildInService(m_settings.builtInSerialPort).print(all);
        }
        const bool sent = co_await m_access.sendChunks(commands.chunks, commands.delayMs, kind());
        if (!sent)
            m_access.close(kind());
        co_return sent;
    }

private:
    TicketPrinter m_printer;
    std::shared_ptr<EscPosGenerator> m_generator;
    // Not owned. Connections and locks belong to it and are shared with the other runs.
    PrinterAccess &m_access;
    PrintTransportSettings m_settings;
    std::shared_ptr<EscBluetoothChannel> m_bluetooth;
    bool m_ready = false;
    int m_bluetoothAttempts = 0;
};

// The channel is built on *m_access, so m_access must stay declared before m_bluetooth in the
// class. The generator is made here too, which keeps generator() valid before onInit has run.
PrintXService::PrintXService()
    : m_generator(std::make_shared<EscPosGenerator>(6))
    , m_access(&PrinterAccess::shared())
    , m_bluetooth(std::make_shared<RfcommBluetoothChannel>(*m_access))
{
}

void PrintXService::setBluetoothChannel(std::shared_ptr<EscBluetoothChannel> channel)
{
    m_bluetooth = std::move(channel);
    // From now on the channel belongs to the caller's choice, and a later setPrinterAccess leaves
    // it in place.
    m_ownBluetooth = false;
}

// The access must not be null and must outlive the service, which keeps the bare pointer. The
// default channel is bound to the former access and so has to be made again.
void PrintXService::setPrinterAccess(PrinterAccess *access)
{
    m_access = access;
    if (m_ownBluetooth)
        m_bluetooth = std::make_shared<RfcommBluetoothChannel>(*m_access);
}

PrintXService::~PrintXService() = default;

void PrintXService::onInit()
{
    // Replaces the shared pointer, not the object, so a run under way keeps the generator it
    // started with.
    m_generator = std::make_shared<EscPosGenerator>(6);
    configure(infraOptions().printSettings);
}

void PrintXService::configure(const InfrastructurePrintSettings &settings)
{
    m_settings.networkPrinterPort = settings.networkPrinterPort;
    m_settings.builtInSerialPort = settings.builtInSerialPort;
}

// A new worker for each call keeps the ready flag and the retry count from leaking between prints.
std::unique_ptr<PrintXService::PrintTicketService> PrintXService::ticketService(const TicketPrinter &printer) const
{
    return std::make_unique<PrintTicketService>(printer, m_generator, *m_access, m_settings, m_bluetooth);
}

QCoro::Task<PrintResult> PrintXService::printTicket(QString jobId, TicketPrinter printer, QString text,
                                                    ProviderTypes callbackProviderType,
                                                    PrintedCallBack printedCallBack)
{
    // The worker is owned by this coroutine's frame, so it stays alive while its own coroutine is
    // suspended in the await below.
    const std::unique_ptr<PrintTicketService> service = ticketService(printer);
    co_return co_await service->printProcess(PrintMethods::printTicket, jobId, text, printedCallBack,
                                             callbackProviderType);
}

QCoro::Task<PrintResult> PrintXService::printTicketCommand(TicketPrinter printer, PrintCommandsBuilder builder)
{
    const std::unique_ptr<PrintTicketService> service = ticketService(printer);
    co_return co_await service->printCommandProcess(builder);
}

// The content list is built in full before the first byte is sent, and an exception from the
// builder goes straight to the caller.
QCoro::Task<PrintResult> PrintXService::printTicketFullCommand(PrintFullContentBuilder builder)
{
    const QList<PrintFullContent> contents = co_await builder();
    for (const PrintFullContent &content : contents) {
        // The check is made when a content's turn comes, so contents ahead of a faulty one have
        // already been printed when this throws.
        if (!content.port || !content.instructionSet || !content.printCount || !content.printCommands)
            throw PosError(QStringLiteral("A job-list content lacks its port, instruction set, count or commands: ")
                           + content.toString());
        TicketPrinter printer;
        // The one settings text fills both fields because the kind decides which is read: a USB
        // printer is opened by deviceName, a network printer by address.
        printer.deviceName = content.settings;
        printer.address = content.settings;
        printer.port = QStringLiteral("9100");
        printer.typePrinter = stringToExtraPrinterType(*content.port);
        printer.isBle = false;
        printer.mode = stringToPrinterModeTypes(*content.instructionSet);
        // A count of zero or less prints nothing and is no failure. The lock is taken and released
        // for each copy, so another print may come between two copies.
        for (int copy = 0; copy < *content.printCount; ++copy) {
            const std::unique_ptr<PrintTicketService> service = ticketService(printer);
            const PrintResult result = co_await service->printDirectCommandProcess(*content.printCommands);
            if (!result.success)
                co_return result;
        }
    }
    // Also the answer for an empty list.
    co_return PrintResult{true, QStringLiteral("打印完成")};
}

QCoro::Task<PrintResult> PrintXService::openDrawer(TicketPrinter printer)
{
    // This compares the optional itself, so a printer without a type does not match and goes
    // through the worker as a network printer.
    if (printer.typePrinter == ExtraPrinterType::buildin) {
        const bool opened = co_await BuildInService(m_settings.builtInSerialPort).openCashdrawer();
        co_return PrintResult{opened, QString()};
    }
    const std::unique_ptr<PrintTicketService> service = ticketService(printer);
    co_return co_await service->printProcess(PrintMethods::drawer, QString(), QString(), PrintedCallBack(),
                                             ProviderTypes::local);
}

QCoro::Task<PrintResult> PrintXService::printNormal(QString html, bool landscape)
{
    SystemPrintDialog *dialog = SystemPrintDialog::instance();
    if (!dialog || dialog->printerNames().isEmpty())
        co_return PrintResult{false, QStringLiteral("Printer is not exists.")};
    const QPageLayout::Orientation orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The margin is in points: 2 cm / 2.54 cm per inch * 72 points per inch gives 56.6929.
    constexpr double margin = 56.6929;
    const QPageLayout page(QPageSize(QPageSize::A4), orientation, QMarginsF(margin, margin, margin, margin),
                           QPageLayout::Point);
    HtmlConverter converter;
    // The PDF is rendered without margins; the page layout given to the dialog carries them, so
    // they are not applied twice. The converter is a local of this frame and outlives the awaited
    // task.
    auto convert = converter.convertToPDF(std::move(html), QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()));
    const QByteArray pdf = co_await convert;
    if (pdf.isEmpty())
        co_return PrintResult{false, QStringLiteral("The document could not be rendered")};
    auto print = dialog->print(pdf, page);
    const bool printed = co_await print;
    if (!printed)
        co_return PrintResult{false, QString()};
    co_return PrintResult{true, InfraErrorCodes::success()};
}

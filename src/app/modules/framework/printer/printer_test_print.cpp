/*
 * Sends ready-made ticket bytes to a printer and turns whatever happens into one PrintResult,
 * which is logged, shown in a snack bar and handed back to the caller. The printer's type picks
 * the path: the serial service gets the bytes directly, while the print service gets a builder
 * that supplies them on request.
 */
#include "printer_test_print.h"

#include "config/deployment_config.h"
#include "core/snack_bar.h"
#include "global_widgets/dialog/app_dialog.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "services/print/channels/build_in_service.h"
#include "services/print/print_x_service.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

namespace PrinterTestPrint {

QString timeText()
{
    return BrannixDateTime::getSecondDetailString(Clock::instance().nowLocal());
}

void showNotice(bool success, const QString &message)
{
    SnackBar::show(AppDialog::layer(),
                   Texts::lookup(success ? QStringLiteral("success") : QStringLiteral("error")), message,
                   noticeMs);
}

QCoro::Task<PrintResult> send(TicketPrinter printer, QByteArray bytes)
{
    PrintResult result;
    try {
        if (printer.typePrinter == ExtraPrinterType::buildin) {
            const BuildInService builtIn(DeploymentConfig::read().builtInSerialPort.value_or(QString()));
            const bool sent = co_await builtIn.print(bytes);
            result = PrintResult{sent, sent ? QStringLiteral("success") : QStringLiteral("fail")};
        } else {
            // Kept in a named local because a coroutine lambda reads its captures through the
            // lambda object, which has to outlive the await below.
            const PrintCommandsBuilder commands = [bytes]() -> QCoro::Task<PrintCommands> {
                co_return PrintCommands::oneCommand(bytes);
            };
            result = co_await printXService().printTicketCommand(printer, commands);
        }
    } catch (const std::exception &e) {
        // A thrown std::exception becomes a failed result, so it still reaches the log and the
        // snack bar below.
        result = PrintResult{false, exceptionText(e)};
    }
    logI(QStringLiteral("printer screen: test print ") +
         (result.success ? QStringLiteral("sent") : QStringLiteral("failed: ") + result.message));
    showNotice(result.success, result.message);
    co_return result;
}

} // namespace PrinterTestPrint

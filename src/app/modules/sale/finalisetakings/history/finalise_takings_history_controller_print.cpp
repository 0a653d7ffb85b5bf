/*
 * Prints the takings ticket of the selected record, from a stored template when there is one and
 * from a fixed ESC/POS layout otherwise. doPrintAction requires a default printer, has the
 * supplier looked up, then hands the print service a function that makes the content from copies.
 * buildTicketContent turns the record into text fields through buildPrintDataModel and chooses
 * between the template and builtInTicket. Both forms use the same helpers for differences, counts
 * and listed items, so they agree on these.
 */
#include "finalise_takings_history_controller.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "config/config_x_service.h"
#include "dataservices/model/supplier_unique_query.h"
#include "dataservices/supplier_data_service.h"
#include "modules/sale/finalisetakings/takings_amounts.h"
#include "modules/sale/home/sales_dialogs.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/print_x_service.h"
#include "services/print/template_builders/esc_printer_template_builder.h"
#include "services/template/text_template_builder.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

#include <QPointer>

#include <exception>

namespace {
namespace takings_ticket {

// Recorded minus counted, so missing money is positive: 250.00 recorded and 245.00 counted give
// 5.00, while counting 255.00 gives minus 5.00.
QString differenceOf(const std::optional<JsonNumber> &recorded,
                     const std::optional<JsonNumber> &counted)
{
    return TakingsAmounts::moneyText(
        TakingsAmounts::money(TakingsAmounts::of(recorded) - TakingsAmounts::of(counted)));
}

QString wholeOf(const std::optional<qint64> &value)
{
    return QString::number(value.value_or(0));
}

// Items without both amounts are on no list or table of the ticket.
bool printed(const FinaliseTakingBillSubBrief &item)
{
    // One amount is enough, and a zero is an amount: a method counted as 0.00 is still listed.
    return item.countedAmount.has_value() || item.recordedAmount.has_value();
}

// The end in the tickets' date form ("5/3/2025 17:08"); now without one.
QString endTimeText(const FinaliseTakingBillBrief &record)
{
    // A text that cannot be parsed is treated like a missing end and also gives the current time.
    // Text without a zone is read as local time.
    const std::optional<QDateTime> end =
        record.localEndTime ? TimeText::tryParse(*record.localEndTime, TimeText::Zoneless::Local)
                            : std::nullopt;
    return BrannixDateTime::getDetailString(end.value_or(Clock::instance().nowLocal()));
}

QByteArray twoColumnRow(const EscPosGenerator &g, const QString &label, const QString &value)
{
    // The widths 8 and 4 add up to 12, the same total as the four columns of 3 in fourColRow, so
    // both kinds of row share one grid.
    return g.row({{label, 8, EscTextStyle{.align = EscAlign::left}},
                  {value, 4, EscTextStyle{.align = EscAlign::right}}});
}

// Bold reaches the first two columns only.
QByteArray fourColRow(const EscPosGenerator &g, const QStringList &texts, bool bold = false)
{
    // value() gives an empty text for an index past the end, so a shorter list prints blank
    // columns.
    return g.row({{texts.value(0), 3, EscTextStyle{.align = EscAlign::left, .bold = bold}},
                  {texts.value(1), 3, EscTextStyle{.align = EscAlign::right, .bold = bold}},
                  {texts.value(2), 3, EscTextStyle{.align = EscAlign::right}},
                  {texts.value(3), 3, EscTextStyle{.align = EscAlign::right}}});
}

QByteArray sectionTitle(const EscPosGenerator &g, const QString &title)
{
    return g.text(title, EscTextStyle{.align = EscAlign::left, .bold = true});
}

} // namespace takings_ticket
} // namespace

using namespace takings_ticket;

// Fills the supplier once and keeps it for later prints. An unsuccessful answer leaves it empty,
// so the ticket prints without the shop's heading and the next print asks again. An exception is
// not caught here and ends the print in doPrintAction.
QCoro::Task<> FinaliseTakingsHistoryController::ensureSupplier()
{
    if (supplier)
        co_return;
    QPointer<FinaliseTakingsHistoryController> self(this);
    SupplierUniqueQuery query;
    query.linkAsDeptCode = configXService().deptCode;
    SupplierDataService suppliers;
    auto ask = suppliers.queryUniqueSupplier(query);
    const ApiResponse<SupplierBrief> found = co_await ask;
    // The controller is checked first, since supplier is its member and the screen may have closed
    // during the lookup.
    if (self && found.isSuccess() && found.data)
        supplier = found.data;
}

QCoro::Task<> FinaliseTakingsHistoryController::doPrintAction()
{
    QPointer<FinaliseTakingsHistoryController> self(this);
    // Held locally because the messages after the printing may come when the controller no longer
    // exists.
    const std::shared_ptr<SalesDialogs> ask = dialogs();
    // Carries the error text out of the handler: C++ does not allow co_await inside a catch block,
    // so the message is shown after it.
    QString failure;
    try {
        const std::optional<TicketPrinter> printer = configXService().defaultPrinter;
        if (!printer) {
            co_await ask->message(SalesText("should_config_printer"));
            co_return;
        }
        // Copied before the first wait that follows, so selecting another record during the
        // supplier lookup does not change this ticket.
        const FinaliseTakingBillBrief record = state.selectedRecord.value();
        co_await ensureSupplier();
        if (!self)
            co_return;
        const std::optional<SupplierBrief> shop = supplier;
        // Kept for reading only; the ticket is not made from it, as buildTicketContent builds its
        // own model from the same record and supplier.
        printModel = buildPrintDataModel(record, shop);
        // The content is made from copies: the screen may close meanwhile.
        const PrintCommandsBuilder content = [record, shop] {
            return buildTicketContent(record, shop);
        };
        auto printing = printXService().printTicketCommand(*printer, content);
        const PrintResult result = co_await printing;
        // A failure without a message ends silently, one with a message shows a toast, and an
        // exception leads to the dialog below.
        if (!result.success && !result.message.isEmpty())
            ask->toast(SalesText(result.message));
    } catch (const std::exception &error) {
        failure = exceptionText(error);
        logE(QStringLiteral("takings ticket failed"), error);
    }
    if (!failure.isEmpty())
        co_await ask->message(SalesText(failure));
}

// Turns the record into display text, so the template receives finished strings. Without a
// supplier the shop's fields stay unset, and without items both item lists do.
SalesHistoryPrintModel
FinaliseTakingsHistoryController::buildPrintDataModel(const FinaliseTakingBillBrief &record,
                                                      const std::optional<SupplierBrief> &supplier)
{
    SalesHistoryPrintModel model;
    if (supplier) {
        model.supplierName = supplier->supplierName.value_or(QString()).toUpper();
        model.supplierAddress = supplier->address;
        model.supplierAbn = supplier->abn;
        model.supplierTelephone = supplier->telephone;
    }
    model.localEndTime = endTimeText(record);
    model.machineID = record.machineID;
    model.createByName = record.createByName;
    const QList<FinaliseTakingBillSubBrief> items =
        record.items.value_or(QList<FinaliseTakingBillSubBrief>());
    if (!items.isEmpty()) {
        QList<CashItem> cash;
        QList<PaymentItems> payments;
        // Each listed item adds one entry to both lists, so the cash and payment lists have the
        // same length and order.
        for (const FinaliseTakingBillSubBrief &item : items) {
            if (!printed(item))
                continue;
            CashItem line;
            line.ssName = item.ssName.value_or(QString());
            line.countedAmount = TakingsAmounts::moneyText(item.countedAmount);
            line.recordedAmount = TakingsAmounts::moneyText(item.recordedAmount);
            line.diffAmount = differenceOf(item.recordedAmount, item.countedAmount);
            cash.append(line);
            PaymentItems payment;
            payment.ssName = item.ssName;
            PaymentAmount paid;
            paid.paymentCount = QString::number(TakingsAmounts::count(item.paymentCount)) +
                                QStringLiteral(" Payment");
            // The payment line takes its amount from paidInFull, while the cash line above shows
            // the item's recorded amount; the built-in ticket makes the same distinction.
            paid.recordedAmount = TakingsAmounts::moneyText(TakingsAmounts::paidInFull(item));
            QList<PaymentAmount> amounts{paid};
            // A refund line needs a count above zero: 5 payments and 2 refunds give "5 Payment"
            // and "2 Refund", and without refunds only the first appears.
            if (TakingsAmounts::count(item.refundCount) > 0) {
                PaymentAmount refunded;
                refunded.paymentCount = QString::number(TakingsAmounts::count(item.refundCount)) +
                                        QStringLiteral(" Refund");
                refunded.recordedAmount = TakingsAmounts::moneyText(item.refundAmount);
                amounts.append(refunded);
            }
            payment.paymentAmounts = amounts;
            payments.append(payment);
        }
        model.cashItems = cash;
        model.paymentItems = payments;
    }
    // A day of credit sales still prints its totals and sales summary.
    model.totalCountedAmount = TakingsAmounts::moneyText(record.totalCountedAmount);
    model.totalRecordedAmount = TakingsAmounts::moneyText(record.totalRecordedAmount);
    // Taken from the record's own totals, not from the listed lines, so an item left off the lists
    // does not alter it.
    model.diffAmount = differenceOf(record.totalRecordedAmount, record.totalCountedAmount);
    model.numberOfSales = wholeOf(record.numberOfSales);
    model.refundNumber = wholeOf(record.refundNumber);
    model.refundAmount = TakingsAmounts::moneyText(record.refundAmount);
    model.discountAmount = TakingsAmounts::moneyText(record.discountAmount);
    model.salesAmount = TakingsAmounts::moneyText(record.salesAmount);
    model.salesAverage = TakingsAmounts::moneyText(record.salesAverage);
    model.gst = TakingsAmounts::moneyText(record.gst);
    return model;
}

// Takes its arguments by value, so the coroutine owns them while it waits, whatever happens to the
// caller's copies or the screen.
QCoro::Task<PrintCommands>
FinaliseTakingsHistoryController::buildTicketContent(FinaliseTakingBillBrief record,
                                                     std::optional<SupplierBrief> supplier)
{
    const SalesHistoryPrintModel model = buildPrintDataModel(record, supplier);
    auto lookup =
        TextTemplateBuilder::getJsonTemplateText(QString::fromLatin1(templateCode), templateType);
    const ApiResponse<QString> text = co_await lookup;
    // A failed lookup, a missing text and a blank one all lead to the built-in layout.
    if (!text.isSuccess() || !text.data || text.data->trimmed().isEmpty())
        co_return PrintCommands::oneCommand(builtInTicket(record, supplier));
    // A template that is present but not an object raises an error and does not fall back to the
    // built-in layout.
    const Json document = PosJson::parse(text.data->toUtf8());
    if (!document.is_object())
        throw PosError(QStringLiteral("The template %1 is not a JSON object")
                           .arg(QString::fromLatin1(templateCode)));
    ESCPrinterTemplateBuilder builder(model.toJson(), document);
    // Awaited here, not passed on as a task, because the builder is a local that must live until
    // its commands are complete.
    co_return co_await builder.buildCommands();
}

// Appends the ticket's bytes from top to bottom, so the order of the statements is the order on
// paper. The section titles print even for a record without items; only their rows and totals are
// left out. It throws for a record other than the summary that has no end time.
QByteArray
FinaliseTakingsHistoryController::builtInTicket(const FinaliseTakingBillBrief &record,
                                                const std::optional<SupplierBrief> &supplier)
{
    const EscPosGenerator g(6);
    const EscTextStyle centred{.align = EscAlign::center};
    QByteArray bytes;
    // Without a supplier the heading and its divider are left out together. Address and telephone
    // are skipped when empty, while the ABN line prints even without a number.
    if (supplier) {
        bytes += g.text(supplier->supplierName.value_or(QString()).toUpper(),
                        EscTextStyle{.align = EscAlign::center, .bold = true});
        if (!supplier->address.value_or(QString()).isEmpty())
            bytes += g.text(*supplier->address, centred);
        bytes +=
            g.text(Texts::lookup(QStringLiteral("abn")) + u':' + supplier->abn.value_or(QString()),
                   centred);
        if (!supplier->telephone.value_or(QString()).isEmpty())
            bytes +=
                g.text(Texts::lookup(QStringLiteral("tel")) + u':' + *supplier->telephone, centred);
        bytes += g.divider();
    }
    bytes += g.text(QStringLiteral("Takings"),
                    EscTextStyle{.align = EscAlign::center, .bold = true, .height = 2, .width = 2});
    bytes += g.divider();

    // The summary spans several records, so it has no single end, machine or operator to show.
    if (!isSummary(record)) {
        // Checked here because endTimeText would put the current time in place of a missing end.
        // An empty selection is not the summary and also stops here.
        if (!record.localEndTime)
            throw PosError(QStringLiteral("The takings record has no end time"));
        bytes += twoColumnRow(g, QStringLiteral("Time"), endTimeText(record));
        bytes +=
            twoColumnRow(g, QStringLiteral("Machine ID"), record.machineID.value_or(QString()));
        bytes +=
            twoColumnRow(g, QStringLiteral("Operator"), record.createByName.value_or(QString()));
        bytes += g.divider();
    }

    const QList<FinaliseTakingBillSubBrief> items =
        record.items.value_or(QList<FinaliseTakingBillSubBrief>());
    bytes += sectionTitle(g, QStringLiteral("Summary"));
    bytes += fourColRow(g,
                        {QStringLiteral("Payment Type"), QStringLiteral("Counted"),
                         QStringLiteral("Recorded"), QStringLiteral("Diff.")},
                        true);
    // A total row appears only under item rows, though it shows the record's totals and not a sum
    // of the rows printed.
    if (!items.isEmpty()) {
        for (const FinaliseTakingBillSubBrief &item : items)
            if (printed(item))
                bytes += fourColRow(g, {item.ssName.value_or(QString()),
                                        TakingsAmounts::moneyText(item.countedAmount),
                                        TakingsAmounts::moneyText(item.recordedAmount),
                                        differenceOf(item.recordedAmount, item.countedAmount)});
        bytes += fourColRow(
            g, {QStringLiteral("Total"), TakingsAmounts::moneyText(record.totalCountedAmount),
                TakingsAmounts::moneyText(record.totalRecordedAmount),
                differenceOf(record.totalRecordedAmount, record.totalCountedAmount)});
    }
    bytes += g.divider();

    bytes += sectionTitle(g, QStringLiteral("Breakdown by Payment means"));
    if (!items.isEmpty()) {
        // Each method gets a bold name, then its payment row and, if it has refunds, a refund row.
        // Items skipped in the first table are skipped here too.
        for (const FinaliseTakingBillSubBrief &item : items) {
            if (!printed(item))
                continue;
            bytes += g.text(item.ssName.value_or(QString()),
                            EscTextStyle{.align = EscAlign::left, .bold = true});
            bytes += twoColumnRow(g,
                                  QString::number(TakingsAmounts::count(item.paymentCount)) +
                                      QStringLiteral(" Payment"),
                                  TakingsAmounts::moneyText(TakingsAmounts::paidInFull(item)));
            if (TakingsAmounts::count(item.refundCount) > 0)
                bytes += twoColumnRow(g,
                                      QString::number(TakingsAmounts::count(item.refundCount)) +
                                          QStringLiteral(" Refund"),
                                      TakingsAmounts::moneyText(item.refundAmount));
        }
        // The same recorded total as in the Summary section, so the two tables close on one
        // figure.
        bytes += twoColumnRow(g, QStringLiteral("Total"),
                              TakingsAmounts::moneyText(record.totalRecordedAmount));
    }
    bytes += g.divider();

    bytes += sectionTitle(g, QStringLiteral("Sales Summary"));
    // From here on the figures come straight from the record and do not depend on its items. The
    // average is printed as stored, not worked out again.
    bytes += twoColumnRow(g, QStringLiteral("Number of Sales"), wholeOf(record.numberOfSales));
    bytes += twoColumnRow(g, QStringLiteral("Refund Number"), wholeOf(record.refundNumber));
    bytes += twoColumnRow(g, QStringLiteral("Refund Amount"),
                          TakingsAmounts::moneyText(record.refundAmount));
    bytes += twoColumnRow(g, QStringLiteral("Discount"),
                          TakingsAmounts::moneyText(record.discountAmount));
    bytes += twoColumnRow(g, QStringLiteral("Sales Amount"),
                          TakingsAmounts::moneyText(record.salesAmount));
    bytes += twoColumnRow(g, QStringLiteral("Sales Average"),
                          TakingsAmounts::moneyText(record.salesAverage));
    bytes += g.divider();
    bytes += sectionTitle(g, QStringLiteral("Tax Summary"));
    bytes += twoColumnRow(g, QStringLiteral("G.S.T"), TakingsAmounts::moneyText(record.gst));
    bytes += g.divider();
    // The paper is moved on before the cut because a receipt printer's cutter sits beyond the
    // print head; cutting at once could go through the last printed lines.
    bytes += g.emptyLines(1);
    bytes += g.feed(1);
    bytes += g.cut(false);
    return bytes;
}

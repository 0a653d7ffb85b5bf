/*
 * Prints the daily report as one coroutine chain: a snapshot of the state goes into a process
 * object, which finds the default printer and gives the print service a callback that builds the
 * ticket. The callback fills a print model, tries a stored JSON template with it, and otherwise
 * joins byte blocks into a fixed layout. The supplier record and the model are kept after their
 * first use, so the model and the header share one query. The builders read the report member, so
 * it must be set before they run.
 */
#include "report_print_process.h"

#include "common/clock.h"
#include "common/json.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "config/config_x_service.h"
#include "data/model/print/supplier_print_fields.h"
#include "dataservices/model/supplier_unique_query.h"
#include "dataservices/supplier_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/report/report_rows.h"
#include "modules/report/report_state.h"
#include "services/print/print_x_service.h"
#include "services/print/template_builders/esc_printer_template_builder.h"
#include "services/template/text_template_builder.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

#include <exception>

namespace {
namespace report_print {

QString amountText(const std::optional<JsonNumber> &value)
{
    // A missing number prints as zero here, while ReportRows::ticketValue leaves a missing amount
    // blank.
    return DoubleDisplay::toPrecisionString(JsonNumbers::orZero(value));
}

EscTextStyle styled(EscAlign align, bool bold = false, int magnify = 1)
{
    EscTextStyle style;
    style.align = align;
    style.bold = bold;
    style.height = magnify;
    style.width = magnify;
    return style;
}

QString labelled(const char *key, const QString &value)
{
    // The colon follows the label with no space. An empty value leaves just the label and its
    // colon, which totalRow relies on.
    return Texts::lookup(QString::fromLatin1(key)) + QLatin1Char(':') + value;
}

// A label right-aligned in nine twelfths over a total in three.
QList<EscColumn> totalRow(const char *key, double total)
{
    return {EscColumn{labelled(key, QString()), 9, styled(EscAlign::right)},
            EscColumn{DoubleDisplay::toPrecisionString(total), 3, styled(EscAlign::right)}};
}

QByteArray line(const EscPosGenerator &generator, const QString &text, EscTextStyle style = {})
{
    return generator.row({EscColumn{text, 12, style}});
}

} // namespace report_print
} // namespace


ReportPrintProcess::Report ReportPrintProcess::of(const ReportState &state)
{
    // Report holds values, not references, so a later change of the state cannot alter a ticket
    // that is being built.
    return Report{state.dailySummary.value(), state.startDate.value(), state.endDate.value(),
                  state.machineID.value()};
}

QCoro::Task<> printDailyReport(ReportPrintProcess::Report report)
{
    // A local of the coroutine lives in its frame across suspensions. The callback in
    // doPrintAction captures this and depends on that.
    ReportPrintProcess process;
    co_await process.doPrintAction(std::move(report));
}

QCoro::Task<> ReportPrintProcess::doPrintAction(Report given)
{
    // Must come before the print call, because the callback reads this member and not the
    // parameter.
    report = std::move(given);
    // A catch handler may not contain co_await, so the text is collected here and the dialog is
    // shown after the try block.
    QString failure;
    try {
        const std::optional<TicketPrinter> printer = configXService().defaultPrinter;
        if (!printer) {
            failure = Texts::lookup(QStringLiteral("should_config_printer"));
        } else {
            // Runs when the print service calls it, not here. As a named local it also stays alive
            // until the await below has finished.
            const PrintCommandsBuilder commands = [this] { return buildTemplateTicketContent(); };
            QCoro::Task<PrintResult> printing = printXService().printTicketCommand(*printer, commands);
            const PrintResult result = co_await std::move(printing);
            // A message returned by the print service goes to a toast, while a missing printer or
            // an exception ends in the dialog below.
            if (!result.success && !result.message.isEmpty())
                co_await AppDialog::showToast(result.message);
        }
    } catch (const std::exception &error) {
        failure = exceptionText(error);
        logE(QStringLiteral("daily report print failed"), error);
    }
    if (!failure.isEmpty())
        co_await AppDialog::showMessageDialog(failure);
}

QList<EscColumn> ReportPrintProcess::twoColumnRow(const QString &label, const QString &value, bool bold)
{
    return {EscColumn{label, 8, report_print::styled(EscAlign::left, bold)},
            EscColumn{value, 4, report_print::styled(EscAlign::right, bold)}};
}

QList<EscColumn> ReportPrintProcess::threeColRow(const QString &first, const QString &second, const QString &third,
                                                 bool bold)
{
    return {EscColumn{first, 6, report_print::styled(EscAlign::left, bold)},
            EscColumn{second, 3, report_print::styled(EscAlign::right, bold)},
            EscColumn{third, 3, report_print::styled(EscAlign::right)}};
}

QCoro::Task<std::optional<SupplierBrief>> ReportPrintProcess::findSupplier()
{
    if (!m_supplierAsked) {
        // Set before the await, so one process sends at most one query. A failed or empty answer
        // is remembered as no supplier and is not asked again. Callers must await one after
        // another: a call made while the query is running would get the still empty member.
        m_supplierAsked = true;
        SupplierUniqueQuery query;
        query.linkAsDeptCode = configXService().deptCode;
        SupplierDataService suppliers;
        const ApiResponse<SupplierBrief> answer = co_await suppliers.queryUniqueSupplier(query);
        if (answer.isSuccess() && answer.data)
            m_supplier = *answer.data;
    }
    // A copy: GCC 12 moves a member named in co_return.
    std::optional<SupplierBrief> found = m_supplier;
    co_return found;
}

QCoro::Task<DailyReportPrintModel> ReportPrintProcess::buildPrintDataModel()
{
    // A second call returns the same totals and print time as the first. The copy leaves m_model
    // intact for further calls.
    if (m_model) {
        DailyReportPrintModel built = *m_model;
        co_return built;
    }
    // Replaces the whole model, so the fields set one by one below have to come after it.
    DailyReportPrintModel model = DailyReportPrintModel::fromJson(report.dailySummary.toJson());
    model.pageTitle = Texts::lookup(QStringLiteral("daily_report"));
    const std::optional<SupplierBrief> shop = co_await findSupplier();
    if (shop)
        fillSupplierFields(model, *shop);
    // Payments of 20.10, no amount and 5.25 add up to 25.35, and a missing list gives 0. Rounding
    // happens once, after the sum, so the roundings of single payments cannot add up.
    double paid = 0;
    for (const Payments &payment : report.dailySummary.payments.value_or(QList<Payments>()))
        paid += JsonNumbers::orZero(payment.payAmount);
    model.totalPaidAmount = JsonNumber(NumberRounding::toMoney(paid));
    model.displayStartReportDate = report_print::labelled("report_date", BrannixDateTime::getDetailString(report.startDate));
    model.displayEndReportDate = report_print::labelled("report_date", BrannixDateTime::getDetailString(report.endDate));
    // With an empty id the field keeps whatever fromJson gave it.
    if (!report.machineID.isEmpty())
        model.displayMachineID = report_print::labelled("machine_id", report.machineID);
    model.displayPrintTime = report_print::labelled("print_time", BrannixDateTime::getDetailString(Clock::instance().nowLocal()));
    m_model = model;
    co_return model;
}

QCoro::Task<PrintCommands> ReportPrintProcess::buildTemplateTicketContent()
{
    // Built even when the fixed layout ends up being used. That layout then finds the supplier
    // already looked up.
    const DailyReportPrintModel model = co_await buildPrintDataModel();
    const ApiResponse<QString> text =
        co_await TextTemplateBuilder::getJsonTemplateText(QString::fromLatin1(templateCode), templateType);
    // A failed request, an answer without data and a blank text all lead to the fixed layout. A
    // template that parses to something other than an object, such as an array, raises an error
    // instead of falling back.
    if (text.isSuccess() && text.data && !text.data->trimmed().isEmpty()) {
        const Json document = PosJson::parse(text.data->toUtf8());
        if (!document.is_object())
            throw PosError(QStringLiteral("The template %1 is not a JSON object").arg(QString::fromLatin1(templateCode)));
        ESCPrinterTemplateBuilder builder(model.toJson(), document);
        co_return co_await builder.buildCommands();
    }
    const EscPosGenerator generator(6);
    // The generator is a local passed by reference to another coroutine. Awaiting that coroutine
    // here keeps the reference valid until the bytes are complete.
    co_return PrintCommands::oneCommand(co_await buildTicketContent(generator));
}

QCoro::Task<QByteArray> ReportPrintProcess::buildTicketContent(const EscPosGenerator &generator)
{
    // The only block that may suspend, since it needs the supplier. The others are plain calls on
    // the report.
    QByteArray bytes = co_await buildHeaderPrintContent(generator);
    bytes += buildMaterialSortPrintContent(generator);
    bytes += buildPaymentsPrintContent(generator);
    bytes += buildSummaryFieldsPrintContent(generator);
    bytes += buildFooterPrintContent(generator);
    // The footer adds no divider of its own, unlike the earlier blocks when their data is present.
    bytes += generator.divider();
    bytes += generator.emptyLines(1);
    // The cutter sits beyond the print head, so the paper has to move on before the cut or the
    // last lines would stay behind it.
    bytes += generator.feed(2);
    bytes += generator.cut(false);
    co_return bytes;
}

QCoro::Task<QByteArray> ReportPrintProcess::buildHeaderPrintContent(const EscPosGenerator &generator)
{
    const std::optional<SupplierBrief> shop = co_await findSupplier();
    // This drops the report title and both dividers along with the shop lines, so the ticket then
    // begins with the category heading.
    if (!shop)
        co_return QByteArray();
    const EscTextStyle centred = report_print::styled(EscAlign::center);
    QByteArray bytes = report_print::line(generator, shop->supplierName.value_or(QString()).toUpper(),
                            report_print::styled(EscAlign::center, true));
    // An absent address counts as empty, so the dereference below it has a value. Only the address
    // line is left out when empty: the name, abn and tel lines are printed regardless, the last
    // two with their label alone.
    if (!shop->address.value_or(QString()).isEmpty())
        bytes += report_print::line(generator, *shop->address, centred);
    bytes += report_print::line(generator, report_print::labelled("abn", shop->abn.value_or(QString())), centred);
    bytes += report_print::line(generator, report_print::labelled("tel", shop->telephone.value_or(QString())), centred);
    bytes += generator.divider();
    bytes += report_print::line(generator, Texts::lookup(QStringLiteral("daily_report")),
                  report_print::styled(EscAlign::center, true, 2));
    bytes += generator.divider();
    co_return bytes;
}

QByteArray ReportPrintProcess::buildMaterialSortPrintContent(const EscPosGenerator &generator) const
{
    QByteArray bytes = generator.row(threeColRow(Texts::lookup(QStringLiteral("product_category")),
                                                 Texts::lookup(QStringLiteral("qty")),
                                                 Texts::lookup(QStringLiteral("amount")), true));
    const std::optional<QList<MaterialSorts>> &sorts = report.dailySummary.materialSorts;
    // A missing list ends the block after its heading, with no total or divider. A list that is
    // present but empty still gets a zero total, the note and the divider.
    if (!sorts)
        return bytes;
    double total = 0;
    for (const MaterialSorts &sort : *sorts) {
        bytes += generator.row(threeColRow(sort.materialSortName.value_or(QString()), report_print::amountText(sort.quantity),
                                           report_print::amountText(sort.amount)));
        // Adds the raw amounts, not the printed texts: 10 and 2.5 give 12.5, and a missing amount
        // adds nothing.
        total += JsonNumbers::orZero(sort.amount);
    }
    bytes += generator.row(report_print::totalRow("total_sales", total));
    // The wording is the shop's own, misspelling included.
    bytes += report_print::line(generator, QStringLiteral("*The sales do not include globle discount and redeem points."));
    bytes += generator.divider();
    return bytes;
}

QByteArray ReportPrintProcess::buildPaymentsPrintContent(const EscPosGenerator &generator) const
{
    const std::optional<QList<Payments>> &payments = report.dailySummary.payments;
    // No list means no bytes at all, not even a divider, whereas the category block has printed
    // its heading by then.
    if (!payments)
        return QByteArray();
    QByteArray bytes;
    double total = 0;
    for (const Payments &payment : *payments) {
        bytes += generator.row(threeColRow(payment.displayName(), QString::number(payment.orderCount.value_or(0)),
                                           report_print::amountText(payment.payAmount)));
        // Summed separately from totalPaidAmount in buildPrintDataModel, which serves the
        // template. A change in what counts as paid has to be made in both places.
        total += JsonNumbers::orZero(payment.payAmount);
    }
    bytes += generator.row(report_print::totalRow("total", total));
    bytes += generator.divider();
    return bytes;
}

QByteArray ReportPrintProcess::buildSummaryFieldsPrintContent(const EscPosGenerator &generator) const
{
    QByteArray bytes;
    // walk returns hidden rows too, so shown has to be checked here. The ticket rules contain no
    // dividers; one added there would print as a blank two-column row.
    for (const ReportRow &row : ReportRows::walk(ReportRows::ticketRules(), report.dailySummary, &ReportRows::ticketValue))
        if (row.shown)
            bytes += generator.row(twoColumnRow(row.label, row.value, row.emphasis));
    bytes += generator.divider();
    return bytes;
}

// Reads the report directly and not the cached model, so it does not need buildPrintDataModel to
// have run.
QByteArray ReportPrintProcess::buildFooterPrintContent(const EscPosGenerator &generator) const
{
    // The period's end is told from its start by its own label.
    QByteArray bytes = report_print::line(generator, report_print::labelled("report_date", BrannixDateTime::getDetailString(report.startDate)));
    bytes += report_print::line(generator, report_print::labelled("to", BrannixDateTime::getDetailString(report.endDate)));
    if (!report.machineID.isEmpty())
        bytes += report_print::line(generator, report_print::labelled("machine_id", report.machineID));
    // Takes its own clock reading when the block is built, apart from the time stored in the
    // model.
    bytes += report_print::line(generator, report_print::labelled("print_time", BrannixDateTime::getDetailString(Clock::instance().nowLocal())));
    return bytes;
}

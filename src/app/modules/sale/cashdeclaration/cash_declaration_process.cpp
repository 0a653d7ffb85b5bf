/*
 * Reads one cash declaration from the data service, turns it into a print model of formatted
 * strings, and renders that model as ticket commands or raw ESC/POS bytes. Both ticket builders go
 * through ensureModel first, which fills the shared m_model; nothing may dereference m_model
 * before that has returned true. The template path then merges the model as JSON with the stored
 * template and falls back to the fixed layout when there is no template text, while the byte path
 * goes straight to the fixed layout.
 */
#include "cash_declaration_process.h"

#include "common/pos_error.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "data/common/json_number.h"
#include "dataservices/application/cash_declaration_app_service.h"
#include "modules/sale/cashfloat/cash_denominations.h"
#include "modules/sale/cashfloat/cash_ticket.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/template_builders/esc_printer_template_builder.h"
#include "services/template/text_template_builder.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/time/date_time.h"

namespace {
namespace cash_declaration_process {

// Amounts stay Decimal through every sum and difference and become double only here, for display,
// so rounding cannot build up.
QString money(const Decimal &value)
{
    return NumberDisplay::toMoneyString(value.toDouble());
}

} // namespace cash_declaration_process
} // namespace

using namespace cash_declaration_process;

// The request id matters only until a read succeeds: after that the kept model answers, whatever
// id is passed. A failed read leaves m_model empty, so the next call reads again.
QCoro::Task<bool> CashDeclarationProcess::ensureModel(QString requestID)
{
    if (!m_model) {
        std::optional<CashDeclarationPrintModel> built = co_await buildPrintDataModel(std::move(requestID));
        m_model = std::move(built);
    }
    co_return m_model.has_value();
}

QCoro::Task<std::optional<CashDeclarationPrintModel>> CashDeclarationProcess::buildPrintDataModel(QString requestID)
{
    CashDeclarationAppService declarations;
    const ApiResponse<CashDeclarationInfoDTO> read =
        co_await declarations.queryDeclarationSummaryByRequestID(std::move(requestID));
    if (!read.isSuccess() || !read.data)
        co_return std::nullopt;
    // A reference into read, which lives in the coroutine's frame and so stays valid across the
    // next co_await.
    const CashDeclarationInfoDTO &summary = *read.data;
    CashDeclarationPrintModel model;
    // As the stored templates test it, spelling included.
    model.pageTitle = summary.closed ? QStringLiteral("Cash Closing Declaration")
                                     : QStringLiteral("Cash Openning Declaration");
    const ConfigXService &config = configXService();
    // Without a shop the ticket is still built, with the supplier fields left unset.
    const std::optional<SupplierBrief> shop = co_await CashTicket::shopSupplier();
    if (shop) {
        CashTicket::fillSupplier(model, *shop);
        model.supplierEmail = shop->email;
    }
    model.startTime = dateTimeString(summary.startDateTime);
    model.endTime = dateTimeString(summary.endDateTime);
    model.isClosed = summary.closed;
    // The name comes from the app's own settings, not from the declaration that was read.
    model.staffName = infraOptions().authSettings.userName.value_or(QString());
    model.machineID = config.machineID;
    const Decimal total = CashDenominations::amountOf(summary.totalAmount);
    const Decimal expected = CashDenominations::amountOf(summary.expectedAmount);
    model.totalAmount = money(total);
    model.openingAmount = money(CashDenominations::amountOf(summary.openingAmount));
    model.expectedAmount = money(expected);
    // A shortfall prints as a positive amount.
    model.differenceAmount = money(expected - total);
    model.cashInAmount = money(CashDenominations::amountOf(summary.closingCashIn));
    // Becomes true at the first denomination with a nonzero count. A missing count reads as 0, so
    // a declaration made by amount alone ends with cashCounted false, although its items are still
    // listed, each with 0.
    bool counted = false;
    const auto &denominations = CashDenominations::all();
    // Walks the table backwards, so the items come in the reverse of its order. Three pieces of a
    // value of 20 give counted 3 and a countedAmount of 60.
    for (auto it = denominations.rbegin(); it != denominations.rend(); ++it) {
        const qint64 count = (summary.*(it->summaryMember)).value_or(0);
        counted = counted || count != 0;
        CashCountItemModel item;
        item.titleName = money(it->value);
        item.counted = count;
        item.countedAmount = money(it->value * Decimal(count));
        model.cashCountItems.append(std::move(item));
    }
    model.notes = summary.reason.value_or(QString());
    model.cashCounted = counted;
    co_return model;
}

QCoro::Task<PrintCommands> CashDeclarationProcess::buildTemplateTicketContent(QString requestID)
{
    const bool ready = co_await ensureModel(std::move(requestID));
    if (!ready)
        co_return PrintCommands();
    // Must be set before toJson() below, as the template sees only what the model holds at that
    // moment. The kept model would otherwise carry the date of an earlier print.
    m_model->formatedPrintDate = CashTicket::printDateNow();
    const ApiResponse<QString> text =
        co_await TextTemplateBuilder::getJsonTemplateText(QString::fromLatin1(templateCode), templateType);
    // A failed request, missing text and blank text all end in the fixed layout, so a ticket still
    // prints.
    if (!text.isSuccess() || !text.data || text.data->trimmed().isEmpty())
        co_return PrintCommands::oneCommand(fixedLayout(*m_model, *m_model->formatedPrintDate));
    const Json document = PosJson::parse(text.data->toUtf8());
    // Text that is present but is not a JSON object does not fall back: the exception reaches
    // whoever awaits this task.
    if (!document.is_object())
        throw PosError(QStringLiteral("The template %1 is not a JSON object").arg(QString::fromLatin1(templateCode)));
    ESCPrinterTemplateBuilder builder(m_model->toJson(), document);
    co_return co_await builder.buildCommands();
}

QCoro::Task<QByteArray> CashDeclarationProcess::buildTicketContent(QString requestID)
{
    const bool ready = co_await ensureModel(std::move(requestID));
    if (!ready)
        co_return QByteArray();
    co_return fixedLayout(*m_model, CashTicket::printDateNow());
}

QByteArray CashDeclarationProcess::fixedLayout(const CashDeclarationPrintModel &model, const QString &printDate)
{
    using CashTicket::style;
    const EscPosGenerator g(6);
    // Unset model fields print as empty text.
    const auto v = [](const std::optional<QString> &text) { return text.value_or(QString()); };
    const EscTextStyle centred = style(EscAlign::center);
    // Label and value share the line as 4 and 8 parts of 12; a change to one width needs the
    // opposite change to the other.
    const auto row = [&g](const QString &label, const QString &value, bool bold) {
        return g.row({{label, 4, style(EscAlign::left, bold)}, {value, 8, style(EscAlign::right, bold)}});
    };
    QByteArray bytes;
    bytes += g.text(v(model.supplierName), style(EscAlign::center, true));
    // Address, telephone and email lines are left out when empty, whereas the tax number line is
    // printed even without a number.
    if (!v(model.supplierAddress).isEmpty())
        bytes += g.text(v(model.supplierAddress), centred);
    bytes += g.text(QStringLiteral("Tax No.:") + v(model.supplierAbn), centred);
    if (!v(model.supplierTelephone).isEmpty())
        bytes += g.text(QStringLiteral("Tel:") + v(model.supplierTelephone), centred);
    if (!v(model.supplierEmail).isEmpty())
        bytes += g.text(QStringLiteral("Email:") + v(model.supplierEmail), centred);
    bytes += g.divider();
    bytes += g.text(v(model.pageTitle), centred);
    bytes += g.divider();
    // An opening's period is its count's moment.
    bytes += row(QStringLiteral("Start Time:"), model.isClosed ? v(model.startTime) : v(model.endTime), false);
    if (model.isClosed)
        bytes += row(QStringLiteral("End Time:"), v(model.endTime), false);
    bytes += row(QStringLiteral("Staff Name:"), v(model.staffName), false);
    bytes += row(QStringLiteral("Machine ID:"), v(model.machineID), false);
    bytes += row(QStringLiteral("Total:"), v(model.totalAmount), true);
    // An opening shows its total alone; expected, opening and difference amounts appear on a
    // closing only.
    if (model.isClosed) {
        bytes += row(QStringLiteral("Expected:"), v(model.expectedAmount), true);
        bytes += row(QStringLiteral("Openning:"), v(model.openingAmount), true);
        bytes += row(QStringLiteral("Diff.:"), v(model.differenceAmount), true);
    }
    bytes += g.divider();
    // Uses the date passed in, not the model's formatedPrintDate, which buildTicketContent leaves
    // untouched.
    bytes += g.text(QStringLiteral("Print:") + printDate, centred);
    bytes += g.feed(1);
    bytes += g.cut(false);
    return bytes;
}

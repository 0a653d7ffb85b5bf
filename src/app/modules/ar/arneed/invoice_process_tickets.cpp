/*
 * Turns the current invoice into printable output: commands from a stored JSON template, a picture
 * rendered from HTML, or plain ESC bytes, plus an e-mail with a PDF. The ticket builders first
 * await ensureModel, then read the shared mainData, and return an empty result without a model.
 * The template and picture routes fall back to the plain ticket when their template cannot be
 * fetched. Card terminal receipts are looked up by transaction id and merged into the invoice
 * ticket; a failed lookup costs a toast, not the ticket.
 */
#include "invoice_process.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "config/config_x_service.h"
#include "dataservices/channel_payment_transaction_data_service.h"
#include "dataservices/dept_data_service.h"
#include "modules/ar/arneed/plain_ticket.h"
#include "modules/ar/arneed/print_graphic.h"
#include "modules/ar/arneed/print_notices.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/html/html_converter.h"
#include "services/print/template_helper/esc_template_helper.h"
#include "services/template/text_template_builder.h"
#include "utils/text_tables.h"

#include <memory>

namespace {
namespace invoice_process_tickets {

constexpr qint64 jsonTicketTemplateType = 4;
constexpr int ticketPaperSize = 6;

QString billNumberOf(const SalesOrderPrintModel &model)
{
    return model.billNumber.value_or(QString());
}

QString timeNote()
{
    return QStringLiteral(",时间:") + Clock::instance().nowLocal().toString(Qt::ISODate);
}

void dropLineBreakTags(SalesOrderPrintModel &model)
{
    // The pointers address the model's own fields, so a later toJson sees the change. Unset texts
    // stay unset, and only this exact spelling of the tag is removed, with nothing put in its
    // place.
    for (std::optional<QString> *text : {&model.condition, &model.qrCodeCondition})
        if (*text)
            (*text)->remove(QStringLiteral("<br>"));
}

Json templateObject(const QString &text)
{
    Json document = PosJson::parse(text);
    // A list or a bare string also parses as valid JSON, so the shape is tested apart. The
    // template builders do not catch this exception, so it ends the build without a plain ticket.
    if (!document.is_object())
        throw PosError(QStringLiteral("The print template is not a JSON object"));
    return document;
}

// Both documents are taken by value because the coroutine can be suspended and its frame must own
// them. The helper and the generator live in that frame too until the commands are complete.
QCoro::Task<PrintCommands> commandsOf(Json document, Json data)
{
    EscTemplateHelper helper(std::move(document), std::move(data), QStringLiteral("$"),
                             PrintCommands::defaultDelayMs, ticketPaperSize);
    auto generator = std::make_shared<EscPosGenerator>(ticketPaperSize);
    co_return co_await helper.buildCommands(generator);
}

Json wrappedModel(const SalesOrderPrintModel &model)
{
    // HTML templates find the model under the key mainData, whereas JSON templates get its fields
    // at the top level.
    Json data = Json::object();
    data["mainData"] = model.toJson();
    return data;
}

EscTextStyle duplicateStyle()
{
    EscTextStyle style;
    style.align = EscAlign::center;
    style.bold = true;
    style.height = 2;
    style.width = 2;
    return style;
}

} // namespace invoice_process_tickets
} // namespace

using namespace invoice_process_tickets;

// The order matters: terminal receipts and cleaned texts are written into mainData, so both must
// be in place before toJson serialises it for the template.
QCoro::Task<PrintCommands> InvoiceProcessor::buildTemplateTicketContent()
{
    const bool ready = co_await ensureModel();
    if (!ready)
        co_return PrintCommands();
    const ApiResponse<QString> stored =
        co_await TextTemplateBuilder::getJsonTemplateText(QStringLiteral("pos-invoice-ticket"), jsonTicketTemplateType);
    if (!stored.isSuccess()) {
        QByteArray plain = co_await buildTicketContent();
        co_return PrintCommands::oneCommand(std::move(plain));
    }
    const QList<ArPayActivityBrief> terminalPayments = mainData->eftposPayActivities;
    const QString machine = mainData->machineID.value_or(QString());
    for (const ArPayActivityBrief &payment : terminalPayments) {
        // Without a transaction id there is nothing to look up, and the dereference below relies
        // on this test.
        if (payment.buzTrxID.value_or(QString()).isEmpty())
            continue;
        const std::pair<QString, QString> texts = co_await _buildEftPosReceiptHtmlContent(*payment.buzTrxID, machine);
        // An assigned empty string still counts as set, so later payments take the other branch.
        // Starting from an unset text, receipts A and B give A after the first payment, then A, a
        // line break and B.
        if (!mainData->eftRePrintText) {
            mainData->eftRePrintText = texts.first;
            mainData->eftPosContent = texts.second;
        } else {
            mainData->eftPosContent = mainData->eftPosContent.value_or(QString()) + QLatin1Char('\n') + texts.second;
        }
    }
    dropLineBreakTags(*mainData);
    co_return co_await commandsOf(templateObject(*stored.data), mainData->toJson());
}

// duplicateHeader does more than its name says: it allows the DUPLICATE heading, picks the invoice
// or the gift fallback, and adds the closing reset. mainData must already be filled, as it is
// dereferenced at once.
QCoro::Task<QByteArray> InvoiceProcessor::renderGraphic(QString templateCode, bool duplicateHeader)
{
    const ApiResponse<QString> html = co_await TextTemplateBuilder::getTemplateText(templateCode, wrappedModel(*mainData));
    // Without its HTML template the shop still gets a ticket: the plain one.
    if (!html.isSuccess()) {
        logI(QStringLiteral("Graphic ticket ") + templateCode + QStringLiteral(" not rendered, plain ticket instead: ")
             + html.message);
        if (duplicateHeader)
            co_return co_await buildTicketContent();
        co_return co_await buildGiftTicketContent();
    }
    const EscPosGenerator generator(ticketPaperSize);
    const QByteArray picture = co_await PrintGraphic::ticketPicture(*html.data, generator);
    QByteArray bytes;
    if (duplicateHeader && mainData->printed.value_or(false)) {
        bytes += generator.text(QStringLiteral("DUPLICATE"), duplicateStyle());
        bytes += generator.divider();
        bytes += generator.emptyLines(1);
    }
    // The printer carries out the bytes in order, so a cut ahead of the picture would part it from
    // its heading.
    bytes += picture;
    bytes += generator.feed(1);
    bytes += generator.cut(true);
    if (duplicateHeader)
        bytes += generator.reset();
    co_return bytes;
}

QCoro::Task<QByteArray> InvoiceProcessor::buildTicketContentImg()
{
    const bool ready = co_await ensureModel();
    if (!ready)
        co_return QByteArray();
    const QString number = billNumberOf(*mainData);
    logI(QStringLiteral("构建小票打印Image内容Start:") + number + timeNote());
    QByteArray bytes = co_await renderGraphic(QStringLiteral("invoice-ticket"), true);
    logI(QStringLiteral("构建小票打印Image内容End:") + number + timeNote());
    co_return bytes;
}

// Also serves as the fallback of the other two invoice routes.
QCoro::Task<QByteArray> InvoiceProcessor::buildTicketContent()
{
    const bool ready = co_await ensureModel();
    if (!ready)
        co_return QByteArray();
    const QString number = billNumberOf(*mainData);
    logI(QStringLiteral("构建小票打印ESC内容Start:") + number);
    const EscPosGenerator generator(ticketPaperSize);
    QByteArray terminalLines;
    if (mainData->existEftpos.value_or(false)) {
        // Only the first card payment's id is used here, whereas the template route goes through
        // the whole list. An empty list gives an empty id, for which no lines come back.
        const QString first = mainData->eftposPayActivities.isEmpty()
                                  ? QString()
                                  : mainData->eftposPayActivities.first().buzTrxID.value_or(QString());
        terminalLines =
            co_await _buildEftPosReceiptContent(generator, first, mainData->machineID.value_or(QString()));
    }
    QByteArray bytes = PlainTicket::receipt(*mainData, generator, terminalLines);
    logI(QStringLiteral("构建小票打印ESC内容End:") + number);
    co_return bytes;
}

// Follows the invoice template route without the payment lookup. The tags are stripped here as
// well because either route can be the first to run on a model; a second pass finds nothing to
// remove.
QCoro::Task<PrintCommands> InvoiceProcessor::buildGiftTicketTemplateContent()
{
    const bool ready = co_await ensureModel();
    if (!ready)
        co_return PrintCommands();
    const ApiResponse<QString> stored =
        co_await TextTemplateBuilder::getJsonTemplateText(QStringLiteral("pos-gift-ticket"), jsonTicketTemplateType);
    if (!stored.isSuccess()) {
        QByteArray plain = co_await buildGiftTicketContent();
        co_return PrintCommands::oneCommand(std::move(plain));
    }
    dropLineBreakTags(*mainData);
    co_return co_await commandsOf(templateObject(*stored.data), mainData->toJson());
}

QCoro::Task<QByteArray> InvoiceProcessor::buildGiftTicketContentImg()
{
    const bool ready = co_await ensureModel();
    if (!ready)
        co_return QByteArray();
    const QString number = billNumberOf(*mainData);
    logI(QStringLiteral("构建礼品小票Image打印内容Start:") + number);
    QByteArray bytes = co_await renderGraphic(QStringLiteral("gift-ticket"), false);
    logI(QStringLiteral("构建礼品小票Image打印内容End:") + number);
    co_return bytes;
}

QCoro::Task<QByteArray> InvoiceProcessor::buildGiftTicketContent()
{
    const bool ready = co_await ensureModel();
    if (!ready)
        co_return QByteArray();
    const QString number = billNumberOf(*mainData);
    logI(QStringLiteral("构建礼品小票打印ESC内容Start:") + number);
    const EscPosGenerator generator(ticketPaperSize);
    QByteArray bytes = PlainTicket::gift(*mainData, generator);
    logI(QStringLiteral("构建礼品打印ESC内容End:") + number);
    co_return bytes;
}

// Combines the account settings with the department's record to get the print switches. No value
// comes back when the settings are not loaded or the department read gives no data, and the
// receipt builders then print no receipt.
QCoro::Task<std::optional<PrintParameters>> InvoiceProcessor::eftDeptIsPrint()
{
    const ConfigXService &config = configXService();
    if (!config.accSettings)
        co_return std::nullopt;
    // Copied before the await, so the settings used afterwards are the ones tested above.
    const AccInformationSetting account = *config.accSettings;
    const ApiResponse<DeptBriefDTO> dept = co_await DeptDataService().getDeptDTOInfo(config.deptCode);
    if (!dept.hasSuccessData())
        co_return std::nullopt;
    co_return dept.data->getEftposIsPrint(account);
}

namespace {
namespace invoice_process_tickets {

// The payment's transactions as this terminal knows them (a payment made on
// another till is still looked up with this one's id).
QCoro::Task<QList<ChannelPaymentTransaction>> terminalTransactions(QString buzTrxID)
{
    ChannelTransactionQuery query;
    query.machineID = configXService().machineID;
    query.buzTrxID = std::move(buzTrxID);
    const ApiResponse<QList<ChannelPaymentTransaction>> answer =
        co_await ChannelPaymentTransactionDataService().queryCombinePaymentTransactions(query);
    // A failed query is raised so that it cannot pass for a payment without transactions; success
    // without data becomes an empty list. Both receipt builders catch the exception and show its
    // text.
    if (!answer.isSuccess())
        throw PosError(answer.message);
    co_return answer.data.value_or(QList<ChannelPaymentTransaction>());
}

void showErrorToast(const QString &text)
{
    PrintNotices::showToast(Texts::lookup(QStringLiteral("error")) + QLatin1Char(':') + text);
}

} // namespace invoice_process_tickets
} // namespace

// The generator is a reference held across suspensions, so the caller must keep it alive until the
// task is done; buildTicketContent does so by awaiting on the spot. After a caught exception the
// ticket goes on with the lines gathered so far.
QCoro::Task<QByteArray> InvoiceProcessor::_buildEftPosReceiptContent(const EscPosGenerator &generator,
                                                                     QString buzTrxID, QString machineID)
{
    QByteArray lines;
    if (buzTrxID.isEmpty() || machineID.isEmpty())
        co_return lines;
    QString failure;
    try {
        const std::optional<PrintParameters> switches = co_await eftDeptIsPrint();
        // Queried before the switches are tested, so a failed lookup is reported even where the
        // switches are missing.
        const QList<ChannelPaymentTransaction> transactions = co_await terminalTransactions(buzTrxID);
        if (!switches)
            co_return lines;
        EscTextStyle centred;
        centred.align = EscAlign::center;
        for (const ChannelPaymentTransaction &transaction : transactions)
            if (!transaction.customerReceipt.value_or(QString()).isEmpty() && switches->printCustomerCopy)
                lines += generator.text(*transaction.customerReceipt, centred);
    } catch (const std::exception &error) {
        failure = exceptionText(error);
    }
    if (!failure.isEmpty())
        showErrorToast(failure);
    co_return lines;
}

// The pair is meant for eftRePrintText and eftPosContent, in that order. The first text is empty
// on every path; the receipt travels in the second.
QCoro::Task<std::pair<QString, QString>> InvoiceProcessor::_buildEftPosReceiptHtmlContent(QString buzTrxID,
                                                                                         QString machineID)
{
    if (buzTrxID.isEmpty() || machineID.isEmpty())
        co_return std::pair<QString, QString>();
    QString failure;
    try {
        const std::optional<PrintParameters> switches = co_await eftDeptIsPrint();
        const QList<ChannelPaymentTransaction> transactions = co_await terminalTransactions(buzTrxID);
        QString receipt;
        // Each non-empty receipt replaces the one before, so A, empty, B gives B. The byte version
        // joins them instead.
        for (const ChannelPaymentTransaction &transaction : transactions)
            if (!transaction.customerReceipt.value_or(QString()).isEmpty())
                receipt = *transaction.customerReceipt;
        if (!switches || !switches->printCustomerCopy)
            receipt.clear();
        co_return std::pair<QString, QString>(QString(), receipt);
    } catch (const std::exception &error) {
        failure = exceptionText(error);
    }
    // Reached only after an exception, as the try block returns on success.
    showErrorToast(failure);
    co_return std::pair<QString, QString>();
}

// A missing bill and a failed template are each shown as a message here and end in no value, so
// the caller need not report them again.
QCoro::Task<std::optional<EmailModel>> InvoiceProcessor::buildShareContent()
{
    // Assigned without a look at the present mainData, so the new model also replaces the one the
    // ticket builders share.
    mainData = co_await _buildPrintDataModel();
    if (!mainData) {
        co_await PrintNotices::showMessage(Texts::lookup(QStringLiteral("data_not_exist")));
        co_return std::nullopt;
    }
    const ApiResponse<QString> document = co_await buildTemplateContent();
    if (!document.isSuccess()) {
        co_await PrintNotices::showMessage(document.message);
        co_return std::nullopt;
    }
    const SalesOrderPrintModel &model = *mainData;
    const QString number = model.billNumber.value_or(QString());
    const QString supplier = model.supplierName.value_or(QString());
    EmailModel mail;
    mail.htmlContent = document.data.value_or(QString());
    HtmlConverter converter;
    // The PDF is made from the same HTML that the mail model carries, so both show one document.
    mail.pdfBytes = co_await converter.convertToPDF(mail.htmlContent);
    mail.senderName = supplier;
    mail.replyTo = model.replyTo.value_or(QString());
    mail.subject = QStringLiteral("Your Invoice ") + number;
    // Names and numbers come from the shop's and the customer's records.
    mail.htmlBody = QStringLiteral("<b>Hi there,</b><p> Here is your ")
                    + model.pageTitle.value_or(QString()).toLower().toHtmlEscaped() + QLatin1Char(' ')
                    + number.toHtmlEscaped() + QStringLiteral(" amounting to ")
                    + model.totalFAmount.value_or(QString()).toHtmlEscaped()
                    + QStringLiteral(". </p><p> Do not hesitate to contact us if you have any questions.<p><br/>")
                    + supplier.toHtmlEscaped();
    mail.fileName = QStringLiteral("Invoice-") + number + QStringLiteral(".pdf");
    co_return mail;
}

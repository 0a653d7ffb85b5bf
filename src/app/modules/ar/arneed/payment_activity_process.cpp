/*
 * Builds the payment receipt in its several forms from one model, mainData. The builders go
 * through ensureModel, which fetches on the first call and keeps the result; buildShareContent
 * fetches for itself and then reuses buildTemplateContent. The model joins the close bill with the
 * shop's supplier record and account settings, and is passed as JSON to a stored template. When
 * there is no model or no template, a builder returns an empty result or a failed answer instead
 * of throwing.
 */
#include "payment_activity_process.h"

#include "common/clock.h"
#include "config/config_x_service.h"
#include "dataservices/application/ar_close_bill_service.h"
#include "dataservices/supplier_data_service.h"
#include "modules/ar/arneed/print_graphic.h"
#include "modules/ar/arneed/print_notices.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/html/html_converter.h"
#include "services/print/template_helper/esc_template_helper.h"
#include "services/template/text_template_builder.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

#include <memory>

namespace {
namespace payment_activity_process {

constexpr qint64 slipTemplateType = 4;
// Given to the generators and to the template helper alike, so the raster slip and the template
// slip are laid out for the same paper.
constexpr int slipPaperSize = 6;

QString paymentTitle()
{
    return Texts::lookup(QStringLiteral("payment_print_title")).toUpper();
}

QString nowText()
{
    return BrannixDateTime::getDetailString(Clock::instance().nowLocal());
}

// The HTML templates find the model under "mainData". The ticket template in
// buildTemplateTicketContent gets the bare model.toJson() instead, so the two kinds of template
// address the same fields differently.
Json wrapped(const PaymentActivityPrintModel &model)
{
    Json data = Json::object();
    data["mainData"] = model.toJson();
    return data;
}

} // namespace payment_activity_process
} // namespace

using namespace payment_activity_process;

PaymentActivityProcess::PaymentActivityProcess(QString requestID)
    : requestID(std::move(requestID))
{
}

QCoro::Task<std::optional<PaymentActivityPrintModel>> PaymentActivityProcess::_buildPrintDataModel()
{
    // An empty id ends here without a request and without a message.
    if (requestID.isEmpty())
        co_return std::nullopt;
    ArCloseBillService closeBills;
    const ApiResponse<ArCloseBillDTO> answer = co_await closeBills.cloudCloseBillDetailQuery(0, requestID);
    // The cashier is told of a failed query here, which is why buildTicketContentImg and
    // buildTemplateTicketContent return empty results without a notice of their own.
    if (!answer.hasSuccessData()) {
        co_await PrintNotices::showMessage(answer.message);
        co_return std::nullopt;
    }
    PaymentActivityPrintModel model;
    model.fromArCloseBillDTO(*answer.data);
    const ConfigXService &config = configXService();
    SupplierUniqueQuery query;
    query.linkAsDeptCode = config.deptCode;
    const ApiResponse<SupplierBrief> supplier = co_await SupplierDataService().queryUniqueSupplier(query);
    model.pageTitle = paymentTitle();
    // A failed supplier query does not stop the receipt: the close bill's data is enough to go on,
    // and the supplier fields are simply not filled from here.
    if (supplier.hasSuccessData()) {
        model.supplierFax = supplier.data->fax;
        model.supplierAbn = supplier.data->abn;
        model.supplierName = supplier.data->supplierName;
        model.supplierAddress = supplier.data->getDetailAddress();
        model.supplierTelephone = supplier.data->telephone;
    }
    model.printTime = nowText();
    const std::optional<AccInformationSetting> &account = config.accSettings;
    // Missing account settings, a missing name and an empty name all end as an empty string, so
    // the next line needs one test for the fallback.
    const QString chargeName = account ? account->paymentSpecialChargeName.value_or(QString()) : QString();
    model.specialChargeName = chargeName.isEmpty() ? QStringLiteral("Special Charge") : chargeName;
    co_return model;
}

// Fetches when mainData is empty and tells whether there is a model afterwards. A failed fetch
// leaves mainData empty, so the next call tries again; after true, the callers may dereference
// mainData.
QCoro::Task<bool> PaymentActivityProcess::ensureModel()
{
    if (!mainData)
        mainData = co_await _buildPrintDataModel();
    co_return mainData.has_value();
}

QCoro::Task<ApiResponse<QString>> PaymentActivityProcess::buildTemplateContent()
{
    const bool ready = co_await ensureModel();
    if (!ready)
        co_return ApiResponse<QString>::failure(Texts::lookup(QStringLiteral("data_not_exist")));
    // The model may have been kept from an earlier print, so the time is taken anew for this
    // document.
    mainData->printTime = nowText();
    co_return co_await TextTemplateBuilder::getTemplateText(QStringLiteral("app-paymentslip-v2"), wrapped(*mainData));
}

QCoro::Task<QByteArray> PaymentActivityProcess::buildTicketContentImg()
{
    const bool ready = co_await ensureModel();
    if (!ready)
        co_return QByteArray();
    const ApiResponse<QString> html =
        co_await TextTemplateBuilder::getTemplateText(QStringLiteral("payment-ticket-v2"), wrapped(*mainData));
    const EscPosGenerator generator(slipPaperSize);
    // Whatever the template reader answered is rendered, as the slip's
    // other forms do with their answers.
    QByteArray bytes = co_await PrintGraphic::ticketPicture(html.isSuccess() ? *html.data : html.message, generator);
    // The picture holds no paper movement of its own, so the feed and the cut are added after it,
    // in this order.
    bytes += generator.feed(1);
    bytes += generator.cut(true);
    co_return bytes;
}

QCoro::Task<PrintCommands> PaymentActivityProcess::buildTemplateTicketContent()
{
    const bool ready = co_await ensureModel();
    if (!ready)
        co_return PrintCommands();
    // Looked up again for a kept model, so the title follows the text table as it is now.
    mainData->pageTitle = paymentTitle();
    const ApiResponse<QString> stored = co_await TextTemplateBuilder::getJsonTemplateText(
        QStringLiteral("pos-payment-receipt-v2"), slipTemplateType);
    if (!stored.isSuccess()) {
        co_await PrintNotices::showMessage(Texts::lookup(QStringLiteral("print_template_not_found")));
        co_return PrintCommands();
    }
    EscTemplateHelper helper(PosJson::parse(*stored.data), mainData->toJson(), QStringLiteral("$"),
                             PrintCommands::defaultDelayMs, slipPaperSize);
    auto generator = std::make_shared<EscPosGenerator>(slipPaperSize);
    co_return co_await helper.buildCommands(generator);
}

QCoro::Task<std::optional<EmailModel>> PaymentActivityProcess::buildShareContent()
{
    // Assigned before the check: a failed fetch also drops a model kept from earlier, and later
    // builders will have to fetch again.
    mainData = co_await _buildPrintDataModel();
    if (!mainData) {
        co_await PrintNotices::showMessage(Texts::lookup(QStringLiteral("data_not_exist")));
        co_return std::nullopt;
    }
    mainData->printTime = nowText();
    // mainData is set at this point, so ensureModel inside this call does not fetch a second time.
    const ApiResponse<QString> document = co_await buildTemplateContent();
    if (!document.isSuccess()) {
        co_await PrintNotices::showMessage(document.message);
        co_return std::nullopt;
    }
    // A reference into mainData that is still used after the PDF conversion has been awaited, so
    // mainData must not be emptied before the mail is filled.
    const PaymentActivityPrintModel &model = *mainData;
    const QString supplier = model.supplierName.value_or(QString());
    EmailModel mail;
    mail.htmlContent = document.data.value_or(QString());
    HtmlConverter converter;
    mail.pdfBytes = co_await converter.convertToPDF(mail.htmlContent);
    // The subject is plain text, so the supplier's name goes in as it is; the same name is escaped
    // in htmlBody.
    mail.subject = supplier + QStringLiteral(" Payment Receipt");
    // Names and amounts come from the customer's and the shop's records.
    mail.htmlBody = QStringLiteral("<b>Dear ") + model.cusName.value_or(QString()).toHtmlEscaped()
                    + QStringLiteral(",</b><p> Thank you for your payment. Here is your payment receipt amounting to ")
                    + model.paymentAmount.value_or(QString()).toHtmlEscaped()
                    + QStringLiteral(". </p><p> Do not hesitate to contact us if you have any questions.<p><br/>")
                    + supplier.toHtmlEscaped();
    // The name is exact to the minute, so two receipts made within one minute carry the same file
    // name.
    mail.fileName = QStringLiteral("payment") + Clock::instance().nowLocal().toString(QStringLiteral("ddMMyyyyHHmm"))
                    + QStringLiteral(".pdf");
    co_return mail;
}

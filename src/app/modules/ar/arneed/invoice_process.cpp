/*
 * Builds the print model of one receivable bill and derives the A4 document from it. The build
 * loads the bill, reads its print log, condition texts, payments and parties, then fills mainData
 * with header, totals and lines. ensureModel runs that build only while mainData is empty, so a
 * document made later reuses the same figures. Refunds are stored with positive amounts and turned
 * negative here, by need type for lines and totals but by bill code for payments and the template
 * choice. Recording a print reads the bill anew and leaves the model alone.
 */
#include "invoice_process.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "config/config_x_service.h"
#include "config/deployment_config.h"
#include "data/common/document_amounts.h"
#include "data/basic/settlement_brief.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/application/image_data_service.h"
#include "dataservices/domanservice/ar_pay_activity_merger.h"
#include "dataservices/print_log_data_service.h"
#include "dataservices/settlement_data_service.h"
#include "dataservices/text_template_data_service.h"
#include "modules/ar/arneed/arneed_print_support.h"
#include "services/print/escpos/code_pictures.h"
#include "services/print/template_helper/esc_template_helper.h"
#include "services/template/text_template_builder.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>

namespace {
namespace invoice_process {

using ArNeedPrint::filled;
using JsonNumbers::orZero;

constexpr qint64 refundNeedType = 3;
constexpr qint64 depositNeedType = 4;
constexpr qint64 conditionTemplateType = 3;

using DocumentAmounts::moneyText;

// The stored text of a plain-text template, when there is one.
QCoro::Task<std::optional<QString>> conditionText(QString code)
{
    // A failed query and a template with empty text both end as nothing, so the caller leaves its
    // condition field unset.
    TextTemplateQuery query;
    query.identityCode = std::move(code);
    query.templateType = conditionTemplateType;
    TextTemplateDataService templates;
    const ApiResponse<TextTemplateBrief> found = co_await templates.queryUniqueTemplateAsync(std::move(query));
    if (found.hasSuccessData() && filled(found.data->templateText))
        co_return found.data->templateText;
    co_return std::nullopt;
}

QString pageTitleOf(const ArNeedBillDTO &bill)
{
    // An absent need type becomes 0 and gets the tax invoice title, as does a type other than
    // refund or deposit.
    const qint64 type = bill.needType.value_or(0);
    QString key = QStringLiteral("tax_invoice_print_title");
    if (type == refundNeedType)
        key = bill.creditNotes ? QStringLiteral("credit_note_print_title") : QStringLiteral("refund_print_title");
    else if (type == depositNeedType)
        key = QStringLiteral("deposit_receipt_print_title");
    return Texts::lookup(key).toUpper();
}

QString jsonPlainText(const Json &value)
{
    // Strings are returned without the quotes a dump would add; a number such as 12.5 becomes its
    // JSON text, and null becomes empty text so that callers can test with isEmpty.
    if (value.is_string())
        return PosJson::toQString(value);
    if (value.is_null())
        return {};
    return PosJson::dump(value);
}

// The loyalty web application's guide for this merchant.
QString loyaltyGuideAddress(const QString &merchantId)
{
    QString base = DeploymentConfig::read().webSiteAddress.value_or(QString());
    // Trailing slashes are dropped because the path appended below starts with one; otherwise the
    // address would hold a double slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The id is percent-encoded so that characters such as & or a blank cannot break the query: "a
    // b" becomes "a%20b".
    return base + QStringLiteral("/loyalty/guide?merchantId=")
           + QString::fromLatin1(QUrl::toPercentEncoding(merchantId));
}

QString pngBase64(const QImage &image)
{
    // The buffer writes into this array, so it must outlive the buffer. The result is bare base64
    // without a data prefix.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Turns one bill line into its printed form. Quantity and line amounts change sign on a refund;
// unit prices, GST and discount are printed with the sign they are stored with.
SalesOrderItemPrintModel lineOf(const ArNeedBillItemDTO &line, qint64 lineNo, bool refund)
{
    SalesOrderItemPrintModel item;
    item.lineNo = lineNo;
    item.materialIdentityCode = line.materialIdentityCode;
    item.materialDescription = InvoiceProcessor::buildMaterialDescription(line, line.materialName);
    item.materialDescription2 = InvoiceProcessor::buildMaterialDescription(line, line.materialName2);
    item.materialDescription3 = InvoiceProcessor::buildMaterialDescription(line, line.materialName3);
    item.materialDescription4 = InvoiceProcessor::buildMaterialDescription(line, line.materialName4);
    item.unitName = line.unitName;
    item.hsUnitName = line.hsUnitName;
    item.subModel = line.subModel;
    item.model = line.model;
    item.normalPrice = NumberDisplay::toRealPriceMoneyString(JsonNumbers::toDouble(line.normalPrice));
    item.salePrice = NumberDisplay::toRealPriceMoneyString(JsonNumbers::toDouble(line.price));
    item.primePrice = NumberDisplay::toRealPriceMoneyString(JsonNumbers::toDouble(line.primePrice));
    // The billed price is shown when the billed amount equals the line amount; once they differ,
    // the line's own price is used.
    item.price = NumberDisplay::toRealPriceMoneyString(
        JsonNumbers::toDouble(line.billAmount == line.fAmount ? line.billPrice : line.price));

    // A second-unit ratio of zero or none counts as 1 to avoid dividing by zero. Example: quantity
    // 3, unit ratio 12 and second ratio 6 give 3 * 12 / 6 = 6 second units; a prime amount of 90
    // then gives 15 for each.
    const double ratio = orZero(line.hsUnitRatio);
    const double secondUnits = orZero(line.quantity) * orZero(line.unitRatio) / (ratio == 0 ? 1 : ratio);
    item.hsUnitQty = DoubleDisplay::toPrecisionString(secondUnits);
    // Nothing per second unit when there are none.
    item.hsUnitPrimePrice = secondUnits == 0 ? QString() : NumberDisplay::toMoneyString(orZero(line.primeAmount) / secondUnits);
    item.gst = NumberDisplay::toMoneyString(orZero(line.gstAmount));
    // GST on one unit's prime price, with the rate as a percentage: 50 at 10 gives 5.
    item.preGst = NumberDisplay::toMoneyString(orZero(line.primePrice) * orZero(line.gstRate) / 100);
    item.discountAmount = NumberDisplay::toMoneyString(orZero(line.deductAmount));
    item.discountRate = NumberRounding::toPrecisionStr(orZero(line.deductRate)) + QLatin1Char('%');
    item.imagePathUrl = line.imagePathUrl;

    const double quantity = orZero(line.quantity);
    const double sign = refund ? -1 : 1;
    // A scalable line gets a third decimal on a sale, while a refund line is formatted with two
    // whether scalable or not.
    if (refund)
        item.quantity = NumberDisplay::toDecimal(-quantity, 2, true);
    else
        item.quantity = line.scalable ? NumberDisplay::toDecimal(quantity, 3) : NumberDisplay::toDecimal(quantity, 2, true);
    item.fAmount = NumberDisplay::toMoneyString(sign * orZero(line.fAmount));
    item.primeAmount = NumberDisplay::toMoneyString(sign * orZero(line.primeAmount));
    if (!refund)
        item.remark = line.remarkSub;
    // Multiplied as decimals rather than doubles, as in fillTotals, so binary rounding does not
    // creep into the product.
    item.normaAmount = moneyText(DocumentAmounts::of(line.normalPrice) * DocumentAmounts::of(line.quantity) *
                                 Decimal(qint64(refund ? -1 : 1)));

    if (line.serialItems) {
        QList<StockSerialSubPrintModel> serials;
        for (const SalesSerialSubDTO &serial : *line.serialItems) {
            StockSerialSubPrintModel each;
            each.serialNumber = serial.serialNumber;
            each.serialNumberQuantity =
                NumberDisplay::toDecimal(JsonNumbers::toDouble(serial.serialNumberQuantity), 2, true);
            serials.append(each);
        }
        item.serialItems = serials;
    }
    if (line.dimensionsItems) {
        // The first record of the wanted type wins and later ones are ignored. Entries that are
        // not objects are skipped, because looking up a key needs an object. No match leaves the
        // size empty.
        const auto firstOfType = [&line](qint64 type) -> std::optional<Json> {
            for (const Json &record : *line.dimensionsItems)
                if (record.is_object() && PosJson::toInt64(record.value("dimensionsType", Json())) == type)
                    return record;
            return std::nullopt;
        };
        item.netSize = InvoiceProcessor::buildMaterialDimensionStr(firstOfType(1));
        item.packageSize = InvoiceProcessor::buildMaterialDimensionStr(firstOfType(2));
    }
    item.weightChanged = line.weightChanged;
    return item;
}

// Computes the document totals in decimals from the bill's stored amounts. They are worked out as
// for a sale and multiplied by the sign just before formatting, so a refund shows the same figures
// negated.
void fillTotals(SalesOrderPrintModel &model, const ArNeedBillDTO &bill)
{
    using DocumentAmounts::of;
    const bool refund = bill.needType == refundNeedType;
    const Decimal sign(qint64(refund ? -1 : 1));
    const Decimal B = of(bill.billAmount);
    const Decimal D = of(bill.orderDiscount);
    const Decimal R = of(bill.eRoundingAmount);
    const Decimal S = of(bill.eSurcharge);
    const Decimal X = of(bill.eSpecialCharge);
    const Decimal C = of(bill.eCashOut);
    const Decimal T = of(bill.eTips);
    const Decimal P = of(bill.ePayAmount);
    const Decimal L = of(bill.totalDeductAmount);
    const Decimal G = of(bill.totalGSTAmount);
    const QList<ArNeedBillItemDTO> lines = bill.items.value_or(QList<ArNeedBillItemDTO>());

    model.subTotalFAmount = moneyText(sign * B);
    // With B 100, D 5, R 0.02, S 1.50 and the others 0 this is 96.48. The rounding amount is
    // subtracted, so a negative one raises the total.
    model.totalFAmount = moneyText(sign * (B - D - R + S + X + C + T));
    // Adds the line deductions back to show the amount before them: B 100 and L 10 give 110. The
    // next total joins line and order discounts, so D 5 makes it 15.
    model.totalBillAmount = moneyText(sign * (B + L));
    model.totalDeductAmount = moneyText(sign * (L + D));
    model.totalGSTAmount = moneyText(sign * G);
    // Carries the same rounding and charges as totalFAmount. With P 95 in the example above it is
    // also 96.48.
    model.totalPaidAmount = moneyText(sign * (P - R + S + X + C + T));
    // A charge below a cent's thousandth is none.
    const auto charge = [sign](const std::optional<JsonNumber> &amount) {
        // A charge that counts as zero leaves its field unset instead of printing a zero amount.
        return consideredAsZero(orZero(amount)) ? std::nullopt : std::optional<QString>(moneyText(sign * of(amount)));
    };
    model.eRoundingAmount = charge(bill.eRoundingAmount);
    model.eSurcharge = charge(bill.eSurcharge);
    model.eSpecialCharge = charge(bill.eSpecialCharge);
    model.eCashOut = charge(bill.eCashOut);
    model.eTips = charge(bill.eTips);
    // Rounding and charges are in both the total and the paid amount, so they cancel out here: 100
    // - 5 - 95 leaves 0. A change to one of those two formulas has to be matched in the other.
    model.balance = moneyText(sign * (B - D - P));

    Decimal prime;
    Decimal primeGst;
    Decimal normal;
    for (const ArNeedBillItemDTO &line : lines) {
        prime += sign * of(line.primeAmount);
        primeGst += sign * of(line.primeAmount) * of(line.gstRate) * Decimal(qint64(1), 2);
        // Left unsigned because it serves only the saving, which refunds do not show.
        normal += of(line.normalPrice) * of(line.quantity);
    }
    model.totalPrimeAmount = moneyText(prime);
    model.totalPrimeGstAmount = moneyText(primeGst);
    // What the customer saved against normal prices, order discount included: normal 120, B 100
    // and D 5 give 25.
    const Decimal saving = normal - B + D;
    // Rounded to four places first, so a tiny remainder does not print as a saving. Without a
    // positive saving the field stays unset.
    if (!refund && saving.rounded(4).sign() > 0)
        model.totalSavingAmount = moneyText(saving);
}

// The bill's payments with their signs: a refund's payments count against
// the shop unless they are returns (flag 1), an invoice's the other way.
QList<ArPayActivityBrief> signedPayments(QList<ArPayActivityBrief> payments, const ArNeedBillDTO &bill)
{
    const bool credit = bill.billCode == QLatin1String("0220");
    for (ArPayActivityBrief &payment : payments) {
        const bool returned = payment.paymentFlag == 1;
        // True when exactly one of the two holds. A payment of 50 with flag 1 becomes -50 on an
        // invoice and stays 50 on a "0220" bill; without the flag it is the other way round.
        const bool negative = (credit && !returned) || (!credit && returned);
        // A payment without an amount becomes 0, so the dereference two lines below is valid.
        const JsonNumber original = payment.payAmount.value_or(JsonNumber(0));
        payment.payAmount = negative ? -original : original;
        payment.amount = NumberDisplay::toMoneyString(payment.payAmount->toDouble());
    }
    return payments;
}

} // namespace invoice_process
} // namespace

using namespace invoice_process;
using ArNeedPrint::filled;

InvoiceProcessor::InvoiceProcessor(std::optional<qint64> needBillID, std::optional<QString> clientNeedBillID,
                                   bool isFromCloud)
    : needBillID(needBillID)
    , clientNeedBillID(std::move(clientNeedBillID))
    , isFromCloud(isFromCloud)
{
}

// Reads the bill again on each call; only the model built from it is kept.
QCoro::Task<std::optional<ArNeedBillDTO>> InvoiceProcessor::loadBill()
{
    co_return co_await ArNeedPrint::loadBill(needBillID, clientNeedBillID, isFromCloud);
}

QCoro::Task<bool> InvoiceProcessor::ensureModel()
{
    // A failed load leaves mainData empty, so the next call tries again. Once a model exists it is
    // not refreshed, even if the bill has changed since.
    if (!mainData)
        co_await _buildPrintDataModel();
    co_return mainData.has_value();
}

// Fills mainData step by step across many awaits and returns a copy of it. Except for the bill
// itself, a failed read does not stop the build; the part it would have filled stays empty or
// unset.
QCoro::Task<std::optional<SalesOrderPrintModel>> InvoiceProcessor::_buildPrintDataModel()
{
    const std::optional<ArNeedBillDTO> loaded = co_await loadBill();
    if (!loaded)
        co_return std::nullopt;
    const ArNeedBillDTO &bill = *loaded;
    // Has to come before the department is dereferenced below. It also throws before mainData is
    // replaced, so an earlier model survives an unprintable bill.
    ArNeedPrint::requirePrintable(bill);
    const QString deptCode = *bill.deptCode;
    const QString billNumber = bill.needBillCode.value_or(QString());
    const bool refund = bill.needType == refundNeedType;

    PrintLogQuery printLog;
    printLog.deptCode = deptCode;
    printLog.referMainCode = billNumber;
    // Must be the type markInvoiceAsPrinted saves with, or prints already recorded would not be
    // found.
    printLog.buzType = 1;
    const ApiResponse<PrintLogBrief> logged = co_await PrintLogDataService().queryOnePrintLog(printLog);

    mainData = SalesOrderPrintModel();
    // Refers into mainData until the end of the build, so mainData must not be reset or reassigned
    // while one of the awaits below is pending.
    SalesOrderPrintModel &model = *mainData;

    const std::optional<QString> condition =
        co_await conditionText(refund ? QStringLiteral("cn-condition") : QStringLiteral("pos-condition"));
    const std::optional<QString> qrCondition = co_await conditionText(QStringLiteral("pos-qr-condition"));

    ArPayActivityQC paymentQuery;
    paymentQuery.referMainCode = billNumber;
    paymentQuery.deptCode = deptCode;
    paymentQuery.referBillCode = bill.billCode;
    paymentQuery.referMainID = bill.needBillID;
    const ApiResponse<QList<ArPayActivityBrief>> localPayments =
        co_await ArPayActivityService().queryPaymentActivities(paymentQuery, false);
    // If the payment query fails, the payments carried by the bill itself are still merged and
    // signed. The signs are set once here, before both the JSON list and the terminal payments are
    // taken from the result.
    const QList<ArPayActivityBrief> payments = signedPayments(
        ArPayActivityMerger::merge(bill.payActivities,
                                   localPayments.isSuccess() ? localPayments.data : std::nullopt),
        bill);
    Json paymentList = Json::array();
    for (const ArPayActivityBrief &payment : payments)
        paymentList.push_back(payment.toJson());
    model.payActivityList = paymentList;

    const ApiResponse<QList<SettlementBrief>> methods = co_await SettlementDataService().queryListAsync();
    if (!payments.isEmpty()) {
        // Collects the payments whose settlement method has one of the two device links. The break
        // leaves only the inner loop, so a payment is added once even if several methods match its
        // code. If the methods could not be read, none is collected.
        for (const ArPayActivityBrief &payment : payments)
            for (const SettlementBrief &method : methods.data.value_or(QList<SettlementBrief>()))
                if (method.ssCode == payment.ssCode && (method.linkToDevice == 1 || method.linkToDevice == 12)) {
                    model.eftposPayActivities.append(payment);
                    break;
                }
    }
    // Also set when the bill has no payments at all; otherwise it takes at least one payment
    // matched above.
    if (!model.eftposPayActivities.isEmpty() || payments.isEmpty())
        model.existEftpos = true;

    const ArNeedPrint::Parties parties = co_await ArNeedPrint::readParties(bill);
    const std::optional<CustomerBrief> &customer = parties.customer;
    const ConfigXService &config = configXService();
    const std::optional<AccInformationSetting> &account = config.accSettings;

    model.pageTitle = pageTitleOf(bill);
    // The balance is printed only for a customer with a member code, and only when the account
    // setting asks for it.
    if (customer && filled(customer->memberCode) && account && account->printPointsOnReceipt.value_or(false)) {
        // Points before the bill, less those used, plus those earned: 100 - 30 + 5 prints 75. A
        // negative result prints as 0.
        const double points = orZero(bill.timePoint) - orZero(bill.pointUsed) + orZero(bill.pointReward);
        model.pointBalance = points < 0 ? QStringLiteral("0") : QString::number(points, 'g', 15);
    }
    if (parties.dept)
        model.companyLogo = parties.dept->getLogoPath(config.bucketUrl);
    ArNeedPrint::fillHeader(model, bill, parties);
    // Any print log found for this bill marks the model as printed, so the state is that of the
    // moment the log was read.
    model.printed = logged.hasSuccessData();
    model.notes = ArNeedPrint::orEmpty(bill.remark);
    // Without account settings these switches stay unset, and the ticket logo below is then not
    // loaded.
    if (account) {
        model.showDesc = account->gyItemName1Enabled;
        model.showDesc2 = account->gyItemName2Enabled;
        model.showDesc3 = account->gyItemName3Enabled;
        model.showDesc4 = account->gyItemName4Enabled;
        model.showTicketCompanyLogo = account->printCompanyLogo;
        model.showTicketQrCode = account->printQRCode;
    }
    model.barCodeStr = EscTemplateHelper::buildBarcode(billNumber);
    model.qrCodeStr = loyaltyGuideAddress(config.merchantID);
    // Needs the address set on the line above.
    model.qrCodeSvgStr = buildQrCode(*model.qrCodeStr);
    // The picture is fetched only when tickets show it and the department has a logo path. If it
    // cannot be loaded, both logo fields stay unset and the build goes on.
    if (model.showTicketCompanyLogo.value_or(false) && filled(model.companyLogo)) {
        ImageDataService images;
        const QImage logo = co_await images.getLocalImage(*model.companyLogo);
        if (!logo.isNull()) {
            model.companyLogoBase64 = pngBase64(logo);
            model.companyLogoLocalPath = co_await images.getImageLocalPath(*model.companyLogo);
        }
    }
    if (condition)
        model.condition = condition;
    if (qrCondition)
        model.qrCodeCondition = qrCondition;
    fillTotals(model, bill);

    const QList<ArNeedBillItemDTO> lines = bill.items.value_or(QList<ArNeedBillItemDTO>());
    double quantity = 0;
    for (const ArNeedBillItemDTO &line : lines)
        quantity += orZero(line.quantity);
    // The sum is shown without a sign, on refunds too. Signs still count while adding: lines of 3
    // and -1 give 2.
    model.itemsQty = NumberDisplay::toQuantityString(std::abs(quantity));
    QList<SalesOrderItemPrintModel> items;
    qint64 lineNo = 0;
    // Line numbers start at 1 and follow the order of the bill's lines.
    for (const ArNeedBillItemDTO &line : lines)
        items.append(lineOf(line, ++lineNo, refund));
    model.items = items;
    // A copy: the task would move from the member it returns.
    std::optional<SalesOrderPrintModel> built = mainData;
    co_return built;
}

QCoro::Task<ApiResponse<QString>> InvoiceProcessor::buildTemplateContent()
{
    // Covers only a bill that could not be loaded; the PosError of an unprintable bill passes
    // through to the caller.
    const bool ready = co_await ensureModel();
    if (!ready)
        co_return ApiResponse<QString>::failure(Texts::lookup(QStringLiteral("data_not_exist")));
    Json data = Json::object();
    data["mainData"] = mainData->toJson();
    // Goes by the bill code, not by the need type that decides the title and the signs of the
    // totals.
    const QString code =
        mainData->billCode == QLatin1String("0220") ? QStringLiteral("app-refund") : QStringLiteral("app-receipt");
    co_return co_await TextTemplateBuilder::getTemplateText(code, std::move(data));
}

QCoro::Task<> InvoiceProcessor::markInvoiceAsPrinted()
{
    // Works without a model having been built. A model already in mainData keeps its printed flag;
    // only a later build sees the new entry.
    const std::optional<ArNeedBillDTO> bill = co_await loadBill();
    if (!bill)
        co_return;
    PrintLogRequest request;
    request.deptCode = bill->deptCode;
    request.referMainCode = bill->needBillCode;
    request.buzType = 1;
    co_await PrintLogDataService().savePrintLog(request);
}

QString InvoiceProcessor::buildMaterialDescription(const ArNeedBillItemDTO &line, const std::optional<QString> &name)
{
    // A custom name replaces the name in all four description slots. Name "Shirt", model "M1" and
    // colour "Blue" give "Shirt(M1)(Blue)".
    QString text = filled(line.customeMaterialName) ? *line.customeMaterialName : name.value_or(QString());
    if (filled(line.model))
        text += QLatin1Char('(') + *line.model + QLatin1Char(')');
    // Tests the slot's name, not the text built so far: an empty slot gets no colour even when a
    // custom name filled it.
    if (filled(name) && filled(line.colorName))
        text += QLatin1Char('(') + *line.colorName + QLatin1Char(')');
    return text;
}

std::optional<QString> InvoiceProcessor::buildMaterialDimensionStr(const std::optional<Json> &dimension)
{
    if (!dimension || !dimension->is_object())
        return std::nullopt;
    // A missing key reads as null and so as empty text, which lets the checks below treat missing,
    // null and empty sizes alike. Length 30 and width 20 without a height give "30*20".
    const auto part = [&dimension](const char *key) { return jsonPlainText(dimension->value(key, Json())); };
    const QString length = part("length");
    const QString width = part("width");
    const QString height = part("height");
    if (length.isEmpty() || width.isEmpty())
        return std::nullopt;
    if (height.isEmpty())
        return length + QLatin1Char('*') + width;
    return length + QLatin1Char('*') + width + QLatin1Char('*') + height;
}

QString InvoiceProcessor::buildQrCode(const QString &text)
{
    return EscTemplateHelper::buildQrCode(text);
}

#include "hold_print_process.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/deployment_config.h"
#include "data/common/document_amounts.h"
#include "data/common/json_number.h"
#include "dataservices/application/image_data_service.h"
#include "dataservices/dept_data_service.h"
#include "dataservices/model/supplier_unique_query.h"
#include "dataservices/model/xs/sales_order_id_set.h"
#include "dataservices/sales_order_data_service.h"
#include "dataservices/supplier_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "services/print/escpos/code_pictures.h"
#include "services/print/print_x_service.h"
#include "services/print/template_builders/esc_printer_template_builder.h"
#include "services/template/text_template_builder.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

#include "common/clock.h"
#include "data/model/print/supplier_print_fields.h"
#include "utils/string_util.h"

#include <QBuffer>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace {

QString money(double value)
{
    return NumberDisplay::toMoneyString(value);
}

// The loyalty guide page of this merchant.
QString loyaltyGuideAddress()
{
    QString base = DeploymentConfig::read().webSiteAddress.value_or(QString());
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + QStringLiteral("/loyalty/guide"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("merchantId"), configXService().merchantID);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString pngBase64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

SalesOrderItemPrintModel itemRow(const SalesOrderItemDTO &line, qint64 lineNo, bool refund)
{
    using JsonNumbers::orZero;
    SalesOrderItemPrintModel row;
    row.lineNo = lineNo;
    row.materialIdentityCode = line.materialIdentityCode;
    row.materialDescription = HoldPrintProcess::buildMaterialDescription(line, line.materialName);
    row.materialDescription2 = HoldPrintProcess::buildMaterialDescription(line, line.materialName2);
    row.materialDescription3 = HoldPrintProcess::buildMaterialDescription(line, line.materialName3);
    row.materialDescription4 = HoldPrintProcess::buildMaterialDescription(line, line.materialName4);
    row.unitName = line.unitName;
    row.hsUnitName = line.hsUnitName;
    row.subModel = line.subModel;
    row.model = line.model;
    row.normalPrice = NumberDisplay::toRealPriceMoneyString(orZero(line.normalPrice));
    row.salePrice = NumberDisplay::toRealPriceMoneyString(orZero(line.price));
    row.primePrice = NumberDisplay::toRealPriceMoneyString(orZero(line.primePrice));
    const bool undiscounted = NumberCompare::greaterThanOrEqualTo(orZero(line.billAmount), orZero(line.fAmount))
        && NumberCompare::lessThanOrEqualTo(orZero(line.billAmount), orZero(line.fAmount));
    row.price = NumberDisplay::toRealPriceMoneyString(orZero(undiscounted ? line.billPrice : line.price));
    const double quantity = orZero(line.quantity);
    const double hsRatio = orZero(line.hsUnitRatio) == 0 ? 1.0 : orZero(line.hsUnitRatio);
    const double hsQuantity = quantity * orZero(line.unitRatio) / hsRatio;
    row.hsUnitQty = DoubleDisplay::toPrecisionString(hsQuantity);
    // A line of no quantity has no unit price to speak of.
    row.hsUnitPrimePrice = consideredAsZero(hsQuantity) ? money(0) : money(orZero(line.primeAmount) / hsQuantity);
    if (refund)
        row.quantity = NumberDisplay::toDecimal(-quantity, 2, true);
    else
        row.quantity = line.scalable ? NumberDisplay::toDecimal(quantity, 3) : NumberDisplay::toDecimal(quantity, 2, true);
    const double sign = refund ? -1.0 : 1.0;
    row.gst = money(orZero(line.gstAmount));
    row.preGst = money(orZero(line.primePrice) * orZero(line.gstRate) / 100);
    row.discountAmount = money(orZero(line.deductAmount));
    row.discountRate = NumberDisplay::toPercentString(orZero(line.deductRate));
    row.fAmount = money(sign * orZero(line.fAmount));
    row.primeAmount = money(sign * orZero(line.primeAmount));
    row.normaAmount = DocumentAmounts::moneyText(DocumentAmounts::of(line.normalPrice) * DocumentAmounts::of(line.quantity) *
                                                 Decimal(qint64(refund ? -1 : 1)));
    if (!refund)
        row.remark = line.remarkSub;
    row.imagePathUrl = line.imagePathUrl;
    if (line.serialItems && !line.serialItems->isEmpty()) {
        QList<StockSerialSubPrintModel> serials;
        for (const SalesSerialSubDTO &serial : *line.serialItems) {
            StockSerialSubPrintModel entry;
            entry.serialNumber = serial.serialNumber;
            entry.serialNumberQuantity = NumberDisplay::toDecimal(JsonNumbers::toDouble(serial.serialNumberQuantity), 2, true);
            serials.append(std::move(entry));
        }
        row.serialItems = std::move(serials);
    }
    row.weightChanged = line.weightChanged;
    return row;
}

} // namespace

HoldPrintProcess::HoldPrintProcess(QString billNumber, std::optional<QString> clientOrderID,
                                   std::shared_ptr<SalesDialogs> dialogs)
    : billNumberCode(std::move(billNumber))
    , clientOrderMainID(std::move(clientOrderID))
    , m_dialogs(std::move(dialogs))
{
}

SalesDialogs &HoldPrintProcess::dialogs()
{
    if (!m_dialogs)
        m_dialogs = ServiceLocator::find<SalesDialogs>();
    if (!m_dialogs)
        m_dialogs = SalesDialogs::unanswered();
    return *m_dialogs;
}

QCoro::Task<> HoldPrintProcess::doPrintAction(std::optional<TicketPrinter> printer)
{
    dialogs().showLoading();
    QString failure;
    try {
        const std::optional<TicketPrinter> target = printer ? printer : configXService().defaultPrinter;
        if (!target) {
            co_await dialogs().message(SalesText("should_config_printer"));
        } else {
            const PrintCommandsBuilder commands = [this] { return buildTemplateTicketContent(); };
            QCoro::Task<PrintResult> printing = printXService().printTicketCommand(*target, commands);
            const PrintResult result = co_await std::move(printing);
            if (!result.success && !result.message.isEmpty())
                dialogs().toast(SalesText(result.message));
        }
    } catch (const std::exception &e) {
        failure = exceptionText(e);
        logE(QStringLiteral("HoldPrintProcess doPrintAction error: ") + failure + QStringLiteral(", stackTrace: "));
    }
    if (!failure.isEmpty())
        co_await dialogs().message(SalesText(failure));
    dialogs().dismissLoading();
}

QCoro::Task<PrintCommands> HoldPrintProcess::buildTemplateTicketContent()
{
    SalesOrderIdSet ids;
    if (clientOrderMainID && !clientOrderMainID->isEmpty())
        ids.clientOrderMainID = clientOrderMainID;
    else
        ids.orderCode = billNumberCode;
    SalesOrderDataService orders;
    const ApiResponse<SalesOrderMainDTO> found = co_await orders.getSalesOrderByIdSet(ids);
    if (!found.isSuccess() || !found.data)
        co_return PrintCommands();
    if (!m_modelBuilt) {
        m_model = co_await buildPrintDataModel(*found.data);
        m_modelBuilt = true;
    }
    if (!m_model)
        co_return PrintCommands();
    const ApiResponse<QString> text =
        co_await TextTemplateBuilder::getJsonTemplateText(QString::fromLatin1(templateCode), templateType);
    if (!text.isSuccess() || !text.data || text.data->trimmed().isEmpty())
        throw PosError(text.message.isEmpty() ? QStringLiteral("The template %1 is missing").arg(QString::fromLatin1(templateCode))
                                              : text.message);
    const Json document = PosJson::parse(text.data->toUtf8());
    if (!document.is_object())
        throw PosError(QStringLiteral("The template %1 is not a JSON object").arg(QString::fromLatin1(templateCode)));
    ESCPrinterTemplateBuilder builder(m_model->toJson(), document);
    co_return co_await builder.buildCommands();
}

QString HoldPrintProcess::buildMaterialDescription(const SalesOrderItemDTO &line, const std::optional<QString> &name)
{
    QString text = line.customeMaterialName && !line.customeMaterialName->isEmpty() ? *line.customeMaterialName
                                                                                   : name.value_or(QString());
    if (line.model && !line.model->isEmpty())
        text += QLatin1Char('(') + *line.model + QLatin1Char(')');
    if (line.colorName && !line.colorName->isEmpty())
        text += QLatin1Char('(') + *line.colorName + QLatin1Char(')');
    return text;
}

QCoro::Task<std::optional<SalesOrderPrintModel>> HoldPrintProcess::buildPrintDataModel(SalesOrderMainDTO order)
{
    using DocumentAmounts::of;
    using JsonNumbers::orZero;
    SupplierUniqueQuery supplierQuery;
    supplierQuery.linkAsDeptCode = order.deptCode;
    SupplierDataService suppliers;
    const ApiResponse<SupplierBrief> supplier = co_await suppliers.queryUniqueSupplier(supplierQuery);
    DeptDataService depts;
    const ApiResponse<DeptBriefDTO> dept = co_await depts.getDeptDTOInfo(order.deptCode.value_or(QString()));

    SalesOrderPrintModel model;
    model.billNumber = order.orderCode;
    model.billDate = QString();
    if (order.billDate && !order.billDate->isEmpty())
        if (const auto day = TimeText::tryParse(*order.billDate, TimeText::Zoneless::Local))
            model.billDate = BrannixDateTime::getDateString(*day);
    std::optional<QDateTime> made;
    if (order.makeTime && !order.makeTime->isEmpty())
        made = TimeText::tryParse(*order.makeTime, TimeText::Zoneless::Utc);
    model.makeTime = BrannixDateTime::getDetailString(made.value_or(Clock::instance().nowUtc()).toLocalTime());
    model.makerName = order.makerName;
    model.machineID = order.machineID;
    model.personName = order.personCode;
    model.notes = StringUtil::noneWhenEmpty(order.remark);

    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    model.showTicketCompanyLogo = settings ? settings->printCompanyLogo.value_or(false) : false;
    model.showTicketQrCode = settings ? settings->printQRCode.value_or(false) : false;
    model.showDesc = settings ? settings->gyItemName1Enabled.value_or(true) : true;
    model.showDesc2 = settings ? settings->gyItemName2Enabled.value_or(false) : false;
    model.showDesc3 = settings ? settings->gyItemName3Enabled.value_or(false) : false;
    model.showDesc4 = settings ? settings->gyItemName4Enabled.value_or(false) : false;
    if (dept.isSuccess() && dept.data) {
        model.replyTo = dept.data->replyTo;
        model.companyLogo = StringUtil::noneWhenEmpty(dept.data->getLogoPath(configXService().bucketUrl));
    }
    if (*model.showTicketCompanyLogo && model.companyLogo) {
        if (const auto images = ServiceLocator::find<ImageDataService>()) {
            const QImage logo = co_await images->getLocalImage(*model.companyLogo);
            if (!logo.isNull()) {
                model.companyLogoBase64 = pngBase64(logo);
                model.companyLogoLocalPath = StringUtil::noneWhenEmpty(co_await images->getImageLocalPath(*model.companyLogo));
            }
        }
    }
    if (supplier.isSuccess() && supplier.data) {
        fillSupplierFields(model, *supplier.data);
    }
    model.barCodeStr = QString::fromUtf8(CodePictures::barcodeSvg(order.orderCode.value_or(QString())));
    model.qrCodeStr = loyaltyGuideAddress();
    model.qrCodeSvgStr = QString::fromUtf8(CodePictures::qrSvg(*model.qrCodeStr));
    model.displayPhone = QString();
    model.deliverTo = QString();

    model.totalFAmount = money(orZero(order.totalFAmount));
    model.subTotalFAmount = money(orZero(order.totalBillAmount));
    model.totalBillAmount = money(orZero(order.totalFAmount));
    model.totalDeductAmount = DocumentAmounts::moneyText(of(order.totalDeductAmount) + of(order.orderDiscount));
    model.totalGSTAmount = money(orZero(order.totalGSTAmount));

    if (!order.items)
        co_return std::nullopt;
    Decimal normalSum;
    Decimal primeSum;
    Decimal primeGstSum;
    Decimal quantitySum;
    for (const SalesOrderItemDTO &line : *order.items) {
        normalSum += of(line.normalPrice) * of(line.quantity);
        primeSum += of(line.primeAmount);
        primeGstSum += of(line.primeAmount) * of(line.gstRate) * Decimal(qint64(1), 2);
        quantitySum += of(line.quantity);
    }
    model.totalPrimeAmount = DocumentAmounts::moneyText(primeSum);
    model.totalPrimeGstAmount = DocumentAmounts::moneyText(primeGstSum);
    const Decimal saving = normalSum - of(order.totalBillAmount) + of(order.orderDiscount);
    if (saving.rounded(4).sign() > 0)
        model.totalSavingAmount = DocumentAmounts::moneyText(saving);
    model.itemsQty = NumberDisplay::toQuantityString(std::abs(quantitySum.toDouble()));

    const bool refund = order.orderType.value_or(0) == 5;
    QList<SalesOrderItemPrintModel> rows;
    qint64 lineNo = 0;
    for (const SalesOrderItemDTO &line : *order.items)
        rows.append(itemRow(line, ++lineNo, refund));
    model.items = std::move(rows);
    co_return model;
}

QCoro::Task<> doHoldPrint(QString billNumberCode, std::optional<QString> clientOrderMainID,
                          std::shared_ptr<SalesDialogs> dialogs)
{
    HoldPrintProcess process(std::move(billNumberCode), std::move(clientOrderMainID), std::move(dialogs));
    const std::optional<TicketPrinter> printer = configXService().defaultPrinter;
    QCoro::Task<> printing = process.doPrintAction(printer);
    co_await std::move(printing);
}

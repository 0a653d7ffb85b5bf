#include "stored_value_sale.h"

#include "common/clock.h"
#include "data/model/sales/payment_view_model.h"
#include "modules/ar/ar_payment_handover.h"
#include "utils/number_extensions.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/material_unit_data_service.h"
#include "dataservices/model/ar/ar_need_add_pay_req.h"
#include "startup/infra_global.h"

#include <cmath>
#include <exception>

namespace StoredValueSale {

QCoro::Task<std::optional<Product>> findProduct(QString identityCode)
{
    try {
        MaterialInfoDataService products;
        const ApiResponse<MaterialInfoBrief> product = co_await products.queryUniqueMaterialInfo(identityCode);
        if (!product.hasSuccessData())
            co_return std::nullopt;
        const QString materialCode = product.data->materialCode.value_or(QString());
        if (materialCode.isEmpty())
            co_return std::nullopt;
        MaterialUnitDataService units;
        const ApiResponse<QList<MaterialUnitBrief>> listed = co_await units.listByParentIdAsync(materialCode);
        if (!listed.hasSuccessData())
            co_return std::nullopt;
        for (const MaterialUnitBrief &unit : *listed.data)
            if (unit.isHSUnit.value_or(false))
                co_return Product{*product.data, unit};
    } catch (const std::exception &) {
        // Unreadable counts as not set up: no payment is taken.
    }
    co_return std::nullopt;
}

ArNeedReq needRequest(const Product &product, const Bill &bill)
{
    const ConfigXService &config = configXService();
    const Clock &clock = Clock::instance();
    ArNeedReq request;
    request.billAmount = JsonNumber(bill.amount);
    request.billCode = QStringLiteral("0210");
    request.billDate = clock.nowLocal().toString(Qt::ISODate).left(10);
    request.cctvID = config.cctvID;
    request.cusCode = bill.cusCode;
    request.clientCusID = bill.clientCusID;
    request.deptCode = config.deptCode;
    request.discountType = 1;
    request.localBillTime = clock.nowLocal().toString(Qt::ISODateWithMs);
    request.machineID = config.machineID;
    request.needType = bill.needType;
    request.operateAt = clock.nowLocal().toString(Qt::ISODateWithMs);
    request.operateUserCode = infraOptions().authSettings.userCode;
    request.referBillCode = QString();
    request.referMainCode = QString();
    request.requestID = bill.requestID;

    ArNeedBillItemReq line;
    line.needBillSubID = 1;
    line.matInCode = product.product.materialCode;
    line.materialCode = product.product.materialCode;
    line.unitCode = product.unit.unitCode;
    line.unitName = product.unit.unitName;
    line.unitRatio = JsonNumber(1);
    line.quantity = JsonNumber(1);
    for (std::optional<JsonNumber> *amount : {&line.price, &line.fAmount, &line.normalPrice, &line.primePrice,
                                              &line.primeAmount, &line.billPrice, &line.billAmount})
        *amount = JsonNumber(bill.amount);
    for (std::optional<JsonNumber> *zero : {&line.deductRate, &line.deductAmount, &line.gstRate, &line.gstAmount})
        *zero = JsonNumber(0);
    line.remarkSub = bill.lineRemark;
    request.items = QList<ArNeedBillItemReq>{line};
    return request;
}

QCoro::Task<> preparePayment(PaymentViewModel &payment, Payment details,
                             std::function<QCoro::Task<>(QString)> showMessage)
{
    const std::optional<QList<SettlementBrief>> methods =
        co_await ArPaymentHandover::fetchPaymentMethods(false, showMessage);
    std::optional<QList<PayConBrief>> conditions;
    if (details.withConditions)
        conditions = co_await ArPaymentHandover::fetchPayConditions(showMessage);
    const QList<SettlementBrief> offered = methods.value_or(payment.settlementList);
    const QList<PayConBrief> payCons = details.withConditions ? conditions.value_or(payment.payConList) : QList<PayConBrief>();
    payment.paymentFrom = details.depositPage ? PaymentFromEnum::depositPage : PaymentFromEnum::giftCardPage;
    const bool refund = NumberCompare::lessThan(details.amount, 0.0);
    const double sales = std::abs(details.amount);
    const std::optional<QString> documentId = payment.paymentRequestID;
    const std::optional<QString> entityCode = details.customerCode + details.codeSuffix;
    PaymentInfoOptions options;
    // The amount already paid, none.
    options.entityVersion = PaymentViewModel::versionText(0);
    QCoro::Task<> initialising =
        payment.initPaymentInfo(offered, payCons, refund, details.paymentType, details.clientCusID, 0, sales,
                                documentId, details.customerCode, details.email, details.customerName, entityCode,
                                options);
    co_await std::move(initialising);
}

QCoro::Task<Stored> store(ArNeedReq need, SalesPaymentBillReq request, qint64 buzType)
{
    ArNeedAddPayReq addPay;
    addPay.needReq = std::move(need);
    if (request.paymentReq) {
        PaymentBillReq payment = *request.paymentReq;
        payment.buzType = buzType;
        addPay.paymentReq = payment;
    }
    addPay.operateUserCode = infraOptions().authSettings.userCode;
    Stored stored;
    try {
        ArNeedBillService bills;
        stored.saved = co_await bills.addAndPayArNeed(addPay);
    } catch (const std::exception &error) {
        stored.saved = ApiResponse<SaveBillOperationResult>::failure(error);
    }
    const ApiResponse<SaveBillOperationResult> &saved = stored.saved;
    CommonActionResult result;
    result.message = saved.data && saved.data->message ? saved.data->message : std::optional<QString>(saved.message);
    result.isSuccessful = saved.isSuccess();
    stored.answer.code = saved.code;
    stored.answer.message = saved.message;
    stored.answer.data = result;
    co_return stored;
}

} // namespace StoredValueSale

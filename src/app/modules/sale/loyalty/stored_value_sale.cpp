/*
 * Books a stored-value sale and then credits it at the loyalty backend. For the sale,
 * findProduct() supplies the line, needRequest() builds the bill, preparePayment() fills the
 * shared payment, addPayRequest() joins bill and payment, and store() sends them. For the credit,
 * settle() first has storeKept() store a bill the entry still holds, then calls creditTopUp() or
 * activateCard(), and drops the entry from StoredValuePending on a yes. Exceptions from the data
 * services become a failed answer, false or nothing, so an entry stays pending for a later
 * settle() or settleAll().
 */
#include "stored_value_sale.h"

#include "common/clock.h"
#include "data/model/sales/payment_view_model.h"
#include "modules/ar/ar_payment_handover.h"
#include "utils/number_extensions.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/material_unit_data_service.h"
#include "dataservices/model/ar/ar_need_add_pay_req.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/loyalty/gift_card_requests.h"
#include "startup/infra_global.h"

#include <cmath>
#include <exception>

namespace {
namespace stored_value_sale {

// Keeps the full answer for the caller and derives the payment screen's shorter one from it. The
// data part is filled on failure too, so the screen can read the flag and the message either way.
StoredValueSale::Stored storedOf(ApiResponse<SaveBillOperationResult> saved)
{
    StoredValueSale::Stored stored;
    stored.saved = std::move(saved);
    const ApiResponse<SaveBillOperationResult> &answer = stored.saved;
    CommonActionResult result;
    // The bill result's own message goes first; the envelope's message stands in when there is no
    // data or the data has no message.
    result.message = answer.data && answer.data->message ? answer.data->message : std::optional<QString>(answer.message);
    result.isSuccessful = answer.isSuccess();
    stored.answer.code = answer.code;
    stored.answer.message = answer.message;
    stored.answer.data = result;
    return stored;
}

// The top-up's fund activity under its bill's number.
QCoro::Task<bool> creditTopUp(PendingCredit entry)
{
    // The reference must already be the bill's number here, which is why settle() stores a kept
    // bill before it calls this.
    FundActivityReq request;
    request.merchantId = configXService().merchantID;
    request.branchId = configXService().branchID;
    request.customerId = entry.customerId;
    request.memberCode = entry.memberCode;
    request.relateBusinessId = entry.reference;
    // Cents again on the wire; kept as cents so nothing is lost to rounding.
    request.amount = double(entry.cents) / 100;
    request.operateBy = infraOptions().authSettings.userCode;
    // The time of this attempt, not the entry's own time, so a retry carries a later one.
    request.activityTime = Clock::instance().nowMsecsSinceEpoch();
    try {
        LoyaltyDataService service;
        const ApiResponse<RechargeResp> answer =
            co_await service.loyaltyDeposit(LoyaltyPaths::fundActivities(entry.customerId), request);
        co_return answer.hasSuccessData();
    } catch (const std::exception &) {
        // Kept pending, sent again later.
    }
    co_return false;
}

// The sold card's activation at the price it was sold for, in whole units
// as the backend takes it.
QCoro::Task<bool> activateCard(PendingCredit entry)
{
    GiftCardActivationReq request;
    request.merchantId = configXService().merchantID;
    request.branchId = configXService().branchID;
    request.cardCode = entry.reference;
    // The division is done in integers before the conversion: 5000 cents give 50, and 5050 give 50
    // as well.
    request.saleAmount = double(entry.cents / 100);
    request.operatedBy = infraOptions().authSettings.userName.value_or(QString());
    try {
        LoyaltyDataService service;
        const ApiResponse<BooleanResult> answer = co_await service.giftCardActivation(request);
        co_return isConfirmed(answer);
    } catch (const std::exception &) {
        // Kept pending, sent again later.
    }
    co_return false;
}

} // namespace stored_value_sale
} // namespace

using namespace stored_value_sale;

namespace StoredValueSale {

QCoro::Task<std::optional<Product>> findProduct(QString identityCode)
{
    try {
        MaterialInfoDataService products;
        const ApiResponse<MaterialInfoBrief> product = co_await products.queryUniqueMaterialInfo(identityCode);
        if (!product.hasSuccessData())
            co_return std::nullopt;
        // The units are listed under the material code, so a product without one ends the search
        // here.
        const QString materialCode = product.data->materialCode.value_or(QString());
        if (materialCode.isEmpty())
            co_return std::nullopt;
        MaterialUnitDataService units;
        const ApiResponse<QList<MaterialUnitBrief>> listed = co_await units.listByParentIdAsync(materialCode);
        if (!listed.hasSuccessData())
            co_return std::nullopt;
        // The first unit flagged HS wins; a missing flag counts as no, and a list without such a
        // unit ends in nothing.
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
    // The first ten characters of the ISO text are the date alone, yyyy-MM-dd.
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
    // With a quantity of 1 and a ratio of 1, unit price and line amount are the same figure: a
    // bill of 50 puts 50 in each of these fields, and no deduction or tax is taken off below.
    for (std::optional<JsonNumber> *amount : {&line.price, &line.fAmount, &line.normalPrice, &line.primePrice,
                                              &line.primeAmount, &line.billPrice, &line.billAmount})
        *amount = JsonNumber(bill.amount);
    for (std::optional<JsonNumber> *zero : {&line.deductRate, &line.deductAmount, &line.gstRate, &line.gstAmount})
        *zero = JsonNumber(0);
    line.remarkSub = bill.lineRemark;
    request.items = QList<ArNeedBillItemReq>{line};
    return request;
}

// The payment is held by reference across the awaits, so the caller must keep it alive until the
// task ends, and its request id must be set beforehand because it is read here as the document id.
QCoro::Task<> preparePayment(PaymentViewModel &payment, Payment details,
                             std::function<QCoro::Task<>(QString)> showMessage)
{
    const std::optional<QList<SettlementBrief>> methods =
        co_await ArPaymentHandover::fetchPaymentMethods(false, showMessage);
    std::optional<QList<PayConBrief>> conditions;
    if (details.withConditions)
        conditions = co_await ArPaymentHandover::fetchPayConditions(showMessage);
    // A list that could not be fetched leaves the payment's present one in use. Conditions that
    // were not asked for become an empty list instead, so none remain from an earlier payment.
    const QList<SettlementBrief> offered = methods.value_or(payment.settlementList);
    const QList<PayConBrief> payCons = details.withConditions ? conditions.value_or(payment.payConList) : QList<PayConBrief>();
    payment.paymentFrom = details.depositPage ? PaymentFromEnum::depositPage : PaymentFromEnum::giftCardPage;
    // The sign only chooses the direction: -20 is passed on as a refund of 20, and 20 as a sale of
    // 20.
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

ArNeedAddPayReq addPayRequest(ArNeedReq need, const SalesPaymentBillReq &request, qint64 buzType)
{
    ArNeedAddPayReq addPay;
    addPay.needReq = std::move(need);
    if (request.paymentReq) {
        // The mark is set on a copy, so the caller's request keeps its own type. Without a payment
        // in the request the bill goes out with no payment filled in.
        PaymentBillReq payment = *request.paymentReq;
        payment.buzType = buzType;
        addPay.paymentReq = payment;
    }
    addPay.operateUserCode = infraOptions().authSettings.userCode;
    return addPay;
}

QCoro::Task<Stored> store(ArNeedAddPayReq addPay)
{
    ApiResponse<SaveBillOperationResult> saved;
    try {
        ArNeedBillService bills;
        saved = co_await bills.addAndPayArNeed(std::move(addPay));
    } catch (const std::exception &error) {
        // A thrown error becomes a failed response, so callers have one kind of result to check.
        saved = ApiResponse<SaveBillOperationResult>::failure(error);
    }
    co_return storedOf(std::move(saved));
}

// On each early return the entry handed back still holds its bill; settle() relies on that to tell
// that the storing is not finished.
QCoro::Task<Billed> storeKept(PendingCredit entry)
{
    Billed billed;
    billed.entry = entry;
    std::optional<ArNeedAddPayReq> addPay;
    try {
        // Broken JSON gives a value that is no object instead of an exception; the catch is for
        // fromJson(), which may still refuse an object.
        const Json request = Json::parse(entry.bill.toStdString(), nullptr, false);
        if (request.is_object())
            addPay = ArNeedAddPayReq::fromJson(request);
    } catch (const std::exception &) {
        // Not a request: kept as it is, and shown as not stored.
    }
    if (!addPay) {
        billed.stored = storedOf(ApiResponse<SaveBillOperationResult>::failure(
            QStringLiteral("The kept bill of %1 does not read.").arg(entry.reference)));
        co_return billed;
    }
    billed.stored = co_await store(std::move(*addPay));
    const ApiResponse<SaveBillOperationResult> &saved = billed.stored.saved;
    const QString number = saved.data ? saved.data->billNumberCode.value_or(QString()) : QString();
    // A top-up needs the bill's number as its new reference, so a success without a number leaves
    // it unchanged. A card keeps its code and can do without the number.
    if (!saved.hasSuccessData() || (entry.kind == PendingCredit::Kind::topUp && number.isEmpty()))
        co_return billed;
    PendingCredit numbered = entry;
    numbered.bill.clear();
    if (entry.kind == PendingCredit::Kind::topUp)
        numbered.reference = number;
    // The numbered entry first: a stop between the two leaves both, and the
    // kept request answers the same bill again.
    co_await StoredValuePending::put(numbered);
    // A top-up kept under R1 and answered with number B7 is now stored as B7, and R1 goes. A
    // card's reference has not changed: put() has already replaced its entry, and a removal here
    // would delete the new one.
    if (numbered.reference != entry.reference)
        co_await StoredValuePending::remove(entry.kind, entry.reference);
    billed.entry = numbered;
    co_return billed;
}

QCoro::Task<bool> settle(PendingCredit entry)
{
    if (!entry.bill.isEmpty()) {
        const Billed billed = co_await storeKept(entry);
        // The second test catches a top-up that was stored but came back without a number;
        // crediting it now would send the request id as the bill's number.
        if (!billed.stored.saved.hasSuccessData() || !billed.entry.bill.isEmpty())
            co_return false;
        // From here on the reference is the one the backend and the removal below must use.
        entry = billed.entry;
    }
    bool done = false;
    if (entry.kind == PendingCredit::Kind::topUp)
        done = co_await creditTopUp(entry);
    else
        done = co_await activateCard(entry);
    // After a no the entry stays, by now without its bill, so the next attempt goes straight to
    // the credit.
    if (done)
        co_await StoredValuePending::remove(entry.kind, entry.reference);
    co_return done;
}

QCoro::Task<int> settleAll()
{
    // The loop runs over a copy of the list, so settle() may replace and remove stored entries
    // meanwhile. An entry that fails is not counted and does not stop the ones after it.
    const QList<PendingCredit> entries = co_await StoredValuePending::all();
    int settled = 0;
    for (const PendingCredit &entry : entries) {
        const bool done = co_await settle(entry);
        if (done)
            ++settled;
    }
    co_return settled;
}

} // namespace StoredValueSale

/*
 * Loads an invoice and builds a credit note from the lines chosen for refund. start() stores the
 * ids, onReady() loads the bill, then its payments, customer and sales order. sourceNeedBill holds
 * the invoice with the quantities being refunded, targetNeedBill the note. selectItem() and
 * removeItem() change both, and refreshTotals() follows each change to recompute the sums and
 * signal the view. Methods that await hold a guarded pointer or copies, because the controller may
 * be gone or reloaded when they resume.
 */
#include "arrefund_controller.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/domanservice/ar_pay_activity_merger.h"
#include "dataservices/sales_order_data_service.h"
#include "dataservices/settlement_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/ar/ar_payment_handover.h"
#include "modules/ar/arrefund/arrefund_rules.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace {
namespace arrefund {

// Compared with a settlement's kind to find the virtual currency method.
constexpr qint64 s_virtualCurrencyKind = 10;

// Codes are compared without surrounding blanks. A miss gives an empty activity, not nullopt, so a
// set optional does not prove that a payment was found; hasCode() does.
std::optional<ArPayActivityBrief> activityOf(const QList<ArPayActivityBrief> &activities, const QString &ssCode)
{
    const QString wanted = ssCode.trimmed();
    for (const ArPayActivityBrief &activity : activities) {
        if (activity.ssCode.value_or(QString()).trimmed() == wanted)
            return activity;
    }
    return ArPayActivityBrief();
}

// True only for a payment that was really found: neither an unset optional nor the empty activity
// of a miss passes.
bool hasCode(const std::optional<ArPayActivityBrief> &activity)
{
    return activity && !activity->ssCode.value_or(QString()).isEmpty();
}

} // namespace arrefund
} // namespace

using namespace arrefund;

// Both view models come from the payment handover and are shared, so what is written to them here
// can be seen by their other holders.
ArRefundController::ArRefundController()
    : paymentViewModel(ArPaymentHandover::sharedPaymentModel())
    , orderViewModel(ArPaymentHandover::sharedOrderModel())
{
    // The note's list must exist from the start: selectItem() and calcTotalAmount() dereference it
    // without a test.
    targetNeedBill.items = QList<ArNeedBillItemDTO>();
    // The dialogs and the permission check are replaceable functions. editLine gets no default
    // here, and without it selectItem() can only add in batch mode.
    showMessage = [](QString text) { return AppDialog::showMessageDialog(std::move(text)); };
    showToast = [](QString text) { return AppDialog::showToast(std::move(text)); };
    checkPermission = [](QString code) { return configXService().checkPermission(std::move(code)); };
}

ArRefundController::~ArRefundController() = default;

void ArRefundController::start(ArRefundArgs arguments)
{
    needBillID = arguments.needBillID;
    clientNeedBillID = arguments.clientNeedBillID;
    state.forceFromCloud = arguments.forceFromCloud;
}

void ArRefundController::onReady()
{
    QPointer<ArRefundController> self(this);
    // The guarded pointer is passed as a parameter so that it lives in the coroutine's frame; a
    // capture would be lost with the temporary lambda.
    GuardedZone::start([](QPointer<ArRefundController> controller) -> QCoro::Task<> {
        if (controller)
            co_await controller->fetchOneArNeed();
    }(self));
    GuardedZone::start(clearOrder());
}

// Works on its own copies of the shared pointers, so after the await it touches no member of the
// controller.
QCoro::Task<> ArRefundController::clearOrder()
{
    const std::shared_ptr<OrderViewModel> order = orderViewModel;
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    co_await order->newOrder();
    payment->validCoupon.reset();
}

// The bill comes first, then its payments, since the totals depend on the coupon found there. The
// sales order is read last and may fail without stopping the refund.
QCoro::Task<> ArRefundController::fetchOneArNeed()
{
    QPointer<ArRefundController> self(this);
    AppLoading::show();
    // A coupon found by an earlier load must not be deducted from this invoice's refund.
    couponActivity.reset();
    couponDeductAmount = 0;
    ApiResponse<ArNeedBillDTO> loaded;
    try {
        ArNeedIdSet ids;
        // A missing id is sent as 0, with the client id beside it.
        ids.needBillId = needBillID.value_or(0);
        ids.clientNeedBillID = clientNeedBillID;
        ArNeedBillService bills;
        loaded = co_await bills.getOneByID(ids, state.forceFromCloud.value());
    } catch (const std::exception &error) {
        loaded = ApiResponse<ArNeedBillDTO>::failure(error);
    }
    // The overlay was shown by this call, so it is dismissed even when the controller no longer
    // exists. The other early exits dismiss it as well.
    if (!self) {
        AppLoading::dismiss();
        co_return;
    }
    // The note is emptied before the answer is judged, so lines noted for a previous load
    // disappear on failure too.
    targetNeedBill = ArNeedBillDTO();
    targetNeedBill.items = QList<ArNeedBillItemDTO>();
    if (!loaded.hasSuccessData()) {
        // A failed load leaves an empty invoice with an empty list, and the totals are recomputed
        // from that before the message appears.
        sourceNeedBill = ArNeedBillDTO();
        sourceNeedBill.items = QList<ArNeedBillItemDTO>();
        refreshTotals();
        AppLoading::dismiss();
        // A successful answer without data carries no error to show, so it gets the
        // "data_not_exist" text.
        const QString failure = loaded.isSuccess() ? Texts::lookup(QStringLiteral("data_not_exist")) : loaded.message;
        co_await showMessage(failure);
        co_return;
    }
    sourceNeedBill = *loaded.data;
    // An invoice without lines gets an empty list, so the loop below can dereference it.
    if (!sourceNeedBill.items)
        sourceNeedBill.items = QList<ArNeedBillItemDTO>();
    // selectItem() adds to this quantity and removeItem() clears it, so each load starts it at
    // zero.
    for (ArNeedBillItemDTO &line : *sourceNeedBill.items)
        line.refundQuantity = JsonNumber(0.0);
    state.invoiceCode = sourceNeedBill.needBillCode.value_or(QString());
    // The steps below work on a copy, because sourceNeedBill can be replaced by another load while
    // they wait.
    const ArNeedBillDTO invoice = sourceNeedBill;
    // Awaited, because refreshTotals() at the end reads the coupon payment this sets.
    co_await fetchOneArNeedActivities(invoice);
    if (!self) {
        AppLoading::dismiss();
        co_return;
    }
    // Not awaited: the overlay need not stay up until the customer and the coupons have been read.
    GuardedZone::start([](QPointer<ArRefundController> controller) -> QCoro::Task<> {
        if (controller)
            co_await controller->fetchCustomerExtend();
    }(self));
    try {
        SalesOrderIdSet ids;
        ids.orderCode = invoice.referMainCode;
        SalesOrderDataService orders;
        const ApiResponse<SalesOrderMainDTO> order = co_await orders.getSalesOrderByIdSet(ids);
        if (self && order.hasSuccessData()) {
            // The order's customer id is taken only when the invoice names no customer code.
            if (sourceNeedBill.cusCode.value_or(QString()).isEmpty())
                sourceNeedBill.clientCusID = order.data->clientCusID;
            sourceNeedBill.referMainClientID = order.data->clientOrderMainID;
        }
    } catch (const std::exception &error) {
        // Without the order the refund goes on with the invoice's own data, so the failure is only
        // logged.
        logE(QStringLiteral("the invoice's sales order unreadable"), error);
    }
    AppLoading::dismiss();
    // Runs after the payments are known, so the first totals already take the coupon into account.
    if (self)
        refreshTotals();
}

// Finds which of the invoice's payments were made by coupon and by virtual currency. It merges the
// payments stored in the invoice with the queried ones, then looks them up by the code of the
// matching settlement method.
QCoro::Task<> ArRefundController::fetchOneArNeedActivities(ArNeedBillDTO invoice)
{
    QPointer<ArRefundController> self(this);
    QList<ArPayActivityBrief> queried;
    try {
        ArPayActivityQC query;
        query.referMainCode = invoice.needBillCode;
        query.deptCode = invoice.deptCode;
        query.referBillCode = invoice.billCode;
        query.referMainID = invoice.needBillID;
        ArPayActivityService activities;
        const ApiResponse<QList<ArPayActivityBrief>> read =
            co_await activities.queryPaymentActivities(query, state.forceFromCloud.value());
        // A failed query leaves this list empty, and the payments stored in the invoice are still
        // used.
        if (read.isSuccess())
            queried = read.data.value_or(QList<ArPayActivityBrief>());
    } catch (const std::exception &error) {
        logE(QStringLiteral("the invoice's payments unreadable"), error);
    }
    if (!self)
        co_return;
    const QList<ArPayActivityBrief> merged =
        ArPayActivityMerger::merge(invoice.payActivities.value_or(QList<ArPayActivityBrief>()), queried);
    // Without payments there is nothing to look up, so the settlement methods are not fetched.
    if (merged.isEmpty())
        co_return;
    ApiResponse<QList<SettlementBrief>> methods;
    try {
        SettlementDataService settlements;
        methods = co_await settlements.queryListAsync();
    } catch (const std::exception &error) {
        methods = ApiResponse<QList<SettlementBrief>>::failure(error);
    }
    // Without the list of methods a payment can't be told to be a coupon or virtual currency, so
    // neither is set.
    if (!self || !methods.hasSuccessData())
        co_return;
    const QList<SettlementBrief> listed = *methods.data;
    // The coupon method is recognised by its device link, the virtual currency one below by its
    // kind.
    const auto coupon = std::find_if(listed.cbegin(), listed.cend(), [](const SettlementBrief &method) {
        return method.linkToDevice.value_or(0) == SettlementLink::coupon;
    });
    // A blank code is not looked up, as it would match a payment that has no code either.
    if (coupon != listed.cend() && !coupon->ssCode.value_or(QString()).trimmed().isEmpty())
        couponActivity = activityOf(merged, coupon->ssCode.value_or(QString()));
    const auto virtualCurrency = std::find_if(listed.cbegin(), listed.cend(), [](const SettlementBrief &method) {
        return method.kind.value_or(0) == s_virtualCurrencyKind;
    });
    if (virtualCurrency != listed.cend())
        virtualCurrencyActivity = activityOf(merged, virtualCurrency->ssCode.value_or(QString()));
}

// Fills the shared order with the customer's details and then asks for the coupons. A customer
// without a member code stops before that and keeps only what fetchCustomer() wrote.
QCoro::Task<> ArRefundController::fetchCustomerExtend()
{
    QPointer<ArRefundController> self(this);
    const std::optional<CustomerBrief> customer = co_await fetchCustomer();
    if (!self || !customer)
        co_return;
    const QString memberCode = customer->memberCode.value_or(QString());
    if (memberCode.isEmpty())
        co_return;
    orderViewModel->clientCusID = customer->clientCusID.value_or(QString());
    orderViewModel->email = customer->email.value_or(QString());
    orderViewModel->memberCode = memberCode;
    const QString customerId = customer->customerId.value_or(QString());
    // Copied after the customer was read, so it includes the name fetchCustomer() put into the
    // bill.
    const ArNeedBillDTO invoice = sourceNeedBill;
    co_await fetchValidCouponInfo(customerId, invoice);
}

// Returns the customer and also writes the name into the invoice and the ids into both view
// models. Nothing is written when no customer is found.
QCoro::Task<std::optional<CustomerBrief>> ArRefundController::fetchCustomer()
{
    QPointer<ArRefundController> self(this);
    // Both keys are copied out before the await, so the search doesn't depend on the bill staying
    // in place.
    const std::optional<QString> cusCode = sourceNeedBill.cusCode;
    const std::optional<QString> clientCusID = sourceNeedBill.clientCusID;
    const std::optional<CustomerBrief> customer = co_await ArPaymentHandover::findCustomer(cusCode, clientCusID);
    if (!self || !customer)
        co_return std::nullopt;
    sourceNeedBill.cusName = customer->cusName.value_or(QString());
    // "0" stands for a missing id; fetchValidCouponInfo() treats it like an empty one.
    orderViewModel->customerId = customer->customerId.value_or(QStringLiteral("0"));
    orderViewModel->memberCode = customer->memberCode.value_or(QStringLiteral("0"));
    paymentViewModel->memberCode = customer->memberCode.value_or(QStringLiteral("0"));
    co_return customer;
}

QCoro::Task<> ArRefundController::fetchValidCouponInfo(QString customerId, ArNeedBillDTO invoice)
{
    QPointer<ArRefundController> self(this);
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    // Cleared before the checks, so a customer without an id doesn't keep the coupon of an earlier
    // one.
    payment->validCoupon.reset();
    if (customerId.isEmpty() || customerId == u"0")
        co_return;
    CouponValidReq request;
    request.branchId = configXService().branchID;
    request.customerId = customerId;
    request.orderNo = invoice.needBillCode;
    request.totalAmount = 0.0;
    request.prePayTime = Clock::instance().nowLocal();
    request.orderMenuList = QList<CouponValidMenuItemReq>();
    // The refund pays out in money: the coupons only give the points rule.
    const QString failure = co_await ArPaymentHandover::fetchValidCoupons(payment, customerId, request, false);
    // An empty text means there is nothing to report.
    if (self && !failure.isEmpty())
        co_await showMessage(failure);
}

// Moves one invoice line to the note. In batch mode it takes all that remains at the highest
// price; otherwise editLine asks for quantity and price. Indexes out of range, lines already noted
// and lines with nothing left are passed over silently.
QCoro::Task<> ArRefundController::selectItem(int index, bool batchAdd)
{
    QPointer<ArRefundController> self(this);
    if (!sourceNeedBill.items || index < 0 || index >= sourceNeedBill.items->size())
        co_return;
    // A copy, because the list it comes from can be replaced while the panel is open.
    const ArNeedBillItemDTO line = sourceNeedBill.items->at(index);
    const QList<ArNeedBillItemDTO> &noted = *targetNeedBill.items;
    // An invoice line appears at most once in the note; to change its quantity it must be removed
    // and chosen again. removeItem() relies on this.
    if (std::any_of(noted.cbegin(), noted.cend(),
                    [&line](const ArNeedBillItemDTO &each) { return ArRefundRules::isFromLine(each, line); }))
        co_return;
    const double remaining = ArRefundRules::remainingQuantity(line);
    // Stops both at zero and below, so a line refunded in full can't be chosen again.
    if (consideredAsZero(remaining) || remaining < 0)
        co_return;
    const double share = ArRefundRules::surchargeShare(sourceNeedBill, line);
    const double net = ArRefundRules::netUnitPrice(line);
    // The highest price is the net unit price plus the line's part of the surcharge, say 10.00 +
    // 0.50 = 10.50. Adding as Decimal avoids binary remainders that could upset the bounds check.
    const double maxPrice = (Decimal::fromDouble(net) + Decimal::fromDouble(share)).toDouble();
    Entry entry{remaining, maxPrice};
    if (!batchAdd) {
        if (!editLine)
            co_return;
        const EditRequest request{remaining, net, maxPrice, line.scalable};
        const std::optional<Entry> chosen = co_await editLine(request);
        // No answer from the panel or a quantity of zero leaves invoice and note unchanged.
        if (!self || !chosen || consideredAsZero(chosen->refundQuantity))
            co_return;
        // The panel keeps itself open on entries out of bounds; checked again
        // here so that nothing else can pass them.
        if (!ArRefundRules::withinBounds(chosen->refundQuantity, chosen->price, remaining, maxPrice))
            co_return;
        entry = *chosen;
    }
    // The line list may have been reloaded while the panel was open.
    if (!sourceNeedBill.items || index >= sourceNeedBill.items->size()
        || sourceNeedBill.items->at(index).needBillSubID != line.needBillSubID)
        co_return;
    // The reference is taken only now, after the panel's await and the check above; held across
    // the await it could dangle.
    ArNeedBillItemDTO &source = (*sourceNeedBill.items)[index];
    // Added as Decimal, so 0.1 and 0.2 give 0.3 without a binary remainder.
    source.refundQuantity = JsonNumber(
        (Decimal::fromDouble(JsonNumbers::orZero(source.refundQuantity)) + Decimal::fromDouble(entry.refundQuantity))
            .toDouble());
    // Built from the copy, with the chosen quantity and price.
    const ArNeedBillItemDTO note = ArRefundRules::creditLine(line, entry.refundQuantity, entry.price);
    // The shared order gets a line of its own with the note line's values, so that the order model
    // holds the refunded goods as well.
    auto orderLine = std::make_shared<SalesOrderItemDTO>();
    orderLine->matInCode = note.matInCode;
    orderLine->materialCode = note.materialCode;
    orderLine->materialIdentityCode = note.materialIdentityCode;
    orderLine->materialName = note.materialName;
    orderLine->model = note.model;
    orderLine->unitCode = note.unitCode;
    orderLine->unitName = note.unitName;
    orderLine->unitRatio = note.unitRatio;
    orderLine->subModel = note.subModel;
    orderLine->customeMaterialName = note.customeMaterialName;
    orderLine->isColor = note.isColor;
    orderLine->isShelfLife = note.isShelfLife;
    orderLine->colorCode = note.colorCode;
    orderLine->colorName = note.colorName;
    orderLine->productNumber = note.productNumber;
    orderLine->serialNumber = note.serialNumber;
    orderLine->gstRate = note.gstRate;
    orderLine->gstAmount = note.gstAmount;
    orderLine->deductAmount = note.deductAmount;
    orderLine->quantity = note.quantity;
    orderLine->openPrice = note.openPrice;
    orderLine->allowDiscount = note.allowDiscount;
    orderLine->itemDiscountRate = note.itemDiscountRate;
    orderLine->allowRewardPoint = note.allowRewardPoint;
    orderLine->rewardPointsMultiplier = note.rewardPointsMultiplier;
    orderLine->billAmount = note.billAmount;
    orderLine->fAmount = note.billAmount;
    orderViewModel->orderItemList.append(orderLine);
    targetNeedBill.items->append(note);
    // Must come before the check below, which reads the note's billAmount and the visibility flag
    // set there.
    refreshTotals();
    // The flag is true only when hasCode() held for the virtual currency payment, so the optional
    // can be dereferenced.
    if (state.virtualCurrencyVisible.value()) {
        // What was paid by other means. For an invoice of 100 with 30 in virtual currency this is
        // 70.
        const double paidOtherwise = (Decimal::fromDouble(JsonNumbers::orZero(sourceNeedBill.billAmount))
                                      - Decimal::fromDouble(JsonNumbers::orZero(virtualCurrencyActivity->payAmount)))
                                         .toDouble();
        // The note's amount is compared by size: -80 exceeds 70 and brings up the toast. This is
        // only a notice, and the line stays in the note.
        if (NumberCompare::lessThan(paidOtherwise, std::abs(JsonNumbers::orZero(targetNeedBill.billAmount))))
            co_await showToast(Texts::lookup(QStringLiteral("exceed_actual_payment_amount")));
    }
}

// Takes the line out of the note and gives its quantity back to the invoice line it came from.
void ArRefundController::removeItem(int index)
{
    if (!targetNeedBill.items || index < 0 || index >= targetNeedBill.items->size())
        return;
    const ArNeedBillItemDTO removed = targetNeedBill.items->takeAt(index);
    if (sourceNeedBill.items) {
        for (ArNeedBillItemDTO &line : *sourceNeedBill.items) {
            if (ArRefundRules::isFromLine(removed, line)) {
                // Set to zero rather than reduced, because no second note line can hold a part of
                // this quantity.
                line.refundQuantity = JsonNumber(0.0);
                break;
            }
        }
    }
    refreshTotals();
}

// Adds each invoice line in turn without opening the panel. Lines already in the note keep their
// quantity and price.
QCoro::Task<> ArRefundController::selectAllItems()
{
    QPointer<ArRefundController> self(this);
    const int count = sourceNeedBill.items ? int(sourceNeedBill.items->size()) : 0;
    // The pointer is tested before each step, since the controller can go away during the previous
    // one. selectItem() checks the index again in case the list has become shorter.
    for (int index = 0; index < count && self; ++index)
        co_await selectItem(index, true);
}

// Sums the note's lines, decides whether the coupon goes back, and sets the amount shown.
void ArRefundController::calcTotalAmount()
{
    // Sums are kept as Decimal and rounded once at the end, so rounding errors of single lines
    // don't add up.
    Decimal amount;
    Decimal deducted;
    Decimal gst;
    Decimal total;
    for (const ArNeedBillItemDTO &line : *targetNeedBill.items) {
        amount += Decimal::fromDouble(JsonNumbers::orZero(line.billAmount));
        deducted += Decimal::fromDouble(JsonNumbers::orZero(line.deductAmount));
        gst += Decimal::fromDouble(JsonNumbers::orZero(line.gstAmount));
        total += Decimal::fromDouble(JsonNumbers::orZero(line.fAmount));
    }
    targetNeedBill.billAmount = JsonNumber(NumberRounding::toMoney(amount.toDouble()));
    targetNeedBill.totalDeductAmount = JsonNumber(NumberRounding::toMoney(deducted.toDouble()));
    targetNeedBill.totalGSTAmount = JsonNumber(NumberRounding::toMoney(gst.toDouble()));
    // Refund totals are negative here, which is why the test below turns the sign round.
    double shown = NumberRounding::toMoney(total.toDouble());
    // The coupon goes back to the customer only while the refund covers
    // all of it; below that it is not deducted at all.
    const double unrefunded = hasCode(couponActivity) ? JsonNumbers::orZero(couponActivity->unRefundAmount()) : 0.0;
    // With 20 of the coupon not yet refunded, a total of -50 passes because 50 covers 20; a total
    // of -15 doesn't, and nothing is deducted.
    const bool deduct = NumberCompare::greaterThan(unrefunded, 0.0)
                        && NumberCompare::greaterThanOrEqualTo(-shown, unrefunded);
    // Visibility, check mark and deducted amount follow the same decision, so they can't disagree
    // after a recalculation.
    state.couponRefundVisible = deduct;
    state.couponDeductChecked = deduct;
    couponDeductAmount = deduct ? unrefunded : 0.0;
    // Adding the positive coupon amount shrinks the payout: -50 + 20 shows -30. The note's
    // billAmount set above is not reduced.
    if (deduct)
        shown = NumberRounding::toMoney((Decimal::fromDouble(shown) + Decimal::fromDouble(unrefunded)).toDouble());
    state.totalAmount = shown;
    state.virtualCurrencyVisible = hasCode(virtualCurrencyActivity);
}

// Recomputes before it signals, so that listeners read the new totals.
void ArRefundController::refreshTotals()
{
    calcTotalAmount();
    emit linesChanged();
}

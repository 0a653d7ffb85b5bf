/*
 * Carries a refund from the confirm button to a saved credit note and what follows it.
 * pressConfirm checks the permission, showPayment validates the amount and asks for the method,
 * and both methods end in doPaymentOrder, which sends note and payment in one request. The money
 * way gets there through the payment screen prepared by initPaymentModel, the credit way straight
 * from createCreditNote, which then offers the offset against open invoices. afterPayment resets
 * the order and reloads the invoice. The longer coroutines keep a QPointer to the controller and
 * test it after waiting, before they touch members again.
 */
#include "arrefund_controller.h"

#include "common/clock.h"
#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/navigator.h"
#include "core/save_guard.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/model/ar/ar_need_add_pay_req.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/ar/ar_payment_handover.h"
#include "modules/ar/arrefund/arrefund_rules.h"
#include "modules/sale/payment/print_invoice/payment_print_process.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QDateTime>
#include <QPointer>

#include <cmath>
#include <exception>

namespace {
namespace arrefund_payment {

constexpr int s_refundPaymentType = 5;
// Sent as the payment's buzType by doPaymentOrder. The payment type above has the same value but
// goes to initPaymentInfo, so the two are not interchangeable.
constexpr qint64 s_refundBuzType = 5;
constexpr qint64 s_creditBuzType = 1;

} // namespace arrefund_payment
} // namespace

using namespace arrefund_payment;

Navigator *ArRefundController::currentNavigator() const
{
    return ArPaymentHandover::navigatorOr(navigator);
}

// Ties the payment model's request id and the payment handover to one invoice: code "A7" gives
// "arrefund:A7". showPayment passes the same key to both.
QString ArRefundController::documentKey() const
{
    return QStringLiteral("arrefund:") + sourceNeedBill.needBillCode.value_or(QString());
}

QCoro::Task<> ArRefundController::pressConfirm()
{
    // Held in the coroutine frame until showPayment has finished, so a second press during the
    // permission check or an open dialog returns at once.
    SaveGuard running(m_running);
    if (!running)
        co_return;
    QPointer<ArRefundController> self(this);
    const bool granted = co_await checkPermission(QStringLiteral("Pos_Refund"));
    if (!self || !granted)
        co_return;
    (void)co_await showPayment();
}

// Runs the checks from cheapest to the dialogs, then branches on the chosen method. The note's
// amount is negative by convention here: -80 gives back 80, and zero or a positive amount is
// refused.
QCoro::Task<bool> ArRefundController::showPayment()
{
    QPointer<ArRefundController> self(this);
    const double noteAmount = JsonNumbers::orZero(targetNeedBill.billAmount);
    if (state.virtualCurrencyVisible.value() && virtualCurrencyActivity) {
        // The part paid in virtual currency cannot be refunded this way. With an invoice of 100
        // and 30 of it in virtual currency, 70 remains: a note of -80 is refused, one of -70
        // passes. Missing amounts count as 0.
        const double paidOtherwise =
            (Decimal::fromDouble(JsonNumbers::orZero(sourceNeedBill.billAmount)) - Decimal::fromDouble(JsonNumbers::orZero(virtualCurrencyActivity->payAmount)))
                .toDouble();
        if (NumberCompare::lessThan(paidOtherwise, std::abs(noteAmount))) {
            co_await showToast(Texts::lookup(QStringLiteral("exceed_actual_payment_amount")));
            co_return false;
        }
    }
    // Tested before the amount, because a note without lines would otherwise be reported as having
    // a wrong total.
    if (targetNeedBill.items->isEmpty()) {
        co_await showMessage(Texts::lookup(QStringLiteral("refund_item_not_exist")));
        co_return false;
    }
    if (consideredAsZero(noteAmount) || NumberCompare::greaterThan(noteAmount, 0.0)) {
        co_await showMessage(Texts::lookup(QStringLiteral("refund_cannot_be_less_than_zero")));
        co_return false;
    }
    // Never more back than the invoice still holds.
    if (NumberCompare::greaterThan(std::abs(noteAmount), ArRefundRules::refundCap(sourceNeedBill))) {
        co_await showToast(Texts::lookup(QStringLiteral("exceed_actual_payment_amount")));
        co_return false;
    }
    const bool withCredit = infraOptions().authSettings.inPermission(QStringLiteral("Pos_CreditNote"));
    std::optional<QString> method;
    // Without a chooser, method stays empty and the function ends further down without paying
    // anything.
    if (chooseMethod)
        method = co_await chooseMethod(withCredit);
    if (!self)
        co_return false;
    // Only when the invoice names a customer.
    if (sourceNeedBill.cusCode)
        (void)co_await fetchCustomer();
    if (!self)
        co_return false;
    // The request id has to exist before either way goes on: generateArNeedReq sends it with the
    // note, and createCreditNote finds the saved note by it.
    paymentViewModel->ensureRequestId(documentKey());
    orderViewModel->orderCode = sourceNeedBill.referMainCode;
    // Written into the invoice because generateArNeedReq takes the note's remark from there, not
    // from the state.
    sourceNeedBill.remark = state.remark.value();
    orderViewModel->clientOrderMainID = sourceNeedBill.referMainClientID;
    paymentViewModel->clientEntityMainID = sourceNeedBill.referMainClientID;
    // A cancelled dialog stops here, after the order and payment models were filled but before
    // anything is sent.
    if (!method || method->isEmpty())
        co_return false;
    if (*method == u"refund") {
        orderViewModel->calcOrderingSummaryInfo();
        // The coupon's share goes back as a coupon, so it is taken off the money paid out. A note
        // of -80 with a deduction of 10 hands -70 to the payment screen.
        const double amount = (Decimal::fromDouble(noteAmount) + Decimal::fromDouble(couponDeductAmount)).toDouble();
        co_await initPaymentModel(amount);
        if (!self)
            co_return false;
        const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
        Navigator *nav = currentNavigator();
        const QString key = documentKey();
        const QPointer<QObject> owner(this);
        ArPaymentHandover::Confirm confirm = [self](SalesPaymentBillReq request) {
            return self->doPaymentOrder(std::move(request), false);
        };
        // Passes false because the payment screen closes itself; createCreditNote has no such
        // screen and passes true.
        ArPaymentHandover::After after = [self]() { return self->afterPayment(false); };
        const bool opened = co_await ArPaymentHandover::open(nav, *payment, key, owner, confirm, after);
        if (!opened)
            logE(QStringLiteral("no navigator for the refund payment"));
        // Opening the payment screen is not yet a refund; the saving happens later through the
        // confirm callback.
        co_return false;
    }
    co_await createCreditNote();
    co_return false;
}

// Sums each line's amount times its multiplier and converts the sum with the coupon's reward rule.
// A single line of -20 with multiplier 2, at 1 point per 10 of income, gives -40 / 10 * 1 = -4, so
// a credit note takes points back. Lines that allow no points add 0, and without a member code or
// coupon info the result is 0.
double ArRefundController::pointsOfCredit() const
{
    const std::optional<ValidCouponDTO> &coupon = paymentViewModel->validCoupon;
    if (orderViewModel->memberCode.value().isEmpty() || !coupon)
        return 0;
    Decimal sum;
    for (const ArNeedBillItemDTO &line : *targetNeedBill.items) {
        const double multiplier = line.allowRewardPoint ? JsonNumbers::orZero(line.rewardPointsMultiplier) : 0.0;
        sum += Decimal::fromDouble(multiplier) * Decimal::fromDouble(JsonNumbers::orZero(line.billAmount));
    }
    double income = 1;
    double reward = 1;
    // Without a rule, one point per unit of income is assumed.
    if (coupon->rewardRule) {
        income = coupon->rewardRule->incomeAmount.value_or(1.0);
        reward = coupon->rewardRule->rewardPoint.value_or(1.0);
    }
    // Guards the division below against an income amount of zero.
    if (consideredAsZero(income))
        return 0;
    return sum.toDouble() / income * std::floor(reward);
}

// Saves the note, reads it back by request id, offers the offset and leaves the page. The loading
// overlay is dismissed before a message or the offset dialog is shown.
QCoro::Task<> ArRefundController::createCreditNote()
{
    QPointer<ArRefundController> self(this);
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    // Copied up front: the id is needed after doPaymentOrder to read the note back, and the
    // model's own copy is reset later on.
    const QString requestID = payment->paymentRequestID.value_or(QString());
    PaymentBillReq bill = terminalPaymentBill(requestID, sourceNeedBill.cusCode, s_creditBuzType);
    bill.clientCusID = sourceNeedBill.clientCusID;
    const double timePoint = payment->validCoupon ? payment->validCoupon->point.value_or(0.0) : 0.0;
    bill.timePoint = JsonNumber(timePoint);
    bill.pointUsed = JsonNumber(0.0);
    bill.pointReward = JsonNumber(pointsOfCredit());
    SalesPaymentBillReq request;
    // doPaymentOrder refuses a request without a payment bill, so one is sent even though no money
    // moves. It carries no payment items of its own; doPaymentOrder may add the coupon's line.
    request.paymentReq = bill;
    const bool fromCloud = state.forceFromCloud.value();
    QString failure;
    AppLoading::show();
    try {
        const ApiResponse<CommonActionResult> made = co_await doPaymentOrder(request, true);
        if (!self) {
            AppLoading::dismiss();
            co_return;
        }
        if (!made.isSuccess()) {
            AppLoading::dismiss();
            failure = made.message.isEmpty() ? Texts::lookup(QStringLiteral("create_credit_notes_fail")) : made.message;
            co_await showMessage(failure);
            co_return;
        }
        ArNeedBillService bills;
        // doPaymentOrder returns only a result and a message, so the full note has to be fetched.
        // The fromCloud flag is the one read before saving, which keeps the lookup on the side the
        // request was meant for.
        const ApiResponse<ArNeedBillDTO> read = co_await bills.getOneByRequestID(requestID, fromCloud);
        AppLoading::dismiss();
        if (!self)
            co_return;
        if (!read.hasSuccessData()) {
            co_await showMessage(read.message.isEmpty() ? Texts::lookup(QStringLiteral("create_credit_notes_fail"))
                                                        : read.message);
            co_return;
        }
        creditNote = *read.data;
        creditNote->cusName = sourceNeedBill.cusName.value_or(QString());
        // Reached only once the note has been saved and read back. The failure branches above
        // return earlier and leave the id in the model.
        payment->paymentRequestID.reset();
        // Tells the offset that the note was replaced, before the debits for the new one are
        // fetched.
        creditNoteOffset.noteReloaded();
        const ArNeedBillDTO note = *creditNote;
        const CreditNoteOffset::Sale sale = creditNoteSale();
        co_await creditNoteOffset.fetchDebitsData(note, sale);
        if (!self)
            co_return;
        // Waits until the offset dialog has closed, so the release for upload below comes after
        // the customer's choice.
        if (showOffset)
            co_await showOffset(*this);
        if (!self)
            co_return;
        // A note the cloud made is there already; only one made here is released.
        if (!fromCloud) {
            const QString deptCode = configXService().deptCode;
            const QString code = creditNote->needBillCode.value_or(QString());
            // The codes are passed as parameters, not captured: a coroutine copies its by-value
            // parameters into its frame, while captures live in the lambda object, which is gone
            // once this statement ends. The release runs unawaited, and a failing answer is only
            // logged.
            GuardedZone::start([](QString dept, QString needBillCode) -> QCoro::Task<> {
                ArNeedBillService released;
                const ApiResponse<CommonActionResult> answer =
                    co_await released.changeCreditNoteReadyToSync(dept, needBillCode);
                if (!answer.isSuccess())
                    logE(QStringLiteral("the credit note was not released for upload: ") + answer.message);
            }(deptCode, code));
        }
        co_await afterPayment(true);
        co_return;
    } catch (const std::exception &error) {
        // co_await is not allowed inside a catch handler, so this one only logs, and the message
        // is shown after the block.
        logE(QStringLiteral("creating the credit note failed"), error);
    }
    // Reached only after an exception; the other ways out return inside the try and have dismissed
    // the overlay themselves.
    AppLoading::dismiss();
    if (self)
        co_await showMessage(Texts::lookup(QStringLiteral("create_credit_notes_fail")));
}

// Fills the payment model for the screen that showPayment opens next. The amount is signed: -70
// becomes refund = true with a sales amount of 70. A positive or zero amount would be set up as an
// ordinary payment.
QCoro::Task<> ArRefundController::initPaymentModel(double amount)
{
    QPointer<ArRefundController> self(this);
    // Shared copies keep both models alive through the waits below, even if the controller goes
    // away meanwhile.
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    const std::shared_ptr<OrderViewModel> order = orderViewModel;
    const std::optional<QList<SettlementBrief>> methods = co_await ArPaymentHandover::fetchPaymentMethods(true, showMessage);
    if (!self)
        co_return;
    const std::optional<QList<PayConBrief>> conditions = co_await ArPaymentHandover::fetchPayConditions(showMessage);
    if (!self)
        co_return;
    // A refund pays out in money only: no coupon step.
    payment->paymentStep = PaymentStepEnum::confirm;
    payment->paymentFrom = PaymentFromEnum::refundPage;
    QList<SettlementBrief> offered;
    // If no methods could be fetched, the list already in the model is used; the pay conditions
    // fall back the same way.
    for (const SettlementBrief &method : methods.value_or(payment->settlementList)) {
        const qint64 link = method.linkToDevice.value_or(0);
        const qint64 kind = method.kind.value_or(0);
        // Settlement methods with these link or kind codes are not offered for a refund. A method
        // without a code counts as 0 and stays in the list.
        if (link == 2 || link == 8 || link == 9 || kind == 10)
            continue;
        offered.append(method);
    }
    const QList<PayConBrief> payCons = conditions.value_or(payment->payConList);
    const bool refund = NumberCompare::lessThan(amount, 0.0);
    const double sales = std::abs(amount);
    const QString clientCusID = sourceNeedBill.clientCusID.value_or(QString());
    // Prefers the request id and falls back to the invoice code when none is set.
    const std::optional<QString> entityMain =
        payment->paymentRequestID ? payment->paymentRequestID : sourceNeedBill.needBillCode;
    const QString cusCode = sourceNeedBill.cusCode.value_or(QString());
    const QString email = order->email.value();
    const QString cusName = sourceNeedBill.cusName.value_or(QString());
    const std::optional<QString> code = sourceNeedBill.needBillCode;
    PaymentInfoOptions options;
    options.isFromCloud = state.forceFromCloud.value();
    options.entityMainID = QString::number(sourceNeedBill.needBillID.value_or(0));
    options.originalEntityCode = sourceNeedBill.needBillCode;
    options.originSalesAmount = JsonNumbers::orZero(sourceNeedBill.billAmount);
    options.eRefundAmount = JsonNumbers::orZero(sourceNeedBill.eRefundAmount);
    co_await payment->initPaymentInfo(offered, payCons, refund, s_refundPaymentType, clientCusID, 0, sales, entityMain,
                                      cusCode, email, cusName, code, options);
    if (self)
        payment->isRefund = true;
}

// Builds the credit note to be saved. Amount and lines come from targetNeedBill, customer and
// terms from the invoice, and the refer fields point back to that invoice. Operator name and
// points are not set here; doPaymentOrder adds them.
ArNeedReq ArRefundController::generateArNeedReq() const
{
    const ConfigXService &config = configXService();
    const ArNeedBillDTO &invoice = sourceNeedBill;
    const Clock &clock = Clock::instance();
    ArNeedReq request;
    request.billAmount = JsonNumber(JsonNumbers::orZero(targetNeedBill.billAmount));
    request.billCode = QStringLiteral("0220");
    // The first ten characters of the ISO text are the date alone: "2024-03-05T14:20:00" becomes
    // "2024-03-05".
    request.billDate = clock.nowLocal().toString(Qt::ISODate).left(10);
    request.localBillTime = clock.nowLocal().toString(Qt::ISODateWithMs);
    request.operateAt = clock.nowLocal().toString(Qt::ISODateWithMs);
    request.cctvID = config.cctvID;
    request.deptCode = config.deptCode;
    request.machineID = config.machineID;
    request.operateUserCode = infraOptions().authSettings.userCode;
    request.needType = 3;
    request.discountType = 1;
    request.requestID = paymentViewModel->paymentRequestID;
    request.remark = invoice.remark;
    request.cusCode = invoice.cusCode;
    request.cusName = invoice.cusName;
    request.clientCusID = invoice.clientCusID;
    request.payConCode = invoice.payConCode;
    request.referBillCode = invoice.billCode;
    request.referMainCode = invoice.needBillCode;
    request.referMainID = invoice.needBillID;
    request.coreBillCode = invoice.coreBillCode;
    request.coreMainCode = invoice.coreMainCode;
    request.coreMainID = invoice.coreMainID;
    QList<ArNeedBillItemReq> items;
    for (const ArNeedBillItemDTO &line : *targetNeedBill.items) {
        // The round trip through JSON carries over the fields both types name alike, so what must
        // differ on a credit note is overwritten after it, not before.
        ArNeedBillItemReq item = ArNeedBillItemReq::fromJson(line.toJson());
        item.referNeedBillSubID = line.needBillSubID;
        item.scalable = false;
        item.weightChanged = false;
        item.isRefundGoods = false;
        // The amounts of the line stand as they are; a shared discount carried over from the
        // source line is dropped from the request.
        item.sharedDiscountAmt.reset();
        item.sharedDiscountRate.reset();
        items.append(item);
    }
    request.items = items;
    return request;
}

// Mirrors the coupon payment of the invoice with the signs turned: 10 paid with a surcharge of 1
// become -10 and -1. referPayActivityID names the payment being reversed.
PaymentActivityDTO ArRefundController::buildCouponActivity(const ArPayActivityBrief &activity) const
{
    PaymentActivityDTO line;
    line.ssCode = activity.ssCode;
    line.ssName = activity.ssName;
    line.cusCode = activity.cusCode;
    line.handNumber = activity.handNumber;
    line.payAmount = JsonNumber(-JsonNumbers::orZero(activity.payAmount));
    line.surcharge = JsonNumber(-JsonNumbers::orZero(activity.surcharge));
    line.referPayActivityID = activity.payActivityID;
    line.paymentFlag = 0;
    line.linkDeviceFlag = SettlementLink::coupon;
    return line;
}

// Saves credit note and payment together, for both refund methods. It adds the coupon's return
// when that is checked, keeps a local copy of a note made in the cloud, and marks the coupon as
// returned once the save succeeded. Errors come back as a failed answer, so callers have to test
// isSuccess().
QCoro::Task<ApiResponse<CommonActionResult>> ArRefundController::doPaymentOrder(SalesPaymentBillReq request,
                                                                                bool creditNotes)
{
    QPointer<ArRefundController> self(this);
    using Answer = ApiResponse<CommonActionResult>;
    if (!request.paymentReq)
        co_return Answer::failure(QStringLiteral("The payment has no bill."));
    const std::optional<QString> userCode = infraOptions().authSettings.userCode;
    ArNeedReq needReq = generateArNeedReq();
    needReq.operateUserCode = userCode;
    needReq.operateUserName = infraOptions().authSettings.userName;
    PaymentBillReq payment = *request.paymentReq;
    // The points sit on the payment bill and are repeated on the note, so both carry the same
    // figures; missing ones become 0.
    needReq.timePoint = JsonNumber(JsonNumbers::orZero(payment.timePoint));
    needReq.pointUsed = JsonNumber(JsonNumbers::orZero(payment.pointUsed));
    needReq.pointReward = JsonNumber(JsonNumbers::orZero(payment.pointReward));
    // Overrides whatever buzType the request came with; the creditNotes flag decides.
    payment.buzType = creditNotes ? s_creditBuzType : s_refundBuzType;
    if (creditNotes)
        needReq.creditNotes = true;
    std::optional<ArPayActivityBrief> couponReturn;
    // Needs the box checked, a known coupon payment and a settlement code; if one is missing, the
    // refund goes through without a coupon line.
    if (state.couponDeductChecked.value() && couponActivity && !couponActivity->ssCode.value_or(QString()).isEmpty()) {
        const PaymentActivityDTO line = buildCouponActivity(*couponActivity);
        QList<PaymentActivityDTO> items = payment.paymentItems.value_or(QList<PaymentActivityDTO>());
        // Appended to the items the payment screen chose, which stay as they are.
        items.append(line);
        payment.paymentItems = items;
        couponReturn = *couponActivity;
        couponReturn->deptCode = configXService().deptCode;
        // The payment line is negative, while the refund amount marked on the invoice is positive:
        // -10 becomes 10.
        couponReturn->refundAmount = JsonNumber(-JsonNumbers::orZero(line.payAmount));
    }
    ArNeedAddPayReq addPay;
    addPay.needReq = needReq;
    addPay.paymentReq = payment;
    addPay.operateUserCode = userCode;
    // Read before the first wait, so nothing below needs the controller for it.
    const bool fromCloud = state.forceFromCloud.value();
    ApiResponse<SaveBillOperationResult> made;
    try {
        ArNeedBillService bills;
        made = co_await bills.addAndPayArNeed(addPay, fromCloud);
        if (fromCloud && made.hasSuccessData()) {
            // The cloud's note kept here as it is, never uploaded again.
            ArNeedAddPayReq local = addPay;
            // The copy takes the cloud's number and id, so both sides hold the same note and not
            // two different ones.
            local.needReq->needBillCode = made.data->billNumberCode;
            local.needReq->needBillID = made.data->billId;
            local.doNotSync = true;
            const ApiResponse<SaveBillOperationResult> copied = co_await bills.addAndPayArNeed(local, false);
            // An unsuccessful copy is only logged; the cloud has the note, and its answer is what
            // the caller gets.
            if (!copied.isSuccess())
                logE(QStringLiteral("the local copy of the cloud's credit note failed: ") + copied.message);
        }
    } catch (const std::exception &error) {
        made = ApiResponse<SaveBillOperationResult>::failure(error);
    }
    // The coupon goes back once the note exists, once per request.
    const QString requestID = payment.requestID.value_or(QString());
    // self is tested before m_couponMarkedFor because the short-circuit keeps a destroyed
    // controller's member from being read.
    if (made.isSuccess() && couponReturn && self && m_couponMarkedFor != requestID) {
        try {
            ArPayActivityService activities;
            const QString invoiceCode = needReq.referMainCode.value_or(QString());
            const QString handNumber = couponReturn->handNumber.value_or(QString());
            const ApiResponse<CommonActionResult> marked =
                co_await activities.updatePaymentByHandNumber(invoiceCode, handNumber, *couponReturn);
            // Remembered only after a successful answer, so a later call with the same request id
            // can still try the marking again. A failure here does not change the result, since
            // the note is already saved.
            if (marked.isSuccess() && self)
                m_couponMarkedFor = requestID;
            else
                logE(QStringLiteral("the coupon's return was not marked: ") + marked.message);
        } catch (const std::exception &error) {
            logE(QStringLiteral("the coupon's return was not marked"), error);
        }
    }
    Answer answer;
    answer.code = made.code;
    answer.message = made.message;
    CommonActionResult result;
    // The message inside the data wins over the general one. The data is filled on failure too, so
    // its presence alone does not mean success.
    result.message = made.data && made.data->message ? made.data->message : std::optional<QString>(made.message);
    result.isSuccessful = made.isSuccess();
    answer.data = result;
    co_return answer;
}

// Shared end of both methods: empties the order, drops the request id and the coupon choice, and
// reloads the invoice with what it still holds.
QCoro::Task<> ArRefundController::afterPayment(bool leave)
{
    QPointer<ArRefundController> self(this);
    const std::shared_ptr<OrderViewModel> order = orderViewModel;
    co_await order->newOrder();
    if (!self)
        co_return;
    // The next refund must not reuse the id of a finished one, under which createCreditNote would
    // look up its note.
    paymentViewModel->paymentRequestID.reset();
    state.couponDeductChecked = false;
    state.couponRefundVisible = false;
    // Not awaited, so leaving the page does not wait for the reload. The QPointer goes in as a
    // parameter to live in the coroutine's frame, and it is tested because the page may be gone by
    // then.
    GuardedZone::start([](QPointer<ArRefundController> controller) -> QCoro::Task<> {
        if (controller)
            co_await controller->fetchOneArNeed();
    }(self));
    if (!leave)
        co_return;
    // The page's own way out also clears the order and removes exactly that page; going back on
    // the navigator is the fallback when no page has set it.
    if (leavePage)
        leavePage();
    else if (Navigator *nav = currentNavigator())
        nav->back();
}

// Describes the sale for the offset. The customer comes from the credit note once there is one,
// otherwise from the invoice; the refer codes come from the invoice in both cases. Missing codes
// become empty strings.
CreditNoteOffset::Sale ArRefundController::creditNoteSale() const
{
    CreditNoteOffset::Sale sale;
    sale.cusCode = creditNote ? creditNote->cusCode.value_or(QString()) : sourceNeedBill.cusCode.value_or(QString());
    sale.referMainCode = sourceNeedBill.referMainCode.value_or(QString());
    sale.referBillCode = sourceNeedBill.referBillCode.value_or(QString());
    return sale;
}

// Works on the credit note, not on the invoice, and does nothing before one has been made. The
// offset dialog calls it through the page's actions, as it does share and sendEmail.
QCoro::Task<> ArRefundController::printBuz(PrintContentTypes type, std::optional<TicketPrinter> printer)
{
    if (!creditNote)
        co_return;
    PaymentPrintProcess process(creditNote->needBillID, QString(), creditNote->clientNeedBillID,
                                state.forceFromCloud.value(), paymentViewModel->paymentType, configXService().printMode);
    co_await process.doPrintAction(type, printer);
}

QCoro::Task<> ArRefundController::share(bool printLayout)
{
    if (!creditNote)
        co_return;
    PaymentPrintProcess process(creditNote->needBillID, QString(), creditNote->clientNeedBillID,
                                state.forceFromCloud.value(), paymentViewModel->paymentType, configXService().printMode);
    co_await process.shareAction(printLayout);
}

// The address is handed on as it came, including when none was given.
QCoro::Task<> ArRefundController::sendEmail(std::optional<QString> address)
{
    if (!creditNote)
        co_return;
    PaymentPrintProcess process(creditNote->needBillID, QString(), creditNote->clientNeedBillID,
                                state.forceFromCloud.value(), paymentViewModel->paymentType, configXService().printMode);
    co_await process.sendEmailAction(address);
}

// Returns the text that the closing step yields, for the offset dialog that asked for it.
QCoro::Task<QString> ArRefundController::toNeedClosePage(ArNeedBillDTO bill)
{
    Navigator *nav = currentNavigator();
    co_return co_await CreditNoteOffset::toNeedClosePage(nav, std::move(bill));
}

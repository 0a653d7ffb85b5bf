/*
 * Lets the cashier tick a customer's open receivables, set what is paid on each, and close them.
 * Loading fills closeItems; ticks and edits change the lines through setPay, and calcNeedToPay
 * then derives the totals and the proposed amount. On confirmation an amount above zero goes
 * through the payment screen, which calls back to save the payment note and then the close, while
 * a zero amount closes credits against invoices directly. Ticks are positions in closeItems, so
 * each reload drops them. Since the controller can be destroyed during any wait, coroutines hold a
 * QPointer to it and check that before going on.
 */
#include "arclose_controller.h"

#include "common/clock.h"
#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/save_guard.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/application/ar_close_bill_service.h"
#include "dataservices/application/ar_payment_note_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/pay_con_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/ar/ar_payment_handover.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <cmath>
#include <QPointer>

#include <exception>

namespace {
namespace arclose {

// A receivable closing.
constexpr qint64 s_closeBuzType = 4;
// Goes to the payment model as its payment type. It equals s_closeBuzType but is a separate value:
// that one is written on the payment note.
constexpr int s_closePaymentType = 4;

// An absent number counts as zero. Sums run in Decimal and return to double only when stored or
// compared.
Decimal dec(const std::optional<JsonNumber> &value)
{
    return Decimal::fromDouble(JsonNumbers::orZero(value));
}

double num(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

QString withIndex(const QString &key, int index)
{
    return Texts::lookup(key).replace(QStringLiteral("%s"), QString::number(index));
}

double parsedAmount(const QString &text)
{
    // A sign is read so that a negative line is refused aloud.
    return StrictNumber::typedOrZero(text, true);
}

} // namespace arclose
} // namespace

using namespace arclose;

// Dialogs and the permission check are held as callable members, so the flow below never names a
// dialog itself. Both models are the shared ones, which is how the payment screen sees what this
// controller fills in.
ArCloseController::ArCloseController()
    : paymentViewModel(ArPaymentHandover::sharedPaymentModel())
    , orderViewModel(ArPaymentHandover::sharedOrderModel())
{
    showMessage = [](QString text) { return AppDialog::showMessageDialog(std::move(text)); };
    askConfirm = [](QString text) -> QCoro::Task<bool> {
        // A dialog closed without an answer counts as no.
        const std::optional<bool> answer = co_await AppDialog::showConfirmDialog(std::move(text));
        co_return answer.value_or(false);
    };
    checkPermission = [](QString code) { return configXService().checkPermission(std::move(code)); };
}

// Makes the ticket of a load still under way stale, so its late answer is not applied.
ArCloseController::~ArCloseController()
{
    m_loads.invalidate();
}

Navigator *ArCloseController::currentNavigator() const
{
    return ArPaymentHandover::navigatorOr(navigator);
}

// Must run before onReady, because the load queries by the customer code set here.
void ArCloseController::start(ArCloseArgs arguments)
{
    state.cusCode = arguments.cusCode;
    state.cusName = arguments.cusName;
    state.clientCusID = arguments.clientCusID;
}

void ArCloseController::onReady()
{
    // The pointer is a parameter and not a capture: a capture would live in the temporary lambda,
    // which is gone before the coroutine resumes, while a parameter is kept in the coroutine's
    // frame.
    GuardedZone::start([](QPointer<ArCloseController> controller) -> QCoro::Task<> {
        if (controller)
            co_await controller->fetchData();
    }(QPointer<ArCloseController>(this)));
}

// After the load no line is ticked, so the recalculation brings the totals and the proposed amount
// back to zero.
QCoro::Task<> ArCloseController::fetchData()
{
    QPointer<ArCloseController> self(this);
    state.isSelectAll = false;
    co_await fetchActivityNeeds();
    if (self)
        calcNeedToPay();
}

// Replaces the whole list with the customer's open lines. A failed load also empties it, so that
// no lines of an earlier load can be closed, and the message is shown only after the screen has
// been told of the empty list.
QCoro::Task<> ArCloseController::fetchActivityNeeds()
{
    QPointer<ArCloseController> self(this);
    // Each load takes a new ticket; when two overlap, the older one finds its ticket outdated and
    // leaves the newer one's lines alone.
    const LoadGeneration::Ticket ticket = m_loads.next();
    ArNeedToCloseReq query;
    query.cusCode = state.cusCode.value();
    query.deptCode = configXService().deptCode;
    ApiResponse<QList<ArCloseItemDTO>> answer;
    try {
        ArCloseBillService closes;
        answer = co_await closes.cloudListQueryActiveNeeds(query);
    } catch (const std::exception &error) {
        answer = ApiResponse<QList<ArCloseItemDTO>>::failure(error);
    }
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    closeItems.clear();
    // Both tick records hold positions in the list just cleared and would point at wrong or absent
    // lines if kept.
    state.selectedIndexes.clear();
    m_ticked.clear();
    if (answer.isSuccess()) {
        for (ArCloseItemDTO item : answer.data.value_or(QList<ArCloseItemDTO>())) {
            // Missing amounts become zero, so every listed line carries a pay, close and need
            // balance.
            item.payAmount = item.payAmount.value_or(JsonNumber(0));
            item.closeBalance = item.closeBalance.value_or(JsonNumber(0));
            item.needBalance = item.needBalance.value_or(JsonNumber(0));
            closeItems.append(item);
        }
    }
    state.itemCount = int(closeItems.size());
    calcTotalAmount();
    emit state.itemsReloaded();
    if (!answer.isSuccess())
        co_await showMessage(answer.message);
}

// Totals over all lines, ticked or not. Payment notes are summed with their sign, other lines only
// when positive: an invoice of 100, another line of -20 and a note of -30 give 100 due and -30 in
// notes, with the -20 in neither.
void ArCloseController::calcTotalAmount()
{
    Decimal due;
    Decimal notes;
    for (const ArCloseItemDTO &item : std::as_const(closeItems)) {
        if (item.itemType.value_or(0) == ArCloseItemTypes::paymentNote)
            notes += dec(item.needBalance);
        else if (num(item.needBalance) > 0)
            due += dec(item.needBalance);
    }
    state.totalDueAmount = due.toDouble();
    state.paymentNoteAmount = notes.toDouble();
}

// Splits the ticked lines by the sign of their pay amount. Pays of 100 and -30 give a total of 70,
// a deduction of -30 and a proposed amount of 70. With keepPayAmount the cashier's own figure
// stays.
void ArCloseController::calcNeedToPay(bool keepPayAmount)
{
    Decimal paid;
    Decimal credited;
    for (const int index : std::as_const(state.selectedIndexes)) {
        const std::optional<JsonNumber> &pay = closeItems.at(index).payAmount;
        if (NumberCompare::greaterThanOrEqualTo(num(pay), 0.0))
            paid += dec(pay);
        else
            credited += dec(pay);
    }
    const Decimal total = paid + credited;
    state.totalPayAmount = total.toDouble();
    // The deduction is the side that is fully netted out: the credits when the total is zero or
    // more, else the invoices. Pays of 20 and -50 total -30, so the deduction is 20.
    state.deductionAmount =
        NumberCompare::greaterThanOrEqualTo(total.toDouble(), 0.0) ? credited.toDouble() : paid.toDouble();
    if (!keepPayAmount && total.toDouble() >= 0)
        payAmountController = NumberRules::decimalTextRounding(total.toDouble(), 2);
}

// Keeps the rule that the close balance is the need balance less the pay amount: 100 with 40 paid
// leaves 60, and -90 with -70 used leaves -20. Later changes of a pay amount must come through
// here too. The index is not checked; callers pass a valid one.
void ArCloseController::setPay(int index, double payAmount)
{
    ArCloseItemDTO &item = closeItems[index];
    item.payAmount = JsonNumber(payAmount);
    item.closeBalance = JsonNumber((dec(item.needBalance) - Decimal::fromDouble(payAmount)).toDouble());
}

void ArCloseController::onItemToggle(int index)
{
    if (index < 0 || index >= closeItems.size())
        return;
    // m_ticked answers whether a line is ticked, and selectedIndexes keeps the order of ticking;
    // they must change together.
    if (m_ticked.contains(index)) {
        setPay(index, 0);
        m_ticked.remove(index);
        state.selectedIndexes.removeOne(index);
        state.isSelectAll = false;
    } else {
        setPay(index, num(closeItems.at(index).needBalance));
        m_ticked.insert(index);
        state.selectedIndexes.append(index);
    }
    // Runs before the totals, because any tick can change how much of the ticked credits is
    // usable. Unticking an invoice may take a credit down to 0. For the same reason the whole list
    // is refreshed, not just this row.
    autoFillWriteOff();
    calcNeedToPay();
    emit state.rowsChanged(0, int(closeItems.size()) - 1);
}

// Spreads the ticked credits over the ticked invoices in the order of ticking. With an invoice of
// 100 and credits of -30, -90 and -10, open starts at 100; the first is used whole and leaves 70,
// the second is cut to -70 and leaves 0, the third gets 0. The pays then total 0, so nothing is
// left to collect.
void ArCloseController::autoFillWriteOff()
{
    Decimal open;
    for (const int index : std::as_const(state.selectedIndexes)) {
        const ArCloseItemDTO &item = closeItems.at(index);
        if (num(item.payAmount) > 0)
            open += dec(item.needBalance);
    }
    for (const int index : std::as_const(state.selectedIndexes)) {
        const ArCloseItemDTO &item = closeItems.at(index);
        if (num(item.needBalance) >= 0)
            continue;
        // A credit reached once the invoices are covered closes nothing:
        // without an invoice to close against it would be refunded.
        if (open.toDouble() <= 0) {
            setPay(index, 0);
            continue;
        }
        const Decimal balance = dec(item.needBalance);
        // Credits are negative, so balance plus open is what would remain open. Above zero the
        // credit fits whole; otherwise only as much as is open is used.
        const Decimal used = (balance + open).toDouble() > 0 ? balance : -open;
        setPay(index, used.toDouble());
        open += used;
    }
}

void ArCloseController::onSelectAll(bool value)
{
    // Starts from empty records, so lines ticked before are not listed twice and the ticking order
    // becomes the list's order.
    state.selectedIndexes.clear();
    m_ticked.clear();
    for (int index = 0; index < closeItems.size(); ++index) {
        if (value) {
            setPay(index, num(closeItems.at(index).needBalance));
            state.selectedIndexes.append(index);
            m_ticked.insert(index);
        } else {
            setPay(index, 0);
        }
    }
    state.isSelectAll = value;
    calcNeedToPay();
    emit state.rowsChanged(0, int(closeItems.size()) - 1);
}

// Sets one line's pay from typed text, rounded to money. The credits are not spread again, so a
// typed credit figure stands until the next toggle. The totals count ticked lines only.
void ArCloseController::editPayAmount(int index, const QString &text)
{
    if (index < 0 || index >= closeItems.size())
        return;
    setPay(index, NumberRounding::toMoney(parsedAmount(text)));
    calcNeedToPay();
    emit state.rowsChanged(index, index);
}

QCoro::Task<> ArCloseController::onConfirm()
{
    // A second press while the first is still running ends here. The guard lives in this
    // coroutine's frame, so it holds across all waits, including the time the payment screen is
    // open.
    SaveGuard running(m_running);
    if (!running)
        co_return;
    (void)co_await onOperation();
}

// Checks the ticked lines, then takes the payment or the deduction path. False means the operation
// was refused; true means it got past the checks, even if the cashier then declined or the service
// failed.
QCoro::Task<bool> ArCloseController::onOperation()
{
    QPointer<ArCloseController> self(this);
    for (const int index : std::as_const(state.selectedIndexes)) {
        const double pay = num(closeItems.at(index).payAmount);
        const double balance = num(closeItems.at(index).needBalance);
        // A pay amount must have the sign of its balance and not exceed it. For a balance of 100,
        // both -5 and 120 are refused; for -50, both 10 and -60 are. Zero passes for either.
        const bool wrongSign = (NumberCompare::lessThan(pay, 0.0) && NumberCompare::greaterThanOrEqualTo(balance, 0.0))
                               || (NumberCompare::greaterThan(pay, 0.0) && !NumberCompare::greaterThan(balance, 0.0));
        if (wrongSign || NumberCompare::greaterThan(std::abs(pay), std::abs(balance))) {
            co_await showMessage(withIndex(QStringLiteral("row_data_input_error"), index));
            co_return false;
        }
    }
    // Refreshes the totals without overwriting the amount the cashier typed, which is read next
    // and decides the path.
    calcNeedToPay(true);
    const double amount = NumberRounding::toMoney(parsedAmount(payAmountController.value()));
    if (NumberCompare::greaterThan(amount, 0.0)) {
        const bool granted = co_await checkPermission(QStringLiteral("Pos_CheckOut"));
        if (!self || !granted)
            co_return false;
        co_await onPayment(amount);
        co_return true;
    }
    // Without money to take, there must be at least something to net: a zero deduction means no
    // credit meets an invoice.
    if (consideredAsZero(state.deductionAmount.value())) {
        co_await showMessage(Texts::lookup(QStringLiteral("no_data_to_operation")));
        co_return false;
    }
    // Credits beyond the ticked invoices would be closed against nothing.
    if (NumberCompare::lessThan(state.totalPayAmount.value(), 0.0)) {
        co_await showMessage(Texts::lookup(QStringLiteral("credit_exceeds_invoices")));
        co_return false;
    }
    const bool granted = co_await checkPermission(QStringLiteral("Pos_CheckOut"));
    if (!self || !granted)
        co_return false;
    const bool confirmed = co_await askConfirm(Texts::lookup(QStringLiteral("operation_confirm")));
    if (!self || !confirmed)
        co_return true;
    AppLoading::show();
    // No payment took place, so there is no request id to reuse and the close gets a fresh one.
    const ApiResponse<CommonActionResult> closed = co_await deductOperation(std::nullopt);
    AppLoading::dismiss();
    if (!self)
        co_return true;
    if (closed.isSuccess())
        changedReceivables = true;
    else
        co_await showMessage(closed.message);
    // Reloads after a failure as well, so the list shows the balances the service now reports.
    if (self)
        co_await fetchData();
    co_return true;
}

// Only ticked lines are sent, in the order of ticking, each with the balance it was loaded with
// beside the pay amount.
ArCloseReq ArCloseController::buildCloseRequest(const QString &requestID) const
{
    const ConfigXService &config = configXService();
    ArCloseReq request;
    request.operateUserCode = infraOptions().authSettings.userCode;
    request.requestID = requestID;
    request.billDate = Clock::instance().nowLocal().date().toString(QStringLiteral("yyyy-MM-dd"));
    request.deptCode = config.deptCode;
    request.cusCode = state.cusCode.value();
    request.machineID = config.machineID;
    request.refundCredit = state.refundCredit.value();
    request.cctvID = config.cctvID;
    for (const int index : std::as_const(state.selectedIndexes)) {
        const ArCloseItemDTO &line = closeItems.at(index);
        ArCloseItemReq item;
        item.needBillID = line.needBillID;
        item.needBalance = line.needBalance;
        item.payAmount = line.payAmount;
        item.remarkSub = line.remarkSub;
        item.itemType = line.itemType;
        request.items.append(item);
    }
    return request;
}

// Sends the close of the ticked lines. With nothing ticked it succeeds without calling the
// service, so a payment taken with no ticked line is not reported as a failed close. Exceptions
// come back as a failed answer, which doPaymentOrder relies on to tell a failed close from a
// failed payment.
QCoro::Task<ApiResponse<CommonActionResult>> ArCloseController::deductOperation(std::optional<QString> requestID)
{
    const ArCloseReq request = buildCloseRequest(requestID.value_or(IdGenerator::instance().uuidV4()));
    if (request.items.isEmpty())
        co_return ApiResponse<CommonActionResult>::success();
    try {
        ArCloseBillService closes;
        co_return co_await closes.cloudInsertArClose(request);
    } catch (const std::exception &error) {
        logE(QStringLiteral("the close request failed"), error);
        co_return ApiResponse<CommonActionResult>::failure(error);
    }
}

// Looks up the customer for the email, fills the payment model and opens the payment screen. A
// customer that is not found only leaves the email empty.
QCoro::Task<> ArCloseController::onPayment(double amount)
{
    QPointer<ArCloseController> self(this);
    const std::optional<QString> wantedCode = state.cusCode.value();
    const std::optional<QString> wantedClient = state.clientCusID.value();
    const std::optional<CustomerBrief> customer = co_await ArPaymentHandover::findCustomer(wantedCode, wantedClient);
    const QString email = customer ? customer->email.value_or(QString()) : QString();
    if (!self)
        co_return;
    const QString cusCode = state.cusCode.value();
    const QString cusName = state.cusName.value();
    const QString clientCusID = state.clientCusID.value();
    co_await initPaymentModel(cusCode, cusName, clientCusID, email, amount);
    if (!self)
        co_return;
    // This copy keeps the model alive while open, which takes it by reference, is running.
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    // Locals, not temporaries of the awaited call (see initPaymentModel).
    Navigator *nav = currentNavigator();
    // Must be the same key as in initPaymentModel, so that open keeps the request id already given
    // to the payment.
    const QString documentKey = QStringLiteral("arclose:") + state.cusCode.value();
    const QPointer<QObject> owner(this);
    // The pointer is used unchecked because open wraps the callback and calls it only while owner,
    // the same object, is alive.
    ArPaymentHandover::Confirm confirm = [self](SalesPaymentBillReq request) {
        return self->doPaymentOrder(std::move(request));
    };
    ArPaymentHandover::After after = [self]() { return self->afterPayment(); };
    const bool opened = co_await ArPaymentHandover::open(nav, *payment, documentKey, owner, confirm, after);
    if (!opened)
        logE(QStringLiteral("no navigator for the payment of a close"));
}

// Fills the shared payment model for this close. The strings come by value, so they stay valid
// across the waits for methods and conditions. The leftovers of an earlier payment are cleared
// only after both waits, directly before the new values are set.
QCoro::Task<> ArCloseController::initPaymentModel(QString cusCode, QString cusName, QString clientCusID, QString email,
                                                  double amount)
{
    QPointer<ArCloseController> self(this);
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    const std::optional<QList<SettlementBrief>> methods = co_await fetchPaymentMethod();
    if (!self)
        co_return;
    const std::optional<QList<PayConBrief>> conditions = co_await ArPaymentHandover::fetchPayConditions(showMessage);
    if (!self)
        co_return;
    // The close pays no coupons: a coupon step left by another payment goes.
    payment->validCoupon.reset();
    payment->paymentStep = PaymentStepEnum::confirm;
    payment->paymentFrom = PaymentFromEnum::arClose;
    const QString requestId = payment->ensureRequestId(QStringLiteral("arclose:") + cusCode);
    // Locals only: temporaries of the awaited call's arguments do not
    // survive its suspension here.
    const QList<SettlementBrief> offered = methods.value_or(payment->settlementList);
    const QList<PayConBrief> payCons = conditions.value_or(payment->payConList);
    // The model takes direction and size separately: -50 would become a refund of 50. onOperation
    // calls with amounts above zero only, so there it is never a refund.
    const bool refund = NumberCompare::lessThan(amount, 0.0);
    const double sales = std::abs(amount);
    const QString entityCode = cusCode + QStringLiteral("-payinvoice");
    co_await payment->initPaymentInfo(offered, payCons, refund, s_closePaymentType, clientCusID, 0, sales, requestId,
                                      cusCode, email, cusName, entityCode);
}

QCoro::Task<std::optional<QList<SettlementBrief>>> ArCloseController::fetchPaymentMethod()
{
    co_return co_await ArPaymentHandover::fetchPaymentMethods(true, showMessage);
}

// The payment screen's confirmation: saves the payment note first, then closes the ticked lines.
// The returned answer is the note's, so a failed close does not make a saved payment look failed,
// which would invite paying twice.
QCoro::Task<ApiResponse<CommonActionResult>> ArCloseController::doPaymentOrder(SalesPaymentBillReq request)
{
    QPointer<ArCloseController> self(this);
    if (!request.paymentReq)
        co_return ApiResponse<CommonActionResult>::failure(QStringLiteral("Payment Failed"));
    PaymentBillReq note = *request.paymentReq;
    note.buzType = s_closeBuzType;
    ApiResponse<CommonActionResult> saved;
    bool closeFailed = false;
    AppLoading::show();
    try {
        ArPaymentNoteService notes;
        saved = co_await notes.cloudBatchInsert(note);
        if (saved.isSuccess() && self) {
            // Set as soon as the note is saved, whatever becomes of the close, since the
            // receivables have changed by then.
            changedReceivables = true;
            const std::optional<QString> requestID = note.requestID;
            // The close carries the same request id as the payment note it belongs to.
            const ApiResponse<CommonActionResult> closed = co_await deductOperation(requestID);
            closeFailed = !closed.isSuccess();
        }
    } catch (const std::exception &error) {
        logE(QStringLiteral("saving the payment note failed"), error);
        AppLoading::dismiss();
        co_return ApiResponse<CommonActionResult>::failure(QStringLiteral("Payment Failed"));
    }
    AppLoading::dismiss();
    // The payment stands; the cashier is told to close again.
    if (closeFailed && self)
        GuardedZone::start(showMessage(Texts::lookup(QStringLiteral("close_after_payment_failed"))));
    co_return saved;
}

// Drops the request id, so the next payment for the same customer gets a new one instead of
// passing as a retry of this one. Then a new order is begun and the list reloaded without the
// ticks just paid.
QCoro::Task<> ArCloseController::afterPayment()
{
    QPointer<ArCloseController> self(this);
    paymentViewModel->paymentRequestID.reset();
    // A local copy keeps the order model alive if the controller goes away during the wait.
    const std::shared_ptr<OrderViewModel> order = orderViewModel;
    co_await order->newOrder();
    if (self)
        co_await fetchData();
}

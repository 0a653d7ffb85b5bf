/*
 * Decides which payment methods the screen offers, how much each may cover, and what a tap or a
 * cash entry does. offeredPaymentMethods filters the settlement list and caps points and deposits;
 * onPaymentMethodTap takes one of its entries, creates a tender, sends it and tries to complete
 * the payment. Cash has its own path with five-cent rounding and change. Both paths share
 * state.busy against repeated taps, and after a wait they check m_alive before using the
 * controller again.
 */
#include "payment_controller.h"

#include "config/config_x_service.h"
#include "data/model/sales/order_view_model.h"
#include "global_widgets/dialog/app_dialog.h"

#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <cmath>

namespace {

Decimal screenDec(double value)
{
    return BrannixNum::toDigitDecimal(value);
}

// value × numerator ÷ denominator, exactly until the one division.
double screenScaled(double value, double numerator, double denominator)
{
    const Decimal divisor = screenDec(denominator);
    if (divisor.isZero())
        return 0;
    return (screenDec(value) * screenDec(numerator)) / divisor;
}

// The amount to the nearest 0.05, halves away from zero.
double toFiveCents(double amount)
{
    // 12.33 × 20 is 246.6, rounded to 247, which gives 12.35; 12.32 gives 246 and so 12.30.
    const Decimal twenty(qint64(20));
    return (screenDec(amount) * twenty).rounded(0) / twenty;
}

bool anyKind(qint64 kind, std::initializer_list<qint64> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

// The first test is against 1, not 0, because callers floor basePoint and divide by it: 0.5 would
// become a divisor of 0. The second lets redeemAmount serve as a divisor when money is turned back
// into points.
bool PaymentController::redeemRuleUsable(const std::optional<RedeemRuleDTO> &rule)
{
    return rule && NumberCompare::greaterThanOrEqualTo(rule->basePoint.value_or(0), 1) &&
           NumberCompare::greaterThan(rule->redeemAmount.value_or(0), 0);
}

// Returns money, not points: the smallest of the rule's maximum, the limit and what the member's
// points are still worth, or 0 if that falls below the rule's minimum. With 100 points worth 1, a
// maximum of 5000 points, a limit of 30, 2500 points held and 5 already deducted, the caps are 50,
// 30 and 20, so 20 is returned; a minimum of 3000 points, worth 30, would make it 0.
double PaymentController::getAvailableRedeemPoints(double limit) const
{
    if (!validCoupon || !redeemRuleUsable(validCoupon->redeemRule))
        return 0;
    const RedeemRuleDTO &rule = *validCoupon->redeemRule;
    const double unit = std::floor(rule.basePoint.value_or(1));
    const double redeem = rule.redeemAmount.value_or(0);
    // An unset maxUsePoint counts as 0, so it permits no redemption rather than an unlimited one.
    double most = screenScaled(rule.maxUsePoint.value_or(0), redeem, unit);
    if (NumberCompare::greaterThan(most, limit))
        most = limit;
    const double held = (screenDec(screenScaled(validCoupon->point.value_or(0), redeem, unit)) -
                         screenDec(paymentViewModel->pointDeductEquAmountSum.value()))
                            .toDouble();
    if (NumberCompare::greaterThan(most, held))
        most = held;
    if (NumberCompare::greaterThan(screenScaled(rule.minUsePoint.value_or(0), redeem, unit), most))
        most = 0;
    return NumberRounding::toMoney(most);
}

QList<PaymentController::OfferedMethod> PaymentController::offeredPaymentMethods() const
{
    const PaymentViewModel &payment = *paymentViewModel;
    const double remaining = payment.remainingDue.value();
    const bool refund = payment.isRefund;
    const int type = payment.paymentType;
    const std::optional<ValidCouponDTO> &member = validCoupon;
    const double points = member ? member->point.value_or(0) : 0;
    const qint64 deposit = member ? member->deposit.value_or(0) : 0;
    const double payLimit = member && member->redeemRule
                                ? member->redeemRule->payAmountLimit.value_or(0)
                                : 0;
    // Points need a usable rule and a sales total of at least payAmountLimit, and are closed to
    // refunds and to payment type 2. The points branch further down dereferences member and its
    // redeemRule and relies on this check.
    const bool pointsAllowed = member && NumberCompare::greaterThan(points, 0) &&
                               redeemRuleUsable(member->redeemRule) && type != 2 && !refund &&
                               !NumberCompare::lessThan(payment.salesAmount.value(), payLimit);
    const bool depositAllowed =
        !payment.memberCode.isEmpty() && member && deposit > 0 && type != 2;
    const bool refersToSale = orderViewModel->referBillCode == QStringLiteral("1220") &&
                              !orderViewModel->referMainCode.value_or(QString()).isEmpty();

    QList<OfferedMethod> offered;
    for (const SettlementBrief &method : payment.settlementList) {
        const qint64 kind = method.kind.value_or(-1);
        const qint64 link = method.linkToDevice.value_or(-1);
        if (!anyKind(kind, {SettlementKind::ordinary, SettlementKind::receivableItems,
                            SettlementKind::receivableOffset, SettlementKind::virtualCurrency}) ||
            !method.showOnSelectPanel ||
            link == SettlementLink::coupon)
            continue;
        if (link == SettlementLink::points && !pointsAllowed)
            continue;
        if (link == SettlementLink::customerDeposit && !depositAllowed)
            continue;
        // A virtual currency whose rule cannot convert would divide by zero.
        if (kind == SettlementKind::virtualCurrency &&
            !(method.redeemRule && NumberCompare::greaterThan(method.redeemRule->baseCurrency.value_or(0), 0) &&
              NumberCompare::greaterThan(method.redeemRule->redeemAmount.value_or(0), 0)))
            continue;
        // Refunds of type 0 cannot go to receivables, virtual currency, gift cards, deposits or
        // points, and the eftpos and supay links stay only if the order names the bill it refers
        // to.
        if (refund && type == 0) {
            if (anyKind(kind, {SettlementKind::receivableItems, SettlementKind::receivableOffset,
                               SettlementKind::virtualCurrency}) ||
                anyKind(link, {SettlementLink::giftCard, SettlementLink::customerDeposit,
                               SettlementLink::points}))
                continue;
            if (anyKind(link, {SettlementLink::eftpos, SettlementLink::supay,
                               SettlementLink::eftposSecond}) &&
                !refersToSale)
                continue;
        }
        if (type == 2 && (anyKind(kind, {SettlementKind::receivableItems, SettlementKind::receivableOffset}) ||
                          link == SettlementLink::customerDeposit))
            continue;
        if (type == 7 && link == SettlementLink::giftCard)
            continue;

        OfferedMethod item{method, remaining, {}};
        if (link == SettlementLink::points) {
            const RedeemRuleDTO &rule = *member->redeemRule;
            const double base = rule.basePoint.value_or(0);
            const double redeem = rule.redeemAmount.value_or(1);
            const double used = payment.pointDeductEquAmountSum.value();
            // With 2500 points at 100 to 1 and 5 already deducted, the 5 converts back to 500
            // points, leaving 2000, and their worth is 25 less 5, so the hint pairs 2000 with 20.
            const double left = (screenDec(points) - screenDec(screenScaled(used, base, redeem))).toDouble();
            const double worth = (screenDec(screenScaled(points, rule.redeemAmount.value_or(0),
                                                   std::floor(rule.basePoint.value_or(1)))) -
                                  screenDec(used))
                                     .toDouble();
            item.balanceHint = NumberDisplay::toDecimal(left, 0) + QStringLiteral(" \u2248 ") +
                               NumberDisplay::toMoneyString(worth);
            item.inputValue = getAvailableRedeemPoints(item.inputValue);
        }
        if (link == SettlementLink::customerDeposit) {
            const double held = (Decimal(deposit) * Decimal(qint64(1), 2)).toDouble();
            item.balanceHint = NumberDisplay::toMoneyString(held);
            // A deposit of 12.50 against 20 still due is offered as 12.50.
            if (NumberCompare::lessThan(held, item.inputValue))
                item.inputValue = held;
        }
        // Drops a points method whose minimum is not met, since that came back as 0, and empties
        // the whole list once nothing remains due.
        if (!NumberCompare::greaterThan(item.inputValue, 0))
            continue;
        offered << item;
    }
    return offered;
}

QCoro::Task<> PaymentController::onPaymentMethodTap(QPointer<QWidget> context, OfferedMethod offered,
                                                   std::function<void()> closePage)
{
    if (state.busy.value())
        co_return;
    state.busy = true;
    // Only absorbs taps; it does not wait for the tender.
    tapTimer.start(tapLockMs, [this] { state.busy = false; });
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    closePaymentPage = closePage;
    PaymentTender tender = co_await newPayment(offered.method, offered.inputValue);
    if (!*alive)
        co_return;
    payment->refreshBalance();
    if (!tender)
        co_return;
    const qint64 link = tender->linkDeviceFlag.value_or(0);
    // An eftpos tender that is no longer pending when newPayment returns is not sent again, and
    // completion is not started from here.
    if (!tender->isPending.value_or(false) &&
        (link == SettlementLink::eftpos || link == SettlementLink::eftposSecond))
        co_return;
    co_await sendPaymentActivity(context, tender);
    if (!*alive)
        co_return;
    // isPending is optional and only an explicit false counts as paid here. An unset value takes
    // the else branch together with the pending ones.
    if (tender->isPending == false) {
        const bool confirmed = co_await autoPaymentComplete(context, tender, closePage);
        if (!confirmed && *alive)
            payment->setPaymentStep(1);
    } else {
        payment->setPaymentStep(0);
    }
}

// Works on a tender already in the list, so unlike a tap it neither creates one nor takes the busy
// lock. The tender is selected before it is sent, and the ending matches onPaymentMethodTap.
QCoro::Task<> PaymentController::resendPaymentActivity(QPointer<QWidget> context, PaymentTender tender,
                                                      std::function<void()> closePage)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    closePaymentPage = closePage;
    payment->selectPaymentActivity(int(payment->paymentActivityList.indexOf(tender)));
    payment->refreshPaymentActivityListUI();
    co_await sendPaymentActivity(context, tender);
    if (!*alive)
        co_return;
    if (tender->isPending == false) {
        const bool confirmed = co_await autoPaymentComplete(context, tender, closePage);
        if (!confirmed && *alive)
            payment->setPaymentStep(1);
    } else {
        payment->setPaymentStep(0);
    }
}

// False means one thing only: the cash entered was too little and the message was shown. Being
// busy, having no cash method or tender, and an attempt that was not confirmed all return true.
QCoro::Task<bool> PaymentController::onCashConfirm(QPointer<QWidget> context, double amount,
                                                   std::function<void()> closePage)
{
    if (state.busy.value())
        co_return true;
    state.busy = true;
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    // Can run after a wait, so it tests the flag before touching state. Unlike the timed lock of a
    // tap, this one is held until the attempt ends.
    const auto release = [this, alive] {
        if (*alive)
            state.busy = false;
    };
    const SettlementBrief *cash = nullptr;
    for (const SettlementBrief &method : payment->settlementList) {
        if (method.kind == SettlementKind::cash) {
            cash = &method;
            break;
        }
    }
    if (!cash) {
        release();
        co_return true;
    }
    // Copied because the list behind the pointer may change during the waits below.
    const SettlementBrief cashMethod = *cash;
    const double due = payment->remainingDue.value();
    const double dueCash = toFiveCents(due);
    const double given = NumberRounding::toMoney(amount);
    const double dueMoney = NumberRounding::toMoney(due);
    const double dueCashMoney = NumberRounding::toMoney(dueCash);
    const bool exact = screenDec(given) == screenDec(dueMoney);
    // Cash is enough at the rounded due or at exactly the unrounded one. With 12.33 due, rounded
    // to 12.35, both 12.35 and 12.33 pass and 12.30 is refused; with 12.32 due, 12.30 passes.
    if (NumberCompare::lessThan(given, dueCashMoney) && !exact) {
        co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("not_enough_pay_message")));
        release();
        co_return false;
    }
    try {
        PaymentTender tender = co_await newPayment(cashMethod, amount);
        if (tender && *alive) {
            co_await sendPaymentActivity(context, tender);
            if (*alive) {
                lastChange = 0;
                double rounding = 0;
                double change = 0;
                // Paying 20 on 12.32 gives a rounding of 0.02 and change of 7.70, both measured
                // from the rounded 12.30. An exact payment skips this, as 12.33 paid on 12.33
                // would otherwise be measured against 12.35 and give change of -0.02.
                if (!exact) {
                    rounding = (screenDec(dueMoney) - screenDec(dueCashMoney)).toDouble();
                    change = (screenDec(JsonNumbers::orZero(tender->payAmount)) - screenDec(dueCashMoney))
                                 .toDouble();
                }
                if (!consideredAsZero(rounding))
                    tender->roundingAmount = rounding;
                if (!consideredAsZero(change)) {
                    tender->change = change;
                    lastChange = change;
                }
                payment->refreshBalance();
                const bool confirmed = co_await autoPaymentComplete(context, tender, closePage);
                if (!confirmed && *alive)
                    payment->setPaymentStep(1);
            }
        }
    } catch (...) {
        // Without this an exception would leave busy set, and later taps and cash entries would be
        // ignored.
        release();
        throw;
    }
    release();
    co_return true;
}

/*
 * Settles tenders from stored value: virtual currency, loyalty points and gift cards. Each paying
 * method fills in the tender, clears isPending, then refreshes the balance and the activity list;
 * when it returns false the tender is left as it was. The point helpers convert between points and
 * money under the member's redeem rule and feed pointRedeemPay. Gift cards run apart:
 * giftCardPayVerify opens the search and returns, and its callbacks reach giftCardCheck and
 * giftCardPay later.
 */
#include "payment_controller.h"

#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/loyalty/giftcard/gift_card_search_widget.h"
#include "modules/sale/payment/widgets/virtual_currency_convert.h"
#include "core/guarded_zone.h"

#include "common/service_locator.h"

#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <cmath>

namespace {

Decimal storedDec(double value)
{
    return BrannixNum::toDigitDecimal(value);
}

// Remembers what the conversion dialog confirmed.
struct ConvertedAmounts {
    double currency = 0;
    double money = 0;
};

} // namespace

QCoro::Task<bool> PaymentController::virtualCurrencyPay(double amount, PaymentTender tender,
                                                        SettlementRedeemRule rule)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    // Shared with the dialog's callback, which holds its own reference, so its writes stay valid
    // even if this coroutine ends first. Both amounts start at 0, and a zero in either one
    // afterwards counts as no conversion.
    auto converted = std::make_shared<ConvertedAmounts>();
    VirtualCurrencyConvertSettings settings;
    settings.amount = amount;
    // What this tender may pay: the rest still due with its own amount.
    settings.payAmount = (storedDec(payment->dueAmount()) + storedDec(amount)).toDouble();
    settings.rule = std::move(rule);
    settings.onConfirm = [converted](double currency, double money) {
        converted->currency = currency;
        converted->money = money;
    };
    const bool confirmed = co_await VirtualCurrencyConvert::show(std::move(settings));
    if (!*alive || !confirmed || consideredAsZero(converted->currency) || consideredAsZero(converted->money))
        co_return false;
    tender->subActivities = std::vector<PaymentActivityDTO>{};
    tender->payAmount = NumberRounding::toMoney(converted->money);
    tender->handNumber = numberText(converted->currency);
    tender->isPending = false;
    payment->refreshBalance();
    payment->refreshPaymentActivityListUI();
    co_return true;
}

// Turns points into money without applying caps or a minimum: 2500 points at 100 to 1 give 25.
// redeemRuleUsable has ensured that the floored basePoint is at least 1, so the division cannot
// meet a zero.
double PaymentController::getAmountByRedeemPoints(double points) const
{
    if (!validCoupon || !redeemRuleUsable(validCoupon->redeemRule))
        return 0;
    const RedeemRuleDTO &rule = *validCoupon->redeemRule;
    const Decimal unit = storedDec(std::floor(rule.basePoint.value_or(1)));
    return NumberRounding::toMoney((storedDec(points) * storedDec(rule.redeemAmount.value_or(0))) / unit);
}

// The result is money, not points. When the selected tender already pays by points, its own amount
// is added to the limit so that it can be entered anew in full: 10 with 15 on the tender makes the
// limit 25.
double PaymentController::getMaxRedeemPoints(double amount) const
{
    double limit = amount;
    const PaymentTender selected = paymentViewModel->getCurrentPayment();
    if (selected && selected->linkDeviceFlag == SettlementLink::points)
        limit = (storedDec(amount) + storedDec(JsonNumbers::orZero(selected->payAmount))).toDouble();
    return getAvailableRedeemPoints(limit);
}

// Goes the opposite way to getAmountByRedeemPoints, but to whole points: 10 at 100 points to 3 is
// 333.33, so 333. basePoint is not floored here.
double PaymentController::pointsFor(double money) const
{
    if (!validCoupon || !redeemRuleUsable(validCoupon->redeemRule))
        return 0;
    const RedeemRuleDTO &rule = *validCoupon->redeemRule;
    // answer × basePoint ÷ redeemAmount in decimals, to whole points.
    const double points =
        (storedDec(money) * storedDec(rule.basePoint.value_or(0))) / storedDec(rule.redeemAmount.value_or(1));
    return storedDec(points).rounded(0).toDouble();
}

// Besides building the text, this overwrites pointInputController with the redeemable amount, so
// calling it is not free of effects. The total and its equivalent describe the points held,
// rounded down to whole points.
QString PaymentController::getPointRedeemRule()
{
    const double held = validCoupon ? std::floor(validCoupon->point.value_or(0)) : 0;
    const double minUse = validCoupon && validCoupon->redeemRule ? validCoupon->redeemRule->minUsePoint.value_or(0) : 0;
    const QString redeemable = NumberDisplay::toMoneyString(getMaxRedeemPoints(paymentViewModel->receivableAmount()));
    pointInputController = redeemable;
    return Texts::lookup(QStringLiteral("points_redeem_rule"),
                         {{QStringLiteral("total"), NumberDisplay::toDecimal(held, 0).remove(u',')},
                          {QStringLiteral("equivalent"), NumberDisplay::toMoneyString(getAmountByRedeemPoints(held))},
                          {QStringLiteral("redeemable"), redeemable},
                          {QStringLiteral("minUse"), NumberDisplay::toMoneyString(getAmountByRedeemPoints(minUse))}});
}

QCoro::Task<bool> PaymentController::pointRedeemPay(QPointer<QWidget> context, double amount,
                                                    PaymentTender tender, SettlementBrief method)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    const double most = getMaxRedeemPoints(amount);
    const QString rule = getPointRedeemRule();
    // The worth of the rule's minimum points, truncated so that the lower bound is not rounded up
    // past it. It stays 0 without a usable rule.
    double least = 0;
    if (validCoupon && redeemRuleUsable(validCoupon->redeemRule)) {
        const RedeemRuleDTO &r = *validCoupon->redeemRule;
        const Decimal product = storedDec(r.minUsePoint.value_or(0)) * storedDec(r.redeemAmount.value_or(0));
        least = NumberRounding::toMoney(
            product.truncatedQuotient(storedDec(r.basePoint.value_or(1))).toDouble());
    }
    // An amount of 30 with 20 redeemable passes 20 to the dialog.
    const double value = NumberCompare::greaterThan(amount, most) ? most : amount;
    const double answer = co_await onShowPaymentInputDialog(context, method.ssName.value_or(QString()), rule,
                                                            value, value, least);
    // A zero answer counts as a refusal and leaves the tender and the deducted sums untouched.
    if (!*alive || consideredAsZero(answer))
        co_return false;
    tender->subActivities = std::vector<PaymentActivityDTO>{};
    tender->payAmount = answer;
    if (validCoupon && validCoupon->point)
        tender->curTotalPoints = *validCoupon->point;
    const double used = pointsFor(answer);
    tender->usePoints = used;
    tender->isPending = false;
    // Both sums are replaced, not added to, and are set before the balance is refreshed.
    // getAvailableRedeemPoints subtracts the money sum from the worth of the points held, so it
    // then sees only what is left.
    payment->pointDeductEquAmountSum = answer;
    payment->pointDeductSum = used;
    payment->refreshBalance();
    payment->refreshPaymentActivityListUI();
    co_return true;
}

// True means the code is still free. The code is compared with handNumber on the tenders in the
// list, pending or not.
QCoro::Task<bool> PaymentController::giftCardCheck(QString cardCode)
{
    const QList<PaymentTender> &tenders = paymentViewModel->paymentActivityList;
    const bool used = std::any_of(tenders.cbegin(), tenders.cend(), [&](const PaymentTender &t) {
        return t->handNumber && *t->handNumber == cardCode;
    });
    if (!used)
        co_return true;
    co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("same_giftcard_only_use_once")));
    co_return false;
}

// Settles whichever tender is selected when the result arrives, so the gift card's tender has to
// stay selected while the search is open. Without a result only the balance is refreshed.
QCoro::Task<bool> PaymentController::giftCardPay(std::optional<GiftCardPayResult> result)
{
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    if (!result) {
        payment->refreshBalance();
        co_return false;
    }
    const PaymentTender tender = payment->getCurrentPayment();
    if (!tender)
        co_return false;
    tender->payAmount = result->payAmount;
    tender->isPending = false;
    tender->handNumber = result->cardCode;
    payment->refreshBalance();
    payment->refreshPaymentActivityListUI();
    co_return true;
}

QCoro::Task<> PaymentController::giftCardPayVerify(PaymentTender tender)
{
    ServiceLocator::put<GiftCardController>(std::make_shared<GiftCardController>());
    const std::weak_ptr<bool> alive = m_alive;
    // Opened without waiting: the card may be paid long after this returns.
    GuardedZone::start(GiftCardSearchWidget::show(
        JsonNumbers::orZero(tender->payAmount),
        [this, alive](GiftCardPayResult result) -> QCoro::Task<> {
            // A coroutine lambda that captured these values would read them from its closure,
            // which may be gone when it resumes. Parameters are copied into the coroutine frame,
            // so the controller and the result are passed in instead.
            if (alive.lock())
                return [](PaymentController *self, GiftCardPayResult r) -> QCoro::Task<> {
                    co_await self->giftCardPay(r);
                }(this, std::move(result));
            return []() -> QCoro::Task<> { co_return; }();
        },
        [this, alive](QString code) -> QCoro::Task<bool> {
            if (alive.lock())
                return giftCardCheck(std::move(code));
            return []() -> QCoro::Task<bool> { co_return false; }();
        }));
    co_return;
}

/*
 * Turns a chosen coupon into a discount on the order and a ready-made tender on the payment, then
 * opens the payment screen. The order and payment models come from the service locator and are
 * shared with the payment controller, so what is written here is what that screen starts from.
 * Choosing a coupon only sets the discount and the id; the tender is added when the choice is
 * confirmed. Skipping and going back both clear the discount in both models.
 */
#include "coupon_payment_controller.h"

#include "core/binding_scope.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/dialog/app_dialog.h"
#include "routes/app_routes.h"

#include "common/service_locator.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

namespace {

Decimal couponDec(double value)
{
    return BrannixNum::toDigitDecimal(value);
}

} // namespace

void CouponPaymentBinding::dependencies(BindingScope &scope)
{
    // The factory passes no navigator, so openPayment takes the one of the primary window.
    scope.putLazy<CouponPaymentController>([] { return std::make_shared<CouponPaymentController>(); });
}

CouponPaymentController::CouponPaymentController(Navigator *navigator)
    : paymentViewModel(ServiceLocator::find<PaymentViewModel>())
    , orderViewModel(ServiceLocator::find<OrderViewModel>())
    , m_navigator(navigator)
{
    // A model that is not registered yet is made and registered here, so a later lookup finds the
    // same object.
    if (!paymentViewModel)
        paymentViewModel = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
    if (!orderViewModel)
        orderViewModel = ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
}

// Must run before the step is left, because openPayment hands both callbacks on to the payment
// screen.
void CouponPaymentController::setArguments(const PaymentArgs &arguments)
{
    onPaymentConfirm = arguments.onPaymentConfirm;
    onAfterPayment = arguments.onAfterPayment;
}

void CouponPaymentController::onInit()
{
    validCoupon = paymentViewModel->validCoupon;
    // Without a coupon record, or with one that has no list, the screen shows an empty list.
    state.couponList = validCoupon ? validCoupon->couponList.value_or(QList<CouponItem>{}) : QList<CouponItem>{};
}

// A coupon of type 0 is a rate held as a fraction: 0.1 on an amount of 80 gives 8. Other types are
// a fixed amount, returned as it is when the coupon has no targets.
double CouponPaymentController::discountOf(const CouponItem &coupon) const
{
    const Decimal value = couponDec(JsonNumbers::orZero(coupon.couponValue));
    const bool rate = coupon.couponType == 0;
    // With targets the discount comes from the covered lines alone, so it stays 0 when no target
    // covers lines or the coupon is no rate.
    if (coupon.targetList && !coupon.targetList->isEmpty()) {
        Decimal sum;
        for (const CouponTargetLimitDTO &target : *coupon.targetList) {
            // Only a category target without a code is known to cover lines.
            const bool covers = target.targetType == QStringLiteral("MenuCategory") &&
                                target.targetCode.value_or(QString()).isEmpty();
            if (!covers || !rate)
                continue;
            for (const OrderLine &line : orderViewModel->orderItemList) {
                // Voided and already discounted lines earn nothing: for 50, 30 (discounted) and 20
                // at 0.1 the sum is 5 + 2 = 7.
                if (line->voidFlag || line->isDiscounted)
                    continue;
                sum += value * couponDec(JsonNumbers::orZero(line->billAmount));
            }
        }
        return sum.toDouble();
    }
    if (!rate)
        return value.toDouble();
    return (couponDec(orderViewModel->amountOfSum.value()) * value).toDouble();
}

void CouponPaymentController::onCouponSelected(int position, const CouponItem &coupon)
{
    state.selectedIndex = position;
    orderViewModel->voucherDiscountOfSum = discountOf(coupon);
    orderViewModel->calcOrderingSummaryInfo();
    // Read back from the order after its summary is recalculated, so both models hold the same
    // discount.
    paymentViewModel->voucherDiscountOfSum = orderViewModel->voucherDiscountOfSum.value();
    paymentViewModel->couponId = coupon.couponId.value_or(QString());
}

// Needs a settlement method linked to coupons, even when no coupon was chosen; without one the
// cashier stays on this step.
QCoro::Task<> CouponPaymentController::onCouponDone()
{
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    std::optional<SettlementBrief> method;
    for (const SettlementBrief &m : payment->settlementList) {
        if (m.linkToDevice == SettlementLink::coupon) {
            method = m;
            break;
        }
    }
    if (!method) {
        co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("coupon_payment_method_need")));
        co_return;
    }
    const double discount = payment->voucherDiscountOfSum.value();
    // With no discount no tender is added, and the payment screen still opens.
    if (NumberCompare::greaterThan(discount, 0)) {
        auto tender = std::make_shared<PaymentActivityDTO>();
        tender->ssCode = method->ssCode;
        tender->ssName = method->ssName;
        tender->payAmount = discount;
        tender->surcharge = 0.0;
        tender->specialCharge = 0.0;
        tender->paymentFlag = method->kind;
        tender->linkDeviceFlag = method->linkToDevice;
        tender->handNumber = payment->couponId.value();
        // Not pending, so the payment controller does not try to send this tender to a device or a
        // verification step.
        tender->isPending = false;
        payment->addPaymentActivity(tender, 0);
        payment->refreshBalance();
    }
    // The check keeps the index from becoming -1 on an empty list.
    if (!payment->paymentActivityList.isEmpty()) {
        payment->selectPaymentActivity(int(payment->paymentActivityList.size()) - 1);
        payment->refreshBalance();
    }
    openPayment();
}

QCoro::Task<> CouponPaymentController::onCouponSkip()
{
    orderViewModel->voucherDiscountOfSum = 0;
    orderViewModel->couponId = QString();
    paymentViewModel->voucherDiscountOfSum = 0;
    paymentViewModel->refreshBalance();
    openPayment();
    co_return;
}

// Answers true in every case, after clearing the points as well as the discount.
QCoro::Task<bool> CouponPaymentController::onWillPopBack()
{
    orderViewModel->voucherDiscountOfSum = 0;
    orderViewModel->pointEqAmountOfSmum = 0;
    orderViewModel->pointOfSum = 0;
    orderViewModel->couponId = QString();
    paymentViewModel->voucherDiscountOfSum = 0;
    paymentViewModel->setPointOfSum(0);
    paymentViewModel->setPointEqAmountOfSmum(0);
    co_return true;
}

void CouponPaymentController::openPayment()
{
    Navigator *navigator = m_navigator;
    // The navigator given at construction wins over the primary window's; with neither, nothing is
    // opened.
    if (!navigator && MainWindow::primary())
        navigator = MainWindow::primary()->navigator();
    if (navigator)
        navigator->replace(AppRoutes::payment, PaymentArgs{onPaymentConfirm, onAfterPayment});
}

QString CouponPaymentController::cellLabel(int position, const CouponItem &coupon)
{
    // Position 0 gives "[01] " and 99 gives "[100] ", since the padding never cuts digits.
    return QStringLiteral("[") + QString::number(position + 1).rightJustified(2, u'0') + QStringLiteral("] ") +
           coupon.couponAvailableDesc.value_or(QString());
}

#pragma once

#include "core/screen_controller_base.h"
#include "modules/sale/payment/payment_controller.h"

#include "dataservices/model/loyalty/coupon_item.h"

#include <QList>
#include <QProperty>

#include <memory>
#include <optional>

class BindingScope;
class Navigator;
class OrderViewModel;
class PaymentViewModel;

class CouponPaymentState {
public:
    QProperty<QList<CouponItem>> couponList;
    QProperty<int> selectedIndex{-1};
};

// "/couponpayment": the cashier picks one of the member's coupons, or skips,
// before the payment screen; the step then replaces itself by "/payment".
class CouponPaymentController : public ScreenControllerBase {
    Q_OBJECT
public:
    explicit CouponPaymentController(Navigator *navigator = nullptr);

    CouponPaymentState state;
    std::optional<ValidCouponDTO> validCoupon;
    std::shared_ptr<PaymentViewModel> paymentViewModel;
    std::shared_ptr<OrderViewModel> orderViewModel;
    OnPaymentConfirm onPaymentConfirm;
    OnAfterPayment onAfterPayment;

    void setArguments(const PaymentArgs &arguments);
    void onInit() override;
    void onCouponSelected(int position, const CouponItem &coupon);
    QCoro::Task<> onCouponDone();
    QCoro::Task<> onCouponSkip();
    QCoro::Task<bool> onWillPopBack();

    // The order's voucher discount for a coupon.
    double discountOf(const CouponItem &coupon) const;
    // "[01] …": the position counted from 1, two digits at least.
    static QString cellLabel(int position, const CouponItem &coupon);

private:
    void openPayment();

    Navigator *m_navigator = nullptr;
};

namespace CouponPaymentBinding {
void dependencies(BindingScope &scope);
}

#pragma once

#include "recharge_state.h"

#include "core/screen_controller_base.h"
#include "data/business/sales_payment_bill_req.h"
#include "data/model/loyalty/customer_item.h"
#include "dataservices/model/common_action_result.h"
#include "modules/sale/loyalty/stored_value_pending.h"
#include "modules/sale/loyalty/stored_value_sale.h"

#include <QPointer>
#include <QProperty>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class Navigator;
class PaymentViewModel;

// Tops up a member's deposit: the amount entered with the bonus the offers
// give, paid on the payment screen, booked here as a receivable bill with
// its payment, then credited at the loyalty backend. A paid top-up that did
// not reach the backend stays pending and is sent again, never paid again.
class RechargeController : public ScreenControllerBase {
    Q_OBJECT
public:
    RechargeState state;
    std::shared_ptr<PaymentViewModel> paymentViewModel;
    // The amount field's text.
    QProperty<QString> amountText{QStringLiteral("0.00")};
    CustomerItem customer;
    std::optional<StoredValueSale::Product> rechargeProduct;
    // Where "/payment" opens; the cashier window's when unset.
    QPointer<Navigator> navigator;
    // The top-up's own page, closed once paid whatever is above it.
    QPointer<QWidget> page;
    // Dialogs, awaited; tests keep the texts and give the answers.
    std::function<QCoro::Task<>(QString)> showMessage;
    std::function<QCoro::Task<>(QString)> showToast;
    std::function<QCoro::Task<bool>(QString)> confirm;

    RechargeController();

    // The route's opening: the member, the product and the offers, then a
    // pending top-up of the member offered again.
    QCoro::Task<> start(CustomerItem member);
    QCoro::Task<> getRechargeMaterial();
    QCoro::Task<> getRechargeStrategy();
    // The keypad's amount; the Part's own name of it is spelled otherwise.
    void rechargeAmountChanged(double amount);
    void valueChanged(double amount);
    // The bonus of the largest offer not above the amount; a stopped offer
    // gives nothing.
    static double giftFor(const QList<RechargeStrategyDTO> &strategies, double amount);
    // A whole amount keeps one decimal zero: 25 is "25.0".
    static QString plainNumber(double value);

    // OK of the page.
    QCoro::Task<> onRecharge();
    QCoro::Task<ApiResponse<CommonActionResult>> doPaymentOrder(SalesPaymentBillReq request);
    QCoro::Task<> afterPayment();
    // Asks to send the member's oldest pending top-up, and sends it as it
    // was kept. True when there was none or it went through.
    QCoro::Task<bool> resendPending();

    bool busy() const { return m_busy; }

private:
    QCoro::Task<> onSaveCustomer();
    QCoro::Task<> initPaymentModel(QString customerCode, QString customerName, QString email, QString clientId,
                                   double amount);

    bool m_busy = false;
};

#pragma once

#include "data/business/sales_order_dto.h"
#include "routes/route_arguments.h"
#include "common/api_response.h"
#include "data/business/sales_payment_bill_req.h"
#include "dataservices/model/common_action_result.h"

#include "core/navigator.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class OrderViewModel;
class PaymentViewModel;
class SalesDialogs;

// Paying a listed order that is not fully paid, shared by the sales-order
// list and the lay-by list: the full order into the shared order model, the
// shared payment model filled as the payment of that order, then the payment
// screen (or its coupon step first).
class OpenOrderPayment {
public:
    // Where the two lists differ.
    struct Options {
        double salesAmount = 0;
        // What is paid already; the payment's version is made from it.
        double paidAmount = 0;
        // The member's coupons are asked for, and "/couponpayment" opens
        // first when there are any.
        bool couponStep = true;
        // The order model takes the listed order's refer codes.
        bool referCodes = true;
        // The payment tops up the order's first receivable bill.
        bool billQuery = true;
    };

    OpenOrderPayment(std::shared_ptr<SalesDialogs> dialogs, std::shared_ptr<PaymentViewModel> payment,
                     std::shared_ptr<OrderViewModel> order);

    // Prepares the models, waits until the payment flow is over, then lists
    // again and clears the order model, paid or not; false when the full
    // order cannot be read back or there is no navigator.
    QCoro::Task<bool> open(SalesOrderMainDTO listed, Options options, QPointer<Navigator> navigator,
                           PaymentArgs arguments, std::function<QCoro::Task<>()> relist);
    // The models as the payment of `listed`; false without its full order.
    QCoro::Task<bool> prepare(SalesOrderMainDTO listed, Options options);
    // The customer of the payment's cusCode into both models.
    QCoro::Task<> fetchCustomer();
    QCoro::Task<> fetchValidCouponInfo(QString customerId, SalesOrderMainDTO order, double paidAmount);

    // The listed rows after the payment of the order `id`, shown until the
    // list is read again.
    static QList<SalesOrderMainDTO> withPayment(QList<SalesOrderMainDTO> orders, const QString &id,
                                                const PaymentViewModel &payment);
    // Stores the payment screen's payment against the payment's order.
    static QCoro::Task<ApiResponse<CommonActionResult>> store(std::shared_ptr<PaymentViewModel> payment,
                                                              SalesPaymentBillReq request);
    // The payment of a list's order with the list's own confirm and
    // after-payment steps, listed again once the payment flow is over.
    template<typename Controller>
    static QCoro::Task<bool> openFor(Controller *controller, SalesOrderMainDTO listed, Options options)
    {
        const QPointer<Controller> self(controller);
        PaymentArgs arguments;
        // Plain lambdas handing out the controller's tasks: the list stays
        // under the payment screen, so the controller outlives them.
        arguments.onPaymentConfirm = [controller](SalesPaymentBillReq request) {
            return controller->doPaymentOrder(std::move(request));
        };
        arguments.onAfterPayment = [controller]() { return controller->afterPayment(); };
        const std::function<QCoro::Task<>()> relist = [self]() { return relistIfAlive(self); };
        OpenOrderPayment flow(controller->dialogsHandle(), controller->paymentViewModel, controller->orderViewModel);
        const QPointer<Navigator> navigator(controller->paymentNavigator());
        const bool opened = co_await flow.open(listed, options, navigator, std::move(arguments), relist);
        co_return opened;
    }
    // Lists the screen's orders again while its controller is still there.
    template<typename Controller>
    static QCoro::Task<> relistIfAlive(QPointer<Controller> controller)
    {
        if (controller)
            co_await controller->fetchData();
    }
    // The given navigator, else the main window's.
    static Navigator *navigatorOr(const QPointer<Navigator> &given);
    // The id of the order a refund order refers to; nothing without one.
    static QCoro::Task<std::optional<QString>> referencedOrderId(QString orderCode);

private:
    // Until the payment screen now on top of `navigator` has closed; at once
    // when it is not on top.
    static QCoro::Task<> untilPaymentClosed(QPointer<Navigator> navigator);

    std::shared_ptr<SalesDialogs> m_dialogs;
    std::shared_ptr<PaymentViewModel> m_payment;
    std::shared_ptr<OrderViewModel> m_order;
};

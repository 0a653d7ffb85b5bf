/*
 * Reads the payment methods, the payment conditions and a member's coupons from the data services.
 * The two list reads return their rows, or nothing once the error has been shown; the coupon read
 * writes into the payment model instead. The functions keep no state between calls and do not
 * depend on each other's order.
 */
#include "payment_lists.h"

#include "data/model/sales/payment_view_model.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/model/loyalty/coupon_valid_req.h"
#include "dataservices/pay_con_data_service.h"
#include "dataservices/settlement_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "utils/text_tables.h"

#include <exception>

namespace PaymentLists {

namespace {

QString paymentDataUnreadable(const QString &message)
{
    return Texts::lookup(QStringLiteral("data_not_exist")) + QLatin1Char('.') + message;
}

} // namespace

QCoro::Task<std::optional<QList<SettlementBrief>>> fetchPaymentMethod(SalesDialogs &dialogs)
{
    SettlementDataService settlements;
    const ApiResponse<QList<SettlementBrief>> listed = co_await settlements.queryListAsync();
    if (!listed.isSuccess()) {
        co_await dialogs.message(SalesText(paymentDataUnreadable(listed.message)));
        co_return std::nullopt;
    }
    // A successful reply without data ends as an empty list, not as nothing, so callers can tell
    // it from a failed read.
    QList<SettlementBrief> open;
    for (const SettlementBrief &method : listed.data.value_or(QList<SettlementBrief>()))
        if (!method.stopFlag)
            open.append(method);
    co_return open;
}

QCoro::Task<std::optional<QList<PayConBrief>>> fetchPayCons(SalesDialogs &dialogs)
{
    PayConDataService conditions;
    const ApiResponse<QList<PayConBrief>> listed = co_await conditions.queryListAsync();
    if (!listed.isSuccess()) {
        co_await dialogs.message(SalesText(paymentDataUnreadable(listed.message)));
        co_return std::nullopt;
    }
    co_return listed.data.value_or(QList<PayConBrief>());
}

// dialogs and payment are held by reference across the waits, so both must outlive the task; the
// id and the request are its own copies.
QCoro::Task<> fetchValidCoupons(SalesDialogs &dialogs, PaymentViewModel &payment, QString customerId,
                                CouponValidReq request)
{
    // Kept until after the block: a catch handler cannot co_await, and the overlay comes down at
    // the block's end, before the message opens.
    QString failure;
    {
        OverlayUp overlay(dialogs);
        try {
            LoyaltyDataService loyalty;
            const ApiResponse<ValidCouponDTO> answer =
                co_await loyalty.getValidPreferential(LoyaltyPaths::validPreferential(customerId), request);
            if (answer.isSuccess() && answer.data) {
                // Stored even when the coupon list is empty; only the step change needs a coupon.
                payment.validCoupon = answer.data;
                if (answer.data->couponList && !answer.data->couponList->isEmpty())
                    payment.paymentStep = PaymentStepEnum::coupon;
            } else {
                failure = answer.message;
            }
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    if (!failure.isEmpty())
        co_await dialogs.message(SalesText(failure));
}

} // namespace PaymentLists

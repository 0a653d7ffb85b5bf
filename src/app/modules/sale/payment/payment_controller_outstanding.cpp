/*
 * Pays a tender by closing a customer's outstanding ledger items. outstandingPay opens the
 * selection page through chooseOutstandingItems, waits for the chosen items, turns each into a
 * sub-activity and puts their sum on the tender. Nothing is written to the tender before a
 * non-empty selection is known.
 */
#include "payment_controller.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "routes/app_routes.h"

#include "utils/decimal.h"
#include "utils/number_extensions.h"

namespace {

Decimal outstandingDec(double value)
{
    return BrannixNum::toDigitDecimal(value);
}

} // namespace

QCoro::Task<std::optional<QList<ArCloseItemDTO>>>
PaymentController::chooseOutstandingItems(ArOutstandingArgs args)
{
    MainWindow *window = MainWindow::primary();
    if (!window || !window->navigator())
        co_return std::nullopt;
    co_return co_await window->navigator()->push(AppRoutes::aroutstanding, std::move(args));
}

QCoro::Task<bool> PaymentController::outstandingPay(double amount, PaymentTender tender,
                                                    SettlementBrief method)
{
    // The controller may go away during the wait, so the coroutine holds its own references and
    // touches the tender only while the flag is still true.
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    ArOutstandingArgs args;
    args.toPayAmount = amount;
    args.cusCode = payment->cusCode;
    args.cusName = payment->cusName;
    args.cloud = true;
    const std::optional<QList<ArCloseItemDTO>> chosen =
        co_await chooseOutstandingItems(std::move(args));
    // No value, for instance without a main window, ends here with nothing changed; an empty list
    // still refreshes the balance.
    if (!*alive || !chosen)
        co_return false;
    if (chosen->isEmpty()) {
        payment->refreshBalance();
        co_return false;
    }
    // Items come signed as the ledger has them; the tender pays them back.
    const Decimal sign{qint64(NumberCompare::lessThan(amount, 0) ? 1 : -1)};
    std::vector<PaymentActivityDTO> subs;
    Decimal total;
    for (const ArCloseItemDTO &item : *chosen) {
        // With an amount of 50, an item of -30 becomes 30; with an amount of -50 it stays -30.
        const Decimal itemAmount = sign * outstandingDec(JsonNumbers::orZero(item.payAmount));
        PaymentTender sub =
            buildPaymentActivity(itemAmount.toDouble(), method, 0.0, 0, 0, std::nullopt, 0.0);
        sub->referRefundNeedBillCode = item.needBillCode;
        sub->referRefundNeedBillID = item.needBillID;
        subs.push_back(*sub);
        total = total + itemAmount;
    }
    tender->subActivities = std::move(subs);
    tender->payAmount = NumberRounding::toMoney(total.toDouble());
    tender->isPending = false;
    payment->refreshBalance();
    payment->refreshPaymentActivityListUI();
    co_return true;
}

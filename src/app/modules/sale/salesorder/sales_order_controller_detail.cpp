/*
 * Loads a selected order in three steps, namely the order with its lines, its customer, and its
 * bills with their payments, and derives from them what the screen offers. loadSelection runs the
 * steps one after another and stops as soon as a newer selection has taken over. Each fetch notes
 * m_selectionTicket before its first wait, turns a thrown error into a failed answer, and writes
 * to `state` only if that ticket is still current. The coupon payment is looked up last, because
 * it needs the payments the bills brought.
 */
#include "sales_order_controller.h"

#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "data/infrastructure/cctv_launcher.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "dataservices/settlement_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/salesorder/widgets/refundable_amounts.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

#include <QPointer>

#include <exception>

// The order is taken by value, since a reference could dangle across the waits. A failed step does
// not stop the next one: a missing customer still leaves the bills to be read.
QCoro::Task<> SalesOrderController::loadSelection(SalesOrderMainDTO order, LoadGeneration::Ticket ticket)
{
    QPointer<SalesOrderController> self(this);
    co_await fetchOrderInfoData(order);
    if (!self || !m_selections.isCurrent(ticket))
        co_return;
    co_await fetchCustomerInfo(order);
    if (!self || !m_selections.isCurrent(ticket))
        co_return;
    co_await fetchArNeedAndPayments(order);
}

// Also used by toRefundPage when refund mode is left, where the freshly read lines replace those
// with entered quantities.
QCoro::Task<> SalesOrderController::fetchOrderInfoData(SalesOrderMainDTO order)
{
    QPointer<SalesOrderController> self(this);
    // Read before the first wait; afterwards the member may already hold a newer selection's
    // ticket, and the comparison below would then accept an old answer.
    const LoadGeneration::Ticket ticket = m_selectionTicket;
    dialogs().showLoading();
    SalesOrderIdSet idSet;
    idSet.orderCode = order.orderCode;
    idSet.clientOrderMainID = order.clientOrderMainID;
    ApiResponse<SalesOrderMainDTO> answer;
    try {
        SalesOrderDataService service;
        answer = co_await service.getSalesOrderByIdSet(idSet);
    } catch (const std::exception &error) {
        // Failure is stored rather than shown here, because co_await cannot stand in a catch
        // block.
        answer = ApiResponse<SalesOrderMainDTO>::failure(QString::fromUtf8(error.what()));
    }
    if (!self || !m_selections.isCurrent(ticket))
        co_return;
    if (answer.isSuccess() && answer.data) {
        // Void lines stay in the order but are not counted: three lines with one void give an item
        // count of 2.
        int lines = 0;
        for (const SalesOrderItemDTO &line : answer.data->items.value_or(QList<SalesOrderItemDTO>()))
            if (!line.voidFlag)
                ++lines;
        state.selectedOrder = *answer.data;
        state.orderItemCount = lines;
        emit state.refundLinesChanged();
    } else {
        co_await dialogs().message(SalesText(answer.message));
    }
    // Tested again, since the controller may have gone while the message was open.
    if (self)
        dialogs().dismissLoading();
}

// Without an answer selectedCustomer stays empty, as selectOrder left it, and buildRefundModel
// then falls back to the names on the order itself.
QCoro::Task<> SalesOrderController::fetchCustomerInfo(SalesOrderMainDTO order)
{
    QPointer<SalesOrderController> self(this);
    const LoadGeneration::Ticket ticket = m_selectionTicket;
    dialogs().showLoading();
    CustomerUniqueQuery query;
    query.cusCode = order.cusCode;
    query.clientCusID = order.clientCusID;
    ApiResponse<CustomerBrief> answer;
    try {
        CustomerDataService service;
        answer = co_await service.queryUniqueCustomer(query);
    } catch (const std::exception &error) {
        answer = ApiResponse<CustomerBrief>::failure(QString::fromUtf8(error.what()));
    }
    if (!self || !m_selections.isCurrent(ticket))
        co_return;
    if (answer.isSuccess() && answer.data)
        state.selectedCustomer = *answer.data;
    else if (answer.isSuccess())
        co_await dialogs().message(SalesText("customer_not_exist"));
    else
        co_await dialogs().message(SalesText(answer.message));
    if (self)
        dialogs().dismissLoading();
}

// Sums the bills of the order into the figures of the payment panel, then looks for a coupon among
// the payments found.
QCoro::Task<> SalesOrderController::fetchArNeedAndPayments(SalesOrderMainDTO order)
{
    QPointer<SalesOrderController> self(this);
    const LoadGeneration::Ticket ticket = m_selectionTicket;
    dialogs().showLoading();
    // The payments are appended one bill at a time below, so a repeated load has to start from an
    // empty list or it would show them twice.
    resetBillFigures();
    ArNeedQC query;
    query.deptCode = configXService().deptCode;
    query.referMainCode = order.orderCode;
    query.referBillCode = order.billCode;
    query.withPayments = true;
    ApiResponse<QList<ArNeedBillDTO>> answer;
    try {
        ArNeedBillService service;
        answer = co_await service.queryArNeeds(query);
    } catch (const std::exception &error) {
        answer = ApiResponse<QList<ArNeedBillDTO>>::failure(QString::fromUtf8(error.what()));
    }
    if (!self || !m_selections.isCurrent(ticket))
        co_return;
    if (answer.isSuccess()) {
        // A successful answer without data counts as no bills: the sums are 0 and the total is the
        // order's own amount.
        const QList<ArNeedBillDTO> bills = answer.data.value_or(QList<ArNeedBillDTO>());
        Decimal paid, surcharge, special, rounding;
        int payments = 0;
        for (const ArNeedBillDTO &bill : bills) {
            const auto dec = [](const std::optional<JsonNumber> &value) {
                return BrannixNum::toDigitDecimal(JsonNumbers::orZero(value));
            };
            // What the customer paid includes both charges. A bill with 50.00 paid, 1.00 surcharge
            // and 0.50 special charge adds 51.50 here, while its rounding is summed apart and
            // enters neither this figure nor the total.
            paid += dec(bill.ePayAmount) + dec(bill.eSurcharge) + dec(bill.eSpecialCharge);
            surcharge += dec(bill.eSurcharge);
            special += dec(bill.eSpecialCharge);
            rounding += dec(bill.eRoundingAmount);
            const QList<ArPayActivityBrief> activities = bill.payActivities.value_or(QList<ArPayActivityBrief>());
            payments += int(activities.size());
            payActivities.append(activities);
        }
        state.needBills = bills;
        state.paidAmount = paid.toDouble();
        state.surchargeAmount = surcharge.toDouble();
        state.specialChargeAmount = special.toDouble();
        state.roundingAmount = rounding.toDouble();
        state.paymentCount = payments;
        // The charges are added to the order's amount so that total and paid compare like with
        // like: 50.00 with the charges above gives 51.50, the same as was paid.
        state.totalAmount = (BrannixNum::toDigitDecimal(JsonNumbers::orZero(order.totalFAmount)) + surcharge + special)
                                .toDouble();
    } else {
        co_await dialogs().message(SalesText(answer.message));
    }
    if (!self)
        co_return;
    dialogs().dismissLoading();
    co_await setPremiseProcessRefund();
}

// Finds the coupon payment that toRefundPage later takes into account. A failure stays silent and
// leaves no coupon, which toRefundPage treats as an amount of 0.
QCoro::Task<> SalesOrderController::setPremiseProcessRefund()
{
    QPointer<SalesOrderController> self(this);
    const LoadGeneration::Ticket ticket = m_selectionTicket;
    couponPayActivity.reset();
    if (payActivities.isEmpty())
        co_return;
    ApiResponse<QList<SettlementBrief>> methods;
    try {
        SettlementDataService service;
        methods = co_await service.queryListAsync();
    } catch (const std::exception &) {
        co_return;
    }
    // The ticket matters here too, because payActivities is a member and may by now belong to
    // another order.
    if (!self || !m_selections.isCurrent(ticket) || !methods.isSuccess() || !methods.data)
        co_return;
    couponPayActivity = RefundableAmounts::findCouponPayment(payActivities, *methods.data);
}

// The client reads its arguments by position, so a missing setting is passed as an empty string
// and not left out.
QStringList SalesOrderController::cctvArguments(const SalesOrderMainDTO &order)
{
    const ConfigXService &config = configXService();
    QString moment;
    const QString local = order.localBillTime.value_or(QString());
    if (!local.isEmpty()) {
        const std::optional<QDateTime> time = TimeText::tryParse(local, TimeText::Zoneless::Local);
        // A local bill time that cannot be parsed is passed on as it was stored.
        moment = time ? BrannixDateTime::formatString(time->toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                      : local;
    } else if (const std::optional<QDateTime> made =
                   TimeText::tryParse(order.makeTime.value_or(QString()), TimeText::Zoneless::Utc)) {
        moment = made->toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    const QString cctvID = order.cctvID.value_or(QString());
    return {QStringLiteral("DH"),
            config.cctvIP.value_or(QString()),
            config.cctvUser.value_or(QString()),
            config.cctvPassword.value_or(QString()),
            QStringLiteral("300"),
            QStringLiteral("1"),
            QStringLiteral("1"),
            moment,
            cctvID.isEmpty() ? QStringLiteral("0") : cctvID};
}

// Only a failed start is reported, and the text tells a missing program path from a client that
// did not start.
void SalesOrderController::callCCTVVideo(const SalesOrderMainDTO &order)
{
    const QString program = configXService().cctvClientPath.value_or(QString());
    if (CctvLauncher::current().start(program, cctvArguments(order)))
        return;
    dialogs().snackBar(SalesText("CCTV"), SalesText(QStringLiteral("Error launching EXE: %1")
                                                        .arg(program.isEmpty() ? QStringLiteral("no client program")
                                                                               : QStringLiteral("the client did not start"))));
}

// The right is tested twice: as the last listing stored it in `state`, and as the settings hold it
// now. A missing accounted count is taken as 0, which means not invoiced.
bool SalesOrderController::refundOffered() const
{
    const std::optional<SalesOrderMainDTO> order = state.selectedOrder.value();
    if (!order || !state.refundAllowed.value() || order->eAccountedCount.value_or(0) == 0)
        return false;
    bool giveBack = false;
    for (const SalesOrderItemDTO &line : order->items.value_or(QList<SalesOrderItemDTO>()))
        if (JsonNumbers::orZero(line.quantity) > 0)
            giveBack = true;
    return giveBack && infraOptions().authSettings.inPermission(QString::fromLatin1(kRefundRight));
}

// Works from the right read at the last listing; showPayment asks for it again before anything
// opens.
bool SalesOrderController::paymentOffered() const
{
    const std::optional<SalesOrderMainDTO> order = state.selectedOrder.value();
    return order && !order->isPaid() && !state.refundMode.value() && state.checkOutAllowed.value();
}

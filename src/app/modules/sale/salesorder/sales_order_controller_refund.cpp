/*
 * Turns the loaded order into a refund order. toRefundPage works out what each line can give back
 * and remembers it, the keypad and the reason choice then edit the lines, and buildRefundModel
 * copies the chosen ones with negative quantities into a new order. Edits to the lines go through
 * mutateSelectedOrder, which keeps `state` and its listeners in step. Rows in the panel count
 * non-void lines only, so a row must be translated by refundLinePositions before it can index the
 * order's lines.
 */
#include "sales_order_controller.h"

#include "config/config_x_service.h"
#include "data/common/document_amounts.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/return_reason_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/salesorder/widgets/refundable_amounts.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"

#include <QPointer>

#include <exception>

// Changes a copy and puts it back whole, then announces the lines. Without a selected order the
// callback is not run. It runs before this returns, so callers may capture their locals by
// reference.
void SalesOrderController::mutateSelectedOrder(const std::function<void(SalesOrderMainDTO &)> &change)
{
    std::optional<SalesOrderMainDTO> order = state.selectedOrder.value();
    if (!order)
        return;
    change(*order);
    state.selectedOrder = order;
    emit state.refundLinesChanged();
}

QCoro::Task<> SalesOrderController::pressRefund()
{
    QPointer<SalesOrderController> self(this);
    const bool permitted = co_await configXService().checkPermission(QString::fromLatin1(kRefundRight));
    if (!permitted || !self)
        co_return;
    co_await toRefundPage(true);
}

// Entering prepares the refundable amounts and the reasons; leaving reads the order again, which
// throws away the quantities and reasons entered so far.
QCoro::Task<> SalesOrderController::toRefundPage(bool enter)
{
    QPointer<SalesOrderController> self(this);
    state.refundMode = enter;
    // A row index of an earlier visit would land on another line.
    state.refundItemIndex = SalesOrderState::noSelection;
    refundInputText.clear();
    if (!enter) {
        if (const std::optional<SalesOrderMainDTO> order = state.selectedOrder.value())
            co_await fetchOrderInfoData(*order);
        co_return;
    }
    const double coupon = couponPayActivity ? JsonNumbers::orZero(couponPayActivity->payAmount) : 0.0;
    m_lineRefundable.clear();
    mutateSelectedOrder([&](SalesOrderMainDTO &order) {
        RefundableAmounts::calRefundableAmount(order, coupon);
        // Each line's full amount is noted now, because confirmRefundQuantity later overwrites
        // refundableAmount with the share of the entered units.
        for (const SalesOrderItemDTO &line : order.items.value_or(QList<SalesOrderItemDTO>()))
            m_lineRefundable.insert(line.orderSubID.value_or(0), line.refundableAmount.value_or(0));
    });
    co_await fetchRefundReason();
    Q_UNUSED(self);
}

// Reasons of this department and those without one are read, except stopped ones. A failure shows
// no message and leaves returnReasons empty, while the texts gathered earlier remain.
QCoro::Task<> SalesOrderController::fetchRefundReason()
{
    QPointer<SalesOrderController> self(this);
    QueryListArgs args;
    args.whereSql = QStringLiteral("(deptCode = ? OR deptCode IS NULL OR deptCode = '') AND "
                                   "(stopFlag IS NULL OR stopFlag = 0)");
    args.whereArgs = {configXService().deptCode};
    ApiResponse<QList<ReturnReasonBrief>> answer;
    try {
        ReturnReasonDataService service;
        answer = co_await service.queryListAsync(args);
    } catch (const std::exception &error) {
        answer = ApiResponse<QList<ReturnReasonBrief>>::failure(QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    returnReasons.clear();
    if (!answer.isSuccess() || !answer.data)
        co_return;
    returnReasons = *answer.data;
    for (const ReturnReasonBrief &reason : returnReasons)
        returnReasonTexts.insert(reason.reasonCode.value_or(QString()), reason.reason.value_or(QString()));
    emit state.refundLinesChanged();
}

QList<int> SalesOrderController::refundLinePositions() const
{
    QList<int> positions;
    const std::optional<SalesOrderMainDTO> order = state.selectedOrder.value();
    if (!order)
        return positions;
    const QList<SalesOrderItemDTO> lines = order->items.value_or(QList<SalesOrderItemDTO>());
    for (int i = 0; i < lines.size(); ++i)
        if (!lines.at(i).voidFlag)
            positions.append(i);
    return positions;
}

// `position` is a row of the panel, not an index into the order's lines; confirmRefundQuantity
// does the translation.
void SalesOrderController::selectRefundLine(int position)
{
    state.refundItemIndex = position;
    refundInputText.clear();
}

// Writes the entered quantity and its amount to the selected line, or refuses it when it exceeds
// what is left to return.
QCoro::Task<> SalesOrderController::confirmRefundQuantity(std::optional<double> value)
{
    const QList<int> positions = refundLinePositions();
    const int row = state.refundItemIndex.value();
    // Covers noSelection as well as a row that the present lines no longer reach. Past this test
    // the order and its lines exist, which the unchecked access below relies on.
    if (row < 0 || row >= positions.size())
        co_return;
    const int index = positions.at(row);
    const SalesOrderItemDTO line = state.selectedOrder.value()->items->at(index);
    const double entered = value.value_or(0);
    const double left = RefundableAmounts::refundableQuantity(line);
    // The second test lets through an excess that is mere floating-point noise. With 2 left, 3 is
    // refused.
    if (entered > left && !consideredAsZero(entered - left)) {
        refundInputText.clear();
        QStringList shown;
        shown.append(NumberDisplay::toQuantityString(entered));
        const SalesText refused(QStringLiteral("refund_qty_not_returnable"), shown);
        co_await dialogs().message(refused);
        co_return;
    }
    // The remembered amount comes first, since the line's own may already be a share. On a line of
    // 3 units worth 30.00, entering 1 and then 3 has to start again from 30.00 and not from the
    // share of one unit.
    const double whole = m_lineRefundable.value(line.orderSubID.value_or(0), line.refundableAmount.value_or(0));
    mutateSelectedOrder([&](SalesOrderMainDTO &order) {
        SalesOrderItemDTO &target = (*order.items)[index];
        target.itemDiscountRate = 0;
        target.sharedDiscountAmt = 0;
        target.sharedDiscountRate = 0;
        // An empty entry is stored as no quantity, and buildRefundModel then passes the line over.
        target.refundQuantity = value;
        target.refundableAmount = RefundableAmounts::refundAmountFor(target, entered, whole);
    });
}

void SalesOrderController::chooseReason(int position, const QString &reasonCode)
{
    const QList<int> positions = refundLinePositions();
    // An empty code changes nothing, so a reason can be replaced here but not removed.
    if (reasonCode.isEmpty() || position < 0 || position >= positions.size())
        return;
    const int index = positions.at(position);
    const QString text = returnReasonTexts.value(reasonCode);
    mutateSelectedOrder([&](SalesOrderMainDTO &order) {
        SalesOrderItemDTO &target = (*order.items)[index];
        target.rReasonCode = reasonCode;
        target.returnReason = text;
    });
}

namespace {

// The refund order's customer; without the customer's record the order's
// own names stand. Out of the coroutine: GCC 12 destroys a conditional's
// temporary there twice.
void fillRefundCustomer(OrderViewModel &model, const SalesOrderMainDTO &order,
                        const std::optional<CustomerBrief> &customer)
{
    model.cusCode = order.cusCode.value_or(QString());
    if (customer) {
        // The first of name, code and identity code that is present is used; a name that is
        // present but empty still counts as present.
        model.cusName = customer->cusName.value_or(customer->cusCode.value_or(customer->identityCode.value_or(QString())));
        model.email = customer->email.value_or(QString());
        model.priceID = customer->priceID.value_or(0);
        model.customerId = customer->customerId.value_or(QString());
        model.memberCode = customer->memberCode.value_or(QString());
        model.clientCusID = customer->clientCusID.value_or(QString());
        return;
    }
    model.cusName = order.cusName.value_or(order.cusCode.value_or(QString()));
    model.email = QString();
    model.priceID = order.priceID.value_or(0);
    model.customerId = order.customerId.value_or(QString());
    model.memberCode = order.memberCode.value_or(QString());
    model.clientCusID = order.clientCusID.value_or(QString());
}

} // namespace

// Checks the entered quantities, builds the new order and hands it to closeWithRefund. An empty
// result means that nothing was handed over.
QCoro::Task<std::shared_ptr<OrderViewModel>> SalesOrderController::buildRefundModel()
{
    QPointer<SalesOrderController> self(this);
    const std::optional<SalesOrderMainDTO> selected = state.selectedOrder.value();
    if (!selected)
        co_return std::shared_ptr<OrderViewModel>();
    const SalesOrderMainDTO order = *selected;
    QList<SalesOrderItemDTO> chosen;
    for (const SalesOrderItemDTO &line : order.items.value_or(QList<SalesOrderItemDTO>()))
        if (!line.voidFlag && line.refundQuantity.value_or(0) > 0)
            chosen.append(line);
    if (chosen.isEmpty())
        co_return std::shared_ptr<OrderViewModel>();
    // What this and earlier refunds give back stays within what was paid (a
    // deposit must not return the whole order).
    if (RefundableAmounts::exceedsPaid(order, m_lineRefundable)) {
        co_await dialogs().message(SalesText("refund_cannot_be_larger_than_paid"));
        co_return std::shared_ptr<OrderViewModel>();
    }
    // Copied before the waits below, so that a selection made meanwhile cannot put another
    // customer on this refund.
    const std::optional<CustomerBrief> customer = state.selectedCustomer.value();
    auto model = std::make_shared<OrderViewModel>();
    co_await model->newOrder();
    if (!self)
        co_return std::shared_ptr<OrderViewModel>();
    // Filled after newOrder has finished, so its setup cannot replace the customer.
    fillRefundCustomer(*model, order, customer);
    model->isDefaultCustomer = false;
    model->referBillCode = QStringLiteral("1220");
    model->referMainCode = order.orderCode;
    // Ties the shared payment model to the order being refunded.
    paymentViewModel->refundOrderNo = order.clientOrderMainID;

    ArNeedQC query;
    query.referMainCode = order.orderCode;
    try {
        ArNeedBillService bills;
        const ApiResponse<QList<ArNeedBillDTO>> listed = co_await bills.queryArNeeds(query);
        if (listed.isSuccess() && listed.data && !listed.data->isEmpty())
            model->originalEntityCode = listed.data->first().needBillCode;
    } catch (const std::exception &) {
        // The refund is handed over without its bill code.
    }
    if (!self)
        co_return std::shared_ptr<OrderViewModel>();

    qint64 number = 0;
    for (const SalesOrderItemDTO &source : chosen) {
        // The round trip through JSON gives the refund its own line, so the changes below do not
        // reach the order on the screen.
        SalesOrderItemDTO line = SalesOrderItemDTO::fromJson(source.toJson());
        const double quantity = source.refundQuantity.value_or(0);
        line.quantity = source.scalable ? NumberRounding::toPrecision(quantity, 3) : NumberRounding::toMoney(quantity);
        // A refund is an order line with its quantity below zero: 2 units given back become -2.
        line.quantity = -JsonNumbers::orZero(line.quantity);
        line.serialItems.reset();
        // The link to the sold line is kept here before the new line takes its own number, counted
        // from 1 within the refund.
        line.referSubID = source.orderSubID;
        line.orderSubID = ++number;
        line.clientOrderSubID.reset();
        // Nothing of the new line has been invoiced or moved yet, so the counts copied from the
        // sale start again at 0.
        line.eAccountedQuantity = 0;
        line.ePurchaseQuantity = 0;
        line.eConsignedQuantity = 0;
        line.eStockQuantity = 0;
        line.eReturnStockQuantity = 0;
        // Stays positive, unlike `quantity`.
        line.refundQuantity = source.refundQuantity;
        line.billPrice = source.refundablePrice.value_or(0);
        line.price = source.refundablePrice.value_or(0);
        line.deductAmount = 0;
        line.sharedDiscountRate = 0;
        line.sharedDiscountAmt = 0;
        line.deductRate = 0;
        OrderViewModel::calcPriceAndAmount(line, ChangeOrderTypeEnum::quantity);
        // The refund gives its share of the line's amount, not the rounded
        // unit price times the units.
        const Decimal amount = Decimal::fromDouble(source.refundableAmount.value_or(0)).rounded(2);
        if (!(DocumentAmounts::of(line.billAmount) + amount).isZero()) {
            line.billAmount = DocumentAmounts::money(-amount);
            OrderViewModel::calcPriceAndAmount(line, ChangeOrderTypeEnum::pricing);
        }
        model->orderItemList.append(std::make_shared<SalesOrderItemDTO>(line));
    }
    // Needs the complete list, so it runs after the last line is added.
    model->calcOrderingSummaryInfo();
    // The callback and the caller receive the same model, not two copies.
    if (closeWithRefund)
        closeWithRefund(model);
    co_return model;
}

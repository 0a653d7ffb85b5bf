/*
 * Runs the sale screen's dialog flows: re-entering serial numbers, editing the selected line,
 * choosing promotion rewards and turning keypad input into order actions. An entry flow awaits its
 * dialogs, calls restartScannerListener when they are done, and only then changes the order. The
 * order is shared state guarded by orderMutex. Methods that take the mutex themselves, such as
 * removeItem, changeQty and addPromotionRewardItem, are called with no guard held, while direct
 * changes to the order take the guard here.
 */
#include "home_controller.h"

#include "modules/sale/home/order_widgets/order_item_list_widget.h"
#include "modules/sale/home/sales_dialogs.h"
#include "utils/number_extensions.h"
#include "utils/string_util.h"
#include "utils/strict_number.h"

#include <algorithm>

// Works only on a line that already has serial entries. A cancelled dialog changes nothing, an
// emptied list removes the line, and any other answer replaces the entries and sets the quantity
// from them.
QCoro::Task<> HomeController::showSerialNoDialog(OrderLine line)
{
    if (!line || line->serialItems.value_or(QList<SalesSerialSubDTO>()).isEmpty())
        co_return;
    const qint64 tracking = line->exTrackingType.value_or(0);
    // A copy, so that the size comparison after the dialog still sees the list as it was before.
    const QList<SalesSerialSubDTO> before = *line->serialItems;
    const std::optional<QList<SalesSerialSubDTO>> entered = co_await dialogs().serialEntry(tracking, before);
    restartScannerListener();
    if (!entered)
        co_return;
    // Handled before the guard below is taken, because removeItem locks orderMutex itself.
    if (entered->isEmpty()) {
        co_await removeItem(line);
        co_return;
    }
    Decimal sum;
    for (const SalesSerialSubDTO &entry : *entered)
        sum += Decimal::fromDouble(entry.serialNumberQuantity ? entry.serialNumberQuantity->toDouble() : 0);
    // Tracking type 2 sums the entry quantities; other types count one per entry. Entries of 1.5,
    // 2 and 0.5 give 4 under type 2 and 3 otherwise.
    const double quantity = tracking == 2 ? sum.toDouble() : double(entered->size());
    bool changed = false;
    {
        AsyncMutex::Guard guard = co_await orderMutex.lock();
        // The line may have left the order while the dialog was open. The search compares shared
        // pointers, so an equal line held in another object does not count.
        if (!orderModel->orderItemList.contains(line))
            co_return;
        // Worked out before the line is updated, as it needs the old quantity. Swapping one serial
        // for another of the same quantity stores the new entries but asks for no new price.
        changed = entered->size() != before.size() || JsonNumbers::orZero(line->quantity) != quantity;
        line->serialItems = *entered;
        // The amounts follow the count, with or without a customer to re-price for.
        orderModel->changeOrderItem(line, ChangeOrderTypeEnum::quantity, OrderViewModel::LineChange().withQty(quantity));
    }
    // reCalItemPrice locks orderMutex itself, so the guard's block has to end before this call.
    if (changed)
        co_await reCalItemPrice();
    sendOrderToSecond();
}

// Reward lines are refused before a dialog opens. The methods called with the answer look the line
// up again through getSelectItem, so they rely on the selection and not on the pointer taken here.
QCoro::Task<> HomeController::orderItemEditAction(OrderItemEditActions edit)
{
    const OrderLine line = getSelectItem();
    if (!line)
        co_return;
    if (line->sellKind.value_or(1) == 2) {
        co_await dialogs().message(SalesText("reward_item_cannot_adjust_msg"));
        co_return;
    }
    if (edit == OrderItemEditActions::discount) {
        const LineNumberAnswer answer = co_await dialogs().lineNumberInput(SalesText("modify_item_discount"), 2, false);
        restartScannerListener();
        if (!answer.number)
            co_return;
        // singleItemDiscount reads and changes the order without locking, so its caller has to
        // hold the mutex.
        AsyncMutex::Guard guard = co_await orderMutex.lock();
        orderModel->setOrderDiscount(0);
        co_await singleItemDiscount(*answer.number);
    } else if (edit == OrderItemEditActions::price) {
        // applyPrice sets sellKind to 3 for a typed price. A cleaned answer leads to
        // resetItemPrice, which puts the kind back to 1 and fetches the agreed price again.
        const bool handPriced = line->sellKind.value_or(1) == 3;
        const LineNumberAnswer answer =
            co_await dialogs().lineNumberInput(SalesText("modify_item_price"), 2, handPriced);
        restartScannerListener();
        if (answer.cleaned)
            co_await resetItemPrice();
        else if (answer.number)
            co_await changePrice(*answer.number);
    } else if (!state.orderUnitConversionEnabled.value()) {
        const LineNumberAnswer answer = co_await dialogs().lineNumberInput(SalesText("modify_item_qty"), 3, false);
        restartScannerListener();
        if (answer.number)
            co_await changeQty(*answer.number);
    } else {
        const QString code = line->materialCode.value_or(QString());
        const std::optional<QList<MaterialUnitBrief>> units = co_await fetchMaterialUnit(code);
        const std::optional<MaterialInfoBrief> product = co_await fetchProductByItemCode(code);
        if (!units || units->isEmpty())
            co_return;
        // Falls back to a unit that carries only the line's code when the list does not hold it,
        // so the dialog has a current unit in either case.
        MaterialUnitBrief current;
        current.unitCode = line->unitCode;
        for (const MaterialUnitBrief &unit : *units)
            if (unit.unitCode == line->unitCode)
                current = unit;
        const double quantity = JsonNumbers::orZero(line->quantity);
        const std::optional<UnitConversionAnswer> answer =
            co_await dialogs().convertUnit(*units, current, quantity, product && product->unitRoundingUp);
        restartScannerListener();
        if (!answer || !answer->quantity)
            co_return;
        const MaterialUnitBrief unit = answer->unit.value_or(current);
        // The line's own quantity in its own unit changes nothing.
        if (*answer->quantity == quantity && unit.unitCode == line->unitCode)
            co_return;
        co_await changeQty(*answer->quantity, unit);
    }
}

QList<SellPromotionRewardItemDTO> HomeController::rewardsWithSurplus() const
{
    QList<SellPromotionRewardItemDTO> open;
    const std::optional<SellPromotionRewardResult> &result = orderModel->rewardResult;
    if (!result || !result->rewards)
        return open;
    for (const SellPromotionRewardItemDTO &reward : *result->rewards)
        if (NumberCompare::greaterThan(reward.getSurplusQuantityRewarded().toDouble(), 0.0))
            open.append(reward);
    return open;
}

QCoro::Task<> HomeController::addPromotionRewards()
{
    const QList<SellPromotionRewardItemDTO> open = rewardsWithSurplus();
    if (open.isEmpty())
        co_return;
    SellPromotionRewardItemDTO reward = open.first();
    if (open.size() > 1) {
        QList<SalesChoice> choices;
        // The choice id is the index into open, which is why the answer is checked against the
        // list's range before it is used.
        for (int i = 0; i < open.size(); ++i)
            choices.append({i, SalesText(open[i].sellPromotionName.value_or(QString()) + QStringLiteral("-")
                                         + open[i].descriptionOnOrder.value_or(QString()))});
        const std::optional<int> picked = co_await dialogs().select(SalesText("promotion"), choices);
        if (!picked || *picked < 0 || *picked >= open.size()) {
            restartScannerListener();
            co_return;
        }
        // The first reward of the result with that id, as the keys name them.
        const QString key = QString::number(open[*picked].rewardBuzId.value_or(0));
        // Rewards that share an id resolve to the earliest one: with ids 7, 9 and 7, picking the
        // third takes the first.
        for (const SellPromotionRewardItemDTO &each : open) {
            if (QString::number(each.rewardBuzId.value_or(0)) == key) {
                reward = each;
                break;
            }
        }
    }
    RewardProductsRequest request;
    request.title = reward.sellPromotionName.value_or(QString()) + QStringLiteral("(")
                    + reward.descriptionOnOrder.value_or(QString()) + QStringLiteral(")");
    request.maxQuantity = reward.getSurplusQuantityRewarded().toDouble();
    request.discountRate = JsonNumbers::toDouble(reward.discountRateRewarded);
    request.wholesale = reward.sellOperateType == SellOperateTypeEnum::wholesale;
    request.amongRewarded = reward.amongRewarded;
    request.exceptAmongRewarded = reward.exceptAmongRewarded;
    const std::optional<QList<SalesProductItem>> picks = co_await dialogs().rewardProducts(std::move(request));
    restartScannerListener();
    if (!picks)
        co_return;
    // addPromotionRewardItem locks and unlocks orderMutex for one pick at a time and recounts the
    // rewards after it, so this loop must not hold a guard. Kind 2 is what marks a reward.
    for (SalesProductItem item : *picks) {
        item.sellKind = 2;
        item.rewardId = QString::number(reward.rewardBuzId.value_or(0));
        item.promotionId = reward.sellPromotionID;
        co_await addPromotionRewardItem(std::move(item));
    }
}

// Maps a mode key and the typed text to an order action. A lone "-" is treated as a sign key and
// not as a number; an unknown mode does nothing.
QCoro::Task<> HomeController::onKeypadModePress(QString modeKey, QString text)
{
    const bool minus = text == QStringLiteral("-");
    // Quantities may go below zero; prices, rates and steps take no sign.
    const auto read = [](const std::optional<QString> &cut, bool sign = false) -> std::optional<double> {
        const std::optional<Decimal> value = StrictNumber::readTyped(cut.value_or(QString()), sign);
        return value ? std::optional<double>(value->toDouble()) : std::nullopt;
    };
    if (modeKey == QStringLiteral("plu")) {
        if (!minus) {
            // Built apart, as every temporary GCC 12 would hold inside a co_await.
            QCoro::Task<> pressing = onActionButtonPress(OrderButtonActions::changePlu, QVariant(text));
            co_await std::move(pressing);
        }
    } else if (modeKey == QStringLiteral("qty+-")) {
        // On a line of 3, "-" leads to 2, empty text to 4 and "2" to 5. Text that cannot be read
        // becomes a step of 0.
        double step = 1;
        if (minus)
            step = -1;
        else if (!text.isEmpty())
            step = read(simplifyDecimal(text, 2)).value_or(0);
        co_await onActionButtonPress(OrderButtonActions::increaseQty, step);
    } else if (modeKey == QStringLiteral("qty")) {
        if (minus) {
            co_await onActionButtonPress(OrderButtonActions::negativeQty);
        } else if (const std::optional<double> quantity = read(simplifyDecimal(text, 3), true)) {
            co_await onActionButtonPress(OrderButtonActions::changeQty, *quantity);
        }
    } else if (modeKey == QStringLiteral("price")) {
        if (minus)
            co_return;
        const std::optional<double> price = read(simplifyDecimal(text, 2));
        if (!price)
            co_return;
        // Asked after the number was read, so unreadable input ends without a permission message.
        // changePrice does not ask for this right itself.
        const bool permitted = co_await checkPermission(QStringLiteral("Pos_ChangePrice"));
        if (permitted)
            co_await onActionButtonPress(OrderButtonActions::changePrice, *price);
    } else if (modeKey == QStringLiteral("discount_percent")) {
        if (minus)
            co_return;
        const std::optional<double> rate = read(simplifyDecimal(text, 2));
        if (!rate)
            co_return;
        const bool permitted = co_await checkPermission(QStringLiteral("Pos_Discount"));
        if (permitted)
            co_await onActionButtonPress(OrderButtonActions::discount, *rate);
    }
}

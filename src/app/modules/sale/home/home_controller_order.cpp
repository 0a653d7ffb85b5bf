/*
 * Changes the open order's lines and keeps prices, promotions and totals in step, up to saving or
 * cancelling the order. Public actions lock orderMutex, find the line, refuse reward lines and
 * pass on to an unlocked worker. A typical change then runs through fetchAndSetProductSalesPrice,
 * applyRepricedLines, calculatePromotion and sendOrderToSecond, in that order, because promotions
 * are worked out from the new amounts. Workers such as applyQuantity, calculatePromotion and
 * cancelOrder expect the mutex to be held by their caller. Data read ahead during a scan can
 * replace the pricing and promotion calls.
 */
#include "home_controller.h"

#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "data/model/sales/order_line_log.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "startup/infra_global.h"
#include "modules/sale/home/sales_dialogs.h"
#include "services/price_calculator/price_calculator_service.h"
#include "services/promotion_calculator/promotion_calculator_service.h"
#include "services/scan_pricing/scan_pricing_preload.h"
#include "utils/number_extensions.h"
#include "utils/string_util.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Lines the agreement price touched take its quantity, price and amount.
void applyRepricedLines(OrderViewModel &order, const QList<OrderLine> &changed,
                        ChangeOrderTypeEnum kind)
{
    for (const OrderLine &each : changed) {
        OrderViewModel::LineChange change;
        change.qty = JsonNumbers::orZero(each->quantity);
        change.billPrice = JsonNumbers::orZero(each->billPrice);
        change.billAmount = JsonNumbers::orZero(each->billAmount);
        order.changeOrderItem(each, kind, change);
    }
}

// An id of 0 counts as none. In a wholesale order, a wholesale id of 0 with a family id of 12
// gives 12; in a retail order the wholesale id is ignored.
std::optional<qint64> familyOf(const SalesOrderItemDTO &line, bool wholesale)
{
    if (wholesale && line.wholesaleFamilyPromotionID.value_or(0) != 0)
        return line.wholesaleFamilyPromotionID;
    if (line.familyPromotionID.value_or(0) != 0)
        return line.familyPromotionID;
    return std::nullopt;
}

// Offers are asked for by magnitude, so a refund of -3 is priced like a sale of 3. The row id is
// what ties an offer back to its line later.
SellBillPriceItemReq priceItem(const SalesOrderItemDTO &line, double quantity)
{
    SellBillPriceItemReq item;
    item.rowId = line.orderSubID;
    item.matInCode = line.matInCode;
    item.unitCode = line.unitCode;
    item.quantity = std::abs(quantity);
    item.unitRatio = line.unitRatio ? line.unitRatio->toDouble() : 1.0;
    return item;
}

double roundedMoney(double value)
{
    return Decimal::fromDouble(value).rounded(2).toDouble();
}

} // namespace

// Used for the live request and for the scan's read-ahead. Prices read ahead are looked up by
// request, so both have to be built from the same header.
SellBillPriceMainReq HomeController::agreementHeader() const
{
    const OrderViewModel &order = *orderModel;
    SellBillPriceMainReq request;
    request.cusCode = order.cusCode.value();
    request.clientCusID = order.clientCusID.value();
    // The local date alone: the whole date-time text costs ten times as much.
    request.offerDate = QDateTime::currentDateTime().date().toString(Qt::ISODate);
    request.deptCode = configXService().deptCode;
    request.operateType = order.saleType.value() == 1 ? SellOperateTypeEnum::wholesale
                                                      : SellOperateTypeEnum::retail;
    request.priceID = order.priceID.value();
    return request;
}

// Gives an empty request for a line without matInCode, or when old and new quantity are both zero.
// A line of 2 asked for 0, as when it is being voided, still gives a full request, so its family
// partners can be priced again.
SellBillPriceMainReq HomeController::getAgreementParam(double quantity,
                                                       const SalesOrderItemDTO &line) const
{
    if (!line.matInCode)
        return {};
    if (consideredAsZero(JsonNumbers::orZero(line.quantity)) && quantity == 0)
        return {};
    return agreementParamOf(agreementHeader(), line, quantity, orderModel->orderItemList);
}

// Works only on its arguments, which lets the read-ahead call it on the database thread. A reward
// line is asked for alone; for others the family partners come first and the line itself last.
SellBillPriceMainReq HomeController::agreementParamOf(SellBillPriceMainReq request,
                                                      const SalesOrderItemDTO &line, double quantity,
                                                      const QList<OrderLine> &others)
{
    const bool wholesale = request.operateType == SellOperateTypeEnum::wholesale;
    QList<SellBillPriceItemReq> items;
    const qint64 kind = line.sellKind.value_or(1);
    // A reward line uses its stored quantity and not the quantity argument.
    if (kind == 2) {
        items.append(priceItem(line, JsonNumbers::orZero(line.quantity)));
        request.items = items;
        return request;
    }
    if (const std::optional<qint64> family = familyOf(line, wholesale)) {
        request.familyPromotionID = family;
        // Partners must lie on the same side of zero as the line's stored quantity. For a line at
        // -1, a partner at -2 joins, while 0 and 3 do not; for a line at 2, partners at 0 or more
        // join.
        const bool negative = JsonNumbers::orZero(line.quantity) < 0;
        for (const OrderLine &other : others) {
            if (other->orderSubID == line.orderSubID || other->voidFlag)
                continue;
            if (familyOf(*other, wholesale) != family)
                continue;
            const double otherQuantity = JsonNumbers::orZero(other->quantity);
            if (negative ? otherQuantity >= 0 : otherQuantity < 0)
                continue;
            const qint64 otherKind = other->sellKind.value_or(1);
            if (otherKind == 2 || otherKind == 3 || otherKind == 4)
                continue;
            items.append(priceItem(*other, otherQuantity));
        }
    }
    // A line of kind 3, which applyPrice sets for a typed price, is left out so that no offer
    // overwrites its price. Its family partners are still asked for.
    if (kind != 3 && kind != 4)
        items.append(priceItem(line, quantity));
    request.items = items;
    return request;
}

// Writes the offered prices and taxes onto the lines and returns the lines touched, which may
// include family partners of the one passed in. Callers feed that list to applyRepricedLines or
// recalculate its amounts. An empty list means no line got a new price. With
// hasClearedManualDiscount set, a discount clash starts no further pricing.
QCoro::Task<QList<OrderLine>> HomeController::fetchAndSetProductSalesPrice(
    OrderLine line, double quantity, bool askOpenPrice, bool hasClearedManualDiscount)
{
    OrderViewModel &order = *orderModel;
    logI(QStringLiteral("[PriceCalculation] 开始价格计算 - 商品: ") + line->materialCode.value_or(QString())
         + QStringLiteral(", 数量: ") + QString::number(quantity) + QStringLiteral(", 客户: ")
         + order.cusCode.value());
    QList<OrderLine> result;
    const SellBillPriceMainReq request = getAgreementParam(quantity, *line);
    // A scan's own line is priced from what its lookup read ahead for it.
    const PricingDataSet *readAhead = m_scanPreload ? m_scanPreload->pricingFor(request) : nullptr;
    ApiResponse<QList<SellPriceOfferDTO>> answer;
    if (readAhead) {
        answer = PriceCalculatorService::agreementPriceLoaded(request, *readAhead);
    } else {
        PriceCalculatorService pricing;
        answer = co_await pricing.agreementPrice(request);
    }
    // A failed call only shows a toast. The result stays empty, so the lines keep the prices they
    // had.
    if (!answer.isSuccess()) {
        dialogs().toast(SalesText(answer.message));
    } else {
        QList<SellPriceOfferDTO> offers = answer.data.value_or(QList<SellPriceOfferDTO>());
        // Checked before any line changes, so a bad answer leaves the order as it was.
        const bool complete = std::all_of(offers.cbegin(), offers.cend(),
                                          [](const SellPriceOfferDTO &offer) { return offer.gstRate.has_value(); });
        if (!complete) {
            dialogs().toast(SalesText("price_offer_invalid"));
            offers.clear();
        }
        // Copied for each round because calcFAmount is filled in below for open prices. The passed
        // line is compared first, so it is found even when it is not in the order's list.
        for (SellPriceOfferDTO offer : offers) {
            OrderLine target;
            if (offer.rowId == line->orderSubID) {
                target = line;
            } else {
                for (const OrderLine &each : order.orderItemList)
                    if (each->orderSubID == offer.rowId) {
                        target = each;
                        break;
                    }
            }
            if (!target)
                continue;
            // Written even when the offer has no promotion, so an earlier promotion price does not
            // linger. The clash check below reads promotionPriceID.
            target->promotionPriceID = offer.promotionID;
            target->promotionOfferType = offer.promotionOfferType;
            result.append(target);
            // An open price comes from the user. Without askOpenPrice the price already on the
            // line stays. A negative answer from the dialog becomes a price of 0 and leaves
            // sellKind unchanged.
            if (offer.openPrice) {
                if (askOpenPrice) {
                    dialogs().dismissLoading();
                    double entered = co_await dialogs().priceInput(*target);
                    // The offer's own target takes the answer, also a family partner.
                    if (entered >= 0) {
                        target->sellKind = 3;
                    } else {
                        entered = 0.0;
                    }
                    target->price = JsonNumber(entered);
                    target->normalPrice = JsonNumber(entered);
                }
                offer.calcFAmount = roundedMoney(JsonNumbers::orZero(target->price) * quantity);
            } else {
                target->price = JsonNumber(Decimal::fromDouble(offer.calcPrice.value_or(0.0)).rounded(2).toDouble());
                if (offer.normalPrice)
                    target->normalPrice = JsonNumber(*offer.normalPrice);
            }
            target->gstRate = JsonNumber(*offer.gstRate);
            target->openPrice = offer.openPrice;
            target->allowDiscount = offer.allowDiscount;
            if (offer.itemDiscountRate)
                target->itemDiscountRate = JsonNumber(*offer.itemDiscountRate);
            if (offer.promotionOfferType.value_or(0) != 0) {
                target->promotionOfferType = offer.promotionOfferType;
                target->promotionPriceID = offer.promotionID;
            }
            const double price = JsonNumbers::orZero(target->price);
            // With a rate of 10 the factor is 1.1. An offer of 11 including GST gives a bill price
            // of 11 and a prime price of 10; an offer of 10 without GST gives a prime price of 10
            // and a bill price of 11. The offer's amount goes to the side the price was quoted on,
            // and the other side is calculated from the line's quantity.
            const double factor = *offer.gstRate / 100 + 1;
            const double targetQuantity = JsonNumbers::orZero(target->quantity);
            if (offer.includeGST) {
                target->billPrice = JsonNumber(price);
                target->billAmount = JsonNumber(offer.calcFAmount.value_or(0));
                const double prime = NumberRounding::toPrice(price * 1 / factor);
                target->primePrice = JsonNumber(prime);
                target->primeAmount = JsonNumber(roundedMoney(prime * targetQuantity));
            } else {
                target->primePrice = JsonNumber(price);
                target->primeAmount = JsonNumber(offer.calcFAmount.value_or(0));
                const double bill = NumberRounding::toPrice(price * factor);
                target->billPrice = JsonNumber(bill);
                target->billAmount = JsonNumber(roundedMoney(bill * targetQuantity));
            }
        }
    }

    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    const bool noCombining = settings && settings->specialPriceManualDiscountDisabled.value_or(false);
    // A clash needs the setting plus a line that has both a manual discount and a promotion price.
    // One such line is enough to clear the discounts of all lines in the result.
    const bool clash = noCombining && std::any_of(result.cbegin(), result.cend(), [](const OrderLine &each) {
        const bool discounted = JsonNumbers::orZero(each->deductRate) != 0
                                || JsonNumbers::orZero(each->deductAmount) != 0;
        return discounted && each->promotionPriceID.value_or(0) != 0;
    });
    if (clash) {
        dialogs().dismissLoading();
        co_await dialogs().message(SalesText("special_price_applied_manual_discount_will_be_removed"),
                                   SalesText("warning"));
        for (const OrderLine &each : result) {
            each->deductRate = JsonNumber(0.0);
            each->deductAmount = JsonNumber(0.0);
            OrderViewModel::calcPriceAndAmount(*each, ChangeOrderTypeEnum::discountRate);
        }
        // Started and not awaited, so this call returns its own result first. The flag keeps the
        // second pass from starting a third.
        if (!hasClearedManualDiscount)
            startKeptAlive(repriceOnce(line, quantity, askOpenPrice));
    }
    logOrderLines(QStringLiteral("[PriceCalculation] 价格计算完成 - 变更项目数: ") + QString::number(result.size())
                      + QStringLiteral(", 商品: ") + line->materialCode.value_or(QString()) + QStringLiteral(", "),
                  result);
    co_return result;
}

// Owns its copy of the line pointer, which keeps the line alive while the started task runs. The
// prices are written onto the lines themselves, so the returned list can be dropped.
QCoro::Task<> HomeController::repriceOnce(OrderLine line, double quantity, bool askOpenPrice)
{
    (void)co_await fetchAndSetProductSalesPrice(std::move(line), quantity, askOpenPrice, true);
}

namespace {

bool isReward(const SalesOrderItemDTO &line)
{
    return line.sellKind.value_or(1) == 2;
}

QString money(double value)
{
    return NumberDisplay::toMoneyString(value);
}

} // namespace

OrderLine HomeController::getSelectItem()
{
    OrderViewModel &order = *orderModel;
    const QList<OrderLine> visible = order.showOrderItemList();
    if (visible.isEmpty())
        return nullptr;
    const int index = order.orderItemSelectedIndex.value();
    if (index >= 0 && index < visible.size())
        return visible[index];
    order.orderItemSelectedIndex = int(visible.size()) - 1;
    return visible.last();
}

// A missing quantity is ignored. The line is looked up after the lock is taken, so a change that
// was still running cannot swap it in between.
QCoro::Task<> HomeController::changeQty(std::optional<double> quantity,
                                        std::optional<MaterialUnitBrief> unitBrief)
{
    if (!quantity)
        co_return;
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    const OrderLine line = getSelectItem();
    if (!line)
        co_return;
    if (isReward(*line)) {
        co_await dialogs().message(SalesText("reward_item_cannot_adjust_msg"));
        co_return;
    }
    co_await applyQuantity(line, *quantity, std::move(unitBrief));
}

QCoro::Task<> HomeController::increaseQty(std::optional<double> step)
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    const OrderLine line = getSelectItem();
    if (!line)
        co_return;
    if (isReward(*line)) {
        co_await dialogs().message(SalesText("reward_item_cannot_adjust_msg"));
        co_return;
    }
    // A missing step counts as 1. A step of -1 on a quantity of 3 gives 2, which applyQuantity
    // then records as a void of 1.
    const double next = (Decimal::fromDouble(JsonNumbers::orZero(line->quantity))
                         + Decimal::fromDouble(step.value_or(1)))
                            .toDouble();
    // A step that takes quantity away voids it, as a typed quantity does.
    co_await applyQuantity(line, next, std::nullopt);
}

// Turning 3 into -3 crosses zero, so needVoidItem reports the whole old quantity of 3 as voided,
// and the void rights apply as for a typed quantity.
QCoro::Task<> HomeController::negativeQty()
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    const OrderLine line = getSelectItem();
    if (!line)
        co_return;
    if (isReward(*line)) {
        co_await dialogs().message(SalesText("reward_item_cannot_adjust_msg"));
        co_return;
    }
    co_await applyQuantity(line, -JsonNumbers::orZero(line->quantity), std::nullopt);
}

// Expects the caller to hold orderMutex and to have refused reward lines. Any quantity taken away
// is first recorded as a pair of void lines; then the line gets its new quantity, price and
// promotions. A refused void ends before the quantity changes.
QCoro::Task<> HomeController::applyQuantity(OrderLine line, double quantity,
                                            std::optional<MaterialUnitBrief> unitBrief)
{
    OrderViewModel &order = *orderModel;
    OverlayUp overlay(dialogs());
    if (unitBrief) {
        line->unitCode = unitBrief->unitCode;
        line->unitName = unitBrief->unitName;
        if (unitBrief->unitRatio)
            line->unitRatio = JsonNumber(*unitBrief->unitRatio);
    }
    // Read before setQuantity runs, since both the void amount and its source quantity depend on
    // the old value.
    const double old = JsonNumbers::orZero(line->quantity);
    const double voided = needVoidItem(*line, quantity);
    if (voided != 0) {
        // The loading overlay is taken down because voidItemAccess may show a message, and it is
        // raised again once the void is allowed.
        dialogs().dismissLoading();
        const bool mayVoid = co_await voidItemAccess(voided);
        if (!mayVoid)
            co_return;
        dialogs().showLoading();
        // This counter holds what is left to void, and voidItemAccess checks it. The magnitude is
        // used, so voiding part of a refund line spends it too.
        order.voidItemFrequency -= std::abs(voided);
        // Taken before the pair is appended, so that the two records get consecutive numbers: with
        // 4 lines they become 5 and 6.
        const qint64 count = order.orderItemList.size();
        // Going from 5 to 2 voids 3, recorded as one line of 3 and a mirror line of -3 that cancel
        // out. The mirror is copied after voidFlag is set, so both carry the flag.
        auto voidLine = std::make_shared<SalesOrderItemDTO>(*line);
        voidLine->setQuantity(voided);
        OrderViewModel::calcPriceAndAmount(*voidLine, ChangeOrderTypeEnum::quantity);
        voidLine->voidFlag = true;
        voidLine->orderSubID = count + 1;
        auto copy = std::make_shared<SalesOrderItemDTO>(*voidLine);
        copy->setQuantity(-voided);
        OrderViewModel::calcPriceAndAmount(*copy, ChangeOrderTypeEnum::quantity);
        copy->orderSubID = count + 2;
        changeVoidSourceQty(*voidLine, *copy, old, voided);
        order.orderItemList.append(voidLine);
        order.orderItemList.append(copy);
    }
    line->setQuantity(quantity);
    // The stored quantity is read back and used from here on, so the price request and the line
    // work with the same number.
    const double rounded = JsonNumbers::orZero(line->quantity);
    // sourceQuantity only ever rises here: a line raised from 2 to 5 gets 5, and lowering it to 3
    // afterwards keeps 5.
    if (rounded > JsonNumbers::orZero(line->sourceQuantity))
        line->sourceQuantity = JsonNumber(rounded);
    const QList<OrderLine> changed = co_await fetchAndSetProductSalesPrice(line, rounded, false);
    if (line->scalable)
        line->weightChanged = true;
    applyRepricedLines(order, changed, ChangeOrderTypeEnum::pricing);
    // The line itself is missing from the list when its price was typed or the price call failed.
    // Its amount still has to follow the new quantity, at the bill price it already has.
    if (!changed.contains(line)) {
        OrderViewModel::LineChange change;
        change.qty = rounded;
        change.billPrice = JsonNumbers::orZero(line->billPrice);
        order.changeOrderItem(line, ChangeOrderTypeEnum::quantity, change);
    }
    order.visibleItemCount = order.countVisibleLines();
    co_await calculatePromotion();
    sendOrderToSecond();
}

QCoro::Task<> HomeController::changePrice(double price)
{
    if (price < 0) {
        co_await dialogs().message(SalesText("cannot_be_negative"));
        co_return;
    }
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    const OrderLine line = getSelectItem();
    if (!line)
        co_return;
    if (isReward(*line)) {
        co_await dialogs().message(SalesText("reward_item_cannot_adjust_msg"));
        co_return;
    }
    co_await applyPrice(line, price);
}

// The caller must hold orderMutex. The cost question comes first, so a refused price leaves the
// line untouched.
QCoro::Task<> HomeController::applyPrice(OrderLine line, double price)
{
    OrderViewModel &order = *orderModel;
    const bool priceAccepted = co_await salesPriceCostVerify(*line, price);
    if (!priceAccepted)
        co_return;
    OrderViewModel::LineChange change;
    change.qty = JsonNumbers::orZero(line->quantity);
    change.billPrice = NumberRounding::toPrice(price);
    order.changeOrderItem(line, ChangeOrderTypeEnum::billPrice, change);
    // Has to be set before the fetch: agreementParamOf leaves a line of kind 3 out of the request,
    // so the typed price survives while family partners are priced again.
    line->sellKind = 3;
    const QList<OrderLine> changed =
        co_await fetchAndSetProductSalesPrice(line, JsonNumbers::orZero(line->quantity), false);
    applyRepricedLines(order, changed, ChangeOrderTypeEnum::billPrice);
    co_await calculatePromotion();
    sendOrderToSecond();
}

QCoro::Task<> HomeController::resetItemPrice()
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    const OrderLine line = getSelectItem();
    if (!line || isReward(*line))
        co_return;
    OrderViewModel &order = *orderModel;
    // Set before the fetch, because a line still at kind 3 would be left out of the price request
    // and keep its typed price.
    line->sellKind = 1;
    const QList<OrderLine> changed =
        co_await fetchAndSetProductSalesPrice(line, JsonNumbers::orZero(line->quantity), false);
    applyRepricedLines(order, changed, ChangeOrderTypeEnum::pricing);
    co_await calculatePromotion();
    sendOrderToSecond();
}

QCoro::Task<bool> HomeController::reCalItemPrice()
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    co_return co_await recalculateItemPrices();
}

// Does nothing without a customer or without visible lines, and returns true in that case too. The
// caller must hold orderMutex.
QCoro::Task<bool> HomeController::recalculateItemPrices()
{
    OrderViewModel &order = *orderModel;
    const QList<OrderLine> visible = order.showOrderItemList();
    if ((order.cusCode.value().isEmpty() && order.clientCusID.value().isEmpty()) || visible.isEmpty())
        co_return true;
    OverlayUp overlay(dialogs());
    // Each line is asked for on its own, so a family partner can be written more than once in a
    // run. Promotions wait until all prices are in.
    for (const OrderLine &line : visible) {
        const QList<OrderLine> changed =
            co_await fetchAndSetProductSalesPrice(line, JsonNumbers::orZero(line->quantity), false);
        applyRepricedLines(order, changed, ChangeOrderTypeEnum::pricing);
    }
    co_await calculatePromotion();
    sendOrderToSecond();
    co_return true;
}

// A price equal to the cost passes without a question, and a missing cost counts as 0. A price of
// 8 against a cost of 10 asks the user.
QCoro::Task<bool> HomeController::salesPriceCostVerify(const SalesOrderItemDTO &line, double price)
{
    const double cost = JsonNumbers::orZero(line.costPrice);
    if (!(price < cost))
        co_return true;
    dialogs().dismissLoading();
    const QStringList values{line.materialDescription.value_or(QString()), money(price), money(cost)};
    // Only an explicit yes sells below cost.
    co_return co_await dialogs().confirm(SalesText(QStringLiteral("sales_price_lower_than_cost"), values));
}

// Compares whole-line amounts and not unit prices. A bill amount of 100 at a rate of 10 leaves 90;
// with a unit cost of 46 and a quantity of 2 the cost is 92, so the user is asked. No question is
// asked when both sides are equal.
QCoro::Task<bool> HomeController::salesPriceCostWithDeductVerify(const SalesOrderItemDTO &line,
                                                                 double rate)
{
    const Decimal bill = Decimal::fromDouble(JsonNumbers::orZero(line.billAmount));
    const Decimal discount =
        Decimal::fromDouble(bill * Decimal::fromDouble(rate) / Decimal::fromDouble(100)).rounded(2);
    const Decimal cost = (Decimal::fromDouble(JsonNumbers::orZero(line.costPrice))
                          * Decimal::fromDouble(JsonNumbers::orZero(line.quantity)))
                             .rounded(2);
    if (!(bill - discount < cost))
        co_return true;
    dialogs().dismissLoading();
    const QStringList values{line.materialDescription.value_or(QString()), money(cost.toDouble())};
    co_return co_await dialogs().confirm(SalesText(QStringLiteral("deduct_price_lower_than_cost"), values));
}

// Checks the right to void first and the void allowance second, and shows the message itself on
// refusal. It does not spend the allowance; callers reduce voidItemFrequency after a yes.
QCoro::Task<bool> HomeController::voidItemAccess(std::optional<double> quantity)
{
    const InfrastructureAuthSettings &auth = infraOptions().authSettings;
    if (!auth.inPermission(QStringLiteral("Pos_VoidItem"))) {
        co_await dialogs().message(SalesText("no_permission"));
        co_return false;
    }
    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    const std::optional<double> frequency = settings ? settings->voidItemFrequency : std::optional<double>(0);
    // The allowance binds only users who have this second right; without it the first right alone
    // is enough. A setting that is missing or 0 also means no limit.
    if (!auth.inPermission(QStringLiteral("Pos_AllowVoidItems")))
        co_return true;
    if (!frequency || *frequency == 0)
        co_return true;
    const double magnitude = std::abs(quantity.value_or(0));
    // With 3 left, voiding 2 is allowed and voiding 4 is refused. A negative setting refuses
    // whatever is left.
    if (orderModel->voidItemFrequency - magnitude >= 0 && *frequency > 0)
        co_return true;
    const QStringList values{QString::number(*frequency)};
    co_await dialogs().message(SalesText(QStringLiteral("void_item_no_permission"), values));
    co_return false;
}

// Returns the signed quantity taken away by a change, or 0 when nothing is. From 5 to 2 gives 3,
// from 2 to 5 gives 0, from -5 to -2 gives -3 and from -2 to -5 gives 0.
double HomeController::needVoidItem(const SalesOrderItemDTO &line, double quantity)
{
    const double old = JsonNumbers::orZero(line.quantity);
    const double next = quantity;
    if (next > 0 && old > 0 && next > old)
        return 0;
    if (next * old >= 0) {
        // An empty line has nothing to void. Without this, going from 0 to 3 would be reported as
        // -3 by the subtraction below.
        if (old == 0)
            return 0;
        if (next < 0 && old < 0 && std::abs(old) < std::abs(next))
            return 0;
        return (Decimal::fromDouble(old) - Decimal::fromDouble(next)).toDouble();
    }
    // The quantity crossed zero, so all of the old quantity counts as taken away: from 3 to -1
    // gives 3.
    return old;
}

// The record whose sign matches the voided quantity keeps the old quantity as its source and the
// other gets 0, so the source is counted once. From 5 to 2, voidLine gets 5 and copy gets 0.
void HomeController::changeVoidSourceQty(SalesOrderItemDTO &voidLine, SalesOrderItemDTO &copy,
                                         double oldQuantity, double voidQuantity)
{
    if (voidQuantity == 0) {
        voidLine.sourceQuantity = JsonNumber(0.0);
        copy.sourceQuantity = JsonNumber(0.0);
        return;
    }
    const bool sameSide = (voidQuantity > 0) == (JsonNumbers::orZero(voidLine.quantity) > 0);
    voidLine.sourceQuantity = JsonNumber(sameSide ? oldQuantity : 0.0);
    copy.sourceQuantity = JsonNumber(sameSide ? 0.0 : oldQuantity);
}

// Most order actions are started and not awaited, so this returns while they may still be waiting
// for orderMutex or for a dialog. Cancelling, PLU entry and the actions left to onShiftActionPress
// are awaited.
QCoro::Task<> HomeController::onActionButtonPress(OrderButtonActions action, QVariant attach)
{
    // Accepts both a typed text and a number from code. An attachment that is absent or unreadable
    // gives no value, and the actions treat that differently: changeQty and discount do nothing,
    // while increaseQty takes a step of 1.
    const auto number = [&attach]() -> std::optional<double> {
        // A text is what someone typed: read by the strict rule.
        if (attach.typeId() == QMetaType::QString) {
            const std::optional<Decimal> typed = StrictNumber::readTyped(attach.toString(), true);
            return typed ? std::optional<double>(typed->toDouble()) : std::nullopt;
        }
        bool ok = false;
        const double value = attach.toDouble(&ok);
        return attach.isValid() && ok ? std::optional<double>(value) : std::nullopt;
    };
    bool shiftAction = false;
    bool pluAction = false;
    std::optional<QString> pluCode;
    switch (action) {
    case OrderButtonActions::changeQty:
        startKeptAlive(changeQty(number()));
        break;
    case OrderButtonActions::negativeQty:
        startKeptAlive(negativeQty());
        break;
    case OrderButtonActions::changePrice:
        if (const std::optional<double> price = number())
            startKeptAlive(changePrice(*price));
        break;
    case OrderButtonActions::increaseQty:
        startKeptAlive(increaseQty(number()));
        break;
    case OrderButtonActions::discount:
        startKeptAlive(discount(number()));
        break;
    case OrderButtonActions::voidItem:
        startKeptAlive(voidItem());
        break;
    case OrderButtonActions::cancelSales: {
        const bool permitted = co_await checkPermission(QStringLiteral("Pos_CancelOrder"));
        if (permitted)
            (void)co_await cancelSales();
        break;
    }
    case OrderButtonActions::changePlu:
        if (attach.isValid())
            pluCode = attach.toString();
        pluAction = true;
        break;
    default:
        shiftAction = true;
        break;
    }
    // Awaited outside the switch: an await in it resumed on a freed frame.
    if (shiftAction)
        co_await onShiftActionPress(action);
    if (pluAction) {
        // Built apart: GCC 12 freed the code, a temporary inside the
        // co_await, while the scan still read it.
        QCoro::Task<bool> scanning = changePlu(std::move(pluCode));
        (void)co_await std::move(scanning);
    }
}

// A given code is scanned once and its result returned. Without a code, or with an empty one, the
// entry dialog comes back until a scan succeeds or the user closes it.
QCoro::Task<bool> HomeController::changePlu(std::optional<QString> code)
{
    if (code && !code->isEmpty())
        co_return co_await scanBarCode(code);
    for (;;) {
        const std::optional<QString> typed = co_await dialogs().textInput(SalesText("plu"), QString());
        if (!typed)
            co_return false;
        // The entry stays open until a code is taken.
        const bool scanned = co_await scanBarCode(typed);
        if (scanned)
            co_return true;
    }
}

// Finds the mode key by comparing translated labels. The step mode has no text of its own, so its
// label is the quantity label with "+-" added. A label that matches none is ignored.
QCoro::Task<> HomeController::onKeypadPress(QString modeLabel, QString text)
{
    // The label names its key in the current language only.
    for (const char *key : {"plu", "qty+-", "qty", "price", "discount_percent"}) {
        const QString name = QString::fromLatin1(key);
        const QString label = name == QStringLiteral("qty+-")
                                  ? Texts::lookup(QStringLiteral("qty")) + QStringLiteral("+-")
                                  : Texts::lookup(name);
        if (label == modeLabel) {
            co_await onKeypadModePress(name, std::move(text));
            co_return;
        }
    }
}

// Shows the refusal itself, so callers only have to stop when this returns false.
QCoro::Task<bool> HomeController::checkPermission(QString functionCode)
{
    if (infraOptions().authSettings.inPermission(functionCode))
        co_return true;
    co_await dialogs().message(SalesText("no_permission"));
    co_return false;
}

// True for a promotion price, which needs both its type and its id, or for a line that
// tiePromotionLines marked as meeting a promotion's condition.
bool HomeController::isPromotionPriced(const SalesOrderItemDTO &line)
{
    return (line.promotionOfferType.value_or(0) != 0 && line.promotionPriceID.value_or(0) != 0)
           || line.sellPromotionID.value_or(0) != 0;
}

// Whole numbers get one decimal: 20 becomes "20.0%", while 12.5 becomes "12.5%".
QString HomeController::percentText(double limit)
{
    QString text = QString::number(limit, 'g', 15);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text + QLatin1Char('%');
}

// An empty list of codes makes no call. A failed call shows a toast and returns an empty list, and
// the discount checks then find no product that forbids a discount.
QCoro::Task<QList<MaterialInfoBrief>> HomeController::getProductsByMaterialCodes(QStringList materialCodes)
{
    if (materialCodes.isEmpty())
        co_return {};
    MaterialInfoDataService products;
    const ApiResponse<QList<MaterialInfoBrief>> answer =
        co_await products.listByIdsAsync(std::move(materialCodes));
    if (!answer.isSuccess() || !answer.data) {
        dialogs().toast(SalesText(answer.message));
        co_return {};
    }
    co_return *answer.data;
}

namespace {

// A limit of 0 or less means no limit: 15 is over a limit of 10 but not over a limit of 0.
bool overLimit(double value, double limit)
{
    return value > limit && limit > 0;
}

// Decides whether a percentage may be put on a line. The first product with the line's code
// settles it, and a line whose product is not in the list is eligible.
bool percentEligible(const SalesOrderItemDTO &line, bool promotionLocked,
                     const QList<MaterialInfoBrief> &products)
{
    if (isReward(line) || line.voidFlag)
        return false;
    if (promotionLocked && HomeController::isPromotionPriced(line))
        return false;
    for (const MaterialInfoBrief &product : products)
        if (product.materialCode == line.materialCode)
            return product.allowDiscount;
    return true;
}

// Each code is listed once, however many lines carry it, so the product lookup asks for it only
// once.
QStringList discountableCodes(const QList<OrderLine> &lines)
{
    QStringList codes;
    for (const OrderLine &line : lines)
        if (!isReward(*line) && !line->voidFlag && line->materialCode && !codes.contains(*line->materialCode))
            codes.append(*line->materialCode);
    return codes;
}

bool promotionLineLocked()
{
    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    return settings && settings->specialPriceManualDiscountDisabled.value_or(false);
}

} // namespace

// Asks whether the number is a rate for all lines, a rate for the selected line or a cash amount
// off the order. The permission is checked before the lock, but the choice dialog runs inside it,
// so other order changes wait until the user has answered.
QCoro::Task<> HomeController::discount(std::optional<double> value)
{
    if (!value)
        co_return;
    const bool permitted = co_await checkPermission(QStringLiteral("Pos_Discount"));
    if (!permitted)
        co_return;
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    OrderViewModel &order = *orderModel;
    const double number = *value;
    // A negative discount would raise the total.
    if (number < 0) {
        co_await dialogs().message(SalesText("cannot_be_negative"));
        co_return;
    }
    // Without department data both limits become 0, which overLimit reads as no limit.
    const std::optional<DeptBriefDTO> &dept = configXService().deptInfo;
    const double rateLimit = dept ? dept->maxDiscountPerValue.value_or(0) : 0;
    const double cashLimit = dept ? dept->maxDiscountCashValue.value_or(0) : 0;
    const QList<SalesChoice> kinds{
        {1, SalesText("all_item_discount_title")},
        {2, SalesText("single_item_discount_title")},
        {3, SalesText("dollar_discount_title")},
    };
    const std::optional<int> kind = co_await dialogs().select(SalesText(), kinds);
    if (!kind)
        co_return;
    const auto refuseRate = [this](double limit) {
        const QStringList values{percentText(limit)};
        return dialogs().message(SalesText(QStringLiteral("max_discount_value_tips"), values));
    };
    if (*kind == 1 || *kind == 2) {
        // A rate above 100 is refused before any cost question.
        if (number > 100) {
            co_await refuseRate(100);
            co_return;
        }
        if (overLimit(number, rateLimit)) {
            co_await refuseRate(rateLimit);
            co_return;
        }
        // Percentages on lines and a cash discount on the order replace each other: this clears
        // the cash amount, and the cash branch below sets the line rates back to 0.
        order.setOrderDiscount(0);
    }
    if (*kind == 1) {
        if (order.orderItemList.isEmpty()) {
            sendOrderToSecond();
            co_return;
        }
        // The loop runs over a copy, so changes to the order during its awaits cannot disturb it.
        const QList<OrderLine> lines = order.orderItemList;
        const QList<MaterialInfoBrief> products = co_await getProductsByMaterialCodes(discountableCodes(lines));
        const bool locked = promotionLineLocked();
        for (const OrderLine &line : lines) {
            if (!percentEligible(*line, locked, products))
                continue;
            // A refusal skips only this line; the rest still get the rate.
            const bool priceAccepted = co_await salesPriceCostWithDeductVerify(*line, number);
            if (priceAccepted)
                order.changeOrderItem(line, ChangeOrderTypeEnum::discountRate,
                                      OrderViewModel::LineChange{}.withDeductRate(number));
        }
    } else if (*kind == 2) {
        co_await singleItemDiscount(number);
    } else if (*kind == 3) {
        if (overLimit(number, cashLimit)) {
            const QStringList values{money(cashLimit)};
            co_await dialogs().message(SalesText(QStringLiteral("max_discount_value_tips"), values));
            co_return;
        }
        // Never more than the order still costs, so a sale cannot turn into a refund.
        const double payable = (Decimal::fromDouble(order.amountOfSum.value())
                                - Decimal::fromDouble(order.promotionDiscount.value()))
                                   .toDouble();
        if (number > payable) {
            co_await dialogs().message(SalesText("dollar_discount_cannot_bigger_than_order"));
            co_return;
        }
        order.setOrderDiscount(number);
        for (const OrderLine &line : QList<OrderLine>(order.orderItemList))
            if (!isReward(*line) && !line->voidFlag)
                order.changeOrderItem(line, ChangeOrderTypeEnum::discountRate,
                                      OrderViewModel::LineChange{}.withDeductRate(0));
    }
    sendOrderToSecond();
}

// Takes no lock, so callers must already hold orderMutex, as discount and orderItemEditAction do.
// Every check comes before the one change at the end, so a refused rate leaves the line as it was.
QCoro::Task<> HomeController::singleItemDiscount(double rate)
{
    const OrderLine line = getSelectItem();
    if (!line)
        co_return;
    if (isReward(*line)) {
        co_await dialogs().message(SalesText("reward_item_cannot_adjust_msg"));
        co_return;
    }
    if (rate < 0) {
        co_await dialogs().message(SalesText("cannot_be_negative"));
        co_return;
    }
    // The line list's discount cell reaches here too: the department's
    // limit holds on every path.
    const std::optional<DeptBriefDTO> &dept = configXService().deptInfo;
    const double rateLimit = dept ? dept->maxDiscountPerValue.value_or(0) : 0;
    // Holds the limit that was broken, or -1 when the rate is fine. With a department limit of 20,
    // a rate of 25 or 120 reports 20; without one, 120 reports 100.
    const double limit = overLimit(rate, rateLimit) ? rateLimit : rate > 100 ? 100.0 : -1.0;
    if (limit >= 0) {
        const QStringList values{percentText(limit)};
        co_await dialogs().message(SalesText(QStringLiteral("max_discount_value_tips"), values));
        co_return;
    }
    // A line with a promotion price takes no manual discount while the setting forbids combining
    // the two.
    if (promotionLineLocked() && isPromotionPriced(*line)) {
        co_await dialogs().message(SalesText("item_cannot_discount_promotion_msg"));
        co_return;
    }
    const QStringList codes{line->materialCode.value_or(QString())};
    const QList<MaterialInfoBrief> products = co_await getProductsByMaterialCodes(codes);
    if (!products.isEmpty() && !products.first().allowDiscount) {
        co_await dialogs().message(SalesText("item_cannot_discount_msg"));
        co_return;
    }
    const bool priceAccepted = co_await salesPriceCostWithDeductVerify(*line, rate);
    if (priceAccepted)
        orderModel->changeOrderItem(line, ChangeOrderTypeEnum::discountRate,
                                    OrderViewModel::LineChange{}.withDeductRate(rate));
}

// Puts the member rate on the eligible lines, replacing discounts typed by hand. Nothing happens
// when the rate did not change or when only void lines are left.
QCoro::Task<> HomeController::calAllItemsMemberDiscount(bool rateChanged)
{
    OrderViewModel &order = *orderModel;
    const QList<OrderLine> lines = order.orderItemList;
    const bool anyLive = std::any_of(lines.begin(), lines.end(),
                                     [](const OrderLine &line) { return !line->voidFlag; });
    if (!rateChanged || !anyLive)
        co_return;
    const double memberRate = order.memberDiscountRate.value();
    // Decides whether the user is told that manual discounts will be replaced. With a member rate
    // of 10, a line at 10 or 0 is no reason, while a line at 15 or a cash discount on the order
    // is. A member rate of 0 gives no message.
    bool manual = order.orderDiscount() > 0;
    for (const OrderLine &line : lines) {
        const double rate = JsonNumbers::orZero(line->deductRate);
        if (!isReward(*line) && rate != 0 && rate != memberRate)
            manual = true;
    }
    if (manual && memberRate > 0)
        co_await dialogs().message(SalesText("member_discount_will_override_manual_discount_msg"));
    order.setOrderDiscount(0);
    const QList<MaterialInfoBrief> products = co_await getProductsByMaterialCodes(discountableCodes(lines));
    const bool locked = promotionLineLocked();
    // For the default customer the rate is set without the cost question.
    const bool walkIn = order.isDefaultCustomer.value();
    for (const OrderLine &line : lines) {
        if (!percentEligible(*line, locked, products))
            continue;
        bool accepted = walkIn;
        if (!accepted)
            accepted = co_await salesPriceCostWithDeductVerify(*line, memberRate);
        if (accepted)
            order.changeOrderItem(line, ChangeOrderTypeEnum::discountRate,
                                  OrderViewModel::LineChange{}.withDeductRate(memberRate));
    }
}

namespace {

// Quantity in the product's base unit; a missing HS ratio counts as 1.
double baseQuantity(const SalesOrderItemDTO &line)
{
    // A quantity of 2 with a unit ratio of 12 and an HS ratio of 6 gives 2 * 12 / 6 = 4. An HS
    // ratio of 0 returns 0 and so avoids the division. A missing unit ratio counts as 0 here,
    // which makes the result 0.
    const double hsRatio = line.hsUnitRatio ? line.hsUnitRatio->toDouble() : 1.0;
    if (hsRatio == 0)
        return 0;
    return Decimal::fromDouble(JsonNumbers::orZero(line.quantity))
           * Decimal::fromDouble(JsonNumbers::orZero(line.unitRatio)) / Decimal::fromDouble(hsRatio);
}

bool isProductReward(const SellPromotionRewardItemDTO &reward)
{
    return reward.rewardType == RewardTypeEnum::freeItem
           || reward.rewardType == RewardTypeEnum::discountedPurchase;
}

// The text form in which reward lines carry their reward in referBusinessID. A reward without an
// id gives an empty key.
QString rewardKey(const SellPromotionRewardItemDTO &reward)
{
    return reward.rewardBuzId ? QString::number(*reward.rewardBuzId) : QString();
}

std::optional<double> optionalNumber(const std::optional<JsonNumber> &value)
{
    return value ? std::optional<double>(value->toDouble()) : std::nullopt;
}

// The lines the promotion pass weighs.
bool takesPromotion(const SalesOrderItemDTO &line)
{
    if (isReward(line) || line.voidFlag || line.matInCode.value_or(QString()).isEmpty())
        return false;
    // Only a ratio that is present and 0 excludes the line, since its base quantity would be 0. A
    // missing ratio does not exclude it.
    return !((line.hsUnitRatio && line.hsUnitRatio->toDouble() == 0)
             || (line.unitRatio && line.unitRatio->toDouble() == 0));
}

// The row id comes back in a reward's condition rows, and tiePromotionLines uses it to find the
// line again. The quantity is sent in base units, so lines sold in different units can be added
// up.
SellPromotionOfferItemDTO promotionItemOf(const SalesOrderItemDTO &line)
{
    SellPromotionOfferItemDTO item;
    item.rowId = line.orderSubID;
    item.matInCode = line.matInCode;
    item.materialCode = line.materialCode;
    item.unitRatio = optionalNumber(line.unitRatio);
    item.unitCode = line.unitCode;
    item.hsQuantity = baseQuantity(line);
    item.normalPrice = optionalNumber(line.normalPrice);
    item.primeAmount = optionalNumber(line.primeAmount);
    item.billAmount = optionalNumber(line.billAmount);
    item.fAmount = optionalNumber(line.fAmount);
    return item;
}

} // namespace

// Shared by promotionRequest and the scan's read-ahead, so that both ask with the same date,
// department and operate type.
SellPromotionOfferDTO HomeController::promotionHeader() const
{
    const OrderViewModel &order = *orderModel;
    SellPromotionOfferDTO request;
    request.offerDate = Clock::instance().nowLocal().date().toString(Qt::ISODate);
    request.deptCode = configXService().deptCode;
    request.operateType = order.saleType.value() == 1 ? SellOperateTypeEnum::wholesale
                                                      : SellOperateTypeEnum::retail;
    return request;
}

SellPromotionOfferDTO HomeController::promotionRequest() const
{
    SellPromotionOfferDTO request = promotionHeader();
    QList<SellPromotionOfferItemDTO> items;
    for (const OrderLine &line : orderModel->orderItemList)
        if (takesPromotion(*line))
            items.append(promotionItemOf(*line));
    request.items = items;
    return request;
}

// Builds a callback that loads price and promotion data together with a scan's product lookup and
// keeps it in the preload. fetchAndSetProductSalesPrice and calculatePromotion ask a preload
// before they make their own calls. Everything the callback needs from the order is copied here,
// before it runs.
MaterialInfoDataService::AlsoRead
HomeController::readAheadForScan(std::shared_ptr<ScanPricingPreload> preload) const
{
    const OrderViewModel &order = *orderModel;
    // The promotion load reads only the lines' products.
    SellPromotionOfferDTO promotion = promotionHeader();
    QList<SellPromotionOfferItemDTO> lines;
    for (const OrderLine &line : order.orderItemList) {
        if (!takesPromotion(*line))
            continue;
        SellPromotionOfferItemDTO item;
        item.rowId = line->orderSubID;
        item.materialCode = line->materialCode;
        lines.append(item);
    }
    promotion.items = lines;
    // Runs on the database thread: only these copies, never the order.
    return [preload = std::move(preload), price = agreementHeader(), promotion = std::move(promotion),
            lineNumber = order.nextLineNumber()](SqliteConnection &connection,
                                                 const MaterialInfoDataService::ScanMatch &match) mutable {
        // The callback reads the match without testing it, so it may only be run when the lookup
        // found at least one row and a product.
        const MaterialChooseInfoDTO &row = match.rows.data->first();
        const MaterialInfoBrief &product = *match.product->data;
        // The line the pick makes of the row, as far as the loads read it.
        SalesOrderItemDTO line;
        // The number the order would give its next line, so that the requests built here name the
        // same row as the line the scan adds.
        line.orderSubID = lineNumber;
        line.matInCode = row.matInCode;
        line.materialCode = product.materialCode;
        line.unitCode = row.unitCode;
        if (row.unitRatio)
            line.unitRatio = JsonNumber(*row.unitRatio);
        line.familyPromotionID = product.familyPromotionID;
        line.wholesaleFamilyPromotionID = product.wholesaleFamilyPromotionID;
        line.quantity = JsonNumber(1.0);
        line.sellKind = 1;
        try {
            if (takesPromotion(line))
                promotion.items->append(promotionItemOf(line));
            // Without the order's lines: a line whose family has others on
            // the order is loaded again with them.
            preload->load(connection, agreementParamOf(price, line, 1, {}), promotion);
        } catch (const std::exception &) {
            // Nothing read ahead: the line's own calls meet the failure.
        }
    };
}

// Marks the lines that meet a reward's condition with that promotion and returns them. Ordinary
// lines that no longer match lose their mark, while reward lines without a match keep theirs. It
// reads order.rewardResult, which therefore has to be up to date.
QList<OrderLine> HomeController::tiePromotionLines()
{
    OrderViewModel &order = *orderModel;
    const QList<SellPromotionRewardItemDTO> rewards =
        order.rewardResult ? order.rewardResult->rewards.value_or(QList<SellPromotionRewardItemDTO>())
                           : QList<SellPromotionRewardItemDTO>();
    // Each condition row with its promotion; the later of two rewards names the row.
    QHash<qint64, std::optional<qint64>> promotionOfRow;
    for (const SellPromotionRewardItemDTO &reward : rewards) {
        for (const qint64 row : reward.getMatchConditionRowIDs())
            promotionOfRow.insert(row, reward.sellPromotionID);
    }
    QList<OrderLine> conditionLines;
    for (const OrderLine &line : order.orderItemList) {
        const auto matched = promotionOfRow.constFind(line->orderSubID.value_or(0));
        if (matched != promotionOfRow.cend()) {
            line->sellPromotionID = *matched;
            conditionLines.append(line);
        } else if (!isReward(*line)) {
            line->sellPromotionID = std::nullopt;
        }
    }
    return conditionLines;
}

// Asks for the promotions of the current lines, stores the result, fits the reward lines to it and
// refreshes the totals. The caller must hold orderMutex. The flag is set only on the repeat that
// follows cleared discounts.
QCoro::Task<> HomeController::calculatePromotion(bool hasClearedManualDiscount)
{
    OrderViewModel &order = *orderModel;
    const SellPromotionOfferDTO request = promotionRequest();
    // Data read ahead is used only when no promotion engine is set on the controller; otherwise
    // the engine is asked.
    const PromotionDataSet *readAhead =
        m_scanPreload && !m_promotionEngine ? m_scanPreload->promotionFor(request) : nullptr;
    ApiResponse<SellPromotionRewardResult> answer;
    if (readAhead)
        answer = PromotionCalculatorService::calcLoaded(request, *readAhead);
    else
        answer = co_await askPromotionEngine(request);
    if (!answer.isSuccess() || !answer.data) {
        // The previous result stays; the message does not hold the sale up.
        startKeptAlive(dialogs().message(SalesText("promotion_calc_fail")));
        // The lines may have changed before this call, so the totals are brought up to date even
        // without a promotion answer.
        order.calcOrderingSummaryInfo();
        co_return;
    }
    // Stored first, because reCalcRewardItem and tiePromotionLines both read the result from the
    // order.
    order.rewardResult = *answer.data;
    order.promotionDiscount = answer.data->getTotalPromotionDiscountAmount();
    co_await reCalcRewardItem();

    const QList<OrderLine> conditionLines = tiePromotionLines();

    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    const bool noCombining = settings && settings->specialPriceManualDiscountDisabled.value_or(false);
    // Only lines that meet a promotion's condition matter here; a manual discount on another line
    // may stay.
    const bool discounted = std::any_of(conditionLines.begin(), conditionLines.end(), [](const OrderLine &line) {
        return JsonNumbers::orZero(line->deductRate) != 0 || JsonNumbers::orZero(line->deductAmount) != 0;
    });
    if (noCombining && discounted) {
        co_await dialogs().message(SalesText("special_price_applied_manual_discount_will_be_removed"),
                                   SalesText("warning"));
        for (const OrderLine &line : conditionLines) {
            line->deductRate = JsonNumber(0.0);
            line->deductAmount = JsonNumber(0.0);
            OrderViewModel::calcPriceAndAmount(*line, ChangeOrderTypeEnum::discountRate);
        }
        // Clearing discounts changes the amounts the promotions were worked out from, so the
        // calculation runs once more. The flag stops it from repeating again, and the repeat
        // refreshes the list and totals itself.
        if (!hasClearedManualDiscount) {
            QCoro::Task<> again = calculatePromotion(true);
            co_await std::move(again);
            co_return;
        }
    }
    order.refreshOrderItemListUI();
    order.calcOrderingSummaryInfo();
}

// The order of steps matters: addRewardProducts first records what the reward lines already take,
// then adjustRewardQuantity trims lines that exceed their grant. The message about trimming is
// started and not awaited, so it does not hold up the sale.
QCoro::Task<> HomeController::reCalcRewardItem()
{
    OrderViewModel &order = *orderModel;
    addRewardProducts();
    if (adjustRewardQuantity())
        startKeptAlive(dialogs().message(SalesText("promotion_quantity_adjusted")));
    order.promotionFreeItemToAdd =
        order.rewardResult
        && NumberCompare::greaterThan(order.rewardResult->getTotalPromotionSurplusQuantity(), 0.0);
    co_return;
}

// Writes onto each product reward how much its live reward lines already use. The sums start at
// zero on every run, so calling this repeatedly does not add up. Two lines with base quantities 1
// and 2 give a quantityDiscounted of 3.
void HomeController::addRewardProducts()
{
    OrderViewModel &order = *orderModel;
    if (!order.rewardResult || !order.rewardResult->rewards)
        return;
    for (SellPromotionRewardItemDTO &reward : *order.rewardResult->rewards) {
        if (!isProductReward(reward))
            continue;
        Decimal amount = Decimal::fromDouble(0);
        Decimal quantity = Decimal::fromDouble(0);
        const QString key = rewardKey(reward);
        for (const OrderLine &line : order.orderItemList) {
            if (!isReward(*line) || line->voidFlag || line->referBusinessID.value_or(QString()) != key)
                continue;
            amount = amount + Decimal::fromDouble(JsonNumbers::orZero(line->deductAmount));
            quantity = quantity + Decimal::fromDouble(baseQuantity(*line));
        }
        reward.amountDiscounted = JsonNumber(amount.toDouble());
        reward.quantityDiscounted = JsonNumber(quantity.toDouble());
    }
}

// Trims or removes reward lines so that they fit the current rewards, and returns whether anything
// changed. Lines with a void flag or without a referBusinessID are left alone.
bool HomeController::adjustRewardQuantity()
{
    OrderViewModel &order = *orderModel;
    // Collected beforehand, because removeOrderItem changes the order's list while the loops below
    // are running.
    QList<OrderLine> rewardLines;
    for (const OrderLine &line : order.orderItemList)
        if (isReward(*line) && !line->voidFlag && line->referBusinessID)
            rewardLines.append(line);
    bool changed = false;
    const QList<SellPromotionRewardItemDTO> rewards =
        order.rewardResult ? order.rewardResult->rewards.value_or(QList<SellPromotionRewardItemDTO>())
                           : QList<SellPromotionRewardItemDTO>();
    for (const SellPromotionRewardItemDTO &reward : rewards) {
        // The grant is used up line by line in list order. With 3 granted and lines of 2, 2 and 1,
        // the first stays, the second is cut to 1, and the third is cut to 0 and removed.
        Decimal allowance = Decimal::fromDouble(JsonNumbers::orZero(reward.quantityRewarded));
        const QString key = rewardKey(reward);
        for (const OrderLine &line : rewardLines) {
            if (line->voidFlag || *line->referBusinessID != key)
                continue;
            const Decimal quantity = Decimal::fromDouble(JsonNumbers::orZero(line->quantity));
            // Rounded to four decimals, so that a tiny calculation remainder does not count as an
            // excess.
            if ((quantity - allowance).rounded(4).toDouble() > 0) {
                order.changeOrderItem(line, ChangeOrderTypeEnum::quantity,
                                      OrderViewModel::LineChange{}.withQty(allowance.toDouble()));
                changed = true;
            }
            // Reads the quantity again, because the line may just have been cut; the old value
            // would take too much from the allowance.
            allowance = allowance - Decimal::fromDouble(JsonNumbers::orZero(line->quantity));
            if (!NumberCompare::greaterThan(JsonNumbers::orZero(line->quantity), 0.0)) {
                order.removeOrderItem(line);
                changed = true;
            }
        }
    }
    // Reward lines whose reward is gone.
    for (const OrderLine &line : rewardLines) {
        // Skips lines voided by the loop above, so they are not removed a second time.
        if (line->voidFlag)
            continue;
        const bool granted = std::any_of(rewards.begin(), rewards.end(), [&line](const SellPromotionRewardItemDTO &reward) {
            return rewardKey(reward) == *line->referBusinessID;
        });
        if (!granted) {
            order.removeOrderItem(line);
            changed = true;
        }
    }
    return changed;
}

// Locks orderMutex itself, so it must be called without a guard. The rewards are recounted right
// after the add, which trims a pick that goes beyond what was granted.
QCoro::Task<> HomeController::addPromotionRewardItem(SalesProductItem item)
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    QCoro::Task<> adding = addOneProductItem(std::move(item), state.warehouseCode.value());
    co_await std::move(adding);
    co_await reCalcRewardItem();
    sendOrderToSecond();
}

// Checks the serial entries of the visible lines before anything is stored; the first mismatch
// ends the save with a failure that names the product. It takes no lock, so the order must not
// change while it runs.
QCoro::Task<ApiResponse<SaveBillOperationResult>> saveOrder(OrderViewModel &order, qint64 holdOrderFlag,
                                                             bool cancelFlag,
                                                             std::optional<QString> cancelBillCode)
{
    const ConfigXService &config = configXService();
    // With this setting, lines with a negative quantity need no serial entries.
    const bool outboundOnly = config.accSettings && config.accSettings->onlyOutboundSerialEntry.value_or(false);
    for (const OrderLine &line : order.showOrderItemList()) {
        if (line->exTrackingType.value_or(0) == 0)
            continue;
        const double quantity = JsonNumbers::orZero(line->quantity);
        if (outboundOnly && quantity < 0)
            continue;
        // A quantity of 3 with two entries of 1 sums to 2 and is refused, while a quantity of -2
        // with the same entries passes. A line without any list of entries is refused as well.
        Decimal entered = Decimal::fromDouble(0);
        for (const SalesSerialSubDTO &serial : line->serialItems.value_or(QList<SalesSerialSubDTO>()))
            entered = entered + Decimal::fromDouble(JsonNumbers::orZero(serial.serialNumberQuantity));
        // Refund lines carry their entries as positive quantities.
        if (!line->serialItems || entered.toDouble() != std::abs(quantity)) {
            co_return ApiResponse<SaveBillOperationResult>::failure(
                line->materialDescription.value_or(QString()) + QLatin1Char(' ')
                    + Texts::lookup(QStringLiteral("order_item_qty_not_equal_serial")),
                QStringLiteral("1001"));
        }
    }
    SalesOrderMainDTO record = order.buildSalesOrderMainDTO(holdOrderFlag, config, cancelFlag);
    record.cancelBillCode = cancelBillCode;
    if (cancelFlag)
        record.syncStatus = 1;
    SalesOrderDataService orders;
    co_return co_await orders.commitSalesOrder(std::move(record));
}

// Clears the order first and then reloads the products in the background, so the caller does not
// wait for them.
QCoro::Task<> HomeController::newOrder(bool forExit)
{
    co_await clearOrder();
    if (!forExit)
        startKeptAlive(reloadProducts());
}

// Empties the order without reloading products. cancelOrder uses it directly, and newOrder adds
// the reload.
QCoro::Task<> HomeController::clearOrder()
{
    OrderViewModel &order = *orderModel;
    co_await order.newOrder();
    // The credit-sale flag belongs to one order only.
    order.creditSaleFlag = 0;
    sendOrderToSecond();
}

QCoro::Task<> HomeController::voidItem()
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    OrderViewModel &order = *orderModel;
    // Voiding needs a real selection. getSelectItem would fall back to the last line, so it is not
    // used here.
    if (order.orderItemSelectedIndex.value() == OrderViewModel::kNoSelection)
        co_return;
    const OrderLine line = order.getCurrentOrderItem();
    if (!line)
        co_return;
    // The right is checked before the question, so a user who may not void is not asked to confirm
    // first.
    const bool mayVoid = co_await voidItemAccess(JsonNumbers::orZero(line->quantity));
    if (!mayVoid)
        co_return;
    const bool confirmed = co_await dialogs().confirm(SalesText("void_item_message"));
    if (confirmed) {
        OverlayUp overlay(dialogs());
        order.voidItemFrequency -= std::abs(JsonNumbers::orZero(line->quantity));
        // Priced at quantity 0 while the line is still in the order, which gives its family
        // partners their new prices. Their amounts are then recalculated before the line goes.
        const QList<OrderLine> changed = co_await fetchAndSetProductSalesPrice(line, 0, false);
        for (const OrderLine &each : changed)
            OrderViewModel::calcPriceAndAmount(*each, ChangeOrderTypeEnum::quantity);
        order.removeCurrentOrderItem();
        co_await calculatePromotion();
        // Counted after the promotion pass, because that pass can remove reward lines as well.
        order.visibleItemCount = order.countVisibleLines();
        sendOrderToSecond();
        // The last live line gone: the order is stored as cancelled, no
        // question and no cancel right asked.
        if (order.countVisibleLines() == 0) {
            // A refused cancel keeps the order as it is.
            (void)co_await cancelOrder();
            co_return;
        }
    }
    if (order.countVisibleLines() == 0)
        co_await newOrder();
}

// Locks orderMutex itself; showSerialNoDialog calls it before taking a guard. If the line has
// already left the order, it ends with nothing changed.
QCoro::Task<> HomeController::removeItem(OrderLine line)
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    OrderViewModel &order = *orderModel;
    OverlayUp overlay(dialogs());
    if (!order.removeOrderItem(line))
        co_return;
    // The line is already out of the order here, so it is passed in directly. The request at
    // quantity 0 is what brings new prices to its family partners.
    const QList<OrderLine> changed = co_await fetchAndSetProductSalesPrice(line, 0, false);
    for (const OrderLine &each : changed)
        OrderViewModel::calcPriceAndAmount(*each, ChangeOrderTypeEnum::quantity);
    co_await calculatePromotion();
    sendOrderToSecond();
}

// Asks for confirmation only when there are visible lines. Returns true only when the order was
// really cancelled, not when the user says no or a step fails.
QCoro::Task<bool> HomeController::cancelSales()
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    if (orderModel->countVisibleLines() > 0) {
        const bool confirmed = co_await dialogs().confirm(SalesText("cancel_sales_message"));
        if (!confirmed)
            co_return false;
    }
    const bool cancelled = co_await cancelOrder();
    co_return cancelled;
}

// Removes the stored held row, saves the order as cancelled and then clears it. A failure in
// either of the first two steps shows a message, returns false and leaves the lines on the screen.
// The caller must hold orderMutex, as voidItem and cancelSales do.
QCoro::Task<bool> HomeController::cancelOrder()
{
    OrderViewModel &order = *orderModel;
    // recallOrder sets this id from the held order. An order without an id has no stored row to
    // remove and goes straight to saving.
    if (const std::optional<QString> id = order.clientOrderMainID; id && !id->isEmpty()) {
        SalesOrderDataService orders;
        const ApiResponse<BooleanResult> removed = co_await orders.removeHoldOrder(*id);
        // A processed row ("1001") stays, and so does the order.
        if (!removed.isSuccess()) {
            co_await dialogs().message(SalesText(removed.message));
            co_return false;
        }
        logI(QStringLiteral("======Cancel Sales Order====== ClientOrderMainID:") + *id
             + QStringLiteral(", MachineID:") + configXService().machineID + QStringLiteral(", OperateUser:")
             + infraOptions().authSettings.userCode.value_or(QString()));
    }
    const ApiResponse<SaveBillOperationResult> saved =
        co_await saveOrder(order, 0, true, QStringLiteral("1035"));
    if (!saved.isSuccess()) {
        co_await dialogs().message(SalesText(saved.message));
        co_return false;
    }
    // Runs only after the save succeeded, because the record is built from the lines that this
    // clears.
    co_await clearOrder();
    // Ends the recognised products' display as its time-out would.
    if (recognitionShowing)
        endRecognitionDisplay();
    co_return true;
}

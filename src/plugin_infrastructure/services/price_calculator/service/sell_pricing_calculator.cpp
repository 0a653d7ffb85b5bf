/*
 * Prices a quantity by running an ordered list of discount steps over it. calc hands each step
 * what the earlier ones left, discountCalculator turns the step into a priced part, and
 * calculativeOfferTemp merges that part into the running total; what no step took is priced at
 * hsPrice. A step based on another price list makes calc call itself with that list's steps to
 * find the base price. The request is changed along the way: baseOnPrice and baseOnDepth carry
 * state between steps and nested calls.
 */
#include "sell_pricing_calculator.h"

#include "common/pos_error.h"
#include "services/price_calculator/service/pricing_math.h"

using PricingMath::dec;

namespace {

SellPriceOfferCalcDTO emptyPart(const SellPriceOfferRequest &request)
{
    SellPriceOfferCalcDTO part;
    part.rowId = request.rowId;
    part.matInCode = request.matInCode;
    return part;
}

double required(const std::optional<double> &value, const char *what)
{
    if (!value)
        throw PosError(QStringLiteral("A price step has no %1").arg(QLatin1String(what)));
    return *value;
}

double notBelowZero(double value)
{
    return PricingMath::belowZero(value) ? 0.0 : value;
}

} // namespace

SellPriceOfferCalcDTO SellPricingCalculator::calc(std::optional<SellOperateTypeEnum> operateType,
                                                  SellPriceOfferRequest &request, double quantity,
                                                  const SellPricingDefineDTO &define) const
{
    SellPriceOfferCalcDTO total = emptyPart(request);
    const Decimal wanted = dec(quantity);
    // Subtracted as decimals, because in binary doubles 0.3 less 0.1 is not exactly 0.2 and such a
    // residue could count as quantity left.
    const auto left = [&] { return (wanted - dec(total.currentCalcQuantity)).toDouble(); };
    // Only a merged part changes what is left.
    double remaining = left();
    if (define.steps) {
        for (const SellPricingDefineDiscountStep &step : *define.steps) {
            if (!PricingMath::aboveZero(remaining))
                break;
            if (!step.isAvailable(remaining, request.familyQuantity))
                continue;
            // A missing baseOnType becomes -1 and is skipped below. Types 0 and 3 start from
            // hsPrice, 2 from costPrice and 1 from another list's price.
            const qint64 baseOn = step.baseOnType.value_or(-1);
            if (baseOn == 1) {
                const std::optional<SellPricingDefineDTO> base =
                    listBaseOnSellPrices(operateType, request, step);
                if (!base)
                    continue;
                // The count lives in the request and is not reset here, so nested calls and later
                // steps share it. With a limit of 5 the sixth evaluation is skipped, which also
                // ends lists that refer to each other.
                if (++request.baseOnDepth > kMaxBaseOnDepth)
                    continue;
                if (!step.keepWhenExceed && PricingMath::aboveZero(step.quantity))
                    continue;
                // The nested run prices the same remaining quantity with the other list, and its
                // resulting price becomes the base. It may set baseOnPrice itself, so this
                // assignment has to come after it and before discountCalculator reads the field.
                request.baseOnPrice = calc(operateType, request, remaining, *base).currentPrice;
            } else if (baseOn != 0 && baseOn != 2 && baseOn != 3) {
                continue;
            }
            // A part without quantity leaves the remaining amount as it was, so the next step
            // works on the same quantity.
            calculativeOfferTemp(total, discountCalculator(request, remaining, step));
            remaining = left();
        }
    }
    const double rest = remaining;
    if (PricingMath::aboveZero(rest)) {
        // The rest of this evaluation's own quantity: a nested one prices
        // only what its step had left.
        SellPriceOfferCalcDTO part = emptyPart(request);
        part.currentPrice = request.hsPrice;
        part.currentCalcQuantity = rest;
        part.currentFAmount = PricingMath::money(dec(rest) * dec(request.hsPrice));
        calculativeOfferTemp(total, part);
    }
    return total;
}

std::optional<SellPricingDefineDTO>
SellPricingCalculator::listBaseOnSellPrices(std::optional<SellOperateTypeEnum> operateType,
                                            SellPriceOfferRequest &request,
                                            const SellPricingDefineDiscountStep &step) const
{
    // An absent result makes calc skip the step before it counts toward the depth limit. The
    // department and sale kind are demanded only once a list has to be fetched.
    if (step.baseOnType != 1 || !step.baseOnPriceID || !baseOnPricesGetter)
        return std::nullopt;
    if (!request.deptCode || !operateType)
        throw PosError(QStringLiteral("A based-on price needs the department and the sale kind"));
    return baseOnPricesGetter(*request.deptCode, *operateType, request, *step.baseOnPriceID);
}

// A returned part with no quantity means the step took nothing, while a missing quantity or price
// type throws.
SellPriceOfferCalcDTO
SellPricingCalculator::discountCalculator(const SellPriceOfferRequest &request, double remaining,
                                          const SellPricingDefineDiscountStep &step)
{
    SellPriceOfferCalcDTO part = emptyPart(request);
    if (step.offerType == 1 || step.offerType == 2 || step.offerType == 4) {
        part.promotionOfferType = step.offerType;
        part.promotionPriceID = step.priceID;
    }
    const double stepQuantity = required(step.quantity, "quantity");
    if (!step.priceType)
        throw PosError(QStringLiteral("A price step has no price type"));

    const Decimal rest = dec(remaining);
    const Decimal per = PricingMath::aboveZero(stepQuantity) ? dec(stepQuantity) : Decimal();
    // Only whole groups count: 7 left with a step quantity of 3 gives 2 groups, so 6 applied and 1
    // left over. A nonzero family quantity takes the place of the 6.
    const Decimal groups = per.sign() <= 0 ? Decimal() : rest.truncatedQuotient(per);
    Decimal applied = dec(request.familyQuantity.value_or(0.0));
    if (consideredAsZero(applied.toDouble()))
        applied = groups * per;
    // What the whole groups leave: per is above zero wherever it is not zero.
    const Decimal leftover = consideredAsZero(per.toDouble()) ? rest : rest - groups * per;
    if (consideredAsZero(applied.toDouble()) && !step.keepWhenExceed)
        return part;

    const double base = step.baseOnType == 2   ? request.costPrice
                        : step.baseOnType == 1 ? request.baseOnPrice
                                               : request.hsPrice;
    // keepWhenExceed stretches the step over everything left: in the example above 7 units are
    // priced instead of 6.
    const Decimal priced = step.keepWhenExceed ? rest : applied;
    double unit = 0.0;
    double amount = 0.0;
    switch (*step.priceType) {
    case 1:
        unit = notBelowZero(step.priceValue.value_or(0.0));
        amount = PricingMath::money(priced * dec(unit));
        break;
    // priceValue pays for a whole group. At 10 for 3 units with 7 left, keepWhenExceed charges 20
    // for two groups plus 10 / 3 for the leftover unit, about 23.33; without it 6 units cost 20.
    case 2: {
        if (per.isZero() || applied.isZero())
            return part;
        const Decimal bundle = dec(std::max(step.priceValue.value_or(0.0), 0.0));
        unit = bundle / per;
        const Decimal bundles = applied.truncatedQuotient(per);
        Decimal exactPart = bundles * bundle;
        amount = step.keepWhenExceed ? (exactPart.toDouble() + (leftover * bundle) / per)
                                     : (bundle * applied) / per;
        if (amount == 0.0 && PricingMath::aboveZero(unit))
            amount = unit * applied.toDouble();
        part.currentPrice = unit;
        part.currentCalcQuantity = priced.toDouble();
        part.currentFAmount = amount;
        // A family line stays unrounded: the family spreads the rounding.
        if (request.familyPromotionID.value_or(0) != 0)
            return part;
        if (!priced.isZero()) {
            // The amount is rounded first and the unit price derived from it, so the price follows
            // the amount charged.
            amount = NumberRounding::toMoney(amount);
            unit = PricingMath::price(amount / priced.toDouble());
        }
        break;
    }
    case 3:
        // priceValue is a percentage off: a base of 10 with a value of 15 gives 8.5 before
        // getRoundPrice.
        unit = getRoundPrice(step.roudingType, required(step.extendValue, "extend value"),
                             dec(base) * (Decimal(qint64(1)) - dec(required(step.priceValue, "price value")) *
                                                           Decimal(1, 2)));
        amount = PricingMath::money(priced * dec(unit));
        break;
    case 4: {
        const double off = required(step.priceValue, "price value");
        if (per.isZero() || applied.isZero())
            return part;
        // priceValue comes off a whole group and is spread over its units: 3 units at 10 less 6
        // make 24, or 8 each.
        unit = notBelowZero(PricingMath::price((per * dec(base) - dec(off)) / per));
        if (step.keepWhenExceed) {
            amount = PricingMath::money(rest * dec(unit));
        } else {
            const Decimal exact = applied * dec(unit);
            amount = request.familyPromotionID.value_or(0) != 0 ? exact.toDouble()
                                                                : PricingMath::money(exact);
            amount = notBelowZero(amount);
        }
        break;
    }
    case 5:
        // Here priceValue comes off every single unit, not off the group as in case 4.
        unit = notBelowZero(
            PricingMath::price(dec(base) - dec(required(step.priceValue, "price value"))));
        amount = PricingMath::money(priced * dec(unit));
        break;
    default:
        // An unknown price type takes no quantity, so the part gives up its promotion id too.
        part.promotionPriceID.reset();
        return part;
    }
    part.currentPrice = unit;
    part.currentCalcQuantity = priced.toDouble();
    part.currentFAmount = amount;
    return part;
}

// Type 1 rounds to steps of 0.05 and type 2 to steps of 0.1: 8.47 becomes 8.45 or 8.5. The extend
// value is added after rounding, so -0.01 turns 8.5 into 8.49, and a sum below zero becomes 0.
double SellPricingCalculator::getRoundPrice(std::optional<qint64> roudingType,
                                            std::optional<double> extendValue,
                                            const Decimal &price)
{
    Decimal rounded;
    if (roudingType == 1)
        rounded = (price * Decimal(qint64(20))).rounded(0) * Decimal(5, 2);
    else if (roudingType == 2)
        rounded = (price * Decimal(qint64(10))).rounded(0) * Decimal(1, 1);
    else
        rounded = dec(PricingMath::price(price));
    const double sum = (rounded + dec(extendValue.value_or(0.0))).toDouble();
    return PricingMath::belowZero(sum) ? 0.0 : sum;
}

// Quantities and amounts add up, while the promotion fields are those of the part merged last. The
// first part's price is taken as it is; later the price is the average, so 3 units for 30 and 2
// for 10 give 40 / 5 = 8.
void SellPricingCalculator::calculativeOfferTemp(SellPriceOfferCalcDTO &total,
                                                 const SellPriceOfferCalcDTO &part)
{
    total.promotionPriceID = part.promotionPriceID;
    total.promotionOfferType = part.promotionOfferType;
    const bool first = total.currentCalcQuantity == 0.0;
    total.currentCalcQuantity = (dec(total.currentCalcQuantity) + dec(part.currentCalcQuantity)).toDouble();
    total.currentFAmount = (dec(total.currentFAmount) + dec(part.currentFAmount)).toDouble();
    if (first)
        total.currentPrice = part.currentPrice;
    else
        total.currentPrice = total.currentCalcQuantity == 0.0
                                 ? 0.0
                                 : PricingMath::price(total.currentFAmount / total.currentCalcQuantity);
}

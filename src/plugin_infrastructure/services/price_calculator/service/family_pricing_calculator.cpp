/*
 * Prices the lines that belong to the request's family promotion. The family is first turned into
 * pricing rules, which exist only if the lines together reach its quantity; building them also
 * writes each accepted line's share into the line itself. The rules are then matched against the
 * same lines and handed to the shared price calculation. A bundle family gets a last pass that
 * settles the rounding over its lines.
 */
#include "family_pricing_calculator.h"

#include "common/pos_error.h"
#include "services/price_calculator/service/pricelist_pricing_calculator.h"
#include "services/price_calculator/service/pricing_math.h"
#include "utils/time/time_text.h"

#include <algorithm>

using PricingMath::dec;

// Request, data and offer days are held by reference and must outlive the calculator.
FamilyPricingCalculator::FamilyPricingCalculator(const SellBillPriceMainReq &request,
                                                 const PricingDataSet &data,
                                                 BaseOnPricesGetter baseOnPricesGetter,
                                                 OfferDays &offerDays)
    : m_request(request)
    , m_data(data)
    , m_baseOnPricesGetter(std::move(baseOnPricesGetter))
    , m_offerDays(offerDays)
{
}

QList<SellPriceOfferCalcDTO>
FamilyPricingCalculator::calculatePricing(const std::vector<SellPriceOfferRequest *> &lines)
{
    QList<SellPriceOfferCalcDTO> results;
    // An absent id and 0 both mean that the request names no family.
    if (m_request.familyPromotionID.value_or(0) == 0 || !m_data.family)
        return results;
    // Changed during the run (its keep flag), so a copy of the call's own.
    FamilyPromotionMainBrief family = *m_data.family;
    if (family.invalid || family.isDeleted)
        return results;
    std::vector<SellPriceOfferRequest *> familyLines;
    for (SellPriceOfferRequest *line : lines) {
        // The id is tested for presence first, because two absent optionals compare equal and a
        // line without a family would otherwise join one without an id.
        if (line->familyPromotionID && line->familyPromotionID == family.promotionID)
            familyLines.push_back(line);
    }
    // Must run before the pricing below: it writes familyQuantity through the line pointers.
    const QList<PricingItem> rules = getFamilyPriceItems(family, familyLines);
    if (rules.isEmpty())
        return results;
    const PricingRuleSet ruleSet(rules);
    SellPricingCalculator calculator;
    calculator.baseOnPricesGetter = m_baseOnPricesGetter;
    // A rule bound to no product matches any line: only the family's take it.
    for (SellPriceOfferRequest *line : familyLines) {
        QList<SellPricingDefineDiscountStep> steps;
        for (const int position : ruleSet.matches(*line))
            steps.append(ruleSet.step(position));
        // A line that no rule matches gets no result, rather than one with a zero price.
        if (!steps.isEmpty())
            results.append(calculator.calc(m_request.operateType, *line, line->hsQuantity,
                                           SellPricingDefineDTO{std::move(steps)}));
    }
    if (family.priceType != 2 || results.isEmpty())
        return results;

    // The bundle total is kept to the cent: each line rounded, the last one
    // priced takes what the rounding lost or gained.
    Decimal raw;
    // Three lines at 3.333, 3.333 and 3.334 make a raw total of 10.00, but round to 3.33 each,
    // 9.99 in all. The difference of 0.01 goes to the last line, which ends at 3.34.
    Decimal roundedSum;
    SellPriceOfferCalcDTO *last = nullptr;
    for (SellPriceOfferCalcDTO &result : results) {
        raw += dec(result.currentFAmount);
        result.currentFAmount = NumberRounding::toMoney(result.currentFAmount);
        roundedSum += dec(result.currentFAmount);
        // The unit price follows the rounded amount; a line without quantity keeps its price, as
        // there is nothing to divide by.
        if (result.currentCalcQuantity != 0.0)
            result.currentPrice =
                PricingMath::price(result.currentFAmount / result.currentCalcQuantity);
        // Only a line with a quantity above zero can take the difference, since its price is
        // divided by that quantity again below.
        if (PricingMath::aboveZero(result.currentCalcQuantity))
            last = &result;
    }
    if (!last)
        throw PosError(QStringLiteral("A bundle family priced no quantity"));
    const Decimal diff = raw - dec(PricingMath::money(roundedSum));
    if (!diff.isZero()) {
        last->currentFAmount = (dec(last->currentFAmount) + diff).toDouble();
        last->currentPrice = PricingMath::price(last->currentFAmount / last->currentCalcQuantity);
    }
    return results;
}

// The lines come as a copied vector of pointers: sorting it leaves the caller's order alone, while
// the shares still reach the caller's lines.
QList<PricingItem>
FamilyPricingCalculator::getFamilyPriceItems(FamilyPromotionMainBrief &family,
                                             std::vector<SellPriceOfferRequest *> familyLines) const
{
    QList<PricingItem> rules;
    Decimal summed;
    for (const SellPriceOfferRequest *line : familyLines)
        summed += dec(NumberRounding::toMoney(line->hsQuantity));
    const double total = summed.toDouble();
    if (!family.quantity)
        throw PosError(QStringLiteral("A family promotion has no quantity"));
    // Below the family's quantity there is no rule at all, and no line gets a share.
    if (NumberCompare::lessThan(total, family.quantity))
        return rules;
    // Without an offer date the local day of the data's own clock counts. A date that can't be
    // read gives no day, and so no rule.
    const std::optional<QDate> offer = m_request.offerDate
                                           ? m_offerDays.of(m_request.offerDate)
                                           : std::optional<QDate>(m_data.now.toLocalTime().date());

    if (!family.keepWhenExceed && PricingMath::aboveZero(family.quantity)) {
        const Decimal per = dec(*family.quantity);
        // Only whole multiples of the family quantity are eligible. With a quantity of 3 and lines
        // of 4 and 3, the total of 7 gives 2 * 3 = 6: the first line takes 4, the second the
        // remaining 2.
        Decimal eligible = summed.truncatedQuotient(per) * per;
        // Checked for every line before sorting, because the comparison reads the row ids without
        // a test.
        for (const SellPriceOfferRequest *line : familyLines) {
            if (!line->rowId)
                throw PosError(QStringLiteral("A family line has no row id"));
        }
        // Row order decides who is served first when the eligible quantity runs short; stable, so
        // equal ids keep their incoming order.
        std::stable_sort(familyLines.begin(), familyLines.end(),
                         [](const SellPriceOfferRequest *a, const SellPriceOfferRequest *b) {
                             return *a->rowId < *b->rowId;
                         });
        PricingItem bound = buildPriceItemByFamily(family);
        bound.keepWhenExceed = false;
        // A line's row id leaves the rule's validity as it is: checked once.
        const bool valid = bound.validate();
        for (SellPriceOfferRequest *line : familyLines) {
            const double share = NumberCompare::greaterThanOrEqualTo(eligible.toDouble(),
                                                                     line->hsQuantity)
                                     ? line->hsQuantity
                                     : eligible.toDouble();
            PricingItem rule = bound;
            // Day and total are the same for every line, so a refusal here ends the loop instead
            // of skipping one line.
            if (!offer || !rule.isAvailableOnDay(*offer, total))
                break;
            rule.rowId = line->rowId;
            if (!valid || !rule.matchesLine(m_request.operateType, line->rowId, std::nullopt,
                                            std::nullopt, std::nullopt, std::nullopt))
                break;
            // Only a line whose rule was accepted carries its share on.
            line->familyQuantity = share;
            rules.append(rule);
            eligible -= dec(share);
            // Once the eligible quantity is used up, the remaining lines get neither a rule nor a
            // share.
            if (eligible.sign() <= 0)
                break;
        }
        return rules;
    }

    // Also reached when the family quantity isn't above zero. The flag is set before the rule is
    // built from the family; one rule then serves all lines, each with its full quantity.
    family.keepWhenExceed = true;
    const PricingItem rule = buildPriceItemByFamily(family);
    if (!offer || !rule.isAvailableOnDay(*offer, total))
        return rules;
    for (SellPriceOfferRequest *line : familyLines)
        line->familyQuantity = line->hsQuantity;
    rules.append(rule);
    return rules;
}

PricingItem FamilyPricingCalculator::buildPriceItemByFamily(const FamilyPromotionMainBrief &family) const
{
    PricingItem rule = family.convertToPricingItem();
    // Type 1 is based on the price list of the request, so the id the rule came with is replaced
    // before it is prepared.
    if (rule.baseOnType == 1)
        rule.baseOnPriceID = m_request.priceID;
    rule.prepare(m_data.now);
    return rule;
}

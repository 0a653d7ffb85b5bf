/*
 * Decides whether a discount step may be used and defines the JSON schema of a priced result.
 */
#include "sell_price_offer_calc_dto.h"

#include "utils/number_extensions.h"

template class RecordSchema<SellPriceOfferCalcDTO>;

bool SellPricingDefineDiscountStep::isAvailable(double remaining,
                                                std::optional<double> familyQuantity) const
{
    // Any non-zero family quantity skips the threshold. Without one, a step of quantity 3 is
    // refused at 2 remaining and allowed at 3; a step without a quantity counts as 0.
    if (familyQuantity.value_or(0.0) != 0.0)
        return true;
    return NumberCompare::greaterThanOrEqualTo(remaining, quantity.value_or(0.0));
}

const RecordSchema<SellPriceOfferCalcDTO> &SellPriceOfferCalcDTO::schema()
{
    using F = Fields<SellPriceOfferCalcDTO>;
    using R = SellPriceOfferCalcDTO;
    // Built once, on the first call, and returned by reference from then on.
    static const RecordSchema<R> s{
        QStringLiteral("SellPriceOfferCalcDTO"),
        {
            F::integer("rowId", &R::rowId),
            F::text("matInCode", &R::matInCode),
            F::number("currentPrice", &R::currentPrice),
            F::number("currentCalcQuantity", &R::currentCalcQuantity),
            F::number("currentFAmount", &R::currentFAmount),
            F::integer("promotionPriceID", &R::promotionPriceID),
            F::integer("promotionOfferType", &R::promotionOfferType),
        }};
    return s;
}

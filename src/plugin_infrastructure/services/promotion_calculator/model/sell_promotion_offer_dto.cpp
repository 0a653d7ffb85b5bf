/*
 * Defines how a promotion request and its lines map to JSON, one field table per record type, and
 * derives a line's price per base unit. The tables tie each key to a member pointer, so reading
 * and writing share one list.
 */
#include "sell_promotion_offer_dto.h"

#include "utils/decimal.h"
#include "utils/number_extensions.h"

// The header declares these instantiations extern, so other units emit none of their own and link
// against the ones here.
template class RecordSchema<SellPromotionOfferItemDTO>;
template class RecordSchema<SellPromotionOfferDTO>;

double SellPromotionOfferItemDTO::getCalcHsPrice() const
{
    // Guards the division: an unset or zero quantity gives 0. Otherwise an fAmount of 50 over a
    // quantity of 4 gives 12.5. A negative quantity is divided as it is, so callers that need a
    // real price must filter by quantity first.
    if (!hsQuantity || *hsQuantity == 0.0)
        return 0.0;
    return BrannixNum::toDigitDecimal(fAmount.value_or(0.0)) /
           BrannixNum::toDigitDecimal(*hsQuantity);
}

const RecordSchema<SellPromotionOfferItemDTO> &SellPromotionOfferItemDTO::schema()
{
    using F = Fields<SellPromotionOfferItemDTO>;
    using R = SellPromotionOfferItemDTO;
    // Built on the first call and shared afterwards; C++ makes this initialisation happen once
    // even when threads race.
    static const RecordSchema<R> s{
        QStringLiteral("SellPromotionOfferItemDTO"),
        {
            F::integer("rowId", &R::rowId),
            F::text("matInCode", &R::matInCode),
            F::text("materialCode", &R::materialCode),
            F::number("unitRatio", &R::unitRatio),
            F::text("unitCode", &R::unitCode),
            F::number("hsQuantity", &R::hsQuantity),
            F::number("normalPrice", &R::normalPrice),
            F::number("primeAmount", &R::primeAmount),
            F::number("billAmount", &R::billAmount),
            F::number("fAmount", &R::fAmount),
        }};
    return s;
}

const RecordSchema<SellPromotionOfferDTO> &SellPromotionOfferDTO::schema()
{
    using F = Fields<SellPromotionOfferDTO>;
    using R = SellPromotionOfferDTO;
    static const RecordSchema<R> s{
        QStringLiteral("SellPromotionOfferDTO"),
        {
            F::text("offerDate", &R::offerDate),
            F::text("deptCode", &R::deptCode),
            F::enumeration("operateType", &R::operateType, sellOperateTypeFromInt,
                           UnknownCode::empty),
            F::recordList("items", &R::items).whenPresent(),
        }};
    return s;
}

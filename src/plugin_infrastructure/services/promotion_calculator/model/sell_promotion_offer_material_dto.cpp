/*
 * Maps the product facts of a promotion request to JSON through one table of keys and member
 * pointers, built on first use.
 */
#include "sell_promotion_offer_material_dto.h"

// Matches the extern declaration in the header, so the schema code is generated in this unit
// alone.
template class RecordSchema<SellPromotionOfferMaterialDTO>;

const RecordSchema<SellPromotionOfferMaterialDTO> &SellPromotionOfferMaterialDTO::schema()
{
    using F = Fields<SellPromotionOfferMaterialDTO>;
    using R = SellPromotionOfferMaterialDTO;
    static const RecordSchema<R> s{
        QStringLiteral("SellPromotionOfferMaterialDTO"),
        {
            F::text("materialCode", &R::materialCode),
            F::number("hsUnitRatio", &R::hsUnitRatio),
            F::text("materialSortCode", &R::materialSortCode),
            F::textList("auxSortList", &R::auxSortList).whenPresent(),
        }};
    return s;
}

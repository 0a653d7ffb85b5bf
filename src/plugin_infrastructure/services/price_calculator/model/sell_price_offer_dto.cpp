/*
 * Defines the one schema that ties the JSON keys of an agreement price to its members, and
 * instantiates the schema template here for the whole program.
 */
#include "sell_price_offer_dto.h"

// Pairs with the extern declaration in the header: other units rely on this instantiation, and
// linking would fail without it.
template class RecordSchema<SellPriceOfferDTO>;

const RecordSchema<SellPriceOfferDTO> &SellPriceOfferDTO::schema()
{
    using F = Fields<SellPriceOfferDTO>;
    using R = SellPriceOfferDTO;
    // Read from true or the number 1, anything else false; always written.
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(QString::fromLatin1(key), member, FlagRead::trueOrOneElseFalse,
                       FlagWrite::trueFalse);
    };
    // Built on the first call and then shared, so callers may keep the returned reference.
    static const RecordSchema<R> s{
        QStringLiteral("SellPriceOfferDTO"),
        {
            F::integer("rowId", &R::rowId),
            F::number("calcPrice", &R::calcPrice),
            F::number("calcFAmount", &R::calcFAmount),
            F::number("gstRate", &R::gstRate),
            flag("includeGST", &R::includeGST),
            flag("openPrice", &R::openPrice),
            flag("allowDiscount", &R::allowDiscount),
            F::number("itemDiscountRate", &R::itemDiscountRate),
            F::number("normalPrice", &R::normalPrice),
            F::integer("promotionID", &R::promotionID),
            F::integer("promotionOfferType", &R::promotionOfferType),
        }};
    return s;
}

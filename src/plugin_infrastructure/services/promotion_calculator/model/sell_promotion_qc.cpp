/*
 * Maps the promotion query to JSON. Ordinary fields use the stock field kinds, while three flags
 * go through alwaysOne, which writes a constant whatever the member holds.
 */
#include "sell_promotion_qc.h"

template class RecordSchema<SellPromotionQC>;

namespace {

// Reading honours the incoming value but writing ignores the member. A record read with a flag of
// 0 therefore holds false in memory and is still written with 1, so these three flags don't
// survive a round trip.
FieldDef<SellPromotionQC> alwaysOne(const char *key, bool SellPromotionQC::*member)
{
    return Fields<SellPromotionQC>::custom(
        QString::fromLatin1(key),
        [member](SellPromotionQC &qc, const Json &value) {
            qc.*member = RecordFields::readFlag(value, FlagRead::trueOrOne);
        },
        [](const SellPromotionQC &) { return Json(1); },
        [member](SellPromotionQC &qc) { qc.*member = true; });
}

} // namespace

const RecordSchema<SellPromotionQC> &SellPromotionQC::schema()
{
    using F = Fields<SellPromotionQC>;
    using R = SellPromotionQC;
    static const RecordSchema<R> s{
        QStringLiteral("SellPromotionQC"),
        {
            F::text("deptCode", &R::deptCode),
            F::enumeration("sellOperateType", &R::sellOperateType, sellOperateTypeFromInt,
                           UnknownCode::empty),
            F::text("effectDate", &R::effectDate),
            alwaysOne("onlyAvailable", &R::onlyAvailable),
            alwaysOne("notIncludeUnChecked", &R::notIncludeUnChecked),
            F::triState("posEnabled", &R::posEnabled).whenPresent(),
            alwaysOne("withItems", &R::withItems),
        }};
    return s;
}

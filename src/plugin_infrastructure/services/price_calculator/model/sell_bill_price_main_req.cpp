/*
 * Maps the JSON keys of a bill's price request and of its lines to their members, in one table per
 * record that is built on the first call of schema() and shared afterwards.
 */
#include "sell_bill_price_main_req.h"

// These instantiations pair with the extern template declarations in the header; without them the
// other users of the header would fail to link.
template class RecordSchema<SellBillPriceItemReq>;
template class RecordSchema<SellBillPriceMainReq>;

const RecordSchema<SellBillPriceItemReq> &SellBillPriceItemReq::schema()
{
    using F = Fields<SellBillPriceItemReq>;
    using R = SellBillPriceItemReq;
    // A member takes part in the schema only through an entry here, so a new field needs both.
    static const RecordSchema<R> s{
        QStringLiteral("SellBillPriceItemReq"),
        {
            F::integer("rowId", &R::rowId),
            F::text("matInCode", &R::matInCode),
            F::text("unitCode", &R::unitCode),
            F::number("quantity", &R::quantity),
            F::number("unitRatio", &R::unitRatio),
        }};
    return s;
}

const RecordSchema<SellBillPriceMainReq> &SellBillPriceMainReq::schema()
{
    using F = Fields<SellBillPriceMainReq>;
    using R = SellBillPriceMainReq;
    static const RecordSchema<R> s{
        QStringLiteral("SellBillPriceMainReq"),
        {
            F::text("cusCode", &R::cusCode),
            F::text("clientCusID", &R::clientCusID),
            F::text("offerDate", &R::offerDate),
            F::text("deptCode", &R::deptCode),
            F::enumeration("operateType", &R::operateType, sellOperateTypeFromInt,
                           UnknownCode::empty),
            F::integer("priceID", &R::priceID),
            F::integer("familyPromotionID", &R::familyPromotionID),
            F::recordList("items", &R::items).whenPresent(),
        }};
    return s;
}

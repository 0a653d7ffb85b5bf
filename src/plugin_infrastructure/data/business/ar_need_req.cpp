#include "ar_need_req.h"

#include "data/business/document_fields.h"

template class RecordSchema<ArNeedBillItemReq>;
template class RecordSchema<ArNeedReq>;

const RecordSchema<ArNeedBillItemReq> &ArNeedBillItemReq::schema()
{
    using R = ArNeedBillItemReq;
    using F = Fields<R>;
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(key, member, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse);
    };
    static const RecordSchema<R> s{QStringLiteral("ArNeedBillItemReq"),
                                   F::spliced({
                                       {
                                           F::integer("needBillSubID", &R::needBillSubID),
                                           F::text("matInCode", &R::matInCode),
                                           F::text("materialCode", &R::materialCode),
                                       },
                                       DocumentFields::lineUnit<R>(),
                                       {
                                           F::number("quantity", &R::quantity),
                                           F::number("price", &R::price),
                                           F::number("fAmount", &R::fAmount),
                                       },
                                       DocumentFields::linePrices<R>(),
                                       {
                                           F::number("gstRate", &R::gstRate),
                                           F::number("gstAmount", &R::gstAmount),
                                           F::text("remarkSub", &R::remarkSub),
                                           F::integer("referSubID", &R::referSubID),
                                           F::integer("coreSubID", &R::coreSubID),
                                           F::integer("referNeedBillSubID", &R::referNeedBillSubID),
                                           // The cloud's spelling.
                                           F::text("customeMaterialName", &R::customeMaterialName),
                                           flag("scalable", &R::scalable),
                                           flag("weightChanged", &R::weightChanged),
                                           flag("isRefundGoods", &R::isRefundGoods),
                                           F::text("warehouseCode", &R::warehouseCode),
                                           F::number("sharedDiscountAmt", &R::sharedDiscountAmt),
                                           F::number("sharedDiscountRate", &R::sharedDiscountRate),
                                       },
                                   })};
    return s;
}

const RecordSchema<ArNeedReq> &ArNeedReq::schema()
{
    using R = ArNeedReq;
    using F = Fields<R>;
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(key, member, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse);
    };
    // Taken and written as held: a truth value or null.
    const auto heldFlag = [](const char *key, std::optional<bool> R::*member) {
        return F::triState(key, member, FlagRead::booleanOnly, FlagWrite::trueFalse);
    };
    static const RecordSchema<R> s{
        QStringLiteral("ArNeedReq"),
        {
            F::text("operateUserCode", &R::operateUserCode),
            F::text("operateUserName", &R::operateUserName),
            F::text("operateAt", &R::operateAt),
            F::text("billCode", &R::billCode),
            heldFlag("isSysCreate", &R::isSysCreate),
            F::text("freePersonCodes", &R::freePersonCodes),
            heldFlag("isSubmit", &R::isSubmit),
            heldFlag("isAutoAudit", &R::isAutoAudit),
            F::text("billDate", &R::billDate),
            F::text("localBillTime", &R::localBillTime),
            F::text("dueDate", &R::dueDate),
            F::text("merchantID", &R::merchantID),
            F::text("deptCode", &R::deptCode),
            F::integer("needType", &R::needType),
            F::integer("discountType", &R::discountType),
            F::text("cusCode", &R::cusCode),
            F::text("cusName", &R::cusName),
            F::text("clientCusID", &R::clientCusID),
            F::text("personCode", &R::personCode),
            F::text("payConCode", &R::payConCode),
            F::number("billAmount", &R::billAmount),
            F::text("remark", &R::remark),
            F::text("handNumber", &R::handNumber),
            F::text("machineID", &R::machineID),
            F::text("referBillCode", &R::referBillCode),
            F::text("referMainCode", &R::referMainCode),
            F::integer("referMainID", &R::referMainID),
            F::text("coreBillCode", &R::coreBillCode),
            F::text("coreMainCode", &R::coreMainCode),
            F::integer("coreMainID", &R::coreMainID),
            F::text("requestID", &R::requestID),
            F::text("needBillCode", &R::needBillCode),
            flag("creditNotes", &R::creditNotes),
            flag("isRefundGoods", &R::isRefundGoods),
            F::text("cctvID", &R::cctvID),
            F::number("timePoint", &R::timePoint).emptyAs(0),
            F::number("pointUsed", &R::pointUsed).emptyAs(0),
            F::number("pointReward", &R::pointReward).emptyAs(0),
            F::number("orderDiscount", &R::orderDiscount).emptyAs(0),
            F::number("orderDiscountRate", &R::orderDiscountRate).emptyAs(0),
            F::recordList("items", &R::items).whenPresent(),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_arNeedItemReqSchema = ArNeedBillItemReq::schema();
[[maybe_unused]] const auto &s_arNeedReqSchema = ArNeedReq::schema();
} // namespace

#include "ar_pay_activity_brief.h"

template class RecordSchema<ArPayActivityBrief>;

ArPayActivityBrief ArPayActivityBrief::fromPaymentLine(const PaymentActivityDTO &line,
                                                       const PaymentBillReq &bill)
{
    // The line's fields taken over unchanged; the rest stays unset.
    Json taken = RecordFields::pick(line.toJson(),
                                    {"payActivityID", "ssCode", "ssName", "payAmount", "surcharge",
                                     "specialCharge", "curTotalPoints", "usePoints", "tips",
                                     "cashOut", "handNumber", "paymentFlag", "refundAmount",
                                     "referPayActivityID", "buzTrxID"});
    taken.update(RecordFields::pick(bill.toJson(), {"billDate", "localBillTime", "requestID"}));
    return fromJson(taken);
}

JsonNumber ArPayActivityBrief::unRefundAmount() const
{
    return payAmount.value_or(0) - refundAmount.value_or(0);
}

const RecordSchema<ArPayActivityBrief> &ArPayActivityBrief::schema()
{
    using R = ArPayActivityBrief;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("ArPayActivityBrief"),
                                   {
                                       F::text("maker", &R::maker),
                                       F::text("makeTime", &R::makeTime),
                                       F::text("submitter", &R::submitter),
                                       F::text("submitTime", &R::submitTime),
                                       F::text("rejectedBy", &R::rejectedBy),
                                       F::text("rejectTime", &R::rejectTime),
                                       // The cloud's spelling.
                                       F::text("rejecteReason", &R::rejecteReason),
                                       F::text("checker", &R::checker),
                                       F::text("checkTime", &R::checkTime),
                                       F::text("checkerName", &R::checkerName),
                                       F::text("makerName", &R::makerName),
                                       F::text("referBillCode", &R::referBillCode),
                                       F::text("referMainCode", &R::referMainCode),
                                       F::integer("referMainID", &R::referMainID),
                                       F::integer("payActivityID", &R::payActivityID),
                                       F::text("payActivityCode", &R::payActivityCode),
                                       F::text("billDate", &R::billDate),
                                       F::text("localBillTime", &R::localBillTime),
                                       F::text("requestID", &R::requestID),
                                       F::integer("kjYear", &R::kjYear),
                                       F::integer("period", &R::period),
                                       F::text("deptCode", &R::deptCode),
                                       F::text("cusCode", &R::cusCode),
                                       F::text("personCode", &R::personCode),
                                       F::text("ssCode", &R::ssCode),
                                       F::number("payAmount", &R::payAmount),
                                       F::number("tips", &R::tips),
                                       F::number("surcharge", &R::surcharge),
                                       F::number("specialCharge", &R::specialCharge),
                                       F::number("curTotalPoints", &R::curTotalPoints),
                                       F::number("usePoints", &R::usePoints),
                                       F::number("cashOut", &R::cashOut),
                                       F::number("paymentFlag", &R::paymentFlag),
                                       F::text("handNumber", &R::handNumber),
                                       F::text("remark", &R::remark),
                                       F::triState("isSysCreate", &R::isSysCreate,
                                                   FlagRead::booleanOnly, FlagWrite::trueFalse),
                                       F::text("deptName", &R::deptName),
                                       F::text("cusName", &R::cusName),
                                       F::text("personName", &R::personName),
                                       F::text("ssName", &R::ssName),
                                       F::text("coreBillCode", &R::coreBillCode),
                                       F::text("coreMainCode", &R::coreMainCode),
                                       F::text("machineID", &R::machineID),
                                       F::integer("coreMainID", &R::coreMainID),
                                       // The JSON form carries it here, before the refund fields.
                                       F::text("amount", &R::amount),
                                       F::number("refundAmount", &R::refundAmount),
                                       F::integer("referPayActivityID", &R::referPayActivityID),
                                       F::text("buzTrxID", &R::buzTrxID),
                                   }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_arPayActivitySchema = ArPayActivityBrief::schema();
} // namespace

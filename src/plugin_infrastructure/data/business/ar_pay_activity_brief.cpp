#include "ar_pay_activity_brief.h"

#include "data/business/document_fields.h"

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
    static const RecordSchema<R> s{
        QStringLiteral("ArPayActivityBrief"),
        F::spliced({
            {F::text("maker", &R::maker)},
            DocumentFields::approval<R>(),
            DocumentFields::reference<R>(),
            {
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
                F::triState("isSysCreate", &R::isSysCreate, FlagRead::booleanOnly,
                            FlagWrite::trueFalse),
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
            },
        })};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_arPayActivitySchema = ArPayActivityBrief::schema();
} // namespace

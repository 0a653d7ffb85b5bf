/*
 * Ties each JSON key of the receivable query to the member that holds its value. Keys with no
 * member behind them are entered as placeholders, and the schema is a function-local static that
 * is built once, on the first call.
 */
#include "ar_need_qc.h"

template class RecordSchema<ArNeedQC>;

const RecordSchema<ArNeedQC> &ArNeedQC::schema()
{
    using F = Fields<ArNeedQC>;
    using R = ArNeedQC;
    // One rule for the two plain bool members, so that creditNotes and withPayments are read and
    // written alike. byLocalTime cannot use it: it is an optional, which may also be unset, and a
    // pointer to a bool member does not fit it.
    const auto truth = [](const char *key, bool R::*member) {
        return F::flag(key, member, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse);
    };
    static const RecordSchema<ArNeedQC> s{
        QStringLiteral("ArNeedQC"),
        {
            F::text("billDateStart", &R::billDateStart),
            F::text("billDateEnd", &R::billDateEnd),
            F::placeholder("billCode"),
            F::text("needBillCode", &R::needBillCode),
            F::text("cusCode", &R::cusCode),
            F::text("clientCusID", &R::clientCusID),
            F::text("deptCode", &R::deptCode),
            F::placeholder("personCode"),
            F::text("referMainCode", &R::referMainCode),
            F::text("referBillCode", &R::referBillCode),
            F::placeholder("referMainID"),
            F::placeholder("searchNeedType"),
            F::placeholder("searchState"),
            F::integer("checkState", &R::checkState),
            F::placeholder("processState"),
            F::placeholder("onlyHasBalance").emptyAs(Json(0)),
            F::placeholder("userCode"),
            F::text("serialNo", &R::serialNo),
            F::text("itemCode", &R::itemCode),
            F::number("priceMin", &R::priceMin),
            F::number("priceMax", &R::priceMax),
            F::text("settlementCode", &R::settlementCode),
            truth("creditNotes", &R::creditNotes),
            F::text("cusName", &R::cusName),
            truth("withPayments", &R::withPayments),
            F::text("machineID", &R::machineID),
            F::triState("byLocalTime", &R::byLocalTime, FlagRead::trueOrOne, FlagWrite::trueFalse),
        }};
    return s;
}

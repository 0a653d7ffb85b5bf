/*
 * Ties the payment-activity query to its JSON keys, most of which are placeholders with no member
 * behind them. Three of the four real entries are text and referMainID is an integer. The schema
 * is a function-local static, built on the first call and shared by reference.
 */
#include "ar_pay_activity_qc.h"

template class RecordSchema<ArPayActivityQC>;

const RecordSchema<ArPayActivityQC> &ArPayActivityQC::schema()
{
    using F = Fields<ArPayActivityQC>;
    using Q = ArPayActivityQC;
    // To give a placeholder a value, add a member to the class and replace the entry here with
    // F::text or F::integer; the member alone would not reach the JSON form.
    static const RecordSchema<ArPayActivityQC> s{QStringLiteral("ArPayActivityQC"),
                                                 {
                                                     F::placeholder("billDateStart"),
                                                     F::placeholder("billDateEnd"),
                                                     F::placeholder("payActivityCode"),
                                                     F::placeholder("cusCode"),
                                                     F::placeholder("requestID"),
                                                     F::text("referMainCode", &Q::referMainCode),
                                                     F::text("deptCode", &Q::deptCode),
                                                     F::placeholder("personCode"),
                                                     F::placeholder("ssCode"),
                                                     F::placeholder("checkState"),
                                                     F::placeholder("userCode"),
                                                     F::text("referBillCode", &Q::referBillCode),
                                                     F::integer("referMainID", &Q::referMainID),
                                                     F::placeholder("coreBillCode"),
                                                     F::placeholder("coreMainID"),
                                                 }};
    return s;
}

/*
 * Binds the two receivable queries, one for open items and one for past close bills, to the JSON
 * keys they travel under. Each schema is a static inside its function, so it exists before its
 * first use whichever file starts first.
 */
#include "ar_close_queries.h"

template class RecordSchema<ArNeedToCloseReq>;
template class RecordSchema<ArCloseBillQC>;

// The writer of onlyInvoice ignores the record, so 0 goes out even when needType is 1. Narrowing
// by kind is left to needType alone.
const RecordSchema<ArNeedToCloseReq> &ArNeedToCloseReq::schema()
{
    using F = Fields<ArNeedToCloseReq>;
    using R = ArNeedToCloseReq;
    static const RecordSchema<R> s{
        QStringLiteral("ArNeedToCloseReq"),
        {
            F::text("cusCode", &R::cusCode),
            F::text("deptCode", &R::deptCode),
            F::integer("needType", &R::needType),
            // The terminal never narrows the list to invoices this way.
            F::placeholder("onlyInvoice").writeWith([](const R &) { return Json(0); }),
        }};
    return s;
}

// Each filter is an optional text, and the date bounds are passed on without being parsed or
// compared here.
const RecordSchema<ArCloseBillQC> &ArCloseBillQC::schema()
{
    using F = Fields<ArCloseBillQC>;
    using R = ArCloseBillQC;
    static const RecordSchema<R> s{QStringLiteral("ArCloseBillQC"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::text("personCode", &R::personCode),
                                       F::text("machineID", &R::machineID),
                                       F::text("billDateStart", &R::billDateStart),
                                       F::text("billDateEnd", &R::billDateEnd),
                                       F::text("cusCode", &R::cusCode),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_needToCloseSchema = ArNeedToCloseReq::schema();
[[maybe_unused]] const auto &s_closeBillQCSchema = ArCloseBillQC::schema();
} // namespace

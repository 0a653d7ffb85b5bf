/*
 * Ties the filters of a payment query to their JSON keys. The schema is a function-local static,
 * built on the first call and shared by later ones; the reference at the end of the file makes
 * that first call during static initialisation.
 */
#include "sales_payment_qc.h"

template class RecordSchema<SalesPaymentQc>;

const RecordSchema<SalesPaymentQc> &SalesPaymentQc::schema()
{
    using R = SalesPaymentQc;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("SalesPaymentQc"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::text("clientOrderMainID", &R::clientOrderMainID),
                                       F::text("startTime", &R::startTime),
                                       F::text("endTime", &R::endTime),
                                       F::integer("syncStatus", &R::syncStatus),
                                   }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_salesPaymentQcSchema = SalesPaymentQc::schema();
} // namespace

/*
 * Maps a stored payment to and from JSON. The payment and its sales facts are nested records
 * marked `whenPresent`, so an unset one is left out instead of being written as null.
 */
#include "sales_payment_bill_req.h"

template class RecordSchema<SalesPaymentBillReq>;

const RecordSchema<SalesPaymentBillReq> &SalesPaymentBillReq::schema()
{
    using R = SalesPaymentBillReq;
    using F = Fields<R>;
    static const RecordSchema<R> s{
        QStringLiteral("SalesPaymentBillReq"),
        {
            F::text("clientOrderMainID", &R::clientOrderMainID),
            F::record("paymentReq", &R::paymentReq).whenPresent(),
            F::record("salesRelateInfo", &R::salesRelateInfo).whenPresent(),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_salesPaymentBillSchema = SalesPaymentBillReq::schema();
} // namespace

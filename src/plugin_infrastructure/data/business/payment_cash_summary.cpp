#include "payment_cash_summary.h"

template class RecordSchema<PaymentCashSummaryDTO>;

const RecordSchema<PaymentCashSummaryDTO> &PaymentCashSummaryDTO::schema()
{
    using R = PaymentCashSummaryDTO;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("PaymentCashSummaryDTO"),
                                   {
                                       F::number("cashAmount", &R::cashAmount),
                                       F::number("cashOutAmount", &R::cashOutAmount),
                                   }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_cashSummarySchema = PaymentCashSummaryDTO::schema();
} // namespace

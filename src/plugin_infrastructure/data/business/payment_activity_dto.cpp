#include "payment_activity_dto.h"

template class RecordSchema<PaymentActivityDTO>;

const RecordSchema<PaymentActivityDTO> &PaymentActivityDTO::schema()
{
    using R = PaymentActivityDTO;
    using F = Fields<R>;
    static const RecordSchema<R> s{
        QStringLiteral("PaymentActivityDTO"),
        {
            F::integer("payActivityID", &R::payActivityID),
            F::text("ssCode", &R::ssCode),
            F::text("ssName", &R::ssName),
            F::text("cusCode", &R::cusCode),
            F::number("payAmount", &R::payAmount),
            F::number("surcharge", &R::surcharge),
            F::number("tips", &R::tips),
            F::number("cashOut", &R::cashOut),
            F::text("handNumber", &R::handNumber),
            F::integer("referRefundNeedBillID", &R::referRefundNeedBillID),
            F::text("referRefundNeedBillCode", &R::referRefundNeedBillCode),
            F::integer("paymentFlag", &R::paymentFlag),
            F::integer("linkDeviceFlag", &R::linkDeviceFlag),
            F::text("machineID", &R::machineID),
            F::number("change", &R::change),
            F::number("refundAmount", &R::refundAmount),
            F::integer("referPayActivityID", &R::referPayActivityID),
            F::number("specialCharge", &R::specialCharge),
            F::number("curTotalPoints", &R::curTotalPoints),
            F::number("usePoints", &R::usePoints),
            F::text("buzTrxID", &R::buzTrxID),
            F::text("thirdSessionID", &R::thirdSessionID),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_paymentActivitySchema = PaymentActivityDTO::schema();
} // namespace

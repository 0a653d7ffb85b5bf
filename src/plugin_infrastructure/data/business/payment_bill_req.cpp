#include "payment_bill_req.h"

#include "data/common/document_amounts.h"

template class RecordSchema<PaymentBillReq>;

namespace {

// Summed exactly; the nearest real of that sum reads back as it.
template<typename Select>
double sumOver(const std::optional<QList<PaymentActivityDTO>> &lines,
               std::optional<JsonNumber> PaymentActivityDTO::*value, Select select)
{
    return DocumentAmounts::sumOf(lines, value, select).toDouble();
}

bool everyLine(const PaymentActivityDTO &)
{
    return true;
}

} // namespace

double PaymentBillReq::getTotalPaidAmount() const
{
    return sumOver(paymentItems, &PaymentActivityDTO::payAmount, everyLine);
}

double PaymentBillReq::getTotalSurchargeAmount() const
{
    return sumOver(paymentItems, &PaymentActivityDTO::surcharge, everyLine);
}

double PaymentBillReq::getTotalSpecialChargeAmount() const
{
    return sumOver(paymentItems, &PaymentActivityDTO::specialCharge, everyLine);
}

double PaymentBillReq::getTotalPayment(qint64 flag, std::optional<qint64> flag2,
                                       std::optional<qint64> flag3) const
{
    // A line without a kind matches none of the flags.
    return sumOver(
        paymentItems, &PaymentActivityDTO::payAmount, [&](const PaymentActivityDTO &line) {
            return line.paymentFlag && (*line.paymentFlag == flag || line.paymentFlag == flag2 ||
                                        line.paymentFlag == flag3);
        });
}

const RecordSchema<PaymentBillReq> &PaymentBillReq::schema()
{
    using R = PaymentBillReq;
    using F = Fields<R>;
    static const RecordSchema<R> s{
        QStringLiteral("PaymentBillReq"),
        {
            F::text("requestID", &R::requestID),
            F::text("deptCode", &R::deptCode),
            F::text("billDate", &R::billDate),
            F::text("localBillTime", &R::localBillTime),
            F::text("operateUserCode", &R::operateUserCode),
            F::recordList("paymentItems", &R::paymentItems).whenPresent(),
            F::text("cusCode", &R::cusCode),
            F::text("clientCusID", &R::clientCusID),
            F::text("machineID", &R::machineID),
            F::text("needBillCode", &R::needBillCode),
            F::integer("buzType", &R::buzType),
            F::integer("syncStatus", &R::syncStatus),
            F::text("cctvID", &R::cctvID),
            F::number("timePoint", &R::timePoint).emptyAs(0),
            F::number("pointUsed", &R::pointUsed).emptyAs(0),
            F::number("pointReward", &R::pointReward).emptyAs(0),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_paymentBillSchema = PaymentBillReq::schema();
} // namespace
